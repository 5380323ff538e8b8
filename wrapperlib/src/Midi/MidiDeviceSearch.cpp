/*
 * Reads the MIDI device names on a worker thread and delivers them to the callback on the message
 * thread. The worker and the queued delivery share only SShared, whose mutex decides whether the
 * delivery or Stop takes the callback first.
 */
#include "wrapperlib/Midi/MidiDeviceSearch.h"

#include <juce_events/juce_events.h>

namespace Vantrel::WrapperLib
{

void MidiDeviceSearch::Start(std::shared_ptr<IMidiOutDevices> devices, Found found)
{
    // Joins an earlier worker as well; assigning to a std::thread that is still joinable would end
    // the process.
    Stop();
    if (!devices || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        return;
    }
    mShared = std::make_shared<SShared>();
    mShared->mFound = std::move(found);
    // Captures the shared state and not this, so a delivery still queued may outlive the search
    // object.
    mThread = std::thread(
        [devices = std::move(devices), shared = mShared]
        {
            std::vector<std::string> names = devices->GetDeviceNames();
            juce::MessageManager::callAsync(
                [shared, names = std::move(names)]
                {
                    Found found;
                    {
                        std::lock_guard<std::mutex> lock(shared->mMutex);
                        // Moved out under the lock but called after it is released, so the
                        // callback may itself call Start or Stop.
                        found = std::move(shared->mFound);
                        shared->mFound = nullptr;
                    }
                    if (found)
                    {
                        found(names);
                    }
                });
        });
}

void MidiDeviceSearch::Stop()
{
    if (mShared)
    {
        // A delivery runs on the message thread: disarmed there, none is
        // running once this returns.
        const std::shared_ptr<SShared> shared = mShared;
        auto disarm = [shared]
        {
            std::lock_guard<std::mutex> lock(shared->mMutex);
            shared->mFound = nullptr;
        };
        juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager != nullptr && !manager->isThisTheMessageThread())
        {
            // Blocks until the message thread has run it, which keeps the pointer to the local
            // disarm valid.
            manager->callFunctionOnMessageThread(
                [](void* function) -> void*
                {
                    (*static_cast<decltype(disarm)*>(function))();
                    return nullptr;
                },
                &disarm);
        }
        else
        {
            disarm();
        }
        mShared.reset();
    }
    Wait();
}

void MidiDeviceSearch::Wait()
{
    if (mThread.joinable())
    {
        mThread.join();
    }
}

} // namespace Vantrel::WrapperLib
