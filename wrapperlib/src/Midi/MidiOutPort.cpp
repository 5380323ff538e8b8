#include "Midi/MidiOutPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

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
        mDevices = juce::MidiOutput::getAvailableDevices();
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
        if (index < 0 || index >= mDevices.size())
        {
            return nullptr;
        }
        std::unique_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice(mDevices[index].identifier);
        if (output == nullptr)
        {
            return nullptr;
        }
        return std::make_unique<JuceMidiOutPort>(std::move(output));
    }

private:
    juce::Array<juce::MidiDeviceInfo> mDevices;
};

} // namespace

std::shared_ptr<IMidiOutDevices> MakeJuceMidiOutDevices()
{
    return std::make_shared<JuceMidiOutDevices>();
}

} // namespace Vantrel::WrapperLib
