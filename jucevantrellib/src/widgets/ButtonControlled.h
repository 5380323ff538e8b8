#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/widgets/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

struct ButtonControlledAttributes
{
    bool mInvert = false;
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
    bool mMidiOnly = false;
    bool mMidiCcDisplay = false;
};

// A button bound to a parameter: its state shows the parameter, a press
// writes the "on" or "off" value inside one edit gesture. It takes part in
// MIDI learning and can fade out and switch off when the parameter does.
class ButtonControlled : public Button,
                         public DeclarativeUI::IViewControlled,
                         public ButtonControlledAttributes
{
public:
    ButtonControlled(const std::string& name, bool toggle,
                     DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ButtonControlled(const std::string& name, bool toggle,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds);
    ~ButtonControlled() override;

    // "buttoncontrolled" and "icon-buttoncontrolled".
    static ButtonControlled* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    IMidiAssignmentManager& midiAssignmentManager,
                                    DeclarativeUI::SShared& shared);
    static void SetButtonControlledAttributes(ButtonControlled& button, const DeclarativeUI::XmlNode* node,
                                              const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SendStateToParameter();
    void SetStateOnDiscreteIndex(int index);
    void SetStateOffDiscreteIndex(int index);
    int GetStateOnDiscreteIndex();
    int GetStateOffDiscreteIndex();
    ButtonTimerReset& GetResetTimer() { return mResetTimer; }

    void SetToggleState(bool on) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;

private:
    ButtonTimerReset mResetTimer;
};

// What the builder of a parameter-bound button reads before constructing it.
struct SButtonControlledRecords
{
    SParameterAttribute mParameters;
    SToggleAttributes mToggle;
};
SButtonControlledRecords ReadButtonControlledRecords(const DeclarativeUI::XmlNode* node,
                                                     const std::string& name, DeclarativeUI::SShared& shared);
// Toggle, icon, own and binding attributes, MIDI learn and the tooltip.
void InitButtonControlled(ButtonControlled& button, const DeclarativeUI::XmlNode* node,
                          const std::string& name, IMidiAssignmentManager& midiAssignmentManager,
                          DeclarativeUI::SShared& shared, const SButtonControlledRecords& records);

// Builds a parameter-bound button of class T (a ButtonControlled with its
// constructors) from its element.
template <typename T>
std::unique_ptr<T> BuildButtonControlled(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         IMidiAssignmentManager& midiAssignmentManager,
                                         DeclarativeUI::SShared& shared)
{
    const SButtonControlledRecords records = ReadButtonControlledRecords(node, name, shared);
    auto button = std::make_unique<T>(name, records.mToggle.mToggle, shared.mParameterControllerGenerator,
                                      records.mParameters.mParamId);
    InitButtonControlled(*button, node, name, midiAssignmentManager, shared, records);
    return button;
}

} // namespace Vantrel::JuceVantrelLib
