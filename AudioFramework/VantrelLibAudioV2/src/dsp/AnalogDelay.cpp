#include "AudioFramework/dsp/AnalogDelay.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/ChannelLanes.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::dsp
{

AnalogDelay::AnalogDelay() : mModLine(kMaxModLength, 0.0f)
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void AnalogDelay::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

int32_t AnalogDelay::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

namespace
{

// The coefficients of the filters that the rate alone fixes, from the
// bilinear transform of the circuit at that rate.
struct SRateCoefficients
{
    float bpB, bpC1, bpC2; // input band-pass
    float p0, p1, p2, p3;  // pre-emphasis
    float envG, envH;      // compander rectifiers
    float k0, k1, k2;      // anti-aliasing low-pass
    float q0, q1;          // attenuator
    float r0, r1, r2;      // reconstruction, first section
    float r3, r4, r5;      // reconstruction, second section
    float b0, b1, b2;      // feedback band-pass
    float tp, tq, tq300;   // feedback tone filter's parts
};

SRateCoefficients RateCoefficients(float fs)
{
    SRateCoefficients c;
    float d = 1.0f / (1.10376e-6f * fs * fs + 0.020055188f * fs + 1.0f);
    c.bpB = 0.020055188f * fs * d;
    c.bpC1 = (2.0f - 2.20752e-6f * fs * fs) * d;
    c.bpC2 = (1.10376e-6f * fs * fs - 0.020055188f * fs + 1.0f) * d;

    const float j = 1.056e-6f * fs;
    d = 1.0f / ((0.00904f + j) * fs + 1.0f);
    c.p0 = ((0.00464f + j) * fs + 1.0f) * d;
    c.p1 = (2.0f - 2.112e-6f * fs * fs) * d;
    c.p2 = ((j - 0.00464f) * fs + 1.0f) * d;
    c.p3 = ((j - 0.00904f) * fs + 1.0f) * d;

    const float f = 0.02f * fs;
    c.envG = 1.0f / (f + 1.0f);
    c.envH = c.envG * (1.0f - f);

    d = 1.0f / ((8.64e-5f + 7.6142594e-9f * fs) * fs + 1.0f);
    c.k0 = 1.36f * d;
    c.k1 = (2.0f - 1.5228519e-8f * fs * fs) * d;
    c.k2 = ((7.6142594e-9f * fs - 8.64e-5f) * fs + 1.0f) * d;

    d = 1.0f / (6.526123e-5f * fs + 1.0f);
    c.q0 = 0.0712220594f * d;
    c.q1 = (1.0f - 6.526123e-5f * fs) * d;

    d = 1.0f / ((5.472898e-5f + 7.461335e-9f * fs) * fs + 1.0f);
    c.r0 = 2.3645737f * d;
    c.r1 = (2.0f - 1.492267e-8f * fs * fs) * d;
    c.r2 = ((7.461335e-9f * fs - 5.472898e-5f) * fs + 1.0f) * d;
    d = 1.0f / ((0.00013992323f + 7.3517135e-9f * fs) * fs + 1.0f);
    c.r3 = 1.38396883f * d;
    c.r4 = (2.0f - 1.4703427e-8f * fs * fs) * d;
    c.r5 = ((7.3517135e-9f * fs - 0.00013992323f) * fs + 1.0f) * d;

    d = 1.0f / ((0.01128f + 8.836e-7f * fs) * fs + 1.0f);
    c.b0 = 0.03525f * d * fs;
    c.b1 = (2.0f - 1.7672e-6f * fs * fs) * d;
    c.b2 = ((8.836e-7f * fs - 0.01128f) * fs + 1.0f) * d;

    const float u = 1.0f / (fs + 942.477844f);
    c.tp = 942.477844f * u;
    c.tq = u * fs;
    c.tq300 = 300.0f * u * fs;
    return c;
}

std::size_t ModLengthAt(float fs)
{
    return std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.103553384f * fs)) + 1,
                                 AnalogDelay::kMaxModLength);
}

} // namespace

void AnalogDelay::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mFs = fs;
    mLfoA = 1.0f / (0.01f * fs);
    mLfoE = std::exp(-mLfoA);
    mSlew = mInterval / (0.05f * 2.0f * fs);

    const SRateCoefficients c = RateCoefficients(fs);
    mBpB = c.bpB;
    mBpC1 = c.bpC1;
    mBpC2 = c.bpC2;
    mP0 = c.p0;
    mP1 = c.p1;
    mP2 = c.p2;
    mP3 = c.p3;
    mEnvG = c.envG;
    mEnvH = c.envH;
    mK0 = c.k0;
    mK1 = c.k1;
    mK2 = c.k2;
    mQ0 = c.q0;
    mQ1 = c.q1;

    mRateRatio = fs / 32768.0f;
    mInvFs = 1.0f / fs;
    // The line was sized for the highest rate at construction; only its
    // logical length changes, so a rate change never allocates.
    mModLength = ModLengthAt(fs);

    mR0 = c.r0;
    mR1 = c.r1;
    mR2 = c.r2;
    mR3 = c.r3;
    mR4 = c.r4;
    mR5 = c.r5;
    mB0 = c.b0;
    mB1 = c.b1;
    mB2 = c.b2;
    mTP = c.tp;
    mTQ = c.tq;
    mTQ300 = c.tq300;
    mT2 = mTP - mTQ;

    Reset();
    UpdateControls(true);
}

AnalogDelay::SEchoBound AnalogDelay::EchoBound(float rate, float delay, float feedback, float tone)
{
    using Complex = std::complex<double>;
    // The compander squares the line's path gain: compressor k / sqrt(e) and
    // expander k2 e, with mean rectified envelopes, give k2 k^2 |G| Gmax.
    constexpr double kCompander = 1.96428573 * 0.95177853 * 0.95177853;
    // Its 10 ms envelopes lag behind an echo's burst and let a round trip
    // through up to 1.3 times the steady gain.
    constexpr double kEnvelopeMargin = 1.5;
    // The bucket clipper's slope at small signals.
    constexpr double kClipSlope = 3.0 * 0.41666666;
    constexpr int kPoints = 4096;

    const float fs = ClampSampleRate(rate);
    const SRateCoefficients c = RateCoefficients(fs);
    const float toneNow = ReverseTaper(ClampForIndex(tone, 0.0f, 1.0f));
    const float toneC = c.tq300 / (5000.0f - 4700.0f * toneNow);
    const double t0 = c.tp + toneC, t1 = c.tp - toneC, t2 = c.tp - c.tq;
    const double fb = std::max(0.0f, ClampForIndex(feedback, 0.0f, 1.0f));

    auto section = [](Complex z1, double b0, double b1, double b2, double a1, double a2)
    { return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1); };
    double pathMax = 0.0, loopMax = 0.0, firstMax = 0.0;
    std::vector<double> path(kPoints), loop(kPoints), first(kPoints);
    const double lowest = 1.0, nyquist = 0.5 * fs;
    for (int i = 0; i < kPoints; ++i)
    {
        const double hz = lowest * std::pow(nyquist / lowest, double(i) / (kPoints - 1));
        const Complex z1 = std::polar(1.0, -2.0 * M_PI * hz / fs);
        const Complex k = section(z1, c.k0, 2.0 * c.k0, c.k0, c.k1, c.k2);
        const Complex q = section(z1, c.q0, c.q0, 0.0, c.q1, 0.0);
        const Complex r =
            section(z1, c.r0, 2.0 * c.r0, c.r0, c.r1, c.r2) * section(z1, c.r3, 2.0 * c.r3, c.r3, c.r4, c.r5);
        const Complex t = section(z1, t0, t1, 0.0, t2, 0.0);
        const Complex b = section(z1, c.b0, 0.0, -c.b0, c.b1, c.b2);
        const Complex p = section(z1, c.p0, c.p1, c.p2, c.p1, c.p3);
        const Complex in = section(z1, c.bpB, 0.0, -c.bpB, c.bpC1, c.bpC2);
        path[i] = kClipSlope * std::abs(k * q * r);
        // Round trip: the feedback band-pass, twice through the pre-emphasis'
        // complement, the tone filter; the first pass: the input band-pass,
        // twice through the pre-emphasis, the tone filter.
        loop[i] = 2.0 * fb * std::abs(b * t * (1.0 - p));
        first[i] = 2.0 * std::abs(in * p * t);
        pathMax = std::max(pathMax, path[i]);
    }
    for (int i = 0; i < kPoints; ++i)
    {
        loopMax = std::max(loopMax, loop[i] * path[i]);
        firstMax = std::max(firstMax, first[i] * path[i]);
    }
    // The grid's points are far closer than the filters' widths; a percent
    // more covers a peak between two of them.
    const double scale = 1.01 * kCompander * pathMax * kEnvelopeMargin;
    const std::size_t mod = ModLengthAt(fs);
    const double longest = double(ClampForIndex(delay, 0.0f, 1.0f)) * kDelaySpan + kDelayMin +
                           double(mod > 0 ? mod - 1 : 0) / fs;
    return {firstMax * scale, loopMax * scale, longest};
}

void AnalogDelay::Reset()
{
    mFreq = 1.0f;
    mDepth = 0.0f;
    mDelayNow = mFeedbackNow = mToneNow = mWetNow = 0.0f;
    mU1 = mU2 = mFb = mPa = mPb = mEc = mEe = 0.0f;
    mW1 = mW2 = mW3 = 0.0f;
    mZ1 = mZ2 = mZ3 = mZ4 = mF1 = mF2 = mT3 = 0.0f;
    // The set-up calls reset several times before a block: lines no block
    // has written since their last clearing are left as they are.
    if (!mLinesClear)
    {
        std::fill(std::begin(mLine), std::end(mLine), 0.0f);
        std::fill(mModLine.begin(), mModLine.end(), 0.0f);
        mLinesClear = true;
    }
    mPh = 0.0f;
    mWi = 0;
    mNi = 1;
    mXp = 0.0f;
    mLfoPhase = 0.0f;
    mModWrite = 0;
}

void AnalogDelay::UpdateControls(bool force)
{
    const float* v = mParams.values;
    if (force || v[kRate] != mLastRate)
    {
        // Limited to the knob's range so that the LFO can never run away.
        mFreqTarget = 1.0f + 19.0f * LogTaper(ClampForIndex(v[kRate], 0.0f, 1.0f));
        mLastRate = v[kRate];
    }
    if (force || v[kDepth] != mLastDepth)
    {
        mDepthTarget = LogTaper(ClampForIndex(v[kDepth], 0.0f, 1.0f));
        mLastDepth = v[kDepth];
    }
    if (force || v[kDelay] != mLastDelay)
        mDelayTarget = mLastDelay = v[kDelay];
    if (force || v[kFeedback] != mLastFeedback)
        mFeedbackTarget = mLastFeedback = v[kFeedback];
    if (force || v[kFbTone] != mLastTone)
    {
        mToneTarget = ReverseTaper(v[kFbTone]);
        mLastTone = v[kFbTone];
    }
    if (force || v[kWet] != mLastWet)
        mWetTarget = mLastWet = v[kWet];

    if (force || mDelayNow != mDelayTarget)
    {
        Glide(mDelayNow, mDelayTarget, mSlew);
        // The clock must stay positive and finite or the bucket loop would not end.
        const float delay = ClampForIndex(mDelayNow, 0.0f, 1.0f);
        mClockStep = (delay * kDelaySpan + kDelayMin) * mRateRatio;
        mInvClockStep = 1.0f / mClockStep;
    }
    if (force || mFeedbackNow != mFeedbackTarget)
    {
        Glide(mFeedbackNow, mFeedbackTarget, mSlew);
        mBf = mFeedbackNow * mB0;
    }
    if (force || mToneNow != mToneTarget)
    {
        Glide(mToneNow, mToneTarget, mSlew);
        const float c = mTQ300 / (5000.0f - 4700.0f * mToneNow);
        mT0 = mTP + c;
        mT1 = mTP - c;
    }
    if (force || mWetNow != mWetTarget)
        Glide(mWetNow, mWetTarget, mSlew);
}

using lanes::Scalar;
#if defined(__SSE2__)
namespace
{
// The stereo pair's lanes. The magnitude and the flush of the recursive
// states stay in the floating-point unit: on the recursive paths a move to
// the integer unit and back costs more than the operation itself.
struct StereoLanes : lanes::Pair
{
    static T Abs(T v)
    {
        return reinterpret_cast<T>(
            _mm_and_ps(reinterpret_cast<__m128>(v), _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))));
    }
    static T Flush(T v)
    {
        const __m128 x = reinterpret_cast<__m128>(v);
        const __m128 tiny = _mm_cmplt_ps(reinterpret_cast<__m128>(Abs(v)), _mm_set1_ps(1e-25f));
        return reinterpret_cast<T>(_mm_andnot_ps(tiny, x));
    }
};
} // namespace
#endif

CORVANA_AVX2_CLONES int32_t AnalogDelay::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                 const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    AnalogDelay* self[1] = {this};
    Run<Scalar>(self, in, out, info.frameCount);
    return 0;
}

CORVANA_AVX2_CLONES void AnalogDelay::ProcessPair(AnalogDelay& left, AnalogDelay& right, float* const* in,
                                                  float* const* out, const ModuleProcessInfo& info)
{
    PollParameters(left.mParams);
    PollParameters(right.mParams);
#if defined(__SSE2__)
    if (left.SameControls(right))
    {
        AnalogDelay* pair[2] = {&left, &right};
        Run<StereoLanes>(pair, in, out, info.frameCount);
        return;
    }
#endif
    // One by one through Process, whose own poll finds nothing new: the
    // single-channel loop stays out of this function's hot code.
    left.Process(&in[0], 1, &out[0], 1, info);
    right.Process(&in[1], 1, &out[1], 1, info);
}

namespace
{

__attribute__((always_inline)) inline bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

} // namespace

bool AnalogDelay::SameControls(const AnalogDelay& o) const
{
    for (int k = 0; k < kParamCount; ++k)
        if (!SameBits(mParams.values[k], o.mParams.values[k]))
            return false;
    const float mine[] = {mFs,           mFreq,           mDepth,       mPh,        mLfoPhase,
                          mLastDelay,    mDelayTarget,    mDelayNow,    mClockStep, mInvClockStep,
                          mLastFeedback, mFeedbackTarget, mFeedbackNow, mBf,        mLastTone,
                          mToneTarget,   mToneNow,        mT0,          mT1,        mLastWet,
                          mWetTarget,    mWetNow,         mLastRate,    mLastDepth, mFreqTarget,
                          mDepthTarget};
    const float theirs[] = {o.mFs,           o.mFreq,           o.mDepth,       o.mPh,        o.mLfoPhase,
                            o.mLastDelay,    o.mDelayTarget,    o.mDelayNow,    o.mClockStep, o.mInvClockStep,
                            o.mLastFeedback, o.mFeedbackTarget, o.mFeedbackNow, o.mBf,        o.mLastTone,
                            o.mToneTarget,   o.mToneNow,        o.mT0,          o.mT1,        o.mLastWet,
                            o.mWetTarget,    o.mWetNow,         o.mLastRate,    o.mLastDepth, o.mFreqTarget,
                            o.mDepthTarget};
    static_assert(sizeof(mine) == sizeof(theirs), "the same controls on both sides");
    return std::memcmp(mine, theirs, sizeof(mine)) == 0 && mWi == o.mWi && mNi == o.mNi &&
           mModWrite == o.mModWrite && mModLength == o.mModLength && mInitialised == o.mInitialised;
}

namespace
{

// A period's values of one quantity, lane after lane for each sample.
template <class L> __attribute__((always_inline)) inline typename L::T LoadPacked(const float* p)
{
    return *p;
}
template <class L> __attribute__((always_inline)) inline void StorePacked(float* p, typename L::T v)
{
    *p = v;
}
#if defined(__SSE2__)
template <> __attribute__((always_inline)) inline StereoLanes::T LoadPacked<StereoLanes>(const float* p)
{
    return reinterpret_cast<StereoLanes::T>(_mm_load_sd(reinterpret_cast<const double*>(p)));
}
template <> __attribute__((always_inline)) inline void StorePacked<StereoLanes>(float* p, StereoLanes::T v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), reinterpret_cast<__m128>(v));
}
#endif

// Eight values of a period at a time for the sections without memory. Each
// lane runs the same IEEE operations as the per-sample form: SoftClip's
// cases become selections, as in the channel lanes.
typedef float V8 __attribute__((vector_size(32)));
typedef int32_t M8 __attribute__((vector_size(32)));
typedef float V4 __attribute__((vector_size(16)));

__attribute__((always_inline)) inline V8 Abs8(V8 v)
{
    return reinterpret_cast<V8>(reinterpret_cast<M8>(v) & 0x7fffffff);
}
// 0 below 1e-6, k / sqrt(e) above.
__attribute__((always_inline)) inline V8 ScaleBySqrt8(V8 e, float k)
{
#if defined(__SSE2__)
    const V4 lo = __builtin_shufflevector(e, e, 0, 1, 2, 3), hi = __builtin_shufflevector(e, e, 4, 5, 6, 7);
    const V4 rlo = reinterpret_cast<V4>(_mm_sqrt_ps(reinterpret_cast<__m128>(lo)));
    const V4 rhi = reinterpret_cast<V4>(_mm_sqrt_ps(reinterpret_cast<__m128>(hi)));
    const V8 root = __builtin_shufflevector(rlo, rhi, 0, 1, 2, 3, 4, 5, 6, 7);
#else
    V8 root;
    for (int l = 0; l < 8; ++l)
        root[l] = std::sqrt(e[l]);
#endif
    return vmath::Select(e < 1e-6f, V8{}, k / root);
}

// Fills a period's values after the n-th up to a whole number of vectors,
// so that the vector passes need no partial last vector; the arrays have
// room for that.
__attribute__((always_inline)) inline int PadToVectors(float* values, int n, float fill = 0.0f)
{
    const int whole = (n + 7) & ~7;
    for (int i = n; i < whole; ++i)
        values[i] = fill;
    return whole;
}

// Runs Op over n values of its sources, eight at a time; dst may be one of
// the sources. Op::Apply is inlined like everything here, so the eight-wide
// vectors never pass through a call, whose convention would differ between
// the AVX2 clone and the baseline.
template <class Op, int S>
__attribute__((always_inline)) inline void Batch(float* const (&src)[S], float* dst, int n)
{
    int whole = n;
    for (int k = 0; k < S; ++k)
        whole = PadToVectors(src[k], n);
        // Not unrolled: a period is a few vectors, the loop waits on its
        // divisions, and the copies would only crowd the instruction cache that
        // the rest of a chain evicts between calls.
#pragma GCC unroll 1
    for (int i = 0; i < whole; i += 8)
    {
        V8 v[S];
        for (int k = 0; k < S; ++k)
            std::memcpy(&v[k], src[k] + i, sizeof(V8));
        const V8 r = Op::Apply(v);
        std::memcpy(dst + i, &r, sizeof(V8));
    }
}

// The bucket line's output clipper.
struct BucketClipOp
{
    __attribute__((always_inline)) static V8 Apply(const V8* v)
    {
        return 3.0f * vmath::SoftClip(0.41666666f * v[0]);
    }
};
// The expander: the envelope times the signal, clipped.
struct ExpanderOp
{
    __attribute__((always_inline)) static V8 Apply(const V8* v)
    {
        return 7.5f * vmath::SoftClip(0.13333334f * 1.96428573f * v[0] * v[1]);
    }
};
// The compressor: the signal over the square root of its envelope, clipped.
struct CompressorOp
{
    __attribute__((always_inline)) static V8 Apply(const V8* v)
    {
        return 7.5f * vmath::SoftClip(0.13333334f * ScaleBySqrt8(v[0], 0.95177853f) * v[1]);
    }
};

__attribute__((always_inline)) inline void ClipBucketOutput(float* r, float* mo, int n)
{
    float* const src[1] = {r};
    Batch<BucketClipOp>(src, mo, n);
}
__attribute__((always_inline)) inline void Expand(float* e, float* y, float* o, int n)
{
    float* const src[2] = {e, y};
    Batch<ExpanderOp>(src, o, n);
}
__attribute__((always_inline)) inline void Compress(float* e, float* w, float* c, int n)
{
    float* const src[2] = {e, w};
    Batch<CompressorOp>(src, c, n);
}

// The short line's delay in samples from the LFO's phase, depth and
// frequency, clamped to the line, as whole samples and fraction.
__attribute__((always_inline)) inline void SweepDelays(float* phase, float* depth, float* freq,
                                                       int32_t* whole, float* fraction, int n, float fs,
                                                       float maxDelay)
{
    PadToVectors(phase, n);
    PadToVectors(depth, n);
    const int vectors = PadToVectors(freq, n, 1.0f);
#pragma GCC unroll 1
    for (int i = 0; i < vectors; i += 8)
    {
        V8 p, d, f;
        std::memcpy(&p, phase + i, sizeof(V8));
        std::memcpy(&d, depth + i, sizeof(V8));
        std::memcpy(&f, freq + i, sizeof(V8));
        const V8 q = 0.5f - p;
        const V8 wave = q * (1.0f - 2.0f * Abs8(q));
        const V8 dm = (AnalogDelay::kModCentre + wave * AnalogDelay::kModScale * d / f) * fs;
        const V8 clamped = vmath::Select(dm >= 0.0f, vmath::Select(dm > maxDelay, V8{} + maxDelay, dm), V8{});
        const M8 w = __builtin_convertvector(clamped, M8);
        const V8 fr = clamped - __builtin_convertvector(w, V8);
        std::memcpy(whole + i, &w, sizeof(M8));
        std::memcpy(fraction + i, &fr, sizeof(V8));
    }
}

} // namespace

namespace
{

// The rate constants of one call, in every lane: fixed for the call, and
// locals of Run once its sections are inlined, so that stores to the lines
// do not reload them.
template <class T> struct SRates
{
    T bpB, bpC1, bpC2, p0, p1, p2, p3, envG, envH, k0, k1, k2, q0, q1;
    T r0, r1, r2, r3, r4, r5, t2, b1, b2;
};

// The signal state, one lane per delay.
template <class T> struct SSignal
{
    T u1, u2, fb, pa, pb, ec, ee, w1, w2, w3, xp, z1, z2, z3, z4, f1, f2, t3;
};

// The controls of one period, shared by the lanes.
template <class T> struct SPeriod
{
    int32_t start, count, width, slots;
    float clockStep, invClockStep;
    T t0, t1, bf, wet;
};

// The LFO's smoothed state, shared by the lanes.
struct SSweep
{
    float freq, depth, lfoPhase, freqTarget, depthTarget;
    float lfoA, lfoE, invFs, fs, maxMod;
};

// Where the bucket line's clock is, shared by the lanes.
struct SClock
{
    float ph;
    int32_t wi, wiStart;
};

constexpr int32_t kBucketMask = AnalogDelay::kBuckets - 1;
// Frames of one pass of Run: at most a control period.
constexpr int32_t kPassFrames = 32;
static_assert((AnalogDelay::kBuckets & kBucketMask) == 0, "the bucket count is a power of two");

// The clock and the reads of the bucket line: lists each tick's phase and
// where each frame's ticks begin, so that the writes need not run the clock
// again, and leaves the clipped line output in rs.
template <class L>
__attribute__((always_inline)) inline void ReadBuckets(float* const* line, SClock& clock,
                                                       const SPeriod<typename L::T>& p, float* tickPh,
                                                       int32_t* frameTicks, float* rs)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    float ph = clock.ph;
    int32_t wi = clock.wi;
    const int32_t wiStart = wi;
    const float clockStep = p.clockStep, invClockStep = p.invClockStep;
    int32_t ticks = 0;
    frameTicks[0] = 0;
    for (int32_t k = 0; k < p.count; ++k)
    {
        while (ph < 1.0f)
        {
            tickPh[ticks] = ph;
            ++ticks;
            ph += clockStep;
        }
        frameTicks[k + 1] = ticks;
        wi = (wiStart + ticks) & kBucketMask;
        ph -= 1.0f;
        const int32_t ni = (wi + 1) & kBucketMask;
        T r;
        if (ph >= clockStep)
        {
            r = L::Load(line, wi);
        }
        else
        {
            const T lw = L::Load(line, wi), ln = L::Load(line, ni);
            r = ln + (lw - ln) * (ph * invClockStep);
        }
        StorePacked<L>(rs + k * N, r);
    }
    std::fill_n(tickPh + ticks, p.slots, 0.0f);
    ClipBucketOutput(rs, rs, p.width);
    clock.ph = ph;
    clock.wi = wi;
    clock.wiStart = wiStart;
}

// The LFO, then the sweep of the short line from it, then the line, which
// replaces the period's values in rs by its own.
template <class L>
__attribute__((always_inline)) inline void RunShortLine(float* const* modLine, std::size_t& modWrite,
                                                        std::ptrdiff_t M, SSweep& s, int32_t count, float* rs)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    float lfoFreqs[kPassFrames], lfoDepths[kPassFrames], lfoPhases[kPassFrames], sweepFraction[kPassFrames];
    int32_t sweepWhole[kPassFrames];
    float freq = s.freq, depth = s.depth, lfoPhase = s.lfoPhase;
    const float freqTarget = s.freqTarget, depthTarget = s.depthTarget;
    const float kLfoA = s.lfoA, kLfoE = s.lfoE, kInvFs = s.invFs;
    // The smoothing of the LFO's frequency and depth settles on values that
    // one more step leaves as they are; from then on a period holds them and
    // only the phase moves, by the same increment each sample. A phase in
    // [0, 1) moved on by an increment in (0, 1) and wrapped once stays in
    // [0, 1), so then the guard against a runaway phase has nothing to catch.
    const float increment = freq * kInvFs;
    const bool lfoSettled = SameBits(kLfoA * freqTarget + kLfoE * freq, freq) &&
                            SameBits(FlushTiny(kLfoA * depthTarget + kLfoE * depth), depth) &&
                            lfoPhase >= 0.0f && lfoPhase < 1.0f && increment > 0.0f && increment < 1.0f;
    if (lfoSettled)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            lfoPhase += increment;
            if (lfoPhase >= 1.0f)
                lfoPhase -= 1.0f;
            lfoFreqs[k] = freq;
            lfoDepths[k] = depth;
            lfoPhases[k] = lfoPhase;
        }
    }
    else
    {
        for (int32_t k = 0; k < count; ++k)
        {
            freq = kLfoA * freqTarget + kLfoE * freq;
            depth = FlushTiny(kLfoA * depthTarget + kLfoE * depth);
            lfoPhase += freq * kInvFs;
            if (lfoPhase >= 1.0f)
                lfoPhase -= 1.0f;
            if (!(lfoPhase >= 0.0f && lfoPhase < 1.0f))
                lfoPhase = 0.0f;
            lfoFreqs[k] = freq;
            lfoDepths[k] = depth;
            lfoPhases[k] = lfoPhase;
        }
    }
    SweepDelays(lfoPhases, lfoDepths, lfoFreqs, sweepWhole, sweepFraction, count, s.fs, s.maxMod);
    for (int32_t k = 0; k < count; ++k)
    {
        L::Store(modLine, static_cast<std::ptrdiff_t>(modWrite), LoadPacked<L>(rs + k * N));
        const std::ptrdiff_t n = sweepWhole[k];
        const float fr = sweepFraction[k];
        std::ptrdiff_t jj = static_cast<std::ptrdiff_t>(modWrite) - n;
        std::ptrdiff_t jp = jj - 1;
        if (jj < 0)
        {
            jj += M;
            jp += M;
        }
        else if (jj == 0)
        {
            jp = M - 1;
        }
        const T mj = L::Load(modLine, jj);
        StorePacked<L>(rs + k * N, mj + (L::Load(modLine, jp) - mj) * fr);
        if (++modWrite >= static_cast<std::size_t>(M))
            modWrite = 0;
    }
    s.freq = freq;
    s.depth = depth;
    s.lfoPhase = lfoPhase;
}

// The output path from the short line on, which does not depend on the
// period's input: the reconstruction low-pass and the expander, whose output
// replaces the reconstruction's in y6s.
template <class L>
__attribute__((always_inline)) inline void Reconstruct(const SRates<typename L::T>& c,
                                                       SSignal<typename L::T>& s, int32_t count, int width,
                                                       const float* rs, float* y6s, float* es)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    T z1 = s.z1, z2 = s.z2, z3 = s.z3, z4 = s.z4, ee = s.ee;
    for (int32_t k = 0; k < count; ++k)
    {
        const T y4 = LoadPacked<L>(rs + k * N);
        const T xr = c.r0 * y4;
        const T y5 = z1 + xr;
        z1 = L::Flush(2.0f * xr - c.r1 * y5 + z2);
        z2 = L::Flush(xr - c.r2 * y5);
        const T xs = c.r3 * y5;
        const T y6 = z3 + xs;
        z3 = L::Flush(2.0f * xs - c.r4 * y6 + z4);
        z4 = L::Flush(xs - c.r5 * y6);

        const T ay6 = L::Abs(y6);
        const T E2 = ee + c.envG * ay6;
        ee = L::Flush(c.envG * ay6 - c.envH * E2);
        StorePacked<L>(y6s + k * N, y6);
        StorePacked<L>(es + k * N, E2);
    }
    Expand(es, y6s, y6s, width);
    s.z1 = z1;
    s.z2 = z2;
    s.z3 = z3;
    s.z4 = z4;
    s.ee = ee;
}

// In one loop the tone filter, the feedback band-pass and the mix, and the
// input path up to the compressor: the input band-pass, the pre-emphasis
// around the feedback of the sample before, and the compressor's envelope.
// Their recursions are independent of each other, so they overlap. Leaves
// the compressor's output in ws.
template <class L>
__attribute__((always_inline)) inline void
MixAndCompress(const SRates<typename L::T>& c, SSignal<typename L::T>& s, const SPeriod<typename L::T>& p,
               float* const* in, float* const* out, const float* y6s, float* ws, float* es)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    T u1 = s.u1, u2 = s.u2, fb = s.fb, pa = s.pa, pb = s.pb, ec = s.ec, t3 = s.t3, f1 = s.f1, f2 = s.f2;
    const T t0 = p.t0, t1 = p.t1, bf = p.bf, wet = p.wet;
    for (int32_t k = 0; k < p.count; ++k)
    {
        const int32_t i = p.start + k;
        const T x = L::Load(in, i);
        const T bx = c.bpB * x;
        const T y1 = u1 + bx;
        u1 = L::Flush(u2 - c.bpC1 * y1);
        u2 = L::Flush(-(c.bpC2 * y1 + bx));

        const T f = 2.0f * fb;
        const T x2 = 2.0f * y1 - f;
        const T y2 = c.p0 * x2 + pa;
        pa = L::Flush((x2 - y2) * c.p1 + pb);
        pb = L::Flush(c.p2 * x2 - c.p3 * y2);
        const T w = f + y2;

        const T aw = L::Abs(w);
        const T E1 = ec + c.envG * aw;
        ec = L::Flush(c.envG * aw - c.envH * E1);
        StorePacked<L>(ws + k * N, w);
        StorePacked<L>(es + k * N, E1);

        const T o2 = LoadPacked<L>(y6s + k * N);
        const T R = t0 * o2 + t3;
        t3 = L::Flush(t1 * o2 - c.t2 * R);

        const T xf = bf * R;
        fb = L::Flush(f1 + xf);
        f1 = L::Flush(f2 - c.b1 * fb);
        f2 = L::Flush(-(c.b2 * fb + xf));

        L::Store(out, i, x - (R + x) * wet);
    }
    Compress(es, ws, ws, p.width);
    s.u1 = u1;
    s.u2 = u2;
    s.fb = fb;
    s.pa = pa;
    s.pb = pb;
    s.ec = ec;
    s.t3 = t3;
    s.f1 = f1;
    s.f2 = f2;
}

// The anti-aliasing low-pass and the attenuator, and the bucket writes: each
// frame writes its own ticks while the recursion runs, in a fixed number of
// slots, those past the frame's ticks into a spare place, so that no branch
// follows the tick count.
template <class L>
__attribute__((always_inline)) inline void
WriteBuckets(const SRates<typename L::T>& c, SSignal<typename L::T>& s, const SPeriod<typename L::T>& p,
             float* const* line, int32_t wiStart, const float* tickPh, const int32_t* frameTicks,
             const float* ws)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    T w1 = s.w1, w2 = s.w2, w3 = s.w3;
    T before = s.xp;
    float spare[N];
    for (int32_t k = 0; k < p.count; ++k)
    {
        const T xa = c.k0 * LoadPacked<L>(ws + k * N);
        const T y3 = w1 + xa;
        w1 = L::Flush(2.0f * xa - c.k1 * y3 + w2);
        w2 = L::Flush(xa - c.k2 * y3);

        const T xb = c.q0 * y3;
        const T ub = w3 + xb;
        w3 = L::Flush(xb - c.q1 * ub);

        const int32_t first = frameTicks[k], n = frameTicks[k + 1] - first;
        for (int32_t j = 0; j < p.slots; ++j)
        {
            const bool real = j < n;
            const int32_t at = (wiStart + first + j) & kBucketMask;
            const T v = before + (ub - before) * tickPh[first + j];
            if constexpr (N == 1)
            {
                *(real ? line[0] + at : spare) = v;
            }
            else
            {
                for (int ch = 0; ch < N; ++ch)
                    *(real ? line[ch] + at : spare + ch) = v[ch];
            }
        }
        before = ub;
    }
    s.w1 = w1;
    s.w2 = w2;
    s.w3 = w3;
    s.xp = before;
}

} // namespace

// The clock, the LFO and the glides come from the first delay and are shared
// by all lanes; each delay keeps its own signal path. The signal state lives
// in locals during the loop, so that the bucket writes cannot force it back
// to memory on every sample.
template <class L>
inline void AnalogDelay::Run(AnalogDelay* const* delays, float* const* in, float* const* out, int32_t frames)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    AnalogDelay& d = *delays[0];
    static_assert(kPassFrames == kBlockFrames, "the sections' arrays hold a pass");

    static constexpr float AnalogDelay::*kState[] = {
        &AnalogDelay::mU1, &AnalogDelay::mU2, &AnalogDelay::mFb, &AnalogDelay::mPa, &AnalogDelay::mPb,
        &AnalogDelay::mEc, &AnalogDelay::mEe, &AnalogDelay::mW1, &AnalogDelay::mW2, &AnalogDelay::mW3,
        &AnalogDelay::mXp, &AnalogDelay::mZ1, &AnalogDelay::mZ2, &AnalogDelay::mZ3, &AnalogDelay::mZ4,
        &AnalogDelay::mF1, &AnalogDelay::mF2, &AnalogDelay::mT3};
    constexpr int kStates = static_cast<int>(std::size(kState));
    float* line[N];
    float* modLine[N];
    for (int c = 0; c < N; ++c)
    {
        line[c] = delays[c]->mLine;
        modLine[c] = delays[c]->mModLine.data();
        delays[c]->mLinesClear = false;
    }
    T st[kStates];
    for (int k = 0; k < kStates; ++k)
    {
        float lanes[N];
        for (int c = 0; c < N; ++c)
            lanes[c] = delays[c]->*kState[k];
        st[k] = LoadPacked<L>(lanes);
    }
    SSignal<T> sig{st[0], st[1],  st[2],  st[3],  st[4],  st[5],  st[6],  st[7],  st[8],
                   st[9], st[10], st[11], st[12], st[13], st[14], st[15], st[16], st[17]};
    const SRates<T> rates{L::Splat(d.mBpB),  L::Splat(d.mBpC1), L::Splat(d.mBpC2), L::Splat(d.mP0),
                          L::Splat(d.mP1),   L::Splat(d.mP2),   L::Splat(d.mP3),   L::Splat(d.mEnvG),
                          L::Splat(d.mEnvH), L::Splat(d.mK0),   L::Splat(d.mK1),   L::Splat(d.mK2),
                          L::Splat(d.mQ0),   L::Splat(d.mQ1),   L::Splat(d.mR0),   L::Splat(d.mR1),
                          L::Splat(d.mR2),   L::Splat(d.mR3),   L::Splat(d.mR4),   L::Splat(d.mR5),
                          L::Splat(d.mT2),   L::Splat(d.mB1),   L::Splat(d.mB2)};
    SSweep sweep{d.mFreq, d.mDepth, d.mLfoPhase, 0.0f,  0.0f,
                 d.mLfoA, d.mLfoE,  d.mInvFs,    d.mFs, static_cast<float>(d.mModLength - 1)};
    const std::ptrdiff_t M = static_cast<std::ptrdiff_t>(d.mModLength);
    const int32_t mask = d.mMask;
    // The next bucket always follows the oldest one, wi, so it is not kept
    // apart during the loop.
    SClock clock{d.mPh, d.mWi, d.mWi};
    std::size_t modWrite = d.mModWrite;
    // Per control period the clock is fixed, so the loop is split in passes
    // over the period: the bucket clock with the line reads, the swept short
    // line, the recursive filters, and the bucket writes. The reads address
    // the oldest buckets, which the period's writes cannot reach before
    // 32,767 more buckets, so they see the same values as when reads and
    // writes alternate; each value is computed by the same operations as
    // before. The soft clippers and the compressor gain have no memory: they
    // run between the recursive passes over the whole period at once, several
    // samples per vector, and leave the recursive passes short.
    constexpr int kWidth = kBlockFrames * N;
    // Each array is overwritten in place by the next stage, which keeps the
    // stack the period touches small: rs holds the bucket line's output, then
    // clipped, then the short line's; y6s the reconstruction's, then the
    // expander's; ws the input path's, then the compressor's; es the
    // expander's envelope, then the compressor's.
    float rs[kWidth], y6s[kWidth], es[kWidth], ws[kWidth];
    // A pass covers no more frames than the tick list holds ticks for: with
    // the shortest delays at the lowest rates a control period takes several
    // passes.
    constexpr int32_t kMaxTicks = 18 * kBlockFrames;
    float tickPh[kMaxTicks];
    int32_t frameTicks[kBlockFrames + 1];
    for (int32_t start = 0; start < frames;)
    {
        // The controls glide once per control period and hold within it.
        if ((start & mask) == 0)
            for (int c = 0; c < N; ++c)
                delays[c]->UpdateControls(false);
        SPeriod<T> period;
        period.clockStep = d.mClockStep;
        period.invClockStep = d.mInvClockStep;
        // The phase never drops below zero, so a frame has at most 1 / step
        // + 2 ticks: each frame gets that many slots in the list, and a pass
        // the frames whose slots fit.
        period.slots = static_cast<int32_t>(period.invClockStep) + 2;
        const int32_t fit = kMaxTicks / period.slots - 1;
        const int32_t end = std::min({frames, (start | mask) + 1, start + kBlockFrames, start + fit});
        period.start = start;
        period.count = end - start;
        period.width = period.count * N;
        sweep.freqTarget = d.mFreqTarget;
        sweep.depthTarget = d.mDepthTarget;
        period.t0 = L::Splat(d.mT0);
        period.t1 = L::Splat(d.mT1);
        period.bf = L::Splat(d.mBf);
        period.wet = L::Splat(d.mWetNow);

        // The period reads (and then overwrites) the oldest buckets, last
        // touched 32,768 ticks ago and long gone from the cache in a full
        // chain: fetch the ones the next period will need.
        const int32_t ahead =
            static_cast<int32_t>(static_cast<float>(period.count) * period.invClockStep) + 2;
        for (int32_t b = 0; b <= ahead; b += 16)
            for (int c = 0; c < N; ++c)
                __builtin_prefetch(line[c] + ((clock.wi + ahead + b) & kBucketMask), 1);

        ReadBuckets<L>(line, clock, period, tickPh, frameTicks, rs);
        RunShortLine<L>(modLine, modWrite, M, sweep, period.count, rs);
        Reconstruct<L>(rates, sig, period.count, period.width, rs, y6s, es);
        MixAndCompress<L>(rates, sig, period, in, out, y6s, ws, es);
        WriteBuckets<L>(rates, sig, period, line, clock.wiStart, tickPh, frameTicks, ws);
        start = end;
    }

    const T done[kStates] = {sig.u1, sig.u2, sig.fb, sig.pa, sig.pb, sig.ec, sig.ee, sig.w1, sig.w2,
                             sig.w3, sig.xp, sig.z1, sig.z2, sig.z3, sig.z4, sig.f1, sig.f2, sig.t3};
    for (int k = 0; k < kStates; ++k)
    {
        float lanes[N];
        StorePacked<L>(lanes, done[k]);
        for (int c = 0; c < N; ++c)
            delays[c]->*kState[k] = lanes[c];
    }
    for (int c = 0; c < N; ++c)
    {
        AnalogDelay& e = *delays[c];
        e.mPh = clock.ph;
        e.mWi = clock.wi;
        e.mNi = (clock.wi + 1) & kBucketMask;
        e.mModWrite = modWrite;
        e.mFreq = sweep.freq;
        e.mDepth = sweep.depth;
        e.mLfoPhase = sweep.lfoPhase;
    }
}

} // namespace Vantrel::dsp
