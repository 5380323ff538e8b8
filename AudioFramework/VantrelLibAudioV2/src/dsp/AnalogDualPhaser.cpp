#include "AudioFramework/dsp/AnalogDualPhaser.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/ChannelLanes.h"
#include "dsp/PitchRatio.h"

#include <cmath>

namespace Vantrel::dsp
{
namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr float kTiny = 5.551115e-17f; // 2^-54

// Zero for tiny, infinite and NaN values, so no state can run away.
inline float Flushed(float v)
{
    const float a = std::fabs(v);
    return (a < kTiny || !(a <= 3.4e38f)) ? 0.0f : v;
}

inline float SaturateFeedback(float A)
{
    const float A2 = A * A;
    const float t = A * (((A2 + 378.0f) * A2 + 17325.0f) * A2 + 135135.0f) /
                    (((28.0f * A2 + 3150.0f) * A2 + 62370.0f) * A2 + 135135.0f);
    // fmin(fmax(t, -1), 1), NaN giving -1, as selects: the library calls
    // sat on the feedback loop, whose latency bounds this effect's speed.
    const float lower = t > -1.0f ? t : -1.0f;
    return lower < 1.0f ? lower : 1.0f;
}

struct PhaserSweep
{
    float t;
    float P;
};

inline float RunPhaser(float v, float (&s)[5], const PhaserSweep& sw, float feedback)
{
    float w = Flushed(v * sw.t);
    float y = s[0] + w;
    const float f = SaturateFeedback(feedback);
    float u = Flushed(v + y - f);
    s[0] = Flushed(sw.P * y + w);
    for (int k = 1; k < 5; ++k)
    {
        w = Flushed(u * sw.t);
        y = s[k] + w;
        u = u + y;
        s[k] = Flushed(sw.P * y + w);
    }
    return u;
}

// One frame of the dry/wet mix; in the series mode both channels' wet
// signal is the second phaser's output.
inline void MixFrame(Smoother& dryWet, float L, float R, float F, float O, float dual, float single,
                     float& outL, float& outR)
{
    dryWet.next();
    const float w = dryWet.current;
    const float D = 1.0f - w * w;
    const float W = (2.0f * w - w * w) * (1.0f + 2.0f * w - 2.0f * w * w);
    outL = L * D + (dual * O + single * F) * W;
    outR = R * D + O * W;
}

#if defined(__SSE2__)
// The two phasers of the parallel mode, one per lane: the same operations as
// Flushed, SaturateFeedback and RunPhaser, lane by lane, arranged so that
// the feedback loop, which bounds this effect's speed, is as short as it can
// be while giving the same bits:
// - a lane is kept by Flushed when the bits of its magnitude lie between
//   those of 2^-54 and 3.4e38 (NaN and infinity lie above), which one
//   integer comparison tells;
// - sections 2 to 5 form both sums, the one with the product u t and the one
//   with that product flushed, while the product is being checked, and keep
//   one (a flushed product adds +0, and a section state is never -0);
// - the feedback product of the next sample is formed likewise, beside the
//   check of the flushed feedback state it multiplies.
using Lanes = lanes::Pair;
using LaneT = Lanes::T;
using LaneM = Lanes::M;
typedef uint32_t LaneU __attribute__((vector_size(16)));

constexpr uint32_t kTinyBits = 0x24800000u;    // 2^-54
constexpr uint32_t kLargestBits = 0x7f7fc99eu; // 3.4e38f

inline LaneM KeptLanes(LaneT v)
{
    const LaneU bits = reinterpret_cast<LaneU>(v) & 0x7fffffffu;
    const LaneU shifted = bits + (0x80000000u - kTinyBits);
    return reinterpret_cast<LaneM>(shifted) <
           static_cast<int32_t>(0x80000000u + (kLargestBits - kTinyBits) + 1u);
}

inline LaneT FlushedLanes(LaneT v)
{
    return reinterpret_cast<LaneT>(reinterpret_cast<LaneM>(v) & KeptLanes(v));
}

inline LaneT SaturateFeedbackLanes(LaneT A)
{
    const LaneT A2 = A * A;
    const LaneT t = A * (((A2 + 378.0f) * A2 + 17325.0f) * A2 + 135135.0f) /
                    (((28.0f * A2 + 3150.0f) * A2 + 62370.0f) * A2 + 135135.0f);
    // max(t, -1) is t > -1 ? t : -1 and min(lower, 1) is lower < 1 ? lower : 1,
    // NaN giving the second operand.
    const __m128 lower = _mm_max_ps(reinterpret_cast<__m128>(t), _mm_set1_ps(-1.0f));
    return reinterpret_cast<LaneT>(_mm_min_ps(lower, _mm_set1_ps(1.0f)));
}

// One sample of both phasers; A is the feedback state times its gain.
inline LaneT RunPhaserLanes(LaneT v, LaneT (&s)[5], LaneT t, LaneT P, LaneT A)
{
    LaneT w = FlushedLanes(v * t);
    LaneT y = s[0] + w;
    const LaneT vy = v + y;
    const LaneT f = SaturateFeedbackLanes(A);
    LaneT u = FlushedLanes(vy - f);
    s[0] = FlushedLanes(P * y + w);
    for (int k = 1; k < 5; ++k)
    {
        const LaneT product = u * t;
        const LaneM kept = KeptLanes(product);
        const LaneT sum = s[k] + product;
        const LaneT next = Lanes::Select(kept, u + sum, u + s[k]);
        y = Lanes::Select(kept, sum, s[k]);
        w = reinterpret_cast<LaneT>(reinterpret_cast<LaneM>(product) & kept);
        s[k] = FlushedLanes(P * y + w);
        u = next;
    }
    return u;
}

// Zero for +-0 and for magnitudes that Flushed keeps, else all ones.
inline LaneM FlushedAwayLanes(LaneT v)
{
    const LaneU bits = reinterpret_cast<LaneU>(v) & 0x7fffffffu;
    return ~KeptLanes(v) & (bits != 0u);
}

// RunPhaserLanes for a sample none of whose flushes in the signal path
// changes a value: the input of the second section is kept, and every
// product u t of sections 2 to 5 is kept or zero (a zero product adds to a
// state, which is never -0, without changing it, and the state's own flush
// makes up for its sign). Then no flush and no selection lies on the
// feedback loop. Returns false, s left as it was, where the sample needs
// them; only the lanes of the active mask count.
inline bool RunPhaserLanesUnflushed(LaneT v, LaneT (&s)[5], LaneT t, LaneT P, LaneT A, LaneM active,
                                    LaneT& out)
{
    const LaneT w = FlushedLanes(v * t);
    const LaneT y = s[0] + w;
    const LaneT vy = v + y;
    const LaneT f = SaturateFeedbackLanes(A);
    LaneT u = vy - f;
    LaneM away = ~KeptLanes(u);
    LaneT next[5];
    next[0] = FlushedLanes(P * y + w);
    for (int k = 1; k < 5; ++k)
    {
        const LaneT product = u * t;
        away |= FlushedAwayLanes(product);
        const LaneT sum = s[k] + product;
        next[k] = FlushedLanes(P * sum + product);
        u = u + sum;
    }
    away &= active;
    if (__builtin_expect(_mm_movemask_ps(reinterpret_cast<__m128>(away)) != 0, 0))
        return false;
    for (int k = 0; k < 5; ++k)
        s[k] = next[k];
    out = u;
    return true;
}
#endif
} // namespace

AnalogDualPhaser::AnalogDualPhaser(float dryWetTime) : mDryWet(dryWetTime)
{
    mParams.Clear();
}

void AnalogDualPhaser::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void AnalogDualPhaser::Reset()
{
    mUpdated = 0;
    for (auto& section : mAllpass)
        for (float& s : section)
            s = 0.0f;
    mPhase[0] = mPhase[1] = 0.0f;
    mNoise[0] = mNoise[1] = NoiseFilter{};
    mStereo = mDepth1 = mDepth2 = mFeedback1 = mFeedback2 = 0.0f;
    mDivision[0] = mDivision[1] = 0.0f;
    mFreeRate[0] = mFreeRate[1] = 0.0f;
    mSeed[0] = 1000000u;
    mSeed[1] = 2000000u;
    mParams.values[kStereo] = 0.0f;
    mDryWet.setValue(mParams.values[kDryWet]);
}

void AnalogDualPhaser::Restart()
{
    Reset();
    mFeedbackState[0] = mFeedbackState[1] = 0.0f;
    mFade = 0.0f;
    mDryWet.setValue(0.0f);
}

void AnalogDualPhaser::SetSampleRate(float fs)
{
    mDryWet.setSampleRate(ClampSampleRate(fs));
}

int32_t AnalogDualPhaser::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

float AnalogDualPhaser::FreeRateOf(float x)
{
    // Values outside 0..1 are limited so that no LFO phase can become infinite.
    const float v = ClampForIndex(x, 0.0f, 1.0f);
    return std::fmax(0.001f, 0.08140386f * (std::exp(5.0f * v) - 1.0f));
}

void AnalogDualPhaser::SetFreeRate(int index, float value)
{
    if (index == 0 || index == 1)
        mFreeRate[index] = FreeRateOf(value);
}

float AnalogDualPhaser::DivisionOf(float x)
{
    const int bin = static_cast<int>(ClampForIndex(x * 16.0f, 0.0f, 15.0f));
    if (bin <= 13)
        return static_cast<float>(bin - 15);
    return bin == 14 ? 1.0f : 2.0f;
}

float AnalogDualPhaser::DivisionRate(float division, float tempo)
{
    if (division < 0.0f)
        return tempo / (60.0f * -division);
    return division * tempo / 60.0f;
}

void AnalogDualPhaser::Update()
{
    const bool changed = PollParameters(mParams);
    if (!changed && mUpdated)
        return;
    const float* v = mParams.values;
    mDivision[0] = DivisionOf(v[kRate1]);
    mDivision[1] = DivisionOf(v[kRate2]);
    mFreeRate[0] = FreeRateOf(v[kRate1]);
    mFreeRate[1] = FreeRateOf(v[kRate2]);
    mDual = static_cast<int32_t>(ClampForIndex(v[kDualMode], 0.0f, 1.0f));
    mDualComplement = 1 - mDual;
    mDryWet.setTarget(v[kDryWet]);
    mUpdated = 1;
}

float AnalogDualPhaser::NoiseStep(int index, float rate, float fs)
{
    NoiseFilter& nf = mNoise[index];
    const float L = 1.0f / std::tan((0.5f * rate + 0.01f) * 30.0f * kPi / fs);
    const float o = 1.0f / (1.0f + 8.0f * L + L * L);
    mSeed[index] = mSeed[index] * 196314165u + 907633515u;
    const float x = static_cast<float>(static_cast<int32_t>(mSeed[index])) * 4.656612873e-10f;
    const float h = o * (x + 2.0f * nf.x1 + nf.x2) - 2.0f * o * (1.0f - L * L) * nf.y1 -
                    o * (1.0f - 8.0f * L + L * L) * nf.y2;
    nf.x2 = nf.x1;
    nf.x1 = x;
    nf.y2 = nf.y1;
    nf.y1 = Flushed(h);
    nf.x2 = Flushed(nf.x2);
    nf.y2 = Flushed(nf.y2);
    return 10.0f * nf.y1;
}

CORVANA_AVX2_CLONES int32_t AnalogDualPhaser::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                      const ModuleProcessInfo& info)
{
    Update();
    const int32_t n = info.frameCount;
    if (n <= 0)
        return 0;
    const float fs = ClampSampleRate(info.sampleRate);
    const float* v = mParams.values;

    mStereo += (v[kStereo] - mStereo) * 0.01f;
    mDepth1 += (v[kDepth1] - mDepth1) * 0.01f;
    mDepth2 += (v[kDepth2] - mDepth2) * 0.01f;
    mFeedback1 += (v[kFeedback1] - mFeedback1) * 0.25f;
    mFeedback2 += (v[kFeedback2] - mFeedback2) * 0.25f;

    const bool synced = v[kMidiSync] > 0.0f;
    const float r1 = synced ? DivisionRate(mDivision[0], info.tempo) : mFreeRate[0];
    const float r2 = synced ? DivisionRate(mDivision[1], info.tempo) : mFreeRate[1];
    const float phaseStep = static_cast<float>(n) * kTwoPi / fs * 0.5f;

    auto advance = [&](float& phase, float rate)
    {
        phase = phase + rate * phaseStep;
        if (phase >= kTwoPi)
            phase -= kTwoPi;
        if (!(phase < kTwoPi && phase >= -kTwoPi))
            phase = 0.0f; // an infinite or NaN rate must not poison the phase
    };

    float h;
    if (v[kType1] == 0.0f)
    {
        h = std::sin(mPhase[0]);
        advance(mPhase[0], r1);
    }
    else
    {
        h = NoiseStep(0, r1, fs);
    }
    float l;
    if (v[kType2] == 0.0f)
    {
        l = std::sin(kPi * mStereo + mPhase[1]);
        advance(mPhase[1], r2);
    }
    else
    {
        const float u = NoiseStep(1, r2, fs);
        l = 10.0f * mStereo * u + (1.0f - mStereo) * h;
    }

    PhaserSweep sweep[2];
    const float lfo[2] = {100.0f * mDepth1 * h, 100.0f * mDepth2 * l};
    for (int k = 0; k < 2; ++k)
    {
        const float fc = std::fmin(std::fmax(520.0f * PitchRatio(lfo[k]), 10.0f), 16000.0f);
        mSweepHz[k] = fc;
        const float x = -kTwoPi * fc / fs;
        const float P = 1.0f + x + x * x / 2.0f + x * x * x / 6.0f;
        sweep[k] = PhaserSweep{P - 1.0f, P};
    }

    const float dual = static_cast<float>(mDual);
    const float single = static_cast<float>(mDualComplement);
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
#if defined(__SSE2__)
    if (mDual == 0 && mSingleLaneLoop == 0)
    {
        // Parallel mode: the left channel through the first phaser, the right
        // through the second, in the two lanes of one vector.
        LaneT s[5];
        for (int k = 0; k < 5; ++k)
            s[k] = LaneT{mAllpass[0][k], mAllpass[1][k], 0.0f, 0.0f};
        const LaneT t = {sweep[0].t, sweep[1].t, 0.0f, 0.0f};
        const LaneT P = {sweep[0].P, sweep[1].P, 0.0f, 0.0f};
        const LaneT gain = {mFeedback1, mFeedback2, 0.0f, 0.0f};
        LaneT state = {mFeedbackState[0], mFeedbackState[1], 0.0f, 0.0f};
        const LaneT flushedGain = 0.0f * gain; // a flushed state times the gain
        const LaneM kActive = {-1, -1, 0, 0};
        LaneT A = state * gain;
        float fade = mFade;
        // A dry/wet glide that has ended stays on its target through the whole
        // block (the snap keeps every bit), so the mix weights are the block's.
        const bool mixSettled =
            FloatBits(mDryWet.current) == FloatBits(mDryWet.target) && mDryWet.snapThreshold > 0.0f;
        const float w = mDryWet.current;
        const float settledD = 1.0f - w * w;
        const float settledW = (2.0f * w - w * w) * (1.0f + 2.0f * w - 2.0f * w * w);
        for (int32_t i = 0; i < n; ++i)
        {
            const float L = inL[i];
            const float R = inR[i];
            const LaneT input = {L + dual * R, single * R, 0.0f, 0.0f};
            LaneT u;
            if (!RunPhaserLanesUnflushed(input, s, t, P, A, kActive, u))
                u = RunPhaserLanes(input, s, t, P, A);
            const LaneT faded = fade * u;
            const LaneM kept = KeptLanes(faded);
            A = Lanes::Select(kept, faded * gain, flushedGain);
            state = reinterpret_cast<LaneT>(reinterpret_cast<LaneM>(faded) & kept);
            fade = fade + (1.0f - fade) * 0.08f;
            const float F = u[0];
            const float O = u[1];

            if (mixSettled)
            {
                outL[i] = L * settledD + (dual * O + single * F) * settledW;
                outR[i] = R * settledD + O * settledW;
            }
            else
            {
                MixFrame(mDryWet, L, R, F, O, dual, single, outL[i], outR[i]);
            }
        }
        for (int k = 0; k < 5; ++k)
        {
            mAllpass[0][k] = s[k][0];
            mAllpass[1][k] = s[k][1];
        }
        mFeedbackState[0] = state[0];
        mFeedbackState[1] = state[1];
        mFade = fade;
        return 0;
    }
#endif
    for (int32_t i = 0; i < n; ++i)
    {
        const float L = inL[i];
        const float R = inR[i];
        const float F = RunPhaser(L + dual * R, mAllpass[0], sweep[0], mFeedbackState[0] * mFeedback1);
        mFeedbackState[0] = Flushed(mFade * F);
        const float O =
            RunPhaser(dual * F + single * R, mAllpass[1], sweep[1], mFeedbackState[1] * mFeedback2);
        mFeedbackState[1] = Flushed(mFade * O);
        mFade = mFade + (1.0f - mFade) * 0.08f;

        MixFrame(mDryWet, L, R, F, O, dual, single, outL[i], outR[i]);
    }
    return 0;
}

} // namespace Vantrel::dsp
