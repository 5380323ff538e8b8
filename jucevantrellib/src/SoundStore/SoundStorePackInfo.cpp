/*
 * Converts a pack's parents between a list of id and name pairs and one text such as
 * 12,Pads;40,Keys, and reads integers from column text. Parsing ends with a sort, so the order in
 * the text does not matter.
 */
#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::JuceVantrelLib
{

// Names are written as they are, so only names without a comma or semicolon read back unchanged.
std::string ComposeParentsText(const std::vector<std::pair<int32_t, std::string>>& parents)
{
    std::string text;
    for (const auto& [id, name] : parents)
    {
        if (!text.empty())
        {
            text += ';';
        }
        text += std::to_string(id);
        text += ',';
        text += name;
    }
    return text;
}

// Reads the leading integer: 42abc gives 42. Empty text, a leading space or plus sign, and values
// beyond 32 bits give 0.
int32_t ReadColumnInteger(const std::string& text)
{
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

void SortParents(std::vector<std::pair<int32_t, std::string>>& parents)
{
    // Pairs compare by id first and by name for equal ids.
    std::sort(parents.begin(), parents.end());
}

void ParseParentsText(const std::string& text, std::vector<std::pair<int32_t, std::string>>& parents)
{
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string piece = text.substr(start, end - start);
        // Empty pieces are skipped, so a doubled or trailing semicolon adds no parent.
        if (!piece.empty())
        {
            const std::size_t comma = piece.find(',');
            if (comma == std::string::npos)
            {
                parents.emplace_back(ReadColumnInteger(piece), std::string());
            }
            else
            {
                // Further commas split the name off again; only the second
                // part is the name.
                const std::size_t next = piece.find(',', comma + 1);
                parents.emplace_back(ReadColumnInteger(piece.substr(0, comma)),
                                     piece.substr(comma + 1, next == std::string::npos ? std::string::npos
                                                                                       : next - comma - 1));
            }
        }
        start = end + 1;
    }
    SortParents(parents);
}

} // namespace Vantrel::JuceVantrelLib
