#include "widgets/CopyIcon.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

namespace
{

// Background of each status: idle, hovered, source, target.
const juce::Colour kStatusColours[] = {juce::Colour(0xFF2A2D33), juce::Colour(0xFF3A3F47), juce::Colour(0xFF4F7A5A),
                                       juce::Colour(0xFF7A6A3A)};
const juce::Colour kFlashColour(0xFFE0D2A8);

} // namespace

CopyIcon::CopyIcon(const std::string& name, int index, bool showOnCopy)
    : SmartComponent(name), mIndex(index), mShowOnCopy(showOnCopy)
{
    ApplyStatusColours();
}

CopyIcon::~CopyIcon()
{
    stopTimer();
}

void CopyIcon::SetStatus(int status)
{
    const int previous = mStatus;
    mStatus = std::clamp(status, 0, 3);
    if (mShowOnCopy && mStatus == 3 && previous != 3)
    {
        setVisible(true);
    }
    else if (mShowOnCopy && previous == 3 && mStatus != 3 && !mPasteMode)
    {
        setVisible(false);
    }
    if (!mFlashing)
    {
        ApplyStatusColours();
    }
}

void CopyIcon::StartFlash()
{
    mFlashing = true;
    mTicks = 0;
    mBlend = 0.0f;
    startTimer(kFlashIntervalMs);
}

void CopyIcon::timerCallback()
{
    if (!mFlashing)
    {
        stopTimer();
        return;
    }
    ++mTicks;
    mBlend = std::fmod(static_cast<float>(mTicks) * 0.04f, 1.0f);
    SetBgColour(kStatusColours[mStatus].interpolatedWith(kFlashColour, 1.0f - std::fabs(2.0f * mBlend - 1.0f)));
    repaint();
    if (mTicks >= kTicksPerCycle * kFlashCycles)
    {
        stopTimer();
        mFlashing = false;
        mBlend = 0.0f;
        ApplyStatusColours();
        if (mShowOnCopy && mStatus != 3 && !mPasteMode)
        {
            setVisible(false);
        }
    }
}

void CopyIcon::ApplyStatusColours()
{
    SetBgColour(kStatusColours[mStatus]);
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
