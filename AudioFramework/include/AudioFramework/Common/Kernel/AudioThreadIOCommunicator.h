#pragma once

#include <cstdint>

#include "AudioFramework/Common/Kernel/DspCommandFifo_T.h"

namespace Vantrel
{

// One holding record for a single kernel command: the parameter mappers write
// the command into the buffer and send it into the kernel's command ring; the
// kernel sends messages the other way through `ForwardIOMessage`.
class AudioThreadIOCommunicator
{
public:
    static constexpr int32_t kBufferSize = 8704;

    AudioThreadIOCommunicator();
    AudioThreadIOCommunicator(const AudioThreadIOCommunicator&) = delete;
    AudioThreadIOCommunicator& operator=(const AudioThreadIOCommunicator&) = delete;

    // Writes the pending command into the kernel's ring; false when there is no
    // kernel, the length is out of range or the command does not fit.
    bool SendToKernel();
    virtual bool ForwardIOMessage() = 0;

    // Convenience for producers: copies the command into the buffer, then sends.
    bool SendWords(const uint32_t* words, int32_t count);

    KernelCommandFifo* mKernel = nullptr; // the kernel's command ring, set by the kernel
    void* mTarget = nullptr;
    alignas(8) uint8_t mBuffer[kBufferSize];
    int32_t mLength = -1;

protected:
    ~AudioThreadIOCommunicator() = default;
};

} // namespace Vantrel
