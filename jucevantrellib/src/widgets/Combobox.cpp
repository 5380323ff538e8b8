/*
 * Draws the current item of a discrete parameter and lets it be changed from a popup menu, by
 * stepping or by item index. Two numberings meet here: item indices belong to the parameter, while
 * display positions belong to mOrder, and mDisplayValue holds a display position. Model changes
 * come in through UpdateViewFromModel, which recomputes that position and refreshes the text.
 * Choices leave through ApplyDisplayedItem or WriteItem, which either write the value inside one
 * edit gesture or hand the item to mChooser. Create constructs the widget before reading its
 * attributes, so ordering and disabling act on an already initialised item list.
 */
#include "widgets/Combobox.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/logic/WidgetTexts.h"
#include "style/AFont.h"
#include "widgets/BoundButtonLearn.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/Combobox";
// The drop-down arrow of the bundled icon font (U+E908).
constexpr const char* kArrowGlyph = "\xEE\xA4\x88";
constexpr const char* kArrowFont = "Vantrel.ttf";

// The signals made by MakeSignal exist only once they have been registered by name, so a null
// pointer here means there is nothing to notify and is not an error.
template <typename Signal, typename... Args>
void Emit(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal != nullptr)
    {
        (*signal)(args...);
    }
}

// The member owns the signal and the registry gets a raw pointer to it. The constant true result
// lets RegisterSignalImpl return the call directly.
template <typename Sig>
bool MakeSignal(SmartComponent& owner, const std::string& name,
                std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    member = std::make_unique<boost::signals2::signal<Sig>>();
    owner.RegisterSignal<Sig>(name, FunctionTypeOf<Sig>::kValue, member.get());
    return true;
}

std::vector<std::string> SplitOnComma(const std::string& text)
{
    std::vector<std::string> names;
    SplitString(text, names, ",", false);
    return names;
}

// The length comes from value_size(), so the value need not end in a zero byte. A missing
// attribute gives an empty string, which callers cannot tell from an attribute that is present but
// empty.
std::string RawAttribute(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// Menu texts pass through here so that MakeDisplayText is applied before JUCE decodes the bytes as
// UTF-8.
juce::String ToJuce(const std::string& text)
{
    const std::string safe = Widgets::MakeDisplayText(text);
    return juce::String::fromUTF8(safe.c_str(), static_cast<int>(safe.size()));
}

} // namespace

Combobox::Combobox(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    GetNbDiscreteValues();
    SetClickOnMouseDown(true);
    // The disabled flags and mOrder are both sized from the item count, and must be ready before
    // UpdateViewFromModel turns the current value into a display position.
    const int32_t n = ItemCount();
    mDisabledItems.assign(static_cast<size_t>(n), false);
    mOrder.Init(n);
    mDisplayValue = 0;
    // During construction these virtual calls run Combobox's own versions, even when a derived
    // widget is being built. The separate UpdateTextValue call also covers an invalid controller,
    // for which UpdateViewFromModel returns early.
    UpdateViewFromModel(kInvalidId);
    UpdateTextValue();
}

Combobox::~Combobox() = default;

Combobox* Combobox::Create(const XmlNode* node, const std::string& name,
                           IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The unique_ptr frees the widget if reading an attribute throws. On success, release() leaves
    // the caller with ownership.
    auto combobox =
        std::make_unique<Combobox>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    SetComboboxAttributes(*combobox, node, name, midiAssignmentManager, shared, parameters);
    return combobox.release();
}

void Combobox::SetComboboxAttributes(Combobox& combobox, const XmlNode* node, const std::string& name,
                                     IMidiAssignmentManager& midiAssignmentManager, SShared& shared,
                                     const SParameterAttribute& parameters)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    const StringConstants& strings = shared.mStringConstants;
    SetViewControlledAttributes(node, name, shared, parameters, combobox, false);
    combobox.InitMidiAssignables(&midiAssignmentManager, &combobox);

    // The member's default of -1 means no limit. atoi yields 0 for text that does not start with a
    // number, so such an attribute sets a limit of 0 and not "no limit".
    if (const XmlAttribute* maxChars = GetAttribute("nb-char-max", node, style))
    {
        combobox.mMaxTextLength = std::atoi(RawAttribute(maxChars).c_str());
    }
    if (const auto [has, height] = GetNumberAttribute("item-height", node, style, numeric); has)
    {
        combobox.mItemHeight = static_cast<int32_t>(height);
    }
    combobox.mHeader = GetBoolAttribute("header", node, style, true, numeric);
    combobox.mDefaultText = RawAttribute(GetAttribute("default-text", node, style));
    combobox.mUsesIcon = GetBoolAttribute("uses-icon", node, style, false, numeric);
    // The active colour is read only in icon mode, because plain menu items are drawn without it.
    if (combobox.mUsesIcon)
    {
        combobox.mActiveItemColour =
            GetColourAttribute("bg-active-color", node, style, combobox.mActiveItemColour, shared);
    }
    combobox.mHeaderName = RawAttribute(GetAttribute("header-name", node, style));
    const XmlAttribute* order = GetAttribute("display-order", node, style);
    const XmlAttribute* exclude = GetAttribute("exclude-elements", node, style);
    // Both attributes end up changing the same mOrder, so a description may use one or the other
    // but not both.
    if (order != nullptr && exclude != nullptr)
    {
        throw CException(name + ": display-order and exclude-elements are not compatible",
                         "SetComboboxAttributes", __LINE__);
    }
    if (order != nullptr)
    {
        combobox.SetDisplayOrder(ReplaceAliases(RawAttribute(order), strings));
    }
    if (exclude != nullptr)
    {
        combobox.SetExcludeElements(SplitOnComma(ReplaceAliases(RawAttribute(exclude), strings)));
    }
    const std::string disable = GetStringAttribute("disable-elements", node, style, "", strings);
    if (!disable.empty())
    {
        combobox.SetDisableElements(SplitOnComma(disable));
    }
    // Each submenu element becomes one entry in mOrder. An element without a title or without a
    // display-order is passed over silently.
    for (const XmlNode* menu = node->first_node("submenu"); menu != nullptr;
         menu = menu->next_sibling("submenu"))
    {
        const XmlAttribute* title = menu->first_attribute("title");
        const XmlAttribute* menuOrder = menu->first_attribute("display-order");
        if (title != nullptr && menuOrder != nullptr)
        {
            combobox.AddSubMenu(RawAttribute(title), RawAttribute(menuOrder));
        }
    }
    combobox.mShowPopup = GetBoolAttribute("show-popup", node, style, true, numeric);
    // Once display-drop-down is present, drop-down-color is required too, even when the flag
    // itself is false.
    if (GetAttribute("display-drop-down", node, style) != nullptr)
    {
        const bool show = GetBoolAttribute("display-drop-down", node, style, false, numeric);
        combobox.SetDisplayDropDown(show,
                                    GetRequiredColourAttribute("drop-down-color", node, style, shared, name));
    }
    RegisterParamTooltip(&combobox, &combobox, shared.mParamTooltipManager, parameters);
    // The text limit and the default text apply from the first display on.
    combobox.UpdateTextValue();
}

int32_t Combobox::ItemCount()
{
    IParameterController& controller = GetParameterController();
    return controller.IsValid() ? controller.GetNbItems() : 0;
}

// Custom texts win over the parameter's own. An index outside the text array gives an empty
// string, so callers need no range check of their own.
std::string Combobox::ItemText(int32_t item)
{
    const auto custom = mCustomItemTexts.find(item);
    if (custom != mCustomItemTexts.end())
    {
        return custom->second;
    }
    const std::vector<std::string>& texts = GetParameterController().GetTextArray();
    return item >= 0 && static_cast<size_t>(item) < texts.size() ? texts[static_cast<size_t>(item)]
                                                                 : std::string();
}

void Combobox::SetDisplayOrder(const std::string& text)
{
    // A new order can move the current item to another position although the parameter has not
    // changed, so mDisplayValue has to be recomputed afterwards. The other order setters follow
    // the same pattern.
    mOrder.SetDisplayOrderText(text, getName().toStdString());
    UpdateViewFromModel(kInvalidId);
}

void Combobox::SetDisplayOrder(const std::vector<int32_t>& items)
{
    mOrder.SetDisplayOrder(items, getName().toStdString());
    UpdateViewFromModel(kInvalidId);
}

void Combobox::SetExcludeElements(const std::vector<std::string>& names)
{
    mOrder.SetExcludeElements(GetParameterController().GetTextArray(), names, getName().toStdString());
    UpdateViewFromModel(kInvalidId);
}

// Names are resolved to item indices and the flags are only ever set here, so repeated calls add
// up. Use SetItemDisabled to clear a flag.
void Combobox::SetDisableElements(const std::vector<std::string>& names)
{
    const std::vector<int32_t> found = Widgets::ComboboxOrder::FindElements(
        GetParameterController().GetTextArray(), names, getName().toStdString(), "disable-elements");
    for (const int32_t item : found)
    {
        SetItemDisabled(item, true);
    }
}

void Combobox::AddSubMenu(const std::string& title, const std::string& text)
{
    mOrder.AddSubMenu(title, text, getName().toStdString());
}

// Pulls the state from the controller and ignores the parameter id. It changes only the view and
// writes nothing back, so it can run on each model change without starting an edit.
void Combobox::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        return;
    }
    const int32_t n = controller.GetNbItems();
    // A changed item count makes the old indices meaningless, so the order is initialised again
    // and the disabled flags are cleared. Custom texts are kept.
    if (mOrder.GetCount() != n)
    {
        mOrder.Init(n);
        mDisabledItems.assign(static_cast<size_t>(std::max(0, n)), false);
    }
    // An out-of-range value is logged and clamped to 0..1 before it is turned into an item: 1.2 is
    // handled as 1.0 and -0.1 as 0.0.
    float value = controller.GetValue();
    if (value < 0.0f)
    {
        UILog("gui", 4, "Combobox updated to a negative value", " getName()=", getName().toStdString(),
              " param_value=", value);
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        UILog("gui", 4, "Combobox updated to a > 1 value", " getName()=", getName().toStdString(),
              " param_value=", value);
        value = 1.0f;
    }
    const int32_t item = Widgets::ComboItemIndex(value, n);
    // The position is -1 when the current item is not among the displayed ones. The discrete-value
    // signal below still carries the real item index.
    mDisplayValue = mOrder.GetCount() == 0 ? 0 : mOrder.PositionOf(item);
    UpdateTextValue();
    EmitDiscreteParameterValueChanged(item);
}

// The text follows the controller's item index and not mDisplayValue, so an item left out of the
// display order still shows its name when it is current.
void Combobox::UpdateTextValue()
{
    IParameterController& controller = GetParameterController();
    const int32_t item = controller.IsValid() ? controller.GetItemIndex() : -1;
    if (item == -1)
    {
        repaint();
        return;
    }
    const std::vector<std::string>& texts = controller.GetTextArray();
    if (texts.empty() || item < 0 || static_cast<size_t>(item) >= texts.size())
    {
        UILog("parameters", 4, "Combobox::UpdateTextValue failed", " item_index=", item,
              " getName()=", getName().toStdString(),
              " GetParameterController().GetTextArray().size()=", texts.size());
        repaint();
        return;
    }
    std::string text = Widgets::MakeDisplayText(ItemText(item));
    // The cut is made at a code point boundary so that a multi-byte character is not split. A
    // negative limit other than -1 counts as 0.
    if (mMaxTextLength != -1)
    {
        text = Widgets::CutAtCodePoint(text, static_cast<size_t>(std::max(0, mMaxTextLength)));
    }
    // The default text replaces the item text on screen only, and the length limit does not apply
    // to it. Listeners still receive the item's text and index below.
    const std::string& shown = mDefaultText.empty() ? text : mDefaultText;
    if (shown != GetText())
    {
        // The drawable only: TextChanged carries the item text below, once.
        ADrawable::SetText(shown);
    }
    Emit(mTextChanged, text);
    Emit(mSwitchIdx, static_cast<int>(item));
    repaint();
}

// Translates the display position back to an item index. Without a display list the answer is 0; a
// position of -1 or one outside the list gives -1, and the latter is also logged.
int Combobox::GetParamIdxDisplayed()
{
    const std::vector<int32_t>& displayToParam = mOrder.GetDisplayToParam();
    if (mDisplayValue == -1)
    {
        return -1;
    }
    if (displayToParam.empty())
    {
        return 0;
    }
    if (mDisplayValue < 0 || static_cast<size_t>(mDisplayValue) >= displayToParam.size())
    {
        UILog("parameters", 4, "Combobox::UpdateTextValue failed - invalid mDisplayValue",
              " mDisplayValue=", mDisplayValue, " mDisplayToParam.size()=", displayToParam.size());
        return -1;
    }
    return displayToParam[static_cast<size_t>(mDisplayValue)];
}

// Takes an item index, not a display position, and leaves mDisplayValue alone. With a chooser set,
// the chooser replaces the write, but the value-changed signal is sent either way.
void Combobox::WriteItem(int32_t item)
{
    IParameterController& controller = GetParameterController();
    const float value = Widgets::ComboItemValue(item, ItemCount());
    if (mChooser)
    {
        mChooser(item);
        EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()), value);
        return;
    }
    controller.BeginEdit();
    SetValue(true, value);
    controller.EndEdit();
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()), value);
}

// The caller sets mDisplayValue first and this method writes the matching item. An empty display
// list stands for item 0, and a position without an item ends the call before an edit begins.
void Combobox::ApplyDisplayedItem()
{
    const int32_t item = mOrder.GetDisplayToParam().empty() ? 0 : mOrder.ItemAt(mDisplayValue);
    if (item == -1)
    {
        return;
    }
    IParameterController& controller = GetParameterController();
    const float value = Widgets::ComboItemValue(item, ItemCount());
    if (mChooser)
    {
        mChooser(item);
        EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()), value);
        return;
    }
    controller.BeginEdit();
    // Choosing the current item again skips the write, yet the gesture stays balanced and the
    // signal below is still sent.
    if (!(value == controller.GetValue()))
    {
        SetValue(true, value);
    }
    controller.EndEdit();
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()), value);
}

void Combobox::SetNextItem()
{
    // With nothing shown there is no position to step to, so mDisplayValue must stay as it is.
    if (mOrder.GetShownCount() == 0)
    {
        return;
    }
    mDisplayValue = mOrder.Next(mDisplayValue);
    ApplyDisplayedItem();
}

void Combobox::SetPreviousItem()
{
    if (mOrder.GetShownCount() == 0)
    {
        return;
    }
    mDisplayValue = mOrder.Previous(mDisplayValue);
    ApplyDisplayedItem();
}

// The index counts the parameter's items, so an item that is hidden from the menu can still be
// selected this way.
void Combobox::SelectParamIndex(int index)
{
    const int32_t n = ItemCount();
    if (index < 0 || index >= n)
    {
        UILog("parameters", 3, "Combobox ", getName().toStdString(), ": item index ", index,
              " outside the parameter's ", n, " items, ignored");
        return;
    }
    WriteItem(index);
}

void Combobox::SetItemDisabled(int index, bool disabled)
{
    if (index < 0 || static_cast<size_t>(index) >= mDisabledItems.size())
    {
        return;
    }
    mDisabledItems[static_cast<size_t>(index)] = disabled;
}

bool Combobox::IsItemDisabled(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mDisabledItems.size() &&
           mDisabledItems[static_cast<size_t>(index)];
}

// An index outside the order is reported as not excluded, so false does not prove that the item
// exists.
bool Combobox::IsItemExcluded(int index) const
{
    return index >= 0 && index < mOrder.GetCount() && mOrder.PositionOf(index) == -1;
}

// The index is not checked against the item count. An entry for an item that does not exist simply
// stays unused in the map.
void Combobox::SetItemText(const std::string& text, int index)
{
    mCustomItemTexts[index] = text;
    UpdateTextValue();
}

// The comparison keeps a repeated call with the same text from sending the text and index signals
// again through UpdateTextValue.
void Combobox::SetShownText(const std::string& text)
{
    if (text != mDefaultText)
    {
        mDefaultText = text;
        UpdateTextValue();
    }
}

void Combobox::SetDisplayDropDown(bool show, juce::Colour colour)
{
    mDisplayDropDown = show;
    mDropDownColour = colour;
    mDropDownFont = AFont::GetInstance()->GetFont(kArrowFont);
}

void Combobox::OpenDropDown()
{
    IParameterController& controller = GetParameterController();
    juce::PopupMenu menu;
    const std::string header = mHeaderName.empty() ? controller.GetName() : mHeaderName;
    if (mHeader)
    {
        menu.addSectionHeader(ToJuce(header));
    }
    // JUCE does not take ownership of custom components passed by reference, so this vector must
    // keep them alive until Show has returned.
    std::vector<std::unique_ptr<ComboboxIconItem>> iconItems;
    const int h = getHeight();
    // mItemHeightScale was fixed at load time, so icon rows grow with the widget. With an item
    // height of 20 on a 40 pixel widget the scale is 0.5, and at a height of 80 the row becomes
    // 40.
    const int idealHeight = mItemHeight >= 1 ? static_cast<int>(static_cast<float>(h) * mItemHeightScale) : h;
    int id = 0;
    const std::vector<int32_t>& displayToParam = mOrder.GetDisplayToParam();
    for (uint64_t i = 0; i < mOrder.GetTopLevelCount() && i < displayToParam.size(); ++i)
    {
        const auto position = static_cast<int32_t>(i);
        const int32_t item = displayToParam.at(static_cast<size_t>(i));
        const std::string text = ItemText(item);
        // JUCE reports 0 for a dismissed menu, so ids start at 1: position 0 gets id 1, and the
        // result is turned back by subtracting 1.
        id = position + 1;
        const bool current = position == mDisplayValue;
        if (!mUsesIcon)
        {
            // The current item stays enabled even when it is flagged as disabled, so the ticked
            // entry is never greyed out.
            menu.addItem(id, ToJuce(text), current || !IsItemDisabled(item), current);
            continue;
        }
        auto iconItem = std::make_unique<ComboboxIconItem>(Widgets::MakeDisplayText(text));
        iconItem->SetFont(GetFont());
        iconItem->SetHoverColour(GetHoverColour());
        iconItem->setRepaintsOnMouseActivity(GetHoverColour().getAlpha() != 0);
        iconItem->SetTextColour(GetTextColour());
        iconItem->SetBoundsOnlyHitTest(true);
        iconItem->setEnabled(true);
        if (current)
        {
            iconItem->SetBgColour(mActiveItemColour);
            iconItem->mCurrent = true;
        }
        menu.addCustomItem(id, *iconItem, getWidth(), idealHeight, true);
        iconItems.push_back(std::move(iconItem));
    }
    for (const Widgets::SComboSubMenu& record : mOrder.GetSubMenus())
    {
        juce::PopupMenu subMenu;
        // Ids keep counting from the last top-level entry. Since the result is read back as
        // position + 1, the sub-menus' positions must follow the top-level ones in the same
        // sequence.
        for (const int32_t position : record.mPositions)
        {
            const int32_t item = displayToParam.at(static_cast<size_t>(position));
            const bool current = position == mDisplayValue;
            subMenu.addItem(++id, ToJuce(ItemText(item)), current || !IsItemDisabled(item), current);
        }
        menu.addSubMenu(ToJuce(record.mTitle), subMenu, record.mEnabled, nullptr, false, 0);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    if (mItemHeight >= 1)
    {
        options = options.withMaximumNumColumns(1).withStandardItemHeight(
            static_cast<int>(static_cast<float>(mItemHeight) * GetScale()));
    }
    // The widget may be destroyed while the menu is up, so no member may be touched after Show
    // until this pointer has been checked.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int result = IMenuRunner::Get().Show(menu, options);
    if (alive == nullptr || result <= 0)
    {
        return;
    }
    mDisplayValue = result - 1;
    ApplyDisplayedItem();
    // ClickOnItem carries the display position, not the parameter's item index. The two differ as
    // soon as the items are reordered or excluded.
    Emit(mClickOnItem, static_cast<int>(mDisplayValue));
}

bool Combobox::CanOpen()
{
    IParameterController& controller = GetParameterController();
    return isEnabled() && controller.IsValid() && !controller.GetTextArray().empty();
}

void Combobox::mouseDown(const juce::MouseEvent& event)
{
    IParameterController& controller = GetParameterController();
    // Assignment comes first: a click the controller uses for it neither reaches the base class
    // nor opens the menu.
    if (controller.SelectForAssignment(event.mods.isRightButtonDown(), false))
    {
        return;
    }
    if (CanOpen())
    {
        // The base class handler can run click listeners that delete this widget, hence the check
        // before the menu opens. With mShowPopup off, the click is still passed on but no menu
        // appears.
        const juce::Component::SafePointer<juce::Component> alive(this);
        SmartComponent::mouseDown(event);
        if (alive != nullptr && mShowPopup)
        {
            OpenDropDown();
        }
    }
    else if (!controller.IsValid())
    {
        UILog("parameters", 4, "invalid controller for param ", controller.GetParamId());
    }
}

bool Combobox::RegisterSignalImpl(const std::string& name)
{
    if (name == "SwitchIdx")
        return MakeSignal(*this, name, mSwitchIdx);
    if (name == "ClickOnItem")
        return MakeSignal(*this, name, mClickOnItem);
    return SmartComponent::RegisterSignalImpl(name);
}

bool Combobox::RegisterSlotImpl(const std::string& name)
{
    // The lambda captures the name by reference, which is fine because it is called before
    // RegisterSlotImpl returns. The stored functions capture only this.
    const auto slot = [this, &name](auto function, FunctionType type)
    {
        RegisterSlot(name, type, function);
        return true;
    };
    if (name == "SetNextItem")
        return slot(std::function<void()>([this] { SetNextItem(); }), e_void_void);
    if (name == "SetPreviousItem")
        return slot(std::function<void()>([this] { SetPreviousItem(); }), e_void_void);
    if (name == "SwitchToIdx")
        return slot(std::function<void(int)>([this](int index) { SelectParamIndex(index); }), e_void_int);
    if (name == "SetItemDisabled")
        return slot(
            std::function<void(int, int)>([this](int index, int on) { SetItemDisabled(index, on != 0); }),
            e_void_int_int);
    if (name == "SetItemText")
        return slot(std::function<void(const std::string&, int)>([this](const std::string& text, int index)
                                                                 { SetItemText(text, index); }),
                    e_void_string_int);
    if (name == "OpenDropDown")
        return slot(std::function<void()>([this] { OpenDropDown(); }), e_void_void);
    return SmartComponent::RegisterSlotImpl(name);
}

void Combobox::UpdateAfterChildrenLoading()
{
    // Records the item height as a share of the height at load time. Without a positive height the
    // division is skipped and the scale keeps its previous value.
    if (mItemHeight >= 1 && getHeight() > 0)
    {
        mItemHeightScale = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    }
    if (mDisplayDropDown)
    {
        // The text stops a little before the arrow's ink: the half square
        // alone let a long name run into the arrow at small sizes.
        const juce::Rectangle<float> arrow = GetDropDownArrowBounds();
        // The nearer of two limits ends the text. At 200 by 40 the half square ends at 180; an
        // arrow starting at 170.6 gives 170 - 8 = 162, so 162 wins. Below a height of 20 the gap
        // stays at 3.
        const int gap = std::max(3, getHeight() / 5);
        const int end = arrow.isEmpty() ? getWidth() - getHeight() / 2
                                        : std::min(getWidth() - getHeight() / 2,
                                                   static_cast<int>(std::floor(arrow.getX())) - gap);
        SetTextWidth(std::max(0, end - GetTextX()));
    }
}

// The glyph is laid out at the origin and then centred in a square as wide as the widget is high.
// At 200 by 40 that square spans x from 160 to 200.
juce::GlyphArrangement Combobox::ArrowGlyph() const
{
    const int h = getHeight();
    juce::GlyphArrangement arrow;
    arrow.addCurtailedLineOfText(mDropDownFont.withHeight(static_cast<float>(h)),
                                 juce::String::fromUTF8(kArrowGlyph), 0.0f, 0.0f, static_cast<float>(h),
                                 false);
    arrow.justifyGlyphs(0, arrow.getNumGlyphs(), static_cast<float>(getWidth() - h), 0.0f,
                        static_cast<float>(h), static_cast<float>(h), juce::Justification::centred);
    return arrow;
}

juce::Rectangle<float> Combobox::GetDropDownArrowBounds() const
{
    if (!mDisplayDropDown || getHeight() <= 0)
    {
        return {};
    }
    // Measuring the same arrangement that DrawContent draws keeps the text limit in step with the
    // visible arrow.
    juce::Path ink;
    ArrowGlyph().createPath(ink);
    return ink.getBounds();
}

void Combobox::DrawContent(juce::Graphics& g)
{
    juce::Image* image = FindImage("bg-image");
    SmartComponent::DrawContent(g);
    if (mDisplayDropDown)
    {
        g.setColour(mDropDownColour);
        ArrowGlyph().draw(g);
    }
    MidiAssignable* learn = GetNbParams() > 0 ? &GetMidiAssignable(kInvalidId) : nullptr;
    const auto fillOver = [&](juce::Colour colour)
    {
        g.setColour(colour);
        // The final true makes JUCE use the image's alpha as a mask for the current colour, so the
        // tint follows the background's shape instead of filling the whole rectangle.
        if (image != nullptr && image->isValid())
        {
            g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
        }
        else
        {
            g.fillRect(getLocalBounds());
        }
    };
    // The overlay is painted last so that it covers the text and the arrow. The learn overlay
    // takes precedence, so the disabled tint appears only when PaintOverlay returns false.
    if (learn != nullptr && learn->PaintOverlay(g))
    {
        fillOver(learn->GetOverlayColour());
    }
    else if (!isEnabled())
    {
        g.setColour(GetDisableColour());
        g.fillRect(getLocalBounds());
    }
}

ComboboxIconItem::ComboboxIconItem(const std::string& name) : SmartComponent(name)
{
    SetText(name);
}

void ComboboxIconItem::DrawContent(juce::Graphics& g)
{
    // JUCE places a custom menu component inside a wrapper, and the highlight state lives in that
    // parent. The current item keeps its own background even when highlighted.
    const auto* wrapper = dynamic_cast<juce::PopupMenu::CustomComponent*>(getParentComponent());
    const bool highlighted = wrapper != nullptr && wrapper->isItemHighlighted();
    g.setColour(highlighted && !mCurrent ? GetHoverColour() : GetBgColour());
    g.fillRect(getLocalBounds());
    DrawText(g, false);
}

} // namespace Vantrel::JuceVantrelLib
