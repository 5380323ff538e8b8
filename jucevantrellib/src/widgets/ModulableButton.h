#pragma once

#include "jucevantrellib/actions/ModulationManagerDest.h"
#include "widgets/ButtonControlled.h"

#include <boost/signals2/signal.hpp>

#include <memory>

namespace Vantrel::JuceVantrelLib
{

// An on/off button whose parameter a modulation source can also switch.
// While a source is assigned to it a click switches that assignment's
// amount instead of the parameter, and the button shows its modulation
// colour while the amount is on. Parameters by position: the on/off value,
// the modulation amount (two items) and an optional feedback (four items:
// off, assigned and off, assigned and on, on); while an assignment elsewhere
// drives the parameter the button is disabled and shows the assigned images.
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    static constexpr uint32_t kDefaultModColour = 0xFFE88723u;

    ModulableButton(const std::string& name, bool toggle,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& paramIds);
    ~ModulableButton() override;

    // "modbutton".
    static ModulableButton* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IMidiAssignmentManager& midiAssignmentManager,
                                   DeclarativeUI::SShared& shared);

    // ModulationManagerDest
    int GetAmountParamIndex() override { return 1; }
    int GetActivatedParamIndex() override { return -1; }
    int GetAssignedParamIndex() override { return -1; }
    void SetDestIndex(int) override {}
    float GetNeutralAmount() override { return 0.0f; }
    // Whether a source is assigned to the button.
    void SetSourceFocused(bool assigned) override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void GetTooltipEntries(std::vector<DeclarativeUI::STooltipEntry>& out) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

    bool IsAssigned() const { return mAssigned; }
    bool HasFeedback() const { return mHasFeedback; }
    int GetFeedbackState() const { return mFeedbackState; }
    juce::Colour GetModColour() const { return mModColour; }
    void SetModColour(juce::Colour colour) { mModColour = colour; }

private:
    uint32_t IdAt(size_t index) const { return GetBindings()[index].mParamId; }
    bool AmountOn();
    // Switches the amount inside one edit gesture.
    void ToggleModulationAmount();
    void ApplyEnabledRule();

    bool mAssigned = false;
    bool mHasFeedback = false;
    juce::Colour mModColour{kDefaultModColour};
    std::unique_ptr<boost::signals2::signal<void(int)>> mHasModulation;
    int mFeedbackState = 0;
};

} // namespace Vantrel::JuceVantrelLib
