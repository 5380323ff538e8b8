#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class IViewControlled;
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// The common part of the tooltip managers: what they keep of the components
// whose tooltips they show. T is the source of a component's tooltip lines:
// the component itself (plain tooltips) or its parameter binding. Timing,
// hover tracking and display belong to the derived managers. Message
// thread only.
template <typename T> class TooltipManager : public juce::Timer, public ISmartComponentListener
{
public:
    explicit TooltipManager(juce::Component* display)
        : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
    {
    }
    ~TooltipManager() override = default;
    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    // Remembers the pair and follows the component; a component registered
    // before is ignored.
    virtual void RegisterComponent(SmartComponent* component, T* source) = 0;

    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    juce::Component* GetDisplay() const { return mDisplay; }
    const std::map<SmartComponent*, T*>& GetRegistered() const { return mRegistered; }

protected:
    bool mActive = true;
    juce::Component* mDisplay;
    std::map<SmartComponent*, T*> mRegistered;
    SmartComponent* mPending = nullptr;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::JuceVantrelLib
{

// The manager of parameter tooltips, as the builder and the parameter
// attributes hold it. Interim: only its place in the type tree; the widget
// base gives it its timing, hover tracking and display. The plain tooltips'
// manager is widgets/TextTooltipManager.h.
class ParamTooltipManager : public DeclarativeUI::TooltipManager<DeclarativeUI::IViewControlled>
{
public:
    using TooltipManager::TooltipManager;
};

} // namespace Vantrel::JuceVantrelLib
