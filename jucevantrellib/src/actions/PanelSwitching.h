#pragma once

#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"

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
    return attribute == nullptr ? 0 : std::atoi(std::string(attribute->value(), attribute->value_size()).c_str());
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

inline void Show(DeclarativeUI::SmartComponent* panel, bool open)
{
    if (panel != nullptr)
    {
        panel->OpenOrClose(open ? 1 : 0);
    }
}

} // namespace Vantrel::JuceVantrelLib::PanelSwitching
