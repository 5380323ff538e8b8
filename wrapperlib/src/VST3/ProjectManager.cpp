/*
 * Keeps concerts as archive files in one projects folder and saves, loads, starts, imports,
 * exports and deletes them. A save has the registered modules gather their data in a temporary
 * folder that is then packed; a load unpacks an archive there and has the modules swap it for
 * their live data. Around these steps a small record file is written, so that a change cut off
 * half way can be finished or undone by a later start, save, load or new concert. Instances share
 * the folder, so those operations lock it, settle such a leftover and take over the current name
 * from disk, in that order, before they act.
 */
#include "wrapperlib/VST3/ProjectManager.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "wrapperlib/VST3/IPresetManagerHost.h"
#include "ziptool/FolderArchive.h"

#include "basictools/FolderLock.h"
#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::kConcertExtension;

namespace
{

constexpr char kDemoName[] = "Demo Concert";
// Subfolder used both in the shipped resources and in the projects folder. GetProjectArchivePath
// looks directly in the projects folder, so an archive in here cannot be loaded by name until
// LoadDemoProject copies it out.
constexpr char kReservedFolder[] = "reserved";
// The limit is 1048576 bytes. ReadRoot applies it to the project list and to the change record
// alike, and a larger file is treated as if it were missing.
constexpr uintmax_t kMaxInfoFileBytes = 1u << 20;
// Present only while a change of concerts runs, or after one that was cut off or could not be
// cleaned up completely.
constexpr char kChangeFileName[] = "project_change.xml";
constexpr char kLoadChange[] = "load";
constexpr char kNewChange[] = "new";
constexpr char kSaveChange[] = "save";
constexpr char kConcertFile[] = "plugin.concert.xml";
// Appended to the full archive name while a save writes it. IsOwnChange builds the same name again
// to recognise a save record, so both places must keep using this constant.
constexpr char kArchivePartSuffix[] = ".part";

CLog& Log()
{
    return *CLog::GetInstance();
}

// Whole seconds since the system clock's epoch as decimal text, so the stored dates depend on no
// locale or time zone.
std::string Now()
{
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Works character by character, so the ampersand of a replacement is not escaped a second time:
// the text A & B gives A &amp; B. All other characters pass through unchanged.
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

// The node must not be null. A missing attribute and an empty one both give an empty string, so
// callers treat the two alike. The result is a copy and stays valid after the document and its
// buffer are gone.
std::string AttributeOf(const rapidxml::xml_node<char>* node, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// Looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as existing.
bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string LastComponent(const std::string& path)
{
    // A path with a trailing separator has an empty file name: a/b/ is first cut to a/b and then
    // gives b, the same result as a/b.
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
    // This status describes the link itself, while the fs::status call below follows it. A broken
    // link therefore passes the first test as existing and is refused by the second.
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
    // The link is resolved because the copy replaces the path it is given: handed the link's own
    // path, it would put a file where the link was.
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
    // When the size cannot be read, file_size returns the largest value of its type, which is
    // above the limit, so that case is refused here too.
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
    // A file that parses but has another root element also gives null. The node belongs to the
    // document, and rapidxml keeps pointers into the parsed text, so callers must hold both
    // document and buffer for as long as they use it.
    return document.first_node("rootnode");
}

} // namespace

// The order matters: the folder has to exist before it is marked ready, a cut-off change is
// settled before leftovers are cleaned, and the current name is read last. No modules are
// registered yet, so settling works on the recorded paths alone.
ProjectManager::ProjectManager(IPresetManagerHost* controller, JuceVantrelLib::IPresetManager* presetManager)
    : mPresetManager(presetManager), mController(controller),
      mResourcesFolder(Resources::GetInstance()->GetResourcesFolder())
{
    if (mResourcesFolder.empty())
    {
        Log().Log("description", 4, "Resources Folder not yet defined");
    }
    const std::string folder = GetProjectsFolder();
    // create_directories also returns false for a folder that is already there, so its result is
    // not used; the error code and is_directory decide.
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
        // Set before the settling below, because that checks recorded names with CheckName, which
        // refuses every name while this flag is false.
        mFolderReady = true;
        SeedReservedFolder();
        const FolderLock lock(folder, "internal", "The projects folder cannot be locked");
        std::string failure;
        if (!SettleInterruptedChange(failure))
        {
            Log().Log("internal", 4, "An interrupted concert change could not be settled: ", failure);
        }
        // Under the lock no save or load gathers in it: what is there was
        // left by a stopped one.
        CleanTempFolder();
    }
    // Read after settling, since finishing a cut-off change writes a new current name into the
    // list file.
    ReadProjectInfo();
    if (mPresetManager != nullptr)
    {
        // The callback holds this object's address, so the preset manager must outlive this object
        // and the destructor has to take the callback back.
        mPresetManager->SetConcertFollower([this] { FollowCurrentProject(); });
    }
}

ProjectManager::~ProjectManager()
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetConcertFollower(nullptr);
    }
}

// The order of adding is the order in which modules save, restore and reload. A load that fails
// relies on it: the modules that have already reloaded are the first ones in the list. A null
// module is ignored.
void ProjectManager::AddModule(std::unique_ptr<IProjectModule> module)
{
    if (module != nullptr)
    {
        mModules.push_back(std::move(module));
    }
}

// The preset manager's answer has priority. Without one the path is built from the program data
// folder, and an empty result means there is no such folder; the constructor then leaves
// mFolderReady false.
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
    // The extension is appended as text and does not replace one, so a concert named Set 1.5 keeps
    // its .5.
    return (fs::path(GetProjectsFolder()) / (name + kConcertExtension)).string();
}

// The name is tested with and without the extension, then the resolved archive path must lie
// directly in the resolved projects folder. weakly_canonical accepts a file that does not exist
// yet, so names for new concerts pass, while a link at that place leading to another folder is
// refused.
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

// Changes the name in memory and on display only. The name on disk follows when UpdateProjectList
// or WriteProjectList runs, so callers that need it kept must call one of them afterwards.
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
        // On an error file_size returns a huge value that would pass the size test, hence the
        // separate look at the error code. The name handed back in top is not needed here.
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

// False means that the disk gives no answer: no folder, an unreadable file or no current element;
// name is then left alone. True with an empty name is a real answer, namely a new concert that has
// not been saved.
bool ProjectManager::ReadCurrentName(std::string& name, bool logDamage) const
{
    if (!mFolderReady)
    {
        return false;
    }
    rapidxml::xml_document<char> document;
    std::string buffer;
    const rapidxml::xml_node<char>* root =
        ReadRoot((fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string(), document,
                 buffer, logDamage);
    const rapidxml::xml_node<char>* current = root != nullptr ? root->first_node("current") : nullptr;
    if (current == nullptr)
    {
        return false;
    }
    name = AttributeOf(current, "name");
    return true;
}

void ProjectManager::ReadProjectInfo()
{
    std::string name;
    // An empty name is passed over, as the object already starts without a concert name.
    if (ReadCurrentName(name, true) && !name.empty())
    {
        SetCurrentProject(name);
    }
}

// Takes over the name another instance has written. Save, load and new concert call it under the
// folder lock before they use mCurrentProjectName, and the preset manager calls it through the
// follower set in the constructor.
void ProjectManager::FollowCurrentProject()
{
    std::string name;
    // When the file gives no answer the name in memory stays. An empty name from the file is taken
    // over, since it says that another instance started a new concert.
    if (!ReadCurrentName(name, false) || name == mCurrentProjectName)
    {
        return;
    }
    Log().Log("internal", 2, "The current concert is ", name.empty() ? std::string("a new one") : name,
              ", made so by another instance; this one had ",
              mCurrentProjectName.empty() ? std::string("a new one") : mCurrentProjectName);
    // Set directly and not through SetCurrentProject, because an empty name has to be shown under
    // the title for a new concert.
    mCurrentProjectName = name;
    if (mController != nullptr)
    {
        mController->ShowProjectMessage(name.empty() ? std::string(JuceVantrelLib::kNewConcertName) : name);
    }
    // What this instance holds of the concert before (its live copy) is no
    // part of the one current now, even when their copies share paths.
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        module->ConcertChangedElsewhere();
    }
}

// Returns pairs of name and date in file order. Entries lacking either are left out, so they also
// vanish from the file when a caller writes this list back.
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

// Rewrites the whole file, with mCurrentProjectName as the current concert. The caller must have
// that name right beforehand: either taken from disk with FollowCurrentProject or set on purpose
// to what the file should say.
bool ProjectManager::WriteProjectList(const std::vector<SEntry>& entries) const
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
        return false;
    }
    return true;
}

// Puts the current concert into the list and writes it. With A dated 100, B dated 200 and B
// current at time 300, refreshDate true gives B the date 300 and false keeps 200. If C is current
// and not listed, C is appended with 300 either way. The dates of other concerts are carried over.
bool ProjectManager::UpdateProjectList(bool refreshDate) const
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
    return WriteProjectList(entries);
}

// ImportProject calls this with the same folder already locked, so the code counts on FolderLock
// being taken twice by one instance. There is no test for a duplicate name, because the caller has
// picked a free one.
void ProjectManager::AddProjectToList(const std::string& name)
{
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
    // Needed because WriteProjectList writes this instance's name as the current one: without it,
    // a concert chosen meanwhile by another instance would be overwritten in the file.
    FollowCurrentProject();
    std::vector<SEntry> entries = ReadProjectList();
    entries.emplace_back(name, Now());
    WriteProjectList(entries);
}

// Removes the first entry of that name and leaves the current name as it is. The result tells
// whether an entry was found, not whether the file could be written.
bool ProjectManager::RemoveProjectFromList(const std::string& name)
{
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
    FollowCurrentProject();
    std::vector<SEntry> entries = ReadProjectList();
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->first == name)
        {
            // The erase makes the loop's iterator invalid, so the method returns from inside the
            // loop and does not go on searching.
            entries.erase(it);
            WriteProjectList(entries);
            return true;
        }
    }
    return false;
}

// Gives an emptied, freshly made folder, or an empty string that callers must test for. To be
// called under the folder lock, since it deletes what another instance might be gathering there.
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
    // Checked without following links: a link at this path is refused, as the gathered files would
    // otherwise land wherever it leads.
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
        // remove_all deletes a link itself and not what it points to. A failure is only logged, so
        // it does not turn a finished save or load into a failed one.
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
    // The archive goes beside the gathering folder, so that folder has to be a direct child of the
    // projects folder and be passed without a trailing separator. Otherwise the archive would not
    // be where GetProjectArchivePath looks for it.
    const fs::path target = fs::path(folder).parent_path() / archiveName;
    const std::string temporary = target.string() + kArchivePartSuffix;
    std::error_code error;
    // The concert's name is got back by cutting the extension off the archive name, so archiveName
    // must end in kConcertExtension.
    const SChange change{kSaveChange,
                         mCurrentProjectName,
                         archiveName.substr(0, archiveName.size() - kConcertExtension.size()),
                         {},
                         temporary};
    // The record is written only once the temporary archive is complete. SettleChange reads a
    // missing temporary file as a rename that took place, so a record written earlier would report
    // a save that never happened.
    if (WriteFolderArchive(temporary, folder, archiveName, failure) && RecordChange(change, failure))
    {
        fs::rename(temporary, target, error);
        if (!error)
        {
            // The record stays in place on success. SaveNamedProject removes it after the list
            // file names the concert, so a stop between the two can still be finished.
            return true;
        }
        failure = error.message();
        // Forgotten first: without its temporary file the record would say
        // the archive was renamed.
        ForgetChange();
    }
    if (fs::is_regular_file(fs::symlink_status(temporary, error)))
    {
        fs::remove(temporary, error);
    }
    Log().Log("internal", 4, "Cannot write project archive ", target.string(), ": ", failure);
    failure = target.string() + ": " + failure;
    return false;
}

// An empty text clears the previous failure without logging. Save, load and new concert begin with
// that, so a message from an earlier call is not taken for theirs.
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
    return SaveNamedProject(&name);
}

// A null pointer stands for the current concert. Its name is looked up only under the lock and
// after following the disk, because a name read before could be out of date by the time the save
// starts.
bool ProjectManager::SaveNamedProject(const std::string* requested)
{
    SetLastFailure(std::string());
    if (requested != nullptr && !CheckName(*requested))
    {
        SetLastFailure("Concert " + *requested +
                       " could not be saved, its archive stays as it was: the name cannot be a file name");
        return false;
    }
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
    std::string settled;
    // Settling can write a new current name, so it comes before FollowCurrentProject. Its result
    // is held back until the name is known, which the failure message needs.
    const bool settledWhole = SettleInterruptedChange(settled);
    // Another instance may have loaded another concert since: the live
    // playlists are that concert's, and so is the name they are saved under.
    FollowCurrentProject();
    const std::string name = requested != nullptr ? *requested : mCurrentProjectName;
    const std::string failed = "Concert " + name + " could not be saved, its archive stays as it was: ";
    if (!settledWhole)
    {
        SetLastFailure(failed + settled);
        return false;
    }
    if (name.empty())
    {
        SetLastFailure("The concert could not be saved: the current concert is a new one, not saved yet; "
                       "save it under a name");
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
            // Once one module has failed, the remaining ones are not called: the concert would be
            // incomplete and no archive is written.
            whole = whole && module->SaveToProject(folder, failure);
        }
        if (!whole || !WriteProjectArchive(name + kConcertExtension, folder, failure))
        {
            // The text must not stay empty here, since an empty failure is what the test below
            // takes for success.
            failure = failure.empty() ? std::string("a copy failed") : failure;
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("internal", 4, "Cannot save project ", name, ": ", error.what());
        failure = error.what();
    }
    // Runs after success and failure alike. The finished archive is not affected, because it lies
    // beside this folder and not in it.
    CleanTempFolder();
    if (!failure.empty())
    {
        SetLastFailure(failed + failure);
        return false;
    }
    // Has to come before UpdateProjectList, which writes mCurrentProjectName and refreshes the
    // date of that entry.
    SetCurrentProject(name);
    // The archive is saved: a record kept past a failed write gives the
    // next start the name.
    if (UpdateProjectList(true))
    {
        ForgetChange();
    }
    Log().Log("internal", 2, "Project ", name, " successfully saved");
    return true;
}

bool ProjectManager::SaveCurrentProject()
{
    return SaveNamedProject(nullptr);
}

// An empty name is refused without a message. With force false, asking for the concert that is
// already current also returns false.
bool ProjectManager::LoadProject(const std::string& name, bool force)
{
    if (name.empty())
    {
        SetLastFailure(std::string());
        return false;
    }
    return LoadNamedProject(&name, force);
}

// A null pointer means reloading the concert that is current on disk; as in a save, the name is
// taken under the lock. With force the current concert is read from its archive again and replaces
// the live data.
bool ProjectManager::LoadNamedProject(const std::string* requested, bool force)
{
    SetLastFailure(std::string());
    const std::string kept = ", the current concert stays as it was: ";
    if (requested != nullptr && !CheckName(*requested))
    {
        SetLastFailure("Concert " + *requested + " could not be loaded" + kept +
                       "the name cannot be a file name");
        return false;
    }
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
    std::string settled;
    const bool settledWhole = SettleInterruptedChange(settled);
    // The concert current on disk, which another instance may have changed:
    // the one a reload reads again, and the one a load leaves.
    FollowCurrentProject();
    const std::string name = requested != nullptr ? *requested : mCurrentProjectName;
    const std::string failed = "Concert " + name + " could not be loaded" + kept;
    if (!settledWhole)
    {
        SetLastFailure(failed + settled);
        return false;
    }
    if (name.empty())
    {
        SetLastFailure("The concert could not be reloaded: the current concert is a new one, never saved");
        return false;
    }
    // A requested name was checked before the lock. This one came from the list file or from
    // memory, so it is checked here before a path is built from it.
    if (requested == nullptr && !CheckName(name))
    {
        SetLastFailure(failed + "the name cannot be a file name");
        return false;
    }
    if (name == mCurrentProjectName && !force)
    {
        // Nothing is to be done, so the failure text stays empty; a caller can tell this from a
        // failed load by that.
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
        // Reached by an exception only: when LoadCheckedProject returns false after a swap began,
        // it has already put the modules back itself. If the previous data cannot be put back
        // completely, the record stays for the next settling.
        if (PutBackModules(0, failure))
        {
            ForgetChange();
        }
    }
    CleanTempFolder();
    SetLastFailure(failed + failure);
    return false;
}

// Expects the lock to be held, older changes to be settled and the name to be checked. It tests
// the archive and the modules, unpacks, writes the record, swaps the files, reloads the modules,
// writes the name and only then lets go of the previous data. Up to that last step a failure can
// still be undone.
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
    // An archive keeps its inner folder name when its file is named differently. If Set is
    // imported as Set (1), the archive still holds the folder for Set, which is renamed here so
    // that inner and outer names match.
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
    SChange change{kLoadChange, mCurrentProjectName, name, {}, std::string()};
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        // A module without a file name keeps a whole folder, and those folders are what the record
        // lists. The flag notes whether live data was there before the swap, which FindSwapStage
        // later needs. IsOwnChange accepts only the live playlist folder here, so a module with
        // another data folder would have its record ignored.
        if (module->GetFileName().empty())
        {
            change.mFolders.emplace_back(module->GetDataPath(), Exists(module->GetDataPath()));
        }
    }
    if (!RecordChange(change, failure))
    {
        return false;
    }
    // Counts the modules that have taken in the new data. With three modules and a failure in the
    // second it stays 1, so PutBackModules has only the first one read its old data again.
    std::size_t reloaded = 0;
    bool taken = RestoreModules((fs::path(folder) / expected).string(), failure);
    if (taken)
    {
        CleanTempFolder();
    }
    while (taken && reloaded < mModules.size())
    {
        taken = mModules[reloaded]->ReloadData(failure);
        reloaded += taken ? 1 : 0;
    }
    const std::string before = mCurrentProjectName;
    if (taken)
    {
        // The name goes with the playlists: a load whose name cannot be
        // written is undone, never left as the concert before's.
        SetCurrentProject(name);
        // Loading does not refresh the concert's date; an entry is added only if the list does not
        // have one.
        taken = UpdateProjectList(false);
        if (!taken)
        {
            failure = "the concert's name could not be written to " +
                      (fs::path(GetProjectsFolder()) / JuceVantrelLib::kProjectInfoFileName).string();
            // Only memory needs putting back: the write failed, so the file still holds the
            // previous name.
            SetCurrentProject(before);
        }
    }
    if (!taken)
    {
        if (PutBackModules(reloaded, failure))
        {
            ForgetChange();
        }
        return false;
    }
    // Data set aside that could not be removed keeps the record: the next
    // start removes it, never puts it back.
    // A reload of the concert current before keeps the player's place in
    // it; another concert's copies are not the sound that plays.
    const bool sameConcert = name == before;
    bool kept = true;
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        // The call stands to the left of kept so that it runs for all modules, even after one has
        // failed. Swapping the operands would leave the later modules' previous data lying around.
        kept = module->KeepRestored(sameConcert) && kept;
    }
    if (kept)
    {
        ForgetChange();
    }
    Log().Log("internal", 2, "Project ", name, " successfully loaded");
    return true;
}

// Works in two passes: the first only checks that the unpacked concert has a part for each module,
// the second replaces data. An incomplete archive is thus refused before anything live is touched.
bool ProjectManager::RestoreModules(const std::string& projectFolder, std::string& failure)
{
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        // A module's part has the same name in the archive as the last component of its live path,
        // so renaming a live folder or file would make existing archives unreadable.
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
        // A failure here leaves the earlier modules with the new data in place. The caller has to
        // undo that with PutBackModules.
        if (!module->RestoreFromProject((fs::path(projectFolder) / part).string(), reason))
        {
            failure = part + " could not be restored: " + reason;
            return false;
        }
    }
    return true;
}

// Goes on after a failure so that as much as possible is restored, and appends the reasons to
// failure. The result covers the files alone, since it decides whether the record may be
// forgotten; a module that cannot read its old data again adds a reason but does not change it.
bool ProjectManager::PutBackModules(std::size_t reloaded, std::string& failure)
{
    bool whole = true;
    for (const std::unique_ptr<IProjectModule>& module : mModules)
    {
        std::string reason;
        if (!module->PutBackPrevious(reason))
        {
            failure += "; " + reason;
            whole = false;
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
    return whole;
}

bool ProjectManager::ReloadCurrentProject()
{
    // Force is needed because the name found is by definition the current one, which would
    // otherwise be turned down as already loaded.
    return LoadNamedProject(nullptr, true);
}

// Empties the playlists and leaves the concert without a name. This also works without a projects
// folder; the steps that settle, record and write the name are then skipped.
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
    const std::string failed = "No new concert was started: ";
    const FolderLock lock(mFolderReady ? GetProjectsFolder() : std::string(), "internal",
                          "The projects folder cannot be locked");
    std::string failure;
    if (mFolderReady && !SettleInterruptedChange(failure))
    {
        SetLastFailure(failed + failure);
        return false;
    }
    // A refused start puts back the name current on disk, not an older one
    // this instance read.
    FollowCurrentProject();
    const std::string before = mCurrentProjectName;
    // The empty name is written first: a stop after it leaves no concert's
    // name over the emptied playlists, and the record has a start finish
    // emptying them.
    if (mFolderReady)
    {
        const std::string concertFile = JuceVantrelLib::PlaylistController::GetPlaylistConfFile();
        // Cleared before the call below because UpdateProjectList writes this member as the
        // current name.
        mCurrentProjectName.clear();
        // The record comes before the name. It carries the path of the playlist file, so a start
        // after a stop at this point can empty that file by itself, as SettleChange does for this
        // kind.
        if (!RecordChange(SChange{kNewChange, before, std::string(), {}, concertFile}, failure) ||
            !UpdateProjectList(false))
        {
            mCurrentProjectName = before;
            ForgetChange();
            SetLastFailure(failed + (failure.empty() ? "the concert's name could not be written" : failure));
            return false;
        }
    }
    if (JuceVantrelLib::IPlaylistController* playlists =
            mPresetManager->GetPresetBrowserController().GetPlaylistController())
    {
        // An empty result means success; otherwise it holds the reason.
        failure = playlists->ClearAll();
        if (!failure.empty())
        {
            // Every playlist stayed: the name before goes back with them.
            mCurrentProjectName = before;
            // Forgotten even when the name could not be written back: no
            // start may empty the playlists that stayed.
            if (mFolderReady)
            {
                UpdateProjectList(false);
                ForgetChange();
            }
            SetLastFailure(failed + failure);
            return false;
        }
    }
    // Without a projects folder the name has not been cleared yet, since the block above was
    // skipped.
    mCurrentProjectName.clear();
    if (mFolderReady)
    {
        ForgetChange();
    }
    if (mController != nullptr)
    {
        mController->ShowProjectMessage(JuceVantrelLib::kNewConcertName);
    }
    return true;
}

// Copies an archive into the projects folder and lists it; the current concert does not change.
// The extension must match exactly, including upper and lower case.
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
    // The free name is taken under the lock: another instance's import or
    // save of that name cannot come between.
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
    const std::vector<std::string> names = mPresetManager->GetProjects();
    std::string candidate = base;
    // Tries the plain name first, then numbers from 1. If Set and Set (1) are taken, the loop body
    // runs for n = 1 and n = 2 and stops at Set (2).
    for (int n = 1; std::find(names.begin(), names.end(), candidate) != names.end(); ++n)
    {
        candidate = base + " (" + std::to_string(n) + ")";
    }
    // Checked again because the added number makes a longer name that has not been tested yet.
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

// The target's folder must already exist and be part of the path: a bare file name has an empty
// parent path and is refused.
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

// The archive goes first and the list entry second, so a failed removal leaves the concert listed.
// Deleting the current concert touches neither its name in memory nor the live data.
bool ProjectManager::DeleteProject(const std::string& name)
{
    if (!CheckName(name))
    {
        return false;
    }
    const std::string archive = GetProjectArchivePath(name);
    const FolderLock lock(GetProjectsFolder(), "internal", "The projects folder cannot be locked");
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

// Loading only finds archives directly in the projects folder, so the demo is copied there, loaded
// and the copy removed again. If a concert of that name already exists there, the method stops and
// leaves it alone.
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
    // Without force, a demo that is already current is not loaded again and the result is false.
    // The copy made above is removed in either case.
    const bool loaded = LoadProject(kDemoName, false);
    std::error_code error;
    fs::remove(target, error);
    return loaded;
}

std::string ProjectManager::ChangeFilePath() const
{
    return (fs::path(GetProjectsFolder()) / kChangeFileName).string();
}

// Must succeed before a caller goes on with the step it records. The file is written in one piece,
// so a later reader finds either the whole record or none.
bool ProjectManager::RecordChange(const SChange& change, std::string& failure) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<change kind=\"" +
                       EscapeAttribute(change.mKind) + "\" from=\"" + EscapeAttribute(change.mFrom) +
                       "\" to=\"" + EscapeAttribute(change.mTo) + "\" file=\"" +
                       EscapeAttribute(change.mFile) + "\">\n";
    for (const auto& folder : change.mFolders)
    {
        text += "\t\t<folder path=\"" + EscapeAttribute(folder.first) + "\" live=\"" +
                (folder.second ? "1" : "0") + "\"/>\n";
    }
    text += "\t</change>\n</rootnode>\n";
    try
    {
        JuceVantrelLib::WriteFileAtomically(ChangeFilePath(), text);
    }
    catch (const std::exception& error)
    {
        failure = "the change could not be recorded in " + ChangeFilePath() + " (" + error.what() + ")";
        Log().Log("internal", 4, "Cannot record the concert change: ", failure);
        return false;
    }
    return true;
}

// Removing a file that is not there is no error, so this may be called without knowing whether a
// record was written. If the removal fails, the record is looked at again by the next settling.
void ProjectManager::ForgetChange() const
{
    std::error_code error;
    fs::remove(ChangeFilePath(), error);
    if (error)
    {
        Log().Log("internal", 4, "Cannot remove the record of a finished concert change ", ChangeFilePath(),
                  ": ", error.message());
    }
}

// To be called under the folder lock. True means that nothing stands in the way of a new change,
// including when there was no record or an unusable one was dropped. On false the record stays,
// and the next call tries again.
bool ProjectManager::SettleInterruptedChange(std::string& failure)
{
    const std::string path = ChangeFilePath();
    if (!Exists(path))
    {
        // The playlist folder's path is joined to file names without a separator elsewhere, so it
        // is expected to end in one. For such a path parent_path only drops the separator: a/b/
        // gives a/b.
        const std::string playlists = JuceVantrelLib::PlaylistController::GetPlaylistFolder();
        if (!playlists.empty())
        {
            SettleUnrecordedSwap(fs::path(playlists).parent_path().string());
        }
        return true;
    }
    rapidxml::xml_document<char> document;
    std::string buffer;
    const rapidxml::xml_node<char>* root = ReadRoot(path, document, buffer, false);
    const rapidxml::xml_node<char>* node = root != nullptr ? root->first_node("change") : nullptr;
    if (node == nullptr)
    {
        // Written through a temporary file, so never half: not this program's.
        Log().Log("internal", 4, "The concert change record ", path, " does not read: it is ignored");
        ForgetChange();
        return true;
    }
    SChange change{AttributeOf(node, "kind"),
                   AttributeOf(node, "from"),
                   AttributeOf(node, "to"),
                   {},
                   AttributeOf(node, "file")};
    for (const rapidxml::xml_node<char>* folder = node->first_node("folder"); folder != nullptr;
         folder = folder->next_sibling("folder"))
    {
        change.mFolders.emplace_back(AttributeOf(folder, "path"), AttributeOf(folder, "live") == "1");
    }
    // Settling deletes, empties and swaps whatever the record names, so it goes ahead only with
    // paths that this class would have written itself.
    if (!IsOwnChange(change))
    {
        Log().Log("internal", 4, "The concert change record ", path,
                  " names files no change of concerts touches: it is ignored");
        ForgetChange();
        return true;
    }
    const std::string current = mCurrentProjectName;
    if (!SettleChange(change, failure))
    {
        return false;
    }
    ForgetChange();
    CleanTempFolder();
    // SettleChange sets the name without showing it, so a changed name is passed on to the display
    // here.
    if (mCurrentProjectName != current)
    {
        SetCurrentProject(mCurrentProjectName);
    }
    return true;
}

// Each kind has its own shape. A load may list only the live playlist folder, a new concert has no
// target name and at most the playlist file, and a save names the temporary archive that belongs
// to its target. Paths are compared as text, so their spelling has to match what the recording
// code used.
bool ProjectManager::IsOwnChange(const SChange& change) const
{
    const std::string playlists = JuceVantrelLib::PlaylistController::GetPlaylistFolder();
    if (change.mKind == kLoadChange)
    {
        const std::string live = fs::path(playlists).parent_path().string();
        return !playlists.empty() && CheckName(change.mTo) &&
               std::all_of(change.mFolders.begin(), change.mFolders.end(),
                           [&live](const auto& folder) { return folder.first == live; });
    }
    if (change.mKind == kNewChange)
    {
        return change.mTo.empty() && change.mFolders.empty() &&
               (change.mFile.empty() || (!playlists.empty() && change.mFile == playlists + kConcertFile));
    }
    return change.mKind == kSaveChange && change.mFolders.empty() && CheckName(change.mTo) &&
           change.mFile == GetProjectArchivePath(change.mTo) + kArchivePartSuffix;
}

// Decides from the state of the files whether to finish or undo, then writes the name, then deals
// with the data set aside. failure must be empty on entry, because the test near the end takes any
// text in it for an error.
bool ProjectManager::SettleChange(const SChange& change, std::string& failure)
{
    bool finish = false;
    if (change.mKind == kLoadChange)
    {
        // Finished only when every folder's copy is live; undone otherwise.
        bool anyMade = false;
        bool anyNotMade = false;
        for (const auto& folder : change.mFolders)
        {
            const ESwapStage stage = FindSwapStage(folder.first, folder.second);
            anyMade = anyMade || stage == ESwapStage::kMade;
            anyNotMade = anyNotMade || stage == ESwapStage::kNotMade;
        }
        // If one folder is swapped and another is not, the change is undone, as a mix would
        // combine two concerts. If no folder has been swapped, there is nothing to finish and the
        // previous name stays.
        finish = anyMade && !anyNotMade;
    }
    else if (change.mKind == kNewChange)
    {
        // The name is empty already or about to be: the playlists go too.
        if (!change.mFile.empty() &&
            !JuceVantrelLib::WriteConcertFile(change.mFile, {},
                                              fs::path(change.mFile).parent_path().string() + "/", -1))
        {
            failure = "the concert file " + change.mFile + " of the new concert could not be emptied";
            return false;
        }
        finish = true;
    }
    else if (change.mKind == kSaveChange)
    {
        // The archive was renamed once its temporary file is gone.
        finish = !Exists(change.mFile);
        std::error_code error;
        fs::remove(change.mFile, error);
    }
    // The name before the set-aside data goes: a start stopped between the
    // two still finds the swap made.
    if (finish)
    {
        mCurrentProjectName = change.mTo;
        // A finished save gets a new date, as it would have without the interruption; a load or a
        // new concert leaves existing dates alone.
        if (!UpdateProjectList(change.mKind == kSaveChange))
        {
            failure = "the concert's name could not be written";
            return false;
        }
    }
    for (const auto& folder : change.mFolders)
    {
        std::string reason;
        // Called for the remaining folders even after a failure, and the reasons are joined with
        // semicolons. A single one is enough to keep the record for another try.
        if (!SettleSwap(folder.first, finish, reason))
        {
            failure += (failure.empty() ? "" : "; ") + reason;
        }
    }
    if (!failure.empty())
    {
        return false;
    }
    Log().Log("internal", 3, "A concert ", change.mKind, " that was cut off is ",
              finish ? "finished" : "undone", ": the current concert is ",
              mCurrentProjectName.empty() ? std::string("a new one") : mCurrentProjectName);
    return true;
}

} // namespace Vantrel::WrapperLib
