#pragma once

#include <boost/any.hpp>

#include <cstdint>
#include <string>
#include <tuple>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class Signals;
class Slots;

// The signatures a named signal or slot may have; a signal connects only to a
// slot of the same value.
enum FunctionType : int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_float = 3,
    e_void_string = 4,
    e_void_string_string = 5,
    e_void_string_int = 6,
    e_void_string_int_int = 7,
    e_void_double = 8,
    e_void_double_double = 9,
    e_void_double_int = 10,
};

constexpr int32_t kFunctionTypeCount = 11;

// The keyword of each value, for messages; empty for a value out of range.
const std::string& FunctionTypeKeyword(int32_t type);

// The value that belongs to a signature.
template <typename Sig> struct FunctionTypeOf;
template <> struct FunctionTypeOf<void()>
{
    static constexpr FunctionType kValue = e_void_void;
};
template <> struct FunctionTypeOf<void(int)>
{
    static constexpr FunctionType kValue = e_void_int;
};
template <> struct FunctionTypeOf<void(int, int)>
{
    static constexpr FunctionType kValue = e_void_int_int;
};
template <> struct FunctionTypeOf<void(int, float)>
{
    static constexpr FunctionType kValue = e_void_int_float;
};
template <> struct FunctionTypeOf<void(const std::string&)>
{
    static constexpr FunctionType kValue = e_void_string;
};
template <> struct FunctionTypeOf<void(const std::string&, const std::string&)>
{
    static constexpr FunctionType kValue = e_void_string_string;
};
template <> struct FunctionTypeOf<void(const std::string&, int)>
{
    static constexpr FunctionType kValue = e_void_string_int;
};
template <> struct FunctionTypeOf<void(const std::string&, int, int)>
{
    static constexpr FunctionType kValue = e_void_string_int_int;
};
template <> struct FunctionTypeOf<void(double)>
{
    static constexpr FunctionType kValue = e_void_double;
};
template <> struct FunctionTypeOf<void(double, double)>
{
    static constexpr FunctionType kValue = e_void_double_double;
};
template <> struct FunctionTypeOf<void(double, int)>
{
    static constexpr FunctionType kValue = e_void_double_int;
};

// One registered signal or slot. For a signal mFunction holds a non-owning
// boost::signals2::signal<Sig>*, for a slot an owned std::function<Sig>.
struct SFunctionInfo
{
    std::string mName;
    FunctionType mType = e_void_void;
    boost::any mFunction;
};

// The key of one connection made through SignalConnector.
struct SConnectionInfo
{
    Signals* mSignals = nullptr;
    std::string mSignalName;
    Slots* mSlots = nullptr;
    std::string mSlotName;
};

bool operator<(const SConnectionInfo& a, const SConnectionInfo& b);
bool operator==(const SConnectionInfo& a, const SConnectionInfo& b);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
