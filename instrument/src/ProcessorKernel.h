#pragma once

#include <cstdint>

namespace Vantrel
{
class MidiEventList;
}

namespace Vantrel::Processor
{

// One block as the generic processor hands it to its kernel.
struct ProcessorKernelFrame
{
    float* const* mInputs;
    int32_t mInputCount;
    float* const* mOutputs;
    int32_t mOutputCount;
    MidiEventList* mMidiEvents;
    bool mRealtime;
    // Frames of the host's record; the kernel renders 32 and writes at most this many.
    int32_t mFrameCount = 32;
};

// What the generic processor asks of its audio kernel. The concrete processor
// adapts its kernel to it (SoftwareKernelLink for the framework's kernels).
class IProcessorKernel
{
public:
    virtual ~IProcessorKernel() = default;
    virtual void SetTempo(float tempo) = 0;
    virtual float GetSampleRate() const = 0;
    virtual void SetSampleRate(float rate) = 0;
    virtual void RestartProgram(int32_t program) = 0;
    // A host's reset (settleNow: off the audio thread, may take a few
    // milliseconds) or a preset load's start (the audio thread): the sound
    // ends, the settings stay. A kernel without one does nothing.
    virtual void ResetSound(bool /*settleNow*/) {}
    // Renders one block of 32 frames.
    virtual void Process(const ProcessorKernelFrame& frame) = 0;
    // A step without rendering: executes the commands waiting in the ring.
    virtual void ControlStep() = 0;
};

} // namespace Vantrel::Processor
