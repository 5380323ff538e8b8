/*
 * Shows a list of names as toggle items, in a grid when a row length is given and in a flow
 * otherwise, and keeps them in step with an optional filter model. FillWithNames is the central
 * path: it sets the item count, names and refreshes each item and then lays them out. Items are
 * pooled, so a shorter list hides the surplus, and mVisibleCount tells how many are in use. With a
 * model the selection lives there; without one the items' own toggle states are the selection.
 * UpdateAfterChildrenLoading has to run before items are made, and InitAfterAllGUILoaded before
 * any layout takes place.
 */
#include "jucevantrellib/widgets/SmartFilledComponent.h"

#include "WidgetModels/FilterListLayout.h"
#include "dialogs/MessagePopup.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/FilterItem.h"
#include "widgets/logic/WidgetNames.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Layout = WidgetModels;

// Text of the entry through which a new name is typed in. It doubles as a marker: the item bearing
// it is editable, and it is left out of selections and ignored as a clicked name.
const std::string SmartFilledComponent::kAddName = " + ";

namespace
{

const std::string kFactoryGlyph = "\xEE\xA4\x80"; // U+E900
const std::string kMoreGlyph = "\xEE\xA7\x87";    // U+E9C7
constexpr int kIconRoom = 18;

// NoColour stands for an attribute that was not given, so a colour with that very ARGB value
// counts as missing and gets the fallback.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != NoColour().getARGB();
}

template <typename Sig>
bool MakeSignal(SmartComponent& owner, const std::string& name,
                std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    // The member keeps ownership and the registry receives the bare pointer. Registering the same
    // name again would replace the signal and drop the connections of the first one.
    member = std::make_unique<boost::signals2::signal<Sig>>();
    owner.RegisterSignal<Sig>(name, FunctionTypeOf<Sig>::kValue, member.get());
    return true;
}

template <typename Signal, typename... Args>
void Emit(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    // Signals are created only when registered, so null means that nobody asked for this one.
    if (signal != nullptr)
    {
        (*signal)(args...);
    }
}

std::string Join(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        joined += (i == 0 ? "" : ",") + names[i];
    }
    return joined;
}

// Empty text gives no names at all, but empty fields are kept: "A,,B" gives "A", "" and "B", and
// "A," ends with an empty name. A comma has no escape, so a name cannot contain one.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
    {
        return names;
    }
    std::size_t start = 0;
    while (true)
    {
        const std::size_t comma = text.find(',', start);
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
        {
            return names;
        }
        start = comma + 1;
    }
}

std::string HexColour(juce::Colour colour)
{
    // toHexString drops leading zeros, so the padding keeps the alpha digits: ARGB 0x00FF8000
    // becomes "ff8000" and then "00FF8000".
    return juce::String::toHexString(static_cast<int>(colour.getARGB()))
        .paddedLeft('0', 8)
        .toUpperCase()
        .toStdString();
}

// Fractions are cut towards zero, so 2.9 gives 2.
int IntExpression(const char* name, const XmlNode* node, const XmlNode* style, int fallback, SShared& shared)
{
    const auto [present, value] = GetNumberAttribute(name, node, style, shared.mNumericConstants);
    return present ? static_cast<int>(value) : fallback;
}

} // namespace

SmartFilledComponent::SFilledComponentData SmartFilledComponent::GetFilledComponentData(const XmlNode* node,
                                                                                        SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Needed only for the item-h check below, which receives it along with the limits.
    const std::string title = GetStringAttribute("title", node, nullptr, "", shared.mStringConstants);
    // The defaults of the struct serve as fallbacks: the current value of a field is passed in and
    // comes back unchanged when the attribute is absent.
    SFilledComponentData d;
    d.mElementsPerRow = IntExpression("elem-by-row", node, style, d.mElementsPerRow, shared);
    d.mPadding = IntExpression("padding", node, style, d.mPadding, shared);
    const auto colour = [&](const char* name, juce::Colour& target)
    { target = GetColourAttribute(name, node, style, target, shared); };
    colour("item-active-color", d.mItemActiveColour);
    colour("text-color-hover", d.mTextHoverColour);
    colour("text-color-active", d.mTextActiveColour);
    colour("item-hover-color", d.mItemHoverColour);
    colour("item-bg-color", d.mItemBgColour);
    colour("item-disable-color", d.mItemDisableColour);
    colour("title-text-color", d.mTitleTextColour);
    colour("title-text-selected-color", d.mTitleTextSelectedColour);
    const auto text = [&](const char* name, std::string& target)
    { target = GetStringAttribute(name, node, style, target, shared.mStringConstants); };
    text("item-bg-img-on", d.mImageOn);
    text("item-bg-img-off", d.mImageOff);
    text("item-bg-img-on-hover", d.mImageOnHover);
    text("item-bg-img-off-hover", d.mImageOffHover);
    text("item-bg-img-disable", d.mImageDisabled);
    text("default-selected", d.mDefaultSelected);
    text("last-element-name", d.mLastElementName);
    d.mLastElement = IntExpression("last-element", node, style, 0, shared) > 0;
    const std::string notMatching =
        GetStringAttribute("not-matching", node, style, "", shared.mStringConstants);
    // An unknown or missing word matches no branch and leaves the default mode in place.
    if (notMatching == "show")
    {
        d.mNotMatching = kShow;
    }
    else if (notMatching == "obscure")
    {
        d.mNotMatching = kObscure;
    }
    else if (notMatching == "hide")
    {
        d.mNotMatching = kHide;
    }
    d.mIcon = GetIconAttribute(node, shared);
    // One of these attributes, on the node or in its style, is enough to make the items icon
    // buttons, and enable-icon alone does the same further down.
    for (const std::string* name :
         {&WidgetNames::kIconFont, &WidgetNames::kIconText, &WidgetNames::kIconFontSize})
    {
        d.mHasIcon = d.mHasIcon || GetAttribute(*name, node, style) != nullptr;
    }
    d.mItemHeight =
        GetRequiredBoundedAttribute<int>("item-h", node, style, shared.mNumericConstants, title, 100000);
    d.mMultipleSelection =
        GetBoolAttribute("multiple-selection", node, style, true, shared.mNumericConstants);
    d.mMultipleSelectionUsingCommand =
        GetBoolAttribute("multiple-selection-using-command", node, style, true, shared.mNumericConstants);
    d.mEnableIcon = GetBoolAttribute("enable-icon", node, style, false, shared.mNumericConstants);
    d.mHasIcon = d.mHasIcon || d.mEnableIcon;
    const std::string ellipsis =
        GetStringAttribute("nb-char-before-ellipsize", node, style, "0", shared.mStringConstants);
    // Text that does not start with a number gives 0, and "12abc" gives 12.
    d.mCharsBeforeEllipsis = static_cast<int>(std::strtol(ellipsis.c_str(), nullptr, 10));
    return d;
}

SmartFilledComponent* SmartFilledComponent::Create(const XmlNode* node, const std::string& name,
                                                   IPresetManager& /*presetManager*/, SShared& shared)
{
    return new SmartFilledComponent(name, GetFilledComponentData(node, shared));
}

SmartFilledComponent::SmartFilledComponent(const std::string& name, const SFilledComponentData& data)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mData(data)
{
    // The height of one item is a starting value; UpdateLayout replaces it with the height of all
    // lines.
    setSize(getWidth(), mData.mItemHeight);
}

SmartFilledComponent::~SmartFilledComponent()
{
    // Detached first, so that the model is not left pointing at a destroyed component.
    AttachFilterModel(nullptr);
    for (const auto& item : mItems)
    {
        item->RemoveListener(this);
    }
    // The items go before the signals they may reach.
    mItems.clear();
}

void SmartFilledComponent::AttachFilterModel(SmartFilledController* model)
{
    // The back pointer is cleared only while it still points here, because another component may
    // have been attached to the same model since.
    if (mModel != nullptr && mModel->GetComponent() == this)
    {
        mModel->SetComponent(nullptr);
    }
    mModel = model;
    if (mModel != nullptr)
    {
        mModel->SetComponent(this);
    }
}

// ------------------------------------------------------------------ signals

bool SmartFilledComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "AddOrRemoveNames")
        return MakeSignal(*this, name, mAddOrRemoveNames);
    if (name == "SelectedNames")
        return MakeSignal(*this, name, mSelectedNames);
    if (name == "LastAdditionalElementClicked")
        return MakeSignal(*this, name, mLastElementClicked);
    if (name == "UpdateListenersColor")
        return MakeSignal(*this, name, mUpdateListenersColour);
    if (name == "IsEmpty")
        return MakeSignal(*this, name, mIsEmpty);
    if (name == "Reorganized")
        return MakeSignal(*this, name, mReorganized);
    return SmartComponent::RegisterSignalImpl(name);
}

bool SmartFilledComponent::RegisterSlotImpl(const std::string& name)
{
    using StringSlot = std::function<void(const std::string&)>;
    // The names given become both the content and the selection: "A,B" shows two items, both
    // switched on. Without a model a pooled item keeps its toggle state under its new name, so the
    // selection has to be set after the fill.
    if (name == "FillWithNames")
    {
        RegisterSlot(name, e_void_string,
                     StringSlot(
                         [this](const std::string& text)
                         {
                             const std::vector<std::string> names = Split(text);
                             FillWithNames(names, false, true);
                             SetSelectedNames(names, false);
                         }));
        return true;
    }
    if (name == "SelectedNames")
    {
        RegisterSlot(name, e_void_string,
                     StringSlot([this](const std::string& text) { SetSelectedNames(Split(text), false); }));
        return true;
    }
    if (name == "ClearSelection")
    {
        RegisterSlot(name, e_void_void, std::function<void()>([this] { ClearSelection(); }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void SmartFilledComponent::EmitIsEmpty()
{
    // The last element counts as an item, so a list that shows nothing else still reports 0.
    Emit(mIsEmpty, mVisibleCount == 0 ? 1 : 0);
}

void SmartFilledComponent::EmitSelectedNames()
{
    // Tested here as well as in Emit, to spare collecting and joining the names when no one
    // listens.
    if (mSelectedNames != nullptr)
    {
        Emit(mSelectedNames, Join(GetSelectedNames()));
    }
}

// --------------------------------------------------------------- lifecycle

void SmartFilledComponent::UpdateAfterChildrenLoading()
{
    mTemplates.clear();
    // The drawables loaded for the list become patterns for its items: the list keeps none of
    // them, and MakeItem gives each new item its own copies.
    mTemplates = std::move(mDrawables);
    // A moved-from container holds unspecified content, so it is emptied explicitly.
    mDrawables.clear();
    // Without a row length the items have widths of their own, so there is no common cell to which
    // the templates could refer.
    if (mData.mElementsPerRow < 1 || mTemplates.empty())
    {
        return;
    }
    const int w = Layout::FilterGridItemWidth(getWidth(), mData.mElementsPerRow, mData.mPadding, mScale);
    if (w <= 0 || mData.mItemHeight <= 0)
    {
        return;
    }
    // The templates' geometry refers to one grid cell from now on.
    for (const auto& drawable : mTemplates)
    {
        if (auto* full = dynamic_cast<ADrawable*>(drawable.get()))
        {
            // Position, size and corner are read before the parent bounds change and written back
            // afterwards: the numbers stay the same, but now count within one cell instead of the
            // whole list.
            const juce::Rectangle<int> bounds = full->GetBounds();
            const float corner = full->GetRoundedCornersSize();
            full->SetParentBounds(w, mData.mItemHeight);
            full->SetRelBounds(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
            full->SetRoundedCornersSize(corner);
        }
        else if (auto* line = dynamic_cast<DrawableLine*>(drawable.get()))
        {
            const juce::Rectangle<int> parent = line->GetParentBounds();
            // A line without parent bounds has no reference area to convert from and stays as it
            // is.
            if (parent.getWidth() == 0 || parent.getHeight() == 0)
            {
                continue;
            }
            const int x1 = juce::roundToInt(line->GetX1());
            const int x2 = juce::roundToInt(line->GetX2());
            const int y1 = juce::roundToInt(line->GetY1());
            const int y2 = juce::roundToInt(line->GetY2());
            line->SetParentBounds(w, mData.mItemHeight);
            line->SetRelPoints(x1, x2, y1, y2);
        }
    }
}

void SmartFilledComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent* found = root != nullptr ? root->GetChildByName("MessagePopup", true, 1) : nullptr;
    mPopup = dynamic_cast<MessagePopup*>(found);
    if (mPopup == nullptr)
    {
        // Reached for a null root too; the list cannot be used without this popup in the tree.
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    }
    // The width at this moment is the reference for every later scale, so the component must have
    // its design size by now.
    mReferenceWidth = static_cast<float>(getWidth());
    // Until this is set, LayoutChildren stops after the base class part and no item is placed.
    mScalingOn = true;
    if (!mData.mDefaultSelected.empty())
    {
        if (mModel != nullptr)
        {
            mModel->SetSelectedItems({mData.mDefaultSelected}, false);
            FillWithNames(mModel->GetNames(), false, true);
            UpdateTitleColour();
            mModel->Refilter();
        }
        EmitSelectedNames();
    }
    // Needed even after the fill above, since a list without a default selection has not been laid
    // out with scaling on yet.
    LayoutChildren();
    EmitIsEmpty();
}

void SmartFilledComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // UpdateLayout resizes this component, and if that leads back here the mLayingOut flag ends
    // the recursion.
    if (!mScalingOn || mLayingOut)
    {
        return;
    }
    // A list designed 400 wide and now 600 wide has a scale of 1.5, which turns an item height of
    // 20 into 30. A reference width of 0 would divide by zero, so the scale is then 1.
    mScale = mReferenceWidth > 0.0f ? static_cast<float>(getWidth()) / mReferenceWidth : 1.0f;
    const int height = ScaledItemHeight();
    for (const auto& item : mItems)
    {
        // The square is provisional for items that the layout gives another width, but the " + "
        // item hands this width on as the one to keep in the flow.
        item->setSize(height, height);
        item->UpdateIconLayout();
    }
    UpdateLayout();
}

int SmartFilledComponent::ScaledItemHeight() const
{
    // Cut, not rounded: 25 at a scale of 1.1 gives 27.
    return static_cast<int>(static_cast<float>(mData.mItemHeight) * mScale);
}

// ------------------------------------------------------------------- items

FilterItem* SmartFilledComponent::MakeItem(int index)
{
    // The index goes only into the component's name. The item itself is appended at the end, so
    // callers pass the current number of items, as SetItemCount does.
    auto item = std::make_unique<FilterItem>(
        getName().toStdString() + " filters button " + std::to_string(index), false);
    const int height = ScaledItemHeight();
    item->setSize(height, height);
    // Only a list with an icon makes its items icon buttons (the icon mode
    // brings a look of its own, replaced by the list's below).
    if (mData.mHasIcon)
    {
        item->SetIconAttributes(mData.mIcon);
    }
    // The stored font: the list's own height follows its lines and says
    // nothing about the text size.
    const juce::Font font = GetStoredFont();
    item->SetFont(font.withHeight(font.getHeight() * mScale));

    SToggleAttributes toggle;
    toggle.mImgOn = mData.mImageOn;
    toggle.mImgOff = mData.mImageOff;
    // A hover image that is not given falls back to the normal image of the same state, so that
    // hovering does not blank the item.
    toggle.mImgHoverOn = mData.mImageOnHover.empty() ? mData.mImageOn : mData.mImageOnHover;
    toggle.mImgHoverOff = mData.mImageOffHover.empty() ? mData.mImageOff : mData.mImageOffHover;
    toggle.mImgDisable = mData.mImageDisabled;
    const juce::Colour text = GetTextColour();
    toggle.mTextColourActive = IsSet(mData.mTextActiveColour) ? mData.mTextActiveColour : text;
    toggle.mTextColourHover = mData.mTextHoverColour;
    toggle.mBgActiveColour = IsSet(mData.mItemActiveColour) ? mData.mItemActiveColour : mData.mItemBgColour;
    // An active item takes its text colour for the border too, but only if a border is drawn and
    // that colour was given.
    toggle.mBorderActiveColour = GetBorderThickness() > 0.0f && IsSet(mData.mTextActiveColour)
                                     ? mData.mTextActiveColour
                                     : GetBorderColour();
    SetToggleAttributes(*item, toggle);
    item->SetHoverColour(mData.mItemHoverColour);
    item->SetTextColoursOnOff(toggle.mTextColourActive, text);
    item->SetBgColourOff(mData.mItemBgColour);
    item->SetBgDisableColour(mData.mItemDisableColour);
    item->SetDisableColour(mData.mItemDisableColour);
    // With a fully transparent hover colour nothing changes under the pointer, so the repaints are
    // saved.
    item->setRepaintsOnMouseActivity(mData.mItemHoverColour.getAlpha() != 0);

    item->SetBorder(GetBorder());
    item->SetBorderThickness(GetBorderThickness());
    item->SetBorderColour(GetBorderColour());
    item->SetGradientOutlineColour(GetGradientOutlineColour());
    item->SetRoundedCorners(GetRoundedCorners());
    item->SetRoundedCornersSize(GetRoundedCornersSize());
    item->SetTextJustification(juce::Justification(GetTextJustification()));
    item->SetTextDisplayed(GetTextDisplayed());
    item->SetResizeFont(true);
    item->SetMaxDisplayLength(mData.mCharsBeforeEllipsis);
    item->SetTextFilter(mRenameMaxLength, mRenameCharacters);
    for (const auto& drawable : mTemplates)
    {
        // The copy belongs to the item, and the template stays here for items made later.
        item->AddDrawable(std::unique_ptr<IDrawable>(CopyDrawable(drawable.get())));
    }
    item->LayoutChildren();

    item->AddListener(this);
    // Taken before the move below empties the unique_ptr; mItems owns the item, and callers get a
    // plain pointer without ownership.
    FilterItem* raw = item.get();
    addAndMakeVisible(raw);
    raw->toFront(false);
    mItems.push_back(std::move(item));
    return raw;
}

// Items are made when missing but not deleted when surplus. With 5 items of which 2 are in use, a
// count of 7 makes items 5 and 6 and shows 2 to 4 again.
void SmartFilledComponent::SetItemCount(int count)
{
    const int existing = static_cast<int>(mItems.size());
    for (int n = existing; n < count; ++n)
    {
        MakeItem(n);
    }
    if (count > mVisibleCount)
    {
        // Stops at the old item count, as the items just made are visible already.
        for (int i = mVisibleCount; i < std::min(count, existing); ++i)
        {
            mItems[static_cast<std::size_t>(i)]->setVisible(true);
        }
    }
    else
    {
        // Hidden items keep their text and toggle state, so code that reads the items has to stop
        // at mVisibleCount where only current names matter.
        for (int i = count; i < mVisibleCount; ++i)
        {
            mItems[static_cast<std::size_t>(i)]->setVisible(false);
        }
    }
    // Set before the signal, which is computed from it.
    mVisibleCount = count;
    EmitIsEmpty();
}

void SmartFilledComponent::SetItemName(int index, const std::string& name)
{
    if (index < 0 || index >= static_cast<int>(mItems.size()))
    {
        throw std::out_of_range("SmartFilledComponent: index out of range");
    }
    FilterItem& item = *mItems[static_cast<std::size_t>(index)];
    item.SetText(name);
    if (name == kAddName)
    {
        item.SetEditable(true);
    }
    else
    {
        item.SetEditable(false);
        // A pooled item can still have its editor open from its time as the " + " entry, and the
        // editor must not stay over the new name.
        if (item.IsEditing())
        {
            item.HideEditor();
        }
    }
    // Position, icon and justification may be left over from the name the item carried before;
    // RefreshItem below sets the icon again where one is due.
    item.SetTextX(0);
    item.SetIconText({});
    item.SetTextJustification(juce::Justification(GetTextJustification()));
    RefreshItem(index);
}

// recordChanges decides whether later clicks are noted in mPendingChanges, and clearPending drops
// those noted so far.
void SmartFilledComponent::FillWithNames(const std::vector<std::string>& names, bool recordChanges,
                                         bool clearPending)
{
    std::vector<std::string> shown = names;
    if (mData.mLastElement)
    {
        shown.push_back(mData.mLastElementName);
    }
    // The count comes first: SetItemName throws for an item that does not exist, and RefreshItem
    // finds the last element by comparing with mVisibleCount.
    SetItemCount(static_cast<int>(shown.size()));
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        SetItemName(static_cast<int>(i), shown[i]);
    }
    UpdateTitleColour();
    // Follows the refresh of the items, because that decides which of them are visible, and the
    // layout takes their visibility as input.
    LayoutChildren();
    mRecordChanges = recordChanges;
    if (clearPending)
    {
        mPendingChanges.clear();
    }
    if (mComponentChanged != nullptr)
    {
        const std::vector<std::string> visible = ItemTexts(true);
        const std::set<std::string> visibleSet(visible.begin(), visible.end());
        std::vector<std::string> changed;
        // The model can have names selected that this list does not show, so only those with an
        // item in use are reported, in sorted order.
        for (const std::string& name : GetSelectedNames())
        {
            if (visibleSet.count(name) != 0)
            {
                changed.push_back(name);
            }
        }
        std::sort(changed.begin(), changed.end());
        Emit(mComponentChanged, Join(changed));
    }
}

// Brings one item in line with the selection, the filter result and the highlight. Hide mode
// removes items that do not match, obscure mode greys them out and disables them, and the
// remaining mode leaves them alone.
void SmartFilledComponent::RefreshItem(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(mItems.size()))
    {
        throw std::out_of_range("SmartFilledComponent: index out of range");
    }
    mRefreshing = true;
    FilterItem& item = *mItems[static_cast<std::size_t>(index)];
    const std::string name = item.GetText();
    bool selected = IsNameSelected(name);
    // The last element is no name of the model: it always stays usable.
    const bool lastElement = mData.mLastElement && index == mVisibleCount - 1;
    // Without a model there is no filter, so everything matches.
    const bool matching = mModel == nullptr || lastElement || mModel->GetMatching().count(name) != 0;
    const bool highlighted = mModel != nullptr && mModel->GetHighlightedIndex() == index;
    const juce::Colour text = GetTextColour();
    const auto background = [&]
    {
        if (highlighted)
        {
            item.SetBgColour(IsSet(mData.mItemHoverColour) ? mData.mItemHoverColour
                                                           : juce::Colours::white.withAlpha(0.4f));
        }
        else if (mData.mNotMatching == kObscure && selected)
        {
            item.SetBgColour(mData.mItemActiveColour);
        }
        else
        {
            item.SetBgColour(mData.mItemBgColour);
        }
    };
    bool collapseRule = true;
    if (mData.mNotMatching == kHide)
    {
        if (!matching)
        {
            // Only the item is switched off; the selection in the model is not touched, so the
            // state returns when the name matches again.
            item.SetToggleState(false);
            selected = false;
        }
        else
        {
            item.SetToggleState(selected);
        }
    }
    else if (mData.mNotMatching == kObscure)
    {
        item.setVisible(true);
        item.SetToggleState(selected);
        // A selected item stays usable even if it does not match, or the user could not switch it
        // off any more.
        const bool usable = selected || matching;
        const juce::Colour off = usable ? text : text.withAlpha(0.4f);
        // A disabled item paints with its disabled text colour.
        item.SetTextDisableColour(off);
        item.SetTextColoursOnOff(item.GetTextColourOn(), off);
        item.setEnabled(usable);
        background();
    }
    else
    {
        // This mode skips the rule below, so a collapsed list still shows all of its items here.
        item.setVisible(index < mVisibleCount);
        item.SetToggleState(selected);
        background();
        collapseRule = false;
    }
    if (collapseRule)
    {
        const bool hiddenByMatch = mData.mNotMatching == kHide && !matching;
        // Overrules the visibility set above. A collapsed list keeps only the items that are
        // switched on: with A on and B off, B disappears and A stays.
        item.setVisible(index < mVisibleCount && !hiddenByMatch && !(mCollapsed && !item.GetToggleState()));
    }
    if (mData.mEnableIcon)
    {
        // These two names get a glyph from the icon font and text aligned to the left beside it;
        // other names lose any glyph they had.
        if (name == "Factory" || name == "More")
        {
            item.SetIconText(name == "Factory" ? kFactoryGlyph : kMoreGlyph);
            item.SetTextJustification(juce::Justification::centredLeft);
        }
        else
        {
            item.SetIconText({});
        }
    }
    // Called after the state above has been set, so that what it changes on the item is not
    // overwritten here.
    OnItemRefreshed(&item, name, selected, matching);
    item.repaint();
    mRefreshing = false;
}

// ------------------------------------------------------------------ layout

void SmartFilledComponent::UpdateLayout()
{
    // Held until the end of the method, so that the size changes and the signal below cannot start
    // a nested layout through LayoutChildren.
    mLayingOut = true;
    const Layout::SFilterListMetrics metrics{getWidth(), mData.mPadding, mData.mItemHeight, mScale};
    const std::size_t count =
        static_cast<std::size_t>(std::min<int>(mVisibleCount, static_cast<int>(mItems.size())));
    Layout::SFilterListLayout layout;
    // A row length of 1 or more selects the grid, where only visibility matters; 0 or less selects
    // the flow, where each item is measured by its text.
    if (mData.mElementsPerRow >= 1)
    {
        std::vector<bool> visible(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            visible[i] = mItems[i]->isVisible();
        }
        layout = Layout::LayoutFilterGrid(metrics, mData.mElementsPerRow, visible);
    }
    else
    {
        const int height = ScaledItemHeight();
        const int corner = GetRoundedCorners() != 0 ? static_cast<int>(GetRoundedCornersSize()) : 0;
        layout = Layout::LayoutFilterFlow(
            metrics, count,
            [&](std::size_t i)
            {
                FilterItem& item = *mItems[i];
                // Sets the scaled height but leaves the width alone, as the " + " item reads its
                // width back further down.
                item.setSize(item.getWidth(), height);
                Layout::SFlowItem spec;
                spec.mHasText = !item.GetDisplayedText().empty();
                spec.mVisible = item.isVisible();
                spec.mExtraWidth = corner;
                const bool horizontalIcon = item.IsIconMode() && item.GetIconFont().getHeight() > 0.0f &&
                                            !mData.mIcon.mVerticalIcon && !item.GetIconText().empty();
                // An icon beside the text needs room of its own: a glyph 16 wide with a corner of
                // 6 gives an extra width of 6 + 16 + 18 = 40. A vertical icon adds nothing to the
                // width.
                if (horizontalIcon)
                {
                    spec.mExtraWidth += juce::roundToInt(item.GetIconFont().getStringWidthFloat(
                                            juce::String::fromUTF8(item.GetIconText().c_str()))) +
                                        kIconRoom;
                }
                if (item.GetDisplayedText() == kAddName)
                {
                    spec.mKeepWidth = item.getWidth();
                }
                return spec;
            },
            [&](std::size_t i)
            {
                FilterItem& item = *mItems[i];
                const juce::String text = juce::String::fromUTF8(item.GetDisplayedText().c_str());
                // Rounded up, since a text 41.2 wide would be cut off in 41 pixels.
                return static_cast<int>(std::ceil(item.GetFont().getStringWidthFloat(text)));
            });
    }
    for (const Layout::SPlacedFilterItem& placed : layout.mPlaced)
    {
        // mIndex refers to mItems, so the placed entries may leave out items without shifting the
        // others.
        FilterItem& item = *mItems[placed.mIndex];
        item.setBounds(placed.mBox.mX, placed.mBox.mY, placed.mBox.mW, placed.mBox.mH);
        item.SetRoundedCornersSize(GetRoundedCornersSize());
        item.SetBorderThickness(GetBorderThickness());
        OnItemPlaced(static_cast<int>(placed.mIndex));
    }
    // The width is given from outside and stays; only the height follows from the number of lines.
    setSize(getWidth(), Layout::FilterListHeight(metrics, layout.mLines));
    Emit(mReorganized);
    mLayingOut = false;
}

juce::Rectangle<int> SmartFilledComponent::GetItemBounds(int index) const
{
    // An item that exists but is not in use also gives an empty rectangle, since its bounds are
    // from an earlier layout.
    if (index < 0 || index >= mVisibleCount || index >= static_cast<int>(mItems.size()))
    {
        return {};
    }
    return mItems[static_cast<std::size_t>(index)]->getBounds();
}

// --------------------------------------------------------------- selection

std::vector<std::string> SmartFilledComponent::ItemTexts(bool visibleOnly) const
{
    std::vector<std::string> texts;
    // Visible here means being among the first mVisibleCount items. One that the filter or the
    // collapsed state hides is still included.
    const std::size_t count = visibleOnly ? static_cast<std::size_t>(mVisibleCount) : mItems.size();
    for (std::size_t i = 0; i < count && i < mItems.size(); ++i)
    {
        texts.push_back(mItems[i]->GetText());
    }
    return texts;
}

// Changes the toggle states of the items only. The model is not told, and with a model attached
// the signal carries the model's selection, not these names. Names without an item are ignored.
void SmartFilledComponent::SetSelectedNames(const std::vector<std::string>& names, bool notify)
{
    const std::set<std::string> wanted(names.begin(), names.end());
    for (const auto& item : mItems)
    {
        item->SetToggleState(wanted.count(item->GetText()) != 0);
    }
    if (notify)
    {
        EmitSelectedNames();
    }
}

std::vector<std::string> SmartFilledComponent::GetSelectedNames() const
{
    if (mModel != nullptr)
    {
        return mModel->GetSelectedItems();
    }
    // Items past the visible count keep the state of an earlier fill.
    std::set<std::string> selected;
    // The set merges items with the same text and puts the names in sorted order.
    for (std::size_t i = 0; i < mItems.size() && i < static_cast<std::size_t>(mVisibleCount); ++i)
    {
        const FilterItem* item = mItems[i].get();
        const std::string text = item->GetText();
        if (item->GetToggleState() && text != kAddName)
        {
            selected.insert(text);
        }
    }
    return {selected.begin(), selected.end()};
}

bool SmartFilledComponent::IsNameSelected(const std::string& name) const
{
    if (mModel != nullptr)
    {
        return mModel->IsSelected(name);
    }
    const std::vector<std::string> selected = GetSelectedNames();
    // Binary search needs the sorted result that GetSelectedNames gives on the path without a
    // model, which is the only one that gets here.
    return std::binary_search(selected.begin(), selected.end(), name);
}

std::vector<std::string> SmartFilledComponent::GetAllNames() const
{
    return mModel != nullptr ? mModel->GetNames() : ItemTexts(false);
}

// An unknown name counts as not disabled. RefreshItem disables items only in the obscure mode.
bool SmartFilledComponent::IsItemDisabled(const std::string& name) const
{
    for (const auto& item : mItems)
    {
        if (item->GetText() == name && !item->isEnabled())
        {
            return true;
        }
    }
    return false;
}

void SmartFilledComponent::AddName(const std::string& name)
{
    if (mModel != nullptr)
    {
        mModel->AddName(name);
        return;
    }
    // The shown items only: hidden ones hold names of an earlier fill.
    std::vector<std::string> names = ItemTexts(true);
    // On this path name itself is not used; only a fresh " + " entry is added. If the former one
    // has been renamed, its text is already among those shown: "A", "New" becomes "A", "New", " +
    // ".
    if (names.empty() || names.back() != kAddName)
    {
        names.push_back(kAddName);
    }
    // The texts already end with the last element.
    const bool lastElement = mData.mLastElement;
    // Off during the fill, as FillWithNames would otherwise append the last element a second time.
    mData.mLastElement = false;
    FillWithNames(names, false, true);
    mData.mLastElement = lastElement;
}

// Keeps one entry per name with the latest state: switching A on and then off leaves A once,
// marked as off, at its first position.
void SmartFilledComponent::RecordPendingChange(const std::string& name, bool selected)
{
    for (auto& change : mPendingChanges)
    {
        if (change.first == name)
        {
            change.second = selected;
            return;
        }
    }
    mPendingChanges.emplace_back(name, selected);
}

// selected is the state wanted after the click, not a request to flip. An empty name and the " + "
// entry end here without any signal.
void SmartFilledComponent::AddOrRemoveName(bool selected, const std::string& name, bool commandHeld,
                                           bool notify)
{
    if (name.empty() || name == kAddName)
    {
        return;
    }
    if (mRecordChanges)
    {
        RecordPendingChange(name, selected);
    }
    if (mModel != nullptr)
    {
        // The model flips the name: one that is already as the click left it
        // needs no change.
        if (mModel->IsSelected(name) != selected)
        {
            mModel->AddOrRemoveName(name, commandHeld, true, true);
        }
        else
        {
            // The refill makes the items show what the model holds, even though nothing changed in
            // it.
            FillWithNames(mModel->GetNames(), false, true);
        }
    }
    // notify holds back only this signal; the complete selection below is sent in either case.
    if (notify)
    {
        Emit(mAddOrRemoveNames, name, selected ? 1 : 0);
    }
    EmitSelectedNames();
}

void SmartFilledComponent::UpdateTitleColour()
{
    if (mUpdateListenersColour == nullptr)
    {
        return;
    }
    juce::Colour colour;
    // With something selected, the colour falls back from the selected title colour to the active
    // text colour; with nothing selected, from the title colour to the normal text colour.
    if (!GetSelectedNames().empty())
    {
        colour =
            IsSet(mData.mTitleTextSelectedColour) ? mData.mTitleTextSelectedColour : mData.mTextActiveColour;
    }
    else
    {
        colour = IsSet(mData.mTitleTextColour) ? mData.mTitleTextColour : GetTextColour();
    }
    Emit(mUpdateListenersColour, HexColour(colour));
}

void SmartFilledComponent::SetItemRenameRestrictions(int maxLength, const std::string& allowedCharacters)
{
    // Remembered as well as applied, because MakeItem gives the same limits to items created
    // later.
    mRenameMaxLength = maxLength;
    mRenameCharacters = allowedCharacters;
    for (const auto& item : mItems)
    {
        item->SetTextFilter(maxLength, allowedCharacters);
    }
}

void SmartFilledComponent::ClearModelHighlights()
{
    PresetBrowserController* owner = mModel != nullptr ? mModel->GetOwner() : nullptr;
    if (owner == nullptr)
    {
        return;
    }
    // A click in one list also removes the highlight from the lists of its sibling controllers.
    // Those without a highlight are skipped, so they are not updated for nothing.
    for (SmartFilledController* family :
         {static_cast<SmartFilledController*>(&owner->GetPacksController()), &owner->GetTypesController(),
          static_cast<SmartFilledController*>(&owner->GetCharacteristicsController()),
          &owner->GetVariationsController(),
          static_cast<SmartFilledController*>(&owner->GetTagsController())})
    {
        if (family->GetHighlightedIndex() >= 0)
        {
            family->SetHighlightedIndex(-1);
        }
    }
}

void SmartFilledComponent::ClearSelection()
{
    if (mModel != nullptr)
    {
        mModel->ClearSelection(false);
        // The items are built again from the model, which is the place where the selection was
        // cleared.
        FillWithNames(mModel->GetNames(), false, true);
        UpdateTitleColour();
        return;
    }
    // The toggle states go first, because RefreshItem reads the selection back from them when
    // there is no model.
    SetSelectedNames({}, false);
    for (int i = 0; i < mVisibleCount; ++i)
    {
        RefreshItem(i);
    }
}

// ------------------------------------------------------------------ clicks

FilterItem* SmartFilledComponent::GetItem(int index) const
{
    // Also returns items that are hidden at the moment; only an index outside the pool gives null.
    return index >= 0 && index < static_cast<int>(mItems.size())
               ? mItems[static_cast<std::size_t>(index)].get()
               : nullptr;
}

int SmartFilledComponent::GetItemIndex(const SmartComponent* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].get() == component)
        {
            return static_cast<int>(i);
        }
    }
    // Tells callers that the component is not one of the items, which is also the answer for null.
    return -1;
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Done before the sender is looked up, so a click from something other than an item clears the
    // highlights too.
    ClearModelHighlights();
    const int index = GetItemIndex(component);
    if (index < 0)
    {
        return;
    }
    // The last element acts as a command: it sends its own signal and never enters the selection.
    if (index == mVisibleCount - 1 && mData.mLastElement)
    {
        Emit(mLastElementClicked);
        return;
    }
    FilterItem& item = *mItems[static_cast<std::size_t>(index)];
    // The command key counts only if the gate is open, the list allows it by attribute and the key
    // is down at this moment.
    const bool commandHeld = mCommandKeyGate && mData.mMultipleSelectionUsingCommand &&
                             juce::ModifierKeys::currentModifiers.isCommandDown();
    // The item's present toggle state is passed on as the wanted one, so the item must already
    // have flipped when this callback runs.
    AddOrRemoveName(item.GetToggleState(), item.GetText(), commandHeld, true);
}

void SmartFilledComponent::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    const juce::MouseEvent copy = event;
    // Listeners get the list as the sender and not the item that was clicked.
    ForEachListener([&](ISmartComponentListener* listener)
                    { listener->onSmartComponentDoubleClicked(this, copy); });
}

} // namespace Vantrel::JuceVantrelLib
