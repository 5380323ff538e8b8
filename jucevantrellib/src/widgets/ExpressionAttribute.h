#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The element's attribute as an expression over the description's
// constants, truncated to an int and kept within the int range; the default
// when it is absent (or not a number). Malformed expressions throw.
inline int ExpressionIntAttribute(const DeclarativeUI::XmlNode* node, const char* attribute, int defaultValue,
                                  const DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::XmlAttribute* found = node->first_attribute(attribute);
    if (found == nullptr)
    {
        return defaultValue;
    }
    const double value = DeclarativeUI::EvaluateExpression(std::string(found->value(), found->value_size()),
                                                           shared.mNumericConstants);
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
    return value == value ? static_cast<int>(std::max(kMin, std::min(kMax, value))) : defaultValue;
}

} // namespace Vantrel::JuceVantrelLib
