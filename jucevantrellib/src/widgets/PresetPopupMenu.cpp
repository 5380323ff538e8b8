/*
 * Builds a JUCE popup from the menu model and returns what the shared menu runner's Show gives
 * back, so RunMenu itself interprets no choice.
 */
#include "jucevantrellib/widgets/PresetPopupMenu.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"

namespace Vantrel::JuceVantrelLib
{

int PresetPopupMenu::RunMenu(const SPresetMenu& menu)
{
    const juce::PopupMenu popup = DeclarativeUI::ToPopupMenu(menu);
    juce::PopupMenu::Options options;
    if (juce::Component* attach = mAttachComponent.getComponent())
    {
        // Only a live attached component changes the options: the menu is then at least as wide as
        // it.
        options = options.withTargetComponent(attach)
                      .withItemThatMustBeVisible(0)
                      .withMinimumWidth(attach->getWidth())
                      .withMaximumNumColumns(5);
    }
    return DeclarativeUI::IMenuRunner::Get().Show(popup, options);
}

} // namespace Vantrel::JuceVantrelLib
