/*
 * Turns mouse events on registered controls into text for the message display. Each handler looks
 * up the control's binding and then takes one of two paths, chosen by the runtime type of the
 * display: a MessageManagerControlled is only told which parameter to show, while a plain
 * MessageManager gets text composed by ShowTooltip. Press, drag and release share mDragged,
 * release and enter share mReleased with its time, and mHovered names the control being shown.
 */
#include "widgets/ParamTooltipManager.h"

#include "widgets/MessageManager.h"
#include "widgets/MessageManagerControlled.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ParamTooltipManager::ParamTooltipManager(juce::Component* display) : TooltipManager(display) {}

ParamTooltipManager::~ParamTooltipManager() = default;

MessageManager* ParamTooltipManager::Manager() const
{
    // Null when there is no display or it is of another type, so callers test the result before
    // use.
    return dynamic_cast<MessageManager*>(mDisplay);
}

MessageManagerControlled* ParamTooltipManager::Controlled() const
{
    return dynamic_cast<MessageManagerControlled*>(mDisplay);
}

IViewControlled* ParamTooltipManager::BindingOf(SmartComponent* component) const
{
    const auto it = mRegistered.find(component);
    return it != mRegistered.end() ? it->second : nullptr;
}

bool ParamTooltipManager::ShowsInfo(const IViewControlled* binding)
{
    return binding != nullptr && binding->GetShowParamInfo();
}

std::string ParamTooltipManager::ComposeNotification(const std::vector<STooltipEntry>& lines, int mode,
                                                     bool popup)
{
    // With the popup showing the values, mode 0 names the parameters only.
    const bool namesOnly = mode == 0 && popup;
    // For "Gain" with "3 dB" and "Mode" with no value the result is "Gain: 3 dB, Mode"; in mode 0
    // with the popup it is "Gain, Mode". No lines give an empty text.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
        {
            text += ", ";
        }
        text += lines[i].mName;
        if (!namesOnly && !lines[i].mValue.empty())
        {
            text += ": " + lines[i].mValue;
        }
    }
    return text;
}

void ParamTooltipManager::ShowTooltip(IViewControlled* binding)
{
    MessageManager* manager = Manager();
    // ShowsInfo also rejects a null binding, which allows the unchecked dereferences further down.
    if (!mActive || manager == nullptr || !ShowsInfo(binding))
    {
        return;
    }
    const int mode = manager->GetShowDescription();
    const bool popup = manager->IsPopupActive();
    if (mode == 1)
    {
        binding->GetPopupEntries(mNotificationEntries);
    }
    else
    {
        binding->GetTooltipEntries(mNotificationEntries);
    }
    std::string text = ComposeNotification(mNotificationEntries, mode, popup);
    if (mode == 2)
    {
        // The same vector is passed again for the descriptions, so the names and values must
        // already have been composed into text.
        binding->GetPopupEntries(mNotificationEntries);
        std::string descriptions;
        for (size_t i = 0; i < mNotificationEntries.size(); ++i)
        {
            descriptions += (i > 0 ? ", " : "") + mNotificationEntries[i].mValue;
        }
        if (!descriptions.empty())
        {
            // With text "Gain: 3 dB" and description "Output level", a controlled display gets
            // "Output level" and a plain one "Gain: 3 dB [Output level]". Without descriptions the
            // text stays as composed.
            text = Controlled() != nullptr ? descriptions : text + " [" + descriptions + "]";
        }
    }
    manager->ShowNotification(text);
    if (popup && binding->GetTooltipPopup())
    {
        binding->GetTooltipEntries(mPopupEntries);
        manager->ShowPopup(mPopupEntries);
    }
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManager* manager = Manager();
    if (manager == nullptr || component == nullptr)
    {
        return;
    }
    IViewControlled* binding = BindingOf(component);
    if (manager->IsPopupActive())
    {
        // An unregistered control has no binding, so entering it withdraws the popup's permission.
        const bool allowed = binding != nullptr && binding->GetTooltipPopup();
        manager->SetPopupAllowed(allowed);
        if (allowed)
        {
            manager->GetPopup().OpenDelay(*component);
        }
    }
    if (MessageManagerControlled* controlled = Controlled())
    {
        if (ShowsInfo(binding))
        {
            mHovered = component;
            controlled->SetDisplayedParameter(binding);
        }
        return;
    }
    // The pointer a drag hid comes back over the control it released: that
    // is no new hover.
    if (component == mReleased && juce::Time::getMillisecondCounter() - mReleasedMs < kReleaseSettleMs)
    {
        return;
    }
    ShowNow(component);
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManagerControlled* controlled = Controlled();
    IViewControlled* binding = BindingOf(component);
    // Repeats the enter step for a controlled display, so a move brings the parameter back after a
    // release has cleared it.
    if (controlled != nullptr && ShowsInfo(binding))
    {
        mHovered = component;
        controlled->SetDisplayedParameter(binding);
    }
}

void ParamTooltipManager::onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&)
{
    // Without this reset a plain click could be taken for the end of an earlier drag.
    mDragged = false;
}

void ParamTooltipManager::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mDragged || component == nullptr || BindingOf(component) == nullptr)
    {
        return;
    }
    mDragged = false;
    mReleased = component;
    mReleasedMs = juce::Time::getMillisecondCounter();
    if (MessageManagerControlled* controlled = Controlled())
    {
        mHovered = nullptr;
        controlled->SetDisplayedParameter(nullptr);
        return;
    }
    Hide(kRefreshMs);
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManager* manager = Manager();
    if (manager == nullptr || component == nullptr)
    {
        return;
    }
    // A drag changes the value: the popup may follow at the next refresh.
    manager->GetPopup().stopTimer();
    mDragged = true;
    if (MessageManagerControlled* controlled = Controlled())
    {
        IViewControlled* binding = BindingOf(component);
        if (ShowsInfo(binding))
        {
            mHovered = component;
            controlled->SetDisplayedParameter(binding);
        }
        return;
    }
    // Restarting a running JUCE timer resets its countdown, so drag events arriving faster than
    // the interval would keep putting off the refresh.
    if (!isTimerRunning())
    {
        mHovered = component;
        startTimer(kRefreshMs);
    }
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    MessageManagerControlled* controlled = Controlled();
    if (controlled == nullptr)
    {
        Hide(kRefreshMs);
        return;
    }
    // If the enter of the next control came first, mHovered already names that one, and this late
    // exit must not clear it.
    if (component != nullptr && component == mHovered && ShowsInfo(BindingOf(component)))
    {
        mHovered = nullptr;
        controlled->SetDisplayedParameter(nullptr);
    }
}

} // namespace Vantrel::JuceVantrelLib
