#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Vantrel
{

// Throws CException "[context: ]Attribute (name) required not defined" at the
// given location when the attribute is missing.
void XmlRequireAttribute(const rapidxml::xml_attribute<char>* attribute, const char* location, int line,
                         const std::string& name, const std::string& context);
// Throws CException "[context: ]Node (name) required not defined " when the
// element is missing.
void XmlRequireNode(const rapidxml::xml_node<char>* node, const char* location, int line,
                    const std::string& name, const std::string& context);

} // namespace Vantrel
