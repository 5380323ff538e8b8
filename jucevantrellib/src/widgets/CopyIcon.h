#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// A small round marker of one item of a group whose settings can be copied
// from item to item: its colours tell the item's copy status (default,
// selected, hovered, active), and a copy flashes it three times towards the
// active colours. The copy selector drives it; "UpdateStatus" (item counted
// from 0, status) sets the status of the icon of that item (counted from 1).
// Message thread only.
class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kFlashIntervalMs = 20;
    static constexpr int kFlashPulses = 3;

    CopyIcon(const std::string& name, uint64_t index, bool hover = false, bool showOnCopy = false);
    ~CopyIcon() override;

    // "copyicon".
    static CopyIcon* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared);

    int GetIndex() const { return static_cast<int>(mIndex); }
    // 0 default, 1 selected, 2 hovered, 3 active; with "show-on-copy" the
    // icon shows itself entering 3 and hides leaving it, unless a copy waits
    // for its paste.
    void SetStatus(int status);
    int GetStatus() const { return mStatus; }
    // 1 while a copied item waits for the paste, else 0.
    void SetCopyMode(int mode) { mCopyMode = mode; }
    bool IsPasteMode() const { return mCopyMode == 1; }
    bool IsShowOnCopy() const { return mShowOnCopy; }
    bool HasHover() const { return mHover; }
    // Text colours of statuses 0 and 1 and of the active state, the default
    // circle colour and the active circle colour (darkened by 0.3 for the
    // selected and active circles).
    void SetColours(juce::Colour defaultColour, juce::Colour selected, juce::Colour active,
                    juce::Colour defaultCircle, juce::Colour activeCircle);
    // The colours of the status, remembered as the resting ones.
    void ApplyStatusColours();

    // Three ramps of 26 ticks of 20 ms from the resting colours to the active
    // ones, then back to the resting colours.
    void StartFlash();
    bool IsFlashing() const { return mAnimating && isTimerRunning(); }
    int GetPulses() const { return mPulses; }
    juce::Colour GetRestingTextColour() const { return mRestingText; }
    juce::Colour GetRestingCircleColour() const { return mRestingCircle; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void timerCallback() override;

private:
    uint64_t mIndex;
    bool mAnimating = false;
    int mPulses = 0;
    int mFrame = 0;
    int mStatus = 0;
    int mCopyMode = 0;
    bool mHover;
    bool mShowOnCopy;
    juce::Colour mDefault{0};
    juce::Colour mSelected{0};
    juce::Colour mActive{0};
    juce::Colour mDefaultCircle{0};
    juce::Colour mSelectedCircle{0};
    juce::Colour mActiveCircle{0};
    juce::Colour mRestingCircle{0};
    juce::Colour mRestingText{0};
};

} // namespace Vantrel::JuceVantrelLib
