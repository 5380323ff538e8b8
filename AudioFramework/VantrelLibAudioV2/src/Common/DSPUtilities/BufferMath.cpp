/*
 * Provides block mixing with fixed or ramped gains, an envelope follower, table-based pitch and
 * decay curves, breakpoint interpolation and random numbers. The mixers handle kBlock samples per
 * call and keep no state, so a ramp continues smoothly only if the caller starts the next block at
 * the previous end gain. The two lookup tables are filled once, when their constants are
 * constructed, and then only read. The random helpers share the state of std::rand, which is
 * seeded by RandomSeed or by the first use of RandomGenerator::Instance.
 */
#include "BufferMath.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace Vantrel::BufferMath
{

namespace
{

struct SSemitoneTable
{
    float mValues[kSemitoneTableSize];
    SSemitoneTable()
    {
        // Entry 120 is ratio 1. Values are rounded to six decimals, so an octave up, entry 132, is
        // 1.999998 and entry 0 is 0.000977.
        for (int j = 0; j < kSemitoneTableSize; ++j)
            mValues[j] = static_cast<float>(std::round(std::pow(1.059463, j - 120) * 1e6) / 1e6);
    }
};

const SSemitoneTable kSemitones;

struct SDecayTable
{
    float mValues[33];
    SDecayTable()
    {
        const double floorValue = std::exp(-93.0 / 16.0);
        // Subtracting the value at k = 31 and rescaling makes the curve run from exactly 1 at k =
        // 0 to 0 at k = 31; k = 16 gives about 0.047.
        for (int k = 0; k < 32; ++k)
            mValues[k] = static_cast<float>((std::exp(-3.0 * k / 16.0) - floorValue) / (1.0 - floorValue));
        mValues[31] = 0.0f;
        // A spare entry, so that DecayCurve can read t[i + 1] when x is 31.
        mValues[32] = 0.0f;
    }
};

const SDecayTable kDecay;

// This is 1 / kBlock and has to change with it, or ramps would miss their end gain.
constexpr float kStep = 0.03125f;

} // namespace

// Each sample is read before the same index is written, which is why dst may equal src. Buffers
// that overlap at an offset would not work.
void Gain(float* dst, const float* src, float g)
{
    for (int k = 0; k < kBlock; ++k)
        dst[k] = src[k] * g;
}

void Mix2(float* dst, const float* x1, const float* x2, float g1, float g2)
{
    for (int k = 0; k < kBlock; ++k)
        dst[k] = x1[k] * g1 + x2[k] * g2;
}

void Mix3(float* dst, const float* x1, const float* x2, const float* x3, float g1, float g2, float g3)
{
    for (int k = 0; k < kBlock; ++k)
        dst[k] = (x1[k] * g1 + x2[k] * g2) + x3[k] * g3;
}

void Mix4(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, float g1, float g2,
          float g3, float g4)
{
    for (int k = 0; k < kBlock; ++k)
        dst[k] = ((x1[k] * g1 + x2[k] * g2) + x3[k] * g3) + x4[k] * g4;
}

void Mix5(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, const float* x5,
          float g1, float g2, float g3, float g4, float g5)
{
    for (int k = 0; k < kBlock; ++k)
        dst[k] = (((x1[k] * g1 + x2[k] * g2) + x3[k] * g3) + x4[k] * g4) + x5[k] * g5;
}

void Mix2Ramp(float* dst, const float* x1, const float* x2, float s1, float s2, float e1, float e2)
{
    const float d1 = (e1 - s1) * kStep;
    const float d2 = (e2 - s2) * kStep;
    float g1 = s1;
    float g2 = s2;
    for (int k = 0; k < kBlock; ++k)
    {
        // The gain is used before it is stepped: a ramp from 0 to 1 starts at 0 and applies
        // 0.96875 to sample 31.
        dst[k] = x1[k] * g1 + x2[k] * g2;
        g1 += d1;
        g2 += d2;
    }
}

void Mix3Ramp(float* dst, const float* x1, const float* x2, const float* x3, float s1, float s2, float s3,
              float e1, float e2, float e3)
{
    const float d1 = (e1 - s1) * kStep, d2 = (e2 - s2) * kStep, d3 = (e3 - s3) * kStep;
    float g1 = s1, g2 = s2, g3 = s3;
    for (int k = 0; k < kBlock; ++k)
    {
        dst[k] = (x1[k] * g1 + x2[k] * g2) + x3[k] * g3;
        g1 += d1;
        g2 += d2;
        g3 += d3;
    }
}

void Mix4Ramp(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, float s1,
              float s2, float s3, float s4, float e1, float e2, float e3, float e4)
{
    const float d1 = (e1 - s1) * kStep, d2 = (e2 - s2) * kStep, d3 = (e3 - s3) * kStep,
                d4 = (e4 - s4) * kStep;
    float g1 = s1, g2 = s2, g3 = s3, g4 = s4;
    for (int k = 0; k < kBlock; ++k)
    {
        dst[k] = ((x1[k] * g1 + x2[k] * g2) + x3[k] * g3) + x4[k] * g4;
        g1 += d1;
        g2 += d2;
        g3 += d3;
        g4 += d4;
    }
}

void Mix5Ramp(float* dst, const float* x1, const float* x2, const float* x3, const float* x4, const float* x5,
              float s1, float s2, float s3, float s4, float s5, float e1, float e2, float e3, float e4,
              float e5)
{
    const float d1 = (e1 - s1) * kStep, d2 = (e2 - s2) * kStep, d3 = (e3 - s3) * kStep,
                d4 = (e4 - s4) * kStep, d5 = (e5 - s5) * kStep;
    float g1 = s1, g2 = s2, g3 = s3, g4 = s4, g5 = s5;
    for (int k = 0; k < kBlock; ++k)
    {
        // Here the gains step before use, so a ramp from 0 to 1 applies 0.03125 to sample 0 and 1
        // to sample 31.
        g1 += d1;
        g2 += d2;
        g3 += d3;
        g4 += d4;
        g5 += d5;
        dst[k] = (((x1[k] * g1 + x2[k] * g2) + x3[k] * g3) + x4[k] * g4) + x5[k] * g5;
    }
}

// Takes the source first, unlike Gain. Four interleaved gains each advance by four steps: from 0
// to 1 they start at 0, 0.03125, 0.0625 and 0.09375 and grow by 0.125, so sample 5 uses lane 1 at
// 0.15625.
void GainRamp(const float* src, float* dst, float s, float e)
{
    const float d = (e - s) * kStep;
    float lane[4] = {s, s + d, s + 2.0f * d, s + 3.0f * d};
    const float group = 4.0f * d;
    for (int j = 0; j < kBlock; j += 4)
    {
        for (int l = 0; l < 4; ++l)
        {
            dst[j + l] = src[j + l] * lane[l];
            lane[l] += group;
        }
    }
}

void StereoMix2(const SStereoBlock& x, const SStereoBlock& y, const SStereoBlock& out, float gxL, float gxR,
                float gyL, float gyR)
{
    for (int k = 0; k < kBlock; ++k)
    {
        out.mLeft[k] = x.mLeft[k] * gxL + y.mLeft[k] * gyL;
        out.mRight[k] = x.mRight[k] * gxR + y.mRight[k] * gyR;
    }
}

void StereoMix2Ramp(const SStereoBlock& x, const SStereoBlock& y, const SStereoBlock& out, float sxL,
                    float sxR, float exL, float exR, float syL, float syR, float eyL, float eyR)
{
    const float s[4] = {sxL, sxR, syL, syR};
    const float e[4] = {exL, exR, eyL, eyR};
    // Rows are x left, x right, y left and y right; columns are the four interleaved lanes, as in
    // GainRamp.
    float g[4][4];
    float group[4];
    for (int i = 0; i < 4; ++i)
    {
        const float d = (e[i] - s[i]) * kStep;
        for (int l = 0; l < 4; ++l)
            g[i][l] = s[i] + static_cast<float>(l) * d;
        group[i] = 4.0f * d;
    }
    for (int j = 0; j < kBlock; j += 4)
        for (int l = 0; l < 4; ++l)
        {
            const int k = j + l;
            out.mLeft[k] = x.mLeft[k] * g[0][l] + y.mLeft[k] * g[2][l];
            out.mRight[k] = x.mRight[k] * g[1][l] + y.mRight[k] * g[3][l];
            for (int i = 0; i < 4; ++i)
                g[i][l] += group[i];
        }
}

bool ClampTimes(float& attack, float& release)
{
    bool ok = true;
    // The negated test also catches NaN, which a plain less-than would let through.
    if (!(attack >= 0.0001f))
    {
        attack = 0.0001f;
        ok = false;
    }
    if (!(release >= 0.0001f))
    {
        release = 0.0001f;
        ok = false;
    }
    return ok;
}

// Moves the state towards the input by a fraction of the difference, mAttack when rising and
// mRelease when falling. With mAttack 0.5 and state 0, inputs 1, 1 give 0.5, 0.75. The state
// carries over to the next call.
void EnvelopeFollower::Process(const float* in, float* out, int n)
{
    for (int k = 0; k < n; ++k)
    {
        const float d = in[k] - mState;
        mState += (d >= 0.0f ? mAttack : mRelease) * d;
        out[k] = mState;
    }
}

const float* SemitoneTable()
{
    return kSemitones.mValues;
}

float SemitoneRatio(float x)
{
    const float* t = kSemitones.mValues;
    if (std::isnan(x))
        return 1.0f;
    if (x >= 192.0f)
        return t[kSemitoneTableSize - 1];
    if (x < -120.0f)
        return t[0];
    // The cast truncates towards zero, so f is negative for negative fractions: -0.5 gives i = 0
    // and weights 1.5 and -0.5. As x is below 192 here, i + 121 is at most 312, the last entry.
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    // At the bottom a negative fraction would read below the table.
    if (i + 120 == 0 && f < 0.0f)
        return t[0];
    return (1.0f - f) * t[i + 120] + f * t[i + 121];
}

// Maps x to a position from 0 to 1 along evenly spaced breakpoints, the inverse of
// BreakpointValue. Values must ascend. For 0, 10, 30 and x = 20, the segment is i = 2 and the
// result (1 + 0.5) / 2 = 0.75. NaN gives 0.
float BreakpointPosition(const float* values, int n, float x)
{
    if (values == nullptr || n < 2)
        return 0.0f;
    if (!(x > values[0]))
        return 0.0f;
    if (x >= values[n - 1])
        return 1.0f;
    int i = 1;
    while (i < n - 1 && !(values[i] > x))
        ++i;
    const float span = values[i] - values[i - 1];
    if (!(span != 0.0f))
        return static_cast<float>(i - 1) / static_cast<float>(n - 1);
    return (static_cast<float>(i - 1) + (x - values[i - 1]) / span) / static_cast<float>(n - 1);
}

float BreakpointValue(const float* values, int n, float t)
{
    if (values == nullptr || n < 1)
        return 0.0f;
    if (n == 1 || t >= 1.0f)
        return values[n - 1];
    if (!(t >= 0.0f))
        return values[0];
    const float a = static_cast<float>(n - 1) * t;
    // For t just below 1 the product can round up to n - 1; the limit keeps i + 1 inside the
    // array.
    int i = static_cast<int>(a);
    if (i > n - 2)
        i = n - 2;
    const float f = a - static_cast<float>(i);
    return f * values[i + 1] + (1.0f - f) * values[i];
}

float DecayCurve(float x)
{
    // NaN is treated as 0, which returns 1, while anything above 31 returns 0.
    if (!(x <= 31.0f))
        x = std::isnan(x) ? 0.0f : 31.0f;
    if (x < 0.0f)
        x = 0.0f;
    const int i = static_cast<int>(x);
    const float* t = kDecay.mValues;
    return t[i] + (t[i + 1] - t[i]) * (x - static_cast<float>(i));
}

void RandomSeed()
{
    // The time has one-second steps, so two seedings within the same second restart the same
    // sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

RandomGenerator::RandomGenerator()
{
    RandomSeed();
}

RandomGenerator& RandomGenerator::Instance()
{
    // Created and seeded on the first call, and not deleted, so the reference stays valid through
    // program exit.
    static RandomGenerator* instance = new RandomGenerator();
    return *instance;
}

// Both ends are included: 1 and 6 give a span of 6 and results 1 to 6. If b is below a, the result
// is a.
int RandomInt(int a, int b)
{
    const int span = b - a + 1;
    return span > 0 ? a + std::rand() % span : a;
}

// The upper end is RAND_MAX times the factor, about 1 where RAND_MAX is 2147483647, so the range
// depends on the platform's library.
float RandomUnit()
{
    return static_cast<float>(std::rand()) * 4.656613e-10f;
}

float RandomRange(float a, float b)
{
    return a + static_cast<float>(std::rand()) * 4.656613e-10f * (b - a);
}

} // namespace Vantrel::BufferMath
