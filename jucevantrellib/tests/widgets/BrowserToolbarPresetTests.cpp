// The preset bar built from the product's fragment over a real catalogue:
// its mandatory buttons, what it forwards to its commands and when, its
// captions, signals and popups, the part copy and its withdrawal on tear-down.
#include "widgets/BrowserToolbarPreset.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/ButtonControlled.h"

#include "Dialogs/ScriptedFilePicker.h"
#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// Serves twice: as the file name inside the built description, and below the resources folder as
// the file whose text the variants are made from.
const char* const kFragment = "gui_xml/corvana-preset-toolbar.xml";

// Wraps a toolbar fragment in a complete page. Leaving out the save popup gives a page whose
// toolbar lacks a component it requires, while the message popup is there in both forms.
std::string Description(const std::string& toolbarFragment, bool withSavePopup = true)
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="800" h="600" bg-color="FF141619">
    <xmlfile_component title="Bar" filename=")") +
           toolbarFragment + "\"/>\n" +
           (withSavePopup
                ? "<xmlfile_component title=\"Save\" filename=\"gui_xml/corvana-save-popup.xml\"/>\n"
                : "") +
           Ui::kMessagePopupXml + "\n  </components>\n</rootnode>\n";
}

// The preset manager of the tests: MIDI assignment as a flag, and part
// copies written as small files into the preset root's "tmp" folder.
class ToolbarPresets : public Ui::FakePresetManager
{
public:
    bool IsMidiAssignActive() override { return mMidiAssign; }
    // Notes the name before passing the load on, so mLoaded counts attempts, whatever the load
    // itself returns.
    bool Load(const PresetData& preset, int32_t slot) override
    {
        mLoaded.push_back(preset.mId.mName);
        return IPresetManager::Load(preset, slot);
    }
    // The slot is recorded before the failure switch is read, so a refused write still shows up in
    // mWrittenSlots. On failure the caller's path is left as it was.
    bool SaveSlotToTemporaryFile(std::string& path, int32_t slot) override
    {
        mWrittenSlots.push_back(slot);
        if (!mWriteCopy)
        {
            return false;
        }
        const std::string folder = GetPresetsRootFolder() + "/tmp";
        fs::create_directories(folder);
        // The file is named after the current preset alone, without the slot, so copying another
        // part of the same preset writes over the earlier file.
        path = folder + "/" + mPresetState.mPreset.mId.mName;
        std::ofstream(path) << "part " << slot;
        return true;
    }

    bool mMidiAssign = false;
    bool mWriteCopy = true;
    std::vector<std::string> mLoaded;
    std::vector<int32_t> mWrittenSlots;
};

// Every signal of the toolbar, recorded in emission order as "name" or
// "name:value[,value]".
class SignalLog
{
public:
    // Connects the signals in groups by signature, because a signal can only be looked up with its
    // exact type. One shared list for all groups is what lets a test check the order between
    // signals of different kinds.
    explicit SignalLog(DeclarativeUI::Signals& toolbar)
    {
        for (const char* name :
             {"LoadAnyPreset", "LoadPreset", "LoadPresetMulti",
              "StartLoadingSingleSonvistaOnAnotherInstrument", "StartLoadPresetMulti", "StopLoadPresetMulti",
              "StartLoadPreset", "StopLoadPreset", "OpenAudioSettings", "OpenAbout", "ImportSuccessful",
              "SaveDone", "CloseInstrumentView", "ZoomIn", "ZoomOut"})
        {
            Connect<void()>(toolbar, name, [this, name] { mLines.emplace_back(name); });
        }
        for (const char* name : {"LoadPresetFromPlaylist", "Part2_Active", "Save", "CustomItemClicked"})
        {
            Connect<void(int)>(toolbar, name,
                               [this, name](int v)
                               { mLines.push_back(std::string(name) + ":" + std::to_string(v)); });
        }
        for (const char* name :
             {"ChangeCurrentPresetName", "ChangeCurrentPresetMultiName", "ChangeCurrentInstrumentName"})
        {
            Connect<void(const std::string&)>(toolbar, name,
                                              [this, name](const std::string& v)
                                              { mLines.push_back(std::string(name) + ":" + v); });
        }
        for (const char* name :
             {"SlotX_PresetNameChanged", "SlotX_InstrumentNameChanged", "SlotX_VariationNameChanged"})
        {
            Connect<void(const std::string&, int)>(
                toolbar, name,
                [this, name](const std::string& v, int i)
                { mLines.push_back(std::string(name) + ":" + v + "," + std::to_string(i)); });
        }
    }
    // Hands over the lines and leaves the log empty, so each check sees only what was emitted
    // since the one before.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }

private:
    // The assertion leaves this function before a missing signal is used. The remaining names are
    // still connected, so one run reports each missing one.
    template <typename Sig, typename F> void Connect(DeclarativeUI::Signals& owner, const char* name, F f)
    {
        auto* signal = Ui::SignalOf<Sig>(owner, name);
        ASSERT_NE(signal, nullptr) << name;
        mConnections.push_back(signal->connect(f));
    }
    std::vector<std::string> mLines;
    // Scoped connections break when the log is destroyed, which matters because the handlers
    // capture it. Declared after mLines, they also go before the list they write to.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// Builds the bar in a page and watches it from outside. A test calls Build, acts on mToolbar
// through clicks, slots or members, and compares TakeForwarded with the commands it expects.
// Message reads what the user would be told, and a SignalLog, where one is needed, hears what the
// bar tells the rest of the editor.
class PresetToolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
        mController->InsertTypes({"Standard", "Processed"});
        mPresets.mPresetState.mPreset.mId = Identity("Warm Keys");
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        // The variants folder is a resource path too, so a changed fragment can be named in a
        // description just like one of the product's own.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(mFiles.Path("variants") + "/");
        mRoot.setSize(800, 600);
        // These two parameters are for the variant whose next and previous buttons are bound to
        // the model; the product's fragment has plain buttons.
        mModel.Add(1, "Next Step", {"Off", "On"});
        mModel.Add(2, "Previous Step", {"Off", "On"});
    }
    void TearDown() override
    {
        // The components go before the builder that made them, and both go while the controller
        // the toolbar is registered with still exists.
        mRoot.ClearChildren();
        mBuilder.reset();
    }

    // All test presets share pack, type and author and belong to this instrument, so only the name
    // tells them apart.
    static PresetDataId Identity(const std::string& name)
    {
        PresetDataId id("Night Drive", name, "Standard", "Ann", 0);
        id.mInstrumentId = GetThisInstrumentId();
        return id;
    }

    static std::string Fragment()
    {
        return Vantrel::TestSupport::TempFolder::ReadFile(Ui::UiResourcesFolder() + "/" + kFragment);
    }

    // Builds the description with the toolbar fragment (or a variant
    // written under "variants/"); empty text when it built, else the error.
    std::string Build(const std::string& variant = "", bool withSavePopup = true)
    {
        std::string fragment = kFragment;
        if (!variant.empty())
        {
            // Each variant overwrites the last one under the same name, so a test can build
            // several in turn.
            mFiles.Write("variants/toolbar-variant.xml", variant);
            fragment = "toolbar-variant.xml";
        }
        // Removes the page of an earlier Build before its builder is replaced. Toolbar, popup and
        // button pointers from that build are no longer valid after this.
        mRoot.ClearChildren();
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        if (!mBuilder->BuildUI(mFiles.Write("toolbar_gui.xml", Description(fragment, withSavePopup)), "",
                               false))
        {
            // The old toolbar is already gone here, so the pointer is cleared rather than left
            // from an earlier build.
            mToolbar = nullptr;
            return mBuilder->GetLastError();
        }
        mToolbar = dynamic_cast<BrowserToolbarPreset*>(mBuilder->GetComponent("Preset Toolbar"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder->GetComponent("MessagePopup"));
        if (mToolbar == nullptr || mPopup == nullptr)
        {
            return "no toolbar or message popup";
        }
        // Set only after the build, so commands forwarded while the page is being built do not
        // appear in mForwarded.
        mToolbar->SetForwardObserver([this](const std::string& command) { mForwarded.push_back(command); });
        return {};
    }

    // The shown message as "title | message", or "" when none shows.
    std::string Message() const
    {
        if (!mPopup->isVisible())
        {
            return {};
        }
        return mPopup->GetTitle()->GetText() + " | " + mPopup->GetMessage()->GetText();
    }

    // Gives the click to the popup's handler directly. The index must belong to a button of the
    // popup, since the button is used without a check.
    void ClickMessageButton(size_t index)
    {
        Button* button = mPopup->GetButton(index);
        mPopup->onSmartComponentClicked(button, Ui::MouseEventAt(*button, 4, 4, Ui::LeftButton()));
    }

    // A full press and release, so it goes through the button's own handling and its toggle state,
    // unlike a direct call of the toolbar's click handler.
    static void Click(Button& button)
    {
        button.mouseDown(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
        button.mouseUp(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
    }

    std::vector<std::string> TakeForwarded()
    {
        std::vector<std::string> forwarded;
        forwarded.swap(mForwarded);
        return forwarded;
    }

    // Comes first because the controller's files live in these folders: members are destroyed in
    // reverse order, so the folders outlast the manager and the page.
    CatalogueTest::Folders mFolders;
    // The export and import commands' choosers are cancelled.
    ScriptedFilePicker mPicker;
    Ui::DescriptionFixture mFiles;
    // Does not own the controller, which belongs to mPresets. A test that gives the manager a new
    // controller has to fetch this pointer again.
    PresetBrowserController* mController = nullptr;
    ToolbarPresets mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    // Declared after the managers and the model, so the component tree is destroyed before them.
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    BrowserToolbarPreset* mToolbar = nullptr;
    MessagePopup* mPopup = nullptr;
    std::vector<std::string> mForwarded;
};

// Changes the first match only. A text that is not found fails the test, because otherwise the
// unchanged fragment would build and the variant would not be tested at all.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST_F(PresetToolbar, MandatoryButtonsAndPopupsAndTheAttributes)
{
    const std::string fragment = Fragment();
    ASSERT_FALSE(fragment.empty());
    for (const char* button : {"Toolbar_Settings_Button", "Toolbar_Preset_Type", "Toolbar_Preset_Next"})
    {
        SCOPED_TRACE(button);
        // A new sink for each button, so the expected line has to come from this build and not
        // from the one before.
        CatalogueTest::LogSink log;
        const std::string error =
            Build(Replace(fragment, std::string("title=\"") + button + "\"", "title=\"Renamed\""));
        EXPECT_NE(error.find("Missing at least one mandatory button"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains("Missing mandatory button in toolbar. ")) << log.Text();
    }
    // A Preset button of another class counts as missing.
    EXPECT_NE(Build(Replace(fragment, "<button title=\"Toolbar_Preset_Preset\"",
                            "<label title=\"Toolbar_Preset_Preset\""))
                  .find("Missing at least one mandatory button"),
              std::string::npos);
    // An empty variant means the product's fragment, so the missing save popup is the only thing
    // wrong with this page.
    EXPECT_NE(
        Build("", false).find("Mandatory component preset save popup not found in BrowserToolbarPreset"),
        std::string::npos);

    // No ShowLegacy button in the product's fragment: it builds.
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(mToolbar->GetShowLegacyButton(), nullptr);
    EXPECT_EQ(mToolbar->GetTypeButton()->GetText(), "ALL TYPES");
    EXPECT_EQ(mToolbar->GetExtension(), "svpreset");
    EXPECT_EQ(mToolbar->GetPresetWildcard(), "*.svpreset");
    EXPECT_TRUE(mToolbar->GetInlineDelete());
    EXPECT_EQ(mToolbar->GetSavePopup(), mBuilder->GetComponent(PresetSavePopup::kName));
    // Building alone registers the toolbar with the controller; no test has to connect them.
    EXPECT_EQ(mController->GetPresetToolbar(), mToolbar);
    for (int icon = 0; icon < BrowserToolbarPreset::kIconCount; ++icon)
    {
        const auto which = static_cast<BrowserToolbarPreset::eMenuIcon>(icon);
        // Looks at the file and the loaded image separately, so a failure tells a missing icon
        // from one that cannot be read.
        EXPECT_TRUE(fs::is_regular_file(mToolbar->GetMenuIconPath(which)))
            << mToolbar->GetMenuIconPath(which);
        EXPECT_NE(mToolbar->GetMenuIcon(which), nullptr) << icon;
    }

    // The element's own attributes, read by its creator.
    struct SCase
    {
        std::string mAttributes;
        std::string mWildcard;
        bool mInlineDelete, mShowPlaylistIo, mEnableSave, mSelectAfterImport;
    };
    Ui::SharedBuilder shared;
    // Lets the attributes be given by name: PRESET_EXT stands for "keys" and OFF for 0, so
    // extension="PRESET_EXT" has to give the wildcard "*.keys".
    shared.String("PRESET_EXT", "keys").Constant("OFF", 0);
    // The first case fixes the defaults: without an extension the wildcard is "*", inline delete
    // is off and the other three flags are on. The third turns each of those three off, one of
    // them through the constant OFF.
    for (const SCase& c :
         {SCase{"", "*", false, true, true, true},
          SCase{R"(extension="PRESET_EXT" inline-delete="1")", "*.keys", true, true, true, true},
          SCase{R"(show-playlist-io="OFF" enable-save="0" select-after-import="0")", "*", false, false, false,
                false}})
    {
        SCOPED_TRACE(c.mAttributes);
        std::unique_ptr<BrowserToolbarPreset> toolbar(BrowserToolbarPreset::Create(
            shared.Parse("<browser_toolbar_preset title=\"T\" " + c.mAttributes + "/>"), "T", mPresets,
            shared.Get(), nullptr));
        EXPECT_EQ(toolbar->GetPresetWildcard(), c.mWildcard);
        EXPECT_EQ(toolbar->GetInlineDelete(), c.mInlineDelete);
        EXPECT_EQ(toolbar->GetShowPlaylistIo(), c.mShowPlaylistIo);
        EXPECT_EQ(toolbar->GetEnableSave(), c.mEnableSave);
        EXPECT_EQ(toolbar->GetSelectAfterImport(), c.mSelectAfterImport);
        // The attribute reads back as "1" or "0" even in the first case, where the element does
        // not carry it, so the "?" fallback must not appear.
        EXPECT_EQ(toolbar->GetAttribute("enable-save", "?"), c.mEnableSave ? "1" : "0");
    }
    // A flag that is a word or empty stops the creation with an exception instead of quietly
    // becoming the default.
    for (const char* bad : {R"(inline-delete="true")", R"(show-playlist-io="")"})
    {
        SCOPED_TRACE(bad);
        EXPECT_THROW(BrowserToolbarPreset::Create(
                         shared.Parse(std::string("<browser_toolbar_preset title=\"T\" ") + bad + "/>"), "T",
                         mPresets, shared.Get(), nullptr),
                     Vantrel::CException);
    }
}

TEST_F(PresetToolbar, ClicksAndBoundButtonsReachTheCommands)
{
    // Plain buttons: clicks work and nothing is connected.
    ASSERT_EQ(Build(), "");
    // Shows that the buttons are not bound to a parameter, so the commands below can only come
    // from the toolbar's own click handling.
    EXPECT_EQ(dynamic_cast<ButtonControlled*>(mToolbar->GetNextButton()), nullptr);
    Click(*mToolbar->GetNextButton());
    Click(*mToolbar->GetPreviousButton());
    Click(*mToolbar->GetTypeButton());
    Click(*mToolbar->GetPresetButton());
    // The preset button must not stay pressed once its click has been handled.
    EXPECT_FALSE(mToolbar->GetPresetButton()->GetToggleState());
    // One entry for each click, in click order. The steps carry a value of 1, and the two menus
    // carry none.
    EXPECT_EQ(TakeForwarded(),
              (std::vector<std::string>{"GoToNextPreset 1.000000", "GoToPreviousPreset 1.000000",
                                        "OpenTypeMenu", "OpenResultList"}));
    // The settings menu opens only when the click turned the button on.
    mToolbar->GetSettingsButton()->SetToggleState(true);
    // The handler is called directly here, so the toggle state is just what the line before set. A
    // real click would change it first.
    mToolbar->onSmartComponentClicked(mToolbar->GetSettingsButton(), Ui::MouseEventAt(*mToolbar, 2, 2));
    mToolbar->GetSettingsButton()->SetToggleState(false);
    mToolbar->onSmartComponentClicked(mToolbar->GetSettingsButton(), Ui::MouseEventAt(*mToolbar, 2, 2));
    EXPECT_EQ(TakeForwarded(), (std::vector<std::string>{"OpenSettingsMenu"}));

    // Bound buttons: their value changes reach "GetNext" and "GetPrevious".
    std::string bound = Replace(Fragment(), "<icon-button title=\"Toolbar_Preset_Next\"",
                                "<icon-buttoncontrolled title=\"Toolbar_Preset_Next\" param=\"Next Step\"");
    bound = Replace(bound, "<icon-button title=\"Toolbar_Preset_Previous\"",
                    "<icon-buttoncontrolled title=\"Toolbar_Preset_Previous\" param=\"Previous Step\"");
    ASSERT_EQ(Build(bound), "");
    auto* next = dynamic_cast<ButtonControlled*>(mToolbar->GetNextButton());
    ASSERT_NE(next, nullptr);
    // Looks for the exact connection by signal, slot and receiver; a connection to another object
    // under the same slot name would not count.
    bool connected = false;
    for (const DeclarativeUI::SConnectionInfo& connection : next->GetConnections())
    {
        connected |= connection.mSignalName == "ParameterValueChanged" && connection.mSlotName == "GetNext" &&
                     connection.mSlots == mToolbar;
    }
    EXPECT_TRUE(connected);
    (*Ui::SignalOf<void(double)>(*next, "ParameterValueChanged"))(1.0);
    (*Ui::SignalOf<void(double)>(*mToolbar->GetPreviousButton(), "ParameterValueChanged"))(0.0);
    // The value is passed on as it came: previous gets 0.0 and is still forwarded, so sorting
    // presses from releases is left to the command.
    EXPECT_EQ(TakeForwarded(),
              (std::vector<std::string>{"GoToNextPreset 1.000000", "GoToPreviousPreset 0.000000"}));
}

// Each case turns on one condition, sends both steps and turns it off again. Pressing one
// direction blocks only that direction, while the second and third controller tabs and MIDI
// assignment block both.
TEST_F(PresetToolbar, StepsFromSignalsAreIgnoredWhileTheControllerOrAssignmentHoldsThem)
{
    ASSERT_EQ(Build(), "");
    const auto next = Ui::SlotOf<void(double)>(*mToolbar, "GetNext");
    const auto previous = Ui::SlotOf<void(double)>(*mToolbar, "GetPrevious");
    struct SCase
    {
        const char* mWhat;
        std::function<void(bool)> mSet;
        bool mBlocksNext;
        bool mBlocksPrevious;
    };
    const std::vector<SCase> cases{
        {"nothing", [](bool) {}, false, false},
        {"controller tab 1", [this](bool on) { mController->SetControllerButtonState(0, on); }, false, false},
        {"controller tab 2", [this](bool on) { mController->SetControllerButtonState(1, on); }, true, true},
        {"controller tab 3", [this](bool on) { mController->SetControllerButtonState(2, on); }, true, true},
        {"next pressed", [this](bool on) { mController->LoadNextPreset(on, true); }, true, false},
        {"previous pressed", [this](bool on) { mController->LoadPreviousPreset(on, true); }, false, true},
        {"MIDI assignment", [this](bool on) { mPresets.mMidiAssign = on; }, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        c.mSet(true);
        next(1.0);
        // A value other than 1 shows that the step's own value reaches the command, as
        // "GoToPreviousPreset 0.500000".
        previous(0.5);
        std::vector<std::string> expected;
        if (!c.mBlocksNext)
        {
            expected.emplace_back("GoToNextPreset 1.000000");
        }
        if (!c.mBlocksPrevious)
        {
            expected.emplace_back("GoToPreviousPreset 0.500000");
        }
        EXPECT_EQ(TakeForwarded(), expected);
        // Releases the condition so that the next case starts with nothing held; without this the
        // blocks would add up.
        c.mSet(false);
    }
}

TEST_F(PresetToolbar, TypeCaptionFollowsFiltersAndThePlaylistRow)
{
    ASSERT_EQ(Build(), "");
    // The caption is recomputed by this slot, so it is called after the filters and the playlist
    // row have been set.
    const auto changed = Ui::SlotOf<void()>(*mToolbar, "ResultListChanged");
    PlaylistController& playlists = mController->GetPlaylists();
    // The concert file goes to this test's user folder.
    PlaylistController::InitPaths();
    playlists.CreateOrRenamePlaylist("Gig Set", 0, true);
    // Row 0 is used below as the row of "Gig Set", so there has to be at least one.
    ASSERT_FALSE(playlists.GetRowModel().empty());
    struct SCase
    {
        const char* mWhat;
        std::vector<std::string> mTypes;
        std::vector<std::string> mPacks;
        std::string mSearch;
        int32_t mPlaylistRow;
        std::string mCaption;
    };
    // The row count is the first index past the end, the smallest one that is out of range.
    const int32_t beyond = static_cast<int32_t>(playlists.GetRowModel().size());
    // The order of precedence: a selected playlist row wins over the filters, even with a type
    // chosen. Without one, a single type and nothing else shows its own name, no filter at all
    // shows "ALL TYPES", and any other mix shows "FILTER". A row out of range gives an empty
    // caption, not the filter text.
    for (const SCase& c : {SCase{"nothing", {}, {}, "", -1, "ALL TYPES"},
                           SCase{"one type", {"Processed"}, {}, "", -1, "Processed"},
                           SCase{"two types", {"Processed", "Standard"}, {}, "", -1, "FILTER"},
                           SCase{"a pack", {"Processed"}, {"Night Drive"}, "", -1, "FILTER"},
                           SCase{"a search", {}, {}, "warm", -1, "FILTER"},
                           SCase{"a playlist row", {"Processed"}, {}, "", 0, "Gig Set"},
                           SCase{"a row beyond the rows", {}, {}, "", beyond, ""}})
    {
        SCOPED_TRACE(c.mWhat);
        // Each case sets all four inputs, including the empty ones, so nothing is carried over
        // from the case before.
        mController->GetTypesController().SetSelectedItems(c.mTypes, false);
        mController->GetPacksController().SetSelectedItems(c.mPacks, false);
        mController->SetSearchText(c.mSearch);
        playlists.SetSelectedRow(c.mPlaylistRow);
        changed();
        EXPECT_EQ(mToolbar->GetTypeButton()->GetText(), c.mCaption);
    }
}

// The toolbar's own members and slots under the names of its commands.
TEST_F(PresetToolbar, MembersForwardToTheCommandsUnderTheirNames)
{
    ASSERT_EQ(Build(), "");
    PresetDataId id = Identity("Warm Keys");
    struct SCase
    {
        std::function<void()> mCall;
        std::string mForwarded;
    };
    // The number after a save command is the slot: plain Save and SaveAs use 0, while SaveSlot
    // passes its argument on and counts as "Save as". The playlists' preset saver ends in the same
    // "Save 0", because that saver is the toolbar itself.
    const std::vector<SCase> cases{
        {[this] { mToolbar->LoadPendingSelectionNow(); }, "LoadPendingPreset"},
        {[this] { Ui::SlotOf<void()>(*mToolbar, "Save")(); }, "Save 0"},
        {[this] { Ui::SlotOf<void()>(*mToolbar, "SaveAs")(); }, "Save as 0"},
        {[this] { Ui::SlotOf<void(int)>(*mToolbar, "SaveSlot")(2); }, "Save as 2"},
        {[this] { mController->GetPlaylists().GetPresetSaver()->SavePreset(false, 0); }, "Save 0"},
        {[this, &id] { mToolbar->OnSavePopupValidated(id); }, "PopupSaveOk"},
        {[this] { mToolbar->OnSavePopupClosed(); }, "PopupClosed"},
        {[this] { Ui::SlotOf<void(const std::string&)>(*mToolbar, "ExportPack")("Night Drive"); },
         "onExportPack Night Drive"},
        {[this] { mToolbar->onExportPreset(); }, "onExportPreset"},
        {[this] { mToolbar->Import(mToolbar->GetPresetWildcard()); }, "Import *.svpreset"},
        {[this] { mToolbar->GetSelectedPackName(); }, "GetSelectedPackName"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mForwarded);
        c.mCall();
        // Exactly one entry, so a member that forwarded twice or called a second command would
        // fail here.
        EXPECT_EQ(TakeForwarded(), std::vector<std::string>{c.mForwarded});
    }
    // The commands' signals by name; an unknown name is logged.
    SignalLog signals(*mToolbar);
    CatalogueTest::LogSink log;
    mToolbar->EmitSignal("SaveDone");
    // The overload with a number serves the signals that carry one, so "Save" is logged as
    // "Save:1".
    mToolbar->EmitSignal("Save", 1);
    mToolbar->EmitSignal("NoSuchSignal");
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"SaveDone", "Save:1"}));
    EXPECT_TRUE(log.Contains("the toolbar has no signal NoSuchSignal")) << log.Text();
}

TEST_F(PresetToolbar, PresetNameCarriesTheModifiedMarkerAndSignalsComeInOrder)
{
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(mToolbar->GetPresetButton()->GetText(), "Warm Keys");
    SignalLog signals(*mToolbar);

    mPresets.SetModified(true);
    // A change of the preset's info sends only the names. The load signals are missing here,
    // unlike after the change of the current preset below.
    mToolbar->OnPresetInfoChanged(mPresets.mPresetState.mPreset.mId, 0, -1);
    EXPECT_EQ(mToolbar->GetPresetButton()->GetText(), "Warm Keys*");
    EXPECT_EQ(signals.Take(),
              (std::vector<std::string>{"ChangeCurrentPresetName:Warm Keys*",
                                        "ChangeCurrentInstrumentName:" +
                                            GetInstrumentDisplayName(GetThisInstrumentId())}));
    mPresets.SetModified(false);
    mToolbar->OnCurrentPresetChanged();
    EXPECT_EQ(mToolbar->GetPresetButton()->GetText(), "Warm Keys");
    // The load signals come before the names, so a listener hears that the load is over before the
    // new caption reaches it.
    EXPECT_EQ(signals.Take(),
              (std::vector<std::string>{"StopLoadPreset", "LoadPreset", "LoadPresetFromPlaylist:0",
                                        "LoadAnyPreset", "ChangeCurrentPresetName:Warm Keys",
                                        "ChangeCurrentInstrumentName:" +
                                            GetInstrumentDisplayName(GetThisInstrumentId())}));
    // A Single is no Multi: part 2 is off; a Multi of two parts asks its
    // second part, the hot-swap slot and a requested new preset.
    mToolbar->UpdatePart2Active();
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"Part2_Active:0"}));
    PresetData& current = mPresets.mPresetState.mPreset;
    // Makes the current preset a Multi; with the mode left as it was, part 2 would be reported as
    // off whatever its parts are.
    current.mId.mMode = 1;
    struct SPart2
    {
        size_t mChildren;
        int32_t mSecondInstrument;
        int32_t mHotswap;
        bool mNewPreset;
        std::vector<std::string> mHeard;
    };
    // With two parts, any one of three things turns part 2 on: an instrument other than 0 in the
    // second part, hot-swap slot 2, or a new preset. With three parts nothing is sent at all, not
    // even "Part2_Active:0".
    for (const SPart2& c :
         {SPart2{2, 0, 0, false, {"Part2_Active:0"}}, SPart2{2, 5, 0, false, {"Part2_Active:1"}},
          SPart2{2, 0, 2, false, {"Part2_Active:1"}}, SPart2{2, 0, 0, true, {"Part2_Active:1"}},
          SPart2{3, 5, 0, false, {}}})
    {
        SCOPED_TRACE(c.mChildren);
        current.mChildren.assign(c.mChildren, Identity("Part"));
        // Index 1 exists because no case has fewer than two children.
        current.mChildren[1].mInstrumentId = c.mSecondInstrument;
        mController->SetHotswapSlotValue(c.mHotswap);
        mToolbar->SetNewPresetLoaded(c.mNewPreset);
        // Goes through the pointer the controller holds, the way a finished load reaches the
        // toolbar.
        mController->GetPresetToolbar()->RefreshAfterPresetLoad();
        EXPECT_EQ(signals.Take(), c.mHeard);
    }
    // The manager's own notification reaches it as a listener.
    EXPECT_EQ(mPresets.GetListeners().count(mToolbar), 1U);
}

TEST_F(PresetToolbar, LoadResultsShowTheirMessageOnlyWhileVisible)
{
    ASSERT_EQ(Build(), "");
    SignalLog signals(*mToolbar);
    struct SCase
    {
        int32_t mResult;
        bool mVisible;
        std::string mMessage;
    };
    // Results 1 to 3 each have their own text and stay silent while the toolbar is hidden. Result
    // 7 shows nothing although the toolbar is visible, so an unknown result is not reported as one
    // of the known errors.
    for (const SCase& c : {SCase{1, true, "Error | The preset can't be found."},
                           SCase{2, true,
                                 "Error | This preset can't be opened in this version of Corvana.\nPlease "
                                 "update to the latest version."},
                           SCase{3, true, "Error | This preset file is damaged and can't be opened."},
                           SCase{1, false, ""}, SCase{2, false, ""}, SCase{3, false, ""}, SCase{7, true, ""}})
    {
        SCOPED_TRACE(c.mResult);
        // Closes the message of the case before, which would otherwise be read as the result of a
        // silent case.
        mPopup->CloseComponent({});
        mToolbar->setVisible(c.mVisible);
        mController->GetPresetToolbar()->ShowLoadResult(c.mResult);
        EXPECT_EQ(Message(), c.mMessage);
    }
    EXPECT_TRUE(signals.Take().empty());
    mToolbar->setVisible(true);
    mToolbar->GetNextButton()->SetToggleState(true);
    // Result 0 is the success case: it releases the next button and announces the start of the
    // load, where the results above sent no signal.
    mToolbar->ShowLoadResult(0);
    EXPECT_FALSE(mToolbar->GetNextButton()->GetToggleState());
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"StartLoadPreset"}));

    // The bank tools' messages use the same popup.
    mToolbar->ShowMessage("Check", "WELL DONE !");
    EXPECT_EQ(Message(), "Check | WELL DONE !");
}

TEST_F(PresetToolbar, AClosedCatalogueShowsTheCorruptedFilesMessage)
{
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(Message(), "") << "an open catalogue shows nothing";
    // Without the database library the catalogue cannot open.
    struct SLibraryGuard
    {
        // The name is reset in the destructor, so later tests get the real library back even when
        // an assertion leaves this test early.
        SLibraryGuard() { Database::SetSystemLibraryNameForTesting("libcorvana-no-such-sqlite.so.0"); }
        ~SLibraryGuard() { Database::SetSystemLibraryNameForTesting(""); }
    } guard;
    // The toolbar is registered with the present controller, so the page goes first and only then
    // is that controller replaced.
    mRoot.ClearChildren();
    mPresets.SetPresetBrowserController(std::make_unique<PresetBrowserController>(
        mFolders.mTemp.MakeFolder("closed") + "/db.db3", &mPresets, std::vector<std::string>{"Corvana"}));
    // The manager owns the new controller, so the fixture's pointer has to be fetched again before
    // Build and the checks use it.
    mController = dynamic_cast<PresetBrowserController*>(&mPresets.GetPresetBrowserController());
    ASSERT_FALSE(mController->GetModel().GetDatabase().IsLoaded());
    ASSERT_EQ(Build(), "");
    // No test code asks for this message: building the toolbar over a catalogue that did not load
    // is enough to show it.
    EXPECT_EQ(Message(), "Error | Some critical files are corrupted. Please reinstall your plugin.");
}

TEST_F(PresetToolbar, PartCopyAsksAndRemovesOnlyItsOwnFile)
{
    ASSERT_EQ(Build(), "");
    const std::string tmp = GetPresetsRootFolder() + "/tmp";
    fs::create_directories(tmp);
    // A second file in the same tmp folder shows that ending a copy removes one file and does not
    // empty the folder.
    const std::string kept = tmp + "/store-download.svpreset";
    std::ofstream(kept) << "the store's file";
    const auto copy = Ui::SlotOf<void(int)>(*mToolbar, "CopySlot");

    // Part 0 is no source for a copy: nothing is written and no question is asked.
    copy(0);
    EXPECT_TRUE(mPresets.mWrittenSlots.empty());
    EXPECT_EQ(Message(), "");

    struct SCase
    {
        int32_t mPart;
        size_t mButton;
        int32_t mDestination;
    };
    // Part 1 is copied to 2 and part 2 to 1. Both buttons are tried, because the temporary file
    // has to go whichever answer is given.
    for (const SCase& c : {SCase{1, 1, 2}, SCase{2, 0, 1}, SCase{1, 0, 2}})
    {
        SCOPED_TRACE(c.mPart);
        copy(c.mPart);
        EXPECT_EQ(mToolbar->GetWorkingSlot(), c.mDestination);
        EXPECT_EQ(Message(),
                  "Copy to other part ? | Are you sure you want to copy the preset Warm Keys to the "
                  "other part ?");
        // Read before the click, so the check afterwards still knows which file to look for.
        const std::string file = mToolbar->GetCopyFilePath();
        EXPECT_TRUE(fs::exists(file));
        ClickMessageButton(c.mButton);
        EXPECT_FALSE(mPopup->isVisible());
        EXPECT_FALSE(fs::exists(file)) << "the copy file goes";
        EXPECT_TRUE(fs::exists(kept)) << "every other file of tmp stays";
        EXPECT_EQ(mPresets.mPresetState.mPreset.mId.mName, "Warm Keys") << "the current preset stays";
    }
    // A failed write ends the copy without a message.
    mPresets.mWriteCopy = false;
    // The slot is requested but no file is written, so there is nothing to confirm and the
    // question must not appear.
    copy(1);
    EXPECT_EQ(Message(), "");
    // A copy path outside the preset root's tmp folder is never removed.
    const std::string outside = mFolders.mTemp.Path() + "/elsewhere.svpreset";
    std::ofstream(outside) << "x";
    EXPECT_FALSE(mToolbar->OnCopySlotCancelled());
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(PresetToolbar, LoadRequestsOfAPartToolbarAndTheMainOne)
{
    ASSERT_EQ(Build(), "");
    CatalogueTest::LogSink log;
    // The last argument is the part number. This toolbar stands outside the page, and creating it
    // must not replace the main one in the controller.
    BrowserToolbarPreset part("Part Toolbar", mPresets, "", 1);
    EXPECT_EQ(mController->GetPresetToolbar(), mToolbar) << "only the main toolbar registers";
    const auto load = Ui::SlotOf<void(const std::string&, int)>(part, "NewPresetToLoad");
    load("", 0);
    EXPECT_FALSE(log.Contains("hands its load")) << log.Text();
    // An empty path ends the request early: it is not handed on, and no preset is left pending.
    EXPECT_TRUE(mPresets.GetPresetLoader().GetPendingPreset().mId.mName.empty());
    load("Night Drive/Standard/Missing", 0);
    EXPECT_TRUE(log.Contains("the toolbar of part 1 hands its load to the main browser")) << log.Text();

    // The hot-swap slot, set and reset through the main toolbar.
    Ui::SlotOf<void(int)>(*mToolbar, "SetHotswappedSlot")(2);
    EXPECT_EQ(mController->GetHotswapSlot(), 2);
    Ui::SlotOf<void()>(*mToolbar, "ResetHotswap")();
    EXPECT_EQ(mController->GetHotswapSlot(), 0);
    Ui::SlotOf<void(int)>(*mToolbar, "SetHotswappedSlot")(2);
    // Resetting a single slot with 0 also ends the hot-swap, with the same result as ResetHotswap.
    Ui::SlotOf<void(int)>(*mToolbar, "ResetSlot")(0);
    EXPECT_EQ(mController->GetHotswapSlot(), 0);
}

// A click on "next" shows the next name at once and loads that preset only
// when the reload timer has run in the message loop.
TEST_F(PresetToolbar, NextClickLoadsTheNextPresetOnceTheReloadTimerHasRun)
{
    const int32_t own = GetThisInstrumentId();
    // The instrument and its variations are made known to the catalogue before presets of that
    // instrument are added.
    mController->InsertOrReplaceInstrument(static_cast<uint32_t>(own));
    mController->RegisterInstrumentVariations();
    for (const char* name : {"Alpha", "Beta"})
    {
        PresetData preset;
        preset.mId = Identity(name);
        preset.mParamValues["Volume"] = 0.5F;
        const std::string path = mFolders.mRoot + "/Night Drive/Standard/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // Real files are written because the delayed load reads the preset from disk, not from the
        // catalogue.
        ASSERT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 10, true);
    }
    ASSERT_EQ(Build(), "");
    mController->UpdateSmartFilledControllers(false);
    // Fills the result list; until it is filled there is no row for SelectResultAtIndex to select.
    mController->filterResultList(true, false);
    ASSERT_EQ(mController->GetResults().size(), 2U);
    // Starts on the first of two rows, Alpha, so one step forward has exactly one possible target,
    // Beta.
    ASSERT_TRUE(mController->SelectResultAtIndex(0));
    Click(*mToolbar->GetNextButton());
    EXPECT_EQ(mController->GetModel().mCurrentId.mName, "Beta");
    EXPECT_EQ(mToolbar->GetPresetButton()->GetText(), "Beta");
    // The list and the caption have moved on already, yet no load has begun, because the message
    // loop has not run since the click.
    EXPECT_TRUE(mPresets.mLoaded.empty());
    EXPECT_TRUE(Ui::RunDispatchLoopUntil([&] { return !mPresets.mLoaded.empty(); }, 5000));
    // Once: the timer stopped itself.
    Ui::RunDispatchLoop(400);
    // A timer still running during the extra 400 ms would have added a second "Beta".
    EXPECT_EQ(mPresets.mLoaded, std::vector<std::string>{"Beta"});
}

TEST_F(PresetToolbar, TearDownWithdrawsTheToolbarFromTheController)
{
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(mController->GetPresetToolbar(), mToolbar);
    // The toolbar is registered in three places: as the controller's toolbar, as the playlists'
    // preset saver and as a listener of the manager. Each has to be cleared, or a pointer to a
    // destroyed object stays behind.
    EXPECT_EQ(mController->GetPlaylists().GetPresetSaver(), mToolbar);
    mRoot.ClearChildren();
    mBuilder.reset();
    EXPECT_EQ(mController->GetPresetToolbar(), nullptr);
    EXPECT_EQ(mController->GetPlaylists().GetPresetSaver(), nullptr);
    EXPECT_TRUE(mPresets.GetListeners().empty());
    // A load through the controller now runs without a toolbar.
    EXPECT_NO_FATAL_FAILURE(mController->LoadPresetFile(0, "Night Drive/Standard/Missing", true));
}

// Closes the editor while its menu shows, as a host may, then answers the
// first item.
class ClosingMenuRunner : public DeclarativeUI::IMenuRunner
{
public:
    // Installs itself by address as the menu runner for as long as it lives. Copies are ruled out
    // below, since destroying one would uninstall the runner still in use.
    explicit ClosingMenuRunner(std::function<void()> close) : mClose(std::move(close)) { Install(this); }
    ~ClosingMenuRunner() override { Install(nullptr); }
    ClosingMenuRunner(const ClosingMenuRunner&) = delete;
    ClosingMenuRunner& operator=(const ClosingMenuRunner&) = delete;
    // The editor is destroyed inside this call, so the toolbar code that asked for the menu gets
    // its answer when its own object no longer exists.
    int Show(const juce::PopupMenu& /*menu*/, juce::Component* /*target*/) override
    {
        ++mShown;
        mClose();
        return 1;
    }
    int mShown = 0;

private:
    std::function<void()> mClose;
};

// Runs the same sequence for the preset menu and the type menu. Each round builds again, because
// the one before destroyed the page in the middle of the click.
TEST_F(PresetToolbar, MenusThatOutliveTheEditorTouchNothingAfterwards)
{
    SPresetResultRow row;
    row.mId = Identity("Warm Keys");
    row.mFilePath = mFolders.mRoot + "/Warm Keys";
    for (const char* which : {"preset", "type"})
    {
        ASSERT_EQ(Build(), "");
        // Gives the preset menu a row, so that the answer 1 names a real item. A load that
        // followed from it would show in mLoaded.
        mController->GetModel().mResultRows = {row};
        Button* button =
            std::string(which) == "preset" ? mToolbar->GetPresetButton() : mToolbar->GetTypeButton();
        ClosingMenuRunner runner(
            [this]
            {
                mRoot.ClearChildren();
                mBuilder.reset();
                mToolbar = nullptr;
            });
        // Turns null when the button is deleted. The menu may open on the press or on the release,
        // so the release is sent only while the button still exists.
        const juce::Component::SafePointer<Button> pressed(button);
        button->mouseDown(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
        if (pressed != nullptr)
        {
            button->mouseUp(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
        }
        EXPECT_EQ(pressed, nullptr) << which;
        // Without this count the test could pass because no menu opened and nothing was closed.
        EXPECT_EQ(runner.mShown, 1) << which;
        EXPECT_EQ(mController->GetPresetToolbar(), nullptr) << which;
        // The answer named an item, but with the toolbar gone it must not lead to a load.
        EXPECT_TRUE(mPresets.mLoaded.empty()) << which;
    }
}

// The bar as a musician sees it.
TEST_F(PresetToolbar, Picture)
{
    ASSERT_EQ(Build(), "");
    mPresets.SetModified(true);
    mToolbar->OnCurrentPresetChanged();
    const juce::Image image = Ui::Render(*mToolbar, 2.0f);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/preset_toolbar.png");
    // A bar that was not drawn would have only one colour or very few, so a low bound is enough
    // and does not depend on exact shades.
    EXPECT_GT(Ui::DistinctColours(image), 8);
    // The name field is darker than the buttons around it, and its text is drawn.
    const juce::Rectangle<int> name = mToolbar->GetPresetButton()->getBoundsInParent() * 2;
    // The image was rendered at scale 2, so the bounds are doubled. Taking 6 pixels off each side
    // removes the field's edge, and the colours left come from the text and its background.
    const juce::Image field = image.getClippedImage(name.reduced(6));
    EXPECT_GT(Ui::DistinctColours(field), 3) << "the preset's name is drawn";
}

// The settings button's menu, through JUCE's menu, exports the current preset:
// the chosen bundle holds it and reads back as that preset.
TEST_F(PresetToolbar, SettingsButtonExportsTheCurrentPresetToABundle)
{
    ASSERT_EQ(Build(), "");
    // Two values with no special meaning, there to be compared after the bundle has been read
    // back.
    mPresets.mPresetState.mPreset.mParamValues["Tuning"] = 0.25F;
    mPresets.mPresetState.mPreset.mParamValues["Dynamics"] = 0.8F;
    Ui::ScriptedMenuRunner menus;
    // Menu choice and file answer are both set before the click, because the click starts the
    // whole chain and nothing can be answered later.
    menus.Choose("Export Preset...");
    const std::string bundle = mFolders.mTemp.Path() + "/Warm Keys export.svpreset";
    mPicker.Answer(bundle);
    Click(*mToolbar->GetSettingsButton());
    // The result is not checked here: the assertions that follow tell whether the menu, the file
    // request or the file itself was missing.
    Ui::RunDispatchLoopUntil([&] { return !mPicker.mAsked.empty() && fs::exists(bundle); }, 5000);
    ASSERT_EQ(menus.Count(), 1U) << "the settings button showed no menu";
    ASSERT_EQ(mPicker.mAsked.size(), 1U) << "no file was asked for";
    EXPECT_TRUE(mPicker.mAsked[0].save);
    EXPECT_TRUE(mPicker.mAsked[0].warnOverwrite);
    // The title names the preset by its bank, pack and name, so the user can see which preset is
    // about to be written.
    EXPECT_EQ(mPicker.mAsked[0].title, "Export Preset User/Night Drive/Warm Keys");
    // The offered file lies in a folder that exists (this home has no
    // documents folder), so accepting it as offered can succeed.
    EXPECT_TRUE(fs::is_directory(fs::path(mPicker.mAsked[0].start).parent_path())) << mPicker.mAsked[0].start;
    ASSERT_TRUE(fs::is_regular_file(bundle));
    std::vector<PresetData> presets;
    SPlaylists playlists;
    // Reads the bundle back through the manager's own import, so the test does not depend on the
    // layout of the file.
    ASSERT_TRUE(mPresets.Import(bundle, presets, playlists));
    ASSERT_EQ(presets.size(), 1U);
    EXPECT_EQ(presets[0].mId.mName, "Warm Keys");
    EXPECT_EQ(presets[0].mId.mPack, "Night Drive");
    EXPECT_EQ(presets[0].mId.mType, "Standard");
    EXPECT_EQ(presets[0].mParamValues, mPresets.mPresetState.mPreset.mParamValues);
    EXPECT_TRUE(playlists.mPlaylists.empty());
    // The button was turned on by the click and has to be off again after the menu, or the next
    // click would only turn it off and open nothing.
    EXPECT_FALSE(mToolbar->GetSettingsButton()->GetToggleState());
    EXPECT_EQ(Message(), "") << "the export left a message open";
}

} // namespace
