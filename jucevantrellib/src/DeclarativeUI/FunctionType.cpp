/*
 * Gives function types their keywords and defines ordering and equality for connection records.
 * Both operators use the same four fields, so two records are equal exactly when neither sorts
 * before the other.
 */
#include "jucevantrellib/DeclarativeUI/FunctionType.h"

#include <array>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

const std::string& FunctionTypeKeyword(int32_t type)
{
    static const std::array<std::string, kFunctionTypeCount> kFunctionTypeKeywords = {
        "e_void_void",   "e_void_int",           "e_void_int_int",    "e_void_int_float",
        "e_void_string", "e_void_string_string", "e_void_string_int", "e_void_string_int_int",
        "e_void_double", "e_void_double_double", "e_void_double_int"};
    // Static, so that a type out of range can still return a reference that stays valid.
    static const std::string kNone;
    return type >= 0 && type < kFunctionTypeCount ? kFunctionTypeKeywords[static_cast<size_t>(type)] : kNone;
}

bool operator<(const SConnectionInfo& a, const SConnectionInfo& b)
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // doesn't promise.
    const std::less<const void*> before;
    if (a.mSignals != b.mSignals)
    {
        return before(a.mSignals, b.mSignals);
    }
    if (a.mSignalName != b.mSignalName)
    {
        return a.mSignalName < b.mSignalName;
    }
    if (a.mSlots != b.mSlots)
    {
        return before(a.mSlots, b.mSlots);
    }
    return a.mSlotName < b.mSlotName;
}

bool operator==(const SConnectionInfo& a, const SConnectionInfo& b)
{
    return a.mSignals == b.mSignals && a.mSignalName == b.mSignalName && a.mSlots == b.mSlots &&
           a.mSlotName == b.mSlotName;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
