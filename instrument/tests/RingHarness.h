/*
 * Builds the parameter-mapping side of the engine around a real command ring, so that a test can
 * work through the manager and inspect the words that come out. Drain reads the ring, while the
 * chunk readers look at program memory directly. The globals hold the addresses of the
 * communicator and manager members, so a harness has to stay where it was constructed.
 */
#pragma once

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/DspCommandFifo_T.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"
#include "AudioFramework/Software/LibAParamMappers/MerrowinLibAMappersFactory.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Vantrel::TestSupport
{

// Kernel globals, a real command ring and the mappers manager, without a kernel.
class RingHarness
{
public:
    explicit RingHarness(float sampleRate = 48000.0f) : mRing(std::make_unique<KernelCommandFifo>())
    {
        mGlobals.SetSampleRate(sampleRate);
        // The ring and message channel are in place before Init receives the globals; the manager
        // is entered in them only afterwards.
        mIo.mKernel = mRing.get();
        mGlobals.mMessageChannel = &mIo;
        mManager.Init(new MerrowinLibAMappersFactory(&mGlobals), &mGlobals);
        mGlobals.mParamMappersMgr = &mManager;
    }

    // Reading consumes the words, so a second call returns only what was queued since. Calling it
    // before the action under test discards earlier words.
    std::vector<uint32_t> Drain()
    {
        std::vector<uint32_t> words;
        uint32_t word;
        while (mRing->ReadWord(word))
            words.push_back(word);
        return words;
    }

    uint32_t CurrentChunkWord(uint32_t byteOffset)
    {
        uint32_t value;
        std::memcpy(&value, mGlobals.mProgramDataBanks->GetCurrentProgramChunk(0) + byteOffset, 4);
        return value;
    }
    float CurrentChunkFloat(uint32_t byteOffset)
    {
        const uint32_t bits = CurrentChunkWord(byteOffset);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    KernelGlobals& Globals() { return mGlobals; }
    LibAParamMappersMgr& Manager() { return mManager; }
    KernelCommandFifo& Ring() { return *mRing; }

private:
    struct Communicator : AudioThreadIOCommunicator
    {
        bool ForwardIOMessage() override { return true; }
    };

    // Declared first and so destroyed last, after the manager that was given its address.
    KernelGlobals mGlobals;
    std::unique_ptr<KernelCommandFifo> mRing;
    Communicator mIo;
    LibAParamMappersMgr mManager;
};

inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

inline float AsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace Vantrel::TestSupport
