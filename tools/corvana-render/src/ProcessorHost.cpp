/*
 * Opens a processor library, takes one processor from its factory and pulls audio out of it in
 * blocks of the processor's own size. Load must succeed before Start, and Start fixes the block
 * size by which AddParameter and AddMidi work out their offsets. Those two only queue events;
 * RenderHostBlock sorts the queues, hands each event over ahead of the processor block that covers
 * its frame, and joins the blocks into the caller's buffers. Failures leave their text in mError,
 * and Stop releases whatever was set up, however far the setup came.
 */
#include "ProcessorHost.h"

#include "Renderer.h"

#include "basictools/dsp/ScopedDenormalFlush.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include <sys/resource.h>

namespace Vantrel::Render
{

namespace
{

// The processor's messages go to standard error, marked as its own.
class StderrHandler final : public Processor::IProcessorHandler
{
public:
    void Log(const char* text, int32_t severity) override
    {
        // Severities outside the table are clamped to its ends: 7 prints as "error", -1 as
        // "notice".
        static const char* const kNames[] = {"notice", "warning", "error"};
        std::fprintf(stderr, "corvana-render: processor %s: %s\n", kNames[std::clamp(severity, 0, 2)],
                     text ? text : "");
    }
    void DumpData(const void*, size_t length) override
    {
        std::fprintf(stderr, "corvana-render: processor dumped %zu bytes (not kept)\n", length);
    }
};

// Start passes this object's address to the processor, so it has static lifetime and outlasts a
// Start call; all hosts in the process share it.
StderrHandler gHandler;

int64_t ClockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t MonotonicNs()
{
    return ClockNs(CLOCK_MONOTONIC);
}

} // namespace

ProcessorHost::~ProcessorHost()
{
    Stop();
}

bool ProcessorHost::Load(const std::string& libraryPath)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a first call in the middle of a
    // render; RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later.
    mLibrary = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mLibrary)
    {
        const char* why = dlerror();
        mError = std::string("cannot load the processor library: ") + (why ? why : libraryPath);
        return false;
    }
    auto entry =
        reinterpret_cast<Processor::GetProcessorFactoryFunction>(dlsym(mLibrary, "GetProcessorFactory"));
    if (!entry)
    {
        mError = libraryPath + " has no GetProcessorFactory entry";
        return false;
    }
    try
    {
        mFactory = entry();
    }
    catch (const std::exception& e)
    {
        mError = std::string("the processor factory failed: ") + e.what();
        return false;
    }
    if (!mFactory)
    {
        mError = "the processor library returned no factory";
        return false;
    }
    if (mFactory->GetInterfaceVersion() != 4)
    {
        mError = "the processor factory speaks interface version " +
                 std::to_string(mFactory->GetInterfaceVersion()) + ", not 4";
        return false;
    }
    // The bounded length also copes with a name that fills its array without a terminating zero.
    mFactoryName.assign(mFactory->mName, strnlen(mFactory->mName, sizeof(mFactory->mName)));
    Processor::IProcessor* created = nullptr;
    try
    {
        created = mFactory->CreateProcessor();
    }
    catch (const std::exception& e)
    {
        mError = std::string("cannot create the processor: ") + e.what();
        return false;
    }
    catch (...)
    {
        mError = "cannot create the processor: unknown failure";
        return false;
    }
    if (!created)
    {
        mError = "cannot create the processor: the factory returned nothing";
        return false;
    }
    // The version field of the info record says which interface the object
    // implements; type information does not cross the library boundary.
    if (created->GetInfo()->mInterfaceVersion != 4)
    {
        // Stop deletes only what mProcessor holds, and this object has not been stored there yet.
        delete created;
        mError = "the processor does not speak interface version 4";
        return false;
    }
    mProcessor = static_cast<Processor::IProcessor_V4*>(created);
    return true;
}

bool ProcessorHost::Start(double sampleRate, bool realtime)
{
    mSampleRate = float(sampleRate);
    mRealtime = realtime;
    if (!mProcessor->Initialize(&gHandler))
    {
        mError = "the processor did not initialise";
        return false;
    }
    // Set before the remaining steps, so that Stop calls Terminate even if one of them fails.
    mInitialized = true;
    const int count = mProcessor->GetInfo()->mParameterNumber;
    mInfos.assign(std::size_t(std::max(count, 0)), Processor::ParamInfo{});
    mIds.assign(mInfos.size(), -1);
    for (int i = 0; i < count; ++i)
    {
        // These values stand for any field the processor leaves untouched: all zero, but with a
        // maximum of 1 and the float type.
        Processor::ParamInfo& info = mInfos[std::size_t(i)];
        std::memset(&info, 0, sizeof(info));
        info.mMaxValue = 1.0f;
        info.mType = Processor::kType_Float;
        if (!mProcessor->GetParameterInfoByIndex(uint32_t(i), &mIds[std::size_t(i)], &info))
        {
            mError = "the processor has no information for parameter " + std::to_string(i);
            return false;
        }
        // Guarantees that the name ends within its array, whatever the processor wrote.
        info.mName[sizeof(info.mName) - 1] = 0;
    }
    mBlockSize = mProcessor->GetBlockSize(mSampleRate);
    // Whole processor blocks have to fill a host block exactly: 32 fits 128 times into 4096, while
    // 48 would leave 16 frames over and is refused.
    if (mBlockSize <= 0 || mBlockSize > kHostBlock || kHostBlock % mBlockSize != 0)
    {
        mError = "the processor asks for an unusable block size " + std::to_string(mBlockSize);
        return false;
    }
    // The info record is copied, given the agreed block size and written back over the processor's
    // own record at its fixed offset; the other fields return as they were read.
    Processor::ProcessorInfo info = *mProcessor->GetInfo();
    info.mBlockSize = mBlockSize;
    std::memcpy(reinterpret_cast<char*>(mProcessor) + Processor::IProcessor::kInfoOffset, &info,
                sizeof(info));
    if (!mProcessor->SetSampleRate(&mSampleRate))
    {
        mError = "the processor refused the sample rate";
        return false;
    }
    mBlockLeft.assign(std::size_t(mBlockSize), 0.0f);
    mBlockRight.assign(std::size_t(mBlockSize), 0.0f);
    // Up to this many events per host block are queued without allocating, since clearing the
    // vectors later keeps their capacity.
    mParams.reserve(kMaxPacketsPerBlock);
    mMidi.reserve(kMaxPacketsPerBlock);
    return true;
}

// The vectors stay the caller's and must live until other pointers replace them. Pacing takes
// effect only while at least one vector is given; the zeroed block count makes the next paced
// block start a new clock.
void ProcessorHost::MeasureBlocks(std::vector<double>* times, std::vector<double>* cpuTimes, bool paced,
                                  std::vector<SBlockEvents>* events)
{
    mBlockTimes = times;
    mBlockCpuTimes = cpuTimes;
    mBlockEvents = events;
    mPaced = paced;
    mBlocksDone = 0;
}

void ProcessorHost::AddParameter(int frame, uint32_t id, float value)
{
    // The event keeps its frame in the host block, while the packet gets the offset in the
    // processor block: with blocks of 32, frame 100 becomes offset 4 in the block starting at 96.
    mParams.push_back({frame, {id, frame % mBlockSize, value}});
}

void ProcessorHost::AddMidi(int frame, uint8_t status, uint8_t data1, uint8_t data2)
{
    Processor::MIDIPacket packet{};
    // The status goes into the lowest byte: 0x90, 60, 100 pack to 0x00643C90.
    packet.mData = uint32_t(status) | (uint32_t(data1) << 8) | (uint32_t(data2) << 16);
    packet.mSampleOffset = frame % mBlockSize;
    packet.mByteCount = 3;
    mMidi.push_back({frame, packet});
}

bool ProcessorHost::RenderHostBlock(float* left, float* right, int frames)
{
    // Stable, so events on the same frame reach the processor in the order they were added.
    std::stable_sort(mParams.begin(), mParams.end(), [](auto& a, auto& b) { return a.mFrame < b.mFrame; });
    std::stable_sort(mMidi.begin(), mMidi.end(), [](auto& a, auto& b) { return a.mFrame < b.mFrame; });
    float* outputs[2] = {mBlockLeft.data(), mBlockRight.data()};
    Processor::ProcessData data{};
    data.mTransport.mOffline = mRealtime ? 0 : 1;
    data.mTransport.mSampleRate = mSampleRate;
    data.mTransport.mTempo = 120.0f;
    data.mTransport.mPlaying = 1;
    data.mTransportV3 = data.mTransport;
    data.mOutputs = outputs;
    data.mOutputCount = 2;
    data.mFrameCount = uint32_t(mBlockSize);

    // Both cursors run on across the processor blocks, so each queued event is delivered at most
    // once.
    std::size_t p = 0, m = 0;
    bool ok = true;
    {
        ScopedDenormalFlush flush;
        for (int start = 0; start < frames; start += mBlockSize)
        {
            const int end = start + mBlockSize;
            // SetParameter gets no offset, so a change at frame 100 is in force from the start of
            // its block at 96. MIDI packets carry their offset with them.
            mProcessor->BeginParameterChanges();
            for (; p < mParams.size() && mParams[p].mFrame < end; ++p)
                mProcessor->SetParameter(mParams[p].mPacket.mId, mParams[p].mPacket.mValue);
            mProcessor->EndParameterChanges();
            for (; m < mMidi.size() && mMidi[m].mFrame < end; ++m)
                mProcessor->PushMidiEvent(&mMidi[m].mPacket);
            int64_t began = 0, cpuBegan = 0;
            rusage usageBegan{};
            const bool measuring = mBlockTimes || mBlockCpuTimes || mBlockEvents;
            if (measuring)
            {
                if (mPaced)
                {
                    if (mBlocksDone == 0)
                        mClockStart = MonotonicNs();
                    // Counted from the first block rather than from the previous one, so rounding
                    // never adds up: at 48000 Hz, block 1500 of 32 frames is due exactly 1 s after
                    // the start.
                    const int64_t due =
                        mClockStart + int64_t(double(mBlocksDone) * mBlockSize * 1e9 / mSampleRate);
                    const timespec at{time_t(due / 1000000000), long(due % 1000000000)};
                    // The deadline is absolute: a sleep cut short by a signal resumes towards the
                    // same instant, and a block already late starts at once.
                    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR)
                    {
                    }
                }
                // Usage is read outside the two clock readings, which keeps its cost out of the
                // times; the wall clock in turn encloses the CPU clock.
                if (mBlockEvents)
                    getrusage(RUSAGE_THREAD, &usageBegan);
                began = MonotonicNs();
                cpuBegan = ClockNs(CLOCK_THREAD_CPUTIME_ID);
            }
            try
            {
                // Process comes first in the expression, so later blocks still run after one has
                // failed.
                ok = mProcessor->Process(&data) && ok;
            }
            catch (const std::exception& e)
            {
                mError = std::string("the processor failed: ") + e.what();
                return false;
            }
            if (measuring)
            {
                const int64_t cpuEnded = ClockNs(CLOCK_THREAD_CPUTIME_ID);
                const int64_t ended = MonotonicNs();
                // Full vectors take no more entries, as growing them would allocate during the
                // measurement.
                if (mBlockEvents && mBlockEvents->size() < mBlockEvents->capacity())
                {
                    rusage usage{};
                    getrusage(RUSAGE_THREAD, &usage);
                    // Counts are held to 16 bits: 70000 is stored as 65535.
                    auto delta = [](long a, long b) { return uint16_t(std::clamp(a - b, 0L, 65535L)); };
                    SBlockEvents e;
                    e.mFaults =
                        delta(usage.ru_minflt + usage.ru_majflt, usageBegan.ru_minflt + usageBegan.ru_majflt);
                    e.mWaits = delta(usage.ru_nvcsw, usageBegan.ru_nvcsw);
                    e.mPreemptions = delta(usage.ru_nivcsw, usageBegan.ru_nivcsw);
                    mBlockEvents->push_back(e);
                }
                if (mBlockTimes && mBlockTimes->size() < mBlockTimes->capacity())
                    mBlockTimes->push_back(double(ended - began) * 1e-9);
                if (mBlockCpuTimes && mBlockCpuTimes->size() < mBlockCpuTimes->capacity())
                    mBlockCpuTimes->push_back(double(cpuEnded - cpuBegan) * 1e-9);
                ++mBlocksDone;
            }
            // The processor always renders a full block. With 100 frames and blocks of 32, the
            // last block supplies 4 frames and its other 28 are dropped.
            const int n = std::min(mBlockSize, frames - start);
            std::copy_n(mBlockLeft.data(), n, left + start);
            std::copy_n(mBlockRight.data(), n, right + start);
        }
    }
    mParams.clear();
    mMidi.clear();

    // Parameter packets are added to a running total; messages and MIDI events are fetched but not
    // used.
    void* packets = nullptr;
    int32_t count = 0;
    if (mProcessor->GetOutgoingParameters(&packets, &count))
        mOutgoing += count;
    packets = nullptr;
    count = 0;
    mProcessor->GetOutgoingMessages(&packets, &count);
    packets = nullptr;
    count = 0;
    mProcessor->GetOutgoingMidiEvents(&packets, &count);
    if (!ok)
        mError = "the processor reported a failed block";
    return ok;
}

// The order matters: the processor's and the factory's code lives in the library, so it is closed
// last. Cleared pointers let the destructor call this again without effect.
void ProcessorHost::Stop()
{
    if (mProcessor)
    {
        if (mInitialized)
            mProcessor->Terminate();
        delete mProcessor;
        mProcessor = nullptr;
        mInitialized = false;
    }
    if (mFactory)
    {
        delete mFactory;
        mFactory = nullptr;
    }
    if (mLibrary)
    {
        dlclose(mLibrary);
        mLibrary = nullptr;
    }
}

} // namespace Vantrel::Render
