#pragma once

#include <cstdint>

namespace Vantrel
{

// Gain, mix and ramp kernels over the kernel's 32-sample blocks, and small
// value helpers. The destination may be one of the sources.
namespace BufferMath
{

constexpr int kBlock = 32;

struct SStereoBlock
{
    float* mLeft;
    float* mRight;
};

void Gain(float* dst, const float* src, float g);
void Mix2(float* dst, const float* x1, const float* x2, float g1, float g2);
void Mix3(float* dst, const float* x1, const float* x2, const float* x3, float g1, float g2, float g3);
void Mix4(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, float g1, float g2,
          float g3, float g4);
void Mix5(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, const float* x5,
          float g1, float g2, float g3, float g4, float g5);
// Gains ramp from s to e by (e - s) / 32 per sample; the end gain is reached
// by the next block (Mix5Ramp reaches it on sample 31).
void Mix2Ramp(float* dst, const float* x1, const float* x2, float s1, float s2, float e1, float e2);
void Mix3Ramp(float* dst, const float* x1, const float* x2, const float* x3, float s1, float s2, float s3,
              float e1, float e2, float e3);
void Mix4Ramp(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, float s1,
              float s2, float s3, float s4, float e1, float e2, float e3, float e4);
void Mix5Ramp(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, const float* x5,
              float s1, float s2, float s3, float s4, float s5, float e1, float e2, float e3, float e4,
              float e5);
void GainRamp(const float* src, float* dst, float s, float e);
void StereoMix2(const SStereoBlock& x, const SStereoBlock& y, const SStereoBlock& out, float gxL, float gxR,
                float gyL, float gyR);
void StereoMix2Ramp(const SStereoBlock& x, const SStereoBlock& y, const SStereoBlock& out, float sxL,
                    float sxR, float exL, float exR, float syL, float syR, float eyL, float eyR);

// Raises each time below 0.0001 to 0.0001; false when either was raised.
bool ClampTimes(float& attack, float& release);

struct EnvelopeFollower
{
    float mAttack = 0.0f;
    float mRelease = 0.0f;
    float mState = 0.0f;

    void Process(const float* in, float* out, int n);
};

// 2^(x / 12) from a 313-entry table over -120..+192 semitones.
float SemitoneRatio(float x);
const float* SemitoneTable();
constexpr int kSemitoneTableSize = 313;

float BreakpointPosition(const float* values, int n, float x);
float BreakpointValue(const float* values, int n, float t);
float DecayCurve(float x);

void RandomSeed();
int RandomInt(int a, int b);
float RandomUnit();
float RandomRange(float a, float b);

class RandomGenerator
{
public:
    static RandomGenerator& Instance();

private:
    RandomGenerator();
};

} // namespace BufferMath

} // namespace Vantrel
