#include "ProcessorTail.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/CabinetConvolver.h"
#include "AudioFramework/dsp/CircuitConvolver.h"
#include "AudioFramework/dsp/ModuleContract.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel
{

namespace
{

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// -90 dBFS, relative to full scale.
const double kSilence = std::pow(10.0, -90.0 / 20.0);
constexpr double kTwoPi = 6.283185307179586;

float Cell(const STailSettings& s, int32_t channel)
{
    const float v = s.mCells[channel - FxProcessor::kFirstCellChannel];
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Passes through a loop of gain g (below 1) until what a start of `start`
// leaves is below -90 dBFS.
double PassesBelowSilence(double start, double g)
{
    if (start <= kSilence)
        return 0.0;
    if (g <= 0.0)
        return 1.0;
    return std::ceil(std::log(kSilence / start) / std::log(g));
}

// The engine's damper law at its longest: the lowest key and the largest
// release scale (the model state's own is not part of the settings), then
// the damper's 5 ms glide and the 10 ms fade below -60 dB.
double ReleaseSeconds(const STailSettings& s)
{
    constexpr double kReleaseScale = 2.0;
    const double tmin = 0.045 * std::pow(2.0, 60.0 / 30.0);
    const double tmax = 0.9 * std::pow(2.0, 60.0 / 24.0);
    const double d = std::isfinite(s.mDamperDistance) ? std::clamp<double>(s.mDamperDistance, 0.0, 1.0) : 1.0;
    return kReleaseScale * tmin * std::pow(tmax / tmin, d) + 0.005 + 0.010;
}

// The through-zero flanger: its line is written with the input plus g times
// its own linear read (a convex mix, gain at most 1) up to twice the sweep
// behind, so each sweep's length multiplies the largest value by at most |g|;
// a full-scale input leaves at most 1 / (1 - |g|), the equal-power mix at
// most sqrt 2 of that, and the fixed line holds the input for 5 ms.
double FlangerSeconds(const STailSettings& s)
{
    const double g = std::fabs(Cell(s, FxChannel::kFlangerFeedback) * 1.7 - 0.85);
    const double fs = dsp::ClampSampleRate(s.mRate);
    const double longest = (std::ceil(0.01 * fs) + 1.0) / fs;
    const double passes = PassesBelowSilence(std::sqrt(2.0) / (1.0 - g), g);
    return passes * longest + (std::ceil(0.005 * fs) + 1.0) / fs;
}

// Five all-pass sections with the output fed back through a saturation of
// slope at most 1: each round trip has gain `feedback`, and lasts at most
// four sections' delay at their lowest frequency (10 Hz, where the delay is
// (1 + P) / (1 - P) samples) and a sample. The sections themselves ring out
// as their pole, 10 dB more for the all-passes' overshoot each.
double PhaserSeconds(const STailSettings& s)
{
    const double feedback = Cell(s, FxChannel::kPhaserFeedback);
    if (feedback >= 1.0)
        return kInfinite;
    const double fs = dsp::ClampSampleRate(s.mRate);
    const double x = -kTwoPi * 10.0 / fs;
    const double pole = 1.0 + x + x * x / 2.0 + x * x * x / 6.0;
    const double sectionDelay = (1.0 + pole) / (1.0 - pole);
    const double trip = 4.0 * sectionDelay + 1.0;
    const double ring = std::log(kSilence * std::pow(10.0, -10.0 / 20.0)) / std::log(pole);
    const double smoothing = 0.04;
    return (PassesBelowSilence(1.0, feedback) * trip + 5.0 * ring) / fs + smoothing;
}

// No feedback: its longest read, the delay at its largest modulation plus
// the largest stereo offset, and the quadratic read's two samples.
double ChorusSeconds(const STailSettings& s)
{
    const double fs = dsp::ClampSampleRate(s.mRate);
    return 0.025 * std::pow(4.0, 0.4) + 2.0 * 0.05 + 3.0 / fs;
}

double DelaySeconds(const STailSettings& s)
{
    const dsp::AnalogDelay::SEchoBound bound = dsp::AnalogDelay::EchoBound(
        s.mRate, Cell(s, FxChannel::kDelayTime), Cell(s, FxChannel::kDelayFeedback),
        Cell(s, FxChannel::kDelayFeedbackTone));
    if (!(bound.mLoopGain < 1.0))
        return kInfinite;
    // The first echo, the further ones, and a round trip for the filters to settle.
    const double echoes = 1.0 + PassesBelowSilence(bound.mFirstGain, bound.mLoopGain) + 1.0;
    return echoes * bound.mLongestEchoSeconds;
}

// The spring's convolution at the rate, the radiation kernel and the path line.
double GuitarAmpSeconds(const STailSettings& s)
{
    const double fs = dsp::ClampSampleRate(s.mRate);
    return dsp::CabinetConvolver::SpringSeconds() +
           double(dsp::CircuitConvolver::kMaxTaps + dsp::CircuitConvolver::kPathLineSize) / fs;
}

double EffectSeconds(int32_t type, const STailSettings& s)
{
    switch (type)
    {
    case FxProcessor::kFlanger:
        return FlangerSeconds(s);
    case FxProcessor::kPhaser:
        return PhaserSeconds(s);
    case FxProcessor::kChorus:
        return ChorusSeconds(s);
    case FxProcessor::kDelay:
        return DelaySeconds(s);
    default:
        // The compressor and the overdrive have no memory beyond their
        // filters and envelopes: without input they are silent.
        return 0.0;
    }
}

} // namespace

int64_t TailFrames(const STailSettings& s)
{
    // The fixed filters of the chain (tone circuit, preamplifier, power
    // amplifier, overdrive, the amplifier's tone stack and output stage)
    // and the effects' mix glides: none has a pole below 10 Hz, whose ring to
    // -90 dB lasts 0.17 s.
    constexpr double kFixedSections = 0.25;
    double seconds = ReleaseSeconds(s) + kFixedSections;
    bool used[FxProcessor::kFxTypeCount] = {};
    for (const int32_t type : s.mSlotTypes)
    {
        // A later slot of a type already run passes its input on.
        if (type < 0 || type >= FxProcessor::kFxTypeCount || used[type])
            continue;
        used[type] = true;
        if (s.mOn[type])
            seconds += EffectSeconds(type, s);
    }
    if (s.mAmpChoice == 0 && s.mGuitarAmpOn)
        seconds += GuitarAmpSeconds(s);
    const double fs = dsp::ClampSampleRate(s.mRate);
    const double frames = std::ceil(seconds * fs) + FxProcessor::kBlockSize;
    if (!(frames < 9.0e18))
        return kInfiniteTailFrames;
    return static_cast<int64_t>(frames);
}

} // namespace Vantrel
