/*
 * Stacks child components in a row or column inside a container and keeps their lengths and the
 * container's size in step. An XML node is read into a LayoutAttribute, the constructor makes the
 * layout a listener of the items and the container, and InitAfterAllGUILoaded does the first pass.
 * After that, notices lead to ComputeLayout, which shares out the container's length, or to
 * ResizeLayout, which stacks the items at their present lengths and fits the container around
 * them. Both passes resize items themselves, so mLayouting and mResizing keep item notices from
 * starting another one.
 */
#include "jucevantrellib/DeclarativeUI/Layout.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "widgets/TabbedGroup.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

constexpr const char* kUnit = "Layout.cpp";

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Values outside the int range are held at
// its limits, because casting them would be undefined behaviour.
int TruncToInt(double value)
{
    // The negated comparison also catches NaN, for which the comparison is false, and turns it
    // into the int minimum.
    if (!(value > static_cast<double>(std::numeric_limits<int>::min())))
    {
        return std::numeric_limits<int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

int ReadNumber(const XmlNode* node, const char* name, const NumericConstants& numeric)
{
    return TruncToInt(GetNumberAttribute(name, node, nullptr, numeric).second);
}

// Turns one child node into a LayoutItem. The container must already be set, since the title is
// looked up among its children; without one, a smartcomponent node throws. The order of the calls
// becomes the stacking order and the index that the slot resize-end takes.
void ReadItem(const XmlNode* node, Layout::LayoutAttribute& attribute, SShared& shared)
{
    const std::string kind = NameOf(node);
    if (kind == "group" || kind == "replace")
    {
        return;
    }
    if (kind != "smartcomponent")
    {
        throw CException("[LAYOUT] Unknown node " + kind, kUnit, __LINE__);
    }
    const XmlAttribute* title = node->first_attribute("title");
    XmlRequireAttribute(title, kUnit, __LINE__, "title", std::string());
    const std::string name = ReplaceAliases(Text(title), shared.mStringConstants);
    SmartComponent* container = attribute.mContainer;
    SmartComponent* component = container != nullptr ? container->GetChildByName(name, false, 0) : nullptr;
    if (component == nullptr)
    {
        throw CException("The layout child component " + name +
                             " has not been found. Must be a DIRECT child of layout component " +
                             (container != nullptr ? container->getName().toStdString() : std::string()),
                         kUnit, __LINE__);
    }
    const NumericConstants& numeric = shared.mNumericConstants;
    const bool horizontal = attribute.mHorizontal;
    LayoutItem item;
    item.mComponent = component;
    // The first of these three attributes found decides. The width and height forms are accepted
    // only along the layout's own axis, since an item's length is measured along it.
    if (node->first_attribute("fixed-length") != nullptr)
    {
        item.mFixed = GetBoolAttribute("fixed-length", node, nullptr, false, numeric);
    }
    else if (node->first_attribute("fixed-width") != nullptr)
    {
        if (!horizontal)
        {
            throw CException("Can't have items with fixed-width in a vertical layout. Prefer to use "
                             "fixed-length instead of fixed-width or fixed-height.",
                             kUnit, __LINE__);
        }
        item.mFixed = GetBoolAttribute("fixed-width", node, nullptr, false, numeric);
    }
    else if (node->first_attribute("fixed-height") != nullptr)
    {
        if (horizontal)
        {
            throw CException("Can't have items with fixed-height in an horizontal layout. Prefer to use "
                             "fixed-length instead of fixed-width or fixed-height.",
                             kUnit, __LINE__);
        }
        item.mFixed = GetBoolAttribute("fixed-height", node, nullptr, false, numeric);
    }
    if (node->first_attribute("min-length") != nullptr)
    {
        item.mMinimum = ReadNumber(node, "min-length", numeric);
    }
    if (node->first_attribute("max-length") != nullptr)
    {
        item.mMaximum = ReadNumber(node, "max-length", numeric);
    }
    else if (node->first_attribute("min-width") != nullptr)
    {
        if (!horizontal)
        {
            throw CException("Can't have items with min-width in a vertical layout. Prefer to use min-length "
                             "instead of min-width or min-height.",
                             kUnit, __LINE__);
        }
        item.mMinimum = ReadNumber(node, "min-width", numeric);
    }
    else if (node->first_attribute("min-height") != nullptr)
    {
        if (horizontal)
        {
            throw CException("Can't have items with min-height in an horizontal layout. Prefer to use "
                             "min-length instead of min-width or min-height.",
                             kUnit, __LINE__);
        }
        item.mMinimum = ReadNumber(node, "min-height", numeric);
    }
    if (node->first_attribute("keep-ratio") != nullptr)
    {
        item.mKeepRatio = GetBoolAttribute("keep-ratio", node, nullptr, false, numeric);
        // ComputeLayout derives a keep-ratio length from the cross size, which a fixed or minimum
        // length would contradict. The test needs both of those to have been read already.
        if (item.mKeepRatio && (item.mFixed || item.mMinimum > 0))
        {
            throw CException("Layout item  " + name +
                                 ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")",
                             kUnit, __LINE__);
        }
    }
    // Only a provisional length: InitAfterAllGUILoaded measures the component again.
    item.mLength = static_cast<float>(horizontal ? component->getWidth() : component->getHeight());
    attribute.mItems.push_back(item);
}

} // namespace

// The node is read completely before the constructor runs, so a malformed one throws before any
// component has been given this layout as listener. The caller receives a bare pointer that
// nothing here keeps.
Layout* Layout::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return new Layout(name, GetLayoutAttribute(node, name, shared));
}

// The order matters: ReadItem needs the container and the direction, so the child nodes are read
// last. Throws CException when a named component or tabbed group can't be found.
Layout::LayoutAttribute Layout::GetLayoutAttribute(const XmlNode* node, const std::string&, SShared& shared)
{
    LayoutAttribute attribute;
    const NumericConstants& numeric = shared.mNumericConstants;
    // Leaves before the children are read, so an ignored layout exists as an action but has no
    // items to arrange.
    if (shared.mHosted && node->first_attribute("ignore-if-hosted") != nullptr &&
        GetBoolAttribute("ignore-if-hosted", node, nullptr, false, numeric))
    {
        return attribute;
    }
    if (const XmlAttribute* component = node->first_attribute("component"))
    {
        const std::string name = ReplaceAliases(Text(component), shared.mStringConstants);
        const auto found = shared.mComponents.find(name);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("The layout component " + name + " has not been found.", kUnit, __LINE__);
        }
        attribute.mContainer = found->second;
    }
    else
    {
        attribute.mContainer = shared.mRootView;
    }
    if (const XmlAttribute* group = node->first_attribute("tabbed-group"))
    {
        const std::string name = ReplaceAliases(Text(group), shared.mStringConstants);
        TabbedGroup* kept = nullptr;
        // Actions are compared by listener name, not by their key in the map. The last match
        // decides, and if it isn't a TabbedGroup the cast gives null and the lookup fails below.
        for (const auto& [title, action] : shared.mActions)
        {
            if (action != nullptr && action->GetListenerName() == name)
            {
                kept = dynamic_cast<TabbedGroup*>(action);
            }
        }
        if (kept == nullptr)
        {
            throw CException("The layout component " + name + " has not been found.", kUnit, __LINE__);
        }
        attribute.mTabbedGroup = kept;
    }
    attribute.mHorizontal = GetBoolAttribute("horizontal", node, nullptr, false, numeric);
    if (const XmlAttribute* listen = node->first_attribute("listen-comps"))
    {
        attribute.mListen = xml_tools::ParseBoolAttribute(Text(listen), NameOf(node), "listen-comps");
    }
    SmartComponent* container = attribute.mContainer;
    // The fixed size is the container's size at the time of reading; the attribute itself only
    // switches it on. Later code takes a negative value to mean that the container follows its
    // items.
    if (GetBoolAttribute("fixed-height", node, nullptr, false, numeric))
    {
        attribute.mFixedHeight = container != nullptr ? container->getHeight() : 0;
    }
    if (GetBoolAttribute("fixed-width", node, nullptr, false, numeric))
    {
        attribute.mFixedWidth = container != nullptr ? container->getWidth() : 0;
    }
    attribute.mFitToScreen = GetBoolAttribute("fit-to-screen", node, nullptr, false, numeric);
    ForEachChildNode(
        node, shared, [&](const XmlNode* child) { ReadItem(child, attribute, shared); }, 0);
    return attribute;
}

// Takes over the items as read, whose components are non-null because ReadItem throws otherwise.
// Each registration made here is undone in Detach.
Layout::Layout(const std::string& name, const LayoutAttribute& attribute)
    : ISmartComponentListener(name), mHorizontal(attribute.mHorizontal), mFixedHeight(attribute.mFixedHeight),
      mFixedWidth(attribute.mFixedWidth), mListen(attribute.mListen), mFitToScreen(attribute.mFitToScreen),
      mContainer(attribute.mContainer), mItems(attribute.mItems), mTabbedGroup(attribute.mTabbedGroup)
{
    for (LayoutItem& item : mItems)
    {
        item.mComponent->SetResizeMode(SmartComponent::kFixed);
        item.mComponent->AddListener(this);
    }
    if (mContainer != nullptr)
    {
        mContainer->AddListener(this);
    }
    // Both slots capture this, so the layout must outlive any call made through them.
    RegisterSlot("resizelayout", e_void_void, std::function<void()>([this] { ResizeLayout(mContainer); }));
    RegisterSlot("resize-end", e_void_int,
                 std::function<void(int)>(
                     [this](int index)
                     {
                         // The index comes from a tabbed group, which may have more pages
                         // than this layout has items.
                         if (index >= 0 && static_cast<size_t>(index) < mItems.size())
                         {
                             ResizeLayout(mItems[static_cast<size_t>(index)].mComponent);
                         }
                     }));
}

Layout::~Layout()
{
    Detach();
}

// Undoes the listener registrations and forgets the items and the container. A second call finds
// nothing left to do, so the destructor may follow a Detach made by onSmartComponentDeleted.
void Layout::Detach()
{
    for (LayoutItem& item : mItems)
    {
        item.mComponent->RemoveListener(this);
    }
    mItems.clear();
    if (mContainer != nullptr)
    {
        mContainer->RemoveListener(this);
        mContainer = nullptr;
    }
}

// Length along the layout from the XML bounds times the current scale, independent of the
// component's present size: an XML width of 100 at scale 1.5 gives 150.
float Layout::DeclaredLength(const SmartComponent& component) const
{
    const juce::Rectangle<int> xml = component.GetXmlBounds();
    return static_cast<float>(mHorizontal ? xml.getWidth() : xml.getHeight()) *
           const_cast<SmartComponent&>(component).GetScale();
}

float Layout::AlongSize(const SmartComponent& component) const
{
    return static_cast<float>(mHorizontal ? component.getWidth() : component.getHeight());
}

// Adds the float lengths first and truncates once, so fractions aren't lost item by item: 10.5 and
// 10.5 give 21, not 20. Hidden items count for nothing.
int Layout::VisibleLengthSum() const
{
    float sum = 0.0f;
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->GetRequestedVisibility())
        {
            sum += item.mLength;
        }
    }
    return TruncToInt(sum);
}

// Throws std::out_of_range for a component that isn't an item; onSmartComponentResized relies on
// that to ignore strangers.
LayoutItem& Layout::FindItem(SmartComponent* component)
{
    for (LayoutItem& item : mItems)
    {
        if (item.mComponent == component)
        {
            return item;
        }
    }
    throw std::out_of_range("not an item of the layout");
}

// First real pass, to be run when the components have their loaded sizes: connects the tabbed
// group, measures the items, sizes the container, then stacks and shares out the space.
void Layout::InitAfterAllGUILoaded()
{
    mUpdating = true;
    // The destructor resets mUpdating on each way out, including the early return and the throw
    // below.
    struct Clear
    {
        bool& mFlag;
        ~Clear() { mFlag = false; }
    } clear{mUpdating};
    if (mTabbedGroup != nullptr &&
        !SignalConnector(mTabbedGroup, this).Connect("ChangeFinishedForComponent", "resize-end"))
    {
        throw CException(
            "Cannot connect signal ChangeFinishedForComponent from TabbedGroup to slot resize-end "
            "from Layout",
            kUnit, __LINE__);
    }
    for (LayoutItem& item : mItems)
    {
        item.mLength = AlongSize(*item.mComponent);
    }
    if (mContainer == nullptr)
    {
        return;
    }
    // Only a positive fixed size is applied. A fixed size of 0, read from an empty container,
    // falls through to the sum of the visible items.
    if (mHorizontal && mFixedWidth > 0)
    {
        mContainer->SetSize(mFixedWidth, mContainer->getHeight());
    }
    else if (!mHorizontal && mFixedHeight > 0)
    {
        mContainer->SetSize(mContainer->getWidth(), mFixedHeight);
    }
    else if (mHorizontal)
    {
        mContainer->SetSize(VisibleLengthSum(), mContainer->getHeight());
    }
    else
    {
        mContainer->SetSize(mContainer->getWidth(), VisibleLengthSum());
    }
    // SetSize can run listener code that drops the container, hence the second test.
    if (mContainer != nullptr)
    {
        ResizeLayout(mContainer);
        ComputeLayout(true);
    }
}

// Shares the container's length among the items and places them. Fixed and keep-ratio items get
// their length first, and the flexible ones split what remains in proportion to their present
// lengths. With stretchCross each item also takes the container's cross size; otherwise it keeps
// its own.
void Layout::ComputeLayout(bool stretchCross)
{
    if (mContainer == nullptr)
    {
        return;
    }
    mLayouting = true;
    // Positive when the visible items are longer than the container, negative when there is room
    // to spare.
    float excess = -AlongSize(*mContainer);
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->GetRequestedVisibility())
        {
            excess += item.mLength;
        }
    }
    const int cross = mHorizontal ? mContainer->getHeight() : mContainer->getWidth();
    float flexSum = 0.0f;
    for (LayoutItem& item : mItems)
    {
        SmartComponent& c = *item.mComponent;
        const bool visible = c.GetRequestedVisibility();
        if (item.mKeepRatio)
        {
            const int own = mHorizontal ? c.getHeight() : c.getWidth();
            if (own != cross)
            {
                const float old = item.mLength;
                // Scales the length by the same factor as the cross size: length 50 at cross size
                // 100 becomes 100 when the container's is 200, and the excess grows by 50. An own
                // size of 0 skips the division, and a container size of 0 counts as 1 so that the
                // length doesn't collapse to 0 for good.
                item.mLength = item.mLength * static_cast<float>(cross != 0 ? cross : 1);
                if (own != 0)
                {
                    item.mLength /= static_cast<float>(own);
                }
                if (visible)
                {
                    excess += item.mLength - old;
                }
            }
        }
        else if (item.mFixed)
        {
            item.mLength = DeclaredLength(c);
        }
        else if (visible)
        {
            flexSum += item.mLength;
        }
    }
    // Room left for the flexible items, never below 0. In a container of 300 with a fixed item of
    // 100 and flexible ones of 100 and 200, the excess is 100 and 200 remains. A negative excess
    // enlarges the room instead.
    const float available = std::max(0.0f, flexSum - std::min(flexSum, excess));
    // Hidden flexible items are scaled too, although flexSum leaves them out, so they keep their
    // proportion to the visible ones for when they reappear.
    for (LayoutItem& item : mItems)
    {
        if (item.mKeepRatio || item.mFixed)
        {
            continue;
        }
        // When there is no room, the branch below shrinks the lengths to shares that add up to
        // about 1, such as 100 and 200 to 0.33 and 0.67. Multiplying by the room restores the
        // proportions once space returns, which lengths of 0 could not do.
        if (flexSum < 1.0f)
        {
            if (available >= 1.0f)
            {
                item.mLength *= available;
            }
        }
        else if (available < 1.0f)
        {
            item.mLength /= flexSum;
        }
        else
        {
            item.mLength = item.mLength * available / flexSum;
        }
    }
    int position = 0;
    float accumulated = 0.0f;
    float carry = 0.0f;
    for (size_t i = 0; i < mItems.size() && mContainer != nullptr; ++i)
    {
        LayoutItem& item = mItems[i];
        SmartComponent& c = *item.mComponent;
        int size = 0;
        if (item.mFixed)
        {
            size = TruncToInt(DeclaredLength(c));
            // Storing the truncated size keeps a fixed item's lost fraction out of the carry.
            item.mLength = static_cast<float>(size);
        }
        else if (item.mKeepRatio)
        {
            size = TruncToInt(item.mLength);
        }
        else
        {
            const double scale = c.GetScale();
            // The carry spreads rounding over the row. Three lengths of 33.33 become 33, 34 and
            // 33, which fill 100 exactly.
            const double r = std::round(static_cast<double>(item.mLength + carry));
            const double low = static_cast<double>(item.mMinimum) * scale;
            const double high = static_cast<double>(item.mMaximum) * scale;
            // The limits are unscaled values, hence the factor. If they contradict each other, the
            // maximum wins.
            size = TruncToInt(std::min(std::max(r, low), high));
        }
        const int across = stretchCross ? cross : (mHorizontal ? c.getHeight() : c.getWidth());
        mPlacingIndex = static_cast<int>(i);
        SetItemBounds(&c, position, size, across);
        mPlacingIndex = -1;
        // A hidden item is placed as well but takes no room, so the next one starts at the same
        // position.
        if (c.GetRequestedVisibility())
        {
            accumulated += item.mLength;
            position += mHorizontal ? c.getWidth() : c.getHeight();
            // Measured from the size the component really has, so a limit is paid for by the next
            // flexible item: length 50 held at a minimum of 80 leaves a carry of -30.
            carry = accumulated - static_cast<float>(position);
        }
    }
    mLayouting = false;
}

void Layout::UpdateEntry(SmartComponent* component, int x, int y, int w, int h)
{
    if (mContainer != nullptr)
    {
        mContainer->UpdateEntryBounds(component, {x, y, w, h});
    }
}

// Maps length and cross size to x and y. Position 40, size 30 and across 100 give (40, 0, 30, 100)
// in a row and (0, 40, 100, 30) in a column. The container's entry is updated before the component
// moves.
void Layout::SetItemBounds(SmartComponent* component, int position, int size, int across)
{
    if (mContainer == nullptr)
    {
        return;
    }
    const juce::Rectangle<int> r = mHorizontal ? juce::Rectangle<int>(position, 0, size, across)
                                               : juce::Rectangle<int>(0, position, across, size);
    UpdateEntry(component, r.getX(), r.getY(), r.getWidth(), r.getHeight());
    PlaceComponent(component, r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

void Layout::PlaceComponent(SmartComponent* component, int x, int y, int w, int h)
{
    component->setBounds(x, y, w, h);
}

// Reacts to the container or one of the items changing size. A container change redistributes its
// length; an item change either lets the container follow or takes the difference from the other
// items, depending on whether the length is fixed.
void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!mListen || mContainer == nullptr)
    {
        return;
    }
    // ComputeLayout sums the excess before it refreshes fixed items, so their lengths must be
    // current on entry, for example after a change of scale.
    for (LayoutItem& item : mItems)
    {
        if (item.mFixed)
        {
            item.mLength = DeclaredLength(*item.mComponent);
        }
    }
    if (component == mContainer)
    {
        ComputeLayout(true);
        if (mContainer == nullptr)
        {
            return;
        }
        // With a fixed length the container's new size becomes the fixed one, so later passes
        // don't pull it back to the old value.
        if (mHorizontal && mFixedWidth >= 0)
        {
            mFixedWidth = mContainer->getWidth();
            return;
        }
        if (!mHorizontal && mFixedHeight >= 0)
        {
            mFixedHeight = mContainer->getHeight();
            return;
        }
        // SetSize may bring the same notice back; the flag stops that nested call from setting the
        // size again.
        if (!mResizing)
        {
            mResizing = true;
            if (mHorizontal)
            {
                mContainer->SetSize(VisibleLengthSum(), mContainer->getHeight());
            }
            else
            {
                mContainer->SetSize(mContainer->getWidth(), VisibleLengthSum());
            }
            mResizing = false;
        }
        return;
    }
    // These notices come from the layout's own placing. Treating them as changes from outside
    // would overwrite the lengths being worked out.
    if (mLayouting || mResizing)
    {
        return;
    }
    LayoutItem* found = nullptr;
    try
    {
        found = &FindItem(component);
    }
    catch (const std::out_of_range&)
    {
        return;
    }
    const int fixedLength = mHorizontal ? mFixedWidth : mFixedHeight;
    const float newLength = AlongSize(*component);
    if (fixedLength < 0)
    {
        found->mLength = newLength;
        ResizeLayout(component);
        return;
    }
    float total = 0.0f;
    for (const LayoutItem& item : mItems)
    {
        total += item.mLength;
    }
    // The item may take at most the total less 1, so the others keep something to scale. With
    // lengths 100, 100 and 200, growing the first to 160 gives a delta of 60 and a rest of 300.
    const float delta = std::max(0.0f, std::min(total - 1.0f, newLength)) - found->mLength;
    const float rest = total - found->mLength;
    found->mLength += delta;
    for (LayoutItem& item : mItems)
    {
        if (&item != found && !item.mFixed && rest != 0.0f)
        {
            // Each flexible item gives up its share of the delta: in that example 100 becomes 80
            // and 200 becomes 160, so the total stays 400.
            item.mLength = item.mLength - delta * item.mLength / rest;
        }
    }
    ComputeLayout(false);
    ResizeLayout(component);
}

// Treats a visibility change like a resize, since it alters which lengths count. With a tabbed
// group nothing happens here, because the group's signal triggers the restack through resize-end.
// The change is never refused.
bool Layout::onSmartComponentVisibilityChanging(SmartComponent* component, bool)
{
    if (mTabbedGroup == nullptr && mListen)
    {
        onSmartComponentResized(component);
    }
    return true;
}

// Losing the container only drops that pointer, while losing an item ends the whole layout. Detach
// still calls RemoveListener on the deleted item, so the notice must arrive while that component
// can be called.
void Layout::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mContainer)
    {
        // Its children may already be gone when no item notice follows.
        mContainer->RemoveListener(this);
        mContainer = nullptr;
        return;
    }
    Detach();
}

// Stacks the items at their present lengths and fits the container around them, without sharing
// out space. The argument is only tested for null; which component it is makes no difference. In a
// row, items of 30 by 20 and 50 by 40 land at 0 and 30 in a container of 80 by 40.
void Layout::ResizeLayout(SmartComponent* component)
{
    if (component == nullptr || mContainer == nullptr)
    {
        return;
    }
    // Restored at the end rather than cleared, because this can run inside a caller that has
    // already set the flag.
    const bool wasResizing = mResizing;
    mResizing = true;
    int across = 0;
    // The cross size follows the items that are visible right now, whereas the total and the
    // positions go by requested visibility.
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->isVisible())
        {
            across =
                std::max(across, mHorizontal ? item.mComponent->getHeight() : item.mComponent->getWidth());
        }
    }
    const int total = mHorizontal ? GetTotalWidth() : GetTotalHeight();
    if (mHorizontal)
    {
        mContainer->SetParentBounds(total, across);
    }
    else
    {
        mContainer->SetParentBounds(across, total);
    }
    int position = 0;
    for (size_t i = 0; i < mItems.size() && mContainer != nullptr; ++i)
    {
        SmartComponent* c = mItems[i].mComponent;
        mPlacingIndex = static_cast<int>(i);
        if (mHorizontal)
        {
            UpdateEntry(c, position, 0, c->getWidth(), mContainer->getHeight());
            PlaceComponent(c, position, 0, c->getWidth(), mContainer->getHeight());
        }
        else
        {
            UpdateEntry(c, 0, position, mContainer->getWidth(), c->getHeight());
            PlaceComponent(c, 0, position, mContainer->getWidth(), c->getHeight());
        }
        mPlacingIndex = -1;
        if (c->GetRequestedVisibility())
        {
            position += mHorizontal ? c->getWidth() : c->getHeight();
            UILog("gui", 1, mHorizontal ? "update width of layout " : "update height of layout ", position,
                  " by adding component ", c->getName().toStdString());
        }
    }
    if (mHorizontal)
    {
        SetContainerSize(total, across);
    }
    else
    {
        SetContainerSize(across, total);
    }
    mResizing = wasResizing;
}

// Sets the entries and the container's size for a restack but doesn't move the children itself.
// Call it only while a container is attached, as the pointer is used untested.
void Layout::PrepareTimedRestack()
{
    const int total = mHorizontal ? GetTotalWidth() : GetTotalHeight();
    const int across = mHorizontal ? mContainer->getHeight() : mContainer->getWidth();
    if (mHorizontal)
    {
        mContainer->SetParentBounds(total, across);
    }
    else
    {
        mContainer->SetParentBounds(across, total);
    }
    int p = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent* c = item.mComponent;
        if (mHorizontal)
        {
            UpdateEntry(c, p, c->getY(), c->getWidth(), c->getHeight());
        }
        else
        {
            UpdateEntry(c, c->getX(), p, c->getWidth(), c->getHeight());
        }
        // Only this one component pushes the following items along; the others share a position.
        // After a toolbarfile 40 high in a column, each later item's entry starts at 40.
        if (c->GetRequestedVisibility() && c->getName() == "toolbarfile")
        {
            p += mHorizontal ? c->getWidth() : c->getHeight();
        }
    }
    if (mHorizontal)
    {
        SetContainerSize(total, across);
    }
    else
    {
        SetContainerSize(across, total);
    }
}

// A fixed width wins, even 0. Otherwise a row adds up the items requested visible, while a column
// takes the widest item, hidden ones included.
int Layout::GetTotalWidth()
{
    if (mFixedWidth >= 0)
    {
        return mFixedWidth;
    }
    int result = 0;
    for (const LayoutItem& item : mItems)
    {
        if (mHorizontal)
        {
            if (item.mComponent->GetRequestedVisibility())
            {
                result += item.mComponent->getWidth();
            }
        }
        else
        {
            result = std::max(result, item.mComponent->getWidth());
        }
    }
    // A row with nothing to show still gets a width of 1, so the container never gets an empty
    // length from here.
    return mHorizontal && result <= 0 ? 1 : result;
}

// Mirror image of GetTotalWidth: a column adds up, a row takes the tallest.
int Layout::GetTotalHeight()
{
    if (mFixedHeight >= 0)
    {
        return mFixedHeight;
    }
    int result = 0;
    for (const LayoutItem& item : mItems)
    {
        if (!mHorizontal)
        {
            if (item.mComponent->GetRequestedVisibility())
            {
                result += item.mComponent->getHeight();
            }
        }
        else
        {
            result = std::max(result, item.mComponent->getHeight());
        }
    }
    return !mHorizontal && result <= 0 ? 1 : result;
}

// A column with a positive fixed height leaves the container alone, its width included. A row
// always passes through, since its total already is the fixed width when there is one.
void Layout::SetContainerSize(int w, int h)
{
    if (mContainer != nullptr && (mHorizontal || mFixedHeight <= 0))
    {
        mContainer->SetSize(w, h);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
