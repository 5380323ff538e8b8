#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A busy indicator: the drawable text (one icon glyph) turns at a constant
// speed while the spinner is on and visible; hidden, it costs nothing.
class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    // period: seconds per full turn.
    Spinner(const std::string& name, float period);
    ~Spinner() override;

    // The builder of "spinner"; a period of 0 or below is refused.
    static Spinner* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared);

    void SetSpinning(int on);
    bool IsSpinning() const { return mSpinning; }
    float GetPeriod() const;
    float GetStep() const { return mStep; }

    void visibilityChanged() override;
    void timerCallback() override;

private:
    bool mSpinning = true;
    float mStep = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib
