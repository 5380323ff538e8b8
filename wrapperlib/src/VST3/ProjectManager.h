#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IPresetManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

class IPresetManagerHost;

// One kind of data that a project carries (the playlists, for example): it
// copies its data into a project folder and back. Interim: no module exists
// in this build; the project modules replace this declaration.
class IProjectModule
{
public:
    virtual ~IProjectModule() = default;
    virtual bool SaveToProject(const std::string& folder) = 0;
    virtual bool RestoreFromProject(const std::string& copyPath) = 0;
    virtual void ReloadData() = 0;
    virtual std::string GetDataPath() const = 0;
    virtual std::string GetFileName() const = 0;
};

// Interim project manager: keeps its module list and the resources folder it
// was created in; every project operation logs that projects are not
// available and answers false, touching no file. The project manager with
// its archives and "project_info.xml" replaces it.
class ProjectManager
{
public:
    ProjectManager(IPresetManagerHost* controller, JuceVantrelLib::IPresetManager* presetManager);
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

private:
    bool NotAvailable(const char* operation) const;

    JuceVantrelLib::IPresetManager* mPresetManager;
    IPresetManagerHost* mController;
    std::vector<std::unique_ptr<IProjectModule>> mModules;
    std::string mCurrentProjectName;
    std::string mResourcesFolder;
};

} // namespace Vantrel::WrapperLib
