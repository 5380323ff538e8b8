#pragma once

// Interim: the copy icon of the widget base, reduced to what the copy
// selector uses (index, status, show-on-copy, copy mode, the flash). The
// widget base's own copy icon replaces it.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib
{

class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kFlashIntervalMs = 20;
    static constexpr int kTicksPerCycle = 25;
    static constexpr int kFlashCycles = 3;

    CopyIcon(const std::string& name, int index, bool showOnCopy = false);
    ~CopyIcon() override;

    int GetIndex() const { return mIndex; }
    // 0 to 3; an icon with its own "show-on-copy" shows itself entering 3 and
    // hides itself leaving it, unless in paste mode.
    void SetStatus(int status);
    int GetStatus() const { return mStatus; }
    // 1: paste mode (the icon stays shown after flashing), 0: copy mode.
    void SetCopyMode(int mode) { mPasteMode = mode != 0; }
    bool IsPasteMode() const { return mPasteMode; }
    bool IsShowOnCopy() const { return mShowOnCopy; }

    // Blends the colours for three cycles of 25 ticks of 20 ms.
    void StartFlash();
    bool IsFlashing() const { return mFlashing; }
    float GetFlashBlend() const { return mBlend; }
    void timerCallback() override;

private:
    void ApplyStatusColours();

    int mIndex;
    bool mShowOnCopy;
    int mStatus = 0;
    bool mPasteMode = false;
    bool mFlashing = false;
    int mTicks = 0;
    float mBlend = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib
