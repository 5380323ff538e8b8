/*
 * Places and paints a bubble with a pointer towards its target. SetTarget stores the target and
 * resets the side, UpdatePosition picks side and place, and DrawContent points the triangle
 * accordingly. Placement uses the current size, so a resize calls for another UpdatePosition.
 */
#include "widgets/TooltipComponent.h"

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

TooltipComponent::TooltipComponent(const std::string& name) : SmartComponent(name)
{
    SetRoundedCorners(ADrawable::kCornerAll);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

void TooltipComponent::SetTarget(juce::Rectangle<int> screenBounds, juce::Point<int> popupOffset)
{
    mTargetBounds = screenBounds;
    mPopupOffset = popupOffset;
    mPlacedLeft = false;
    mResetSide = true;
    UpdatePosition();
}

void TooltipComponent::OpenDelay(SmartComponent& target)
{
    SetTarget(target.getScreenBounds(), target.GetPopupPosition());
    stopTimer();
    startTimer(kDelayMs);
}

// A height of 30 gives inset 10 and width 10: on the right side the triangle runs through (0, 15),
// (10, 10) and (10, 20).
void TooltipComponent::SetPointer(float bubbleHeight)
{
    mBubbleHeight = bubbleHeight;
    mPointerInset = bubbleHeight / 3.0f;
    mPointerWidth = bubbleHeight / 3.0f;
}

void TooltipComponent::UpdatePosition()
{
    // An explicit offset bypasses the side choice and edge check. It is scaled: 10 at scale 1.5
    // moves the bubble 15 pixels.
    if (mPopupOffset != juce::Point<int>(kUnset, kUnset))
    {
        const float scale = GetScale();
        setTopLeftPosition(
            mTargetBounds.getX() + static_cast<int>(static_cast<float>(mPopupOffset.x) * scale),
            mTargetBounds.getY() + static_cast<int>(static_cast<float>(mPopupOffset.y) * scale));
        return;
    }
    const int rightX = mTargetBounds.getRight() + kGap;
    const int centreY = mTargetBounds.getY() + mTargetBounds.getHeight() / 2;
    const JuceDisplayInfo juceDisplays;
    const IDisplayInfo& displays = mDisplays != nullptr ? *mDisplays : juceDisplays;
    // Without a display (headless) there is no edge to avoid: right side.
    const std::optional<SDisplay> display = displays.DisplayAt({rightX, centreY});
    const bool noRoom = display.has_value() && rightX + getWidth() > display->mUserArea.getRight();
    // Once left, the bubble stays left until SetTarget, so a later width change does not make it
    // jump across. For a target from x 100 to 180, rightX is 185; a bubble 60 wide would end at
    // 245, past a display edge at 240, and goes to x 35 instead.
    if (mPlacedLeft || noRoom)
    {
        mPlacedLeft = true;
        setTopLeftPosition(mTargetBounds.getX() - kGap - getWidth(), centreY - getHeight() / 2);
        return;
    }
    mPlacedLeft = false;
    setTopLeftPosition(rightX, centreY - getHeight() / 2);
}

void TooltipComponent::DrawContent(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const float H = mBubbleHeight;
    const float P = mPointerWidth;
    const float I = mPointerInset;
    // The body gives up the pointer's width on the side facing the target.
    const juce::Rectangle<float> body(mPlacedLeft ? 0.0f : P, 0.0f, W - P, static_cast<float>(getHeight()));
    juce::Path path;
    if (mPlacedLeft)
    {
        path.addTriangle(W, H / 2.0f, W - P, H - I, W - P, I);
    }
    else
    {
        path.addTriangle(0.0f, H / 2.0f, P, I, P, H - I);
    }
    const float corner = GetRoundedCornersSize();
    path.addRoundedRectangle(body.getX(), body.getY(), body.getWidth(), body.getHeight(), corner, corner);
    g.setColour(GetBgColour());
    g.fillPath(path);
    g.setColour(GetTextColour());
    g.setFont(GetFont());
    g.drawText(juce::String::fromUTF8(GetText().c_str()), body, juce::Justification(ADrawable::kCentred),
               true);
}

} // namespace Vantrel::JuceVantrelLib
