#pragma once

#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// The bubble of plain tooltips: a temporary desktop window pointing at the
// hovered component. It fades out at the first tick of its 77 ms timer
// after the hide time has passed; a press on it cancels the fade.
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 77;
    static constexpr int kFadeMs = 150;

    Tooltip();
    ~Tooltip() override;

    void ShowText(juce::Component& target, const std::string& text);
    // Fades out at the first tick delayMs from now; 0 or less: no hide pending.
    void HideAfter(int delayMs);

    void SetClock(const DeclarativeUI::ISteadyClock& clock) { mClock = &clock; }
    int64_t GetHideTimeMs() const { return mHideTimeMs; }
    const juce::String& GetText() const { return mText; }
    const juce::TextLayout& GetLayout() const { return mLayout; }

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    int64_t NowMs() const { return mClock->NowNanoseconds() / 1000000; }

    juce::String mText;
    juce::TextLayout mLayout;
    // Milliseconds of the clock; 0: no hide pending. 64 bits never wrap.
    int64_t mHideTimeMs = 0;
    const DeclarativeUI::ISteadyClock* mClock = &DeclarativeUI::DefaultSteadyClock();
};

} // namespace Vantrel::JuceVantrelLib
