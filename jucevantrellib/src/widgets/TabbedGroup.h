#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

// Interim: a group of tabs, each a toggle button with the component shown
// while it is selected and the one shown while it is not; one tab is
// selected at a time. The issues that build the widget base replace it with
// the full tabbed groups under this name.
class TabbedGroup : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Signals
{
public:
    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    // Any of the three may be null.
    void AddConnection(Button* button, DeclarativeUI::SmartComponent* component,
                       DeclarativeUI::SmartComponent* offComponent);
    // The tab that shows the component; nothing when no tab does.
    void SelectComponent(DeclarativeUI::SmartComponent* component);
    // Nothing for an index outside the tabs.
    void SelectTab(int index, bool animate = false);
    int GetSelectedTab() const { return mSelected; }
    size_t GetTabCount() const { return mTabs.size(); }
    bool IsSetActiveOnShow() const { return mSetActiveOnShow; }
    void SetActiveOnShow(bool on) { mSetActiveOnShow = on; }
    // Refreshes from the bound parameter; nothing without one.
    virtual void Refresh() {}

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    struct STab
    {
        Button* mButton = nullptr;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::SmartComponent* mOffComponent = nullptr;
    };

    void Show();

    std::vector<STab> mTabs;
    int mSelected = -1;
    bool mSetActiveOnShow = true;
    bool mSelecting = false;
    // The index of the tab now shown, after each change of tab.
    boost::signals2::signal<void(int)> mChangeFinishedForComponent;
};

} // namespace Vantrel::JuceVantrelLib
