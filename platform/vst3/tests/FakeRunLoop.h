/*
 * Drives host-side plug-in callbacks from one background thread, in rounds: poll the wake pipe and
 * the registered descriptors, run queued tasks, dispatch the descriptors that reported events,
 * then fire due timers. Other threads change the handler, timer and task lists under one mutex and
 * write a byte to the pipe when the loop should notice soon. Handlers and tasks are called with
 * the mutex free, so they can call back into the loop. The lists hold a reference to each handler
 * from registration until it is unregistered or the loop is destroyed.
 */
#pragma once

// A host's run loop for tests: its own thread polls the registered
// descriptors and fires the registered timers, the way a Linux host's UI
// thread does, and runs test code between polls (the "host thread").

#include <pluginterfaces/gui/iplugview.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::Testing
{

class FakeRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    FakeRunLoop()
    {
        if (::pipe(mWake) != 0)
        {
            // poll() skips negative descriptors, so without a pipe the loop still turns over on
            // its 5 ms timeout; wake-ups just stop being immediate.
            mWake[0] = mWake[1] = -1;
        }
        // Started in the constructor body, when every member the thread reads is already
        // initialised.
        mThread = std::thread([this] { Loop(); });
    }

    ~FakeRunLoop()
    {
        // The flag is set before the wake-up so that the loop finds it on its next check. The join
        // has to precede closing the pipe and releasing the handlers, because the thread uses
        // both.
        mStop = true;
        Wake();
        mThread.join();
        ::close(mWake[0]);
        ::close(mWake[1]);
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto& entry : mHandlers)
        {
            // Entries that were never unregistered still hold the reference taken at registration.
            entry.mHandler->release();
        }
        for (auto& entry : mTimers)
        {
            entry.mHandler->release();
        }
    }

    FakeRunLoop(const FakeRunLoop&) = delete;
    FakeRunLoop& operator=(const FakeRunLoop&) = delete;

    // Runs the function on the loop's thread between two polls and waits.
    void Run(std::function<void()> function)
    {
        // An exception thrown by the function is stored in the future and rethrown to the caller
        // by get(). Calling this on the loop's own thread would block forever, since that thread
        // would be waiting for a task only it can run.
        std::packaged_task<void()> task(std::move(function));
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mTasks.push_back(std::move(task));
        }
        Wake();
        done.get();
    }

    std::thread::id GetThreadId() const { return mThread.get_id(); }

    // Paused, the loop still runs tasks but no longer polls or fires timers.
    // A pause from another thread returns once the loop has finished the
    // round it was in, so nothing is dispatched after it returns.
    void SetPolling(bool polling)
    {
        mPolling = polling;
        Wake();
        // The flag is already false when the empty task is queued. Once that task has run, any
        // earlier round is over, and the round that ran it sees the flag and skips dispatching. On
        // the loop's own thread this wait would deadlock, so it is left out there.
        if (!polling && std::this_thread::get_id() != mThread.get_id())
        {
            Run([] {});
        }
    }

    std::vector<int> GetRegisteredFds() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<int> fds;
        for (const auto& entry : mHandlers)
        {
            fds.push_back(entry.mFd);
        }
        // Sorted so that two snapshots compare equal whatever order the descriptors were
        // registered in. A descriptor registered twice appears twice.
        std::sort(fds.begin(), fds.end());
        return fds;
    }

    size_t GetRegistrationCount() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mHandlers.size();
    }

    // Starts at zero and moves only through addRef and release, so zero means that every reference
    // taken has been given back.
    int GetReferenceCount() const { return mReferences.load(); }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        if (handler == nullptr || fd < 0)
        {
            return Steinberg::kInvalidArgument;
        }
        // The reference is taken before the entry becomes visible to the loop. One handler may be
        // listed several times, with one reference per entry.
        handler->addRef();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHandlers.push_back({handler, fd});
        }
        // A poll already in progress does not know the new descriptor; waking it starts a round
        // that includes it.
        Wake();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        // Every entry of this handler goes, whatever its descriptor. The references are dropped
        // after the lock is released, because a final release can run a destructor that calls back
        // into this loop, and the mutex is not recursive.
        std::vector<Steinberg::Linux::IEventHandler*> released;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto it = mHandlers.begin(); it != mHandlers.end();)
            {
                if (it->mHandler == handler)
                {
                    released.push_back(it->mHandler);
                    it = mHandlers.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        }
        for (auto* entry : released)
        {
            entry->release();
        }
        Wake();
        return released.empty() ? Steinberg::kInvalidArgument : Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
        {
            return Steinberg::kInvalidArgument;
        }
        handler->addRef();
        std::lock_guard<std::mutex> lock(mMutex);
        // The first tick is due one full interval from now. No wake-up is needed, as the poll
        // timeout makes the loop look at the timers again within about 5 ms.
        mTimers.push_back({handler, std::chrono::milliseconds(milliseconds),
                           std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)});
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        std::vector<Steinberg::Linux::ITimerHandler*> released;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto it = mTimers.begin(); it != mTimers.end();)
            {
                if (it->mHandler == handler)
                {
                    released.push_back(it->mHandler);
                    it = mTimers.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        }
        for (auto* entry : released)
        {
            entry->release();
        }
        return released.empty() ? Steinberg::kInvalidArgument : Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown_iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop_iid))
        {
            // The caller receives a counted reference and has to release it, which shows up in
            // GetReferenceCount().
            addRef();
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // Owned by the test: counted only so that tests can see balanced use.
    Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++mReferences); }
    // Reaching zero deletes nothing, so the object can live on the stack or as a fixture member.
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(--mReferences); }

private:
    struct SHandler
    {
        Steinberg::Linux::IEventHandler* mHandler;
        int mFd;
    };
    struct STimer
    {
        Steinberg::Linux::ITimerHandler* mHandler;
        std::chrono::milliseconds mInterval;
        std::chrono::steady_clock::time_point mNext;
    };

    void Wake()
    {
        const char byte = 1;
        // The result is ignored on purpose: a lost byte only delays the loop until its poll times
        // out.
        [[maybe_unused]] const auto written = ::write(mWake[1], &byte, 1);
    }

    void RunTasks()
    {
        for (;;)
        {
            std::packaged_task<void()> task;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mTasks.empty())
                {
                    return;
                }
                task = std::move(mTasks.front());
                mTasks.pop_front();
            }
            // Runs with the mutex free, so a task may register handlers or look at the lists.
            // Tasks run in the order they were queued, including those added while this loop is
            // draining.
            task();
        }
    }

    void Loop()
    {
        while (!mStop)
        {
            // Slot 0 is the wake pipe; registered descriptors follow from slot 1. The list is
            // rebuilt each round, so changes take effect at the next poll.
            std::vector<pollfd> fds{{mWake[0], POLLIN, 0}};
            const bool polling = mPolling;
            if (polling)
            {
                std::lock_guard<std::mutex> lock(mMutex);
                for (const auto& entry : mHandlers)
                {
                    fds.push_back({entry.mFd, POLLIN, 0});
                }
            }
            ::poll(fds.data(), fds.size(), 5);
            if (fds[0].revents != 0)
            {
                char buffer[64];
                // Reading only after poll reports the pipe keeps this blocking read from stalling
                // the loop. One read absorbs up to 64 wake-ups; any left over make the next poll
                // return at once.
                [[maybe_unused]] const auto read = ::read(mWake[0], buffer, sizeof buffer);
            }
            RunTasks();
            // Checked twice because a pause may arrive during the poll or from a task just run. If
            // the round began paused, the descriptors were not polled at all.
            if (!polling || !mPolling)
            {
                continue;
            }
            for (size_t i = 1; i < fds.size(); ++i)
            {
                // Any event counts, so a hang-up or error on a descriptor also reaches its
                // handler.
                if (fds[i].revents != 0)
                {
                    Dispatch(fds[i].fd);
                }
            }
            FireTimers();
        }
    }

    // The handlers are taken while listed and called outside the lock: a
    // callback may register or unregister.
    void Dispatch(int fd)
    {
        std::vector<Steinberg::Linux::IEventHandler*> handlers;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (const auto& entry : mHandlers)
            {
                if (entry.mFd == fd)
                {
                    // The extra reference keeps the handler alive through its callback, even if
                    // that callback or another thread unregisters it meanwhile.
                    entry.mHandler->addRef();
                    handlers.push_back(entry.mHandler);
                }
            }
        }
        for (auto* handler : handlers)
        {
            handler->onFDIsSet(fd);
            handler->release();
        }
    }

    void FireTimers()
    {
        std::vector<Steinberg::Linux::ITimerHandler*> due;
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto& entry : mTimers)
            {
                if (now >= entry.mNext)
                {
                    // Counted from now, not from the missed due time, so late ticks are dropped
                    // instead of caught up. A 10 ms timer due at 100 and seen at 125 fires once
                    // and is next due at 135.
                    entry.mNext = now + entry.mInterval;
                    entry.mHandler->addRef();
                    due.push_back(entry.mHandler);
                }
            }
        }
        for (auto* handler : due)
        {
            handler->onTimer();
            handler->release();
        }
    }

    // Guards mHandlers, mTimers and mTasks; the flags and the counter are atomic instead.
    mutable std::mutex mMutex;
    std::vector<SHandler> mHandlers;
    std::vector<STimer> mTimers;
    std::deque<std::packaged_task<void()>> mTasks;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mPolling{true};
    std::atomic<int> mReferences{0};
    int mWake[2] = {-1, -1};
    std::thread mThread;
};

// Waits up to five seconds for the condition.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    // The condition runs on the calling thread about once a millisecond and is tested at least
    // once, so one that already holds returns true without sleeping.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Vantrel::Testing
