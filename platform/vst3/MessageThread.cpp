#include "vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Vantrel::Vst3
{

namespace
{
std::mutex gMutex;
uint32_t gReferences = 0;
std::thread gThread;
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
};
SStopGate gStopGate;

void Run(SStartGate* gate)
{
    {
        // First use of the message manager on this thread makes it JUCE's
        // message thread; components' initialisers then only count references.
        std::optional<juce::ScopedJuceInitialiser_GUI> library;
        library.emplace();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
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
}

void StartLocked()
{
    {
        std::lock_guard<std::mutex> lock(gStopGate.mMutex);
        gStopGate.mDone = false;
    }
    SStartGate gate;
    gThread = std::thread(Run, &gate);
    gThreadId.store(gThread.get_id());
    std::unique_lock<std::mutex> lock(gate.mMutex);
    gate.mReady.wait(lock, [&gate] { return gate.mStarted; });
}

void StopLocked()
{
    // The loop is stopped from inside: stopping it from here would touch the
    // message manager after the thread may already have deleted it.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    }
    {
        std::lock_guard<std::mutex> lock(gStopGate.mMutex);
        gStopGate.mDone = true;
        gStopGate.mPosted.notify_all();
    }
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
