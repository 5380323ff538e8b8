#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "widgets/StatusBar.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A status bar bound to a float progress parameter and, with exactly two
// parameters, a data parameter whose text is the status message.
class StatusBarControlled : public StatusBar, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException for a data progress parameter or a float status one.
    StatusBarControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<uint32_t>& paramIds);
    ~StatusBarControlled() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    uint32_t GetStatusParamId() const { return mStatusParamId; }

private:
    uint32_t mProgressParamId = kInvalidId;
    uint32_t mStatusParamId = kInvalidId;
    // Read by the progress bar, which follows it.
    double mShownValue = 0.0;
};

} // namespace Vantrel::JuceVantrelLib
