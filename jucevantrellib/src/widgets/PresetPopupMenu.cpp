#include "widgets/PresetPopupMenu.h"

#include "DeclarativeUI/IMenuRunner.h"

namespace Vantrel::JuceVantrelLib
{

juce::PopupMenu PresetPopupMenu::ToPopupMenu(const SPresetMenu& menu)
{
    juce::PopupMenu popup;
    for (const SPresetMenuItem& item : menu)
    {
        switch (item.mKind)
        {
        case SPresetMenuItem::EKind::kSeparator:
            popup.addSeparator();
            break;
        case SPresetMenuItem::EKind::kSubMenu:
            popup.addSubMenu(juce::String::fromUTF8(item.mText.c_str()), ToPopupMenu(item.mChildren),
                             item.mEnabled, nullptr, item.mTicked);
            break;
        case SPresetMenuItem::EKind::kItem:
            popup.addItem(item.mId, juce::String::fromUTF8(item.mText.c_str()), item.mEnabled, item.mTicked);
            break;
        }
    }
    return popup;
}

int PresetPopupMenu::RunMenu(const SPresetMenu& menu)
{
    const juce::PopupMenu popup = ToPopupMenu(menu);
    juce::PopupMenu::Options options;
    if (juce::Component* attach = mAttachComponent.getComponent())
    {
        options = options.withTargetComponent(attach)
                      .withItemThatMustBeVisible(0)
                      .withMinimumWidth(attach->getWidth())
                      .withMaximumNumColumns(5);
    }
    return DeclarativeUI::IMenuRunner::Get().Show(popup, options);
}

} // namespace Vantrel::JuceVantrelLib
