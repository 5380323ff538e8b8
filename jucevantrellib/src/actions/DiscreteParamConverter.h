#pragma once

#include "actions/DiscreteSignalConverter.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"

namespace Vantrel::JuceVantrelLib
{

// A discrete converter bound to one discrete parameter: it converts the
// parameter's value index when the parameter changes and once the user
// interface is built (unless "signal_on_param_changed" is "0"), and its
// slots "SetParamValue" (index) and "SetParamValue_<i>" set the parameter.
class DiscreteParamConverter : public DeclarativeUI::IViewControlled, public DiscreteSignalConverter
{
public:
    static DiscreteParamConverter* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // Throws CException when the parameter is not discrete or its item count
    // differs from the table's.
    DiscreteParamConverter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           uint32_t parameterId, EType type, std::vector<SChildInfo> children);

    void UpdateViewFromModel(uint32_t paramId) override;
    void InitAfterAllGUILoaded() override;
    void ConvertCurrentValue();
    void SetParamIndex(int index);

    void SetSignalOnParamChanged(bool on) { mSignalOnParamChanged = on; }

private:
    uint32_t mParamId;
    bool mSignalOnParamChanged = true;
};

} // namespace Vantrel::JuceVantrelLib
