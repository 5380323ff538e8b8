/*
 * Forwards the generic processor's kernel calls to a framework kernel, with the call target fixed
 * by the template parameter. Settings pass straight through, while each block is repacked into a
 * KernelProcessFrame that borrows the caller's buffers and events.
 */
#pragma once

#include "ProcessorKernel.h"

#include "AudioFramework/Software/SoftwareAudioKernel.h"

#include <algorithm>

namespace Vantrel::Processor
{

// Adapts a kernel of the framework (a SoftwareAudioKernel) to the generic
// processor. The link does not own the kernel.
template <typename Kernel> class SoftwareKernelLink : public IProcessorKernel
{
public:
    explicit SoftwareKernelLink(Kernel& kernel) : mKernel(kernel) {}

    void SetTempo(float tempo) override { mKernel.SetTempo(tempo); }
    float GetSampleRate() const override { return mKernel.GetSampleRate(); }
    void SetSampleRate(float rate) override { mKernel.SetSampleRate(rate); }
    void RestartProgram(int32_t program) override { mKernel.RestartProgram(program); }
    // A null frame is how the kernel is told to run a step without rendering.
    void ControlStep() override { mKernel.Process(nullptr); }

    void Process(const ProcessorKernelFrame& frame) override
    {
        KernelProcessFrame kernelFrame{};
        // Keeps the loop within 32 entries: a count of 40 passes on the first 32 buffers, a
        // negative one none.
        kernelFrame.mInputCount = std::clamp<int32_t>(frame.mInputCount, 0, 32);
        for (int32_t i = 0; i < kernelFrame.mInputCount; ++i)
            kernelFrame.mInputs[i] = frame.mInputs[i];
        kernelFrame.mOutputCount = std::clamp<int32_t>(frame.mOutputCount, 0, 32);
        for (int32_t i = 0; i < kernelFrame.mOutputCount; ++i)
            kernelFrame.mOutputs[i] = frame.mOutputs[i];
        kernelFrame.mMidiEvents = frame.mMidiEvents;
        kernelFrame.mRealtime = frame.mRealtime ? 1 : 0;
        mKernel.Process(&kernelFrame);
    }

private:
    // Held by reference, so the kernel must outlive this link.
    Kernel& mKernel;
};

} // namespace Vantrel::Processor
