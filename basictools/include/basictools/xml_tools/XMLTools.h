#pragma once

#include <map>
#include <string>

#include <rapidxml/rapidxml.hpp>

// Reads the file into buffer (appended, every line feed removed) and parses it
// in place into document: with keepAllNodes, declarations, comments and the
// like are kept and closing tags are checked. The document points into the
// buffer, so both must be kept together. Returns false when the file cannot
// be opened or holds no text; a parse error throws Vantrel::CException.
bool ReadXMLFile(const std::string& path, rapidxml::xml_document<char>& document, std::string& buffer,
                 bool keepAllNodes);

namespace xml_tools
{

// Refuses, as a rapidxml::parse_error, a text the parser would not read
// whole: "element nesting too deep" at the first element beyond
// kMaxElementNesting, or the parser's own message for a text that is not
// well-formed. The parser never sees a refused text.
void CheckXmlText(const char* text, int flags);

// Parses NUL-terminated text in place into document, as the parser does,
// once CheckXmlText has let it through. Every parse of outside text goes here.
template <int Flags> void ParseXmlText(rapidxml::xml_document<char>& document, char* text)
{
    static_assert((Flags & ~rapidxml::parse_full) == 0, "the nesting check follows these parse flags only");
    document.remove_all_nodes();
    document.remove_all_attributes();
    CheckXmlText(text, Flags);
    document.template parse<Flags>(text);
}

// "1" is true and "0" false; anything else throws Vantrel::CException naming
// the node and the attribute.
bool ParseBoolAttribute(const std::string& value, const std::string& nodeName,
                        const std::string& attributeName);

// Substitutes the named constants into text: a text that is a constant's name
// becomes its value; otherwise every constant, in name order, replaces each of
// its occurrences, and a result that is then a constant's name becomes its value.
std::string ResolveConstants(const std::string& text, const std::map<std::string, std::string>& constants);

} // namespace xml_tools
