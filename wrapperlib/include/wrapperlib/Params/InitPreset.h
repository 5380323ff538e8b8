#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <string>

namespace Vantrel::WrapperLib
{

// The init preset's path relative to the presets root: the first item of the
// user's copy of the featured list that names the product, else the first
// file of the product's factory folder, else empty. The user's copy is
// refreshed from the product's shipped list when missing, older or broken.
// Item paths that leave the presets root are skipped. Never throws.
std::string GetInitPresetPath(const std::string& productName, const std::string& presetsRoot,
                              const std::string& listFileName);

// Reads the init preset (a path relative to the presets root) into record and
// applies the compatibility fixes; false, logged in "init", when the file is
// missing or unreadable.
bool ReadInitPreset(const std::string& initPresetPath, const std::string& presetsRoot,
                    JuceVantrelLib::PresetData& record);

} // namespace Vantrel::WrapperLib
