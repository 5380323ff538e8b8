#pragma once

#include <atomic>
#include <cstdint>

// What the stub processor records of every call, read by the tests through
// the exported BridgeStubRecord().
struct SStubSetParameter
{
    uint32_t mId;
    float mValue;
    uint64_t mBlock; // processor blocks run before the call
};

struct SStubMidi
{
    uint32_t mData;
    int32_t mOffset;
    uint64_t mBlock;
};

struct SStubRecord
{
    static constexpr uint32_t kMaxEntries = 65536;

    uint32_t mInitializeCalls;
    uint32_t mTerminateCalls;
    uint32_t mProcessV1Calls;
    uint32_t mProcessV3Calls;
    // Shared by every stub processor of the process, some on other threads.
    std::atomic<uint64_t> mBlocks; // Process_V4 calls
    uint32_t mLastFrameCount;
    uint32_t mLastInputCount;
    uint32_t mLastOutputCount;
    float mLastSampleRate;
    float mLastTempo;
    float mSetSampleRate;
    uint32_t mMxcsrInside;
    uint32_t mBeginChanges;
    std::atomic<uint32_t> mSetParameterCount;
    SStubSetParameter mSetParameters[kMaxEntries];
    std::atomic<uint32_t> mMidiCount;
    SStubMidi mMidi[kMaxEntries];
    uint32_t mDataMessageCount;
    uint32_t mLastDataId;
    uint32_t mLastDataSize;
    uint32_t mDestroyed;
    std::atomic<int> mInTerminate;
    // "ownreset": ResetSound answers 1; each call's argument and the blocks
    // run before it. While mHoldSetParameter is set, SetParameter waits
    // inside (mInSetParameter set) until the test clears it.
    std::atomic<uint32_t> mResetSoundCount;
    int32_t mResetSettleNow[8];
    uint64_t mResetBlock[8];
    std::atomic<int> mHoldSetParameter;
    std::atomic<int> mInSetParameter;
};

extern "C" SStubRecord* BridgeStubRecord();
