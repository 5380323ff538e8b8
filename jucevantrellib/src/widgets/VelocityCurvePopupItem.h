#pragma once

// Interim: the minimal velocity-curve preset row that the preset menu needs
// until the curve and velocity editors' issue ("Curve, velocity, envelope and
// equaliser editors") brings the browsable velocity editor and replaces it.

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

class VelocityCurvePopupMenu;

// One velocity-curve preset of the menu: its name, whether it is a user
// preset (deletable through the rightmost 7 %) and whether it is highlighted.
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& presetName, bool userPreset);

    void mouseDown(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

    bool IsUserPreset() const { return mUserPreset; }

    VelocityCurvePopupMenu* mMenu = nullptr;
    bool mHighlighted = false;

private:
    bool mUserPreset;
};

} // namespace Vantrel::JuceVantrelLib
