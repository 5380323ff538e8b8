#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// One open MIDI output port.
class IMidiOutPort
{
public:
    virtual ~IMidiOutPort() = default;
    virtual void SendMessageNow(const juce::MidiMessage& message) = 0;
};

// The system's MIDI output devices: their names in list order, and opening
// one by its position in that list (null when it cannot be opened).
class IMidiOutDevices
{
public:
    virtual ~IMidiOutDevices() = default;
    virtual std::vector<std::string> GetDeviceNames() = 0;
    virtual std::unique_ptr<IMidiOutPort> OpenDevice(int index) = 0;
};

// The devices through JUCE's MidiOutput.
std::shared_ptr<IMidiOutDevices> MakeJuceMidiOutDevices();

} // namespace Vantrel::WrapperLib
