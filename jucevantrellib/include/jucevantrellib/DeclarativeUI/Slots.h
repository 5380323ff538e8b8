#pragma once

#include "jucevantrellib/DeclarativeUI/FunctionType.h"

#include <functional>
#include <set>
#include <string>
#include <unordered_map>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Mix-in that keeps an object's named slots (copies of their callables) and
// knows every connection made into them, so that none outlives the object.
class Slots
{
public:
    Slots();
    // Disconnects every connection into this object and removes it from the
    // signal owners' records: the callables capture this object's address.
    virtual ~Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    template <typename Sig>
    void RegisterSlot(const std::string& name, FunctionType type, const std::function<Sig>& function)
    {
        if (CheckNewName(name))
        {
            mSlots.emplace(name, SFunctionInfo{name, type, boost::any(function)});
        }
    }

    virtual bool RegisterSlotImpl(const std::string& name);

    bool GetSlot(const std::string& name, SFunctionInfo& info);
    bool GetType(const std::string& name, FunctionType& type);
    FunctionType GetType(const std::string& name);
    bool HasSlot(const std::string& name) const;

private:
    friend class SignalConnector;
    friend class Signals;

    bool CheckNewName(const std::string& name) const;

    std::unordered_map<std::string, SFunctionInfo> mSlots;
    // Keys of the connections into this object, as held by their signal owners.
    std::set<SConnectionInfo> mIncoming;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
