/*
 * Checks input from descriptions: names of included files and flag attributes of nodes. The name
 * check answers false, while the attribute check throws CException.
 */
#include "basictools/xml_tools/DescriptionAttributes.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr const char* kLocation = "DescriptionAttributes.cpp";

} // namespace

// Included files are named relative to the product's folders: no absolute
// names and no ".." components.
bool IsAllowedIncludeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
    {
        return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        // Without a further slash end becomes the size, so start moves to size + 1 and the loop
        // stops. In "a/../b" the second part is refused; "..b" passes.
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool GetAttributeValue(const XmlAttribute* attribute, const std::string& elementName,
                       const std::map<std::string, double>& numericConstants)
{
    if (attribute == nullptr)
    {
        throw CException("Attribute empty for node " + elementName, kLocation, __LINE__);
    }
    std::string text(attribute->value(), attribute->value_size());
    const auto constant = numericConstants.find(text);
    if (constant != numericConstants.end())
    {
        // A constant of 1.0 must become "1", since to_string of a double gives "1.000000", which
        // ParseBoolAttribute refuses. Rounding also turns 0.9999 into "1".
        text = std::to_string(static_cast<long long>(std::llround(constant->second)));
    }
    return xml_tools::ParseBoolAttribute(text, elementName, attribute->name());
}

} // namespace Vantrel::WrapperLib
