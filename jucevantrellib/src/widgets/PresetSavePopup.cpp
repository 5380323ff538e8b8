/*
 * Runs the save dialog for a preset: it fills the fields from an existing identity, checks what
 * the user typed and hands a new identity to a listener, which does the saving. PrepareSave stores
 * the listener and the starting identity, and Ok or the Return key leads to TrySave. That either
 * refuses, asks through the shared message popup, or goes on to Validate, which notifies the
 * listener and closes. UpdateAfterChildrenLoading and InitAfterAllGUILoaded must both have
 * succeeded first, because the later steps use the child widgets and the message popup mostly
 * without null checks.
 */
#include "widgets/PresetSavePopup.h"

#include "PresetBrowser/SavePopupRules.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"
#include "widgets/SmartFilledVariants.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;

// Characters accepted in the name, author, pack, type and characteristic fields. A slash, colon or
// question mark is absent here, so it can be typed in the comment only.
const char* const PresetSavePopup::kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// Appended to kNameCharacters for the comment box, so the comment accepts a superset of what a
// name does.
const char* const PresetSavePopup::kCommentExtraCharacters = ",;:!?=<>#/\\\"";

namespace
{
// Length limits passed to the input fields in UpdateAfterChildrenLoading; they bound what can be
// entered, while TrySave checks the content separately.
constexpr int kNameLength = 32;
constexpr int kAuthorLength = 21;
constexpr int kPackLength = 22;
constexpr int kTypeLength = 16;
constexpr int kCommentLength = 250;
constexpr int kCharacteristicLength = 16;
constexpr int kFocusDelayMs = 500;

// Gives null both when no child has the name and when the child found is of another type, so the
// caller's single null test covers both cases.
template <class T> T* FindChild(SmartComponent& owner, const char* name)
{
    return dynamic_cast<T*>(owner.GetChildByName(name, true));
}
} // namespace

// Throws before anything is allocated when the manager has no browser controller. The caller
// receives a raw pointer to the new popup.
PresetSavePopup* PresetSavePopup::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared, IPresetManager& presetManager)
{
    // Its bank and type lists are the browser's.
    if (!presetManager.HasPresetBrowserController())
    {
        throw PresetBrowserUnavailable();
    }
    const DeclarativeUI::XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const bool darkening =
        DeclarativeUI::GetBoolAttribute("darkening-parent", node, style, true, shared.mNumericConstants);
    return new PresetSavePopup(name, presetManager, darkening);
}

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager& presetManager, bool darkeningParent)
    : ATopLevelComponent(name, true, true, darkeningParent, true, true), mPresetManager(presetManager)
{
}

PresetSavePopup::~PresetSavePopup()
{
    stopTimer();
    // The children outlive the popup's own destructor (the base deletes
    // them): none may call back into it.
    for (SmartComponent* child : Listened())
    {
        if (child != nullptr)
        {
            child->RemoveListener(this);
        }
    }
}

// The children whose events this popup handles, used for both adding and removing the listener so
// that the two stay matched. The title is left out because it only displays text. Entries are null
// for children not found yet, which is why the destructor tests each one.
std::array<SmartComponent*, 8> PresetSavePopup::Listened() const
{
    return {mNameBox, mAuthorBox, mPackSelector, mTypeSelector, mCommentBox, mCharacteristics, mCancel, mOk};
}

void PresetSavePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mNameBox = FindChild<TextBox>(*this, "Save Preset Name Editor");
    mAuthorBox = FindChild<TextBox>(*this, "Save Author Name Editor");
    mPackSelector = FindChild<BrowserCombobox>(*this, "Save Pack Selector");
    mTypeSelector = FindChild<BrowserCombobox>(*this, "Save Type Selector");
    mCommentBox = FindChild<TextBox>(*this, "Save Comment Name Editor");
    mCharacteristics = FindChild<EditableSmartFilledComponent>(*this, "Save Viewer Characteristics");
    mCancel = FindChild<Button>(*this, "Save Buttons Cancel");
    mOk = FindChild<Button>(*this, "Save Buttons Ok");
    mTitle = FindChild<Button>(*this, "Toolbar_Save_Title");
    // All nine children are required. The throw comes before any restriction or listener is set,
    // so a popup with a missing child is never left half connected.
    if (mNameBox == nullptr || mAuthorBox == nullptr || mPackSelector == nullptr ||
        mTypeSelector == nullptr || mCommentBox == nullptr || mCharacteristics == nullptr ||
        mCancel == nullptr || mOk == nullptr || mTitle == nullptr)
    {
        throw CException("Missing mandatory button in PresetSavePopup", "PresetSavePopup", 45);
    }
    const juce::String names(kNameCharacters);
    mNameBox->SetInputRestrictions(kNameLength, names);
    mAuthorBox->SetInputRestrictions(kAuthorLength, names);
    mPackSelector->SetInputRestrictions(kPackLength, kNameCharacters);
    mTypeSelector->SetInputRestrictions(kTypeLength, kNameCharacters);
    mCommentBox->SetInputRestrictions(kCommentLength, names + kCommentExtraCharacters);
    mCharacteristics->SetItemRenameRestrictions(kCharacteristicLength, kNameCharacters);
    for (SmartComponent* child : Listened())
    {
        child->AddListener(this);
    }
}

void PresetSavePopup::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // The message popup is looked up from the root, not among this popup's own children. A null
    // root ends in the same exception as a missing popup, so ShowMessage can use the pointer
    // unchecked.
    mMessagePopup =
        root != nullptr ? dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true)) : nullptr;
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    }
}

// Loads the fields from the identity and must run before TrySave, since BuildPresetDataId starts
// from the copy kept here. The listener may be null, in which case validating just closes the
// popup.
void PresetSavePopup::PrepareSave(const PresetDataId& id, SavePopupListener* listener, int32_t slot)
{
    mListener = listener;
    mPrepared = id;
    // Cleared in the kept copy, so the identity built later never carries the source preset's
    // value.
    mPrepared.mPlaylistPreset = 0;
    const int32_t category = GetInstrumentCategory(static_cast<uint32_t>(id.mInstrumentId));
    mPackSelector->SetCategory(category);
    mTypeSelector->SetCategory(category);
    mAuthorBox->SetText(id.mSoundDesigner);

    const bool soundDesign = mPresetManager.IsSoundDesignMode();
    std::vector<std::string> packs;
    if (mPresetManager.HasPresetBrowserController())
    {
        packs = mPresetManager.GetPresetBrowserController().ListPackNames(soundDesign ? 2 : 1);
    }
    const bool offered = std::find(packs.begin(), packs.end(), id.mPack) != packs.end();
    const bool factory = id.mPack == kFactoryFolderName;
    // Keeps the preset's own pack only if it can be saved there: a listed pack other than the
    // factory one, or the factory pack in sound design mode. For example, a factory preset opened
    // in normal mode proposes "User", as does a pack missing from the list.
    mPackSelector->SetText((offered && !factory) || (factory && soundDesign) ? id.mPack
                                                                             : std::string("User"));

    // Slot 0 means no particular slot and gives the plain title. Other slots count from one while
    // the affix lookup counts from zero, so slot 1 asks for index 0.
    mTitle->SetText(slot != 0 ? "Save As (" + GetSlotParameterAffixes(slot - 1, id.mInstrumentId).second + ")"
                              : std::string("Save As"));
    mTypeSelector->SetText(id.mType);
    mCommentBox->SetText(id.mComment);
    mNameBox->SetText(id.mName);

    std::vector<std::string> characteristics;
    auto* browser = dynamic_cast<PresetBrowserController*>(
        mPresetManager.HasPresetBrowserController() ? &mPresetManager.GetPresetBrowserController() : nullptr);
    // Without a usable browser controller the names come from the fixed table for the category. A
    // category outside that table leaves the list empty.
    if (browser != nullptr)
    {
        browser->GetCharacteristicNames(characteristics, category);
    }
    else if (category >= 0 && static_cast<std::size_t>(category) < kCharacteristicsByCategory.size())
    {
        characteristics = kCharacteristicsByCategory[static_cast<std::size_t>(category)];
    }
    // The list adds its own last element (the entry for a new name).
    mCharacteristics->FillWithNames(characteristics, false, true);
    // Selection follows the fill because it picks among the names just listed.
    mCharacteristics->SetSelectedNames(id.mCharacteristics, true);
    mNameBox->ShowEditor(true);
}

void PresetSavePopup::OpenComponent(const std::string& argument)
{
    ATopLevelComponent::OpenComponent(argument);
    // Focus is requested after a delay rather than here; closing the popup earlier cancels it.
    startTimer(kFocusDelayMs);
}

void PresetSavePopup::CloseComponent(const std::string& argument)
{
    stopTimer();
    ATopLevelComponent::CloseComponent(argument);
    if (mListener != nullptr)
    {
        // Sent on every close, cancelled or validated. After a validation it arrives second,
        // following OnSavePopupValidated.
        mListener->OnSavePopupClosed();
    }
}

void PresetSavePopup::timerCallback()
{
    FocusNameEditor();
}

void PresetSavePopup::FocusNameEditor()
{
    // JUCE timers repeat, so stopping here makes the focus request happen once per opening.
    stopTimer();
    if (mNameBox == nullptr)
    {
        return;
    }
    mNameBox->ShowEditor(true);
    // JUCE can give keyboard focus only to a component that is showing on screen.
    if (mNameBox->GetEditor().isShowing())
    {
        mNameBox->GetEditor().grabKeyboardFocus();
    }
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The catching panel beside the popup is ignored: only Cancel and
    // Escape close it.
    if (component == mCancel)
    {
        CloseComponent({});
    }
    else if (component == mOk)
    {
        TrySave();
    }
}

// True for either selector itself or for the text box inside it, as a key event may come from
// either of them.
bool PresetSavePopup::IsSelector(const SmartComponent* component) const
{
    for (const BrowserCombobox* selector : {mPackSelector, mTypeSelector})
    {
        if (selector != nullptr && (component == selector ||
                                    component == static_cast<const SmartComponent*>(selector->GetTextBox())))
        {
            return true;
        }
    }
    return false;
}

// Return saves from any listened child except the pack and type selectors, where it must not
// submit the whole form.
void PresetSavePopup::onSmartComponentReturnKeyPressed(SmartComponent* component)
{
    if (!IsSelector(component))
    {
        TrySave();
    }
}

// Starts from the prepared identity so that whatever the form does not edit, such as the
// instrument, carries over. Trailing spaces are dropped from the four short fields, so "Bass "
// becomes "Bass", but the comment is kept as typed.
PresetDataId PresetSavePopup::BuildPresetDataId()
{
    PresetDataId id = mPrepared;
    id.mName = TrimTrailingSpaces(mNameBox->GetText());
    id.mSoundDesigner = TrimTrailingSpaces(mAuthorBox->GetText());
    id.mPack = TrimTrailingSpaces(mPackSelector->GetText());
    id.mType = TrimTrailingSpaces(mTypeSelector->GetText());
    id.mComment = mCommentBox->GetText();
    id.mCharacteristics = mCharacteristics->GetSelectedNames();
    id.mTimeLastSave = static_cast<uint64_t>(GetCurrentTimeOfDay());
    // The factory flag follows the current mode, not the preset the save started from.
    id.mFactory = mPresetManager.IsSoundDesignMode();
    if (id.mFactory)
    {
        CLog::GetInstance()->Log("preset", 2, "Sound Design Mode : save into Factory");
    }
    return id;
}

// Resets the message popup before filling it, so callers must add their buttons after this call,
// as TrySave does.
void PresetSavePopup::ShowMessage(const std::string& title, const std::string& message)
{
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->OpenComponent({});
}

void PresetSavePopup::Validate()
{
    // Rebuilt from the fields instead of reusing the identity TrySave checked, so the save time is
    // that of the confirmation.
    PresetDataId id = BuildPresetDataId();
    if (mListener != nullptr)
    {
        mListener->OnSavePopupValidated(id);
    }
    CloseComponent({});
}

void PresetSavePopup::TrySave()
{
    const bool soundDesign = mPresetManager.IsSoundDesignMode();
    const SSaveFields fields{mNameBox->GetText(), mAuthorBox->GetText(), mPackSelector->GetText(),
                             mTypeSelector->GetText()};
    // The fields are checked as typed, before trimming. A refusal leaves this popup open with its
    // text intact for correction.
    if (const auto refusal = CheckSaveFields(fields, soundDesign))
    {
        ShowMessage(refusal->mTitle, refusal->mMessage);
        return;
    }
    const PresetDataId id = BuildPresetDataId();
    // The last argument is the flag of the preset the save started from, whereas id.mFactory, used
    // for the question below, already reflects the current mode.
    const ESaveConflict conflict =
        DecideSaveConflict(mPresetManager.IsPresetInDatabase(id), mPresetManager.PresetFileExists(id),
                           soundDesign, mPrepared.mFactory);
    if (conflict == ESaveConflict::kNone)
    {
        Validate();
        return;
    }
    const SSaveRefusal question = SaveConflictQuestion(conflict, id.mFactory, soundDesign);
    ShowMessage(question.mTitle, question.mMessage);
    // A case clash cannot be confirmed: its only button dismisses the message without calling
    // Validate, so the user has to change the fields.
    if (conflict == ESaveConflict::kCaseClash)
    {
        mMessagePopup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        return;
    }
    mMessagePopup->SetButton(
        0, "Ok",
        [this]
        {
            Validate();
            return true;
        },
        true, true);
    // Cancel only logs; the save popup stays open. The identity is captured by value because the
    // callback runs after TrySave has returned.
    mMessagePopup->SetButton(
        1, "Cancel",
        [this, id]
        {
            CLog::GetInstance()->Log("preset", 1,
                                     "save action canceled by the user to not overwrite another preset ",
                                     id.ToString());
            return true;
        },
        true, true);
}

} // namespace Vantrel::JuceVantrelLib
