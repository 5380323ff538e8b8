/*
 * Sends MIDI messages from a worker thread, leaving at least kSpacingNs between the end of one
 * send and the start of the next. Send queues a message, Run takes them out in order, and Drop and
 * WaitUntilIdle let other threads discard or await pending work. The queue and the busy and stop
 * flags are shared under mMutex.
 */
#include "wrapperlib/Midi/PacedMidiSender.h"

#include <algorithm>
#include <chrono>

namespace Vantrel::WrapperLib
{

// Messages still queued are discarded, but one being sent is finished before join returns.
PacedMidiSender::~PacedMidiSender()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
    {
        mThread.join();
    }
}

void PacedMidiSender::Send(const std::shared_ptr<IMidiOutPort>& port, const juce::MidiMessage& message)
{
    if (port == nullptr)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(SEntry{port, message});
        // The thread starts with the first message, so an unused sender costs none.
        if (!mThread.joinable())
        {
            mThread = std::thread([this] { Run(); });
        }
    }
    mWake.notify_one();
}

// A message already taken by Run is not affected.
void PacedMidiSender::Drop(const IMidiOutPort* port)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(),
                                [port](const SEntry& entry) { return entry.mPort.get() == port; }),
                 mQueue.end());
    if (mQueue.empty() && !mBusy)
    {
        mIdle.notify_all();
    }
}

void PacedMidiSender::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return (mQueue.empty() && !mBusy) || mStop; });
}

void PacedMidiSender::Run()
{
    using Clock = std::chrono::steady_clock;
    // Backdated by one spacing so the first message goes out at once.
    Clock::time_point lastSend = Clock::now() - std::chrono::nanoseconds(kSpacingNs);
    std::unique_lock<std::mutex> lock(mMutex);
    while (true)
    {
        mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
        if (mStop)
        {
            break;
        }
        const Clock::time_point due = lastSend + std::chrono::nanoseconds(kSpacingNs);
        if (Clock::now() < due)
        {
            // Woken early only to stop; a new message never jumps the spacing.
            mWake.wait_until(lock, due, [this] { return mStop; });
            if (mStop)
            {
                break;
            }
            // Drop may have emptied the queue during the wait.
            if (mQueue.empty())
            {
                continue;
            }
        }
        SEntry entry = std::move(mQueue.front());
        mQueue.pop_front();
        mBusy = true;
        // Unlocked so that Send isn't blocked by a slow port; mBusy keeps WaitUntilIdle waiting
        // meanwhile.
        lock.unlock();
        entry.mPort->SendMessageNow(entry.mMessage);
        lastSend = Clock::now();
        // Gives up the port reference before idle can be reported.
        entry.mPort.reset();
        lock.lock();
        mBusy = false;
        if (mQueue.empty())
        {
            mIdle.notify_all();
        }
    }
    mQueue.clear();
    mBusy = false;
    mIdle.notify_all();
}

} // namespace Vantrel::WrapperLib
