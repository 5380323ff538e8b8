#pragma once

#include "AudioFramework/dsp/AmpValveStage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::dsp
{

// The guitar amplifier's first section: the first valve with the passive
// treble / middle / bass network as its load, then the volume potentiometer
// with its bright capacitor. A state-space form of the network discretised by
// the bilinear transform; four of its states are double precision.
class AmpToneStack
{
public:
    AmpToneStack() : mValve(1500.0f) {}

    void SetSampleRate(float K, float ks);
    // Smoothed controls: volume a, bright 0..1, treble, middle and bass (the
    // tapered knob values, bass at least 1e-4).
    void SetVolumeBright(float volume, float bright);
    void SetTone(float treble, float mid);
    void SetBass(float bass);
    // Recomputes what depends on all five; call after any of the above.
    void UpdateCombined();
    void Reset();

    AmpValveStage& Valve() { return mValve; }
    const AmpValveStage& Valve() const { return mValve; }
    // One sample: gin is the input network's output; returns aX. Process is
    // the plain form; ProcessRows gives the same bits with four of the
    // network's rows (W, D, X, T) as one vector.
    float Process(float gin) { return Run<false>(gin); }
    float ProcessRows(float gin) { return Run<true>(gin); }

    // ProcessRows in two halves around the valve's solve, for a loop that
    // solves several valves at once: Begin returns the open-circuit voltage
    // for the valve, Finish takes the valve's plate voltage and returns aX.
    struct Pending
    {
        double q;
        float o, qf, sv, st, su, r;
    };
    __attribute__((always_inline)) float Begin(Pending& p);
    template <bool kRows> __attribute__((always_inline)) float Finish(const Pending& p, float pv);
    const AmpValveCoefficients& ValveCoefficients() const { return mValveCoefficients; }

private:
    template <bool kRows> __attribute__((always_inline)) float Run(float gin);

    struct Row
    {
        float o, r, q, v, t, u;
        float Apply(float o_, float r_, float q_, float v_, float t_, float u_) const
        {
            return o * o_ + r * r_ - q * q_ - v * v_ - t * t_ - u * u_;
        }
    };

    AmpValveStage mValve;
    AmpValveCoefficients mValveCoefficients;

    float mZ1 = 0, mZ2 = 0, mZ3 = 0, mKM = 0;
    // Volume and bright network.
    float mZv = 1, mF1 = 0, mF2 = 0, mH1 = 0, mH2 = 0, mH3 = 0, mH4 = 0, mH5 = 0, mH6 = 0;
    // Treble and middle.
    float mKa = 0, mKb = 0, mKc = 0, mKd = 0, mKe = 0, mKf = 0, mKh = 0;
    // Bass.
    float mRb = 0, mMm = 0, mKi = 0;
    float mKg = 0;
    Row mN{}, mW{}, mD{}, mG{}, mT{}, mX{};
    // The rows W, D, X and T by column: each lane sums its row's products in
    // the row's own order.
    alignas(16) float mColO[4] = {}, mColR[4] = {}, mColQ[4] = {}, mColV[4] = {}, mColT[4] = {},
                      mColU[4] = {};

    double mD1 = 0, mD2 = 0, mD3 = 0, mD4 = 0;
    float mHa = 0, mHb = 0, mSv = 0, mSt = 0, mSt2 = 0, mSu = 0, mSu2 = 0;
};

// Inline for the amplifier's per-sample loop, like the valve's solve.
__attribute__((always_inline)) inline float AmpToneStack::Begin(Pending& p)
{
    p.o = mF2 * mHb + mF1 * mHa;
    p.q = (mD4 + mD3 - mD1) * static_cast<double>(mKe) + mD1 - (mD3 - mD1);
    p.qf = static_cast<float>(p.q);
    mSt = mSt - (mSt2 + mSt) * mKe;
    mSu = mSu - (mSu2 + mSu) * mKe;
    p.sv = mSv;
    p.st = mSt;
    p.su = mSu;
    p.r = mN.Apply(p.o, 0.0f, p.qf, p.sv, p.st, p.su);
    return p.r;
}

template <bool kRows> __attribute__((always_inline)) inline float AmpToneStack::Run(float gin)
{
    Pending p;
    const float r = Begin(p);
    float w;
    const float pv = mValve.Solve(mValveCoefficients, r, gin, w);
    return Finish<kRows>(p, pv);
}

template <bool kRows>
__attribute__((always_inline)) inline float AmpToneStack::Finish(const Pending& p, float pv)
{
    const double q = p.q;
    const float o = p.o, qf = p.qf, sv = p.sv, st = p.st, su = p.su, r = p.r;
    const float V1 = mValve.Supply();
    const float r2 = (mValveCoefficients.a - 1.0f) * (r - V1) + pv;

    float aW, aD, aX4, aT;
#if defined(__SSE2__)
    if constexpr (kRows)
    {
        __m128 acc = _mm_add_ps(_mm_mul_ps(_mm_load_ps(mColO), _mm_set1_ps(o)),
                                _mm_mul_ps(_mm_load_ps(mColR), _mm_set1_ps(r2)));
        acc = _mm_sub_ps(acc, _mm_mul_ps(_mm_load_ps(mColQ), _mm_set1_ps(qf)));
        acc = _mm_sub_ps(acc, _mm_mul_ps(_mm_load_ps(mColV), _mm_set1_ps(sv)));
        acc = _mm_sub_ps(acc, _mm_mul_ps(_mm_load_ps(mColT), _mm_set1_ps(st)));
        acc = _mm_sub_ps(acc, _mm_mul_ps(_mm_load_ps(mColU), _mm_set1_ps(su)));
        aW = _mm_cvtss_f32(acc);
        aD = _mm_cvtss_f32(_mm_shuffle_ps(acc, acc, _MM_SHUFFLE(1, 1, 1, 1)));
        aX4 = _mm_cvtss_f32(_mm_movehl_ps(acc, acc));
        aT = _mm_cvtss_f32(_mm_shuffle_ps(acc, acc, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    else
#endif
    {
        aW = mW.Apply(o, r2, qf, sv, st, su);
        aD = mD.Apply(o, r2, qf, sv, st, su);
        aX4 = mX.Apply(o, r2, qf, sv, st, su);
        aT = mT.Apply(o, r2, qf, sv, st, su);
    }
    const float aX = mH6 * mHa + mH5 * mHb + mH4 * aW;

    const double d1Old = mD1;
    mD1 = q - (static_cast<double>(aD) + q) * static_cast<double>(mKf);
    const float suNew = su - (aX4 + su) * mKh;
    const float haOld = mHa;
    mHa = aX - mHa;
    const float stNew = st - (aT + st) * mKg;
    mHb = mH3 * haOld + mH2 * mHb + mH1 * aW - mHb;
    mSv = sv - (mG.Apply(o, r2, qf, sv, st, su) + sv) * mKi;
    mD4 = d1Old - q;
    mD3 = mD2;
    mD2 = q;
    mSt2 = st;
    mSu2 = su;
    mSt = stNew;
    mSu = suNew;
    return aX;
}

} // namespace Vantrel::dsp
