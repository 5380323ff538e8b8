#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// Asked by a smart component for the signal and slot names it does not know
// itself (the parameter binding that controls it answers them).
class IRegisterSignalSlotListener
{
public:
    virtual bool onSmartComponentSignalRegistered(SmartComponent* component, const std::string& name) = 0;
    virtual bool onSmartComponentSlotRegistered(SmartComponent* component, const std::string& name) = 0;

protected:
    ~IRegisterSignalSlotListener() = default;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
