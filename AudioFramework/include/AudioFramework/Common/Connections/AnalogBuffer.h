#pragma once

#include <cstdint>

namespace Vantrel
{

class KernelGlobals;

// The signal of one module output for one 32-sample block: 32 samples (large),
// 4 control values (medium) or one value, told apart by the size code. This
// class is the medium form; `LargeAnalogBuffer` continues its samples to 32.
class alignas(16) AnalogBuffer
{
public:
    static constexpr uint32_t kSizeCodeValue = 0;
    static constexpr uint32_t kSizeCodeMedium = 4;
    static constexpr uint32_t kSizeCodeLarge = 8;
    static constexpr uint32_t kReaderCountMask = 0xFFFFu;
    static constexpr uint32_t kSizeCodeShift = 16;
    static constexpr uint32_t kFreeFlag = 1u << 20;
    static constexpr uint32_t kPoolOwnedFlag = 1u << 21;
    static constexpr uint32_t kKeptFlagsMask = 0xFFC00000u;
    static constexpr int kBlockSize = 32;

    AnalogBuffer() { ResetMedium(); }

    void SetSizeCode(uint32_t code);
    void ResetMedium();
    // Resets as a large buffer; only valid on a LargeAnalogBuffer.
    void Reset();
    void ClearForUse();
    void Fill(float value);

    void AverageLargeToMedium(float out[4]) const;
    float AverageLargeToValue() const;
    void SpreadMediumToLarge(float out[32], const float& previous) const;

    uint32_t GetSizeCode() const { return (mFlags >> kSizeCodeShift) & 0xFu; }
    uint32_t GetReaderCount() const { return mFlags & kReaderCountMask; }
    void SetReaderCount(uint32_t count)
    {
        mFlags = (mFlags & ~kReaderCountMask) | (count & kReaderCountMask);
    }
    bool IsFree() const { return (mFlags & kFreeFlag) != 0; }
    bool IsPoolOwned() const { return (mFlags & kPoolOwnedFlag) != 0; }
    int16_t GetPoolIndex() const { return static_cast<int16_t>(static_cast<uint32_t>(mPoolLink) >> 16); }
    int16_t GetNextFree() const { return static_cast<int16_t>(mPoolLink & 0xFFFF); }

    // 1, 4 or 32 values by the size code.
    float* Samples() { return mSamples; }
    const float* Samples() const { return mSamples; }

    KernelGlobals* mKernGlobs = nullptr;
    int32_t mPoolLink = -1;
    uint32_t mFlags = 0;
    float mOffset = 0.5f;

protected:
    alignas(16) float mSamples[4];

private:
    void ResetHeader(uint32_t code);
};

class alignas(16) LargeAnalogBuffer : public AnalogBuffer
{
public:
    LargeAnalogBuffer() { Reset(); }

private:
    float mMoreSamples[kBlockSize - 4];
};

static_assert(sizeof(AnalogBuffer) == 48, "a medium analog buffer is 48 bytes");
static_assert(sizeof(LargeAnalogBuffer) == 160, "a large analog buffer is 160 bytes");

} // namespace Vantrel
