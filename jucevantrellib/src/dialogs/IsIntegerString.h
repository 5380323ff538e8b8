#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A whole decimal integer: a digit or a sign first (no blanks), and the C
// library's base-10 conversion consumes every character. Values beyond the
// range of a long still count.
bool IsIntegerString(const std::string& text);

} // namespace Vantrel::JuceVantrelLib
