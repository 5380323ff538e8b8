/*
 * Edits, deletes and marks presets as favourites, keeping each preset's file and its catalogue row
 * in step, and moves the selection through the result list. An edit begins a database transaction,
 * checks that the row still names the file the user was shown, changes the file through
 * PresetFileSteps, then changes the row and commits. When the row cannot follow, Undo puts the
 * file back; Finish comes only after a successful commit. Failures travel as text, with an empty
 * string for success, and the pack and favourite operations collect them for one message to the
 * user. ClearCurrentPreset and the selection methods work on the model's current preset and
 * selected row.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// The line number is the caller's __LINE__, so the log shows which check refused the edit.
void LogEditError(int line, const char* operation, const std::string& text)
{
    CLog::GetInstance()->Log("preset", 4, "PresetEdits:", line, " [ ", operation, " ] ", text);
}

// A name the scan would see: one safe component that is not a dot file.
bool IsVisibleName(const std::string& name)
{
    return IsSafeName(name) && name.front() != '.';
}

// The file a catalogue row's path names: an absolute path that exists, or a
// relative one found in the resource folders; empty when neither.
std::string LocateStoredPreset(const std::string& storedPath)
{
    std::string located;
    std::error_code error;
    if (fs::path(storedPath).is_absolute())
    {
        // The overload with an error code does not throw, so a path that cannot be examined counts
        // as missing.
        if (fs::exists(storedPath, error))
        {
            located = storedPath;
        }
    }
    else
    {
        std::string folder;
        if (Resources::GetInstance()->FindFile(storedPath, folder, false))
        {
            // Joined without a separator, so the folder FindFile gives has to end with one.
            located = folder + storedPath;
        }
    }
    return located;
}

// The edited fields into the preset's identity (empty ones leave it as it
// is); whether its pack changes.
bool ApplyPresetFields(PresetDataId& id, const PresetInfoFields& fields,
                       const std::vector<std::string>& characteristics, const std::vector<std::string>& tags,
                       bool applyComment, bool applyCharacteristics, bool applyTags)
{
    bool packChanged = false;
    if (!fields.mPresetName.empty())
    {
        id.mName = fields.mPresetName;
    }
    if (!fields.mSoundDesignerName.empty())
    {
        id.mSoundDesigner = fields.mSoundDesignerName;
    }
    if (!fields.mTypeName.empty())
    {
        id.mType = fields.mTypeName;
    }
    if (applyCharacteristics)
    {
        // Unlike the text fields above, an empty list is applied here and clears what the preset
        // had; the flag alone decides. The same holds for the tags and the comment.
        id.mCharacteristics = characteristics;
    }
    if (applyTags)
    {
        id.mTags = tags;
    }
    id.mTimeLastSave = static_cast<uint64_t>(GetCurrentTimeOfDay());
    if (applyComment)
    {
        id.mComment = fields.mComment;
    }
    if (!fields.mPackName.empty())
    {
        // Compared before the assignment, which would make both sides equal. For a preset in pack
        // "A", the field "A" gives false, "B" gives true, and an empty field leaves both the pack
        // and the result alone.
        packChanged = fields.mPackName != id.mPack;
        id.mPack = fields.mPackName;
    }
    return packChanged;
}

// The file's modification time, or the fallback when it cannot be read.
uint64_t ModificationTimeOr(const std::string& path, uint64_t fallback)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_mtime) : fallback;
}

// What a failed catalogue statement means to the user.
std::string CatalogueReason(int result)
{
    // SQLite's extended result codes carry the basic code in their low byte: 266 & 0xff is 10, so
    // it is reported like a plain 10. The default text shows the whole number, so that no detail
    // is lost.
    switch (result & 0xff)
    {
    case 8:
        return "the catalogue is read-only";
    case 13:
        return "the disk is full";
    case 10:
        return "the disk could not be written";
    case DatabaseResult::kBusy:
    case DatabaseResult::kLocked:
        return "the catalogue is busy";
    default:
        return "the catalogue could not be updated (error " + std::to_string(result) + ")";
    }
}

// The preset linked to exactly the names given, inside the caller's
// transaction; the result of the statement that failed, if one did.
int WriteLinks(PresetBrowserController& controller, int64_t key,
               const PresetBrowserController::SPresetLinks& links)
{
    // The watch has to exist before the first statement it is meant to cover. An absent list
    // leaves those links untouched, whereas a list that is present but empty is still written.
    const DatabaseFailureWatch statements(controller.Db());
    if (links.mCharacteristics)
    {
        // The names go in before the links, so that linking finds a row for each of them.
        controller.InsertCharacteristics(*links.mCharacteristics);
        controller.linkPresetToCharacteristics(*links.mCharacteristics, key, false);
    }
    if (links.mTags)
    {
        controller.InsertTags(*links.mTags);
        controller.LinkPresetToTags(*links.mTags, key, false);
    }
    return statements.Result();
}

// How the key's row stands against the file a view showed for it.
enum class EShownRow
{
    kShown,
    kGone,
    kOther
};

// Read in the caller's transaction, so that nothing can change the row
// between this check and the change; result: the statement's result.
EShownRow CheckShownRow(Database& database, int64_t key, const std::string& shownPath, int& result)
{
    // COALESCE turns a missing path into an empty string, so a row without a file still yields one
    // entry and is not mistaken for a row that has gone. A failed statement also leaves the list
    // empty and returns kGone, so callers look at result before they tell the user that the preset
    // changed.
    SqlText select("SELECT COALESCE(file_path, '') FROM Preset_Id WHERE key_id = ");
    select.Int(key);
    std::vector<std::string> stored;
    result = database.executeToStrings(select, stored);
    if (stored.empty())
    {
        return EShownRow::kGone;
    }
    return stored.front() == shownPath ? EShownRow::kShown : EShownRow::kOther;
}

// The marker text must stay at the very end, because WasChangedElsewhere recognises the message by
// its ending. For "/p/Warm" the message names "Warm"; without a path it falls back to the key.
std::string ChangedElsewhere(const std::string& key, const std::string& shownPath)
{
    const std::string name = shownPath.empty() ? key : fs::path(shownPath).filename().string();
    return "The preset " + name + kChangedElsewhere;
}

// What refuses a new name or pack name the scan would not see.
std::string RefusedName(const PresetInfoFields& fields)
{
    // These two fields are checked because they become parts of the file's path, as its name and
    // its folder. An empty one means "leave as it is" and passes.
    for (const std::string* name : {&fields.mPresetName, &fields.mPackName})
    {
        if (!name->empty() && !IsVisibleName(*name))
        {
            LogEditError(__LINE__, "updatePreset", "Refused name: " + *name);
            return *name + ": not a valid name";
        }
    }
    return {};
}

// The file path and sound-designer key of the shown preset's row, read in
// the caller's transaction; what refuses the edit when the row is gone or
// names another file than the one shown.
std::string ReadEditedRow(Database& database, int64_t keyValue, const SShownPreset& shown,
                          std::vector<std::string>& stored)
{
    SqlText select("SELECT file_path, sound_designer FROM Preset_Id WHERE key_id = ");
    select.Int(keyValue);
    database.executeToStrings(select, stored);
    // One row gives two entries, the path at 0 and the sound designer's key at 1, and updatePreset
    // later reads them by these positions. Any other count means the row was not found.
    if (stored.size() != 2)
    {
        LogEditError(__LINE__, "updatePreset", "Preset not found in DB. key_id=" + shown.mKey);
        return "preset " + shown.mKey + ": it is no longer catalogued";
    }
    if (stored[0] != shown.mFilePath)
    {
        LogEditError(__LINE__, "updatePreset",
                     "Preset changed elsewhere. key_id=" + shown.mKey + " shown " + shown.mFilePath +
                         " now " + stored[0]);
        return ChangedElsewhere(shown.mKey, shown.mFilePath);
    }
    return {};
}

// The edited preset is the current one: the browser's selection, the
// manager's identity and the file Save writes back follow the edit.
void FollowCurrentPreset(PresetBrowserModel& model, IPresetManager* manager, const PresetDataId& id,
                         const std::string& oldPath, const std::string& newPath)
{
    // The edit may change where the preset stands in the list, so no row is selected; stepping
    // through the results later looks the preset up by its identity.
    model.SetCurrentPreset(id, newPath, -1);
    if (manager != nullptr)
    {
        manager->SetCurrentPresetId(id, GetThisInstrumentId());
        manager->MoveLoadedPresetFile(oldPath, newPath);
    }
}

} // namespace

bool WasChangedElsewhere(const std::string& failure)
{
    // sizeof counts the terminating zero, hence the minus one. This works only while
    // kChangedElsewhere is an array; for a pointer it would give the pointer's size.
    const std::size_t length = sizeof(kChangedElsewhere) - 1;
    return failure.size() >= length &&
           failure.compare(failure.size() - length, length, kChangedElsewhere) == 0;
}

// Tells whether a path lies below the folder that holds the catalogue. The root itself is refused,
// so a deletion cannot be aimed at the whole folder, and so is everything when the root does not
// exist.
bool PresetBrowserController::IsInsidePresetRoot(const std::string& path) const
{
    std::error_code error;
    const fs::path root = fs::canonical(mModel.GetDatabasePath(), error);
    if (error)
    {
        return false;
    }
    // weakly_canonical resolves links and ".." in the part that exists and accepts a missing rest,
    // so a file that is not there can still be judged. The root above must exist, which canonical
    // demands.
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error || target == root || !IsPathInside(target, root))
    {
        CLog::GetInstance()->Log("preset", 4, "Preset path outside the preset folder: ", path);
        return false;
    }
    return true;
}

// Sorts a path into the preset folder, the playlist folder or neither. updatePreset compares the
// answers for the old and the new path, so that an edit cannot carry a file from one into the
// other.
PresetBrowserController::EEditFolder PresetBrowserController::EditFolderOf(const std::string& path) const
{
    // Both roots and the path with every link resolved: a name with ".."
    // or a link that leads out of them is outside.
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
    {
        CLog::GetInstance()->Log("preset", 4, "Preset path outside the preset folder: ", path);
        return EEditFolder::kNone;
    }
    const auto strictlyBelow = [&target](const std::string& folder)
    {
        std::error_code rootError;
        // An empty folder name gives an empty root, which matches nothing. A folder that does not
        // exist, such as one for playlists not made yet, sets rootError and is passed over in the
        // same way.
        const fs::path root = folder.empty() ? fs::path() : fs::canonical(folder, rootError);
        return !rootError && !root.empty() && IsPathStrictlyInside(target, root);
    };
    // Asked first, so a playlist folder that lay inside the preset folder would count as kPresets.
    if (strictlyBelow(mModel.GetDatabasePath()))
    {
        return EEditFolder::kPresets;
    }
    // A playlist's copy is the player's own: it takes edits as well.
    if (strictlyBelow(PlaylistController::GetPlaylistFolder()))
    {
        return EEditFolder::kPlaylists;
    }
    CLog::GetInstance()->Log("preset", 4, "Preset path outside the preset and playlist folders: ", path);
    return EEditFolder::kNone;
}

// A key that cannot be parsed and a key without a row both give an empty path; callers cannot tell
// the two apart.
std::string PresetBrowserController::GetFilePathByKey(const std::string& key)
{
    int64_t value = 0;
    if (!ParseKey(key, value, "GetFilePathByKey"))
    {
        return {};
    }
    SqlText statement("SELECT file_path FROM Preset_Id WHERE key_id = ");
    statement.Int(value);
    std::string path;
    Db().executeToString(statement, path);
    return path;
}

std::string PresetBrowserController::updatePreset(const PresetInfoFields& fields, const std::string& key,
                                                  bool applyComment, const SPresetLinks& links)
{
    // With no view at hand, the path is read here and stands in for the one shown. The later check
    // then notices only a change made between this read and the start of the transaction.
    return updatePreset(fields, SShownPreset{key, GetFilePathByKey(key)}, applyComment, links);
}

// Applies the edited fields to the preset's file and its row, and moves the file when its name or
// pack changes. Returns an empty string on success, otherwise a text that names the preset or file
// and the reason. The checks that can refuse the edit come before the first file is touched, so
// that most refusals need no file to be put back.
std::string PresetBrowserController::updatePreset(const PresetInfoFields& fields, const SShownPreset& shown,
                                                  bool applyComment, const SPresetLinks& links)
{
    const std::string& key = shown.mKey;
    int64_t keyValue = 0;
    if (!ParseKey(key, keyValue, "updatePreset"))
    {
        return "preset " + key + ": it is no longer catalogued";
    }
    if (std::string refused = RefusedName(fields); !refused.empty())
    {
        return refused;
    }
    std::vector<std::string> stored;
    try
    {
        // Every row of the change, its links too, is written in one
        // transaction taken before the row is read and before any file
        // changes: a catalogue another connection holds refuses the change
        // here, with nothing to undo, and no other instance can change the
        // row between the check against the view and the change.
        DatabaseTransaction transaction(Db());
        if (!transaction.HasBegun())
        {
            const std::string named = shown.mFilePath.empty() ? "preset " + key : shown.mFilePath;
            return named + ": " + CatalogueReason(transaction.GetBeginResult());
        }
        if (std::string refused = ReadEditedRow(Db(), keyValue, shown, stored); !refused.empty())
        {
            return refused;
        }
        const std::string located = LocateStoredPreset(stored[0]);
        if (located.empty())
        {
            LogEditError(__LINE__, "updatePreset", "Preset path not exiting. key_id=" + key);
            return stored[0] + ": the file is missing";
        }
        // This overload throws when the path cannot be resolved, and the catch at the end turns
        // that into the returned text. The resolved form is needed for the comparisons with
        // newPath and with the current file below.
        fs::path oldPath = fs::canonical(fs::absolute(located));
        const EEditFolder editFolder = EditFolderOf(oldPath.string());
        if (editFolder == EEditFolder::kNone)
        {
            return oldPath.string() + ": outside the preset folder";
        }
        // Started ahead of the links, so it covers every statement from here to the row update,
        // including a sound designer added on the way. It is asked once more just before the
        // commit.
        const DatabaseFailureWatch rows(Db());
        if (const int linked = WriteLinks(*this, keyValue, links); linked != DatabaseResult::kOk)
        {
            return oldPath.string() + ": " + CatalogueReason(linked);
        }
        // A name given in the fields is looked up or added. Without one the row keeps the key it
        // has, and a stored key that cannot be parsed leaves this empty.
        std::optional<int64_t> soundDesignerKey;
        if (!fields.mSoundDesignerName.empty())
        {
            soundDesignerKey = GetOrAddSoundDesigner(fields.mSoundDesignerName);
        }
        else if (!stored[1].empty())
        {
            int64_t storedKey = 0;
            if (ParseKey(stored[1], storedKey, "updatePreset"))
            {
                soundDesignerKey = storedKey;
            }
        }
        // Read back after WriteLinks, so the file receives the names as the catalogue now holds
        // them. They reach the file only when the matching list was part of the edit.
        std::vector<std::string> characteristics;
        std::vector<std::string> tags;
        GetPresetCharacteristicNames(keyValue, characteristics);
        GetPresetTagNames(keyValue, tags);

        // The whole preset is needed, not just its identity, because the file is written anew in
        // full.
        PresetData preset;
        if (!ReadPresetFile(oldPath.string(), preset, true, true))
        {
            return oldPath.string() + ": the preset cannot be read";
        }
        // Must come before the folder is chosen, since mFactory decides between "Factory" and
        // "User".
        if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
        {
            preset.mId.mFactory = true;
        }
        // Worked out while the old file is still in place, because after a move its path can no
        // longer be resolved through links. An unresolvable current path simply counts as another
        // file.
        std::error_code currentError;
        const bool isCurrent = !mModel.mCurrentFilePath.empty() &&
                               fs::weakly_canonical(mModel.mCurrentFilePath, currentError) == oldPath;

        const std::string& newName = fields.mPresetName;
        const int64_t selectedEntry = mPlaylistController->GetSelectedPresetKey();
        // While a playlist entry is selected the file keeps its name, even when a new preset name
        // is given; the new name still goes into the preset's identity.
        const bool hidden = selectedEntry != -1;
        // The preset's name is the whole file name, with no extension added. Editing "Warm" to
        // "Warm" renames nothing, "Warm" to "Bass" does.
        const bool rename = !newName.empty() && !hidden && oldPath.filename().string() != newName;

        PresetDataId& id = preset.mId;
        const bool packChanged =
            ApplyPresetFields(id, fields, characteristics, tags, applyComment,
                              links.mCharacteristics.has_value(), links.mTags.has_value());
        // The star goes into the file with the row, so that both agree.
        const bool writeFavorite = !fields.mFavorite.empty();
        // An empty mFavorite means the edit does not concern the star, so the value read from the
        // file stays. Any text other than "1" clears it.
        if (writeFavorite)
        {
            id.mFavorite = fields.mFavorite == "1";
        }

        fs::path folder = oldPath.parent_path();
        if (packChanged)
        {
            // For pack "Night" the folder is the preset root, the instrument's full name, "User"
            // or "Factory", then "Night". Without a pack change the file stays in its present
            // folder.
            folder = fs::path(mModel.GetDatabasePath()) /
                     GetInstrumentFullName(static_cast<uint32_t>(id.mInstrumentId)) /
                     (id.mFactory ? "Factory" : "User") / id.mPack;
        }
        const fs::path fileName = rename ? fs::path(newName) : oldPath.filename();
        // Resolved like oldPath, so that comparing the two tells whether the file really moves.
        // The target need not exist yet, which rules out canonical.
        const fs::path newPath = fs::weakly_canonical(fs::absolute(folder / fileName));
        // A playlist's copy stays in its playlist, a catalogued preset in
        // the preset folder.
        if (EditFolderOf(newPath.string()) != editFolder)
        {
            return newPath.string() + (editFolder == EEditFolder::kPlaylists ? ": outside its playlist folder"
                                                                             : ": outside the preset folder");
        }
        // Saving in place finds its own file at newPath, so the check for an existing target
        // applies only to a move.
        const bool moves = newPath != oldPath;
        if (moves && fs::exists(newPath))
        {
            LogEditError(__LINE__, "updatePreset", "Target preset file already exists: " + newPath.string());
            return newPath.string() + ": a preset file of that name already exists";
        }
        // A pack folder made here goes again when the save fails.
        std::optional<fs::path> madeFolder;
        if (packChanged && !fs::exists(newPath.parent_path()))
        {
            std::error_code folderError;
            fs::create_directories(newPath.parent_path(), folderError);
            if (folderError)
            {
                LogEditError(__LINE__, "updatePreset",
                             "updatePreset failed: cannot create " + newPath.parent_path().string() + ": " +
                                 folderError.message());
                return newPath.parent_path().string() + ": " + folderError.message();
            }
            // Set only when this call has made the folder, so a pack folder that was there before
            // is left alone even if it is empty.
            madeFolder = newPath.parent_path();
        }
        const auto removeMadeFolder = [&madeFolder]
        {
            std::error_code ignored;
            // The folder stays when something is still in it, for instance a file that Undo could
            // not take away.
            if (madeFolder && fs::is_empty(*madeFolder, ignored))
            {
                fs::remove(*madeFolder, ignored);
            }
        };
        // The new file is written and verified first; the old one is put
        // aside (both names would list the preset twice), then the row
        // follows. A failure of any step undoes the ones before it.
        PresetFileSteps files;
        std::string failure;
        // SetAside runs only after Write has succeeded and only for a move; when saving in place,
        // Write has already replaced the old file.
        if (!files.Write(newPath.string(), preset, failure) ||
            (moves && !files.SetAside(oldPath.string(), key, failure)))
        {
            LogEditError(__LINE__, "updatePreset", "updatePreset failed: " + failure);
            const std::string left = files.Undo();
            removeMadeFolder();
            // An empty answer from Undo means that everything is back. Otherwise the text after
            // the mark tells the user what was left changed.
            return left.empty() ? failure : failure + kNotUndoneMark + left;
        }
        // The row takes the time from the file itself rather than the moment of the edit, so that
        // the two agree; the edit time serves only when the file's time cannot be read.
        const uint64_t saveTime = ModificationTimeOr(newPath.string(), id.mTimeLastSave);
        // An empty or unreadable key becomes "no value" instead of 0, which would look like a real
        // key.
        auto optionalKey = [this](const std::string& text) -> std::optional<int64_t>
        {
            int64_t value = 0;
            if (!text.empty() && ParseKey(text, value, "updatePreset"))
            {
                return value;
            }
            return std::nullopt;
        };
        // The mWrite flags tell a value to store from one to ignore: with an empty mFavorite
        // field, mFavorite is false here but mWriteFavorite is false as well, so the row's star is
        // not meant to change.
        SRowUpdate update;
        update.mSoundDesignerKey = soundDesignerKey;
        update.mFavorite = fields.mFavorite == "1";
        update.mComment = fields.mComment;
        update.mSaveTime = saveTime;
        update.mMode = id.mMode;
        update.mTypeKey = optionalKey(fields.mTypeKey);
        update.mPackKey = optionalKey(fields.mPackKey);
        update.mVariationKey = optionalKey(fields.mVariationKey);
        update.mName = newName;
        update.mFilePath = newPath.string();
        update.mWriteComment = applyComment;
        update.mWriteFavorite = writeFavorite;
        update.mHidden = hidden;
        UpdatePresetRow(keyValue, update);
        // One failed statement is enough to skip the commit, and its code becomes the reason
        // shown. A failing commit is treated in the same way.
        const int committed = rows.Failed() ? rows.Result() : transaction.Commit();
        if (committed != DatabaseResult::kOk)
        {
            failure = oldPath.string() + ": " + CatalogueReason(committed);
            LogEditError(__LINE__, "updatePreset", "updatePreset failed: " + failure);
            const std::string left = files.Undo();
            removeMadeFolder();
            return left.empty() ? failure : failure + kNotUndoneMark + left;
        }
        // Comes after the commit on purpose: until the row is settled, the file that was put aside
        // is still needed for Undo.
        files.Finish();
        if (isCurrent)
        {
            FollowCurrentPreset(mModel, mPresetManager, id, oldPath.string(), newPath.string());
        }
        return {};
    }
    catch (const std::exception& failure)
    {
        LogEditError(__LINE__, "updatePreset", std::string("updatePreset failed: ") + failure.what());
        // The stored path is known once the row has been read; an exception before that leaves
        // only the key to name the preset.
        return (stored.empty() ? "preset " + key : stored[0]) + ": " + failure.what();
    }
}

// Adds or updates the row for a preset whose file the caller deals with. Returns an empty string
// on success, otherwise only the reason, without the path that the other edits put in front.
std::string PresetBrowserController::WritePresetEntry(const PresetDataId& id, const std::string& path)
{
    try
    {
        DatabaseTransaction transaction(Db());
        if (!transaction.HasBegun())
        {
            return CatalogueReason(transaction.GetBeginResult());
        }
        const DatabaseFailureWatch rows(Db());
        addOrUpdatePreset(id, path, 0, false);
        const int committed = rows.Failed() ? rows.Result() : transaction.Commit();
        return committed == DatabaseResult::kOk ? std::string() : CatalogueReason(committed);
    }
    catch (const std::exception& failure)
    {
        LogEditError(__LINE__, "WritePresetEntry", path + ": " + failure.what());
        return failure.what();
    }
}

// Removes the preset's rows together with its file. The path is the one the caller was shown, and
// the row must still hold it. An empty path matches a row that has no file; then only the rows go.
// Returns an empty string on success.
std::string PresetBrowserController::DeletePreset(const std::string& key, const std::string& path)
{
    int64_t keyValue = 0;
    if (!ParseKey(key, keyValue, "DeletePreset"))
    {
        return "preset " + key + ": it is no longer catalogued";
    }
    const std::string named = path.empty() ? "preset " + key : path;
    if (!path.empty() && !IsInsidePresetRoot(path))
    {
        LogEditError(__LINE__, "DeletePreset",
                     "Failed to remove preset " + key + " with error : outside the preset folder");
        return named + ": outside the preset folder";
    }
    try
    {
        // Always one transaction: the population task writes through its own
        // connection, and a failed file removal must keep every row. A row
        // that cannot go keeps its file.
        DatabaseTransaction transaction(Db());
        if (!transaction.HasBegun())
        {
            // Thrown rather than returned, so that the catch below logs it and puts the preset's
            // name in front, as for the other failures.
            throw std::runtime_error(CatalogueReason(transaction.GetBeginResult()));
        }
        // Only the preset the caller named goes: not another one that took
        // its key, nor anything once its row has gone.
        int checked = DatabaseResult::kOk;
        if (CheckShownRow(Db(), keyValue, path, checked) != EShownRow::kShown)
        {
            // A statement that failed also reports the row as gone, so its error is told first;
            // calling it a change made elsewhere would be wrong.
            if (checked != DatabaseResult::kOk)
            {
                throw std::runtime_error(CatalogueReason(checked));
            }
            LogEditError(__LINE__, "DeletePreset",
                         "Failed to remove preset " + key + " with error : its row no longer names " + path);
            return ChangedElsewhere(key, path);
        }
        // The file is put aside under a hidden name first, until the rows are
        // gone for good, and comes back when they stay.
        PresetFileSteps files;
        std::error_code status;
        // Looks at a link itself, not at what it points to, so a link whose target is missing
        // still counts as present. The default status for an empty path counts as not existing.
        const fs::file_status found = path.empty() ? fs::file_status() : fs::symlink_status(path, status);
        if (fs::is_directory(found))
        {
            throw std::runtime_error("a folder, not a preset file");
        }
        std::string failure;
        if (fs::exists(found) && !files.SetAside(path, key, failure))
        {
            // Only the text after the last ": " is kept, because the catch adds the path again.
            throw std::runtime_error(failure.substr(failure.rfind(": ") + 2));
        }
        const int result = DeletePresetRows(keyValue);
        // The commit is tried only when the rows could be deleted; either failure brings the file
        // back.
        const int committed = result != DatabaseResult::kOk ? result : transaction.Commit();
        if (committed != DatabaseResult::kOk)
        {
            const std::string left = files.Undo();
            throw std::runtime_error(CatalogueReason(committed) +
                                     (left.empty() ? "" : kNotUndoneMark + left));
        }
        files.Finish();
        return {};
    }
    catch (const std::exception& failure)
    {
        LogEditError(__LINE__, "DeletePreset",
                     "Failed to remove preset " + key + " with error : " + failure.what());
        return named + ": " + failure.what();
    }
}

// Expects the caller's transaction, because a failure part way through leaves some of the
// statements done. Stops at the first failing statement and returns its result.
int PresetBrowserController::DeletePresetRows(int64_t key)
{
    // Playlist entries are kept and lose only their link to the preset; -1 marks them as having
    // none.
    SqlText playlists("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = ");
    playlists.Int(key);
    int result = Db().execute(playlists);
    // The row in Preset_Id goes last, after the rows that refer to it.
    const SqlText deletions[] = {SqlText("DELETE FROM Preset_Characteristics WHERE preset_key ="),
                                 SqlText("DELETE FROM Preset_ProductIds WHERE preset_key ="),
                                 SqlText("DELETE FROM Preset_Tags WHERE preset_key ="),
                                 SqlText("DELETE FROM Preset_Metadata WHERE preset_key ="),
                                 SqlText("DELETE FROM Preset_Id WHERE key_id =")};
    // Copied on purpose: the key is appended to the copy, while the array itself is const.
    for (SqlText statement : deletions)
    {
        if (result != DatabaseResult::kOk)
        {
            break;
        }
        statement.Int(key);
        result = Db().execute(statement);
    }
    return result;
}

std::string PresetBrowserController::DeletePresetByKey(const std::string& key)
{
    return DeletePreset(key, GetFilePathByKey(key));
}

// Uses the catalogue row when one names this path, and otherwise deletes just the file. Returns an
// empty string only when something was deleted.
std::string PresetBrowserController::DeletePresetByPath(const std::string& path)
{
    SqlText select("SELECT key_id FROM Preset_Id WHERE file_path=");
    select.Text(path);
    std::string key;
    Db().executeToString(select, key);
    if (key.empty())
    {
        // No row: only the file goes, when it lies below the root.
        bool removed = false;
        if (!path.empty() && IsInsidePresetRoot(path))
        {
            std::error_code error;
            // A file that is not there gives false without an error, which leads to the "no such
            // preset file" answer below.
            removed = fs::remove(path, error);
            if (error)
            {
                LogEditError(__LINE__, "DeletePresetByPath",
                             "Failed to remove preset file " + path + " with error : " + error.message());
                return path + ": " + error.message();
            }
        }
        if (!removed)
        {
            LogEditError(__LINE__, "DeletePresetByPath", "No preset to remove at " + path);
            return path.empty() ? std::string("no catalogued file holds it, so nothing was deleted")
                                : path + ": no such preset file, so nothing was deleted";
        }
        return {};
    }
    return DeletePreset(key, path);
}

// Deletes the pack's presets one by one, each in its own transaction, so one failure does not keep
// the others from going. An instrumentFilter of 1 accepts presets of every instrument; any other
// value must equal the preset's instrument. Returns one text for each thing that was kept.
std::vector<std::string> PresetBrowserController::DeletePackPresets(const std::string& pack,
                                                                    int32_t instrumentFilter)
{
    std::vector<std::string> failures;
    for (const PresetDataId& id : GetPresetsOfPack(2, pack, 2, "", 45))
    {
        if (instrumentFilter == 1 || id.mInstrumentId == instrumentFilter)
        {
            std::string failure = DeletePresetByPath(GetFilePathOfPreset(id));
            if (!failure.empty())
            {
                failures.push_back(std::move(failure));
            }
        }
    }
    // The description sits directly in the preset folder: pack "Night" has "Night.json" there.
    const std::string description = AppendPath(mModel.GetDatabasePath(), pack + ".json");
    std::error_code error;
    // The description stays while presets of the pack do.
    if (failures.empty() && fs::exists(description, error) && IsInsidePresetRoot(description))
    {
        fs::remove(description, error);
        if (error)
        {
            LogEditError(__LINE__, "DeletePackPresets",
                         "Failed to remove " + description + " with error : " + error.message());
            failures.push_back(description + ": " + error.message());
        }
    }
    return failures;
}

void PresetBrowserController::DeleteUserPack(const std::string& pack)
{
    // The name later becomes part of a file path, so it must be a plain visible one. "Factory" is
    // refused outright.
    if (pack == "Factory" || !IsVisibleName(pack))
    {
        return;
    }
    const std::vector<std::string> packs = GetPackNames(2);
    // Only a pack the catalogue lists is deleted, so an unknown name ends here without touching a
    // file.
    if (std::find(packs.begin(), packs.end(), pack) == packs.end())
    {
        return;
    }
    const std::vector<std::string> failures = DeletePackPresets(pack, GetThisInstrumentId());
    // The clean-up runs even after failures, since part of the pack may be gone. The list is
    // filtered again before the message appears, so it already shows what was kept.
    RemoveUnusedReferences(true);
    UpdateSmartFilledControllers(true);
    filterResultList(true, true);
    ReportEditFailures("Pack not deleted",
                       "The pack " + pack + " was not deleted whole; these are kept:", failures);
}

// Shows the collected failures as one message, a line for each. No failures means no message.
void PresetBrowserController::ReportEditFailures(const std::string& title, const std::string& intro,
                                                 const std::vector<std::string>& failures)
{
    // Without an editor the log lines the operations wrote are all.
    if (failures.empty() || mPresetToolbar == nullptr)
    {
        return;
    }
    std::string text = intro;
    for (const std::string& failure : failures)
    {
        text += "\n" + failure;
    }
    mPresetToolbar->ShowMessage(title, text);
}

bool PresetBrowserController::SetFavorite(const std::string& key, bool favorite, std::string& failure)
{
    return SetFavorite(SShownPreset{key, GetFilePathByKey(key)}, favorite, failure);
}

// Writes the star to the file and then to the row, both while the transaction is held. Returns
// false with the reason in failure; on success failure is left alone. The rows in memory are not
// touched here, SetShownFavorites updates them.
bool PresetBrowserController::SetFavorite(const SShownPreset& shown, bool favorite, std::string& failure)
{
    const std::string& key = shown.mKey;
    const std::string& path = shown.mFilePath;
    int64_t keyValue = 0;
    if (path.empty() || !ParseKey(key, keyValue, "SetFavorite"))
    {
        CLog::GetInstance()->Log("preset", 4,
                                 "[PresetBrowserController::SetFavorite] Cannot read preset " + path);
        failure = "preset " + key + ": it is no longer catalogued";
        return false;
    }
    // The row is checked against the view and changed in one transaction,
    // with the file written in between.
    DatabaseTransaction transaction(Db());
    if (!transaction.HasBegun())
    {
        failure = path + ": " + CatalogueReason(transaction.GetBeginResult());
        CLog::GetInstance()->Log("preset", 4, "[PresetBrowserController::SetFavorite] Cannot write preset ",
                                 failure);
        return false;
    }
    int checked = DatabaseResult::kOk;
    if (CheckShownRow(Db(), keyValue, path, checked) != EShownRow::kShown)
    {
        CLog::GetInstance()->Log("preset", 4, "[PresetBrowserController::SetFavorite] Cannot write preset ",
                                 path, ": its row no longer names it");
        failure = checked != DatabaseResult::kOk ? path + ": " + CatalogueReason(checked)
                                                 : ChangedElsewhere(key, path);
        return false;
    }
    PresetData preset;
    if (!ReadPresetFile(path, preset, true, true))
    {
        CLog::GetInstance()->Log("preset", 4,
                                 "[PresetBrowserController::SetFavorite] Cannot read preset " + path);
        failure = path + ": the preset cannot be read";
        return false;
    }
    // The file first (written through a temporary file, so it holds either
    // state whole), then the row, so that both always agree.
    const bool factory = preset.mId.mFactory;
    // A factory preset's own file is not rewritten: its star goes into a separate file whose path
    // is derived from the preset's. That is also the path PresetFileSteps has to guard, so Undo
    // restores the right file.
    const std::string written = factory ? GetPresetFactoryModifiedFilePath(path) : path;
    auto write = [&](bool value, std::string& reason)
    {
        preset.mId.mFavorite = value;
        return factory ? WritePresetFactoryModifiedFile(path, preset.mId, reason)
                       : WritePresetFile(path, preset, reason);
    };
    // The bytes it replaces are kept: a row that cannot follow takes the
    // file back to them.
    PresetFileSteps files;
    // The steps object is given the path and a function that does the writing, so it can keep the
    // old bytes before the function runs.
    if (!files.Write(
            written, [&](std::string& reason) { return write(favorite, reason); }, failure))
    {
        CLog::GetInstance()->Log("preset", 4, "[PresetBrowserController::SetFavorite] Cannot write preset ",
                                 failure);
        return false;
    }
    SqlText update("UPDATE Preset_Id SET favorite = ");
    update.Int(favorite ? 1 : 0) << " WHERE key_id = ";
    update.Int(keyValue);
    int updated = Db().execute(update);
    if (updated == DatabaseResult::kOk)
    {
        // The commit belongs to the outcome as well: if it fails after a good update, the file
        // goes back just as for a failed statement.
        updated = transaction.Commit();
    }
    if (updated != DatabaseResult::kOk)
    {
        // The row keeps the old state: so does the file.
        const std::string left = files.Undo();
        failure = written + ": " + CatalogueReason(updated) + (left.empty() ? "" : kNotUndoneMark + left);
        return false;
    }
    files.Finish();
    return true;
}

// Looks up every path before the first change, then treats the result like presets shown in a
// list.
bool PresetBrowserController::SetFavorites(const std::vector<std::string>& keys, bool favorite)
{
    std::vector<SShownPreset> shown;
    shown.reserve(keys.size());
    for (const std::string& key : keys)
    {
        shown.push_back({key, GetFilePathByKey(key)});
    }
    return SetShownFavorites(shown, favorite);
}

// Marks each preset on its own, so some may succeed while others fail; false means at least one
// failed. An empty list counts as success.
bool PresetBrowserController::SetShownFavorites(const std::vector<SShownPreset>& shown, bool favorite)
{
    std::vector<std::string> failures;
    for (const SShownPreset& preset : shown)
    {
        std::string failure;
        if (!SetFavorite(preset, favorite, failure))
        {
            failures.push_back(failure);
            continue;
        }
        int64_t keyValue = 0;
        // SetFavorite has just accepted the same key, so parsing cannot fail here and the result
        // is not checked.
        ParseKey(preset.mKey, keyValue, "SetFavorites");
        // The loop does not stop at the first match, so every result row with this key shows the
        // new star.
        for (SPresetResultRow& row : mModel.mResultRows)
        {
            if (row.mKey == keyValue)
            {
                row.mId.mFavorite = favorite;
            }
        }
    }
    if (failures.empty())
    {
        SetFavoriteOnSelectedRows(favorite);
        return true;
    }
    // One stale preset is enough to filter the list anew, which covers the refresh in the other
    // branch too.
    if (std::any_of(failures.begin(), failures.end(), WasChangedElsewhere))
    {
        // Another instance changed what the list shows: it is read again.
        filterResultList(true, true);
    }
    else if (mBrowserView != nullptr)
    {
        // The rows show their presets' state again: a star the user switched
        // for a preset that failed is set back.
        mBrowserView->RefreshResultList(false);
    }
    // The milder message is used only if every failure was fully undone; a single file left
    // changed selects the other one.
    const bool undone = std::all_of(failures.begin(), failures.end(), WasUndone);
    ReportEditFailures("Favourite not saved",
                       undone ? "The favourite could not be saved, so it is left as it was:"
                              : "The favourite could not be saved, and not everything could be put back:",
                       failures);
    return false;
}

void PresetBrowserController::SetFavoriteOnSelectedRows(bool favorite)
{
    if (mBrowserView != nullptr)
    {
        mBrowserView->SetFavoriteOnSelectedRows(favorite);
    }
}

// Takes the first row from start onwards that has a file and makes it current. If there is none,
// or start is negative, the selection stays as it was, so callers read mSelectedRow afterwards.
// Rows are fetched one at a time as the walk reaches them.
void PresetBrowserController::SelectNextPresetWithFile(int32_t start)
{
    if (start < 0)
    {
        return;
    }
    for (std::size_t row = static_cast<std::size_t>(start); row < mModel.mResultRows.size(); ++row)
    {
        mModel.EnsureRows(row, row + 1);
        if (!mModel.mResultRows[row].mFilePath.empty())
        {
            const SPresetResultRow found = mModel.mResultRows[row];
            mModel.SetCurrentPreset(found.mId, found.mFilePath, static_cast<int32_t>(row));
            return;
        }
    }
}

// The same walk towards row 0. A start outside the list, also any start in an empty list, changes
// nothing.
void PresetBrowserController::SelectPreviousPresetWithFile(int32_t start)
{
    if (start < 0 || static_cast<std::size_t>(start) >= mModel.mResultRows.size())
    {
        return;
    }
    for (int32_t row = start; row >= 0; --row)
    {
        // The rows before this one are read with it.
        const std::size_t at = static_cast<std::size_t>(row);
        // Reading a window that ends at this row spares the backward walk a read for each row.
        // With mWindowRows at 100, row 250 asks for rows 151 to 250, and row 40 for 0 to 40.
        mModel.EnsureRows(at >= mWindowRows ? at + 1 - mWindowRows : 0, at + 1);
        const SPresetResultRow& candidate = mModel.mResultRows[static_cast<std::size_t>(row)];
        if (!candidate.mFilePath.empty())
        {
            const SPresetResultRow found = candidate;
            mModel.SetCurrentPreset(found.mId, found.mFilePath, row);
            return;
        }
    }
}

// Steps forward and returns the selected row, or -1 when the list has no further row or the
// playlist does the stepping. Of three rows with the last one current, 2 + 1 reaches the count, so
// the result is -1 and the selection stays.
int32_t PresetBrowserController::SelectNextResult()
{
    // The row count below is only meaningful once the results are up to date.
    EnsureResults();
    const auto rowCount = static_cast<int32_t>(mModel.mResultRows.size());
    if (mModel.mCurrentId.mName.empty() && rowCount > 0)
    {
        SelectNextPresetWithFile(0);
        return 0;
    }
    if (mPlaylistController->GetCurrentEntry() >= 0)
    {
        // The playlist loads the entry it steps onto.
        mPlaylistController->SelectNextEntry();
        return -1;
    }
    // A current preset that the present filter hides is not found; stepping then starts again from
    // the top of the list.
    const int32_t found = FindPresetInResults(mModel.mCurrentId, mModel.mSelectedRow);
    if (found == -1)
    {
        if (rowCount == 0)
        {
            return -1;
        }
        SelectNextPresetWithFile(0);
        return 0;
    }
    if (found + 1 >= rowCount)
    {
        return -1;
    }
    SelectNextPresetWithFile(found + 1);
    return mModel.mSelectedRow;
}

// The counterpart of SelectNextResult. At row 0 it returns -1 instead of wrapping round to the
// end, and a preset that is not in the list leads to the top, as when stepping forward.
int32_t PresetBrowserController::SelectPreviousResult()
{
    EnsureResults();
    const auto rowCount = static_cast<int32_t>(mModel.mResultRows.size());
    // Without a selection both directions start at the first row that has a
    // file (a backward walk from row 0 would find none when row 0 has none).
    if (mModel.mCurrentId.mName.empty() && rowCount > 0)
    {
        SelectNextPresetWithFile(0);
        return 0;
    }
    if (mPlaylistController->GetCurrentEntry() >= 0)
    {
        mPlaylistController->SelectPreviousEntry();
        return -1;
    }
    const int32_t found = FindPresetInResults(mModel.mCurrentId, mModel.mSelectedRow);
    if (found > 0)
    {
        SelectPreviousPresetWithFile(found - 1);
        // If no earlier row has a file, the walk changes nothing and this is still the old row.
        return mModel.mSelectedRow;
    }
    if (found == 0 || rowCount == 0)
    {
        return -1;
    }
    SelectNextPresetWithFile(0);
    return 0;
}

// Forgets the current preset first and then takes the highlight off the list, where -1 stands for
// no row. Without a browser window only the model changes.
void PresetBrowserController::ClearCurrentPreset()
{
    mModel.ResetCurrentPreset();
    if (mBrowserView != nullptr)
    {
        mBrowserView->SelectResultRow(-1, true);
    }
}

} // namespace Vantrel::JuceVantrelLib
