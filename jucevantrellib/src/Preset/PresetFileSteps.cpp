/*
 * Makes changes to preset files that can be taken back until they are confirmed. Write records
 * what a path held before, and SetAside renames a file to a dotted name beside it instead of
 * deleting it. Finish drops the records and removes the set-aside file, while Undo, called
 * directly or by the destructor, tries to restore the earlier state. One write and one set-aside
 * are remembered per object, so a second of either kind replaces the record of the first.
 */
#include "jucevantrellib/Preset/PresetFileSteps.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/logger/CLog.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char kAsideInfix[] = ".deleting-";

void LogStep(const std::string& text)
{
    CLog::GetInstance()->Log("preset", 4, "[PresetFileSteps] ", text);
}

// Deepest first; a folder that is not empty stays.
void RemoveMadeFolders(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
    {
        std::error_code error;
        // is_empty reports an error for a folder that was never made, and such a folder is
        // skipped.
        if (fs::is_empty(folder, error) && !error)
        {
            fs::remove(folder, error);
        }
    }
}

std::string Joined(const std::string& left, const std::string& right)
{
    return left.empty() ? right : right.empty() ? left : left + "; " + right;
}
} // namespace

bool WasUndone(const std::string& failure)
{
    return failure.find(kNotUndoneMark) == std::string::npos;
}

// Staying in the same folder keeps the rename from having to move data elsewhere. "a/Lead.x" with
// key "17" becomes "a/.Lead.x.deleting-17".
std::string PresetAsidePath(const std::string& path, const std::string& key)
{
    const fs::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + kAsideInfix + key)).string();
}

bool ParsePresetAsidePath(const std::string& aside, std::string& path, std::string& key)
{
    const fs::path file(aside);
    const std::string name = file.filename().string();
    // The last infix counts, so a file whose own name contains ".deleting-" still parses. An infix
    // at position 0 or 1 would leave no file name after the leading dot.
    const std::size_t infix = name.rfind(kAsideInfix);
    if (name.size() < 2 || name.front() != '.' || infix == std::string::npos || infix <= 1)
    {
        return false;
    }
    // sizeof counts the terminating zero, hence the - 1. key is filled before it is checked, so it
    // may change even when the result is false. The 18 digits allowed fit a signed 64-bit integer.
    key = name.substr(infix + sizeof(kAsideInfix) - 1);
    if (key.empty() || key.size() > 18 || key.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    path = (file.parent_path() / name.substr(1, infix - 1)).string();
    return true;
}

PresetFileSteps::~PresetFileSteps()
{
    if (mWritten || !mAside.empty())
    {
        Undo();
    }
}

bool PresetFileSteps::Write(const std::string& path, const PresetData& preset, std::string& failure)
{
    return Write(
        path, [&](std::string& reason) { return WritePresetFile(path, preset, reason); }, failure);
}

bool PresetFileSteps::Write(const std::string& path, const std::function<bool(std::string& reason)>& write,
                            std::string& failure)
{
    SWritten written{path, std::nullopt};
    std::error_code error;
    // symlink_status looks at the link itself, so a link with a missing target counts as existing.
    // The old bytes are kept in memory for Undo; if they cannot be read, the write is refused
    // before anything changes.
    if (fs::exists(fs::symlink_status(path, error)))
    {
        std::string bytes;
        std::string reason;
        if (ReadPresetFileBytes(path, bytes, &reason) != EPresetFileRead::kRead)
        {
            failure = path + ": " + (reason.empty() ? std::string("the file cannot be read") : reason);
            return false;
        }
        written.mReplaced = std::move(bytes);
    }
    // The folders the writer makes on the way go again with the file.
    for (fs::path folder = fs::path(path).parent_path(); !folder.empty() && !fs::exists(folder, error);
         folder = folder.parent_path())
    {
        written.mMadeFolders.push_back(folder.string());
        // The root is its own parent, so without this break a missing root would keep the loop
        // running forever.
        if (folder == folder.parent_path())
        {
            break;
        }
    }
    std::string reason;
    if (!write(reason))
    {
        failure = path + ": " + reason;
        RemoveMadeFolders(written.mMadeFolders);
        return false;
    }
    mWritten = std::move(written);
    return true;
}

bool PresetFileSteps::SetAside(const std::string& path, const std::string& key, std::string& failure)
{
    const std::string aside = PresetAsidePath(path, key);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
    {
        LogStep("cannot set " + path + " aside: " + error.message());
        failure = path + ": " + error.message();
        return false;
    }
    // Recorded after the rename has succeeded, so Undo does not try to bring back a file that was
    // not moved.
    mAsideFrom = path;
    mAside = aside;
    return true;
}

std::string PresetFileSteps::Undo()
{
    std::string left;
    // Goes first so that a Write followed by SetAside is undone in reverse order. The record is
    // cleared even if the rename fails, so neither a second Undo nor the destructor tries again;
    // the returned text is then the caller's notice of what was left.
    if (!mAside.empty())
    {
        std::error_code error;
        fs::rename(mAside, mAsideFrom, error);
        if (error)
        {
            LogStep("cannot put back " + mAsideFrom + " from " + mAside + ": " + error.message());
            left = "the file is left at " + mAside + " (" + error.message() + ")";
        }
        mAside.clear();
    }
    if (mWritten)
    {
        if (mWritten->mReplaced)
        {
            try
            {
                WriteFileAtomically(mWritten->mPath, *mWritten->mReplaced);
            }
            catch (const std::exception& failure)
            {
                LogStep("cannot put back the old content of " + mWritten->mPath + ": " + failure.what());
                left = Joined(left, mWritten->mPath + " keeps the change (" + failure.what() + ")");
            }
        }
        else
        {
            std::error_code error;
            fs::remove(mWritten->mPath, error);
            if (error)
            {
                LogStep("cannot remove " + mWritten->mPath + ": " + error.message());
                left =
                    Joined(left, "a new file is left at " + mWritten->mPath + " (" + error.message() + ")");
            }
        }
        // Comes after the file is removed, since a folder that still holds something is kept.
        RemoveMadeFolders(mWritten->mMadeFolders);
        mWritten.reset();
    }
    return left;
}

void PresetFileSteps::Finish()
{
    if (!mAside.empty())
    {
        std::error_code error;
        fs::remove(mAside, error);
        if (error)
        {
            LogStep("cannot remove " + mAside + " (the next start does): " + error.message());
        }
        mAside.clear();
    }
    // With both records gone, the destructor has nothing left to undo.
    mWritten.reset();
}

} // namespace Vantrel::JuceVantrelLib
