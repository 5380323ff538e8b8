#include "widgets/TextTooltipManager.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/UILog.h"
#include "widgets/MessageManager.h"
#include "widgets/Tooltip.h"
#include "widgets/logic/WidgetNames.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

TextTooltipManager::TextTooltipManager(juce::Component* display) : TooltipManager(display) {}

TextTooltipManager::~TextTooltipManager()
{
    Hide(kRefreshMs);
    for (const auto& entry : mRegistered)
    {
        entry.first->RemoveListener(this);
    }
}

MessageManager* TextTooltipManager::Manager() const
{
    return dynamic_cast<MessageManager*>(mDisplay);
}

Tooltip* TextTooltipManager::Bubble() const
{
    return dynamic_cast<Tooltip*>(mDisplay);
}

void TextTooltipManager::RegisterComponent(SmartComponent* component, SmartComponent* source)
{
    if (component == nullptr || !mRegistered.emplace(component, source).second)
    {
        return;
    }
    component->AddListener(this);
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
            entry.mColour = manager->GetPopup().GetTextColour();
            manager->ShowPopup({entry});
        }
    }
    else if (Tooltip* bubble = Bubble())
    {
        bubble->ShowText(*component, text);
    }
}

void TextTooltipManager::Hide(int delayMs)
{
    stopTimer();
    if (MessageManager* manager = Manager())
    {
        manager->HideAll();
    }
    else if (Tooltip* bubble = Bubble())
    {
        bubble->HideAfter(delayMs);
    }
    mPending = nullptr;
}

void TextTooltipManager::timerCallback()
{
    if (mPending != nullptr)
    {
        const auto it = mRegistered.find(mPending);
        if (it != mRegistered.end())
        {
            ShowTooltip(it->second);
        }
        else
        {
            UILog("gui", 4, " [ ", "timerCallback", " ] ", "Component ", mPending->getName().toStdString(),
                  " not found in map, should never happened");
        }
    }
    startTimer(kRefreshMs);
}

void TextTooltipManager::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    Hide(kRefreshMs);
}

void TextTooltipManager::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    mPending = component;
    timerCallback();
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManager* manager = Manager();
    if (manager != nullptr && manager->IsTextPopupActive())
    {
        manager->SetPopupAllowed(mRegistered.count(component) != 0);
    }
    mPending = component;
    timerCallback();
}

void TextTooltipManager::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    Hide(kRefreshMs);
}

void TextTooltipManager::onSmartComponentDeleted(SmartComponent* component)
{
    Hide(kRefreshMs);
    mRegistered.erase(component);
}

void RegisterTextTooltipCreator()
{
    RegisterSharedComponentCreator(WidgetNames::kTextTooltip,
                                   [](const SCreationContext&)
                                   {
                                       SSharedParts parts;
                                       auto bubble = std::make_unique<Tooltip>();
                                       auto manager = std::make_shared<TextTooltipManager>(bubble.get());
                                       TextTooltipManager* raw = manager.get();
                                       parts.mRegisterTooltip = [raw](SmartComponent* component)
                                       { raw->RegisterComponent(component, component); };
                                       parts.mTextTooltipManager = std::move(manager);
                                       parts.mTooltipWindow = std::move(bubble);
                                       return parts;
                                   });
}

} // namespace Vantrel::JuceVantrelLib
