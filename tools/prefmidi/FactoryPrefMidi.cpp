// Writes the factory MIDI-learn file "plugin.prefmidi.xml": the "Default"
// configuration of a few musical controller assignments, with the parameter
// ids that the content description gives the named parameters.
//
// Usage: corvana-prefmidi <content description> <output file>

#include "jucevantrellib/Midi/MidiConfigFiles.h"

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "basictools/Resources.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{

// One row of the table below: a parameter by name, and the controller and channel that should
// drive it. The name is turned into an id at run time, so the table survives a renumbering of
// parameters.
struct SFactoryAssignment
{
    const char* mParamName;
    int32_t mController;
    int32_t mChannel;
};

// Sound-controller numbers of the MIDI recommendation where they fit.
constexpr SFactoryAssignment kAssignments[] = {
    {"Hammer Hardness", 74, 0},   // brightness
    {"Tonebar Resonance", 71, 0}, // resonance
    {"Dynamics", 73, 0},          // attack
    {"Chorus Mix", 93, 0},        // chorus depth
    {"Delay Mix", 91, 0},         // effects depth
    {"Preamp Vibrato Intensity", 77, 0},
};

} // namespace

// Returns 0 on success, 2 for a wrong argument count and 1 for an unreadable description, an
// unknown parameter or a failed save. The file is saved at the very end, so a failed lookup leaves
// no half-filled configuration behind.
int main(int argc, char** argv)
{
    using namespace Vantrel;
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <content description> <output file>\n", argv[0]);
        return 2;
    }
    const std::string contentPath = argv[1];
    const std::string outputPath = argv[2];
    // The resources folder is the one that holds the description: data/content.xml gives data.
    Resources::GetInstance()->SetResourcesFolder(contentPath.substr(0, contentPath.find_last_of('/')));
    WrapperLib::ContentLoader loader(0, {});
    if (loader.Init(contentPath, "Generator") != 0)
    {
        std::fprintf(stderr, "cannot read the content description %s\n", contentPath.c_str());
        return 1;
    }
    // Fetched after Init has succeeded, because the names looked up below come from the content
    // description.
    WrapperLib::InstrumentParamDesc& desc = WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0);

    auto config = std::make_unique<JuceVantrelLib::MidiAssignmentConfig>();
    config->SetName(JuceVantrelLib::kDefaultMIDIConfigName);
    for (const SFactoryAssignment& entry : kAssignments)
    {
        uint32_t id = 0;
        // The name test comes first, since id is meaningful for GetDescriptor only once the lookup
        // has succeeded.
        if (!desc.FindParamIdByName(entry.mParamName, id) || !desc.GetDescriptor(id).mMidiAssignable)
        {
            std::fprintf(stderr, "no MIDI-assignable parameter named %s\n", entry.mParamName);
            return 1;
        }
        // The slot follows from controller and channel, so two rows with the same pair would share
        // a slot and the later one would win.
        JuceVantrelLib::SMidiAssignment& slot =
            config->mAssignments[JuceVantrelLib::MidiAssignmentConfig::SlotIndexOf(entry.mController,
                                                                                   entry.mChannel)];
        slot.mAssigned = 1;
        slot.mParamId = static_cast<int32_t>(id);
        // The whole range of a 7-bit controller value.
        slot.mMin = 0;
        slot.mMax = 127;
    }
    JuceVantrelLib::MidiConfigManager manager;
    // The manager is given a raw pointer while config keeps ownership. config is declared first
    // and so is destroyed after the manager. The same name is used to store and to select the
    // configuration.
    manager.StoreMIDIConfig(config->GetName(), config.get(), false);
    manager.SetCurrentMIDIConfig(config->GetName());
    if (!JuceVantrelLib::SaveMIDIConfigs(manager, outputPath))
    {
        std::fprintf(stderr, "cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}
