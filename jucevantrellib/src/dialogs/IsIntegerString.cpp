#include "dialogs/IsIntegerString.h"

#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

bool IsIntegerString(const std::string& text)
{
    if (text.empty())
    {
        return false;
    }
    const char first = text[0];
    if (!(first == '-' || first == '+' || (first >= '0' && first <= '9')))
    {
        return false;
    }
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    // An embedded NUL would stop the conversion early, so the whole string
    // is compared, not only the C string.
    return end == text.c_str() + text.size();
}

} // namespace Vantrel::JuceVantrelLib
