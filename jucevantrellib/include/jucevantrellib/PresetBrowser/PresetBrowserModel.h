#pragma once

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/PresetBrowser/Database.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// One row of the result list.
struct SPresetResultRow
{
    PresetDataId mId;
    int64_t mKey = 0;
    std::string mFilePath;
    // The featured index is not 10000; a missing index is not featured.
    bool mFeatured = false;
    // False while only the key is known: the row's columns are read later.
    bool mFetched = true;

    const PresetDataId& GetPresetId() const { return mId; }
};

// The catalogue side of the preset browser: the connection, the catalogue
// path, the instruments and the browser's result rows and selection.
class PresetBrowserModel
{
public:
    // Opens the catalogue, rebuilds an outdated one and creates the tables of
    // a new one; a DatabaseError of the connection leaves it.
    PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instruments);

    void CreateTables();
    Database& GetDatabase() { return mDatabase; }
    const Database& GetDatabase() const { return mDatabase; }
    // The folder that holds the catalogue file.
    std::string GetDatabasePath() const;
    const std::string& GetDatabaseFilePath() const { return mDatabasePath; }
    bool HasSingleInstrument() const { return mInstrumentIds.size() < 2; }

    void AddInstruments(const std::vector<std::string>& names, bool replaceIds);
    const std::vector<int64_t>& GetInstrumentIdValues() const { return mInstrumentIds; }
    std::vector<std::string> GetInstrumentIds() const;

    // Status rows: a missing row reads as the empty value and timestamp 0.
    // The connection is the caller's: the population task has its own.
    int GetStatus(Database& database, const std::string& name, std::string& value, uint64_t& timestamp);
    int SetStatus(Database& database, const std::string& name, const std::string& value);
    // Test-and-set in one immediate transaction: value takes the old value.
    int SwapStatus(Database& database, const std::string& name, std::string& value, uint64_t& timestamp,
                   int checkpointMode);

    // A rebuild: no rows, nothing browsed.
    void ClearRows();

    // Makes the preset current, nothing browsed; nothing changes for
    // instrument id 0 or an empty path.
    void SetCurrentPreset(const PresetDataId& id, const std::string& path, int32_t row);
    // The default identity, no path, no row; the browsed row stays.
    void ResetCurrentPreset();
    // Every row with all its columns: rows not read yet are read first.
    const std::vector<SPresetResultRow>& GetRows() const
    {
        EnsureAllRows();
        return mResultRows;
    }
    // The rows as read so far: a row not read yet holds only its key.
    const std::vector<SPresetResultRow>& GetRowsReadSoFar() const { return mResultRows; }
    std::size_t GetResultCount() const { return mResultRows.size(); }
    // Reads the rows of [first, end) that hold only their key (through
    // mReadRows, which the controller sets).
    void EnsureRows(std::size_t first, std::size_t end) const;
    void EnsureAllRows() const;
    int32_t GetCurrentRow() const { return mSelectedRow; }
    int32_t GetBrowsedRow() const { return mBrowsedRow; }
    const std::string& GetCurrentFilePath() const { return mCurrentFilePath; }
    // Browses the row: (instrument display name, preset name); two empty
    // texts and no change outside the rows.
    std::pair<std::string, std::string> BrowseToRow(int32_t row);
    void ShuffleRows(std::mt19937& generator);
    // The row the delayed load takes: the browsed row, which becomes the
    // selection when it names an instrument and a file, else the selected
    // row; -1 for none. Nothing is browsed afterwards.
    int32_t TakeBrowsedIndex();

    PresetDataId mCurrentId;
    int32_t mSelectedRow = -1;
    int32_t mBrowsedRow = -1;
    std::vector<SPresetResultRow> mResultRows;
    // False while some rows hold only their key.
    bool mRowsComplete = true;
    std::function<void(std::size_t first, std::size_t end)> mReadRows;
    std::string mCurrentFilePath;

private:
    // A file of an older schema is emptied and rebuilt inside one immediate
    // transaction, so that the file itself, with its side files and other
    // processes' connections, stays in place.
    void RebuildOutdatedSchema();
    void CreateTableStatements();

    std::vector<int64_t> mInstrumentIds;
    Database mDatabase;
    std::string mDatabasePath;
};

// The part of a path before its last "/", trailing separators removed first.
std::string NormalizePathSeparators(const std::string& path);

} // namespace Vantrel::JuceVantrelLib
