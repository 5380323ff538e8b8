#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

struct ParamLabelAttributes
{
    std::string mUnit;
    int32_t mMinimum = 0;
    int32_t mMaximum = 0;
};

// Shows one parameter's value as a whole number on the description's linear
// scale, then a blank and the unit ("50 dB"); it follows every change.
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& name, const ParamLabelAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);

    // The builder of "param-label".
    static ParamLabel* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);
    // "min-val" and "max-val" read as whole numbers (a text that is not one
    // reads as its leading number, with a warning).
    static ParamLabelAttributes GetParamLabelAttributes(const DeclarativeUI::XmlNode* node,
                                                        const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(uint32_t paramId) override;

private:
    uint32_t mParamId = kInvalidId;
    ParamLabelAttributes mAttributes;
};

} // namespace Vantrel::JuceVantrelLib
