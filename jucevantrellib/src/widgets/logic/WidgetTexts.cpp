/*
 * Prepares short texts for widgets and reads a level out of a log line. The functions share no
 * state, and values that cannot be used are refused or replaced rather than thrown on.
 */
#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include <array>
#include <cmath>

#include <utf8.h>

namespace Vantrel::JuceVantrelLib::Widgets
{

std::string MakeDisplayText(std::string_view bytes, size_t maxBytes)
{
    const size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos)
    {
        bytes = bytes.substr(0, zero);
    }
    std::string valid;
    valid.reserve(bytes.size());
    // A replacement character takes three bytes, so the text can grow here; the byte limit is
    // therefore applied afterwards.
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));
    if (valid.size() <= maxBytes)
    {
        return valid;
    }
    size_t end = maxBytes;
    // Steps back to the start of a character: "aé" is 3 bytes, and a limit of 2 gives "a".
    while (end > 0 && (static_cast<unsigned char>(valid[end]) & 0xC0u) == 0x80u)
    {
        --end;
    }
    valid.resize(end);
    return valid;
}

bool PercentText(double value, std::string& text)
{
    // Written as a negation so that NaN is refused too; text then stays untouched.
    if (!(value >= 0.0 && value <= 1.0))
    {
        return false;
    }
    text = std::to_string(std::lround(value * 100.0)) + "%";
    return true;
}

int LogLineLevel(std::string_view line, int previousLevel)
{
    static constexpr std::array<std::string_view, 7> kNames = {"debug", "info",   "notice", "warning",
                                                               "error", "except", "assert"};
    int level = previousLevel;
    for (size_t i = 0; i < kNames.size(); ++i)
    {
        // The last name in the list that occurs wins: "info: error" gives 4. A line with none
        // keeps the previous level.
        if (line.find(kNames[i]) != std::string_view::npos)
        {
            level = static_cast<int>(i);
        }
    }
    return level;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
