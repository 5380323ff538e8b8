// MIDI-learn files ("plugin.prefmidi.xml", imported files): loaded into the
// user list, imported as one configuration, and, for what loaded, saved,
// loaded into a fresh model and saved again: both saves equal. As the user's
// own file that another instance wrote, an instance's change is saved into
// it and loads back, and its learns, removal and dialog edits land in it as
// one change each.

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
    {
        // The user's file as another instance left it, and this instance's
        // learns and dialog edits applied over it: one link of the learnt
        // parameter, with its edits; none of the removed one.
        const std::string user = Vantrel::Fuzz::WriteInput("edited.prefmidi.xml", data, size);
        MidiConfigManager manager;
        if (LoadMIDIConfigFile(manager, user) && !manager.GetCurrentMIDIConfigName().empty())
        {
            const std::string name = manager.GetCurrentMIDIConfigName();
            // As the controller learns: the parameter's earlier links
            // removed first (the learn's own edit frees them in the file).
            const auto learn = [&manager](int32_t paramId, int32_t cc)
            {
                {
                    const MidiConfigManager::UntrackedEdits partOfTheLearn(manager);
                    for (int k = 0; k < MidiAssignmentConfig::kNbAssignableControllers &&
                                    manager.SetMIDICCAssigned(paramId, -1, -1, false);
                         ++k)
                    {
                    }
                }
                manager.SetMIDICCAssigned(paramId, cc, 0, false);
            };
            learn(11, 21);
            learn(10, 20);
            manager.SetMIDICCRelative(true, 20, 0, false);
            manager.SetMIDICCRange(20, 0, false, 0.25f, 0.75f);
            manager.SetMIDICCAssigned(11, -1, -1, false);
            std::string reason;
            MidiConfigManager reread;
            if (SaveUserMIDIConfigs(manager, user, reason) && LoadMIDIConfigFile(reread, user) &&
                reread.HasMIDIConfig(name))
            {
                const MidiAssignmentConfig& saved = *reread.GetMIDIConfig(name);
                int learnt = 0;
                int removed = 0;
                for (const SMidiAssignment& slot : saved.mAssignments)
                {
                    learnt += slot.mAssigned != 0 && slot.mParamId == 10 ? 1 : 0;
                    removed += slot.mAssigned != 0 && slot.mParamId == 11 ? 1 : 0;
                }
                const SMidiAssignment& slot = saved.mAssignments[MidiAssignmentConfig::SlotIndexOf(20, 0)];
                CORVANA_FUZZ_CHECK(learnt == 1 && removed == 0);
                CORVANA_FUZZ_CHECK(slot.mParamId == 10 && slot.mIsRelative == 1);
                CORVANA_FUZZ_CHECK(
                    slot.mMin ==
                    manager.GetMIDIConfig(name)->mAssignments[MidiAssignmentConfig::SlotIndexOf(20, 0)].mMin);
            }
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
    // A controller without a parameter reads as free, whatever mode it keeps.
    for (const std::string& name : again.GetMIDIConfigNames())
    {
        for (const SMidiAssignment& slot : again.GetMIDIConfig(name)->mAssignments)
        {
            CORVANA_FUZZ_CHECK(slot.mParamId != -1 || slot.mAssigned == 0);
        }
    }
    return 0;
}
