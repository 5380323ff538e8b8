#pragma once

// Runs corvana_preset_tree_start (PresetTreeStart.cpp) on a folder and reads
// its report: one start of the real edit controller on the real catalogue in
// a process of its own. With mUnprivileged, a test running as root hands the
// whole folder to the unprivileged user first and the helper becomes that
// user before it starts, so modes like 000 bite as they do for a musician
// (as any other user the helper simply runs as that user). A test binary
// that uses it defines CORVANA_PRESET_TREE_START as the helper's path.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ControllerTest
{

// The user and group that unreadable cases run as.
constexpr long kUnprivilegedId = 65534;

struct SStartOptions
{
    // Holds Resources/ (and user/ unless mUserFolder names another folder).
    std::string mFolder;
    std::string mUserFolder;
    bool mUnprivileged = true;
    // Appended to a new playlist "Tree" after the scan.
    std::vector<std::string> mPlaylist;
    // HOME, XDG_DATA_HOME or XDG_CONFIG_HOME, left unset for the start.
    std::vector<std::string> mUnset;
};

class StartReport
{
public:
    // The helper ran and wrote its report.
    bool mRan = false;
    int mExit = -1;
    std::vector<std::vector<std::string>> mRecords;

    // The first record's fields of a kind (empty when there is none).
    std::vector<std::string> First(const std::string& kind) const
    {
        for (const auto& record : mRecords)
        {
            if (!record.empty() && record[0] == kind)
            {
                return std::vector<std::string>(record.begin() + 1, record.end());
            }
        }
        return {};
    }
    std::string Value(const std::string& kind) const
    {
        const std::vector<std::string> fields = First(kind);
        return fields.empty() ? std::string() : fields[0];
    }
    std::vector<std::vector<std::string>> All(const std::string& kind) const
    {
        std::vector<std::vector<std::string>> found;
        for (const auto& record : mRecords)
        {
            if (!record.empty() && record[0] == kind)
            {
                found.emplace_back(record.begin() + 1, record.end());
            }
        }
        return found;
    }
    // Every value of one field of a kind's records.
    std::vector<std::string> Column(const std::string& kind, std::size_t field) const
    {
        std::vector<std::string> values;
        for (const auto& fields : All(kind))
        {
            values.push_back(field < fields.size() ? fields[field] : std::string());
        }
        return values;
    }
    std::string Joined(const std::string& kind) const
    {
        std::string text;
        for (const std::string& value : Column(kind, 0))
        {
            text += value + "\n";
        }
        return text;
    }
    std::string Log() const { return Joined("log"); }
    std::string Messages() const { return Joined("message"); }
};

inline std::vector<std::string> SplitReportLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '\t')
        {
            fields.emplace_back();
        }
        else if (c == '\\' && i + 1 < line.size())
        {
            const char next = line[++i];
            fields.back() += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
        else
        {
            fields.back() += c;
        }
    }
    return fields;
}

// Gives the folder and everything below it, links included (never followed),
// to the unprivileged user.
inline void HandToUnprivilegedUser(const std::string& folder)
{
    namespace fs = std::filesystem;
    const auto give = [](const fs::path& path)
    { (void)::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId); };
    give(folder);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
    {
        give(it->path());
    }
}

inline StartReport RunPresetTreeStart(const SStartOptions& options)
{
    StartReport report;
    const std::string reportPath = options.mFolder + "/start-report.txt";
    std::filesystem::remove(reportPath);
    // CORVANA_PRESET_TREE_START in the environment names another build of
    // the helper (an older one, to see what it did).
    const char* helper = std::getenv("CORVANA_PRESET_TREE_START");
    std::vector<std::string> args = {helper != nullptr && helper[0] != '\0' ? helper
                                                                            : CORVANA_PRESET_TREE_START,
                                     "--folder", options.mFolder, "--report", reportPath};
    if (!options.mUserFolder.empty())
    {
        args.insert(args.end(), {"--user-folder", options.mUserFolder});
    }
    for (const std::string& preset : options.mPlaylist)
    {
        args.insert(args.end(), {"--playlist", preset});
    }
    for (const std::string& variable : options.mUnset)
    {
        args.insert(args.end(), {"--unset", variable});
    }
    if (options.mUnprivileged && ::geteuid() == 0)
    {
        HandToUnprivilegedUser(options.mFolder);
        if (!options.mUserFolder.empty())
        {
            HandToUnprivilegedUser(options.mUserFolder);
        }
        args.insert(args.end(),
                    {"--as-user", std::to_string(kUnprivilegedId) + ":" + std::to_string(kUnprivilegedId)});
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        return report;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    report.mExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(reportPath, std::ios::binary);
    for (std::string line; std::getline(in, line);)
    {
        report.mRecords.push_back(SplitReportLine(line));
    }
    report.mRan = report.mExit == 0 && !report.mRecords.empty();
    return report;
}

} // namespace ControllerTest
