#include "widgets/TabbedGroup.h"

#include "DeclarativeUI/SmartComponent.h"
#include "widgets/Button.h"

namespace Vantrel::JuceVantrelLib
{

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("ChangeFinishedForComponent", DeclarativeUI::e_void_int, &mChangeFinishedForComponent);
}

TabbedGroup::~TabbedGroup()
{
    for (const STab& tab : mTabs)
    {
        if (tab.mButton != nullptr)
        {
            tab.mButton->RemoveListener(this);
        }
    }
}

void TabbedGroup::AddConnection(Button* button, DeclarativeUI::SmartComponent* component,
                                DeclarativeUI::SmartComponent* offComponent)
{
    mTabs.push_back({button, component, offComponent});
    if (button != nullptr)
    {
        button->AddListener(this);
    }
}

void TabbedGroup::SelectComponent(DeclarativeUI::SmartComponent* component)
{
    for (size_t i = 0; i < mTabs.size(); ++i)
    {
        if (component != nullptr && mTabs[i].mComponent == component)
        {
            SelectTab(static_cast<int>(i));
            return;
        }
    }
}

void TabbedGroup::SelectTab(int index, bool)
{
    if (index < 0 || static_cast<size_t>(index) >= mTabs.size() || mSelecting)
    {
        return;
    }
    mSelected = index;
    Show();
    mChangeFinishedForComponent(index);
}

void TabbedGroup::Show()
{
    // The buttons' own notifications come back here; they change nothing.
    mSelecting = true;
    for (size_t i = 0; i < mTabs.size(); ++i)
    {
        const bool selected = static_cast<int>(i) == mSelected;
        STab& tab = mTabs[i];
        if (tab.mButton != nullptr)
        {
            tab.mButton->SetToggleState(selected);
        }
        if (tab.mComponent != nullptr)
        {
            tab.mComponent->setVisible(selected);
        }
        if (tab.mOffComponent != nullptr)
        {
            tab.mOffComponent->setVisible(!selected);
        }
    }
    mSelecting = false;
}

void TabbedGroup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    for (size_t i = 0; i < mTabs.size(); ++i)
    {
        if (mTabs[i].mButton != nullptr && mTabs[i].mButton == component)
        {
            SelectTab(static_cast<int>(i));
            return;
        }
    }
}

void TabbedGroup::onSmartComponentToggled(DeclarativeUI::SmartComponent* component)
{
    if (mSelecting)
    {
        return;
    }
    for (size_t i = 0; i < mTabs.size(); ++i)
    {
        if (mTabs[i].mButton != nullptr && mTabs[i].mButton == component &&
            mTabs[i].mButton->GetToggleState())
        {
            SelectTab(static_cast<int>(i));
            return;
        }
    }
}

void TabbedGroup::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    for (STab& tab : mTabs)
    {
        if (tab.mButton == component)
        {
            tab.mButton = nullptr;
        }
        if (tab.mComponent == component)
        {
            tab.mComponent = nullptr;
        }
        if (tab.mOffComponent == component)
        {
            tab.mOffComponent = nullptr;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
