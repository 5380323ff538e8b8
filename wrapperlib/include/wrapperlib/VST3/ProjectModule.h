#pragma once

#include <functional>
#include <string>

namespace Vantrel::JuceVantrelLib
{
class IPlaylistController;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

// One kind of data that a project carries: it knows its live file or
// folder, writes its running state there, copies it into a project folder
// and back, and reads it again after a project load.
class IProjectModule
{
public:
    explicit IProjectModule(const std::string& baseFolder) : mBaseFolder(baseFolder) {}
    virtual ~IProjectModule() = default;

    // Reads the restored live data back into the running state; false, with
    // the reason in failure, when it was not taken in (the running state is
    // then still the one before).
    virtual bool ReloadData(std::string& failure) = 0;
    // Whether the live data can be replaced now; false, with the reason in
    // failure, before anything is moved.
    virtual bool CanRestore(std::string& /*failure*/) { return true; }
    // Writes the running state to the live data; false, with the reason in
    // failure, when it could not be written whole.
    virtual bool SaveData(std::string& failure) = 0;
    // The live file or folder (a folder without a trailing separator).
    virtual std::string GetDataPath() = 0;
    // The name of a single live file inside a project; "" for a folder.
    virtual std::string GetFileName() = 0;

    // Writes the running state and copies the live data into the folder;
    // false, with the file and the reason in failure, when the copy is not
    // whole. The errors of CopyDirectoryRecursive's own checks pass through.
    bool SaveToProject(const std::string& projectFolder, std::string& failure);
    // Whether the unpacked project holds this module's copy: a folder for a
    // module of a folder, a file otherwise.
    bool HasProjectCopy(const std::string& copyPath);
    // Puts the project's copy in place of the live data; false, with the
    // reason in failure, when it could not (the live data is then as it
    // was). A folder is copied beside the live one and swapped in, a file
    // goes through a checked temporary file. The live data before is kept
    // aside until KeepRestored or PutBackPrevious.
    bool RestoreFromProject(const std::string& copyPath, std::string& failure);
    // The restore stays: the data kept aside goes; false (logged) when it
    // could not be removed. A module that had restored hears of it
    // (RestoreKept) either way; sameConcert for a reload of the concert
    // that was current.
    bool KeepRestored(bool sameConcert = false);
    // Another instance made another concert current since this one last
    // read the name: the running state lets go of what it held of the
    // concert before.
    virtual void ConcertChangedElsewhere() {}
    // The live data before the restore back in place; false, with what is
    // where in failure, when it could not be put back.
    bool PutBackPrevious(std::string& failure);

    const std::string& GetBaseFolder() const { return mBaseFolder; }

protected:
    // A restore is kept: the running state lets go of what it held of the
    // data before (of another concert), or keeps its place in the data
    // read again (sameConcert). A reload that a put-back follows never
    // comes here.
    virtual void RestoreKept(bool sameConcert) { (void)sameConcert; }

private:
    std::string mBaseFolder;
    // Set by a restore until it is kept or put back: the live data before
    // it ("" when there was none).
    bool mRestored = false;
    std::string mPrevious;
};

// The playlists of the live set: the playlist folder with its concert file
// and the preset copies the playlists hold.
class PlaylistProjectModule : public IProjectModule
{
public:
    PlaylistProjectModule(const std::string& baseFolder, JuceVantrelLib::IPlaylistController& playlists);

    bool ReloadData(std::string& failure) override;
    bool CanRestore(std::string& failure) override;
    bool SaveData(std::string& failure) override;
    std::string GetDataPath() override;
    std::string GetFileName() override { return std::string(); }

    void ConcertChangedElsewhere() override;

protected:
    void RestoreKept(bool sameConcert) override;

private:
    JuceVantrelLib::IPlaylistController& mPlaylists;
};

// Beside a live folder during a restore: the project's copy until it is
// swapped in, and the live data before it until the restore is kept.
constexpr char kStagedSuffix[] = ".restore";
constexpr char kPreviousSuffix[] = ".previous";
// Beside the live folder: a live folder a start could not tell from the data
// set aside, kept as "<prefix><UTC time>" for the player.
constexpr char kKeptPrefix[] = "Kept playlists ";

// Where a folder swap that a stopped process left stands, for a start that
// knows the swap was under way (hadLive: the live folder was there when it
// began). kNotMade: the copy is not live yet, or is being taken back;
// kMade: the copy is live and the data before still aside; kSettled:
// neither is left, the live folder is what the project's name says. An
// empty live folder counts as none: a start makes one where none is.
enum class ESwapStage
{
    kNotMade,
    kMade,
    kSettled
};
ESwapStage FindSwapStage(const std::string& live, bool hadLive);
// Finishes that swap (keep: the data before goes) or undoes it (the data
// before back in place); the staged copy goes either way. An empty live
// folder counts as none; one that holds data beside the staged copy is no
// copy swapped in and is kept as below. False, with why in failure, when a
// step failed: nothing but a copy is deleted then.
bool SettleSwap(const std::string& live, bool keep, std::string& failure);
// The same for a swap nothing recorded (an older version's, which wrote
// the concert's name last): it is undone, and a live folder that holds data
// is kept beside it, named as kKeptPrefix says. Logged.
void SettleUnrecordedSwap(const std::string& live);

// Copies a folder tree to a destination that must not exist yet; links are
// copied as links and never followed. Throws std::runtime_error (or the file
// system's error) on the first failure; what was copied stays.
void CopyDirectoryRecursive(const std::string& source, const std::string& destination);

// Test hook: called with each entry's destination before it is copied; it
// may throw to make the copy fail there. Empty: none.
void SetCopyHookForTesting(std::function<void(const std::string&)> hook);

} // namespace Vantrel::WrapperLib
