#pragma once

#include "jucevantrellib/DeclarativeUI/FunctionType.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Mix-in that keeps an object's named signals and the connections made from
// them through SignalConnector. The signal objects belong to the owner; the
// table only holds their addresses.
class Signals
{
public:
    Signals();
    // Forgets this object's connections at the slot ends; the signal objects,
    // which the owner destroys, end the connections themselves.
    virtual ~Signals();
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    template <typename Sig>
    void RegisterSignal(const std::string& name, FunctionType type, boost::signals2::signal<Sig>* signal)
    {
        if (CheckNewName(name))
        {
            mSignals.emplace(name, SFunctionInfo{name, type, boost::any(signal)});
        }
    }

    // Asked to create the signal of that name when a lookup misses.
    virtual bool RegisterSignalImpl(const std::string& name);

    bool GetSignal(const std::string& name, SFunctionInfo& info);
    bool GetType(const std::string& name, FunctionType& type);
    FunctionType GetType(const std::string& name);
    // Whether the name is registered; never calls the on-demand hook.
    bool HasSignal(const std::string& name) const;

    std::set<SConnectionInfo> GetConnections() const;
    bool DisconnectConnection(const SConnectionInfo& key);

private:
    friend class SignalConnector;
    friend class Slots;

    bool CheckNewName(const std::string& name) const;

    std::unordered_map<std::string, SFunctionInfo> mSignals;
    std::map<SConnectionInfo, boost::signals2::connection> mConnections;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
