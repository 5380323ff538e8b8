#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The common base of the progress displays: a value, the hide timer (0) and
// the refresh timer (1, circular bars). The timers stop with the bar, so no
// callback reaches a bar being destroyed.
class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    static constexpr int kHideTimer = 0;
    static constexpr int kRefreshTimer = 1;

    explicit IStatusBar(const std::string& name) : SmartComponent(name) {}
    ~IStatusBar() override
    {
        stopTimer(kHideTimer);
        stopTimer(kRefreshTimer);
    }

    // Stores the value in the bar's own field and shows it.
    void SetValue(bool showPercentage, double value);
    virtual void ShowValue(const double* value, bool showPercentage, const std::string& text) = 0;
    virtual void Hide() = 0;
    // Stops the running display (its refresh timer); a bar that shows its
    // own value shows 0.
    virtual void Reset();
    virtual bool IsActive() const = 0;
    // The text last given to ShowValue.
    const std::string& GetStatusText() const { return mStatusText; }
    double GetOwnValue() const { return mValue; }

    void timerCallback(int timerId) override;
    void UpdateAfterChildrenLoading() override {}
    void DrawContent(juce::Graphics& g) override;

protected:
    double mValue = 0.0;
    std::string mStatusText;
};

} // namespace Vantrel::JuceVantrelLib
