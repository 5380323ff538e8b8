#pragma once

#include <cstdint>

namespace Vantrel
{

// One band of a parametric equaliser after the audio-EQ cookbook. The band
// glides its frequency, bandwidth and gain 10 % a block towards the set
// values and adds a tiny noise (about 1e-20) against denormal numbers.
struct EQBand
{
    enum Type : int32_t
    {
        kLowPass = 0,
        kHighPass = 1,
        kBandPass = 2,
        kPassThrough = 3,
        kPeaking = 4,
        kLowShelf = 5,
        kHighShelf = 6
    };

    int32_t mType = kPeaking;
    float mGainTarget = 0.1f; // the cookbook amplitude A
    float mBandwidthTarget = 0.5f;
    float mFrequencyTarget = 1000.0f;
    float mW0 = 0.0f;
    float mSine = 0.1f;
    float mCosine = 1.0f;
    float mAlpha = 0.0f;
    float mSamplePeriod = 0.0f;
    float mGain = 0.1f;
    float mBandwidth = 0.5f;
    float mFrequency = 1000.0f;
    float mLeft[4] = {}; // x[n-1], x[n-2], y[n-1], y[n-2]
    float mRight[4] = {};
    float mCoefficients[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // b0, b1, b2, a1, a2 over a0

    void Init(float samplePeriod);
    void SetType(int32_t type) { mType = type; }
    void SetGain(float a) { mGainTarget = a; }
    void SetBandwidth(float b);
    void SetFrequency(float f);
    void Compute(bool frequencyChanged, bool bandwidthChanged);
    void ProcessStereo(float* left, float* right, int count);
    void ProcessMono(const float* in, float* out);

    static uint32_t GetNoiseSeed();
    static void SetNoiseSeed(uint32_t seed);
};

} // namespace Vantrel
