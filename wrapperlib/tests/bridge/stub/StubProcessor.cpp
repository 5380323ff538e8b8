// A small processor for the bridge's tests: six parameters, output = input
// plus a ramp of the frame index, and variants chosen by BRIDGE_STUB_MODE
// when the factory is created.
#include "StubRecord.h"

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <xmmintrin.h>

using namespace Vantrel::Processor;

namespace
{

// One record for the whole library: each processor writes here and BridgeStubRecord() hands out
// its address, so counts add up across instances and can still be read after a processor is
// destroyed.
SStubRecord gRecord;

// The defaults describe the ordinary processor; a mode changes one of them. Factory and processor
// each hold their own copy, so a processor keeps the options its factory was created with.
struct SStubOptions
{
    bool mNullFactory = false;
    bool mInitFails = false;
    // -1 equals no parameter index, so no description is refused.
    int mInfoFailsAt = -1;
    int mVersion = 4;
    bool mThrows = false;
    bool mZeroParams = false;
    bool mDuplicateNames = false;
    int mFeedbackStreams = 0;
    int mInputs = 2;
    int mBlockSize = 32;
    bool mSlowTerminate = false;
    bool mEcho = false;
    bool mOwnReset = false;
};

// Apart from the "infofail:" prefix, the whole text is compared, so one mode is active at a time
// and an unknown text leaves the defaults.
SStubOptions ReadOptions()
{
    SStubOptions options;
    const char* mode = std::getenv("BRIDGE_STUB_MODE");
    const std::string text = mode ? mode : "";
    options.mNullFactory = text == "nullfactory";
    options.mInitFails = text == "initfail";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The 9 below is the prefix's length: "infofail:3" gives 3, and GetParameterInfoByIndex
    // then refuses index 3.
    if (text.rfind("infofail:", 0) == 0)
    {
        options.mInfoFailsAt = std::atoi(text.c_str() + 9);
    }
    if (text == "version2")
    {
        options.mVersion = 2;
    }
    if (text == "version3")
    {
        options.mVersion = 3;
    }
    options.mThrows = text == "throw";
    options.mZeroParams = text == "zeroparams";
    options.mDuplicateNames = text == "dupnames";
    if (text == "feedback")
    {
        options.mFeedbackStreams = 1;
    }
    if (text == "noinputs")
    {
        options.mInputs = 0;
    }
    options.mSlowTerminate = text == "slowterminate";
    options.mEcho = text == "echo";
    options.mOwnReset = text == "ownreset";
    if (text == "blocksize0")
    {
        options.mBlockSize = 0;
    }
    return options;
}

// The index in both tables is also the parameter's id and its place in mValues, so the order
// matters: GetOutgoingParameters reports id 3 as "Tone".
const char* const kNames[6] = {"Gain", "Mode", "Switch", "Tone", "Level", "PresetLoading"};
const int32_t kValueCounts[6] = {0, 8, 2, 0, 0, 2};

class StubProcessor final : public IProcessor_V4
{
public:
    explicit StubProcessor(const SStubOptions& options) : mOptions(options) {}
    ~StubProcessor() override { ++gRecord.mDestroyed; }

    ProcessorInfo* GetInfo() override { return &mInfo; }
    // Only notes the call. The outputs stay untouched and mBlocks does not advance, unlike the two
    // calls that go through Render.
    bool ProcessV1(ProcessData* data) override
    {
        ++gRecord.mProcessV1Calls;
        gRecord.mLastFrameCount = data->mFrameCount;
        return true;
    }
    bool SetSampleRate(const float* rate) override
    {
        gRecord.mSetSampleRate = *rate;
        return true;
    }
    bool Initialize(IProcessorHandler* handler) override
    {
        // Counted before the failure check, so a refused attempt shows in the record too.
        ++gRecord.mInitializeCalls;
        if (mOptions.mInitFails)
        {
            return false;
        }
        mHandler = handler;
        // "zeroparams" lowers only the reported count; ids 0 to 5 still hold values and still have
        // descriptions.
        const int32_t count = mOptions.mZeroParams ? 0 : 6;
        mInfo = ProcessorInfo{
            count, 2, mOptions.mInputs, mOptions.mFeedbackStreams, mOptions.mBlockSize, mOptions.mVersion, 0};
        // The older structure reports at most version 3: a stub of version 4 shows 3 here and 4 in
        // mInfo, while version 2 shows 2 in both.
        mInfoV1 = ProcessorInfoV1{count,
                                  2,
                                  mOptions.mInputs,
                                  mOptions.mFeedbackStreams,
                                  mOptions.mBlockSize,
                                  mOptions.mVersion < 4 ? mOptions.mVersion : 3};
        return true;
    }
    bool Terminate() override
    {
        // Raised before the wait and lowered after the count, so another thread can see that
        // Terminate is still running; "slowterminate" keeps that window open for at least 300 ms.
        gRecord.mInTerminate = 1;
        if (mOptions.mSlowTerminate)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ++gRecord.mTerminateCalls;
        gRecord.mInTerminate = 0;
        return true;
    }
    bool SetState(const char*, size_t) override { return true; }
    bool GetState(void*, size_t* length) override
    {
        *length = 0;
        return true;
    }
    bool GetParameter(uint32_t id, float* value) override
    {
        *value = id < 6 ? mValues[id] : 0.0f;
        return true;
    }
    bool SetParameter(uint32_t id, float value) override
    {
        // The wait comes before anything is recorded or stored, so a held call gets the block
        // count of the moment it is let go, not of the moment it came in.
        if (gRecord.mHoldSetParameter.load() != 0)
        {
            gRecord.mInSetParameter = 1;
            while (gRecord.mHoldSetParameter.load() != 0)
            {
                std::this_thread::yield();
            }
            gRecord.mInSetParameter = 0;
        }
        // Once the array is full, further calls are no longer recorded, but the value below is
        // still applied.
        if (gRecord.mSetParameterCount < SStubRecord::kMaxEntries)
        {
            gRecord.mSetParameters[gRecord.mSetParameterCount++] =
                SStubSetParameter{id, value, gRecord.mBlocks};
        }
        // Checked after recording: a call with id 7 appears in the record, yet it answers false
        // and changes no value.
        if (id >= 6)
        {
            return false;
        }
        mValues[id] = value;
        return true;
    }
    bool Reserved9(uint32_t, float) override { return true; }
    bool SetParameterData(uint32_t id, const void*, const uint32_t* size) override
    {
        ++gRecord.mDataMessageCount;
        gRecord.mLastDataId = id;
        // The data itself is not read; a null size is recorded as 0.
        gRecord.mLastDataSize = size ? *size : 0;
        return true;
    }
    bool GetParameterInfo(uint32_t, ParamInfo*) override { return false; }
    bool GetParameterInfoByIndex(uint32_t index, int32_t* id, ParamInfo* info) override
    {
        // The -1 default never matches here, because index is below 6 by the time it is compared.
        if (index >= 6 || static_cast<int>(index) == mOptions.mInfoFailsAt)
        {
            return false;
        }
        *id = static_cast<int32_t>(index);
        // With "dupnames", indices 0 and 3 are both called "Gain" while their ids stay different.
        const char* name = mOptions.mDuplicateNames && index == 3 ? "Gain" : kNames[index];
        std::strncpy(info->mName, name, sizeof(info->mName) - 1);
        info->mValuesNb = kValueCounts[index];
        info->mType = kType_Float;
        info->mFlags = 4;
        return true;
    }
    int32_t GetInterfaceVersion() override { return mOptions.mVersion; }
    int32_t GetParameterCount() override { return mInfo.mParameterNumber; }
    int64_t GetTailFrames() override { return 0; }
    bool PushMidiEvent(const MIDIPacket* packet) override
    {
        if (gRecord.mMidiCount < SStubRecord::kMaxEntries)
        {
            gRecord.mMidi[gRecord.mMidiCount++] =
                SStubMidi{packet->mData, packet->mSampleOffset, gRecord.mBlocks};
        }
        return true;
    }
    bool OnInitialize() override { return true; }
    bool OnTerminate() override { return true; }
    int64_t ResetSound(int32_t settleNow) override
    {
        // Without "ownreset" the call answers 0 and leaves no trace in the record.
        if (!mOptions.mOwnReset)
        {
            return 0;
        }
        const uint32_t n = gRecord.mResetSoundCount.load();
        // The arrays have eight places; later calls still answer 1 but are not recorded.
        if (n < 8)
        {
            gRecord.mResetSettleNow[n] = settleNow;
            gRecord.mResetBlock[n] = gRecord.mBlocks;
            // Stored after both entries are filled, so a thread that reads a count of n + 1 also
            // finds entry n complete.
            gRecord.mResetSoundCount = n + 1;
        }
        return 1;
    }
    bool BeginParameterChanges() override
    {
        ++gRecord.mBeginChanges;
        return true;
    }
    bool EndParameterChanges() override { return true; }
    bool GetOutgoingParameters(void** packets, int32_t* count) override
    {
        // Only "echo" hands anything out. The packet is a member because the caller gets its
        // address; the next call overwrites it.
        if (!mOptions.mEcho)
        {
            return false;
        }
        // Reports "Tone" after every block, as an engine listener would see it.
        mOutgoing = ParameterPacket{3, 0, mValues[3]};
        *packets = &mOutgoing;
        *count = 1;
        return true;
    }
    bool GetOutgoingMessages(void** messages, int32_t* count) override
    {
        *messages = nullptr;
        *count = 0;
        return true;
    }
    bool GetOutgoingMidiEvents(void** packets, int32_t* count) override
    {
        *packets = nullptr;
        *count = 0;
        return true;
    }
    int32_t GetBlockSize(float) override { return mOptions.mBlockSize; }
    bool ProcessV3(ProcessData* data) override
    {
        ++gRecord.mProcessV3Calls;
        return Render(data);
    }
    bool Process(ProcessData* data) override
    {
        // Taken before the throw, so the floating-point control state inside the call is recorded
        // in "throw" mode as well.
        gRecord.mMxcsrInside = _mm_getcsr();
        // Throwing here skips Render, so mBlocks and the ramp stay where they were. ProcessV3 does
        // not throw in this mode.
        if (mOptions.mThrows)
        {
            throw std::runtime_error("stub failure");
        }
        return Render(data);
    }
    int32_t GetLatency() override { return mInfo.mBlockSize; }
    int32_t GetExtraLatency() override { return 0; }
    void OnIOMessage(const void*) override {}

private:
    bool Render(ProcessData* data)
    {
        // Counted at the start of the block: a parameter set before the first block is recorded
        // with 0, one set after it with 1.
        ++gRecord.mBlocks;
        gRecord.mLastFrameCount = data->mFrameCount;
        gRecord.mLastInputCount = data->mInputCount;
        gRecord.mLastOutputCount = data->mOutputCount;
        gRecord.mLastSampleRate = data->mTransportV3.mSampleRate;
        gRecord.mLastTempo = data->mTransportV3.mTempo;
        for (uint32_t c = 0; c < data->mOutputCount; ++c)
        {
            float* out = data->mOutputs[c];
            // An output without a matching input gets the ramp alone, as with "noinputs" or a null
            // input array.
            const float* in = c < data->mInputCount && data->mInputs ? data->mInputs[c] : nullptr;
            for (uint32_t i = 0; i < data->mFrameCount; ++i)
            {
                // The ramp runs on across blocks: after a first block of 32 frames, frame 0 of the
                // second adds 32 to its input. A lost, repeated or reordered frame therefore shows
                // in the output.
                out[i] = (in ? in[i] : 0.0f) + static_cast<float>(mFrames + i);
            }
        }
        for (uint32_t s = 0; s < data->mFeedbackStreamCount; ++s)
        {
            for (uint32_t i = 0; i < data->mFrameCount; ++i)
            {
                data->mFeedbackStreams[s][i] = static_cast<float>(mFrames + i);
            }
        }
        // Advanced once, after both loops, so that outputs and feedback streams carry the same
        // ramp values within a block.
        mFrames += data->mFrameCount;
        return true;
    }

    SStubOptions mOptions;
    float mValues[6] = {};
    ParameterPacket mOutgoing{};
    // Counted per processor, so each new one starts its ramp at 0; ResetSound does not set it
    // back.
    uint64_t mFrames = 0;
};

class StubFactory final : public IProcessorFactory
{
public:
    explicit StubFactory(const SStubOptions& options) : mOptions(options)
    {
        std::strcpy(mVersion, "0.0.1");
        std::strcpy(mVendor, "Test Maker");
        std::strcpy(mName, "StubEngine");
    }
    // The factory keeps no pointer to what it creates, and its destruction does not touch the
    // processors.
    IProcessor* CreateProcessor() override { return new StubProcessor(mOptions); }

private:
    SStubOptions mOptions;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
{
    // Read anew on each call, so changing the variable between calls gives factories with
    // different modes in one process.
    const SStubOptions options = ReadOptions();
    if (options.mNullFactory)
    {
        return nullptr;
    }
    // Looked at after "nullfactory", so with both set the answer is null and nothing is thrown.
    // The variable's presence is enough; its value is not read.
    if (std::getenv("BRIDGE_STUB_FACTORY_THROWS") != nullptr)
    {
        throw std::runtime_error("factory failure");
    }
    return new StubFactory(options);
}

extern "C" __attribute__((visibility("default"))) SStubRecord* BridgeStubRecord()
{
    return &gRecord;
}
