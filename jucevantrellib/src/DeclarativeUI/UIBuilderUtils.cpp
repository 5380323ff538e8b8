/*
 * Turns XML attributes of UI nodes into typed values. A lookup tries the node itself and then an
 * optional style node, and the attribute text is then either resolved against string constants or
 * evaluated as an expression over numeric constants. Bounded numeric readers go on through
 * ReadBounded, which converts the double to the requested type and checks it against a maximum.
 * Optional readers return a default for a missing attribute, while required ones pass the lookup
 * result to XmlRequireAttribute first. No state is kept between calls; the constants and styles
 * come in as parameters.
 */
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "DeclarativeUI/UINumbers.h"

#include "basictools/xml_tools/DescriptionAttributes.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/ExpressionParser.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "UIBuilderUtils.cpp";

// Copies by explicit length, so the result does not depend on a terminator after the value. The
// attribute must not be null; callers check that first.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

std::string NameOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

std::string NameOf(const XmlAttribute* attribute)
{
    return std::string(attribute->name(), attribute->name_size());
}

// The evaluated double in the reader's value type.
template <typename T> T Convert(double value)
{
    if constexpr (std::is_same_v<T, double>)
    {
        return value;
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        // Converting a double outside the float range is undefined behaviour in C++, so such
        // values become infinities explicitly. For example, 1e39 turns into +infinity, which
        // ReadBounded then rejects against any finite maximum. NaN fails both comparisons and
        // reaches the plain cast, staying NaN.
        if (value > FLT_MAX)
        {
            return std::numeric_limits<float>::infinity();
        }
        if (value < -FLT_MAX)
        {
            return -std::numeric_limits<float>::infinity();
        }
        return static_cast<float>(value);
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        return SaturatingTruncate<int32_t>(value);
    }
    else if constexpr (std::is_same_v<T, unsigned int>)
    {
        return static_cast<uint32_t>(SaturatingTruncate<int64_t>(value));
    }
    else if constexpr (std::is_same_v<T, unsigned long>)
    {
        // This is 2^63, the first value that no longer fits int64_t. The upper half of the
        // unsigned range is therefore converted in two steps: subtract 2^63, cast the remainder,
        // then add the top bit back. For 2^63 + 2048 the cast sees 2048 and the sum restores the
        // full number. From 2^64 upwards the result is the type's maximum.
        constexpr double kTwo63 = 9223372036854775808.0;
        if (value >= kTwo63)
        {
            if (value >= 2.0 * kTwo63)
            {
                return std::numeric_limits<unsigned long>::max();
            }
            return static_cast<unsigned long>(static_cast<int64_t>(value - kTwo63)) + (1UL << 63);
        }
        return static_cast<unsigned long>(SaturatingTruncate<int64_t>(value));
    }
    else
    {
        // The condition depends on T, so it fires only when Convert is instantiated for a type
        // without a branch above. Supporting a new reader type means adding a branch here as well
        // as an explicit instantiation below.
        static_assert(std::is_same_v<T, unsigned char>, "unsupported reader type");
        return static_cast<unsigned char>(SaturatingTruncate<int32_t>(value));
    }
}

// Renders numbers for error messages. The classic locale keeps the text the same whatever global
// locale the host has set, with a point as decimal separator and no digit grouping; 1.5 becomes
// "1.500000".
template <typename T> std::string Format(T value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    if constexpr (std::is_floating_point_v<T>)
    {
        stream << std::fixed << std::setprecision(6) << value;
    }
    else if constexpr (std::is_signed_v<T>)
    {
        stream << static_cast<long long>(value);
    }
    else
    {
        // Widening matters for unsigned char, which a stream would otherwise print as a character:
        // 65 has to appear as "65", not "A".
        stream << static_cast<unsigned long long>(value);
    }
    return stream.str();
}

// Shared tail of the optional and required bounded readers. The limit is inclusive and only an
// upper one, so a negative result in a signed type passes. A null context means the message gets
// no prefix; with context "Slider" it starts with "Slider: attribute ...".
template <typename T>
T ReadBounded(const XmlAttribute* attribute, const std::string& name, const NumericConstants& numeric,
              T maximum, const std::string* context)
{
    const std::string text = Text(attribute);
    const double value = EvaluateExpression(text, numeric);
    const std::string prefix = context != nullptr ? *context + ": " : std::string();
    // NaN and infinities have no integer counterpart, so they must be refused before Convert runs.
    // Floating-point targets can represent them and skip this check.
    if constexpr (std::is_integral_v<T>)
    {
        if (!std::isfinite(value))
        {
            throw CException(prefix + "attribute " + name + " is not a finite number: " + text, kUnit,
                             __LINE__);
        }
    }
    const T converted = Convert<T>(value);
    // The comparison uses the converted value, the same one that is returned and shown in the
    // message, not the raw expression result.
    if (converted > maximum)
    {
        throw CException(prefix + "attribute " + name + " too big: " + Format(converted) + " (max " +
                             Format(maximum) + ")",
                         kUnit, __LINE__);
    }
    return converted;
}

} // namespace

// The node's own attribute wins over the style's, even when its value is empty. A null style means
// no fallback, and null is returned when neither has the name. A null node throws even if a style
// is given, so callers may dereference the node after this returns.
const XmlAttribute* GetAttribute(const std::string& name, const XmlNode* node, const XmlNode* style)
{
    if (node == nullptr)
    {
        throw CException("Node null when accessing to attribute " + name, kUnit, __LINE__);
    }
    if (const XmlAttribute* own = node->first_attribute(name.c_str(), name.size()))
    {
        return own;
    }
    if (style != nullptr)
    {
        return style->first_attribute(name.c_str(), name.size());
    }
    return nullptr;
}

// A null attribute yields null, which GetAttribute accepts as "no style". A name that is present
// but unknown throws instead of silently dropping the style.
const XmlNode* GetPredefinedStyleNode(const XmlAttribute* attribute, const PredefinedStyles& styles,
                                      const StringConstants& strings)
{
    if (attribute == nullptr)
    {
        return nullptr;
    }
    const std::string text = Text(attribute);
    // The literal text is tried before alias resolution, so a style whose key equals the raw text
    // takes precedence over whatever that text would resolve to.
    if (const auto it = styles.find(text); it != styles.end())
    {
        return it->second;
    }
    if (const auto it = styles.find(ReplaceAliases(text, strings)); it != styles.end())
    {
        return it->second;
    }
    throw CException("Style " + text + " not existing", kUnit, __LINE__);
}

std::string ReplaceAliases(const std::string& text, const StringConstants& strings)
{
    return xml_tools::ResolveConstants(text, strings);
}

// Aliases are resolved only in text read from the XML; the default is returned exactly as passed
// in.
std::string GetStringAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                               const std::string& defaultValue, const StringConstants& strings)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    return attribute != nullptr ? ReplaceAliases(Text(attribute), strings) : defaultValue;
}

std::string GetRequiredStringAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                                       const StringConstants& strings, const std::string& context)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    // The next line dereferences the attribute, so this function relies on the call not returning
    // normally for null.
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, context);
    return ReplaceAliases(Text(attribute), strings);
}

bool GetBoolAttribute(const std::string& name, const XmlNode* node, const XmlNode* style, bool defaultValue,
                      const NumericConstants& numeric)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    // The name passed along is that of the requesting node, even when the attribute was found on
    // the style.
    return WrapperLib::GetAttributeValue(attribute, NameOf(node), numeric);
}

bool GetRequiredBoolAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                              const NumericConstants& numeric, const std::string& context)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, context);
    return WrapperLib::GetAttributeValue(attribute, NameOf(node), numeric);
}

double EvaluateExpression(const std::string& text, const NumericConstants& numeric)
{
    ExpressionParser parser(text);
    return parser.evaluate(numeric);
}

// The flag separates a missing attribute, {false, 0.0}, from one that evaluates to zero, {true,
// 0.0}. The raw double is returned with no conversion or limit.
std::pair<bool, double> GetNumberAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                                           const NumericConstants& numeric)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    if (attribute == nullptr)
    {
        return {false, 0.0};
    }
    return {true, EvaluateExpression(Text(attribute), numeric)};
}

// The default is returned unchecked, so it may exceed the maximum; the limit applies only to a
// value read from XML.
template <typename T>
T GetBoundedAttribute(const std::string& name, const XmlNode* node, const XmlNode* style, T defaultValue,
                      const NumericConstants& numeric, T maximum)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    return ReadBounded<T>(attribute, name, numeric, maximum, nullptr);
}

template <typename T>
T GetRequiredBoundedAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                              const NumericConstants& numeric, const std::string& context, T maximum)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, context);
    return ReadBounded<T>(attribute, name, numeric, maximum, &context);
}

// The template bodies live in this source file, so other translation units can link only against
// the types instantiated here. The required variant has no unsigned int or unsigned long
// instantiation.
template double GetBoundedAttribute<double>(const std::string&, const XmlNode*, const XmlNode*, double,
                                            const NumericConstants&, double);
template float GetBoundedAttribute<float>(const std::string&, const XmlNode*, const XmlNode*, float,
                                          const NumericConstants&, float);
template int GetBoundedAttribute<int>(const std::string&, const XmlNode*, const XmlNode*, int,
                                      const NumericConstants&, int);
template unsigned int GetBoundedAttribute<unsigned int>(const std::string&, const XmlNode*, const XmlNode*,
                                                        unsigned int, const NumericConstants&, unsigned int);
template unsigned long GetBoundedAttribute<unsigned long>(const std::string&, const XmlNode*, const XmlNode*,
                                                          unsigned long, const NumericConstants&,
                                                          unsigned long);
template unsigned char GetBoundedAttribute<unsigned char>(const std::string&, const XmlNode*, const XmlNode*,
                                                          unsigned char, const NumericConstants&,
                                                          unsigned char);
template double GetRequiredBoundedAttribute<double>(const std::string&, const XmlNode*, const XmlNode*,
                                                    const NumericConstants&, const std::string&, double);
template float GetRequiredBoundedAttribute<float>(const std::string&, const XmlNode*, const XmlNode*,
                                                  const NumericConstants&, const std::string&, float);
template int GetRequiredBoundedAttribute<int>(const std::string&, const XmlNode*, const XmlNode*,
                                              const NumericConstants&, const std::string&, int);
template unsigned char GetRequiredBoundedAttribute<unsigned char>(const std::string&, const XmlNode*,
                                                                  const XmlNode*, const NumericConstants&,
                                                                  const std::string&, unsigned char);

bool GetAttributeBoolValue(const XmlAttribute* attribute, const std::string& nodeName)
{
    if (attribute == nullptr)
    {
        throw CException("Attribute empty for node " + nodeName, kUnit, __LINE__);
    }
    return xml_tools::ParseBoolAttribute(Text(attribute), nodeName, NameOf(attribute));
}

// Accepts a boolean given directly or through a numeric constant, whose name may itself be an
// alias. Text that names no constant is parsed unchanged as a boolean.
bool GetAttributeBoolValueResolved(const XmlAttribute* attribute, const std::string& nodeName,
                                   const NumericConstants& numeric, const StringConstants& strings)
{
    if (attribute == nullptr)
    {
        throw CException("Attribute empty for node " + nodeName, kUnit, __LINE__);
    }
    const std::string text = Text(attribute);
    // Plain digits are settled before any lookup, so a constant or alias called "0" or "1" cannot
    // change their meaning.
    if (text == "0" || text == "1")
    {
        return text == "1";
    }
    const auto constant = numeric.find(ReplaceAliases(text, strings));
    if (constant == numeric.end())
    {
        return xml_tools::ParseBoolAttribute(text, nodeName, NameOf(attribute));
    }
    // Rounding comes first so that a constant slightly off a whole number still counts as it:
    // 0.9999 gives "1", where truncation alone would give "0". Other results, such as "2", are
    // left for ParseBoolAttribute to judge.
    const long long rounded = SaturatingTruncate<long long>(std::round(constant->second));
    return xml_tools::ParseBoolAttribute(std::to_string(rounded), nodeName, NameOf(attribute));
}

// Looks the name up exactly as given and returns a copy of the stored text, without resolving
// aliases inside it. An unknown name throws.
std::string GetConstStringAlias(const SShared& shared, const std::string& name)
{
    const auto it = shared.mStringConstants.find(name);
    if (it == shared.mStringConstants.end())
    {
        throw CException("String constant is missing : " + name, "GetConstStringAlias", __LINE__);
    }
    return it->second;
}

// Works for any name in the numeric constants, although the error text speaks of font sizes. The
// stored double goes through Convert, so a magnitude beyond the float range comes back as an
// infinity, with no maximum check.
float GetConstFloatAlias(const SShared& shared, const std::string& name)
{
    const auto it = shared.mNumericConstants.find(name);
    if (it == shared.mNumericConstants.end())
    {
        throw CException("Font size constant is missing : " + name, "GetConstFloatAlias", __LINE__);
    }
    return Convert<float>(it->second);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
