#include "basictools/MultiThreadLoader/MultiThreadLoader.h"

#include "basictools/logger/CLog.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>

namespace Vantrel
{
namespace
{

constexpr const char* kCategory = "description";
constexpr int kReadFailed = 3;

// The state of every path, shared by all loaders. The state mutex is held only
// briefly; the loader mutex is held for a whole read. A caller that finds a
// read in progress waits on the condition for its end (blocking on the loader
// mutex alone cannot tell it when the read it waits for has started).
struct SLoaderState
{
    std::mutex stateMutex;
    std::condition_variable readEnded;
    std::map<std::string, MultiThreadLoader::eState> states;
    std::mutex loaderMutex;
};

SLoaderState& LoaderState()
{
    static SLoaderState state;
    return state;
}

CLog& Log()
{
    return *CSingleton<CLog>::GetInstance();
}

} // namespace

MultiThreadLoader::~MultiThreadLoader() = default;

int MultiThreadLoader::Init(const std::string& path, const std::string& argument)
{
    SLoaderState& shared = LoaderState();
    std::unique_lock<std::mutex> stateLock(shared.stateMutex);
    const auto found = shared.states.find(path);
    if (found != shared.states.end())
    {
        eState state = found->second;
        if (state == eState::kInProgress)
        {
            stateLock.unlock();
            Log().Log(kCategory, 2, "Init in progress, wait for join", path);
            stateLock.lock();
            shared.readEnded.wait(stateLock, [&] { return shared.states[path] != eState::kInProgress; });
            state = shared.states[path];
            stateLock.unlock();
            if (state == eState::kFailed)
            {
                Log().Log(kCategory, 4, "File read failed earlier ", path);
                return kReadFailed;
            }
            Log().SoftAssert(state == eState::kInitialized, "it->second == eState::kInitialized", 33,
                             "MultiThreadLoader", kCategory, "\n", "[LOG] ## ", "inPath", " = ", path);
            Log().Log(kCategory, 2, "Initialization done, exit");
            return 2;
        }
        stateLock.unlock();
        // Like a caller that queues for the loader mutex, do not return while
        // another path's read may still be filling the shared tables.
        std::lock_guard<std::mutex> wait(shared.loaderMutex);
        if (state == eState::kFailed)
        {
            Log().Log(kCategory, 4, "File read failed earlier ", path);
            return kReadFailed;
        }
        Log().Log(kCategory, 2, "File already initialized ", path);
        return 1;
    }

    shared.states.emplace(path, eState::kInProgress);
    stateLock.unlock();

    int result = kReadFailed;
    long long elapsedMs = 0;
    {
        std::lock_guard<std::mutex> loaderLock(shared.loaderMutex);
        Log().Log(kCategory, 2, "Read Content Structure with path ", path);
        const auto start =
            std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        mPath = path;
        try
        {
            result = ReadContent(argument);
        }
        catch (const std::exception& error)
        {
            Log().Log(kCategory, 4, "[XML] Error on parse file ", path, " : ", error.what());
            result = kReadFailed;
        }
        catch (...)
        {
            Log().Log(kCategory, 4, "[XML] Error on parse file ", path);
            result = kReadFailed;
        }
        {
            std::lock_guard<std::mutex> lock(shared.stateMutex);
            shared.states[path] = result == kReadFailed ? eState::kFailed : eState::kInitialized;
        }
        shared.readEnded.notify_all();
        const auto end =
            std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        elapsedMs = (end - start).count() / 1000;
    }
    Log().Log("timing", 2, "[XML] Time to read file : ", elapsedMs, " ms ", path);
    return result;
}

} // namespace Vantrel
