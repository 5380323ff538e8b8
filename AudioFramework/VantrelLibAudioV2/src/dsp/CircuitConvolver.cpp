#include "AudioFramework/dsp/CircuitConvolver.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"

#include "basictools/dsp/ScopedDenormalFlush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::dsp
{

const char* const CircuitConvolver::kParameterNames[kNumParameters] = {
    "bass",  "mid",       "treble",   "volume",       "bright", "reverbLevel",
    "speed", "intensity", "mvPulled", "masterVolume", "onAxis"};

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDarkResistance = 26469.994f;
constexpr double kConeRadius = 0.12500332; // also the microphone distance
constexpr double kSoundSpeed = 346.13;

// A prewarped tangent whose frequency lies above the Nyquist frequency at low
// rates would wrap and give an unstable section; the argument is held just
// below pi / 2, which changes nothing at the rates where it is in range.
float PrewarpTan(double argument)
{
    return static_cast<float>(std::tan(std::min(argument, 0.49 * kPi)));
}

// The three points of the cone whose radiation reaches the microphone.
struct RadiationGeometry
{
    double offset[3];
    double distance[3];
    double angle[3];       // radians
    double filterAngle[3]; // degrees
    double T2;
    double T31;

    RadiationGeometry()
    {
        const double x = kConeRadius;
        offset[0] = 0.075002;
        offset[1] = 0.25000665;
        offset[2] = 0.25000665 - 0.075002;
        for (int p = 0; p < 3; ++p)
        {
            const double o = offset[p];
            distance[p] = std::sqrt(o * o + x * x);
            angle[p] = std::atan2(o, x);
            const double a = (o + x) / x;
            const double b = (o - x) / x;
            filterAngle[p] =
                std::atan((std::sqrt(a * a + 1) - std::sqrt(b * b + 1)) / (std::asinh(a) - std::asinh(b))) *
                57.295776;
        }
        T2 = (distance[1] - x) / kSoundSpeed;
        T31 = (distance[2] - distance[0]) / kSoundSpeed;
    }
};

const RadiationGeometry& Geometry()
{
    static const RadiationGeometry geometry;
    return geometry;
}

// Peaking values by filter angle, entries at 20, 30, .., 90 degrees.
constexpr float kBandwidth1[8] = {0,         2914.044f, 2895.077f, 2700.489f,
                                  8117.581f, 19117.09f, 67122.87f, 58807.78f};
constexpr float kGain1[8] = {1,          0.9924038f, 0.9455611f, 0.878682f,
                             0.7796238f, 0.6785759f, 0.5908005f, 0.518369f};
constexpr float kCentre1[8] = {0,         245.5813f, 703.7964f, 680.0922f,
                               1176.335f, 1768.731f, 4096.184f, 3293.273f};
constexpr float kBandwidth2[8] = {0,         4051.042f, 3613.173f, 3695.408f,
                                  3713.634f, 4171.7f,   4996.721f, 4968.836f};
constexpr float kGain2[8] = {1,          0.8862678f, 0.8087504f, 0.7258182f,
                             0.7428731f, 0.7504019f, 0.6969328f, 0.5759988f};
constexpr float kCentre2[8] = {0, 3274.78f, 3137.336f, 3224.901f, 3413.5f, 4062.235f, 5277.713f, 6091.508f};

float TableAt(const float* table, double angle)
{
    const double idx = angle * 0.1 - 2.0;
    const int i = std::clamp(static_cast<int>(idx), 0, 6);
    const float f = static_cast<float>(idx - i);
    return table[i] + f * (table[i + 1] - table[i]);
}

// sin(x) for x in [0, 2 pi): folded to [-pi/2, pi/2], then an odd polynomial
// (error below 1e-6). The oscillator only drives the tremolo's lamp.
inline float TremoloSine(float x)
{
    constexpr float kPiF = 3.14159265f;
    float y = x;
    if (y > 1.5f * kPiF)
        y -= 2.0f * kPiF;
    else if (y > 0.5f * kPiF)
        y = kPiF - y;
    const float y2 = y * y;
    return y *
           (1.0f + y2 * (-0.16666667f + y2 * (0.0083333310f + y2 * (-0.00019840874f + y2 * 2.7525562e-6f))));
}

} // namespace

void AmpPeakingSection::Set(float B, float G, float F, float fs)
{
    const float t = PrewarpTan(kPi * B / fs);
    b0 = (1.0f + G * t) / (1.0f + t);
    a1 = -2.0f * static_cast<float>(std::cos(2.0 * kPi * F / fs)) / (1.0f + t);
    b2 = (1.0f - G * t) / (1.0f + t);
    a2 = (1.0f - t) / (1.0f + t);
}

// The sections run as the four lanes of one vector, each a sample behind the
// one before it: at step t section k filters sample t - k, which section k - 1
// produced at step t - 1. Each lane computes exactly what its section's own
// sample loop would; the steps at the ends of the stretch, where some lanes
// have no sample, leave those lanes' states untouched.
void RunPeakingCascade(AmpPeakingSection* sections, float* y, int32_t count)
{
#if defined(__SSE2__)
    const AmpPeakingSection* p = sections;
    const __m128 b0 = _mm_set_ps(p[3].b0, p[2].b0, p[1].b0, p[0].b0);
    const __m128 a1 = _mm_set_ps(p[3].a1, p[2].a1, p[1].a1, p[0].a1);
    const __m128 b2 = _mm_set_ps(p[3].b2, p[2].b2, p[1].b2, p[0].b2);
    const __m128 a2 = _mm_set_ps(p[3].a2, p[2].a2, p[1].a2, p[0].a2);
    __m128 z1 = _mm_set_ps(p[3].z1, p[2].z1, p[1].z1, p[0].z1);
    __m128 z2 = _mm_set_ps(p[3].z2, p[2].z2, p[1].z2, p[0].z2);
    __m128 out = _mm_setzero_ps();
    auto step = [&](float in) __attribute__((always_inline))
    {
        const __m128 x = _mm_move_ss(_mm_shuffle_ps(out, out, _MM_SHUFFLE(2, 1, 0, 0)), _mm_set_ss(in));
        out = _mm_add_ps(_mm_mul_ps(b0, x), z1);
        const __m128 n1 = _mm_add_ps(z2, _mm_mul_ps(a1, _mm_sub_ps(x, out)));
        const __m128 n2 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, out));
        return std::make_pair(n1, n2);
    };
    // Lane k holds a sample at step t when 0 <= t - k < count.
    auto partial = [&](int32_t t) __attribute__((always_inline))
    {
        alignas(16) uint32_t bits[4];
        for (int k = 0; k < 4; ++k)
            bits[k] = t - k >= 0 && t - k < count ? 0xFFFFFFFFu : 0u;
        const __m128 mask = _mm_load_ps(reinterpret_cast<const float*>(bits));
        const auto [n1, n2] = step(t < count ? y[t] : 0.0f);
        z1 = _mm_or_ps(_mm_and_ps(mask, n1), _mm_andnot_ps(mask, z1));
        z2 = _mm_or_ps(_mm_and_ps(mask, n2), _mm_andnot_ps(mask, z2));
    };
    auto last = [&]() __attribute__((always_inline))
    {
        return _mm_cvtss_f32(_mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 3, 3, 3)));
    };
    int32_t t = 0;
    for (; t < std::min<int32_t>(3, count); ++t)
        partial(t);
    for (; t < count; ++t)
    {
        const auto [n1, n2] = step(y[t]);
        z1 = n1;
        z2 = n2;
        y[t - 3] = last();
    }
    for (; t < count + 3; ++t)
    {
        partial(t);
        if (t >= 3)
            y[t - 3] = last();
    }
    alignas(16) float s1[4], s2[4];
    _mm_store_ps(s1, z1);
    _mm_store_ps(s2, z2);
    for (int k = 0; k < 4; ++k)
    {
        sections[k].z1 = s1[k];
        sections[k].z2 = s2[k];
    }
#else
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            y[i] = sections[k].Process(y[i]);
#endif
}

void CircuitConvolver::KernelLine::Clear()
{
    std::memset(history, 0, sizeof(history));
}

inline void CircuitConvolver::KernelLine::Run(const float* x, float* y, int count)
{
    float* const line = history;
    std::copy(x, x + count, line + taps - 1);
    // Output n is the kernel over line[n .. n + taps), oldest first; the
    // kernel is symmetric, so the order of the taps does not matter. Each
    // output keeps four partial sums over the taps in a fixed order; the taps
    // beyond the kernel are zero and their reads land on finite samples.
#if defined(__GNUC__)
    // Eight outputs at a time in the compiler's generic vectors: two SSE
    // registers on the baseline, one AVX register in the AVX2 build, with the
    // same sums in the same order in each lane.
    typedef float V8 __attribute__((vector_size(32)));
    typedef float V8u __attribute__((vector_size(32), aligned(4)));
    for (int n = 0; n < count; n += 8)
    {
        V8 acc[4] = {};
        for (int k = 0; k < taps; k += 4)
            for (int lane = 0; lane < 4; ++lane)
                acc[lane] += h[k + lane] * *reinterpret_cast<const V8u*>(line + n + k + lane);
        const V8 sum = (acc[0] + acc[1]) + (acc[2] + acc[3]);
        for (int lane = 0; lane < 8 && n + lane < count; ++lane)
            y[n + lane] = sum[lane];
    }
#else
    for (int n = 0; n < count; ++n)
    {
        float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < taps; k += 4)
            for (int lane = 0; lane < 4; ++lane)
                s[lane] += h[k + lane] * line[n + k + lane];
        y[n] = (s[0] + s[1]) + (s[2] + s[3]);
    }
#endif
    std::memmove(line, line + count, sizeof(float) * static_cast<std::size_t>(taps - 1));
}

int CircuitConvolver::RadiationKernel(int point, const float*& h) const
{
    const KernelLine& line = mLines[std::clamp(point, 0, 2)];
    h = line.h;
    return line.taps;
}

void CircuitConvolver::RunRadiationKernel(int point, const float* x, float* y, int n, int stretch) const
{
    auto line = std::make_unique<KernelLine>();
    const KernelLine& own = mLines[std::clamp(point, 0, 2)];
    line->taps = own.taps;
    std::copy(std::begin(own.h), std::end(own.h), line->h);
    const int step = std::clamp(stretch, 1, 32);
    for (int pos = 0; pos < n; pos += step)
        line->Run(x + pos, y + pos, std::min(step, n - pos));
}

CircuitConvolver::CircuitConvolver() : mCabinet(std::make_unique<CabinetConvolver>())
{
    mParams.Clear();
    for (int k = 0; k < kNumParameters; ++k)
    {
        mLastSeen[k] = -1.0f;
        BindParameter(kParameterNames[k], k, &mParams.values[k]);
    }
    (void)Geometry();
    SetRateConstants(44100.0f);
}

CircuitConvolver::~CircuitConvolver() = default;

int32_t CircuitConvolver::BindParameter(const char* name, int32_t index, float* source)
{
    return BindParameterByName(mParams, kParameterNames, name, source, index);
}

void CircuitConvolver::SetParameter(int index, float value)
{
    if (index >= 0 && index < kNumParameters)
        mParams.values[index] = value;
}

float CircuitConvolver::Supply(int k) const
{
    switch (k)
    {
    case 0:
        return mTone.Valve().Supply();
    case 1:
        return mMixer.Valve().Supply();
    default:
        return mOutput.Valve().Supply();
    }
}

void CircuitConvolver::SetRateConstants(float rate)
{
    const float fs = ClampSampleRate(rate);
    mFs = fs;
    mK = 2.0f * fs;
    const float K = mK;
    mW = kTwoPi / fs;
    mSlew = mInterval / (0.1f * fs);
    mKs = static_cast<float>(1.0 - std::exp(-1.0 / (0.2 * fs)));

    const float P = PrewarpTan(48350.11 / fs);
    const float q = 1.0f / (65.04089f + 1001000.0f * P);
    mInB = 1e6f * P * q;
    mInA = (1001000.0f * P - 65.04089f) * q;

    mTone.SetSampleRate(K, mKs);
    mMixer.SetSampleRate(K, mKs);
    mOutput.SetSampleRate(K, mKs);

    const float V = 1.0f / (107225.93f * K + 10314452.0f);
    mBulbB0 = (4950495.0f * K + 9900990.0f) * V;
    mBulbB1 = (9900990.0f - 4950495.0f * K) * V;
    mBulbA1 = (10314452.0f - 107225.93f * K) * V;
    const float tauFast = 0.2336788e-3f;
    const float tauSlow = 25.86e-3f;
    mLdrFastG = 1.0f / (tauFast * K + 1.0f);
    mLdrFastA = mLdrFastG * (1.0f - tauFast * K);
    mLdrSlowG = 1.0f / (tauSlow * K + 1.0f);
    mLdrSlowA = mLdrSlowG * (1.0f - tauSlow * K);

    // Radiation kernels: the off-axis response of a circular piston.
    const RadiationGeometry& g = Geometry();
    int counts[3];
    for (int p = 0; p < 3; ++p)
    {
        const double S = kSoundSpeed / (std::sin(g.angle[p]) * kConeRadius);
        const double D = S / fs;
        const int count = std::min(static_cast<int>(std::ceil(1.0 / D)) - 1, (kMaxTaps - 1) / 2);
        counts[p] = count;
        KernelLine& line = mLines[p];
        line.taps = 2 * count + 1;
        std::fill(std::begin(line.h), std::end(line.h), 0.0f);
        for (int j = 0; j < line.taps; ++j)
        {
            const int i = std::abs(j - count);
            line.h[j] = static_cast<float>(std::sqrt(1.0 - (i * D) * (i * D)) * D / kPi);
        }
        mG[p + 1] = static_cast<float>(1.1839 / (kPi * g.distance[p]) * fs);
        mPointHasPeaks[p] = g.filterAngle[p] > 20.0;
        if (mPointHasPeaks[p])
        {
            mPointPeaks[p][0].Set(TableAt(kBandwidth1, g.filterAngle[p]), TableAt(kGain1, g.filterAngle[p]),
                                  TableAt(kCentre1, g.filterAngle[p]), fs);
            mPointPeaks[p][1].Set(TableAt(kBandwidth2, g.filterAngle[p]), TableAt(kGain2, g.filterAngle[p]),
                                  TableAt(kCentre2, g.filterAngle[p]), fs);
        }
    }
    mG[0] = static_cast<float>(0.59195 / (kPi * kConeRadius) * fs);
    mD2 = static_cast<float>(g.T2 * fs - counts[1]);
    mD13 = static_cast<float>(counts[0] + g.T31 * fs - counts[2]);
    // One more than the longest delay, so that the whole delay can be read.
    mPathLength = std::min(static_cast<int>(std::ceil(std::max(mD2, mD13))) + 1, kPathLineSize);

    mOutPeaks[0].Set(4642.183f, 2.7863677f, 609.3476f, fs);
    mOutPeaks[1].Set(5738.482f, 3.2004392f, 3289.2021f, fs);
    mOutPeaks[2].Set(549.50165f, 0.13531488f, 11603.877f, fs);
    mOutPeaks[3].Set(2909.095f, 3.0096743f, 16600.78f, fs);
    {
        const float T = PrewarpTan(872.69586 / (2.0 * fs));
        mLpB = 1.0158778f * T / (1.0f + T);
        mLpA = -(1.0f - T) / (1.0f + T);
    }
    {
        const float N = PrewarpTan(85527.34 / (2.0 * fs));
        const float p = 7.314927e9f * (N * N + 1.0f);
        const float e = 1.0f / (p + 1.9556456e9f * N);
        const float h = 2.2700946e9f * N * N;
        mQ1.b0 = (h + 1.572556e8f * N) * e;
        mQ1.b1 = 2.0f * h * e;
        mQ1.b2 = (h - 1.572556e8f * N) * e;
        mQ1.a1 = 7.314927e9f * (2.0f * N * N - 2.0f) * e;
        mQ1.a2 = (p - 1.9556456e9f * N) * e;
    }
    {
        const float O = PrewarpTan(41647.02 / (2.0 * fs));
        const float p = 1.7344744e9f * (O * O + 1.0f);
        const float e = 1.0f / (p + 1.115713e9f * O);
        const float h = -2.3002862e9f * O * O;
        mQ2.b0 = (h - 113496920.0f * O) * e;
        mQ2.b1 = 2.0f * h * e;
        mQ2.b2 = (h + 113496920.0f * O) * e;
        mQ2.a1 = 1.7344744e9f * (2.0f * O * O - 2.0f) * e;
        mQ2.a2 = (p - 1.115713e9f * O) * e;
    }

    Reset();
    UpdateControls(true);
}

void CircuitConvolver::SetSampleRate(float rate)
{
    mSpeculative = false;
    SetRateConstants(rate);
    const bool current = mCabinet->sampleRate == rate && mCabinet->activeIndex == 0 && !mCabinet->IsMuted() &&
                         mRequestedRate == rate;
    if (rate > 0.0f && std::isfinite(rate) && !current)
    {
        mRequestedRate = rate;
        mRequestSerial = mCabinet->RequestRate(rate);
    }
}

void CircuitConvolver::PrepareForRate(float rate)
{
    if (mSpeculative && rate == mRequestedRate)
    {
        // The request posted ahead is this one: waited for, not posted again.
        mSpeculative = false;
        SetRateConstants(rate);
    }
    else
    {
        SetSampleRate(rate);
    }
    if (!(rate > 0.0f && std::isfinite(rate)))
        return;
    mCabinet->WaitPrepared(mRequestSerial);
    mCabinet->AdoptPrepared(rate);
    if (mCabinet->sampleRate == rate && mCabinet->activeIndex == 0)
    {
        mSeenRate = rate;
        mRatePending = false;
    }
}

void CircuitConvolver::AnticipateUsualRates()
{
    static constexpr float kOwnRate = 48000.0f;
    static constexpr float kProcessRates[] = {44100.0f};
    if (mCabinet->sampleRate != kOwnRate && mRequestedRate != kOwnRate)
    {
        mRequestedRate = kOwnRate;
        mRequestSerial = mCabinet->RequestRate(kOwnRate);
        mSpeculative = true;
    }
    mCabinet->AnticipateRates(kProcessRates, 1);
}

void CircuitConvolver::Reset()
{
    mTone.Reset();
    mMixer.Reset();
    mOutput.Reset();
    mInZ = 0.0f;
    mVPrev = 0.0f;
    RestartTremolo();
    ClearSoundMemory();
    // A discharged circuit is not the quiet one of its settings.
    mHushLeft = 0;
    mReturnSilent = false;
    mQuiet.valid = false;
}

int CircuitConvolver::HushLength() const
{
    // A quarter of a second lets the circuit's slowest networks let go of a
    // sound at full level well below the output's last bit; whole control
    // periods, so the control updates keep their place.
    const int periods = static_cast<int>(std::ceil(0.25f * mFs / 32.0f));
    return std::max(1, periods) * 32;
}

bool CircuitConvolver::QuietStateHolds() const
{
    const AmpValveStage* valves[3] = {&mTone.Valve(), &mMixer.Valve(), &mOutput.Valve()};
    if (!mQuiet.valid || FloatBits(mQuiet.fs) != FloatBits(mFs))
        return false;
    for (int k = 0; k < 3; ++k)
        if (!valves[k]->SupplySettled() || FloatBits(valves[k]->Supply()) != FloatBits(mQuiet.supplies[k]))
            return false;
    for (int k = 0; k < kNumParameters; ++k)
        if (FloatBits(mParams.values[k]) != FloatBits(mQuiet.values[k]) ||
            FloatBits(mSmooth[k]) != FloatBits(mQuiet.smooth[k]) ||
            FloatBits(mTarget[k]) != FloatBits(mQuiet.target[k]))
            return false;
    return true;
}

void CircuitConvolver::KeepQuietState()
{
    mQuiet.fs = mFs;
    std::copy(mParams.values, mParams.values + kNumParameters, mQuiet.values);
    std::copy(mSmooth, mSmooth + kNumParameters, mQuiet.smooth);
    std::copy(mTarget, mTarget + kNumParameters, mQuiet.target);
    mQuiet.supplies[0] = mTone.Valve().Supply();
    mQuiet.supplies[1] = mMixer.Valve().Supply();
    mQuiet.supplies[2] = mOutput.Valve().Supply();
    mQuiet.tone = mTone;
    mQuiet.mixer = mMixer;
    mQuiet.output = mOutput;
    mQuiet.inZ = mInZ;
    mQuiet.phase = mPhase;
    mQuiet.bulbZ = mBulbZ;
    mQuiet.ldr = mLdr;
    mQuiet.ldrTargetPrev = mLdrTargetPrev;
    mQuiet.vPrev = mVPrev;
    mQuiet.valid = true;
}

void CircuitConvolver::TakeQuietState()
{
    mTone = mQuiet.tone;
    mMixer = mQuiet.mixer;
    mOutput = mQuiet.output;
    mInZ = mQuiet.inZ;
    mPhase = mQuiet.phase;
    mBulbZ = mQuiet.bulbZ;
    mLdr = mQuiet.ldr;
    mLdrTargetPrev = mQuiet.ldrTargetPrev;
    mVPrev = mQuiet.vPrev;
}

void CircuitConvolver::RestartTremolo()
{
    mPhase = 0.0f;
    mBulbZ = 0.0f;
    mLdr = kDarkResistance;
    mLdrTargetPrev = kDarkResistance;
}

void CircuitConvolver::ClearSoundMemory()
{
    mCabinet->ResetEngine();
    std::memset(mBlock, 0, sizeof(mBlock));
    std::memset(mSendTrace, 0, sizeof(mSendTrace));
    std::memset(mReturnTrace, 0, sizeof(mReturnTrace));
    mPos = 0;
    for (auto& line : mLines)
        line.Clear();
    std::memset(mPath, 0, sizeof(mPath));
    mPathWrite = 0;
    UpdatePathRead();
    for (auto& point : mPointPeaks)
        for (auto& section : point)
            section.Clear();
    for (auto& section : mOutPeaks)
        section.Clear();
    mLpZ = 0.0f;
    mQ1.z1 = mQ1.z2 = mQ2.z1 = mQ2.z2 = 0.0f;
}

void CircuitConvolver::EndHush()
{
    mHushLeft = 0;
    mReturnSilent = false;
    ClearSoundMemory();
    KeepQuietState();
}

void CircuitConvolver::BeginHush()
{
    // A circuit that never ran since it was discharged holds nothing; it
    // keeps its power-on rise for when it first plays.
    const bool discharged =
        mTone.Valve().Supply() == 0.0f && mMixer.Valve().Supply() == 0.0f && mOutput.Valve().Supply() == 0.0f;
    if (discharged || QuietStateHolds())
    {
        if (!discharged)
            TakeQuietState();
        mHushLeft = 0;
        mReturnSilent = false;
        ClearSoundMemory();
        return;
    }
    RestartTremolo();
    ClearSoundMemory();
    mReturnSilent = true;
    mHushLeft = HushLength();
}

void CircuitConvolver::Hush()
{
    BeginHush();
    if (mHushLeft <= 0)
        return;
    ScopedDenormalFlush flush;
    alignas(16) float silence[32] = {};
    alignas(16) float discarded[32];
    while (mHushLeft > 0)
    {
        if (!RunBlock(silence, discarded, 32))
            Reset();
        mHushLeft -= 32;
    }
    EndHush();
}

void CircuitConvolver::Restart()
{
    const float* values = mParams.values;
    float held[kNumParameters];
    std::copy(values, values + kNumParameters, held);
    std::fill(mParams.values, mParams.values + kNumParameters, 0.0f);
    UpdateControls(true);
    std::copy(held, held + kNumParameters, mParams.values);
    Reset();
}

void CircuitConvolver::UpdatePathRead()
{
    const float d = (1.0f - mMic) * mD13 + mMic * mD2;
    const int n = std::clamp(static_cast<int>(std::ceil(d)), 0, mPathLength - 1);
    mPathRead = mPathWrite - n;
    if (mPathRead < 0)
        mPathRead += mPathLength;
    mPathRead2 = mPathRead + 1 == mPathLength ? 0 : mPathRead + 1;
    mPathFraction = static_cast<float>(n) - d;
}

void CircuitConvolver::ApplyMicrophone()
{
    const float m = mMic;
    mGainDirect = (1.0f - m) * mG[1] + m * mG[0];
    mGainReflected = (1.0f - m) * mG[3] + m * mG[2];
    UpdatePathRead();
}

void CircuitConvolver::UpdateControls(bool force)
{
    const float* v = mParams.values;
    bool changed[kNumParameters];
    for (int k = 0; k < kNumParameters; ++k)
    {
        changed[k] = force || FloatBits(v[k]) != FloatBits(mLastSeen[k]);
        if (changed[k])
            mLastSeen[k] = v[k];
    }
    if (changed[kBass])
        mTarget[kBass] = std::max(1e-4f, AmpAudioTaper(v[kBass]));
    if (changed[kMid])
        mTarget[kMid] = AmpAudioTaper(v[kMid]);
    if (changed[kTreble])
        mTarget[kTreble] = AmpAudioTaper(v[kTreble]);
    if (changed[kVolume])
        mTarget[kVolume] = AmpAudioTaper(v[kVolume]);
    if (changed[kReverbLevel])
        mTarget[kReverbLevel] = v[kReverbLevel];
    if (changed[kIntensity])
        mTarget[kIntensity] = ReverseTaper(v[kIntensity]);
    if (changed[kMasterVolume])
        mTarget[kMasterVolume] = AmpAudioTaper(v[kMasterVolume]);
    mTarget[kBright] = v[kBright] >= 0.5f ? 1.0f : 0.0f;
    mTarget[kMvPulled] = v[kMvPulled] >= 0.5f ? 1.0f : 0.0f;
    mTarget[kOnAxis] = v[kOnAxis] >= 0.5f ? 1.0f : 0.0f;
    if (changed[kSpeed])
    {
        const float s = ReverseTaper(v[kSpeed]);
        mTremoloFrequency = (2.739208f * s - 3.9583135f) / (s - 1.111065f);
        mTremoloAmplitude =
            (9.016836e-8f * mTremoloFrequency - 5.8594605e-6f) * mTremoloFrequency + 7.63379e-5f;
        mPhaseInc = mTremoloFrequency * mW;
    }

    // A forced update (rate change, construction) starts the controls at their
    // targets; otherwise each glides by at most one step.
    auto move = [&](int k)
    {
        if (force)
        {
            mSmooth[k] = mTarget[k];
            return true;
        }
        if (mSmooth[k] == mTarget[k])
            return false;
        Glide(mSmooth[k], mTarget[k], mSlew);
        return true;
    };
    const bool volumeMoved = move(kVolume) | move(kBright);
    const bool toneMoved = move(kTreble) | move(kMid);
    const bool bassMoved = move(kBass);
    if (volumeMoved)
        mTone.SetVolumeBright(mSmooth[kVolume], mSmooth[kBright]);
    if (toneMoved)
        mTone.SetTone(mSmooth[kTreble], mSmooth[kMid]);
    if (bassMoved)
        mTone.SetBass(mSmooth[kBass]);
    if (volumeMoved || toneMoved || bassMoved)
        mTone.UpdateCombined();
    if (move(kReverbLevel))
        mMixer.SetReverb(mSmooth[kReverbLevel]);
    if (move(kIntensity))
        mOutput.SetIntensity(mSmooth[kIntensity]);
    if (move(kMvPulled))
        mOutput.SetPull(mSmooth[kMvPulled]);
    if (move(kMasterVolume))
        mOutput.SetMaster(mSmooth[kMasterVolume]);

    if (force || mMic != mTarget[kOnAxis])
    {
        // The paths about to fade in start silent.
        if (mMic == 1.0f)
        {
            mLines[0].Clear();
            mLines[2].Clear();
            for (int p : {0, 2})
                for (auto& section : mPointPeaks[p])
                    section.Clear();
        }
        else if (mMic == 0.0f)
        {
            mLines[1].Clear();
            for (auto& section : mPointPeaks[1])
                section.Clear();
        }
        mSmooth[kOnAxis] = mMic;
        move(kOnAxis);
        mMic = mSmooth[kOnAxis];
        ApplyMicrophone();
    }
}

// The tremolo does not depend on the signal: its oscillator, bulb and
// light-dependent resistor run over the stretch first.
__attribute__((always_inline)) inline void CircuitConvolver::Tremolo(float* ldr, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        mPhase += mPhaseInc;
        if (mPhase >= kTwoPi)
            mPhase -= kTwoPi;
        if (!(mPhase < kTwoPi) || mPhase < 0.0f)
            mPhase = std::isfinite(mPhase) ? std::fmod(std::fabs(mPhase), kTwoPi) : 0.0f;
        const float s = std::max(0.0f, mTremoloAmplitude * TremoloSine(mPhase));
        float u = mBulbB0 * s + mBulbZ;
        mBulbZ = mBulbB1 * s - mBulbA1 * u;
        u = std::max(u, 0.0f);
        const float target = (1148.0284f * u + 4.1531715f) / (u + 0.00015690111f);
        if (target < mLdr)
            mLdr = mLdrFastG * (target + mLdrTargetPrev) - mLdrFastA * mLdr;
        else
            mLdr = mLdrSlowG * (target + mLdrTargetPrev) - mLdrSlowA * mLdr;
        mLdrTargetPrev = target;
        ldr[i] = mLdr;
    }
}

// Inlined into RunBlock with the stages it calls; i is the sample's place in
// the stretch whose loads the output stage has prepared.
template <bool kSupplyRising>
__attribute__((always_inline)) inline float CircuitConvolver::CircuitSample(float x, int32_t i)
{
    // Input network.
    const float gin = mInB * x + mInZ;
    mInZ = mInB * x - mInA * gin;

    if constexpr (kSupplyRising)
    {
        mTone.Valve().AdvanceSupply();
        mMixer.Valve().AdvanceSupply();
        mOutput.Valve().AdvanceSupply();
    }

    const float aX = mTone.ProcessRows(gin);

    // Reverb: the return of this position comes out of the block buffer, the
    // send goes back into it.
    const float rr = mBlock[mPos];
    float send;
    const float g3 = mMixer.ProcessLanes(aX, rr, send);
    mBlock[mPos] = send;
    mSendTrace[mPos] = send;
    mReturnTrace[mPos] = rr;

    mPos = (mPos + 1) & mMask;
    return mOutput.ProcessPrepared(i, g3);
}

// The circuit over a stretch (kSupplyRising: the supplies still step). The
// three valve sections form a chain, each with a long serial recursion around
// its valve; the loop runs them skewed by one sample each (at step t the tone
// stack's sample t, the reverb mixer's t - 1, the output stage's t - 2), so
// that the three valves of a step are independent and solve as the lanes of
// one vector (kSteadyLoad: the third section's load stays as it was, no
// tremolo; otherwise the third valve solves on its own). Every section still
// sees its samples in order and computes what CircuitSample does; the first
// and last steps, which hold fewer sections, run plainly.
template <bool kSteadyLoad, bool kSupplyRising>
__attribute__((always_inline)) inline void CircuitConvolver::CircuitLanes(const float* x, float* cone,
                                                                          int32_t count)
{
#if defined(__SSE2__)
    float aX[32], g3[32];
    const int pos0 = mPos;
    auto input = [&](int32_t i) __attribute__((always_inline))
    {
        const float gin = mInB * x[i] + mInZ;
        mInZ = mInB * x[i] - mInA * gin;
        return gin;
    };
    auto keep = [&](int32_t i, float rr, float send) __attribute__((always_inline))
    {
        mBlock[pos0 + i] = send;
        mSendTrace[pos0 + i] = send;
        mReturnTrace[pos0 + i] = rr;
    };
    AmpValveStage& v1 = mTone.Valve();
    AmpValveStage& v2 = mMixer.Valve();
    AmpValveStage& v3 = mOutput.Valve();
    // Each section steps its own supply before its own sample.
    auto rise = [&](AmpValveStage & valve) __attribute__((always_inline))
    {
        if constexpr (kSupplyRising)
            valve.AdvanceSupply();
    };
    auto output = [&](int32_t i) __attribute__((always_inline))
    {
        rise(v3);
        cone[i] = mOutput.ProcessPrepared(i, g3[i]);
    };
    auto mixer = [&](int32_t i) __attribute__((always_inline))
    {
        rise(v2);
        const float rr = mBlock[pos0 + i];
        float send;
        g3[i] = mMixer.ProcessLanes(aX[i], rr, send);
        keep(i, rr, send);
    };
    for (int32_t i = 0; i < 2; ++i)
    {
        const float gin = input(i);
        rise(v1);
        aX[i] = mTone.ProcessRows(gin);
    }
    mixer(0);

    AmpValveLanes valves;
    {
        const AmpValveCoefficients* const c[4] = {&mTone.ValveCoefficients(), &mMixer.ValveCoefficients(),
                                                  &mOutput.Load(), &mOutput.Load()};
        const float e[4] = {v1.CathodeE(), v2.CathodeE(), v3.CathodeE(), v3.CathodeE()};
        valves.Set(c, e);
    }
    __m128 supply = _mm_set_ps(v3.Supply(), v3.Supply(), v2.Supply(), v1.Supply());
    __m128 cathode = _mm_set_ps(v3.Cathode(), v3.Cathode(), v2.Cathode(), v1.Cathode());
    for (int32_t t = 2; t < count; ++t)
    {
        const float gin = input(t);
        if constexpr (kSupplyRising)
        {
            v1.AdvanceSupply();
            v2.AdvanceSupply();
            v3.AdvanceSupply();
            supply = _mm_set_ps(v3.Supply(), v3.Supply(), v2.Supply(), v1.Supply());
        }
        AmpToneStack::Pending tone;
        const float ut = mTone.Begin(tone);
        const float rr = mBlock[pos0 + t - 1];
        AmpReverbMixer::Pending mix;
        const float um = mMixer.Begin(rr, mix);
        __m128 w, v;
        if constexpr (kSteadyLoad)
        {
            const float uo = mOutput.BeginPrepared(t - 2);
            v = valves.Solve(supply, cathode, _mm_set_ps(uo, uo, um, ut),
                             _mm_set_ps(g3[t - 2], g3[t - 2], 0.5f * aX[t - 1], gin), w);
            cone[t - 2] = mOutput.FinishPrepared(t - 2, _mm_cvtss_f32(_mm_movehl_ps(v, v)),
                                                 _mm_cvtss_f32(_mm_movehl_ps(w, w)));
        }
        else
        {
            // With the tremolo the output stage's load moves from sample to
            // sample: its valve solves on its own, the other two side by side
            // (lanes 2 and 3 idle).
            v = valves.Solve(supply, cathode, _mm_set_ps(0.0f, 0.0f, um, ut),
                             _mm_set_ps(0.0f, 0.0f, 0.5f * aX[t - 1], gin), w);
            cone[t - 2] = mOutput.ProcessPrepared(t - 2, g3[t - 2]);
        }
        aX[t] = mTone.Finish<true>(tone, _mm_cvtss_f32(v));
        float send;
        g3[t - 1] =
            mMixer.Finish<true>(mix, _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))), send);
        keep(t - 1, rr, send);
    }
    alignas(16) float state[4];
    _mm_store_ps(state, cathode);
    v1.SetCathode(state[0]);
    v2.SetCathode(state[1]);
    if constexpr (kSteadyLoad)
        v3.SetCathode(state[2]);

    mixer(count - 1);
    output(count - 2);
    output(count - 1);
    mPos = (mPos + count) & mMask;
#else
    for (int32_t k = 0; k < count; ++k)
        cone[k] = CircuitSample<kSupplyRising>(x[k], k);
#endif
}

__attribute__((always_inline)) inline void CircuitConvolver::Radiation(const float* cone, float* out,
                                                                       int32_t count)
{
    // Radiation of the cone to the microphone: the kernels over the stretch,
    // then the paths and filters sample by sample.
    const float m = mMic;
    // The results collect in a local array: a store through the output
    // pointer could alias any of the filter states, which would then have to
    // go through memory at every sample.
    float xr[32], xd[32], p2[32], k1[32], p3[32], result[32];
    for (int32_t i = 0; i < count; ++i)
    {
        const float a = cone[i] - mVPrev;
        mVPrev = cone[i];
        xr[i] = mGainReflected * a;
        xd[i] = mGainDirect * a;
    }
    if (m != 0.0f)
        mLines[1].Run(xr, p2, count);
    else
        std::fill(p2, p2 + count, 0.0f);
    if (m != 1.0f)
    {
        mLines[0].Run(xd, k1, count);
        mLines[2].Run(xr, p3, count);
    }
    else
    {
        std::fill(k1, k1 + count, 0.0f);
        std::fill(p3, p3 + count, 0.0f);
    }
    auto sections = [&](int point, float value)
    {
        if (!mPointHasPeaks[point])
            return value;
        return mPointPeaks[point][1].Process(mPointPeaks[point][0].Process(value));
    };
    // The path-difference line over the stretch: its contents oldest first,
    // then the stretch's inputs, so that both reads of each sample are plain
    // offsets and the interpolation runs as one loop; the ring takes the
    // inputs afterwards. The same reads and the same arithmetic as a ring
    // advanced sample by sample.
    const int length = mPathLength;
    float line[kPathLineSize + 32], L[32];
    std::copy(mPath + mPathWrite, mPath + length, line);
    std::copy(mPath, mPath + mPathWrite, line + (length - mPathWrite));
    float* const now = line + length;
    for (int32_t i = 0; i < count; ++i)
        now[i] = (1.0f - m) * p3[i] + m * p2[i];
    const int back = mPathWrite - mPathRead + (mPathWrite < mPathRead ? length : 0);
    const int back2 = mPathWrite - mPathRead2 + (mPathWrite < mPathRead2 ? length : 0);
    const float fraction = mPathFraction;
    for (int32_t i = 0; i < count; ++i)
        L[i] = now[i - back] + (now[i - back2] - now[i - back]) * fraction;
    // The ring keeps the newest samples, the oldest at the new write position.
    mPathWrite = (mPathWrite + count) % length;
    mPathRead = (mPathRead + count) % length;
    mPathRead2 = (mPathRead2 + count) % length;
    std::copy(line + count, line + count + (length - mPathWrite), mPath + mPathWrite);
    std::copy(line + count + (length - mPathWrite), line + count + length, mPath);
#if defined(__SSE2__)
    if (m == 0.0f && mPointHasPeaks[0] && mPointHasPeaks[2] && !mPlainLoop)
    {
        // Off the axis only points 1 and 3 sound: their section pairs run as
        // the lanes of one vector (lanes 2 and 3 repeat 0 and 1), each lane as
        // its own sections would.
        struct Lanes
        {
            __m128 b0, a1, b2, a2, z1, z2;
            Lanes(const AmpPeakingSection& p, const AmpPeakingSection& q)
                : b0(_mm_setr_ps(p.b0, q.b0, p.b0, q.b0)), a1(_mm_setr_ps(p.a1, q.a1, p.a1, q.a1)),
                  b2(_mm_setr_ps(p.b2, q.b2, p.b2, q.b2)), a2(_mm_setr_ps(p.a2, q.a2, p.a2, q.a2)),
                  z1(_mm_setr_ps(p.z1, q.z1, p.z1, q.z1)), z2(_mm_setr_ps(p.z2, q.z2, p.z2, q.z2))
            {
            }
            __attribute__((always_inline)) __m128 Process(__m128 x)
            {
                const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), z1);
                z1 = _mm_add_ps(z2, _mm_mul_ps(a1, _mm_sub_ps(x, y)));
                z2 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
                return y;
            }
            void Store(AmpPeakingSection& p, AmpPeakingSection& q) const
            {
                alignas(16) float s1[4], s2[4];
                _mm_store_ps(s1, z1);
                _mm_store_ps(s2, z2);
                p.z1 = s1[0];
                q.z1 = s1[1];
                p.z2 = s2[0];
                q.z2 = s2[1];
            }
        };
        Lanes first(mPointPeaks[0][0], mPointPeaks[2][0]), second(mPointPeaks[0][1], mPointPeaks[2][1]);
        for (int32_t i = 0; i < count; ++i)
        {
            const float R = (1.0f - m) * k1[i] + m * xd[i];
            const __m128 y =
                second.Process(first.Process(_mm_unpacklo_ps(_mm_set1_ps(R), _mm_set1_ps(L[i]))));
            const float offAxis =
                _mm_cvtss_f32(y) + _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
            result[i] = (1.0f - m) * offAxis + m * 0.0f;
        }
        first.Store(mPointPeaks[0][0], mPointPeaks[2][0]);
        second.Store(mPointPeaks[0][1], mPointPeaks[2][1]);
    }
    else
#endif
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const float R = (1.0f - m) * k1[i] + m * xd[i];
            const float onAxis = m != 0.0f ? R + sections(1, L[i]) : 0.0f;
            const float offAxis = m != 1.0f ? sections(0, R) + sections(2, L[i]) : 0.0f;
            result[i] = (1.0f - m) * offAxis + m * onAxis;
        }
    }

    // Output filter set: four peaking sections in series, then three
    // branches on their result.
    RunPeakingCascade(mOutPeaks, result, count);
#if defined(__SSE2__)
    if (!mPlainLoop)
    {
        // The three branches as the lanes of one biquad: the low-pass is the
        // biquad whose second state stays -0, which adds nothing to any value.
        const __m128 b0 = _mm_setr_ps(mLpB, mQ1.b0, mQ2.b0, 0.0f);
        const __m128 b1 = _mm_setr_ps(mLpB, mQ1.b1, mQ2.b1, 0.0f);
        const __m128 a1 = _mm_setr_ps(mLpA, mQ1.a1, mQ2.a1, 0.0f);
        const __m128 b2 = _mm_setr_ps(0.0f, mQ1.b2, mQ2.b2, 0.0f);
        const __m128 a2 = _mm_setr_ps(0.0f, mQ1.a2, mQ2.a2, 0.0f);
        const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, 0));
        const __m128 minusZero = _mm_setr_ps(-0.0f, 0.0f, 0.0f, 0.0f);
        __m128 z1 = _mm_setr_ps(mLpZ, mQ1.z1, mQ2.z1, 0.0f);
        __m128 z2 = _mm_setr_ps(-0.0f, mQ1.z2, mQ2.z2, 0.0f);
        for (int32_t i = 0; i < count; ++i)
        {
            const __m128 x = _mm_set1_ps(result[i]);
            const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), z1);
            z1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), z2);
            z2 = _mm_or_ps(_mm_and_ps(keep, _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y))), minusZero);
            const float l = _mm_cvtss_f32(y);
            const float q1 = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
            const float q2 = _mm_cvtss_f32(_mm_movehl_ps(y, y));
            result[i] = 0.5f * (l + q1 + q2);
        }
        alignas(16) float s1[4], s2[4];
        _mm_store_ps(s1, z1);
        _mm_store_ps(s2, z2);
        mLpZ = s1[0];
        mQ1.z1 = s1[1];
        mQ2.z1 = s1[2];
        mQ1.z2 = s2[1];
        mQ2.z2 = s2[2];
    }
    else
#endif
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const float y = result[i];
            const float l = mLpB * y + mLpZ;
            mLpZ = mLpB * y - mLpA * l;
            const float q1 = mQ1.Process(y);
            const float q2 = mQ2.Process(y);
            result[i] = 0.5f * (l + q1 + q2);
        }
    }
    std::copy(result, result + count, out);
}

CORVANA_AVX2_CLONES bool CircuitConvolver::RunBlock(const float* x, float* y, int32_t n)
{
    bool finite = true;
    for (int32_t start = 0; start < n;)
    {
        if (mPos == 0)
        {
            UpdateControls(false);
            if (mReturnSilent)
                std::memset(mBlock, 0, sizeof(mBlock));
            else
                mCabinet->ProcessBlock(mBlock, 32, 0.0f, 1.0f);
        }
        // Up to the next control period. The radiation does not feed back
        // into the circuit, so the circuit runs over the stretch first and
        // the radiation after it: two short loops whose recursions overlap
        // better than one long one.
        const int32_t count = std::min(n - start, mMask + 1 - mPos);
        float cone[32], ldr[32];
        Tremolo(ldr, count);
        mOutput.PrepareLoads(ldr, count);
        // Once the supplies have come to rest (a second or two after a reset)
        // their steps are skipped, which leaves every bit as it is.
        const bool settled = mTone.Valve().SupplySettled() && mMixer.Valve().SupplySettled() &&
                             mOutput.Valve().SupplySettled();
        if (count >= 3 && !mPlainLoop)
        {
            const bool steady = mOutput.LoadSteady();
            if (settled && steady)
                CircuitLanes<true, false>(x + start, cone, count);
            else if (settled)
                CircuitLanes<false, false>(x + start, cone, count);
            else if (steady)
                CircuitLanes<true, true>(x + start, cone, count);
            else
                CircuitLanes<false, true>(x + start, cone, count);
        }
        else if (settled)
            for (int32_t k = 0; k < count; ++k)
                cone[k] = CircuitSample<false>(x[start + k], k);
        else
            for (int32_t k = 0; k < count; ++k)
                cone[k] = CircuitSample<true>(x[start + k], k);
        Radiation(cone, y + start, count);
        // |y| <= the largest float holds exactly for the finite samples; the
        // test of the whole stretch needs no branch.
        bool stretchFinite = true;
        for (int32_t k = 0; k < count; ++k)
            stretchFinite &= std::fabs(y[start + k]) <= std::numeric_limits<float>::max();
        finite = finite && stretchFinite;
        start += count;
    }
    return finite;
}

int32_t CircuitConvolver::Process(const float* const* in, int32_t, float* const* out, int32_t,
                                  const ModuleProcessInfo* info)
{
    if (!info || !in || !out || !in[0] || !out[0] || info->frameCount <= 0)
        return 0;
    ScopedDenormalFlush flush;
    // Bound sources (by default each parameter's own slot) are polled first.
    PollParameters(mParams);

    const bool offline = info->offline != 0;
    if (mCabinet->IsThreaded() == offline)
    {
        mCabinet->SetThreaded(!offline);
        mCabinet->ResetEngine();
    }
    if (offline)
        mCabinet->WantOfflinePartitions();

    const float rate = info->sampleRate;
    if (rate > 0.0f && std::isfinite(rate) && rate != mSeenRate)
    {
        mSeenRate = rate;
        mRatePending = true;
    }
    if (mRatePending)
    {
        if (mCabinet->sampleRate == mSeenRate && !mCabinet->IsMuted() && mCabinet->activeIndex == 0)
        {
            mCabinet->ResetEngine();
            mRatePending = false;
        }
        else if (mCabinet->AdoptPrepared(mSeenRate))
        {
            mRatePending = false;
        }
        else
        {
            if (mRequestedRate != mSeenRate)
            {
                mRequestedRate = mSeenRate;
                mRequestSerial = mCabinet->RequestRate(mSeenRate);
            }
            if (offline)
            {
                // Rendering offline may wait; the result is the same as if the
                // impulses had been ready.
                mCabinet->WaitPrepared(mRequestSerial);
                mRatePending = !mCabinet->AdoptPrepared(mSeenRate);
            }
            mCabinet->SetMuted(mRatePending);
        }
    }
    // The first offline block takes the impulse partitioned for rendering
    // offline, from the start of the block: the same as if it had been ready.
    if (offline && !mRatePending)
        mCabinet->UseOfflinePartitions();

    const int32_t n = info->frameCount;
    const float* x = in[0];
    float* y = out[0];
    if (mHushLeft > 0)
    {
        // The run on silence of a hush begun on this thread: its blocks are
        // discarded; the sound comes back from the quiet circuit. It runs a
        // few control periods ahead of the blocks it replaces, so the
        // amplifier is silent for a fraction of the run at a bounded cost
        // per block; the quiet state is the same as Hush's.
        alignas(16) float silence[32] = {};
        alignas(16) float discarded[32];
        const int32_t budget = n + kHushExtraPeriods * 32;
        for (int32_t done = 0; done < budget && mHushLeft > 0;)
        {
            const int32_t count = std::min<int32_t>({budget - done, 32, mHushLeft});
            if (!RunBlock(silence, discarded, count))
                Reset();
            mHushLeft -= count;
            done += count;
        }
        std::fill(y, y + n, 0.0f);
        if (mHushLeft <= 0)
            EndHush();
        return 0;
    }
    if (!RunBlock(x, y, n))
    {
        // Controls far outside their range can drive the model to overflow;
        // the block is silenced and the circuit restarts.
        std::fill(y, y + n, 0.0f);
        Reset();
    }
    return 0;
}

void CircuitConvolver::OutputBranchCoefficients(float* lowpass, float* q1, float* q2) const
{
    lowpass[0] = mLpB;
    lowpass[1] = mLpA;
    const Biquad* b[2] = {&mQ1, &mQ2};
    float* dst[2] = {q1, q2};
    for (int k = 0; k < 2; ++k)
    {
        dst[k][0] = b[k]->b0;
        dst[k][1] = b[k]->b1;
        dst[k][2] = b[k]->b2;
        dst[k][3] = b[k]->a1;
        dst[k][4] = b[k]->a2;
    }
}

void CircuitConvolver::SetReverbImpulseForTest(const Platform::ImpulseBuffer& impulse)
{
    mCabinet->SetEngineImpulseForTest(impulse);
}

} // namespace Vantrel::dsp
