#include "wrapperlib/Midi/MidiOutPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <mutex>

#include <unistd.h>

namespace Vantrel::WrapperLib
{

namespace
{

class JuceMidiOutPort : public IMidiOutPort
{
public:
    explicit JuceMidiOutPort(std::unique_ptr<juce::MidiOutput> output) : mOutput(std::move(output)) {}
    void SendMessageNow(const juce::MidiMessage& message) override { mOutput->sendMessageNow(message); }

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};

class JuceMidiOutDevices : public IMidiOutDevices
{
public:
    std::vector<std::string> GetDeviceNames() override
    {
        // Without the sequencer's device ALSA has nothing to list and would
        // only log its failure to open it.
        juce::Array<juce::MidiDeviceInfo> devices;
        if (access("/dev/snd/seq", F_OK) == 0)
        {
            devices = juce::MidiOutput::getAvailableDevices();
        }
        std::lock_guard<std::mutex> lock(mMutex);
        mDevices = devices;
        std::vector<std::string> names;
        for (const juce::MidiDeviceInfo& device : mDevices)
        {
            names.push_back(device.name.toStdString());
        }
        return names;
    }

    std::unique_ptr<IMidiOutPort> OpenDevice(int index) override
    {
        // The position refers to the list last read; a device that went away
        // since then simply fails to open.
        juce::String identifier;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (index < 0 || index >= mDevices.size())
            {
                return nullptr;
            }
            identifier = mDevices[index].identifier;
        }
        std::unique_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice(identifier);
        if (output == nullptr)
        {
            return nullptr;
        }
        return std::make_unique<JuceMidiOutPort>(std::move(output));
    }

private:
    // The list is read by a search thread and the message thread.
    std::mutex mMutex;
    juce::Array<juce::MidiDeviceInfo> mDevices;
};

} // namespace

std::shared_ptr<IMidiOutDevices> MakeJuceMidiOutDevices()
{
    return std::make_shared<JuceMidiOutDevices>();
}

} // namespace Vantrel::WrapperLib
