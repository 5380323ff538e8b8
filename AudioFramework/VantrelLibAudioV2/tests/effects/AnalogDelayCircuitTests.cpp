#include "TestSignals.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "basictools/dsp/ScopedDenormalFlush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

// The echo's filters as the circuit gives them: analogue prototypes in s,
// written with their time constants and gains, taken to z by the bilinear
// transform (s = K (1 - 1/z) / (1 + 1/z)) in double precision, and run in
// direct form I. Nothing here comes from the module's coefficient formulas,
// so a wrong coefficient there shows as a departure from this reference.
struct SPrototype
{
    // Second order: (n2 s^2 + n1 s + n0) / (d2 s^2 + d1 s + 1); first order
    // when n2 and d2 are 0.
    double n2, n1, n0, d2, d1;
};

// Corners, time constants and gains of the unit.
const SPrototype kInputBandPass{0.0, 0.010027594, 0.0, 2.7594e-7, 0.010027594};
const SPrototype kPreEmphasis{2.64e-7, 0.00232, 1.0, 2.64e-7, 0.00452};
const SPrototype kEnvelope{0.0, 0.0, 1.0, 0.0, 0.01}; // 10 ms rectifier smoothing
const SPrototype kAntiAliasing{0.0, 0.0, 1.36, 1.90356485e-9, 4.32e-5};
const SPrototype kAttenuator{0.0, 0.0, 0.0712220594, 0.0, 3.2630615e-5};
const SPrototype kReconstruction1{0.0, 0.0, 2.3645737, 1.86533375e-9, 2.736449e-5};
const SPrototype kReconstruction2{0.0, 0.0, 1.38396883, 1.837928375e-9, 6.9961615e-5};
const SPrototype kFeedbackBandPass{0.0, 0.017625, 0.0, 2.209e-7, 0.00564};
constexpr double kToneCorner = 2.0 * 3.14159265358979323846 * 150.0; // rad/s

class DirectForm
{
public:
    DirectForm(const SPrototype& p, double K)
    {
        const double K2 = K * K;
        const double a0 = p.d2 * K2 + p.d1 * K + 1.0;
        if (p.d2 == 0.0)
        {
            const double f0 = p.d1 * K + 1.0;
            b[0] = (p.n1 * K + p.n0) / f0;
            b[1] = (p.n0 - p.n1 * K) / f0;
            a[1] = (1.0 - p.d1 * K) / f0;
            return;
        }
        b[0] = (p.n2 * K2 + p.n1 * K + p.n0) / a0;
        b[1] = (2.0 * p.n0 - 2.0 * p.n2 * K2) / a0;
        b[2] = (p.n2 * K2 - p.n1 * K + p.n0) / a0;
        a[1] = (2.0 - 2.0 * p.d2 * K2) / a0;
        a[2] = (p.d2 * K2 - p.d1 * K + 1.0) / a0;
    }
    DirectForm() = default;
    // Makes this the first-order shelf (g s + w) / (s + w); the state stays.
    void SetShelf(double g, double w, double K)
    {
        b[0] = (g * K + w) / (K + w);
        b[1] = (w - g * K) / (K + w);
        a[1] = (w - K) / (K + w);
    }
    double operator()(double x)
    {
        const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    double b[3] = {}, a[3] = {1.0, 0.0, 0.0};

private:
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// The unit's saturation curve, odd and close to tanh.
double Saturate(double v)
{
    const double a = std::fabs(v);
    double t;
    if (a <= 1.0)
        t = a + a * a * (-0.10321397 * a - 0.13519187);
    else if (a <= 2.0)
        t = ((0.085758321 * a - 0.560574174) * a + 1.28384781) * a - 0.0474377386;
    else
        t = (a - 1.50915778) / (a - 1.49084222);
    return v < 0.0 ? -t : t;
}

// One channel of the echo from the circuit. The bucket clock and the delay
// control that sets it run in single precision as the unit's clock does, so
// that both sample the line at the same ticks, and so does the LFO; the
// signal path is double. `detuned`, when given, has its s term scaled by
// `detune`.
class CircuitDelay
{
public:
    CircuitDelay(double fs, std::size_t modLength, const SPrototype* detuned = nullptr, double detune = 1.0)
        : mFs(fs), mInputBandPass(kInputBandPass, 2.0 * fs), mPreEmphasis(kPreEmphasis, 2.0 * fs),
          mCompressorEnvelope(kEnvelope, 2.0 * fs), mExpanderEnvelope(kEnvelope, 2.0 * fs),
          mAntiAliasing(kAntiAliasing, 2.0 * fs), mAttenuator(kAttenuator, 2.0 * fs),
          mReconstruction1(kReconstruction1, 2.0 * fs), mReconstruction2(kReconstruction2, 2.0 * fs),
          mFeedbackBandPass(kFeedbackBandPass, 2.0 * fs), mLine(AnalogDelay::kBuckets, 0.0),
          mModLine(modLength, 0.0)
    {
        if (detuned != nullptr)
        {
            SPrototype p = *detuned;
            p.d1 *= detune;
            DirectForm* all[] = {&mInputBandPass,   &mPreEmphasis,     &mAntiAliasing,    &mAttenuator,
                                 &mReconstruction1, &mReconstruction2, &mFeedbackBandPass};
            const SPrototype* protos[] = {&kInputBandPass,   &kPreEmphasis,     &kAntiAliasing,
                                          &kAttenuator,      &kReconstruction1, &kReconstruction2,
                                          &kFeedbackBandPass};
            for (int i = 0; i < 7; ++i)
                if (protos[i] == detuned)
                    *all[i] = DirectForm(p, 2.0 * fs);
        }
        mRateRatio = static_cast<float>(fs) / 32768.0f;
    }

    float knobs[AnalogDelay::kParamCount] = {};

    void Block(const float* x, float* y, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if ((i & 31) == 0)
                Controls();
            y[i] = static_cast<float>(Sample(x[i]));
        }
    }

private:
    static void Glide(double& now, double target, double step)
    {
        const double d = target - now;
        now = d > step ? now + step : d < -step ? now - step : target;
    }

    void Controls()
    {
        const double step = 32.0 / (0.1 * mFs);
        mFreqTarget = 1.0f + 19.0f * LogTaper(knobs[AnalogDelay::kRate]);
        mDepthTarget = LogTaper(knobs[AnalogDelay::kDepth]);
        // The delay glides in single precision: it sets the clock.
        const float fstep = 32.0f / (0.05f * 2.0f * static_cast<float>(mFs));
        const float d = knobs[AnalogDelay::kDelay] - mDelayNow;
        mDelayNow = d > fstep    ? mDelayNow + fstep
                    : d < -fstep ? mDelayNow - fstep
                                 : knobs[AnalogDelay::kDelay];
        mClockStep = (std::clamp(mDelayNow, 0.0f, 1.0f) * AnalogDelay::kDelaySpan + AnalogDelay::kDelayMin) *
                     mRateRatio;
        mInvClockStep = 1.0f / mClockStep;
        Glide(mFeedbackNow, knobs[AnalogDelay::kFeedback], step);
        Glide(mToneNow, ReverseTaper(knobs[AnalogDelay::kFbTone]), step);
        Glide(mWetNow, knobs[AnalogDelay::kWet], step);
        // The tone filter's high-frequency gain runs from 0.06 to 1; its
        // bilinear transform takes K = fs.
        mTone.SetShelf(300.0 / (5000.0 - 4700.0 * mToneNow), kToneCorner, mFs);
    }

    static float LogTaper(float x)
    {
        return ((((1.92725f * x - 2.4292266f) * x + 1.5810138f) * x - 0.1339677f) * x + 0.054930616f) * x;
    }
    static double ReverseTaper(double x)
    {
        return ((((1.92725 * x - 7.207023) * x + 11.136607) * x - 9.306213) * x + 4.44938) * x;
    }

    double Sample(double x)
    {
        // The LFO's smoothing and phase in single precision, as the unit's
        // run: over seconds a phase kept in double drifts from it.
        const float a = 1.0f / (0.01f * static_cast<float>(mFs)), e = std::exp(-a);
        mFreq = a * mFreqTarget + e * mFreq;
        mDepth = a * mDepthTarget + e * mDepth;

        // Input, the feedback injected around the pre-emphasis, and the
        // compressor, which divides by the square root of the envelope.
        const double y1 = mInputBandPass(x);
        const double f = 2.0 * mFeedback;
        const double w = f + mPreEmphasis(2.0 * y1 - f);
        const double e1 = mCompressorEnvelope(std::fabs(w));
        const double gain = e1 < 1e-6 ? 0.0 : 0.95177853 / std::sqrt(e1);
        const double c = 7.5 * Saturate(0.13333334 * gain * w);
        const double ub = mAttenuator(mAntiAliasing(c));

        // The bucket line: each tick stores the input where the tick falls
        // between the sample before and this one; the oldest bucket is read.
        while (mPhase < 1.0f)
        {
            mLine[mWrite] = mPrevious + (ub - mPrevious) * mPhase;
            mWrite = (mWrite + 1) % AnalogDelay::kBuckets;
            mPhase += mClockStep;
        }
        mPhase -= 1.0f;
        const double oldest = mLine[mWrite], next = mLine[(mWrite + 1) % AnalogDelay::kBuckets];
        const double r = mPhase >= mClockStep
                             ? oldest
                             : next + (oldest - next) * static_cast<double>(mPhase * mInvClockStep);
        mPrevious = ub;
        const double mo = 3.0 * Saturate(0.41666666 * r);

        // The swept short line: a parabolic wave around the centre delay,
        // its excursion falling with the frequency.
        mLfoPhase += mFreq * (1.0f / static_cast<float>(mFs));
        if (mLfoPhase >= 1.0f)
            mLfoPhase -= 1.0f;
        const double q = 0.5 - mLfoPhase;
        const double wave = q * (1.0 - 2.0 * std::fabs(q));
        const double M = static_cast<double>(mModLine.size());
        const double centre = (std::sqrt(2.0) - 1.0) / 8.0;
        const double excursion = std::sqrt(2.0) - 1.0;
        const double dm = std::clamp((centre + wave * excursion * mDepth / mFreq) * mFs, 0.0, M - 1.0);
        mModLine[mModWrite] = mo;
        const double n = std::floor(dm), fr = dm - n;
        const std::size_t size = mModLine.size();
        const std::size_t j = (mModWrite + size - static_cast<std::size_t>(n)) % size;
        const std::size_t jp = (j + size - 1) % size;
        const double y4 = mModLine[j] + (mModLine[jp] - mModLine[j]) * fr;
        mModWrite = (mModWrite + 1) % size;

        // Reconstruction, the expander (multiplies by the envelope), the
        // feedback tone and band-pass, and the inverted echo in the mix.
        const double y6 = mReconstruction2(mReconstruction1(y4));
        const double e2 = mExpanderEnvelope(std::fabs(y6));
        const double o2 = 7.5 * Saturate(0.13333334 * 1.96428573 * e2 * y6);
        const double R = mTone(o2);
        mFeedback = mFeedbackBandPass(mFeedbackNow * R);
        return x - (R + x) * mWetNow;
    }

    double mFs;
    DirectForm mInputBandPass, mPreEmphasis, mCompressorEnvelope, mExpanderEnvelope, mAntiAliasing,
        mAttenuator;
    DirectForm mReconstruction1, mReconstruction2, mFeedbackBandPass;
    DirectForm mTone;
    std::vector<double> mLine, mModLine;
    std::size_t mWrite = 0, mModWrite = 0;
    float mPhase = 0.0f, mRateRatio = 0.0f, mDelayNow = 0.0f, mClockStep = 1.0f, mInvClockStep = 1.0f;
    double mPrevious = 0.0, mFeedback = 0.0;
    float mLfoPhase = 0.0f, mFreq = 1.0f, mDepth = 0.0f, mFreqTarget = 1.0f, mDepthTarget = 0.0f;
    double mFeedbackNow = 0.0, mToneNow = 0.0, mWetNow = 0.0;
};

struct SDeparture
{
    double mRelativeRms;
    double mMaxAbs;
};

// Runs the module and the circuit side by side on noise with a burst that
// drives the clippers; returns how far the module departs from the circuit.
SDeparture Compare(float fs, const float (&knobs)[AnalogDelay::kParamCount],
                   const SPrototype* detuned = nullptr, double detune = 1.0)
{
    ScopedDenormalFlush flush;
    const std::size_t n = static_cast<std::size_t>(1.5 * fs);
    std::vector<float> x = Noise(n, 71u, 0.5f);
    for (std::size_t i = 0; i < n / 20; ++i)
        x[i] *= 6.0f;
    AnalogDelay delay;
    delay.SetSampleRate(fs);
    float cells[AnalogDelay::kParamCount];
    for (int k = 0; k < AnalogDelay::kParamCount; ++k)
    {
        cells[k] = knobs[k];
        delay.BindParameter(AnalogDelay::kParamNames[k], &cells[k], k);
    }
    CircuitDelay circuit(fs, delay.ModLength(), detuned, detune);
    std::copy(std::begin(knobs), std::end(knobs), circuit.knobs);
    std::vector<float> got(n, 0.0f), want(n, 0.0f);
    const ModuleProcessInfo info{120.0f, fs, 32, 0};
    for (std::size_t b = 0; b + 32 <= n; b += 32)
    {
        float* in[1] = {x.data() + b};
        float* out[1] = {got.data() + b};
        delay.Process(in, 1, out, 1, info);
        circuit.Block(x.data() + b, want.data() + b, 32);
    }
    double err = 0.0, ref = 0.0, maxAbs = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The echo alone: the dry part is the same on both sides.
        const double e = static_cast<double>(got[i]) - want[i];
        const double wet = static_cast<double>(want[i]) - x[i] * (1.0 - knobs[AnalogDelay::kWet]);
        err += e * e;
        ref += wet * wet;
        maxAbs = std::max(maxAbs, std::fabs(e));
    }
    return {std::sqrt(err / std::max(ref, 1e-30)), maxAbs};
}

// delay, feedback, rate, depth, fb_tone, wet
constexpr float kSettings[][AnalogDelay::kParamCount] = {
    {0.3f, 0.5f, 0.4f, 0.6f, 0.5f, 1.0f},
    {0.05f, 0.8f, 0.8f, 1.0f, 0.1f, 0.6f},
    {0.1f, 0.3f, 0.0f, 0.0f, 1.0f, 0.8f},
};

// Single-precision coefficients and states against double precision: the
// filters with poles nearest the unit circle (the 10 ms envelopes and the
// input band-pass's low corner near 16 Hz) lift float32's 6e-8 rounding by
// up to the few hundred of 1 / (1 - |pole|), so the echo must agree to
// -80 dB of its own level (it does to about -90 dB). An s term one per cent
// off departs by -64 dB or more.
constexpr double kRelativeTolerance = 1e-4;
constexpr double kMaxAbsTolerance = 3e-4;

TEST(AnalogDelayCircuit, EchoFollowsTheCircuitsFilters)
{
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
        for (const auto& knobs : kSettings)
        {
            const SDeparture d = Compare(fs, knobs);
            EXPECT_LT(d.mRelativeRms, kRelativeTolerance) << "fs " << fs << ", delay " << knobs[0];
            EXPECT_LT(d.mMaxAbs, kMaxAbsTolerance) << "fs " << fs << ", delay " << knobs[0];
        }
}

// The comparison is sharp enough to see one filter's s term (a first-order
// corner, a second-order damping) off by one per cent.
TEST(AnalogDelayCircuit, ACornerOnePerCentOffIsSeen)
{
    const SPrototype* filters[] = {&kInputBandPass,   &kPreEmphasis,     &kAntiAliasing,    &kAttenuator,
                                   &kReconstruction1, &kReconstruction2, &kFeedbackBandPass};
    for (int f = 0; f < static_cast<int>(std::size(filters)); ++f)
    {
        const SDeparture d = Compare(48000.0f, kSettings[0], filters[f], 1.01);
        EXPECT_GT(d.mRelativeRms, 3.0 * kRelativeTolerance) << "filter " << f;
    }
}

} // namespace
} // namespace Vantrel::dsp::test
