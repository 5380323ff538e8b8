#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Vantrel::TestSupport
{

// Watches every folder below a root (the root itself left out, where a
// catalogue file may live) for files and folders opened or read in them: a
// folder listed counts as opened. Linux inotify; the events are read when
// asked for.
class FolderWatch
{
public:
    explicit FolderWatch(const std::string& root) : mDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error))
        {
            if (it->is_directory(error))
            {
                mWatched +=
                    inotify_add_watch(mDescriptor, it->path().c_str(), IN_OPEN | IN_ACCESS) >= 0 ? 1 : 0;
            }
        }
        // The walk above listed the folders it had begun to watch.
        Touched();
    }
    ~FolderWatch()
    {
        if (mDescriptor >= 0)
        {
            ::close(mDescriptor);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    int WatchedFolders() const { return mWatched; }

    // The opens and reads since the last call; the names of what was touched.
    std::vector<std::string> Touched()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[16384];
        for (;;)
        {
            const ssize_t length = ::read(mDescriptor, buffer, sizeof(buffer));
            if (length <= 0)
            {
                return names;
            }
            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                names.emplace_back(event->len > 0 ? event->name : "(the folder itself)");
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int mDescriptor;
    int mWatched = 0;
};

} // namespace Vantrel::TestSupport
