#include "VST3/ProjectManager.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

namespace Vantrel::WrapperLib
{

ProjectManager::ProjectManager(IPresetManagerHost* controller, JuceVantrelLib::IPresetManager* presetManager)
    : mPresetManager(presetManager), mController(controller),
      mResourcesFolder(Resources::GetInstance()->GetResourcesFolder())
{
}

void ProjectManager::AddModule(std::unique_ptr<IProjectModule> module)
{
    if (module != nullptr)
    {
        mModules.push_back(std::move(module));
    }
}

bool ProjectManager::NotAvailable(const char* operation) const
{
    CLog::GetInstance()->Log("internal", 1, "ProjectManager::", operation,
                             ": projects not available in this build");
    return false;
}

bool ProjectManager::SaveProject(const std::string&)
{
    return NotAvailable("SaveProject");
}

bool ProjectManager::SaveCurrentProject()
{
    return NotAvailable("SaveCurrentProject");
}

bool ProjectManager::LoadProject(const std::string&, bool)
{
    return NotAvailable("LoadProject");
}

bool ProjectManager::ReloadCurrentProject()
{
    return NotAvailable("ReloadCurrentProject");
}

bool ProjectManager::NewProject()
{
    return NotAvailable("NewProject");
}

bool ProjectManager::ImportProject(const std::string&)
{
    return NotAvailable("ImportProject");
}

bool ProjectManager::ExportProject(const std::string&, const std::string&)
{
    return NotAvailable("ExportProject");
}

bool ProjectManager::DeleteProject(const std::string&)
{
    return NotAvailable("DeleteProject");
}

bool ProjectManager::LoadDemoProject()
{
    return NotAvailable("LoadDemoProject");
}

} // namespace Vantrel::WrapperLib
