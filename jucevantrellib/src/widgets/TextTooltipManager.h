#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TooltipManager.h"

namespace Vantrel::JuceVantrelLib
{

class MessageManager;
class Tooltip;

// Shows a component's "tooltip" text while the mouse rests on it, in the
// message manager or in a bubble, refreshed every 50 ms. The display is
// not owned. Message thread only.
class TextTooltipManager : public DeclarativeUI::TooltipManager<DeclarativeUI::SmartComponent>
{
public:
    static constexpr int kRefreshMs = 50;
    static constexpr int kPopupDelayMs = 350;

    explicit TextTooltipManager(juce::Component* display);
    ~TextTooltipManager() override;

    void RegisterComponent(DeclarativeUI::SmartComponent* component, DeclarativeUI::SmartComponent* source) override;
    void ShowTooltip(DeclarativeUI::SmartComponent* component);
    // Stops the refresh, forgets the hovered component and hides the display.
    void Hide(int delayMs);
    DeclarativeUI::SmartComponent* GetHovered() const { return mPending; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    MessageManager* Manager() const;
    Tooltip* Bubble() const;
};

// Registers the "text_tooltip" shared-component creator: a bubble and its
// manager, both handed to the builder, which destroys the manager first.
void RegisterTextTooltipCreator();

} // namespace Vantrel::JuceVantrelLib
