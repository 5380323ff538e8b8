/*
 * Carries a resolved parameter record over to a view binding and hooks its component up to the
 * parameter tooltips. The first function sets default parameters, macro parameter and tooltip name
 * on the binding; the second sets the popup flag and registers with the tooltip manager.
 */
#include "DeclarativeUI/ParametersAttributesView.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

void SetViewControlledAttributes(const XmlNode* node, const std::string& componentName, SShared& shared,
                                 const SParameterAttribute& attributes, IViewControlled& view,
                                 bool applyDefaultParameters)
{
    // An empty list is not passed on, so the binding keeps the entries it has.
    if (applyDefaultParameters && !attributes.mParamIds.empty())
    {
        view.SetDefaultParameters(attributes.mParamIds);
    }
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    if (const XmlAttribute* macro = node->first_attribute("macro-param-id"))
    {
        // Only serves as the lookup's third argument; its value is not used afterwards.
        bool internal = false;
        // The name as written; one that resolves to nothing gives a
        // controller of the invalid id.
        const uint32_t id =
            shared.mGetParamId
                ? shared.mGetParamId(componentName, std::string(macro->value(), macro->value_size()),
                                     internal)
                : kInvalidParamId;
        view.SetMacroParam(id);
    }
    if (const XmlAttribute* name = GetAttribute("param-tooltip-name", node, style))
    {
        view.SetTooltipName(
            ReplaceAliases(std::string(name->value(), name->value_size()), shared.mStringConstants));
    }
}

void RegisterParamTooltip(SmartComponent* component, IViewControlled* view,
                          TooltipManager<IViewControlled>* tooltipManager,
                          const SParameterAttribute& attributes)
{
    if (tooltipManager == nullptr || !attributes.mParamTooltip)
    {
        return;
    }
    // A popup value of 2 means the element made no choice, so the binding's own setting stays. The
    // component is registered even when there is no view.
    if (attributes.mParamTooltipPopup != 2 && view != nullptr)
    {
        view->SetTooltipPopup(attributes.mParamTooltipPopup == 1);
    }
    tooltipManager->RegisterComponent(component, view);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
