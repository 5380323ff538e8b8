#include "PresetBrowser/FileCopy.h"

#include "basictools/logger/CLog.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
void LogCopyError(const std::string& what)
{
    CLog::GetInstance()->Log("internal", 4, "Error when copying file:", what);
}

bool CopyPath(const fs::path& source, const fs::path& targetFolder, bool& complete);

// Throws fs::filesystem_error; the public functions catch it. An entry below
// source that fails clears complete.
void CopyEntry(const fs::path& source, const fs::path& targetFolder, bool& complete)
{
    const fs::path target = targetFolder / source.filename();
    const fs::file_status sourceStatus = fs::symlink_status(source);
    if (fs::is_symlink(sourceStatus) ||
        (!fs::is_regular_file(sourceStatus) && !fs::is_directory(sourceStatus)))
    {
        // A link could lead anywhere and a device or pipe has no contents to
        // copy; neither belongs in a preset or pack tree.
        if (fs::exists(sourceStatus) || fs::is_symlink(sourceStatus))
        {
            CLog::GetInstance()->Log("internal", 3,
                                     "Copy skips an entry that is not a file or a folder: ", source.string());
            return;
        }
        throw fs::filesystem_error("source does not exist", source,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const bool sourceIsFolder = fs::is_directory(sourceStatus);
    const fs::file_status targetStatus = fs::symlink_status(target);
    const bool targetIsFolder = fs::is_directory(targetStatus);
    if (fs::exists(targetStatus) || fs::is_symlink(targetStatus))
    {
        if (!(sourceIsFolder && targetIsFolder))
        {
            // remove_all takes a link away as a link.
            fs::remove_all(target);
        }
    }
    if (!sourceIsFolder)
    {
        fs::copy_file(source, target, fs::copy_options::none);
        return;
    }
    if (!targetIsFolder)
    {
        fs::create_directory(target);
        fs::permissions(target, sourceStatus.permissions(), fs::perm_options::replace);
    }
    // Each entry on its own: one that fails is logged and the others go on.
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
    {
        if (!CopyPath(entry.path(), target, complete))
        {
            complete = false;
        }
    }
}

bool CopyPath(const fs::path& source, const fs::path& targetFolder, bool& complete)
{
    try
    {
        CopyEntry(source, targetFolder, complete);
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        LogCopyError(error.what());
        return false;
    }
}

// Every entry of source into targetFolder; complete is cleared when any entry
// of the tree failed.
bool CopyContents(const std::string& source, const std::string& targetFolder, bool& complete)
{
    try
    {
        if (!fs::is_directory(fs::symlink_status(source)))
        {
            return false;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
        {
            if (!CopyPath(entry.path(), fs::path(targetFolder), complete))
            {
                complete = false;
            }
        }
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        LogCopyError(error.what());
        return false;
    }
}
} // namespace

bool CopyPathRecursively(const std::string& source, const std::string& targetFolder)
{
    bool complete = true;
    return CopyPath(fs::path(source), fs::path(targetFolder), complete);
}

bool CopyFolderContents(const std::string& source, const std::string& targetFolder)
{
    bool complete = true;
    return CopyContents(source, targetFolder, complete);
}

bool CopyFolderContentsCompletely(const std::string& source, const std::string& targetFolder)
{
    bool complete = true;
    return CopyContents(source, targetFolder, complete) && complete;
}

} // namespace Vantrel::JuceVantrelLib
