/*
 * Keeps the tooltip of the component under the mouse on the display while it is hovered. Enter,
 * click and double click set mHovered through ShowNow, which runs timerCallback at once; the
 * callback looks up the source, lets the derived class show it and arms the timer again. Exit,
 * deletion and destruction go through Hide, which stops that cycle and clears mHovered.
 */
#include "DeclarativeUI/TooltipManager.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "widgets/IHidesTooltipOnClick.h"
#include "widgets/MessageManager.h"
#include "widgets/Tooltip.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

template <typename T>
TooltipManager<T>::TooltipManager(juce::Component* display)
    : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
{
}

template <typename T> TooltipManager<T>::~TooltipManager()
{
    // Hide touches mDisplay, which is not owned, so the display has to outlive the manager.
    Hide(kRefreshMs);
    for (const auto& entry : mRegistered)
    {
        try
        {
            entry.first->RemoveListener(this);
        }
        catch (...)
        {
            // A destructor lets nothing out; the component forgets us anyway
            // when it goes.
        }
    }
}

template <typename T> void TooltipManager<T>::RegisterComponent(SmartComponent* component, T* source)
{
    // emplace refuses a component that is already in the map, so a second call does not add the
    // listener again.
    if (component == nullptr || !mRegistered.emplace(component, source).second)
    {
        return;
    }
    component->AddListener(this);
}

template <typename T> void TooltipManager<T>::Hide(int delayMs)
{
    stopTimer();
    if (auto* manager = dynamic_cast<MessageManager*>(mDisplay))
    {
        manager->HideAll();
    }
    else if (auto* bubble = dynamic_cast<Tooltip*>(mDisplay))
    {
        bubble->HideAfter(delayMs);
    }
    mHovered = nullptr;
}

template <typename T> void TooltipManager<T>::timerCallback()
{
    if (mHovered != nullptr)
    {
        const auto it = mRegistered.find(mHovered);
        if (it != mRegistered.end())
        {
            ShowTooltip(it->second);
        }
        else
        {
            UILog("gui", 4, " [ ", "timerCallback", " ] ", "Component ", mHovered->getName().toStdString(),
                  " not found in map, should never happened");
        }
    }
    startTimer(kRefreshMs);
}

template <typename T> void TooltipManager<T>::ShowNow(SmartComponent* component)
{
    mHovered = component;
    timerCallback();
}

template <typename T>
void TooltipManager<T>::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<IHidesTooltipOnClick*>(component) != nullptr)
    {
        // On a bubble Hide only sets a delayed fade; setVisible below takes the display away at
        // once.
        Hide(kRefreshMs);
        if (mDisplay != nullptr)
        {
            mDisplay->setVisible(false);
            mDisplay->repaint();
        }
        mHovered = nullptr;
        return;
    }
    ShowNow(component);
}

template <typename T>
void TooltipManager<T>::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    ShowNow(component);
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    ShowNow(component);
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    Hide(kRefreshMs);
}

template <typename T>
void TooltipManager<T>::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    // While the timer runs, a drag changes nothing. After Hide it starts the tracking again, with
    // the first tooltip 50 ms later.
    if (!isTimerRunning())
    {
        mHovered = component;
        startTimer(kRefreshMs);
    }
}

template <typename T> void TooltipManager<T>::onSmartComponentDeleted(SmartComponent* component)
{
    // Hide comes first so that mHovered no longer points at the dying component; it runs even if
    // another one was hovered.
    Hide(kRefreshMs);
    mRegistered.erase(component);
}

template class TooltipManager<SmartComponent>;
template class TooltipManager<IViewControlled>;

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
