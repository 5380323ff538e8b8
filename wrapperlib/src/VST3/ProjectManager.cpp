#include "wrapperlib/VST3/ProjectManager.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/IPresetManagerHost.h"
#include "ziptool/FolderArchive.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::kConcertExtension;

namespace
{

constexpr char kDemoName[] = "Demo Concert";
constexpr char kReservedFolder[] = "reserved";
constexpr uintmax_t kMaxInfoFileBytes = 1u << 20;

CLog& Log()
{
    return *CLog::GetInstance();
}

std::string Now()
{
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

std::string EscapeAttribute(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string AttributeOf(const rapidxml::xml_node<char>* node, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string LastComponent(const std::string& path)
{
    fs::path p(path);
    if (p.filename().empty())
    {
        p = p.parent_path();
    }
    return p.filename().string();
}

// The file an export replaces: the target, or the file a link there names
// (the link stays). Empty, with reason set, when the target is there but is
// no file (a folder, a device, a broken link): an export never replaces one.
std::string ExportTarget(const std::string& target, std::string& reason)
{
    std::error_code error;
    const fs::file_status link = fs::symlink_status(target, error);
    if (!fs::exists(link))
    {
        return target;
    }
    if (!fs::is_regular_file(fs::status(target, error)))
    {
        reason = "the target is not a file";
        return std::string();
    }
    if (!fs::is_symlink(link))
    {
        return target;
    }
    const fs::path file = fs::canonical(target, error);
    if (error)
    {
        reason = error.message();
        return std::string();
    }
    return file.string();
}

// The description file's root, or null when it is missing, too large,
// unreadable or damaged (logged when logDamage is set).
const rapidxml::xml_node<char>* ReadRoot(const std::string& path, rapidxml::xml_document<char>& document,
                                         std::string& buffer, bool logDamage)
{
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxInfoFileBytes)
    {
        return nullptr;
    }
    try
    {
        if (!ReadXMLFile(path, document, buffer, false))
        {
            return nullptr;
        }
    }
    catch (const std::exception&)
    {
        if (logDamage)
        {
            Log().Log("internal", 4, "Cannot parse project_info.xml file. File is corupted.");
        }
        return nullptr;
    }
    return document.first_node("rootnode");
}

} // namespace

ProjectManager::ProjectManager(IPresetManagerHost* controller, JuceVantrelLib::IPresetManager* presetManager)
    : mPresetManager(presetManager), mController(controller),
      mResourcesFolder(Resources::GetInstance()->GetResourcesFolder())
{
    if (mResourcesFolder.empty())
    {
        Log().Log("description", 4, "Resources Folder not yet defined");
    }
    const std::string folder = GetProjectsFolder();
    std::error_code error;
    if (folder.empty())
    {
        Log().Log("internal", 4, "Cannot create projects folder: no user data folder");
    }
    else if (fs::create_directories(folder, error); error || !fs::is_directory(folder, error))
    {
        Log().Log("internal", 4, "Cannot create projects folder ", folder, ": ", error.message());
    }
    else
    {
        mFolderReady = true;
        SeedReservedFolder();
    }
    ReadProjectInfo();
}

void ProjectManager::AddModule(std::unique_ptr<IProjectModule> module)
{
    if (module != nullptr)
    {
        mModules.push_back(std::move(module));
    }
}

std::string ProjectManager::GetProjectsFolder() const
{
    if (mPresetManager != nullptr)
    {
        return mPresetManager->GetProjectsFolder();
    }
    const std::string data = UserFolders::GetProgramDataFolder();
    return data.empty()
               ? data
               : data + UserFolders::kMakerFolder + "/Corvana/" + JuceVantrelLib::kProjectsFolderName;
}

std::string ProjectManager::GetProjectArchivePath(const std::string& name) const
{
    return (fs::path(GetProjectsFolder()) / (name + kConcertExtension)).string();
}

bool ProjectManager::CheckName(const std::string& name) const
{
    if (mFolderReady && JuceVantrelLib::IsSafeName(name) &&
        JuceVantrelLib::IsSafeName(name + kConcertExtension))
    {
        std::error_code error;
        const fs::path folder = fs::weakly_canonical(GetProjectsFolder(), error);
        const fs::path archive = fs::weakly_canonical(GetProjectArchivePath(name), error);
        if (!error && archive.parent_path() == folder)
        {
            return true;
        }
    }
    Log().Log("internal", 3, "Invalid project name: ", name);
    return false;
}

void ProjectManager::SetCurrentProject(const std::string& name)
{
    mCurrentProjectName = name;
    if (mController != nullptr)
    {
        mController->ShowProjectMessage(name);
    }
}

// Copies the shipped demo concert into the per-user folder (the program
// never writes into the installed resources) through a checked temporary
// file. A copy that is there and reads as a concert archive, the shipped one
// or the user's own, is kept; a missing, empty or damaged one (a start on a
// full disk) is copied again.
void ProjectManager::SeedReservedFolder() const
{
    if (mResourcesFolder.empty())
    {
        return;
    }
    const std::string archive = std::string(kDemoName) + kConcertExtension;
    const fs::path shipped = fs::path(mResourcesFolder) / "projects" / kReservedFolder / archive;
    const std::string seeded = (fs::path(GetProjectsFolder()) / kReservedFolder / archive).string();
    std::error_code error;
    if (!fs::is_regular_file(shipped, error))
    {
        return;
    }
    if (Exists(seeded))
    {
        std::string top;
        if (fs::file_size(seeded, error) > 0 && !error && CheckArchive(seeded, kConcertExtension, top))
        {
            return;
        }
        Log().Log("internal", 3, "The demo concert copy is empty or damaged, copied again: ", seeded);
    }
    std::string reason;
    if (!JuceVantrelLib::CopyFileAtomically(shipped.string(), seeded, reason))
    {
        Log().Log("internal", 3, "Cannot copy the demo concert: ", reason);
    }
}

void ProjectManager::ReadProjectInfo()
{
    if (!mFolderReady)
    {
        return;
    }
    rapidxml::xml_document<char> document;
    std::string buffer;
    const rapidxml::xml_node<char>* root =
        ReadRoot((fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string(), document,
                 buffer, true);
    if (root == nullptr)
    {
        return;
    }
    const rapidxml::xml_node<char>* current = root->first_node("current");
    if (current != nullptr)
    {
        const std::string name = AttributeOf(current, "name");
        if (!name.empty())
        {
            SetCurrentProject(name);
        }
    }
}

std::vector<ProjectManager::SEntry> ProjectManager::ReadProjectList() const
{
    std::vector<SEntry> entries;
    if (!mFolderReady)
    {
        return entries;
    }
    rapidxml::xml_document<char> document;
    std::string buffer;
    const rapidxml::xml_node<char>* root =
        ReadRoot((fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string(), document,
                 buffer, false);
    if (root == nullptr)
    {
        return entries;
    }
    for (const rapidxml::xml_node<char>* node = root->first_node("project"); node != nullptr;
         node = node->next_sibling("project"))
    {
        SEntry entry(AttributeOf(node, "name"), AttributeOf(node, "date"));
        if (!entry.first.empty() && !entry.second.empty())
        {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void ProjectManager::WriteProjectList(const std::vector<SEntry>& entries) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    for (const SEntry& entry : entries)
    {
        text += "\t<project name=\"" + EscapeAttribute(entry.first) + "\" date=\"" +
                EscapeAttribute(entry.second) + "\"/>\n";
    }
    text += "\t<current name=\"" + EscapeAttribute(mCurrentProjectName) + "\"/>\n</rootnode>\n";
    try
    {
        JuceVantrelLib::WriteFileAtomically(
            (fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string(), text);
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 3, "Cannot write project_info.xml: ", error.what());
    }
}

void ProjectManager::UpdateProjectList(bool refreshDate) const
{
    std::vector<SEntry> entries;
    bool found = false;
    rapidxml::xml_document<char> document;
    std::string buffer;
    const rapidxml::xml_node<char>* root =
        ReadRoot((fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string(), document,
                 buffer, false);
    for (const rapidxml::xml_node<char>* node = root != nullptr ? root->first_node("project") : nullptr;
         node != nullptr; node = node->next_sibling("project"))
    {
        const std::string name = AttributeOf(node, "name");
        const bool current = name == mCurrentProjectName;
        found = found || current;
        const std::string date = refreshDate && current ? Now() : AttributeOf(node, "date");
        if (!name.empty() && !date.empty())
        {
            entries.emplace_back(name, date);
        }
    }
    if (!found)
    {
        entries.emplace_back(mCurrentProjectName, Now());
    }
    WriteProjectList(entries);
}

void ProjectManager::AddProjectToList(const std::string& name) const
{
    std::vector<SEntry> entries = ReadProjectList();
    entries.emplace_back(name, Now());
    WriteProjectList(entries);
}

bool ProjectManager::RemoveProjectFromList(const std::string& name) const
{
    std::vector<SEntry> entries = ReadProjectList();
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->first == name)
        {
            entries.erase(it);
            WriteProjectList(entries);
            return true;
        }
    }
    return false;
}

std::string ProjectManager::PrepareTempFolder() const
{
    if (mPresetManager == nullptr)
    {
        Log().Log("internal", 4, "PresetManager is null inside ProjectManager");
        return std::string();
    }
    const std::string folder = mPresetManager->GetProjectsTempFolder();
    if (folder.empty())
    {
        return folder;
    }
    CleanTempFolder();
    std::error_code error;
    fs::create_directory(folder, error);
    if (error || !fs::is_directory(fs::symlink_status(folder, error)))
    {
        Log().Log("internal", 4,
                  "Cannot create temporary directory to save project files: ", error.message());
        return std::string();
    }
    return folder;
}

void ProjectManager::CleanTempFolder() const
{
    if (mPresetManager == nullptr)
    {
        Log().Log("internal", 4, "PresetManager is null inside ProjectManager");
        return;
    }
    const std::string folder = mPresetManager->GetProjectsTempFolder();
    std::error_code error;
    if (!folder.empty() && Exists(folder))
    {
        fs::remove_all(folder, error);
        if (error)
        {
            Log().Log("internal", 4, "Cannot clean temporary project folder: ", error.message());
        }
    }
}

// Written beside the old archive and renamed over it: a failed save keeps
// the old one whole.
bool ProjectManager::WriteProjectArchive(const std::string& archiveName, const std::string& folder,
                                         std::string& failure) const
{
    const fs::path target = fs::path(folder).parent_path() / archiveName;
    const std::string temporary = target.string() + ".part";
    std::error_code error;
    if (WriteFolderArchive(temporary, folder, archiveName, failure))
    {
        fs::rename(temporary, target, error);
        if (!error)
        {
            return true;
        }
        failure = error.message();
    }
    if (fs::is_regular_file(fs::symlink_status(temporary, error)))
    {
        fs::remove(temporary, error);
    }
    Log().Log("internal", 4, "Cannot write project archive ", target.string(), ": ", failure);
    failure = target.string() + ": " + failure;
    return false;
}

void ProjectManager::SetLastFailure(const std::string& text) const
{
    if (!text.empty())
    {
        Log().Log("internal", 4, text);
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->mLastProjectFailure = text;
    }
}

bool ProjectManager::SaveProject(const std::string& name)
{
    SetLastFailure(std::string());
    const std::string failed = "Concert " + name + " could not be saved, its archive stays as it was: ";
    if (!CheckName(name))
    {
        SetLastFailure(failed + "the name cannot be a file name");
        return false;
    }
    const std::string folder = PrepareTempFolder();
    if (folder.empty())
    {
        Log().Log("internal", 4, "Cannot save project: no project folder");
        SetLastFailure(failed + "no folder to gather it in");
        return false;
    }
    std::string failure;
    try
    {
        bool whole = true;
        for (const std::unique_ptr<IProjectModule>& module : mModules)
        {
            whole = whole && module->SaveToProject(folder, failure);
        }
        if (!whole || !WriteProjectArchive(name + kConcertExtension, folder, failure))
        {
            failure = failure.empty() ? std::string("a copy failed") : failure;
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 4, "Cannot save project ", name, ": ", error.what());
        failure = error.what();
    }
    CleanTempFolder();
    if (!failure.empty())
    {
        SetLastFailure(failed + failure);
        return false;
    }
    SetCurrentProject(name);
    UpdateProjectList(true);
    Log().Log("internal", 2, "Project ", name, " successfully saved");
    return true;
}

bool ProjectManager::SaveCurrentProject()
{
    return !mCurrentProjectName.empty() && SaveProject(mCurrentProjectName);
}

bool ProjectManager::LoadProject(const std::string& name, bool force)
{
    SetLastFailure(std::string());
    if (name.empty() || (name == mCurrentProjectName && !force))
    {
        return false;
    }
    const std::string failed =
        "Concert " + name + " could not be loaded, the current concert stays as it was: ";
    if (!CheckName(name))
    {
        SetLastFailure(failed + "the name cannot be a file name");
        return false;
    }
    const std::string archive = GetProjectArchivePath(name);
    if (!Exists(archive))
    {
        Log().Log("internal", 4, "Impossible to load project ", name, ". File not found: ", archive);
        SetLastFailure(failed + archive + ": not found");
        return false;
    }
    std::string failure;
    try
    {
        if (LoadCheckedProject(name, archive, failure))
        {
            return true;
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 4, "Cannot load project ", name, ": ", error.what());
        failure = error.what();
        PutBackModules(0, failure);
    }
    CleanTempFolder();
    SetLastFailure(failed + failure);
    return false;
}

bool ProjectManager::LoadCheckedProject(const std::string& name, const std::string& archive,
                                        std::string& failure)
{
    std::string top;
    if (!CheckArchive(archive, kConcertExtension, top))
    {
        failure = "its archive is damaged or holds no concert";
        return false;
    }
    // Refused before a file moves: another window holding the catalogue
    // would leave this concert's files beside the current one's playlists.
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        if (!module->CanRestore(failure))
        {
            return false;
        }
    }
    // Emptied first: leftovers of an earlier failed load are no part of
    // this concert.
    const std::string folder = PrepareTempFolder();
    if (folder.empty() || !ExtractArchive(archive, folder))
    {
        failure = "its archive could not be unpacked";
        return false;
    }
    const std::string expected = name + kConcertExtension;
    if (top != expected)
    {
        std::error_code error;
        fs::rename(fs::path(folder) / top, fs::path(folder) / expected, error);
        if (error)
        {
            Log().Log("internal", 3, "Cannot rename imported project folder: ", error.message());
            failure = "its folder could not be renamed: " + error.message();
            return false;
        }
    }
    if (!RestoreModules((fs::path(folder) / expected).string(), failure))
    {
        PutBackModules(0, failure);
        return false;
    }
    CleanTempFolder();
    for (std::size_t i = 0; i < mModules.size(); ++i)
    {
        if (!mModules[i]->ReloadData(failure))
        {
            PutBackModules(i, failure);
            return false;
        }
    }
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        module->KeepRestored();
    }
    SetCurrentProject(name);
    UpdateProjectList(false);
    Log().Log("internal", 2, "Project ", name, " successfully loaded");
    return true;
}

bool ProjectManager::RestoreModules(const std::string& projectFolder, std::string& failure)
{
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        const std::string part = LastComponent(module->GetDataPath());
        if (!module->HasProjectCopy((fs::path(projectFolder) / part).string()))
        {
            Log().Log("internal", 3, "Error in project openning: ", module->GetFileName(),
                      " not found in archive.");
            failure = "its archive is damaged, it holds no " + part +
                      (module->GetFileName().empty() ? " folder" : std::string());
            return false;
        }
    }
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        const std::string part = LastComponent(module->GetDataPath());
        std::string reason;
        if (!module->RestoreFromProject((fs::path(projectFolder) / part).string(), reason))
        {
            failure = part + " could not be restored: " + reason;
            return false;
        }
    }
    return true;
}

void ProjectManager::PutBackModules(std::size_t reloaded, std::string& failure)
{
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        std::string reason;
        if (!module->PutBackPrevious(reason))
        {
            failure += "; " + reason;
        }
    }
    // Those that took the concert in read the data before it again.
    for (std::size_t i = 0; i < reloaded; ++i)
    {
        std::string reason;
        if (!mModules[i]->ReloadData(reason))
        {
            failure += "; " + reason;
        }
    }
}

bool ProjectManager::ReloadCurrentProject()
{
    return LoadProject(mCurrentProjectName, true);
}

bool ProjectManager::NewProject()
{
    SetLastFailure(std::string());
    if (mPresetManager == nullptr)
    {
        return false;
    }
    if (!mPresetManager->HasPresetBrowserController())
    {
        Log().Log("internal", 4, "Cannot start a new project: no preset browser");
        return false;
    }
    if (JuceVantrelLib::IPlaylistController* playlists =
            mPresetManager->GetPresetBrowserController().GetPlaylistController())
    {
        const std::string failure = playlists->ClearAll();
        if (!failure.empty())
        {
            SetLastFailure("No new concert was started: " + failure);
            return false;
        }
    }
    mCurrentProjectName.clear();
    if (mFolderReady)
    {
        UpdateProjectList(false);
    }
    if (mController != nullptr)
    {
        mController->ShowProjectMessage(JuceVantrelLib::kNewConcertName);
    }
    return true;
}

bool ProjectManager::ImportProject(const std::string& path)
{
    const fs::path file(path);
    if (file.extension().string() != kConcertExtension || mPresetManager == nullptr || !mFolderReady)
    {
        return false;
    }
    const std::string base = file.stem().string();
    std::string top;
    if (!CheckName(base) || !CheckArchive(path, kConcertExtension, top))
    {
        return false;
    }
    const std::vector<std::string> names = mPresetManager->GetProjects();
    std::string candidate = base;
    for (int n = 1; std::find(names.begin(), names.end(), candidate) != names.end(); ++n)
    {
        candidate = base + " (" + std::to_string(n) + ")";
    }
    if (!CheckName(candidate))
    {
        return false;
    }
    std::string reason;
    if (!JuceVantrelLib::CopyFileAtomically(path, GetProjectArchivePath(candidate), reason))
    {
        Log().Log("internal", 3, "Cannot import project from file ", path, ":", reason);
        return false;
    }
    AddProjectToList(candidate);
    return true;
}

bool ProjectManager::ExportProject(const std::string& name, const std::string& target)
{
    if (!CheckName(name))
    {
        return false;
    }
    const std::string source = GetProjectArchivePath(name);
    std::error_code error;
    if (!Exists(source) || !fs::is_directory(fs::path(target).parent_path(), error))
    {
        return false;
    }
    std::string reason;
    const std::string file = ExportTarget(target, reason);
    if (file.empty() || !JuceVantrelLib::CopyFileAtomically(source, file, reason))
    {
        Log().Log("internal", 3, "Cannot export project ", name, " to ", target, ": ", reason);
        return false;
    }
    return true;
}

bool ProjectManager::DeleteProject(const std::string& name)
{
    if (!CheckName(name))
    {
        return false;
    }
    const std::string archive = GetProjectArchivePath(name);
    if (!Exists(archive))
    {
        return false;
    }
    std::error_code error;
    fs::remove_all(archive, error);
    if (error)
    {
        Log().Log("internal", 4, "Cannot delete project ", name, ": ", error.message());
        return false;
    }
    RemoveProjectFromList(name);
    return true;
}

bool ProjectManager::LoadDemoProject()
{
    if (!mFolderReady)
    {
        return false;
    }
    const std::string archive = std::string(kDemoName) + kConcertExtension;
    const fs::path source = fs::path(GetProjectsFolder()) / kReservedFolder / archive;
    const fs::path target = fs::path(GetProjectsFolder()) / archive;
    if (!Exists(source.string()) || Exists(target.string()))
    {
        return false;
    }
    // Through a checked temporary file: a failed copy leaves nothing under
    // the name, which is the user's own.
    std::string reason;
    if (!JuceVantrelLib::CopyFileAtomically(source.string(), target.string(), reason))
    {
        Log().Log("internal", 3, "Cannot copy the demo concert: ", reason);
        return false;
    }
    const bool loaded = LoadProject(kDemoName, false);
    std::error_code error;
    fs::remove(target, error);
    return loaded;
}

} // namespace Vantrel::WrapperLib
