/*
 * Computes samples and pixel rows for a waveform display, and keeps the angle trail of a clock.
 * WaveSample produces the -1 to 1 range that WaveRow maps to rows. ClockTrail is independent of
 * both and holds the only state.
 */
#include "WidgetModels/WaveAndClock.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

constexpr float kTwoPi = 6.2831855f;

float Frac(float x)
{
    // fmod keeps the sign of x, so -0.25 has to be lifted to 0.75.
    const float f = std::fmod(x, 1.0f);
    return f < 0.0f ? f + 1.0f : f;
}

} // namespace

int32_t WaveShapeOf(float value)
{
    // Within 0 to 1, only 1.0 itself reaches shape 4; 0.99 truncates to 3.
    return static_cast<int32_t>(std::trunc(value * 4.0f));
}

bool WaveSample(int32_t shape, int32_t column, int32_t width, float phase, bool centered, float& sample)
{
    if (width <= 0 || shape < 0 || shape >= kWaveShapes)
    {
        return false;
    }
    // Clearing centered shifts each shape by half a cycle; for the sine, the changed sign does
    // that.
    const float p = static_cast<float>(column) / static_cast<float>(width) + phase;
    switch (shape)
    {
    case 0:
        sample = std::sin((centered ? kTwoPi : -kTwoPi) * p);
        break;
    case 1:
    {
        const float f = Frac(centered ? p : p + 0.5f);
        sample = f < 0.5f ? 4.0f * f - 1.0f : 3.0f - 4.0f * f;
        break;
    }
    case 2:
        sample = 2.0f * Frac(centered ? p + 0.5f : p) - 1.0f;
        break;
    case 3:
        sample = 1.0f - 2.0f * Frac(centered ? p + 0.5f : p);
        break;
    default:
        sample = Frac(centered ? p : p + 0.5f) < 0.5f ? 1.0f : -1.0f;
        break;
    }
    return true;
}

int32_t WaveRow(float sample, int32_t height)
{
    // A height of 110 gives half = 50, so -1, 0 and 1 land on rows 5, 55 and 105.
    const float half = static_cast<float>(height - 10) * 0.5f;
    return static_cast<int32_t>(std::trunc(sample * half + half)) + 5;
}

void ClockTrail::Push(float value)
{
    const float angle = value * kTwoPi;
    mAngles.push_front(angle);
    if (mAngles.size() > kMaxAngles)
    {
        mAngles.pop_back();
    }
    // Going from 0.9 of a turn to 0.1 turns the older entry into -0.1. Moving the whole tail
    // together keeps the gaps between the older entries.
    if (mAngles.size() >= 2 && mAngles[1] > angle)
    {
        for (size_t i = 1; i < mAngles.size(); ++i)
        {
            mAngles[i] -= kTwoPi;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
