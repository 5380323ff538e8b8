#pragma once

#include "widgets/TabbedGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// The part of a resizable tabbed group that makes a base component follow
// the size of the page shown, plus fixed margins.
class ResizableTabbedGroupBase
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;
    static constexpr int kFollowWidth = 1;
    static constexpr int kFollowHeight = 2;

    virtual ~ResizableTabbedGroupBase() = default;

    // Margins of 0 or less take the component's own size; the group then
    // listens to the component.
    virtual void SetBaseComponent(SmartComponent* component, int width, int height) = 0;

    // "base-component", "base-w", "base-h" and "resize-flags".
    void ReadBaseAttributes(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);

    SmartComponent* GetBaseComponent() const { return mBaseComponent.getComponent(); }
    SmartComponent* GetCurrentPage() const { return mCurrentPage; }
    int GetBaseWidth() const { return mBaseWidth; }
    int GetBaseHeight() const { return mBaseHeight; }
    int GetResizeFlags() const { return mResizeFlags; }

protected:
    // The base takes the page's size (null counts as 0 x 0) plus the margins
    // on the axes the flags follow.
    void FollowPage(SmartComponent* page);
    // The page shown: the off page when it is visible, else the first
    // visible page of the connections.
    static SmartComponent* ShownPage(const TabbedGroup& group);
    void StoreBaseComponent(SmartComponent* component, int width, int height,
                            DeclarativeUI::ISmartComponentListener* listener);
    // A resize of the page shown moves the base; any other changes nothing.
    void FollowIfShown(const TabbedGroup& group, SmartComponent* component);
    bool ForgetIfBase(SmartComponent* component);

    juce::Component::SafePointer<SmartComponent> mBaseComponent;
    int mBaseWidth = 0;
    int mBaseHeight = 0;
    int mResizeFlags = kFollowHeight;
    SmartComponent* mCurrentPage = nullptr;
};

class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    using TabbedGroup::TabbedGroup;
    using SmartComponent = DeclarativeUI::SmartComponent;

    void onSmartComponentResized(SmartComponent* component) override { FollowIfShown(*this, component); }
    // The base is only forgotten; any other component as in a tabbed group.
    void onSmartComponentDeleted(SmartComponent* component) override
    {
        if (!ForgetIfBase(component))
        {
            TabbedGroup::onSmartComponentDeleted(component);
        }
    }
    void SetActive(int index, bool byClick) override;
    void SetSingleToggle(bool on) override;
    // A click selects through the plain group's switch; the base follows
    // the page it opened as well.
    void SelectFromButton(SmartComponent* component) override;
    void SetBaseComponent(SmartComponent* component, int width, int height) override
    {
        StoreBaseComponent(component, width, height, this);
    }
};

class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;
    using SmartComponent = DeclarativeUI::SmartComponent;

    void onSmartComponentResized(SmartComponent* component) override { FollowIfShown(*this, component); }
    // The base is only forgotten; any other component as in a tabbed group.
    void onSmartComponentDeleted(SmartComponent* component) override
    {
        if (!ForgetIfBase(component))
        {
            TabbedGroup::onSmartComponentDeleted(component);
        }
    }
    void SyncWithParameter() override;
    void SetBaseComponent(SmartComponent* component, int width, int height) override
    {
        StoreBaseComponent(component, width, height, this);
    }
};

} // namespace Vantrel::JuceVantrelLib
