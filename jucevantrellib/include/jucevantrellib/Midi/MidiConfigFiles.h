#pragma once

#include "jucevantrellib/Midi/MidiConfigManager.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <string>
#include <vector>

// Reading and writing MIDI-learn configuration files ("plugin.prefmidi.xml",
// the controllers file's configurations, exported and imported files). Every
// load and edit goes through the manager's store and select operations, so
// the audio thread only ever sees published configurations.
namespace Vantrel::JuceVantrelLib
{

// A parameter name to its id; -1 when no parameter has it. May be empty.
using MidiParamNameResolver = std::function<int(const std::string&)>;

// Appends one configuration per "midiconfig" child of node. Assignments
// outside the 16 x 130 table are skipped with a log line.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& out,
                                   const rapidxml::xml_node<char>* node,
                                   const MidiParamNameResolver& resolver);
void WriteMidiConfigToXml(rapidxml::xml_document<char>* document, rapidxml::xml_node<char>* parent,
                          const MidiAssignmentConfig& config);

// Loads every configuration of the file into the user list (controller
// false) or the controller list, then selects the file's
// "defaultmidiconfig". False after a logged error.
bool LoadMIDIConfigs(MidiConfigManager& manager, const std::string& path, bool controller,
                     const MidiParamNameResolver& resolver);
bool LoadMIDIConfigFile(MidiConfigManager& manager, const std::string& path);
// Throws Vantrel::CException when the load fails.
bool LoadControllerMIDIConfigs(MidiConfigManager& manager, const std::string& path,
                               const MidiParamNameResolver& resolver);
// Writes the whole user list (through a temporary file renamed over the old
// one).
bool SaveMIDIConfigs(MidiConfigManager& manager, const std::string& path);
// The user's own file, which other instances write too: under the folder's
// lock, what the file holds now with the manager's changes since it read or
// saved it over it (the later change wins): its learns, removals and dialog
// edits each applied in order as the one change of slots it was (see
// MidiConfigManager::SSlotEdit); the whole list where the file is
// missing or does not read. A manager without changes leaves an existing
// file as it is. The changes are forgotten once written; reason says why a
// save failed.
bool SaveUserMIDIConfigs(MidiConfigManager& manager, const std::string& path, std::string& reason);
bool ExportCurrentMIDIConfigOnFile(MidiConfigManager& manager, const std::string& path,
                                   const std::string& name);
bool ImportMIDIConfigFromFile(MidiConfigManager& manager, const std::string& path);

// Makes the parameter layer read MIDI controller preferences with this
// reader (the file's default configuration, or "Default" of the file).
void InstallMidiPrefsReader();

} // namespace Vantrel::JuceVantrelLib
