#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include "basictools/xml_tools/XmlRequire.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// The attribute's text as written (no aliases, no style).
inline std::string AttributeText(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The element's own attribute; throws the required-attribute error at the
// caller's unit and line when it is missing.
inline const XmlAttribute* RequiredOwnAttribute(const XmlNode* node, const char* name, const char* unit,
                                                int line)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    XmlRequireAttribute(attribute, unit, line, name, std::string());
    return attribute;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
