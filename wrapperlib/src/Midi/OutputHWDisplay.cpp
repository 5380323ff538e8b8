/*
 * Turns a parameter change into short text for a hardware display and posts it as the value of the
 * owner's display parameter. FormatParamForDisplay finds the parameter to show and stores the text
 * in mPendingText, and a timer later passes that to ShowText. Changes that arrive while the timer
 * runs only replace the text, so a burst ends in one post of the latest.
 */
#include "wrapperlib/Midi/OutputHWDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace Vantrel::WrapperLib
{

namespace
{
constexpr size_t kLineLength = 16;
constexpr double kZeroLimit = 2.220446049250313e-16;
} // namespace

void OutputHWDisplay::ShowText(const std::string& text)
{
    const int32_t id = mOwner->GetHardwareDisplayParamId();
    if (id == -1)
    {
        return;
    }
    SDisplayParamInfo info;
    if (!mOwner->GetDisplayParamInfo(id, info))
    {
        return;
    }
    const size_t size = std::min(text.size(), static_cast<size_t>(info.mDefaultValueSize));
    ParamValue value;
    value.SetData(text.data(), size);
    mOwner->PostParamMessage(ParamMessageKind::kSetValue, ChangeOrigin::kController, id, value);
}

std::string OutputHWDisplay::FormatValue(const SDisplayParamInfo& info, float value)
{
    if (!info.mItemNames.empty())
    {
        const int32_t count = static_cast<int32_t>(info.mItemNames.size());
        // Splits 0..1 into equal steps: with 4 names, 0.5 gives index 2, and 1.0 gives 4, which
        // the clamp brings back to 3.
        int32_t index = static_cast<int32_t>(std::trunc(static_cast<float>(count) * value));
        index = std::max(0, std::min(index, count - 1));
        return info.mItemNames[static_cast<size_t>(index)];
    }
    const double x = std::max(0.0, std::min(1.0, static_cast<double>(value)));
    double v = info.mCurve ? info.mCurve(x) : x;
    // A curve that already answers in parameter units must not be scaled to the range a second
    // time.
    if (!info.mCurveInParamUnits)
    {
        v = info.mMinimum + v * (info.mMaximum - info.mMinimum);
    }
    int32_t decimals = info.mDecimals;
    if (decimals == -1)
    {
        const double a = std::fabs(v);
        // Fewer decimals as the number grows: 0.5 gives "0.500", 5 gives "5.00", 50 gives "50.0"
        // and 500 gives "500". The choice precedes rounding, so 9.999 shows as "10.00".
        decimals = v == 0.0 ? 2 : a < 1.0 ? 3 : a < 10.0 ? 2 : a < 100.0 ? 1 : 0;
    }
    decimals = std::max(0, std::min(decimals, 17));
    const double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale) / scale;
    // Rounding can leave a negative zero, which would print with a minus sign: -0.001 at two
    // decimals would read "-0.00".
    if (std::fabs(r) < kZeroLimit)
    {
        r = 0.0;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, r);
    return std::string(buffer) + " " + info.mUnit;
}

void OutputHWDisplay::FormatParamForDisplay(int32_t paramId, float value)
{
    std::string title;
    SDisplayParamInfo info;
    if (!mOwner->GetDisplayParamInfo(paramId, info))
    {
        return;
    }
    // Mappings may form a cycle: stop at a parameter already seen or after a few links.
    std::set<int32_t> visited{paramId};
    int steps = 0;
    while (info.mMappable && info.mNbMapping == 1)
    {
        // Overwritten at each link, so the last link's mapping name becomes the title.
        title = mOwner->GetMappingName(paramId);
        const int32_t target = mOwner->GetMappedParamId(paramId);
        ++steps;
        if (target == -1 || steps > kMaxMappingSteps || !visited.insert(target).second ||
            !mOwner->GetDisplayParamInfo(target, info))
        {
            mPendingText = "Unassigned";
            Arm();
            return;
        }
        paramId = target;
    }
    if ((info.mFlags & 1u) == 0)
    {
        return;
    }
    if (title.empty())
    {
        title = mOwner->GetParamName(paramId);
    }
    mLastParamText = title + " ";
    // Titles of up to 14 characters keep both the colon and the newline. Longer ones lose the
    // newline, but then fill all 16 bytes, after which OutputMidiManager::DisplayString starts its
    // second line anyway.
    mPendingText = (title.substr(0, kLineLength) + ":\n").substr(0, kLineLength);
    const std::string valueText = FormatValue(info, value);
    if (valueText.empty())
    {
        return;
    }
    mPendingText += valueText.substr(0, kLineLength);
    mLastParamText += valueText;
    Arm();
}

void OutputHWDisplay::Arm()
{
    // A running timer is not restarted, so constant movement cannot put the display off forever.
    if (!isTimerRunning(kDisplayTimerId))
    {
        startTimer(kDisplayTimerId, kDisplayTimerMs);
    }
}

std::string OutputHWDisplay::FormatTitleAndValue(const std::string& title, const std::string& value)
{
    const std::string line1 = title.size() < 15 ? title + ":" : title.substr(0, kLineLength);
    const std::string line2 = value.size() < 15 ? value : value.substr(0, 15);
    return line1 + "\n " + line2;
}

void OutputHWDisplay::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped; this one is meant to fire once per Arm.
    stopTimer(timerId);
    if (timerId == kDisplayTimerId)
    {
        ShowText(mPendingText);
    }
}

} // namespace Vantrel::WrapperLib
