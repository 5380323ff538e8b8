#pragma once

#include <cstdint>

namespace Vantrel::dsp
{

// Three-band soft-clipping drive of the amplifier head: the sum of both
// channels is split into high, middle and low bands and each band clipped;
// the difference passes clean.
class fxFatDrive
{
public:
    fxFatDrive() = default;
    virtual ~fxFatDrive() = default;

    // 0 drive, 1 level.
    void SetParameter(int index, float value);
    void Reset() { s1 = s2 = s3 = 0.0f; }
    void Process(const float* inL, const float* inR, float* outL, float* outR, int32_t count);

    float drive = 0.5f;
    float level = 0.5f;
    float k = 3.1622777f;
    float outputGain = 0.9486833f;
    float c2 = 0.06309573f;
    float s2 = 0.0f;
    float d2 = 0.93690425f;
    float c1 = 0.2818383f;
    float s1 = 0.0f;
    float d1 = 0.7181617f;
    float s3 = 0.0f;
};

} // namespace Vantrel::dsp
