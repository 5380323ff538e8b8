#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/widgets/Button.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

// Steps a discrete parameter through its values, wrapping around at the
// ends; it shows "on" only while the mouse is held.
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   uint32_t paramId, int step);
    ~CircularButton() override;

    // "circularbutton".
    static CircularButton* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  IMidiAssignmentManager& midiAssignmentManager,
                                  DeclarativeUI::SShared& shared);

    void Advance();
    int GetStep() const { return mStep; }

    // The look follows the mouse, not the parameter.
    void UpdateViewFromModel(uint32_t) override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

private:
    int mStep;
};

} // namespace Vantrel::JuceVantrelLib
