/*
 * Builds a toolbar, its save popup and a message popup over a working MIDI model and a fake
 * parameter model, calls the toolbar's click, menu and timer handlers directly, and checks the
 * texts shown and the records sent. InitAfterAllGUILoaded comes before the handlers; if a
 * configuration is already current, it shows that name and sends its assignments. Records()
 * empties the write log, so each check sees what was sent since the previous call. Menu and file
 * choices are scripted and must be queued before the handler that asks for them.
 */
#include "dialogs/VantrelToolbarMidiConfig.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"

#include "FakeParamModel.h"
#include "PopupFixtures.h"
#include "ScriptedFilePicker.h"
#include "TestMidiModel.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::TempFolder;
using Vantrel::TestSupport::Ui::FakeParamModel;
using Vantrel::TestSupport::Ui::MouseEventFor;
using Vantrel::TestSupport::Ui::ScriptedMenuRunner;

namespace
{

using Sent = std::tuple<int32_t, int32_t, int32_t>;

// The constructor stops short of InitAfterAllGUILoaded, so a test can first fill the model or
// leave out the menu button.
struct ToolbarTree
{
    explicit ToolbarTree(bool withMenu = true)
    {
        Vantrel::TestSupport::Ui::UseUiResources();
        params.AddData(TestMidiModel::kChangedId, "ParamIdMidiAssignmentChanged",
                       std::vector<uint8_t>(24, 0));
        root.setSize(1000, 700);
        toolbar =
            new VantrelToolbarMidiConfig("MidiToolbar", &model, "midi", &params, TestMidiModel::kChangedId);
        Add(&root, toolbar, {0, 0, 300, 30});
        if (withMenu)
        {
            menuButton = Add(toolbar, new Button("Toolbar_MidiConfig_MidiMenu"), {0, 0, 30, 30});
        }
        nameDisplay = Add(toolbar, new SmartComponent("Toolbar_MidiConfig_ConfigName"), {30, 0, 200, 30});
        savePopup = Add(&root, new SmartComponent("MidiSavePopup"), {300, 200, 400, 150});
        TextBox::STextBoxAttribute editable;
        editable.mEditable = true;
        // The box has to be editable, since the save test expects the timer to open its editor.
        editor = Add(savePopup, new TextBox("Save MidiConfig Name Editor", editable), {20, 20, 360, 30});
        ok = Add(savePopup, new Button("MidiConfig Save Buttons Ok"), {200, 100, 80, 30});
        cancel = Add(savePopup, new Button("MidiConfig Save Buttons Cancel"), {300, 100, 80, 30});
        // Hidden at the start, so a later visibility check proves that the menu opened it.
        savePopup->setVisible(false);
        popup = AddMessagePopup(root);
        // Runs once the toolbar's children and both popups are in the tree.
        toolbar->UpdateAfterChildrenLoading();
    }

    template <typename T> T* Add(SmartComponent* parent, T* child, juce::Rectangle<int> bounds)
    {
        return AddChildAt(parent, child, bounds);
    }

    // Every record the toolbar sent, as (parameter, controller, channel).
    std::vector<Sent> Records()
    {
        std::vector<Sent> sent;
        for (const auto& write : params.WritesOf(TestMidiModel::kChangedId))
        {
            // The bytes are copied into a struct, so none is read through a byte pointer.
            SMidiAssignmentInfo info{};
            EXPECT_EQ(write.mBytes.size(), sizeof(info));
            std::memcpy(&info, write.mBytes.data(), sizeof(info));
            sent.emplace_back(info.mParamId, info.mCC, info.mChannel);
        }
        // Reading also clears the log. A call whose result is ignored therefore serves to drop the
        // records of the setup.
        params.mWrites.clear();
        return sent;
    }

    void Click(SmartComponent* component)
    {
        toolbar->onSmartComponentClicked(component, MouseEventFor(*component));
    }

    void StoreConfig(const std::string& name, int32_t paramId, int32_t cc, int32_t channel)
    {
        // Stores a configuration with a single assignment and does not make it current. For
        // example, ("Live", 3, 1, 0) puts parameter 3 on controller 1, channel 0, which Records()
        // reports as {3, 1, 0} once the configuration is sent.
        MidiAssignmentConfig config;
        config.SetName(name);
        SMidiAssignment& slot = config.mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
        slot.mAssigned = 1;
        slot.mParamId = paramId;
        slot.mMax = 127;
        model.StoreMIDIConfig(name, &config, false);
    }

    // Members are destroyed in reverse order, so root goes first and takes the toolbar with it
    // while the models it points to still exist. The raw pointers below belong to the component
    // tree and must not be deleted here.
    TestMidiModel model;
    FakeParamModel params;
    SmartComponent root{"Root"};
    VantrelToolbarMidiConfig* toolbar = nullptr;
    Button* menuButton = nullptr;
    SmartComponent* nameDisplay = nullptr;
    SmartComponent* savePopup = nullptr;
    TextBox* editor = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    MessagePopup* popup = nullptr;
};

} // namespace

TEST(ToolbarMidiConfig, MenuEntriesAndStates)
{
    ToolbarTree tree;
    tree.toolbar->InitAfterAllGUILoaded(&tree.root);
    ScriptedMenuRunner menus;
    tree.Click(tree.menuButton);
    // The model has no stored configuration yet, so nothing follows the last separator and both
    // Delete and Export are disabled.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# MIDI Controller Configs", "1 Save Current Config... ",
                                        "2 Delete Current Config [disabled]", "---", "3 Import Config",
                                        "4 Export Current Config [disabled]", "---"}));
    EXPECT_EQ(menus.mTargets.back(), tree.menuButton);

    tree.StoreConfig("Live", 3, 1, 0);
    tree.StoreConfig("Empty", 4, 2, 0);
    tree.model.SetCurrentMIDIConfig("Empty");
    tree.Click(tree.menuButton);
    // Stored configurations are numbered from 5, after the four fixed commands. Export is now
    // enabled, but Delete stays disabled for "Empty" although it is current and holds an
    // assignment; a later test deletes "B" through the same entry.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# MIDI Controller Configs", "1 Save Current Config... ",
                                        "2 Delete Current Config [disabled]", "---", "3 Import Config",
                                        "4 Export Current Config", "---", "5 Live", "6 Empty [ticked]"}));
    EXPECT_EQ(tree.toolbar->FilePattern(), "*.midi");

    // Without its menu button the toolbar cannot work.
    ToolbarTree bare(false);
    // The exception is caught by hand because its text, which names the missing component, is
    // checked as well as its type.
    try
    {
        bare.toolbar->InitAfterAllGUILoaded(&bare.root);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Mandatory component Toolbar_MidiConfig_MidiMenu not found");
    }
}

TEST(ToolbarMidiConfig, SavingUnderReservedExistingAndNewNames)
{
    ToolbarTree tree;
    tree.StoreConfig("Live", 3, 1, 0);
    tree.model.SetCurrentMIDIConfig("Live");
    tree.toolbar->InitAfterAllGUILoaded(&tree.root);
    EXPECT_EQ(tree.nameDisplay->GetText(), "Live");
    // This also empties the log of what the initialisation sent.
    EXPECT_EQ(tree.Records(), (std::vector<Sent>{{3, 1, 0}}));

    // The menu opens the save popup with the current name; the timer opens
    // the editor for typing.
    tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kSave);
    EXPECT_TRUE(tree.savePopup->isVisible());
    EXPECT_EQ(tree.editor->GetText(), "Live");
    EXPECT_TRUE(tree.toolbar->isTimerRunning());
    // Called directly instead of waiting for the timer, which is expected to stop itself after one
    // turn.
    tree.toolbar->timerCallback();
    EXPECT_FALSE(tree.toolbar->isTimerRunning());
    EXPECT_TRUE(tree.editor->IsEditorShown());

    // The name is refused after the save popup has closed: the reason appears in the message popup
    // and the model stores nothing.
    tree.editor->SetText("Default");
    tree.Click(tree.ok);
    EXPECT_FALSE(tree.savePopup->isVisible());
    EXPECT_EQ(tree.popup->GetMessage()->GetText(), "This config name is reserved");
    EXPECT_EQ(tree.popup->GetTitle()->GetText(), "Save Current Config... ");
    EXPECT_FALSE(tree.model.HasMIDIConfig("Default"));

    // An existing name asks first and saves only on "Overwrite".
    tree.model.SetMIDICCAssigned(4, 9, 2, false);
    // The live assignments now differ from the stored "Live": parameter 4 sits on controller 9.
    // ConfirmSave returns false because the save is still waiting for the answer to the question.
    tree.editor->SetText("Live");
    EXPECT_FALSE(tree.toolbar->ConfirmSave());
    EXPECT_EQ(tree.popup->GetMessage()->GetText(), "This config name is already in use. Overwrite ?");
    EXPECT_EQ(tree.popup->GetButton(0)->GetText(), "Overwrite");
    tree.popup->onSmartComponentClicked(tree.popup->GetButton(0), MouseEventFor(*tree.popup->GetButton(0)));
    int32_t cc = 0;
    int32_t channel = 0;
    tree.model.FindCCForParam(4, cc, channel, false);
    // cc started at 0, so 9 comes from the lookup and shows that overwriting kept the live edit.
    EXPECT_EQ(cc, 9);
    EXPECT_EQ(tree.model.GetCurrentMIDIConfigName(), "Live");

    // A new name is saved, made current and shown; a long one is cut once,
    // on a character boundary, so the stored configuration becomes current.
    tree.Records();
    // The log was just emptied, so the count below covers this save alone. Two records match the
    // two live assignments, parameter 3 on controller 1 and parameter 4 on controller 9.
    tree.editor->SetText("Studio");
    EXPECT_TRUE(tree.toolbar->ConfirmSave());
    EXPECT_EQ(tree.model.GetCurrentMIDIConfigName(), "Studio");
    EXPECT_EQ(tree.nameDisplay->GetText(), "Studio");
    EXPECT_EQ(tree.Records().size(), 2u);
    // The accented letter takes two bytes, numbers 127 and 128 here. A cut at 127 bytes would
    // split it, so the whole letter goes and 126 bytes remain.
    const std::string longName = std::string(126, 'a') + "\xC3\xA9" + "tail";
    tree.editor->SetText(longName);
    EXPECT_TRUE(tree.toolbar->ConfirmSave());
    EXPECT_EQ(tree.model.GetCurrentMIDIConfigName(), std::string(126, 'a'));
    EXPECT_TRUE(tree.model.HasMIDIConfig(std::string(126, 'a')));
    // With 125 letters in front, the two-byte letter ends exactly at byte 127 and is kept; just
    // the "x" is dropped.
    EXPECT_EQ(CutConfigName(std::string(125, 'a') + "\xC3\xA9" + "x"), std::string(125, 'a') + "\xC3\xA9");

    // Escape empties the editor and closes the popup.
    tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kSave);
    // The timer started by the menu command has not fired yet, so Escape has to stop it too, or it
    // would open the editor of a closed popup.
    tree.toolbar->textEditorEscapeKeyPressed(tree.editor->GetEditor());
    EXPECT_EQ(tree.editor->GetText(), "");
    EXPECT_FALSE(tree.savePopup->isVisible());
    EXPECT_FALSE(tree.toolbar->isTimerRunning());
}

TEST(ToolbarMidiConfig, SwitchAndDeleteSendTheRecords)
{
    ToolbarTree tree;
    tree.StoreConfig("A", 3, 1, 0);
    tree.StoreConfig("B", 4, 2, 1);
    tree.model.SetCurrentMIDIConfig("A");
    tree.toolbar->InitAfterAllGUILoaded(&tree.root);
    tree.Records();
    ScriptedMenuRunner menus;
    // The choice is queued first because the menu is answered during the click.
    menus.Choose("B");
    tree.Click(tree.menuButton);
    // The order matters: parameter 3 from "A" is released with -1 for controller and channel, a
    // record without a parameter follows, and then "B" assigns parameter 4 to controller 2,
    // channel 1.
    EXPECT_EQ(tree.Records(), (std::vector<Sent>{{3, -1, -1}, {-1, -1, -1}, {4, 2, 1}}));
    EXPECT_EQ(tree.nameDisplay->GetText(), "B");

    // Delete asks; Ok removes it and sends what the new current one holds.
    menus.Choose("Delete Current Config");
    tree.Click(tree.menuButton);
    EXPECT_EQ(tree.popup->GetMessage()->GetText(), "Are you sure you want to delete this config?");
    tree.popup->onSmartComponentClicked(tree.popup->GetButton(0), MouseEventFor(*tree.popup->GetButton(0)));
    EXPECT_FALSE(tree.model.HasMIDIConfig("B"));
    // Parameter 4 is released and no assignment follows, so the configuration that is now current
    // is not "A", which would have sent {3, 1, 0}.
    EXPECT_EQ(tree.Records(), (std::vector<Sent>{{4, -1, -1}, {-1, -1, -1}}));
    EXPECT_EQ(tree.nameDisplay->GetText(), tree.model.GetCurrentMIDIConfigName());
}

// A notice about the files set while the toolbar is shown (a learn that
// could not be written, on whichever thread made it) is told in its
// message popup, once; one set while no toolbar lives waits for the next.
TEST(ToolbarMidiConfig, ANoticeSetWhileItIsShownIsToldThere)
{
    const std::string notice = "Your MIDI configurations could not be saved (Read-only file system) to "
                               "/home/user/plugin.prefmidi.xml.\nThey are kept while the plug-in is open.";
    {
        // The inner scope destroys this toolbar before the second half, which needs a notice set
        // before any toolbar is initialised.
        ToolbarTree tree;
        tree.toolbar->InitAfterAllGUILoaded(&tree.root);
        EXPECT_FALSE(tree.popup->isVisible());
        // Joining ensures the notice is set before the wait begins. The message loop must then run
        // on this thread for the popup to change.
        std::thread([&] { tree.model.SetFileNotice(notice); }).join();
        // Waits for at most 1000 turns of 5 ms, about five seconds, and stops as soon as the text
        // arrives.
        for (int turn = 0; turn < 1000 && tree.popup->GetMessage()->GetText() != notice; ++turn)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        EXPECT_TRUE(tree.popup->isVisible());
        EXPECT_EQ(tree.popup->GetTitle()->GetText(), "MIDI Configurations");
        EXPECT_EQ(tree.popup->GetMessage()->GetText(), notice);
        // Taking a notice also clears it, so an empty result means the toolbar has already taken
        // this one.
        EXPECT_EQ(tree.model.TakeFileNotice(), "") << "told once";
    }
    ToolbarTree next;
    next.model.SetFileNotice(notice);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_FALSE(next.popup->isVisible()) << "no toolbar was shown";
    next.toolbar->InitAfterAllGUILoaded(&next.root);
    // No message loop runs between the initialisation and this check, so a waiting notice has to
    // be shown within the call itself.
    EXPECT_TRUE(next.popup->isVisible());
    EXPECT_EQ(next.popup->GetMessage()->GetText(), notice);
}

TEST(ToolbarMidiConfig, ImportAndExportFiles)
{
    TempFolder temp;
    ToolbarTree tree;
    tree.StoreConfig("Live", 3, 1, 0);
    tree.model.SetCurrentMIDIConfig("Live");
    tree.toolbar->InitAfterAllGUILoaded(&tree.root);
    ScriptedFilePicker picker;

    const std::string path = temp / "Stage.midi";
    picker.Answer(path);
    tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kExport);
    ASSERT_EQ(picker.mAsked.size(), 1u);
    EXPECT_TRUE(picker.mAsked[0].save);
    EXPECT_TRUE(picker.mAsked[0].warnOverwrite);
    EXPECT_EQ(picker.mAsked[0].title, "Export MIDI Configuration");
    EXPECT_EQ(picker.mAsked[0].patterns, "*.midi");
    ASSERT_TRUE(std::filesystem::exists(path));

    {
        // A second tree has its own model, so "Stage" can come from nowhere but the exported file.
        ToolbarTree other;
        other.toolbar->InitAfterAllGUILoaded(&other.root);
        ScriptedFilePicker otherPicker;
        otherPicker.Answer(path);
        other.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kImport);
        EXPECT_EQ(otherPicker.mAsked[0].title, "Import MIDI Configuration File ");
        // The imported configuration is named after the file, Stage.midi, and not after "Live",
        // under which it was exported.
        EXPECT_TRUE(other.model.HasMIDIConfig("Stage"));
    }
    // The inner picker left null installed when it was destroyed, so the outer one has to be put
    // back before the next browse.
    ScriptedFilePicker::Install(&picker);

    // A failed write shows the popup and leaves what was there.
    const std::string taken = temp.MakeFolder("Taken.midi");
    // The export target is a folder with a file in it, so writing a file at that path fails. The
    // kept file shows that the folder was not replaced.
    temp.WriteFile("Taken.midi/keep", "kept");
    picker.Answer(taken);
    tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kExport);
    EXPECT_EQ(tree.popup->GetTitle()->GetText(), "Export Current Config");
    EXPECT_EQ(tree.popup->GetMessage()->GetText(), "The MIDI configuration could not be written to " + taken);
    EXPECT_TRUE(tree.popup->isVisible());
    EXPECT_EQ(TempFolder::ReadFile(taken + "/keep"), "kept");

    // Unreadable and oversized files are refused with the popup.
    const std::string junk = temp.WriteFile("junk.midi", "<rootnode><midiconfig");
    // One byte over the limit, the smallest size that has to be refused.
    const std::string huge =
        temp.WriteFile("huge.midi", std::string(VantrelToolbarMidiConfig::kMaxImportBytes + 1, ' '));
    for (const std::string& file : {junk, huge})
    {
        // Closes the popup left by the previous step. The expected message contains the file's
        // path, so a text left from the first round cannot satisfy the second.
        tree.popup->CloseComponent({});
        // The count is taken before each import to show that a refused file adds no configuration.
        const int count = tree.model.GetMIDIConfigCount();
        picker.Answer(file);
        tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kImport);
        EXPECT_EQ(tree.popup->GetMessage()->GetText(),
                  "The file could not be read as a MIDI configuration: " + file);
        EXPECT_EQ(tree.model.GetMIDIConfigCount(), count);
    }
    // Cancelled: nothing.
    tree.popup->CloseComponent({});
    // No answer is queued, so the picker reports a cancel, which must not be treated as an
    // unreadable file.
    tree.toolbar->HandleMenuResult(VantrelToolbarMidiConfig::kImport);
    EXPECT_FALSE(tree.popup->isVisible());
}
