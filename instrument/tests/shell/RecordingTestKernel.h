#pragma once

#include "ProcessorKernel.h"

#include "AudioFramework/Common/Kernel/DspCommandFifo_T.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

#include <cstdint>
#include <memory>

namespace Vantrel
{
class AudioThreadIOCommunicator;
}

namespace Vantrel::TestSupport
{

// What the test kernel saw, in order, with the block it saw it in.
struct SKernelEvent
{
    enum Kind : uint32_t
    {
        kChannel = 1,     // a: channel, b: value bits
        kNote = 2,        // a: status, b: data 1 | data 2 << 8
        kModuleParam = 3, // a: first word, b: index word, c: first value
        kWord = 4,        // a: a command word of another kind
        kRestart = 5,     // a: program
        kResetSound = 6,  // a: 1 when settled at once
    };
    uint32_t mBlock;
    uint32_t mKind;
    uint32_t mA;
    uint32_t mB;
    uint32_t mC;
};

struct SKernelLog
{
    static constexpr uint32_t kCapacity = 1u << 16;
    uint32_t mCount = 0;
    uint32_t mDropped = 0;
    uint32_t mBlocks = 0;
    uint32_t mControlSteps = 0;
    uint32_t mRateChanges = 0;
    float mTempo = 0.0f;
    SKernelEvent mEvents[kCapacity];
};

// A kernel for the processor shell's tests: it owns the globals and the
// command ring as the instrument kernel does, parses the ring at every block
// after the block's notes, and records what reaches it. Two channel values
// make it misbehave on purpose: 0.777 on channel 104 throws from the next
// block, 0.555 there writes a NaN into it.
class RecordingTestKernel : public Vantrel::Processor::IProcessorKernel
{
public:
    static constexpr float kThrowValue = 0.777f;
    static constexpr float kNanValue = 0.555f;

    explicit RecordingTestKernel(AudioThreadIOCommunicator* communicator);
    ~RecordingTestKernel() override;

    void SetTempo(float tempo) override { mLog->mTempo = tempo; }
    float GetSampleRate() const override { return mGlobals.mSampleRate; }
    void SetSampleRate(float rate) override;
    void RestartProgram(int32_t program) override;
    void ResetSound(bool settleNow) override;
    void Process(const Vantrel::Processor::ProcessorKernelFrame& frame) override;
    void ControlStep() override;

    KernelGlobals& Globals() { return mGlobals; }
    const SKernelLog& Log() const { return *mLog; }
    const KernelCommandFifo& Ring() const { return *mRing; }

private:
    void Record(uint32_t kind, uint32_t a, uint32_t b = 0, uint32_t c = 0);
    void ParseRing();

    KernelGlobals mGlobals;
    std::unique_ptr<KernelCommandFifo> mRing;
    std::unique_ptr<SKernelLog> mLog;
    int32_t mHeldNotes = 0;
    bool mThrowNext = false;
    bool mNanNext = false;
};

} // namespace Vantrel::TestSupport
