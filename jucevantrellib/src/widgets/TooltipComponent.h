#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class IDisplayInfo;
} // namespace DeclarativeUI

// The message manager's popup: a rounded bubble with a pointer, beside the
// component it explains, 5 pixels off to its right and vertically centred,
// or on its left when the right side of the display has no room. Its timer
// is the popup's opening delay: while it runs the popup stays closed.
// Message thread only.
class TooltipComponent : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kUnset = kPopupPositionUnset;
    static constexpr int kGap = 5;
    static constexpr int kDelayMs = 350;

    explicit TooltipComponent(const std::string& name);
    ~TooltipComponent() override;

    // Points at a component given by its screen bounds and its
    // "popup-position" offset (kUnset, kUnset: none); the side is chosen
    // again from the right.
    void SetTarget(juce::Rectangle<int> screenBounds, juce::Point<int> popupOffset);
    // The target, then the opening delay (re)started.
    void OpenDelay(DeclarativeUI::SmartComponent& target);
    // Moves the bubble beside its target.
    void UpdatePosition();
    // The pointer for a bubble of the given height: tip at half of it, base a
    // third of it off the top and bottom, a third of it wide.
    void SetPointer(float bubbleHeight);

    void UpdateAfterChildrenLoading() override {}
    void DrawContent(juce::Graphics& g) override;
    // The delay is over: the next show opens the popup.
    void timerCallback() override { stopTimer(); }

    // Where displays are looked up; null: JUCE's list. Not owned.
    void SetDisplayInfo(const DeclarativeUI::IDisplayInfo* displays) { mDisplays = displays; }
    juce::Colour GetDefaultTextColour() const { return mDefaultTextColour; }
    void SetDefaultTextColour(juce::Colour colour) { mDefaultTextColour = colour; }
    bool IsPlacedLeft() const { return mPlacedLeft; }
    void SetPlacedLeft(bool left) { mPlacedLeft = left; }
    bool ShouldResetSide() const { return mResetSide; }
    juce::Rectangle<int> GetTargetBounds() const { return mTargetBounds; }
    float GetBubbleHeight() const { return mBubbleHeight; }
    float GetPointerInset() const { return mPointerInset; }
    float GetPointerWidth() const { return mPointerWidth; }

private:
    juce::Colour mDefaultTextColour = juce::Colours::white;
    float mBubbleHeight = 0.0f;
    float mPointerInset = 0.0f;
    float mPointerWidth = 0.0f;
    juce::Rectangle<int> mTargetBounds;
    juce::Point<int> mPopupOffset{kUnset, kUnset};
    bool mPlacedLeft = false;
    bool mResetSide = true;
    const DeclarativeUI::IDisplayInfo* mDisplays = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
