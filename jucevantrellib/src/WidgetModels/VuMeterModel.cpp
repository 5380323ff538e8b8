/*
 * Turns amplitudes into meter positions and animates a level and its peak over timer ticks.
 * ParameterChanged runs a full Tick, so the countdowns advance on parameter changes as well. Tick
 * eases the level, captures a new peak, works out the step and counts down, then lets ReadLevel
 * and DecayPeak apply the step. That order matters, because both use the one mStep and ReadLevel
 * may replace it. With two or more strip frames a changed frame number asks for the repaint,
 * otherwise a movement beyond a small threshold.
 */
#include "WidgetModels/VuMeterModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

constexpr float kRepaintThreshold = 0.00001f;

bool Moved(float before, float after)
{
    return std::fabs(before - after) > kRepaintThreshold;
}

} // namespace

float MeterScale(float a)
{
    // The negated test also sends NaN to 0, and it keeps zero and negative values away from log10.
    if (!(a > 0.00031622776f))
    {
        return 0.0f;
    }
    // An amplitude of 0.1 has l = -1 and gives 0.9 - 0.4 = 0.5, which the piece above it also
    // reaches (1 - 0.5). Changing one piece alone would make the meter jump at a joint.
    const float l = std::log10(a);
    if (a > 0.1f)
    {
        return 1.0f + 0.5f * l;
    }
    if (a > 0.031622775f)
    {
        return 0.9f + 0.4f * l;
    }
    if (a > 0.01f)
    {
        return 0.75f + 0.3f * l;
    }
    if (a > 0.0031622776f)
    {
        return 0.45f + 0.15f * l;
    }
    if (a > 0.001f)
    {
        return 0.2f + 0.05f * l;
    }
    return 0.35f + 0.1f * l;
}

float MappedScale(float mapped, bool outputInUnits, float minimum, float maximum)
{
    float m = mapped;
    if (!outputInUnits)
    {
        m = minimum + m * (maximum - minimum);
    }
    const float span = maximum - minimum;
    // An empty range shows nothing rather than dividing by zero.
    return span != 0.0f ? m / span : 0.0f;
}

// Times become whole ticks: 100 ms gives 2, and less than 40 ms gives 0, which the divisions by
// mFallTicks allow for.
VuMeterModel::VuMeterModel(bool goBackToZero, int32_t timeToZeroMs, bool showPeak, int32_t timeShowPeakMs)
    : mGoBackToZero(goBackToZero), mShowPeak(showPeak), mFallTicks(timeToZeroMs / kTickMs),
      mPeakHoldTicks(timeShowPeakMs / kTickMs)
{
}

int32_t VuMeterModel::FrameOf(float position) const
{
    const float scaled = static_cast<float>(mFrameCount) * position;
    // Compared before the cast, so a huge position is not converted out of the integer's range.
    // With 10 frames, 0.5 gives 5, and 1.0 gives 10, clamped to 9.
    const int32_t truncated = scaled >= static_cast<float>(mFrameCount) ? mFrameCount
                              : scaled > 0.0f                           ? static_cast<int32_t>(scaled)
                                                                        : 0;
    return std::clamp(truncated, 0, std::max(0, mFrameCount - 1));
}

bool VuMeterModel::ParameterChanged(float position)
{
    if (mShowPeak)
    {
        mTarget = position;
    }
    return Tick(position);
}

bool VuMeterModel::Tick(float position)
{
    bool repaint = false;
    const float before = mLevel;
    if (mShowPeak)
    {
        // A rise is taken at once, while a fall closes a fifth of the gap per call: from 1.0
        // towards 0 it goes 0.8, then 0.64.
        mLevel = mLevel > mTarget ? mLevel + 0.2f * (mTarget - mLevel) : mTarget;
    }
    if (mFrameCount >= 2)
    {
        const int32_t f = FrameOf(mLevel) + 1;
        if (f != mFrame)
        {
            mFrame = f;
            repaint = true;
        }
    }
    else
    {
        repaint = Moved(before, mLevel);
    }
    if (mShowPeak)
    {
        if (mLevel > mPeak)
        {
            mPeak = std::clamp(mLevel, 0.0f, 1.0f);
            mPeakFrame = mFrameCount > 0 ? FrameOf(mPeak) - 1 : -1;
            // A 400 ms fall and a 1000 ms hold give 10 + 25 = 35. DecayPeak leaves the peak alone
            // until the countdown has come down to 10.
            mPeakCountdown = mFallTicks + mPeakHoldTicks;
        }
        if (mFallTicks <= 0)
        {
            mStep = mPeak - mLevel;
        }
        else if (mPeakCountdown > 0)
        {
            // During the hold the divisor stays at mFallTicks; after it, the gap is spread over
            // the ticks that are left.
            mStep = (mPeak - mLevel) / static_cast<float>(std::min(mPeakCountdown, mFallTicks));
        }
    }
    --mFallCountdown;
    --mPeakCountdown;
    repaint = ReadLevel(position) || repaint;
    repaint = DecayPeak() || repaint;
    // The strip shows the level just read, not the one before it.
    if (mFrameCount >= 2)
    {
        const int32_t f = FrameOf(mLevel) + 1;
        repaint = repaint || f != mFrame;
        mFrame = f;
    }
    return repaint;
}

bool VuMeterModel::ReadLevel(float position)
{
    const float before = mLevel;
    if (!mGoBackToZero)
    {
        mLevel = position;
    }
    else if (position > mLevel)
    {
        mLevel = position;
        mFallCountdown = mFallTicks;
        // A rise to 0.5 with 10 fall ticks gives a step of 0.05, first applied in this same call,
        // so the level ends at 0.45.
        mStep = position / static_cast<float>(mFallTicks > 0 ? mFallTicks : 1);
    }
    if (mFallCountdown >= 0)
    {
        mLevel -= mStep;
        if (mLevel < 0.0f)
        {
            mLevel = 0.0f;
            mFallCountdown = -1;
        }
    }
    // Whatever moved the level (also the step that empties the bar, or a
    // meter that follows its parameter) is shown.
    return Moved(before, mLevel);
}

bool VuMeterModel::DecayPeak()
{
    if (!mShowPeak || mPeakCountdown < 0 || mPeakCountdown > mFallTicks)
    {
        return false;
    }
    const float before = mPeak;
    mPeak -= mStep;
    if (mPeak <= 0.0f)
    {
        mPeak = 0.0f;
        mPeakCountdown = -1;
    }
    else if (mPeakCountdown == 0)
    {
        mStep = (mPeak - mLevel) / static_cast<float>(mFallTicks > 0 ? mFallTicks : 1);
        // Left at 0, the next decrement would make the countdown negative and freeze the peak
        // above zero.
        mPeakCountdown = 1;
    }
    if (mFrameCount >= 2)
    {
        const int32_t pf = FrameOf(mPeak) - 1;
        if (pf == mPeakFrame)
        {
            return false;
        }
        mPeakFrame = pf;
        return true;
    }
    return Moved(before, mPeak);
}

std::string PeakText(float peak)
{
    if (peak == 0.0f)
    {
        return "-inf";
    }
    if (peak == 1.0f)
    {
        return "CLIP";
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%.1f dB\n", 20.0 * std::log10(static_cast<double>(peak)));
    return text;
}

std::string DerivedPeakPath(const std::string& path, int32_t n)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    const std::string number = std::to_string(n);
    // A dot before the last slash belongs to a folder: "skin.v2/strip" with 31 becomes
    // "skin.v2/strip31", while "strip.png" becomes "strip31.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return path + number;
    }
    return path.substr(0, dot) + number + path.substr(dot);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
