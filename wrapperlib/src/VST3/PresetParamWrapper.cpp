/*
 * Copies values between a preset's maps and the parameters of a processor slot. A preparing call
 * first sets the required flags and the write origin; while no flag is required, no parameter is
 * copied in either direction. ApplyPresetToSlot and ReadSlotIntoPreset collect the matching ids
 * with AppendSlotParamIds and treat them one by one. Locate leads from an id to its descriptor,
 * whose flags steer defaults, resets and size repair. Float values live in mParamValues and the
 * rest in mStringParams, both under the key that GetSlotParamName makes from slot and name.
 */
#include "wrapperlib/VST3/PresetParamWrapper.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::PresetData;

namespace
{

constexpr char kThisInstrumentVersion[] = "1.2.0.1500";
// "ParamIdMidiAssignmentChanged", the fifth mandatory internal parameter.
constexpr uint32_t kAssignmentRecordIndex = 4;

CLog& Log()
{
    return *CLog::GetInstance();
}

// Decides which of the preset's two maps holds the parameter, both when applying and when storing.
bool IsFloatParameter(const SParamDescriptor& descriptor)
{
    return descriptor.mData.GetType() == Processor::ParamInfo::kType_Float;
}

bool Has(const SParamDescriptor& descriptor, uint64_t flag)
{
    return (descriptor.mFlags & flag) != 0;
}

// The result has the descriptor's declared size in either case: a descriptor without default data
// gives that many zero bytes.
std::string DefaultBytes(const SParamDescriptor& descriptor)
{
    const auto* bytes = static_cast<const char*>(descriptor.mData.GetDataPtr());
    const auto size = static_cast<std::size_t>(descriptor.mData.GetDataSize());
    return bytes != nullptr ? std::string(bytes, size) : std::string(size, '\0');
}

} // namespace

PresetParamWrapper::PresetParamWrapper(JuceVantrelLib::IPresetManager* manager,
                                       IParametersModifier& parameters)
    : IPresetParamWrapper(manager), mParameters(parameters)
{
}

// Replaces the required flags instead of adding to them. Flags and origin stay in force until
// something sets them again, so this must run before the state is applied or read.
void PresetParamWrapper::PrepareForState()
{
    mOrigin = kOriginState;
    SetRequiredFlags(kParamFlagSavedInState);
}

// The preset counterpart of PrepareForState; calling one undoes the choice of the other.
void PresetParamWrapper::PrepareForPresetLoad()
{
    mOrigin = kOriginPreset;
    SetRequiredFlags(kParamFlagSavedInPreset);
}

// A parameter must carry all the required bits, not just one: with mask 9, flags 13 pass but flags
// 1 do not. A mask of zero would let everything pass, so callers test for it beforehand.
bool PresetParamWrapper::Selected(uint64_t flags) const
{
    const uint64_t mask = mSelection & kSelectionMask;
    return (flags & mask) == mask;
}

namespace
{

// The slot and descriptor of a global id, without the proxy's error lines:
// an id outside every slot is not an error here.
const SParamDescriptor* Locate(const IParametersModifier& parameters, uint32_t id, uint32_t& slot)
{
    const InstrumentParamDescProxy& proxy = parameters.GetInstrumentParamDescProxy();
    // An id is slot * kParamIdsPerSlot + local, with kInternalParamBit added for internal
    // parameters. Once that bit is removed, 2 * kParamIdsPerSlot + 5 divides into slot 2 and local
    // 5. The slot is written even when null is returned.
    const uint32_t plain = id & ~kInternalParamBit;
    slot = plain / kParamIdsPerSlot;
    const uint32_t local = plain % kParamIdsPerSlot;
    if (slot >= IParametersModifier::kSlotCount || !proxy.HasInstrumentForSlot(slot))
    {
        return nullptr;
    }
    const bool internal = (id & kInternalParamBit) != 0;
    // Internal and VST parameters are numbered separately, both from 0, so the local index has to
    // be checked against the count of its own kind.
    const uint32_t count = internal ? proxy.GetNbInternalParams(slot) : proxy.GetNbVstParams(slot);
    if (local >= count)
    {
        return nullptr;
    }
    return &proxy.GetDescriptor(id);
}

} // namespace

// Lists internal parameters first, then VST ones. Those without a name are skipped, because the
// name forms the key in the preset. The zero-mask test is left to the caller.
void PresetParamWrapper::AppendSlotParamIds(uint32_t slot, std::vector<uint32_t>& ids) const
{
    const InstrumentParamDescProxy& proxy = mParameters.GetInstrumentParamDescProxy();
    if (!proxy.HasInstrumentForSlot(slot))
    {
        return;
    }
    const uint32_t internalCount = proxy.GetNbInternalParams(slot);
    const uint32_t vstCount = proxy.GetNbVstParams(slot);
    ids.reserve(ids.size() + internalCount + vstCount);
    const InstrumentParamDesc& instrument = proxy.GetInstrumentParamDesc(slot);
    for (uint32_t local = 0; local < internalCount; ++local)
    {
        // Inside one instrument the descriptor index has no slot part; the slot is added only to
        // the id that is handed out.
        const SParamDescriptor& descriptor = instrument.GetDescriptor(local | kInternalParamBit);
        if (!descriptor.mName.empty() && Selected(descriptor.mFlags))
        {
            ids.push_back((slot * kParamIdsPerSlot + local) | kInternalParamBit);
        }
    }
    for (uint32_t local = 0; local < vstCount; ++local)
    {
        const SParamDescriptor& descriptor = instrument.GetDescriptor(local);
        if (!descriptor.mName.empty() && Selected(descriptor.mFlags))
        {
            ids.push_back(slot * kParamIdsPerSlot + local);
        }
    }
}

// Slot 0 stands for all slots here, whereas ApplyPresetToSlot and ReadSlotIntoPreset take 0 as
// that one slot.
std::vector<uint32_t> PresetParamWrapper::GetParamIds(uint32_t slot) const
{
    std::vector<uint32_t> ids;
    if ((mSelection & kSelectionMask) == 0)
    {
        return ids;
    }
    if (slot != 0)
    {
        AppendSlotParamIds(slot, ids);
        return ids;
    }
    for (uint32_t s = 0; s < IParametersModifier::kSlotCount; ++s)
    {
        AppendSlotParamIds(s, ids);
    }
    return ids;
}

std::string PresetParamWrapper::GetParamName(uint32_t id) const
{
    uint32_t slot = 0;
    const SParamDescriptor* descriptor = Locate(mParameters, id, slot);
    return descriptor != nullptr ? descriptor->mName : std::string();
}

int32_t PresetParamWrapper::GetSingleId(uint32_t id) const
{
    uint32_t slot = 0;
    const SParamDescriptor* descriptor = Locate(mParameters, id, slot);
    return descriptor != nullptr ? descriptor->mSingleId : -1;
}

bool PresetParamWrapper::IsKeyboardKey(uint32_t id, uint32_t slot) const
{
    int32_t firstKey = -1;
    // Internal ids carry the high bit: -1 is the only "none".
    if (!mParameters.GetInternalParamId(IParametersModifier::kKeyboardNote1, firstKey, slot) ||
        firstKey == -1)
    {
        return false;
    }
    // The subtraction is unsigned, so an id below the first key wraps to a huge number and one
    // comparison checks both ends: firstKey to firstKey + 127 are keys.
    return (id & kInternalParamBit) != 0 && id - static_cast<uint32_t>(firstKey) < 128;
}

// The on-screen keys are held keys, not settings: nothing a preset or state
// holds for them plays a note (no note-off would ever follow), and a key
// still down when one is applied goes up.
void PresetParamWrapper::KeepKeyUp(const PresetData& preset, uint32_t id, const std::string& key, bool down)
{
    if (down)
    {
        Log().Log("preset", 2, "This preset [", preset.mId.ToString(), "] holds the key ", key,
                  " down: ignored, keys are not restored");
    }
    // Written only when the key is down at present, so applying a preset causes no needless key
    // changes.
    if (mParameters.GetParamValue(id) != 0.0f)
    {
        const float up = 0.0f;
        mParameters.SetInternalValue(id, 4, &up, mOrigin);
    }
}

// A VST parameter always gives a value. An internal one does so only if it holds exactly four
// bytes; otherwise the result is false and value is left untouched.
bool PresetParamWrapper::CurrentFloat(uint32_t id, float& value)
{
    if ((id & kInternalParamBit) == 0)
    {
        value = mParameters.GetVstValue(id);
        return true;
    }
    uint32_t size = 0;
    const void* data = nullptr;
    mParameters.GetInternalValue(id, size, data);
    if (data == nullptr || size != 4)
    {
        return false;
    }
    std::memcpy(&value, data, 4);
    return true;
}

void PresetParamWrapper::WriteFloat(uint32_t id, const SParamDescriptor& descriptor, float value)
{
    float current = 0.0f;
    // With this flag, a value equal to the current one is not written again. Without it, or when
    // the current value cannot be read, the write takes place.
    if (Has(descriptor, kParamFlagOptimizeLoad) && CurrentFloat(id, current) && current == value)
    {
        return;
    }
    if ((id & kInternalParamBit) == 0)
    {
        mParameters.SetVstValue(id, mOrigin, value);
    }
    else
    {
        mParameters.SetInternalValue(id, 4, &value, mOrigin);
    }
}

// Converts a stored normalised value from the layout of the version that saved it to the latest
// one. The entries must not be empty, which the caller checks, and must run from oldest to newest,
// because the loops keep the last entry that applies. False tells the caller not to write.
bool PresetParamWrapper::TranslateVersionedValue(const PresetData& preset, uint32_t slot,
                                                 const SParamDescriptor& descriptor, float& value) const
{
    const std::vector<SVersionedParamDesc>& entries = descriptor.mVersionedItems;
    std::string versionText = preset.mId.mInstrumentVersion;
    // For a slot above 0 the child's version replaces that of the preset; slot 1 reads
    // mChildren[0]. If the child's version is empty, the "0.0.0" below is used, not the preset's
    // version.
    if (slot > 0 && preset.mChildren.size() >= slot)
    {
        versionText = preset.mChildren[slot - 1].mInstrumentVersion;
    }
    if (versionText.empty())
    {
        versionText = "0.0.0";
    }
    const SVersion version = SVersion::Parse(versionText);
    const auto applies = [&version](const SVersionedParamDesc& entry) { return !(version < entry.mVersion); };

    if (!descriptor.mItemNames.empty())
    {
        std::string itemName;
        for (const SVersionedParamDesc& entry : entries)
        {
            if (!applies(entry) || entry.mItemNames.empty())
            {
                continue;
            }
            const auto count = static_cast<int64_t>(entry.mItemNames.size());
            // With four items, 0.5 scales to 2 and picks the third. 1.0 scales to 4, one past the
            // end, and is clamped to 3. A value that is not finite picks the first.
            const float scaled = static_cast<float>(count) * value;
            int64_t index = std::isfinite(scaled) ? static_cast<int64_t>(scaled) : 0;
            index = std::max<int64_t>(0, std::min(count - 1, index));
            itemName = entry.mItemNames[static_cast<std::size_t>(index)];
        }
        const std::vector<std::string>& today = entries.back().mItemNames;
        // Matching by name lets a choice survive when items were inserted or reordered since the
        // preset was saved.
        const auto found = std::find(today.begin(), today.end(), itemName);
        if (found == today.end())
        {
            Log().Log("preset", 4, "This preset [", preset.mId.mName, "] Had value [", itemName,
                      "] for parameter [", descriptor.mName, "] which does not exist anymore.");
            return false;
        }
        const auto n = descriptor.mItemNames.size();
        const auto k = static_cast<std::size_t>(found - today.begin());
        // The inverse of the scaling above: item 3 of five becomes 3 / 4 = 0.75, and reading that
        // back gives 5 * 0.75 = 3.75, so 3 again. The index comes from the last entry's list and n
        // from the descriptor's own, so the two must have the same length.
        value = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        return true;
    }

    bool translated = false;
    float physical = 0.0f;
    for (const SVersionedParamDesc& entry : entries)
    {
        if (applies(entry))
        {
            // The old mapping gives the physical value, and the newest mapping normalises it again
            // below. With linear ranges that grew from 0-100 to 0-200, a stored 0.5 means 50 and
            // becomes 0.25.
            physical = entry.mMapping.NormalisedToValue(value);
            translated = true;
        }
    }
    if (!translated)
    {
        Log().Log("preset", 4, "Preset [", preset.mId.mName, "] was saved with version '", versionText,
                  "', which is not found in versionned descriptor for param ", descriptor.mName);
        // True with the value unchanged: when no entry applies, the stored number is used as it
        // is.
        return true;
    }
    value = entries.back().mMapping.ValueToNormalised(physical);
    return true;
}

// A parameter that the preset does not mention is set to its default, so nothing of the previous
// sound stays behind.
void PresetParamWrapper::ApplyParamFromPreset(const PresetData& preset, uint32_t id)
{
    uint32_t slot = 0;
    const SParamDescriptor* found = Locate(mParameters, id, slot);
    if (found == nullptr)
    {
        return;
    }
    const SParamDescriptor& descriptor = *found;
    const std::string key = GetSlotParamName(slot, descriptor.mName);
    // Tested before the type branches, because a key may have been stored in either map.
    if (IsKeyboardKey(id, slot))
    {
        const auto value = preset.mParamValues.find(key);
        const auto text = preset.mStringParams.find(key);
        const bool down =
            (value != preset.mParamValues.end() && value->second != 0.0f) ||
            (text != preset.mStringParams.end() && text->second.find_first_not_of('\0') != std::string::npos);
        KeepKeyUp(preset, id, key, down);
        return;
    }

    if (IsFloatParameter(descriptor))
    {
        const auto stored = preset.mParamValues.find(key);
        if (stored == preset.mParamValues.end())
        {
            // A float parameter found among the data values comes from an older layout. It keeps
            // its current value and does not even get the default.
            if (preset.mStringParams.count(key) != 0)
            {
                Log().Log("preset", 2, "This preset [", preset.mId.ToString(),
                          "] is deprecated. [Vst/Internal map has been changed to Float/Data]");
                return;
            }
            // This is what makes kParamFlagOptimizeSave work: a value left out on saving because
            // it equalled the default is restored here.
            const float defaultValue = descriptor.mData.GetFloat();
            float current = 0.0f;
            if (Has(descriptor, kParamFlagOptimizeLoad) && CurrentFloat(id, current) &&
                current == defaultValue)
            {
                return;
            }
            if ((id & kInternalParamBit) == 0)
            {
                mParameters.SetVstValue(id, mOrigin, defaultValue);
            }
            else
            {
                const std::string bytes = DefaultBytes(descriptor);
                mParameters.SetInternalValue(id, static_cast<uint32_t>(bytes.size()), bytes.data(), mOrigin);
            }
            return;
        }
        float value = stored->second;
        // Takes the place of a value that the preset holds. If the preset holds none, the default
        // branch above has already returned.
        if (Has(descriptor, kParamFlagResetOnLoad))
        {
            value = descriptor.mResetValueNorm;
        }
        if (!descriptor.mVersionedItems.empty() && !TranslateVersionedValue(preset, slot, descriptor, value))
        {
            return;
        }
        WriteFloat(id, descriptor, value);
        return;
    }

    const auto expected = static_cast<std::size_t>(descriptor.mData.GetDataSize());
    const auto stored = preset.mStringParams.find(key);
    std::string bytes;
    if (stored == preset.mStringParams.end())
    {
        bytes = DefaultBytes(descriptor);
    }
    else if (stored->second.empty())
    {
        // An entry that is present but empty means zeros of the declared size, unlike a missing
        // entry, which gets the default bytes.
        bytes.assign(expected, '\0');
    }
    else
    {
        bytes = stored->second;
        const std::size_t received = bytes.size();
        if (received != expected && !Has(descriptor, kParamFlagVariableSize))
        {
            const bool tooBig = received > expected;
            Log().Log("preset", tooBig ? 4 : 3,
                      tooBig ? "Data size too big for parameter " : "Unexpected data size for parameter ",
                      key, " in preset: ", preset.mId.mName, ", in bank: ", preset.mId.mPack,
                      ", expected:", expected, ", received: ", received);
            // Forces the declared size on the data: with 8 bytes expected, 12 received are cut to
            // the first 8, and 6 received gain two zeros. Parameters flagged as variable in size
            // skip this and keep the length received.
            bytes.resize(expected, '\0');
        }
    }
    mParameters.SetInternalValue(id, static_cast<uint32_t>(bytes.size()), bytes.data(), mOrigin);
}

// Where a value is not to be stored, its key is erased and not merely skipped, since the preset
// passed in may still hold an older value under it.
void PresetParamWrapper::StoreParamInPreset(PresetData& preset, uint32_t id)
{
    uint32_t slot = 0;
    const SParamDescriptor* found = Locate(mParameters, id, slot);
    if (found == nullptr)
    {
        return;
    }
    const SParamDescriptor& descriptor = *found;
    const std::string key = GetSlotParamName(slot, descriptor.mName);
    if (IsFloatParameter(descriptor))
    {
        float value = 0.0f;
        if (!CurrentFloat(id, value))
        {
            // No float to store: keeping an older value under the key would
            // save a sound the parameters do not have.
            Log().Log("preset", 3, "No float value for parameter ", key, ": not stored in preset ",
                      preset.mId.mName);
            preset.mParamValues.erase(key);
            return;
        }
        // Both cases can be left out because ApplyParamFromPreset sets the default when the key is
        // missing.
        if ((Has(descriptor, kParamFlagOptimizeSave) && value == descriptor.mData.GetFloat()) ||
            Has(descriptor, kParamFlagResetOnLoad))
        {
            preset.mParamValues.erase(key);
            return;
        }
        preset.mParamValues[key] = value;
        return;
    }
    uint32_t size = 0;
    const void* data = nullptr;
    mParameters.GetInternalValue(id, size, data);
    // A parameter without data is stored as an empty string, which comes back as zeros of the
    // declared size when applied.
    const std::string bytes =
        data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
    if (Has(descriptor, kParamFlagOptimizeSave) && bytes == DefaultBytes(descriptor))
    {
        preset.mStringParams.erase(key);
        return;
    }
    preset.mStringParams[key] = bytes;
}

void PresetParamWrapper::ApplyPresetToSlot(const PresetData& preset, uint32_t processorSlot)
{
    std::vector<uint32_t> ids;
    // An empty mask would make Selected accept everything, so in that case no ids are collected at
    // all.
    if ((mSelection & kSelectionMask) != 0)
    {
        AppendSlotParamIds(processorSlot, ids);
    }
    for (uint32_t id : ids)
    {
        ApplyParamFromPreset(preset, id);
    }
}

void PresetParamWrapper::ReadSlotIntoPreset(PresetData& preset, uint32_t processorSlot)
{
    std::vector<uint32_t> ids;
    if ((mSelection & kSelectionMask) != 0)
    {
        AppendSlotParamIds(processorSlot, ids);
    }
    for (uint32_t id : ids)
    {
        StoreParamInPreset(preset, id);
    }
    // The assignment record is stored nowhere: one that the preset data
    // kept from an older file would be handed on, and an older version
    // reading the save would apply it again.
    uint32_t slot = 0;
    const uint32_t record = (processorSlot * kParamIdsPerSlot + kAssignmentRecordIndex) | kInternalParamBit;
    // Runs after the loop, which may just have stored the record, and does so whatever flags are
    // selected. Locate returns null if the slot has no such parameter, and then there is nothing
    // to erase.
    if (const SParamDescriptor* descriptor = Locate(mParameters, record, slot))
    {
        preset.mStringParams.erase(GetSlotParamName(processorSlot, descriptor->mName));
    }
}

std::string PresetParamWrapper::GetSlotName(uint32_t processorSlot)
{
    const int32_t instrument =
        mParameters.GetInstrumentParamDescProxy().GetInstrumentIndexForSlot(processorSlot);
    return instrument > 0 ? JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrument))
                          : std::string();
}

int32_t PresetParamWrapper::GetSlotPart(uint32_t processorSlot)
{
    return static_cast<int32_t>(processorSlot);
}

// A negative slot asks for an update of everything: slot 0 in any case, then the further slots
// that hold an instrument. Slot 0 itself is not expanded and returns just {0}.
std::vector<uint32_t> PresetParamWrapper::GetSlotsToUpdate(int32_t slot)
{
    if (slot >= 0)
    {
        return {static_cast<uint32_t>(slot)};
    }
    std::vector<uint32_t> slots{0};
    for (uint32_t s = 1; s < IParametersModifier::kSlotCount; ++s)
    {
        if (mParameters.GetInstrumentParamDescProxy().HasInstrumentForSlot(s))
        {
            slots.push_back(s);
        }
    }
    return slots;
}

std::string PresetParamWrapper::GetInstrumentVersion(int32_t instrument)
{
    // This instrument answers with the constant above; others use the version generated into their
    // descriptors.
    if (instrument == static_cast<int32_t>(GetThisInstrumentId()))
    {
        return kThisInstrumentVersion;
    }
    // Stops zero and negative numbers before the cast, which would turn -1 into an enormous index.
    if (instrument <= 0)
    {
        return std::string();
    }
    InstrumentParamDesc* description =
        InstrumentParamDescArray::GetInstance()->Find(static_cast<std::size_t>(instrument));
    return description != nullptr ? description->GetGeneratedVersion() : std::string();
}

} // namespace Vantrel::WrapperLib
