// The controllers file of the hardware MIDI output, read as the plug-in's
// components read it: controller names, the controllers' MIDI-learn
// configurations, then the controllers and their actions.

#include "FuzzSupport.h"

#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "wrapperlib/Midi/OutputMidiManager.h"

#include <memory>

using namespace Vantrel;

namespace
{

// No MIDI ports: nothing is opened or sent.
class NoDevices : public WrapperLib::IMidiOutDevices
{
public:
    std::vector<std::string> GetDeviceNames() override { return {}; }
    std::unique_ptr<WrapperLib::IMidiOutPort> OpenDevice(int) override { return nullptr; }
};

uint32_t Resolve(const std::string& name)
{
    if (name == "Volume")
    {
        return 10;
    }
    if (name == "Mode")
    {
        return 11;
    }
    return 0xFFFFFFFFu;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput("controllers.prefmidi.xml", data, size);
    JuceVantrelLib::MidiConfigManager configs;
    WrapperLib::OutputMidiManager manager(nullptr, std::make_shared<NoDevices>());
    std::vector<std::string> names;
    manager.TryLoadControllersFile(
        path, Resolve, names,
        [&](const std::string& file)
        {
            return JuceVantrelLib::LoadControllerMIDIConfigs(
                configs, file, [](const std::string& name) { return static_cast<int>(Resolve(name)); });
        });
    return 0;
}
