#pragma once

#include "jucevantrellib/DeclarativeUI/FunctionType.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Connects or disconnects, by name, a signal of one object to a slot of
// another after checking that their signatures match. Short-lived.
class SignalConnector
{
public:
    SignalConnector(Signals* signals, Slots* slots);
    virtual ~SignalConnector();

    bool Connect(const std::string& signalName, const std::string& slotName);
    bool Disconnect(const std::string& signalName, const std::string& slotName);
    bool CheckConnection(const std::string& signalName, const std::string& slotName,
                         SFunctionInfo& signalInfo, SFunctionInfo& slotInfo);

    template <typename Sig>
    static bool Connect(Signals* signals, Slots* slots, const SFunctionInfo& signalInfo,
                        const SFunctionInfo& slotInfo);
    template <typename Sig>
    static bool Disconnect(Signals* signals, Slots* slots, const SFunctionInfo& signalInfo,
                           const SFunctionInfo& slotInfo);

private:
    template <typename Action>
    bool Dispatch(const std::string& signalName, const std::string& slotName, const Action& action);

    Signals* mSignals;
    Slots* mSlots;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
