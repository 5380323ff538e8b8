/*
 * Opens the preset catalogue, an SQLite file, brings its tables to the current schema, and keeps
 * the browser's state in memory: the result rows, the current preset and the row being browsed.
 * The constructor settles the schema first and stores the instruments after it, since their rows
 * need the tables. Result rows can be listed before their contents are read; EnsureRows fills the
 * missing ones through mReadRows before a method looks into them. BrowseToRow only notes a row,
 * and TakeBrowsedIndex later turns that note into the selection.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>

#include "PresetBrowser/CatalogueSchema.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/logger/CLog.h"

#include <charconv>

namespace Vantrel::JuceVantrelLib
{

namespace
{
template <typename... Values> void Log(int level, const Values&... values)
{
    CLog::GetInstance()->Log("database", level, values...);
}

bool NeedsRebuild(int version)
{
    // SQLite reports version 0 for a file that was never stamped, so 0 does not count as outdated.
    // Were the schema version 5, then 1 to 4 would be rebuilt, while 0, 5 and a newer 6 would not.
    return version != 0 && version < kCatalogueSchemaVersion;
}
} // namespace

// Gives the folder part of a path: "/a/b/cat.db" becomes "/a/b", and "/a/b/" becomes "/a", because
// trailing separators go first. Without a forward slash the result is empty; a backslash counts
// only at the end.
std::string NormalizePathSeparators(const std::string& path)
{
    std::string text = path;
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
    {
        text.pop_back();
    }
    const auto slash = text.find_last_of('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath,
                                       const std::vector<std::string>& instruments)
    : mDatabase(databasePath, 1000, Database::eOpenCheck::kCatalogue), mDatabasePath(databasePath)
{
    const int version = mDatabase.GetUserVersion();
    if (mDatabase.IsReadOnly())
    {
        // Read as it is: nothing here may make or rebuild its tables.
        if (version < kCatalogueSchemaVersion)
        {
            throw DatabaseError(databasePath + " cannot be written and holds no catalogue of this version",
                                DatabaseResult::kCannotOpen);
        }
        AddInstruments(instruments, true);
        mResultRows.reserve(10000);
        return;
    }
    if (NeedsRebuild(version))
    {
        RebuildOutdatedSchema();
    }
    else if (version == 0)
    {
        mDatabase.SetUserVersion(kCatalogueSchemaVersion);
    }
    if (mDatabase.executeToInteger("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'") == 0)
    {
        CreateTables();
    }
    // Also for a file made before the index existed; a file of a newer
    // schema is left as it is.
    if (mDatabase.GetUserVersion() <= kCatalogueSchemaVersion &&
        mDatabase.execute(SqlText(kPresetPackIndex)) != DatabaseResult::kOk)
    {
        Log(2, "Creating the pack index -> fail");
    }
    AddInstruments(instruments, true);
    mResultRows.reserve(10000);
}

// Drops the views and tables and creates the tables anew, so the old contents of the catalogue are
// lost. The drops, the new tables and the version number share one transaction, so that they take
// effect together.
void PresetBrowserModel::RebuildOutdatedSchema()
{
    DatabaseTransaction transaction(mDatabase);
    if (!transaction.HasBegun())
    {
        return;
    }
    // Another instance may have rebuilt the file while this one waited.
    if (!NeedsRebuild(mDatabase.GetUserVersion()))
    {
        transaction.Commit();
        return;
    }
    Log(2, "ReCreateDatabase");
    std::vector<std::string> views;
    std::vector<std::string> tables;
    mDatabase.executeToStrings("SELECT name FROM sqlite_master WHERE type = 'view'", views);
    // LIKE takes a bare underscore for any character, hence the escape. SQLite's own tables, such
    // as sqlite_sequence, are left out because they cannot be dropped.
    mDatabase.executeToStrings(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\'",
        tables);
    auto drop = [this](bool view, const std::string& name)
    {
        SqlText statement = view ? SqlText("DROP VIEW IF EXISTS ") : SqlText("DROP TABLE IF EXISTS ");
        statement.QuotedIdentifier(name);
        mDatabase.execute(statement);
    };
    for (const std::string& view : views)
    {
        drop(true, view);
    }
    for (const std::string& table : tables)
    {
        drop(false, table);
    }
    CreateTableStatements();
    mDatabase.SetUserVersion(kCatalogueSchemaVersion);
    transaction.Commit();
}

void PresetBrowserModel::CreateTables()
{
    DatabaseTransaction transaction(mDatabase);
    try
    {
        CreateTableStatements();
        transaction.Commit();
    }
    catch (const std::runtime_error&)
    {
        Log(2, "-> fail");
        throw;
    }
}

// Runs inside the transaction its caller has begun. A failing table is logged and the loop goes on
// with the next one.
void PresetBrowserModel::CreateTableStatements()
{
    for (const SCatalogueTable& table : GetCatalogueTables())
    {
        Log(2, "Creating table ", GetTableName(table.mTable), " : ");
        const int result =
            table.mIsScript ? mDatabase.executeScript(kBooleansScript) : mDatabase.execute(table.mStatement);
        if (result == DatabaseResult::kOk)
        {
            Log(2, "-> success");
        }
        else
        {
            Log(2, "-> fail (", result, ")");
        }
    }
}

std::string PresetBrowserModel::GetDatabasePath() const
{
    return NormalizePathSeparators(mDatabasePath);
}

std::vector<std::string> PresetBrowserModel::GetInstrumentIds() const
{
    std::vector<std::string> ids;
    ids.reserve(mInstrumentIds.size());
    for (int64_t id : mInstrumentIds)
    {
        ids.push_back(std::to_string(id));
    }
    return ids;
}

// With replaceIds the id list is rebuilt from the names, so an empty list of names leaves it
// empty. On a read-only catalogue the ids are still collected and only the write is skipped.
void PresetBrowserModel::AddInstruments(const std::vector<std::string>& names, bool replaceIds)
{
    if (replaceIds)
    {
        mInstrumentIds.clear();
    }
    if (names.empty())
    {
        return;
    }
    Log(2, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        uint32_t id = FindInstrumentByFullName(name);
        if (id == 0)
        {
            id = FindInstrumentByDisplayName(name);
        }
        const int32_t version = GetInstrumentVersion(id);
        if (version == 0 || name.empty())
        {
            continue;
        }
        SqlText statement("INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) VALUES (");
        statement.Int(id) << ", ";
        statement.Text(name) << ", ";
        statement.Text(std::to_string(version)) << ", ";
        statement.Int(GetInstrumentCategory(id)) << ")";
        if (!mDatabase.IsReadOnly())
        {
            mDatabase.execute(statement);
        }
        if (replaceIds)
        {
            mInstrumentIds.push_back(id);
        }
    }
    Log(2, "-> success");
}

int PresetBrowserModel::GetStatus(Database& database, const std::string& name, std::string& value,
                                  uint64_t& timestamp)
{
    // Cleared first, so that a name without a row reads as an empty value with time 0.
    value.clear();
    timestamp = 0;
    SqlText statement("SELECT value,timestamp FROM Status WHERE name = ");
    statement.Text(name);
    return database.executeRows(statement,
                                [&](const SqlRow& row)
                                {
                                    if (row.Count() == 2)
                                    {
                                        value = row.String(0);
                                        const std::string_view text = row.Text(1);
                                        uint64_t number = 0;
                                        // Parsing stops at the first character that is not a
                                        // digit: "171x" gives 171, and text without leading digits
                                        // leaves 0.
                                        std::from_chars(text.data(), text.data() + text.size(), number);
                                        timestamp = number;
                                    }
                                    return 0;
                                });
}

int PresetBrowserModel::SetStatus(Database& database, const std::string& name, const std::string& value)
{
    SqlText statement("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (");
    statement.Text(name) << ", ";
    statement.Text(value) << ",";
    statement.Text(Database::GetTimestampString()) << ")";
    return database.execute(statement);
}

// Stores a new value and hands back the one it replaced: with "idle" stored, passing "busy" leaves
// "busy" in the table and "idle" in value. The timestamp is the old row's too. Check the result
// before using either, since value is overwritten even when the write failed.
int PresetBrowserModel::SwapStatus(Database& database, const std::string& name, std::string& value,
                                   uint64_t& timestamp, int checkpointMode)
{
    database.Checkpoint(checkpointMode);
    DatabaseTransaction transaction(database);
    if (!transaction.HasBegun())
    {
        // Without the write lock the test-and-set cannot be atomic. The
        // caller tells a busy file from a damaged or unwritable one.
        return transaction.GetBeginResult();
    }
    std::string old;
    const int read = GetStatus(database, name, old, timestamp);
    if (read != 0)
    {
        transaction.Commit();
        return read;
    }
    const int written = SetStatus(database, name, value);
    value = old;
    transaction.Commit();
    database.Checkpoint(checkpointMode);
    return written;
}

// Reads from the first row in the range that is not fetched yet up to end, in one call of
// mReadRows. With rows 0 to 4 fetched, asking for 3 to 8 reads 5 up to, not including, 8. An end
// past the list is cut to its size.
void PresetBrowserModel::EnsureRows(std::size_t first, std::size_t end) const
{
    if (mRowsComplete || !mReadRows)
    {
        return;
    }
    end = std::min(end, mResultRows.size());
    for (std::size_t i = first; i < end; ++i)
    {
        if (!mResultRows[i].mFetched)
        {
            mReadRows(i, end);
            return;
        }
    }
}

void PresetBrowserModel::EnsureAllRows() const
{
    EnsureRows(0, mResultRows.size());
}

void PresetBrowserModel::ClearRows()
{
    mResultRows.clear();
    // An empty list has nothing left to read, so EnsureRows must not call the reader for it.
    mRowsComplete = true;
    mBrowsedRow = -1;
}

void PresetBrowserModel::ShuffleRows(std::mt19937& generator)
{
    std::shuffle(mResultRows.begin(), mResultRows.end(), generator);
}

// An id without an instrument, or an empty path, changes nothing. Otherwise a row that was browsed
// to but not yet taken is forgotten.
void PresetBrowserModel::SetCurrentPreset(const PresetDataId& id, const std::string& path, int32_t row)
{
    if (id.mInstrumentId == 0 || path.empty())
    {
        return;
    }
    mCurrentId = id;
    mCurrentFilePath = path;
    mSelectedRow = row;
    mBrowsedRow = -1;
}

void PresetBrowserModel::ResetCurrentPreset()
{
    mCurrentId = PresetDataId();
    mCurrentFilePath.clear();
    mSelectedRow = -1;
}

// Consumes the browsed row: after BrowseToRow(4) the first call returns 4 and selects it, and the
// next call returns mSelectedRow. A row that lacks an instrument or a file is returned without
// becoming the selection, and one beyond a list that has since shrunk gives -1.
int32_t PresetBrowserModel::TakeBrowsedIndex()
{
    const int32_t browsed = mBrowsedRow;
    if (browsed == -1)
    {
        return mSelectedRow;
    }
    mBrowsedRow = -1;
    if (browsed < 0 || static_cast<std::size_t>(browsed) >= mResultRows.size())
    {
        return -1;
    }
    EnsureRows(static_cast<std::size_t>(browsed), static_cast<std::size_t>(browsed) + 1);
    const SPresetResultRow& row = mResultRows[static_cast<std::size_t>(browsed)];
    if (row.mId.mInstrumentId != 0 && !row.mFilePath.empty())
    {
        mCurrentId = row.mId;
        mCurrentFilePath = row.mFilePath;
        mSelectedRow = browsed;
    }
    return browsed;
}

// Returns the instrument's display name and the preset's name, or two empty strings for a row
// outside the list. The current preset stays as it is until TakeBrowsedIndex is called.
std::pair<std::string, std::string> PresetBrowserModel::BrowseToRow(int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= mResultRows.size())
    {
        return {};
    }
    mBrowsedRow = row;
    EnsureRows(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1);
    const SPresetResultRow& result = mResultRows[static_cast<std::size_t>(row)];
    return {GetInstrumentDisplayName(static_cast<uint32_t>(result.mId.mInstrumentId)), result.mId.mName};
}

} // namespace Vantrel::JuceVantrelLib
