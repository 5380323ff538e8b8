#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/timing/CTiming.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Files read before they are written: the batch that is committed together,
// so a stopped scan keeps every batch before it and the next one resumes
// after the last committed file.
constexpr std::size_t kBatchFiles = 31;

// The files a scan has read and not yet written, with the names their rows
// refer to.
struct ScanBatch
{
    std::vector<ScannedPresetFile> changedFiles;
    std::vector<ScannedPresetFile> newFiles;
    std::set<uint32_t> instruments;
    std::set<std::string> types;
    std::set<std::string> soundDesigners;
    std::set<std::pair<std::string, bool>> packs;
    std::set<std::string> characteristics;
    // Rows of files the scan moved to "Damaged/".
    std::vector<int64_t> movedRows;

    // Takes the names of a file's identity.
    void Collect(const PresetDataId& id)
    {
        instruments.insert(static_cast<uint32_t>(id.mInstrumentId));
        packs.emplace(id.mPack, id.mFactory);
        types.insert(id.mType);
        characteristics.insert(id.mCharacteristics.begin(), id.mCharacteristics.end());
        soundDesigners.insert(id.mSoundDesigner);
    }
};

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return true;
}

// A link is followed only when its target stays below the root: reading a
// preset may rewrite it, and nothing outside the preset tree is written.
bool IsConfined(const fs::directory_entry& entry, const fs::path& root)
{
    std::error_code error;
    if (!entry.is_symlink(error))
    {
        return true;
    }
    const fs::path target = fs::canonical(entry.path(), error);
    if (!error && IsPathInside(target, root))
    {
        return true;
    }
    CLog::GetInstance()->Log("preset", 3,
                             "[SCAN] Skipping link outside preset root: ", entry.path().string());
    return false;
}

// A user's preset that cannot be read goes, as it is, into "Damaged/" beside
// it, where the scan does not look: nothing rewrites it and the user can
// still recover it. Its new path, or empty (logged) when it cannot be moved.
std::string MoveToDamaged(const std::string& path)
{
    std::string reason;
    const std::string target = MoveToDamagedFolder(path, reason);
    if (target.empty())
    {
        CLog::GetInstance()->Log("preset", 4, "[SCAN] Unreadable user preset ", path,
                                 " could not be moved aside: ", reason);
        return target;
    }
    CLog::GetInstance()->Log("preset", 4, "[SCAN] Unreadable user preset moved unchanged to ", target);
    return target;
}

bool ReadSavedTime(const std::string& text, uint64_t& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc();
}
} // namespace

std::string PresetBrowserController::ConfinementRoot(const std::string& folder) const
{
    std::error_code error;
    const fs::path folderPath = fs::canonical(folder, error);
    if (error)
    {
        return folder;
    }
    const fs::path root = fs::canonical(mModel.GetDatabasePath(), error);
    if (!error && IsPathInside(folderPath, root))
    {
        return root.string();
    }
    return folderPath.string();
}

void PresetBrowserController::processPresetsFiles(const std::string& folder, bool skipWait,
                                                  KnownPresetFiles& knownFiles, const std::string& packFilter,
                                                  bool useTransactions, bool hidden)
{
    std::error_code statusError;
    if (!fs::is_directory(folder, statusError))
    {
        CLog::GetInstance()->Log("preset", 4, "PresetFolderScan:", __LINE__, " [ processPresetsFiles ] ",
                                 "[DIR NOT FOUND] Cannot process presets ", folder);
        return;
    }
    // The scan never waits for the message thread to take its changes: a
    // closing instance would never take them, and its scan would stop.
    (void)skipWait;
    if (mStopRequested.load())
    {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const fs::path root(ConfinementRoot(folder));

    ScanBatch batch;
    auto readFile = [this](const std::string& path, PresetDataId& id, const std::string* rowKey)
    { return ReadScannedFile(path, id, rowKey); };
    bool anyWritten = false;
    // Writes the files read so far, their names and then their rows, in one
    // transaction.
    auto flush = [&]()
    {
        if (batch.changedFiles.empty() && batch.newFiles.empty() && batch.movedRows.empty())
        {
            return;
        }
        {
            std::optional<DatabaseTransaction> transaction;
            if (useTransactions)
            {
                transaction.emplace(Db());
            }
            InsertInstruments(batch.instruments);
            InsertTypes(batch.types);
            InsertSoundDesigners(batch.soundDesigners);
            InsertPacks(batch.packs);
            InsertCharacteristics(batch.characteristics);
            for (const int64_t key : batch.movedRows)
            {
                DeletePresetRow(key);
            }
            for (const ScannedPresetFile& file : batch.changedFiles)
            {
                updatePresetFromFile(file.mId, file.mText, file.mSaveTime, false, hidden);
                if (mScanBatchObserver)
                {
                    mScanBatchObserver();
                }
            }
            for (const ScannedPresetFile& file : batch.newFiles)
            {
                addPresetFromFile(file.mId, file.mText, file.mSaveTime, false, hidden);
                if (mScanBatchObserver)
                {
                    mScanBatchObserver();
                }
            }
            if (transaction)
            {
                transaction->Commit();
            }
        }
        if (useTransactions)
        {
            CheckpointDuringScan();
        }
        anyWritten = true;
        batch = ScanBatch();
    };

    for (const fs::directory_entry& level1 : fs::directory_iterator(folder))
    {
        if (mStopRequested.load())
        {
            break;
        }
        if (!level1.is_directory() || !IsConfined(level1, root))
        {
            continue;
        }
        for (const fs::directory_entry& pack : fs::directory_iterator(level1.path()))
        {
            if (mStopRequested.load())
            {
                break;
            }
            if (!pack.is_directory() || !IsConfined(pack, root))
            {
                continue;
            }
            const std::string packName = pack.path().filename().string();
            const bool userPack = level1.path().filename().string() == kUserFolderName;
            if (!packFilter.empty() && !SameIgnoringCase(packName, packFilter))
            {
                continue;
            }
            for (const fs::directory_entry& file : fs::directory_iterator(pack.path()))
            {
                if (mStopRequested.load())
                {
                    break;
                }
                const std::string fileName = file.path().filename().string();
                if (!file.is_regular_file() || (fileName.size() >= 2 && fileName[0] == '.') ||
                    !IsConfined(file, root))
                {
                    continue;
                }
                const std::string path =
                    folder + "/" + level1.path().filename().string() + "/" + packName + "/" + fileName;
                struct stat info
                {
                };
                if (::stat(path.c_str(), &info) != 0)
                {
                    throw fs::filesystem_error("cannot read the status of a preset file", path,
                                               std::error_code(errno, std::generic_category()));
                }
                const auto saveTime = static_cast<uint64_t>(info.st_mtime);
                const auto known = knownFiles.find(path);
                // Checked whole before the identity read, which may rewrite it.
                auto damagedUserFile = [&]() { return userPack && SetAsideDamagedUserPreset(path); };
                if (known == knownFiles.end())
                {
                    if (damagedUserFile())
                    {
                        continue;
                    }
                    batch.newFiles.push_back(ScannedPresetFile{PresetDataId(), path, saveTime});
                    PresetDataId& id = batch.newFiles.back().mId;
                    if (readFile(path, id, nullptr))
                    {
                        if (id.mSoundDesigner.empty())
                        {
                            id.mSoundDesigner = fileName;
                        }
                        batch.Collect(id);
                    }
                }
                else
                {
                    uint64_t storedTime = 0;
                    if (!ReadSavedTime(known->second.first, storedTime))
                    {
                        continue;
                    }
                    if (storedTime != saveTime && damagedUserFile())
                    {
                        // Out of the list at once: its file is gone.
                        int64_t key = 0;
                        if (ParseKey(known->second.second, key, "processPresetsFiles"))
                        {
                            batch.movedRows.push_back(key);
                        }
                    }
                    else if (storedTime != saveTime)
                    {
                        batch.changedFiles.push_back(
                            ScannedPresetFile{PresetDataId(), known->second.second, saveTime});
                        if (readFile(path, batch.changedFiles.back().mId, &known->second.second))
                        {
                            batch.Collect(batch.changedFiles.back().mId);
                        }
                    }
                    knownFiles.erase(known);
                }
                if (batch.changedFiles.size() + batch.newFiles.size() >= kBatchFiles)
                {
                    flush();
                }
            }
        }
    }
    // The files read before a stop are written too: a next scan starts after them.
    flush();
    if (anyWritten)
    {
        IncrementUpdateCounter();
        mDatabaseChanged.exchange(true);
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof(elapsed), "%f", static_cast<double>(static_cast<float>(micros) / 1000.0f));
    CLog::GetInstance()->Log("timing", 0, "processPresetsFiles ", folder, " : ", elapsed, " ms");
}

bool PresetBrowserController::ReadScannedFile(const std::string& path, PresetDataId& id,
                                              const std::string* rowKey)
{
    if (mScanReadObserver)
    {
        mScanReadObserver(path);
    }
    ESideFile sideFile = ESideFile::kAbsent;
    const bool read = ReadPresetIdFromFile(path, id, &sideFile);
    if (read && sideFile == ESideFile::kDamaged)
    {
        MendDamagedFavoriteFile(path, id, rowKey);
    }
    return read;
}

bool PresetBrowserController::SetAsideDamagedUserPreset(const std::string& path)
{
    if (IsWholePresetFile(path))
    {
        return false;
    }
    const std::string moved = MoveToDamaged(path);
    if (moved.empty())
    {
        return false;
    }
    NoteDamagedPresetFolder(fs::path(moved).parent_path().string());
    return true;
}

void PresetBrowserController::MendDamagedFavoriteFile(const std::string& path, PresetDataId& id,
                                                      const std::string* rowKey)
{
    const std::string sidePath = GetPresetFactoryModifiedFilePath(path);
    int64_t key = 0;
    if (rowKey != nullptr && ParseKey(*rowKey, key, "MendDamagedFavoriteFile"))
    {
        SqlText favorite("SELECT favorite FROM Preset_Id WHERE key_id = ");
        favorite.Int(key);
        if (QueryInteger(favorite) == 1)
        {
            // The catalogue holds the favourite: the side file says so again
            // before the row is updated from it.
            id.mFavorite = true;
            if (WritePresetFactoryModifiedFile(path, id))
            {
                CLog::GetInstance()->Log(
                    "preset", 3,
                    "[SCAN] Unreadable favourite file written again from the catalogue: ", sidePath);
                return;
            }
            CLog::GetInstance()->Log(
                "preset", 4, "[SCAN] Unreadable favourite file could not be written again: ", sidePath);
            return;
        }
    }
    std::string reason;
    const std::string aside = KeepDamagedFileAside(sidePath, reason);
    if (aside.empty())
    {
        CLog::GetInstance()->Log("preset", 4, "[SCAN] Unreadable favourite file ", sidePath,
                                 " could not be kept aside: ", reason);
        return;
    }
    CLog::GetInstance()->Log("preset", 4, "[SCAN] Unreadable favourite file kept as ", aside);
}

void PresetBrowserController::updatePresetFromFile(const PresetDataId& id, const std::string& key,
                                                   uint64_t saveTime, bool ownTransaction, bool hidden)
{
    std::optional<DatabaseTransaction> transaction;
    if (ownTransaction)
    {
        transaction.emplace(Db());
    }
    try
    {
        int64_t rowKey = 0;
        if (!ParseKey(key, rowKey, "updatePresetFromFile"))
        {
            return;
        }
        SqlText pack("SELECT key_id FROM Packs WHERE name = ");
        pack.Text(id.mPack) << " AND factory = ";
        pack.Int(id.mFactory ? 1 : 0);
        SqlText designer("SELECT key_id FROM Sound_Designers WHERE name = ");
        designer.Text(id.mSoundDesigner);
        SqlText type("SELECT key_id FROM Types WHERE name = ");
        type.Text(id.mType);
        SRowUpdate update;
        update.mPackKey = QueryInteger(pack);
        update.mSoundDesignerKey = QueryInteger(designer);
        update.mTypeKey = QueryInteger(type);
        update.mVariationKey = GetVariationKey(id.mVariation, static_cast<uint32_t>(id.mInstrumentId), false);
        update.mSaveTime = saveTime;
        update.mFavorite = id.mFavorite;
        update.mWriteFavorite = true;
        update.mComment = id.mComment;
        update.mWriteComment = true;
        update.mMode = id.mMode;
        update.mHidden = hidden;
        update.mMetadata = id.mMetadata;
        update.mWriteMetadata = true;
        UpdatePresetRow(rowKey, update);
        linkPresetToCharacteristics(id.mCharacteristics, rowKey, false);
        LinkPresetToProductIds(rowKey, id.mProductIds);
        if (transaction)
        {
            transaction->Commit();
        }
    }
    catch (...)
    {
        CLog::GetInstance()->Log("database", 4, "Error on updatePresetFromFile ", id.ToString());
    }
}

void PresetBrowserController::IncrementUpdateCounter()
{
    std::string value;
    uint64_t timestamp = 0;
    if (mModel.GetStatus(Db(), "UpdateCounter", value, timestamp) == 0)
    {
        uint64_t number = 0;
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
        const std::string next =
            parsed.ec == std::errc() && parsed.ptr != value.data() ? std::to_string(number + 1) : "0";
        mModel.SetStatus(Db(), "UpdateCounter", next);
    }
    // A stopping scan leaves its last batches in the log for the next one.
    if (!mStopRequested.load())
    {
        InterruptibleTaskStep step(*this);
        Db().Checkpoint(0);
    }
}

KnownPresetFiles PresetBrowserController::ReadKnownPresetFiles()
{
    KnownPresetFiles known;
    InterruptibleTaskStep step(*this);
    Db().executeRows("SELECT file_path, time_last_save, key_id FROM Preset_Id",
                     [&known](const SqlRow& row)
                     {
                         if (row.Count() == 3)
                         {
                             known[row.String(0)] = {row.String(1), std::to_string(row.Key(2))};
                         }
                         return 0;
                     });
    return known;
}

void PresetBrowserController::DeletePresetRow(int64_t key)
{
    // Every row that hangs off the key goes with it: a later preset that is
    // given the same key must not inherit them.
    SqlText preset("DELETE FROM `Preset_Id` WHERE key_id = ");
    preset.Int(key);
    Db().execute(preset);
    for (eTable link : {eTable::kPresetCharacteristics, eTable::kPresetProductIds, eTable::kPresetTags,
                        eTable::kPresetMetadata})
    {
        SqlText statement("DELETE FROM ");
        statement.Name(link) << " WHERE preset_key = ";
        statement.Int(key);
        Db().execute(statement);
    }
    SqlText playlists("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = ");
    playlists.Int(key);
    Db().execute(playlists);
}

void PresetBrowserController::NoteDamagedPresetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mDamagedFoldersMutex);
    if (std::find(mDamagedPresetFolders.begin(), mDamagedPresetFolders.end(), folder) ==
        mDamagedPresetFolders.end())
    {
        mDamagedPresetFolders.push_back(folder);
    }
}

void PresetBrowserController::ShowDamagedPresetFolders()
{
    if (mPresetToolbar == nullptr)
    {
        return;
    }
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(mDamagedFoldersMutex);
        folders.swap(mDamagedPresetFolders);
    }
    if (folders.empty())
    {
        return;
    }
    std::string text = "A preset that could not be read was moved, unchanged, to:";
    for (const std::string& folder : folders)
    {
        text += "\n" + folder;
    }
    mPresetToolbar->ShowMessage("Damaged presets", text);
}

void PresetBrowserController::removeMissingPresets()
{
    WrapperLib::CTiming timing("removeMissingPresets", 2);
    std::optional<InterruptibleTaskStep> step;
    step.emplace(*this);
    SqlText count("SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    count.Append(BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, false));
    const uint64_t expected = Db().executeToInteger(count);
    std::vector<std::pair<int64_t, std::string>> rows;
    rows.reserve(static_cast<std::size_t>(std::min<uint64_t>(expected, 1000000)));
    SqlText select(
        "SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    select.Append(BuildInstrumentCondition(mModel.GetInstrumentIdValues(), true, false));
    Db().executeRows(select,
                     [&rows](const SqlRow& row)
                     {
                         if (row.Count() == 2)
                         {
                             rows.emplace_back(row.Key(0), row.String(1));
                         }
                         return 0;
                     });
    step.reset();
    if (mStopRequested.load())
    {
        return;
    }
    {
        DatabaseTransaction transaction(Db());
        for (const auto& [key, path] : rows)
        {
            if (mStopRequested.load())
            {
                // What was removed is kept; the next scan goes on.
                transaction.Commit();
                return;
            }
            std::error_code error;
            if (fs::exists(path, error) || (error && error != std::errc::no_such_file_or_directory))
            {
                continue;
            }
            DeletePresetRow(key);
        }
        // Links left by earlier builds to rows that are gone.
        Db().execute(
            "DELETE FROM Preset_Characteristics WHERE preset_key NOT IN (SELECT key_id FROM Preset_Id)");
        Db().execute("DELETE FROM Preset_Tags WHERE preset_key NOT IN (SELECT key_id FROM Preset_Id)");
        Db().execute("DELETE FROM Preset_Metadata WHERE preset_key NOT IN (SELECT key_id FROM Preset_Id)");
        Db().execute("DELETE FROM Preset_ProductIds WHERE preset_key NOT IN (SELECT key_id FROM Preset_Id)");
        Db().execute(
            "UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key != -1 AND preset_key NOT IN "
            "(SELECT key_id FROM Preset_Id)");
        transaction.Commit();
    }
    // The next scan removes what a stopped one left.
    if (!mStopRequested.load())
    {
        RemoveUnusedReferences(true);
    }
    IncrementUpdateCounter();
}

void PresetBrowserController::RemoveUnusedReferences(bool ownTransaction)
{
    std::optional<DatabaseTransaction> transaction;
    if (ownTransaction)
    {
        transaction.emplace(Db());
    }
    DeleteUnreferencedRows(eTable::kPacks, eColumn::kPack, eTable::kPresetId, true);
    DeleteUnreferencedRows(eTable::kTypes, eColumn::kType, eTable::kPresetId, false);
    DeleteUnreferencedRows(eTable::kSoundDesigners, eColumn::kSoundDesigner, eTable::kPresetId, false);
    DeleteUnreferencedRows(eTable::kCharacteristics, eColumn::kCharacteristicKey,
                           eTable::kPresetCharacteristics, false);
    DeleteUnreferencedRows(eTable::kTags, eColumn::kTagKey, eTable::kPresetTags, false);
    if (transaction)
    {
        transaction->Commit();
    }
}

void PresetBrowserController::DeleteUnreferencedRows(eTable table, eColumn column, eTable referring,
                                                     bool keepUserPack)
{
    SqlText statement("DELETE FROM ");
    statement.Name(table) << " WHERE key_id NOT IN (SELECT DISTINCT ";
    statement.Name(column) << " FROM ";
    statement.Name(referring) << ")";
    if (keepUserPack)
    {
        statement << " AND name != 'User'";
    }
    Db().execute(statement);
}

} // namespace Vantrel::JuceVantrelLib
