#pragma once

#include <string>

// The product's user folders on Linux, decided here for the whole project.
// Every function returns a folder ending in "/", or an empty text when HOME
// (and, for its own folder, the XDG variable) gives no absolute folder; then
// nothing is to be read or written there.
namespace Vantrel::UserFolders
{

// The maker's folder name below the data and configuration folders.
inline constexpr const char* kMakerFolder = "Vantrel";

// Program data: $XDG_DATA_HOME/, or $HOME/.local/share/ when that variable is
// unset, empty or relative.
std::string GetProgramDataFolder();

// Preferences root: $XDG_CONFIG_HOME/, or $HOME/.config/ likewise.
std::string GetConfigFolder();

// Preferences of a product: <config>/Vantrel/<product>/.
std::string GetPreferencesFolder(const std::string& productName);

// Log files that log.conf names without a folder: <data>/Vantrel/logs/.
std::string GetLogFolder();

// The processor library's resources folder: <data>/Vantrel/Corvana/resources/.
std::string GetProcessorResourcesFolder();

// The user's Desktop, where the bank and export tools write: $HOME/Desktop/.
std::string GetDesktopFolder();

// The user samples of an instrument: <data>/Vantrel/Samples/<sub>, without
// a trailing "/" (<data>/Vantrel/Samples when sub is empty), created with its
// parents when missing. Throws std::runtime_error when there is no program-
// data folder or the folder cannot be created.
std::string GetSamplesFolder(const std::string& sub);

// Creates the folder and its missing parents (mode 0755 before umask).
// Returns true when the folder exists afterwards.
bool CreateFolders(const std::string& folder);

} // namespace Vantrel::UserFolders
