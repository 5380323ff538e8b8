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

// "1" is true and "0" false; anything else throws Vantrel::CException naming
// the node and the attribute.
bool ParseBoolAttribute(const std::string& value, const std::string& nodeName,
                        const std::string& attributeName);

// Substitutes the named constants into text: a text that is a constant's name
// becomes its value; otherwise every constant, in name order, replaces each of
// its occurrences, and a result that is then a constant's name becomes its value.
std::string ResolveConstants(const std::string& text, const std::map<std::string, std::string>& constants);

} // namespace xml_tools
