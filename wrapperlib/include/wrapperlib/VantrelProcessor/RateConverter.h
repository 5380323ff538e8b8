#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrel::WrapperLib
{

// The rate the processors run at for a host's rate: the host's own inside
// 11,025-192,000 Hz, else the host's divided (above) or multiplied (below) by
// the least whole factor that brings it inside.
struct SInnerRate
{
    static constexpr double kMinRate = 11025.0;
    static constexpr double kMaxRate = 192000.0;
    // Beyond it the filters would grow without bound (43 Hz .. 49 MHz).
    static constexpr int32_t kMaxFactor = 256;

    double mHostRate = 44100.0;
    double mInnerRate = 44100.0;
    int32_t mFactor = 1;
    // The inner rate is the host's divided by the factor.
    bool mAbove = false;

    static SInnerRate For(double hostRate);
    bool IsSupported() const { return mFactor >= 1 && mFactor <= kMaxFactor; }
    bool IsResampled() const { return mFactor > 1; }
};

// Brings a stereo signal at the inner rate to the host's, by a whole factor,
// through a linear-phase windowed-sinc low-pass (polyphase above the range,
// decimating below it). Buffers and filters are made in Prepare; Convert
// allocates nothing.
//
// Host block [H, H + n) is fed the inner frames of its own span: above the
// range floor((H + n) / M) - floor(H / M), below it n * M. Host frame h then
// hears inner frames up to floor(h / M) - 1 above, h * M below, so that a
// block never waits for a frame of the next.
class RateConverter
{
public:
    static constexpr int32_t kChannels = 2;
    // Filter taps per output phase above the range; twice this many host
    // frames of delay, half of them, below the range.
    static constexpr int32_t kTapsPerPhase = 40;
    static constexpr int32_t kDownDelay = 20;

    // Set-up thread; maxInnerFrames is the most one Convert takes.
    void Prepare(const SInnerRate& rate, int32_t maxInnerFrames);
    // The history and the timeline back to silence and frame 0.
    void Reset();

    const SInnerRate& Rate() const { return mRate; }
    // Host frames from an inner frame's start to its first sound.
    int32_t DelayFrames() const { return mDelay; }
    int64_t HostPosition() const { return mHostPosition; }
    // Inner frames the next hostFrames host frames take.
    int32_t InnerFrames(int32_t hostFrames) const;
    // The inner frame, from the next block's first, of host frame `offset`
    // of it (0 <= offset < hostFrames).
    int32_t InnerOffset(int32_t offset) const;
    // The host frame of the next block of inner frame `innerOffset` of it.
    int32_t HostOffset(int32_t innerOffset, int32_t hostFrames) const;
    int64_t InnerToHostFrames(int64_t innerFrames) const;

    // Where the processors write the next block's inner frames.
    float* InnerChannel(int32_t channel) { return mInner[static_cast<size_t>(channel)].data() + mHistory; }
    // Consumes innerFrames (InnerFrames(hostFrames)) written at InnerChannel
    // and writes hostFrames into each non-null output.
    void Convert(int32_t innerFrames, float* const* outputs, int32_t outputCount, int32_t hostFrames);

private:
    void DesignAbove();
    void DesignBelow();

    SInnerRate mRate;
    int32_t mDelay = 0;
    // Inner frames kept from one block to the next.
    int32_t mHistory = 0;
    int32_t mMaxInner = 0;
    int64_t mHostPosition = 0;
    // Above: kTapsPerPhase taps of each of the M phases, oldest frame first.
    // Below: the whole symmetric filter.
    std::vector<float> mTaps;
    std::vector<float> mInner[kChannels];
};

} // namespace Vantrel::WrapperLib
