/*
 * Gives the content reader short helpers over the XML attribute calls, and one way to fail. Attr
 * and Value treat a missing attribute as normal (null, then an empty string), while Require and
 * RequireValue raise an error for it. The errors carry kLocation and the line number that the
 * caller passes.
 */
#pragma once

#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <string>

// Shared by the content reader's source files only.
namespace Vantrel::WrapperLib::ContentReader
{

constexpr const char* kLocation = "ContentLoader.cpp";
constexpr const char* kCategory = "description";

[[noreturn]] inline void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

inline const XmlAttribute* Attr(const XmlNode& element, const char* name)
{
    return element.first_attribute(name);
}

// Absent and empty attributes both come back as an empty string, so callers that must tell them
// apart test the pointer first.
inline std::string Value(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

inline std::string Name(const XmlNode& element)
{
    return std::string(element.name(), element.name_size());
}

inline const XmlAttribute& Require(const XmlNode& element, const char* name, int line,
                                   const std::string& context = std::string())
{
    const XmlAttribute* attribute = element.first_attribute(name);
    // Must not return for a null attribute, because the next line dereferences it.
    XmlRequireAttribute(attribute, kLocation, line, name, context);
    return *attribute;
}

inline std::string RequireValue(const XmlNode& element, const char* name, int line,
                                const std::string& context = std::string())
{
    return Value(&Require(element, name, line, context));
}

// "0" or "1" exactly.
inline bool Flag(const XmlAttribute& attribute, const std::string& nodeName)
{
    return xml_tools::ParseBoolAttribute(Value(&attribute), nodeName, attribute.name());
}

} // namespace Vantrel::WrapperLib::ContentReader
