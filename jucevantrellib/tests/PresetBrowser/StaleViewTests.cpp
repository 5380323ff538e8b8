// Two instances of the plug-in on one catalogue file and one preset folder,
// each with its own controller and manager: the second changes a preset,
// then the first acts on what its list, information panel or toolbar still
// shows. Only the preset shown is ever changed; a view that is out of date
// changes nothing, says so once and shows the list again.
#include "PresetBrowser/PresetInfoEditModel.h"
#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "PanelRecord.h"
#include "ToolbarCommandFakes.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// The files below the root with their contents, the catalogue left out.
std::map<std::string, std::string> Tree(const std::string& root)
{
    // Maps full path to content, so comparing two snapshots shows an added, removed, renamed or
    // rewritten file alike.
    std::map<std::string, std::string> tree;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
    {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test:
        // it drops db.db3 and also the files SQLite puts beside it, such as db.db3-wal, which
        // change without any preset changing.
        if (it->path().filename().string().rfind("db.db3", 0) != 0 && it->is_regular_file())
        {
            tree[it->path().string()] = Vantrel::TestSupport::TempFolder::ReadFile(it->path().string());
        }
    }
    return tree;
}

// A copy of one catalogue row in plain values, so that a snapshot stays as it was while the
// database goes on changing.
struct SRow
{
    std::string mKey;
    std::string mName;
    std::string mPath;
    bool mFavorite = false;
    std::string mComment;
};

std::vector<SRow> Rows(Database& database)
{
    std::vector<SRow> rows;
    // The columns are read by position below, so their order here has to match the members of
    // SRow. Sorting by key keeps two printed snapshots comparable line by line.
    database.executeRows(SqlText("SELECT key_id, name, file_path, favorite, comment FROM Preset_Id "
                                 "ORDER BY key_id"),
                         [&rows](const SqlRow& row)
                         {
                             rows.push_back({row.String(0), row.String(1), row.String(2),
                                             row.String(3) == "1", row.String(4)});
                             return 0;
                         });
    return rows;
}

// Serves both as the failure trace and as the equality test of single rows, so every member of
// SRow has to appear in it. Key 3, name Alpha, path P, starred and without a comment gives "3
// Alpha @ P * ''".
std::string Describe(const std::vector<SRow>& rows)
{
    std::string text;
    for (const SRow& row : rows)
    {
        text += row.mKey + " " + row.mName + " @ " + row.mPath + (row.mFavorite ? " *" : "") + " '" +
                row.mComment + "'\n";
    }
    return text;
}

// What the second instance does.
enum class EChange
{
    // The values count up from 0 and index kChangeNames, so a new change goes at the same position
    // in both.
    kRename,
    kMove,
    kSaveOver,
    kDelete,
    kDeleteNewestThenSave,
    kStar
};

// What the first instance does, as its views call it.
enum class EAction
{
    // Indexes kActionNames in the same way; the order of the two has to stay equal.
    kPanelRename,
    kPanelComment,
    kPanelLinks,
    kPanelStarInEdit,
    kPanelDelete,
    kPanelStar,
    kListStar,
    kToolbarDelete,
    kMultiDelete,
    kSaveLoaded
};

// Alpha and Omega (the newest row) of the pack "Mine"; two instances.
class StaleViews : public ::testing::Test
{
public:
    StaleViews()
    {
        // Creates JUCE's message manager on the test's thread. The member initialisers have run by
        // now, so both controllers already exist.
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mOwn = GetThisInstrumentId();
        // The folder below which Save puts its files, as pack/name.
        mUser = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)) + "/User";
        for (IPresetManager* manager : {&mFirst, &mSecond})
        {
            manager->mPresetsFolder = mFolders.mRoot;
            // 0.25 is neither of the volumes that Save is given (0.5 and 0.75), so a file written
            // from this wrapper differs from the ones the second instance wrote.
            manager->mPresetParamWrapper = std::make_unique<ToolbarFakes::OneValueWrapper>(manager, 0.25F);
        }
        // Comes before the two saves below, whose presets carry this instrument's id.
        mOne->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mOne->RegisterInstrumentVariations();
        mOne->SetPresetToolbar(&mView);
        // Saved through the second controller, and in this order: Omega gets the newest key, the
        // one a later row takes over once Omega is deleted. kDeleteNewestThenSave depends on that.
        mAlpha = Save(*mTwo, "Mine", "Alpha", 0.5F);
        mOmega = Save(*mTwo, "Mine", "Omega", 0.5F);
    }
    ~StaleViews() override
    {
        // mOne is null when the test has already released the controllers; otherwise the view is
        // detached while it still exists.
        if (mOne != nullptr)
        {
            mOne->SetPresetToolbar(nullptr);
        }
        // Released here by hand because members are destroyed only after this body, when the
        // message manager is already gone. After a parameterised test this is the second release
        // of each.
        mFirst.ReleasePresetBrowserController();
        mSecond.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // A preset file written and catalogued as a save of the instance does.
    std::string Save(PresetBrowserController& instance, const std::string& pack, const std::string& name,
                     float volume)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mParamValues["Volume"] = volume;
        // The same string names the file and fills the row's file_path, which is how the key is
        // found again below. Saving pack "Mine", name "Alpha" a second time therefore writes the
        // same file and gives back the same key.
        const std::string path = mUser + "/" + pack + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        // An empty text means success; anything else is the failure shown by the check.
        EXPECT_EQ(instance.WritePresetEntry(preset.mId, path), "");
        return std::to_string(instance.GetModel().GetDatabase().executeToKey(
            SqlText("SELECT key_id FROM Preset_Id WHERE file_path = ").Text(path)));
    }

    void Load(const std::string& key)
    {
        // Sets only the id of the manager's preset and tells the model which one is current. No
        // file is read and no parameter value is set, so a save that follows works from the id as
        // it was at this moment.
        mFirst.mPresetState.mPreset.mId = mOne->GetPresetIdByKey(std::stoll(key));
        mOne->GetModel().SetCurrentPreset(mFirst.mPresetState.mPreset.mId, mOne->GetFilePathByKey(key), -1);
    }

    // The information panel's record of the loaded preset, as it reads it.
    void ShowInPanel()
    {
        PresetInfoFields record = CatalogueTest::PanelRecordOf(mFirst.GetCurrentEditedPreset(), mPanel);
        mPanel.LoadFromRecord(record);
    }

    int32_t RowOf(const std::string& key) const
    {
        // Looks in the list the first controller already holds and does not refresh it, so after a
        // change by the second instance it still finds the old row. The index holds only until the
        // list is filled again; -1 means the key is not listed.
        const std::vector<SPresetResultRow>& rows = mOne->GetResults();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (std::to_string(rows[i].mKey) == key)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // The change of the second instance; the key of the preset it leaves in
    // the shown one's place (none when it leaves none).
    std::string Change(EChange change)
    {
        PresetInfoFields fields;
        switch (change)
        {
        case EChange::kRename:
            fields.mPresetName = "Beta";
            EXPECT_EQ(mTwo->updatePreset(fields, mAlpha, false), "");
            return mAlpha;
        case EChange::kMove:
            fields.mPackName = "Other";
            // The pack has to exist before the edit, which carries its key as well as its name.
            fields.mPackKey = std::to_string(mTwo->GetOrAddPack("Other", false));
            EXPECT_EQ(mTwo->updatePreset(fields, mAlpha, false), "");
            return mAlpha;
        case EChange::kSaveOver:
            // Same path, hence the same row and key; only the content differs (0.75 instead of
            // 0.5). The test does not count this as stale.
            EXPECT_EQ(Save(*mTwo, "Mine", "Alpha", 0.75F), mAlpha);
            return mAlpha;
        case EChange::kDelete:
            EXPECT_EQ(mTwo->DeletePresetByKey(mAlpha), "");
            // An empty key tells the test that nothing stands in the shown preset's place.
            return {};
        case EChange::kDeleteNewestThenSave:
        {
            // The deletion has to come first, since it frees the key that Gamma then takes. What
            // the first instance shows as Omega now has the key of another preset, so the key
            // alone no longer identifies it.
            EXPECT_EQ(mTwo->DeletePresetByKey(mOmega), "");
            const std::string gamma = Save(*mTwo, "Mine", "Gamma", 0.5F);
            EXPECT_EQ(gamma, mOmega) << "the new row takes the deleted newest row's key";
            return gamma;
        }
        case EChange::kStar:
            EXPECT_TRUE(mTwo->SetFavorites({mAlpha}, true));
            return mAlpha;
        }
        return {};
    }

    // The action of the first instance; its failures (the panel's), or the
    // toolbar's messages.
    std::vector<std::string> Act(EAction action, const std::string& target)
    {
        // The record as the panel loaded it, before the other instance's change. Each edit below
        // alters one field and sends the old values of the rest along.
        PresetInfoFields edited = mPanel.GetRecord();
        switch (action)
        {
        case EAction::kPanelRename:
            edited.mPresetName = "Renamed";
            return mPanel.WriteRecord(edited);
        case EAction::kPanelComment:
            edited.mComment = "New words";
            return mPanel.WriteRecord(edited);
        case EAction::kPanelLinks:
            // The record itself goes back unedited, so the linked names are the whole change.
            return mPanel.WriteRecord(edited, PresetInfoEditModel::SLinkedNamesEdit{{"Bright"}, {}},
                                      PresetInfoEditModel::SLinkedNamesEdit{{"Live"}, {}});
        case EAction::kPanelStarInEdit:
            // The star switched on in edit mode, written with the panel's Ok.
            edited.mFavorite = "1";
            return mPanel.WriteRecord(edited);
        case EAction::kPanelDelete:
        case EAction::kMultiDelete:
            // One call for both deletions: they differ only in whether the test loaded one record
            // or a selection of two into the panel.
            return mPanel.DeleteShownPresets();
        case EAction::kPanelStar:
            // Here the outcome is read from the toolbar view the constructor attached, not from a
            // returned list.
            mPanel.SetFavorites(true);
            return mView.mMessages;
        case EAction::kListStar:
        {
            SBrowserRow row;
            row.mFavorite = true;
            // The row index comes from the list read before the change, as a click on a list not
            // yet refreshed would give it.
            mOne->OnResultFavoriteToggled(RowOf(target), row);
            return mView.mMessages;
        }
        case EAction::kToolbarDelete:
            // "Delete current" of the preset name's menu, then Ok.
            mHost.mAttributes["inline-delete"] = "1";
            // The first menu is answered with -1; the presenter answers 0 to a further one.
            mMenus.mAnswers = {-1};
            mCommands.OpenResultList();
            // The click runs the button's action, so the messages are complete only after it. It
            // gives false, and fails the check, when no button has that text.
            EXPECT_TRUE(mHost.mPopup.Click("Ok"));
            return mView.mMessages;
        case EAction::kSaveLoaded:
            mCommands.Save(false, 0);
            // An empty failure text becomes an empty list, so that for every action "no entry"
            // means that nothing was refused.
            return mFirst.GetLastSaveFailure().empty()
                       ? std::vector<std::string>()
                       : std::vector<std::string>{mFirst.GetLastSaveFailure()};
        }
        return {};
    }

    // Every row names a file there, and holds the star its file holds.
    void ExpectRowsAgreeWithFiles(Database& database, const std::string& when)
    {
        for (const SRow& row : Rows(database))
        {
            SCOPED_TRACE(when + ": " + row.mName);
            // A failed ASSERT leaves only this helper: the remaining rows go unchecked, while the
            // calling test continues.
            ASSERT_TRUE(fs::exists(row.mPath)) << "no row names a missing file";
            PresetData read;
            ASSERT_TRUE(ReadPresetFile(row.mPath, read, false, false));
            EXPECT_EQ(read.mId.mFavorite, row.mFavorite) << "row and file agree on the star";
        }
    }

    // Declaration order matters from here on: the folders and managers are used by the
    // initialisers of the two controllers, and mOne by that of the panel.
    CatalogueTest::Folders mFolders;
    CatalogueTest::LogSink mLog;
    IPresetManager mFirst;
    IPresetManager mSecond;
    // Plain pointers to controllers that are let go through their managers'
    // ReleasePresetBrowserController; after that call they must not be used.
    PresetBrowserController* mOne = CatalogueTest::IdleControllerOf(mFolders, mFirst);
    PresetBrowserController* mTwo = CatalogueTest::IdleControllerOf(mFolders, mSecond);
    PresetInfoEditModel mPanel{*mOne};
    ToolbarFakes::MessageView mView;
    ToolbarFakes::RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mFirst, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
    std::string mUser;
    // Keys are kept as text, the form in which the controllers' key calls above take them.
    std::string mAlpha;
    std::string mOmega;
};

// Adds the pair of change and action to the fixture. GoogleTest builds a new fixture for each
// pair, so every case starts with fresh folders, managers and controllers.
class StaleViewCase : public StaleViews, public ::testing::WithParamInterface<std::tuple<EChange, EAction>>
{
};

TEST_P(StaleViewCase, OnlyThePresetShownChangesAndAStaleViewIsRefusedOnce)
{
    const EChange change = std::get<0>(GetParam());
    const EAction action = std::get<1>(GetParam());
    // The shown preset: Omega where its key goes to another preset.
    const bool omegaShown = change == EChange::kDeleteNewestThenSave;
    const std::string target = omegaShown ? mOmega : mAlpha;
    const std::string other = omegaShown ? mAlpha : mOmega;
    // Both paths are read before the change, because a rename, move or deletion alters what the
    // catalogue answers for the key.
    const std::string targetPath = mOne->GetFilePathByKey(target);
    const std::string otherPath = mOne->GetFilePathByKey(other);

    // What the first instance shows, before the second one changes it.
    mOne->filterResultList(true, false);
    ASSERT_GE(RowOf(target), 0);
    Load(target);
    if (action == EAction::kMultiDelete)
    {
        // The target comes first and the unchanged preset second, so one selection holds both a
        // stale and a current entry.
        mPanel.LoadSelection({RowOf(target), RowOf(other)});
        ASSERT_EQ(mPanel.GetKeyCount(), 2u);
    }
    else
    {
        ShowInPanel();
        ASSERT_EQ(mPanel.GetRecord().mPresetKeys, std::vector<std::string>{target});
    }

    const std::string left = Change(change);
    // Saving over a preset or starring it leaves its name, path and key as shown. The other four
    // changes make the view point at something renamed, moved, gone or replaced.
    const bool stale = change != EChange::kSaveOver && change != EChange::kStar;
    // Taken after the change and before the action, so that any difference found later comes from
    // the first instance alone.
    const std::map<std::string, std::string> treeBefore = Tree(mFolders.mRoot);
    const std::vector<SRow> rowsBefore = Rows(mOne->Db());

    const std::vector<std::string> told = Act(action, target);
    const std::vector<SRow> rowsAfter = Rows(mOne->Db());
    std::map<std::string, std::string> treeAfter = Tree(mFolders.mRoot);
    SCOPED_TRACE("before:\n" + Describe(rowsBefore) + "after:\n" + Describe(rowsAfter));

    if (stale && action != EAction::kSaveLoaded)
    {
        // Has to stop the test on failure, since front() below needs an entry. Deleting a
        // selection of two also gives a single message, for its stale half.
        ASSERT_EQ(told.size(), 1u) << "refused once";
        const std::string& message = told.front();
        // The wording depends on the action and on what happened to the preset, so any of the
        // three refusals will do.
        EXPECT_TRUE(message.find(kChangedElsewhere) != std::string::npos ||
                    message.find("it is no longer catalogued") != std::string::npos ||
                    message.find("nothing was deleted") != std::string::npos)
            << message;
        std::map<std::string, std::string> expected = treeBefore;
        if (action == EAction::kMultiDelete)
        {
            // The other shown preset was unchanged: it goes.
            expected.erase(otherPath);
        }
        EXPECT_EQ(treeAfter, expected) << "nothing of anyone's preset changed";
        for (const SRow& row : rowsBefore)
        {
            // Rows are matched by key. After kDeleteNewestThenSave the row with Omega's old key is
            // already Gamma in rowsBefore, so this loop proves that Gamma was neither edited nor
            // deleted in Omega's stead.
            const bool deleted = action == EAction::kMultiDelete && row.mKey == other;
            const auto found = std::find_if(rowsAfter.begin(), rowsAfter.end(),
                                            [&row](const SRow& after) { return after.mKey == row.mKey; });
            // Requires the row to be missing exactly when it was to be deleted, and so guards the
            // use of found below.
            ASSERT_EQ(found == rowsAfter.end(), deleted) << row.mName;
            if (!deleted)
            {
                EXPECT_EQ(Describe({*found}), Describe({row}));
            }
        }
        // The list is shown again from the catalogue where the action does it.
        if (action == EAction::kPanelStar || action == EAction::kListStar ||
            action == EAction::kToolbarDelete)
        {
            // left is empty only after kDelete: then the row has to vanish from the list. In the
            // other stale cases the key still exists, if perhaps for another preset, and stays
            // listed.
            EXPECT_EQ(RowOf(target) >= 0, !left.empty());
            for (const SPresetResultRow& row : mOne->GetResults())
            {
                EXPECT_EQ(row.mFilePath, mOne->GetFilePathByKey(std::to_string(row.mKey)));
            }
        }
    }
    else if (stale)
    {
        // The loaded preset is saved as its own file beside the other one's.
        EXPECT_TRUE(told.empty()) << told.front();
        for (const SRow& row : rowsBefore)
        {
            // After kDelete left is empty and matches no row, so nothing is compared.
            if (row.mKey == left)
            {
                EXPECT_EQ(treeAfter.at(row.mPath), treeBefore.at(row.mPath)) << "left as the other saved it";
            }
        }
    }
    else
    {
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(told.empty()) << told.front();
        const bool deletes = action == EAction::kPanelDelete || action == EAction::kToolbarDelete ||
                             action == EAction::kMultiDelete;
        if (deletes)
        {
            EXPECT_FALSE(fs::exists(targetPath)) << "the shown preset is deleted";
        }
        // A deleted selection takes the other file along, and at() would throw for it.
        if (action != EAction::kMultiDelete)
        {
            EXPECT_EQ(treeAfter.at(otherPath), treeBefore.at(otherPath)) << "the other preset is untouched";
        }
        // A save writes the loaded preset as it was loaded.
        if (change == EChange::kStar && !deletes && action != EAction::kSaveLoaded)
        {
            // The save is left out above because the preset was loaded before the other instance
            // set the star.
            const auto found = std::find_if(rowsAfter.begin(), rowsAfter.end(),
                                            [&target](const SRow& row) { return row.mKey == target; });
            ASSERT_NE(found, rowsAfter.end());
            EXPECT_TRUE(found->mFavorite) << "the other instance's star stands";
        }
    }
    ExpectRowsAgreeWithFiles(mOne->Db(), "after the action");

    // A restart and a scan find the same.
    mOne->SetPresetToolbar(nullptr);
    // Both instances have to be gone before a new controller opens the same catalogue, or this
    // would not be a restart. The view was detached first, while its controller still existed.
    mFirst.ReleasePresetBrowserController();
    mSecond.ReleasePresetBrowserController();
    // The fixture's destructor checks mOne and then leaves the released controller alone.
    mOne = nullptr;
    mTwo = nullptr;
    auto restarted = Vantrel::TestSupport::MakeIdleController(mFolders.Catalogue(), nullptr);
    CatalogueTest::PopulateWhilePolling(*restarted);
    EXPECT_EQ(Tree(mFolders.mRoot), treeAfter) << "the scan changes no file";
    ExpectRowsAgreeWithFiles(restarted->Db(), "after a restart and a scan");
    // Saving the loaded preset is judged by the branch above, and without a key left there is no
    // row to look for.
    if (stale && action != EAction::kSaveLoaded && !left.empty())
    {
        const std::vector<SRow> rows = Rows(restarted->Db());
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&left](const SRow& row) { return row.mKey == left; });
        ASSERT_NE(found, rows.end());
        const auto before = std::find_if(rowsBefore.begin(), rowsBefore.end(),
                                         [&left](const SRow& row) { return row.mKey == left; });
        // Compared with the snapshot taken right after the change: neither the refused action nor
        // the scan may have altered the row.
        EXPECT_EQ(Describe({*found}), Describe({*before})) << "the other instance's change stands";
    }
}

// Indexed by the value of EChange: kDelete is 3 and gives "delete".
const char* const kChangeNames[] = {"rename", "move", "save_over", "delete", "delete_newest_then_save",
                                    "star"};
// Indexed by the value of EAction: kToolbarDelete is 7 and gives "toolbar_delete".
const char* const kActionNames[] = {"panel_rename", "panel_comment", "panel_links", "panel_star_in_edit",
                                    "panel_delete", "panel_star",    "list_star",   "toolbar_delete",
                                    "multi_delete", "save_loaded"};

// GoogleTest wants unique names of letters, digits and underscores. kMove with kListStar becomes
// "move_then_list_star".
std::string CaseName(const ::testing::TestParamInfo<StaleViewCase::ParamType>& info)
{
    return std::string(kChangeNames[static_cast<int>(std::get<0>(info.param))]) + "_then_" +
           kActionNames[static_cast<int>(std::get<1>(info.param))];
}

// Every change meets every action, 6 times 10 or 60 cases. A new enumerator runs only once it is
// listed here, and it needs its name in the array above.
INSTANTIATE_TEST_SUITE_P(
    TwoInstances, StaleViewCase,
    ::testing::Combine(::testing::Values(EChange::kRename, EChange::kMove, EChange::kSaveOver,
                                         EChange::kDelete, EChange::kDeleteNewestThenSave, EChange::kStar),
                       ::testing::Values(EAction::kPanelRename, EAction::kPanelComment, EAction::kPanelLinks,
                                         EAction::kPanelStarInEdit, EAction::kPanelDelete,
                                         EAction::kPanelStar, EAction::kListStar, EAction::kToolbarDelete,
                                         EAction::kMultiDelete, EAction::kSaveLoaded)),
    CaseName);

} // namespace
