/*
 * Builds a vertical list out of child components, stacks them, and turns clicks, keys and a slot
 * into selection changes. Items enter through AddItem, AddItems or the description and get this
 * list as their listener, so their clicks and resizes come back here. Selection decisions are left
 * to mRules. In fit mode ReorganizeToFit does the stacking, and mRestacking keeps the moves and
 * resizes it causes from starting it again. ForgetItem is the common way out for items and settles
 * who deletes them.
 */
#include "widgets/SCList.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/SCList";

// Leaves out untouched when the attribute is absent, so the caller's initial value is the default.
void ReadBool(const XmlNode* node, const char* attribute, const std::string& name, bool& out)
{
    if (const XmlAttribute* found = node->first_attribute(attribute))
    {
        out =
            xml_tools::ParseBoolAttribute(std::string(found->value(), found->value_size()), name, attribute);
    }
}

} // namespace

SCList* SCList::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // The unique_ptr frees the list if reading an attribute throws; release() at the end hands it
    // to the caller.
    auto list = std::make_unique<SCList>(name, true);
    bool fit = false, allowEmpty = true, allowMultiple = true, order = false;
    ReadBool(node, "fit-on-child-resize", name, fit);
    ReadBool(node, "allow-empty-selection", name, allowEmpty);
    ReadBool(node, "allow-multiple-selection", name, allowMultiple);
    ReadBool(node, "multi-select-order", name, order);
    list->SetFitOnChildResize(fit);
    list->SetAllowEmptySelection(allowEmpty);
    list->SetAllowMultipleSelection(allowMultiple);
    list->SetSelectionOrderMode(order ? 0 : 1);
    // Without this attribute highlighting stays off, since mHighlighting starts false.
    if (const XmlAttribute* colour = node->first_attribute("active-color"))
    {
        list->SetActiveColour(GetColourFromAttribute(colour, shared));
    }
    return list.release();
}

SCList::SCList(const std::string& name, bool wantsKeyboardFocus)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    setWantsKeyboardFocus(wantsKeyboardFocus);
    RegisterSignal("SCList_LastActive", e_void_string_int, &mLastActiveSignal);
    RegisterSignal("SCList_CleanItem", e_void_string_int, &mCleanItemSignal);
    // The slot accepts -1 up to the last index: with 3 items, -1 to 2 pass and 3 is only reported.
    // The old selection is dropped before the new index is set and emitted.
    RegisterSlot("SCList_UpdateLastActive", e_void_int,
                 std::function<void(int)>(
                     [this](int index)
                     {
                         if (index < -1 || index >= GetItemCount())
                         {
                             Warn("SCList_UpdateLastActive: no item " + std::to_string(index) + " in " +
                                  getName().toStdString());
                             return;
                         }
                         ClearSelection();
                         SetLastActive(index, true);
                     }));
}

SCList::~SCList()
{
    RemoveAllItems();
}

// Searches from the back, passing over null entries. Hidden items count too, as only the
// component's bounds are looked at; an empty list gives 0.
int SCList::BottomOfLastItem() const
{
    for (auto it = mItems.rbegin(); it != mItems.rend(); ++it)
    {
        if (it->mComponent != nullptr)
        {
            return it->mComponent->getBottom();
        }
    }
    return 0;
}

// Takes ownership of the component. Its position is worked out before push_back, because
// afterwards BottomOfLastItem would return the new item's own bottom. In fit mode the list only
// grows here: with items ending at 50 and a new shown one 25 high, a list of height 60 becomes 75,
// while one of height 100 keeps its size.
void SCList::AddItem(SmartComponent* component, bool shown)
{
    if (component == nullptr)
    {
        UILog("gui", 3, "Attemp to insert a nullptr in SCList ", GetListenerName());
        return;
    }
    component->setBounds(0, BottomOfLastItem(), getWidth(), component->getHeight());
    component->setVisible(shown);
    addChildComponent(component, -1);
    mItems.push_back({shown, component, true});
    component->AddListener(this);
    if (mFitOnChildResize && shown && getHeight() < component->getBottom())
    {
        setSize(getWidth(), component->getBottom());
    }
}

// Takes over the pointers, which must be non-null, and leaves the vector empty. Each item must be
// appended before the next is placed, since the next position is read from it.
void SCList::AddItems(std::vector<std::unique_ptr<SmartComponent>>& components)
{
    for (auto& owned : components)
    {
        SmartComponent* component = owned.release();
        component->setBounds(0, BottomOfLastItem(), getWidth(), component->getHeight());
        addChildComponent(component, -1);
        component->setVisible(true);
        component->AddListener(this);
        mItems.push_back({true, component, true});
    }
    components.clear();
}

// Unhooks the listener before deleting, so that the component's destruction does not lead to
// onSmartComponentDeleted, which would clear mItems while the callers still hold a reference into
// it. A null entry is skipped, so a second call does nothing.
void SCList::ForgetItem(SCListItem& item)
{
    if (item.mComponent == nullptr)
    {
        return;
    }
    item.mComponent->RemoveListener(this);
    if (SmartComponent* clean = GetCleanButton(item.mComponent))
    {
        clean->RemoveListener(this);
    }
    removeChildComponent(item.mComponent);
    if (item.mOwned)
    {
        delete item.mComponent;
    }
    item.mComponent = nullptr;
}

void SCList::RemoveAllItems()
{
    for (SCListItem& item : mItems)
    {
        ForgetItem(item);
    }
    mItems.clear();
    mRules.Selection().clear();
}

// A count beyond the list stops when it is empty; zero or less removes nothing, yet resize still
// applies. With stacked items of 20, 30 and 25, removing one with resize leaves height 50.
void SCList::RemoveLastItems(bool resize, int count)
{
    for (int i = 0; i < count && !mItems.empty(); ++i)
    {
        ForgetItem(mItems.back());
        mItems.pop_back();
    }
    if (resize)
    {
        setSize(getWidth(), BottomOfLastItem());
    }
}

void SCList::SetItemShown(SmartComponent* component, bool shown)
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        SCListItem& item = mItems[i];
        if (item.mComponent != component)
        {
            continue;
        }
        // Compared before the flag is overwritten, so setting the same state again causes no
        // restacking.
        const bool changed = item.mShown != shown;
        item.mShown = shown;
        component->setVisible(shown);
        if (mFitOnChildResize && changed)
        {
            ReorganizeToFit(static_cast<int>(i));
        }
    }
}

SmartComponent* SCList::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
    {
        throw std::out_of_range("SCList " + getName().toStdString() + ": no item " + std::to_string(index));
    }
    return mItems[static_cast<size_t>(index)].mComponent;
}

SmartComponent* SCList::GetLastActiveItem() const
{
    const int index = GetLastActive();
    return index >= 0 && index < GetItemCount() ? mItems[static_cast<size_t>(index)].mComponent : nullptr;
}

int SCList::IndexOfItem(const SmartComponent* component) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].mComponent == component)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Capped at the number of items, because ForgetItem does not lower the running count: a count of 5
// with 3 items left gives 3.
int SCList::GetShownItemCount() const
{
    return static_cast<int>(std::min<uint64_t>(mShownItemCount, mItems.size()));
}

void SCList::SetActiveColour(juce::Colour colour)
{
    mActiveColour = colour;
    // Only an all-zero colour turns highlighting off; 0x00ffffff, though fully transparent, leaves
    // it on.
    mHighlighting = colour.getARGB() != 0u;
}

void SCList::HighlightItem(int index)
{
    if (index < 0 || index >= GetItemCount() || !mHighlighting)
    {
        return;
    }
    SmartComponent* item = mItems[static_cast<size_t>(index)].mComponent;
    if (item == nullptr)
    {
        return;
    }
    // The first highlight records that item's background unless a normal colour is already set.
    // This single value serves the whole list, so UnhighlightItem applies it whatever the item had
    // before.
    if (mNormalColour.getARGB() == 0u)
    {
        mNormalColour = item->GetBgColour();
    }
    item->SetBgColour(mActiveColour);
    item->repaint();
}

void SCList::UnhighlightItem(int index)
{
    if (index < 0 || index >= GetItemCount() || !mHighlighting)
    {
        return;
    }
    if (SmartComponent* item = mItems[static_cast<size_t>(index)].mComponent)
    {
        item->SetBgColour(mNormalColour);
        item->repaint();
    }
}

void SCList::SetLastActive(int index, bool emit)
{
    mRules.ApplyLastActive(index, emit);
}

void SCList::ClearSelection()
{
    mRules.ApplyClearSelection();
}

void SCList::EmitLastActive(int index)
{
    mLastActiveSignal(getName().toStdString(), index);
}

void SCList::Warn(const std::string& text)
{
    UILog("gui", 3, text);
}

SmartComponent* SCList::GetCleanButton(SmartComponent* item) const
{
    return item != nullptr ? item->GetChildByName(item->getName().toStdString() + "_Clean", false, 1)
                           : nullptr;
}

// Restacks from index first downwards and sets the list's height to the end of the stack; items
// above stay put. From 0, with heights 20, 30 (hidden) and 40, the shown ones land at 0 and 20 and
// the list becomes 60 high. A negative index does nothing.
void SCList::ReorganizeToFit(int first)
{
    if (first < 0 || mRestacking)
    {
        return;
    }
    // Moving children and resizing the list can raise callbacks that lead back here; this flag
    // makes them return at once. Each exit must reset it, or the list would never stack again.
    mRestacking = true;
    mShownItemCount = 0;
    int y = 0;
    if (first > 0)
    {
        if (first - 1 >= GetItemCount() || mItems[static_cast<size_t>(first - 1)].mComponent == nullptr)
        {
            UILog("gui", 4, VANTREL_UI_WHERE("SCList"), "SCList: ReorganizeToFit called with invalid index ",
                  first, " (size = ", mItems.size(), ")");
            mRestacking = false;
            return;
        }
        y = mItems[static_cast<size_t>(first - 1)].mComponent->getBottom();
    }
    for (size_t i = static_cast<size_t>(first); i < mItems.size(); ++i)
    {
        SmartComponent* component = mItems[i].mComponent;
        if (component == nullptr || !mItems[i].mShown || !component->isVisible())
        {
            continue;
        }
        ++mShownItemCount;
        if (component->getY() != y)
        {
            component->setTopLeftPosition(component->getX(), y);
        }
        y += component->getHeight();
    }
    setSize(getWidth(), y);
    mRestacking = false;
}

// Ignores the argument and asks which navigation keys are down now. Table order decides when
// several are held: Up with Page Down counts as Up. Returning true, even with none held, stops the
// event from going on to parent components.
bool SCList::keyStateChanged(bool /*isKeyDown*/)
{
    const auto down = [this](int code)
    { return mKeyState ? mKeyState(code) : juce::KeyPress::isKeyCurrentlyDown(code); };
    using Key = Widgets::SCListSelection::EKey;
    struct SKey
    {
        int mCode;
        Key mKey;
        const char* mText;
    };
    const SKey keys[] = {{juce::KeyPress::upKey, Key::kUp, "Upkey pressed on SCList "},
                         {juce::KeyPress::downKey, Key::kDown, "Downkey pressed on SCList "},
                         {juce::KeyPress::pageUpKey, Key::kPageUp, "pageUpKey pressed on SCList "},
                         {juce::KeyPress::pageDownKey, Key::kPageDown, "pageDownKey pressed on SCList "}};
    for (const SKey& key : keys)
    {
        if (down(key.mCode))
        {
            const int index = mRules.Key(key.mKey, GetShownItemCount());
            UILog("gui", 2, key.mText, getName().toStdString(), ", current idx = ", index);
            break;
        }
    }
    return true;
}

// Numbers start at 1 and the search ends at the first gap: with _Item_1, _Item_2 and _Item_4, the
// last is not taken up.
void SCList::UpdateAfterChildrenLoading()
{
    const std::string prefix = getName().toStdString() + "_Item_";
    for (int n = 1;; ++n)
    {
        SmartComponent* child = GetChildByName(prefix + std::to_string(n), false, 1);
        if (child == nullptr)
        {
            break;
        }
        mItems.push_back({true, child, false});
        ++mShownItemCount;
        child->AddListener(this);
        if (SmartComponent* clean = GetCleanButton(child))
        {
            clean->AddListener(this);
        }
    }
}

void SCList::LayoutChildren()
{
    if (!mFitOnChildResize)
    {
        SmartComponent::LayoutChildren();
        return;
    }
    // Stacked items keep their place and height; only their width follows.
    std::vector<juce::Rectangle<int>> places;
    // Taken before the base layout, which may move the children. A null entry stores an empty
    // rectangle so that places and mItems share their indices.
    for (const SCListItem& item : mItems)
    {
        places.push_back(item.mComponent != nullptr ? item.mComponent->getBounds() : juce::Rectangle<int>());
    }
    // Keeps onSmartComponentResized from restacking while the saved places are being put back.
    mRestacking = true;
    SmartComponent::LayoutChildren();
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (SmartComponent* component = mItems[i].mComponent)
        {
            component->setBounds(places[i].getX(), places[i].getY(), getWidth(), places[i].getHeight());
        }
    }
    mRestacking = false;
}

// Items and clean buttons share this handler, and the sender is found by comparing pointers. A
// clean button only emits its signal with the item's index and leaves the selection alone.
// isCommandDown means Ctrl on Windows and Linux, Cmd on macOS.
void SCList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        SmartComponent* item = mItems[i].mComponent;
        if (item == nullptr)
        {
            continue;
        }
        const int index = static_cast<int>(i);
        if (component == GetCleanButton(item))
        {
            mCleanItemSignal(getName().toStdString(), index);
        }
        else if (component == item)
        {
            mRules.Click(index, event.mods.isCommandDown(), event.mods.isShiftDown());
        }
    }
}

void SCList::onSmartComponentResized(SmartComponent* component)
{
    if (!mFitOnChildResize || mRestacking)
    {
        return;
    }
    // A component that is not an item gives -1 and is ignored.
    const int index = IndexOfItem(component);
    if (index >= 0)
    {
        ReorganizeToFit(index);
    }
}

// Relies on running before the change, while isVisible still gives the old state; a request for
// the state already held is not counted. The zero test keeps the unsigned count from wrapping.
bool SCList::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (component != nullptr && component->isVisible() != visible)
    {
        if (visible)
        {
            ++mShownItemCount;
        }
        else if (mShownItemCount > 0)
        {
            --mShownItemCount;
        }
    }
    return true;
}

void SCList::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    mItems.clear();
    mRules.Selection().clear();
}

} // namespace Vantrel::JuceVantrelLib
