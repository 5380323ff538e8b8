#include "platform/vst3/RunLoopBridge.h"

#include "platform/vst3/MessageThread.h"

#include "basictools/logger/CLog.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantrel::Vst3
{
namespace
{
using Steinberg::FUnknown;
using Steinberg::int32;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;

void LogError(const char* text)
{
    if (CLog* log = CLog::GetExistingInstance())
    {
        log->Log("gui", 4, text);
    }
}

std::atomic<RunLoopBridge::QueuedInputDispatcher> gQueuedInputDispatcher{nullptr};

// Forwards the host's "descriptor ready" to JUCE's callback for it, then
// hands over what that callback left queued.
class EventHandler final : public IEventHandler
{
public:
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
    {
        try
        {
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
            if (const RunLoopBridge::QueuedInputDispatcher dispatch = gQueuedInputDispatcher.load())
            {
                dispatch();
            }
        }
        catch (...)
        {
            // Nothing may reach the host's loop.
            LogError("run loop: a JUCE callback failed");
        }
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
        {
            return kNoInterface;
        }
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown_iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IEventHandler_iid))
        {
            addRef();
            *obj = static_cast<IEventHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++mReferences; }

    uint32 PLUGIN_API release() override
    {
        const uint32 left = --mReferences;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

private:
    std::atomic<uint32> mReferences{1};
};

// JUCE's own loop runs in place of the host's while a menu or a dialog waits
// inside a callback (a nested loop), and then nothing hands over the input
// Xlib queued: a click waits there for the next event of the display. A
// timer, which JUCE's own loop runs too, hands it over meanwhile.
class QueuedInputTimer final : public juce::Timer
{
public:
    static constexpr int kIntervalMs = 20;

private:
    void timerCallback() override
    {
        try
        {
            if (const RunLoopBridge::QueuedInputDispatcher dispatch = gQueuedInputDispatcher.load())
            {
                dispatch();
            }
        }
        catch (...)
        {
            LogError("run loop: the queued input dispatch failed");
        }
    }
};

class Bridge final : private juce::LinuxEventLoopInternal::Listener
{
public:
    bool Attach(IRunLoop* runLoop)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mLoops.empty())
        {
            if (!MessageThread::Suspend() && !MessageThread::IsMessageThread())
            {
                return false;
            }
            // Already the message thread (no bundle thread to suspend): the
            // host loop drives JUCE all the same.
            mSuspended = MessageThread::IsSuspended();
            mHandler = new EventHandler;
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
            mQueuedInputTimer = std::make_unique<QueuedInputTimer>();
            mQueuedInputTimer->startTimer(QueuedInputTimer::kIntervalMs);
        }
        runLoop->addRef();
        mLoops.push_back(runLoop);
        if (mRegisteredLoop == nullptr)
        {
            mRegisteredLoop = runLoop;
            RegisterLocked();
        }
        return true;
    }

    void Detach(IRunLoop* runLoop)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        const auto found = std::find(mLoops.begin(), mLoops.end(), runLoop);
        if (found == mLoops.end())
        {
            return;
        }
        mLoops.erase(found);
        if (runLoop == mRegisteredLoop && std::find(mLoops.begin(), mLoops.end(), runLoop) == mLoops.end())
        {
            // The registration moves to a loop that is still in use.
            UnregisterLocked();
            mRegisteredLoop = mLoops.empty() ? nullptr : mLoops.front();
            if (mRegisteredLoop != nullptr)
            {
                RegisterLocked();
            }
        }
        runLoop->release();
        if (!mLoops.empty())
        {
            return;
        }
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        mQueuedInputTimer.reset();
        mHandler->release();
        mHandler = nullptr;
        const bool resume = mSuspended;
        mSuspended = false;
        lock.unlock();
        if (resume)
        {
            MessageThread::Resume();
        }
    }

    uint32_t GetUserCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<uint32_t>(mLoops.size());
    }

private:
    // JUCE adds or removes a descriptor, on whatever thread did it: the
    // registrations are renewed on the message thread, outside the host's
    // dispatch of our own handler, which may be what changed them.
    void fdCallbacksChanged() override
    {
        juce::MessageManager::callAsync(
            [this]
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mRegisteredLoop != nullptr)
                {
                    RegisterLocked();
                }
            });
    }

    void RegisterLocked()
    {
        std::vector<int> fds = juce::LinuxEventLoopInternal::getRegisteredFds();
        std::sort(fds.begin(), fds.end());
        if (mRegistered && fds == mFds)
        {
            return;
        }
        UnregisterLocked();
        for (const int fd : fds)
        {
            if (mRegisteredLoop->registerEventHandler(mHandler, fd) != kResultOk)
            {
                LogError("run loop: the host refused a descriptor");
            }
        }
        mFds = std::move(fds);
        mRegistered = true;
    }

    void UnregisterLocked()
    {
        if (mRegistered && mRegisteredLoop != nullptr)
        {
            mRegisteredLoop->unregisterEventHandler(mHandler);
        }
        mRegistered = false;
        mFds.clear();
    }

    std::mutex mMutex;
    // One entry per attached view.
    std::vector<IRunLoop*> mLoops;
    IRunLoop* mRegisteredLoop = nullptr;
    EventHandler* mHandler = nullptr;
    std::unique_ptr<QueuedInputTimer> mQueuedInputTimer;
    std::vector<int> mFds;
    bool mRegistered = false;
    bool mSuspended = false;
};

Bridge& TheBridge()
{
    static Bridge bridge;
    return bridge;
}
} // namespace

bool RunLoopBridge::Attach(IRunLoop* runLoop)
{
    if (runLoop == nullptr)
    {
        return false;
    }
    return TheBridge().Attach(runLoop);
}

void RunLoopBridge::Detach(IRunLoop* runLoop)
{
    if (runLoop != nullptr)
    {
        TheBridge().Detach(runLoop);
    }
}

uint32_t RunLoopBridge::GetUserCount()
{
    return TheBridge().GetUserCount();
}

bool RunLoopBridge::IsActive()
{
    return GetUserCount() > 0;
}

void RunLoopBridge::SetQueuedInputDispatcher(QueuedInputDispatcher dispatcher)
{
    gQueuedInputDispatcher.store(dispatcher);
}

} // namespace Vantrel::Vst3
