#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// What the panel managers share: their parameter list, their panels looked
// up from the root, and the open-or-close of one panel.
namespace Vantrel::JuceVantrelLib::PanelSwitching
{

inline std::vector<uint32_t> ParamIds(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const SParameterAttribute attributes = DeclarativeUI::GetParametersAttributes(node, name, shared);
    std::vector<uint32_t> ids = attributes.mParamIds;
    if (ids.empty() && attributes.mParamId != DeclarativeUI::kInvalidParamId)
    {
        ids.push_back(attributes.mParamId);
    }
    return ids;
}

// The element's own attribute as C's atoi reads it; 0 when absent.
inline int32_t AtoiAttribute(const DeclarativeUI::XmlNode* node, const char* name)
{
    const DeclarativeUI::XmlAttribute* attribute = node->first_attribute(name);
    return attribute == nullptr ? 0
                                : std::atoi(std::string(attribute->value(), attribute->value_size()).c_str());
}

// The component of that name below the root, or null.
inline DeclarativeUI::SmartComponent* FindBelowRoot(DeclarativeUI::SShared& shared, const std::string& name)
{
    if (shared.mRootView != nullptr)
    {
        if (shared.mRootView->GetName() == name)
        {
            return shared.mRootView;
        }
        if (DeclarativeUI::SmartComponent* child = shared.mRootView->GetChildByName(name, true, 1))
        {
            return child;
        }
    }
    const auto found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : found->second;
}

// The parameter that decides the panels after a change of paramId: the
// selected envelope's (the selector itself for index 0) when the selector
// moved, the changed one when it is the selected envelope's; false for any
// other change. The selector's index - 1 becomes the selected envelope.
inline bool DecidingParam(DeclarativeUI::IViewControlled& view, const std::vector<uint32_t>& ids,
                          int32_t nbEnvelopes, uint32_t paramId, int32_t& selectedEnvelope,
                          uint32_t& deciding)
{
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    if (found == ids.end())
    {
        return false;
    }
    const auto position = static_cast<int32_t>(found - ids.begin());
    if (position == 0)
    {
        const int32_t index = view.GetParameterController(paramId).GetItemIndex();
        selectedEnvelope = index - 1;
        // An index beyond the list names no envelope.
        if (index < 0 || static_cast<size_t>(index) >= ids.size())
        {
            return false;
        }
        deciding = ids[static_cast<size_t>(index)];
        return true;
    }
    if (position > nbEnvelopes || position - 1 != selectedEnvelope)
    {
        return false;
    }
    deciding = paramId;
    return true;
}

// The selector and one parameter per envelope, or the manager is refused.
inline void CheckParamCount(const std::vector<uint32_t>& ids, int32_t nbEnvelopes, const char* unit, int line)
{
    if (static_cast<int64_t>(ids.size()) != static_cast<int64_t>(nbEnvelopes) + 1)
    {
        throw CException("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                             std::to_string(static_cast<int64_t>(nbEnvelopes) + 1) +
                             ", actual : " + std::to_string(ids.size()),
                         unit, line);
    }
}

inline void Show(DeclarativeUI::SmartComponent* panel, bool open)
{
    if (panel != nullptr)
    {
        panel->OpenOrClose(open ? 1 : 0);
    }
}

} // namespace Vantrel::JuceVantrelLib::PanelSwitching
