/*
 * Keeps an object's signals by name and the connections that leave it. Lookup creates missing
 * signals on demand: GetSignal asks the virtual RegisterSignalImpl, which a derived class
 * overrides to add the entry, and then searches again. The connection map is filled and emptied by
 * SignalConnector and by the destructors of both sides.
 */
#include "jucevantrellib/DeclarativeUI/Signals.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
constexpr const char* kUnit = "Signals.cpp";
}

Signals::Signals() = default;

// Takes this object's keys out of the receivers. Otherwise a receiver that lives longer would
// follow a dangling mSignals pointer in its own destructor.
Signals::~Signals()
{
    for (const auto& [key, connection] : mConnections)
    {
        if (key.mSlots != nullptr)
        {
            key.mSlots->mIncoming.erase(key);
        }
    }
}

// The base knows no signals; returning false tells GetSignal that nothing was created.
bool Signals::RegisterSignalImpl(const std::string&)
{
    return false;
}

bool Signals::CheckNewName(const std::string& name) const
{
    if (mSignals.count(name) != 0)
    {
        UILog("internal", 3, "[RegisterSignal] signal is registered for the second time : ", name);
        return false;
    }
    return true;
}

// Not const, since a first request may register the signal. The info is copied out and left
// untouched on failure.
bool Signals::GetSignal(const std::string& name, SFunctionInfo& info)
{
    auto it = mSignals.find(name);
    if (it == mSignals.end())
    {
        if (!RegisterSignalImpl(name))
        {
            UILog("internal", 3, VANTREL_UI_WHERE(kUnit), "this signal has not been created: ", name);
            return false;
        }
        // The earlier iterator was the end iterator, so the name has to be searched again after
        // registration.
        it = mSignals.find(name);
        if (it == mSignals.end())
        {
            UILog("internal", 4, VANTREL_UI_WHERE(kUnit),
                  "SHOULD NEVER HAPPENED - this signal is not registered: ", name);
            return false;
        }
    }
    info = it->second;
    return true;
}

bool Signals::GetType(const std::string& name, FunctionType& type)
{
    SFunctionInfo info;
    if (!GetSignal(name, info))
    {
        UILog("internal", 3, VANTREL_UI_WHERE(kUnit), "this signal is not registered: ", name);
        return false;
    }
    type = info.mType;
    return true;
}

// The throwing form, for callers that have no way to go on without a type.
FunctionType Signals::GetType(const std::string& name)
{
    SFunctionInfo info;
    if (!GetSignal(name, info))
    {
        throw CException("this signal is not registered: " + name, kUnit, __LINE__);
    }
    return info.mType;
}

// Reports only what is registered already; a signal that GetSignal could still create on demand
// gives false.
bool Signals::HasSignal(const std::string& name) const
{
    return mSignals.count(name) != 0;
}

// Returns copies of the keys, so a caller can disconnect while walking the result.
std::set<SConnectionInfo> Signals::GetConnections() const
{
    std::set<SConnectionInfo> keys;
    for (const auto& entry : mConnections)
    {
        keys.insert(entry.first);
    }
    return keys;
}

// Refuses keys of another sender, then goes by name through the connector so that both records are
// removed.
bool Signals::DisconnectConnection(const SConnectionInfo& key)
{
    if (key.mSignals != this || key.mSlots == nullptr)
    {
        return false;
    }
    SignalConnector connector(this, key.mSlots);
    return connector.Disconnect(key.mSignalName, key.mSlotName);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
