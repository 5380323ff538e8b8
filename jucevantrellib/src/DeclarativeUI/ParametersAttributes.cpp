/*
 * Resolves the parameter attributes of an XML element into one record of ids, names, titles and
 * tooltip settings. Ids are collected first from an index range ("multi-param"), then from nested
 * "multiple_params" children, and a plain "param" decides the record's single parameter. Each name
 * goes through alias replacement and then the id lookup in the shared state. The range also writes
 * constants into that shared state, so the order of the steps matters.
 */
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "ParametersAttributes.cpp";

// Copies by the stored length, so the result does not depend on a terminating zero. The attribute
// must not be null.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

const XmlAttribute* Own(const XmlNode* node, const char* name)
{
    return node->first_attribute(name);
}

bool NameIs(const XmlNode* node, const char* name)
{
    return std::string(node->name(), node->name_size()) == name;
}

// The id written as a number: leading sign and digits, the rest ignored;
// none when there is no number or it does not fit.
uint32_t IdFromNumber(const std::string& text)
{
    try
    {
        // "12abc" gives 12, and "-1" wraps to 4294967295. Both exceptions of std::stoi, for no
        // digits and for out of range, derive from std::logic_error, so the one handler covers
        // them.
        return static_cast<uint32_t>(std::stoi(text));
    }
    catch (const std::logic_error&)
    {
        return kInvalidParamId;
    }
}

// Appends in document order and descends through "params" groups of any depth; other child
// elements are passed over. A title is added only when the attribute is present, so the title list
// can be shorter than the id list and an index into one need not fit the other.
void WalkMultipleParams(const XmlNode* node, const std::string& componentName, SShared& shared,
                        std::vector<uint32_t>& ids, std::vector<std::string>& titles)
{
    ForEachChildNode(
        node, shared,
        [&](const XmlNode* child)
        {
            if (NameIs(child, "multiple_params"))
            {
                const XmlAttribute* param = Own(child, "param");
                // Checked before the lookup, so a missing "param" is reported against this unit
                // and attribute name.
                XmlRequireAttribute(param, kUnit, __LINE__, "param", std::string());
                ids.push_back(GetParamAttribute(child, componentName, param, shared).mParamId);
                if (const XmlAttribute* title = Own(child, "title"))
                {
                    titles.push_back(ReplaceAliases(Text(title), shared.mStringConstants));
                }
            }
            else if (NameIs(child, "params"))
            {
                WalkMultipleParams(child, componentName, shared, ids, titles);
            }
        },
        0);
}

} // namespace

// Turns one attribute into name, internal flag and id. The node supplies "internal", while the
// attribute supplies the name, so the range code can pass its pattern attribute here and still
// share the node's flag. The flag is read before the lookup because the lookup takes it as an
// argument.
SParameterAttribute GetParamAttribute(const XmlNode* node, const std::string& componentName,
                                      const XmlAttribute* attribute, SShared& shared)
{
    if (attribute == nullptr)
    {
        throw CException("No parameter attribute for node " + componentName, kUnit, __LINE__);
    }
    SParameterAttribute result;
    result.mParamName = ReplaceAliases(Text(attribute), shared.mStringConstants);
    if (const XmlAttribute* internal = Own(node, "internal"))
    {
        result.mInternal = std::atoi(Text(internal).c_str()) > 0;
    }
    // Without an installed lookup function the id starts out invalid and takes the same path as an
    // unknown name.
    result.mParamId = shared.mGetParamId
                          ? shared.mGetParamId(componentName, result.mParamName, result.mInternal)
                          : kInvalidParamId;
    // In strict mode an unresolved name ends the build with an exception. Otherwise the name
    // itself is tried as a number, so "17" becomes id 17 and a plain word leaves the id invalid.
    if (result.mParamId == kInvalidParamId)
    {
        if (shared.mStrictParams)
        {
            throw CException("Param id not found " + result.mParamName, kUnit, __LINE__);
        }
        result.mParamId = IdFromNumber(result.mParamName);
    }
    return result;
}

void AddMultipleParameterNodes(const XmlNode* node, const std::string& componentName, SShared& shared,
                               std::vector<uint32_t>& ids, std::vector<std::string>& titles)
{
    WalkMultipleParams(node, componentName, shared, ids, titles);
}

SParameterAttribute GetParametersAttributes(const XmlNode* node, const std::string& componentName,
                                            SShared& shared)
{
    SParameterAttribute result;
    std::vector<uint32_t> ids;
    std::vector<std::string> titles;
    if (const XmlAttribute* pattern = Own(node, "multi-param"))
    {
        const XmlAttribute* minimum = Own(node, "param-idx-min");
        XmlRequireAttribute(minimum, kUnit, __LINE__, "param-idx-min", std::string());
        const int first = std::atoi(Text(minimum).c_str());
        // The bounds are written to the shared constants, not to a local copy, so they remain
        // there after this element until another range overwrites them.
        shared.mNumericConstants["PARAM_MIN"] = first;
        const XmlAttribute* maximum = Own(node, "param-idx-max");
        XmlRequireAttribute(maximum, kUnit, __LINE__, "param-idx-max", std::string());
        const int last = std::atoi(Text(maximum).c_str());
        shared.mNumericConstants["PARAM_MAX"] = last;
        if (shared.mStringConstants.count("PARAM_IDX") == 0)
        {
            throw CException(std::string("PARAM_IDX") +
                                 " need to be defined as string when using multi-param",
                             kUnit, __LINE__);
        }
        // A hand-edited range must not hang the build.
        if (static_cast<int64_t>(last) - first >= kMaxMacroValues)
        {
            // The subtraction is done in 64 bits, so extreme bounds can't overflow. With first 1
            // and last equal to kMaxMacroValues the difference is one below the limit and passes.
            // A last below first also passes and yields no entries.
            throw CException("multi-param range too large on node " + componentName, kUnit, __LINE__);
        }
        // The 64-bit index lets the loop end even when last is the largest int.
        for (int64_t index = first; index <= last; ++index)
        {
            // The index must be handed over before the pattern is resolved, since
            // GetParamAttribute replaces aliases from the same string constants.
            CheckConstantsDefined({{"PARAM_IDX", std::to_string(index)}}, shared.mStringConstants);
            SParameterAttribute one = GetParamAttribute(node, componentName, pattern, shared);
            result.mParamName = one.mParamName;
            result.mParamId = one.mParamId;
            result.mInternal = one.mInternal;
            ids.push_back(one.mParamId);
            titles.push_back(one.mParamName);
        }
    }
    // Runs after the range, so the ids of child elements follow the generated ones.
    AddMultipleParameterNodes(node, componentName, shared, ids, titles);
    // An explicit "param" overrides the single parameter but is not added to the id list.
    if (const XmlAttribute* param = Own(node, "param"))
    {
        SParameterAttribute one = GetParamAttribute(node, componentName, param, shared);
        result.mParamName = one.mParamName;
        result.mParamId = one.mParamId;
        result.mInternal = one.mInternal;
    }
    else if (!ids.empty())
    {
        // With no "param", the first collected id stands for the element.
        result.mParamId = ids.front();
    }
    const XmlNode* style = GetPredefinedStyleNode(Own(node, "predefined-style"), shared.mPredefinedStyles,
                                                  shared.mStringConstants);
    if (const XmlAttribute* tooltip = GetAttribute("param-tooltip", node, style))
    {
        // The text is read as a number: "1" turns tooltips on, while "0" and a word such as "true"
        // both give 0 and turn them off.
        result.mParamTooltip = std::atoi(ReplaceAliases(Text(tooltip), shared.mStringConstants).c_str()) > 0;
    }
    if (const XmlAttribute* popup = GetAttribute("param-tooltip-popup", node, style))
    {
        // Stored as 1 or 0. When the attribute is absent the record keeps its initial value;
        // RegisterParamTooltip reads 2 as "not given".
        result.mParamTooltipPopup =
            GetAttributeBoolValueResolved(popup, componentName, shared.mNumericConstants,
                                          shared.mStringConstants)
                ? 1
                : 0;
    }
    // Moved only here, after the front id has been read.
    result.mParamIds = std::move(ids);
    result.mParamTitles = std::move(titles);
    return result;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
