/*
 * Loads size-limited JSON files into property trees and copies shared pack fields out of them. The
 * file reader and the parser report failure with false and a reason in error, while the field
 * reader falls back to defaults for bad scalars and throws for a bad parents entry. A property
 * tree keeps JSON scalars as text, so the small helpers decode numbers and flags from strings.
 */
#include "SoundStore/StoreJson.h"

#include <boost/property_tree/json_parser.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace pt = boost::property_tree;

namespace
{
// The whole text must be the number: "12" passes, while "", " 12" and "12a" fail. For "12a" value
// has already become 12, so callers use it only after true.
bool ReadWholeInteger(const std::string& text, int64_t& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string ReadText(const pt::ptree& node, const char* key)
{
    const auto child = node.get_child_optional(key);
    // A child with children of its own is an object or array and is treated like an absent key.
    return child && child->empty() ? child->data() : std::string();
}

int32_t ReadCount(const pt::ptree& node, const char* key)
{
    int64_t value = 0;
    // Both bounds are tested before the narrowing cast, so "-1" and "2147483648" give 0 instead of
    // a wrapped count.
    if (ReadWholeInteger(ReadText(node, key), value) && value >= 0 &&
        value <= std::numeric_limits<int32_t>::max())
    {
        return static_cast<int32_t>(value);
    }
    return 0;
}

bool ReadFlag(const pt::ptree& node, const char* key)
{
    const std::string text = ReadText(node, key);
    return text == "true" || text == "1";
}
} // namespace

bool ParseStoreJson(const std::string& text, std::size_t maxBytes, pt::ptree& tree, std::string& error)
{
    if (text.size() > maxBytes)
    {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    try
    {
        std::istringstream stream(text);
        pt::ptree parsed;
        pt::read_json(stream, parsed);
        // Swapped in only after a full parse, so tree keeps its old content on failure.
        tree.swap(parsed);
        return true;
    }
    catch (const pt::json_parser_error& parseError)
    {
        // This handler must stand before the std::exception one, which would also match the parser
        // error and lose the line number.
        error = parseError.message() + " at line " + std::to_string(parseError.line());
    }
    catch (const std::exception& otherError)
    {
        error = otherError.what();
    }
    return false;
}

bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error)
{
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status))
    {
        error = "not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, status);
    // The limit is checked before text is allocated to the file's size.
    if (status || size > maxBytes)
    {
        error = status ? status.message() : "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    text.assign(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken ends the read early and fails here.
    if (!file.read(text.data(), static_cast<std::streamsize>(text.size())))
    {
        error = "could not be read";
        return false;
    }
    // The file may have grown since its size was taken: what lies beyond is
    // refused rather than read.
    if (file.peek() != std::ifstream::traits_type::eof())
    {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

bool ReadStoreJsonFile(const std::string& path, std::size_t maxBytes, pt::ptree& tree, std::string& error)
{
    std::string text;
    return ReadBoundedFile(path, maxBytes, text, error) && ParseStoreJson(text, maxBytes, tree, error);
}

void ReadSharedPackFields(const pt::ptree& node, SoundStorePackInfo& pack)
{
    pack.baseline = ReadText(node, "baseline");
    pack.description = ReadText(node, "description");
    pack.presetCount = ReadCount(node, "preset_count");
    pack.isFree = ReadFlag(node, "is_free");
    pack.isCurrentlyFree = ReadFlag(node, "is_currently_free");
    pack.price = ReadText(node, "price");
    pack.basePrice = ReadText(node, "base_price");
    pack.offerLabel = ReadText(node, "offer_label");
    pack.discount = ReadText(node, "discount");
    // Cleared even if the node has no "parents", so a reused pack keeps none of its old ones.
    pack.parents.clear();
    if (const auto parents = node.get_child_optional("parents"))
    {
        for (const auto& entry : *parents)
        {
            const auto id = entry.second.get_child_optional("id");
            const auto name = entry.second.get_child_optional("name");
            int64_t value = 0;
            if (!id || !name || !id->empty() || !name->empty() || !ReadWholeInteger(id->data(), value) ||
                value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            {
                // The scalar fields and any earlier parents are already written by now, so a
                // caller that catches this holds a partly filled pack.
                throw std::runtime_error("a parents entry needs an integer \"id\" and a \"name\"");
            }
            pack.parents.emplace_back(static_cast<int32_t>(value), name->data());
        }
        SortParents(pack.parents);
    }
}

} // namespace Vantrel::JuceVantrelLib
