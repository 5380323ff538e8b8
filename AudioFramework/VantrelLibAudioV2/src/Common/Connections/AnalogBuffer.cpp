/*
 * Resets, fills and averages sample buffers whose size code, held in the flags, tells Fill whether
 * one, four or kBlockSize samples are in use. The reset methods share ResetHeader, which drops the
 * kernel globals and the pool link, so a pool has to link its buffers after resetting them.
 * ClearForUse is the lighter step for a buffer that stays in its pool.
 */
#include "AudioFramework/Common/Connections/AnalogBuffer.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Connections/AnalogBuffer";
}

void AnalogBuffer::ResetHeader(uint32_t code)
{
    mKernGlobs = nullptr;
    mPoolLink = -1;
    // The code is cut to four bits before the shift, so it cannot spill into the flags above it.
    mFlags = (mFlags & kKeptFlagsMask) | ((code & 0xFu) << kSizeCodeShift);
    mOffset = 0.5f;
}

void AnalogBuffer::SetSizeCode(uint32_t code)
{
    ResetHeader(code);
}

void AnalogBuffer::ResetMedium()
{
    ResetHeader(kSizeCodeMedium);
    float* samples = Samples();
    for (int i = 0; i < 4; ++i)
        samples[i] = 0.0f;
}

// Writes kBlockSize samples, so the object must have the storage of a large buffer.
void AnalogBuffer::Reset()
{
    ResetHeader(kSizeCodeLarge);
    float* samples = Samples();
    for (int i = 0; i < kBlockSize; ++i)
        samples[i] = 0.0f;
}

void AnalogBuffer::ClearForUse()
{
    // The high half is the buffer's own pool index and must survive, since Release uses it to find
    // the slot; the low half becomes 0xFFFF, the end-of-list mark.
    mPoolLink = static_cast<int32_t>((static_cast<uint32_t>(mPoolLink) & 0xFFFF0000u) | 0xFFFFu);
    mFlags &= ~(kReaderCountMask | kFreeFlag | kPoolOwnedFlag);
    mOffset = 0.5f;
}

void AnalogBuffer::Fill(float value)
{
    int count = 0;
    switch (GetSizeCode())
    {
    case kSizeCodeValue:
        count = 1;
        break;
    case kSizeCodeMedium:
        count = 4;
        break;
    case kSizeCodeLarge:
        count = kBlockSize;
        break;
    default:
        // Without globals there is nobody to tell; the buffer is left as it is.
        VANTREL_AF_ASSERT(mKernGlobs != 0, kSource);
        if (mKernGlobs != nullptr)
            mKernGlobs->ReportError(56, 56);
        return;
    }
    float* samples = Samples();
    for (int i = 0; i < count; ++i)
        samples[i] = value;
}

void AnalogBuffer::AverageLargeToMedium(float out[4]) const
{
    const float* samples = Samples();
    for (int q = 0; q < 4; ++q)
    {
        float sum = 0.0f;
        for (int k = 0; k < 8; ++k)
            sum += samples[8 * q + k];
        // Each output is the mean of eight neighbouring samples: out[0] covers samples 0-7 and
        // out[3] covers 24-31.
        out[q] = sum * 0.125f;
    }
}

float AnalogBuffer::AverageLargeToValue() const
{
    const float* samples = Samples();
    float result = 0.0f;
    for (int q = 0; q < 4; ++q)
    {
        float sum = 0.0f;
        for (int k = 0; k < 8; ++k)
            sum += samples[8 * q + k];
        // 0.03125 is 1/32, so the four scaled sums add up to the mean of 32 samples: if all are
        // 2.0, each group adds 0.5.
        result += sum * 0.03125f;
    }
    return result;
}

void AnalogBuffer::SpreadMediumToLarge(float out[32], const float& previous) const
{
    const float* samples = Samples();
    const float prev = previous;
    for (int i = 0; i < 4; ++i)
    {
        const float v = samples[i];
        const float step = (v - prev) * 0.125f;
        for (int k = 1; k <= 8; ++k)
            out[8 * i + k - 1] = v + static_cast<float>(k) * step;
    }
}

} // namespace Vantrel
