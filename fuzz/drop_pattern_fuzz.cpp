// The wildcard of a drop target's description and a path dragged from the
// desktop: whatever the bytes, the wildcard converts to an expression that
// compiles (or is refused with an exception) and a match never fails.
#include "jucevantrellib/widgets/logic/DropRules.h"

#include "basictools/xml_tools/CException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

using namespace Vantrel::JuceVantrelLib::Widgets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The description's texts are short; backtracking on long ones measures nothing.
    if (size > 256)
    {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    // "<wildcard>\n<path>".
    const size_t split = input.find('\n');
    const std::string wildcard = input.substr(0, split);
    const std::string path = split == std::string::npos ? "" : input.substr(split + 1);
    const std::string expression = WildcardToRegex(wildcard);
    for (char c : wildcard)
    {
        // Every character of the wildcard survives the conversion.
        if (c != '*' && c != '?' && c != ';' && expression.find(c) == std::string::npos)
        {
            std::abort();
        }
    }
    try
    {
        const auto pattern = CompileDropPattern(wildcard, "");
        if (pattern)
        {
            (void)std::regex_match(path, *pattern);
        }
    }
    catch (const Vantrel::CException&)
    {
    }
    catch (const std::regex_error&)
    {
        // Matching may run out of the library's own limits; never a crash.
    }
    return 0;
}
