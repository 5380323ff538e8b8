/*
 * Removes the file at a renamed preset's old path on a background task, retrying while the path
 * still exists. Start launches the task, and Wait joins it and logs whatever it threw; the
 * destructor also waits, so it can block until the retries end.
 */
#include "jucevantrellib/PresetBrowser/PresetRenameCleanupTask.h"

#include "basictools/logger/LogHandler.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
constexpr const char* kCleanupWarning = "Failed to rename preset artefacts of the renamed preset:";
}

void PresetRenameCleanupTask(std::string oldPath)
{
    // Ten tries, 250 ms apart: about 2.5 seconds at most, besides the removals themselves.
    int attemptsLeft = 10;
    for (;;)
    {
        // The throwing form: only a missing path ends the task quietly.
        const fs::file_status status = fs::status(oldPath);
        if (!fs::exists(status) || attemptsLeft == 0)
        {
            return;
        }
        try
        {
            fs::remove(oldPath);
        }
        catch (const fs::filesystem_error& error)
        {
            LogWarning("internal", std::string(kCleanupWarning) + error.code().message());
        }
        --attemptsLeft;
        // Also runs after a successful removal; the next status check then ends the loop.
        std::this_thread::sleep_for(std::chrono::nanoseconds(250000000));
    }
}

PresetRenameCleanup::~PresetRenameCleanup()
{
    Wait();
}

void PresetRenameCleanup::Wait()
{
    if (!mTask.valid())
    {
        return;
    }
    try
    {
        mTask.get();
    }
    catch (const std::exception& error)
    {
        LogWarning("internal", std::string(kCleanupWarning) + error.what());
    }
}

void PresetRenameCleanup::Start(const std::string& oldPath)
{
    // Collects the previous task first, so its exception is logged and two tasks never overlap.
    Wait();
    mTask = std::async(std::launch::async, PresetRenameCleanupTask, oldPath);
}

} // namespace Vantrel::JuceVantrelLib
