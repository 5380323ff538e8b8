#pragma once

// The files both plug-in components find the same way: the hardware
// controllers file beside the content description, the MIDI-learn files and
// the per-user configuration folder.
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::PluginFiles
{

constexpr const char* kMidiLearnFileName = "plugin.prefmidi.xml";

// True when the file can be opened for reading (an empty path cannot).
bool CanOpenForReading(const std::string& path);

// The per-user configuration folder, ending with "/": the preferences, the
// components' working folder and the user's MIDI-learn copy. Empty without
// an absolute home folder.
std::string UserConfigurationFolder();

// "controllers/controllers.prefmidi.xml" in the folder of the content
// description, else "controllers/controllers-common.prefmidi.xml" there;
// empty when neither opens or no content description was found.
std::string FindControllersFile(const std::string& contentDescription);

// The controller names of the hardware controllers file; none when it cannot
// be read (logged), so that a broken file never stops the plug-in.
std::vector<std::string> ReadControllerNames(const std::string& path);

} // namespace Vantrel::WrapperLib::PluginFiles
