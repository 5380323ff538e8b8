/*
 * Connects a host to the sound kernel: it takes parameters, MIDI, saved states and audio blocks
 * and passes them on through the mapper and the kernel. A restored state is checked on the calling
 * thread, left in a mailbox and applied by BeginParameterChanges or Process, whichever comes
 * first. After a block Process publishes a snapshot of changed values, so GetState can answer
 * without reading the mapper while audio runs. The audio path counts its problems in mCounters,
 * and calls such as SetState and GetState write them to the log. SetLinks has to supply the mapper
 * and kernel before these calls can do useful work.
 */
#include "WrapperlibV1Processor.h"

#include "NonFiniteMending.h"
#include "ProcessorState.h"

#include "instrument/StaticLib/BaseProduct2LibAParamMapper.h"
#include "instrument/StaticLib/ParameterDescriptors.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/dsp/ScopedDenormalFlush.h"
#include "basictools/logger/CLog.h"
#include "basictools/logger/LogFilePrefix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::Processor
{

namespace
{

using namespace ProcessorState;
constexpr uint32_t kInternalFirstId = 88;
// GetParameter returns stored values up to this id and 0 for the ids above it.
constexpr uint32_t kLastSoundId = 105;

// Gives silence on the paths where the kernel does not run or fails. A null array or null channel
// is skipped, and at most 32 channels are cleared. The callers limit frames to kBlockSize.
void ClearOutputs(const ProcessData& data, uint32_t frames)
{
    if (data.mOutputs == nullptr)
        return;
    const uint32_t count = std::min<uint32_t>(data.mOutputCount, 32);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (data.mOutputs[i] != nullptr)
            std::memset(data.mOutputs[i], 0, sizeof(float) * frames);
    }
}

} // namespace

SpecifiedAudioThreadIOCommunicator::SpecifiedAudioThreadIOCommunicator(WrapperlibV1Processor* processor)
    : mProcessor(processor)
{
    mTarget = processor;
}

bool SpecifiedAudioThreadIOCommunicator::ForwardIOMessage()
{
    // With no processor attached the message is dropped and still reported as handled.
    if (mProcessor != nullptr)
        mProcessor->OnIOMessage(mBuffer);
    return true;
}

WrapperlibV1Processor::WrapperlibV1Processor() : mCommunicator(this), mMidiEvents(kMidiListCapacity)
{
    mInfoV1 = {0, 2, 0, 0, kBlockSize, 3};
    mHandler = nullptr;
    mInfo = {0, 2, 0, 0, kBlockSize, 4, 0};
    CSingleton<Vantrel::Resources>::GetInstance()->AddNewResourcesPath(
        Vantrel::UserFolders::GetProcessorResourcesFolder());
    // The plug-in's own logger may read the same log.conf: this library's
    // log is a file of its own beside it.
    SetLogFilePrefix("processor-");
    AcquireLog();
}

WrapperlibV1Processor::~WrapperlibV1Processor()
{
    // Detached first, so that a late kernel message does not reach an object already being
    // destroyed.
    mCommunicator.SetProcessor(nullptr);
    // An exception leaving a destructor would end the process, so a failure to log is swallowed.
    try
    {
        ReportAudioThreadEvents();
    }
    catch (...)
    {
    }
    ReleaseLog("processor");
}

// Keeps plain pointers and takes no ownership: the three objects must outlive their use here. Many
// calls below test for null and return a neutral answer until this has run.
void WrapperlibV1Processor::SetLinks(BaseParameterDescriptors* descriptors,
                                     BaseProduct2LibAParamMapper* mapper, IProcessorKernel* kernel)
{
    mDescriptors = descriptors;
    mMapper = mapper;
    mKernel = kernel;
}

ProcessorInfo* WrapperlibV1Processor::GetInfo()
{
    return &mInfo;
}

bool WrapperlibV1Processor::ProcessV1(ProcessData*)
{
    return false;
}

bool WrapperlibV1Processor::ProcessV3(ProcessData*)
{
    return false;
}

bool WrapperlibV1Processor::SetSampleRate(const float* rate)
{
    try
    {
        ReportAudioThreadEvents();
        // The finite test is needed besides the comparison, because NaN <= 0 is false and would
        // pass.
        if (rate == nullptr || mKernel == nullptr || !std::isfinite(*rate) || *rate <= 0.0f)
            return false;
        // Process merely tries this lock, so blocks that arrive while the kernel is being set up
        // come out silent instead of waiting.
        std::lock_guard<std::mutex> setup(mSetupGuard);
        mKernel->SetSampleRate(*rate);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool WrapperlibV1Processor::Initialize(IProcessorHandler* handler)
{
    try
    {
        mHandler = handler;
        mInfoV1.mParameterNumber = GetParameterCount();
        // The hook runs twice, once after each info structure has its parameter count, and the
        // second result is the one returned. An override must tolerate the repetition.
        OnInitialize();
        mInfo.mParameterNumber = GetParameterCount();
        return OnInitialize();
    }
    catch (...)
    {
        return false;
    }
}

bool WrapperlibV1Processor::Terminate()
{
    try
    {
        ReportAudioThreadEvents();
        return OnTerminate();
    }
    catch (...)
    {
        return false;
    }
}

// True means that the record was accepted, not that it is already audible: the values reach the
// mapper when the audio side next takes the mailbox.
bool WrapperlibV1Processor::SetState(const char* data, size_t length)
{
    try
    {
        ReportAudioThreadEvents();
        std::lock_guard<std::mutex> setup(mSetupGuard);
        auto& record = mStateMailbox.BackRecord();
        // Normalise writes straight into the back record. If it refuses the data, nothing is
        // published and the last restored record stays as it was.
        if (!ProcessorState::Normalise(data, length, record.data()))
        {
            CSingleton<CLog>::GetInstance()->Log("state", 4, "SetState refused a malformed state record of ",
                                                 static_cast<uint64_t>(length), " bytes");
            return false;
        }
        // Copied before Publish, because afterwards the back record may belong to the reader.
        // ReadCurrentRecord falls back on this copy until a snapshot exists.
        mLastRestored = record;
        mHasLastRestored = true;
        mStateMailbox.Publish();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Starts from an empty record and overwrites its two value blocks with four bytes per parameter.
// Internal ids are counted from 88, so id 92 lies 16 bytes into the second block. The mapper must
// be set; the callers check that.
void WrapperlibV1Processor::WriteState(uint8_t* out) const
{
    ProcessorState::WriteEmpty(out);
    for (uint32_t id = 0; id < static_cast<uint32_t>(kHostParameterCount); ++id)
    {
        const float value = mMapper->GetVstParam(id);
        std::memcpy(out + kBlock1DataOffset + 4 * id, &value, 4);
    }
    for (uint32_t id = kInternalFirstId; id < static_cast<uint32_t>(kParameterCount); ++id)
    {
        // Exactly four bytes per id: a longer value keeps its first four, a
        // shorter one is padded with zeros, so the record stays 972 bytes.
        const auto& value = mMapper->GetInternalParamValue(id);
        const size_t size = std::min<size_t>(value.GetDataSize(), 4);
        std::memcpy(out + kBlock2DataOffset + 4 * (id - kInternalFirstId), value.GetDataPtr(), size);
    }
}

// Picks the most recent source: a restored record still waiting, then the newest snapshot, then
// the last restored record, and finally the live values. A waiting record comes first because the
// snapshots do not contain it yet. Callers hold mStateReadGuard, since this function moves
// mLastSnapshot.
void WrapperlibV1Processor::ReadCurrentRecord(uint8_t* out)
{
    if (const auto* pending = mStateMailbox.Pending())
    {
        std::memcpy(out, pending->data(), kStateSize);
        return;
    }
    // Null means that nothing new was published, so the snapshot taken earlier remains the answer.
    if (const auto* snapshot = mSnapshots.Take())
        mLastSnapshot = snapshot;
    if (mLastSnapshot != nullptr)
    {
        std::memcpy(out, mLastSnapshot->data(), kStateSize);
        return;
    }
    // The audio thread may be applying the restored record right now,
    // before its first snapshot: answer the record, never the mapper.
    if (mHasLastRestored)
    {
        std::memcpy(out, mLastRestored.data(), kStateSize);
        return;
    }
    // No block has run and nothing was restored: only this thread has
    // touched the values.
    WriteState(out);
}

bool WrapperlibV1Processor::GetState(void* buffer, size_t* length)
{
    try
    {
        ReportAudioThreadEvents();
        if (length == nullptr)
            return false;
        // A length of 0 asks for the size: it becomes 972 and the call returns true. Another wrong
        // length, such as 500, is also corrected to 972 but returns false. The buffer is not
        // touched in either case.
        if (*length != kStateSize)
        {
            const bool sizeQuery = *length == 0;
            *length = kStateSize;
            return sizeQuery;
        }
        if (buffer == nullptr || mMapper == nullptr)
            return false;
        std::lock_guard<std::mutex> reading(mStateReadGuard);
        ReadCurrentRecord(static_cast<uint8_t*>(buffer));
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Works from the same record GetState would return, so the tail fits the saved values. A negative
// answer from TailFramesOf is raised to 0, and so is a failure.
int64_t WrapperlibV1Processor::GetTailFrames()
{
    try
    {
        if (mMapper == nullptr)
            return 0;
        ProcessorStateMailbox::Record record;
        std::lock_guard<std::mutex> reading(mStateReadGuard);
        ReadCurrentRecord(record.data());
        return std::max<int64_t>(0, TailFramesOf(record.data()));
    }
    catch (...)
    {
        return 0;
    }
}

int64_t WrapperlibV1Processor::TailFramesOf(const uint8_t*)
{
    return 0;
}

// Sets each value with the from-state flag, which keeps the all-sounds-off and panic parameters
// from firing in the Merrowin mapper. That mapper also judges several host values by the pedal
// slot, an internal value, so the slot has to be restored before them.
void WrapperlibV1Processor::ApplyState(const uint8_t* record)
{
    // Internal values first, then the host values, as a saved state lists them.
    for (uint32_t id = kInternalFirstId; id < static_cast<uint32_t>(kParameterCount); ++id)
        mMapper->SetInternalParam(true, id, 4, record + kBlock2DataOffset + 4 * (id - kInternalFirstId));
    for (uint32_t id = 0; id < static_cast<uint32_t>(kHostParameterCount); ++id)
    {
        float value;
        std::memcpy(&value, record + kBlock1DataOffset + 4 * id, 4);
        mMapper->SetVstParam(true, id, value);
    }
    mValuesChanged = true;
    mCounters.mStatesApplied.fetch_add(1, std::memory_order_relaxed);
}

// Does nothing while the values are unchanged. The flag is cleared last, so if writing throws, the
// next block tries again.
void WrapperlibV1Processor::PublishSnapshot()
{
    if (!mValuesChanged || mMapper == nullptr)
        return;
    WriteState(mSnapshots.BackRecord().data());
    mSnapshots.Publish();
    mValuesChanged = false;
}

void WrapperlibV1Processor::ApplyPendingState()
{
    // Tested before the mailbox is emptied: without a mapper the record stays waiting instead of
    // being lost.
    if (mMapper == nullptr)
        return;
    if (const auto* record = mStateMailbox.Take())
        ApplyState(record->data());
}

bool WrapperlibV1Processor::GetParameter(uint32_t id, float* value)
{
    try
    {
        if (value == nullptr || id >= static_cast<uint32_t>(kParameterCount) || mMapper == nullptr)
            return false;
        if (id < static_cast<uint32_t>(kHostParameterCount))
        {
            *value = mMapper->GetVstParam(id);
        }
        else if (id <= kLastSoundId)
        {
            const auto& stored = mMapper->GetInternalParamValue(id);
            float result = 0.0f;
            // At most four bytes are copied, and a shorter value leaves the remaining bytes of
            // result at zero.
            std::memcpy(&result, stored.GetDataPtr(), std::min<size_t>(stored.GetDataSize(), 4));
            *value = result;
        }
        else
        {
            *value = 0.0f;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Sorts an id into one of four routes: host values, the preset-loading marker, ids above that
// marker, which are accepted and ignored, and the remaining internal values. Outside a preset
// load, a panic also restarts the kernel's program before its value is passed on.
bool WrapperlibV1Processor::SetParameter(uint32_t id, float value)
{
    try
    {
        if (id >= static_cast<uint32_t>(kParameterCount) || mMapper == nullptr)
            return false;
        if (id < static_cast<uint32_t>(kHostParameterCount))
        {
            // A point of all sounds off or of a panic is the event whatever
            // its value; those a preset load writes are values only (its
            // start ends the sound itself).
            const bool reset = id == kAllSoundsOffId || id == kPanicId;
            if (reset && mPresetLoading)
            {
                mValuesChanged = true;
                // The value is stored as if from a state, so the mapper does not turn it into an
                // event in the middle of the load.
                return mMapper->SetVstParam(true, id, value) >= 0;
            }
            if (id == kPanicId && mKernel != nullptr)
                mKernel->RestartProgram(0);
            mValuesChanged = true;
            return mMapper->SetVstParam(false, id, value) >= 0;
        }
        if (id == kPresetLoadingId)
        {
            // A load's start: the sound before it ends at once, over the
            // load's silent blocks; the amplifier stays powered.
            const bool loading = value > 0.0f;
            // Acts on the change from not loading to loading. A repeated start does not cut the
            // sound again.
            if (loading && !mPresetLoading && mKernel != nullptr)
                mKernel->ResetSound(false);
            mPresetLoading = loading;
        }
        // A start raises the outgoing request and ends here. The end of a load, with value 0, goes
        // on to the mapper below.
        if (id == kPresetLoadingId && value > 0.0f)
        {
            mOutgoingRequest = true;
            return true;
        }
        if (id > kPresetLoadingId)
            return true;
        mValuesChanged = true;
        return mMapper->SetInternalParam(false, id, 4, &value) >= 0;
    }
    catch (...)
    {
        return false;
    }
}

bool WrapperlibV1Processor::Reserved9(uint32_t, float)
{
    return true;
}

// Accepts internal ids alone, with data of any length. Null data is allowed when the size is 0.
bool WrapperlibV1Processor::SetParameterData(uint32_t id, const void* data, const uint32_t* size)
{
    try
    {
        if (id < kInternalFirstId || id >= static_cast<uint32_t>(kParameterCount) || size == nullptr ||
            mMapper == nullptr || (data == nullptr && *size > 0))
            return false;
        mValuesChanged = true;
        return mMapper->SetInternalParam(false, id, *size, data) >= 0;
    }
    catch (...)
    {
        return false;
    }
}

bool WrapperlibV1Processor::GetParameterInfo(uint32_t id, ParamInfo* info)
{
    try
    {
        if (info == nullptr || id >= static_cast<uint32_t>(kParameterCount) || mDescriptors == nullptr)
            return false;
        const int32_t key = static_cast<int32_t>(id);
        const ParameterDescriptor& descriptor = mDescriptors->GetDescriptor(key);
        info->mFlags = 4;
        info->mType = kType_Float;
        // A long name is cut to leave room for the closing zero byte.
        const size_t length = std::min<size_t>(descriptor.mName.size(), sizeof(info->mName) - 1);
        std::memcpy(info->mName, descriptor.mName.data(), length);
        info->mName[length] = '\0';
        info->mValuesNb = descriptor.mIsDiscrete ? descriptor.mValuesNb : 0;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool WrapperlibV1Processor::GetParameterInfoByIndex(uint32_t index, int32_t* id, ParamInfo* info)
{
    if (index >= static_cast<uint32_t>(kParameterCount) || id == nullptr || info == nullptr)
        return false;
    *id = static_cast<int32_t>(index);
    return GetParameterInfo(index, info);
}

int32_t WrapperlibV1Processor::GetInterfaceVersion()
{
    return 4;
}

int32_t WrapperlibV1Processor::GetParameterCount()
{
    return kParameterCount;
}

int64_t WrapperlibV1Processor::ResetSound(int32_t settleNow)
{
    if (mKernel == nullptr)
        return 0;
    mKernel->ResetSound(settleNow != 0);
    return 1;
}

// Unpacks status, first and second data byte from the lowest byte upwards: 0x00643C90 is a note-on
// on channel nibble 0 with note 60 and velocity 100. The call returns true even when the event is
// dropped; the loss shows in mDroppedMidi.
bool WrapperlibV1Processor::PushMidiEvent(const MIDIPacket* packet)
{
    if (packet == nullptr)
        return true;
    const uint32_t word = packet->mData;
    const uint8_t status = static_cast<uint8_t>(word & 0xFF);
    const uint8_t data1 = static_cast<uint8_t>((word >> 8) & 0xFF);
    const uint8_t data2 = static_cast<uint8_t>((word >> 16) & 0xFF);
    const uint8_t channel = status & 0x0F;
    int32_t added = 0;
    switch (status & 0xF0)
    {
    case 0x90:
        // A note-on with velocity 0 means note-off in MIDI, so 0x91, 60, 0 is stored as 0x81, 60,
        // 0.
        added = mMidiEvents.AddMidiMessage(data2 != 0 ? (0x90 | channel) : (0x80 | channel), data1, data2);
        break;
    case 0x80:
        added = mMidiEvents.AddMidiMessage(0x80 | channel, data1, data2);
        break;
    case 0xA0:
    case 0xD0:
        added = mMidiEvents.AddMidiMessage(status, data1, data2);
        break;
    default:
        // Controllers, program changes, pitch bend and system messages take
        // other roads into the processor; counted, never printed here.
        added = -1;
        break;
    }
    if (added < 0)
        mCounters.mDroppedMidi.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool WrapperlibV1Processor::OnInitialize()
{
    return true;
}

bool WrapperlibV1Processor::OnTerminate()
{
    return true;
}

bool WrapperlibV1Processor::BeginParameterChanges()
{
    try
    {
        // Applied before the host's new points arrive. Left to Process, the older restored record
        // would overwrite them.
        ApplyPendingState();
    }
    catch (...)
    {
        mCounters.mProcessFailures.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

bool WrapperlibV1Processor::EndParameterChanges()
{
    return true;
}

// Reading the request clears it, so each raised request is reported once.
bool WrapperlibV1Processor::TakeOutgoingRequest()
{
    const bool raised = mOutgoingRequest;
    mOutgoingRequest = false;
    return raised;
}

bool WrapperlibV1Processor::GetOutgoingMessages(void** messages, int32_t* count)
{
    if (messages != nullptr)
        *messages = nullptr;
    if (count != nullptr)
        *count = 0;
    return true;
}

bool WrapperlibV1Processor::GetOutgoingMidiEvents(void** packets, int32_t* count)
{
    return GetOutgoingMessages(packets, count);
}

int32_t WrapperlibV1Processor::GetBlockSize(float)
{
    return kBlockSize;
}

int32_t WrapperlibV1Processor::GetLatency()
{
    // One block of buffering plus whatever the product adds; here that extra is 0.
    return GetInfo()->mBlockSize + GetExtraLatency();
}

int32_t WrapperlibV1Processor::GetExtraLatency()
{
    return 0;
}

// Runs the kernel on one block. It must have exactly kBlockSize frames and two valid outputs;
// otherwise it is silenced where possible, its MIDI is discarded and the call returns false.
// Process has already ruled out a null data pointer.
bool WrapperlibV1Processor::ProcessBlock(ProcessData* data)
{
    const bool wellFormed = data->mFrameCount == static_cast<uint32_t>(kBlockSize) &&
                            data->mOutputCount >= 2 && data->mOutputs != nullptr &&
                            data->mOutputs[0] != nullptr && data->mOutputs[1] != nullptr &&
                            mKernel != nullptr;
    if (!wellFormed)
    {
        ClearOutputs(*data, std::min<uint32_t>(data->mFrameCount, kBlockSize));
        mMidiEvents.Clear();
        mCounters.mRefusedBlocks.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const TransportInfo& transport = data->mTransportV3;
    // A missing or unusable tempo leaves the kernel's present tempo in force.
    if (std::isfinite(transport.mTempo) && transport.mTempo > 0.0f)
        mKernel->SetTempo(transport.mTempo);
    // The rate changes only through SetSampleRate: a transport without a rate
    // reads 44.1 kHz here, and a change would allocate on this thread.
    if (transport.mSampleRate != mKernel->GetSampleRate())
        mCounters.mRateMismatches.fetch_add(1, std::memory_order_relaxed);

    // Cleared beforehand, so the host's old buffer content can't remain where the kernel writes
    // nothing.
    std::memset(data->mOutputs[0], 0, sizeof(float) * kBlockSize);
    std::memset(data->mOutputs[1], 0, sizeof(float) * kBlockSize);

    // The kernel frame holds at most 32 channels each way.
    ProcessorKernelFrame frame{};
    frame.mInputs = data->mInputs;
    frame.mInputCount =
        data->mInputs != nullptr ? static_cast<int32_t>(std::min<uint32_t>(data->mInputCount, 32)) : 0;
    frame.mOutputs = data->mOutputs;
    frame.mOutputCount = static_cast<int32_t>(std::min<uint32_t>(data->mOutputCount, 32));
    frame.mMidiEvents = &mMidiEvents;
    frame.mRealtime = transport.mOffline == 0;
    frame.mFrameCount = static_cast<int32_t>(data->mFrameCount);
    mKernel->Process(frame);

    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        // NaN or infinite samples could persist in the feedback of later effects, so the block is
        // mended before the host gets it, and the number of samples is counted.
        const uint32_t mended = MendNonFinite(data->mOutputs[channel], kBlockSize);
        if (mended != 0)
            mCounters.mNonFiniteSamples.fetch_add(mended, std::memory_order_relaxed);
    }
    return true;
}

bool WrapperlibV1Processor::Process(ProcessData* data)
{
    if (data == nullptr)
        return false;
    // Waiting for the lock could stall the audio thread, so the block is given up instead.
    std::unique_lock<std::mutex> setup(mSetupGuard, std::try_to_lock);
    if (!setup.owns_lock())
    {
        // Set-up work is reshaping the kernel: this block is silent, and its
        // MIDI events wait for the next one.
        ClearOutputs(*data, std::min<uint32_t>(data->mFrameCount, kBlockSize));
        mCounters.mSkippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // Lives until the function returns, so it covers state changes, the kernel and the snapshot.
    ScopedDenormalFlush flush;
    bool result = false;
    try
    {
        // Before the block, so that a restored state is heard from its first frame.
        ApplyPendingState();
        result = ProcessBlock(data);
    }
    catch (...)
    {
        mCounters.mProcessFailures.fetch_add(1, std::memory_order_relaxed);
        ClearOutputs(*data, std::min<uint32_t>(data->mFrameCount, kBlockSize));
        mMidiEvents.Clear();
    }
    // In a try of its own: a failed snapshot is counted but does not change the result of a block
    // already rendered.
    try
    {
        PublishSnapshot();
    }
    catch (...)
    {
        mCounters.mProcessFailures.fetch_add(1, std::memory_order_relaxed);
    }
    return result;
}

// Logs on behalf of the audio thread, which just raises counters because writing a log there could
// hold it up. Each total is compared with the one last reported: if 3 was reported and the count
// is now 5, one line is written, and the next call finds 5 again and stays quiet.
void WrapperlibV1Processor::ReportAudioThreadEvents()
{
    const uint32_t failures = mCounters.mProcessFailures.load(std::memory_order_relaxed);
    if (mReportedProcessFailures.exchange(failures) != failures)
    {
        CSingleton<CLog>::GetInstance()->Log("process", 4, "Unknown error in BaseProcessr DoProcessing");
    }
    const uint32_t messages = mCounters.mUnknownIOMessages.load(std::memory_order_relaxed);
    if (mReportedIOMessages.exchange(messages) != messages)
    {
        CSingleton<CLog>::GetInstance()->Log("process", 3,
                                             "kernel messages with an unknown code ignored: ", messages);
    }
}

} // namespace Vantrel::Processor
