// Preset changes that cannot be saved, opened as a user opens them in the
// preset bar, its save panel and the information panel over a real
// catalogue: a preset folder that takes no writes and a full disk. Each
// failure is told once in the shared message popup, with the file and the
// reason; the editor shows nothing of it as done and the tree is the same
// after a restart. On a writable home the same steps succeed.
#include "widgets/BrowserToolbarPreset.h"
#include "widgets/PresetInfoViewer.h"
#include "widgets/PresetSavePopup.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "testsupport/FsFault.h"
#include "testsupport/QuietBrowserViews.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tuple>

#include <unistd.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// The bar and the save panel hang directly under the root, while the information panel sits in a
// 320 by 560 column at its right. The popup fragment is joined in from the shared constant, so the
// string has to stay split in two around it.
std::string Description()
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="1000" h="700" bg-color="FF141619">
    <xmlfile_component title="Bar" filename="gui_xml/corvana-preset-toolbar.xml"/>
    <xmlfile_component title="Save" filename="gui_xml/corvana-save-popup.xml"/>
    <smartcomponent title="Info Column" x="660" y="80" w="320" h="560">
      <xmlfile_component title="Info" filename="gui_xml/corvana-preset-viewer.xml"/>
    </smartcomponent>)") +
           Ui::kMessagePopupXml + "\n  </components>\n</rootnode>\n";
}

// Parameters of one value map: a real save writes them.
class OneValueWrapper : public IPresetParamWrapper
{
public:
    explicit OneValueWrapper(IPresetManager* manager) : IPresetParamWrapper(manager) {}
    void ApplyPresetToSlot(const PresetData&, uint32_t) override {}
    // The value matches the 0.75 that Prepare puts into the loaded preset and differs from the 0.5
    // that Add writes to the files. A save that works therefore leaves the value map in the editor
    // as it was, and State differs by other things, such as the modified flag.
    void ReadSlotIntoPreset(PresetData& preset, uint32_t) override { preset.mParamValues["Volume"] = 0.75F; }
    std::string GetSlotName(uint32_t) override { return "slot"; }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    // One slot, number 0, whatever part is asked for.
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override { return {0}; }
};

// Records every load the editor asks for: a failed change loads nothing.
class EditorPresets : public Ui::FakePresetManager
{
public:
    bool Load(const PresetData& preset, int32_t slot) override
    {
        // The name is noted before the base class runs, so a load that it then refuses is recorded
        // too. An empty list proves that no load was tried.
        mLoaded.push_back(preset.mId.mName);
        return IPresetManager::Load(preset, slot);
    }
    std::vector<std::string> mLoaded;
};

// The browser window as the controller sees it: rows the test selects.
class SelectionView : public Vantrel::TestSupport::QuietBrowserView
{
public:
    bool HasResultList() const override { return true; }
    // These are positions in the controller's result rows, not catalogue keys; RowOf turns a key
    // into such a position. While the list is empty the panel works on the loaded preset.
    std::vector<int32_t> GetSelectedRows() const override { return mSelected; }
    std::vector<int32_t> mSelected;
};

// Counts the times the popup comes on screen.
struct OpenCounter : juce::ComponentListener
{
    void componentVisibilityChanged(juce::Component& component) override
    {
        // JUCE reports both showing and hiding here, so the visible check keeps a closing popup
        // out of the count.
        if (component.isVisible())
        {
            ++mOpened;
        }
    }
    int mOpened = 0;
};

// The state of the disk once the catalogue has been filled. With kReadOnly the files can still be
// read, with kFull there is no room left for new data, and kWritable is the control case in which
// the same actions must work.
enum class EDisk
{
    kWritable,
    kReadOnly,
    kFull
};

// The files below the preset root with their sizes, the catalogue's own
// files left out (they are compared through their rows).
std::map<std::string, std::uintmax_t> Tree(const std::string& root)
{
    std::map<std::string, std::uintmax_t> tree;
    // The paths are stored relative to the root in a sorted map, so two snapshots compare equal
    // whatever order the folders are walked in.
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
    {
        const std::string name = it->path().filename().string();
        // A search from the end that may start no later than position 0 is a prefix test. It
        // leaves out "db.db3" and also names that go on from there, such as the "db.db3-journal"
        // SQLite keeps while it writes.
        if (name.rfind("db.db3", 0) == 0)
        {
            continue;
        }
        // Folders are kept with size 0, so an empty pack folder left behind or lost shows up as a
        // difference. The map holds paths and sizes, not contents.
        tree[fs::relative(it->path(), root).string()] = it->is_regular_file() ? it->file_size() : 0;
    }
    return tree;
}

std::vector<std::string> CatalogueRows(Database& database)
{
    std::vector<std::string> rows;
    // Ordering by key gives the two lists of a comparison the same order. A row reads like "Alpha
    // @ /home/x/Alpha", so a changed name and a changed path both show.
    database.executeToStrings(SqlText("SELECT name || ' @ ' || file_path FROM Preset_Id ORDER BY key_id"),
                              rows);
    return rows;
}

// Every preset's characteristic and tag links, by name.
std::vector<std::string> CatalogueLinks(Database& database)
{
    std::vector<std::string> links;
    // The two selects give lines such as "1 characteristic Warm" and "1 tag Stage", with the
    // preset given by its key. ORDER BY 1 sorts the joined result by that text; without it SQL
    // promises no order and equal sets of links could compare as different.
    database.executeToStrings(
        SqlText("SELECT l.preset_key || ' characteristic ' || n.name FROM Preset_Characteristics l "
                "INNER JOIN Characteristics n ON n.key_id = l.characteristic_key UNION ALL "
                "SELECT l.preset_key || ' tag ' || n.name FROM Preset_Tags l INNER JOIN Tags n "
                "ON n.key_id = l.tag_key ORDER BY 1"),
        links);
    return links;
}

// An editor over a catalogue of three user presets on a disk of its own:
// Alpha (loaded, with unsaved edits) and Beta of pack "Mine", Gamma of pack
// "Other".
class EditFailures : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Just the resources are set up here. The rest waits for Prepare, which needs to know the
        // kind of disk and can give a reason to skip.
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
    }

    // Mounts the disk, fills the catalogue, then makes the disk refuse
    // writes as asked and builds the editor. False (with the reason) when
    // this machine cannot make such a disk.
    bool Prepare(EDisk disk, std::string& why)
    {
        // The mount comes before the first file is written, since a mount made later would hide
        // what the folder already held. The 4 MB limit keeps the filling of the disk short and
        // away from the machine's real disk.
        mDisk = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(mFolders.mRoot, "4m");
        const bool root = ::geteuid() == 0;
        // A full disk needs the mount for everyone. A read-only one needs it for root alone,
        // because an ordinary user can take the write permissions away instead. So without a mount
        // an ordinary user still runs the read-only and writable cases, while root skips all
        // three.
        if (!mDisk->mMounted && (root || disk == EDisk::kFull))
        {
            why = "no tmpfs can be mounted here";
            return false;
        }
        mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(GetThisInstrumentId()));
        mController->RegisterInstrumentVariations();
        mController->InsertTypes({"Keys"});
        mAlpha = Add("Mine", "Alpha");
        mBeta = Add("Mine", "Beta");
        mGamma = Add("Other", "Gamma");
        // The result list is read now because RowOf and State work on the model's rows.
        mController->filterResultList(true, false);
        // Both snapshots are taken while the disk still takes writes. They are what the failed
        // action and the restart are compared with later; FillDisk takes the tree again because
        // its filler file belongs to it.
        mBefore = Tree(mFolders.mRoot);
        mRowsBefore = CatalogueRows(mController->Db());
        if (disk == EDisk::kReadOnly)
        {
            // Taken as after a first start: the next start finds the folder
            // read-only (a read-only mount for root, whom permissions do
            // not stop).
            mPresets.ReleasePresetBrowserController();
            // For root the mount is switched to read-only, for another user the permissions are
            // removed. Either way a false result ends in a skip and not in a failure.
            if (root ? !mDisk->SetReadOnly(true) : !RemoveWritePermissions())
            {
                why = "the preset folder cannot be made read-only here";
                return false;
            }
            // The first controller ended with the release above, so the pointer has to be set anew
            // before it is used. The new controller has its own model, which is why the result
            // list is read again on the next line.
            mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
            mController->filterResultList(true, false);
        }
        else if (disk == EDisk::kFull)
        {
            // This comes after the presets and the catalogue were written, as nothing more would
            // fit afterwards.
            FillDisk();
        }
        mPresets.mPresetsFolder = mFolders.mRoot;
        mPresets.mPresetParamWrapper = std::make_unique<OneValueWrapper>(&mPresets);
        // Alpha is loaded and edited.
        mPresets.mPresetState.mPreset.mId = mController->GetPresetIdByKey(std::stoll(mAlpha));
        // The edit differs from the 0.5 in Alpha's file, so the loaded preset really has something
        // unsaved.
        mPresets.mPresetState.mPreset.mParamValues["Volume"] = 0.75F;
        mPresets.SetModified(true);
        // The manager and the controller's model each hold a current preset. Both are pointed at
        // Alpha so that the bar, the panel and the result list agree on what is loaded.
        mController->GetModel().SetCurrentPreset(mPresets.mPresetState.mPreset.mId,
                                                 mController->GetFilePathByKey(mAlpha), 0);
        mView.mManager = &mPresets;
        mController->SetBrowserView(&mView);
        mController->SetViewAttached(true);
        mRootComponent.setSize(1000, 700);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRootComponent);
        if (!mBuilder->BuildUI(mFiles.Write("edit_failures_gui.xml", Description()), "", false))
        {
            // The failure is recorded before false is returned. The caller then skips with an
            // empty reason, but a recorded failure outweighs a skip in GoogleTest, so a broken
            // layout is still reported as failed.
            ADD_FAILURE() << mBuilder->GetLastError();
            return false;
        }
        // The cast gives null both for a title that is not found and for a component of another
        // class, so the one check below covers both.
        mToolbar = dynamic_cast<BrowserToolbarPreset*>(mBuilder->GetComponent("Preset Toolbar"));
        mViewer = dynamic_cast<PresetInfoViewer*>(mBuilder->GetComponent("preset-viewer"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder->GetComponent("MessagePopup"));
        mName = dynamic_cast<TextBox*>(mBuilder->GetComponent("Preset Name Editor"));
        if (mToolbar == nullptr || mViewer == nullptr || mPopup == nullptr || mName == nullptr)
        {
            ADD_FAILURE() << "the editor lacks a part";
            return false;
        }
        // Starting on a read-only folder raises a notice of its own. It has to be read and closed
        // here, or the action's message would meet a popup that is already on screen.
        if (disk == EDisk::kReadOnly)
        {
            // The start's notice, read and closed as a user does first.
            Ui::RunDispatchLoopUntil([this] { return mPopup->isVisible(); }, 5000);
            EXPECT_EQ(mPopup->GetTitle()->GetText(), "Presets read-only");
            mPopup->CloseComponent({});
        }
        // The counter is attached last, so the popup openings it sees come from the action under
        // test and not from the start.
        mPopup->addComponentListener(&mOpens);
        return true;
    }

    void TearDown() override
    {
        // The pointer is null when Prepare stopped before finding the popup, and also after
        // RowsAfterRestart, which destroys it. The check keeps the removal off a component that is
        // gone.
        if (mPopup != nullptr)
        {
            mPopup->removeComponentListener(&mOpens);
        }
        // The components go first, then the builder, then the controller they work with. The disk
        // is made writable last, so that the folder can be cleared away afterwards.
        mRootComponent.ClearChildren();
        mBuilder.reset();
        mPresets.ReleasePresetBrowserController();
        if (mDisk != nullptr && mDisk->mMounted)
        {
            mDisk->SetReadOnly(false);
        }
        RestoreWritePermissions();
    }

    // Writes one preset as a file and as a catalogue row, and returns the row's key as text, the
    // form in which the controller's other calls here take it.
    std::string Add(const std::string& pack, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        preset.mParamValues["Volume"] = 0.5F;
        const std::string user = mFolders.mRoot + "/" + GetInstrumentFullName(GetThisInstrumentId());
        const std::string path = GetPresetFilePath(preset.mId, user);
        // The pack folder is made first, as the first preset of a pack has no folder to be written
        // into.
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        return std::to_string(mController->addOrUpdatePreset(preset.mId, path, 10, true));
    }

    void FillDisk()
    {
        std::ofstream filler(mFolders.mRoot + "/filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        // At most 200 blocks of 64 KB, 12.5 MB, are offered to a disk of 4 MB, so a refused write
        // ends the loop and not the count.
        for (int i = 0; i < 200 && filler.write(block.data(), static_cast<std::streamsize>(block.size()));
             ++i)
        {
            // A stream keeps data in its own buffer, so the flush is what makes a full disk show.
            // It sets the stream's error state, and the next write in the loop condition then
            // fails.
            filler.flush();
        }
        // The last bytes a small block still finds.
        filler.clear();
        // The error state was cleared just before, as a failed stream would refuse these writes at
        // once. Up to 64 pieces of 512 bytes use what was too small for a whole block.
        for (int i = 0; i < 64 && filler.write(block.data(), 512); ++i)
        {
            filler.flush();
        }
        // The tree is taken again because it now has the filler in it. The catalogue rows need no
        // second look, since the filler is no preset.
        mBefore = Tree(mFolders.mRoot);
    }

    bool RemoveWritePermissions()
    {
        std::error_code error;
        // Folders lose the write permission along with the files. That matters because creating,
        // renaming and deleting are governed by the permission of the folder and not by that of
        // the file.
        for (fs::recursive_directory_iterator it(mFolders.mRoot), end; it != end; ++it)
        {
            fs::permissions(it->path(),
                            (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                            fs::perm_options::remove, error);
        }
        // The walk visits what is below the root but not the root itself, so it gets its own call.
        fs::permissions(mFolders.mRoot,
                        (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                        fs::perm_options::remove, error);
        // Noted even when a call reported an error, so that TearDown gives back whatever was
        // taken.
        mPermissionsRemoved = true;
        return !error;
    }

    void RestoreWritePermissions()
    {
        if (!mPermissionsRemoved)
        {
            return;
        }
        std::error_code error;
        // Just the owner's permission comes back, which is enough for the user running the test to
        // remove the tree.
        fs::permissions(mFolders.mRoot, fs::perms::owner_write, fs::perm_options::add, error);
        for (fs::recursive_directory_iterator it(mFolders.mRoot), end; it != end; ++it)
        {
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
        }
    }

    void Confirm()
    {
        ASSERT_TRUE(mPopup->isVisible()) << "no confirmation";
        // The question itself opened the popup and was counted. Starting again from 0 before the
        // click means the count afterwards is that of the messages that follow the answer.
        mOpens.mOpened = 0;
        // Button 0 is the Ok of the questions asked here. The click is handed straight to the
        // popup, so it does not depend on a real window or on focus.
        Button* ok = mPopup->GetButton(0);
        mPopup->onSmartComponentClicked(ok, Ui::MouseEventAt(*ok, 4, 4, Ui::LeftButton()));
    }

    // The message on screen once a deferred one (asked for from a
    // confirmation, it opens when that has closed) has opened and the list
    // has been read again, as "title | message"; "" when none shows.
    std::string Message()
    {
        // Both conditions are needed: a waiting message has not opened yet, and a pending list
        // request could still change the rows that State reads. If 20 seconds pass, the text is
        // taken from whatever is on screen by then.
        Ui::RunDispatchLoopUntil(
            [this] { return !mPopup->IsMessageWaiting() && !mController->IsResultRequestPending(); }, 20000);
        if (!mPopup->isVisible())
        {
            return {};
        }
        return mPopup->GetTitle()->GetText() + " | " + mPopup->GetMessage()->GetText();
    }

    // What the editor shows of the loaded preset and the catalogue.
    struct SEditorState
    {
        std::string mBarName;
        bool mModified = false;
        PresetDataId mId;
        std::map<std::string, float> mValues;
        std::vector<std::string> mRows;
        std::string mInfoName;
        // Compares the six fields, so a failed action must leave the widgets, the loaded preset
        // and the result list alike untouched.
        bool operator==(const SEditorState& o) const
        {
            return mBarName == o.mBarName && mModified == o.mModified && mId == o.mId &&
                   mValues == o.mValues && mRows == o.mRows && mInfoName == o.mInfoName;
        }
    };
    // The bar's and the panel's names are read from the widgets, the rest from the manager and the
    // model. A widget that already shows a new name while the preset kept its old one is therefore
    // noticed.
    SEditorState State()
    {
        SEditorState state;
        state.mBarName = mToolbar->GetPresetButton()->GetText();
        state.mModified = mPresets.mPresetState.mModified;
        state.mId = mPresets.mPresetState.mPreset.mId;
        state.mValues = mPresets.mPresetState.mPreset.mParamValues;
        for (const SPresetResultRow& row : mController->GetModel().GetRows())
        {
            state.mRows.push_back(row.mId.mName + " @ " + row.mFilePath);
        }
        state.mInfoName = mName->GetText();
        return state;
    }

    // The catalogue a new start reads.
    std::vector<std::string> RowsAfterRestart()
    {
        // The editor and its controller are taken down before the catalogue is opened again, so
        // the rows come from what reached the disk. The popup pointer is cleared for TearDown,
        // which must not touch the destroyed component.
        mRootComponent.ClearChildren();
        mBuilder.reset();
        mToolbar = nullptr;
        mPopup = nullptr;
        mPresets.ReleasePresetBrowserController();
        // The controller is made without a preset manager and lives just for this call. Its start
        // also does the repair that RenameStepFailure relies on.
        auto restarted = Vantrel::TestSupport::MakeIdleController(mFolders.Catalogue(), nullptr);
        return CatalogueRows(restarted->Db());
    }

    std::string PathOf(const std::string& key) { return mController->GetFilePathByKey(key); }
    // Returns the position of a key in the result list, or -1 when it is not listed. The position
    // holds until the list is read again.
    int32_t RowOf(const std::string& key)
    {
        const std::vector<SPresetResultRow>& rows = mController->GetModel().GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (std::to_string(rows[i].mKey) == key)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    CatalogueTest::Folders mFolders;
    // Declared after mFolders and so destroyed before it: the disk goes before the folder it was
    // made over.
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> mDisk;
    Ui::DescriptionFixture mFiles;
    EditorPresets mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    SelectionView mView;
    DeclarativeUI::SmartComponent mRootComponent{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    // Not owned by the fixture. The manager's ReleasePresetBrowserController ends the controller,
    // and Prepare sets the pointer again when it makes a second one.
    PresetBrowserController* mController = nullptr;
    BrowserToolbarPreset* mToolbar = nullptr;
    PresetInfoViewer* mViewer = nullptr;
    MessagePopup* mPopup = nullptr;
    TextBox* mName = nullptr;
    OpenCounter mOpens;
    std::string mAlpha, mBeta, mGamma;
    std::map<std::string, std::uintmax_t> mBefore;
    std::vector<std::string> mRowsBefore;
    bool mPermissionsRemoved = false;
};

// One user action, opened as the user opens it.
struct SAction
{
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* mName;
    // The message's title when it fails.
    const char* mTitle;
    // Runs the action; the file it changes, as "pack/name".
    std::function<std::string(EditFailures&)> mRun;
    // When it works: it saves the sound (its edits are then stored), and
    // another preset replaces the loaded one (whose file went).
    bool mSaves = false;
    // Tells the deletion in the information panel from the other two that remove Alpha's file:
    // after those the manager is asked for no load and the edits stay marked as unsaved.
    bool mLoadsAnother = false;
    // It frees room rather than taking any: a full disk may let it work.
    bool mFrees = false;
    // It acts on two other presets selected in the list.
    bool mTwoOthers = false;
};

const std::vector<SAction>& Actions()
{
    // The list is built on first use, so the suite below can ask for its size whenever it is
    // instantiated. The position in the list is the test parameter, and the trailing values of an
    // entry fill the four flags in order.
    static const std::vector<SAction> actions{
        {"save_as_from_the_save_panel", "Preset not saved",
         [](EditFailures& t)
         {
             t.mToolbar->SavePreset(true, 0);
             PresetSavePopup* panel = t.mToolbar->GetSavePopup();
             // A missing panel is recorded and the rest is passed over, so that the run goes on to
             // its other checks without using a null pointer.
             EXPECT_TRUE(panel != nullptr && panel->isVisible()) << "no save panel";
             if (panel != nullptr)
             {
                 panel->GetNameBox()->SetText("New Name");
                 Button* ok = panel->GetOkButton();
                 panel->onSmartComponentClicked(ok, Ui::MouseEventAt(*ok, 4, 4, Ui::LeftButton()));
                 EXPECT_FALSE(panel->isVisible()) << "the save panel closes";
             }
             // The file that could not be made. It must be named in the message and be absent from
             // the tree.
             return std::string("Mine/New Name");
         },
         true},
        {"save_in_place", "Preset not saved",
         [](EditFailures& t)
         {
             // With false there is no panel and no question: the sound goes to the file Alpha
             // already has.
             t.mToolbar->SavePreset(false, 0);
             return std::string("Mine/Alpha");
         },
         true},
        {"rename_in_the_information_panel", "Preset not renamed",
         [](EditFailures& t)
         {
             // The panel has to hold Alpha before a name is typed, as the rename applies to the
             // preset it shows.
             t.mViewer->UpdateInfo();
             t.mName->SetText("Alpha Two");
             t.mViewer->onSmartComponentEditEnded(t.mName, true);
             // The old name is returned, because a failed rename leaves the file there and the
             // message names that one.
             return std::string("Mine/Alpha");
         }},
        {"delete_the_loaded_preset_in_the_information_panel", "Preset not deleted",
         [](EditFailures& t)
         {
             t.mViewer->UpdateInfo();
             Ui::SlotOf<void(int)>(*t.mViewer, "delete-preset")(1);
             t.Confirm();
             return std::string("Mine/Alpha");
         },
         false, true, true},
        {"delete_two_other_presets_in_the_information_panel", "Preset not deleted",
         [](EditFailures& t)
         {
             // UpdateInfo is not called here; the test did it after selecting the rows and before
             // taking its first snapshot.
             Ui::SlotOf<void(int)>(*t.mViewer, "delete-preset")(1);
             t.Confirm();
             // Of the two selected files, the first one is the one looked for in the message.
             return std::string("Mine/Beta");
         },
         false, false, true, true},
        {"delete_current_from_the_result_list_menu", "Preset not deleted",
         [](EditFailures& t)
         {
             // The runner and its choice must be in place before the list opens, since the menu is
             // answered while OpenResultList runs.
             Ui::ScriptedMenuRunner menus;
             menus.Choose("Delete current");
             t.mToolbar->OpenResultList();
             t.Confirm();
             return std::string("Mine/Alpha");
         },
         false, false, true},
        {"delete_the_user_pack_of_the_loaded_preset", "Pack not deleted",
         [](EditFailures& t)
         {
             // The question the bank's menu asks, its Ok as the bank runs it.
             t.mPopup->Reset();
             t.mPopup->SetTitle("Delete");
             t.mPopup->SetMessage("Are you sure you want to delete bank Mine ?");
             t.mPopup->SetButton(
                 0, "Ok",
                 [&t]
                 {
                     t.mController->GetPacksController().DeletePack("Mine");
                     return true;
                 },
                 true, true);
             t.mPopup->OpenComponent({});
             t.Confirm();
             // The pack holds Alpha and Beta; Alpha's file is the one the message is searched for.
             return std::string("Mine/Alpha");
         },
         false, false, true},
    };
    return actions;
}

// The parameter pairs a disk with a position in Actions(): three disks and seven actions make 21
// cases.
class EditFailureCase : public EditFailures,
                        public ::testing::WithParamInterface<std::tuple<EDisk, std::size_t>>
{
};

TEST_P(EditFailureCase, IsToldOnceAndShowsNothingAsDone)
{
    const EDisk disk = std::get<0>(GetParam());
    const SAction& action = Actions()[std::get<1>(GetParam())];
    std::string why;
    if (!Prepare(disk, why))
    {
        GTEST_SKIP() << why;
    }
    if (action.mTwoOthers)
    {
        // The rows are looked up after Prepare, when the list has been read. Showing the selection
        // before the first snapshot keeps this change of the panel from being taken for an effect
        // of the action.
        mView.mSelected = {RowOf(mBeta), RowOf(mGamma)};
        mViewer->UpdateInfo();
    }
    const SEditorState before = State();
    // Actions without a question never reach Confirm, so the count starts from 0 here as well.
    mOpens.mOpened = 0;
    const std::string named = action.mRun(*this);
    const std::string message = Message();
    const std::string file =
        mFolders.mRoot + "/" + GetInstrumentFullName(GetThisInstrumentId()) + "/User/" + named;
    // On a full disk a deletion may go either way, so the file decides. If Mine/Alpha is gone the
    // action is held to the rules of success, if it is still there to those of failure. A
    // read-only folder never counts as worked.
    const bool worked =
        disk == EDisk::kWritable || (disk == EDisk::kFull && action.mFrees && !fs::exists(file));
    if (worked)
    {
        EXPECT_EQ(message, "") << "a change that worked says nothing";
        EXPECT_FALSE(State() == before) << "the change shows";
        if (action.mLoadsAnother)
        {
            // The load follows the deletion with a delay, so the message loop runs until it has
            // been asked for, for at most 3 seconds.
            Ui::RunDispatchLoopUntil([this] { return !mPresets.mLoaded.empty(); }, 3000);
            EXPECT_FALSE(mPresets.mLoaded.empty()) << "the loaded preset went: another one is loaded";
        }
        else
        {
            EXPECT_TRUE(mPresets.mLoaded.empty());
            // For a save, mSaves is true and the flag must be off. For a rename or one of these
            // deletions it must still be on, as the sound was not stored.
            EXPECT_EQ(mPresets.mPresetState.mModified, !action.mSaves) << "the edits stay until saved";
        }
        EXPECT_EQ(RowsAfterRestart(), CatalogueRows(mController->Db())) << "a restart finds the change";
        return;
    }
    // Exactly one opening rules out a silent failure and also a message shown a second time.
    EXPECT_EQ(mOpens.mOpened, 1) << "told once: " << message;
    EXPECT_EQ(message.rfind(std::string(action.mTitle) + " | ", 0), 0u) << message;
    EXPECT_NE(message.find(file), std::string::npos) << "names the file " << file << ": " << message;
    bool reasoned = false;
    // The texts cover the ways a write is refused here: by the mount, by permissions, by lack of
    // room, or by the catalogue in its own words.
    for (const char* reason : {"Read-only file system", "Permission denied", "No space left on device",
                               "the catalogue is read-only", "the disk is full"})
    {
        reasoned = reasoned || message.find(reason) != std::string::npos;
    }
    EXPECT_TRUE(reasoned) << "gives the system's reason: " << message;
    EXPECT_TRUE(State() == before) << "the editor shows nothing as done";
    EXPECT_TRUE(mPresets.mLoaded.empty()) << "nothing else was loaded";
    // Checked before the restart below, so a leftover file that a new start would tidy up is still
    // seen.
    EXPECT_EQ(Tree(mFolders.mRoot), mBefore) << "no file left behind, none lost";
    EXPECT_EQ(RowsAfterRestart(), mRowsBefore) << "a restart finds the same catalogue";
}

INSTANTIATE_TEST_SUITE_P(PresetActions, EditFailureCase,
                         ::testing::Combine(::testing::Values(EDisk::kReadOnly, EDisk::kFull,
                                                              EDisk::kWritable),
                                            ::testing::Range<std::size_t>(0, Actions().size())),
                         [](const ::testing::TestParamInfo<EditFailureCase::ParamType>& info)
                         {
                             const EDisk disk = std::get<0>(info.param);
                             // Gives names such as "full_disk_save_in_place", which can be picked
                             // with a test filter.
                             return std::string(disk == EDisk::kReadOnly ? "read_only_folder_"
                                                : disk == EDisk::kFull   ? "full_disk_"
                                                                         : "writable_home_") +
                                    Actions()[std::get<1>(info.param)].mName;
                         });

// A rename in the information panel, its characteristics and tags
// switched too, whose later step fails: the catalogue held by another
// connection past the busy timeout (nothing is touched), and rows refused
// after the files with the undo failing too (the message names where the
// file is; the next start puts it back). The links stay as they were.
class RenameStepFailure : public EditFailures, public ::testing::WithParamInterface<bool>
{
};

// The parameter is true for the case where the undo fails as well, and false for the locked
// catalogue. The disk is writable in both, as the failures are brought about separately.
TEST_P(RenameStepFailure, SaysWhatIsWhere)
{
    const bool undoFails = GetParam();
    {
        std::string why;
        if (!Prepare(EDisk::kWritable, why))
        {
            GTEST_SKIP() << why;
        }
        // Alpha is "Warm" and tagged "Stage"; Beta's "Bright" and "Live" are
        // there to be chosen.
        mController->InsertCharacteristics(std::vector<std::string>{"Warm", "Bright"});
        mController->linkPresetToCharacteristics({"Warm"}, mAlpha, true);
        mController->linkPresetToCharacteristics({"Bright"}, mBeta, true);
        mController->InsertTags({"Stage", "Live"});
        mController->LinkPresetToTags({"Stage"}, mAlpha, true);
        mController->LinkPresetToTags({"Live"}, mBeta, true);
        // Taken after the links were made. The rows and files noted by Prepare still serve, since
        // linking changes neither.
        const std::vector<std::string> linksBefore = CatalogueLinks(mController->Db());
        mViewer->UpdateInfo();
        const SEditorState before = State();
        const std::string alpha = PathOf(mAlpha);
        // The place where Alpha's file waits while a rename is under way. Its file name holds the
        // ".Alpha.deleting-" that the fault below looks for.
        const std::string aside = PresetAsidePath(alpha, mAlpha);
        std::unique_ptr<Database> other = std::make_unique<Database>(mFolders.Catalogue(), 1000);
        std::unique_ptr<Vantrel::TestSupport::ScopedFsFault> fault;
        if (undoFails)
        {
            // The trigger aborts an UPDATE of Preset_Id, so the rename gets as far as its row,
            // with the file already moved, and has to be undone.
            other->execute(SqlText("CREATE TRIGGER refuse_update BEFORE UPDATE ON Preset_Id "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            // The move aside goes through and the move back is refused with EIO. That is why the
            // file is expected under the aside name and the message carries "Input/output error".
            fault = std::make_unique<Vantrel::TestSupport::ScopedFsFault>(kFsFaultRename, ".Alpha.deleting-",
                                                                          2, EIO);
        }
        else
        {
            // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the ROLLBACK
            // further down. The step is asserted, because without the lock the rename would simply
            // work.
            ASSERT_EQ(other->execute(SqlText("BEGIN IMMEDIATE")), DatabaseResult::kOk);
            // A shorter wait of 100 ms makes the controller give up soon while the lock is still
            // held.
            mController->Db().SetBusyTimeout(100);
        }
        mOpens.mOpened = 0;
        // "Warm" switched off and "Bright" on, "Live" on.
        auto* characteristics =
            dynamic_cast<SmartFilledComponent*>(mBuilder->GetComponent("Characteristics Set"));
        auto* tags = dynamic_cast<SmartFilledComponent*>(mBuilder->GetComponent("Tags Set"));
        auto* shown =
            dynamic_cast<SmartFilledComponent*>(mBuilder->GetComponent("preset_viewer_characteristics"));
        ASSERT_TRUE(characteristics != nullptr && tags != nullptr && shown != nullptr);
        // The set gets its new selection first and the slot is then told which name was switched,
        // with 0 for off and 1 for on.
        characteristics->SetSelectedNames({"Bright"}, false);
        Ui::SlotOf<void(const std::string&, int)>(*mViewer, "AddOrRemoveCharacteristicsView")("Warm", 0);
        tags->SetSelectedNames({"Stage", "Live"}, false);
        Ui::SlotOf<void(const std::string&, int)>(*mViewer, "AddOrRemoveTagsView")("Live", 1);
        // Shows that the panel had taken up the change. Without this, finding "Warm" again at the
        // end would prove nothing.
        ASSERT_EQ(shown->GetSelectedNames(), std::vector<std::string>{"Bright"}) << "the edit switches them";
        mName->SetText("Alpha Two");
        // Ending the edit of the name applies the waiting characteristic and tag changes with it,
        // so one failure has to take back all three.
        mViewer->onSmartComponentEditEnded(mName, true);
        const std::string message = Message();
        // The obstacles are removed once the message has been read and before the restart, which
        // could not put the file back otherwise.
        fault.reset();
        other->execute(undoFails ? SqlText("DROP TRIGGER refuse_update") : SqlText("ROLLBACK"));
        other.reset();

        EXPECT_EQ(mOpens.mOpened, 1) << "told once: " << message;
        RecordProperty("message", message);
        const std::string intro = "Preset not renamed | The preset Alpha of the pack Mine was not renamed to "
                                  "Alpha Two" +
                                  std::string(undoFails ? ", and not everything could be put back:\n"
                                                        : ", so it is left as it was:\n");
        EXPECT_EQ(message.rfind(intro, 0), 0u) << message;
        EXPECT_NE(message.find(undoFails ? "the catalogue could not be updated" : "the catalogue is busy"),
                  std::string::npos)
            << message;
        EXPECT_TRUE(State() == before) << "the editor shows nothing as done";
        EXPECT_EQ(CatalogueRows(mController->Db()), mRowsBefore);
        EXPECT_EQ(shown->GetSelectedNames(), std::vector<std::string>{"Warm"})
            << "the panel shows the links kept";
        {
            // A connection of its own sees what was committed, not what the controller's
            // connection may still hold.
            Database second(mFolders.Catalogue(), 1000);
            EXPECT_EQ(CatalogueLinks(second), linksBefore) << "the links are as they were";
        }
        if (undoFails)
        {
            EXPECT_NE(message.find("the file is left at " + aside + " (Input/output error)"),
                      std::string::npos)
                << message;
            // Between the failure and the restart the file exists once, under the aside name.
            EXPECT_TRUE(fs::exists(aside) && !fs::exists(alpha));
        }
        else
        {
            // The lock stops the rename before a file is moved, so the tree must match without a
            // restart.
            EXPECT_EQ(Tree(mFolders.mRoot), mBefore) << "nothing was touched";
        }
        // The restart has to come before the tree check below. In the undo case the new controller
        // moves the file from its aside name back to Alpha's path, and the tree matches again just
        // because of that.
        EXPECT_EQ(RowsAfterRestart(), mRowsBefore) << "a restart finds the same catalogue";
        EXPECT_EQ(Tree(mFolders.mRoot), mBefore) << "a restart finds the same files: the file is back";
        Database second(mFolders.Catalogue(), 1000);
        EXPECT_EQ(CatalogueLinks(second), linksBefore) << "a restart finds the same links";
    }
}

// Bool() gives false and then true, so "catalogue_locked" runs first.
INSTANTIATE_TEST_SUITE_P(PresetActions, RenameStepFailure, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "rows_refused_and_undo_fails"
                                                           : "catalogue_locked");
                         });

} // namespace
