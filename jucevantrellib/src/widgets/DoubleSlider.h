#pragma once

#include "widgets/Slider.h"

namespace Vantrel::JuceVantrelLib
{

// A knob or fader bound to two parameters ("double_knob", "double_fader"): a
// normal gesture edits the first, one started with Shift or the right button
// the second, and the release returns to the first.
class DoubleSlider : public Slider
{
public:
    using Slider::Slider;

    static DoubleSlider* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                IMidiAssignmentManager& midiAssignmentManager,
                                DeclarativeUI::SShared& shared);

    // Makes the parameter at index current (the view follows it) and takes
    // its discrete count; throws CException for a discrete value offset on
    // a continuous parameter.
    void SelectParameter(int index);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    float GetDragSensitivity(const juce::MouseEvent& event) override;
};

} // namespace Vantrel::JuceVantrelLib
