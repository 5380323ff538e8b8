#pragma once

#include "WidgetModels/WaveAndClock.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The element "liveclock": a disc whose hand shows a cyclic position (the
// parameter's value, one turn from 0 to 1), with a fading wedge trail of the
// last positions. Changes only when its parameter changes.
class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static LiveClock* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              uint32_t paramId);

    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    const WidgetModels::ClockTrail& GetTrail() const { return mTrail; }

private:
    WidgetModels::ClockTrail mTrail;
};

} // namespace Vantrel::JuceVantrelLib
