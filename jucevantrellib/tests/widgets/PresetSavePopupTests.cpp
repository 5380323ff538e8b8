// The save popup built from the product's fragment over a real catalogue:
// what it shows for a save, what it refuses, what it asks, and which keys
// and clicks save, stay or close.
#include "widgets/PresetSavePopup.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"
#include "widgets/SmartFilledVariants.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// The raw literal stops inside the filename attribute, and the fragment's name and the closing
// quote are appended to it. The message popup, when wanted, becomes a sibling of the save popup in
// the same components element.
std::string Description(const std::string& fragment, bool withMessagePopup)
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="800" h="600" bg-color="FF141619">
    <xmlfile_component title="Save" filename=")") +
           fragment + "\"/>\n" + (withMessagePopup ? Ui::kMessagePopupXml : "") +
           "\n  </components>\n</rootnode>\n";
}

// Keeps copies of the validated identities and counts the closings. A successful save closes the
// popup as well, so it adds to both. Assigning a new Recorder clears the record but keeps the
// object's address, so a popup that already holds the pointer goes on reporting to it.
struct Recorder : SavePopupListener
{
    void OnSavePopupValidated(PresetDataId& id) override { mValidated.push_back(id); }
    void OnSavePopupClosed() override { ++mClosed; }
    std::vector<PresetDataId> mValidated;
    int mClosed = 0;
};

// Drives a real save popup built from XML, with fake managers around it. A test calls Build first,
// then Open, then Fill, and finally TrySave or one of the click helpers. mPopup may be used only
// after Build has returned an empty text.
class SavePopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is kept for direct access, while ownership passes to mPresets a few
        // lines below. mController must not be deleted here.
        mController = CatalogueTest::IdleController(mFolders).release();
        mController->InsertPacks({{"Night Drive", false}, {"Studio Set", false}, {"Factory", true}});
        mController->InsertTypes({"Standard", "Processed"});
        mPresets.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mController));
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mRoot.setSize(800, 600);
    }
    // mListener is declared after mBuilder and would be destroyed before it. Dropping the builder
    // here makes sure the popup is gone while the listener it points to still exists.
    void TearDown() override { mBuilder.reset(); }

    // Builds the description; empty text when it built, else the error.
    std::string Build(const std::string& fragment = "gui_xml/corvana-save-popup.xml",
                      bool withMessagePopup = true)
    {
        // The description is written under the same file name each time, so a rebuild reads the
        // new text. When the build fails the function returns before mPopup is assigned, and the
        // pointer must then not be used.
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        if (!mBuilder->BuildUI(mFiles.Write("save_gui.xml", Description(fragment, withMessagePopup)), "",
                               false))
        {
            return mBuilder->GetLastError();
        }
        // The cast gives null both when the component is absent and when it has another class; the
        // two cases share one error text.
        mPopup = dynamic_cast<PresetSavePopup*>(mBuilder->GetComponent(PresetSavePopup::kName));
        return mPopup != nullptr ? std::string() : "no PresetSavePopup";
    }

    // A baseline identity whose type, author, comment and characteristic are fixed, so that tests
    // can compare against literal text. The instrument id is not a constructor argument and has to
    // be set afterwards.
    PresetDataId Identity(const std::string& pack, const std::string& name) const
    {
        PresetDataId id(pack, name, "Standard", "Ann", 0);
        id.mInstrumentId = GetThisInstrumentId();
        id.mComment = "Soft keys.";
        id.mCharacteristics = {"Mellow"};
        return id;
    }

    // Prepares and opens the popup as the toolbar does.
    void Open(const PresetDataId& id, int32_t slot = 0)
    {
        mPopup->PrepareSave(id, &mListener, slot);
        mPopup->OpenComponent({});
    }

    // Overwrites the five text fields, so it must come after Open, whose PrepareSave fills them
    // from the identity. Leaving out the comment empties that box. The characteristics are not
    // touched and keep what PrepareSave selected.
    void Fill(const std::string& name, const std::string& author, const std::string& pack,
              const std::string& type, const std::string& comment = "")
    {
        mPopup->GetNameBox()->SetText(name);
        mPopup->GetAuthorBox()->SetText(author);
        mPopup->GetPackSelector()->SetText(pack);
        mPopup->GetTypeSelector()->SetText(type);
        mPopup->GetCommentBox()->SetText(comment);
    }

    // The shown message as "title | message", or "" when none shows.
    std::string Message() const
    {
        MessagePopup* message = mPopup->GetMessagePopup();
        // isVisible reads the message popup's own flag and ignores its parents, so the result does
        // not depend on the window being on screen.
        if (!message->isVisible())
        {
            return {};
        }
        return message->GetTitle()->GetText() + " | " + message->GetMessage()->GetText();
    }

    // Calls the popup's click handler directly instead of sending mouse events to the button. In
    // the overwrite question, index 0 is Ok and index 1 is Cancel.
    void ClickMessageButton(size_t index)
    {
        Button* button = mPopup->GetMessagePopup()->GetButton(index);
        mPopup->GetMessagePopup()->onSmartComponentClicked(button,
                                                           Ui::MouseEventAt(*button, 4, 4, Ui::LeftButton()));
    }

    void Click(Button* button)
    {
        mPopup->onSmartComponentClicked(button, Ui::MouseEventAt(*button, 4, 4, Ui::LeftButton()));
    }

    // A user preset of the catalogue, with its file.
    void AddUserPreset(const PresetDataId& id)
    {
        PresetData preset;
        preset.mId = id;
        const std::string root = GetPresetsRootFolder() + "/" + GetInstrumentFullName(GetThisInstrumentId());
        // The file is written first and the catalogue row added after it, both from the same root,
        // so that the row's path leads to the file. A failed assertion leaves this helper only;
        // the calling test runs on.
        ASSERT_TRUE(SaveToFile(preset, root));
        mController->addOrUpdatePreset(id, GetPresetFilePath(id, root), 1, true);
    }

    CatalogueTest::Folders mFolders;
    Ui::DescriptionFixture mFiles;
    // Owned by mPresets once SetUp has handed it over.
    PresetBrowserController* mController = nullptr;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    PresetSavePopup* mPopup = nullptr;
    Recorder mListener;
};

TEST_F(SavePopup, EveryChildAndTheMessagePopupAreMandatory)
{
    const std::string fragment = Vantrel::TestSupport::TempFolder::ReadFile(
        Ui::UiResourcesFolder() + "/gui_xml/corvana-save-popup.xml");
    ASSERT_FALSE(fragment.empty());
    // The broken copies are found in a folder of their own.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(mFiles.Path("broken") + "/");
    for (const char* child : {"Save Buttons Ok", "Save Viewer Characteristics", "Toolbar_Save_Title"})
    {
        SCOPED_TRACE(child);
        std::string broken = fragment;
        // The search includes title=" and the closing quote, so a longer title that merely starts
        // with the same words does not match.
        const std::size_t at = broken.find(std::string("title=\"") + child + "\"");
        ASSERT_NE(at, std::string::npos);
        // The replaced length is 7 for title=", the child's name, and 1 for the closing quote. For
        // "Save Buttons Ok" that is 7 + 15 + 1 = 23 characters. Each pass starts from a fresh copy
        // of the fragment, so exactly one child is missing at a time.
        broken.replace(at, 7 + std::string(child).size() + 1, std::string("title=\"Renamed ") + child + "\"");
        mFiles.Write("broken/broken-save-popup.xml", broken);
        const std::string error = Build("broken-save-popup.xml");
        EXPECT_NE(error.find("Missing mandatory button in PresetSavePopup"), std::string::npos) << error;
    }
    EXPECT_NE(
        Build("gui_xml/corvana-save-popup.xml", false).find("Mandatory component MessagePopup not found"),
        std::string::npos);
    // The untouched fragment builds in the same fixture after four failed builds, which ties those
    // errors to the removed parts.
    EXPECT_EQ(Build(), "");
    EXPECT_FALSE(mPopup->isVisible()) << "hidden after the build";
}

TEST_F(SavePopup, PrepareSaveShowsThePresetsFields)
{
    ASSERT_EQ(Build(), "");
    struct SCase
    {
        const char* mPack;
        bool mSoundDesign;
        int32_t mSlot;
        const char* mShownPack;
        std::string mTitle;
    };
    // Slot 0 gets the plain title. Slot 1 is the first part and takes the affix with index 0, so
    // the index is the slot number less one.
    const std::string part = GetSlotParameterAffixes(0, GetThisInstrumentId()).second;
    // A pack the catalogue does not know, such as Elsewhere, is shown as User. So is a factory
    // pack, unless sound design is on. The same popup serves all five cases, so each PrepareSave
    // must also replace what the previous one left behind.
    for (const SCase& c :
         {SCase{"Night Drive", false, 0, "Night Drive", "Save As"},
          SCase{"Elsewhere", false, 0, "User", "Save As"}, SCase{"Factory", false, 0, "User", "Save As"},
          SCase{"Factory", true, 0, "Factory", "Save As"},
          SCase{"Studio Set", false, 1, "Studio Set", "Save As (" + part + ")"}})
    {
        SCOPED_TRACE(c.mPack);
        mPresets.mSoundDesign = c.mSoundDesign;
        PresetDataId id = Identity(c.mPack, "Warm Keys");
        // A value other than 0 is planted here so that the check on the prepared identity can show
        // it being cleared.
        id.mPlaylistPreset = 3;
        mPopup->PrepareSave(id, &mListener, c.mSlot);
        EXPECT_EQ(mPopup->GetPackSelector()->GetText(), c.mShownPack);
        EXPECT_EQ(mPopup->GetTitleButton()->GetText(), c.mTitle);
        EXPECT_EQ(mPopup->GetNameBox()->GetText(), "Warm Keys");
        EXPECT_EQ(mPopup->GetAuthorBox()->GetText(), "Ann");
        EXPECT_EQ(mPopup->GetTypeSelector()->GetText(), "Standard");
        EXPECT_EQ(mPopup->GetCommentBox()->GetText(), "Soft keys.");
        EXPECT_EQ(mPopup->GetPreparedId().mPlaylistPreset, 0);
        EXPECT_EQ(mPopup->GetListener(), &mListener);
    }
    // The instrument's characteristics, then the list's own "add" entry; the
    // preset's own are selected.
    const auto names = mPopup->GetCharacteristics()->GetAllNames();
    // At least two names are needed for the checks below: the preset's own Mellow and the closing
    // " + " entry.
    ASSERT_GE(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Mellow"), names.end());
    EXPECT_EQ(names.back(), " + ");
    EXPECT_EQ(mPopup->GetCharacteristics()->GetSelectedNames(), (std::vector<std::string>{"Mellow"}));
    // Nothing in this test opens the popup, so the name editor is up without OpenComponent.
    EXPECT_TRUE(mPopup->GetNameBox()->IsEditorShown());
}

TEST_F(SavePopup, TrySaveRefusesAsATable)
{
    ASSERT_EQ(Build(), "");
    struct SCase
    {
        const char* mName;
        const char* mAuthor;
        const char* mPack;
        const char* mType;
        bool mSoundDesign;
        const char* mMessage; // "" when the save goes ahead
    };
    // The fields are checked in the order name, author, bank, type, and the first problem is the
    // one reported: the first row leaves all four blank and hears only about the name. Blanks
    // count as missing. Trailing blanks are cut before the comparison, so ". " is refused as "."
    // and "Factory " as "Factory". The reserved name matches in any letter case and is allowed
    // only in sound design. The last row shows that a bank new to the catalogue is accepted.
    const SCase cases[] = {
        {"   ", "", "", "", false, "Missing information | Preset Name's name is mandatory."},
        {"Keys", " ", "", "", false, "Missing information | Author's name is mandatory."},
        {"Keys", "Ann", "", "", false, "Missing information | Bank's name is mandatory."},
        {"Keys", "Ann", "Mine", "  ", false, "Missing information | Type's name is mandatory."},
        {"..", "Ann", "Mine", "Standard", false, "Invalid name | Preset name is not allowed."},
        {". ", "Ann", "Mine", "Standard", false, "Invalid name | Preset name is not allowed."},
        {"Keys", "Ann", "..", "Standard", false, "Invalid name | Bank name is not allowed."},
        {"Keys", "Ann", "fACTORY", "Standard", false, "Reserved bank name | fACTORY is a reserved bank name"},
        {"Keys", "Ann", "Factory ", "Standard", false,
         "Reserved bank name | Factory is a reserved bank name"},
        {"Keys", "Ann", "Factory", "Standard", true, ""},
        {"Keys", "Ann", "Mine", "Standard", false, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mName) + "/" + c.mPack);
        // Set before Open, because PrepareSave already looks at it when it picks the bank to show.
        mPresets.mSoundDesign = c.mSoundDesign;
        mListener = Recorder();
        Open(Identity("Mine", "Old"));
        Fill(c.mName, c.mAuthor, c.mPack, c.mType);
        mPopup->TrySave();
        EXPECT_EQ(Message(), c.mMessage);
        EXPECT_EQ(mListener.mValidated.size(), std::string(c.mMessage).empty() ? 1u : 0u);
        EXPECT_EQ(mPopup->isVisible(), !std::string(c.mMessage).empty()) << "a refusal keeps the popup open";
        // Both popups are closed whatever the outcome, so that a refused case leaves nothing
        // visible for the next one. The closings this reports are dropped when the listener is
        // replaced.
        mPopup->GetMessagePopup()->CloseComponent({});
        mPopup->CloseComponent({});
    }
}

TEST_F(SavePopup, AValidatedSaveCarriesTheTrimmedFields)
{
    ASSERT_EQ(Build(), "");
    Open(Identity("Mine", "Old"));
    Fill("Warm Keys  ", " Ann  ", "Night Drive ", "Processed ", "  Two spaces kept.  ");
    // The new selection replaces Mellow, which PrepareSave had selected, so only Bright may
    // arrive.
    mPopup->GetCharacteristics()->SetSelectedNames({"Bright"}, false);
    mPopup->TrySave();
    ASSERT_EQ(mListener.mValidated.size(), 1u);
    // Refers into the listener's vector, so no further save may happen while it is in use.
    const PresetDataId& id = mListener.mValidated[0];
    EXPECT_EQ(id.mName, "Warm Keys");
    EXPECT_EQ(id.mSoundDesigner, " Ann") << "leading spaces stay";
    EXPECT_EQ(id.mPack, "Night Drive");
    EXPECT_EQ(id.mType, "Processed");
    EXPECT_EQ(id.mComment, "  Two spaces kept.  ");
    EXPECT_EQ(id.mCharacteristics, (std::vector<std::string>{"Bright"}));
    // Sound design is off in this test; the next test shows that this flag follows that mode.
    EXPECT_FALSE(id.mFactory);
    EXPECT_GT(id.mTimeLastSave, 0u);
    EXPECT_EQ(id.mInstrumentId, GetThisInstrumentId());
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mListener.mClosed, 1);
}

TEST_F(SavePopup, AnExistingPresetIsOnlyReplacedAfterOk)
{
    ASSERT_EQ(Build(), "");
    PresetDataId stored = Identity("Night Drive", "Warm Keys");
    AddUserPreset(stored);
    // The same name is stored a second time as a factory preset, so both a user save and a sound
    // design save find something to overwrite.
    stored.mFactory = true;
    AddUserPreset(stored);
    CatalogueTest::LogSink log("preset info\n");
    const std::string tail = ". Are you sure you want to overwrite it ? This operation can not be reverted.";
    struct SCase
    {
        bool mSoundDesign;
        bool mSavingFactory; // the preset being saved is a factory one
        std::string mMessage;
    };
    // The question depends on the mode and on the origin of the preset being saved. A user save
    // meets the user preset. A sound design save lands on the factory preset, and coming from a
    // user preset it gets the stronger warning about erasing it.
    for (const SCase& c :
         {SCase{false, false, "Overwrite existing file ? | The preset you chose already exists" + tail},
          SCase{true, false,
                "Overwrite Factory file ? | You are trying to save a modified USER preset under a FACTORY "
                "preset "
                "with the SAME PRESET and BANK name. This will erase the FACTORY preset" +
                    tail},
          SCase{true, true,
                "Overwrite existing file ? | The preset you chose already exists (FACTORY)" + tail}})
    {
        SCOPED_TRACE(c.mMessage);
        mPresets.mSoundDesign = c.mSoundDesign;
        mListener = Recorder();
        PresetDataId saving = Identity("Night Drive", "Old");
        // Must be set before Open, which hands the identity to the popup.
        saving.mFactory = c.mSavingFactory;
        Open(saving);
        Fill("Warm Keys", "Ann", "Night Drive", "Standard");
        mPopup->TrySave();
        EXPECT_EQ(Message(), c.mMessage);
        // Cancel: nothing saved, the popup stays with the typed name.
        ClickMessageButton(1);
        EXPECT_EQ(Message(), "");
        EXPECT_TRUE(mListener.mValidated.empty());
        EXPECT_TRUE(mPopup->isVisible());
        EXPECT_EQ(mPopup->GetNameBox()->GetText(), "Warm Keys");
        EXPECT_TRUE(log.Contains("save action canceled by the user to not overwrite another preset "));
        // Ok: saved and closed.
        mPopup->TrySave();
        // The second TrySave runs without filling the boxes again, so it relies on Cancel having
        // kept the typed values.
        ClickMessageButton(0);
        ASSERT_EQ(mListener.mValidated.size(), 1u);
        EXPECT_EQ(mListener.mValidated[0].mName, "Warm Keys");
        // The stored flag follows the mode and not the origin: the second case starts from a user
        // preset and still ends as a factory one.
        EXPECT_EQ(mListener.mValidated[0].mFactory, c.mSoundDesign);
        EXPECT_FALSE(mPopup->isVisible());
    }

    // A file the catalogue does not know (another letter case, say): refused.
    mPresets.mSoundDesign = false;
    mListener = Recorder();
    const PresetDataId stray = Identity("Night Drive", "Stray Keys");
    PresetData preset;
    preset.mId = stray;
    // Writes the file without adding a catalogue row, unlike AddUserPreset, so that disk and
    // catalogue disagree.
    ASSERT_TRUE(
        SaveToFile(preset, GetPresetsRootFolder() + "/" + GetInstrumentFullName(GetThisInstrumentId())));
    Open(Identity("Night Drive", "Old"));
    Fill("Stray Keys", "Ann", "Night Drive", "Standard");
    mPopup->TrySave();
    EXPECT_EQ(Message(), "Overwriting (Case-Sensitive) | You are trying to update to an existing preset.\n"
                         "Operation not permitted.");
    // The same button index that confirms an overwrite merely dismisses the message here.
    ClickMessageButton(0);
    EXPECT_TRUE(mListener.mValidated.empty());
    EXPECT_TRUE(mPopup->isVisible());
}

TEST_F(SavePopup, KeysClicksAndTheNameFocus)
{
    ASSERT_EQ(Build(), "");
    Open(Identity("Night Drive", "Warm Keys"));
    EXPECT_TRUE(mPopup->isVisible());

    // A click beside the popup keeps it; Return in a selector saves nothing.
    mPopup->onSmartComponentClicked(mPopup->GetBackdrop(),
                                    Ui::MouseEventAt(*mPopup->GetBackdrop(), 4, 4, Ui::LeftButton()));
    EXPECT_TRUE(mPopup->isVisible());
    // Return can be reported by a selector itself or by the text box inside it, so one of each is
    // sent.
    mPopup->onSmartComponentReturnKeyPressed(mPopup->GetPackSelector());
    mPopup->onSmartComponentReturnKeyPressed(mPopup->GetTypeSelector()->GetTextBox());
    EXPECT_TRUE(mListener.mValidated.empty());

    // The name editor is shown half a second after opening.
    mPopup->GetNameBox()->ShowEditor(false);
    // The editor was hidden by hand just before, since PrepareSave already shows it. Only the
    // delayed call can bring it back, and the limit of 3000 ms leaves ample room for the half
    // second.
    EXPECT_TRUE(Ui::RunDispatchLoopUntil([this] { return mPopup->GetNameBox()->IsEditorShown(); }, 3000));

    // Escape closes and tells the listener.
    EXPECT_TRUE(mPopup->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mListener.mClosed, 1);
    EXPECT_TRUE(mListener.mValidated.empty());

    // Return in the name box saves; Cancel closes without a save.
    Open(Identity("Night Drive", "Brand New"));
    mPopup->onSmartComponentReturnKeyPressed(mPopup->GetNameBox());
    // No preset named Brand New is stored, so the save goes through without a question.
    EXPECT_EQ(mListener.mValidated.size(), 1u);
    Open(Identity("Night Drive", "Another"));
    Click(mPopup->GetCancelButton());
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mListener.mValidated.size(), 1u);
    // Escape, the save through Return and Cancel each closed the popup once: 1 + 1 + 1 = 3.
    EXPECT_EQ(mListener.mClosed, 3);
}

TEST_F(SavePopup, TheFragmentPaintsAFinishedDialog)
{
    ASSERT_EQ(Build(), "");
    Open(Identity("Night Drive", "Warm Keys"));
    const juce::Image image = Ui::Render(*mPopup);
    // The picture is written before the checks, so it is there to look at when one of them fails.
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/preset_save_popup.png");
    // The pixel positions below are fixed points in a popup of this width. A changed layout in the
    // fragment means choosing them again.
    ASSERT_EQ(image.getWidth(), 460);
    // The Save button's face and the name field are painted.
    EXPECT_EQ(Ui::Pixel(image, 392, 356).getARGB() & 0xFFFFFFu, 0xE0A040u);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(Ui::Pixel(image, 430, 60).getARGB() & 0xFFFFFFu, 0x111316u);
}

} // namespace
