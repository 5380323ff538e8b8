/*
 * Brings the preset catalogue in line with the preset files on disk. A scan walks level folders
 * and their pack folders, compares file times with the stored ones, gathers new and changed files
 * into a batch, and writes the batch with names ahead of the rows that refer to them. A separate
 * pass removes rows whose files are gone, then names nothing refers to. Both watch a stop flag,
 * and both check that a row still names its file before changing it. Damaged folders and skipped
 * paths wait under one mutex until a message shows them.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "PresetBrowser/FolderWalk.h"

#include "basictools/timing/CTiming.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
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
// Skipped paths a message names; the log names every one.
constexpr std::size_t kSkippedShown = 10;
// Upper limit of the entries held in memory for the message; once it is reached, further skipped
// paths go to the log alone.
constexpr std::size_t kSkippedKept = 1000;

// Compares byte by byte with the C locale's upper case, so "Bass" matches "BASS", while a
// multi-byte UTF-8 letter matches only its identical bytes. The cast to unsigned char is needed
// because toupper is undefined for negative char values.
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

// A file link is followed only when its target stays below the root:
// reading a preset may rewrite it, and nothing outside the preset tree is
// written.
bool IsConfinedLink(const std::string& path, const fs::path& root)
{
    // canonical resolves every link on the way, so the test is made on the real target and not on
    // the path as spelled. A target that cannot be resolved, such as one that does not exist,
    // counts as outside.
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (!error && IsPathInside(target, root))
    {
        return true;
    }
    CLog::GetInstance()->Log("preset", 3, "[SCAN] Skipping link outside preset root: ", path);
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

// Reads the leading decimal digits: "1700" gives 1700 and "17x" gives 17. Empty text, text without
// a leading digit or a number beyond 64 bits returns false and leaves value unchanged.
bool ReadSavedTime(const std::string& text, uint64_t& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc();
}

// The text is copied into a string at once, because a later strerror call may overwrite the buffer
// it returned.
std::string ReasonOf(int error)
{
    return std::strerror(error);
}

// Reasons shown to the user after the skipped path. The last one ends in a colon because the
// target folder is appended to it.
const char kLinkOutside[] = "a link to a folder outside the preset folder";
const char kLinkNotAPack[] = "a link to a folder that is not a pack folder of the preset folder";
const char kLinkListed[] = "a link to a pack folder listed already: ";

// Logs the time since start in milliseconds with six decimals: 12345 microseconds become
// "12.345000".
void LogScanTime(const std::string& folder, std::chrono::steady_clock::time_point start)
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof(elapsed), "%f", static_cast<double>(static_cast<float>(micros) / 1000.0f));
    CLog::GetInstance()->Log("timing", 0, "processPresetsFiles ", folder, " : ", elapsed, " ms");
}

// Outside a transaction a row's check would not hold for its write: the
// files of a batch the busy catalogue refused stay as they were, for the
// next scan.
void LogBusyBatch(std::size_t files)
{
    CLog::GetInstance()->Log("preset", 3, "[SCAN] The catalogue is busy: ", files,
                             " files and rows of missing files are taken by the next scan");
}
} // namespace

// The files a scan has read and not yet written, with the names their rows
// refer to.
struct PresetBrowserController::SFolderScan
{
    // One round of work between two flushes. It is replaced by an empty batch after each write,
    // and also when the catalogue refuses the transaction, so nothing in it carries over to the
    // next round.
    struct SBatch
    {
        // In changedFiles mText holds the row key, in newFiles it holds the file path; the flush
        // passes it on accordingly.
        std::vector<ScannedPresetFile> changedFiles;
        std::vector<ScannedPresetFile> newFiles;
        // Sets, so that a name shared by several files of the batch is inserted once. A pack is
        // the pair of name and factory flag: a factory and a user pack of the same name are two
        // entries.
        std::set<uint32_t> instruments;
        std::set<std::string> types;
        std::set<std::string> soundDesigners;
        std::set<std::pair<std::string, bool>> packs;
        std::set<std::string> characteristics;
        // Rows whose files the scan moved to "Damaged/" or found too large,
        // with the file each named when it was read.
        std::vector<std::pair<int64_t, std::string>> removedRows;
        // The file each changed row named when it was read.
        std::vector<std::string> changedPaths;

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

    // The caller's map, not a copy: a file whose stored time can be read is erased from it when
    // the scan meets it, so what remains has not been matched that way.
    KnownPresetFiles& mKnown;
    // Links to files are followed only when their target lies below this folder.
    fs::path mRoot;
    SBatch mBatch;
    // Set by processPresetsFiles and called from ScanPackFolder when the batch is full. It refers
    // to that function's locals, so it must not be called after the function returns.
    std::function<void()> mFlush;
};

// Picks the folder that links may not leave. A folder inside the preset database path gives the
// whole database path, so links between its parts are allowed; a folder elsewhere gives its own
// real path. A folder that cannot be resolved is returned as it was passed.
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

// Scans one folder: plain pack folders first, linked ones after them, then a last flush for the
// incomplete batch. The call does nothing when the folder is missing or a stop has been requested.
// knownFiles is consumed on the way, and an empty packFilter lets every pack through.
void PresetBrowserController::processPresetsFiles(const std::string& folder, bool skipWait,
                                                  KnownPresetFiles& knownFiles, const std::string& packFilter,
                                                  bool useTransactions, bool hidden, SScanPass* pass)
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
    // Pack folders lie three levels below the preset root, or two below a
    // folder scanned outside it.
    std::error_code canonicalError;
    const fs::path real = fs::canonical(folder, canonicalError);
    const std::ptrdiff_t packDepth = !canonicalError && IsPathStrictlyInside(real, root) ? 3 : 2;
    SScanPass ownPass;
    // With a pass from the caller, the record of scanned folders outlives this call, so a folder
    // met by an earlier call of the same pass is not scanned again. Without one the record covers
    // this call alone.
    SScanPass& seen = pass != nullptr ? *pass : ownPass;
    AddDirectPackFolders(folder, seen);

    // The flush function starts empty and is assigned below, because it has to capture the scan
    // object it belongs to.
    SFolderScan scan{knownFiles, root, {}, {}};
    bool anyWritten = false;
    // Writes the files read so far, their names and then their rows, in one
    // transaction.
    scan.mFlush = [&]()
    {
        SFolderScan::SBatch& batch = scan.mBatch;
        // Returning here keeps anyWritten false, so a scan that found nothing to change does not
        // raise the update counter.
        if (batch.changedFiles.empty() && batch.newFiles.empty() && batch.removedRows.empty())
        {
            return;
        }
        {
            // The transaction is opened only on request; otherwise the optional stays empty and
            // the statements run without one from here. When it cannot begin, the batch is dropped
            // before any row is touched, so the stored times still differ from the files and the
            // next scan reads them again.
            std::optional<DatabaseTransaction> transaction;
            if (useTransactions && !transaction.emplace(Db()).HasBegun())
            {
                LogBusyBatch(batch.changedFiles.size() + batch.newFiles.size());
                batch = SFolderScan::SBatch();
                return;
            }
            // Names go in before the rows because updatePresetFromFile looks up the keys of pack,
            // type and sound designer by name; a name not yet inserted would have no key to find.
            InsertInstruments(batch.instruments);
            InsertTypes(batch.types);
            InsertSoundDesigners(batch.soundDesigners);
            InsertPacks(batch.packs);
            InsertCharacteristics(batch.characteristics);
            // A row another instance renamed or moved since names its new file.
            for (const auto& [key, path] : batch.removedRows)
            {
                if (RowNamesFile(key, path))
                {
                    DeletePresetRow(key);
                }
            }
            for (std::size_t i = 0; i < batch.changedFiles.size(); ++i)
            {
                // changedFiles and changedPaths run in parallel: entry i of one belongs to entry i
                // of the other, so both must be filled together.
                const ScannedPresetFile& file = batch.changedFiles[i];
                int64_t key = 0;
                if (!ParseKey(file.mText, key, "processPresetsFiles") ||
                    !RowNamesFile(key, batch.changedPaths[i]))
                {
                    continue;
                }
                // The first flag is false because the batch transaction, if there is one, already
                // covers the row. An exception inside is logged there and does not reach this
                // loop, so the remaining files are still written.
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
        // The block above ends first, so the transaction object has been destroyed before the
        // checkpoint starts.
        if (useTransactions)
        {
            CheckpointDuringScan();
        }
        anyWritten = true;
        batch = SFolderScan::SBatch();
    };

    std::vector<std::string> levels;
    std::vector<std::string> packs;
    std::string reason;
    // A listing failure is noted but does not end the scan: the loop runs over whatever names were
    // delivered.
    if (!ListFolder(folder, levels, reason))
    {
        NoteSkippedPresetPath(folder, reason);
    }
    // Pack folders reached through a link wait until every plain one
    // has been seen: a folder is scanned under the path without links.
    std::vector<std::pair<std::string, bool>> linkedPacks;
    for (const std::string& level : levels)
    {
        if (mStopRequested.load())
        {
            break;
        }
        const std::string levelPath = folder + "/" + level;
        const SPathKind kind = KindOf(levelPath);
        // Level folders are never followed through a link. A name that no longer exists is passed
        // over silently, other errors are noted, and a link to a folder is noted too, since only
        // pack folders may be links. Plain files at this level are ignored without a note.
        if (kind.mError != 0 || !S_ISDIR(kind.mMode) || kind.mLink)
        {
            if (kind.mError != 0 && kind.mError != ENOENT)
            {
                NoteSkippedPresetPath(levelPath, ReasonOf(kind.mError));
            }
            else if (kind.mLink && S_ISDIR(kind.mMode))
            {
                NoteSkippedPresetPath(levelPath, kLinkNotAPack);
            }
            continue;
        }
        // The level's name alone decides whether its packs are the user's, and with that whether
        // damaged files in them may be moved aside.
        const bool userPack = level == kUserFolderName;
        if (!ListFolder(levelPath, packs, reason))
        {
            NoteSkippedPresetPath(levelPath, reason);
        }
        for (const std::string& packName : packs)
        {
            if (mStopRequested.load())
            {
                break;
            }
            if (!packFilter.empty() && !SameIgnoringCase(packName, packFilter))
            {
                continue;
            }
            const std::string packPath = levelPath + "/" + packName;
            const SPathKind packKind = KindOf(packPath);
            if (packKind.mError != 0 && packKind.mError != ENOENT)
            {
                NoteSkippedPresetPath(packPath, ReasonOf(packKind.mError));
            }
            if (packKind.mError != 0 || !S_ISDIR(packKind.mMode))
            {
                continue;
            }
            if (packKind.mLink)
            {
                linkedPacks.emplace_back(packPath, userPack);
            }
            else if (seen.mScanned.insert(packKind.Id()).second)
            {
                ScanPackFolder(scan, packPath, userPack, false);
            }
        }
    }
    for (const auto& [packPath, userPack] : linkedPacks)
    {
        if (mStopRequested.load())
        {
            break;
        }
        // The link is resolved again here, after all plain packs, so its target is judged as it is
        // now and not as it was during the walk.
        std::error_code linkError;
        const fs::path target = fs::canonical(packPath, linkError);
        const SPathKind kind = KindOf(packPath);
        if (linkError || kind.mError != 0 || !IsPathInside(target, root))
        {
            NoteSkippedPresetPath(packPath, kLinkOutside);
        }
        else if (!IsFolderAtDepth(target, root, packDepth))
        {
            // Being inside the root is not enough: the target has to lie at pack depth. With a
            // depth of 3, a link to root/a/b/c can pass while one to root/a/b is refused.
            NoteSkippedPresetPath(packPath, kLinkNotAPack);
        }
        else if (seen.mDirect.count(kind.Id()) != 0 || !seen.mScanned.insert(kind.Id()).second)
        {
            NoteSkippedPresetPath(packPath, kLinkListed + target.string());
        }
        else
        {
            ScanPackFolder(scan, packPath, userPack, true);
        }
    }
    // The files read before a stop are written too: a next scan starts after them.
    scan.mFlush();
    if (anyWritten)
    {
        // Done once per scan and not per batch. A batch that only removed rows counts as written
        // as well.
        IncrementUpdateCounter();
        mDatabaseChanged.exchange(true);
    }
    LogScanTime(folder, start);
}

// Sorts each file of one pack into skipped, unchanged, removed, changed or new, and queues the
// last three in the shared batch. The batch continues from pack to pack, so a flush may hold files
// of several packs. userPack selects the full check and the move to "Damaged/"; throughLink
// forbids that move.
void PresetBrowserController::ScanPackFolder(SFolderScan& scan, const std::string& pack, bool userPack,
                                             bool throughLink)
{
    std::vector<std::string> names;
    std::string listError;
    if (!ListFolder(pack, names, listError))
    {
        NoteSkippedPresetPath(pack, listError);
    }
    SFolderScan::SBatch& batch = scan.mBatch;
    for (const std::string& fileName : names)
    {
        if (mStopRequested.load())
        {
            break;
        }
        // Names of two or more characters that start with a dot are passed over without a note, as
        // are product files.
        if ((fileName.size() >= 2 && fileName[0] == '.') || IsProductFileName(fileName))
        {
            continue;
        }
        const std::string path = pack + "/" + fileName;
        const SPathKind kind = KindOf(path);
        if (kind.mError != 0 && kind.mError != ENOENT)
        {
            NoteSkippedPresetPath(path, ReasonOf(kind.mError));
        }
        // The confinement test runs only for links to regular files, as it has to resolve the path
        // on disk and logs each link it refuses.
        if (kind.mError != 0 || !S_ISREG(kind.mMode) || (kind.mLink && !IsConfinedLink(path, scan.mRoot)))
        {
            continue;
        }
        const auto saveTime = static_cast<uint64_t>(kind.mTime);
        // The map is keyed by the path as built here, folder and names joined with "/", so a row
        // is recognised only when its stored path has the same spelling.
        const auto known = scan.mKnown.find(path);
        const bool isNew = known == scan.mKnown.end();
        std::string rowKey;
        if (!isNew)
        {
            uint64_t storedTime = 0;
            if (!ReadSavedTime(known->second.first, storedTime))
            {
                continue;
            }
            // The key is copied out before the erase, which invalidates the iterator.
            rowKey = known->second.second;
            scan.mKnown.erase(known);
            // Times are compared for equality, not order: a file restored from a backup with an
            // older time is read again as well.
            if (storedTime == saveTime)
            {
                continue;
            }
        }
        // Out of the list at once: its file is gone, or is not a preset.
        auto removeRow = [&]()
        {
            int64_t key = 0;
            if (!isNew && ParseKey(rowKey, key, "processPresetsFiles"))
            {
                batch.removedRows.emplace_back(key, path);
            }
        };
        // Checked whole before the identity read, which may rewrite it; a
        // file that cannot be read stays as it is, and so does its row.
        std::string reason;
        if (userPack)
        {
            const EPresetFileCheck check = CheckPresetFile(path, &reason);
            if (check == EPresetFileCheck::kUnreadable)
            {
                NoteSkippedPresetPath(path, reason);
                continue;
            }
            // A damaged file reached through a link, its own or its pack folder's, is reported but
            // not moved, because the move would change the folder the link leads to.
            if (check == EPresetFileCheck::kDamaged && (kind.mLink || throughLink))
            {
                NoteSkippedPresetPath(path, reason + ", left where it is behind a link");
                continue;
            }
            // When the move fails, SetAsideDamagedUserPreset returns false and the file goes on to
            // the normal read below, so its row is not removed.
            if (check == EPresetFileCheck::kDamaged && SetAsideDamagedUserPreset(path))
            {
                removeRow();
                continue;
            }
        }
        else if (kind.mSize > kMaxPresetFileBytes)
        {
            NoteSkippedPresetPath(path, "larger than a preset can be");
            removeRow();
            continue;
        }
        PresetDataId id;
        EPresetFileRead fileRead = EPresetFileRead::kRead;
        const bool read = ReadScannedFile(path, id, isNew ? nullptr : &rowKey, &fileRead);
        // The file itself could not be read, as opposed to being read without yielding a preset.
        // The bytes are requested again only for the reason text, and nothing is queued, so an
        // existing row keeps its contents.
        if (!read && fileRead != EPresetFileRead::kRead)
        {
            std::string bytes;
            ReadPresetFileBytes(path, bytes, &reason);
            NoteSkippedPresetPath(path, reason);
            continue;
        }
        if (read)
        {
            // This must come before Collect, so that the substituted name is also inserted as a
            // sound designer and the row can find its key. The whole file name is used, extension
            // included.
            if (isNew && id.mSoundDesigner.empty())
            {
                id.mSoundDesigner = fileName;
            }
            batch.Collect(id);
        }
        // A file that does not read keeps a row that shows nothing.
        (isNew ? batch.newFiles : batch.changedFiles)
            .push_back(ScannedPresetFile{id, isNew ? path : rowKey, saveTime});
        if (!isNew)
        {
            batch.changedPaths.push_back(path);
        }
        // Only files to be written count towards the limit. Queued removals do not, and go out
        // with the next flush, at the latest the one at the end of the scan.
        if (batch.changedFiles.size() + batch.newFiles.size() >= kBatchFiles)
        {
            scan.mFlush();
        }
    }
}

// The result tells whether the preset itself was read. A damaged side file does not change it, and
// is mended only when the preset read succeeded, since mending needs the identity. rowKey is null
// for a file without a row.
bool PresetBrowserController::ReadScannedFile(const std::string& path, PresetDataId& id,
                                              const std::string* rowKey, EPresetFileRead* fileRead)
{
    if (mScanReadObserver)
    {
        mScanReadObserver(path);
    }
    ESideFile sideFile = ESideFile::kAbsent;
    const bool read = ReadPresetIdFromFile(path, id, &sideFile, fileRead);
    if (read && sideFile == ESideFile::kDamaged)
    {
        MendDamagedFavoriteFile(path, id, rowKey);
    }
    return read;
}

// Returns true only when the file has really been moved; the caller may then remove its row. The
// folder it went to is noted for the message, not the file.
bool PresetBrowserController::SetAsideDamagedUserPreset(const std::string& path)
{
    const std::string moved = MoveToDamaged(path);
    if (moved.empty())
    {
        return false;
    }
    NoteDamagedPresetFolder(fs::path(moved).parent_path().string());
    return true;
}

// Handles an unreadable side file in one of two ways: if the preset has a row marked as favourite,
// the side file is rewritten from that; otherwise it is kept aside. New files have no row key and
// always take the second way.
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

// Replaces a row's contents with those read from its file. The names in id must already be in
// their tables, because only their keys are stored. Exceptions from the row's statements are
// logged and not passed on. With ownTransaction the commit is reached only after every statement
// has run, not after an early return or an exception.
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
        // Name and factory flag together identify a pack: "Strings" may exist once as a factory
        // pack and once as a user pack, with different keys.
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

// Raises the number stored as UpdateCounter: "41" becomes "42", and text that does not start with
// a number restarts at "0". The largest 64-bit value wraps to "0" too. When the status cannot be
// read, nothing is written.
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

// Maps each stored path to its save time and row key, both as text, in the form ScanPackFolder
// expects. If two rows name the same path, the one read last is kept.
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

// Tells whether the row still exists and still has this path. It guards changes planned from an
// earlier read: a row that was deleted, renamed or moved since gives false and is left alone.
bool PresetBrowserController::RowNamesFile(int64_t key, const std::string& path)
{
    SqlText select("SELECT COUNT(*) FROM Preset_Id WHERE key_id = ");
    select.Int(key) << " AND file_path = ";
    select.Text(path);
    return QueryInteger(select) == 1;
}

// Runs six statements and opens no transaction itself, so they take effect together only inside
// one held by the caller.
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
    // Playlist slots are kept and not deleted: key -1 marks a slot without a preset, so the other
    // entries keep their places.
    SqlText playlists("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = ");
    playlists.Int(key);
    Db().execute(playlists);
}

// Adds a folder once, however many files were moved into it, so the message names it a single
// time.
void PresetBrowserController::NoteDamagedPresetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mDamagedFoldersMutex);
    if (std::find(mDamagedPresetFolders.begin(), mDamagedPresetFolders.end(), folder) ==
        mDamagedPresetFolders.end())
    {
        mDamagedPresetFolders.push_back(folder);
    }
}

void PresetBrowserController::NoteSkippedPresetPath(const std::string& path, const std::string& reason)
{
    CLog::GetInstance()->Log("preset", 3, "[SCAN] Skipped ", path, ": ", reason);
    std::lock_guard<std::mutex> lock(mDamagedFoldersMutex);
    const std::string entry = path + " (" + reason + ")";
    // The entry includes the reason, so the same path skipped for two different reasons appears
    // twice, while repeated scans with the same result add nothing.
    if (mSkippedPresetPaths.size() < kSkippedKept &&
        std::find(mSkippedPresetPaths.begin(), mSkippedPresetPaths.end(), entry) == mSkippedPresetPaths.end())
    {
        mSkippedPresetPaths.push_back(entry);
    }
}

void PresetBrowserController::ShowDamagedPresetFolders()
{
    // Without a toolbar the lists are left as they are, so their entries wait for a later call.
    if (mPresetToolbar == nullptr)
    {
        return;
    }
    std::vector<std::string> folders;
    std::vector<std::string> skipped;
    {
        std::lock_guard<std::mutex> lock(mDamagedFoldersMutex);
        // Swapping with empty vectors takes the entries and clears the lists in one locked step.
        // Each entry is thus shown once, and the lock is no longer held while the text is built
        // and the message opened.
        folders.swap(mDamagedPresetFolders);
        skipped.swap(mSkippedPresetPaths);
    }
    if (folders.empty() && skipped.empty())
    {
        return;
    }
    std::string text;
    if (!folders.empty())
    {
        text = "A preset that could not be read was moved, unchanged, to:";
        for (const std::string& folder : folders)
        {
            text += "\n" + folder;
        }
    }
    if (!skipped.empty())
    {
        text += std::string(text.empty() ? "" : "\n\n") + "Not listed, left as they are:";
        // With 14 skipped paths, ten are named and the last line says "... and 4 more (see the
        // log)".
        for (std::size_t i = 0; i < skipped.size() && i < kSkippedShown; ++i)
        {
            text += "\n" + skipped[i];
        }
        if (skipped.size() > kSkippedShown)
        {
            text += "\n... and " + std::to_string(skipped.size() - kSkippedShown) + " more (see the log)";
        }
    }
    mPresetToolbar->ShowMessage(folders.empty() ? "Presets not listed" : "Damaged presets", text);
}

// Works in three stages: read the rows, look for their files on disk without the write lock, then
// delete under the lock what is still missing. A stop or a busy catalogue before the third stage
// leaves the catalogue unchanged.
void PresetBrowserController::removeMissingPresets()
{
    WrapperLib::CTiming timing("removeMissingPresets", 2);
    // Held in an optional so that it can be ended before the slow search on disk, which needs no
    // database access.
    std::optional<InterruptibleTaskStep> step;
    step.emplace(*this);
    SqlText count("SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    count.Append(BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, false));
    const uint64_t expected = Db().executeToInteger(count);
    std::vector<std::pair<int64_t, std::string>> rows;
    // The count only sizes the vector. The reservation is capped at 1,000,000 entries, and more
    // rows than that still fit because the vector grows as usual.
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
    // A row of a file below neither the preset folder nor the playlist
    // folder came with a home copied or moved elsewhere: its file is not
    // this home's, so the row goes as if the file were gone, and the
    // scan and the concert file list this home's files again.
    std::vector<fs::path> homes;
    // Each folder is kept both as spelled and with its links resolved, because a row's path may
    // use either form. A folder that cannot be resolved contributes only its plain spelling.
    for (const std::string& folder : {mModel.GetDatabasePath(), PlaylistController::GetPlaylistFolder()})
    {
        if (folder.empty())
        {
            continue;
        }
        std::error_code error;
        const fs::path plain = fs::path(folder).lexically_normal();
        homes.push_back(plain);
        const fs::path real = fs::canonical(plain, error);
        if (!error)
        {
            homes.push_back(real);
        }
    }
    const auto inHome = [&homes](const std::string& path)
    {
        // With no home known, every path counts as inside; otherwise two empty folder settings
        // would make every row look foreign and delete it.
        return homes.empty() ||
               std::any_of(homes.begin(), homes.end(),
                           [&path](const fs::path& home) { return IsPathInside(path, home); });
    };
    if (mMissingRowsObserver)
    {
        mMissingRowsObserver();
    }
    // The files are looked for before the write lock, which every change of
    // this instance and the others waits for: under it only the rows whose
    // files were missing are looked at again.
    const auto isMissing = [&inHome](const std::string& path)
    {
        std::error_code error;
        // A file counts as missing only when the system clearly says it is not there. Any other
        // error, such as a denied permission, keeps the row, since the file may still exist.
        return !inHome(path) ||
               !(fs::exists(path, error) || (error && error != std::errc::no_such_file_or_directory));
    };
    std::vector<std::pair<int64_t, std::string>> missing;
    for (auto& row : rows)
    {
        if (mStopRequested.load())
        {
            return;
        }
        if (isMissing(row.second))
        {
            // The entry is moved, not copied, so rows must not be used after this loop.
            missing.push_back(std::move(row));
        }
    }
    {
        // The rows were read before the write lock: each is checked again
        // under it, so a row another instance renamed or moved meanwhile
        // names its new file and stays, with its links and its slots.
        DatabaseTransaction transaction(Db());
        if (!transaction.HasBegun())
        {
            CLog::GetInstance()->Log("preset", 3,
                                     "[SCAN] The catalogue is busy: rows of missing files are removed by the "
                                     "next scan");
            return;
        }
        std::size_t elsewhere = 0;
        for (const auto& [key, path] : missing)
        {
            if (mStopRequested.load())
            {
                // What was removed is kept; the next scan goes on.
                transaction.Commit();
                return;
            }
            // A path outside the homes goes without another look at the disk. For the others the
            // file is looked for again, as it may have come back since the first search.
            if (!inHome(path))
            {
                ++elsewhere;
            }
            else if (!isMissing(path))
            {
                continue;
            }
            if (RowNamesFile(key, path))
            {
                DeletePresetRow(key);
            }
        }
        if (elsewhere != 0)
        {
            CLog::GetInstance()->Log("preset", 3, "[SCAN] ", elsewhere,
                                     " rows of files outside the preset and playlist folders removed");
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
        // Commits the deletions and the link clean-up together; RemoveUnusedReferences depends on
        // both, since it keeps whatever a remaining row or link refers to.
        transaction.Commit();
    }
    // The next scan removes what a stopped one left.
    if (!mStopRequested.load())
    {
        // Called after the block above, because it opens a transaction of its own and the previous
        // one has to be finished by then.
        RemoveUnusedReferences(true);
    }
    IncrementUpdateCounter();
}

// Removes names that no preset uses any more. Packs, types and sound designers are referred to by
// the preset rows, characteristics and tags by their link tables, so stale links have to be gone
// first or they would keep their names alive.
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

// Deletes the rows of table whose key does not occur in the given column of referring. By the
// rules of SQL, a single NULL in that column makes NOT IN true for no row, and nothing is deleted
// then.
void PresetBrowserController::DeleteUnreferencedRows(eTable table, eColumn column, eTable referring,
                                                     bool keepUserPack)
{
    SqlText statement("DELETE FROM ");
    statement.Name(table) << " WHERE key_id NOT IN (SELECT DISTINCT ";
    statement.Name(column) << " FROM ";
    statement.Name(referring) << ")";
    if (keepUserPack)
    {
        // The pack named User stays even when it is empty.
        statement << " AND name != 'User'";
    }
    Db().execute(statement);
}

} // namespace Vantrel::JuceVantrelLib
