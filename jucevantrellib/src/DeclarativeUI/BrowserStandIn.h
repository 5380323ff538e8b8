#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Stands, inert, where a widget of the preset browser could not be built for
// want of a browser: the described place, background and border, and the
// reason (a headline, then the detail, fitted to the place; all of it in its
// text and its tooltip).
class BrowserStandIn : public SmartComponent
{
public:
    static constexpr const char* kHeadline = "Presets unavailable";

    BrowserStandIn(const std::string& name, const std::string& reason);
    void DrawContent(juce::Graphics& g) override;

private:
    std::string mReason;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
