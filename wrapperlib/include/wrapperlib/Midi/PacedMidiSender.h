#pragma once

#include "wrapperlib/Midi/MidiOutPort.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Vantrel::WrapperLib
{

// Sends MIDI messages in order from one thread of its own, at least
// kSpacingNs apart, so that controllers that need a pause between messages
// get it without the caller's thread ever sleeping.
class PacedMidiSender
{
public:
    static constexpr int64_t kSpacingNs = 1000000;

    PacedMidiSender() = default;
    ~PacedMidiSender();
    PacedMidiSender(const PacedMidiSender&) = delete;
    PacedMidiSender& operator=(const PacedMidiSender&) = delete;

    void Send(const std::shared_ptr<IMidiOutPort>& port, const juce::MidiMessage& message);
    // Drops the messages still queued for the port (it is being closed).
    void Drop(const IMidiOutPort* port);
    // Returns once every queued message has been sent.
    void WaitUntilIdle();

private:
    struct SEntry
    {
        std::shared_ptr<IMidiOutPort> mPort;
        juce::MidiMessage mMessage;
    };

    void Run();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<SEntry> mQueue;
    bool mBusy = false;
    bool mStop = false;
    std::thread mThread;
};

} // namespace Vantrel::WrapperLib
