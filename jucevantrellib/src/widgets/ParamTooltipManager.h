#pragma once

#include "DeclarativeUI/TooltipManager.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class MessageManager;
class MessageManagerControlled;

// Shows the name and value (or the description) of the parameters behind
// the control under the mouse in the message manager, refreshed every 50 ms
// so the text follows the value. With a message manager that asks the
// processor for descriptions, hovering only tells it which parameter is
// shown. Only bindings whose hover info is on take part. A drag's release
// clears the line (the pointer the drag hid comes back over the control);
// entering a control shows it again. The display is not
// owned. Message thread only.
class ParamTooltipManager : public DeclarativeUI::TooltipManager<DeclarativeUI::IViewControlled>
{
public:
    explicit ParamTooltipManager(juce::Component* display);
    ~ParamTooltipManager() override;

    void ShowTooltip(DeclarativeUI::IViewControlled* binding) override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    // The lines of the last tooltip shown.
    const std::vector<DeclarativeUI::STooltipEntry>& GetPopupLines() const { return mPopupEntries; }
    const std::vector<DeclarativeUI::STooltipEntry>& GetNotificationLines() const
    {
        return mNotificationEntries;
    }

    // The notification text of the lines for a show-description mode, with
    // or without the popup; a controlled manager shows the descriptions of
    // mode 2 alone.
    static std::string ComposeNotification(const std::vector<DeclarativeUI::STooltipEntry>& lines, int mode,
                                           bool popup);

private:
    MessageManager* Manager() const;
    MessageManagerControlled* Controlled() const;
    // The registered binding of a component, or null.
    DeclarativeUI::IViewControlled* BindingOf(DeclarativeUI::SmartComponent* component) const;
    static bool ShowsInfo(const DeclarativeUI::IViewControlled* binding);

    std::vector<DeclarativeUI::STooltipEntry> mPopupEntries;
    std::vector<DeclarativeUI::STooltipEntry> mNotificationEntries;
    // A drag since the last press: its release ends the gesture and clears
    // the message line until the pointer enters a control again.
    bool mDragged = false;
    // The control a drag last released, and when: the enter its returning
    // pointer sends at once shows nothing.
    const DeclarativeUI::SmartComponent* mReleased = nullptr;
    juce::uint32 mReleasedMs = 0;
    static constexpr juce::uint32 kReleaseSettleMs = 300;
};

} // namespace Vantrel::JuceVantrelLib
