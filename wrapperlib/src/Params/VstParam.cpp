/*
 * Implements a host parameter that is both an SDK Parameter and a BaseParameter. The SDK's
 * valueNormalized holds the current value and is reached through the atomic load and store here;
 * GetValue copies it into mValue on demand. Conversions split on mIsDiscrete: the item names give
 * the index and text of a discrete parameter, the mapping those of a continuous one. Names, units
 * and value texts are UTF-8 inside and pass to the SDK's fixed 128-unit UTF-16 buffers through the
 * helpers at the top.
 */
#include "wrapperlib/Params/VstParam.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr size_t kString128Units = 128;

// The SDK counts steps, not values: four names give 3. One name or none gives 0, which the SDK
// reads as a continuous parameter.
int32_t StepCount(const std::vector<std::string>& itemNames)
{
    return std::max<int32_t>(static_cast<int32_t>(itemNames.size()) - 1, 0);
}

// A choice among named items is a list for the host, which then shows the
// names; the bypass switch stays a plain switch.
uint32_t HostFlags(uint32_t vstFlags, bool isDiscrete, const std::vector<std::string>& itemNames)
{
    const bool bypass = (vstFlags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0;
    if (isDiscrete && itemNames.size() >= 2 && !bypass)
    {
        return vstFlags | Steinberg::Vst::ParameterInfo::kIsList;
    }
    return vstFlags;
}

std::u16string ToUtf16(const std::string& text)
{
    std::u16string result;
    try
    {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    }
    catch (const std::exception&)
    {
        // Units decoded before the bad byte are dropped too, so the caller gets the whole text or
        // none of it.
        result.clear();
    }
    return result;
}

// A host's UTF-16 text as UTF-8, at most a String128's units; empty when
// it is not valid UTF-16.
std::string ToUtf8(const Steinberg::Vst::TChar* string)
{
    size_t length = 0;
    // The bound is tested before the unit is read, so a buffer without a terminator is not read
    // past its end.
    while (length < kString128Units && string[length] != 0)
    {
        ++length;
    }
    std::string result;
    try
    {
        utf8::utf16to8(string, string + length, std::back_inserter(result));
    }
    catch (const std::exception&)
    {
        result.clear();
    }
    return result;
}

} // namespace

void CopyUtf8ToString128(const std::string& text, Steinberg::Vst::String128 buffer)
{
    // Nearly every text is ASCII, one unit per byte: the thousands of them an
    // instance writes skip the decoder, and only the units after the text are
    // cleared.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        // One unit stays free for the terminator: a text of 200 characters is cut to 127.
        const size_t count = std::min(text.size(), kString128Units - 1);
        for (size_t i = 0; i < count; ++i)
        {
            buffer[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
        }
        std::fill(buffer + count, buffer + kString128Units, Steinberg::Vst::TChar(0));
        return;
    }
    // The loop below writes at most 127 units and no terminator; this clearing supplies it.
    std::memset(buffer, 0, sizeof(Steinberg::Vst::String128));
    const std::u16string wide = ToUtf16(text);
    const size_t count = std::min(wide.size(), kString128Units - 1);
    for (size_t i = 0; i < count; ++i)
    {
        buffer[i] = static_cast<Steinberg::Vst::TChar>(wide[i]);
    }
}

// The SDK base gets an empty title and no unit because both come as UTF-8; the body converts them
// into info. The step count follows the item names whatever isDiscrete says.
VstParam::VstParam(const uint32_t& id, bool isDiscrete, const std::string& name, const std::string& unit,
                   uint32_t vstFlags, float defaultNormalised, const std::vector<std::string>& itemNames,
                   int32_t unitId, const MappingTools::Mapping& mapping)
    : Steinberg::Vst::Parameter(u"", id, nullptr, defaultNormalised, StepCount(itemNames),
                                static_cast<Steinberg::int32>(HostFlags(vstFlags, isDiscrete, itemNames)),
                                unitId),
      BaseParameter(id, name, isDiscrete, itemNames, unit, defaultNormalised), mMapping(mapping)
{
    WriteTitles(name);
    CopyUtf8ToString128(unit, info.units);
    mValue.SetFloat(defaultNormalised);
    setNormalized(defaultNormalised);
}

void VstParam::WriteTitles(const std::string& name)
{
    CopyUtf8ToString128(name, info.title);
    // Both titles are String128, so this copies the terminator as well, and the short title is the
    // full one.
    std::memcpy(info.shortTitle, info.title, sizeof(info.shortTitle));
}

// Keeps the BaseParameter name and the host's titles in step. The host is not told here:
// BaseController::SetParamName requests the restart for changed titles.
void VstParam::SetName(const std::string& name)
{
    BaseParameter::SetName(name);
    WriteTitles(name);
}

// The stored normalised value stays, so its plain value and text change with the mapping.
void VstParam::SetMapping(const MappingTools::Mapping& mapping)
{
    mMapping = mapping;
}

// The reference is to a member that the next call rewrites, so copy the value to keep it.
const ParamValue& VstParam::GetValue()
{
    mValue.SetFloat(static_cast<float>(LoadNormalized()));
    return mValue;
}

// valueNormalized is a plain double of the SDK base, so the compiler's atomic built-ins are used
// on it. Host threads and the message thread share it: go through this and StoreNormalized.
Steinberg::Vst::ParamValue VstParam::LoadNormalized() const
{
    Steinberg::Vst::ParamValue value = 0.0;
    __atomic_load(&valueNormalized, &value, __ATOMIC_SEQ_CST);
    return value;
}

// Stores without limits; setNormalized is the way in that clamps.
void VstParam::StoreNormalized(Steinberg::Vst::ParamValue value)
{
    __atomic_store(&valueNormalized, &value, __ATOMIC_SEQ_CST);
}

bool VstParam::setNormalized(Steinberg::Vst::ParamValue value)
{
    // The SDK's limits with an atomic store. The SDK's change notification
    // is left out: no object depends on a parameter here (nothing registers
    // a dependent), and it takes the update handler's lock and counts
    // references, which a host's audio thread setting a value must not.
    if (value > 1.0)
    {
        value = 1.0;
    }
    else if (value < 0.0)
    {
        value = 0.0;
    }
    // The comparison follows the clamping: 1.5 while 1.0 is held counts as no change.
    if (value == LoadNormalized())
    {
        return false;
    }
    StoreNormalized(value);
    return true;
}

void VstParam::OnValueSet(const ParamValue& value, int32_t origin)
{
    const float normalised = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
    if (origin == ChangeOrigin::kHost || origin == ChangeOrigin::kState)
    {
        // During BaseController::ApplyHostValue the parameter already holds the host's value as a
        // double. Writing the float back would alter it, 0.1 becoming about 0.1000000015, and
        // could overwrite a newer value from another thread. The hold does not stop state values.
        if (origin != ChangeOrigin::kHost || !mHoldHostValue)
        {
            StoreNormalized(normalised);
        }
    }
    else
    {
        setNormalized(normalised);
    }
}

// A discrete range is cut into equal zones, one per item: with four items 0.5 scales to 2.0 and
// gives index 2, while 1.0 scales to 4.0 and is limited to index 3.
Steinberg::Vst::ParamValue VstParam::toPlain(Steinberg::Vst::ParamValue valueNormalized) const
{
    const int32_t count = static_cast<int32_t>(mItemNames.size());
    if (mIsDiscrete)
    {
        if (count <= 0)
        {
            return 0.0;
        }
        const float scaled = static_cast<float>(count) * static_cast<float>(valueNormalized);
        // Limited before the cast, because converting a float outside the integer's range is
        // undefined; NaN and infinity give index 0.
        int32_t index = std::isfinite(scaled)
                            ? static_cast<int32_t>(std::clamp(scaled, -1.0f, static_cast<float>(count)))
                            : 0;
        index = std::clamp(index, 0, count - 1);
        return index;
    }
    return mMapping.NormalisedToValue(static_cast<float>(valueNormalized));
}

// Divides by the steps, not by the item count: index 2 of four items gives 2/3, which toPlain
// scales to 2.67 and turns back into 2.
Steinberg::Vst::ParamValue VstParam::toNormalized(Steinberg::Vst::ParamValue plainValue) const
{
    if (mIsDiscrete)
    {
        const int32_t steps = static_cast<int32_t>(mItemNames.size()) - 1;
        // A single item has no steps, and would otherwise divide by zero.
        if (steps <= 0)
        {
            return 0.0;
        }
        // The limits keep the integer cast defined; the cast then drops any fraction, so 2.9
        // counts as index 2.
        const double limited = std::isfinite(plainValue) ? std::clamp(plainValue, -2.0e9, 2.0e9) : 0.0;
        return static_cast<float>(static_cast<int64_t>(limited)) / static_cast<float>(steps);
    }
    return mMapping.ValueToNormalised(static_cast<float>(plainValue));
}

void VstParam::toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const
{
    if (string == nullptr)
    {
        return;
    }
    std::memset(string, 0, sizeof(Steinberg::Vst::String128));
    const double plain = toPlain(valueNormalized);
    if (mIsDiscrete)
    {
        const size_t index = static_cast<size_t>(plain);
        // Without item names toPlain gives 0, which fails this test and leaves the text empty.
        if (index < mItemNames.size())
        {
            CopyUtf8ToString128(mItemNames[index], string);
        }
        return;
    }
    CopyUtf8ToString128(ValueText(mValueText, mMapping, valueNormalized), string);
}

// A continuous parameter leaves the parsing to ReadValueText. A discrete one first looks for an
// item of exactly this name, then reads the text as an index: "2" among four items gives 2/3.
// Names go first, so an item named by a number is found by its name.
bool VstParam::fromString(const Steinberg::Vst::TChar* string,
                          Steinberg::Vst::ParamValue& valueNormalized) const
{
    if (string == nullptr)
    {
        return false;
    }
    if (!mIsDiscrete)
    {
        return ReadValueText(mValueText, mMapping, ToUtf8(string), valueNormalized);
    }
    size_t length = 0;
    while (length < kString128Units * 64 && string[length] != 0)
    {
        ++length;
    }
    if (length == 0 || mItemNames.empty())
    {
        return false;
    }
    const int32_t stepCount = info.stepCount;
    for (int32_t i = 0; i <= stepCount && static_cast<size_t>(i) < mItemNames.size(); ++i)
    {
        const std::string& name = mItemNames[static_cast<size_t>(i)];
        if (name.size() != length)
        {
            continue;
        }
        bool same = true;
        for (size_t k = 0; k < length && same; ++k)
        {
            same = string[k] == static_cast<Steinberg::Vst::TChar>(static_cast<unsigned char>(name[k]));
        }
        if (same)
        {
            valueNormalized = toNormalized(i);
            return true;
        }
    }
    // Starts zeroed and takes at most 127 characters, so strtol finds a terminator. A unit outside
    // ASCII becomes a question mark, which ends the number.
    char narrow[kString128Units] = {};
    for (size_t k = 0; k < std::min(length, kString128Units - 1); ++k)
    {
        narrow[k] = string[k] < 128 ? static_cast<char>(string[k]) : '?';
    }
    const long integer = std::strtol(narrow, nullptr, 10);
    // The step count is also the last index: with four items "3" is accepted and "4" is not.
    if (integer > stepCount)
    {
        return false;
    }
    valueNormalized = toNormalized(static_cast<double>(integer));
    return true;
}

} // namespace Vantrel::WrapperLib
