/*
 * Filters audio through one second-order equalizer band whose frequency, gain and bandwidth glide
 * towards their targets. The setters change only the targets; each processed block moves the
 * current values one step and calls Compute while a value is still travelling. Compute turns the
 * current values into five normalized coefficients, which Filter applies sample by sample with a
 * separate history per channel. Init must run before processing, as it sets the sample period,
 * clears the histories and computes the first coefficients.
 */
#include "AudioFramework/Common/DSPUtilities/EQBand.h"

#include <atomic>
#include <cmath>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/SynthModules/EQBand";
constexpr float kTwoPi = 6.2831855f;

// Shared by every band of the process, read at the start and written back at
// the end of each block.
std::atomic<uint32_t> gNoiseSeed{865134u};

// Advances a linear congruential generator, relying on unsigned wrap-around, and scales the result
// to between -0.5e-20 and 1.5e-20. Added to the input, this is far below audibility but large
// enough to keep the decaying filter histories out of the slow denormal range.
inline float NextNoise(uint32_t& seed)
{
    seed = seed * 196314165u + 907633515u;
    return (static_cast<float>(seed) * 4.656613e-10f - 0.5f) * 1e-20f;
}

// Direct form I: c holds b0, b1, b2, a1, a2 already divided by a0, h[0] and h[1] are the last two
// inputs, and h[2] and h[3] the last two outputs. Each older slot must be overwritten before the
// newer one, or the two-sample history collapses into one value.
inline float Filter(const float* c, float* h, float x)
{
    const float y = c[0] * x + c[1] * h[0] + c[2] * h[1] - c[3] * h[2] - c[4] * h[3];
    h[1] = h[0];
    h[0] = x;
    h[3] = h[2];
    h[2] = y;
    return y;
}
} // namespace

uint32_t EQBand::GetNoiseSeed()
{
    return gNoiseSeed.load(std::memory_order_relaxed);
}

void EQBand::SetNoiseSeed(uint32_t seed)
{
    gNoiseSeed.store(seed, std::memory_order_relaxed);
}

void EQBand::Init(float samplePeriod)
{
    mSamplePeriod = samplePeriod;
    mType = kPeaking;
    // Current and target values start equal, so the first block has nothing to glide.
    mFrequency = mFrequencyTarget = 1000.0f;
    mBandwidth = mBandwidthTarget = 0.5f;
    mGain = mGainTarget = 0.1f;
    for (int i = 0; i < 4; ++i)
        mLeft[i] = mRight[i] = 0.0f;
    Compute(true, true);
}

void EQBand::SetBandwidth(float b)
{
    mBandwidthTarget = b < 0.1f ? 0.1f : (b > 15.0f ? 15.0f : b);
    // NaN fails both comparisons above and would pass through the clamp, so it is replaced by the
    // lower bound. SetFrequency does the same.
    if (std::isnan(b))
        mBandwidthTarget = 0.1f;
}

void EQBand::SetFrequency(float f)
{
    mFrequencyTarget = f < 10.0f ? 10.0f : (f > 20000.0f ? 20000.0f : f);
    if (std::isnan(f))
        mFrequencyTarget = 10.0f;
}

// The flags tell which cached terms are stale. With both false, as when only the gain moves, the
// sine, cosine and alpha are reused and just the coefficients are rebuilt. mType is read here, so
// a new type is not heard until this runs.
void EQBand::Compute(bool frequencyChanged, bool bandwidthChanged)
{
    if (frequencyChanged)
    {
        mW0 = kTwoPi * mFrequency * mSamplePeriod;
        const float s = std::sin(mW0);
        // The floor keeps the divisor in the alpha formula away from zero and negative values. At
        // 100 Hz and 48 kHz the sine is about 0.013, so 0.1 is used.
        mSine = s > 0.1f ? s : 0.1f;
        mCosine = std::cos(mW0);
    }
    if (frequencyChanged || bandwidthChanged)
        mAlpha = mSine * std::sinh(0.34657359f * mBandwidth * mW0 / mSine);

    const float A = mGain;
    const float c = mCosine;
    const float alpha = mAlpha;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    switch (mType)
    {
    case kLowPass:
        b0 = (1.0f - c) * 0.5f;
        b1 = 1.0f - c;
        b2 = b0;
        a0 = 1.0f + alpha;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha;
        break;
    case kHighPass:
        b0 = (1.0f + c) * 0.5f;
        b1 = -(1.0f + c);
        b2 = b0;
        a0 = 1.0f + alpha;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha;
        break;
    case kBandPass:
        b0 = alpha;
        b1 = 0.0f;
        b2 = -alpha;
        a0 = 1.0f + alpha;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha;
        break;
    case kPeaking:
        b0 = 1.0f + alpha * A;
        b1 = -2.0f * c;
        b2 = 1.0f - alpha * A;
        a0 = 1.0f + alpha / A;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha / A;
        break;
    case kLowShelf:
    {
        const float h = std::sqrt(2.0f * A) * mSine;
        b0 = A * ((A + 1.0f) - (A - 1.0f) * c + h);
        b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c);
        b2 = A * ((A + 1.0f) - (A - 1.0f) * c - h);
        a0 = (A + 1.0f) + (A - 1.0f) * c + h;
        a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * c);
        a2 = (A + 1.0f) + (A - 1.0f) * c - h;
        break;
    }
    case kHighShelf:
    {
        const float h = std::sqrt(2.0f * A) * mSine;
        b0 = A * ((A + 1.0f) + (A - 1.0f) * c + h);
        b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c);
        b2 = A * ((A + 1.0f) + (A - 1.0f) * c - h);
        a0 = (A + 1.0f) - (A - 1.0f) * c + h;
        a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c);
        a2 = (A + 1.0f) - (A - 1.0f) * c - h;
        break;
    }
    default:
        // Type 3 and unknown types pass the signal through.
        break;
    }
    const float coefficients[5] = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    bool finite = true;
    for (float v : coefficients)
        finite = finite && std::isfinite(v);
    // A gain of 0, a negative or a NaN amplitude has no filter: pass through
    // rather than let a NaN into the signal.
    for (int i = 0; i < 5; ++i)
        mCoefficients[i] = finite ? coefficients[i] : (i == 0 ? 1.0f : 0.0f);
}

void EQBand::ProcessStereo(float* left, float* right, int count)
{
    // Each block covers a tenth of the remaining distance, so the glide speed depends on the block
    // rate: from 1000 towards 2000 the frequency goes to 1100, then 1190.
    mFrequency += (mFrequencyTarget - mFrequency) * 0.1f;
    mGain += (mGainTarget - mGain) * 0.1f;
    mBandwidth += (mBandwidthTarget - mBandwidth) * 0.1f;
    // The distances are tested after the step. Once all three are within tolerance, the last
    // coefficients stay in use and a settled band skips the trigonometry.
    const bool f = std::fabs(mFrequency - mFrequencyTarget) >= 0.01f;
    const bool b = std::fabs(mBandwidth - mBandwidthTarget) >= 0.001f;
    const bool g = std::fabs(mGain - mGainTarget) >= 0.01f;
    if (f || b || g)
        Compute(f, b);
    // The block works on a local copy of the seed, avoiding an atomic access per sample. Bands
    // running at the same time may overwrite each other's seed, which affects nothing but the
    // noise sequence.
    uint32_t seed = gNoiseSeed.load(std::memory_order_relaxed);
    for (int n = 0; n < count; ++n)
    {
        const float nl = NextNoise(seed);
        const float nr = NextNoise(seed);
        left[n] = Filter(mCoefficients, mLeft, left[n] + nl);
        right[n] = Filter(mCoefficients, mRight, right[n] + nr);
    }
    gNoiseSeed.store(seed, std::memory_order_relaxed);
}

void EQBand::ProcessMono(const float* in, float* out)
{
    if (in == out)
        AudioFrameworkAssert("in_L != out_L", kSource, 193);
    mFrequency += (mFrequencyTarget - mFrequency) * 0.1f;
    mGain += (mGainTarget - mGain) * 0.1f;
    mBandwidth += (mBandwidthTarget - mBandwidth) * 0.1f;
    const bool f = std::fabs(mFrequency - mFrequencyTarget) >= 0.01f;
    const bool b = std::fabs(mBandwidth - mBandwidthTarget) >= 0.001f;
    const bool g = std::fabs(mGain - mGainTarget) >= 0.001f;
    if (f || b || g)
        Compute(f, b);
    uint32_t seed = gNoiseSeed.load(std::memory_order_relaxed);
    // The block length is fixed, so both buffers must hold 32 floats. The left history is used,
    // which means mono and stereo calls on one band share state.
    for (int n = 0; n < 32; ++n)
        out[n] = Filter(mCoefficients, mLeft, in[n] + NextNoise(seed));
    gNoiseSeed.store(seed, std::memory_order_relaxed);
}

} // namespace Vantrel
