#pragma once

#include <filesystem>
#include <string>

#include <sys/mount.h>

namespace Vantrel::TestSupport
{

// A small tmpfs of its own on a folder (created when missing), unmounted when
// the test ends: a full disk for the writers below it. Mounting needs root;
// mMounted says whether it worked.
struct ScopedTmpfs
{
    explicit ScopedTmpfs(const std::string& folder, const std::string& size = "16k") : mFolder(folder)
    {
        std::filesystem::create_directories(folder);
        mMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~ScopedTmpfs()
    {
        if (mMounted)
        {
            ::umount2(mFolder.c_str(), MNT_DETACH);
        }
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    // Room again, keeping what the folder holds.
    bool Grow() { return ::mount("tmpfs", mFolder.c_str(), "tmpfs", MS_REMOUNT, "size=8m") == 0; }
    // A disk that takes no writes, and back, keeping what the folder holds.
    bool SetReadOnly(bool readOnly)
    {
        return ::mount("tmpfs", mFolder.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) ==
               0;
    }

    std::string mFolder;
    bool mMounted = false;
};

} // namespace Vantrel::TestSupport
