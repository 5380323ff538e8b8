/*
 * Replaces real MIDI outputs with an in-memory log: opening a device by index yields a port, and
 * each message sent through it is stored with its raw bytes and a steady-clock time. Ports write
 * through a raw pointer to the device object that made them, so that object must outlive them.
 */
#pragma once

#include "wrapperlib/Midi/MidiOutPort.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::Testing
{

// Records every message a port sends, with its bytes and send time.
struct SSentMessage
{
    int mDevice;
    std::vector<uint8_t> mBytes;
    std::chrono::steady_clock::time_point mTime;
};

class FakeMidiDevices : public IMidiOutDevices
{
public:
    explicit FakeMidiDevices(std::vector<std::string> names) : mNames(std::move(names)) {}

    std::vector<std::string> GetDeviceNames() override { return mNames; }
    std::unique_ptr<IMidiOutPort> OpenDevice(int index) override
    {
        // Logged before the checks, so failed and out-of-range attempts appear in mOpened too.
        mOpened.push_back(index);
        if (index < 0 || index >= static_cast<int>(mNames.size()) || mFailOpen)
        {
            return nullptr;
        }
        return std::make_unique<Port>(this, index);
    }

    std::vector<SSentMessage> Sent()
    {
        // Copies under the lock, so the caller can walk the result while ports keep appending.
        std::lock_guard<std::mutex> lock(mMutex);
        return mSent;
    }
    void ClearSent()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSent.clear();
    }

    std::vector<std::string> mNames;
    std::vector<int> mOpened;
    bool mFailOpen = false;

private:
    class Port : public IMidiOutPort
    {
    public:
        Port(FakeMidiDevices* owner, int device) : mOwner(owner), mDevice(device) {}
        void SendMessageNow(const juce::MidiMessage& message) override
        {
            std::lock_guard<std::mutex> lock(mOwner->mMutex);
            mOwner->mSent.push_back(SSentMessage{
                mDevice,
                std::vector<uint8_t>(message.getRawData(), message.getRawData() + message.getRawDataSize()),
                std::chrono::steady_clock::now()});
        }

    private:
        FakeMidiDevices* mOwner;
        int mDevice;
    };

    // Guards mSent only; mNames, mOpened and mFailOpen are read and written without it.
    std::mutex mMutex;
    std::vector<SSentMessage> mSent;
};

} // namespace Vantrel::WrapperLib::Testing
