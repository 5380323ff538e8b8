/*
 * Sums the stereo input to mono, splits it into a low and a high band, and gives each band its own
 * rotating loudness and pan, with a swinging echo on the high band. Process handles a rate change
 * first, then lets UpdateParameters turn the raw parameters into coefficients, in place in
 * mParams.values, and then runs the sample loop. Angles, speeds, filter states and the ring carry
 * over between blocks. Reset clears valid, so the next block derives its coefficients afresh.
 */
#include "AudioFramework/dsp/RotarySpeakerModule.h"

#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

namespace
{
float LimitDepth(float depth)
{
    return ClampForIndex(depth, 0.0f, RotarySpeakerModule::kMaxHighDepth);
}

inline float Cube(float x)
{
    return x * x * x;
}
} // namespace

void RotarySpeakerModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void RotarySpeakerModule::Reset()
{
    sampleRate = 0.0f;
    // At 0 this tells Process that there is no earlier rate to rescale from.
    inverseRate = 0.0f;
    crossover[0] = crossover[1] = 0.0f;
    highSpeed = lowSpeed = lowAngle = 0.0f;
    // Close to a quarter turn, so the high band's cosine starts near 0 and not at its peak.
    highAngle = 1.6f;
    std::memset(ring, 0, sizeof ring);
    writeIndex = 0;
    chp = chpStep = clp = clpStep = shp = shpStep = slp = slpStep = 0.0f;
    valid = 0;
}

int32_t RotarySpeakerModule::SpeedMode(float discreteSpeed)
{
    // Truncation splits the range in thirds: 0.2 gives 0.6 and mode 0, 0.5 gives 1.5 and mode 1,
    // and from 2/3 up the limit of 2 holds.
    return static_cast<int32_t>(ClampForIndex(3.0f * discreteSpeed, 0.0f, 2.0f));
}

void RotarySpeakerModule::UpdateParameters(float fs)
{
    float* v = mParams.values;
    // The early return also guards the in-place conversions below, which would square or scale an
    // already converted value a second time.
    if (!PollParameters(mParams) && valid != 0)
        return;
    const float ifs = inverseRate;
    {
        const float x = v[kCrossover];
        // A parameter of 0 gives e = -1.92 and a coefficient near 0.988, 1 gives e = -0.19 and
        // about 0.354. The coefficient is the share of the old filter state that is kept, so a
        // higher parameter raises the crossover.
        const float e = (-0.54f * x + 2.27f) * x - 1.92f;
        v[kCrossover] = static_cast<float>(1.0 - std::pow(10.0, static_cast<double>(e)));
    }
    v[kOutputGain] = static_cast<float>(0.4 * std::pow(10.0, 2.0 * v[kOutputGain] - 1.0));
    v[kLowThrob] = 0.9f * v[kLowThrob] * v[kLowThrob];
    v[kHighThrob] = 0.9f * v[kHighThrob] * v[kHighThrob];
    v[kLowWidth] = v[kLowWidth] * v[kLowWidth];
    v[kHighWidth] = v[kHighWidth] * v[kHighWidth];
    // Both factors must already be converted. For throb parameters up to 1 the level is at most
    // 0.9 of the gain, so the gain minus level times cosine in Process stays positive.
    v[kLowLevel] = v[kLowThrob] * v[kOutputGain];
    v[kHighLevel] = v[kHighThrob] * v[kOutputGain];
    // A depth parameter of 1 at 48000 gives about 63 samples before the limit. kHighDepthNorm
    // stays raw so that Process can derive the depth again after a rate change.
    v[kHighDepth] = LimitDepth(v[kHighDepthNorm] * v[kHighDepthNorm] * fs * 0.0013157895f);
    // Now in radians per sample, and needed in this form by the two speed lines below: a parameter
    // of 0.5 gives 2 pi / fs, so a table entry of 6.40 means 6.4 turns per second.
    v[kContinuousSpeed] = 12.566371f * ifs * v[kContinuousSpeed];
    static constexpr float kLowTarget[3] = {5.31f, 0.49f, 0.0f};
    static constexpr float kHighTarget[3] = {6.40f, 0.66f, 0.0f};
    static constexpr float kLowTime[3] = {0.14f, 0.27f, 0.12f};
    static constexpr float kHighTime[3] = {0.09f, 0.18f, 0.10f};
    const int32_t mode = SpeedMode(v[kDiscreteSpeed]);
    v[kLowMomentum] = static_cast<float>(std::pow(10.0, static_cast<double>(-ifs / kLowTime[mode])));
    v[kHighMomentum] = static_cast<float>(std::pow(10.0, static_cast<double>(-ifs / kHighTime[mode])));
    v[kLowSpeed] = kLowTarget[mode] * v[kContinuousSpeed];
    v[kHighSpeed] = kHighTarget[mode] * v[kContinuousSpeed];
    valid = 1;
}

int32_t RotarySpeakerModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                     const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    float* v = mParams.values;
    if (fs != sampleRate)
    {
        sampleRate = fs;
        const float r = 1.0f / fs;
        if (inverseRate != 0.0f)
        {
            // Going from 48000 to 96000 gives q = 0.5: the momentum, a power of ten in the inverse
            // rate, becomes its square root, and the speeds per sample halve.
            const float q = r / inverseRate;
            v[kLowMomentum] = std::pow(v[kLowMomentum], q);
            v[kHighMomentum] = std::pow(v[kHighMomentum], q);
            v[kLowSpeed] *= q;
            v[kHighSpeed] *= q;
        }
        v[kHighDepth] = LimitDepth(v[kHighDepthNorm] * v[kHighDepthNorm] * fs * 0.0013157895f);
        inverseRate = r;
    }
    // Has to follow the rate change, because the momentum and speeds are computed from
    // inverseRate.
    UpdateParameters(fs);

    const float lowMomentum = v[kLowMomentum];
    const float highMomentum = v[kHighMomentum];
    const float lt = (1.0f - lowMomentum) * v[kLowSpeed];
    const float ht = (1.0f - highMomentum) * v[kHighSpeed];
    const float coefficient = v[kCrossover];
    const float gain = v[kOutputGain];
    const float lowLevel = v[kLowLevel];
    const float highLevel = v[kHighLevel];
    const float lowWidth = v[kLowWidth];
    const float highWidth = v[kHighWidth];
    const float depth = LimitDepth(v[kHighDepth]);

    // Taking the exact values at the start of each block keeps errors of the linear ramps from
    // building up.
    chp = Cube(static_cast<float>(std::cos(static_cast<double>(highAngle))));
    clp = static_cast<float>(std::cos(static_cast<double>(lowAngle)));
    shp = static_cast<float>(std::sin(static_cast<double>(highAngle)));
    slp = static_cast<float>(std::sin(static_cast<double>(lowAngle)));
    // Starting at 0 makes the first sample compute new ramp steps, so steps left from the last
    // block are not used.
    int32_t k = 0;
    float p1 = crossover[0], p2 = crossover[1];
    int32_t w = writeIndex;
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const float a = in[0][i] + in[1][i];
        if (k == 0)
        {
            lowSpeed = lowSpeed * lowMomentum + lt;
            highSpeed = highSpeed * highMomentum + ht;
            lowAngle += 32.0f * lowSpeed;
            highAngle += 32.0f * highSpeed;
            const double hi = static_cast<double>(highAngle + 32.0f * highSpeed);
            const double lo = static_cast<double>(lowAngle + 32.0f * lowSpeed);
            chpStep = (Cube(static_cast<float>(std::cos(hi))) - chp) * 0.03125f;
            clpStep = (static_cast<float>(std::cos(lo)) - clp) * 0.03125f;
            shpStep = (static_cast<float>(std::sin(hi)) - shp) * 0.03125f;
            slpStep = (static_cast<float>(std::sin(lo)) - slp) * 0.03125f;
            k = 32;
        }
        else
        {
            k = k - 1;
        }
        p1 = (p1 - a) * coefficient + a;
        // The second of two equal one-pole low-passes; p2 is the low band and a - p2 the high
        // band, so the two add up to the input.
        p2 = (p2 - p1) * coefficient + p1;
        float h = (a - p2) * (gain - highLevel * chp);
        const float l = p2 * (gain - lowLevel * clp);
        // The ring is written backwards, so a read at w plus an offset reaches that many samples
        // into the past.
        w = w == 0 ? kRing - 1 : w - 1;
        // chp stays within -1..1 only for finite angles; the read offset is
        // limited to the ring either way.
        const float offset = ClampForIndex((chp + 1.0f) * depth, 0.0f, 2.0f * kMaxHighDepth);
        const float d = offset + static_cast<float>(w);
        const int32_t ii = static_cast<int32_t>(d);
        const float f = d - static_cast<float>(ii);
        int32_t first, second;
        if (ii < kRing - 1)
        {
            first = ii;
            second = ii + 1;
        }
        else if (ii == kRing - 1)
        {
            first = kRing - 1;
            second = 0;
        }
        else
        {
            // Past the end the index wraps: w = kRing - 1 with an offset of 1.5 gives ii = kRing,
            // which reads slots 0 and 1 at f = 0.5.
            first = ii - kRing;
            second = ii - kRing + 1;
        }
        // Must come before the read, since an offset below 1 reads slot w itself.
        ring[w] = h;
        const float h2 = h + ring[first] + (ring[second] - ring[first]) * f;
        const float c = l + h2;
        // The pan terms enter the two outputs with opposite signs, so they cancel in a mono sum,
        // and the low band leans opposite to the high band for equal sines.
        out[0][i] = c + shp * highWidth * h2 - slp * lowWidth * l;
        out[1][i] = c - shp * highWidth * h2 + slp * lowWidth * l;
        chp += chpStep;
        clp += clpStep;
        shp += shpStep;
        slp += slpStep;
    }
    writeIndex = w;
    lowAngle = static_cast<float>(
        std::fmod(static_cast<double>(lowAngle + static_cast<float>(32 - k) * lowSpeed), 6.2831854820251465));
    highAngle = static_cast<float>(std::fmod(
        static_cast<double>(highAngle + static_cast<float>(32 - k) * highSpeed), 6.2831854820251465));
    // A broken angle (from broken parameters) starts again at rest position.
    if (!std::isfinite(lowAngle))
        lowAngle = 0.0f;
    if (!std::isfinite(highAngle))
        highAngle = 1.6f;
    // Dropping tiny states keeps the filters from decaying into slow subnormal values during
    // silence.
    crossover[0] = std::fabs(p1) > 1e-10f ? p1 : 0.0f;
    crossover[1] = std::fabs(p2) > 1e-10f ? p2 : 0.0f;
    return 0;
}

} // namespace Vantrel::dsp
