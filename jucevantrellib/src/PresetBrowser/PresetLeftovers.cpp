#include "jucevantrellib/PresetBrowser/PresetLeftovers.h"

#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/Database.h"

#include "basictools/logger/CLog.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Deep enough for <instrument>/<Factory|User>/<pack>/<file> and a playlist's
// copies one folder further down.
constexpr int kDepth = 5;

struct SLeftover
{
    std::string mAside;
    std::string mPath;
    std::string mKey;
};

void LogLeftover(const std::string& aside, const std::string& text)
{
    CLog::GetInstance()->Log("preset", 4, "[PresetLeftovers] ", aside, ": ", text);
}

std::vector<SLeftover> FindLeftovers(const std::string& root)
{
    std::vector<SLeftover> found;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error))
    {
        if (it.depth() >= kDepth)
        {
            it.disable_recursion_pending();
        }
        std::error_code status;
        if (!it->is_regular_file(status) || it->is_symlink(status))
        {
            continue;
        }
        SLeftover leftover{it->path().string(), {}, {}};
        if (ParsePresetAsidePath(leftover.mAside, leftover.mPath, leftover.mKey))
        {
            found.push_back(std::move(leftover));
        }
    }
    return found;
}

// Whether the catalogue's row of the key still names the file the leftover
// was set aside from (a stored path may be relative to a resource folder).
bool RowNamesFile(Database& database, const SLeftover& leftover)
{
    SqlText select("SELECT file_path FROM Preset_Id WHERE key_id = ");
    select.Int(std::stoll(leftover.mKey));
    std::string stored;
    database.executeToString(select, stored);
    if (stored.empty())
    {
        return false;
    }
    std::error_code error;
    if (fs::path(stored).is_absolute())
    {
        return fs::weakly_canonical(stored, error) == fs::weakly_canonical(leftover.mPath, error);
    }
    const std::string tail = "/" + stored;
    return leftover.mPath.size() > tail.size() &&
           leftover.mPath.compare(leftover.mPath.size() - tail.size(), tail.size(), tail) == 0;
}

void Settle(Database& database, const SLeftover& leftover)
{
    std::error_code error;
    if (RowNamesFile(database, leftover))
    {
        if (fs::exists(fs::symlink_status(leftover.mPath, error)))
        {
            LogLeftover(leftover.mAside, "not put back: " + leftover.mPath + " is there");
            return;
        }
        fs::rename(leftover.mAside, leftover.mPath, error);
        if (error)
        {
            LogLeftover(leftover.mAside,
                        "cannot be put back at " + leftover.mPath + " (" + error.message() + ")");
            return;
        }
        CLog::GetInstance()->Log("preset", 3, "[PresetLeftovers] put back ", leftover.mPath);
        return;
    }
    // Only a preset file is one that a change set aside: a file of the
    // user's that merely has such a name stays, with what it holds.
    if (CheckPresetFile(leftover.mAside) != EPresetFileCheck::kWhole)
    {
        CLog::GetInstance()->Log("preset", 2, "[PresetLeftovers] ", leftover.mAside,
                                 ": not a preset file set aside, left as it is");
        return;
    }
    fs::remove(leftover.mAside, error);
    if (error)
    {
        LogLeftover(leftover.mAside,
                    "its preset is gone, but it cannot be removed (" + error.message() + ")");
    }
}
} // namespace

void SettlePresetLeftovers(Database& database, const std::string& root)
{
    if (root.empty())
    {
        return;
    }
    const std::vector<SLeftover> leftovers = FindLeftovers(root);
    if (leftovers.empty())
    {
        return;
    }
    if (database.IsReadOnly())
    {
        for (const SLeftover& leftover : leftovers)
        {
            LogLeftover(leftover.mAside, "not settled: the catalogue is read-only");
        }
        return;
    }
    // Nothing is written to the catalogue: the transaction only holds its
    // write lock while the files move.
    DatabaseTransaction transaction(database);
    if (!transaction.HasBegun())
    {
        for (const SLeftover& leftover : leftovers)
        {
            LogLeftover(leftover.mAside, "not settled: the catalogue is busy (error " +
                                             std::to_string(transaction.GetBeginResult()) + ")");
        }
        return;
    }
    for (const SLeftover& leftover : leftovers)
    {
        Settle(database, leftover);
    }
}

} // namespace Vantrel::JuceVantrelLib
