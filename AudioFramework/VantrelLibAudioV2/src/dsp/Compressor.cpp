/*
 * Stereo-linked compressor: a single envelope follows the summed magnitudes of both channels, and
 * the gain derived from it is applied to left and right alike. Process polls the parameters, lets
 * Update move the controls one smoothing step, then handles the block in chunks of up to 32
 * frames. Within a chunk the recursive envelope runs first, so that logarithms and powers can be
 * taken in bulk between the scalar loops.
 */
#include "AudioFramework/dsp/Compressor.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>

#include <cmath>
#include <iterator>

namespace Vantrel::dsp
{
namespace
{
// 1 / (e^3 - 1), which makes exp(3s) - 1 run from 0 to 1 along with s. At s = 0.5 the result is
// about 0.18, so the ratio there is about 4.5.
constexpr float kInvEExp3Minus1 = 0.052395698f;

// One-pole coefficient that covers about 63 % of a step in the given time. A time of zero would
// divide by zero, hence the offsets 0.0001 and 0.005 that Update adds.
float TimeCoefficient(float seconds, float fs)
{
    return 1.0f - std::exp(-1.0f / (seconds * fs));
}
} // namespace

Compressor::Compressor()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void Compressor::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    mInputGain = mOutputGain = mRatio = mThreshold = 0.0f;
    mAttackCoef = mReleaseCoef = 0.0f;
    mSmoothInput = mSmoothOutput = mSmoothRatio = mSmoothThreshold = 0.0f;
    mLastAttack = mLastRelease = 0.0f;
    // Controls and smoothed values are now both 0, so without this flag Smooth would return early
    // and leave the gains and the ratio, a divisor, at 0.
    mForceNext = true;
}

int32_t Compressor::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void Compressor::Restart()
{
    // A new compressor's controls glide from those of all-zero values.
    mEnvelope = 0.0f;
    mSmoothInput = mSmoothOutput = mSmoothRatio = mSmoothThreshold = 0.0f;
    float held[kParamCount];
    std::copy(std::begin(mParams.values), std::end(mParams.values), held);
    // Zeroed for the forced update, which would otherwise already take a step toward the held
    // values.
    std::fill(std::begin(mParams.values), std::end(mParams.values), 0.0f);
    Update(true);
    std::copy(held, held + kParamCount, mParams.values);
}

void Compressor::SetSampleRate(float rate)
{
    mSampleRate = ClampSampleRate(rate);
    // Gives a 50 ms time constant when Update runs once per 32 frames.
    mSmoothing = 1.0f - std::exp(-32.0f / (mSampleRate * 0.05f));
    Update(true);
}

namespace
{
// One smoothing step of a control toward its parameter. The derived value
// depends on the smoothed one alone, so it is recomputed only when that
// moved: close to the parameter the step can round to nothing, and the
// control then rests a unit or so short of it, block after block.
template <class Derive>
void Smooth(bool force, float parameter, float smoothing, float& smoothed, float& derived, Derive derive)
{
    if (!force && parameter == smoothed)
        return;
    const float next = smoothed + (parameter - smoothed) * smoothing;
    if (!force && next == smoothed)
        return;
    smoothed = next;
    derived = derive(next);
}
} // namespace

void Compressor::Update(bool force)
{
    force = force || mForceNext;
    mForceNext = false;
    const float* v = mParams.values;
    // Over controls from 0 to 1, input gain spans -12 to +12 dB, output gain -24 to +48 dB, ratio
    // 1 to 20 and threshold -50 to 0 dB.
    Smooth(force, v[kInputGain], mSmoothing, mSmoothInput, mInputGain,
           [](float s) { return std::pow(10.0f, (24.0f * s - 12.0f) / 20.0f); });
    Smooth(force, v[kOutputGain], mSmoothing, mSmoothOutput, mOutputGain,
           [](float s) { return std::pow(10.0f, (72.0f * s - 24.0f) / 20.0f); });
    Smooth(force, v[kRatio], mSmoothing, mSmoothRatio, mRatio,
           [](float s) { return (std::exp(3.0f * s) - 1.0f) * kInvEExp3Minus1 * 19.0f + 1.0f; });
    Smooth(force, v[kThreshold], mSmoothing, mSmoothThreshold, mThreshold,
           [](float s) { return 50.0f * s - 50.0f; });
    // Attack (0.1 ms to 1 s) and release (5 ms to 2 s) are not smoothed. The comparison does not
    // see the sample rate, so a rate change relies on force.
    if (force || v[kAttack] != mLastAttack)
    {
        mLastAttack = v[kAttack];
        const float t = (std::exp(3.0f * mLastAttack) - 1.0f) * kInvEExp3Minus1 * 0.9999f + 0.0001f;
        mAttackCoef = TimeCoefficient(t, mSampleRate);
    }
    if (force || v[kRelease] != mLastRelease)
    {
        mLastRelease = v[kRelease];
        const float t = (std::exp(3.0f * mLastRelease) - 1.0f) * kInvEExp3Minus1 * 1.995f + 0.005f;
        mReleaseCoef = TimeCoefficient(t, mSampleRate);
    }
}

CORVANA_AVX2_CLONES int32_t Compressor::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    Update(false);
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    constexpr int kChunk = 32;
    alignas(16) float envelope[kChunk];
    alignas(16) float logArgument[kChunk];
    alignas(16) float logarithm[kChunk];
    alignas(16) float exponent[kChunk];
    alignas(16) float power[kChunk];
    bool above[kChunk];
    float reduction = 0.0f;
    bool reached = false;
    for (int32_t pos = 0; pos < info.frameCount; pos += kChunk)
    {
        const int n = std::min<int32_t>(kChunk, info.frameCount - pos);
        // Rounded up to a multiple of four, 5 becoming 8; kChunk is itself such a multiple, so
        // this stays within the arrays.
        const int padded = (n + 3) & ~3;
        for (int i = 0; i < n; ++i)
        {
            const float a = inL[pos + i] * mInputGain;
            const float b = inR[pos + i] * mInputGain;
            const float d = std::fabs(a) + std::fabs(b);
            if (d > mEnvelope)
                mEnvelope += (d - mEnvelope) * mAttackCoef;
            else if (d < mEnvelope)
                mEnvelope = FlushTiny(mEnvelope + (d - mEnvelope) * mReleaseCoef);
            envelope[i] = mEnvelope;
            logArgument[i] = mEnvelope < 1e-7f ? 1.0f : mEnvelope; // the silence floor takes no logarithm
        }
        for (int i = n; i < padded; ++i)
            logArgument[i] = 1.0f;
        vmath::LogBlock(logArgument, logarithm, padded);
        for (int i = 0; i < n; ++i)
        {
            // 8.685889 is 20 / ln 10, and -140 dB is the level of 1e-7.
            const float level = envelope[i] < 1e-7f ? -140.0f : 8.685889f * logarithm[i];
            above[i] = level >= mThreshold;
            exponent[i] = 0.0f;
            if (above[i])
            {
                // With threshold -20, ratio 4 and level -8 this is 3 - 20 + 8 = -9 dB, a gain of
                // 10^-0.45 or about 0.35.
                reduction = (level - mThreshold) / mRatio + mThreshold - level;
                reached = true;
                exponent[i] = reduction / 20.0f;
            }
        }
        for (int i = n; i < padded; ++i)
            exponent[i] = 0.0f;
        vmath::Pow10Block(exponent, power, padded);
        for (int i = 0; i < n; ++i)
        {
            const float a = inL[pos + i] * mInputGain;
            const float b = inR[pos + i] * mInputGain;
            const float g = above[i] ? power[i] * mOutputGain : mOutputGain;
            outL[pos + i] = a * g;
            outR[pos + i] = b * g;
        }
    }
    const float r = reached ? reduction : 0.0f;
    // Meter output: the last reduction computed in this block, with 60 dB as full scale, so -9 dB
    // reads 0.15.
    mParams.values[kGainReduction] = std::fmin(std::fmax(-r, 0.0f), 60.0f) / 60.0f;
    return 0;
}

} // namespace Vantrel::dsp
