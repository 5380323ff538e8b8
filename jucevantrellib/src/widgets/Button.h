#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: a smart component with a toggle state, for the builder's tab
// wiring and the tests. The issues that build the widget base replace it
// with the full button under this name.
class Button : public DeclarativeUI::SmartComponent
{
public:
    explicit Button(const std::string& name);
    ~Button() override;

    // A change tells every listener's onSmartComponentToggled.
    void SetToggleState(bool on);
    bool GetToggleState() const { return mToggleState; }

private:
    bool mToggleState = false;
};

} // namespace Vantrel::JuceVantrelLib
