#pragma once

// Writes a preset of a table: the init preset with the entry's values in
// place of the defaults, shared by the factory content and the demo store
// mirror.
#include "FactoryBank.h"

#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::FactoryContent
{

// The entry's preset, a factory preset of the init preset's instrument and
// version, with its pack, name, type, characteristics and comment, the given
// sound designer and product ids, written to
// "<product folder>/Factory/<pack>/<name>". False, with the reason on
// standard error, when a value names no preset parameter, lies outside
// 0..1, or the file cannot be written.
bool WriteTablePreset(const SFactoryPreset& entry, const JuceVantrelLib::PresetData& init,
                      const std::string& soundDesigner, const std::vector<int32_t>& productIds,
                      const std::string& productFolder);

} // namespace Vantrel::FactoryContent
