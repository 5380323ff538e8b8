#include "vst3/MessageThread.h"

#include "basictools/logger/CLog.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace Vantrel::Vst3
{

namespace
{
std::mutex gMutex;
uint32_t gReferences = 0;
// Read without the lock by IsMessageThread on any thread.
std::atomic<std::thread::id> gThreadId{std::thread::id()};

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
            // Notified under the lock: the gate lives on the starter's stack,
            // which may unwind as soon as the flag is seen.
            std::lock_guard<std::mutex> lock(gate->mMutex);
            gate->mStarted = true;
            gate->mReady.notify_all();
        }
        juce::MessageManager::getInstance()->runDispatchLoop();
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
    SStartGate gate;
    gThread = std::thread(Run, &gate);
    gThreadId.store(gThread.get_id());
    {
        std::unique_lock<std::mutex> lock(gate.mMutex);
        gate.mReady.wait(lock, [&gate] { return gate.mStarted; });
    }
    ArmExitGuard();
}

void PostStop()
{
    // The loop is stopped from inside: stopping it from here would touch the
    // message manager after the thread may already have deleted it.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    }
    std::lock_guard<std::mutex> lock(gStopGate.mMutex);
    gStopGate.mDone = true;
    gStopGate.mPosted.notify_all();
}

void StopLocked()
{
    PostStop();
    if (gThread.joinable())
    {
        gThread.join();
    }
    gThreadId.store(std::thread::id());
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

bool MessageThread::IsRunning()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gThread.joinable();
}

uint32_t MessageThread::GetReferenceCount()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gReferences;
}

bool MessageThread::IsMessageThread()
{
    return std::this_thread::get_id() == gThreadId.load();
}

} // namespace Vantrel::Vst3
