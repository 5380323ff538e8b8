/*
 * Edits the stored playlists and keeps three places in step: the catalogue's tables, the
 * playlists' folders on disk and the concert file. A user's change opens a CatalogueChange, runs
 * its statements, touches the folder, writes the concert file from the uncommitted rows and
 * commits last; a failure on the way takes these steps back and comes back to the caller as
 * PlaylistFailures. The methods share mRows and mPlaylists, the lists as last read, so a Refresh
 * has to come before work that goes by position. mConcertWrites and mConcertFailure tell them
 * whether the file was written and how that ended. Loading from a file takes the same path with
 * its refresh flag off, which leaves the concert file alone.
 */
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"
#include "PresetBrowser/FileCopy.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "basictools/logger/CLog.h"
#include "basictools/logger/LogHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// A signed copy of the slot count, so that slot numbers, which may be negative in a request,
// compare without a sign conversion. CreateOrRenamePlaylist uses it as the bound for playlist
// numbers too.
constexpr int32_t kSlots = static_cast<int32_t>(kPlaylistSlots);
// Start of the name a folder gets while its removal is pending: "Solo" becomes something like
// ".removed-0a1b2c3d4e-Solo" beside its old place.
constexpr const char* kSetAsidePrefix = ".removed-";

template <typename... Values> void LogPlaylist(const char* category, int level, const Values&... values)
{
    CLog::GetInstance()->Log(category, level, values...);
}

// A preset an entry names that does not read whole is never read, so never
// rewritten; one in the playlist folder (a playlist's copy, the user's own)
// goes, as it is, into "Damaged/" beside it, out of every playlist's way.
void SetAsideUnreadablePreset(const std::string& path)
{
    const std::string folder = PlaylistController::GetPlaylistFolder();
    // Both paths are compared as text after normalising, without a look at the disk. Against
    // "/u/Playlist/", the file "/u/Playlist/Solo/a" gives "Solo/a", while "/u/Presets/a" gives
    // "../Presets/a" and so counts as outside.
    const fs::path relative =
        fs::path(path).lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    // A file outside the playlist folder may belong to something other than a playlist, so it is
    // logged and stays where it is.
    if (folder.empty() || relative.empty() || *relative.begin() == "..")
    {
        LogPlaylist("preset", 4, "[Playlist] Unreadable preset left as it is: ", path);
        return;
    }
    std::string reason;
    const std::string target = MoveToDamagedFolder(path, reason);
    if (target.empty())
    {
        LogPlaylist("preset", 4, "[Playlist] Unreadable playlist preset ", path,
                    " could not be moved aside: ", reason);
        return;
    }
    LogPlaylist("preset", 4, "[Playlist] Unreadable playlist preset moved unchanged to ", target);
}

// The folder of a playlist inside the playlist folder, without a trailing
// separator.
std::string FolderOf(const std::string& name)
{
    // The folder text ends with a separator, so the name is appended directly. This only builds
    // text: it neither creates the folder nor checks the name, and a caller that moves or deletes
    // must do its own checks first.
    const std::string base = PlaylistController::GetPlaylistFolder();
    return base.empty() ? std::string() : base + name;
}

// Ten random hex digits, used for the folder of a preset copy and inside the name of a folder set
// aside. Copies are recognised later by this shape through IsCopyFolderName, so length and
// alphabet must not change on one side alone. Nothing here checks that the name is free.
std::string RandomFolderName()
{
    static const char kDigits[] = "0123456789abcdef";
    // The token names a Unix device file. Which tokens are accepted depends on the standard
    // library, and the constructor throws when the source cannot be opened.
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> draw(0, 15);
    std::string name(10, '0');
    for (char& c : name)
    {
        c = kDigits[draw(generator)];
    }
    return name;
}

// Makes a text match literally inside a LIKE pattern: "My_Pad 50%" becomes "My\_Pad 50\%". The
// backslash itself is escaped as well, and the statement has to name it with ESCAPE '\', as
// FindPresetKeyForEntry does.
std::string EscapeLike(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '%' || c == '_' || c == '\\')
        {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

namespace
{
// Moves a folder aside under a name no playlist takes, so that it can come
// back whole; the new path, empty (reason set) when it stays. The name keeps
// the folder's own, so that what an interrupted change leaves can be put
// back where it was.
std::string SetFolderAside(const std::string& folder, std::string& reason)
{
    // The folder must come without a trailing separator, or its last component would be empty. The
    // new name takes 9 characters of prefix, 10 digits, a dash and at most 200 bytes of the old
    // name, 220 in all, below the 255 bytes that common file systems allow; a longer old name is
    // left out.
    const std::string name = fs::path(folder).filename().string();
    const std::string aside = fs::path(folder).parent_path().string() + "/" + kSetAsidePrefix +
                              RandomFolderName() + (name.size() <= 200 ? "-" + name : std::string());
    std::error_code error;
    // The new path has the same parent, so this is a rename in place and not a copy: the folder is
    // either wholly under the new name or untouched.
    fs::rename(folder, aside, error);
    if (error)
    {
        reason = error.message();
        return std::string();
    }
    return aside;
}

// Puts a folder set aside back; when it cannot be, the line says where it is.
void PutFolderBack(const std::string& aside, const std::string& folder, PlaylistFailures& failures)
{
    std::error_code error;
    // The look does not follow links, so a dangling link also counts as occupying the place. The
    // check is needed because a POSIX rename replaces an empty folder at the target without an
    // error.
    const fs::file_status status = fs::symlink_status(folder, error);
    if (fs::exists(status) || fs::is_symlink(status))
    {
        // Finding the place taken is no system error by itself, so one is set by hand to reach the
        // message below.
        error = std::make_error_code(std::errc::file_exists);
    }
    else
    {
        fs::rename(aside, folder, error);
    }
    if (error)
    {
        failures.NotUndone("The folder " + folder + " could not be put back: it is kept as " + aside + " (" +
                           error.message() + ")");
    }
}

// Removes a folder this change made; when it cannot be, the line says so.
void RemoveMadeFolder(const std::string& folder, PlaylistFailures& failures)
{
    // Deletes the whole tree, so callers must have noted, before the change made the folder, that
    // nothing of that name was there.
    std::error_code error;
    fs::remove_all(folder, error);
    if (error)
    {
        failures.NotUndone("The folder " + folder + " made by the change stays (" + error.message() + ")");
    }
}

// Creates the folder with its parents; false with the system's reason.
bool MakeFolder(const std::string& folder, std::string& reason)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // Whatever already has the name counts as present, be it a folder, a plain file or a link.
    // MakePlaylistFolder therefore tests the result with IsFolderInside afterwards.
    if (fs::exists(status) || fs::is_symlink(status))
    {
        return true;
    }
    fs::create_directories(folder, error);
    if (error)
    {
        reason = error.message();
        return false;
    }
    return true;
}

// Removes a playlist and its slots together, or neither; whether they went.
bool DeletePlaylistRows(Database& database, int64_t key)
{
    DatabaseTransaction transaction(database);
    SqlText slots("DELETE FROM Preset_Playlists WHERE playlist_key = ");
    slots.Int(key);
    SqlText playlist("DELETE FROM Playlists WHERE key_id = ");
    playlist.Int(key);
    // The steps are chained so that the first failure ends them and Commit is not reached; the
    // slots go first, while the playlist row they refer to still exists.
    return transaction.HasBegun() && database.execute(slots) == DatabaseResult::kOk &&
           database.execute(playlist) == DatabaseResult::kOk && transaction.Commit() == DatabaseResult::kOk;
}

// The key of the last row the statement gives, or -1 without a row.
int64_t LastKeyOf(Database& database, const SqlText& select)
{
    int64_t key = -1;
    database.executeRows(select,
                         [&key](const SqlRow& row)
                         {
                             key = row.Key(0);
                             return 0;
                         });
    return key;
}
} // namespace

// Finds a playlist by its stored number, which is not the same as its row in mRows. A result of -1
// also means that the number is free, and the searches for the first free number rely on that.
int64_t PlaylistController::PlaylistKey(int32_t idx)
{
    SqlText select("SELECT key_id FROM Playlists WHERE instrument_id = ");
    select.Int(InstrumentId()) << " AND idx = ";
    select.Int(idx);
    return LastKeyOf(mDatabase, select);
}

// Number and name must both match. A number alone may have passed to another playlist since it was
// read, and deleting by it would then hit the wrong one.
int64_t PlaylistController::PlaylistKeyOf(int32_t idx, const std::string& name)
{
    SqlText select("SELECT key_id FROM Playlists WHERE instrument_id = ");
    select.Int(InstrumentId()) << " AND idx = ";
    select.Int(idx) << " AND name = ";
    select.Text(name);
    return LastKeyOf(mDatabase, select);
}

// DeletePlaylist takes an empty name as the sign that no playlist has this number.
std::string PlaylistController::PlaylistNameOf(int32_t idx)
{
    SqlText select("SELECT name FROM Playlists WHERE instrument_id = ");
    select.Int(InstrumentId()) << " AND idx = ";
    select.Int(idx);
    std::string name;
    mDatabase.executeToString(select, name);
    return name;
}

int64_t PlaylistController::PresetKeyOfPath(const std::string& path)
{
    SqlText select("SELECT key_id FROM Preset_Id WHERE file_path = ");
    select.Text(path);
    return LastKeyOf(mDatabase, select);
}

// Tries three readings of the path, from the strictest to the loosest: as stored, as ResolvePath
// gives it, and last as the tail of a stored path. The looser ones run only when those before
// found nothing, so an exact row wins over a similar one. The result is -1 for an empty path, no
// match or several tail matches.
int64_t PlaylistController::FindPresetKeyForEntry(const std::string& path)
{
    if (path.empty())
    {
        return -1;
    }
    int64_t key = PresetKeyOfPath(path);
    if (key < 0)
    {
        key = PresetKeyOfPath(ResolvePath(path));
    }
    if (key >= 0)
    {
        return key;
    }
    // A path stored relative to another root: its "/"-suffix, taken only
    // when it names exactly one preset.
    SqlText select("SELECT key_id FROM Preset_Id WHERE file_path LIKE ");
    // Two rows are enough to tell a single match from an ambiguous one. The "/" after the wildcard
    // holds the match to whole path components: "Pad.x" finds "/a/Pad.x" but not "/a/BigPad.x".
    select.Text("%/" + EscapeLike(path)) << " ESCAPE '\\' LIMIT 2";
    std::vector<int64_t> keys;
    mDatabase.executeRows(select,
                          [&keys](const SqlRow& row)
                          {
                              keys.push_back(row.Key(0));
                              return 0;
                          });
    return keys.size() == 1 ? keys.front() : -1;
}

// Turns a playlist's place into an index of the flat list, where its entries follow until the next
// playlist row. With two entries in playlist 0 and three in playlist 1, their rows are 0 and 3.
// Callers use -1 for "no such playlist", and also to see that no playlist follows.
int32_t PlaylistController::PlaylistRowIndex(int32_t position) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].mIsPlaylist && mRows[i].mPlaylistIndex == position)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Answers from the list as last read, not from the catalogue, which may hold playlists of another
// instance by now. CreateOrRenamePlaylist needs that difference to tell a rename from a new
// playlist.
bool PlaylistController::IsShownPlaylist(int32_t idx, const std::string& name) const
{
    return std::any_of(mPlaylists.begin(), mPlaylists.end(),
                       [&](const SPlaylistInfo& playlist)
                       { return playlist.mIndex == idx && playlist.mName == name; });
}

int32_t PlaylistController::GetPlaylistOfRow(int32_t row) const
{
    if (row < 0)
    {
        return -1;
    }
    // A row past the end, such as a drop below the last entry, gives the number of playlists, one
    // more than the last position when positions start at 0.
    if (row >= static_cast<int32_t>(mRows.size()))
    {
        return static_cast<int32_t>(mPlaylists.size());
    }
    // An entry belongs to the nearest playlist row above it, so the search walks upwards. A
    // playlist row finds itself in the first step.
    for (int32_t i = row; i >= 0; --i)
    {
        if (mRows[static_cast<std::size_t>(i)].mIsPlaylist)
        {
            return mRows[static_cast<std::size_t>(i)].mPlaylistIndex;
        }
    }
    return -1;
}

void PlaylistController::ShowListMessage(const std::string& title, const std::string& text)
{
    if (mListView != nullptr)
    {
        mListView->ShowMessage(title, text);
    }
}

namespace
{
// A playlist's folder, created when missing; empty, with the reason, when
// refused or not made.
std::string MakePlaylistFolder(const std::string& name, std::string& reason)
{
    const std::string base = PlaylistController::GetPlaylistFolder();
    // The name becomes a path component, so it is checked before any folder is made from it.
    if (base.empty() || !IsAllowedPlaylistName(name))
    {
        LogPlaylist("gui", 4, "[Playlist] No folder for playlist ", name);
        reason = "no playlist folder";
        return std::string();
    }
    const std::string folder = base + name;
    if (!MakeFolder(folder, reason))
    {
        LogPlaylist("gui", 4, "[Playlist] The folder ", folder, " could not be made: ", reason);
        return std::string();
    }
    // Tested after the folder step because MakeFolder accepts what already exists: a link leading
    // elsewhere would otherwise be taken for the playlist's folder.
    if (!IsFolderInside(folder, base))
    {
        LogPlaylist("gui", 4, "[Playlist] Not a playlist folder: ", folder);
        reason = "not a folder inside " + base;
        return std::string();
    }
    return folder;
}
} // namespace

// Creates the folder when it is missing, despite its name, and returns an empty text when that is
// refused or fails. The reason is dropped here; MakePlaylistFolder has logged the case.
std::string PlaylistController::GetPlaylistFolder(const std::string& name)
{
    std::string reason;
    return MakePlaylistFolder(name, reason);
}

// Writes all slots of a playlist in one statement, whatever they held. Two keys fill slots 0 and 1
// and set the remaining ones to -1, so a caller that wants to keep a slot must pass its present
// key. Keys beyond the last slot are not written; callers check the size first.
int PlaylistController::WriteSlots(int64_t playlistKey, const std::vector<int64_t>& presetKeys)
{
    SqlText select("SELECT key_id, idx FROM Preset_Playlists WHERE playlist_key = ");
    select.Int(playlistKey);
    std::map<int64_t, int64_t> slotKeys;
    mDatabase.executeRows(select,
                          [&slotKeys](const SqlRow& row)
                          {
                              slotKeys.emplace(row.Key(1), row.Key(0));
                              return 0;
                          });
    SqlText write("INSERT OR REPLACE INTO Preset_Playlists (key_id, preset_key, playlist_key, idx) VALUES ");
    for (int32_t slot = 0; slot < kSlots; ++slot)
    {
        if (slot == 0)
        {
            write << "(";
        }
        else
        {
            write << ", (";
        }
        const auto found = slotKeys.find(slot);
        if (found != slotKeys.end())
        {
            // Reusing the key of the slot's row makes the statement replace that row instead of
            // adding a second one for the same slot.
            write.Int(found->second);
        }
        else
        {
            // A slot without a row passes a null key, which leaves the choice of a new key to the
            // database.
            write.Null();
        }
        write << ", ";
        write.Int(static_cast<std::size_t>(slot) < presetKeys.size()
                      ? presetKeys[static_cast<std::size_t>(slot)]
                      : -1)
            << ", ";
        write.Int(playlistKey) << ", ";
        write.Int(slot) << ")";
    }
    return mDatabase.execute(write);
}

void PlaylistController::ReportFailures(const std::string& title, const PlaylistFailures& failures)
{
    if (failures.empty())
    {
        return;
    }
    // The heading depends on whether something could not be taken back: the user must know if the
    // playlists really are as before.
    std::string text = failures.mNotUndone
                           ? "The change could not be saved, and not all of it could be undone:"
                           : "The change could not be saved, so it is left as it was:";
    for (const std::string& failure : failures)
    {
        LogPlaylist("gui", 4, "[Playlist] ", failure);
        text += "\n" + failure;
    }
    // Without an editor the log is the only place to say it.
    if (mListView != nullptr)
    {
        NoticeInListView(title, text);
    }
}

// Describes the outcome of the latest concert write, so it has to be called straight after
// SaveToFile. An empty text means that the write succeeded.
std::string PlaylistController::ConcertWriteFailure(const std::string& change)
{
    return mConcertFailure.empty() ? std::string() : change + ": " + mConcertFailure;
}

// The caller notes mConcertWrites before its change. If the counter still has that value, the file
// was not written since and needs nothing; if it moved, say from 7 to 8, the file holds the
// abandoned change and is written again. Call it after the rollback, because SaveToFile takes what
// the catalogue holds at that moment.
void PlaylistController::RestoreConcertAfterRollback(int64_t writes, PlaylistFailures& failures)
{
    if (mConcertWrites == writes)
    {
        return;
    }
    // The file was written from the change rolled back.
    if (!SaveToFile(false))
    {
        failures.NotUndone("The concert file still holds the change, the catalogue does not, until the "
                           "playlists are saved again: " +
                           mConcertFailure);
    }
}

void PlaylistController::WriteConcertFor(const std::string& change, PlaylistFailures& failures)
{
    SaveToFile(false);
    const std::string unsaved = ConcertWriteFailure(change);
    if (!unsaved.empty())
    {
        failures.push_back(unsaved);
    }
}

void PlaylistController::SaveConcertThenCommit(CatalogueChange& stored, const std::string& change,
                                               bool writeConcert, PlaylistFailures& failures)
{
    // The file comes before the commit because it can be written again from rolled-back tables,
    // whereas a commit cannot be taken back. Earlier failures skip both steps, and a failed write
    // skips the commit. The refresh makes the shown rows match the uncommitted change first.
    if (writeConcert && failures.empty())
    {
        Refresh();
        WriteConcertFor(change, failures);
    }
    if (failures.empty() && !stored.Commit())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
}

void PlaylistController::RollBackWithConcert(CatalogueChange& stored, bool refresh, int64_t writes,
                                             PlaylistFailures& failures)
{
    // The order matters: the tables return first, then the rows are read from them, and the file
    // is written last from that restored state.
    stored.Rollback();
    if (refresh)
    {
        Refresh();
    }
    RestoreConcertAfterRollback(writes, failures);
}

// Takes back a preset copy: its catalogue row and its whole random folder. Returns false only when
// the folder could not be deleted; a path that lacks the shape of a copy loses its row but no
// file.
bool PlaylistController::DiscardCopy(const std::string& path, std::string* reason)
{
    SqlText remove("DELETE FROM Preset_Id WHERE file_path = ");
    remove.Text(path);
    mDatabase.execute(remove);
    // Three levels up from the file: "Solo/0a1b2c3d4e/User/Pads/x" leads over "Pads" and "User" to
    // "0a1b2c3d4e", the folder made for this one copy.
    const fs::path copyFolder = fs::path(path).lexically_normal().parent_path().parent_path().parent_path();
    // Both tests guard the recursive delete below: the folder must be named like a copy's and lie
    // inside the playlist folder.
    if (IsCopyFolderName(copyFolder.filename().string()) &&
        IsFolderInside(copyFolder.string(), GetPlaylistFolder()))
    {
        std::error_code error;
        fs::remove_all(copyFolder, error);
        if (error)
        {
            if (reason != nullptr)
            {
                *reason = "the copy " + copyFolder.string() + " stays (" + error.message() + ")";
            }
            return false;
        }
    }
    return true;
}

// Adds the playlist row, a full set of empty slots and the folder as one change. needsFolder marks
// the user's own request: it turns on the checks against other instances, makes a missing folder a
// failure and includes the concert file. A load from a file passes false and goes on without a
// folder.
PlaylistFailures PlaylistController::CreateStoredPlaylist(const std::string& name, int32_t idx,
                                                          bool needsFolder)
{
    const std::string change = "Playlist " + name + " not created";
    CatalogueChange stored(mDatabase);
    SqlText same("SELECT key_id FROM Playlists WHERE instrument_id = ");
    same.Int(InstrumentId()) << " AND name = ";
    same.Text(name);
    if (needsFolder && stored.Ok() && mDatabase.executeToKey(same) != 0)
    {
        // Another instance made a playlist of that name since it was
        // checked: two would share one folder.
        stored.Rollback();
        TellPlaylistsChangedElsewhere();
        // An empty result means no failure to report: the call above has dealt with the changed
        // list.
        return {};
    }
    if (needsFolder && stored.Ok() && PlaylistKey(idx) >= 0)
    {
        // Another instance took the number since the list was read: the new
        // playlist takes the first free one, and the other keeps its own.
        const int32_t numbers = static_cast<int32_t>(kMaxPlaylists);
        int32_t free = 0;
        // Finds the lowest gap: with 0, 1 and 3 taken it stops at 2. The search runs inside the
        // open change, together with the insert that uses the number.
        while (free < numbers && PlaylistKey(free) >= 0)
        {
            ++free;
        }
        if (free == numbers)
        {
            return {change + ": no more playlists can be created"};
        }
        LogPlaylist("gui", 2, "[Playlist] Number ", idx, " was taken meanwhile: ", name,
                    " is created as number ", free);
        idx = free;
    }
    SqlText insert("INSERT INTO Playlists (name, idx, instrument_id) VALUES (");
    insert.Text(name) << ", ";
    insert.Int(idx) << ", ";
    insert.Int(InstrumentId()) << ")";
    stored.Run(insert);
    // The key is read back by the number just inserted, since the slots below have to refer to it.
    const int64_t created = stored.Ok() ? PlaylistKey(idx) : -1;
    if (stored.Ok() && created < 0)
    {
        // No statement failed here, so a result code is set by hand; it marks the change as
        // failed, and the check after the slots then ends the method.
        stored.Fail(DatabaseResult::kMisuse);
    }
    SqlText slots("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES ");
    // All slots get a row now, holding -1 for empty. PlacePresetsInSlots relies on this: it passes
    // over a slot that has no row.
    for (int32_t slot = 0; slot < kSlots; ++slot)
    {
        if (slot > 0)
        {
            slots << ", ";
        }
        slots << "(-1, ";
        slots.Int(created) << ", ";
        slots.Int(slot) << ")";
    }
    stored.Run(slots);
    if (!stored.Ok())
    {
        return {CatalogueFailure(change, mDatabase, stored.Result())};
    }
    // The folder before the rows are kept: a playlist the user makes
    // without one could take no preset. One read from a file keeps its
    // entries where they are; without a playlist folder there is none to
    // make.
    std::error_code error;
    // Noted before the folder is made. Afterwards an old folder and a new one look alike, and the
    // clean-up below would delete a folder with the user's presets in it.
    const bool existed =
        !GetPlaylistFolder().empty() && fs::exists(fs::symlink_status(FolderOf(name), error));
    std::string reason;
    const std::string folder = MakePlaylistFolder(name, reason);
    if (folder.empty() && needsFolder && !GetPlaylistFolder().empty())
    {
        return {change + ": the folder " + FolderOf(name) + " could not be made (" + reason + ")"};
    }
    // The user's own change is written to the concert file with the rows:
    // both hold it, or neither.
    const int64_t writes = mConcertWrites;
    PlaylistFailures failures;
    SaveConcertThenCommit(stored, change, needsFolder, failures);
    if (!failures.empty())
    {
        // Only a folder made by this call is removed, and before the rollback, while the rows that
        // claim its name are still held.
        if (!folder.empty() && !existed)
        {
            RemoveMadeFolder(folder, failures);
        }
        RollBackWithConcert(stored, needsFolder, writes, failures);
    }
    return failures;
}

// Takes back a playlist created a moment ago: the rows under its number, then its folder. A
// negative number means that there are no rows to remove, and just the folder is tried.
PlaylistFailures PlaylistController::UndoCreatedPlaylist(const std::string& name, int32_t idx)
{
    PlaylistFailures failures;
    if (idx >= 0)
    {
        const int64_t key = PlaylistKey(idx);
        if (key >= 0 && !DeletePlaylistRows(mDatabase, key))
        {
            failures.NotUndone("The playlist " + name + " stays in the catalogue " + mDatabase.GetPath());
        }
    }
    // A folder just made is empty; one that holds anything was not made here.
    std::error_code error;
    if (IsAllowedPlaylistName(name) && !GetPlaylistFolder().empty())
    {
        // This is the non-recursive remove: it fails on a folder that has contents, and the error
        // is ignored because keeping such a folder is the wanted outcome.
        fs::remove(FolderOf(name), error);
    }
    return failures;
}

// Renames by copying: the new folder is filled from the old one, the stored paths are turned to
// it, the change is committed, and the old folder is deleted after that. Until the commit the old
// folder stays complete, so a failure at any earlier step needs no file moved back.
PlaylistFailures PlaylistController::RenameStoredPlaylist(int64_t key, const std::string& oldName,
                                                          const std::string& name, bool writeConcert)
{
    const std::string change = "Playlist " + oldName + " not renamed to " + name;
    if (mRenameObserver)
    {
        mRenameObserver();
    }
    CatalogueChange stored(mDatabase);
    if (writeConcert && stored.Ok() && !IsStillNamed(key, oldName, name))
    {
        stored.Rollback();
        TellPlaylistsChangedElsewhere();
        return {};
    }
    SqlText update("UPDATE Playlists SET name = ");
    update.Text(name) << " WHERE key_id = ";
    update.Int(key);
    if (!stored.Run(update))
    {
        return {CatalogueFailure(change, mDatabase, stored.Result())};
    }
    const std::string base = GetPlaylistFolder();
    const std::string oldFolder = FolderOf(oldName);
    std::error_code error;
    // Decides between moving files and changing the name alone. Both this and the next flag are
    // read before MakePlaylistFolder, which would otherwise make the new folder look as if it had
    // been there.
    const bool hadFolder = IsAllowedPlaylistName(oldName) && IsFolderInside(oldFolder, base);
    const bool newExisted = fs::exists(fs::symlink_status(FolderOf(name), error));
    std::string reason;
    const std::string newFolder = MakePlaylistFolder(name, reason);
    if (newFolder.empty())
    {
        LogWarning("internal", "There was an error on copy file while renaming the playlist (" + reason +
                                   "). The playlist may be corrupted.");
        return {change + ": the folder " + FolderOf(name) + " could not be made (" + reason + ")"};
    }
    PlaylistFailures failures;
    const int64_t writes = mConcertWrites;
    // The concert file with the rows, before they are kept; whatever fails
    // takes the new folder, the rows and the file back. The rows shown take
    // the new name first: the refreshes on the way find the live entry.
    const auto keep = [&](const std::string& from, const std::string& to)
    {
        FollowRenamedPlaylist(oldName, name, from, to, false);
        SaveConcertThenCommit(stored, change, writeConcert, failures);
        if (failures.empty())
        {
            FollowRenamedPlaylist(oldName, name, from, to, true);
            return true;
        }
        // The same call with names and folders swapped gives the shown rows their old name back
        // before RollBackWithConcert reads the list again.
        FollowRenamedPlaylist(name, oldName, to, from, false);
        if (!newExisted)
        {
            RemoveMadeFolder(newFolder, failures);
        }
        RollBackWithConcert(stored, writeConcert, writes, failures);
        return false;
    };
    if (!hadFolder)
    {
        // Nothing to move: the name changes alone.
        LogWarning("internal", "There was an error on copy file while renaming the playlist (no folder " +
                                   oldFolder + "). The playlist may be corrupted.");
        keep(std::string(), std::string());
        return failures;
    }
    bool copied = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(oldFolder, error))
    {
        // The copy stands before "&& copied" on purpose: a failed entry is remembered, yet the
        // remaining entries are still copied.
        copied = CopyPathRecursively(entry.path().string(), newFolder) && copied;
    }
    if (!copied || error)
    {
        // Nothing is lost: the old folder stays whole under the old name.
        const std::string why = error ? error.message() : WriteReason(newFolder);
        LogWarning("internal", "There was an error on copy file while renaming the playlist (" + why +
                                   "). The playlist may be corrupted.");
        failures.push_back(change + ": " + oldFolder + " could not be copied to " + newFolder + " (" + why +
                           ")");
        if (!newExisted)
        {
            RemoveMadeFolder(newFolder, failures);
        }
        return failures;
    }
    // Cut and compared as bytes, the units of the folder's length: a text's
    // substr counts characters, which differ from bytes in any name that is
    // not plain ASCII.
    const std::string from = oldFolder + "/";
    const std::string to = newFolder + "/";
    // Swaps the front of each path below the old folder. For "/u/Playlist/Solo/", 17 bytes long,
    // the WHERE compares the first 17 bytes and the new path keeps the bytes from 18 on, so
    // ".../Solo/ab/x" ends in "ab/x" behind the new folder. The trailing "/" keeps a neighbour
    // such as "Solo2" out.
    SqlText move("UPDATE Preset_Id SET file_path = ");
    move.Text(to) << " || CAST(substr(CAST(file_path AS BLOB), ";
    move.Int(static_cast<int64_t>(from.size()) + 1) << ") AS TEXT) WHERE substr(CAST(file_path AS BLOB), 1, ";
    move.Int(static_cast<int64_t>(from.size())) << ") = CAST(";
    move.Text(from) << " AS BLOB)";
    if (!stored.Run(move))
    {
        failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
        if (!newExisted)
        {
            RemoveMadeFolder(newFolder, failures);
        }
        return failures;
    }
    if (!keep(oldFolder, newFolder))
    {
        return failures;
    }
    // Done last, when the committed paths point to the new folder. A leftover old folder is
    // therefore logged and not reported as a failed rename.
    fs::remove_all(oldFolder, error);
    if (error)
    {
        LogPlaylist("gui", 3, "[Playlist] The old folder ", oldFolder, " stays: ", error.message());
    }
    return {};
}

// The number decides what happens: a taken one renames its playlist, a free one creates a new
// playlist. With refresh, which marks a user's action, a taken number leads to a rename only if
// the panel shows that playlist. An empty name or a number out of range does nothing and reports
// nothing.
PlaylistFailures PlaylistController::CreateOrRenamePlaylist(const std::string& name, int32_t idx,
                                                            bool refresh)
{
    if (idx < 0 || idx >= kSlots || name.empty())
    {
        return {};
    }
    if (RefusePlaylistName(name))
    {
        return {};
    }
    SqlText current("SELECT key_id, name FROM Playlists WHERE instrument_id = ");
    current.Int(InstrumentId()) << " AND idx = ";
    current.Int(idx);
    int64_t key = -1;
    std::string oldName;
    mDatabase.executeRows(current,
                          [&](const SqlRow& row)
                          {
                              key = row.Key(0);
                              oldName = row.String(1);
                              return 0;
                          });
    if (key >= 0 && refresh && !IsShownPlaylist(idx, oldName))
    {
        // A playlist the panel does not show (another instance's, say) keeps
        // its number, and with it its program change: the new one takes the
        // first free number.
        int32_t free = 0;
        while (free < kSlots && PlaylistKey(free) >= 0)
        {
            ++free;
        }
        if (free == kSlots)
        {
            ShowListMessage("Action canceled", "No more playlists can be created");
            return {};
        }
        LogPlaylist("gui", 2, "[Playlist] Number ", idx, " is the playlist ", oldName, "'s: ", name,
                    " is created as number ", free);
        idx = free;
        // Forgetting the key turns the request into a creation in the choice below, so the other
        // playlist keeps its name.
        key = -1;
    }
    // With refresh, the concert file is written inside the change.
    const PlaylistFailures failures = key >= 0 ? RenameStoredPlaylist(key, oldName, name, refresh)
                                               : CreateStoredPlaylist(name, idx, refresh);
    // Runs after a failure too, so that the panel shows what the catalogue really holds.
    if (refresh)
    {
        Refresh();
    }
    return failures;
}

PlaylistFailures PlaylistController::DeletePlaylist(int32_t idx, bool refresh)
{
    // One playlist for the rows, the folder and the concert file: the one
    // the catalogue numbers idx now.
    const std::string name = PlaylistNameOf(idx);
    const int64_t key = name.empty() ? -1 : PlaylistKeyOf(idx, name);
    if (key < 0)
    {
        if (refresh)
        {
            Refresh();
        }
        return {};
    }
    return DeleteStoredPlaylist(key, name, refresh);
}

// Deletes in an order that can be undone: the rows go inside an open change, the folder is only
// renamed, the concert file is written, and then comes the commit. The files are destroyed after
// the commit, when nothing can call for them any more.
PlaylistFailures PlaylistController::DeleteStoredPlaylist(int64_t key, const std::string& name, bool refresh)
{
    const std::string change = "Playlist " + name + " not deleted";
    std::string folder = FolderOf(name);
    if (!IsAllowedPlaylistName(name) || !IsFolderInside(folder, GetPlaylistFolder()))
    {
        LogPlaylist("gui", 3, "[Playlist] Not removing ", folder);
        // An empty folder text switches off the folder steps below. The playlist's rows are still
        // deleted, while a folder that is missing or lies outside the playlist folder is left
        // alone.
        folder.clear();
    }
    CatalogueChange stored(mDatabase);
    SqlText slots("DELETE FROM Preset_Playlists WHERE playlist_key = ");
    slots.Int(key);
    SqlText playlist("DELETE FROM Playlists WHERE key_id = ");
    playlist.Int(key);
    stored.Run(slots);
    stored.Run(playlist);
    if (!stored.Ok())
    {
        stored.Rollback();
        if (refresh)
        {
            Refresh();
        }
        return {CatalogueFailure(change, mDatabase, stored.Result())};
    }
    // The folder goes aside first: it comes back whole when the rows stay.
    std::string aside;
    if (!folder.empty())
    {
        std::string reason;
        aside = SetFolderAside(folder, reason);
        if (aside.empty())
        {
            stored.Rollback();
            if (refresh)
            {
                Refresh();
            }
            return {change + ": the folder " + folder + " could not be removed (" + reason + ")"};
        }
    }
    PlaylistFailures failures;
    std::error_code error;
    const int64_t writes = mConcertWrites;
    if (refresh)
    {
        // Written from the change not yet committed: the file and the
        // tables then agree, or neither changes.
        SaveToFile(false);
        const std::string unsaved = ConcertWriteFailure(change);
        if (!unsaved.empty())
        {
            failures.push_back(unsaved);
            stored.Fail(DatabaseResult::kMisuse);
        }
    }
    if (failures.empty() && !stored.Commit())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    if (!failures.empty())
    {
        // The folder comes back while the rows are still held.
        if (!aside.empty())
        {
            PutFolderBack(aside, folder, failures);
        }
        stored.Rollback();
    }
    else if (!aside.empty())
    {
        // What stays is removed at the next start, its rows being gone.
        fs::remove_all(aside, error);
        if (error)
        {
            LogPlaylist("gui", 3, "[Playlist] The removed folder ", aside, " stays: ", error.message());
        }
    }
    if (refresh)
    {
        Refresh();
    }
    if (!failures.empty())
    {
        RestoreConcertAfterRollback(writes, failures);
    }
    return failures;
}

// Writes the playlist's own copy of a preset, gives it a catalogue row and returns its path
// relative to the playlist's folder. On failure the result is empty and the text goes to failure.
// leftOver is set when remains of the copy could not be deleted, which InsertCopies reports as not
// undone. Both pointers may be null.
std::string PlaylistController::CopyPresetIntoPlaylist(const std::string& source, int32_t position,
                                                       std::string* failure, bool* leftOver)
{
    const auto fail = [&](const std::string& text)
    {
        if (failure != nullptr)
        {
            *failure = text;
        }
        return std::string();
    };
    const int32_t row = PlaylistRowIndex(position);
    if (row < 0)
    {
        return fail("Preset " + source + " not added: no such playlist");
    }
    // A reference into mRows: it holds only as long as the rows are not rebuilt or inserted into,
    // which this method does not do.
    const std::string& playlist = mRows[static_cast<std::size_t>(row)].mName;
    const std::string change = "Preset " + source + " not added to playlist " + playlist;
    std::string reason;
    const std::string folder = MakePlaylistFolder(playlist, reason);
    if (folder.empty())
    {
        return fail(change + ": the folder " + FolderOf(playlist) + " could not be made (" + reason + ")");
    }
    SqlText select("SELECT name FROM Preset_Id WHERE file_path = ");
    select.Text(source);
    std::string name;
    mDatabase.executeToString(select, name);
    if (name.empty())
    {
        LogError("internal", "Preset " + source + " not found in DB");
        return fail(change + ": it is not in the catalogue");
    }
    PresetData preset;
    // Pack and name end up in the path of the copy, so they have to pass as file names before that
    // path is built.
    if (!ReadPresetFile(source, preset, false, false) || !IsSafeName(preset.mId.mPack) ||
        !IsSafeName(preset.mId.mName))
    {
        LogError("internal", "Preset " + source + " could not be copied");
        return fail(change + ": it could not be read");
    }
    std::string hex;
    std::error_code error;
    // Draws again while the name is taken. There are 16 to the power of 10 names, about 1.1
    // million million, so a second round is rare.
    do
    {
        hex = RandomFolderName();
    } while (fs::exists(fs::symlink_status(folder + "/" + hex, error)));
    // These marks must be set before GetPresetFilePath, which works from this identity; they turn
    // the data read from the source into a user preset that belongs to a playlist.
    preset.mId.mFactory = false;
    preset.mId.mPlaylistPreset = 1;
    preset.mId.mPlaylistPresetMappingInitialized = false;
    const std::string copy = GetPresetFilePath(preset.mId, folder + "/" + hex);
    fs::create_directories(fs::path(copy).parent_path(), error);
    if (error)
    {
        // Kept now, because the clean-up below reuses error: from there on it tells whether the
        // half-made folder could be deleted, not why the copy failed.
        reason = error.message();
    }
    if (error || !WritePresetFile(copy, preset, reason))
    {
        fs::remove_all(folder + "/" + hex, error);
        LogError("internal", "Preset " + source + " could not be copied");
        if (error && leftOver != nullptr)
        {
            *leftOver = true;
        }
        return fail(change + ": the copy " + copy + " could not be written (" + reason + ")" +
                    (error ? "; " + folder + "/" + hex + " stays (" + error.message() + ")" : std::string()));
    }
    // Copies the source's row and changes two things: the path, and hide_in_browser, which becomes
    // 1. That flag keeps the copy out of the browser, and RemovePresetFromPlaylist requires it
    // before it deletes a file.
    SqlText insert(
        "INSERT INTO Preset_Id (name, type, instrument_key, sound_designer, rating, pack, comment, "
        "file_path, time_last_save, favorite, instrument_variation_key_id, featured_idx, mode, "
        "hide_in_browser, sample_duration) SELECT ");
    insert.Text(name) << ", type, instrument_key, sound_designer, rating, pack, comment, ";
    insert.Text(copy) << ", time_last_save, favorite, instrument_variation_key_id, featured_idx, mode, 1, "
                         "sample_duration FROM Preset_Id WHERE name = ";
    insert.Text(name) << " AND file_path = ";
    insert.Text(source);
    int result = mDatabase.execute(insert);
    const int64_t sourceKey = PresetKeyOfPath(source);
    const int64_t copyKey = result == DatabaseResult::kOk ? PresetKeyOfPath(copy) : -1;
    if (result == DatabaseResult::kOk && sourceKey >= 0 && copyKey >= 0)
    {
        // The characteristics lie in a table of their own, linked by preset key, so they are
        // copied separately once both keys are known.
        SqlText links("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) SELECT ");
        links.Int(copyKey) << ", characteristic_key FROM Preset_Characteristics WHERE preset_key = ";
        links.Int(sourceKey);
        result = mDatabase.execute(links);
    }
    if (result != DatabaseResult::kOk)
    {
        // No copy without its row.
        std::string left;
        if (!DiscardCopy(copy, &left) && leftOver != nullptr)
        {
            *leftOver = true;
        }
        return fail(CatalogueFailure(change, mDatabase, result) +
                    (left.empty() ? std::string() : "; " + left));
    }
    // Cuts off the playlist's folder and the slash after it:
    // "/u/Playlist/Solo/0a1b2c3d4e/User/Pads/x" returns "0a1b2c3d4e/User/Pads/x".
    return copy.substr(folder.size() + 1);
}

// Copies the presets and puts their entries into mRows from the row insertion on, then stores the
// playlist from these rows. The caller must have checked that playlist idx has a row and that
// insertion lies among its entries or directly behind them. One preset that cannot be copied is
// reported and the rest go on, but a failure to store takes back all copies.
PlaylistFailures PlaylistController::InsertCopies(const std::vector<std::string>& paths, int32_t idx,
                                                  int32_t insertion, int32_t& inserted)
{
    const int32_t playlistRow = PlaylistRowIndex(idx);
    const int32_t nextRow = PlaylistRowIndex(idx + 1);
    const int32_t end = nextRow >= 0 ? nextRow : static_cast<int32_t>(mRows.size());
    // Counts the entries between this playlist's row and the next one. With rows 3 and 8 there are
    // 8 - 3 - 1 = 4 entries, which leaves kSlots - 4 free.
    int32_t free = kSlots - (end - playlistRow - 1);
    inserted = 0;
    // A copy of the name and not a reference, because the inserts into mRows below may move its
    // elements.
    const std::string name = mRows[static_cast<std::size_t>(playlistRow)].mName;
    PlaylistFailures failures;
    // The copies' rows and the slots together: written whole with the
    // concert file, or not at all.
    CatalogueChange stored(mDatabase);
    if (!stored.Ok())
    {
        for (const std::string& path : paths)
        {
            failures.push_back(CatalogueFailure("Preset " + path + " not added to playlist " + name,
                                                mDatabase, stored.Result()));
        }
        return failures;
    }
    // The slots are written back from the rows: an entry another instance
    // renamed, added or removed since they were read would be undone.
    if (!ShownEntriesStored(idx))
    {
        stored.Rollback();
        TellPlaylistsChangedElsewhere();
        return failures;
    }
    const int64_t writes = mConcertWrites;
    std::vector<std::string> copies;
    for (const std::string& path : paths)
    {
        if (free <= 0)
        {
            // A full playlist is no failure: the presets that do not fit are logged and those
            // already added stay.
            LogPlaylist("gui", 3, "[Playlist] Playlist full, preset not added: ", path);
            continue;
        }
        std::string failure;
        bool leftOver = false;
        const std::string relative = CopyPresetIntoPlaylist(path, idx, &failure, &leftOver);
        if (relative.empty())
        {
            if (leftOver)
            {
                failures.NotUndone(failure);
            }
            else
            {
                failures.push_back(failure);
            }
            continue;
        }
        const std::string full = FolderOf(name) + "/" + relative;
        copies.push_back(full);
        int64_t key = PresetKeyOfPath(full);
        if (key < 0)
        {
            key = PresetKeyOfPath(ResolvePath(full));
        }
        if (key < 0)
        {
            continue;
        }
        SPlaylistRow entry;
        entry.mPlaylistIndex = idx;
        entry.mPresetKey = key;
        entry.mFilePath = full;
        mRows.insert(mRows.begin() + insertion, entry);
        // Moving on by one keeps the order of the paths: two presets dropped at row 5 land at 5
        // and 6.
        ++insertion;
        ++inserted;
        --free;
    }
    PlaylistFailures unsaved = RewritePlaylistEntries(idx);
    if (unsaved.empty() && !stored.Commit())
    {
        unsaved.push_back(
            CatalogueFailure("Presets not added to playlist " + name, mDatabase, stored.Result()));
    }
    if (!unsaved.empty())
    {
        // Rolled back: no copy stays without its row.
        stored.Rollback();
        for (const std::string& copy : copies)
        {
            std::string reason;
            if (!DiscardCopy(copy, &reason))
            {
                unsaved.NotUndone("Preset " + copy + " not taken back: " + reason);
            }
        }
        // Zero tells the callers not to shift the current entry. The new rows are still in mRows
        // at this point; the callers refresh on any failure, which drops them.
        inserted = 0;
        RestoreConcertAfterRollback(writes, unsaved);
        failures += unsaved;
    }
    return failures;
}

PlaylistFailures PlaylistController::AppendPresetsToPlaylist(const std::vector<std::string>& paths,
                                                             int32_t idx, bool refresh)
{
    if (PlaylistRowIndex(idx) < 0 || ShownPlaylistKey(idx) < 0)
    {
        return {};
    }
    const int32_t nextRow = PlaylistRowIndex(idx + 1);
    LiveEntryHold hold(*this);
    int32_t inserted = 0;
    const PlaylistFailures failures =
        InsertCopies(paths, idx, nextRow >= 0 ? nextRow : static_cast<int32_t>(mRows.size()), inserted);
    if (mCurrentEntry >= 0 && GetPlaylistOfRow(mCurrentEntry) > idx)
    {
        mCurrentEntry += inserted;
    }
    if (refresh || !failures.empty())
    {
        Refresh();
    }
    return failures;
}

PlaylistFailures PlaylistController::InsertPresetsAtRow(const std::vector<std::string>& paths, int32_t row,
                                                        bool refresh)
{
    const int32_t idx = row >= 0 ? GetPlaylistOfRow(row) : -1;
    const int32_t playlistRow = idx >= 0 ? PlaylistRowIndex(idx) : -1;
    if (playlistRow < 0 || ShownPlaylistKey(idx) < 0)
    {
        return {};
    }
    // Entries go below their playlist's row, never above it.
    const int32_t insertion = std::max(row, playlistRow + 1);
    LiveEntryHold hold(*this);
    int32_t inserted = 0;
    const PlaylistFailures failures = InsertCopies(paths, idx, insertion, inserted);
    // The current entry keeps pointing at the same preset: at row 6, with two presets inserted at
    // row 5, it moves to 8. Entries above the insertion do not move.
    if (mCurrentEntry >= insertion)
    {
        mCurrentEntry += inserted;
    }
    if (refresh || !failures.empty())
    {
        Refresh();
    }
    return failures;
}

bool PlaylistController::FitsInSlots(const std::string& playlist, std::size_t entries,
                                     const char* operation) const
{
    if (entries <= kPlaylistSlots)
    {
        return true;
    }
    LogPlaylist("gui", 4, "[Playlist] The playlist ", playlist, " would hold ", entries,
                " entries, more than ", kPlaylistSlots, ": ", operation,
                " is refused and the playlist is kept as it is");
    return false;
}

// Stores a playlist's entries as mRows shows them, packed from slot 0 without gaps. It takes the
// position in the list, so mRows and mPlaylists must be current. With writeConcert the concert
// file follows; inside a caller's change a failure here is meant to make that caller roll back.
PlaylistFailures PlaylistController::RewritePlaylistEntries(int32_t position, bool writeConcert)
{
    // The stored number of the playlist at that position: both agree once
    // the numbers are normalised, not while older playlists keep theirs.
    const bool listed = position >= 0 && static_cast<std::size_t>(position) < mPlaylists.size();
    // Translates the position into the stored number: when the playlists hold the numbers 0 and 2,
    // position 1 has to look up number 2.
    const int64_t key =
        PlaylistKey(listed ? mPlaylists[static_cast<std::size_t>(position)].mIndex : position);
    if (key < 0)
    {
        return {};
    }
    std::vector<int64_t> presetKeys;
    const int32_t playlistRow = PlaylistRowIndex(position);
    for (std::size_t i = static_cast<std::size_t>(playlistRow + 1); playlistRow >= 0 && i < mRows.size(); ++i)
    {
        const SPlaylistRow& row = mRows[i];
        if (row.mIsPlaylist)
        {
            break;
        }
        // The key is looked up again from the file path instead of being taken from the row. An
        // entry without a catalogued preset is dropped, and those after it move up one slot.
        const int64_t presetKey = FindPresetKeyForEntry(row.mFilePath);
        if (presetKey < 0)
        {
            LogPlaylist("database", 4, "Cannot find preset with path ", row.mFilePath,
                        ". Ingoring it for playlist init.");
            continue;
        }
        presetKeys.push_back(presetKey);
    }
    const std::string name =
        playlistRow >= 0 ? mRows[static_cast<std::size_t>(playlistRow)].mName
                         : (listed ? mPlaylists[static_cast<std::size_t>(position)].mName : std::string());
    const std::string change = "Entries of playlist " + name + " not saved";
    if (presetKeys.size() > kPlaylistSlots && !FitsInSlots(name, presetKeys.size(), "writing its entries"))
    {
        Refresh();
        return {change + ": it would hold " + std::to_string(presetKeys.size()) + " entries, more than " +
                std::to_string(kPlaylistSlots)};
    }
    const int result = WriteSlots(key, presetKeys);
    if (result != DatabaseResult::kOk)
    {
        return {CatalogueFailure(change, mDatabase, result)};
    }
    if (!writeConcert)
    {
        return {};
    }
    SaveToFile(false);
    const std::string unsaved = ConcertWriteFailure(change);
    if (!unsaved.empty())
    {
        return {unsaved};
    }
    return {};
}

// The key of the row of a file an entry names; a file of the playlist
// folder or the preset root without one gets its row first.
int64_t PlaylistController::RowOfPlaylistFile(const std::string& path, const std::string& presetRoot)
{
    // The resolved path is tried first and the text as given second, so a row stored under either
    // form is found before a new one is made.
    const std::string resolved = ResolvePath(path);
    int64_t presetKey = PresetKeyOfPath(resolved);
    if (presetKey < 0)
    {
        presetKey = PresetKeyOfPath(path);
    }
    // A file in the playlist folder is a playlist copy, whoever made it (a
    // catalogue rebuilt, a concert from another machine): never listed.
    const bool copy = IsFolderInside(fs::path(resolved).parent_path().string(), GetPlaylistFolder());
    // Sets the hidden flag on a row that already exists as well. Without it the copy would show up
    // in the browser, and its file would stay behind when the entry is removed.
    if (presetKey >= 0 && copy)
    {
        mDatabase.execute(SqlText("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ").Int(presetKey));
    }
    if (presetKey < 0 && mOwner != nullptr && IsAcceptedPresetFile(resolved, GetPlaylistFolder(), presetRoot))
    {
        PresetDataId id;
        // Checked whole first: the identity read may rewrite the file.
        // One that cannot be read at all stays as it is.
        std::string reason;
        // A damaged file is moved aside and an unreadable one is left alone. In both cases the key
        // stays -1 and PlacePresetsInSlots keeps what the slot held.
        const EPresetFileCheck check = CheckPresetFile(resolved, &reason);
        if (check == EPresetFileCheck::kDamaged)
        {
            SetAsideUnreadablePreset(resolved);
        }
        else if (check == EPresetFileCheck::kUnreadable)
        {
            LogPlaylist("preset", 4, "[Playlist] Preset ", resolved, " cannot be read (", reason,
                        "): left as it is");
        }
        else if (ReadPresetIdFromFile(resolved, id))
        {
            mOwner->addPresetFromFile(id, resolved, 0, false, copy);
            presetKey = PresetKeyOfPath(resolved);
        }
    }
    return presetKey;
}

// Puts the paths into consecutive slots from firstSlot on: three paths from slot 2 go to 2, 3 and
// 4. The remaining slots keep their presets. If the last path would pass the end of the playlist,
// nothing is placed at all.
void PlaylistController::PlacePresetsInSlots(const std::vector<std::string>& paths, int32_t idx,
                                             int32_t firstSlot, bool refresh)
{
    const int64_t key = PlaylistKey(idx);
    if (key >= 0 && firstSlot >= 0 &&
        !FitsInSlots(PlaylistNameOf(idx), static_cast<std::size_t>(firstSlot) + paths.size(),
                     "placing its entries"))
    {
        // Nothing is placed.
    }
    else if (key >= 0)
    {
        SqlText select("SELECT key_id, idx, preset_key FROM Preset_Playlists WHERE playlist_key = ");
        select.Int(key);
        std::map<int64_t, std::pair<int64_t, int64_t>> slots;
        mDatabase.executeRows(select,
                              [&slots](const SqlRow& row)
                              {
                                  slots.emplace(row.Key(1), std::make_pair(row.Key(0), row.Key(2)));
                                  return 0;
                              });
        const std::string presetRoot =
            mOwner != nullptr ? mOwner->GetModel().GetDatabasePath() : std::string();
        std::vector<int64_t> keys(kPlaylistSlots, -1);
        // Starts from what is stored, because WriteSlots writes all slots: one left at -1 here
        // would be emptied.
        for (const auto& [slot, row] : slots)
        {
            if (slot >= 0 && slot < kSlots)
            {
                keys[static_cast<std::size_t>(slot)] = row.second;
            }
        }
        bool changed = false;
        int64_t slot = firstSlot;
        for (const std::string& path : paths)
        {
            // The slot number is used up before any check, so a path that is not found leaves its
            // own slot as it was and does not shift the paths after it.
            const int64_t current = slot++;
            if (current < 0 || current >= kSlots || slots.count(current) == 0)
            {
                continue;
            }
            const int64_t presetKey = RowOfPlaylistFile(path, presetRoot);
            if (presetKey < 0)
            {
                LogPlaylist("preset", 4, "[Playlist] Preset ", path, " not found on filesystem for playlist ",
                            idx);
                continue;
            }
            keys[static_cast<std::size_t>(current)] = presetKey;
            changed = true;
        }
        if (changed)
        {
            WriteSlots(key, keys);
        }
    }
    if (refresh)
    {
        Refresh();
        SaveToFile(false);
    }
}

// Removes a preset from a playlist and, if the file is the playlist's own copy, deletes its row
// and folder as well. The copy's folder is set aside first and destroyed after the commit, as in
// DeleteStoredPlaylist. A preset that is merely referred to keeps its file and its row.
PlaylistFailures PlaylistController::RemovePresetFromPlaylist(const std::string& path, int32_t idx)
{
    const int64_t playlistKey = ShownPlaylistKeyOfNumber(idx);
    if (playlistKey < 0)
    {
        // A stale list was read again, which may have freed the row the path
        // came from.
        return {};
    }
    // The entry's row and its playlist's name are read under the write lock
    // that removes them: another instance cannot rename either in between.
    const int64_t writes = mConcertWrites;
    CatalogueChange stored(mDatabase);
    const int64_t presetKey = PresetKeyOfPath(path);
    PlaylistFailures failures;
    if (presetKey >= 0)
    {
        // Only a playlist copy goes with its entry: a file at
        // <playlist folder>/<playlist>/<10 hex>/User/<pack>/<file> whose row
        // is hidden from the browser.
        SqlText names(
            "SELECT pl.name, pi.hide_in_browser FROM Playlists pl, Preset_Id pi WHERE pl.key_id = ");
        names.Int(playlistKey) << " AND pi.key_id = ";
        names.Int(presetKey);
        std::string playlist;
        bool hidden = false;
        mDatabase.executeRows(names,
                              [&](const SqlRow& row)
                              {
                                  playlist = row.String(0);
                                  hidden = row.Key(1) == 1;
                                  return 0;
                              });
        const fs::path file = fs::path(path).lexically_normal();
        const fs::path copyFolder = file.parent_path().parent_path().parent_path();
        // All tests have to hold before anything is deleted. "<playlist
        // folder>/Solo/0a1b2c3d4e/User/Pads/x" passes for the playlist "Solo" if its row is
        // hidden; the same file seen from another playlist does not, and then only the entry goes.
        const bool isCopy = hidden && IsAllowedPlaylistName(playlist) &&
                            file.parent_path().parent_path().filename() == "User" &&
                            IsCopyFolderName(copyFolder.filename().string()) &&
                            copyFolder.parent_path() == fs::path(FolderOf(playlist)).lexically_normal() &&
                            IsFolderInside(copyFolder.string(), GetPlaylistFolder());
        // Built now, while path is valid: NormalizePlaylistIndices below refreshes the rows, and
        // path may refer to a text inside one of them.
        const std::string change = "Preset " + path + " not removed from playlist " + playlist;
        // Goes by the preset and not by a slot, so a preset that stands twice in this playlist
        // leaves both slots.
        SqlText empty("UPDATE Preset_Playlists SET preset_key = -1 WHERE playlist_key = ");
        empty.Int(playlistKey) << " AND preset_key = ";
        empty.Int(presetKey);
        stored.Run(empty);
        std::string aside;
        std::error_code error;
        if (isCopy)
        {
            SqlText remove("DELETE FROM Preset_Id WHERE key_id = ");
            remove.Int(presetKey);
            stored.Run(remove);
            std::string reason;
            // The folder is touched only after both statements succeeded; a failed statement
            // leaves the disk as it was.
            aside = stored.Ok() ? SetFolderAside(copyFolder.string(), reason) : std::string();
            if (stored.Ok() && aside.empty())
            {
                failures.push_back(change + ": the folder " + copyFolder.string() +
                                   " could not be removed (" + reason + ")");
                stored.Fail(DatabaseResult::kMisuse);
            }
        }
        if (!stored.Ok() && failures.empty())
        {
            failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
        }
        if (failures.empty())
        {
            // The remaining entries packed and the concert file written from
            // the change not yet kept: the rows, the copy's folder and the
            // file then change together, or none of them.
            for (const std::string& failure : NormalizePlaylistIndices())
            {
                failures.push_back(mConcertFailure.empty() ? change + ": " + failure
                                                           : ConcertWriteFailure(change));
                break;
            }
            // Normalising may already have written the file while it stored the entries. An
            // unchanged counter shows that it did not, and the file is then written here.
            if (failures.empty() && mConcertWrites == writes)
            {
                WriteConcertFor(change, failures);
            }
        }
        if (failures.empty() && !stored.Commit())
        {
            failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
        }
        if (!failures.empty())
        {
            if (!aside.empty())
            {
                PutFolderBack(aside, copyFolder.string(), failures);
            }
            RollBackWithConcert(stored, true, writes, failures);
            return failures;
        }
        if (!aside.empty())
        {
            // What stays is removed at the next start, its row being gone.
            fs::remove_all(aside, error);
            if (error)
            {
                LogPlaylist("gui", 3, "[Playlist] The removed folder ", aside, " stays: ", error.message());
            }
        }
    }
    Refresh();
    return failures;
}

// The name is part of the condition, so a playlist that took the old number in the meantime is not
// renumbered. A condition that matches no row still counts as success. Whether the new number is
// free is for the caller to make sure.
int PlaylistController::RenumberPlaylist(const std::string& name, int32_t oldIdx, int32_t newIdx,
                                         bool refresh)
{
    SqlText update("UPDATE Playlists SET idx = ");
    update.Int(newIdx) << " WHERE instrument_id = ";
    update.Int(InstrumentId()) << " AND idx = ";
    update.Int(oldIdx) << " AND name = ";
    update.Text(name);
    const int result = mDatabase.execute(update);
    if (refresh)
    {
        Refresh();
        SaveToFile(false);
    }
    return result;
}

// Closes the gaps in the playlist numbers and in the slots: numbers 0, 2 and 5 become 0, 1 and 2.
// Afterwards the position in the list and the stored number agree, and entries are stored without
// empty slots between them.
PlaylistFailures PlaylistController::NormalizePlaylistIndices()
{
    PlaylistFailures failures;
    const std::vector<PlaylistSummary> summaries = ListPlaylists();
    // Each number is kept by itself (unless a caller's transaction holds
    // them): one that fails stops the rest, which would take numbers still
    // held, and those already given stay.
    bool renumbered = false;
    for (std::size_t i = 0; i < summaries.size() && failures.empty(); ++i)
    {
        // Going upwards keeps the target free: the playlists before this one already hold 0 to i -
        // 1, and this one has a number above i, so nobody holds i. A playlist that is already in
        // place is left alone.
        if (summaries[i].mIndex > static_cast<int32_t>(i))
        {
            const int result =
                RenumberPlaylist(summaries[i].mName, summaries[i].mIndex, static_cast<int32_t>(i), false);
            if (result != DatabaseResult::kOk)
            {
                failures.push_back(CatalogueFailure("Playlist " + summaries[i].mName + " not renumbered",
                                                    mDatabase, result));
            }
            renumbered = renumbered || result == DatabaseResult::kOk;
        }
    }
    // Must come before the loop below, since RewritePlaylistEntries finds playlists by position in
    // the rows and would otherwise work with the old numbers.
    Refresh();
    // The file follows the numbers the catalogue holds.
    for (std::size_t i = 0; i < summaries.size(); ++i)
    {
        failures += RewritePlaylistEntries(static_cast<int32_t>(i));
    }
    // Numbers already given are not taken back here, so a failure after at least one success
    // counts as a change that was only partly undone.
    failures.mNotUndone = failures.mNotUndone || (renumbered && !failures.empty());
    if (mListView != nullptr)
    {
        mListView->ResetPendingPlaylistIndex();
        mListView->RebuildRows();
        mListView->RestoreExpandedState();
    }
    return failures;
}

// Clears the catalogue only: folders and the concert file are not touched, and the shown rows stay
// until a caller refreshes. Each playlist goes in a transaction of its own, so one that cannot be
// deleted does not keep the others.
void PlaylistController::DeleteAllPlaylists()
{
    for (const PlaylistSummary& summary : ListPlaylists())
    {
        const int64_t key = PlaylistKey(summary.mIndex);
        if (key < 0)
        {
            continue;
        }
        DeletePlaylistRows(mDatabase, key);
    }
}

// Stores playlists read from a file. The calls below run with refresh off, so the concert file is
// not rewritten while its content is being taken over. A number already in use is renamed to the
// playlist from the file. Missing presets do not change the result, which is true.
bool PlaylistController::LoadFromFileIntoDB(const std::vector<SPlaylistInfo>& playlists, bool resolvePaths,
                                            bool refresh)
{
    const std::string base = GetPlaylistFolder();
    const std::string presetRoot = mOwner != nullptr ? mOwner->GetModel().GetDatabasePath() : std::string();
    bool missing = false;
    for (const SPlaylistInfo& playlist : playlists)
    {
        CreateOrRenamePlaylist(playlist.mName, playlist.mIndex, false);
        std::vector<std::string> paths;
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            if (!resolvePaths)
            {
                // Without resolving, the path goes on as it stands and RowOfPlaylistFile has to
                // make sense of it.
                paths.push_back(preset.mPath);
                continue;
            }
            const auto resolved = ResolveConcertPresetPath(base, playlist.mName, preset.mPath, presetRoot);
            if (!resolved)
            {
                LogPlaylist("preset", 4, "[Playlist] Preset ", base + playlist.mName + "/" + preset.mPath,
                            " not found on filesystem for playlist ", playlist.mName);
                missing = true;
                // A missing preset takes no slot: from a, missing, c the slots 0 and 1 receive a
                // and c.
                continue;
            }
            paths.push_back(*resolved);
        }
        PlacePresetsInSlots(paths, playlist.mIndex, 0, false);
    }
    if (missing)
    {
        // Saved once, after the loop: the catalogue now lacks the missing entries, and a later
        // save of the concert file would drop them from it.
        BackupPlaylistFile();
    }
    if (refresh)
    {
        Refresh();
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
