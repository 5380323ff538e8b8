#include "vst3/MessageThread.h"

#include <juce_events/juce_events.h>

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
std::thread::id gThreadId;

struct SStartGate
{
    std::mutex mMutex;
    std::condition_variable mReady;
    bool mStarted = false;
};

void Run(SStartGate* gate)
{
    {
        // First use of the message manager on this thread makes it JUCE's
        // message thread; components' initialisers then only count references.
        std::optional<juce::ScopedJuceInitialiser_GUI> library;
        library.emplace();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        {
            std::lock_guard<std::mutex> lock(gate->mMutex);
            gate->mStarted = true;
        }
        gate->mReady.notify_all();
        juce::MessageManager::getInstance()->runDispatchLoop();
        library.reset();
    }
}

void StartLocked()
{
    SStartGate gate;
    gThread = std::thread(Run, &gate);
    gThreadId = gThread.get_id();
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
    if (gThread.joinable())
    {
        gThread.join();
    }
    gThreadId = std::thread::id();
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
    if (--gReferences == 0 && std::this_thread::get_id() != gThreadId)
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
    return std::this_thread::get_id() == gThreadId;
}

} // namespace Vantrel::Vst3
