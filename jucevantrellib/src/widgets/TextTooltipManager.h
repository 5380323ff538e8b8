#pragma once

#include "DeclarativeUI/TooltipManager.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
struct SSharedParts;
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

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
    explicit TextTooltipManager(juce::Component* display);
    // A manager for the display, handed to the builder with the operation
    // that registers each component carrying a tooltip text.
    static void HandOver(DeclarativeUI::SSharedParts& parts, juce::Component* display);

    void ShowTooltip(DeclarativeUI::SmartComponent* component) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent&) override;
    // Drags change nothing of a plain tooltip.
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    MessageManager* Manager() const;
};

// Registers the "text_tooltip" shared-component creator: a bubble and its
// manager, both handed to the builder, which destroys the manager first.
void RegisterTextTooltipCreator();

} // namespace Vantrel::JuceVantrelLib
