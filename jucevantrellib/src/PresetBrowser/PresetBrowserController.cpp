/*
 * Opens the preset catalogue for one plug-in instance, builds the SQL conditions that narrow
 * presets by instrument, and turns catalogue rows into preset ids. Queries run through Db(), which
 * picks the connection bound to the calling thread for this controller and otherwise the model's
 * own. Construction only marks the results stale, and the lists are read later on demand. Timers
 * then poll the population task, load a browsed row and run the start-up notices. Destruction
 * depends on its order: timers, self pointer, query worker, population task, playlist.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/logger/CLog.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// How long a close lets the task finish what it writes before interrupting it.
constexpr auto kInterruptPeriod = std::chrono::milliseconds(5);

// Both variables change together, through ScopedCatalogueConnection. The owner is kept beside the
// connection so that a second controller used on the same thread does not pick up the first one's
// database.
thread_local const PresetBrowserController* tConnectionOwner = nullptr;
thread_local Database* tConnection = nullptr;

// Writes one inequality per superseded instrument that applies. With pairs 3 to 9 and 4 to 9,
// instrument 9 gets "(pi.instrument_key!=3 AND pi.instrument_key!=4)". The result is empty when
// legacy presets are shown or no pair applies, so a caller must test IsEmpty() before writing an
// AND in front of it.
SqlText InstrumentExclusion(uint32_t instrument, bool showLegacy)
{
    SqlText exclusion;
    if (showLegacy)
    {
        return exclusion;
    }
    bool any = false;
    for (const auto& [superseded, replacement] : kSupersededInstruments)
    {
        // The preset host takes every pair; another instrument takes only the pairs in which it is
        // the replacement.
        if (instrument != kPresetHostInstrumentId && replacement != instrument)
        {
            continue;
        }
        if (any)
        {
            exclusion << " AND ";
        }
        else
        {
            exclusion << "(";
        }
        exclusion << "pi.instrument_key!=";
        exclusion.Int(superseded);
        any = true;
    }
    if (!any)
    {
        return exclusion;
    }
    exclusion << ")";
    // In the preset host, a superseded instrument's presets still pass if they sit in a factory
    // pack not named Factory or Templates. The outer brackets keep this OR inside the term when
    // the caller joins it with AND. The query must then also know Packs under the alias p.
    if (instrument == kPresetHostInstrumentId)
    {
        SqlText group("(");
        group.Append(exclusion);
        group << " OR (p.factory=1 AND p.name!='Factory' AND p.name!='Templates'))";
        return group;
    }
    return exclusion;
}

// from_chars leaves the value alone when it fails, so empty, non-numeric or overflowing text gives
// 0. Trailing characters are ignored: "12ab" gives 12.
int32_t ToInt32(std::string_view text)
{
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
} // namespace

// Defined with the name lists.
void ReadPresetRow(PresetDataId& id, const SqlRow& row);
// GetPresetIdWhere relies on this select having thirteen columns with the preset key first.
SqlText PresetRecordSelect();

// The previous binding is saved before it is replaced, so scopes can nest. The database is held by
// plain pointer and must outlive the scope.
ScopedCatalogueConnection::ScopedCatalogueConnection(const PresetBrowserController& controller,
                                                     Database& database)
    : mPreviousController(tConnectionOwner), mPreviousDatabase(tConnection)
{
    tConnectionOwner = &controller;
    tConnection = &database;
}

// The binding is thread-local: a scope must end on the thread that began it, and nested scopes
// must end in reverse order.
ScopedCatalogueConnection::~ScopedCatalogueConnection()
{
    tConnectionOwner = mPreviousController;
    tConnection = mPreviousDatabase;
}

// A result of 1 makes BuildInstrumentCondition add "pi.mode=1", so only instrument 26 is limited
// by mode there; 2 adds nothing.
int32_t PresetModeForInstrument(int64_t instrument)
{
    return instrument == 26 ? 1 : 2;
}

// canonical() needs an existing file. If it fails, the text comes back unchanged instead of
// throwing, so a lookup for a missing file compares the path as it was given.
std::string ResolvePath(const std::string& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(fs::absolute(path, error), error);
    return error ? path : resolved.string();
}

// Joins the instruments with OR inside one pair of brackets. Ids 26 and 5 give
// "((pi.instrument_key=26 AND pi.mode=1) OR (pi.instrument_key=5))"; with ignoreMode the mode term
// is left out. The query that uses the text must name Preset_Id as pi.
SqlText BuildInstrumentCondition(const std::vector<int64_t>& instrumentIds, bool ignoreMode, bool showLegacy)
{
    // An empty list means no restriction. The always-true term lets callers append further
    // conditions without a special case, and the return comes before the exclusion, so superseded
    // instruments are not filtered here either.
    if (instrumentIds.empty())
    {
        return SqlText("(0=0)");
    }
    SqlText condition;
    for (std::size_t i = 0; i < instrumentIds.size(); ++i)
    {
        if (i == 0)
        {
            condition << "(";
        }
        else
        {
            condition << " OR ";
        }
        condition << "(pi.instrument_key=";
        condition.Int(instrumentIds[i]);
        if (!ignoreMode && PresetModeForInstrument(instrumentIds[i]) == 1)
        {
            condition << " AND pi.mode=1";
        }
        condition << ")";
    }
    condition << ")";
    // The exclusion follows the instrument that is running, not the ids in the list.
    const SqlText exclusion = InstrumentExclusion(static_cast<uint32_t>(GetThisInstrumentId()), showLegacy);
    if (!exclusion.IsEmpty())
    {
        condition << " AND ";
        condition.Append(exclusion);
    }
    return condition;
}

SqlText PresetBrowserController::GetInstrumentExclusionCondition(uint32_t instrument, bool showLegacy) const
{
    return InstrumentExclusion(instrument, showLegacy);
}

// The preset manager may be null; the sort columns then keep their defaults. mSelf is a shared
// holder that can outlive the controller, so whoever keeps a copy must load the pointer and check
// it for null before use.
PresetBrowserController::PresetBrowserController(const std::string& databasePath,
                                                 IPresetManager* presetManager,
                                                 const std::vector<std::string>& instruments)
    : mPresetManager(presetManager), mModel(databasePath, instruments),
      mPlaylistController(std::make_unique<PlaylistController>(databasePath, this)),
      mOwnInstrumentId(static_cast<uint32_t>(GetThisInstrumentId())),
      mGroupedInstrument(IsThisInstrumentGrouped()),
      mSelf(std::make_shared<std::atomic<PresetBrowserController*>>(this))
{
    ConfigureFilterFamilies();
    if (mPresetManager != nullptr)
    {
        ReadSortColumnPreference("Pref_presetbrowserresultlist_column1_type", mResultQuery.mPrimaryColumn);
        ReadSortColumnPreference("Pref_presetbrowserresultlist_column2_type", mResultQuery.mSecondaryColumn);
    }
    FillCategoryEntries();
    mModel.mReadRows = [this](std::size_t first, std::size_t end) { ReadRowsHere(first, end); };
    // The names and the result list are read when an editor or a preset
    // request first needs them, not while the host creates the instance.
    mResultsStale = true;
}

// The fraction is cut off, so 2.9 gives column 2. The upper bound is exactly 2 to the power 31,
// and the largest float below it, 2147483520, still fits an int32_t.
void PresetBrowserController::ReadSortColumnPreference(const char* name, int32_t& column)
{
    float value = 0.0f;
    // Converting a float outside the int range is undefined: such a value,
    // like a value that is not a number, keeps the default.
    if (mPresetManager->GetPreferenceValue(name, value) && std::isfinite(value) && value > -2147483648.0f &&
        value < 2147483648.0f)
    {
        column = static_cast<int32_t>(value);
    }
}

// Returns null when opening throws a std::exception, after leaving the reason with the manager, so
// the instrument can run without a browser. Callers must handle null.
std::unique_ptr<IPresetBrowserController>
CreatePresetBrowserControllerOrNull(const std::string& databasePath, IPresetManager& manager,
                                    const std::vector<std::string>& instruments, bool /*isDefault*/,
                                    int32_t /*value*/, bool soundStore)
{
    try
    {
        if (soundStore)
        {
            auto store = std::make_unique<SoundStoreController>(databasePath, &manager, instruments);
            store->SetCatalogueSource(std::make_unique<LocalCatalogueSource>());
            return store;
        }
        return std::make_unique<PresetBrowserController>(databasePath, &manager, instruments);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("init", 4, "Preset browser disabled: ", error.what());
        manager.SetPresetBrowserUnavailableReason(std::string("The preset catalogue cannot be opened: ") +
                                                  error.what() +
                                                  ". The instrument plays as usual; presets cannot be "
                                                  "browsed, loaded or saved here until the catalogue "
                                                  "can be opened and the plug-in is loaded again.");
    }
    return nullptr;
}

// The timers stop first so that no poll or row load starts during the teardown. The self pointer
// is cleared before the worker goes, because work already posted may run later.
PresetBrowserController::~PresetBrowserController()
{
    stopTimer(0);
    stopTimer(1);
    mSelf->store(nullptr);
    // A read in flight is interrupted; what it posted finds no controller.
    mQueryWorker.reset();
    if (mPopulationFuture.valid())
    {
        // The task stops at its next look at the flag: between two files,
        // two rows removed or two presets read again. A read or a checkpoint
        // it runs is interrupted, and again until the task has ended (an
        // interrupt that falls between two statements reaches neither). The
        // task never waits for the message thread, which is this one.
        mStopRequested.store(true);
        // Interrupts once before the first wait, then after each 5 ms without an end: a task that
        // needs 12 ms more is interrupted at about 0, 5 and 10 ms. The future must belong to a
        // task that really runs, since a deferred one never reports ready and the loop would not
        // finish.
        do
        {
            InterruptTaskStep();
        } while (mPopulationFuture.wait_for(kInterruptPeriod) != std::future_status::ready);
        // The stopped scan's last batches stay in the write-ahead log: the
        // scan that goes on copies them into the file, and this close does
        // not wait for the copy and its sync.
        mModel.GetDatabase().SkipCheckpointOnClose();
    }
    JoinPopulationThread();
    // Saved last, when the query worker is gone and the population task has ended.
    mPlaylistController->SaveToFileOnClose(false);
}

// Exceptions end here, in the log, so that a failing database call does not escape into the
// message loop.
void PresetBrowserController::timerCallback(int timerId)
{
    try
    {
        switch (timerId)
        {
        case 0:
            PollPopulation();
            break;
        case 1:
        {
            // An index of -1 means there is no row to load; the timer is stopped in that case too.
            const int32_t row = mModel.TakeBrowsedIndex();
            if (row != -1)
            {
                LoadResultAtIndex(row);
            }
            stopTimer(1);
            break;
        }
        case 2:
            // Stopped before the work, so the steps run once per start even if one of them throws.
            stopTimer(2);
            ImportLegacyPlaylistOnce();
            ShowDamagedPresetFolders();
            ShowReadOnlyNotice();
            break;
        default:
            break;
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("database", 4, "timer ", timerId, ": ", error.what());
    }
}

// A thread inside a ScopedCatalogueConnection for this controller gets that connection, which must
// not be kept beyond the scope. The cast lets const methods reach the model's non-const accessor.
Database& PresetBrowserController::Db() const
{
    if (tConnectionOwner == this && tConnection != nullptr)
    {
        return *tConnection;
    }
    return const_cast<PresetBrowserModel&>(mModel).GetDatabase();
}

// The whole text must be a number: "42" passes, while "", " 42" and "42a" are refused and logged.
// Refused text can still change the key, as "42a" leaves 42 in it, so use the key only after true.
bool PresetBrowserController::ParseKey(const std::string& text, int64_t& key, const char* operation) const
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), key);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
    {
        CLog::GetInstance()->Log("database", 3, operation, ": not a catalogue key: ", text);
        return false;
    }
    return true;
}

// Name, instrument, factory flag, pack and hidden flag must all match. A playlist preset is looked
// up among the rows hidden in the browser. The path is empty when nothing matches.
std::string PresetBrowserController::GetFilePathOfPreset(const PresetDataId& id)
{
    SqlText statement(
        "SELECT file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name=");
    statement.Text(id.mName) << " AND pi.instrument_key=";
    statement.Int(id.mInstrumentId) << " AND p.factory=";
    statement.Int(id.mFactory ? 1 : 0) << " AND p.name=";
    statement.Text(id.mPack);
    statement << " AND pi.hide_in_browser = ";
    statement.Int(id.mPlaylistPreset != 0 ? 1 : 0);
    std::string path;
    Db().executeToString(statement, path);
    return path;
}

// Compares the name alone, across instruments and packs and including hidden rows. A row with an
// empty file path does not count as existing.
bool PresetBrowserController::PresetNameExists(const std::string& name)
{
    SqlText statement("SELECT file_path FROM Preset_Id WHERE name=");
    statement.Text(name);
    std::string path;
    Db().executeToString(statement, path);
    return !path.empty();
}

bool PresetBrowserController::PackExists(const std::string& name)
{
    SqlText statement("SELECT name FROM Packs WHERE name=");
    statement.Text(name);
    std::string found;
    Db().executeToString(statement, found);
    return !found.empty();
}

PresetDataId PresetBrowserController::GetPresetIdByKey(int64_t key)
{
    SqlText condition("pi.key_id=");
    condition.Int(key);
    return GetPresetIdWhere(condition);
}

// The comparison is textual, so the path is first brought to its resolved form; a row stored under
// another spelling of the same path is not found.
PresetDataId PresetBrowserController::GetPresetIdByPath(const std::string& path)
{
    SqlText condition("pi.file_path=");
    condition.Text(ResolvePath(path));
    return GetPresetIdWhere(condition);
}

// The condition should pick a single preset: each accepted row overwrites the id, so with several
// matches the last one read stays. Names, tags and metadata are read after the row loop, for that
// row's key. Without a match the id keeps its defaults.
PresetDataId PresetBrowserController::GetPresetIdWhere(const SqlText& condition)
{
    PresetDataId id;
    SqlText statement = PresetRecordSelect();
    if (!condition.IsEmpty())
    {
        statement << " WHERE ";
        statement.Append(condition);
    }
    bool found = false;
    int64_t key = 0;
    Db().executeRows(statement,
                     [&](const SqlRow& row)
                     {
                         if (row.Count() == 13)
                         {
                             ReadPresetRow(id, row);
                             key = row.Key(0);
                             found = true;
                         }
                         return 0;
                     });
    // Until here mVariation holds the key of a Variations row; it is exchanged for the index
    // within the instrument. The key -1 stands for no preset and is expected to match no row,
    // which gives index 0.
    id.mVariation = GetVariationIndex(found ? id.mVariation : -1);
    if (found)
    {
        GetPresetCharacteristicNames(key, id.mCharacteristics);
        GetPresetTagNames(key, id.mTags);
        GetPresetMetadata(key, id.mMetadata);
    }
    return id;
}

// The nested IN returns a name once even if the preset is linked to it twice, where a join would
// repeat it.
void PresetBrowserController::GetPresetCharacteristicNames(int64_t key, std::vector<std::string>& names)
{
    SqlText statement("SELECT name FROM Characteristics WHERE key_id IN (SELECT Characteristic_key FROM "
                      "Preset_Characteristics WHERE preset_key IN (");
    statement.Int(key) << ") )";
    Db().executeToStrings(statement, names);
}

// An empty key is passed over without a log line, a malformed one is logged; either way the names
// stay as the caller left them.
void PresetBrowserController::GetPresetCharacteristicNames(const std::string& key,
                                                           std::vector<std::string>& names)
{
    int64_t value = 0;
    if (!key.empty() && ParseKey(key, value, "GetPresetCharacteristicNames"))
    {
        GetPresetCharacteristicNames(value, names);
    }
}

void PresetBrowserController::GetPresetTagNames(int64_t key, std::vector<std::string>& names)
{
    SqlText statement(
        "SELECT name FROM Tags WHERE key_id IN (SELECT tag_key FROM Preset_Tags WHERE preset_key IN (");
    statement.Int(key) << ") )";
    Db().executeToStrings(statement, names);
}

void PresetBrowserController::GetPresetTagNames(const std::string& key, std::vector<std::string>& names)
{
    int64_t value = 0;
    if (!key.empty() && ParseKey(key, value, "GetPresetTagNames"))
    {
        GetPresetTagNames(value, names);
    }
}

// Cleared first so that entries of an earlier preset do not remain. emplace keeps the first value
// if a name occurs twice.
void PresetBrowserController::GetPresetMetadata(int64_t key, std::map<std::string, std::string>& metadata)
{
    metadata.clear();
    SqlText statement("SELECT name,value FROM Preset_Metadata WHERE preset_key = ");
    statement.Int(key);
    Db().executeRows(statement,
                     [&metadata](const SqlRow& row)
                     {
                         if (row.Count() == 2 && !row.IsNull(0) && !row.IsNull(1))
                         {
                             metadata.emplace(row.String(0), row.String(1));
                         }
                         return 0;
                     });
}

// Cleared here as well, so a refused key gives an empty map, unlike the name lists, which are left
// untouched.
void PresetBrowserController::GetPresetMetadata(const std::string& key,
                                                std::map<std::string, std::string>& metadata)
{
    metadata.clear();
    int64_t value = 0;
    if (!key.empty() && ParseKey(key, value, "GetPresetMetadata"))
    {
        GetPresetMetadata(value, metadata);
    }
}

// An unknown key gives 0, which cannot be told apart from a real index 0.
int32_t PresetBrowserController::GetVariationIndex(int64_t variationKey)
{
    SqlText statement("SELECT variation_idx FROM Variations WHERE key_id = ");
    statement.Int(variationKey);
    std::string text;
    Db().executeToString(statement, text);
    return ToInt32(text);
}

// Instruments in kInstrumentVariations take the expected name from that table; others have the
// single variation 0, named after the instrument. With ensure, the stored row is brought in line
// with that name. The returned key is the one read before any change, so 0 means no row was there
// at that time.
int64_t PresetBrowserController::GetVariationKey(int32_t variation, uint32_t instrument, bool ensure)
{
    std::string expected = GetInstrumentDisplayName(instrument);
    const auto entry = kInstrumentVariations.find(instrument);
    if (entry != kInstrumentVariations.end())
    {
        // With three names, -1 and 3 are out of range and return key 1 without touching the
        // database.
        if (variation < 0 || static_cast<std::size_t>(variation) >= entry->second.mNames.size())
        {
            return 1;
        }
        expected = entry->second.mNames[static_cast<std::size_t>(variation)];
    }
    else
    {
        variation = 0;
    }
    SqlText statement("SELECT key_id,name FROM Variations WHERE variation_idx = ");
    statement.Int(variation) << " AND instrument_id = ";
    statement.Int(instrument);
    int64_t key = 0;
    std::string stored;
    Db().executeRows(statement,
                     [&](const SqlRow& row)
                     {
                         if (row.Count() == 2)
                         {
                             key = row.Key(0);
                             stored = row.String(1);
                         }
                         return 0;
                     });
    if (ensure)
    {
        // Renaming in place keeps the key, so presets that refer to this variation stay linked.
        if (key != 0 && stored != expected)
        {
            SqlText update("UPDATE Variations SET name=");
            update.Text(expected) << " WHERE key_id=";
            update.Int(key);
            Db().execute(update);
        }
        else if (key == 0)
        {
            // OR IGNORE turns a clash with an existing unique row into no change instead of an
            // error.
            SqlText insert("INSERT OR IGNORE INTO Variations (name, variation_idx, instrument_id) VALUES (");
            insert.Text(expected) << ", ";
            insert.Int(variation) << ", ";
            insert.Int(instrument) << ")";
            Db().execute(insert);
        }
    }
    return key;
}

// Works out the variation again from the preset file and writes its key to the catalogue. The path
// must equal the stored text, as it is not resolved here. False means the file could not be read
// and nothing was written; true does not prove that a row matched.
bool PresetBrowserController::RefreshPresetVariation(const std::string& path)
{
    PresetData preset;
    if (!ReadPresetFile(path, preset, false, false))
    {
        return false;
    }
    preset.UpdateVariation();
    const int64_t key =
        GetVariationKey(preset.mId.mVariation, static_cast<uint32_t>(preset.mId.mInstrumentId), false);
    SqlText update("UPDATE Preset_Id SET instrument_variation_key_id =");
    update.Int(key) << " WHERE file_path = ";
    update.Text(path);
    Db().execute(update);
    // Mode is rewritten only for instrument 7, and any non-zero mode is stored as 1.
    if (preset.mId.mInstrumentId == 7)
    {
        SqlText mode("UPDATE Preset_Id SET mode =");
        mode.Int(preset.mId.mMode != 0 ? 1 : 0) << " WHERE file_path = ";
        mode.Text(path);
        Db().execute(mode);
    }
    return true;
}

std::set<int32_t> PresetBrowserController::GetProductIds()
{
    SqlText statement(
        "SELECT DISTINCT ppid.product_id FROM Preset_ProductIds ppid LEFT OUTER JOIN Preset_Id pi ON "
        "pi.key_id = ppid.preset_key  INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    // Packs is joined as p because the exclusion part of this condition may refer to p.factory and
    // p.name.
    statement.Append(BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, false));
    std::set<int32_t> ids;
    Db().executeRows(statement,
                     [&ids](const SqlRow& row)
                     {
                         if (row.Count() == 1 && !row.IsNull(0))
                         {
                             ids.insert(static_cast<int32_t>(row.Key(0)));
                         }
                         return 0;
                     });
    return ids;
}

int64_t PresetBrowserController::QueryInteger(const SqlText& statement)
{
    return Db().executeToKey(statement);
}

} // namespace Vantrel::JuceVantrelLib
