/*
 * Shows component tooltips on one of two displays: a MessageManager, with its notification and
 * optional popup, or a floating Tooltip bubble. Mouse callbacks decide when to show or hide, and
 * ShowTooltip picks the route by the display's dynamic type. HandOver packs a manager and its
 * registration callback into the shared parts.
 */
#include "widgets/TextTooltipManager.h"

#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "widgets/MessageManager.h"
#include "widgets/Tooltip.h"
#include "widgets/logic/WidgetNames.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

TextTooltipManager::TextTooltipManager(juce::Component* display) : TooltipManager(display) {}

// Null when there is no display or when it is another type, such as the bubble; callers must test
// it.
MessageManager* TextTooltipManager::Manager() const
{
    return dynamic_cast<MessageManager*>(mDisplay);
}

void TextTooltipManager::ShowTooltip(SmartComponent* component)
{
    if (!mActive || mDisplay == nullptr || component == nullptr)
    {
        return;
    }
    const std::string& text = component->GetTooltip();
    if (MessageManager* manager = Manager())
    {
        manager->ShowNotification(text);
        if (manager->IsTextPopupActive())
        {
            STooltipEntry entry;
            entry.mValue = text;
            entry.mColour = manager->GetPopup().GetDefaultTextColour();
            manager->ShowPopup({entry});
        }
    }
    else if (auto* bubble = dynamic_cast<Tooltip*>(mDisplay))
    {
        bubble->ShowText(*component, text);
    }
}

void TextTooltipManager::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    // A click hides the current tooltip, passing kRefreshMs to Hide.
    Hide(kRefreshMs);
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManager* manager = Manager();
    if (manager != nullptr && manager->IsTextPopupActive())
    {
        const bool registered = component != nullptr && mRegistered.count(component) != 0;
        // Permission is set on each entry, so moving onto an unregistered component withdraws it.
        // This happens before ShowNow.
        manager->SetPopupAllowed(registered);
        if (registered)
        {
            manager->GetPopup().OpenDelay(*component);
        }
    }
    ShowNow(component);
}

void TextTooltipManager::HandOver(SSharedParts& parts, juce::Component* display)
{
    auto manager = std::make_shared<TextTooltipManager>(display);
    // Taken before the pointer is moved away. The callback does not own the manager, so it may be
    // called only while the shared pointer stored in the parts, or a copy, keeps it alive.
    TextTooltipManager* raw = manager.get();
    parts.mRegisterTooltip = [raw](SmartComponent* component)
    { raw->RegisterComponent(component, component); };
    parts.mTextTooltipManager = std::move(manager);
}

void RegisterTextTooltipCreator()
{
    RegisterSharedComponentCreator(WidgetNames::kTextTooltip,
                                   [](const SCreationContext&)
                                   {
                                       SSharedParts parts;
                                       auto bubble = std::make_unique<Tooltip>();
                                       // The manager holds a plain pointer to the bubble. Moving
                                       // the unique_ptr afterwards does not change the bubble's
                                       // address.
                                       TextTooltipManager::HandOver(parts, bubble.get());
                                       parts.mTooltipWindow = std::move(bubble);
                                       return parts;
                                   });
}

} // namespace Vantrel::JuceVantrelLib
