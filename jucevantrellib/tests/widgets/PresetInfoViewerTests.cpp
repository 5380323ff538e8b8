/*
 * Drives the preset information panel through its fields, slots, keys and popup, and checks the
 * outcome in the catalogue and in the preset files. The fixture writes four presets, gives their
 * controller to a fake manager, builds the panel from its XML fragment and looks the widgets up by
 * title. A test picks the presets to show through the manager's current preset or the view's
 * selected rows, then calls UpdateInfo, which brings them into the fields. Typed changes are
 * written by ApplyInfoChanges, by the end of an edit or by a key, while the favourite is written
 * on the click. Refusals and questions arrive in the shared popup.
 */
#include "widgets/PresetInfoViewer.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/QuietBrowserViews.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// The panel's fragment (the resources' own by default) beside the shared popup.
std::string Description(const std::string& fragment)
{
    // The fragment's file name is a parameter so that a test can build the panel from a changed
    // copy, as the one without tag lists does.
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="800" h="600" bg-color="FF141619">
    <smartcomponent title="Info Column" x="20" y="20" w="320" h="560">)") +
           R"(<xmlfile_component title="Info" filename=")" + fragment + R"("/>)" + "</smartcomponent>" +
           Ui::kMessagePopupXml + "</components></rootnode>";
}

// The browser window as the controller sees it: a result list whose
// selected rows the test sets.
class SelectionView : public Vantrel::TestSupport::QuietBrowserView
{
public:
    void RefreshResultList(bool) override { ++mRefreshes; }
    bool HasResultList() const override { return true; }
    // Positions in the controller's result rows. Empty means that nothing is selected and the
    // panel shows the manager's current preset.
    std::vector<int32_t> GetSelectedRows() const override { return mSelected; }

    std::vector<int32_t> mSelected;
    int mRefreshes = 0;
};

// A listener of the manager that counts the current-preset notifications.
struct CurrentPresetCounter : IPresetManager::IListener
{
    // Left empty so that changes of other kinds do not disturb the count.
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { ++mCount; }
    int mCount = 0;
};

// The real panel, built from its fragment, over a real catalogue in the
// user's preset folder: the user presets Alpha and Beta and the factory
// Gamma of pack "Factory", Delta with a comment and another type.
class InfoViewer : public ::testing::Test
{
protected:
    // An ASSERT inside Build leaves Build alone. The wrapper passes a fatal failure on, so SetUp
    // ends there as well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Build("gui_xml/corvana-preset-viewer.xml")); }

    void Build(const std::string& fragment)
    {
        // The path has to be known before the builder runs, since the fragments are looked up
        // through the resources.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mRoot = GetPresetsRootFolder();
        ASSERT_FALSE(mRoot.empty());
        {
            // The model lives in a block of its own, so this connection is closed before the
            // controller opens the same file.
            PresetBrowserModel model(mRoot + "/db.db3", {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        // Made with a plain new because the manager takes it over further down. The raw pointer
        // stays for the tests and is valid as long as the manager keeps the controller.
        mController =
            new PresetBrowserController(mRoot + "/db.db3", &mPresets, std::vector<std::string>{"Corvana"});
        mOwn = GetThisInstrumentId();
        mUser = mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
        // The four presets differ on purpose. Alpha and Delta share pack and designer but not
        // name, comment, type or characteristics; Beta has neither comment nor characteristics;
        // Gamma is the factory one.
        mKeyA = Add("PackA", "Alpha", false, "Bright keys.", {"Bright", "Warm"});
        mKeyB = Add("PackA", "Beta", false, "", {});
        mKeyG = Add("Factory", "Gamma", true, "Stock sound.", {"Bright"});
        mKeyD = Add("PackA", "Delta", false, "Warm tone.", {"Dark"}, "Pads");
        mController->InsertTags({"Live"});
        // Gamma alone is tagged, so a test that finds "Live" on Alpha or Delta knows it was added
        // there.
        mController->LinkPresetToTags({"Live"}, mKeyG, true);
        // The result list as a query would leave it, in key order.
        for (const std::string& key : {mKeyA, mKeyB, mKeyG, mKeyD})
        {
            // Just the key is filled in. The rows stand in the order Alpha, Beta, Gamma, Delta,
            // which makes their positions 0, 1, 2 and 3.
            SPresetResultRow row;
            row.mKey = std::stoll(key);
            mController->GetModel().mResultRows.push_back(row);
        }
        // From here on the manager owns the controller, and the fixture must not delete it.
        mPresets.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mController));
        mView.mManager = &mPresets;
        mController->SetBrowserView(&mView);
        mController->SetViewAttached(true);
        mController->SetBrowserView(&mView);
        // Alpha is current before the panel is built, so it has a preset to show from the start.
        SetCurrent(mKeyA);
        mRootComponent.setSize(800, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRootComponent);
        ASSERT_TRUE(mBuilder->BuildUI(mFiles.Write("info_gui.xml", Description(fragment)), "", false))
            << mBuilder->GetLastError();
        mViewer = dynamic_cast<PresetInfoViewer*>(mBuilder->GetComponent("preset-viewer"));
        // The other widgets are looked up without such a check, because a fragment may leave some
        // out: without the tag lists, mTagsView and mTagsSet stay null.
        ASSERT_NE(mViewer, nullptr);
        mPopup = dynamic_cast<MessagePopup*>(mBuilder->GetComponent("MessagePopup"));
        mName = Find<TextBox>("Preset Name Editor");
        mComment = Find<TextBox>("Preset Comments Editor");
        mDesigner = Find<TextBox>("Preset Sound Designer Editor");
        mType = Find<BrowserCombobox>("Preset Type Selector");
        mPack = Find<BrowserCombobox>("Preset Pack Selector");
        mFavorite = Find<Button>("Preset Favorite Selector");
        mDelete = Find<Button>("delete cancel preset button");
        mCharacteristicsView = Find<SmartFilledComponent>("preset_viewer_characteristics");
        mCharacteristicsSet = Find<SmartFilledComponent>("Characteristics Set");
        mTagsView = Find<SmartFilledComponent>("preset_viewer_tags");
        mTagsSet = Find<SmartFilledComponent>("Tags Set");
        // The two signals are the panel's own. Counting them shows what it asks of its
        // surroundings without the rest of the browser being there.
        Ui::SignalOf<void()>(*mViewer, "DisableEdit")->connect([this] { ++mDisabled; });
        Ui::SignalOf<void()>(*mViewer, "Save")->connect([this] { ++mSaved; });
        // Attached last, so that the building of the panel adds nothing to the count.
        mPresets.AddListener(&mCounter);
    }

    void TearDown() override
    {
        // The listener is taken off and the widgets are destroyed while the manager, the
        // controller and the view they use still exist.
        mPresets.RemoveListener(&mCounter);
        mBuilder.reset();
    }

    template <class T> T* Find(const std::string& name)
    {
        // Gives null for a title that is not there and also for a component of another class.
        return dynamic_cast<T*>(mBuilder->GetComponent(name));
    }

    // Writes the file, then the row that points to it, then the links, which need the row's key.
    // That key is returned as text.
    std::string Add(const std::string& pack, const std::string& name, bool factory,
                    const std::string& comment, const std::vector<std::string>& characteristics,
                    const std::string& type = "Keys")
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, type, "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mId.mFactory = factory;
        preset.mId.mComment = comment;
        preset.mParamValues["Volume"] = 0.5f;
        const std::string path = GetPresetFilePath(preset.mId, mUser);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        const std::string key = std::to_string(mController->addOrUpdatePreset(preset.mId, path, 100, true));
        // The names are entered as characteristics first, since a link joins a preset to a name
        // the catalogue has. With an empty list the preset gets no links.
        if (!characteristics.empty())
        {
            mController->InsertCharacteristics(characteristics);
            mController->linkPresetToCharacteristics(characteristics, key, true);
        }
        return key;
    }

    void SetCurrent(const std::string& key)
    {
        // Changes the manager alone. The panel shows the new preset at the next UpdateInfo.
        mPresets.mPresetState.mPreset.mId = mController->GetPresetIdByKey(std::stoll(key));
    }

    // The result rows of the keys.
    std::vector<int32_t> Rows(const std::vector<std::string>& keys)
    {
        // The result follows the order of the keys given, so Alpha and Delta give {0, 3}. A key
        // that is not in the list is passed over without an error.
        std::vector<int32_t> rows;
        const std::vector<SPresetResultRow>& results = mController->GetModel().GetRows();
        for (const std::string& key : keys)
        {
            for (std::size_t i = 0; i < results.size(); ++i)
            {
                if (std::to_string(results[i].mKey) == key)
                {
                    rows.push_back(static_cast<int32_t>(i));
                }
            }
        }
        return rows;
    }

    // Taking the column as a character array admits a literal such as "name" and turns away a
    // std::string, so this part of the statement is fixed in the test's source. The key is added
    // as a number.
    template <std::size_t N> std::string Column(const std::string& key, const char (&column)[N])
    {
        SqlText select("SELECT ");
        select << column << " FROM Preset_Id WHERE key_id = ";
        select.Int(std::stoll(key));
        return CatalogueTest::Query(mController->Db(), select);
    }

    std::vector<std::string> Characteristics(const std::string& key)
    {
        std::vector<std::string> names;
        mController->GetPresetCharacteristicNames(key, names);
        return names;
    }

    std::vector<std::string> Tags(const std::string& key)
    {
        std::vector<std::string> names;
        mController->GetPresetTagNames(key, names);
        return names;
    }

    std::string PopupTitle() const { return mPopup->GetTitle()->GetText(); }
    std::string PopupMessage() const { return mPopup->GetMessage()->GetText(); }

    CatalogueTest::Folders mFolders;
    Ui::DescriptionFixture mFiles;
    std::string mRoot;
    std::string mUser;
    PresetBrowserController* mController = nullptr;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    SelectionView mView;
    CurrentPresetCounter mCounter;
    DeclarativeUI::SmartComponent mRootComponent{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    PresetInfoViewer* mViewer = nullptr;
    MessagePopup* mPopup = nullptr;
    TextBox* mName = nullptr;
    TextBox* mComment = nullptr;
    TextBox* mDesigner = nullptr;
    BrowserCombobox* mType = nullptr;
    BrowserCombobox* mPack = nullptr;
    Button* mFavorite = nullptr;
    Button* mDelete = nullptr;
    SmartFilledComponent* mCharacteristicsView = nullptr;
    SmartFilledComponent* mCharacteristicsSet = nullptr;
    SmartFilledComponent* mTagsView = nullptr;
    SmartFilledComponent* mTagsSet = nullptr;
    int32_t mOwn = 0;
    std::string mKeyA, mKeyB, mKeyG, mKeyD;
    int mDisabled = 0;
    int mSaved = 0;
};

TEST_F(InfoViewer, ShowsTheCurrentPresetEditable)
{
    // No rows are selected, so the panel falls back to the manager's current preset.
    mViewer->UpdateInfo();
    EXPECT_EQ(mName->GetText(), "Alpha");
    EXPECT_EQ(mPack->GetText(), "PackA");
    EXPECT_EQ(mType->GetText(), "Keys");
    EXPECT_EQ(mDesigner->GetText(), "Someone");
    EXPECT_EQ(mViewer->GetEditModel().GetRecord().mPresetKeys, std::vector<std::string>{mKeyA});
    EXPECT_TRUE(mViewer->IsInEditMode());
    EXPECT_TRUE(mName->isEnabled());
    EXPECT_TRUE(mPack->isEnabled());
    EXPECT_TRUE(mDelete->isVisible());
    EXPECT_EQ(mCharacteristicsView->GetSelectedNames(), (std::vector<std::string>{"Bright", "Warm"}));
    // An editable preset must not cause the panel to ask for editing to be switched off.
    EXPECT_EQ(mDisabled, 0);
}

// Each refusal shows its popup, puts the shown values back and writes
// nothing; then a plain rename is written to the file and the row.
TEST_F(InfoViewer, ApplyInfoChangesRefusesThenCommits)
{
    // A file of another pack that the catalogue does not know.
    PresetDataId stray("PackB", "Stray", "Keys", "Someone", 0);
    // Stray gets a file but no row, so a look into the catalogue cannot find it. The refusal has
    // to come from the file on the disk, and it carries a title of its own.
    stray.mInstrumentId = mOwn;
    PresetData strayPreset;
    strayPreset.mId = stray;
    fs::create_directories(fs::path(GetPresetFilePath(stray, mUser)).parent_path());
    ASSERT_TRUE(WritePresetFile(GetPresetFilePath(stray, mUser), strayPreset));
    // Noted before the first change, as the path that must exist after the refusals and be gone
    // after the rename.
    const std::string alpha = GetPresetFilePath(mController->GetPresetIdByKey(std::stoll(mKeyA)), mUser);

    struct SCase
    {
        std::string mName;
        std::string mPack;
        bool mSoundDesign;
        std::string mTitle;
        std::string mMessage;
    };
    // Shared by the two cases whose target exists already, Stray as a file and Beta as a row.
    // Their titles tell them apart.
    const std::string existing = "You are trying to update to an existing preset.\nOperation not permitted.";
    const std::vector<SCase> cases{
        {".", "PackA", false, "Invalid name", "Preset name is not allowed."},
        {"..", "PackA", false, "Invalid name", "Preset name is not allowed."},
        {"", "PackA", false, "Invalid name", "Preset name is not allowed."},
        {"Alpha", "..", false, "Invalid name", "Bank name is not allowed."},
        {"Alpha", ".", false, "Invalid name", "Bank name is not allowed."},
        {"Stray", "PackB", false, "Overwriting (Case-Sensitive)", existing},
        {"Gamma", "Factory", true, "Overwriting (SD Mode)",
         "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
         "name.\nOperation not permitted."},
        {"Beta", "PackA", false, "Overwriting", existing},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName + " / " + c.mPack);
        // The manager and the controller each keep this mode, so both are set, and UpdateInfo
        // follows to let the panel take it up.
        mPresets.mSoundDesign = c.mSoundDesign;
        mController->SetSoundDesignMode(c.mSoundDesign);
        mViewer->UpdateInfo();
        mName->SetText(c.mName);
        mPack->SetText(c.mPack);
        EXPECT_FALSE(mViewer->ApplyInfoChanges(0));
        EXPECT_TRUE(mPopup->isVisible());
        EXPECT_EQ(PopupTitle(), c.mTitle);
        EXPECT_EQ(PopupMessage(), c.mMessage);
        EXPECT_EQ(mName->GetText(), "Alpha") << "the shown values come back";
        EXPECT_EQ(mPack->GetText(), "PackA");
        // The text box alone would not show that nothing was written, so the row is read as well
        // and the file looked for.
        EXPECT_EQ(Column(mKeyA, "name"), "Alpha");
        EXPECT_TRUE(fs::exists(alpha));
        // The popup is closed after each case; otherwise the next visibility check would pass on
        // the old message.
        mPopup->CloseComponent("");
    }
    // Gamma's case switched the mode on. It is put back so that the rename below runs as an
    // ordinary user's.
    mPresets.mSoundDesign = false;
    mController->SetSoundDesignMode(false);

    // Not attached, or asked to skip: nothing happens.
    EXPECT_FALSE(mViewer->ApplyInfoChanges(1));

    mViewer->UpdateInfo();
    // The refusals and updates above may have raised the count, so the check further down is made
    // against this value.
    const int notified = mCounter.mCount;
    // The star at the end is the mark of a modified preset. It has to be stripped, so "Alpha Two*"
    // is stored as "Alpha Two".
    mName->SetText("Alpha Two*");
    mComment->SetText("Round and soft.");
    EXPECT_TRUE(mViewer->ApplyInfoChanges(0));
    EXPECT_EQ(Column(mKeyA, "name"), "Alpha Two") << "the modified mark is not written";
    EXPECT_EQ(Column(mKeyA, "comment"), "Round and soft.");
    EXPECT_FALSE(fs::exists(alpha));
    // The new path is taken from the catalogue, which shows that the row and the file moved
    // together.
    EXPECT_TRUE(fs::exists(mController->GetFilePathByKey(mKeyA)));
    // Name and comment change in one step, and the listeners are told once.
    EXPECT_EQ(mCounter.mCount, notified + 1);
    EXPECT_FALSE(mPresets.mInfoEditing);
}

// Several rows: differing fields show the placeholder and stay each
// preset's own; typed values and switched characteristics and tags apply
// to all.
TEST_F(InfoViewer, MultipleSelectionKeepsWhatDiffersAndWritesPendingNames)
{
    mView.mSelected = Rows({mKeyA, mKeyD});
    // Rows leaves out unknown keys in silence, so the size is checked before the test relies on a
    // selection of two.
    ASSERT_EQ(mView.mSelected.size(), 2u);
    mViewer->UpdateInfo();
    EXPECT_EQ(mName->GetText(), "");
    EXPECT_EQ(mComment->GetText(), "");
    EXPECT_EQ(mType->GetText(), "") << "Keys and Pads differ";
    EXPECT_EQ(mPack->GetText(), "PackA");
    EXPECT_FALSE(mName->isEnabled()) << "one name cannot serve several presets";
    EXPECT_TRUE(mComment->isEnabled());
    // An empty text does not tell a field that differs from one that is blank. The hint in the
    // editor does, so it is read directly.
    const auto placeholder = [](TextBox* box)
    { return box->GetEditor().getTextToShowWhenEmpty().toStdString(); };
    for (TextBox* box : {mName, mComment, mDesigner, mType->GetTextBox(), mPack->GetTextBox()})
    {
        EXPECT_EQ(placeholder(box), "Multiple Selection") << box->getName();
    }

    // "Warm" switched off in the set, "Live" switched on.
    mCharacteristicsSet->SetSelectedNames({"Bright", "Dark"}, false);
    // The set holds the new selection by now; the slot tells the panel which name was switched,
    // with 0 for off and 1 for on.
    Ui::SlotOf<void(const std::string&, int)>(*mViewer, "AddOrRemoveCharacteristicsView")("Warm", 0);
    mTagsSet->SetSelectedNames({"Live"}, false);
    Ui::SlotOf<void(const std::string&, int)>(*mViewer, "AddOrRemoveTagsView")("Live", 1);
    mDesigner->SetText("Night Shift");
    ASSERT_TRUE(mViewer->ApplyInfoChanges(0));
    // Alpha had Bright and Warm, and losing Warm leaves Bright. Delta had Dark alone, so switching
    // Warm off changes nothing there. Bright is selected in the set too but was not switched, so
    // Delta must not receive it.
    EXPECT_EQ(Characteristics(mKeyA), (std::vector<std::string>{"Bright"}));
    EXPECT_EQ(Characteristics(mKeyD), (std::vector<std::string>{"Dark"})) << "Delta does not gain Alpha's";
    EXPECT_EQ(Tags(mKeyA), std::vector<std::string>{"Live"});
    EXPECT_EQ(Tags(mKeyD), std::vector<std::string>{"Live"});
    EXPECT_EQ(Column(mKeyA, "name"), "Alpha");
    EXPECT_EQ(Column(mKeyD, "name"), "Delta");
    EXPECT_EQ(Column(mKeyA, "comment"), "Bright keys.") << "an empty comment leaves each one";
    EXPECT_EQ(Column(mKeyD, "comment"), "Warm tone.");
    // The type box was left empty like the comment, and each preset keeps its own type.
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyA)).mType, "Keys");
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyD)).mType, "Pads");
    // Both designers were "Someone" before, so the new name on both comes from this one edit.
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyD)).mSoundDesigner, "Night Shift");
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyA)).mSoundDesigner, "Night Shift");
}

TEST_F(InfoViewer, FavouriteIsWrittenAtOnceForTheShownPresets)
{
    mView.mSelected = Rows({mKeyA, mKeyB});
    mViewer->UpdateInfo();
    EXPECT_FALSE(mFavorite->GetToggleState());
    // A click is a press and a release on the same button. ApplyInfoChanges is not called
    // afterwards: the click itself has to write the rows.
    mFavorite->mouseDown(Ui::MouseEventAt(*mFavorite, 4, 4, Ui::LeftButton()));
    mFavorite->mouseUp(Ui::MouseEventAt(*mFavorite, 4, 4, Ui::LeftButton()));
    EXPECT_TRUE(mFavorite->GetToggleState());
    EXPECT_EQ(Column(mKeyA, "favorite"), "1");
    EXPECT_EQ(Column(mKeyB, "favorite"), "1");
    // Delta is not selected and shows that the write stays within the selection.
    EXPECT_EQ(Column(mKeyD, "favorite"), "0");
}

// A factory preset's favourite whose side file cannot be written (its
// folder cannot be made): the switch goes back off with its row and file.
TEST_F(InfoViewer, AFavouriteThatCannotBeSavedSwitchesBack)
{
    const std::string gamma = mController->GetFilePathByKey(mKeyG);
    const fs::path folder = fs::path(GetPresetFactoryModifiedFilePath(gamma)).parent_path();
    // The folder is replaced by a plain file of the same name. Making the folder then fails for
    // root too, whom missing permissions would not stop.
    fs::remove_all(folder);
    fs::create_directories(folder.parent_path());
    // The unnamed stream creates the file, writes to it and closes it at the end of the statement.
    std::ofstream(folder) << "in the way";
    SetCurrent(mKeyG);
    mViewer->UpdateInfo();
    // The switch has to start off, or finding it off after the click would say nothing.
    ASSERT_FALSE(mFavorite->GetToggleState());
    mFavorite->mouseDown(Ui::MouseEventAt(*mFavorite, 4, 4, Ui::LeftButton()));
    mFavorite->mouseUp(Ui::MouseEventAt(*mFavorite, 4, 4, Ui::LeftButton()));
    EXPECT_FALSE(mFavorite->GetToggleState());
    EXPECT_EQ(Column(mKeyG, "favorite"), "0");
    PresetDataId side;
    // No side file may be left behind, since the favourite could be read back from it later.
    EXPECT_EQ(ReadFavoriteSideFile(gamma, side), ESideFile::kAbsent);
}

// A factory preset outside sound-design mode is read-only and cannot be
// deleted; "SavePreset" and "delete-preset" with 0 do nothing.
TEST_F(InfoViewer, FactoryPresetIsReadOnlyOutsideSoundDesign)
{
    SetCurrent(mKeyG);
    // Alpha was shown while the panel was being built, so the count starts again for Gamma alone.
    mDisabled = 0;
    mViewer->UpdateInfo();
    EXPECT_EQ(mName->GetText(), "Gamma");
    // The vector's type is written out because the fields have different classes and share just
    // the component base.
    for (juce::Component* field : std::vector<juce::Component*>{mName, mComment, mDesigner, mType, mPack,
                                                                mCharacteristicsView, mTagsView})
    {
        EXPECT_FALSE(field->isEnabled()) << field->getName();
    }
    // At least one signal is asked for; how often the panel sends it is left open.
    EXPECT_GE(mDisabled, 1);
    EXPECT_FALSE(mDelete->isVisible());
    EXPECT_TRUE(mComment->getParentComponent()->isVisible()) << "its comment is shown";

    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(0);
    EXPECT_FALSE(mPopup->isVisible());
    Ui::SlotOf<void(int)>(*mViewer, "SavePreset")(0);
    EXPECT_EQ(mSaved, 0);
    // With 1 the request is real. The popup opens for a refusal and not for a question, and the
    // file must still be there.
    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(1);
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(PopupTitle(), "Delete Presets");
    EXPECT_EQ(PopupMessage(), "You are not allowed to delete the selected presets");
    EXPECT_TRUE(fs::exists(mController->GetFilePathByKey(mKeyG)));

    // In sound-design mode the same preset is editable.
    mPresets.mSoundDesign = true;
    // The lock depends on the mode and not on the preset alone: with the mode on in both places
    // and the panel updated, the same preset opens up.
    mController->SetSoundDesignMode(true);
    mViewer->UpdateInfo();
    EXPECT_TRUE(mName->isEnabled());
    EXPECT_TRUE(mDelete->isVisible());
}

// The sound designer's keys act only in sound-design mode: "q" opens the
// fields (a factory preset's too), "z" writes what was typed and closes them,
// "d" steps to the next preset and starts its delayed load.
TEST_F(InfoViewer, SoundDesignKeysEditWriteAndStep)
{
    SetCurrent(mKeyG);
    mViewer->setVisible(true);
    mViewer->UpdateInfo();
    for (const char key : {'q', 'z', 'd'})
    {
        // A false result means that the key was not used, so it can go on to other components. The
        // three keys do nothing until the mode is on.
        EXPECT_FALSE(mViewer->keyPressed(juce::KeyPress(key, 0, key))) << key << " outside sound-design mode";
    }
    EXPECT_FALSE(mComment->isEnabled());

    mPresets.mSoundDesign = true;
    mController->SetSoundDesignMode(true);
    mViewer->UpdateInfo();
    // Gamma is a factory preset, so this also shows that the key opens fields an ordinary user
    // finds locked.
    EXPECT_TRUE(mViewer->keyPressed(juce::KeyPress('q', 0, 'q')));
    EXPECT_TRUE(mViewer->IsInEditMode());
    EXPECT_TRUE(mComment->isEnabled());
    mComment->SetText("Stock sound, revoiced.");
    EXPECT_TRUE(mViewer->keyPressed(juce::KeyPress('z', 0, 'z')));
    EXPECT_FALSE(mViewer->IsInEditMode());
    // Read from the catalogue, as the text box would hold the typed words whether or not they had
    // been written.
    EXPECT_EQ(Column(mKeyG, "comment"), "Stock sound, revoiced.");

    // The timer must not be running beforehand, or its running after "d" would not be the key's
    // doing.
    EXPECT_FALSE(mController->isTimerRunning(1));
    EXPECT_TRUE(mViewer->keyPressed(juce::KeyPress('d', 0, 'd')));
    EXPECT_TRUE(mController->isTimerRunning(1)) << "the next preset's load is on its way";
    // The delayed load is called off, as the test needs to know that it was started and not to
    // carry it out.
    mController->stopTimer(1);
    // A key without a meaning here is passed on even with the mode switched on.
    EXPECT_FALSE(mViewer->keyPressed(juce::KeyPress('x', 0, 'x')));
    mPresets.mSoundDesign = false;
    mController->SetSoundDesignMode(false);
}

// A confirmed delete of a selection removes its files and rows.
TEST_F(InfoViewer, ConfirmedDeleteRemovesTheSelection)
{
    mView.mSelected = Rows({mKeyB, mKeyD});
    mViewer->UpdateInfo();
    // The path is taken before the deletion, because afterwards the catalogue answers with an
    // empty string for this key.
    const std::string beta = mController->GetFilePathByKey(mKeyB);
    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(1);
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 2 presets ?");
    EXPECT_FALSE(mViewer->IsInEditMode()) << "the confirmation leaves edit mode";
    ASSERT_NE(mPopup->GetButton(0), nullptr);
    EXPECT_EQ(mPopup->GetButton(1)->GetText(), "Cancel");
    // Button 1 is Cancel and button 0 confirms. Cancelling comes first, so the file's survival can
    // be checked before it is really deleted.
    mPopup->onSmartComponentClicked(mPopup->GetButton(1), Ui::MouseEventAt(*mPopup->GetButton(1), 2, 2));
    EXPECT_TRUE(fs::exists(beta)) << "Cancel deletes nothing";
    // The question has to be asked again, as the first one was answered with Cancel.
    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(1);
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), Ui::MouseEventAt(*mPopup->GetButton(0), 2, 2));
    EXPECT_FALSE(fs::exists(beta));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyB), "");
    EXPECT_EQ(mController->GetFilePathByKey(mKeyD), "");
    // Alpha is still the manager's current preset but was not selected, so the deletion must leave
    // it alone.
    EXPECT_NE(mController->GetFilePathByKey(mKeyA), "");
}

// A playlist copy keeps its pack; with an entry selected, a confirmed delete takes it out of the
// playlist and leaves the preset.
TEST_F(InfoViewer, PlaylistCopyKeepsItsPackAndLosesOnlyItsEntry)
{
    // The concert file of this test's user, as the plug-in sets it at start.
    PlaylistController::InitPaths();
    PlaylistController& playlists = mController->GetPlaylists();
    const std::string alpha = mController->GetFilePathByKey(mKeyA);
    playlists.CreateOrRenamePlaylist("Set", 0, true);
    // The entries are added in the order of the paths, Alpha before Beta.
    playlists.AppendPresetsToPlaylist({alpha, mController->GetFilePathByKey(mKeyB)}, 0, true);
    // Row 0 is the playlist "Set" itself, so Alpha is at row 1 and Beta at row 2.
    playlists.SelectPreset(1);
    ASSERT_EQ(playlists.GetSelectedEntry().mName, "Alpha");
    // Marks the loaded preset as a playlist copy. It is this mark, and not the selected entry
    // alone, that makes the panel treat it as one.
    mPresets.mPresetState.mPreset.mId.mPlaylistPreset = 1;
    mViewer->UpdateInfo();
    EXPECT_FALSE(mPack->isEnabled());
    EXPECT_TRUE(mType->isEnabled());
    // The title names the selected entry's playlist, which a click selects
    // without browsing it.
    DeclarativeUI::SmartComponent* title = mBuilder->GetComponent("Preset Playlist Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Set: Alpha");
    // A library preset clicked in the results plays, and no entry does.
    const PresetDataId copy = mPresets.mPresetState.mPreset.mId;
    // Beta is loaded from the library with the mark off while Alpha's entry stays selected. The
    // title must follow what plays and not the selection.
    mPresets.mPresetState.mPreset.mId = mController->GetPresetIdByKey(std::stoll(mKeyB));
    mPresets.mPresetState.mPreset.mId.mPlaylistPreset = 0;
    mViewer->UpdateInfo();
    EXPECT_EQ(title->GetText(), "") << "the title names an entry that does not play";
    // The copy is put back, as the rename and the deletion below are about the playlist entry.
    mPresets.mPresetState.mPreset.mId = copy;
    mViewer->UpdateInfo();
    EXPECT_EQ(title->GetText(), "Set: Alpha");

    // A name typed for the copy renames its entry only: the preset itself
    // keeps its name and file.
    mName->SetText("Alpha Live");
    mViewer->onSmartComponentEditEnded(mName, true);
    playlists.SelectPreset(1);
    EXPECT_EQ(playlists.GetSelectedEntry().mName, "Alpha Live");
    EXPECT_TRUE(fs::exists(alpha));
    // The entry has its new name by now, while the row of the preset behind it still reads
    // "Alpha".
    EXPECT_EQ(Column(mKeyA, "name"), "Alpha");

    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(1);
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 1 preset ?");
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), Ui::MouseEventAt(*mPopup->GetButton(0), 2, 2));
    playlists.SelectPreset(1);
    // With Alpha's entry gone Beta moves up from row 2 to row 1.
    EXPECT_EQ(playlists.GetSelectedEntry().mName, "Beta") << "the entry left its playlist";
    EXPECT_TRUE(fs::exists(alpha));
    EXPECT_EQ(Column(mKeyA, "name"), "Alpha");
}

// A playlist entry's rename and delete from the panel that cannot be saved
// (the playlist folder read-only) are told once each, the delete's after its
// confirmation, and change nothing: the entry keeps its name and its place.
TEST_F(InfoViewer, APlaylistEntrysRenameAndDeleteThatFailAreToldOnce)
{
    PlaylistController::InitPaths();
    // Mounted before the playlist is made, since a mount made later would hide the playlist's
    // files.
    Vantrel::TestSupport::ScopedTmpfs tmpfs(PlaylistController::GetPlaylistFolder(), "1m");
    if (!tmpfs.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no playlist folder refuses the change";
    }
    // Takes the place of the playlist list so that its notices can be read. The other functions
    // are there because the interface requires them.
    struct SNotices : IPlaylistListView
    {
        void RebuildRows() override {}
        void SetLastActive(int32_t, bool) override {}
        bool IsPlaylistsAreaVisible() const override { return true; }
        void SetPanelVisible(bool) override {}
        void SetPanelToggleState(bool) override {}
        void ShowMessage(const std::string& title, const std::string& text) override
        {
            // Title and text are joined by a line break, so looking for the title with the break
            // at position 0 matches the whole title and not just its beginning.
            mMessages.push_back(title + "\n" + text);
        }
        std::vector<std::string> mMessages;
    } notices;
    PlaylistController& playlists = mController->GetPlaylists();
    playlists.SetListView(&notices);
    playlists.CreateOrRenamePlaylist("Set", 0, true);
    // An empty result means that the entries were added without an error.
    ASSERT_TRUE(playlists
                    .AppendPresetsToPlaylist(
                        {mController->GetFilePathByKey(mKeyA), mController->GetFilePathByKey(mKeyB)}, 0, true)
                    .empty());
    playlists.SelectPreset(1);
    mPresets.mPresetState.mPreset.mId.mPlaylistPreset = 1;
    mViewer->UpdateInfo();
    // Switched after the playlist was set up, so the rename is the first change to be refused.
    ASSERT_TRUE(tmpfs.SetReadOnly(true));

    mName->SetText("Alpha Live");
    mViewer->onSmartComponentEditEnded(mName, true);
    // Exactly one notice is asked for, and the checks below rely on it when they read the first
    // element.
    ASSERT_EQ(notices.mMessages.size(), 1u);
    EXPECT_EQ(notices.mMessages[0].rfind("Preset not renamed\n", 0), 0u) << notices.mMessages[0];
    EXPECT_NE(notices.mMessages[0].find("Read-only file system"), std::string::npos) << notices.mMessages[0];
    // The typed "Alpha Live" must not stay in the box, as it would show a name the entry does not
    // have.
    EXPECT_EQ(mName->GetText(), "Alpha") << "the name box shows the name the entry kept";

    // Cleared so that the size check after the deletion counts that action's notice alone.
    notices.mMessages.clear();
    Ui::SlotOf<void(int)>(*mViewer, "delete-preset")(1);
    mPopup->onSmartComponentClicked(mPopup->GetButton(0), Ui::MouseEventAt(*mPopup->GetButton(0), 2, 2));
    ASSERT_EQ(notices.mMessages.size(), 1u);
    EXPECT_EQ(notices.mMessages[0].rfind("Preset not removed\n", 0), 0u) << notices.mMessages[0];
    EXPECT_NE(notices.mMessages[0].find("Read-only file system"), std::string::npos) << notices.mMessages[0];
    EXPECT_NE(notices.mMessages[0].find("left as it was"), std::string::npos) << notices.mMessages[0];
    ASSERT_TRUE(tmpfs.SetReadOnly(false));
    playlists.SelectPreset(1);
    EXPECT_EQ(playlists.GetSelectedEntry().mName, "Alpha") << "the entry keeps its name and its place";
    // Three rows are the playlist itself and its two entries, so the refused deletion took nothing
    // out.
    ASSERT_EQ(playlists.GetRowModel().size(), 3u);
    // The notices object lives on this function's stack, while the playlist controller goes on
    // until later. The link has to be cut before the function returns.
    playlists.DetachViews();
}

// The panel as a musician sees it: the fields filled, the lists and the
// two buttons inside the panel.
TEST_F(InfoViewer, ThePanelLooksFinished)
{
    mViewer->UpdateInfo();
    const juce::Image image = Ui::Render(*mViewer);
    // The picture is kept in the output folder for a look by eye; the checks below work on the
    // image in memory.
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/preset_info_viewer.png");
    // A panel that drew nothing, or just its background, would have too few colours to pass.
    EXPECT_GT(Ui::DistinctColours(image), 6);
    for (juce::Component* part : std::vector<juce::Component*>{mName, mFavorite, mPack, mComment,
                                                               mCharacteristicsSet, mTagsSet, mDelete})
    {
        // The parts lie in containers of their own, so their bounds are turned into the panel's
        // coordinates before they are compared with its area.
        const juce::Rectangle<int> area = mViewer->getLocalArea(part, part->getLocalBounds());
        EXPECT_TRUE(mViewer->getLocalBounds().contains(area)) << part->getName();
        EXPECT_GT(area.getWidth(), 0) << part->getName();
    }
    EXPECT_GT(mCharacteristicsSet->GetVisibleItemCount(), 1);
}

// Without the two tag lists the panel logs two notices, works, and never
// writes tags.
class InfoViewerWithoutTags : public InfoViewer
{
protected:
    // Left empty on purpose: the test has to write its fragment first and then calls Build itself.
    void SetUp() override {}
};

TEST_F(InfoViewerWithoutTags, LogsTwoNoticesAndWritesNoTags)
{
    // The changed copy is made from the panel's real fragment, so it stays the same as that one
    // but for the two lists.
    std::ifstream file(Ui::UiResourcesFolder() + "/gui_xml/corvana-preset-viewer.xml");
    std::string fragment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* title : {"preset_viewer_tags", "Tags Set"})
    {
        const std::size_t at = fragment.find(std::string("title=\"") + title + "\"");
        ASSERT_NE(at, std::string::npos);
        // From the title the search goes back to the "<" that opens the element and forward to the
        // "/>" that closes it. The 2 takes in the closing sign itself: with the opening at 100 and
        // the closing at 160, 62 characters go. This needs an element without children.
        const std::size_t open = fragment.rfind('<', at);
        const std::size_t close = fragment.find("/>", at);
        fragment.erase(open, close + 2 - open);
    }
    // Written below gui_xml in the test's own folder. With that folder added to the resources, the
    // builder finds the copy by a path of the same form as the original's.
    mFiles.Write("gui_xml/info-notags.xml", fragment);
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(mFiles.Folder() + "/");
    // The sink must be there before Build, as the notices are logged while the panel is being
    // made.
    CatalogueTest::LogSink log;
    ASSERT_NO_FATAL_FAILURE(Build("gui_xml/info-notags.xml"));
    // Makes sure that the lists are really gone; otherwise the rest of the test would run on the
    // ordinary panel.
    ASSERT_EQ(mTagsView, nullptr);
    ASSERT_EQ(mTagsSet, nullptr);
    EXPECT_TRUE(log.Contains("Component preset_viewer_tags not found. Tags will not be displayed."));
    EXPECT_TRUE(log.Contains("Component Tags Set not found. Tags will not be displayed."));
    mViewer->UpdateInfo();
    mComment->SetText("Still written.");
    EXPECT_TRUE(mViewer->ApplyInfoChanges(0));
    EXPECT_EQ(Column(mKeyA, "comment"), "Still written.");
    // Alpha had no tags, and writing its comment through a panel without the lists must not give
    // it some.
    EXPECT_TRUE(Tags(mKeyA).empty());
}

} // namespace
