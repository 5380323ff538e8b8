#pragma once

#include "wrapperlib/VST3/ProjectModule.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IPresetManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

class IPresetManagerHost;

// Concerts: snapshots of the project modules' data (the playlist folder),
// each one ZIP archive "<name>.svconcert" in the per-user projects folder,
// listed with the time of their last save, load or import in
// "project_info.xml", which also names the current concert.
//
// Names become file names: every name must be a safe file name whose
// archive lies inside the projects folder. Archives from outside are checked
// before anything is extracted, saves write a temporary archive and rename
// it over the old one, and a restore swaps the copied folder in, so no
// failure loses the user's playlists. A save or load is whole or fails: a
// failed one keeps the old archive, the live data and the current concert,
// and leaves its reason in the preset manager for the concert page.
class ProjectManager
{
public:
    using SEntry = std::pair<std::string, std::string>;

    ProjectManager(IPresetManagerHost* controller, JuceVantrelLib::IPresetManager* presetManager);
    // The preset manager no longer asks it to follow the concert.
    ~ProjectManager();
    ProjectManager(const ProjectManager&) = delete;
    ProjectManager& operator=(const ProjectManager&) = delete;

    void AddModule(std::unique_ptr<IProjectModule> module);
    const std::vector<std::unique_ptr<IProjectModule>>& GetModules() const { return mModules; }
    const std::string& GetResourcesFolder() const { return mResourcesFolder; }
    const std::string& GetCurrentProjectName() const { return mCurrentProjectName; }

    bool SaveProject(const std::string& name);
    bool SaveCurrentProject();
    bool LoadProject(const std::string& name, bool force);
    bool ReloadCurrentProject();
    bool NewProject();
    bool ImportProject(const std::string& path);
    bool ExportProject(const std::string& name, const std::string& target);
    bool DeleteProject(const std::string& name);
    bool LoadDemoProject();

    std::string GetProjectsFolder() const;
    std::string GetProjectArchivePath(const std::string& name) const;
    std::vector<SEntry> ReadProjectList() const;

private:
    // False, logged, when the name may not become a file of the projects folder.
    bool CheckName(const std::string& name) const;
    void ReadProjectInfo();
    // The name project_info.xml gives as current ("" for a new concert);
    // false when it names none or does not read.
    bool ReadCurrentName(std::string& name, bool logDamage) const;
    // Under the projects folder's lock: takes the current concert's name
    // from disk, where another instance sharing the folder may have changed
    // it since; a file that does not read keeps the name held. A name
    // changed tells the modules (ConcertChangedElsewhere). The preset
    // manager runs it too, without the lock, before a playlist copy is
    // saved in place or an entry is stepped onto.
    void FollowCurrentProject();
    // Save (requested null: of the concert current on disk) and load
    // (requested null: reload of it), under the projects folder's lock.
    bool SaveNamedProject(const std::string* requested);
    bool LoadNamedProject(const std::string* requested, bool force);
    // False, logged, when the description file could not be written.
    bool WriteProjectList(const std::vector<SEntry>& entries) const;
    bool UpdateProjectList(bool refreshDate) const;
    // Under the projects folder's lock, with the current name from disk.
    void AddProjectToList(const std::string& name);
    bool RemoveProjectFromList(const std::string& name);
    std::string PrepareTempFolder() const;
    void CleanTempFolder() const;
    bool WriteProjectArchive(const std::string& archiveName, const std::string& folder,
                             std::string& failure) const;
    bool LoadCheckedProject(const std::string& name, const std::string& archive, std::string& failure);
    // Every module's copy is looked for before any live data changes.
    bool RestoreModules(const std::string& projectFolder, std::string& failure);
    // After a load that did not take: every module's data before it back in
    // place, and the first reloaded modules read it again; false, with what
    // could not be put back added to failure, when some data stays aside.
    bool PutBackModules(std::size_t reloaded, std::string& failure);

    // A change of the current concert that moves several files (a load, a
    // new concert, a save) is recorded beside the description file before
    // its first step and forgotten after its last; a start, and each such
    // change first, finds one that a stopped process left and finishes it
    // or undoes it, so the concert's name and its playlists stay together.
    struct SChange
    {
        std::string mKind;
        std::string mFrom;
        std::string mTo;
        // A load: each live folder swapped, and whether it was there.
        std::vector<std::pair<std::string, bool>> mFolders;
        // A new concert: the concert file; a save: the archive's temporary file.
        std::string mFile;
    };
    std::string ChangeFilePath() const;
    // False, with why in failure, when the record could not be written:
    // the change is then refused before its first step.
    bool RecordChange(const SChange& change, std::string& failure) const;
    void ForgetChange() const;
    // Under the projects folder's lock. False, with why in failure, when a
    // change left by a stopped process could not be settled (the record
    // then stays for the next try).
    bool SettleInterruptedChange(std::string& failure);
    // Whether a record names only what its kind of change touches: the
    // playlist folder, its concert file, an archive's temporary file of a
    // valid name. Any other is not this program's and is never acted on.
    bool IsOwnChange(const SChange& change) const;
    bool SettleChange(const SChange& change, std::string& failure);
    // Logged, and kept where the concert page reads it; "" clears it.
    void SetLastFailure(const std::string& text) const;
    void SeedReservedFolder() const;
    void SetCurrentProject(const std::string& name);

    JuceVantrelLib::IPresetManager* mPresetManager;
    IPresetManagerHost* mController;
    std::vector<std::unique_ptr<IProjectModule>> mModules;
    std::string mCurrentProjectName;
    std::string mResourcesFolder;
    bool mFolderReady = false;
};

} // namespace Vantrel::WrapperLib
