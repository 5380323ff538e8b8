/*
 * Shows the details of the edited preset, or of a selection of two or more result rows, and writes
 * the user's edits back. Data goes round through the edit model's record: UpdateInfo fills the
 * record, DisplayInfo copies it into the widgets, and ApplyInfoChanges reads the widgets into a
 * second record, has the difference checked and hands it to the model to write. ApplyEditability
 * decides which widgets accept input and has to follow each change of record or edit mode. The
 * widgets are looked up by name once the children are loaded and the popup once the whole GUI is,
 * so methods that can be called earlier test those pointers first.
 */
#include "widgets/PresetInfoViewer.h"

#include "PresetBrowser/PresetInfoRules.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
const char* const kUnit = "PresetInfoViewer";
// Allowed in the comment box on top of the browser's name characters; the name and sound designer
// boxes do not get them.
const std::string kCommentExtra = ",;:!?=<>#/\\\"";
// Length without the modified mark: OnPresetInfoChanged allows one character more for a trailing
// '*'.
constexpr int kNameLength = 32;
constexpr int kSoundDesignerLength = 21;
constexpr int kCommentLength = 250;
constexpr int kTypeLength = 16;
constexpr int kPackLength = 22;
constexpr int kListNameLength = 16;

// The cast is made on a pointer, so a manager with another kind of controller gives null and the
// readable error below instead of std::bad_cast.
PresetBrowserController& BrowserOf(IPresetManager& manager)
{
    // Throws when the manager has no controller yet: the panel is then not built.
    auto* controller = dynamic_cast<PresetBrowserController*>(&manager.GetPresetBrowserController());
    if (controller == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return *controller;
}

// Gives null both when no child has the name and when the child is of another type; callers can't
// tell the two apart.
template <class T> T* FindAs(SmartComponent& owner, const std::string& name)
{
    return dynamic_cast<T*>(owner.GetChildByName(name, true));
}

// For children the panel can't work without. A child of the wrong type throws with the same
// message as a missing one, so "not found" in the text may also mean a wrong widget type in the
// layout.
template <class T> T* Require(SmartComponent& owner, const std::string& name, const std::string& message)
{
    T* found = FindAs<T>(owner, name);
    if (found == nullptr)
    {
        throw std::runtime_error(message);
    }
    return found;
}

// Removes one trailing mark at most: "Bass*" becomes "Bass", "Bass**" becomes "Bass*", and an
// empty name stays empty.
std::string WithoutModifiedMark(std::string name)
{
    if (!name.empty() && name.back() == '*')
    {
        name.pop_back();
    }
    return name;
}

// Copies the names switched on or off in a list but not yet written, as name to new state. If a
// name came twice, the later state would win.
std::map<std::string, bool> PendingOf(const SmartFilledComponent& list)
{
    std::map<std::string, bool> pending;
    for (const auto& [name, on] : list.GetPendingChanges())
    {
        pending[name] = on;
    }
    return pending;
}

bool IsMulti(const PresetDataId& id)
{
    return id.mMode == 1;
}
} // namespace

// BrowserOf can throw while the members are being initialised, which is before the listener is
// added, so a failed construction leaves no dangling listener in the manager.
PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager& manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager),
      mEditModel(BrowserOf(manager))
{
    mManager.AddListener(this);
}

// Pairs with the AddListener of the constructor; the manager holds a raw pointer to this panel
// until then.
PresetInfoViewer::~PresetInfoViewer()
{
    mManager.RemoveListener(this);
}

// The caller gets a raw pointer to a new object. Neither the node nor the shared data is read
// here.
PresetInfoViewer* PresetInfoViewer::Create(const XmlNode*, const std::string& name, IPresetManager& manager,
                                           SShared&)
{
    return new PresetInfoViewer(name, manager);
}

PresetBrowserController& PresetInfoViewer::Controller()
{
    return mEditModel.GetController();
}

// Signal objects are made on demand, when their name is registered. One that was not asked for
// stays null, which is why they are fired through Emit.
bool PresetInfoViewer::RegisterSignalImpl(const std::string& name)
{
    std::unique_ptr<VoidSignal>* member = name == "Save"          ? &mSave
                                          : name == "SaveAs"      ? &mSaveAs
                                          : name == "DisableEdit" ? &mDisableEdit
                                                                  : nullptr;
    if (member == nullptr)
    {
        return SmartComponent::RegisterSignalImpl(name);
    }
    // A second registration of the same name reuses the object, so connections already made to it
    // are kept.
    if (*member == nullptr)
    {
        *member = std::make_unique<VoidSignal>();
    }
    RegisterSignal<void()>(name, e_void_void, member->get());
    return true;
}

// The lambdas read the list members when they are called, not when they are registered, so slots
// may be registered before UpdateAfterChildrenLoading has found the lists. Each View slot passes
// its list as target with the matching Set as the other one, and each Set slot the reverse.
bool PresetInfoViewer::RegisterSlotImpl(const std::string& name)
{
    using NameSlot = std::function<void(const std::string&, int)>;
    using IntSlot = std::function<void(int)>;
    if (name == "AddOrRemoveCharacteristicsView")
    {
        RegisterSlot(name, e_void_string_int,
                     NameSlot([this](const std::string& item, int on)
                              { AddOrRemove(mCharacteristicsView, mCharacteristicsSet, item, on, true); }));
        return true;
    }
    if (name == "AddOrRemoveCharacteristicsSet")
    {
        RegisterSlot(name, e_void_string_int,
                     NameSlot([this](const std::string& item, int on)
                              { AddOrRemove(mCharacteristicsSet, mCharacteristicsView, item, on, false); }));
        return true;
    }
    if (name == "AddOrRemoveTagsView")
    {
        RegisterSlot(name, e_void_string_int,
                     NameSlot([this](const std::string& item, int on)
                              { AddOrRemove(mTagsView, mTagsSet, item, on, true); }));
        return true;
    }
    if (name == "AddOrRemoveTagsSet")
    {
        RegisterSlot(name, e_void_string_int,
                     NameSlot([this](const std::string& item, int on)
                              { AddOrRemove(mTagsSet, mTagsView, item, on, false); }));
        return true;
    }
    if (name == "UpdateInfo")
    {
        RegisterSlot(name, e_void_void, std::function<void()>([this] { UpdateInfo(); }));
        return true;
    }
    // The sender's name and value are ignored: whatever the event, the panel is loaded again.
    if (name == "component-event")
    {
        RegisterSlot(name, e_void_string_int, NameSlot([this](const std::string&, int) { UpdateInfo(); }));
        return true;
    }
    if (name == "SavePreset")
    {
        RegisterSlot(name, e_void_int, IntSlot([this](int value) { SavePreset(value); }));
        return true;
    }
    if (name == "delete-preset")
    {
        RegisterSlot(name, e_void_int, IntSlot([this](int value) { ConfirmDelete(value); }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

// Finds and configures the child widgets. The two tag lists and the playlist title are optional
// and are tested for null where they are used; a missing one of the others throws. Other methods
// test just mName or mEdit to learn whether this has run.
void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    const std::string& set = WidgetModels::kBrowserNameCharacters;
    mCharacteristicsView = Require<SmartFilledComponent>(
        *this, "preset_viewer_characteristics",
        "Mandatory component preset_viewer_characteristics for the characteristics "
        "not found");
    mCharacteristicsSet = Require<SmartFilledComponent>(
        *this, "Characteristics Set",
        "Mandatory component Characteristics Set for the characteristics not found");
    mTagsView = FindAs<SmartFilledComponent>(*this, "preset_viewer_tags");
    if (mTagsView == nullptr)
    {
        UILog("gui", 5, VANTREL_UI_WHERE(kUnit),
              "Component preset_viewer_tags not found. Tags will not be displayed.");
    }
    mTagsSet = FindAs<SmartFilledComponent>(*this, "Tags Set");
    if (mTagsSet == nullptr)
    {
        UILog("gui", 5, VANTREL_UI_WHERE(kUnit), "Component Tags Set not found. Tags will not be displayed.");
    }
    // Sets up a text box with its limits and makes this panel its listener, so that the end of an
    // edit arrives in onSmartComponentEditEnded.
    const auto box = [this](const std::string& name, int length, const std::string& characters)
    {
        auto* found = Require<TextBox>(*this, name, "Mandatory component " + name + " not found");
        found->SetInputRestrictions(length, juce::String(characters));
        found->manageKeyboardFocus = false;
        found->SetEditable(true);
        found->AddListener(this);
        return found;
    };
    mComment = box("Preset Comments Editor", kCommentLength, set + kCommentExtra);
    mName = box("Preset Name Editor", kNameLength, set);
    mSoundDesigner = box("Preset Sound Designer Editor", kSoundDesignerLength, set);
    const auto selector = [this, &set](const std::string& name, int length)
    {
        auto* found = Require<BrowserCombobox>(*this, name, "Mandatory component " + name + " not found");
        found->AddListener(this);
        // Selectors start disabled; ApplyEditability enables them once a record says that they may
        // be edited.
        found->setEnabled(false);
        found->SetInputRestrictions(length, set);
        return found;
    };
    mType = selector("Preset Type Selector", kTypeLength);
    mPack = selector("Preset Pack Selector", kPackLength);
    mFavorite =
        Require<Button>(*this, "Preset Favorite Selector",
                        "Mandatory component Preset Favorite Selector for the favorite button not found");
    // The favourite button isn't among the fields ApplyEditability switches, so a factory preset
    // can be marked too.
    mFavorite->setEnabled(true);
    mFavorite->AddListener(this);
    mEdit = Require<Button>(*this, "edit save preset view button",
                            "Mandatory component edit save preset view button not found");
    mDelete = Require<Button>(*this, "delete cancel preset button",
                              "Mandatory component delete cancel preset button not found");
    mCharacteristicsSet->SetItemRenameRestrictions(kListNameLength, set);
    if (mTagsSet != nullptr)
    {
        mTagsSet->SetItemRenameRestrictions(kListNameLength, set);
    }
    mPlaylistTitle = GetChildByName("Preset Playlist Title", true);
}

// The popup is searched from the root because it belongs to the whole window, not to this panel. A
// null root ends in the same exception as a missing popup.
void PresetInfoViewer::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent* found = root != nullptr ? root->GetChildByName("MessagePopup", true) : nullptr;
    mPopup = dynamic_cast<MessagePopup*>(found);
    if (mPopup == nullptr)
    {
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    }
    mEditModel.ReloadCharacteristicMap();
}

// UpdateInfo returns early without a browser view or while a hotswap slot is set. The second call
// still brings the widgets' enabled state in line with the model in those cases.
void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    UpdateInfo();
    ApplyEditability();
}

void PresetInfoViewer::Emit(const std::unique_ptr<VoidSignal>& signal)
{
    if (signal != nullptr)
    {
        (*signal)();
    }
}

// A single selected row does not count: the panel then shows the manager's current edited preset,
// not the row.
bool PresetInfoViewer::IsMultipleSelection()
{
    const IPresetBrowserView* view = Controller().GetBrowserView();
    return view != nullptr && view->HasResultList() && view->GetSelectedRows().size() >= 2;
}

// ConfirmDelete passes false, so a Multi can be deleted from this panel although its fields can't
// be edited.
bool PresetInfoViewer::IsEditable(bool withMultiCondition) const
{
    // A Multi is edited through its parts, never here.
    return mEditModel.IsEditable() && !(withMultiCondition && IsMulti(mManager.GetCurrentEditedPreset()));
}

bool PresetInfoViewer::HasFocusInside() const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == this || isParentOf(focused));
}

void PresetInfoViewer::GiveFocusToResultList()
{
    // The browser window owns the result list; the panel only lets go of the keyboard.
    const IPresetBrowserView* view = Controller().GetBrowserView();
    if (view != nullptr && view->HasResultList() && HasFocusInside())
    {
        if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        {
            focused->giveAwayKeyboardFocus();
        }
    }
}

// Loads the record from what is selected or edited now and shows it. With two or more rows
// selected the model merges the rows itself; otherwise the record is built here from the current
// edited preset. In a hotswap the panel keeps what it showed.
void PresetInfoViewer::UpdateInfo()
{
    if (mEdit == nullptr || mDelete == nullptr || Controller().GetBrowserView() == nullptr)
    {
        return;
    }
    if (mEditMode)
    {
        mEdit->SetToggleState(false);
    }
    if (Controller().GetHotswapSlot() != 0)
    {
        return;
    }
    const IPresetBrowserView* view = Controller().GetBrowserView();
    if (IsMultipleSelection())
    {
        mEditModel.LoadSelection(view->GetSelectedRows());
        DisplayInfo(mEditModel.GetRecord());
    }
    else
    {
        const PresetDataId& current = mManager.GetCurrentEditedPreset();
        PresetInfoFields record;
        record.mPresetName = current.mName;
        record.mInstrumentName = GetInstrumentDisplayName(static_cast<uint32_t>(current.mInstrumentId));
        const SPlaylistEntry entry = Controller().GetPlaylists().GetSelectedEntry();
        // An entry counts as playing when it has a path and its name equals the current preset's.
        // With the entry "Bass" selected and "Pad" being edited, the record gets no file path from
        // here and the playlist title is cleared.
        const bool entryPlays = !entry.mPath.empty() && entry.mName == current.mName;
        if (entryPlays)
        {
            record.mFilePath = entry.mPath;
        }
        if (mPlaylistTitle != nullptr)
        {
            // The selected row's playlist and entry: the entry may be selected without being
            // browsed (a click, the live view). A library preset, or a sound no entry plays,
            // names none.
            std::string title;
            if (entryPlays)
            {
                const auto [playlist, name] = Controller().GetPlaylists().GetCurrentEntryTexts();
                title = playlist + ": " + name;
            }
            mPlaylistTitle->SetText(title);
            mPlaylistTitle->repaint();
        }
        record.mComment = current.mComment;
        record.mTypeName = current.mType;
        record.mTypeKey = mEditModel.GetTypeKey(current.mType);
        record.mPackName = current.mPack;
        // The key lookup depends on the sound design mode, and ApplyInfoChanges passes the same
        // mode when it looks up the edited pack.
        record.mPackKey = mEditModel.GetPackKey(current.mPack, mManager.IsSoundDesignMode());
        record.mFavorite = current.mFavorite ? "1" : "0";
        record.mSoundDesignerName = current.mSoundDesigner;
        record.mFactory = current.mFactory;
        mEditModel.LoadFromRecord(record);
        DisplayInfo(mEditModel.GetRecord());
    }
    const PresetInfoFields& shown = mEditModel.GetRecord();
    // A user preset, or any preset in sound design mode, puts the panel into edit mode by itself.
    // This method never leaves edit mode; ConfirmDelete and the 'z' key do.
    if ((!shown.mFactory || Controller().IsSoundDesignMode()) && !mEditMode)
    {
        mEditMode = true;
        ApplyEditability();
    }
    ApplyEditability();
}

// Copies a record into the widgets and overwrites whatever was typed there, which is also how
// ShowRefusal and ConfirmDelete discard unsaved edits.
void PresetInfoViewer::DisplayInfo(const PresetInfoFields& record)
{
    if (mName == nullptr)
    {
        return;
    }
    // The placeholder appears for two or more presets. It is set before the texts, so a field left
    // empty because the presets differ shows it instead of looking blank.
    const std::string placeholder = record.mPresetKeys.size() >= 2 ? kMultipleSelectionText : std::string();
    mName->SetEmptyText(placeholder);
    mSoundDesigner->SetEmptyText(placeholder);
    mComment->SetEmptyText(placeholder);
    mType->SetEmptyText(placeholder);
    mPack->SetEmptyText(placeholder);
    mName->SetText(record.mPresetName);
    mName->repaint();
    mSoundDesigner->SetText(record.mSoundDesignerName);
    mSoundDesigner->repaint();
    mComment->SetText(record.mComment);
    RefreshCharacteristicsView(false);
    // The instrument's category is given to both selectors before their texts are set.
    const int32_t category = GetInstrumentCategory(FindInstrumentByDisplayName(record.mInstrumentName));
    mType->SetCategory(category);
    mPack->SetCategory(category);
    // Bit 1 of the mask marks differing types and bit 3 differing packs. A mask of 2 blanks the
    // type and still shows the common pack; a mask of 10 (2 + 8) blanks both.
    mType->SetText((record.mDiffersMask & (1u << 1)) != 0 ? std::string() : record.mTypeName);
    mPack->SetText((record.mDiffersMask & (1u << 3)) != 0 ? std::string() : record.mPackName);
    mFavorite->SetToggleState(record.mFavorite == "1");
}

// Brings all widgets in line with IsEditable(true), refills the four lists from the record and
// then updates the buttons. It changes neither the record nor the edit mode, so it can be called
// repeatedly.
void PresetInfoViewer::ApplyEditability()
{
    if (mName == nullptr)
    {
        return;
    }
    const bool editable = IsEditable(true);
    const std::vector<juce::Component*> fields{mComment,  mType,         mPack, mCharacteristicsView,
                                               mTagsView, mSoundDesigner};
    if (editable)
    {
        // Takes back the wider limit that OnPresetInfoChanged sets, so a name typed by the user
        // can't contain '*'.
        mName->SetInputRestrictions(kNameLength, juce::String(WidgetModels::kBrowserNameCharacters));
        // A name can be edited for exactly one preset; with three selected, the other fields open
        // and the name stays closed.
        mName->setEnabled(mEditModel.GetKeyCount() == 1);
    }
    else
    {
        mName->setEnabled(false);
    }
    for (juce::Component* field : fields)
    {
        // The tag list is optional and may be null here.
        if (field != nullptr)
        {
            field->setEnabled(editable);
        }
    }
    RefreshCharacteristicsView(editable);
    RefreshCharacteristicsSet();
    RefreshTagsView(editable);
    RefreshTagsSet();
    if (!editable)
    {
        Emit(mDisableEdit);
    }
    UpdateButtons();
    // Has to come after the loop above, which would otherwise enable the pack again.
    if (mManager.GetCurrentEditedPreset().mPlaylistPreset != 0)
    {
        // A playlist copy keeps its playlist's folder.
        mPack->setEnabled(false);
    }
}

// Testing mEdit and mDelete also covers mFavorite and mComment, which UpdateAfterChildrenLoading
// sets before them.
void PresetInfoViewer::UpdateButtons()
{
    if (mEdit == nullptr || mDelete == nullptr)
    {
        return;
    }
    mDelete->SetText("Delete");
    mEdit->SetText("Save");
    mDelete->repaint();
    mEdit->repaint();
    const bool editable = IsEditable(true);
    mEdit->setEnabled(editable);
    mEdit->OpenOrClose(editable ? 1 : 0);
    mDelete->setEnabled(editable);
    mDelete->setVisible(editable);
    const PresetDataId& current = mManager.GetCurrentEditedPreset();
    // Runs after the visibility was set from the editable state, so for such a copy the closing
    // has the last word.
    if (current.mPlaylistPreset != 0 && GetThisInstrumentId() == 1)
    {
        mEdit->CloseComponent("");
        mDelete->CloseComponent("");
    }
    mFavorite->setVisible(!IsMulti(current));
    // Hides the frame round the comment when there is neither text to read nor a right to write
    // one. The test against this keeps the panel from hiding itself when the box is its direct
    // child.
    if (juce::Component* parent = mComment->getParentComponent(); parent != nullptr && parent != this)
    {
        parent->setVisible(editable || !current.mComment.empty());
    }
}

// The view lists just the names linked in the record, hence the same list serves as content and as
// selection.
void PresetInfoViewer::RefreshView(SmartFilledComponent* view, bool editable, bool tags)
{
    if (view == nullptr)
    {
        return;
    }
    std::vector<std::string> names;
    if (tags)
    {
        mEditModel.GetTagNames(names, -1);
    }
    else
    {
        mEditModel.GetCharacteristicNames(names, -1);
    }
    // A list with a last element (" + ") adds it itself when it fills.
    static_cast<void>(editable);
    view->FillWithNames(names, IsMultipleSelection(), true);
    view->SetSelectedNames(names, true);
}

// The set offers every name the controller has for the instrument's category and marks those the
// record holds. RefreshView, in contrast, shows only the latter.
void PresetInfoViewer::RefreshSet(SmartFilledComponent* set, bool tags)
{
    if (set == nullptr)
    {
        return;
    }
    const int32_t category =
        GetInstrumentCategory(FindInstrumentByDisplayName(mEditModel.GetRecord().mInstrumentName));
    std::vector<std::string> names;
    std::vector<std::string> selected;
    if (tags)
    {
        Controller().GetTagNames(names, category);
        mEditModel.GetTagNames(selected, -1);
    }
    else
    {
        Controller().GetCharacteristicNames(names, category);
        mEditModel.GetCharacteristicNames(selected, -1);
    }
    set->FillWithNames(names, IsMultipleSelection(), true);
    set->SetSelectedNames(selected, true);
}

void PresetInfoViewer::RefreshCharacteristicsView(bool editable)
{
    RefreshView(mCharacteristicsView, editable, false);
}

void PresetInfoViewer::RefreshCharacteristicsSet()
{
    RefreshSet(mCharacteristicsSet, false);
}

void PresetInfoViewer::RefreshTagsView(bool editable)
{
    RefreshView(mTagsView, editable, true);
}

void PresetInfoViewer::RefreshTagsSet()
{
    RefreshSet(mTagsSet, true);
}

// Keeps a view and its set in step after one name was switched; an "on" of zero or less switches
// it off. The final false in the fill and select calls differs from the true used by the Refresh
// methods, which start again from the record.
void PresetInfoViewer::AddOrRemove(SmartFilledComponent* target, SmartFilledComponent* other,
                                   const std::string& name, int on, bool view)
{
    if (view)
    {
        if (target != nullptr)
        {
            target->AddOrRemoveName(on > 0, name, true, false);
        }
        if (other != nullptr && target != nullptr)
        {
            // The set's selection decides what the view shows. If the set has Warm, Dark and
            // Bright selected and Bright was just switched on, the view is refilled with all
            // three.
            const std::vector<std::string> names = other->GetSelectedNames();
            // The view keeps the switched names as pending changes, so that
            // each preset of a selection gains or loses only them.
            target->FillWithNames(names, IsMultipleSelection(), false);
            target->SetSelectedNames(names, false);
        }
        return;
    }
    if (target != nullptr)
    {
        target->AddOrRemoveName(on > 0, name, true, false);
        if (other != nullptr)
        {
            // In this direction the view decides: its selected names replace the set's selection
            // after the switch.
            target->SetSelectedNames(other->GetSelectedNames(), false);
        }
    }
}

// Tells the user why an edit was turned down and puts the record's values back into the fields.
// The fields are restored even when there is no popup to show the reason.
void PresetInfoViewer::ShowRefusal(const std::string& title, const std::string& message)
{
    UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Preset information not written: ", title);
    if (mPopup != nullptr)
    {
        mPopup->Reset();
        mPopup->SetTitle(title);
        mPopup->SetMessage(message);
        mPopup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        mPopup->OpenComponent("");
    }
    DisplayInfo(mEditModel.GetRecord());
}

// Builds one message from the intro and one line per failure. With no failure it does nothing, so
// callers may pass the list unchecked.
void PresetInfoViewer::ShowFailures(const std::string& title, const std::string& intro,
                                    const std::vector<std::string>& failures)
{
    if (failures.empty())
    {
        return;
    }
    std::string text = intro;
    for (const std::string& failure : failures)
    {
        text += "\n" + failure;
    }
    UILog("gui", 4, VANTREL_UI_WHERE(kUnit), title, ": ", text);
    OpenMessage(title, text);
}

// DeleteSelectedPresets reports from inside the Ok callback of the confirmation, which uses this
// same popup. Opening waits until it is free; opening it directly would collide with the
// confirmation.
void PresetInfoViewer::OpenMessage(const std::string& title, const std::string& text)
{
    if (mPopup != nullptr)
    {
        mPopup->OpenMessageWhenFree(title, text, true);
    }
}

// Reads the widgets, checks the edit, writes it with its linked names and refreshes the browser.
// It returns true only when the write reported no failure; SavePreset relies on that before it
// emits Save. A non-zero skip, an empty selection or a detached browser view gives false without
// any message.
bool PresetInfoViewer::ApplyInfoChanges(int skip)
{
    // A reference to the model's own record, not a copy: anything the model changes in it during
    // the write is seen through this name as well.
    PresetInfoFields& shown = mEditModel.GetRecord();
    if (!mEditModel.IsBrowserViewAttached() || skip != 0 || shown.mPresetKeys.empty() || mName == nullptr)
    {
        return false;
    }
    // New pack and type names go in first, because their keys are looked up by name further down.
    // The editors are then closed before the texts are read.
    mEditModel.AddNewName(*mPack, "Packs");
    mEditModel.AddNewName(*mType, "Types");
    mName->CloseEditor();
    mType->CloseEditor();
    mPack->CloseEditor();
    mSoundDesigner->CloseEditor();
    mComment->CloseEditor();

    const bool soundDesign = mManager.IsSoundDesignMode();
    PresetInfoFields edited;
    // The box may hold the mark that OnPresetInfoChanged displays; it must not become part of the
    // stored name.
    edited.mPresetName = WithoutModifiedMark(mName->GetText());
    edited.mComment = mComment->GetText();
    edited.mTypeName = mType->GetText();
    edited.mTypeKey = mEditModel.GetTypeKey(edited.mTypeName);
    edited.mPackName = mPack->GetText();
    edited.mPackKey = mEditModel.GetPackKey(edited.mPackName, soundDesign);
    edited.mFavorite = mFavorite->GetToggleState() ? "1" : "0";
    edited.mSoundDesignerName = mSoundDesigner->GetText();
    edited.mDiffersMask = EditedDiffersMask(shown, edited);

    const bool multiple = IsMultipleSelection();
    // Checked before WriteRecord, so a refused edit changes no preset.
    const SPresetInfoRefusal refusal = CheckPresetInfoEdit(Controller(), mManager, shown, edited, multiple);
    if (refusal.IsRefused())
    {
        ShowRefusal(refusal.mTitle, refusal.mMessage);
        return false;
    }

    // The links go with each preset's file and row: all of them or none.
    std::optional<PresetInfoEditModel::SLinkedNamesEdit> characteristics;
    // An empty optional tells the model to leave the links alone. Two presets selected and nothing
    // switched gives an empty one; with one preset the full selection is passed even without
    // pending changes.
    if (!(multiple && mCharacteristicsView->GetPendingChanges().empty()))
    {
        characteristics = {mCharacteristicsView->GetSelectedNames(), PendingOf(*mCharacteristicsView)};
    }
    std::optional<PresetInfoEditModel::SLinkedNamesEdit> tags;
    // Tags follow the same rule and also need both optional tag lists to exist.
    if (mTagsView != nullptr && mTagsSet != nullptr && !(multiple && mTagsView->GetPendingChanges().empty()))
    {
        tags = {mTagsView->GetSelectedNames(), PendingOf(*mTagsView)};
    }
    const std::vector<std::string> failures = mEditModel.WriteRecord(edited, characteristics, tags);
    if (characteristics)
    {
        RefreshCharacteristicsView(true);
        RefreshCharacteristicsSet();
    }
    if (tags)
    {
        RefreshTagsView(true);
        RefreshTagsSet();
    }
    Controller().RemoveUnusedReferences(true);
    if (!failures.empty())
    {
        // The panel and the rows show what the presets hold.
        Controller().filterResultList(true, true);
        DisplayInfo(mEditModel.GetRecord());
        // Only a single preset can count as renamed. Going from "Pad" to "Pad 2" selects the "was
        // not renamed to" wording, while a failed comment edit gives "was not changed".
        const bool renamed =
            !multiple && !edited.mPresetName.empty() && edited.mPresetName != shown.mPresetName;
        // "Left as it was" only when every undo worked; otherwise each line
        // says what is left where.
        const bool undone = std::all_of(failures.begin(), failures.end(), WasUndone);
        const std::string intro =
            multiple
                ? std::string(undone ? "These presets were not changed, so they are left as they were:"
                                     : "These presets were not changed, and not everything could be "
                                       "put back:")
                : "The preset " + shown.mPresetName + " of the pack " + shown.mPackName +
                      (renamed ? " was not renamed to " + edited.mPresetName
                               : std::string(" was not changed")) +
                      (undone ? ", so it is left as it was:" : ", and not everything could be put back:");
        ShowFailures(renamed ? "Preset not renamed" : "Preset not changed", intro, failures);
        GiveFocusToResultList();
        return false;
    }
    // When bit 0 of the mask is clear, the refilter runs with mInfoEditing raised and the
    // manager's listeners are then told of the change. The flag is down again before they are
    // called.
    if ((edited.mDiffersMask & 1u) == 0)
    {
        mManager.mInfoEditing = true;
        Controller().filterResultList(true, true);
        mManager.mInfoEditing = false;
        // Over a copy: a listener may leave the set while it is told.
        const std::set<IPresetManager::IListener*> listeners = mManager.GetListeners();
        for (IPresetManager::IListener* listener : listeners)
        {
            if (mManager.GetListeners().count(listener) != 0)
            {
                listener->OnCurrentPresetChanged();
            }
        }
    }
    else
    {
        Controller().filterResultList(true, true);
    }
    GiveFocusToResultList();
    return true;
}

// Writes pending edits first and emits Save only if that worked, or if the panel isn't in edit
// mode. The component-changed signal is sent in either case.
void PresetInfoViewer::SavePreset(int value)
{
    if (value == 0)
    {
        return;
    }
    if (!mEditMode || ApplyInfoChanges(0))
    {
        Emit(mSave);
    }
    // Read after the write, because a refused or failed edit puts the record's name back into the
    // box.
    const std::string name = mName != nullptr ? WithoutModifiedMark(mName->GetText()) : std::string();
    mManager.mInfoEditing = true;
    if (mComponentChanged != nullptr)
    {
        (*mComponentChanged)(name);
    }
    mManager.mInfoEditing = false;
}

// Only asks the question; the deletion happens in DeleteSelectedPresets when the user presses Ok.
void PresetInfoViewer::ConfirmDelete(int value)
{
    if (value == 0 || !Controller().IsViewAttached() || mPopup == nullptr)
    {
        return;
    }
    // Unsaved edits are dropped before asking, so the fields show the presets as recorded while
    // the question is open.
    if (mEditMode)
    {
        DisplayInfo(mEditModel.GetRecord());
        mEditMode = false;
        ApplyEditability();
    }
    mPopup->Reset();
    mPopup->SetTitle("Delete Presets");
    if (IsEditable(false))
    {
        const std::size_t count = mEditModel.GetKeyCount();
        // With nothing to delete the popup has been prepared but is never opened.
        if (count == 0)
        {
            return;
        }
        mPopup->SetMessage("Are you sure you want to delete " + std::to_string(count) +
                           (count == 1 ? " preset ?" : " presets ?"));
        mPopup->SetButton(
            0, "Ok",
            [this]
            {
                DeleteSelectedPresets();
                return true;
            },
            true, true);
        mPopup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
    }
    else
    {
        mPopup->SetMessage("You are not allowed to delete the selected presets");
        mPopup->SetButton(
            0, "Ok", [] { return true; }, true, true);
    }
    mPopup->OpenComponent("");
}

// Takes the selected playlist entry out of its playlist if there is one (index other than -1);
// otherwise deletes the files of the presets shown. Returns true when nothing failed.
bool PresetInfoViewer::DeleteSelectedPresets()
{
    PlaylistController& playlists = Controller().GetPlaylists();
    if (playlists.GetCurrentEntry() != -1)
    {
        // A preset played from a playlist leaves the playlist, not the disk.
        const PlaylistFailures failures = playlists.RemoveSelectedEntry();
        Controller().RemoveUnusedReferences(true);
        // Shown once the confirmation has closed.
        playlists.ReportFailures("Preset not removed", failures);
        return failures.empty();
    }
    namespace fs = std::filesystem;
    // The loaded preset's file, taken while its row still exists.
    std::string loaded = Controller().GetModel().GetCurrentFilePath();
    if (loaded.empty())
    {
        loaded = Controller().GetFilePathOfPreset(mManager.GetCurrentEditedPreset());
    }
    // A copy on purpose: the failure text needs the names and the number of presets as they were
    // before the deletion.
    const PresetInfoFields shown = mEditModel.GetRecord();
    std::vector<std::string> deleted;
    const std::vector<std::string> failures = mEditModel.DeleteShownPresets(&deleted);
    Controller().RemoveUnusedReferences(true);
    // The slot is cleared before the lists are refreshed, since UpdateInfo shows nothing new while
    // one is set.
    if (Controller().GetHotswapSlot() != 0)
    {
        Controller().SetHotswapSlot(0);
    }
    Controller().UpdateSmartFilledControllers(true);
    Controller().filterResultList(true, true);
    // Another preset replaces the loaded one only when its file is gone;
    // otherwise the loaded sound and its edits stay.
    std::error_code error;
    // Needs a known path, a file that is gone, and that path among those deleted here. exists()
    // also gives false on an error, so the last test keeps an unreadable path from counting as
    // deleted.
    const bool loadedDeleted =
        !loaded.empty() && !fs::exists(loaded, error) &&
        std::any_of(deleted.begin(), deleted.end(),
                    [&loaded](const std::string& path)
                    {
                        std::error_code ignored;
                        // The plain comparison comes first; the second catches two spellings of
                        // one file, such as "a/../b" and "b". weakly_canonical also accepts paths
                        // whose last part no longer exists, as is the case here.
                        return path == loaded ||
                               fs::weakly_canonical(path, ignored) == fs::weakly_canonical(loaded, ignored);
                    });
    if (loadedDeleted)
    {
        // Index 0 refers to the list as just refiltered, so this must stay after filterResultList.
        Controller().LoadResultAtIndex(0);
    }
    if (!failures.empty())
    {
        // One preset is named in full; for more, a count is given, such as "2 of 5 presets were
        // not deleted:", with the reasons below it.
        const std::string intro =
            shown.mPresetKeys.size() == 1
                ? "The preset " + shown.mPresetName + " of the pack " + shown.mPackName + " was not deleted:"
                : std::to_string(failures.size()) + " of " + std::to_string(shown.mPresetKeys.size()) +
                      " presets were not deleted:";
        ShowFailures("Preset not deleted", intro, failures);
    }
    return failures.empty();
}

// A favourite is stored at the click, without waiting for Save.
void PresetInfoViewer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mFavorite)
    {
        const bool favorite = mFavorite->GetToggleState();
        if (!mEditModel.SetFavorites(favorite))
        {
            // Not saved (the toolbar says why): the toggle shows it.
            mFavorite->SetToggleState(!favorite);
        }
    }
}

// A committed edit in any field is written at once, together with the other fields. A cancelled
// one just gives up the keyboard focus.
void PresetInfoViewer::onSmartComponentEditEnded(SmartComponent* component, bool committed)
{
    if (committed)
    {
        if (component == mName && mManager.GetCurrentEditedPreset().mPlaylistPreset != 0)
        {
            // A playlist copy is renamed in its playlist only; one that
            // fails keeps its name, and says why.
            PlaylistFailures failures;
            // A rename that returns false without failures is passed over silently and the text in
            // the box stays.
            if (!Controller().GetPlaylists().RenameSelectedEntry(mName->GetText(), &failures) &&
                !failures.empty())
            {
                mName->SetText(mManager.GetCurrentEditedPreset().mName);
                Controller().GetPlaylists().ReportFailures("Preset not renamed", failures);
            }
            return;
        }
        ApplyInfoChanges(0);
        return;
    }
    GiveFocusToResultList();
}

// The arguments are ignored and the name is read from the manager. The limit is widened before the
// text is set, so a 32-character name plus '*' fits into 33; ApplyEditability narrows it again
// when the preset is editable.
void PresetInfoViewer::OnPresetInfoChanged(const PresetDataId&, int32_t, int32_t)
{
    if (mName == nullptr)
    {
        return;
    }
    mName->SetInputRestrictions(kNameLength + 1, juce::String(WidgetModels::kBrowserNameCharacters + "*"));
    mName->SetText(mManager.GetCurrentEditedPreset().mName);
    repaint();
}

// Shortcuts for sound design mode while the panel is visible. Returning true consumes the key. The
// characters are compared as typed, so capital letters do not match.
bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    if (!mManager.IsSoundDesignMode() || !isVisible())
    {
        return false;
    }
    const juce::juce_wchar character = key.getTextCharacter();
    const bool editableShown = !mEditModel.GetRecord().mFactory || Controller().IsSoundDesignMode();
    if (character == 'd')
    {
        Controller().RequestPresetLoad(1, false);
        return true;
    }
    if (character == 'z')
    {
        // The result is not looked at: edit mode ends even if the edit was refused.
        ApplyInfoChanges(0);
        if (mEditMode || editableShown)
        {
            mEditMode = false;
            ApplyEditability();
        }
        return true;
    }
    if (character == 'q')
    {
        if (editableShown && !mEditMode)
        {
            mEditMode = true;
            ApplyEditability();
        }
        // Opens the pack's text editor whether or not edit mode had to be switched on first.
        if (mPack != nullptr && mPack->GetTextBox() != nullptr)
        {
            mPack->GetTextBox()->ShowEditor(false);
        }
        return true;
    }
    return false;
}

} // namespace Vantrel::JuceVantrelLib
