#pragma once

#include "dsp/AmpValveStage.h"

namespace Vantrel::dsp
{

// The guitar amplifier's reverb mixing network: the first section's output and
// the reverb return meet at the reverb potentiometer and drive the second
// valve; the network's nodes also give the reverb send.
class AmpReverbMixer
{
public:
    AmpReverbMixer() : mValve(820.0f) {}

    void SetSampleRate(float K, float ks);
    // The smoothed "reverbLevel" r.
    void SetReverb(float r);
    void Reset();

    AmpValveStage& Valve() { return mValve; }
    const AmpValveStage& Valve() const { return mValve; }

    // One sample: aX from the tone stack, rr the reverb return. Writes the
    // reverb send and returns the third section's grid voltage.
    float Process(float aX, float rr, float& send);

private:
    AmpValveStage mValve;
    AmpValveCoefficients mValveCoefficients;
    float mRm = 0, mY1 = 0, mGj = 0, mZg = 0, mRs = 0, mHh = 0, mZc = 0;
    float mR[23] = {};
    float mM1 = 0, mM2 = 0, mM3 = 0, mM4 = 0;
};

} // namespace Vantrel::dsp
