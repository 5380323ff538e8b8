/*
 * Copies a module's live data into a project folder and swaps a project's copy back in, so that a
 * load can be undone or settled after a cut-off. A restore stages the copy beside the live data,
 * sets the live data aside under a second suffix, then renames the copy into place. The restored
 * flag and the set-aside path then stay in the module until the swap is either kept or put back.
 * If the process stops in between, the names left on disk tell how far the swap got, and the
 * settling functions work from them. The playlist module supplies the path, save and reload steps
 * for this sequence.
 */
#include "wrapperlib/VST3/ProjectModule.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "basictools/logger/CLog.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

namespace
{

std::function<void(const std::string&)>& CopyHook()
{
    // Built on first use and empty by default, so the copy loop tests it before each call.
    static std::function<void(const std::string&)> hook;
    return hook;
}

CLog& Log()
{
    return *CLog::GetInstance();
}

bool Exists(const std::string& path)
{
    // The link itself is examined, not its target, so a dangling link counts as present. A status
    // that cannot be read counts as absent.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A start makes the playlist folder when none is there, empty: one so made
// holds nothing of the player's, and a rename onto it replaces it.
bool IsEmptyFolder(const std::string& path)
{
    // The error is tested last because is_empty sets it: a folder that cannot be read is not
    // called empty, and HoldsData then treats it as data to preserve.
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error) && !error;
}

bool HoldsData(const std::string& path)
{
    return Exists(path) && !IsEmptyFolder(path);
}

// Beside the live folder, not in it, so that no playlist lists it, under a
// name that says what it is and when it was kept.
std::string KeptFolderPath(const std::string& live)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = (fs::path(live).parent_path() / (std::string(kKeptPrefix) + stamp)).string();
    std::string kept = base;
    // The stamp has a resolution of one second, so two folders kept within the same second would
    // collide. The second gets "-1" after the stamp, the next "-2".
    for (int n = 1; Exists(kept); ++n)
    {
        kept = base + "-" + std::to_string(n);
    }
    return kept;
}

// The data set aside back in the live folder's place (keep: it goes), and
// the staged copy gone. A live folder known to be the copy swapped in goes
// too; any other that holds data is kept beside under a name of its own,
// never removed, and logged.
bool SettleSwapAt(const std::string& live, bool keep, bool liveIsCopy, std::string& failure)
{
    // Both names are siblings of the live path, so the swap is a matter of renames within one
    // parent folder.
    const std::string staged = live + kStagedSuffix;
    const std::string previous = live + kPreviousSuffix;
    std::error_code error;
    if (keep)
    {
        fs::remove_all(previous, error);
    }
    else if (Exists(previous))
    {
        // With no staged copy left, the second rename of the load was completed, so the live data
        // is the copy and may go. If a staged copy is still there, the live data came from
        // somewhere else and takes the branch below.
        if (HoldsData(live) && liveIsCopy && !Exists(staged))
        {
            // Under the staged name first, so that a stop between the two
            // renames is still undone next time.
            fs::rename(live, staged, error);
        }
        else if (HoldsData(live))
        {
            const std::string kept = KeptFolderPath(live);
            fs::rename(live, kept, error);
            if (!error)
            {
                Log().Log("internal", 3, "The playlist folder ", live, " is kept as ", kept,
                          ": the data an interrupted project load set aside goes back in its place");
            }
        }
        // When the live data could not be moved out of the way, the set-aside data stays under its
        // own name and the error is reported, so a later call can try again.
        if (!error)
        {
            fs::rename(previous, live, error);
        }
    }
    // The staged name may hold the former live data by now. It is removed once the set-aside data
    // is back; after a failed rename it stays, and the next call finds both names.
    if (!error)
    {
        fs::remove_all(staged, error);
    }
    if (error)
    {
        failure = live + ": " + error.message();
        return false;
    }
    return true;
}

std::string LastComponent(const std::string& path)
{
    // A trailing slash gives an empty filename, so the parent is taken: "/a/b/" and "/a/b" both
    // yield "b".
    fs::path p(path);
    if (p.filename().empty())
    {
        p = p.parent_path();
    }
    return p.filename().string();
}

// "file: reason" for a file-system error, the message for any other.
std::string DescribeFailure(const std::exception& failure)
{
    const auto* fileError = dynamic_cast<const fs::filesystem_error*>(&failure);
    if (fileError == nullptr)
    {
        return failure.what();
    }
    const std::string reason = fileError->code().message();
    return fileError->path1().empty() ? reason : fileError->path1().string() + ": " + reason;
}

} // namespace

void SetCopyHookForTesting(std::function<void(const std::string&)> hook)
{
    CopyHook() = std::move(hook);
}

// Copies a tree into a destination that must not exist yet, and throws on the first failure. What
// was copied up to then is left behind, so cleaning up is the caller's task, as the restore does
// with its staged folder.
void CopyDirectoryRecursive(const std::string& source, const std::string& destination)
{
    std::error_code error;
    if (!fs::is_directory(source, error))
    {
        throw std::runtime_error("Source directory " + source + " does not exist or is not a directory");
    }
    if (fs::exists(fs::symlink_status(destination, error)))
    {
        throw std::runtime_error("Destination directory " + destination + " already exists");
    }
    if (!fs::create_directory(destination))
    {
        throw std::runtime_error("Cannot create destination directory " + destination);
    }
    const fs::path root(source);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        // The path below the root is kept: with root "/a/src", the entry "/a/src/x/y" goes to
        // "x/y" under the destination. A folder is visited before its content, so the target's
        // parent is there already.
        const fs::path target = fs::path(destination) / it->path().lexically_relative(root);
        if (CopyHook())
        {
            CopyHook()(target.string());
        }
        // The type is read without following links, so a link is recreated as a link and not
        // replaced by what it points to.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
        {
            fs::copy_symlink(it->path(), target);
        }
        else if (fs::is_directory(status))
        {
            fs::create_directory(target, it->path());
        }
        else if (fs::is_regular_file(status))
        {
            fs::copy_file(it->path(), target, fs::copy_options::none);
        }
        else
        {
            throw fs::filesystem_error("cannot copy a special file", it->path(), target,
                                       std::make_error_code(std::errc::operation_not_supported));
        }
    }
}

bool IProjectModule::SaveToProject(const std::string& projectFolder, std::string& failure)
{
    // The archive would otherwise keep as saved what the live data lacks.
    if (!SaveData(failure))
    {
        Log().Log("internal", 3, "Cannot save project: ", failure);
        return false;
    }
    // Taken after the save, so the copy below includes what SaveData has just written.
    const std::string source = GetDataPath();
    std::error_code error;
    if (!fs::exists(source, error) || !fs::exists(projectFolder, error))
    {
        Log().Log("internal", 3, "Cannot save project: Cannot copy ", source);
        failure = (fs::exists(source, error) ? projectFolder : source) + ": not found";
        return false;
    }
    std::string reason;
    try
    {
        if (fs::is_directory(source))
        {
            // A folder is stored under its own last name and a file under GetFileName. The folder
            // copy refuses a destination that exists, so the project folder must not hold that
            // name yet.
            CopyDirectoryRecursive(source, (fs::path(projectFolder) / LastComponent(source)).string());
        }
        else if (!JuceVantrelLib::CopyFileAtomically(
                     source, (fs::path(projectFolder) / GetFileName()).string(), reason))
        {
            Log().Log("internal", 3, "Cannot save project: Cannot copy ", source, " - ", reason);
            failure = source + ": " + reason;
            return false;
        }
    }
    catch (const fs::filesystem_error& copyError)
    {
        Log().Log("internal", 3, "Cannot save project: Cannot copy ", source, " - ", copyError.what());
        failure = DescribeFailure(copyError);
        return false;
    }
    return true;
}

// An empty GetFileName marks a module whose data is a folder, and the copy must be of the matching
// kind. A symbolic link counts as neither.
bool IProjectModule::HasProjectCopy(const std::string& copyPath)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(copyPath, error);
    return GetFileName().empty() ? fs::is_directory(status) : fs::is_regular_file(status);
}

// Swaps the project's copy in for the live data and remembers what was there before. After success
// the caller ends the swap with KeepRestored or PutBackPrevious; on failure the restored flag
// stays unset, so PutBackPrevious has nothing to undo.
bool IProjectModule::RestoreFromProject(const std::string& copyPath, std::string& failure)
{
    // An earlier restore still open is accepted first. Its set-aside data would otherwise occupy
    // the name this restore needs.
    KeepRestored();
    const std::string target = GetDataPath();
    std::error_code error;
    const bool folderCopy = fs::is_directory(fs::symlink_status(copyPath, error));
    // The folder route is taken when the live data is a folder, or when nothing is live and the
    // copy is a folder. Everything else is handled as a single file further down.
    if (fs::is_directory(target, error) || (!fs::exists(fs::symlink_status(target, error)) && folderCopy))
    {
        if (!folderCopy)
        {
            failure = LastComponent(copyPath) + ": not found in the concert";
            return false;
        }
        const std::string staged = target + kStagedSuffix;
        const std::string previous = target + kPreviousSuffix;
        // Data set aside by a load that was cut off goes only once a start
        // has settled that load.
        if (Exists(previous))
        {
            failure = previous + " still holds the data an interrupted load set aside";
            Log().Log("internal", 3, "Error while restoring project file: ", failure);
            return false;
        }
        bool movedAside = false;
        try
        {
            // Leftovers go first, as the copy refuses an existing destination. The long copy, the
            // step most likely to fail, runs while the live folder is still untouched; two renames
            // follow.
            fs::remove_all(staged);
            CopyDirectoryRecursive(copyPath, staged);
            if (fs::exists(fs::symlink_status(target, error)))
            {
                fs::rename(target, previous);
                movedAside = true;
            }
            fs::rename(staged, target);
        }
        catch (const std::exception& restoreError)
        {
            // The live folder stays as it was, or is put back.
            failure = DescribeFailure(restoreError);
            // The old folder goes back only if it was moved and its place is still free, which is
            // the case when the second rename failed.
            if (movedAside && !fs::exists(fs::symlink_status(target, error)))
            {
                fs::rename(previous, target, error);
                if (error)
                {
                    failure += "; the previous content is kept in " + previous;
                }
            }
            fs::remove_all(staged, error);
            Log().Log("internal", 3, "Error while restoring project file: ", restoreError.what());
            return false;
        }
        mRestored = true;
        // An empty path records that nothing was live before, so undoing the swap means leaving
        // nothing there.
        mPrevious = movedAside ? previous : std::string();
        return true;
    }
    // Through a checked temporary file: a failed copy keeps the live file.
    std::string reason;
    const std::string previous = target + kPreviousSuffix;
    const bool hadFile = fs::is_regular_file(fs::symlink_status(target, error));
    // A second name for the live file costs no space: the restore's rename
    // replaces the name, never the bytes.
    if (hadFile)
    {
        // A hard link cannot be created over an existing name, so an old one is removed first. Its
        // error is cleared so that the test below sees the result of the link alone.
        fs::remove(previous, error);
        error.clear();
        fs::create_hard_link(target, previous, error);
    }
    // Where the file system refuses hard links, a real copy takes the link's place. Without
    // either, the restore stops before the live file is touched.
    if (hadFile && error && !JuceVantrelLib::CopyFileAtomically(target, previous, reason))
    {
        Log().Log("internal", 3, "Error while restoring project file: ", reason);
        failure = previous + ": " + reason;
        return false;
    }
    if (!JuceVantrelLib::CopyFileAtomically(copyPath, target, reason))
    {
        Log().Log("internal", 3, "Error while restoring project file: ", reason);
        failure = target + ": " + reason;
        // The live file was not replaced, so its second name is no longer needed.
        if (hadFile)
        {
            fs::remove(previous, error);
        }
        return false;
    }
    mRestored = true;
    mPrevious = hadFile ? previous : std::string();
    return true;
}

// Accepts the last restore: the set-aside data is deleted and the module is told through
// RestoreKept. With no restore open it does nothing and returns true. False means the old data
// could not be removed; the restore itself still stands.
bool IProjectModule::KeepRestored(bool sameConcert)
{
    std::error_code error;
    const bool restored = mRestored;
    if (mRestored && !mPrevious.empty())
    {
        fs::remove_all(mPrevious, error);
        if (error)
        {
            Log().Log("internal", 3, "Cannot remove the previous project data ", mPrevious, ": ",
                      error.message());
        }
    }
    // The state is cleared before the notification, so RestoreKept runs with the swap already
    // closed.
    mRestored = false;
    mPrevious.clear();
    if (restored)
    {
        RestoreKept(sameConcert);
    }
    return !error;
}

// Undoes the last restore while it is still open, and returns true at once when there is none.
// Either way the module forgets the swap, so a second call does nothing.
bool IProjectModule::PutBackPrevious(std::string& failure)
{
    if (!mRestored)
    {
        return true;
    }
    const std::string target = GetDataPath();
    // Under the staged copy's name until the data before is back: a start
    // that finds it knows the swap is being undone.
    const std::string displaced = target + kStagedSuffix;
    std::error_code error;
    fs::remove_all(displaced, error);
    error.clear();
    if (fs::exists(fs::symlink_status(target, error)))
    {
        fs::rename(target, displaced, error);
    }
    if (!error && !mPrevious.empty())
    {
        fs::rename(mPrevious, target, error);
        if (error)
        {
            // The restored data returns to the live name so that the place is not left empty. A
            // separate error object keeps the first failure for the message.
            std::error_code back;
            fs::rename(displaced, target, back);
        }
    }
    if (error)
    {
        failure = target + " could not be put back (" + error.message() + ")" +
                  (mPrevious.empty() ? std::string() : ": it is kept as " + mPrevious);
        Log().Log("internal", 4, "Cannot put back the project data: ", failure);
        mRestored = false;
        mPrevious.clear();
        return false;
    }
    fs::remove_all(displaced, error);
    mRestored = false;
    mPrevious.clear();
    return true;
}

// Reads the stage of a swap from the names on disk. A staged name means the swap was not completed
// or is being undone, so it is tested first: after a stop between the two renames, both names
// exist and the answer is kNotMade.
ESwapStage FindSwapStage(const std::string& live, bool hadLive)
{
    if (Exists(live + kStagedSuffix))
    {
        return ESwapStage::kNotMade;
    }
    if (Exists(live + kPreviousSuffix))
    {
        return ESwapStage::kMade;
    }
    // With neither name left, data that existed before has been kept or put back already. If there
    // was none before, data in the live place must be the copy, while a missing or empty folder
    // means no swap.
    if (hadLive)
    {
        return ESwapStage::kSettled;
    }
    return HoldsData(live) ? ESwapStage::kMade : ESwapStage::kNotMade;
}

bool SettleSwap(const std::string& live, bool keep, std::string& failure)
{
    return SettleSwapAt(live, keep, true, failure);
}

void SettleUnrecordedSwap(const std::string& live)
{
    // Read beforehand, because settling renames the set-aside data away and the log line below
    // depends on it.
    const bool setAside = Exists(live + kPreviousSuffix);
    std::string failure;
    // Nothing says which of the two folders is right: the live one is kept.
    if (!SettleSwapAt(live, false, false, failure))
    {
        Log().Log("internal", 4, "Cannot put back the data an interrupted project load set aside: ", failure);
    }
    else if (setAside)
    {
        Log().Log("internal", 3, "The data an interrupted project load set aside is back in ", live);
    }
}

PlaylistProjectModule::PlaylistProjectModule(const std::string& baseFolder,
                                             JuceVantrelLib::IPlaylistController& playlists)
    : IProjectModule(baseFolder), mPlaylists(playlists)
{
}

bool PlaylistProjectModule::ReloadData(std::string& failure)
{
    // The playlist calls report failure as text, so an empty string means success.
    failure = mPlaylists.ReloadProjectPlaylistFile();
    return failure.empty();
}

void PlaylistProjectModule::RestoreKept(bool sameConcert)
{
    mPlaylists.ConcertReplaced(sameConcert);
}

void PlaylistProjectModule::ConcertChangedElsewhere()
{
    mPlaylists.ConcertChangedElsewhere();
}

bool PlaylistProjectModule::CanRestore(std::string& failure)
{
    failure = mPlaylists.CheckPlaylistsReplaceable();
    return failure.empty();
}

bool PlaylistProjectModule::SaveData(std::string& failure)
{
    // The edited preset is saved before the playlist file, and a failure here ends the save with
    // that file unwritten.
    failure = mPlaylists.SaveEditedLivePreset();
    if (!failure.empty())
    {
        return false;
    }
    if (!mPlaylists.SaveToFile(true))
    {
        const std::string reason = mPlaylists.GetConcertFailure();
        failure = reason.empty() ? std::string("the playlist file could not be written") : reason;
        return false;
    }
    return true;
}

std::string PlaylistProjectModule::GetDataPath()
{
    // The data is the whole folder around the playlist file, so saving and restoring take
    // everything stored beside it as well.
    return fs::path(JuceVantrelLib::PlaylistController::GetPlaylistConfFile()).parent_path().string();
}

} // namespace Vantrel::WrapperLib
