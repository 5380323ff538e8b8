/*
 * Builds a label from an XML node and keeps its text in step with one parameter's value. Create
 * reads the parameter id and the attributes, constructs the label and registers its tooltip. The
 * constructor binds the label to the parameter and fills in the first text; after that each
 * UpdateViewFromModel call rebuilds the text from the controller, so the label holds no copy of
 * the value.
 */
#include "widgets/ParamLabel.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"

#include "basictools/xml_tools/XmlRequire.h"

#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ParamLabel::ParamLabel(const std::string& name, const ParamLabelAttributes& attributes,
                       IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId),
      mAttributes(attributes)
{
    // Gives the label its text before a change arrives. UpdateViewFromModel ignores its argument,
    // so kInvalidId will do, but it reads mParamId and mAttributes, which must be initialised by
    // then.
    UpdateViewFromModel(kInvalidId);
}

ParamLabelAttributes ParamLabel::GetParamLabelAttributes(const XmlNode* node, const std::string& name,
                                                         SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    ParamLabelAttributes attributes;
    attributes.mUnit = GetStringAttribute("unit", node, style, "", shared.mStringConstants);
    const auto integer = [&](const char* attributeName)
    {
        const XmlAttribute* attribute = GetAttribute(attributeName, node, style);
        // Has to come before the lines below, which dereference the attribute without a null test.
        XmlRequireAttribute(attribute, "widgets/ParamLabel", __LINE__, attributeName,
                            std::string(node->name()));
        const std::string text(attribute->value(), attribute->value_size());
        if (!Widgets::IsWholeInteger(text))
        {
            UILog("description", 3, "param-label ", name, ": ", attributeName, "=\"", text,
                  "\" is not a whole number, read as ", std::atoi(text.c_str()));
        }
        // atoi stops at the first character that does not fit, so "12.5" gives 12 and "abc" gives
        // 0.
        return static_cast<int32_t>(std::atoi(text.c_str()));
    };
    attributes.mMinimum = integer("min-val");
    attributes.mMaximum = integer("max-val");
    return attributes;
}

ParamLabel* ParamLabel::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const ParamLabelAttributes attributes = GetParamLabelAttributes(node, name, shared);
    // The unique_ptr frees the label if the registration throws; release then passes ownership to
    // the caller.
    auto label = std::make_unique<ParamLabel>(name, attributes, shared.mParameterControllerGenerator,
                                              parameters.mParamId);
    RegisterParamTooltip(label.get(), label.get(), shared.mParamTooltipManager, parameters);
    return label.release();
}

void ParamLabel::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController(mParamId);
    SetText(Widgets::ParamLabelText(controller.GetValue(), mAttributes.mMinimum, mAttributes.mMaximum,
                                    mAttributes.mUnit));
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
