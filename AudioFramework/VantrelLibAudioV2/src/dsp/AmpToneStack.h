#pragma once

#include "dsp/AmpValveStage.h"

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
    // One sample: gin is the input network's output; returns aX.
    float Process(float gin);

private:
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

    double mD1 = 0, mD2 = 0, mD3 = 0, mD4 = 0;
    float mHa = 0, mHb = 0, mSv = 0, mSt = 0, mSt2 = 0, mSu = 0, mSu2 = 0;
};

// Inline for the amplifier's per-sample loop, like the valve's solve.
__attribute__((always_inline)) inline float AmpToneStack::Process(float gin)
{
    const float o = mF2 * mHb + mF1 * mHa;
    const double q = (mD4 + mD3 - mD1) * static_cast<double>(mKe) + mD1 - (mD3 - mD1);
    const float qf = static_cast<float>(q);
    mSt = mSt - (mSt2 + mSt) * mKe;
    mSu = mSu - (mSu2 + mSu) * mKe;
    const float sv = mSv;
    const float st = mSt;
    const float su = mSu;

    const float r = mN.Apply(o, 0.0f, qf, sv, st, su);
    float w;
    const float V1 = mValve.Supply();
    const float pv = mValve.Solve(mValveCoefficients, r, gin, w);
    const float r2 = (mValveCoefficients.a - 1.0f) * (r - V1) + pv;

    const float aW = mW.Apply(o, r2, qf, sv, st, su);
    const float aX = mH6 * mHa + mH5 * mHb + mH4 * aW;

    const double d1Old = mD1;
    mD1 = q - (static_cast<double>(mD.Apply(o, r2, qf, sv, st, su)) + q) * static_cast<double>(mKf);
    const float suNew = su - (mX.Apply(o, r2, qf, sv, st, su) + su) * mKh;
    const float haOld = mHa;
    mHa = aX - mHa;
    const float stNew = st - (mT.Apply(o, r2, qf, sv, st, su) + st) * mKg;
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
