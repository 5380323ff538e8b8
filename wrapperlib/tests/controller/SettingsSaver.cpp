// Saves the preferences and the MIDI-learn copy in a folder, round after
// round, as an instance of the plug-in does, until it is killed or told to
// stop: after each round it writes one byte to standard output, and it stops
// once that byte can no longer be written (the test closed its end).
//
//   corvana_settings_saver FOLDER
//
// Exit 0 when every save of every round succeeded, 1 otherwise.
#include "jucevantrellib/Midi/MidiConfigFiles.h"
#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "wrapperlib/Params/Preferences.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const std::string folder = std::string(argv[1]) + "/";
    const std::string midi = folder + "plugin.prefmidi.xml";
    bool saved = true;
    for (int round = 0;; ++round)
    {
        Vantrel::WrapperLib::Preferences preferences;
        preferences.SetPath(folder);
        preferences.LoadFile();
        preferences.SetGuiPref("Pref_SaverRound", static_cast<float>(round % 1000));
        saved = preferences.Save() && saved;

        Vantrel::JuceVantrelLib::MidiConfigManager manager;
        Vantrel::JuceVantrelLib::LoadMIDIConfigFile(manager, midi);
        Vantrel::JuceVantrelLib::MidiAssignmentConfig config;
        config.SetName("Saver");
        config.mAssignments[Vantrel::JuceVantrelLib::MidiAssignmentConfig::SlotIndexOf(round % 100, 0)]
            .mAssigned = 1;
        manager.StoreMIDIConfig("Saver", &config, false);
        std::string reason;
        saved = Vantrel::JuceVantrelLib::SaveUserMIDIConfigs(manager, midi, reason) && saved;

        const char mark = saved ? 's' : 'f';
        if (::write(STDOUT_FILENO, &mark, 1) != 1)
        {
            return saved ? 0 : 1;
        }
    }
}
