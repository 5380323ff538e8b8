/*
 * Turns a null rapidxml attribute or node into a CException that carries the location and line the
 * caller passed in. A non-null pointer passes without effect, so a caller can check a lookup
 * before using its result.
 */
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel
{

namespace
{
// "Preset" and "text" give "Preset: text"; an empty context adds no stray separator.
std::string WithContext(const std::string& context, const std::string& text)
{
    return context.empty() ? text : context + ": " + text;
}
} // namespace

void XmlRequireAttribute(const rapidxml::xml_attribute<char>* attribute, const char* location, int line,
                         const std::string& name, const std::string& context)
{
    if (attribute == nullptr)
    {
        throw CException(WithContext(context, "Attribute (" + name + ") required not defined"), location,
                         line);
    }
}

void XmlRequireNode(const rapidxml::xml_node<char>* node, const char* location, int line,
                    const std::string& name, const std::string& context)
{
    if (node == nullptr)
    {
        throw CException(WithContext(context, "Node (" + name + ") required not defined "), location, line);
    }
}

} // namespace Vantrel
