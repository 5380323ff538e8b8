#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A lamp whose brightness is a parameter's value: an image drawn at that
// opacity, or a drawn disc in the foreground colour over one in the
// background colour. Blank until the parameter first reports a value.
class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ~Led() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void DrawContent(juce::Graphics& g) override;
    bool HasReceivedValue() const { return mValueReceived; }

private:
    bool mValueReceived = false;
};

// "led".
Led* CreateLed(const DeclarativeUI::XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

} // namespace Vantrel::JuceVantrelLib
