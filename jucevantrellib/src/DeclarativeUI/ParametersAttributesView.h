#pragma once

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/ParamTooltipManager.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class IViewControlled;
class SmartComponent;

// Applies a record and the element's "macro-param-id" and
// "param-tooltip-name" to a constructed binding; with applyDefaultParameters
// a non-empty id list replaces the binding's entries.
void SetViewControlledAttributes(const XmlNode* node, const std::string& componentName, SShared& shared,
                                 const SParameterAttribute& attributes, IViewControlled& view,
                                 bool applyDefaultParameters);

// Registers the component with the parameter tooltip manager (which may be
// null) unless the element turned parameter tooltips off; a given
// "param-tooltip-popup" sets the binding's popup flag.
void RegisterParamTooltip(SmartComponent* component, IViewControlled* view,
                          TooltipManager<IViewControlled>* tooltipManager,
                          const SParameterAttribute& attributes);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
