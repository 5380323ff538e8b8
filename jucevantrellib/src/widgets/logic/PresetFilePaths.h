#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The file of a user preset named by a menu: "<folder>/<name><extension>",
// or empty when the name could lead elsewhere (empty, a path separator,
// "..") or when the file, once links are followed, is not inside the folder.
std::string ConfinedPresetFile(const std::string& folder, const std::string& name,
                               const std::string& extension);

} // namespace Vantrel::JuceVantrelLib::Widgets
