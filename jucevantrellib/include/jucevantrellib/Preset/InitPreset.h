#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Reads the product's init preset: the file initPresetPath relative to the
// presets root, read as a preset archive and brought into today's form with
// the compatibility fixes; a factory preset's favourite is its side file's.
// Logs in category "init" and answers false when the file cannot be opened
// or read; the record then keeps what was read.
bool ReadInitPresetFile(const std::string& initPresetPath, const std::string& presetsRoot,
                        PresetData& record);

// Debug dump of a state record: only when the log category "state" is at
// level 0 (debug), writes the record's archive into the per-user log folder
// under fileName. A category met for the first time is entered at warning
// level, which keeps later dumps off. True when a file was written.
bool DumpStateToFile(const PresetData& record, const std::string& fileName);

} // namespace Vantrel::JuceVantrelLib
