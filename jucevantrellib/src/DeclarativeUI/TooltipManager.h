#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class IViewControlled;
class SmartComponent;

// The hover tracker of the tooltip managers. T is the source of a
// component's tooltip lines: the component itself (plain tooltips) or its
// parameter binding. From the first event of a registered component it
// polls every 50 ms and asks the derived manager to show the hovered
// component's tooltip on the display (a message manager, a bubble or
// nothing, never owned), until Hide stops it. Message thread only.
template <typename T> class TooltipManager : public juce::Timer, public ISmartComponentListener
{
public:
    static constexpr int kRefreshMs = 50;

    explicit TooltipManager(juce::Component* display);
    ~TooltipManager() override;
    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    // Remembers the pair and follows the component; a component registered
    // before keeps its first source.
    virtual void RegisterComponent(SmartComponent* component, T* source);
    // Shows the tooltip of a registered source on the display.
    virtual void ShowTooltip(T* source) = 0;
    // Stops the polling, forgets the hovered component and hides the display
    // (a bubble fades out delayMs from now).
    void Hide(int delayMs);

    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    juce::Component* GetDisplay() const { return mDisplay; }
    const std::map<SmartComponent*, T*>& GetRegistered() const { return mRegistered; }
    SmartComponent* GetHovered() const { return mHovered; }

    // Shows the hovered component's tooltip and polls again in 50 ms.
    void timerCallback() override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

protected:
    // Hovered := the component, and its tooltip shown at once.
    void ShowNow(SmartComponent* component);

    bool mActive = true;
    juce::Component* mDisplay;
    std::map<SmartComponent*, T*> mRegistered;
    SmartComponent* mHovered = nullptr;
};

// Built for these two sources only (in TooltipManager.cpp).
extern template class TooltipManager<SmartComponent>;
extern template class TooltipManager<IViewControlled>;

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
