#pragma once

#include "dsp/AmpValveStage.h"

#include <cstdint>

namespace Vantrel::dsp
{

// The guitar amplifier's last part: the third valve with the tremolo's shunt
// and the pull network, the master volume, the two-half output section, the
// output transformer and the loudspeaker, whose cone velocity it returns.
class AmpOutputStage
{
public:
    AmpOutputStage() : mValve(820.0f) {}

    void SetSampleRate(float K, float ks);
    void SetMaster(float master) { mMg = (1.0f - mTk) * master; }
    // d: 0 pushed .. 1 pulled.
    void SetPull(float d);
    // The smoothed, tapered intensity.
    void SetIntensity(float intensity);
    void Reset();

    AmpValveStage& Valve() { return mValve; }
    const AmpValveStage& Valve() const { return mValve; }
    float Ri() const { return mRi; }

    // One sample: ldr is the light-dependent resistance, g3 the grid voltage.
    // Returns the cone velocity.
    float Process(float ldr, float g3);

private:
    AmpValveStage mValve;
    float mK = 0;
    float mLa = 0, mLb = 0, mLc = 0, mLd = 0, mLe = 0, mLf = 0;
    float mUa = 0, mUb = 0, mUc = 0, mUd = 0, mUe = 0, mUf = 0;
    float mTa = 0, mTb = 0, mTc = 0, mTd = 0, mTe = 0, mTf = 0, mTg = 0, mTk = 0;
    float mMg = 0;
    float mGp = 0, mPa = 0, mPb = 0;
    float mRi = 0, mZs = 0, mSc = 0;

    // The valve's coefficients for the last load seen: without tremolo the
    // load stays the same from sample to sample.
    AmpValveCoefficients mLoad{};
    uint32_t mLoadBits = 0;
    bool mLoadValid = false;

    float mH1 = 0, mH2 = 0;
    float mS[10] = {};
    float mPa_[4] = {};
    float mPb_[4] = {};
};

} // namespace Vantrel::dsp
