#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The bytes a configuration name may hold: ASCII letters and digits and
// "._- (){}[]&'".
extern const char* const kAllowedNameCharacters;

// True when the typed name is acceptable. Otherwise message holds the reason
// to show (length first, then emptiness, then the characters) and the result
// is false; on success message is left as it was.
bool CheckConfigName(const std::string& name, int32_t maxLength, std::string& message);

} // namespace Vantrel::JuceVantrelLib
