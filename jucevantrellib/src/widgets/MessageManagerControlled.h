#pragma once

#include "widgets/MessageManager.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A message area that asks the processor for the description of the
// parameter under the mouse: it writes that parameter's id into its request
// parameter (a 4-byte data parameter, so that ids with bit 31 set survive)
// once, 20 ms after the id changed, shows "waitingforengine", and then the
// answer that arrives as the text of its description parameter.
class MessageManagerControlled : public MessageManager,
                                 public DeclarativeUI::IViewControlled,
                                 private juce::Timer
{
public:
    static constexpr const char* kWaiting = "waitingforengine";
    static constexpr int kQueryDelayMs = 20;

    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<uint32_t>& paramIds);
    ~MessageManagerControlled() override;

    // The binding under the mouse, or null when it left.
    void SetDisplayedParameter(DeclarativeUI::IViewControlled* binding);
    void UpdateViewFromModel(uint32_t paramId) override;
    void ShowNotification(const std::string& text) override;
    void ShowPopup(const std::vector<DeclarativeUI::STooltipEntry>& entries) override;

    uint32_t GetDisplayedParamId() const { return mDisplayedParamId; }
    const std::string& GetDisplayedName() const { return mDisplayedName; }
    const std::string& GetDisplayedText() const { return mDisplayedText; }
    bool IsQueryPending() const { return isTimerRunning(); }
    // The pending query, now (what the timer does when it fires).
    void SendQuery() { timerCallback(); }

private:
    void timerCallback() override;
    bool ParamDisplayed() const { return mDisplayedParamId != kInvalidId; }

    uint32_t mRequestParamId;
    uint32_t mDescriptionParamId;
    std::string mDisplayedName;
    std::string mDisplayedText;
    uint32_t mDisplayedParamId = kInvalidId;
};

} // namespace Vantrel::JuceVantrelLib
