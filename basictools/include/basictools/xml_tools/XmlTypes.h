#pragma once

#include <rapidxml/rapidxml.hpp>

// The one set of names for parsed XML that every reader and writer of the
// plug-in uses.
namespace Vantrel::WrapperLib
{

using XmlDocument = rapidxml::xml_document<char>;
using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

} // namespace Vantrel::WrapperLib
