/*
 * Morphs between five vowels by moving a point on a unit square and filtering stereo audio through
 * five parallel band-passes. Each block, Process polls the parameters, turns the point around the
 * centre if the LFO is on, and weighs the vowels by their distance from it. The weighted formants
 * become the band frequencies, from which the bank derives its coefficients before it mixes the
 * bands with the dry signal. The bank and the weights carry smoothed state from call to call, so
 * glide times depend on the block length.
 */
#include "AudioFramework/dsp/VocalFilterModule.h"

#include <cmath>

namespace Vantrel::dsp
{

namespace
{
inline float Clamp01(float v)
{
    return ClampForIndex(v, 0.0f, 1.0f);
}

constexpr float kFormants[5][5] = {{800.0f, 1150.0f, 2900.0f, 3900.0f, 4950.0f},
                                   {376.0f, 1200.0f, 2100.0f, 2900.0f, 4000.0f},
                                   {270.0f, 2140.0f, 2950.0f, 3900.0f, 4950.0f},
                                   {450.0f, 800.0f, 2830.0f, 3800.0f, 4950.0f},
                                   {200.0f, 1500.0f, 2100.0f, 3500.0f, 4950.0f}};
} // namespace

void XYPoint::Set(float nx, float ny)
{
    x = Clamp01(nx);
    y = Clamp01(ny);
    // The comparison uses clamped values: after (1, 0.5), setting (1.2, 0.5) does not raise the
    // flag.
    if (x != lastX || y != lastY)
        changed = 1;
    lastX = x;
    lastY = y;
}

bool XYPoint::Get(float& ox, float& oy)
{
    ox = x;
    oy = y;
    const bool was = changed != 0;
    // Reading consumes the flag, so only the first reader after a move sees true.
    changed = 0;
    return was;
}

void VowelFormants::Load(int vowel, int variant, float* formants)
{
    // An invalid vowel or variant leaves the caller's array untouched.
    if (vowel < 0 || vowel > 4)
        return;
    if (variant != 0 && variant != 1)
        return;
    for (int i = 0; i < 5; ++i)
        formants[i] = kFormants[vowel][i];
    // Variant 1 differs from variant 0 only here, with a first formant of 150 Hz instead of 200
    // Hz.
    if (variant == 1 && vowel == 4)
        formants[0] = 150.0f;
}

void FormantBank::ComputeCoefficients(float inverseRate)
{
    for (int i = 0; i < kCount; ++i)
    {
        const float w = frequency[i] * 6.2831855f * inverseRate;
        const float s = std::sin(w);
        const float c = std::cos(w);
        // Bandwidth counts tenths of an octave: a value of 5 is half an octave. A zero sine, as at
        // frequency 0, would divide by zero, so alpha becomes 0 and the band falls silent.
        const float alpha = s == 0.0f ? 0.0f : std::sinh(w * (bandwidth[i] * 0.6931472f * 0.05f) / s) * s;
        const float d = 1.0f / std::fmax(1e-7f, 1.0f + alpha);
        // Dividing by 1 + alpha gives the band-pass unity gain at its centre, whatever its width.
        b0[i] = alpha * d;
        b1[i] = 0.0f;
        b2[i] = -alpha * d;
        a1[i] = -2.0f * c * d;
        a2[i] = (1.0f - alpha) * d;
    }
}

void FormantBank::Process(const float* const* in, float* const* out, int32_t n)
{
    auto flush = [](float& v)
    {
        // Clearing the tiny leftovers of a decayed signal keeps slow subnormal arithmetic out of
        // the recursions.
        v = (v + 1e-28f) - 1e-28f;
        if (std::fabs(v) <= 1e-27f)
            v = 0.0f;
    };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kCount; ++i)
        {
            flush(x1[ch][i]);
            flush(x2[ch][i]);
            flush(y1[ch][i]);
            flush(y2[ch][i]);
        }
    dryWetSmoothed = dryWetSmoothed + (dryWet - dryWetSmoothed) * 0.01f;
    const float m = dryWetSmoothed;
    static constexpr float kGains[kCount] = {1.0f, 0.6f, 0.36f, 0.216f, 0.1296f};
    // The dry part overwrites out before the bands read in again, so the input and output must be
    // separate buffers.
    for (int ch = 0; ch < 2; ++ch)
        for (int32_t j = 0; j < n; ++j)
            out[ch][j] = in[ch][j] * (1.0f - m);
    for (int i = 0; i < kCount; ++i)
    {
        // Coefficients go half of the remaining way to their targets on each call, which softens
        // jumps. A blend of two stable filters stays stable here, because the stable region of a1
        // and a2 is convex.
        sb0[i] += (b0[i] - sb0[i]) * 0.5f;
        sb1[i] += (b1[i] - sb1[i]) * 0.5f;
        sb2[i] += (b2[i] - sb2[i]) * 0.5f;
        sa1[i] += (a1[i] - sa1[i]) * 0.5f;
        sa2[i] += (a2[i] - sa2[i]) * 0.5f;
        const float g = kGains[i] * 5.0f * m;
        for (int ch = 0; ch < 2; ++ch)
        {
            float ix1 = x1[ch][i], ix2 = x2[ch][i], iy1 = y1[ch][i], iy2 = y2[ch][i];
            for (int32_t j = 0; j < n; ++j)
            {
                const float x = in[ch][j];
                float y = sb0[i] * x + sb1[i] * ix1 + sb2[i] * ix2 - sa1[i] * iy1 - sa2[i] * iy2;
                // Adding and subtracting 1e-25 rounds far smaller values to zero, so this must not
                // be simplified away.
                y = (y + 1e-25f) - 1e-25f;
                ix2 = ix1;
                ix1 = x;
                iy2 = iy1;
                iy1 = y;
                out[ch][j] += y * g;
            }
            x1[ch][i] = ix1;
            x2[ch][i] = ix2;
            y1[ch][i] = iy1;
            y2[ch][i] = iy2;
        }
    }
}

void VocalFilterModule::Init(int32_t)
{
    mInitialised = 1;
    // Makes the next UpdateParameters run in full even if no parameter has changed.
    valid = 0;
    radius = 0.0f;
    mParams.Clear();
    weightSmoothing = inverseRate * 39690.0f;
    for (int k = 0; k < 5; ++k)
    {
        weights[k] = 0.0f;
        smoothedWeights[k] = 0.0f;
        VowelFormants::Load(k, 0, vowels[k].formants);
    }
    static constexpr float kPlaces[5][2] = {
        {0.5f, 0.1f}, {0.7f, 0.3f}, {0.6f, 0.7f}, {0.4f, 0.7f}, {0.3f, 0.3f}};
    for (int k = 0; k < 5; ++k)
        vowels[k].point.Set(kPlaces[k][0], kPlaces[k][1]);
    current.Set(0.5f, 0.5f);
}

bool VocalFilterModule::GetPoint(int index, float& x, float& y)
{
    if (index >= 0 && index < 5)
        return vowels[index].point.Get(x, y);
    // Index 5 is the moving point; 0 to 4 are the vowels.
    if (index == 5)
        return current.Get(x, y);
    x = y = 0.0f;
    return false;
}

void VocalFilterModule::SetPoint(int index, float x, float y)
{
    // A vowel position set here lasts until the next Process, which reloads all five from the
    // parameters.
    if (index >= 0 && index < 5)
        vowels[index].point.Set(x, y);
    else if (index == 5)
    {
        current.Set(x, y);
        // Process scales the point back to this radius, so a stale value would undo the move.
        RecomputeRadius();
    }
}

float VocalFilterModule::SquaredDistance(int index, float x, float y) const
{
    // Any index outside 0 to 4 measures from the moving point.
    const XYPoint& p = index >= 0 && index < 5 ? vowels[index].point : current;
    const float dx = p.x - x;
    const float dy = p.y - y;
    return dx * dx + dy * dy;
}

void VocalFilterModule::RecomputeRadius()
{
    const float c = current.x - 0.5f;
    const float e = current.y - 0.5f;
    radius = std::sqrt(c * c + e * e);
}

void VocalFilterModule::UpdateParameters()
{
    if (!PollParameters(mParams) && valid != 0)
        return;
    const float* v = mParams.values;
    if (FloatBits(v[kLfoRate]) != FloatBits(mLastLfoRate) || valid == 0)
    {
        mLastLfoRate = v[kLfoRate];
        // This is the angle for 32 samples, and Process applies it once per call, so the LFO rate
        // holds for blocks of 32 frames.
        const float a = v[kLfoRate] * 6.2831855f * inverseRate * 32.0f;
        rotationCos = std::cos(a);
        rotationSin = std::sin(a);
    }
    // The point is placed again only when its parameters change; otherwise each poll would cancel
    // the LFO's movement.
    if (FloatBits(v[kCurrentX]) != FloatBits(mLastX) || FloatBits(v[kCurrentY]) != FloatBits(mLastY))
    {
        mLastX = v[kCurrentX];
        mLastY = v[kCurrentY];
        SetPoint(5, v[kCurrentX], v[kCurrentY]);
    }
    valid = 1;
}

int32_t VocalFilterModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                   const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    if (fs != sampleRate)
    {
        sampleRate = fs;
        inverseRate = 1.0f / fs;
        // The rotation step depends on the rate, so it has to be computed again.
        valid = 0;
        // At 44100 Hz this is 0.9, so the weights cover 90 percent of the remaining distance per
        // block.
        weightSmoothing = inverseRate * 39690.0f;
    }
    UpdateParameters();
    const float* v = mParams.values;
    for (int k = 0; k < 5; ++k)
        vowels[k].point.Set(v[kVowelX + k], v[kVowelY + k]);
    const float bw = (1.0f - Clamp01(v[kResonance])) * 5.0f + 0.05f;
    for (float& b : bank.bandwidth)
        b = bw;
    bank.dryWet = Clamp01(v[kDryWet]);

    float c = current.x - 0.5f;
    float e = current.y - 0.5f;
    if (v[kLfoOn] != 0.0f)
    {
        c = c * rotationCos - e * rotationSin;
        e = e * rotationCos + rotationSin * c;
    }
    const float r = std::sqrt(c * c + e * e);
    // Rescaling to the stored radius stops the orbit from drifting over many steps. A point at the
    // centre has r = 0 and stays there.
    const float scale = r == 0.0f ? 1.0f : radius / r;
    current.Set(c * scale + 0.5f, e * scale + 0.5f);
    // Set clamps to the square, so the radius is measured again: a point sent from (1, 1) to (0.5,
    // 1.207) lands on (0.5, 1) and its radius falls from 0.707 to 0.5.
    RecomputeRadius();

    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
    {
        const float dx = current.x - vowels[k].point.x;
        const float dy = current.y - vowels[k].point.y;
        float w = 1.0f - (dx * dx + dy * dy);
        // Five squarings raise w to the 32nd power, so near vowels dominate: a squared distance of
        // 0.1 gives 0.9^32, about 0.034.
        for (int s = 0; s < 5; ++s)
            w = w * w;
        // The floor keeps the sum above zero for the division below.
        weights[k] = std::fmax(w, 1e-7f);
        sum += weights[k];
    }
    for (int k = 0; k < 5; ++k)
    {
        weights[k] /= sum;
        smoothedWeights[k] = smoothedWeights[k] + weightSmoothing * (weights[k] - smoothedWeights[k]);
    }
    for (int i = 0; i < FormantBank::kCount; ++i)
    {
        float f = 0.0f;
        for (int k = 0; k < 5; ++k)
            f += smoothedWeights[k] * vowels[k].formants[i];
        bank.frequency[i] = f;
    }
    bank.ComputeCoefficients(inverseRate);
    bank.Process(in, out, info.frameCount > 0 ? info.frameCount : 0);
    return 0;
}

} // namespace Vantrel::dsp
