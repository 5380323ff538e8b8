#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"

#include "basictools/logger/CLog.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kSetAsidePrefix = ".removed-";
constexpr std::size_t kRandomLength = 10;

template <typename... Values> void LogLeftover(int level, const Values&... values)
{
    CLog::GetInstance()->Log("gui", level, "[Playlist] ", values...);
}

bool IsRandomName(const std::string& text, std::size_t from)
{
    return text.size() >= from + kRandomLength && IsCopyFolderName(text.substr(from, kRandomLength));
}

// Exactly the names a change gives a folder it sets aside: in the playlist
// folder a playlist's own, ".removed-<10 hex>-<playlist name>"; in a
// playlist's folder a copy's, ".removed-<10 hex>-<10 hex>"; in either,
// without the name when it was too long to keep. Anything else that starts
// alike is the user's.
bool IsSetAsideName(const std::string& name, bool inPlaylistFolder)
{
    const std::size_t random = std::string(kSetAsidePrefix).size();
    if (name.rfind(kSetAsidePrefix, 0) != 0 || !IsRandomName(name, random))
    {
        return false;
    }
    const std::size_t rest = random + kRandomLength;
    if (name.size() == rest)
    {
        return true;
    }
    if (name[rest] != '-')
    {
        return false;
    }
    const std::string original = name.substr(rest + 1);
    return inPlaylistFolder ? IsAllowedPlaylistName(original)
                            : original.size() == kRandomLength && IsRandomName(original, 0);
}

// The folders a change set aside directly inside folder.
void CollectSetAside(const fs::path& folder, bool inPlaylistFolder, std::vector<fs::path>& found)
{
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
    {
        std::error_code ignored;
        if (IsSetAsideName(it->path().filename().string(), inPlaylistFolder) && !it->is_symlink(ignored) &&
            it->is_directory(ignored))
        {
            found.push_back(it->path());
        }
    }
}

// The name the folder had, kept after its random part: ".removed-<10 hex>-<name>".
std::string OriginalName(const fs::path& aside)
{
    const std::string name = aside.filename().string();
    const std::size_t start = std::string(kSetAsidePrefix).size() + kRandomLength + 1;
    return name.size() > start && name[start - 1] == '-' ? name.substr(start) : std::string();
}
} // namespace

void PlaylistController::SettleSetAsideFolders()
{
    const std::string base = GetPlaylistFolder();
    if (base.empty())
    {
        return;
    }
    const fs::path root = fs::path(base).lexically_normal().parent_path();
    std::vector<fs::path> found;
    CollectSetAside(root, true, found);
    std::error_code error;
    for (auto it = fs::directory_iterator(root, error); !error && it != fs::directory_iterator();
         it.increment(error))
    {
        std::error_code ignored;
        if (it->path().filename().string().rfind('.', 0) != 0 && !it->is_symlink(ignored) &&
            it->is_directory(ignored))
        {
            CollectSetAside(it->path(), false, found);
        }
    }
    if (found.empty())
    {
        return;
    }
    // Under the catalogue's write lock: no change of another instance is
    // half made meanwhile (each holds it while its folder is aside).
    CatalogueChange lock(mDatabase);
    if (!lock.Ok())
    {
        for (const fs::path& aside : found)
        {
            LogLeftover(4, "The folder ", aside.string(),
                        " that an interrupted change set aside stays: the catalogue ", mDatabase.GetPath(),
                        " cannot be changed (", CatalogueReason(lock.Result()), ")");
        }
        return;
    }
    for (const fs::path& aside : found)
    {
        const fs::path parent = aside.parent_path();
        // A playlist's own folder lies in the playlist folder, a playlist
        // copy's in its playlist's folder.
        const bool playlistFolder = parent == root;
        const std::string prefix = parent.string() + "/";
        std::string name = OriginalName(aside);
        bool read = true;
        if (name.empty())
        {
            // Set aside without its name: the catalogue's row of one of its
            // files, under <parent>/<name>/, gives it.
            std::error_code walk;
            for (auto it = fs::recursive_directory_iterator(aside, walk);
                 !walk && name.empty() && it != fs::recursive_directory_iterator(); it.increment(walk))
            {
                std::error_code ignored;
                if (!it->is_regular_file(ignored))
                {
                    continue;
                }
                const std::string tail = "/" + fs::relative(it->path(), aside, ignored).string();
                SqlText select("SELECT file_path FROM Preset_Id WHERE instr(file_path, ");
                select.Text(prefix) << ") = 1";
                read = mDatabase.executeRows(
                           select,
                           [&](const SqlRow& row)
                           {
                               const std::string path = row.String(0);
                               if (path.size() > prefix.size() + tail.size() &&
                                   path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                               {
                                   const std::string middle =
                                       path.substr(prefix.size(), path.size() - prefix.size() - tail.size());
                                   if (middle.find('/') == std::string::npos)
                                   {
                                       name = middle;
                                   }
                               }
                               return 0;
                           }) == DatabaseResult::kOk &&
                       read;
            }
        }
        bool held = false;
        if (!name.empty())
        {
            SqlText select;
            if (playlistFolder)
            {
                select << "SELECT count(*) FROM Playlists WHERE instrument_id = ";
                select.Int(InstrumentId()) << " AND name = ";
                select.Text(name);
            }
            else
            {
                select << "SELECT count(*) FROM Preset_Id WHERE instr(file_path, ";
                select.Text(prefix + name + "/") << ") = 1";
            }
            read = mDatabase.executeRows(select,
                                         [&held](const SqlRow& row)
                                         {
                                             held = row.Key(0) > 0;
                                             return 0;
                                         }) == DatabaseResult::kOk &&
                   read;
        }
        if (!read)
        {
            LogLeftover(4, "The folder ", aside.string(),
                        " that an interrupted change set aside stays: the catalogue ", mDatabase.GetPath(),
                        " does not read");
            continue;
        }
        std::error_code step;
        if (held)
        {
            const fs::path target = parent / name;
            const fs::file_status status = fs::symlink_status(target, step);
            if (fs::exists(status) || fs::is_symlink(status))
            {
                LogLeftover(4, "The folder ", aside.string(),
                            " that an interrupted change set aside stays: ", target.string(), " exists");
                continue;
            }
            fs::rename(aside, target, step);
            if (step)
            {
                LogLeftover(4, "The folder ", aside.string(),
                            " that an interrupted change set aside could not be put back as ",
                            target.string(), ": ", step.message());
                continue;
            }
            LogLeftover(3, "The folder ", aside.string(), " that an interrupted change set aside is back as ",
                        target.string());
            continue;
        }
        fs::remove_all(aside, step);
        if (step)
        {
            LogLeftover(4, "The folder ", aside.string(),
                        " that an interrupted change set aside could not be removed: ", step.message());
            continue;
        }
        LogLeftover(3, "The folder ", aside.string(),
                    " that an interrupted change set aside is removed: the catalogue ", "no longer holds it");
    }
}

} // namespace Vantrel::JuceVantrelLib
