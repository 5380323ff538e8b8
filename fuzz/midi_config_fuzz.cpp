// MIDI-learn files ("plugin.prefmidi.xml", imported files): loaded into the
// user list, imported as one configuration, and, for what loaded, saved,
// loaded into a fresh model and saved again: both saves equal. As the user's
// own file that another instance wrote, an instance's change is saved into
// it and loads back.

#include "FuzzSupport.h"

#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/Midi/MidiConfigManager.h"

#include <fstream>
#include <iterator>
#include <memory>

using namespace Vantrel::JuceVantrelLib;

namespace
{

int Resolve(const std::string& name)
{
    static const char* const kNames[] = {"Volume", "Drive", "Tremolo Rate", "Sustain Pedal"};
    for (int i = 0; i < 4; ++i)
    {
        if (name == kNames[i])
        {
            return 10 + i;
        }
    }
    return -1;
}

std::string Content(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("plugin.prefmidi.xml", data, size);
    {
        MidiConfigManager manager;
        ImportMIDIConfigFromFile(manager, path);
    }
    {
        const std::string user = Vantrel::Fuzz::WriteInput("user.prefmidi.xml", data, size);
        MidiConfigManager manager;
        auto config = std::make_unique<MidiAssignmentConfig>();
        config->SetName("Fuzz Rig");
        config->mAssignments[MidiAssignmentConfig::SlotIndexOf(7, 0)].mAssigned = 1;
        manager.StoreMIDIConfig("Fuzz Rig", config.get(), false);
        manager.SetCurrentMIDIConfig("Fuzz Rig");
        std::string reason;
        if (SaveUserMIDIConfigs(manager, user, reason))
        {
            MidiConfigManager reread;
            CORVANA_FUZZ_CHECK(LoadMIDIConfigFile(reread, user));
            CORVANA_FUZZ_CHECK(reread.HasMIDIConfig("Fuzz Rig"));
            CORVANA_FUZZ_CHECK(reread.GetCurrentMIDIConfigName() == "Fuzz Rig");
        }
    }
    MidiConfigManager manager;
    if (!LoadMIDIConfigs(manager, path, false, Resolve))
    {
        return 0;
    }
    const std::string first = Vantrel::Fuzz::ScratchFolder() + "/first.prefmidi.xml";
    const std::string second = Vantrel::Fuzz::ScratchFolder() + "/second.prefmidi.xml";
    if (!SaveMIDIConfigs(manager, first))
    {
        return 0;
    }
    MidiConfigManager again;
    CORVANA_FUZZ_CHECK(LoadMIDIConfigs(again, first, false, Resolve));
    CORVANA_FUZZ_CHECK(SaveMIDIConfigs(again, second));
    CORVANA_FUZZ_CHECK(Content(first) == Content(second));
    return 0;
}
