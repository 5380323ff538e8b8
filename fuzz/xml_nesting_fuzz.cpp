// The XML nesting check against the parser it guards, for each set of parse
// flags the readers use, with a limit low enough for the fuzzer to reach: a
// text the check lets through parses to a tree exactly as deep as the check
// counted; a text it finds malformed fails in the parser with the same
// message at the same place; a text it refuses as too deep does not parse
// within the limit. The readers' entry point agrees with the check at the
// readers' own limit.
#include "FuzzSupport.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlNesting.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kLowLimit = 8;

struct SParse
{
    bool parsed = false;
    int depth = 0;
    std::string message;
    std::ptrdiff_t where = -1;
};

int ElementDepth(const rapidxml::xml_node<char>& document)
{
    int deepest = 0;
    std::vector<std::pair<const rapidxml::xml_node<char>*, int>> pending{{&document, 0}};
    while (!pending.empty())
    {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const rapidxml::xml_node<char>* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (child->type() == rapidxml::node_element)
            {
                deepest = std::max(deepest, depth + 1);
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    return deepest;
}

// The parser alone, on a copy of the text.
template <int Flags> SParse Parse(const std::string& text)
{
    std::string buffer = text;
    rapidxml::xml_document<char> document;
    SParse result;
    try
    {
        document.parse<Flags>(&buffer[0]);
        result.parsed = true;
        result.depth = ElementDepth(document);
    }
    catch (const rapidxml::parse_error& error)
    {
        result.message = error.what();
        result.where = error.where<char>() - buffer.data();
    }
    return result;
}

// The readers' entry point: the message it throws, "" when it parses.
template <int Flags> std::string Guarded(const std::string& text)
{
    std::string buffer = text;
    rapidxml::xml_document<char> document;
    try
    {
        xml_tools::ParseXmlText<Flags>(document, &buffer[0]);
        return "";
    }
    catch (const rapidxml::parse_error& error)
    {
        return error.what();
    }
}

template <int Flags> void Check(const std::string& text)
{
    using Outcome = xml_tools::SNestingScan::Outcome;
    const xml_tools::SNestingScan scan = xml_tools::ScanElementNesting(text.c_str(), Flags, kLowLimit);
    const SParse parse = Parse<Flags>(text);
    switch (scan.outcome)
    {
    case Outcome::Parses:
        CORVANA_FUZZ_CHECK(parse.parsed);
        CORVANA_FUZZ_CHECK(parse.depth == scan.depth);
        CORVANA_FUZZ_CHECK(scan.depth <= kLowLimit);
        break;
    case Outcome::Malformed:
        CORVANA_FUZZ_CHECK(!parse.parsed);
        CORVANA_FUZZ_CHECK(parse.message == scan.message);
        CORVANA_FUZZ_CHECK(parse.where == scan.where - text.c_str());
        CORVANA_FUZZ_CHECK(scan.depth <= kLowLimit);
        break;
    case Outcome::TooDeep:
        CORVANA_FUZZ_CHECK(!parse.parsed || parse.depth > kLowLimit);
        CORVANA_FUZZ_CHECK(scan.where >= text.c_str() && *scan.where == '<');
        break;
    }

    const xml_tools::SNestingScan full =
        xml_tools::ScanElementNesting(text.c_str(), Flags, xml_tools::kMaxElementNesting);
    const std::string guarded = Guarded<Flags>(text);
    switch (full.outcome)
    {
    case Outcome::Parses:
        CORVANA_FUZZ_CHECK(guarded.empty());
        break;
    case Outcome::Malformed:
        CORVANA_FUZZ_CHECK(guarded == full.message);
        break;
    case Outcome::TooDeep:
        CORVANA_FUZZ_CHECK(guarded == "element nesting too deep");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check<rapidxml::parse_default>(text);
    Check<rapidxml::parse_validate_closing_tags>(text);
    Check<rapidxml::parse_full>(text);
    return 0;
}
