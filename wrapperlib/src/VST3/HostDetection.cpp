/*
 * Works out which host application runs the plug-in by matching the path of its executable against
 * an ordered table of name fragments. The path comes from an installed provider or from the
 * process link under /proc; it and the kind found for it sit in one cache shared by the whole
 * process and guarded by one mutex. Asking for the kind takes that mutex in separate short steps,
 * because the path lookup in between locks it too. Installing a provider empties the cache, so the
 * next question starts afresh.
 */
#include "wrapperlib/VST3/HostDetection.h"

#include <unistd.h>

#include <cstdio>
#include <locale>
#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr size_t kPathBufferSize = 8192;

bool ReadProcessExecutablePath(std::string& path)
{
    char buffer[kPathBufferSize];
    // readlink writes no terminating zero, so the length it returns is the only end of the text
    // and is passed on to assign.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    // A path that fills the buffer may have been cut: treated as unreadable.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
    {
        return false;
    }
    path.assign(buffer, static_cast<size_t>(length));
    return true;
}

struct SPathCache
{
    std::mutex mMutex;
    ExecutablePathProvider mProvider;
    bool mHasPath = false;
    std::string mPath;
    // The kind found for mPath: it is asked on every host parameter change.
    bool mHasType = false;
    EHostType mType = kHost_Unknown;
};

SPathCache& PathCache()
{
    static SPathCache cache;
    return cache;
}

std::string ExecutablePath()
{
    SPathCache& cache = PathCache();
    std::lock_guard<std::mutex> lock(cache.mMutex);
    if (!cache.mHasPath)
    {
        std::string path;
        // The provider runs with the mutex held, so it must not call back into the functions of
        // this file that take the same lock.
        const bool read = cache.mProvider ? cache.mProvider(path) : ReadProcessExecutablePath(path);
        if (!read)
        {
            static const char kMessage[] = "GetHostFullPath failed\n";
            std::fwrite(kMessage, 1, sizeof(kMessage) - 1, stderr);
            return std::string();
        }
        cache.mPath = std::move(path);
        cache.mHasPath = true;
    }
    return cache.mPath;
}

// Upper-casing through the global locale: with the classic locale only a-z fold.
bool ContainsNoCase(const std::string& text, const char* pattern)
{
    const std::string needle(pattern);
    if (text.empty() || text.size() < needle.size())
    {
        return false;
    }
    const std::locale locale;
    // With 12 characters of text and a pattern of 4, the starts tried are 0 to 8, so text[start +
    // i] stays in range.
    for (size_t start = 0; start + needle.size() <= text.size(); ++start)
    {
        size_t i = 0;
        while (i < needle.size() && std::toupper(text[start + i], locale) == std::toupper(needle[i], locale))
        {
            ++i;
        }
        if (i == needle.size())
        {
            return true;
        }
    }
    return false;
}

struct SHostTest
{
    const char* mPattern;
    // True searches the folders as well as the file name: "/opt/Live 8.2/host" matches "Live 8."
    // only because the whole path is looked at.
    bool mFullPath;
    EHostType mResult;
};

// Versioned tests come before the bare product name.
constexpr SHostTest kHostTests[] = {
    {"Live 6.", true, kHost_Live6},
    {"Live 7.", true, kHost_Live7},
    {"Live 8.", true, kHost_Live8},
    {"Live", false, kHost_Live},
    {"Adobe Premiere", false, kHost_Premiere},
    {"Logic", false, kHost_Logic},
    {"Pro Tools", false, kHost_ProTools},
    {"Nuendo 3", false, kHost_Nuendo3},
    {"Nuendo 4", false, kHost_Nuendo4},
    {"Nuendo 5", false, kHost_Nuendo5},
    {"Nuendo", false, kHost_Nuendo},
    {"Cubase 4", false, kHost_Cubase4},
    {"Cubase 5", false, kHost_Cubase5},
    {"Cubase 6", false, kHost_Cubase6},
    {"Cubase 7", false, kHost_Cubase7},
    {"Cubase", false, kHost_Cubase},
    {"Wavelab 7", true, kHost_Wavelab7},
    {"Wavelab 8", true, kHost_Wavelab8},
    {"Wavelab", false, kHost_Wavelab},
    {"WaveBurner", false, kHost_WaveBurner},
    {"Digital Performer", false, kHost_DigitalPerformer},
    {"reaper", false, kHost_Reaper},
    {"Studio One", true, kHost_StudioOne},
    {"Tracktion 3", true, kHost_Tracktion3},
    {"Tracktion", false, kHost_Tracktion},
    {"FL", false, kHost_FL},
    {"Bitwig", false, kHost_Bitwig},
    {"GarageBand", false, kHost_GarageBand},
    {"MainStage", false, kHost_MainStage},
};

} // namespace

EHostType GetHostTypeFromPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The first match wins, so the table order decides: "Cubase 5" stops at its own entry, while
    // "Cubase 9" passes the numbered ones and ends at plain "Cubase".
    for (const SHostTest& test : kHostTests)
    {
        if (ContainsNoCase(test.mFullPath ? path : name, test.mPattern))
        {
            return test.mResult;
        }
    }
    return kHost_Unknown;
}

std::string GetHostExecutablePath()
{
    return ExecutablePath();
}

EHostType GetHostType()
{
    SPathCache& cache = PathCache();
    {
        // The lock ends with this block: ExecutablePath takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(cache.mMutex);
        if (cache.mHasType)
        {
            return cache.mType;
        }
    }
    const std::string path = ExecutablePath();
    const EHostType type = GetHostTypeFromPath(path);
    std::lock_guard<std::mutex> lock(cache.mMutex);
    // Only a path that was read is kept, so a failed read is tried again.
    if (cache.mHasPath && cache.mPath == path)
    {
        cache.mType = type;
        cache.mHasType = true;
    }
    return type;
}

void SetExecutablePathProvider(ExecutablePathProvider provider)
{
    SPathCache& cache = PathCache();
    std::lock_guard<std::mutex> lock(cache.mMutex);
    cache.mProvider = std::move(provider);
    // Both flags drop together with the provider change, or the old path and kind would go on
    // being returned.
    cache.mHasPath = false;
    cache.mPath.clear();
    cache.mHasType = false;
}

} // namespace Vantrel::WrapperLib
