/*
 * Classifies, labels and thins out the steps of a musical ruler for a fixed set of resolutions.
 * StepLevel gives a step's rank, and SyncedVisibility uses the same ranks as indices into its
 * label and tick flags, so the two must agree on what a level means. StepLabel supplies the text
 * and GridAlpha the line strength for a level.
 */
#include "WidgetModels/SyncedRulerMaths.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

// The order matters: ResolutionForIndex hands out these values by position, and its bound of 7
// repeats the length.
constexpr int32_t kResolutions[] = {32, 24, 16, 12, 8, 6, 4};

} // namespace

bool IsSupportedResolution(int32_t resolution)
{
    for (int32_t r : kResolutions)
    {
        if (r == resolution)
        {
            return true;
        }
    }
    return false;
}

bool ResolutionForIndex(int32_t index, int32_t& resolution)
{
    if (index < 0 || index >= 7)
    {
        // The output argument is left untouched for a bad index.
        return false;
    }
    resolution = kResolutions[index];
    return true;
}

int32_t StepLevel(int32_t step, int32_t resolution)
{
    if (!IsSupportedResolution(resolution))
    {
        return 0;
    }
    // Adding the resolution makes negative steps wrap within the bar: step -1 at 16 becomes 15.
    const int32_t r = ((step % resolution) + resolution) % resolution;
    const int32_t q = resolution / 4;
    if (r == 0)
    {
        return 0;
    }
    if (r % q == 0)
    {
        return 1;
    }
    if (resolution == 6 || resolution == 8)
    {
        return 2;
    }
    // s is the distance between full steps inside a beat. At 32 a beat has 8 steps and s is 2, so
    // step 2 is level 3 and step 3 is level 4.
    const int32_t s = resolution % 3 == 0 ? q / 3 : q / 4;
    return s > 0 && (r % q) % s == 0 ? 3 : 4;
}

std::string StepLabel(int32_t step, int32_t g)
{
    if (!IsSupportedResolution(g) || step < 0)
    {
        return {};
    }
    const std::string bar = std::to_string(step / g + 1);
    const int32_t r = step % g;
    if (r == 0)
    {
        return bar;
    }
    switch (g)
    {
    case 4:
        return bar + "." + std::to_string(r + 1);
    case 6:
        return {};
    case 8:
        return r % 2 == 0 ? bar + "." + std::to_string(r / 2 + 1) : std::string();
    default:
        break;
    }
    // The resolutions that get here are multiples of 4, so a beat is a whole number of steps. At
    // 16, step 22 is in bar 2 with r = 6, which gives beat 2, s = 2 and the label "2.2.3".
    const int32_t beat = static_cast<int32_t>(std::floor(r / (0.25 * g))) + 1;
    std::string label = bar + "." + std::to_string(beat);
    const int32_t s = r % (g / 4);
    if (s == 0)
    {
        return label;
    }
    if (g == 12 || g == 16)
    {
        return label + "." + std::to_string(s + 1);
    }
    // At 24 and 32 the odd steps are half steps and get no text.
    return s % 2 != 0 ? std::string() : label + "." + std::to_string(s / 2 + 1);
}

SSyncedVisibility SyncedVisibility(double w, double a, double b, float maxTime, int32_t g)
{
    SSyncedVisibility v;
    // The bar tick is on even for an unsupported resolution, which returns with everything else
    // off.
    v.mTick[0] = true;
    if (!IsSupportedResolution(g))
    {
        return v;
    }
    const auto total = static_cast<int64_t>(std::trunc(maxTime));
    const int64_t bars = total / g;
    // Counts the whole beats, including those of an unfinished bar: 40 steps at 16 are 2 bars and
    // 8 steps, so 10 beats.
    const double beats =
        4.0 * static_cast<double>(bars) + std::floor(static_cast<double>(total % g) / (0.25 * g));
    const auto t = static_cast<double>(total);
    const double half = static_cast<double>(total / 2);
    const bool fine = g == 24 || g == 32;
    const bool medium = g == 12 || g == 16;
    const bool halves = g == 6 || g == 8;

    v.mLabel[0] = 0.85 * w >= a * static_cast<double>(bars);
    v.mLabel[1] = v.mLabel[0] && 0.3 * w >= a * beats;
    // A finer level is considered only once the beats fit, so small labels never show without the
    // larger ones.
    if (v.mLabel[1])
    {
        if (halves)
        {
            v.mLabel[2] = 0.3 * w >= a * t;
        }
        else if (medium)
        {
            v.mLabel[3] = 0.3 * w >= b * t;
        }
        else if (fine)
        {
            // Level 3 falls on every second step at 24 and 32, so half the total has to fit; level
            // 4 needs room for the full total.
            v.mLabel[3] = 0.3 * w >= b * half;
            v.mLabel[4] = v.mLabel[3] && 0.3 * w >= b * t;
        }
    }
    v.mTick[1] = 0.7 * w >= 30.0 * beats;
    if (v.mTick[1])
    {
        if (halves)
        {
            v.mTick[2] = 0.7 * w >= 30.0 * t;
        }
        else if (medium)
        {
            v.mTick[3] = 0.7 * w >= 30.0 * t;
        }
        else if (fine)
        {
            v.mTick[3] = 0.7 * w >= 30.0 * half;
            v.mTick[4] = v.mTick[3] && 0.7 * w >= 30.0 * t;
        }
    }
    return v;
}

float GridAlpha(int32_t level)
{
    constexpr float alphas[] = {0.5f, 0.4f, 0.3f, 0.25f, 0.2f};
    // A level outside the table gets the faintest alpha.
    return level >= 0 && level < 5 ? alphas[level] : 0.2f;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
