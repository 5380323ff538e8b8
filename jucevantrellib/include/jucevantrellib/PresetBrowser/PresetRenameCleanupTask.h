#pragma once

#include <future>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Removes the old file of a renamed playlist preset: up to 10 attempts, 250 ms
// apart, each failure logged under "internal". Ends once the path is gone; a
// status query that fails for another reason than a missing path throws.
void PresetRenameCleanupTask(std::string oldPath);

// One cleanup task at a time: Start waits for the previous one (up to about
// 2.5 s on the caller's thread) before it launches the next on a thread of
// its own, and the destructor waits for a running one.
class PresetRenameCleanup
{
public:
    PresetRenameCleanup() = default;
    ~PresetRenameCleanup();
    PresetRenameCleanup(const PresetRenameCleanup&) = delete;
    PresetRenameCleanup& operator=(const PresetRenameCleanup&) = delete;

    // An exception that ended the previous task is logged here, never raised:
    // the rename it belonged to is complete already.
    void Start(const std::string& oldPath);
    // Waits for the running task, if any (its exception logged as in Start).
    void Wait();
    bool HasTask() const { return mTask.valid(); }

private:
    std::future<void> mTask;
};

} // namespace Vantrel::JuceVantrelLib
