/*
 * Resizes a base component to the size of the shown page plus margins whenever a tabbed group
 * changes page. The group overrides first let the tabbed group do its own switch, then hand the
 * resulting page to FollowPage, the one place that sets the base's size. Resizes of the shown page
 * arrive through FollowIfShown. The base is held by a safe pointer, so once it is deleted
 * FollowPage only records the page.
 */
#include "widgets/ResizableTabbedGroup.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/ExpressionAttribute.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

void ResizableTabbedGroupBase::ReadBaseAttributes(const XmlNode* node, SShared& shared)
{
    // Without this attribute an earlier base stays; a name not found among the shared components
    // clears it.
    if (const XmlAttribute* base = node->first_attribute("base-component"))
    {
        // The value is taken with its explicit length, so it need not be null-terminated.
        const auto found = shared.mComponents.find(std::string(base->value(), base->value_size()));
        mBaseComponent = found != shared.mComponents.end() ? found->second : nullptr;
    }
    mBaseWidth = ExpressionIntAttribute(node, "base-w", 0, shared);
    mBaseHeight = ExpressionIntAttribute(node, "base-h", 0, shared);
    mResizeFlags = ExpressionIntAttribute(node, "resize-flags", kFollowHeight, shared);
}

void ResizableTabbedGroupBase::FollowPage(SmartComponent* page)
{
    // Recorded before the base is checked, so GetCurrentPage is right even without a base.
    mCurrentPage = page;
    SmartComponent* base = mBaseComponent.getComponent();
    if (base == nullptr)
    {
        return;
    }
    const int pageWidth = page != nullptr ? page->getWidth() : 0;
    const int pageHeight = page != nullptr ? page->getHeight() : 0;
    // Summed in 64 bits: a margin near the int range must not wrap round.
    auto sum = [](int margin, int size)
    {
        const int64_t total = static_cast<int64_t>(margin) + size;
        // Clamped before narrowing: a margin of -50 with a page of 30 gives 0, one of 40 with 300
        // gives 340.
        return static_cast<int>(
            std::max<int64_t>(0, std::min<int64_t>(total, std::numeric_limits<int>::max())));
    };
    // An axis whose flag is clear keeps the base's present size. With flags 2, a base 500 wide, a
    // height margin of 40 and a page 200 high, the base becomes 500 x 240.
    const int width = (mResizeFlags & kFollowWidth) != 0 ? sum(mBaseWidth, pageWidth) : base->getWidth();
    const int height = (mResizeFlags & kFollowHeight) != 0 ? sum(mBaseHeight, pageHeight) : base->getHeight();
    base->setSize(width, height);
}

SmartComponent* ResizableTabbedGroupBase::ShownPage(const TabbedGroup& group)
{
    if (SmartComponent* off = group.GetOffPage(); off != nullptr && off->isVisible())
    {
        return off;
    }
    for (size_t i = 0; i < group.GetConnectionCount(); ++i)
    {
        if (SmartComponent* page = group.GetPage(i); page != nullptr && page->isVisible())
        {
            return page;
        }
    }
    return nullptr;
}

void ResizableTabbedGroupBase::StoreBaseComponent(SmartComponent* component, int width, int height,
                                                  ISmartComponentListener* listener)
{
    mBaseComponent = component;
    if (component == nullptr)
    {
        return;
    }
    // A size taken from the component is read once, here; later resizes of the base do not change
    // the margins.
    mBaseWidth = width > 0 ? width : component->getWidth();
    mBaseHeight = height > 0 ? height : component->getHeight();
    component->AddListener(listener);
}

void ResizableTabbedGroupBase::FollowIfShown(const TabbedGroup& group, SmartComponent* component)
{
    // ShownPage can return null, so without the null test a null component would match when no
    // page is visible.
    if (component != nullptr && component == ShownPage(group))
    {
        FollowPage(component);
    }
}

bool ResizableTabbedGroupBase::ForgetIfBase(SmartComponent* component)
{
    if (component != nullptr && component == mBaseComponent.getComponent())
    {
        // The true result makes the deletion handlers skip the tabbed group's own handling.
        mBaseComponent = nullptr;
        return true;
    }
    return false;
}

void ResizableTabbedGroup::SetActive(int index, bool byClick)
{
    TabbedGroup::SetActive(index, byClick);
    // A group with a single connection is left out; for it SetSingleToggle chooses between that
    // connection's page and the off page.
    if (mConnections.size() != 1)
    {
        FollowPage(mConnections[static_cast<size_t>(index)].second);
    }
}

void ResizableTabbedGroup::SetSingleToggle(bool on)
{
    TabbedGroup::SetSingleToggle(on);
    if (!mConnections.empty())
    {
        FollowPage(on ? mConnections[0].second : mOffPage);
    }
}

void ResizableTabbedGroup::SelectFromButton(SmartComponent* component)
{
    TabbedGroup::SelectFromButton(component);
    if (mConnections.size() != 1)
    {
        // When nothing is visible the base keeps its size, whereas FollowPage with null would
        // shrink it to the margins.
        if (SmartComponent* shown = ShownPage(*this))
        {
            FollowPage(shown);
        }
    }
}

void ResizableTabbedGroupControlled::SyncWithParameter()
{
    const int index = CurrentIndex();
    if (!IsLocked())
    {
        // The qualified call bypasses any override of SetActive. While locked the switch is
        // skipped, yet the base still follows the index.
        TabbedGroup::SetActive(index, false);
    }
    // With one connection the index works as on or off: above 0 follows its page, otherwise the
    // off page. With several, an index out of range leaves the base alone.
    if (mConnections.size() == 1)
    {
        FollowPage(index > 0 ? mConnections[0].second : mOffPage);
    }
    else if (index >= 0 && static_cast<size_t>(index) < mConnections.size())
    {
        FollowPage(mConnections[static_cast<size_t>(index)].second);
    }
}

} // namespace Vantrel::JuceVantrelLib
