#include "AudioFramework/dsp/FlangerStereo.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/ChannelLanes.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace Vantrel::dsp
{
namespace
{
constexpr std::size_t kMaxDryLength = 961;  // ceil(0.005 x 192000) + 1
constexpr std::size_t kMaxModLength = 1921; // ceil(0.01 x 192000) + 1
// The two channels of a line share one buffer, frame by frame (left, right),
// and a line of length n holds its frames twice, at k and at n + k, so that
// a read up to n - 1 frames behind the write position needs no wrap: it
// starts at frame n + write - delay.

// Linear read d samples behind the write position of one channel of a line
// of length n (line points to the channel's first sample, a frame apart).
// d is limited to 1..n-1 so that no index leaves the line.
inline float ReadLine(const float* line, std::size_t n, std::size_t write, float d)
{
    const float maxD = static_cast<float>(n - 1);
    if (!(d >= 0.0f))
        d = 0.0f;
    else if (d > maxD)
        d = maxD;
    const std::size_t k = static_cast<std::size_t>(d);
    const float r = d - static_cast<float>(k);
    std::ptrdiff_t j = static_cast<std::ptrdiff_t>(write) - static_cast<std::ptrdiff_t>(k);
    if (j < 0)
        j += static_cast<std::ptrdiff_t>(n);
    std::ptrdiff_t j1 = j - 1;
    if (j <= 0)
        j1 += static_cast<std::ptrdiff_t>(n);
    return line[2 * j] + r * (line[2 * j1] - line[2 * j]);
}

// Writes one frame to both copies of a line.
inline void WriteFrame(float* line, std::size_t n, std::size_t write, float left, float right)
{
    line[2 * write] = line[2 * (n + write)] = left;
    line[2 * write + 1] = line[2 * (n + write) + 1] = right;
}

// fmin(v, 1), NaN giving 1, as a select rather than a library call.
inline float AtMostOne(float v)
{
    return v < 1.0f ? v : 1.0f;
}

inline float Triangle(float p)
{
    return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}
} // namespace

FlangerStereo::FlangerStereo() : mDry(2 * 2 * kMaxDryLength, 0.0f), mMod(2 * 2 * kMaxModLength, 0.0f)
{
    Clear();
}

void FlangerStereo::Init(int32_t)
{
    mInitialised = 1;
    Clear();
}

void FlangerStereo::Clear()
{
    mParams.Clear();
    Reset();
}

void FlangerStereo::Reset()
{
    mDelayNow = mDepthNow = mFeedbackNow = mWetNow = 0.0f;
    std::fill(mDry.begin(), mDry.end(), 0.0f);
    std::fill(mMod.begin(), mMod.end(), 0.0f);
    mDryWrite = mModWrite = 0;
    mPhaseLeft = 0.0f;
    mPhaseRight = 0.25f;
}

void FlangerStereo::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mSampleRate = fs;
    mSmoothCoef = 1.0f / (0.010000001f * fs);
    mNegPole = -std::exp(-mSmoothCoef);
    mSlewStep = mControlPeriod / (2.0f * fs * 0.05f);
    // The lines were sized for the highest rate at construction; only their
    // logical lengths change here, so a rate change never allocates.
    mDryLength = std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.005f * fs)) + 1, kMaxDryLength);
    mModLength = std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.01f * fs)) + 1, kMaxModLength);
    mInverseRate = 1.0f / fs;
    mMaxSweep = 0.005f * fs;
    Reset();
    UpdateControls(true);
}

bool FlangerStereo::PollParameters()
{
    return dsp::PollParameters(mParams);
}

int32_t FlangerStereo::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void FlangerStereo::UpdateControls(bool force)
{
    const float* v = mParams.values;
    if (force || !(v[kDepth] == mLastDepth))
    {
        mDepthTarget = Curve(v[kDepth]);
        mLastDepth = v[kDepth];
    }
    bool rateChanged = true;
    if (force)
    {
        mDelayTarget = mLastDelay = v[kDelay];
        mFeedbackTarget = mLastFeedback = v[kFeedback];
        mWetTarget = mLastWet = v[kWet];
    }
    else
    {
        if (v[kDelay] != mLastDelay)
            mDelayTarget = mLastDelay = v[kDelay];
        if (v[kFeedback] != mLastFeedback)
            mFeedbackTarget = mLastFeedback = v[kFeedback];
        if (v[kWet] != mLastWet)
            mWetTarget = mLastWet = v[kWet];
        rateChanged = !(v[kRate] == mLastRate);
    }
    if (rateChanged)
    {
        mPhaseIncrement = (Curve(v[kRate]) * 1.95f + 0.05f) * mInverseRate;
        // An out-of-range rate must not stall the LFO beyond one cycle per sample.
        if (!(mPhaseIncrement >= -1.0f && mPhaseIncrement <= 1.0f))
            mPhaseIncrement = 0.0f;
        mLastRate = v[kRate];
    }
    if (force || mFeedbackNow != mFeedbackTarget)
    {
        Glide(mFeedbackNow, mFeedbackTarget, mSlewStep);
        mFeedbackGain = mFeedbackNow * 1.7f - 0.85f;
    }
    if (force || mWetNow != mWetTarget)
    {
        Glide(mWetNow, mWetTarget, mSlewStep);
        mDryGain = std::cos(mWetNow * 0.7853982f);
        mWetGain = std::sin(mWetNow * 0.7853982f);
    }
}

int32_t FlangerStereo::Process(float* const* in, int32_t, float* const* out, int32_t,
                               const ModuleProcessInfo& info)
{
    PollParameters();
    if (mDryLength == 0)
        return 0; // no rate given yet: the lines have no length
    if (mPlainLoop != 0)
        ProcessPlain(in, out, info.frameCount);
    else
        ProcessPeriods(in, out, info.frameCount);
    return 0;
}

CORVANA_AVX2_CLONES void FlangerStereo::ProcessPlain(float* const* in, float* const* out, int32_t frameCount)
{
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    // The glides and LFO phases live in locals during the loop, so that the
    // line writes cannot force them back to memory on every sample;
    // UpdateControls reads none of them.
    float depthNow = mDepthNow, delayNow = mDelayNow, phaseLeft = mPhaseLeft, phaseRight = mPhaseRight;
    for (int32_t i = 0; i < frameCount; ++i)
    {
        if ((i & mControlMask) == 0)
            UpdateControls(false);
        depthNow = FlushTiny(AtMostOne(mSmoothCoef * mDepthTarget - mNegPole * depthNow));
        delayNow = FlushTiny(AtMostOne(mSmoothCoef * mDelayTarget - mNegPole * delayNow));
        const float D = depthNow * mMaxSweep;
        const float f = delayNow * D + 1.0f;
        const float dryL = ReadLine(mDry.data(), mDryLength, mDryWrite, f);
        const float dryR = ReadLine(mDry.data() + 1, mDryLength, mDryWrite, f);

        phaseLeft += mPhaseIncrement;
        phaseRight += mPhaseIncrement;
        if (!(phaseLeft < 1.0f))
            phaseLeft -= 1.0f;
        if (!(phaseRight < 1.0f))
            phaseRight -= 1.0f;
        if (phaseLeft < 0.0f)
            phaseLeft += 1.0f;
        if (phaseRight < 0.0f)
            phaseRight += 1.0f;
        const float mL = D + D * Triangle(phaseLeft) + 1.0f;
        const float mR = D + D * Triangle(phaseRight) + 1.0f;
        const float wetL = ReadLine(mMod.data(), mModLength, mModWrite, mL);
        const float wetR = ReadLine(mMod.data() + 1, mModLength, mModWrite, mR);

        const float xl = inL[i];
        const float xr = inR[i];
        outL[i] = mDryGain * dryL + mWetGain * wetL;
        outR[i] = mDryGain * dryR + mWetGain * wetR;

        WriteFrame(mDry.data(), mDryLength, mDryWrite, xl, xr);
        if (++mDryWrite >= mDryLength)
            mDryWrite = 0;
        WriteFrame(mMod.data(), mModLength, mModWrite, FlushTiny(xl + mFeedbackGain * wetL),
                   FlushTiny(xr + mFeedbackGain * wetR));
        if (++mModWrite >= mModLength)
            mModWrite = 0;
    }
    mDepthNow = depthNow;
    mDelayNow = delayNow;
    mPhaseLeft = phaseLeft;
    mPhaseRight = phaseRight;
}

// Eight-lane helper of the period loop, inlined into it: file-local, so the
// note on vector arguments' ABI does not apply here (the compiler gives it
// for the clones at the end of the unit).
#pragma GCC diagnostic ignored "-Wpsabi"
namespace
{
using vmath::F4;
using vmath::F8;
using vmath::I4;
using vmath::I8;
using vmath::Load8;
using vmath::Select;
using vmath::Store8;

// Eight delays split as ReadLine splits them: limited to 0..maxD (NaN giving
// 0), whole samples and fraction.
[[gnu::always_inline]] inline void Split8(const float* delays, float maxD, int32_t* whole, float* fraction)
{
    F8 d = Load8(delays);
    d = Select(d >= 0.0f, Select(d > maxD, F8{} + maxD, d), F8{});
    const I8 k = __builtin_convertvector(d, I8);
    const F8 r = d - __builtin_convertvector(k, F8);
    std::memcpy(whole, &k, sizeof k);
    std::memcpy(fraction, &r, sizeof r);
}

// Triangle of eight phases, both of its cases formed and one selected.
[[gnu::always_inline]] inline F8 Triangle8(F8 p)
{
    return Select(p < 0.5f, 4.0f * p - 1.0f, 3.0f - 4.0f * p);
}

// Both channels' samples of one frame of a line, in lanes 0 and 1, as one
// 64-bit load or store.
[[gnu::always_inline]] inline F4 LoadFrame(const float* p)
{
    return reinterpret_cast<F4>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

[[gnu::always_inline]] inline void StoreFrame(float* p, F4 v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), reinterpret_cast<__m128i>(v));
}

} // namespace

CORVANA_AVX2_CLONES void FlangerStereo::ProcessPeriods(float* const* in, float* const* out,
                                                       int32_t frameCount)
{
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    constexpr int32_t kChunk = 32;
    alignas(32) float delays[3][kChunk], sweeps[kChunk], phases[2][kChunk];
    alignas(32) int32_t whole[3][kChunk];
    alignas(32) float fractions[3][kChunk];
    alignas(32) int32_t offsets[5][kChunk];
    const int32_t dryLength = static_cast<int32_t>(mDryLength);
    const int32_t modLength = static_cast<int32_t>(mModLength);
    const float maxDry = static_cast<float>(mDryLength - 1);
    const float maxMod = static_cast<float>(mModLength - 1);
    float* dry = mDry.data();
    float* mod = mMod.data();
    int32_t dryWrite = static_cast<int32_t>(mDryWrite);
    int32_t modWrite = static_cast<int32_t>(mModWrite);
    float depthNow = mDepthNow, delayNow = mDelayNow, phaseLeft = mPhaseLeft, phaseRight = mPhaseRight;
    for (int32_t start = 0; start < frameCount;)
    {
        // Up to the next control update (the mask is one less than a power
        // of two), and no further than one chunk.
        if ((start & mControlMask) == 0)
            UpdateControls(false);
        const int32_t end = std::min(std::min(frameCount, start + kChunk), (start | mControlMask) + 1);
        const int32_t frames = end - start;

        // The glides and the LFO phases: recursions, one sample after the
        // other. A glide that one step leaves where it is has settled: it
        // stays there for the rest of the period.
        const float smoothCoef = mSmoothCoef, negPole = mNegPole, increment = mPhaseIncrement;
        const float depthTarget = mDepthTarget, delayTarget = mDelayTarget, maxSweep = mMaxSweep;
        const float depthNext = FlushTiny(AtMostOne(smoothCoef * depthTarget - negPole * depthNow));
        const float delayNext = FlushTiny(AtMostOne(smoothCoef * delayTarget - negPole * delayNow));
        if (depthNext == depthNow && delayNext == delayNow)
        {
            const float D = depthNow * maxSweep;
            const float f = delayNow * D + 1.0f;
            for (int32_t k = 0; k < frames; ++k)
            {
                sweeps[k] = D;
                delays[0][k] = f;
            }
        }
        else
        {
            for (int32_t k = 0; k < frames; ++k)
            {
                depthNow = FlushTiny(AtMostOne(smoothCoef * depthTarget - negPole * depthNow));
                delayNow = FlushTiny(AtMostOne(smoothCoef * delayTarget - negPole * delayNow));
                const float D = depthNow * maxSweep;
                sweeps[k] = D;
                delays[0][k] = delayNow * D + 1.0f;
            }
        }
        // Both phases in the lanes of one vector; the wraps are rare, and
        // taken lane by lane where a phase leaves 0..1.
        F4 phase = {phaseLeft, phaseRight, 0.5f, 0.5f};
        const F4 step = {increment, increment, 0.0f, 0.0f};
        for (int32_t k = 0; k < frames; ++k)
        {
            phase += step;
            const I4 outside = ~(phase < 1.0f) | (phase < 0.0f);
            if (__builtin_expect((outside[0] | outside[1]) != 0, 0))
                for (int c = 0; c < 2; ++c)
                {
                    if (!(phase[c] < 1.0f))
                        phase[c] -= 1.0f;
                    if (phase[c] < 0.0f)
                        phase[c] += 1.0f;
                }
            phases[0][k] = phase[0];
            phases[1][k] = phase[1];
        }
        phaseLeft = phase[0];
        phaseRight = phase[1];
        int32_t g = 0;
        for (; g + 8 <= frames; g += 8)
        {
            const F8 D = Load8(&sweeps[g]);
            Store8(&delays[1][g], D + D * Triangle8(Load8(&phases[0][g])) + 1.0f);
            Store8(&delays[2][g], D + D * Triangle8(Load8(&phases[1][g])) + 1.0f);
        }
        for (; g < frames; ++g)
        {
            const float D = sweeps[g];
            delays[1][g] = D + D * Triangle(phases[0][g]) + 1.0f;
            delays[2][g] = D + D * Triangle(phases[1][g]) + 1.0f;
        }
        for (int32_t k = frames; k < kChunk; ++k)
            delays[0][k] = delays[1][k] = delays[2][k] = 1.0f;

        // The splits of the dry and the two modulated delays, eight at a time.
        for (int32_t k = 0; k < frames; k += 8)
        {
            Split8(&delays[0][k], maxDry, &whole[0][k], &fractions[0][k]);
            Split8(&delays[1][k], maxMod, &whole[1][k], &fractions[1][k]);
            Split8(&delays[2][k], maxMod, &whole[2][k], &fractions[2][k]);
        }
        // Where each frame reads and writes, in floats from the lines' starts:
        // a period is shorter than the shortest line, so the write positions
        // wrap at most once in it.
        for (int32_t k = 0; k < frames; k += 8)
        {
            const I8 step = k + I8{0, 1, 2, 3, 4, 5, 6, 7};
            I8 dw = dryWrite + step;
            dw -= (dw >= dryLength) & dryLength; // a true comparison is -1
            I8 mw = modWrite + step;
            mw -= (mw >= modLength) & modLength;
            I8 w0, w1, w2;
            std::memcpy(&w0, &whole[0][k], sizeof w0);
            std::memcpy(&w1, &whole[1][k], sizeof w1);
            std::memcpy(&w2, &whole[2][k], sizeof w2);
            const I8 at[5] = {2 * (dryLength + dw - w0), 2 * (modLength + mw - w1),
                              2 * (modLength + mw - w2) + 1, 2 * dw, 2 * mw};
            for (int j = 0; j < 5; ++j)
                std::memcpy(&offsets[j][k], &at[j], sizeof at[j]);
        }

        // The lines, read before they are written, frame by frame, both
        // channels in the lanes of one vector: the dry reads share their
        // position, each frame's two samples sit side by side.
        const F4 dryGain = F4{} + mDryGain, wetGain = F4{} + mWetGain, feedbackGain = F4{} + mFeedbackGain;
        for (int32_t k = 0; k < frames; ++k)
        {
            const int32_t i = start + k;
            const float* d = dry + offsets[0][k];
            const F4 d0 = LoadFrame(d);
            const F4 dryLR = d0 + fractions[0][k] * (LoadFrame(d - 2) - d0);
            const float* mL = mod + offsets[1][k];
            const float* mR = mod + offsets[2][k];
            const F4 m0 = {mL[0], mR[0], 0.0f, 0.0f};
            const F4 m1 = {mL[-2], mR[-2], 0.0f, 0.0f};
            const F4 r = {fractions[1][k], fractions[2][k], 0.0f, 0.0f};
            const F4 wetLR = m0 + r * (m1 - m0);
            const F4 x = {inL[i], inR[i], 0.0f, 0.0f};
            const F4 y = dryGain * dryLR + wetGain * wetLR;
            outL[i] = y[0];
            outR[i] = y[1];
            StoreFrame(dry + offsets[3][k], x);
            StoreFrame(dry + offsets[3][k] + 2 * dryLength, x);
            // The flush by the magnitude's bits is shorter on the feedback
            // loop than a float comparison.
            const F4 feed = lanes::Pair::FlushByBits(x + feedbackGain * wetLR);
            StoreFrame(mod + offsets[4][k], feed);
            StoreFrame(mod + offsets[4][k] + 2 * modLength, feed);
        }
        dryWrite += frames;
        if (dryWrite >= dryLength)
            dryWrite -= dryLength;
        modWrite += frames;
        if (modWrite >= modLength)
            modWrite -= modLength;
        start = end;
    }
    mDryWrite = static_cast<std::size_t>(dryWrite);
    mModWrite = static_cast<std::size_t>(modWrite);
    mDepthNow = depthNow;
    mDelayNow = delayNow;
    mPhaseLeft = phaseLeft;
    mPhaseRight = phaseRight;
}

} // namespace Vantrel::dsp
