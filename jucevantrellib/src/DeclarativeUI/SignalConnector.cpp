/*
 * Connects and disconnects named signals and slots whose types are known only at run time. Both
 * public calls look up the two entries, compare their type codes and then use a switch to turn the
 * code into a C++ signature for the matching template. Each connection is recorded twice, with its
 * handle on the signal side and its key on the slot side, so that whichever side dies first can
 * clean up the other. The two records must therefore change together.
 */
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include <functional>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
constexpr const char* kUnit = "SignalConnector.cpp";

// Carries a signature as an empty object. A generic lambda can't be given a template argument
// conveniently, but it can read the type from its parameter.
template <typename Sig> struct SignatureTag
{
    using Type = Sig;
};
} // namespace

SignalConnector::SignalConnector(Signals* signals, Slots* slots) : mSignals(signals), mSlots(slots) {}

SignalConnector::~SignalConnector() = default;

// Fills both infos on success. The lookups may create a signal or slot on demand, so the check can
// change the two objects. Null sides are treated like unknown names. The type comparison must pass
// before Dispatch, because the signal's type alone selects the signature used for both.
bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SFunctionInfo& signalInfo, SFunctionInfo& slotInfo)
{
    if (mSignals == nullptr || !mSignals->GetSignal(signalName, signalInfo))
    {
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "The signal ", signalName,
              " does not exist in this component");
        return false;
    }
    if (mSlots == nullptr || !mSlots->GetSlot(slotName, slotInfo))
    {
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "The slot ", slotName,
              " does not exist in this component");
        return false;
    }
    if (signalInfo.mType != slotInfo.mType)
    {
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "The signal type ",
              FunctionTypeKeyword(signalInfo.mType), " is not compatible with the slot type ",
              FunctionTypeKeyword(slotInfo.mType));
        return false;
    }
    return true;
}

// The switch is the one place where a run-time type code becomes a compile-time signature. A new
// function type needs a case here and a line in the instantiation list at the end. For e_void_int
// the action receives a tag of void(int), and both any_casts then expect exactly that signature.
template <typename Action>
bool SignalConnector::Dispatch(const std::string& signalName, const std::string& slotName,
                               const Action& action)
{
    SFunctionInfo signalInfo;
    SFunctionInfo slotInfo;
    if (!CheckConnection(signalName, slotName, signalInfo, slotInfo))
    {
        return false;
    }
    switch (signalInfo.mType)
    {
    case e_void_void:
        return action(SignatureTag<void()>{}, signalInfo, slotInfo);
    case e_void_int:
        return action(SignatureTag<void(int)>{}, signalInfo, slotInfo);
    case e_void_int_int:
        return action(SignatureTag<void(int, int)>{}, signalInfo, slotInfo);
    case e_void_int_float:
        return action(SignatureTag<void(int, float)>{}, signalInfo, slotInfo);
    case e_void_string:
        return action(SignatureTag<void(const std::string&)>{}, signalInfo, slotInfo);
    case e_void_string_string:
        return action(SignatureTag<void(const std::string&, const std::string&)>{}, signalInfo, slotInfo);
    case e_void_string_int:
        return action(SignatureTag<void(const std::string&, int)>{}, signalInfo, slotInfo);
    case e_void_string_int_int:
        return action(SignatureTag<void(const std::string&, int, int)>{}, signalInfo, slotInfo);
    case e_void_double:
        return action(SignatureTag<void(double)>{}, signalInfo, slotInfo);
    case e_void_double_double:
        return action(SignatureTag<void(double, double)>{}, signalInfo, slotInfo);
    case e_void_double_int:
        return action(SignatureTag<void(double, int)>{}, signalInfo, slotInfo);
    }
    // Reached only with a type code that no case names.
    UILog("description", 4, VANTREL_UI_WHERE(kUnit), "This signal type does not exist");
    return false;
}

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotName)
{
    return Dispatch(signalName, slotName,
                    [this](auto tag, const SFunctionInfo& signalInfo, const SFunctionInfo& slotInfo) {
                        // The explicit template argument selects the typed overload, not the one
                        // taking two names, so this is no recursion.
                        return Connect<typename decltype(tag)::Type>(mSignals, mSlots, signalInfo, slotInfo);
                    });
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotName)
{
    return Dispatch(
        signalName, slotName,
        [this](auto tag, const SFunctionInfo& signalInfo, const SFunctionInfo& slotInfo)
        { return Disconnect<typename decltype(tag)::Type>(mSignals, mSlots, signalInfo, slotInfo); });
}

// The signal entry holds a pointer to the signal, while the slot entry holds the std::function by
// value. The signal therefore has to stay alive where it was registered, whereas the function is
// copied into the connection. Both sides must be non-null here, since the maps in them are updated
// without a test.
template <typename Sig>
bool SignalConnector::Connect(Signals* signals, Slots* slots, const SFunctionInfo& signalInfo,
                              const SFunctionInfo& slotInfo)
{
    // A held value of another type throws boost::bad_any_cast: a registration
    // whose type does not fit its signature is a programming error.
    auto* signal = boost::any_cast<boost::signals2::signal<Sig>*>(signalInfo.mFunction);
    if (signal == nullptr)
    {
        UILog("internal", 4, "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
        return false;
    }
    const auto function = boost::any_cast<std::function<Sig>>(slotInfo.mFunction);
    // An empty std::function would throw when called, so it is refused at connect time.
    if (!function)
    {
        UILog("internal", 4, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
        return false;
    }
    // Two objects and two names identify a connection. The same pair of names on other objects is
    // a separate one, and repeating the same four is refused, so a slot does not run twice per
    // emission.
    SConnectionInfo key{signals, signalInfo.mName, slots, slotInfo.mName};
    if (signals->mConnections.count(key) != 0)
    {
        UILog("internal", 4, "[SignalConnector::Connect] connection already exists ", signalInfo.mName);
        return false;
    }
    // at_back makes slots run in the order they were connected.
    boost::signals2::connection connection = signal->connect(function, boost::signals2::at_back);
    // The key is copied here first, because the next line moves it away.
    slots->mIncoming.insert(key);
    signals->mConnections.emplace(std::move(key), std::move(connection));
    return true;
}

// Finds the connection by key alone; Sig does not enter the work and keeps the call symmetrical
// with Connect. Returns false when the pair was not connected.
template <typename Sig>
bool SignalConnector::Disconnect(Signals* signals, Slots* slots, const SFunctionInfo& signalInfo,
                                 const SFunctionInfo& slotInfo)
{
    const SConnectionInfo key{signals, signalInfo.mName, slots, slotInfo.mName};
    const auto it = signals->mConnections.find(key);
    if (it == signals->mConnections.end())
    {
        UILog("internal", 4, "[SignalConnector::Disconnect] connection does not exist ", signalInfo.mName);
        return false;
    }
    // Destroying a boost connection handle does not break the connection, so it must be
    // disconnected before the entry is erased.
    it->second.disconnect();
    signals->mConnections.erase(it);
    // Uses the local key, as the one stored in the map is gone by now.
    slots->mIncoming.erase(key);
    return true;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Every signature, for callers that connect an entry they already looked up.
#define VANTREL_CONNECTOR_SIGNATURE(Sig)                                                                     \
    template bool SignalConnector::Connect<Sig>(Signals*, Slots*, const SFunctionInfo&,                      \
                                                const SFunctionInfo&);                                       \
    template bool SignalConnector::Disconnect<Sig>(Signals*, Slots*, const SFunctionInfo&,                   \
                                                   const SFunctionInfo&);
// The template bodies live in this source file, so other files can link only against the
// signatures listed here.
VANTREL_CONNECTOR_SIGNATURE(void())
VANTREL_CONNECTOR_SIGNATURE(void(int))
VANTREL_CONNECTOR_SIGNATURE(void(int, int))
VANTREL_CONNECTOR_SIGNATURE(void(int, float))
VANTREL_CONNECTOR_SIGNATURE(void(const std::string&))
VANTREL_CONNECTOR_SIGNATURE(void(const std::string&, const std::string&))
VANTREL_CONNECTOR_SIGNATURE(void(const std::string&, int))
VANTREL_CONNECTOR_SIGNATURE(void(const std::string&, int, int))
VANTREL_CONNECTOR_SIGNATURE(void(double))
VANTREL_CONNECTOR_SIGNATURE(void(double, double))
VANTREL_CONNECTOR_SIGNATURE(void(double, int))
#undef VANTREL_CONNECTOR_SIGNATURE

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
