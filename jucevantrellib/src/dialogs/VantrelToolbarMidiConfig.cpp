/*
 * Drives the toolbar's named MIDI configurations from a menu button, a save popup and a message
 * popup, while the assignment manager holds the data. Construction looks nothing up:
 * UpdateAfterChildrenLoading finds the widget's own children, then InitAfterAllGUILoaded finds the
 * popups under the root, throws if a mandatory one is missing and sends the first assignments. A
 * click builds the menu, and its result goes straight to HandleMenuResult, which saves, deletes,
 * imports, exports or switches. Switching and deleting first send unassignment records for the old
 * configuration, then change the manager, refresh the name and send the new assignments.
 */
#include "dialogs/VantrelToolbarMidiConfig.h"

#include "dialogs/MessagePopup.h"
#include "dialogs/SampleFileCopy.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"

#include "basictools/xml_tools/XMLTools.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UILog;

namespace
{

constexpr const char* kUnit = "VantrelToolbarMidiConfig";
// The highest id the menu may use, one below the largest 32-bit int. BuildMenu compares indexes
// with kLastMenuId - kFirstConfig, which is 2147483641, so kFirstConfig + index cannot overflow.
constexpr int32_t kLastMenuId = 2147483646;

// Shared callback for popup buttons that have no work of their own. It returns true, as the
// callbacks of the acting buttons do.
bool DoNothing()
{
    return true;
}

// Calls f (parameter, controller, channel, minimum, maximum, relative) for
// every slot of the current user configuration that holds a parameter,
// controllers outer, channels inner.
template <typename F> void ForEachAssignedSlot(IMidiAssignmentManager& manager, F&& f)
{
    for (int32_t cc = 0; cc < MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
    {
        for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        {
            // Declared inside the loop so that each slot starts again from "no parameter" and the
            // default range; a slot that GetAssignment leaves untouched then counts as empty
            // instead of repeating the one before. The takeover value is fetched but not passed on
            // to f.
            int32_t paramId = -1;
            float min = 0.0f;
            float max = 1.0f;
            bool relative = false;
            int32_t takeover = 0;
            manager.GetAssignment(cc, channel, paramId, min, max, relative, takeover, false);
            if (paramId != -1)
            {
                f(paramId, cc, channel, min, max, relative);
            }
        }
    }
}

} // namespace

// Looks at the first byte that would be dropped. If it continues a character, the cut moves back
// to that character's lead byte, which is dropped as well. With a limit of 127 and a two-byte
// character at indexes 126 and 127, end goes from 127 to 126 and 126 bytes are kept. If the
// dropped byte starts a character, the cut stays at the limit.
std::string CutConfigName(const std::string& name, size_t maxBytes)
{
    if (name.size() <= maxBytes)
    {
        return name;
    }
    size_t end = maxBytes;
    // Back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u)
    {
        --end;
    }
    return name.substr(0, end);
}

VantrelToolbarMidiConfig::VantrelToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager,
                                                   const std::string& extension,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this),
      ISmartComponentListener(name + "_Listener"), mExtension(extension), mMidiAssignmentManager(manager)
{
}

VantrelToolbarMidiConfig::~VantrelToolbarMidiConfig()
{
    // The notice listener captures this, so it is replaced before the pending update is cancelled.
    // In the other order, a notice arriving in between could queue a new update for an object that
    // is going away.
    if (mMidiAssignmentManager != nullptr)
    {
        mMidiAssignmentManager->SetFileNoticeListener({});
    }
    cancelPendingUpdate();
    stopTimer();
    for (Button* button : {mMenuButton, mOkButton, mCancelButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    if (mNameEditor != nullptr)
    {
        mNameEditor->RemoveEditorListener(this);
    }
}

// Both node and manager are dereferenced here, so neither may be null. The extension is optional
// and stays empty without its attribute; string constants in it are resolved first. The parameter
// id that binds the widget to assignment changes comes from the manager.
VantrelToolbarMidiConfig* VantrelToolbarMidiConfig::Create(const DeclarativeUI::XmlNode* node,
                                                           const std::string& name, IPresetManager*,
                                                           IMidiAssignmentManager* manager,
                                                           DeclarativeUI::SShared& shared)
{
    std::string extension;
    if (const auto* attribute = node->first_attribute("extension"))
    {
        extension = xml_tools::ResolveConstants(std::string(attribute->value(), attribute->value_size()),
                                                shared.mStringConstants);
    }
    return new VantrelToolbarMidiConfig(name, manager, extension, shared.mParameterControllerGenerator,
                                        manager->GetMIDIAssignmentChangedParamId());
}

void VantrelToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    // A missing or wrongly typed menu button is not reported yet; InitAfterAllGUILoaded throws for
    // it. The name display is optional, and RefreshName does nothing without it.
    mMenuButton = dynamic_cast<Button*>(GetChildByName("Toolbar_MidiConfig_MidiMenu", true, 1));
    if (mMenuButton != nullptr)
    {
        mMenuButton->AddListener(this);
    }
    mConfigNameDisplay = GetChildByName("Toolbar_MidiConfig_ConfigName", true, 1);
}

void VantrelToolbarMidiConfig::InitAfterAllGUILoaded(SmartComponent* root)
{
    auto mandatory = [](const std::string& name)
    { return std::runtime_error("Mandatory component " + name + " not found"); };
    if (mMenuButton == nullptr)
    {
        throw mandatory("Toolbar_MidiConfig_MidiMenu");
    }
    // A null root gives a null popup and so throws just below, which is why root can be used
    // without a test further down.
    mSavePopup = root != nullptr ? root->GetChildByName("MidiSavePopup", true) : nullptr;
    if (mSavePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component midiconfig save popup not found");
    }
    mNameEditor = dynamic_cast<TextBox*>(mSavePopup->GetChildByName("Save MidiConfig Name Editor", true));
    mOkButton = dynamic_cast<Button*>(mSavePopup->GetChildByName("MidiConfig Save Buttons Ok", true));
    mCancelButton = dynamic_cast<Button*>(mSavePopup->GetChildByName("MidiConfig Save Buttons Cancel", true));
    if (mNameEditor == nullptr)
    {
        throw mandatory("Save MidiConfig Name Editor");
    }
    if (mOkButton == nullptr)
    {
        throw mandatory("MidiConfig Save Buttons Ok");
    }
    if (mCancelButton == nullptr)
    {
        throw mandatory("MidiConfig Save Buttons Cancel");
    }
    // Listeners are added only after the editor and both buttons have been found, so a missing one
    // throws before any of the three is hooked up.
    mNameEditor->AddEditorListener(this);
    mOkButton->AddListener(this);
    mCancelButton->AddListener(this);
    mMessagePopup = dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true));
    if (mMessagePopup == nullptr)
    {
        throw mandatory("MessagePopup");
    }
    // These steps need the lookups above: ShowFileNotice reports through mMessagePopup. A notice
    // that is already waiting is shown directly, and only later ones come through the listener.
    RefreshName();
    SendAllAssignments();
    ShowFileNotice();
    // The callback only queues an update, so the popup is opened from handleAsyncUpdate on the
    // message thread and not from wherever the manager raised the notice. Several triggers before
    // the update runs lead to one call.
    mMidiAssignmentManager->SetFileNoticeListener([this] { triggerAsyncUpdate(); });
}

void VantrelToolbarMidiConfig::ShowFileNotice()
{
    const std::string notice = mMidiAssignmentManager->TakeFileNotice();
    if (!notice.empty())
    {
        ShowMessage("MIDI Configurations", notice);
    }
}

void VantrelToolbarMidiConfig::handleAsyncUpdate()
{
    ShowFileNotice();
}

void VantrelToolbarMidiConfig::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null tests matter because the button members can be null themselves, and a null
    // component would otherwise match one of them.
    if (component != nullptr && component == mMenuButton)
    {
        ShowMenu();
    }
    else if (component != nullptr && component == mCancelButton)
    {
        stopTimer();
        CancelSave();
    }
    else if (component != nullptr && component == mOkButton)
    {
        // HandleMenuResult starts a timer that shows the name editor. It is stopped before the
        // popup closes, or the editor could appear after the popup has gone. mSavePopup needs no
        // test here because mOkButton is only ever found inside it.
        stopTimer();
        mSavePopup->CloseComponent({});
        ConfirmSave();
    }
    else
    {
        CLog::GetInstance()->SoftAssert(false, "false", 117, kUnit, "gui");
        UILog("gui", 4, std::string(kUnit) + ":117 [ onSmartComponentClicked ] ",
              "No widgets contains the event");
    }
}

// Forgets the button and editor pointers whichever component was deleted. The destructor and the
// click and save paths test for null and then skip them.
void VantrelToolbarMidiConfig::onSmartComponentDeleted(SmartComponent*)
{
    mMenuButton = nullptr;
    mNameEditor = nullptr;
    mOkButton = nullptr;
    mCancelButton = nullptr;
}

// Only the label is refreshed. No records are sent from here, so a change notice does not set off
// a new round of SetData calls.
void VantrelToolbarMidiConfig::UpdateViewFromModel(uint32_t)
{
    // An edit in the MIDI assignment dialog may have made the working
    // configuration current.
    RefreshName();
}

// Does the same as a click on the Ok button: the popup is closed first, and ConfirmSave then reads
// the name from the editor and may open the message popup.
void VantrelToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor&)
{
    stopTimer();
    if (mSavePopup != nullptr)
    {
        mSavePopup->CloseComponent({});
    }
    ConfirmSave();
}

void VantrelToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    stopTimer();
    CancelSave();
}

// A JUCE timer repeats until it is stopped, so stopping it first makes this a single delayed call.
void VantrelToolbarMidiConfig::timerCallback()
{
    stopTimer();
    if (mNameEditor != nullptr)
    {
        mNameEditor->ShowEditor(true);
    }
}

// The extension is expected without its dot: "abc" gives "*.abc". An empty extension matches every
// file.
std::string VantrelToolbarMidiConfig::FilePattern() const
{
    return mExtension.empty() ? std::string("*") : "*." + mExtension;
}

juce::PopupMenu VantrelToolbarMidiConfig::BuildMenu()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    const std::string current = manager.GetCurrentMIDIConfigName();
    const bool any = manager.GetMIDIConfigCount() > 0;
    juce::PopupMenu menu;
    menu.addSectionHeader("MIDI Controller Configs");
    menu.addItem(kSave, "Save Current Config... ", true);
    // Deleting needs at least one stored configuration and a current one that does not bear a
    // reserved name. ConfirmSave refuses the same two names for saving.
    menu.addItem(kDelete, "Delete Current Config",
                 any && current != kDefaultMIDIConfigName && current != kEmptyMIDIConfigName);
    menu.addSeparator();
    menu.addItem(kImport, "Import Config", true);
    menu.addItem(kExport, "Export Current Config", any);
    menu.addSeparator();
    const std::vector<std::string> names = manager.GetMIDIConfigNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Names past the last usable id are logged and left out; the rest keep the id kFirstConfig
        // + index, which HandleMenuResult turns back into an index.
        if (i > static_cast<size_t>(kLastMenuId - kFirstConfig))
        {
            UILog("midi", 4, "Could not add midi config to the popup");
            continue;
        }
        // Names are held as UTF-8 bytes, so they are converted explicitly with their byte length.
        // The current name gets the tick.
        menu.addItem(kFirstConfig + static_cast<int>(i),
                     juce::String::fromUTF8(names[i].c_str(), static_cast<int>(names[i].size())), true,
                     names[i] == current);
    }
    return menu;
}

void VantrelToolbarMidiConfig::ShowMenu()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    // Logs the assigned slots before the menu opens; it has no effect on the menu itself.
    ForEachAssignedSlot(manager,
                        [&](int32_t paramId, int32_t cc, int32_t channel, float, float, bool)
                        {
                            UILog("midi", 2, "[Current midi config] CC", cc, "-Ch", channel, ":",
                                  manager.GetParamName(static_cast<uint32_t>(paramId)));
                        });
    const juce::PopupMenu menu = BuildMenu();
    HandleMenuResult(DeclarativeUI::IMenuRunner::Get().Show(menu, mMenuButton));
}

// Takes the id of the chosen item. Ids below kSave match no branch, so 0, JUCE's result for a
// dismissed menu, does nothing.
void VantrelToolbarMidiConfig::HandleMenuResult(int result)
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    if (result == kSave)
    {
        if (mSavePopup != nullptr && mNameEditor != nullptr)
        {
            // The popup opens with the current name filled in, and timerCallback shows the editor
            // 500 ms later.
            mSavePopup->OpenComponent({});
            mNameEditor->SetText(manager.GetCurrentMIDIConfigName());
            startTimer(500);
        }
    }
    else if (result == kDelete && mMessagePopup != nullptr)
    {
        // The same popup serves questions and plain messages in this class, so each use begins
        // with Reset before setting its own title, text and buttons.
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Delete Current Config");
        mMessagePopup->SetMessage("Are you sure you want to delete this config?");
        mMessagePopup->SetButton(
            0, "Ok",
            [this]
            {
                // The name to delete is looked up when Ok is pressed, not when the menu item was
                // chosen, so whatever configuration is current at that moment is the one deleted.
                DeleteCurrentConfig();
                return true;
            },
            true, true);
        mMessagePopup->SetButton(1, "Cancel", DoNothing, true, true);
        mMessagePopup->OpenComponent({});
    }
    else if (result == kImport)
    {
        const std::optional<std::string> path = DeclarativeUI::IFilePicker::Get().BrowseToOpen(
            "Import MIDI Configuration File ", "", FilePattern());
        // No path means that no file was picked, which is not an error. The size test stands
        // first, so a file above kMaxImportBytes (8 << 20, or 8388608 bytes) never reaches the
        // reader; it gets the same message as an unreadable one.
        if (path)
        {
            // The reader takes any size, so a huge file is refused here.
            if (!IsFileWithinSize(*path, kMaxImportBytes) || !ImportMIDIConfigFromFile(manager, *path))
            {
                UILog("midi", 4, VANTREL_UI_WHERE(kUnit), "MIDI configuration not imported from ", *path);
                ShowMessage("Import Config", "The file could not be read as a MIDI configuration: " + *path);
            }
        }
    }
    else if (result == kExport)
    {
        const std::string home =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();
        const std::optional<std::string> path = DeclarativeUI::IFilePicker::Get().BrowseToSave(
            "Export MIDI Configuration", home, FilePattern(), true);
        if (path)
        {
            // The writer replaces the file only once the new one is complete.
            const std::string name = std::filesystem::path(*path).stem().string();
            if (!ExportCurrentMIDIConfigOnFile(manager, *path, name))
            {
                ShowMessage("Export Current Config",
                            "The MIDI configuration could not be written to " + *path);
            }
        }
    }
    else if (result >= kFirstConfig)
    {
        // The names are read again after the menu has closed, so the index is checked against the
        // present list. Id 7 means index 2.
        const std::vector<std::string> names = manager.GetMIDIConfigNames();
        const size_t index = static_cast<size_t>(result - kFirstConfig);
        if (index < names.size())
        {
            // This has to come before SetCurrentMIDIConfig, because it walks the slots of
            // whichever configuration is current. Afterwards it would release the new
            // configuration's parameters and leave the old ones assigned on the receiving side.
            SendAllUnassignments();
            manager.SetCurrentMIDIConfig(names[index]);
            RefreshName();
            SendAllAssignments();
        }
    }
}

// ConfirmSave checks this name and SaveCurrentConfig stores it, so both work with the same
// shortened text. Without an editor the name is empty.
std::string VantrelToolbarMidiConfig::EditorName() const
{
    return CutConfigName(mNameEditor != nullptr ? mNameEditor->GetText() : std::string());
}

// Returns true only when the configuration was saved at once. A reserved name is refused; a name
// in use leads to a question and returns false, even if the user then chooses to overwrite.
// Without a message popup, both cases end with nothing saved.
bool VantrelToolbarMidiConfig::ConfirmSave()
{
    const std::string name = EditorName();
    if (name == kDefaultMIDIConfigName || name == kEmptyMIDIConfigName)
    {
        if (mMessagePopup != nullptr)
        {
            mMessagePopup->Reset();
            mMessagePopup->SetTitle("Save Current Config... ");
            mMessagePopup->SetMessage("This config name is reserved");
            mMessagePopup->SetButton(0, "Ok", DoNothing, true, true);
            mMessagePopup->OpenComponent({});
        }
        return false;
    }
    if (mMidiAssignmentManager->HasMIDIConfig(name))
    {
        if (mMessagePopup != nullptr)
        {
            mMessagePopup->Reset();
            mMessagePopup->SetTitle("Save Current Config... ");
            mMessagePopup->SetMessage("This config name is already in use. Overwrite ?");
            mMessagePopup->SetButton(
                0, "Overwrite",
                [this]
                {
                    // SaveCurrentConfig reads the name from the editor again, so the editor's text
                    // must stay unchanged while this question is open.
                    SaveCurrentConfig();
                    return true;
                },
                true, true);
            mMessagePopup->SetButton(1, "Cancel", DoNothing, true, true);
            mMessagePopup->OpenComponent({});
        }
        return false;
    }
    SaveCurrentConfig();
    return true;
}

void VantrelToolbarMidiConfig::SaveCurrentConfig()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    const std::string name = EditorName();
    MidiAssignmentConfig copy;
    // Works on a copy, so renaming it leaves the current configuration as it was. If there is no
    // current one, an empty configuration is saved under the new name.
    if (const MidiAssignmentConfig* current = manager.GetCurrentMIDIConfig(false))
    {
        copy = *current;
    }
    copy.SetName(name);
    {
        // Stored and chosen, written once.
        const MidiConfigManager::EditBatch batch(manager);
        manager.StoreMIDIConfig(name, &copy, false);
        manager.SetCurrentMIDIConfig(name);
    }
    RefreshName();
    SendAllAssignments();
    ShowFileNotice();
}

void VantrelToolbarMidiConfig::CancelSave()
{
    if (mNameEditor != nullptr)
    {
        mNameEditor->SetText("");
        mNameEditor->ShowEditor(false);
    }
    if (mSavePopup != nullptr)
    {
        mSavePopup->CloseComponent({});
    }
}

void VantrelToolbarMidiConfig::DeleteCurrentConfig()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    // Sent while the doomed configuration is still current, since its slots tell which parameters
    // to release. After the deletion, the name and assignments shown are those of whatever the
    // manager now reports as current.
    SendAllUnassignments();
    manager.DeleteMIDIConfig(manager.GetCurrentMIDIConfigName());
    RefreshName();
    SendAllAssignments();
    ShowFileNotice();
}

void VantrelToolbarMidiConfig::SendRecord(int32_t paramId, int32_t cc, int32_t channel, float min, float max,
                                          bool relative)
{
    SMidiAssignmentInfo info{};
    MidiConfigManager::MakeMidiAssignmentInfo(paramId, cc, channel, relative, false, info, min, max);
    SDataBlock block;
    // The block points at a local variable, so the data is valid only during the SetData call.
    block.mData = &info;
    block.mSize = sizeof(info);
    SetData(block, true);
}

void VantrelToolbarMidiConfig::SendAllAssignments()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    ForEachAssignedSlot(
        manager, [this](int32_t paramId, int32_t cc, int32_t channel, float min, float max, bool relative)
        { SendRecord(paramId, cc, channel, min, max, relative); });
}

// Sends one record per assigned slot with controller and channel set to -1 and the range back at 0
// to 1; a parameter held by two slots is sent twice. The last record, with parameter -1, goes out
// even when no slot is assigned.
void VantrelToolbarMidiConfig::SendAllUnassignments()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    ForEachAssignedSlot(manager, [&](int32_t paramId, int32_t, int32_t, float, float, bool)
                        { SendRecord(paramId, -1, -1, 0.0f, 1.0f, false); });
    SendRecord(-1, -1, -1, 0.0f, 1.0f, false);
}

void VantrelToolbarMidiConfig::RefreshName()
{
    if (mConfigNameDisplay != nullptr)
    {
        mConfigNameDisplay->SetText(mMidiAssignmentManager->GetCurrentMIDIConfigName());
        mConfigNameDisplay->repaint();
    }
}

// Without a message popup the text is dropped silently, so nothing can be shown before
// InitAfterAllGUILoaded has found it.
void VantrelToolbarMidiConfig::ShowMessage(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(0, "Ok", DoNothing, true, true);
    mMessagePopup->OpenComponent({});
}

} // namespace Vantrel::JuceVantrelLib
