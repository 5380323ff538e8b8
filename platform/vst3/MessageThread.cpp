#include "platform/vst3/MessageThread.h"

#include "basictools/logger/CLog.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace juce
{
// JUCE's own one-step dispatch (the Linux message loop): it is what the
// library's dispatch loop calls, without the loop's one-way quit flag, so
// the bundle's loop can leave and later run again.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Vantrel::Vst3
{

namespace
{
std::mutex gMutex;
uint32_t gReferences = 0;
// The bundle's own thread, and the thread that is JUCE's message thread now:
// the same one unless a host run loop has taken over. Read without the lock.
std::atomic<std::thread::id> gThreadId{std::thread::id()};
std::atomic<std::thread::id> gMessageThreadId{std::thread::id()};
std::atomic<bool> gRunning{false};
std::atomic<bool> gSuspended{false};

// What the bundle's thread is asked to do once its dispatch loop returns.
struct SControl
{
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::atomic<bool> mLeaveLoop{false};
    bool mStop = false;
    bool mResume = false;
    // Set by the thread: its loop has stopped and it waits, or runs again.
    bool mParked = false;
    bool mLoopRunning = false;
};
SControl gControl;

struct SStartGate
{
    std::mutex mMutex;
    std::condition_variable mReady;
    bool mStarted = false;
};

// Set by the stopping thread once its stop request has been posted: until
// then it may still be inside the message queue, which the message thread
// deletes when it shuts the library down.
struct SStopGate
{
    std::mutex mMutex;
    std::condition_variable mPosted;
    bool mDone = false;
    // Set by the message thread as its last step.
    std::condition_variable mEnded;
    bool mFinished = false;
};
SStopGate gStopGate;

void PostStop();
void Report(const char* text);
void WakeLoop();

// A host that unloads the bundle or exits without ModuleExit leaves the
// thread running when the static objects go, and destroying a joinable
// std::thread aborts the host: the thread is stopped and joined, or left to
// the process when it cannot be.
std::thread gThread;

struct SExitGuard
{
    ~SExitGuard()
    {
        if (!gThread.joinable())
        {
            return;
        }
        if (gThread.get_id() == std::this_thread::get_id())
        {
            Report("message thread still running at exit, on itself: detached");
            gThread.detach();
            return;
        }
        PostStop();
        bool finished = false;
        {
            std::unique_lock<std::mutex> lock(gStopGate.mMutex);
            finished =
                gStopGate.mEnded.wait_for(lock, std::chrono::seconds(2), [] { return gStopGate.mFinished; });
        }
        if (finished)
        {
            Report("message thread still running at exit: stopped and joined");
            gThread.join();
        }
        else
        {
            Report("message thread still running at exit did not stop: detached");
            gThread.detach();
        }
    }
};

// Made once the thread has initialised JUCE, so destroyed before every
// static object made until then, JUCE's own among them, which the thread
// still uses while it stops.
void ArmExitGuard()
{
    static SExitGuard guard;
    (void)guard;
}

void Report(const char* text)
{
    if (CLog* log = CLog::GetExistingInstance())
    {
        log->Log("exit", 3, text);
    }
    else
    {
        std::fprintf(stderr, "Corvana: %s\n", text);
    }
}

// Runs the loop until it is asked to leave it, then parks while a host run
// loop drives JUCE and runs again when resumed. The library stays
// initialised over a suspension, so queued messages and JUCE's objects live.
// Returns when the thread is to stop.
void DispatchUntilStopped()
{
    for (;;)
    {
        while (!gControl.mLeaveLoop.load())
        {
            try
            {
                juce::dispatchNextMessageOnSystemQueue(false);
            }
            catch (...)
            {
                // A message's fault must not end the bundle's loop.
            }
        }
        std::unique_lock<std::mutex> lock(gControl.mMutex);
        gControl.mLeaveLoop = false;
        gControl.mLoopRunning = false;
        if (gControl.mStop)
        {
            return;
        }
        gControl.mParked = true;
        gControl.mChanged.notify_all();
        gControl.mChanged.wait(lock, [] { return gControl.mResume || gControl.mStop; });
        gControl.mParked = false;
        gControl.mResume = false;
        const bool stop = gControl.mStop;
        lock.unlock();
        // Back as JUCE's message thread, to run again or to shut it down.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        gMessageThreadId.store(std::this_thread::get_id());
        if (stop)
        {
            return;
        }
        lock.lock();
        gControl.mLoopRunning = true;
        gControl.mChanged.notify_all();
    }
}

void Run(SStartGate* gate)
{
    {
        // First use of the message manager on this thread makes it JUCE's
        // message thread; components' initialisers then only count references.
        std::optional<juce::ScopedJuceInitialiser_GUI> library;
        library.emplace();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        {
            // JUCE makes its list of objects to delete at shutdown on first
            // use, a static that the shutdown below walks: made now, before
            // the exit guard, it is still there when the guard stops us.
            struct SListPrimer : juce::DeletedAtShutdown
            {
            };
            delete new SListPrimer;
        }
        {
            std::lock_guard<std::mutex> lock(gControl.mMutex);
            gControl.mLoopRunning = true;
        }
        {
            // Notified under the lock: the gate lives on the starter's stack,
            // which may unwind as soon as the flag is seen.
            std::lock_guard<std::mutex> lock(gate->mMutex);
            gate->mStarted = true;
            gate->mReady.notify_all();
        }
        DispatchUntilStopped();
        {
            std::unique_lock<std::mutex> lock(gStopGate.mMutex);
            gStopGate.mPosted.wait(lock, [] { return gStopGate.mDone; });
        }
        library.reset();
    }
    std::lock_guard<std::mutex> lock(gStopGate.mMutex);
    gStopGate.mFinished = true;
    gStopGate.mEnded.notify_all();
}

void StartLocked()
{
    {
        std::lock_guard<std::mutex> lock(gStopGate.mMutex);
        gStopGate.mDone = false;
        gStopGate.mFinished = false;
    }
    {
        std::lock_guard<std::mutex> lock(gControl.mMutex);
        gControl.mLeaveLoop = false;
        gControl.mStop = false;
        gControl.mResume = false;
        gControl.mParked = false;
        gControl.mLoopRunning = false;
    }
    SStartGate gate;
    gThread = std::thread(Run, &gate);
    gThreadId.store(gThread.get_id());
    gMessageThreadId.store(gThread.get_id());
    {
        std::unique_lock<std::mutex> lock(gate.mMutex);
        gate.mReady.wait(lock, [&gate] { return gate.mStarted; });
    }
    gRunning.store(true);
    ArmExitGuard();
}

// A message that only makes the loop look at its control flags again.
void WakeLoop()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::MessageManager::callAsync([] {});
    }
}

void PostStop()
{
    // The loop is left from inside: stopping it from here would touch the
    // message manager after the thread may already have deleted it.
    {
        std::lock_guard<std::mutex> lock(gControl.mMutex);
        gControl.mStop = true;
        gControl.mLeaveLoop = true;
        gControl.mChanged.notify_all();
    }
    WakeLoop();
    std::lock_guard<std::mutex> lock(gStopGate.mMutex);
    gStopGate.mDone = true;
    gStopGate.mPosted.notify_all();
}

void StopLocked()
{
    if (gSuspended.load())
    {
        Report("message thread stopped while a host run loop still drives JUCE");
    }
    PostStop();
    if (gThread.joinable())
    {
        gThread.join();
    }
    gRunning.store(false);
    gSuspended.store(false);
    gThreadId.store(std::thread::id());
    gMessageThreadId.store(std::thread::id());
}
} // namespace

void MessageThread::Acquire()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gReferences++ == 0)
    {
        StartLocked();
    }
}

void MessageThread::Release()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gReferences == 0)
    {
        return;
    }
    if (--gReferences == 0 && std::this_thread::get_id() != gThreadId.load())
    {
        StopLocked();
    }
}

bool MessageThread::Suspend()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gRunning.load() || gSuspended.load() || std::this_thread::get_id() == gThreadId.load())
    {
        return false;
    }
    gControl.mLeaveLoop = true;
    WakeLoop();
    {
        std::unique_lock<std::mutex> control(gControl.mMutex);
        gControl.mChanged.wait(control, [] { return gControl.mParked; });
    }
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    gMessageThreadId.store(std::this_thread::get_id());
    gSuspended.store(true);
    gRunning.store(false);
    return true;
}

bool MessageThread::Resume()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gSuspended.load())
    {
        return false;
    }
    {
        std::unique_lock<std::mutex> control(gControl.mMutex);
        gControl.mResume = true;
        gControl.mChanged.notify_all();
        gControl.mChanged.wait(control, [] { return gControl.mLoopRunning; });
    }
    gRunning.store(true);
    gSuspended.store(false);
    return true;
}

bool MessageThread::IsRunning()
{
    return gRunning.load();
}

bool MessageThread::IsSuspended()
{
    return gSuspended.load();
}

uint32_t MessageThread::GetReferenceCount()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gReferences;
}

bool MessageThread::IsMessageThread()
{
    return std::this_thread::get_id() == gMessageThreadId.load();
}

void MessageThread::CallAndWait(const std::function<void()>& function)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() || (!gRunning.load() && !gSuspended.load()))
    {
        function();
        return;
    }
    manager->callFunctionOnMessageThread(
        [](void* data) -> void*
        {
            (*static_cast<const std::function<void()>*>(data))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&function));
}

} // namespace Vantrel::Vst3
