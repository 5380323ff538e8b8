/*
 * Lets the user load, save and delete presets from a popup menu, with a linked manager holding the
 * lists and doing the work. A click refreshes the manager's list, builds the menu and turns the
 * returned id into an action. Saving under a new name and deleting finish later, in callbacks from
 * two popups, so the pending choice waits in members. The manager must be linked before
 * InitAfterAllGUILoaded runs, and that method also finds the popups. The controlled variant at the
 * end takes its target from a discrete parameter.
 */
#include "widgets/LocalPresetComboboxBrowser.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "style/AFont.h"
#include "widgets/logic/LocalPresetMenuModel.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Model = Widgets::LocalPresetMenuModel;

namespace
{

constexpr const char* kUnit = "LocalPresetComboboxBrowser";
// The delete glyph of the icon font.
constexpr const char* kDeleteGlyph = "\xEE\xA4\x85";

} // namespace

// ---- menu rows ------------------------------------------------------------

LocalPresetPopupItem::LocalPresetPopupItem(const std::string& name, bool deletable,
                                           LocalPresetPopupMenu& menu)
    : SmartComponent(name), mDeletable(deletable), mMenu(menu),
      mIconFont(AFont::GetInstance()->GetFont("Vantrel.ttf"))
{
}

// A press in the right 15 percent of a deletable row marks the request on the menu, and the row's
// id is still returned as usual. ShowAt hands back both. In a row 200 wide, x from 171 up counts
// as delete.
void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& event)
{
    if (mDeletable && static_cast<float>(event.x) > 0.85f * static_cast<float>(getWidth()))
    {
        mMenu.mDeleteRequested = true;
    }
}

void LocalPresetPopupItem::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool highlighted = IsHovered();
    g.fillAll(highlighted ? GetHoverColour() : GetBgColour());
    g.setColour(highlighted || mCurrent ? mHighlightedTextColour : GetTextColour());
    g.setFont(GetFont());
    // The left indent follows the row height and the right margin makes room for the glyph. For a
    // deletable row of 200 by 22, a is 25 and c is 27, so the text runs from 26 to 172 and the
    // glyph starts at 176. The clamps keep sizes from going negative in tiny rows.
    const int a = std::max(0, std::min((h - 2) * 5 / 4, w - 2));
    const int c = mDeletable ? static_cast<int>(0.12 * w) + 3 : 3;
    g.drawText(juce::String::fromUTF8(getName().toRawUTF8()), a + 1, 1, std::max(0, (w - 2) - a - c),
               std::max(0, h - 2), juce::Justification::centredLeft, true);
    if (mDeletable)
    {
        // withHeight returns a resized copy, so mIconFont itself is unchanged.
        g.setFont(mIconFont.withHeight(0.75f * static_cast<float>(h)));
        g.drawText(juce::String::fromUTF8(kDeleteGlyph), static_cast<int>(0.88 * w), 0,
                   static_cast<int>(0.1 * w), h, juce::Justification::centred, false);
    }
}

void LocalPresetPopupMenu::StyleItem(LocalPresetPopupItem& item) const
{
    item.SetFont(mFont);
    item.SetHoverColour(mHighlightColour);
    item.setRepaintsOnMouseActivity(true);
    item.SetTextColour(mTextColour);
    item.mHighlightedTextColour = mHighlightedTextColour;
    // Reads mCurrent, so AddItem has to set that flag before it calls StyleItem, or the current
    // row keeps the plain background.
    if (item.mCurrent)
    {
        item.SetBgColour(mHighlightColour.brighter(0.2f));
    }
}

void LocalPresetPopupMenu::AddItem(int id, const std::string& name, bool deletable, bool current)
{
    auto item = std::make_unique<LocalPresetPopupItem>(name, deletable, *this);
    item->mCurrent = current;
    StyleItem(*item);
    const juce::String text = juce::String::fromUTF8(name.c_str());
    const int width = static_cast<int>(50.0f * item->GetScale() + mFont.getStringWidthFloat(text));
    // The menu only refers to the item and does not own it. The true argument makes a click on
    // this custom row end the menu with its id, as for a normal row.
    addCustomItem(id, *item, width, mItemHeight, true, nullptr, text);
    // Keeps the row alive as long as the menu object. Moving the unique_ptr does not move the row,
    // so the reference given to the menu stays valid.
    mItems.push_back(std::move(item));
}

std::pair<int, bool> LocalPresetPopupMenu::ShowAt(juce::Component& component)
{
    const int result =
        IMenuRunner::Get().Show(*this, juce::PopupMenu::Options().withTargetComponent(&component));
    // The flag is copied and cleared after the menu has closed, so a delete press cannot leak into
    // the next showing.
    const bool deleteRequested = mDeleteRequested;
    mDeleteRequested = false;
    return {result, deleteRequested};
}

// ---- browser ----------------------------------------------------------------

LocalPresetComboboxBrowser* LocalPresetComboboxBrowser::Create(const XmlNode* node, const std::string& name,
                                                               SShared& shared)
{
    // Held by unique_ptr until the end, so the browser is freed if reading an attribute throws.
    auto browser = std::make_unique<LocalPresetComboboxBrowser>(name);
    browser->SetBrowserAttributes(node, name, shared);
    return browser.release();
}

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name)
{
    RegisterSlot("UnselectPreset", e_void_void, std::function<void()>([this] { UnselectPreset(); }));
    RegisterSlot("CloseSavePopup", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         // The popup is looked up in InitAfterAllGUILoaded, so the slot does
                         // nothing if it is called earlier.
                         if (mSavePopup != nullptr)
                         {
                             mSavePopup->CloseComponent("");
                         }
                     }));
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser()
{
    // A button destroyed first has been set to null by onSmartComponentDeleted, so only living
    // buttons are touched here.
    for (Button* button : {mOkButton, mCancelButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    if (mManager != nullptr)
    {
        // Removes this browser from the manager, which would otherwise keep a pointer to a
        // destroyed handler.
        mManager->RemoveGuiHandler(this);
    }
}

void LocalPresetComboboxBrowser::SetBrowserAttributes(const XmlNode* node, const std::string& name,
                                                      SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // If the attribute is absent, the member keeps its initial value. mouseDown takes an ARGB
    // value of 0 as not set and uses the look-and-feel colour, so a fully transparent black cannot
    // be chosen here.
    if (const XmlAttribute* colour = GetAttribute("browser-text-color", node, style))
    {
        mBrowserTextColour = GetColourFromAttribute(colour, shared);
    }
    if (const XmlAttribute* colour = GetAttribute("browser-hover-color", node, style))
    {
        mBrowserHoverColour = GetColourFromAttribute(colour, shared);
    }
    if (const XmlAttribute* header = GetAttribute("browser-header", node, style))
    {
        mHeader.assign(header->value(), header->value_size());
    }
    mNoneText = GetStringAttribute("none-text", node, style, "None", shared.mStringConstants);
    mShowPresetName = GetBoolAttribute("show-preset-name", node, style, false, shared.mNumericConstants);
    mShowSave = GetBoolAttribute("show-save", node, style, false, shared.mNumericConstants);
    mCustomItem = GetStringAttribute("custom-item", node, style, "", shared.mStringConstants);
    mTargetId = GetBoundedAttribute<int>("target-id", node, style, 0, shared.mNumericConstants,
                                         std::numeric_limits<int32_t>::max());
}

bool LocalPresetComboboxBrowser::RegisterSignalImpl(const std::string& name)
{
    if (name == "CustomItemClicked")
    {
        // The signal is created on first request and reused after that. mouseDown tests the same
        // pointer, so a browser whose signal was never requested emits nothing.
        if (!mCustomItemClicked)
        {
            mCustomItemClicked = std::make_unique<boost::signals2::signal<void()>>();
            RegisterSignal("CustomItemClicked", e_void_void, mCustomItemClicked.get());
        }
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    mCurrentName.clear();
    // -1 stands for no selection throughout this class.
    mSelectedIndex = -1;
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (mManager == nullptr)
    {
        throw CException("Local Preset Combo Browser : no manager linked.", kUnit, __LINE__);
    }
    // Fails the build at once with the component's name, so the code below can use what it found
    // without further tests.
    const auto mandatory = [](SmartComponent* found, const std::string& name)
    {
        if (found == nullptr)
        {
            throw CException("Mandatory component " + name + " not found", kUnit, __LINE__);
        }
        return found;
    };
    // A null root ends up as a null popup and throws on the next line, which is why root can be
    // used freely further down.
    mSavePopup = root != nullptr ? root->GetChildByName("LocalPresetSavePopup", true, 1) : nullptr;
    mandatory(mSavePopup, "local preset save popup");
    // The cast gives null for a component of the wrong type too, so that case throws just like a
    // missing one.
    mNameEditor = dynamic_cast<TextBox*>(mSavePopup->GetChildByName("Save LocalPreset Name Editor", true, 1));
    mandatory(mNameEditor, "Save LocalPreset Name Editor");
    mOkButton = dynamic_cast<Button*>(mSavePopup->GetChildByName("LocalPreset Save Buttons Ok", true, 1));
    mandatory(mOkButton, "LocalPreset Save Buttons Ok");
    mCancelButton =
        dynamic_cast<Button*>(mSavePopup->GetChildByName("LocalPreset Save Buttons Cancel", true, 1));
    mandatory(mCancelButton, "LocalPreset Save Buttons Cancel");
    mOkButton->AddListener(this);
    mCancelButton->AddListener(this);
    mMessagePopup = dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true, 1));
    mandatory(mMessagePopup, "MessagePopup");
    RefreshName(false);
}

void LocalPresetComboboxBrowser::SetTargetId(int32_t id)
{
    const bool changed = id != mTargetId;
    mTargetId = id;
    // When the target has really changed, keepEmpty is true: the selected index belongs to the
    // previous target, and its name must not be shown for a new target that has none.
    RefreshName(changed);
}

void LocalPresetComboboxBrowser::UnselectPreset()
{
    // Cleared before the refresh, because RefreshName would otherwise bring the old name back from
    // the index.
    mSelectedIndex = -1;
    if (mManager != nullptr)
    {
        mManager->SetPresetNameParam(static_cast<size_t>(mTargetId), "");
    }
    RefreshName(false);
}

void LocalPresetComboboxBrowser::RefreshName(bool keepEmpty)
{
    if (mManager == nullptr)
    {
        return;
    }
    std::string name = mManager->GetPresetNameParam(static_cast<size_t>(mTargetId));
    // The target's stored name comes first. The name of the selected row fills in only when that
    // is empty, a row is selected and the caller allows it.
    if (!keepEmpty && name.empty() && mSelectedIndex != -1)
    {
        name = mManager->GetPresetNameFromIdx(mSelectedIndex);
    }
    mCurrentName = name;
    SetDisplayedName(name);
}

void LocalPresetComboboxBrowser::SetDisplayedName(const std::string& name)
{
    if (!mShowPresetName)
    {
        return;
    }
    const juce::Font font = GetFont();
    const float limit = 0.9f * static_cast<float>(getWidth());
    // Names come from files: shown as text, invalid UTF-8 replaced.
    const std::string valid = juce::String::fromUTF8(name.c_str()).toStdString();
    // Shorten gets the measuring as a function, so it needs no font of its own. Text may take 90
    // percent of the width, which is 180 pixels in a browser 200 wide.
    const std::string shown =
        Model::Shorten(valid, [&](const std::string& t)
                       { return font.getStringWidthFloat(juce::String::fromUTF8(t.c_str())) <= limit; });
    SetText(shown.empty() ? mNoneText : shown);
    repaint();
}

void LocalPresetComboboxBrowser::OnPresetNameChanged(size_t target, const std::string& name)
{
    // Changes to other targets are ignored, since one manager can serve several.
    if (target != static_cast<size_t>(mTargetId) || mManager == nullptr)
    {
        return;
    }
    mCurrentName = name;
    // Looks the row up again by name, so the selection follows a change that did not come from
    // this menu.
    mSelectedIndex =
        Model::IndexOfName(mManager->GetFactoryPresetList(), mManager->GetUserPresetList(), name);
    SetDisplayedName(name);
}

void LocalPresetComboboxBrowser::BuildMenu(LocalPresetPopupMenu& menu, int32_t& saveId, int32_t& saveAsId,
                                           int32_t& customId)
{
    menu.clear();
    // The list has just been refreshed and rows may have moved. If the remembered row no longer
    // bears the current name, the selection is dropped so that a different preset is not marked as
    // current.
    if (mSelectedIndex != -1 && mManager->GetPresetNameFromIdx(mSelectedIndex) != mCurrentName)
    {
        mSelectedIndex = -1;
    }
    const Model::SMenu model = Model::Build(mManager->GetFactoryPresetList(), mManager->GetUserPresetList(),
                                            mSelectedIndex, mHeader, mShowSave, mCustomItem);
    for (const Model::SEntry& entry : model.mEntries)
    {
        const juce::String text = juce::String::fromUTF8(entry.mText.c_str());
        switch (entry.mKind)
        {
        case Model::SEntry::EKind::kHeader:
            menu.addSectionHeader(text);
            break;
        case Model::SEntry::EKind::kSeparator:
            menu.addSeparator();
            break;
        case Model::SEntry::EKind::kPreset:
            menu.AddItem(entry.mId, entry.mText, entry.mDeletable, entry.mCurrent);
            break;
        // The remaining kinds are plain commands, shown with the enabled state the model gives
        // them.
        default:
            menu.addItem(entry.mId, text, entry.mEnabled);
            break;
        }
    }
    // The ids go back to the caller, because only they tell a command from a preset row in the
    // menu's result.
    saveId = model.mSaveId;
    saveAsId = model.mSaveAsId;
    customId = model.mCustomId;
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& /*event*/)
{
    if (mManager == nullptr)
    {
        return;
    }
    // Lives on the stack: the rows refer to this menu, and the result is taken before it goes out
    // of scope.
    LocalPresetPopupMenu menu;
    juce::LookAndFeel& look = getLookAndFeel();
    menu.mFont = look.getPopupMenuFont();
    // A font height of 17 gives 23.8, rounded to rows of 24.
    menu.mItemHeight = static_cast<int>(std::lround(1.4 * menu.mFont.getHeight()));
    menu.mHighlightColour = mBrowserHoverColour.getARGB() != 0u
                                ? mBrowserHoverColour
                                : look.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    menu.mTextColour = look.findColour(juce::PopupMenu::textColourId);
    menu.mHighlightedTextColour = mBrowserTextColour.getARGB() != 0u
                                      ? mBrowserTextColour
                                      : look.findColour(juce::PopupMenu::highlightedTextColourId);
    menu.setLookAndFeel(&look);
    // Done before building, so the row ids match the list that the indices below are used on.
    mManager->RefreshPresetList();
    int32_t saveId = Model::kNoId, saveAsId = Model::kNoId, customId = Model::kNoId;
    BuildMenu(menu, saveId, saveAsId, customId);
    const auto [result, deleteRequested] = menu.ShowAt(*this);
    // Zero means the menu was closed without a choice. A delete request is dropped as well in that
    // case.
    if (result <= 0)
    {
        return;
    }
    if (result == saveId)
    {
        // Saves over the preset of the current name, hence no refusal when it already exists.
        SavePresetNamed(mCurrentName, false);
    }
    else if (result == saveAsId)
    {
        if (mSavePopup != nullptr)
        {
            mSavePopup->OpenComponent("");
            // The name is not known yet. This flag lets onSmartComponentClicked finish the save
            // when a popup button is clicked.
            mSaveAsPending = true;
        }
    }
    else if (result == customId)
    {
        if (mCustomItemClicked)
        {
            (*mCustomItemClicked)();
        }
    }
    else if (deleteRequested)
    {
        // Preset ids start at 1 because 0 is the menu's answer for no choice, so id 5 is list
        // index 4.
        ConfirmDelete(result - 1);
    }
    else if (mManager->LoadPreset(result - 1, static_cast<size_t>(mTargetId)))
    {
        // Set only after a successful load, so a failed one leaves the previous selection and name
        // in place.
        mSelectedIndex = result - 1;
        RefreshName(false);
    }
    else
    {
        ShowError(mManager->GetErrorText());
    }
}

void LocalPresetComboboxBrowser::ConfirmDelete(int index)
{
    // Without a popup the question cannot be asked, so nothing is deleted.
    if (mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete Preset");
    mMessagePopup->SetMessage("Are you sure you want to remove this preset ?");
    mMessagePopup->SetButton(
        0, "Ok", [this] { return DeletePendingPreset(); }, true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->OpenComponent("");
    // The file, not the row: the list may change while the question is open.
    mPendingDelete = mManager->GetPresetPathFromIdx(index);
}

bool LocalPresetComboboxBrowser::DeletePendingPreset()
{
    // An empty path means no deletion is waiting, for example because it was already carried out.
    if (mPendingDelete.empty() || mManager == nullptr)
    {
        return false;
    }
    const std::string path = std::move(mPendingDelete);
    // A moved-from string has no guaranteed content, so it is emptied explicitly. The emptiness
    // test above relies on this to make each confirmation count once.
    mPendingDelete.clear();
    // The index is worked out afresh from the path, since the row number seen in the menu may now
    // belong to another preset.
    mManager->RefreshPresetList();
    const int index = mManager->GetPresetIdxFromPath(path);
    if (index < 0)
    {
        UILog("gui", 3, "Local preset browser ", getName().toStdString(),
              ": the preset to delete is gone: ", path);
        // A preset that has already vanished counts as done: it is logged and true is returned,
        // with no error shown.
        return true;
    }
    if (!mManager->RemovePreset(index))
    {
        // The message goes into the same popup that asked the question, replacing its text and
        // buttons.
        ShowError(mManager->GetErrorText());
        return false;
    }
    return true;
}

// Serves both save commands. refuseExisting is false when the current preset is saved again and
// true for a typed name, so that a new name does not silently replace another preset.
bool LocalPresetComboboxBrowser::SavePresetNamed(const std::string& name, bool refuseExisting)
{
    if (mManager == nullptr)
    {
        return false;
    }
    // A typed name becomes a file name in the user folder.
    if (!Model::IsAcceptableName(name))
    {
        UILog("gui", 3, "Local preset browser ", getName().toStdString(), ": refused preset name '", name,
              "'");
        ShowError("Invalid preset name.");
        return false;
    }
    if (!mManager->SavePreset(name, static_cast<size_t>(mTargetId), refuseExisting))
    {
        // The typed name stays for the user to correct.
        ShowError(mManager->GetErrorText());
        return false;
    }
    if (mNameEditor != nullptr)
    {
        // Reached only after a successful save.
        mNameEditor->SetText("");
    }
    const std::vector<std::string>& user = mManager->GetUserPresetList();
    const auto found = std::find(user.begin(), user.end(), name);
    if (found != user.end())
    {
        // One index runs over both lists, factory presets first. With 10 factory presets, the
        // third user preset has index 12.
        mSelectedIndex = static_cast<int32_t>(mManager->GetFactoryPresetList().size()) +
                         static_cast<int32_t>(found - user.begin());
    }
    RefreshName(false);
    return true;
}

void LocalPresetComboboxBrowser::ShowError(const std::string& text)
{
    if (mMessagePopup == nullptr)
    {
        // Before the popup is found, the error goes to the log so that it is not lost.
        UILog("gui", 4, "Local preset browser ", getName().toStdString(), ": ", text);
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(text);
    mMessagePopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mMessagePopup->OpenComponent("");
}

void LocalPresetComboboxBrowser::onSmartComponentClicked(SmartComponent* component,
                                                         const juce::MouseEvent& /*event*/)
{
    // The popup is found by name from the root, so several browsers can be listening to the same
    // buttons. The flag limits the click to the browser that opened the popup.
    if (!mSaveAsPending || component == nullptr)
    {
        return;
    }
    if (component == mCancelButton)
    {
        mSavePopup->CloseComponent("");
        mSaveAsPending = false;
    }
    else if (component == mOkButton)
    {
        mSavePopup->CloseComponent("");
        // Dropped before the save, so another click on Ok has no effect until the save-as entry is
        // chosen again.
        mSaveAsPending = false;
        SavePresetNamed(mNameEditor->GetText(), true);
    }
}

void LocalPresetComboboxBrowser::onSmartComponentDeleted(SmartComponent* component)
{
    // The pointer is only compared, never followed, and is then cleared so that the destructor
    // does not call a dead button.
    if (component == mOkButton)
    {
        mOkButton = nullptr;
    }
    if (component == mCancelButton)
    {
        mCancelButton = nullptr;
    }
}

// ---- controlled browser ---------------------------------------------------

LocalPresetComboboxBrowserControlled*
LocalPresetComboboxBrowserControlled::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    auto browser = std::make_unique<LocalPresetComboboxBrowserControlled>(
        name, shared.mParameterControllerGenerator, parameters.mParamId);
    // Runs before the browser attributes are read and while the unique_ptr still owns the object,
    // so an exception here leaks nothing.
    SetViewControlledAttributes(node, name, shared, parameters, *browser, false);
    browser->SetBrowserAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    if (const XmlAttribute* offset = GetAttribute("target-id-offset", node, style))
    {
        // The value comes with a separate length, so it is copied into a string to give atoi a
        // terminated one. Text that is not a number yields 0.
        browser->SetTargetOffset(std::atoi(std::string(offset->value(), offset->value_size()).c_str()));
    }
    return browser.release();
}

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, paramId, this)
{
    // The target is computed from the parameter's item index, so a parameter without discrete
    // items is refused at construction.
    if (!GetParameterController().IsDiscrete())
    {
        throw CException("Local Preset Combo Browser Controlled: parameter must be discrete.", kUnit,
                         __LINE__);
    }
}

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(uint32_t /*paramId*/)
{
    // The offset maps a range of items onto targets from 0. With an offset of 2, item 5 selects
    // target 3, and items 0 to 2 all select target 0.
    SetTargetId(std::max(0, GetParameterController().GetItemIndex() - mTargetOffset));
}

} // namespace Vantrel::JuceVantrelLib
