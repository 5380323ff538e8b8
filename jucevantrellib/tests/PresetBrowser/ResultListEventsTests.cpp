/*
 * Drives a PresetBrowserController through its event handlers over a real catalogue of five small
 * preset files, and checks what ends up in the result query, the result rows, the catalogue and
 * the written preferences. The fixture indexes the files and sorts them by name, so the tests can
 * speak of rows 0 to 4 as Alpha to Echo. Recording views, a manager and a concert panel stand
 * behind the controller's interfaces and note the calls that matter. Those that are locals of a
 * test are detached before the controller could use them after their end.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;

namespace
{
// Records the preferences written and answers those it was given, knows the
// stored name of "Level" only, and tells of preset information changes.
class RecordingManager : public IPresetManager
{
public:
    // An unknown name returns false and leaves value as the caller set it.
    bool GetPreferenceValue(const std::string& name, float& value) override
    {
        const auto found = mPreferences.find(name);
        if (found == mPreferences.end())
        {
            return false;
        }
        value = found->second;
        return true;
    }
    // Keeps the value for later reads and also logs the write, so a preference stored by one call
    // is seen by the next.
    float SetPreferenceValue(const std::string& name, float value) override
    {
        mPreferences[name] = value;
        mWritten.emplace_back(name, value);
        return value;
    }
    // The empty answer for other names is what makes the sound-design filter report an invalid
    // name conversion, as for "Nope>0".
    std::string GetParameterStoredName(const std::string& name) override
    {
        return name == "Level" ? "Stored Level" : "";
    }
    std::map<std::string, float> mPreferences;
    // Writes in call order, repeats included; the tests clear this log apart from mPreferences, so
    // forgetting the log does not forget the stored values.
    std::vector<std::pair<std::string, float>> mWritten;
};

// Counts only changes of preset information; the other two notifications are ignored, so they
// cannot blur the count.
class InfoListener : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetInfoChanged(const PresetDataId&, int32_t, int32_t) override { ++mCalls; }
    int mCalls = 0;
};

// Notes the refreshes of the result count and the rows scrolled to, and ignores the rest. Its
// presence matters too: the sound-design filter and the playlist file load behave differently with
// a view attached.
class EventsView : public IPresetBrowserView
{
public:
    void UpdateCategoryCombobox() override {}
    void RefreshResultCount() override { ++mCounts; }
    void SelectResultRow(int32_t, bool) override {}
    void RefreshResultList(bool) override {}
    void ClearSearchFields() override {}
    void SetHintText(const std::string&) override {}
    void SetHintVisible(bool) override {}
    std::string GetBrowserInstallHint() const override { return ""; }
    void EmitCategorySignal(int32_t) override {}
    void ScrollResultListToRow(int32_t row) override { mScrolls.push_back(row); }
    IPresetManager* GetPresetManager() const override { return nullptr; }
    int mCounts = 0;
    std::vector<int32_t> mScrolls;
};

class RecordingConcerts : public IConcertPanel
{
public:
    void SendLoadProject(const std::string& name) override { mLoads.push_back(name); }
    std::vector<std::string> mLoads;
};

// Answers the visibility question from mVisible and records what the controller applies, without
// letting SetPanelVisible change mVisible; a test therefore decides each answer itself.
class PanelView : public IPlaylistListView
{
public:
    void RebuildRows() override {}
    void SetLastActive(int32_t, bool) override {}
    bool IsPlaylistsAreaVisible() const override { return mVisible; }
    void SetPanelVisible(bool visible) override { mApplied.push_back(visible); }
    void SetPanelToggleState(bool on) override { mToggles.push_back(on); }
    bool mVisible = true;
    std::vector<bool> mApplied;
    std::vector<bool> mToggles;
};

// A catalogue of preset files whose "Stored Level" values the sound-design
// filter reads, under an idle controller with a recording manager.
class BrowserEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        {
            // A short-lived model marks the catalogue as being updated before the controller
            // exists. The scope closes it again, so only the status row is left behind for the
            // controller to find.
            PresetBrowserModel model(mFolders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        mController = std::make_unique<PresetBrowserController>(mFolders.Catalogue(), &mManager,
                                                                std::vector<std::string>{"Corvana"});
        // Asked for while another instance holds the lock: no task of its own.
        mController->RequestPopulation();
        // A population of the empty tree gives the catalogue its reference rows.
        CatalogueTest::PopulateWhilePolling(*mController);
        struct SPreset
        {
            const char* pack;
            const char* name;
            const char* type;
            bool factory;
            float level;
        };
        // The levels are exact binary fractions, so an equality such as "Level=0.5" can hold after
        // the value went through a file. Packs, types and the factory flag are spread so that each
        // filter of GetPresetsOfPack picks a different subset, and the apostrophe in "Bob's" puts
        // a quote character into the catalogue's text.
        const SPreset presets[] = {
            {"Factory", "Alpha", "Keys", true, 0.25f}, {"Factory", "Bravo", "Pads", true, 0.75f},
            {"Bob's", "Charlie", "Keys", false, 1.0f}, {"Bob's", "Delta", "Keys", false, 0.5f},
            {"Bob's", "Echo", "Bass", false, -1.0f},
        };
        for (const SPreset& p : presets)
        {
            PresetData preset;
            preset.mId = PresetDataId(p.pack, p.name, p.type, "Someone", 0);
            preset.mId.mInstrumentId = GetThisInstrumentId();
            preset.mId.mFactory = p.factory;
            // The value is kept under the stored name, not under "Level"; the filter finds it only
            // after asking the manager for the conversion.
            preset.mParamValues = {{"Stored Level", p.level}};
            const std::string path =
                mFolders.mRoot + "/Corvana/" + (p.factory ? "Factory/" : "User/") + p.pack + "/" + p.name;
            // The file is written before its row is added, so each row points to a readable preset
            // at this stage.
            ASSERT_TRUE(WritePresetFile(path, preset));
            mController->addOrUpdatePreset(preset.mId, path, 100, true);
        }
        // The last one's file goes: it cannot be read any more.
        std::filesystem::remove(mFolders.mRoot + "/Corvana/User/Bob's/Echo");
        mController->UpdateSmartFilledControllers(true);
        mController->OnColumnSortChanged(0, 1, true);
        // Forgets whatever the set-up stored, so a test's log starts with its own writes.
        mManager.mWritten.clear();
        // The tests below use row numbers, which hold only with this order: Alpha is 0, Bravo 1,
        // Charlie 2, Delta 3 and Echo 4.
        ASSERT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    }
    void TearDown() override
    {
        // The controller goes first, while the message manager that its timers rely on still
        // exists; the JUCE singletons follow.
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Lists the names in the order of the model's rows, so a comparison checks both the filter and
    // the sorting.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SPresetResultRow& row : mController->GetModel().mResultRows)
        {
            names.push_back(row.mId.mName);
        }
        return names;
    }
    // Asks the catalogue rather than the model's rows, so a toggle that changed only the row in
    // memory would be noticed. The name alone is enough because the five names are unique.
    std::string Favorite(const std::string& name)
    {
        SqlText query("SELECT favorite FROM Preset_Id WHERE name=");
        query.Text(name);
        return CatalogueTest::Query(mController->GetModel().GetDatabase(), query);
    }

    Folders mFolders;
    RecordingManager mManager;
    // Declared last and so destroyed first, as it keeps a pointer to mManager and works on files
    // in mFolders.
    std::unique_ptr<PresetBrowserController> mController;
};

// The header's column and sort choices move the two sort keys and store the
// column's choice; every change refilters.
TEST_F(BrowserEvents, ColumnChoicesAndSorting)
{
    // The first four values are the sort keys before the event and the expect values those after
    // it. A choice is an index into the column's own table and not a sort key: choice 1 of column
    // 0 becomes key 1, but choice 2 of column 1 becomes key 5.
    struct SCase
    {
        const char* label;
        int32_t primary;
        bool primaryDescending;
        int32_t secondary;
        bool secondaryDescending;
        char event; // 't' column type, 's' sort
        int32_t column;
        int32_t choice;
        bool ascending;
        int32_t expectPrimary;
        bool expectPrimaryDescending;
        int32_t expectSecondary;
        bool expectSecondaryDescending;
        const char* preference;
        float stored;
    };
    const char* first = "Pref_presetbrowserresultlist_column1_type";
    const char* second = "Pref_presetbrowserresultlist_column2_type";
    // A column type choice replaces the key that belongs to that column, wherever it stands: with
    // key 3 leading, choice 3 of column 1 turns the primary key into 4 and leaves the secondary 1
    // alone. A sort brings the column to the front instead: from 1 then 2, sorting column 1 gives
    // 2 then 1. Sorting the column that already leads only changes its direction, and a sort
    // stores no preference.
    const SCase cases[] = {
        {"name replaces the featured order", 6, false, 2, false, 't', 0, 1, true, 1, false, 2, false, first,
         1},
        {"pack replaces the type", 6, false, 2, false, 't', 1, 2, true, 6, false, 5, false, second, 5},
        {"a type choice while the type leads", 3, false, 1, false, 't', 1, 3, true, 4, false, 1, false,
         second, 4},
        {"a choice outside the table", 6, false, 2, false, 't', 1, 7, true, 6, false, 0, false, second, 0},
        {"first column outside the table", 6, false, 2, false, 't', 0, 5, true, 6, false, 0, false, second,
         0},
        {"sort by type while the name leads", 1, true, 2, false, 's', 1, 0, false, 2, true, 1, false, nullptr,
         0},
        {"sort by name again", 2, true, 1, false, 's', 0, 1, true, 1, false, 2, true, nullptr, 0},
        {"sort the leading column", 1, false, 2, false, 's', 0, 1, false, 1, true, 2, false, nullptr, 0},
        {"featured order, descending", 3, false, 2, true, 's', 0, 0, false, 6, true, 3, false, nullptr, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Puts the four sort keys in place, so a case does not depend on the one before it. The
        // log is cleared only afterwards, which leaves just the event's own writes to compare.
        mController->filterPresetList("", false, 2, c.primary, c.primaryDescending, c.secondary,
                                      c.secondaryDescending);
        mManager.mWritten.clear();
        if (c.event == 't')
        {
            mController->OnColumnTypeChanged(c.column, c.choice);
        }
        else
        {
            mController->OnColumnSortChanged(c.column, c.choice, c.ascending);
        }
        const SResultQuery& q = mController->GetResultQuery();
        EXPECT_EQ(q.mPrimaryColumn, c.expectPrimary);
        EXPECT_EQ(q.mPrimaryDescending, c.expectPrimaryDescending);
        EXPECT_EQ(q.mSecondaryColumn, c.expectSecondary);
        EXPECT_EQ(q.mSecondaryDescending, c.expectSecondaryDescending);
        using Written = std::vector<std::pair<std::string, float>>;
        // Comparing the whole log also catches a second or unexpected write; a null preference
        // stands for no write at all.
        const Written expected = c.preference != nullptr ? Written{{c.preference, c.stored}} : Written{};
        EXPECT_EQ(mManager.mWritten, expected);
        EXPECT_EQ(Names().size(), 5u);
    }
    // Descending by name after the last sort of the leading column.
    mController->OnColumnSortChanged(0, 1, false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Echo", "Delta", "Charlie", "Bravo", "Alpha"}));
}

// Favourite toggles reach the catalogue; only the current preset's row tells
// the manager's listeners; a row past the end changes nothing.
TEST_F(BrowserEvents, FavouritesSelectionAndClicks)
{
    InfoListener listener;
    mManager.AddListener(&listener);
    EventsView view;
    mController->SetBrowserView(&view);
    // Makes Bravo both the selected row and the current preset. The listener is told only about
    // the current preset, so row 1 is the one case that expects a call.
    mController->GetModel().mSelectedRow = 1;
    mController->GetModel().mCurrentId = mController->GetModel().mResultRows[1].mId;
    SBrowserRow marked;
    marked.mFavorite = true;
    struct SCase
    {
        int32_t row;
        const char* name;
        int listenerCalls;
    };
    // Five rows make 5 the first index past the end and -1 the one before the start; neither may
    // reach the catalogue or the listener. Row 0 is stored without a call, row 1 with one.
    const SCase cases[] = {{5, "Alpha", 0}, {-1, "Alpha", 0}, {0, "Alpha", 0}, {1, "Bravo", 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.row);
        listener.mCalls = 0;
        mController->OnResultFavoriteToggled(c.row, marked);
        EXPECT_EQ(listener.mCalls, c.listenerCalls);
    }
    EXPECT_EQ(Favorite("Alpha"), "1");
    EXPECT_EQ(Favorite("Bravo"), "1");
    EXPECT_EQ(Favorite("Charlie"), "0");
    // A default row is not a favourite, so this takes Alpha's mark away again and leaves Bravo as
    // the only favourite for the ordering below.
    mController->OnResultFavoriteToggled(0, SBrowserRow());
    EXPECT_EQ(Favorite("Alpha"), "0");

    mController->OnFavoritesFirstChanged(true);
    EXPECT_TRUE(mController->GetResultQuery().mFavoritesFirst);
    EXPECT_EQ(Names().front(), "Bravo");
    mController->OnFavoritesFirstChanged(false);
    // The scrolling follows Bravo: it moves to row 0 when favourites come first and returns to row
    // 1 in plain name order.
    EXPECT_EQ(view.mScrolls, (std::vector<int32_t>{0, 1}));

    mController->OnResultSelectionChanged();
    EXPECT_EQ(view.mCounts, 1);
    EXPECT_TRUE(mController->OnResultClicked(0));
    // The listener and the view are locals, while the manager and the controller live on until the
    // fixture is taken down, so both are unhooked here.
    mManager.RemoveListener(&listener);
    mController->SetBrowserView(nullptr);
}

// The delayed load takes the browsed row, else the selected one.
TEST_F(BrowserEvents, BrowsedIndexAndFirstResult)
{
    PresetBrowserModel& model = mController->GetModel();
    struct SCase
    {
        int32_t browsed;
        int32_t selected;
        int32_t result;
        int32_t selectedAfter;
    };
    // A browsed row of -1 means none, and the selected row is returned instead. A valid one wins
    // and becomes the selection: browsed 3 with selected 1 gives 3 and selects 3. An index outside
    // the five rows, such as 7 or -3, gives -1 and leaves the selection at 2; it does not fall
    // back to it.
    const SCase cases[] = {{-1, 4, 4, 4}, {-1, -1, -1, -1}, {7, 2, -1, 2}, {-3, 2, -1, 2}, {3, 1, 3, 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.browsed);
        model.mBrowsedRow = c.browsed;
        model.mSelectedRow = c.selected;
        EXPECT_EQ(model.TakeBrowsedIndex(), c.result);
        // Taking the index uses it up, whether or not it was valid, so a second take cannot load
        // the same browsed row again.
        EXPECT_EQ(model.mBrowsedRow, -1);
        EXPECT_EQ(model.mSelectedRow, c.selectedAfter);
    }
    // The last case took row 3, and taking a row also makes its preset the current one.
    EXPECT_EQ(model.mCurrentId.mName, "Delta");

    // Only marks row 0 as browsed and starts timer 1; the selection follows when the timer fires.
    mController->LoadFirstResult();
    EXPECT_EQ(model.mBrowsedRow, 0);
    EXPECT_TRUE(mController->isTimerRunning(1));
    // Called by hand, so the test need not run a message loop. The callback stops its timer and
    // takes the browsed row, which moves the selection from 3 to 0.
    mController->timerCallback(1);
    EXPECT_FALSE(mController->isTimerRunning(1));
    EXPECT_EQ(model.mSelectedRow, 0);

    mController->ReserveResultRows();
    EXPECT_EQ(model.mBrowsedRow, 0);
    mController->SetSearchText("nothing matches this");
    mController->filterResultList(true, true);
    // Resets the mark left by ReserveResultRows above; with an empty result list, neither call may
    // set it again or start the timer.
    model.mBrowsedRow = -1;
    mController->LoadFirstResult();
    mController->ReserveResultRows();
    EXPECT_EQ(model.mBrowsedRow, -1);
    EXPECT_FALSE(mController->isTimerRunning(1));
}

TEST_F(BrowserEvents, PresetsOfAPack)
{
    // Reduces the ids to their names for comparison. Within this test the alias Names hides the
    // fixture's method of the same name.
    auto names = [](const std::vector<PresetDataId>& ids)
    {
        std::vector<std::string> out;
        for (const PresetDataId& id : ids)
        {
            out.push_back(id.mName);
        }
        return out;
    };
    using Names = std::vector<std::string>;
    const int32_t own = GetThisInstrumentId();
    // The third argument picks by origin: 0 gives the factory presets, 1 the user's and 2 both. An
    // empty pack or type does not narrow the result.
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "", 0, "", 45)), (Names{"Alpha", "Bravo"}));
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "", 1, "", 45)), (Names{"Charlie", "Delta", "Echo"}));
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "", 2, "Keys", own)),
              (Names{"Alpha", "Charlie", "Delta"}));
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "Bob's", 2, "", 45)),
              (Names{"Charlie", "Delta", "Echo"}));
    // All three presets of this pack are the user's, so asking for its factory presets leaves
    // nothing.
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "Bob's", 0, "", 45)), Names{});
    EXPECT_EQ(names(mController->GetPresetsOfPack(1, "", 2, "", 45)), Names{});
    // The whole text is compared as a pack name, quote included, and no pack is called that; read
    // as a condition it would have matched every row.
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "' OR 1=1 --", 2, "", 45)), Names{});
    EXPECT_EQ(names(mController->GetPresetsOfPack(2, "", 2, "", own + 1)), Names{});
}

// The sound-design expression keeps the presets whose stored value holds;
// a malformed expression logs and keeps every row.
TEST_F(BrowserEvents, SoundDesignFilter)
{
    EventsView view;
    struct SCase
    {
        const char* expression;
        bool withView;
        std::vector<std::string> names;
        const char* logged;
    };
    const std::vector<std::string> all = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    // The value comes from each preset's file, and the comparison is strict: "Level> 0.5" keeps
    // 0.75 and 1.0 but not Delta's 0.5. Echo was written with -1.0, which is below 0.6, yet "Level
    // < 0.6" leaves it out because its file is gone. The delimiter is one character, so "Level<=1"
    // splits into "Level" and the invalid value "=1". A null in the last field means the log is
    // not checked, not that it must be empty.
    const SCase cases[] = {
        {"Level> 0.5", true, {"Bravo", "Charlie"}, ". Added param Stored Level value 0.75"},
        {" Level < 0.6 trailing", true, {"Alpha", "Delta"}, nullptr},
        {"Level=0.5", true, {"Delta"}, nullptr},
        {"Level=1e0", true, {"Charlie"}, nullptr},
        {"Level<=1", true, all, ". Invalid param value =1"},
        {"Level>", true, all, ". No value found"},
        {"Level 0.5", true, all, ". Delimiters not found"},
        {"Nope>0", true, all, ". Invalid param name conversion"},
        {" >0", true, all, ". Invalid param name conversion"},
        {"Level>abc", true, all, ". Invalid param value abc"},
        {"Level>0.5", false, all, nullptr},
        {"", true, all, nullptr},
    };
    mController->SetSoundDesignMode(true);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.expression);
        // A new sink for each case, so a message from an earlier expression cannot satisfy this
        // one.
        LogSink log;
        // Without a view the expression is not applied: "Level>0.5" then keeps all five rows.
        mController->SetBrowserView(c.withView ? &view : nullptr);
        mController->SetSoundDesignFilter(c.expression);
        mController->GetModel().mBrowsedRow = 2;
        mController->filterResultList(true, false);
        EXPECT_EQ(Names(), c.names);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(
                log.Contains(std::string("Sound Design Mode Specific Filtering ") + c.expression + c.logged))
                << log.Text();
        }
        // The query keeps the expression exactly as given, even when it was malformed and filtered
        // nothing.
        EXPECT_EQ(mController->GetResultQuery().mSoundDesignFilter, c.expression);
    }
    // The last case left the view attached, so the mode alone is the reason why the same
    // expression now keeps every row.
    mController->SetSoundDesignMode(false);
    mController->SetSoundDesignFilter("Level>0.5");
    mController->filterResultList(true, false);
    EXPECT_EQ(Names(), all);
    mController->SetBrowserView(nullptr);
}

// The older playlist file is looked at once per preferences file; the demo
// concert loads only after a file without playlists.
TEST_F(BrowserEvents, LegacyPlaylistImportOnce)
{
    // As each host-facing component does when it starts: a concert file to
    // write the taken-over playlists to.
    PlaylistController::InitPaths();
    const std::string user = mFolders.mUser.DataHome() + "/Vantrel/Corvana/User/";
    const std::string projects = mFolders.mUser.DataHome() + "/Vantrel/Corvana/projects/";
    struct SCase
    {
        const char* label;
        bool done;
        bool file;
        bool emptyFile;
        bool demo;
        bool panel;
        bool loads;
    };
    // While a population is pending nothing happens.
    mManager.mPreferences.clear();
    mManager.mWritten.clear();
    {
        // A second connection sets the update status, so the waiting controller's request finds it
        // taken and stays pending. The import must then leave even the done mark unwritten, or it
        // would never be tried later.
        Database other(mFolders.Catalogue(), 1000);
        mController->GetModel().SetStatus(other, "DBUpdate", "1");
        PresetBrowserController waiting(mFolders.Catalogue(), &mManager, {"Corvana"});
        waiting.RequestPopulation();
        ASSERT_TRUE(waiting.IsPopulationPending());
        waiting.ImportLegacyPlaylistOnce();
        EXPECT_TRUE(mManager.mWritten.empty());
        // Releases the status again, so that the cases below run with no update under way.
        mController->GetModel().SetStatus(other, "DBUpdate", "0");
    }

    // The concert is loaded only when everything comes together: not done before, a file that
    // holds no playlists, the demo concert on disk and a panel to load it. Each other row takes
    // away one or more of these.
    const SCase cases[] = {
        {"no file", false, false, false, true, true, false},
        {"file with playlists", false, true, false, true, true, false},
        {"file without playlists", false, true, true, true, true, true},
        {"no demo concert", false, true, true, false, true, false},
        {"no concert panel", false, true, true, true, false, false},
        {"already done", true, true, true, true, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The import stores its done mark in this map, so without clearing it every case after the
        // first would count as already done.
        mManager.mPreferences.clear();
        if (c.done)
        {
            mManager.mPreferences["LegacyPlaylistAlreadyLoaded"] = 1.0f;
        }
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(projects);
        if (c.file)
        {
            std::ofstream(user + "plugin.playlist.xml") << "<playlists/>";
        }
        if (c.demo)
        {
            std::ofstream(projects + "Demo Concert.svconcert") << "x";
        }
        else
        {
            std::filesystem::remove(projects + "Demo Concert.svconcert");
        }
        const std::string one = mController->GetModel().mResultRows[0].mFilePath;
        // Stands in for reading the file, whose content therefore does not matter. It returns true
        // even when it adds no playlist, which separates a readable but empty file from a failed
        // read.
        mController->GetPlaylists().SetLegacyParserForTesting(
            [&c, one](SPlaylists& out, const std::string&)
            {
                SPlaylistInfo playlist;
                playlist.mName = "Old";
                playlist.mPresets.push_back(SPresetInfo{0, one, "Alpha"});
                if (!c.emptyFile)
                {
                    out.mPlaylists.push_back(playlist);
                }
                return true;
            });
        RecordingConcerts concerts;
        mController->SetProjectPanel(c.panel ? &concerts : nullptr);
        mManager.mWritten.clear();
        mController->ImportLegacyPlaylistOnce();
        const std::vector<std::string> loads =
            c.loads ? std::vector<std::string>{"Demo Concert"} : std::vector<std::string>{};
        EXPECT_EQ(concerts.mLoads, loads);
        using Written = std::vector<std::pair<std::string, float>>;
        // The mark is written even when there was no file, so one that turns up later is not
        // imported.
        const Written written = c.done ? Written{} : Written{{"LegacyPlaylistAlreadyLoaded", 1.0f}};
        EXPECT_EQ(mManager.mWritten, written);
        // A handled file is no longer at its place afterwards; only the already done case leaves
        // it there untouched, and the next line clears that leftover.
        EXPECT_EQ(std::filesystem::exists(user + "plugin.playlist.xml"), c.file && c.done);
        std::filesystem::remove(user + "plugin.playlist.xml");
    }
    // The last case's recorder no longer exists, so the pointer is dropped before the controller
    // is used again.
    mController->SetProjectPanel(nullptr);

    // With a browser view the playlist file is loaded each time: the folder appears.
    std::filesystem::remove_all(user + "Playlist");
    EventsView view;
    mController->SetBrowserView(&view);
    mController->ImportLegacyPlaylistOnce();
    EXPECT_TRUE(std::filesystem::is_directory(user + "Playlist"));
    mController->SetBrowserView(nullptr);
}

// The playlist panel's toggle follows the panel's visibility at every
// availability update.
TEST_F(BrowserEvents, PlaylistPanelFollowsItsVisibility)
{
    // Each update asks the panel and applies the answer twice, once as visibility and once as
    // toggle state. Exactly two entries in each list show that attaching the panel applies nothing
    // by itself.
    PanelView panel;
    mController->GetPlaylists().SetListView(&panel);
    mController->UpdateFilterAvailability();
    panel.mVisible = false;
    mController->UpdateFilterAvailability();
    EXPECT_EQ(panel.mToggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(panel.mApplied, (std::vector<bool>{true, false}));
    mController->GetPlaylists().SetListView(nullptr);
}

} // namespace
