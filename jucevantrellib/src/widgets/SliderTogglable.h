#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/Slider.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// A slider under a button of its size: while the button is off only the
// button shows; pressing it turns the slider on and drags it in the same
// gesture, and a click on the active slider without a drag shows the button
// again. Built by code (no element keyword); it owns the button.
class SliderTogglable : public Slider, public DeclarativeUI::ISmartComponentListener
{
public:
    // Throws CException (location "widgets/SliderTogglable") for a missing
    // button, one not triggered on mouse down, or one of another size.
    SliderTogglable(const std::string& name, const SSliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId,
                    std::unique_ptr<Button> button);
    ~SliderTogglable() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    Button& GetButton() { return *mButton; }

private:
    static std::unique_ptr<Button> Checked(std::unique_ptr<Button> button, const SmartComponent& slider);

    std::unique_ptr<Button> mButton;
    bool mPressed = false;
};

} // namespace Vantrel::JuceVantrelLib
