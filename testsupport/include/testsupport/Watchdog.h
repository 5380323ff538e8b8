#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace Vantrel::TestSupport
{

// Ends the process with a message when its scope is still running after the
// limit: a deadlock fails the case at once instead of blocking the run until
// the test driver's timeout (a safety net, not a measure of speed).
class Watchdog
{
public:
    Watchdog(std::string what, std::chrono::seconds limit)
        : mThread(
              [this, what = std::move(what), limit]
              {
                  std::unique_lock<std::mutex> lock(mMutex);
                  if (!mDone.wait_for(lock, limit, [this] { return mFinished; }))
                  {
                      std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", what.c_str(),
                                   static_cast<long long>(limit.count()));
                      std::fflush(stderr);
                      std::_Exit(3);
                  }
              })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mFinished = true;
        }
        mDone.notify_one();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mThread;
};

} // namespace Vantrel::TestSupport
