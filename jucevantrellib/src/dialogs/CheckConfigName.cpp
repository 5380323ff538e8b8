/*
 * Checks a typed configuration name in three steps and stops at the first failure, whose message
 * it fills in.
 */
#include "dialogs/CheckConfigName.h"

namespace Vantrel::JuceVantrelLib
{

const char* const kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

bool CheckConfigName(const std::string& name, int32_t maxLength, std::string& message)
{
    // The size counts bytes. Comparing as signed 64-bit values keeps a negative maxLength from
    // turning into a huge unsigned limit.
    if (static_cast<int64_t>(name.size()) > static_cast<int64_t>(maxLength))
    {
        message = "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
        return false;
    }
    if (name.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    if (name.find_first_not_of(kAllowedNameCharacters) != std::string::npos)
    {
        message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
