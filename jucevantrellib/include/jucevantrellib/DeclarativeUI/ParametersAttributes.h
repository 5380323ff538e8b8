#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The parameter attributes of one description element, names resolved to ids.
struct SParameterAttribute
{
    std::string mParamName;
    uint32_t mParamId = 0xFFFFFFFFu;
    std::vector<uint32_t> mParamIds;
    std::vector<std::string> mParamTitles;
    bool mInternal = false;
    bool mParamTooltip = true;
    // 1 popup lines, 0 plain tooltips, 2 not specified.
    int32_t mParamTooltipPopup = 2;
};

namespace DeclarativeUI
{

constexpr uint32_t kInvalidParamId = 0xFFFFFFFFu;

// Resolves the attribute that names a parameter (it may be absent: that
// throws). Fills only the name, the id and the internal flag.
SParameterAttribute GetParamAttribute(const XmlNode* node, const std::string& componentName,
                                      const XmlAttribute* attribute, SShared& shared);

// Every parameter attribute of the element: "param", "multi-param" with its
// index range, "multiple_params" children (also inside "params" groups and
// macros) and the tooltip switches.
SParameterAttribute GetParametersAttributes(const XmlNode* node, const std::string& componentName,
                                            SShared& shared);

// Appends the ids and titles of the element's "multiple_params" children.
void AddMultipleParameterNodes(const XmlNode* node, const std::string& componentName, SShared& shared,
                               std::vector<uint32_t>& ids, std::vector<std::string>& titles);

} // namespace DeclarativeUI
} // namespace Vantrel::JuceVantrelLib
