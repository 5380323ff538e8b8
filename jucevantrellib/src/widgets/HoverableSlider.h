#pragma once

#include "widgets/Slider.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A round knob ("hoverable_knob") drawn from two strips: the normal one, and
// a larger "hover-image" one that replaces it while the pointer is over the
// knob. It answers only to points inside its circle.
class HoverableSlider : public Slider
{
public:
    HoverableSlider(const std::string& name, const SSliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);

    static HoverableSlider* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IMidiAssignmentManager& midiAssignmentManager,
                                   DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void DrawContent(juce::Graphics& g) override;

    const std::string& GetCurrentImageName() const { return mCurrentImageName; }
    float GetHitRadiusFactor() const { return mHitRadiusFactor; }

private:
    std::string mCurrentImageName = "image";
    float mHitRadiusFactor = 1.0f;
};

} // namespace Vantrel::JuceVantrelLib
