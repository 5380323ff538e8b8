#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <map>
#include <string>

// Readers that the content description and the interface description share.
namespace Vantrel::WrapperLib
{

// A file name from a description that stays below the folder it is looked up
// in: not empty, not absolute, no "\" and no ".." component.
bool IsAllowedIncludeName(const std::string& name);

// Boolean attribute: "0", "1" or the name of a numeric constant (rounded).
bool GetAttributeValue(const XmlAttribute* attribute, const std::string& elementName,
                       const std::map<std::string, double>& numericConstants);

} // namespace Vantrel::WrapperLib
