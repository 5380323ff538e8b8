#pragma once

#include <cstdint>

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
class MessageThread
{
public:
    static void Acquire();
    static void Release();

    static bool IsRunning();
    static uint32_t GetReferenceCount();
    // True on the bundle's message thread.
    static bool IsMessageThread();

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
