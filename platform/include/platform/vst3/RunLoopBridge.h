#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <cstdint>

namespace Vantrel::Vst3
{

// Drives the bundle's JUCE through a host's run loop while editors are open.
// The host's thread touches our components, so it must be JUCE's message
// thread: the first view that attaches suspends the bundle's message thread,
// makes the calling thread the message thread and registers an event handler
// with the host loop for every descriptor JUCE waits on (following JUCE when
// it adds or removes one). Every further view only counts; the last one to
// go unregisters and resumes the bundle's thread. One per process.
//
// Call both on the host's thread that runs the loop.
class RunLoopBridge
{
public:
    // False for a null loop, or when JUCE has no message thread of the
    // bundle to take over; otherwise one reference for Detach to return.
    static bool Attach(Steinberg::Linux::IRunLoop* runLoop);
    // Returns one reference taken by Attach with the same loop.
    static void Detach(Steinberg::Linux::IRunLoop* runLoop);

    static uint32_t GetUserCount();
    static bool IsActive();

    // Runs after every callback the host loop dispatches for us, for input a
    // reader took in ahead of time: Xlib moves the events that come in while
    // it waits for a reply into its own queue, where the descriptor no longer
    // wakes the loop. The function dispatches what is queued (null: none).
    // While a view is attached it also runs every 20 ms on the message
    // thread, for the nested loops (a menu, a dialog) JUCE runs itself.
    using QueuedInputDispatcher = void (*)();
    static void SetQueuedInputDispatcher(QueuedInputDispatcher dispatcher);
};

} // namespace Vantrel::Vst3
