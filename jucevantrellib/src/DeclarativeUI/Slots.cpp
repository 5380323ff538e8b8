/*
 * Keeps an object's slots by name and the keys of the connections that arrive at it. As with
 * signals, a missing slot is created on demand through a virtual hook. The connection handles
 * themselves belong to the sender, so this side has to go through the key to reach them.
 */
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
constexpr const char* kUnit = "Slots.cpp";
}

Slots::Slots() = default;

// Cuts the incoming connections, so that a sender living longer can't call a slot of a destroyed
// object. The sender pointers are still valid, because a dying Signals removes its keys from here
// first.
Slots::~Slots()
{
    for (const SConnectionInfo& key : mIncoming)
    {
        const auto it = key.mSignals->mConnections.find(key);
        if (it != key.mSignals->mConnections.end())
        {
            // Disconnect has to come before the erase, which would only drop the handle.
            it->second.disconnect();
            key.mSignals->mConnections.erase(it);
        }
    }
}

// Overridden by classes that create slots on request; true promises that the entry is now in the
// map.
bool Slots::RegisterSlotImpl(const std::string&)
{
    return false;
}

bool Slots::CheckNewName(const std::string& name) const
{
    if (mSlots.count(name) != 0)
    {
        UILog("internal", 3, "[RegisterSlot] slot is registered for the second time : ", name);
        return false;
    }
    return true;
}

// May register the slot, hence not const. On failure the info keeps its old content.
bool Slots::GetSlot(const std::string& name, SFunctionInfo& info)
{
    auto it = mSlots.find(name);
    if (it == mSlots.end())
    {
        if (!RegisterSlotImpl(name))
        {
            UILog("internal", 3, VANTREL_UI_WHERE(kUnit), "this slot has not been created: ", name);
            return false;
        }
        it = mSlots.find(name);
        if (it == mSlots.end())
        {
            UILog("internal", 4, VANTREL_UI_WHERE(kUnit),
                  "SHOULD NEVER HAPPENED - this slot is not registered: ", name);
            return false;
        }
    }
    info = it->second;
    return true;
}

bool Slots::GetType(const std::string& name, FunctionType& type)
{
    SFunctionInfo info;
    if (!GetSlot(name, info))
    {
        UILog("internal", 3, VANTREL_UI_WHERE(kUnit), "this slot is not registered: ", name);
        return false;
    }
    type = info.mType;
    return true;
}

// Throws where the two-argument form returns false.
FunctionType Slots::GetType(const std::string& name)
{
    SFunctionInfo info;
    if (!GetSlot(name, info))
    {
        throw CException("this slot is not registered: " + name, kUnit, __LINE__);
    }
    return info.mType;
}

// Does not try to create the slot, unlike GetSlot.
bool Slots::HasSlot(const std::string& name) const
{
    return mSlots.count(name) != 0;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
