// Preset changes whose later steps fail, with the real controller on a real
// catalogue file: a fault at each step of each change (its first file step,
// the rows after the files, the undo itself, a catalogue another connection
// holds). The failure returned and the message told say what is on disk and
// in the catalogue, after the change and after a restart.
#include "PresetBrowser/PresetInfoEditModel.h"
#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "ToolbarCommandFakes.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"
#include "testsupport/FsFault.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::ScopedFsFault;
namespace fs = std::filesystem;

// Picks the step made to fail. kFirstStep arms one file fault with the catalogue working; kRows
// lets the files through and refuses the Preset_Id rows; kUndo refuses the rows and also breaks a
// file step of the undo that follows; kLocked holds the write lock from a second connection.
enum class EFault
{
    kFirstStep,
    kRows,
    kUndo,
    kLocked
};

// The files below the root with their contents, the catalogue left out.
std::map<std::string, std::string> Tree(const std::string& root)
{
    // Keys are relative to the root and a folder's value is "/", so an empty folder left behind or
    // lost shows as a difference. Hidden temporary and set-aside files are included on purpose.
    std::map<std::string, std::string> tree;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
    {
        const std::string name = it->path().filename().string();
        // rfind from position 0 is a prefix test: it skips db.db3 and also SQLite's side files
        // such as db.db3-journal, which come and go.
        if (name.rfind("db.db3", 0) == 0)
        {
            continue;
        }
        tree[fs::relative(it->path(), root).string()] =
            it->is_regular_file() ? Vantrel::TestSupport::TempFolder::ReadFile(it->path().string()) : "/";
    }
    return tree;
}

std::vector<std::string> Rows(Database& database)
{
    // One text per row, ordered by key, so two snapshots compare with ==. In SQL, || with a NULL
    // operand gives NULL, so a NULL column would lose the whole row's text and not just its own
    // part.
    std::vector<std::string> rows;
    database.executeToStrings(
        SqlText("SELECT key_id || ' ' || name || ' @ ' || file_path || ' favourite ' || "
                "favorite || ' comment ' || comment FROM Preset_Id ORDER BY key_id"),
        rows);
    return rows;
}

// Every preset's characteristic and tag links, by name.
std::vector<std::string> Links(Database& database)
{
    // Each text starts with the preset's key, not its name. ORDER BY 1 sorts as text:
    // "characteristic" comes before "tag" for one preset, and key 10 would come before key 9. The
    // inner joins leave out a link whose name row is gone.
    std::vector<std::string> links;
    database.executeToStrings(
        SqlText("SELECT l.preset_key || ' characteristic ' || n.name FROM Preset_Characteristics l "
                "INNER JOIN Characteristics n ON n.key_id = l.characteristic_key UNION ALL "
                "SELECT l.preset_key || ' tag ' || n.name FROM Preset_Tags l INNER JOIN Tags n "
                "ON n.key_id = l.tag_key ORDER BY 1"),
        links);
    return links;
}

// The paths a failure says are left where they should not be.
std::vector<std::string> LeftPaths(const std::string& failure)
{
    std::vector<std::string> paths;
    const std::size_t mark = failure.find(kNotUndoneMark);
    if (mark == std::string::npos)
    {
        return paths;
    }
    // Only the text after the mark is searched. sizeof counts the closing zero, hence the - 1;
    // this holds only while the mark is a char array and not a pointer.
    std::string rest = failure.substr(mark + sizeof(kNotUndoneMark) - 1);
    for (const char* lead : {"the file is left at ", "a new file is left at "})
    {
        // The path runs from the lead to the next " (": "the file is left at /a/B (reason)" gives
        // "/a/B". With no " (" the count is huge and substr takes the rest. A path that itself
        // holds " (" would be cut there, so the preset names used here have none.
        for (std::size_t at = rest.find(lead); at != std::string::npos; at = rest.find(lead, at + 1))
        {
            const std::size_t start = at + std::string(lead).size();
            paths.push_back(rest.substr(start, rest.find(" (", start) - start));
        }
    }
    // Here the path stands before the words, so its start is searched backwards to the last "; ".
    // In "x; /a/B keeps the change" the words are found at 7 and the separator at 1, so the path
    // is the 4 characters from 3. Without a separator it starts at 0.
    for (std::size_t at = rest.find(" keeps the change"); at != std::string::npos;
         at = rest.find(" keeps the change", at + 1))
    {
        const std::size_t start = rest.rfind("; ", at) == std::string::npos ? 0 : rest.rfind("; ", at) + 2;
        paths.push_back(rest.substr(start, at - start));
    }
    return paths;
}

// Three user presets, Alpha (loaded, "Warm" and tagged "Stage") and Beta
// of "Mine" and Gamma of "Other", on a catalogue of their own; the
// editor's bar and its commands.
class StepFaults : public ::testing::Test
{
public:
    // The member initialisers have already built the controller when this body runs. The body then
    // sets up the instrument, the three presets, the loaded preset and the bundle, in that order.
    StepFaults()
    {
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        // Set before the first Make or Add: Make stamps this id on each preset, and mUser, the
        // folder Add writes to, is built from it.
        mOwn = GetThisInstrumentId();
        mUser = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)) + "/User";
        mManager.mPresetsFolder = mFolders.mRoot;
        mManager.mPresetParamWrapper = std::make_unique<ToolbarFakes::OneValueWrapper>(&mManager, 0.75F);
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
        mController->SetPresetToolbar(&mView);
        mAlpha = Add("Mine", "Alpha", {"Warm"}, {"Stage"});
        mBeta = Add("Mine", "Beta");
        mGamma = Add("Other", "Gamma");
        // The id is read back from the catalogue, so the loaded preset is the catalogued Alpha and
        // not a copy made by hand. The save actions work on this loaded preset.
        mManager.mPresetState.mPreset.mId = mController->GetPresetIdByKey(std::stoll(mAlpha));
        mController->GetModel().SetCurrentPreset(mManager.mPresetState.mPreset.mId, mUser + "/Mine/Alpha", 0);
        // "Shared/Imported" goes only into the bundle, never through Add, so importing it creates
        // a new file and undoing the import means removing one.
        PresetData imported = Make("Shared", "Imported");
        std::vector<PresetData> bundle{imported};
        mBundle = mFolders.mTemp.Path() + "/one.bundle";
        EXPECT_TRUE(Export(mBundle, bundle, SPlaylists(), nullptr));
    }
    ~StepFaults() override
    {
        // Null when a test has ended with Restart or released the controller itself. Otherwise the
        // view is detached first, because mView is destroyed before mManager.
        if (mController != nullptr)
        {
            mController->SetPresetToolbar(nullptr);
        }
        // The manager owns the controller, so it is released here and not deleted through
        // mController. It goes before the JUCE singletons and the message manager are taken down.
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    PresetData Make(const std::string& pack, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mParamValues["Volume"] = 0.5F;
        return preset;
    }
    std::string Add(const std::string& pack, const std::string& name,
                    const std::vector<std::string>& characteristics = {},
                    const std::vector<std::string>& tags = {})
    {
        // The names go into the id before the file is written, so the file and the row come from
        // the same data. Tags need two more calls: the names are inserted first, then linked to
        // the key that the row was given.
        PresetData preset = Make(pack, name);
        preset.mId.mCharacteristics = characteristics;
        preset.mId.mTags = tags;
        const std::string path = mUser + "/" + pack + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        const int64_t key = mController->addOrUpdatePreset(preset.mId, path, 10, true);
        mController->InsertTags(tags);
        mController->LinkPresetToTags(tags, key, true);
        // Returned as text because updatePreset, SetFavorites and the panel's record take keys as
        // text; the row calls need std::stoll.
        return std::to_string(key);
    }

    // The information panel's Ok as it runs it for the shown presets: the
    // fields and the characteristics and tags edited.
    std::vector<std::string> EditInPanel(const std::vector<std::string>& keys, const PresetInfoFields& fields,
                                         const PresetInfoEditModel::SLinkedNamesEdit& characteristics,
                                         const PresetInfoEditModel::SLinkedNamesEdit& tags)
    {
        // A new model for each call, so nothing carries over from an earlier edit. The result
        // holds the failures and is empty when every preset took the edit.
        PresetInfoEditModel model(*mController);
        model.GetRecord().mPresetKeys = keys;
        return model.WriteRecord(fields, characteristics, tags);
    }

    // Statements of the kind fail through a second connection's triggers.
    void RefuseRows(bool on)
    {
        // Triggers are stored in the catalogue itself, so they also act on the controller's
        // connection and stay after this one closes, until they are dropped. They guard Preset_Id
        // alone: writes to the link tables still succeed, and the change under test has to take
        // them back. RAISE(ABORT) undoes the refused statement but leaves an open transaction
        // open.
        Database other(mFolders.Catalogue(), 1000);
        if (on)
        {
            other.execute(SqlText("CREATE TRIGGER refuse_insert BEFORE INSERT ON Preset_Id "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            other.execute(SqlText("CREATE TRIGGER refuse_update BEFORE UPDATE ON Preset_Id "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            other.execute(SqlText("CREATE TRIGGER refuse_delete BEFORE DELETE ON Preset_Id "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            return;
        }
        // IF EXISTS lets the caller switch this off after any fault, also when the triggers were
        // never made.
        other.execute(SqlText("DROP TRIGGER IF EXISTS refuse_insert"));
        other.execute(SqlText("DROP TRIGGER IF EXISTS refuse_update"));
        other.execute(SqlText("DROP TRIGGER IF EXISTS refuse_delete"));
    }

    // A new start on the same files: the catalogue (its rows and links) and
    // the tree it finds.
    void Restart(std::vector<std::string>& rows, std::map<std::string, std::string>& tree,
                 std::vector<std::string>* links = nullptr)
    {
        // The old controller must be gone before the new one opens the same catalogue. mController
        // becomes null so that the destructor does not touch the released object; a test may not
        // use it after this call.
        mController->SetPresetToolbar(nullptr);
        mManager.ReleasePresetBrowserController();
        mController = nullptr;
        // The rows and the tree are read only after this controller has started, so they show the
        // state after leftovers were settled.
        auto restarted = Vantrel::TestSupport::MakeIdleController(mFolders.Catalogue(), nullptr);
        rows = Rows(restarted->Db());
        tree = Tree(mFolders.mRoot);
        if (links != nullptr)
        {
            *links = Links(restarted->Db());
        }
    }

    // Declared first and so destroyed last: the members below work on files in these folders. The
    // order of the members matters here, as later initialisers use earlier members.
    CatalogueTest::Folders mFolders;
    CatalogueTest::LogSink mLog;
    IPresetManager mManager;
    // Not owned: the manager releases it. It needs mFolders and mManager built before it.
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    ToolbarFakes::MessageView mView;
    ToolbarFakes::RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    // Keeps to the end of the list because it is handed the manager and the four fakes above.
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
    std::string mUser;
    std::string mAlpha, mBeta, mGamma;
    std::string mBundle;
};

// The arguments of a ScopedFsFault without the error code. mOperation 0 stands for no fault in the
// leftover cases.
struct SFault
{
    int mOperation;
    const char* mPathPart;
    // The count tells a change from its undo when both use the same call on the same path. For
    // "delete", rename 1 of ".Alpha.deleting-" sets the file aside and rename 2 puts it back.
    int mNth;
};

// One change of a preset as its caller runs it; the failure it returns
// (the failures joined, "" when done).
struct SAction
{
    // Becomes the end of the test's name, so only letters, digits and underscores are allowed. The
    // test also compares it with "pack_delete", so renaming that action changes what is checked.
    const char* mName;
    // The title of the message the preset bar shows, "" when the caller
    // (the information panel) words it from the failure returned.
    const char* mTitle;
    // Takes the fixture as an argument because the list is built once and shared by all the tests,
    // each with a fixture of its own.
    std::function<std::string(StepFaults&)> mRun;
    // Fails its first file step, and the undo of the file steps.
    SFault mFirstStep;
    // Used only with the rows refused: without that failure the change succeeds and no undo runs.
    SFault mUndo;
    // The undo that fails puts back a file set aside: the next start does.
    bool mRestartPutsBack;
};

// No failures give "", which the callers read as done. Otherwise one line each, so the text up to
// the first '\n' is the first failure.
std::string Joined(const std::vector<std::string>& failures)
{
    std::string text;
    for (const std::string& failure : failures)
    {
        text += (text.empty() ? "" : "\n") + failure;
    }
    return text;
}

const std::vector<SAction>& Actions()
{
    // Built at the first call, so the parameter range, the test names and the tests can call it in
    // any order and see the same list. The tests refer to an action by its index; with 9 actions
    // and 4 faults there are 36 cases, and a new action adds 4.
    static const std::vector<SAction> actions{
        {"save_in_place",
         "Preset not saved",
         [](StepFaults& t)
         {
             // The failure is fetched from the manager afterwards. A save in place renames a
             // temporary file over Alpha; the undo does the same with the old contents, hence
             // rename 2 for the undo fault.
             t.mCommands.Save(false, 0);
             return t.mManager.GetLastSaveFailure();
         },
         {kFsFaultWrite, "/Mine/.Alpha.tmp-", 1},
         {kFsFaultRename, "/Mine/.Alpha.tmp-", 2},
         false},
        {"save_as",
         "Preset not saved",
         [](StepFaults& t)
         {
             // A new name in the same pack creates a second file and leaves Alpha alone, so the
             // undo to break is the removal of "New Name".
             PresetDataId id = t.mManager.mPresetState.mPreset.mId;
             id.mName = "New Name";
             t.mCommands.PopupSaveOk(id);
             return t.mManager.GetLastSaveFailure();
         },
         {kFsFaultWrite, "/Mine/.New Name.tmp-", 1},
         {kFsFaultRemove, "/Mine/New Name", 1},
         false},
        {"rename",
         "",
         [](StepFaults& t)
         {
             // The new file is written under the new name and the old one set aside as
             // ".Alpha.deleting-". If putting it back fails, it lies under a name the next start
             // recognises, so the restart restores it.
             PresetInfoFields fields;
             fields.mPresetName = "Alpha Two";
             return t.mController->updatePreset(fields, t.mAlpha, false);
         },
         {kFsFaultWrite, "/Mine/.Alpha Two.tmp-", 1},
         {kFsFaultRename, "/Mine/.Alpha.deleting-", 2},
         true},
        {"change_the_comment",
         "",
         [](StepFaults& t)
         {
             // The path stays the same, so the file steps are those of a save in place. After a
             // failed undo the new contents sit under Alpha's own name and a restart has nothing
             // to put back.
             PresetInfoFields fields;
             fields.mComment = "New words";
             return t.mController->updatePreset(fields, t.mAlpha, true);
         },
         {kFsFaultWrite, "/Mine/.Alpha.tmp-", 1},
         {kFsFaultRename, "/Mine/.Alpha.tmp-", 2},
         false},
        {"edit_in_the_information_panel",
         "",
         [](StepFaults& t)
         {
             PresetInfoFields fields;
             fields.mPresetName = "Alpha Two";
             fields.mComment = "New words";
             // The first list of each pair replaces the preset's names: "Warm" gives way to
             // "Bright", and "Stage" to "Live" and "Solo". The second list, the on/off switches,
             // is empty here.
             return Joined(t.EditInPanel({t.mAlpha}, fields, {{"Bright"}, {}}, {{"Live", "Solo"}, {}}));
         },
         {kFsFaultWrite, "/Mine/.Alpha Two.tmp-", 1},
         {kFsFaultRename, "/Mine/.Alpha.deleting-", 2},
         true},
        {"delete",
         "",
         [](StepFaults& t) { return t.mController->DeletePresetByPath(t.mUser + "/Mine/Alpha"); },
         {kFsFaultRename, "/Mine/.Alpha.deleting-", 1},
         {kFsFaultRename, "/Mine/.Alpha.deleting-", 2},
         true},
        {"pack_delete",
         "Pack not deleted",
         [](StepFaults& t)
         {
             // The failure is read from the message shown, so it starts with the title. The
             // fault's path part names no preset, as the pack holds two and either file may be the
             // one met.
             t.mController->DeleteUserPack("Mine");
             return Joined(t.mView.mMessages);
         },
         {kFsFaultRename, ".deleting-", 0},
         {kFsFaultRename, ".deleting-", 2},
         true},
        {"favourite",
         "Favourite not saved",
         [](StepFaults& t)
         {
             // The write fault on Alpha's temporary file is met because a favourite is written to
             // the preset's file as well as to its row.
             t.mController->SetFavorites({t.mAlpha}, true);
             return Joined(t.mView.mMessages);
         },
         {kFsFaultWrite, "/Mine/.Alpha.tmp-", 1},
         {kFsFaultRename, "/Mine/.Alpha.tmp-", 2},
         false},
        {"bundle_import",
         "Presets not imported",
         [](StepFaults& t)
         {
             // The scripted picker answers with the bundle from the constructor. Its pack has no
             // folder yet, and Tree lists folders, so a complete undo has to remove "Shared" along
             // with the file.
             t.mFiles.mAnswers = {t.mBundle};
             t.mCommands.Import("*");
             return Joined(t.mManager.GetLastImportFailures());
         },
         {kFsFaultWrite, "/Shared/.Imported.tmp-", 1},
         {kFsFaultRemove, "/Shared/Imported", 1},
         false},
    };
    return actions;
}

// The parameter is the fault and an index into Actions().
class StepFaultCase : public StepFaults, public ::testing::WithParamInterface<std::tuple<EFault, std::size_t>>
{
};

TEST_P(StepFaultCase, TheFailureAndTheMessageSayWhatIsOnDiskAndInTheCatalogue)
{
    const EFault fault = std::get<0>(GetParam());
    const SAction& action = Actions()[std::get<1>(GetParam())];
    // Taken before any fault is armed; these three snapshots are what the change and the restart
    // are measured against.
    const std::map<std::string, std::string> treeBefore = Tree(mFolders.mRoot);
    const std::vector<std::string> rowsBefore = Rows(mController->Db());
    const std::vector<std::string> linksBefore = Links(mController->Db());
    std::unique_ptr<Database> locker;
    std::unique_ptr<ScopedFsFault> shim;
    // Only these two faults use the file shim; for the others there are no hits to check.
    const bool armed = fault == EFault::kFirstStep || fault == EFault::kUndo;
    if (fault == EFault::kLocked)
    {
        // Another instance's long write: the controller waits its busy
        // timeout (made short here) and no longer.
        locker = std::make_unique<Database>(mFolders.Catalogue(), 1000);
        // BEGIN IMMEDIATE takes the write lock at once and not at the first write, so the action
        // meets it from its start. Other connections can still read.
        ASSERT_EQ(locker->execute(SqlText("BEGIN IMMEDIATE")), DatabaseResult::kOk);
        mController->Db().SetBusyTimeout(100);
    }
    else if (fault == EFault::kFirstStep)
    {
        // EIO matters beyond failing: its system text, "Input/output error", is the reason looked
        // for below.
        shim = std::make_unique<ScopedFsFault>(action.mFirstStep.mOperation, action.mFirstStep.mPathPart,
                                               action.mFirstStep.mNth, EIO);
    }
    else
    {
        // Shared by kRows and kUndo, as an undo starts only once the rows fail after the file
        // steps.
        RefuseRows(true);
        if (fault == EFault::kUndo)
        {
            shim = std::make_unique<ScopedFsFault>(action.mUndo.mOperation, action.mUndo.mPathPart,
                                                   action.mUndo.mNth, EIO);
        }
    }
    const std::string failure = action.mRun(*this);
    // Read before the shim is dropped. The shim must go before the checks, whose own file access
    // and restart would otherwise run under it.
    const int hits = shim != nullptr ? shim->Hits() : 0;
    shim.reset();
    if (locker != nullptr)
    {
        // The lock is given up before RefuseRows(false), which writes to the catalogue from
        // another connection and would be kept out.
        locker->execute(SqlText("ROLLBACK"));
        locker.reset();
    }
    RefuseRows(false);

    ASSERT_FALSE(failure.empty()) << "a change that failed is told";
    // kUndo shares the reason of kRows: the failure still tells what stopped the change, and the
    // undo's trouble comes in addition.
    const std::map<EFault, const char*> reasons{{EFault::kFirstStep, "Input/output error"},
                                                {EFault::kRows, "the catalogue could not be updated"},
                                                {EFault::kUndo, "the catalogue could not be updated"},
                                                {EFault::kLocked, "the catalogue is busy"}};
    EXPECT_NE(failure.find(reasons.at(fault)), std::string::npos) << failure;
    if (armed)
    {
        // Without this, a path part or count that no longer matches the steps could go unnoticed.
        EXPECT_GE(hits, 1) << "the fault was met";
    }
    // Actions without a title leave the wording to their caller, so there is no message to check.
    if (action.mTitle[0] != '\0')
    {
        ASSERT_EQ(mView.mMessages.size(), 1u) << "told once: " << Joined(mView.mMessages);
        const std::string& message = mView.mMessages.front();
        EXPECT_EQ(message.rfind(std::string(action.mTitle) + " | ", 0), 0u) << message;
        // Only the first line is looked for, as a failure may join several. For pack_delete and
        // favourite the failure is the message itself and this holds by itself.
        EXPECT_NE(message.find(failure.substr(0, failure.find('\n'))), std::string::npos) << message;
        const bool saysPutBack = message.find("not everything could be put back") != std::string::npos;
        // A pack's message is not held to this sentence about putting back, whatever the fault.
        const bool wordsAnUndo = std::string(action.mName) != "pack_delete";
        if (wordsAnUndo)
        {
            EXPECT_EQ(saysPutBack, fault == EFault::kUndo) << message;
        }
        // Binds only for kUndo: a message may not claim "left as it was" when the undo failed. For
        // the other faults the left side is false whatever the message says.
        EXPECT_EQ(message.find("left as it was") != std::string::npos && fault == EFault::kUndo, false)
            << message;
    }
    EXPECT_EQ(Rows(mController->Db()), rowsBefore) << "the rows are as they were";
    {
        // A second connection sees only what was committed, so a link still pending in the
        // controller's transaction cannot pass for stored.
        Database other(mFolders.Catalogue(), 1000);
        EXPECT_EQ(Links(other), linksBefore) << "the links are as they were";
    }
    EXPECT_EQ(WasUndone(failure), fault != EFault::kUndo) << failure;
    const std::vector<std::string> left = LeftPaths(failure);
    if (fault == EFault::kUndo)
    {
        // Stops here on an empty list, since the loop below would then pass without checking a
        // path.
        ASSERT_FALSE(left.empty()) << "names what is left where: " << failure;
        for (const std::string& path : left)
        {
            EXPECT_TRUE(fs::exists(path)) << path << " is where the failure says";
        }
    }
    else
    {
        // The whole tree is compared, so a forgotten temporary or set-aside file fails this too.
        EXPECT_EQ(Tree(mFolders.mRoot), treeBefore) << "left as it was: " << failure;
    }

    std::vector<std::string> rowsAfter;
    std::map<std::string, std::string> treeAfter;
    std::vector<std::string> linksAfter;
    Restart(rowsAfter, treeAfter, &linksAfter);
    EXPECT_EQ(rowsAfter, rowsBefore) << "a restart finds the same catalogue";
    EXPECT_EQ(linksAfter, linksBefore) << "a restart finds the same links";
    // With a failed undo, a file set aside comes back at the start because its row still names it.
    // The other actions leave a file under an ordinary name, which the start does not touch.
    if (fault != EFault::kUndo || action.mRestartPutsBack)
    {
        EXPECT_EQ(treeAfter, treeBefore) << "a restart finds the same files";
    }
    else
    {
        for (const std::string& path : left)
        {
            EXPECT_TRUE(fs::exists(path)) << path << " is still where the failure said";
        }
    }
}

// Each fault is combined with each index; the end of Range is excluded. The generator below joins
// both into a name such as "the_undo_fails_rename", with kLocked as the last alternative.
INSTANTIATE_TEST_SUITE_P(PresetSteps, StepFaultCase,
                         ::testing::Combine(::testing::Values(EFault::kFirstStep, EFault::kRows,
                                                              EFault::kUndo, EFault::kLocked),
                                            ::testing::Range<std::size_t>(0, Actions().size())),
                         [](const ::testing::TestParamInfo<StepFaultCase::ParamType>& info)
                         {
                             const EFault fault = std::get<0>(info.param);
                             return std::string(fault == EFault::kFirstStep ? "first_file_step_fails_"
                                                : fault == EFault::kRows    ? "rows_after_the_files_fail_"
                                                : fault == EFault::kUndo    ? "the_undo_fails_"
                                                                            : "catalogue_locked_") +
                                    Actions()[std::get<1>(info.param)].mName;
                         });

// The panel's edit that works: the file, the row and the links all change.
// Of two presets whose second row is refused, the first takes its edit and
// the second keeps its file, row and links.
TEST_F(StepFaults, APanelEditChangesTheLinksWithTheFileAndTheRowOrNotAtAll)
{
    PresetInfoFields fields;
    fields.mPresetName = "Alpha Two";
    ASSERT_EQ(Joined(EditInPanel({mAlpha}, fields, {{"Bright"}, {}}, {{"Live", "Solo"}, {}})), "");
    // "Warm" and "Stage" are absent because the lists replaced them. The order is the one Links
    // sorts by.
    const std::vector<std::string> expected{mAlpha + " characteristic Bright", mAlpha + " tag Live",
                                            mAlpha + " tag Solo"};
    {
        Database other(mFolders.Catalogue(), 1000);
        EXPECT_EQ(Links(other), expected);
    }
    PresetData read;
    ASSERT_TRUE(ReadPresetFile(mUser + "/Mine/Alpha Two", read, false, false));
    EXPECT_EQ(read.mId.mCharacteristics, std::vector<std::string>{"Bright"});
    EXPECT_EQ(read.mId.mTags, (std::vector<std::string>{"Live", "Solo"}));

    // Several presets take the switches: "Soft" on, "Bright" off.
    {
        Database other(mFolders.Catalogue(), 1000);
        // Refuses Beta's row alone. Alpha comes first in the keys, so its edit is finished when
        // Beta's fails and must not be taken back with it.
        ASSERT_EQ(other.execute(SqlText("CREATE TRIGGER refuse_beta BEFORE UPDATE ON Preset_Id WHEN "
                                        "OLD.name = 'Beta' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
                  DatabaseResult::kOk);
    }
    const std::string beta = Vantrel::TestSupport::TempFolder::ReadFile(mUser + "/Mine/Beta");
    // The switches change single names: Alpha goes from "Bright" to "Soft", and Beta would gain
    // "Soft". Both tag lists are empty, so Alpha keeps "Live" and "Solo".
    const std::vector<std::string> failures =
        EditInPanel({mAlpha, mBeta}, PresetInfoFields(), {{}, {{"Soft", true}, {"Bright", false}}}, {{}, {}});
    {
        Database other(mFolders.Catalogue(), 1000);
        other.execute(SqlText("DROP TRIGGER refuse_beta"));
    }
    ASSERT_EQ(failures.size(), 1u) << Joined(failures);
    EXPECT_NE(failures.front().find("/Mine/Beta: the catalogue could not be updated"), std::string::npos)
        << failures.front();
    const std::vector<std::string> edited{mAlpha + " characteristic Soft", mAlpha + " tag Live",
                                          mAlpha + " tag Solo"};
    {
        Database other(mFolders.Catalogue(), 1000);
        EXPECT_EQ(Links(other), edited) << "Beta gains no link";
    }
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(mUser + "/Mine/Beta"), beta);
    std::vector<std::string> rows;
    std::map<std::string, std::string> tree;
    std::vector<std::string> links;
    Restart(rows, tree, &links);
    EXPECT_EQ(links, edited) << "a restart finds the same links";
}

// What an interrupted change left aside, settled at the next start by what
// the catalogue holds: put back while its row names it, removed once the row
// is gone or names another file, left and logged with its path otherwise.
TEST_F(StepFaults, TheNextStartSettlesWhatAnInterruptedChangeLeftAside)
{
    // What becomes of the leftover: back under its own name, deleted, or still lying where it was.
    enum class EEnd
    {
        kPutBack,
        kRemoved,
        kStays
    };
    struct SCase
    {
        const char* mName;
        // Arranges the catalogue and the files once the leftover is there.
        std::function<void(StepFaults&)> mArrange;
        EEnd mEnd;
        // What the log says of the leftover (its path with it), "" for nothing.
        const char* mLogged;
        SFault mFault;
    };
    const std::string alpha = mUser + "/Mine/Alpha";
    const SCase cases[] = {
        {"its row still names it", [](StepFaults&) {}, EEnd::kPutBack, "", {0, "", 0}},
        {"its row is gone",
         [](StepFaults& t) { t.mController->DeletePresetRows(std::stoll(t.mAlpha)); },
         EEnd::kRemoved,
         "",
         {0, "", 0}},
        {"its row names the renamed file",
         [](StepFaults& t)
         {
             // Only the row changes; this case writes no "Alpha Two" file. The leftover is still
             // removed, so the decision goes by the path in the row.
             PresetBrowserController::SRowUpdate update;
             update.mFilePath = t.mUser + "/Mine/Alpha Two";
             t.mController->UpdatePresetRow(std::stoll(t.mAlpha), update);
         },
         EEnd::kRemoved,
         "",
         {0, "", 0}},
        {"a file took its name",
         [](StepFaults& t) { std::ofstream(t.mUser + "/Mine/Alpha") << "another"; },
         EEnd::kStays,
         "is there",
         {0, "", 0}},
        {"it cannot be put back",
         [](StepFaults&) {},
         EEnd::kStays,
         "cannot be put back at",
         {kFsFaultRename, ".deleting-", 0}},
        {"it cannot be removed",
         [](StepFaults& t) { t.mController->DeletePresetRows(std::stoll(t.mAlpha)); },
         EEnd::kStays,
         "cannot be removed",
         {kFsFaultRemove, ".deleting-", 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Worked out again in each pass because it depends on the key, which can change when Alpha
        // is added again below.
        const std::string aside = PresetAsidePath(alpha, mAlpha);
        const std::string before = Vantrel::TestSupport::TempFolder::ReadFile(alpha);
        // This rename alone plays the interrupted change: the file is aside and the row untouched.
        // It comes before mArrange, as one case needs the name free to put another file there.
        fs::rename(alpha, aside);
        c.mArrange(*this);
        // Taken after the arranging, so the later comparison shows what the start did to the rows
        // and not what the case did.
        const std::vector<std::string> rows = Rows(mController->Db());
        mController->SetPresetToolbar(nullptr);
        mManager.ReleasePresetBrowserController();
        mController = nullptr;
        CatalogueTest::LogSink log;
        {
            // Declared before the controller and so outliving it: the fault covers the whole
            // start. It ends with this block, as the clean-up below removes the same path that one
            // of the faults refuses.
            std::unique_ptr<ScopedFsFault> fault;
            if (c.mFault.mOperation != 0)
            {
                fault = std::make_unique<ScopedFsFault>(c.mFault.mOperation, c.mFault.mPathPart,
                                                        c.mFault.mNth, EACCES);
            }
            auto started = Vantrel::TestSupport::MakeIdleController(mFolders.Catalogue(), nullptr);
            EXPECT_EQ(Rows(started->Db()), rows) << "the catalogue is only read";
        }
        // Holds in both directions: a leftover that stays must be there, and one put back or
        // removed must be gone.
        EXPECT_EQ(fs::exists(aside), c.mEnd == EEnd::kStays);
        if (c.mEnd == EEnd::kPutBack)
        {
            EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(alpha), before);
        }
        if (c.mEnd == EEnd::kStays && std::string(c.mName) == "a file took its name")
        {
            EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(alpha), "another")
                << "never put over a file";
        }
        if (c.mLogged[0] != '\0')
        {
            EXPECT_TRUE(log.Contains(aside) && log.Contains(c.mLogged)) << log.Text();
        }
        // The next case starts from Alpha catalogued again.
        std::error_code ignored;
        // One of the two is often missing already; with the error code argument remove does not
        // throw.
        fs::remove(aside, ignored);
        fs::remove(alpha, ignored);
        ASSERT_TRUE(WritePresetFile(alpha, Make("Mine", "Alpha")));
        mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
        // The key is taken anew, since cases that deleted the row get another one. Without this
        // the next case would act on a key that no longer exists.
        mAlpha = std::to_string(mController->addOrUpdatePreset(Make("Mine", "Alpha").mId, alpha, 10, true));
    }
}

// A read-only catalogue or a busy one settles nothing: each leftover stays
// and is logged with its path.
TEST_F(StepFaults, ALeftoverThatCannotBeSettledNowIsLoggedWithItsPath)
{
    const std::string alpha = mUser + "/Mine/Alpha";
    const std::string aside = PresetAsidePath(alpha, mAlpha);
    fs::rename(alpha, aside);
    mController->SetPresetToolbar(nullptr);
    mManager.ReleasePresetBrowserController();
    mController = nullptr;
    {
        CatalogueTest::LogSink log;
        Vantrel::TestSupport::MarkCataloguePopulatedElsewhere(mFolders.Catalogue());
        Database locker(mFolders.Catalogue(), 1000);
        // Locked before the controller is built, so its whole start meets the busy catalogue.
        ASSERT_EQ(locker.execute(SqlText("BEGIN IMMEDIATE")), DatabaseResult::kOk);
        PresetBrowserController started(mFolders.Catalogue(), nullptr, {"Corvana"});
        // Shortened before EnsureResults, so that the wait for the lock stays brief.
        started.Db().SetBusyTimeout(100);
        started.EnsureResults();
        locker.execute(SqlText("ROLLBACK"));
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_TRUE(log.Contains(aside + ": not settled: the catalogue is busy")) << log.Text();
    }
    Vantrel::TestSupport::ScopedTmpfs disk(mFolders.mTemp.Path() + "/ro", "8m");
    // The busy half above has already run by now, so a machine that cannot mount skips only the
    // read-only half.
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no read-only catalogue";
    }
    const std::string root = disk.mFolder + "/presets";
    fs::copy(mFolders.mRoot, root, fs::copy_options::recursive);
    // The same place below the copied root: the leftover's path relative to the old root, appended
    // to the new one.
    const std::string copied = root + "/" + fs::relative(aside, mFolders.mRoot).string();
    ASSERT_TRUE(fs::exists(copied));
    // Only after the copy is complete, and before the controller opens the catalogue, which must
    // find it read-only from the start.
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
        CatalogueTest::LogSink log;
        PresetBrowserController started(root + "/db.db3", nullptr, {"Corvana"});
        ASSERT_TRUE(started.Db().IsReadOnly());
        started.EnsureResults();
        EXPECT_TRUE(fs::exists(copied));
        EXPECT_TRUE(log.Contains(copied + ": not settled: the catalogue is read-only")) << log.Text();
    }
    // Made writable again once the block above has closed the controller.
    disk.SetReadOnly(false);
}

} // namespace
