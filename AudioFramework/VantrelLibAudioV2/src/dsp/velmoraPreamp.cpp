#include "AudioFramework/dsp/velmoraPreamp.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{
namespace
{
constexpr float kLs = -19.25263f;
constexpr float kL0 = -16.2479782f;
constexpr float kVt = 0.049556002f; // thermal voltage of the lamp model
constexpr float kInvVt = 20.17919f;
constexpr float kVf = 1.0731819f; // lamp threshold
constexpr float kLdrDark = 5e7f;
constexpr float kLdrKnee = 3.727914e-9f;

// fmin(fmax(v, -8), 8), NaN giving -8, as selects: it sits on the
// oscillator's loop, where a library call would add its latency every sample.
inline float Clamp8(float v)
{
    const float lower = v > -8.0f ? v : -8.0f;
    return lower < 8.0f ? lower : 8.0f;
}

// The vibrato oscillator runs free: its phase carries every rounding of its
// past, so a product on its loop must round on its own on every machine, even
// where the lamp network after it fuses multiplies and adds (dsp/CpuClones.h).
// The empty statement hides the product from the compiler's contraction.
inline float Product(float a, float b)
{
    float v = a * b;
#if defined(__GNUC__) && defined(__SSE2__)
    __asm__("" : "+x"(v));
#endif
    return v;
}

// The exponential of the lamp currents, inline (dsp/VectorMath.h), with the
// arguments far below the underflow threshold (where std::exp returns 0 by
// way of its error path) answered at once.
inline float ExpOrZero(float v)
{
    return v < -104.0f ? 0.0f : vmath::Exp(v);
}

// WrightOmega with the logarithm of its top range inline: the lamp network
// is one serial chain, and library calls on it would spill and reload every
// live register.
inline float Omega(float x)
{
    return x > 20.0f ? x - vmath::Log(x) : WrightOmega(x);
}

// Controls of the passive network stay inside the pots' travel.
inline float Unit(float v)
{
    return ClampForIndex(v, 0.0f, 1.0f);
}
} // namespace

velmoraPreamp::velmoraPreamp()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

int32_t velmoraPreamp::BindParameter(const char* name, int32_t index, float* source)
{
    return BindParameterByName(mParams, kParamNames, name, source, index);
}

float velmoraPreamp::LdrResistance(float i)
{
    const float x = i - kLdrKnee;
    if (!(x >= kLdrKnee))
        return kLdrDark;
    const float R = 0.0077567487f * std::pow(x, -2.1311924f) + 690.4372f;
    return R < kLdrDark ? R : kLdrDark; // fmin, NaN giving the dark value
}

CORVANA_AVX2_CLONES void velmoraPreamp::LdrResistances(const float* current, float* resistance, int count)
{
    constexpr int kSpan = 64;
    alignas(16) float base[kSpan];
    alignas(16) float power[kSpan];
    for (int pos = 0; pos < count; pos += kSpan)
    {
        const int n = std::min(kSpan, count - pos);
        const int padded = (n + 3) & ~3;
        for (int k = 0; k < padded; ++k)
        {
            const float x = k < n ? current[pos + k] - kLdrKnee : 1.0f;
            base[k] = x >= kLdrKnee ? x : 1.0f; // a dark lamp's power is not used
        }
        vmath::PowBlock(base, -2.1311924f, power, padded);
        for (int k = 0; k < n; ++k)
        {
            const float x = current[pos + k] - kLdrKnee;
            const float R = 0.0077567487f * power[k] + 690.4372f;
            resistance[pos + k] = !(x >= kLdrKnee) ? kLdrDark : (R < kLdrDark ? R : kLdrDark);
        }
    }
}

CORVANA_AVX2_CLONES void velmoraPreamp::PanningGains(const float* P, const float* J, const float* K,
                                                     const float* q, float* left, float* right, float* slope,
                                                     int count)
{
    // The same IEEE operations as the per-sample form, lane by lane.
    for (int i = 0; i < count; i += 8)
    {
        vmath::F8 j, k, t;
        std::memcpy(&j, J + i, sizeof(j));
        std::memcpy(&k, K + i, sizeof(k));
        std::memcpy(&t, q + i, sizeof(t));
        const vmath::F8 g = 1.0f / (P[2] * k + ((P[4] * k + P[2]) * j + P[0]));
        const vmath::F8 Wn = P[9] * k * j + P[6];
        const vmath::F8 XL = (j * P[8] + (k * P[7] + Wn)) * g * t;
        const vmath::F8 XR = (j * P[7] + (k * P[8] + Wn)) * g * t;
        const vmath::F8 S = (P[3] * k + ((P[5] * k + P[3]) * j + P[1])) * g;
        std::memcpy(left + i, &XL, sizeof(XL));
        std::memcpy(right + i, &XR, sizeof(XR));
        std::memcpy(slope + i, &S, sizeof(S));
    }
}

void velmoraPreamp::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mFs = fs;
    const float K = 2.0f * fs;
    mSlew = 32.0 * (1.0 / static_cast<double>(K)) / 0.1;

    const float K2 = K * K;
    mDen0 = 1.0f + 0.01101f * K + 1e-5f * K2;
    mDenZ = 1.001e-5f * K + 1e-8f * K2;
    mQn0[0] = 1.0f + 1.01e-3f * K + 1e-5f * K2;
    mQnZ[0] = 1e-8f * K + 1e-8f * K2;
    mQn0[1] = 2.0f - 2e-5f * K2;
    mQnZ[1] = -2e-8f * K2;
    mQn0[2] = 1.0f - 1.01e-3f * K + 1e-5f * K2;
    mQnZ[2] = 1e-8f * K2 - 1e-8f * K;
    mQn0[3] = 1.0f - 0.01101f * K + 1e-5f * K2;
    mQnZ[3] = 1e-8f * K2 - 1.001e-5f * K;

    const float g = 220.0f * K;
    const float h = 1.0f / (10000.0f + g);
    const float l = 1.0f / (110000.0f + g);
    mR[0] = (110000.0f - g) * h;
    mR[1] = 0.5f * (110000.0f + g) * h;
    mR[2] = (g - 10000.0f) * h;
    mR[3] = (10000.0f + g) * l;
    mR[4] = (10000.0f - g) * l;
    mR[5] = (g - 110000.0f) * l;

    const float m = 2.5e-5f * K;
    mA[0] = 1.0f / m;
    mA[1] = std::log(1.0f / m) + kL0;
    mA[2] = 1.0f / (1000.0f * m + 1.0f);
    mA[3] = 1.0f - mA[2];
    mA[4] = kL0 - std::log(m + 0.001f);

    mCf0 = 1.0f / (0.008f * K + 1.0f);
    mCf1 = mCf0 * (1.0f - 0.008f * K);
    mCr0 = 1.0f / (0.00175f * K + 1.0f);
    mCr1 = mCr0 * (1.0f - 0.00175f * K);

    // The prewarped corner lies above Nyquist below about 12.1 kHz, where the
    // tangent would turn negative and the band-pass unstable: keep the
    // argument below pi/2.
    const float u = std::tan(std::fmin(37878.79f / K, 1.5f));
    const float v = 2.64e-5f * u * u + 0.001f;
    const float w = 1.0f / (0.0010264f * u + v);
    mBp0 = 0.022f * w * u;
    mBp1 = (5.28e-5f * u * u - 0.002f) * w;
    mBp2 = (v - 0.0010264f * u) * w;

    mPanOff[0] = 1.0f + 0.1f * fs;
    mPanOff[1] = 1.0f - 0.1f * fs;
    mPanOff[2] = 8.512048e-5f + 9.012048e-6f * fs;
    mPanOff[3] = 8.512048e-5f - 9.012048e-6f * fs;
    mPanOff[4] = 6.626506e-9f + 7.726506e-10f * fs;
    mPanOff[5] = 6.626506e-9f - 7.726506e-10f * fs;
    mPanOff[6] = -0.22f * fs;
    mPanOff[7] = -1.9826506e-5f * fs;
    mPanOff[8] = -1.7626506e-5f * fs;
    mPanOff[9] = -1.4578313e-9f * fs;

    mStack.SetSampleRate(fs);

    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    ClearStates();
    UpdateCoefficients(true);
}

void velmoraPreamp::ClearStates()
{
    mV = mB = mT = 0.0;
    mS1 = 1e-6f; // starts the oscillation
    mS2 = 0.0f;
    mOscT = mOscU = 0.0f;
    mNodeB = mNodeP = mNodePd = mJ1 = mJ2 = 0.0f;
    mRfA = mRfB = mRprevA = mRprevB = 0.0f;
    mSb1 = mSb2 = 0.0f;
    for (double& w : mW)
        w = 0.0;
    mOutL = mOutR = 0.0f;
}

void velmoraPreamp::Reset()
{
    ClearStates();
}

void velmoraPreamp::ComputeVibratoOnSet()
{
    const float I = mIntensity;
    const float fs = mFs;
    mPanOn[0] = (1.0f + 0.035054773f * fs) - (0.32472613f + 0.032472614f * fs) * I;
    mPanOn[1] = (1.0f - 0.035054773f * fs) - (0.32472613f - 0.032472614f * fs) * I;
    mPanOn[2] = (8.62989e-5f + 3.2104851e-6f * fs) - (2.7640845e-5f + 2.9264477e-6f * fs) * I;
    mPanOn[3] = (8.62989e-5f - 3.2104851e-6f * fs) - (2.7640845e-5f - 2.9264477e-6f * fs) * I;
    mPanOn[4] = (6.885759e-9f + 2.8214397e-10f * fs) - (2.1517996e-9f + 2.5089986e-10f * fs) * I;
    mPanOn[5] = (6.885759e-9f - 2.8214397e-10f * fs) - (2.1517996e-9f - 2.5089986e-10f * fs) * I;
    mPanOn[6] = (-0.0771205f + 0.07143975f * I) * fs;
    mPanOn[7] = (-7.063067e-6f + 6.4381848e-6f * I) * fs;
    mPanOn[8] = -5.723787e-6f * fs * (1.0f - I);
    mPanOn[9] = -4.733959e-10f * fs * (1.0f - I);
}

void velmoraPreamp::UpdateCoefficients(bool force)
{
    const float* p = mParams.values;
    if (force || p[kVolume] != mLastVolume)
    {
        mVTarget = LogTaper(Unit(p[kVolume]));
        mLastVolume = p[kVolume];
    }
    mBTarget = Unit(p[kBass]);
    mTTarget = Unit(p[kTreble]);

    if (force || p[kVibratoIntensity] != mLastIntensity)
    {
        mIntensity = ReverseTaper(Unit(p[kVibratoIntensity]));
        mLastIntensity = p[kVibratoIntensity];
        ComputeVibratoOnSet();
        if (mSwitch == 1)
            std::copy(mPanOn, mPanOn + kPanCount, mPanActive);
    }

    const int8_t on = p[kVibratoOn] >= 0.5f ? 1 : 0;
    if (force || on != mSwitch)
    {
        mSwitch = on;
        if (on)
        {
            mDriveScale = 1.0f;
            mDriveOffset = 9.5744e-6f;
            mDriveExp = kL0 + 7.696213f;
            std::copy(mPanOn, mPanOn + kPanCount, mPanActive);
        }
        else
        {
            mDriveScale = 0.81967211f;
            mDriveOffset = 7.8478697e-6f;
            mDriveExp = kL0 + 7.4973617f;
            std::copy(mPanOff, mPanOff + kPanCount, mPanActive);
        }
    }

    if (force || p[kVibratoSpeed] != mLastSpeed)
    {
        mLastSpeed = p[kVibratoSpeed];
        const float Z = (1.0f - ReverseTaper(Unit(p[kVibratoSpeed]))) * 100000.0f;
        const float den = mDen0 + mDenZ * Z;
        for (int k = 0; k < 4; ++k)
            mQ[k] = (mQn0[k] + mQnZ[k] * Z) / den;
        mQ[4] = 1.0f / (0.6802721f - mQ[0]);
    }

    bool trebleChanged = false;
    if (force || mT != mTTarget)
    {
        Glide(mT, mTTarget, mSlew);
        trebleChanged = true;
    }
    bool bassChanged = false;
    if (force || trebleChanged || mB != mBTarget)
    {
        Glide(mB, mBTarget, mSlew);
        bassChanged = true;
    }
    bool volumeChanged = false;
    if (force || bassChanged || mV != mVTarget)
    {
        Glide(mV, mVTarget, mSlew);
        volumeChanged = true;
    }
    if (trebleChanged)
        mStack.Set(mT, mB, mV);
    else if (bassChanged)
    {
        mStack.SetVolume(mV);
        mStack.SetBass(mB);
    }
    else if (volumeChanged)
        mStack.SetVolume(mV);
}

// Per block of 32 samples (one coefficient update): the oscillator and the
// lamp network run sample by sample and keep the two lamp currents; the
// light-dependent resistances, which do not feed back into the network, are
// then computed for the whole block, four at a time; last, the resistance
// filters, the audio path and the panning network run sample by sample.
CORVANA_CONTRACT_BEGIN
CORVANA_AVX2_CLONES int32_t velmoraPreamp::Process(float* const* in, float* const* out,
                                                   const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    constexpr int kChunk = 32; // the update interval: mMask + 1
    alignas(16) float lit[2 * kChunk];
    alignas(16) float resistance[2 * kChunk];
    alignas(32) float J[kChunk], K[kChunk], q[kChunk];
    alignas(32) float left[kChunk], right[kChunk], slope[kChunk];
    const double* sb = mStack.B();
    const double* sa = mStack.A();
    for (int32_t pos = 0; pos < info.frameCount; pos += kChunk)
    {
        const int n = std::min<int32_t>(kChunk, info.frameCount - pos);
        UpdateCoefficients(false);
        const float* x = in[0] + pos;
        float* outL = out[0] + pos;
        float* outR = out[1] + pos;

        for (int k = 0; k < n; ++k)
        {
            // Vibrato oscillator: a delay-free loop solved exactly, then clipped.
            const float o = Clamp8(mQ[4] * mS1);
            const float y = Product(mQ[0], o) + mS1;
            mS1 = Product(o - y, mQ[1]) + mS2;
            mS2 = Product(mQ[2], o) - Product(y, mQ[3]);
            float vib = Clamp8(Product(mR[2], mOscU) + (Product(o, mR[1]) + Product(mR[0], mOscT)));
            mOscT = Product(mOscT, mR[5]) + (Product(mOscU, mR[4]) + Product(mR[3], vib));
            mOscU = vib;

            // Lamps driven in opposite phase.
            vib *= mDriveScale;
            const float C = vib + mDriveOffset;
            const float W = vib - mDriveOffset;
            const float X = mDriveExp;
            const float p = mNodeP;
            const float pd = mNodePd;
            float b;
            if (mNodeB > 0.0f)
            {
                b = C - kVt * Omega((C - p) * kInvVt + X);
                if (b < 0.0f)
                    b = W + kVt * Omega(X + (pd - W) * kInvVt);
            }
            else
            {
                b = W + kVt * Omega((pd - W) * kInvVt + X);
                if (b > 0.0f)
                    b = C - kVt * Omega(X + (C - p) * kInvVt);
            }

            auto dark1 = [&]
            {
                const float c1 = mA[0] * mJ1 + p;
                return c1 + kVt * Omega((b - c1) * kInvVt + mA[1]);
            };
            auto lit1 = [&]
            {
                const float c2 = mA[3] * p + (1000.0f * mJ1 + kVf) * mA[2];
                return c2 + kVt * Omega((b - c2) * kInvVt + mA[4]);
            };
            float c;
            if (p < kVf)
            {
                c = dark1();
                if (c > kVf)
                    c = lit1();
            }
            else
            {
                c = lit1();
                if (c < kVf)
                    c = dark1();
            }

            auto dark2 = [&]
            {
                const float d1 = mA[0] * mJ2 + pd;
                return d1 - kVt * Omega((d1 - b) * kInvVt + mA[1]);
            };
            auto lit2 = [&]
            {
                const float d2 = mA[3] * pd + (1000.0f * mJ2 - kVf) * mA[2];
                return d2 - kVt * Omega((d2 - b) * kInvVt + mA[4]);
            };
            float d;
            if (pd > -kVf)
            {
                d = dark2();
                if (d < -kVf)
                    d = lit2();
            }
            else
            {
                d = lit2();
                if (d > -kVf)
                    d = dark2();
            }

            const float i1 = 1.0476608e-4f * Omega((c - kVf) * 9.545075f);
            const float i2 = 1.0476608e-4f * Omega((-kVf - d) * 9.545075f);
            mJ1 = ExpOrZero((b - c) * kInvVt + kLs) - i1;
            mJ2 = i2 - ExpOrZero((d - b) * kInvVt + kLs);
            mNodeB = b;
            mNodeP = c;
            mNodePd = d;
            lit[k] = i2;
            lit[kChunk + k] = i1;
        }
        for (int k = n; k < kChunk; ++k)
            lit[k] = lit[kChunk + k] = 0.0f;
        LdrResistances(lit, resistance, 2 * kChunk);

        for (int i = 0; i < n; ++i)
        {
            // Light-dependent resistors, each low-passed with a rise and a fall time.
            const float RA = resistance[i];
            const float RB = resistance[kChunk + i];
            const bool riseA = RA > mRfA;
            mRfA = (riseA ? mCr0 : mCf0) * (RA + mRprevA) - (riseA ? mCr1 : mCf1) * mRfA;
            mRprevA = RA;
            const bool riseB = RB > mRfB;
            mRfB = (riseB ? mCr0 : mCf0) * (RB + mRprevB) - (riseB ? mCr1 : mCf1) * mRfB;
            mRprevB = RB;

            // Input band-pass.
            const float n = mBp0 * x[i];
            const float yb = n + mSb1;
            mSb1 = FlushTiny(mSb2 - mBp1 * yb);
            mSb2 = FlushTiny(-(yb * mBp2 + n));

            // Tone stack, transposed direct form II in double precision.
            const double yd = yb;
            const double Q = sb[0] * yd + mW[0];
            for (int k = 0; k < 4; ++k)
                mW[k] = FlushTiny(mW[k + 1] + sb[k + 1] * yd - sa[k + 1] * Q);
            mW[4] = FlushTiny(sb[5] * yd - sa[5] * Q);

            J[i] = mRfA;
            K[i] = mRfB;
            q[i] = static_cast<float>(Q);
        }

        // Panning network: its gains, which do not feed back, eight samples
        // at a time, then the two output sections sample by sample.
        for (int i = n; i < kChunk && (i & 7) != 0; ++i)
            J[i] = K[i] = q[i] = 0.0f;
        PanningGains(mPanActive, J, K, q, left, right, slope, (n + 7) & ~7);
        float oL = mOutL, oR = mOutR;
        for (int i = 0; i < n; ++i)
        {
            const float yL = oL + left[i];
            oL = FlushTiny(-(slope[i] * yL + left[i]));
            const float yR = oR + right[i];
            oR = FlushTiny(-(slope[i] * yR + right[i]));
            outL[i] = 0.02f * yL;
            outR[i] = 0.02f * yR;
        }
        mOutL = oL;
        mOutR = oR;
    }
    return 0;
}
CORVANA_CONTRACT_END

void velmoraPreamp::Init(int32_t)
{
    mInitialised = 1;
    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.values[k] = 0.0f;
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    Reset();
}

} // namespace Vantrel::dsp
