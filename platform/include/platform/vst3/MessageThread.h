#pragma once

#include <cstdint>
#include <functional>

namespace Vantrel::Vst3
{

// The bundle's own JUCE message thread. The bundle links its own JUCE copy,
// whose message manager must run somewhere that is never a host thread: a
// thread the bundle owns initialises the library there, becomes JUCE's
// message thread and runs its dispatch loop, so posted messages and timers
// work without an editor.
//
// Reference-counted: the module entry takes a reference, and so does every
// component (for hosts that skip the entry); the last release stops the
// loop and joins the thread. Never release from the message thread itself.
//
// While an editor is open in a host that offers its run loop, the host's
// thread drives JUCE instead: Suspend, called there, stops the bundle's loop
// (the thread waits, keeping its references and the library initialised)
// and makes the calling thread JUCE's message thread; Resume runs the
// bundle's loop again. Messages queued meanwhile survive both switches.
class MessageThread
{
public:
    static void Acquire();
    static void Release();

    // False when the thread is not running, already suspended, or when
    // called on the bundle's thread itself.
    static bool Suspend();
    // False when not suspended. Waits until the bundle's loop runs again.
    static bool Resume();

    // The bundle's thread runs its own loop (false while suspended).
    static bool IsRunning();
    static bool IsSuspended();
    static uint32_t GetReferenceCount();
    // True on the thread that is JUCE's message thread for the bundle: its
    // own thread, or the host's thread that suspended it.
    static bool IsMessageThread();

    // Runs the function on JUCE's message thread and waits for it: directly
    // when called there or when no loop runs (no thread, no host loop),
    // otherwise posted to the bundle's loop or, while suspended, to the
    // host's. The function must not throw.
    static void CallAndWait(const std::function<void()>& function);

    // Holds one reference for an object's lifetime.
    class Reference
    {
    public:
        Reference() { Acquire(); }
        ~Reference() { Release(); }
        Reference(const Reference&) { Acquire(); }
        Reference& operator=(const Reference&) = default;
    };
};

} // namespace Vantrel::Vst3
