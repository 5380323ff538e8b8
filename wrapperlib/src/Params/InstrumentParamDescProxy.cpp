/*
 * Maps between global parameter ids and a pair of slot and local index, and routes lookups through
 * a slot table to entries of the shared InstrumentParamDescArray. A global id is slot *
 * kParamIdsPerSlot + local index, with kInternalParamBit marking internal parameters. The table
 * holds an array index for a mapped slot and a negative number for an empty one.
 * GetInstrumentParamDesc is the one strict accessor and throws for an unusable slot; the queries
 * built on it catch that or validate the id first, and answer with false, zero, an error code or a
 * fallback descriptor.
 */
#include "wrapperlib/Params/InstrumentParamDescProxy.h"

#include "basictools/logger/CLog.h"

#include <cctype>
#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

bool IsInternal(uint32_t id)
{
    return (id & kInternalParamBit) != 0;
}

} // namespace

// Slots start unmapped at -1, then slot 0 is tied to array entry 0. The array is shared, so it
// grows only when empty and entries that already exist are left alone.
InstrumentParamDescProxy::InstrumentParamDescProxy(uint32_t slotCount)
    : mSlotToDescriptorsIndex(slotCount, -1)
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::GetInstance();
    if (array->GetSize() == 0)
    {
        array->Resize(1);
    }
    SetInstrumentIndexForSlot(0, 0);
}

// Only the slot is range-checked; the index is stored as given, and a negative one makes the slot
// count as unmapped.
bool InstrumentParamDescProxy::SetInstrumentIndexForSlot(uint32_t slot, int32_t instrumentIndex)
{
    if (slot >= mSlotToDescriptorsIndex.size())
    {
        CLog::GetInstance()->Log("internal", 4, "out of range slot id ", "\n", "[LOG] ## ", "inSlotId", " = ",
                                 slot, "\n", "[LOG] ## ", "mSlotToDescriptorsIndex.size()", " = ",
                                 mSlotToDescriptorsIndex.size());
        return false;
    }
    mSlotToDescriptorsIndex[slot] = instrumentIndex;
    return true;
}

// The result -1 covers both a slot beyond the table and a slot that was never mapped.
int32_t InstrumentParamDescProxy::GetInstrumentIndexForSlot(uint32_t slot) const
{
    return slot < mSlotToDescriptorsIndex.size() ? mSlotToDescriptorsIndex[slot] : -1;
}

bool InstrumentParamDescProxy::HasInstrumentForSlot(uint32_t slot) const
{
    return slot < mSlotToDescriptorsIndex.size() && mSlotToDescriptorsIndex[slot] >= 0;
}

// Returns a mutable reference into the shared array even from a const proxy, so a change made
// through it shows in each slot mapped to the same index. Throws std::out_of_range for a slot
// beyond the table or an unmapped one.
InstrumentParamDesc& InstrumentParamDescProxy::GetInstrumentParamDesc(uint32_t slot) const
{
    if (slot >= mSlotToDescriptorsIndex.size())
    {
        CLog::GetInstance()->Log("parameters", 4, "out of range slot id ", "\n", "[LOG] ## ", "inSlotId",
                                 " = ", slot, "\n", "[LOG] ## ", "mSlotToDescriptorsIndex.size()", " = ",
                                 mSlotToDescriptorsIndex.size());
        throw std::out_of_range("out of range slot id");
    }
    const int32_t index = mSlotToDescriptorsIndex[slot];
    // Must precede the cast below, which would turn -1 into a huge size_t.
    if (index < 0)
    {
        CLog::GetInstance()->Log("parameters", 4, "slot ", slot, " is not mapped to an InstrumentParamDesc");
        throw std::out_of_range("empty slot");
    }
    return InstrumentParamDescArray::GetInstance()->Get(static_cast<size_t>(index));
}

uint32_t InstrumentParamDescProxy::GetNbVstParams(uint32_t slot) const
{
    // Asking here first keeps an unmapped slot quiet: GetInstrumentParamDesc would log an error
    // before throwing.
    if (!HasInstrumentForSlot(slot))
    {
        return 0;
    }
    InstrumentParamDesc* desc = nullptr;
    try
    {
        desc = &GetInstrumentParamDesc(slot);
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    return desc->GetNbVstDescriptors();
}

uint32_t InstrumentParamDescProxy::GetNbInternalParams(uint32_t slot) const
{
    if (!HasInstrumentForSlot(slot))
    {
        return 0;
    }
    try
    {
        return GetInstrumentParamDesc(slot).GetNbInternalDescriptors();
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
}

uint32_t InstrumentParamDescProxy::GetFirstMIDICCHelperVstIndex(uint32_t slot) const
{
    try
    {
        return GetInstrumentParamDesc(slot).GetFirstMIDICCHelperVstIndex();
    }
    catch (const std::out_of_range&)
    {
        return kNoMIDIHelper;
    }
}

// Checks the slot range only, not whether the slot is mapped or the parameter exists;
// DecodeParamId does that. outSlotId is written even when the result is false.
bool InstrumentParamDescProxy::GetSlotIdFromParamId(uint32_t globalId, uint32_t& outSlotId) const
{
    outSlotId = (globalId & ~kInternalParamBit) / kParamIdsPerSlot;
    if (outSlotId >= mSlotToDescriptorsIndex.size())
    {
        CLog::GetInstance()->Log("internal", 4, "out of range slot id ", "\n", "[LOG] ## ", "outSlotId",
                                 " = ", outSlotId, "\n", "[LOG] ## ", "mSlotToDescriptorsIndex.size()", " = ",
                                 mSlotToDescriptorsIndex.size());
        return false;
    }
    return true;
}

// True means unusable, which includes an unmapped slot. VST and internal parameters are counted
// separately, so the same index can be valid for one kind and not the other. With 10 VST
// descriptors, index 9 passes and 10 is logged and rejected.
bool InstrumentParamDescProxy::IsInvalidParam(uint32_t slot, uint32_t inSlotParamIdx, bool isVst) const
{
    InstrumentParamDesc* desc = nullptr;
    try
    {
        desc = &GetInstrumentParamDesc(slot);
    }
    catch (const std::out_of_range&)
    {
        return true;
    }
    const uint32_t count = isVst ? desc->GetNbVstDescriptors() : desc->GetNbInternalDescriptors();
    if (inSlotParamIdx < count)
    {
        return false;
    }
    CLog::GetInstance()->Log("parameters", 4,
                             isVst ? "InstrumentParamDescProxy: out of range vst param index "
                                   : "InstrumentParamDescProxy: out of range internal param index ",
                             "\n", "[LOG] ## ", "inSlotParamIdx", " = ", inSlotParamIdx, "\n", "[LOG] ## ",
                             "inSlotId", " = ", slot);
    return true;
}

// For example, 2 * kParamIdsPerSlot + 5 gives slot 2 and index 5; the same id with the internal
// bit gives the same pair but is checked against the internal count. The outputs are written even
// on failure, and localIndex comes back without the internal bit, so callers that need a local id
// must put it back.
bool InstrumentParamDescProxy::DecodeParamId(uint32_t globalId, uint32_t& localIndex, uint32_t& slot) const
{
    const uint32_t plain = globalId & ~kInternalParamBit;
    slot = plain / kParamIdsPerSlot;
    localIndex = plain % kParamIdsPerSlot;
    return !IsInvalidParam(slot, localIndex, !IsInternal(globalId));
}

// Inverse of DecodeParamId. The pair is validated first, and globalId stays untouched when it is
// rejected.
bool InstrumentParamDescProxy::EncodeParamId(uint32_t slot, uint32_t localIndex, bool isVst,
                                             uint32_t& globalId) const
{
    if (IsInvalidParam(slot, localIndex, isVst))
    {
        return false;
    }
    globalId = slot * kParamIdsPerSlot + localIndex;
    if (!isVst)
    {
        globalId |= kInternalParamBit;
    }
    return true;
}

const SParamDescriptor& InstrumentParamDescProxy::GetDescriptor(uint32_t globalId) const
{
    uint32_t localIndex = 0;
    uint32_t slot = 0;
    if (!DecodeParamId(globalId, localIndex, slot))
    {
        return mFallbackDescriptor;
    }
    // The descriptor set expects local ids that carry the internal bit, and DecodeParamId has
    // stripped it.
    return GetInstrumentParamDesc(slot).GetDescriptor(localIndex | (globalId & kInternalParamBit));
}

// Here localId must already carry the internal bit for an internal parameter.
const SParamDescriptor& InstrumentParamDescProxy::GetDescriptor(uint32_t slot, uint32_t localId) const
{
    try
    {
        return GetInstrumentParamDesc(slot).GetDescriptor(localId);
    }
    catch (const std::out_of_range&)
    {
        return mFallbackDescriptor;
    }
}

// Returns nullptr instead of the fallback descriptor, so the setters below cannot alter the object
// that failed lookups share.
SParamDescriptor* InstrumentParamDescProxy::FindMutableDescriptor(uint32_t globalId)
{
    uint32_t localIndex = 0;
    uint32_t slot = 0;
    if (!DecodeParamId(globalId, localIndex, slot))
    {
        return nullptr;
    }
    return &GetInstrumentParamDesc(slot).GetDescriptor(localIndex | (globalId & kInternalParamBit));
}

bool InstrumentParamDescProxy::FindParamIdByName(uint32_t slot, const std::string& name,
                                                 uint32_t& globalId) const
{
    uint32_t localId = 0;
    if (!FindLocalParamIdByName(slot, name, localId))
    {
        return false;
    }
    globalId = slot * kParamIdsPerSlot + localId;
    return true;
}

bool InstrumentParamDescProxy::FindLocalParamIdByName(uint32_t slot, const std::string& name,
                                                      uint32_t& localId) const
{
    try
    {
        return GetInstrumentParamDesc(slot).FindParamIdByName(name, localId);
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

// "_Slot2_Cutoff" looks up "Cutoff" in slot 2. A name without a complete prefix, such as "Cutoff"
// or "_Slot_Cutoff", is looked up whole in slot 0.
bool InstrumentParamDescProxy::FindParamIdBySlotQualifiedName(const std::string& name,
                                                              uint32_t& globalId) const
{
    static const std::string kPrefix = "_Slot";
    if (name.compare(0, kPrefix.size(), kPrefix) == 0)
    {
        size_t position = kPrefix.size();
        uint64_t slot = 0;
        bool hasDigits = false;
        // The limit on slot ends the loop before the 64-bit sum can overflow, however many digits
        // follow. The unsigned char cast is needed because isdigit is undefined for negative char
        // values.
        while (position < name.size() && std::isdigit(static_cast<unsigned char>(name[position])) &&
               slot < 0xFFFFFFFFull)
        {
            slot = slot * 10 + static_cast<uint64_t>(name[position] - '0');
            hasDigits = true;
            ++position;
        }
        // A number above 32 bits fails here instead of being truncated to another slot:
        // "_Slot4294967296_X" is searched as a plain name in slot 0.
        if (hasDigits && position < name.size() && name[position] == '_' && slot <= 0xFFFFFFFFull)
        {
            return FindParamIdByName(static_cast<uint32_t>(slot), name.substr(position + 1), globalId);
        }
    }
    return FindParamIdByName(0, name, globalId);
}

bool InstrumentParamDescProxy::FindParamIdByEngineIndex(uint32_t slot, uint32_t engineIndex,
                                                        uint32_t& globalId) const
{
    uint32_t localId = 0;
    try
    {
        if (!GetInstrumentParamDesc(slot).FindParamIdByEngineIndex(engineIndex, localId))
        {
            return false;
        }
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
    // The local id found by engine index may carry the internal bit, so it is split into index and
    // kind to be checked against the right count before it becomes global.
    if (IsInvalidParam(slot, localId & ~kInternalParamBit, !IsInternal(localId)))
    {
        return false;
    }
    globalId = slot * kParamIdsPerSlot + localId;
    return true;
}

// Passes on the status code of the descriptor set; an unusable slot gives 1.
int InstrumentParamDescProxy::GetParamIdForSteinbergId(uint32_t slot, int32_t controllerNumber,
                                                       uint32_t& id) const
{
    try
    {
        return GetInstrumentParamDesc(slot).GetParamIndexForSteinbergId(controllerNumber, id);
    }
    catch (const std::out_of_range&)
    {
        return 1;
    }
}

bool InstrumentParamDescProxy::SetDescriptorPlugInsBinding(uint32_t globalId, int32_t engineIndex)
{
    uint32_t localIndex = 0;
    uint32_t slot = 0;
    if (!DecodeParamId(globalId, localIndex, slot))
    {
        return false;
    }
    return GetInstrumentParamDesc(slot).SetDescriptorPlugInsBinding(
        localIndex | (globalId & kInternalParamBit), engineIndex);
}

void InstrumentParamDescProxy::SetParamMapping(uint32_t globalId, const MappingTools::Mapping& mapping)
{
    if (SParamDescriptor* descriptor = FindMutableDescriptor(globalId))
    {
        descriptor->mMapping = mapping;
    }
}

void InstrumentParamDescProxy::SetParamUnit(uint32_t globalId, const std::string& unit)
{
    if (SParamDescriptor* descriptor = FindMutableDescriptor(globalId))
    {
        descriptor->mUnit = unit;
    }
}

// The sum is made in 64 bits so that a first index near the 32-bit maximum does not wrap and match
// small ids. The upper end is exclusive.
bool IsMIDICCHelperParam(uint32_t firstHelperIndex, uint32_t vstId)
{
    return firstHelperIndex <= vstId &&
           static_cast<uint64_t>(vstId) < uint64_t{firstHelperIndex} + kMIDICCHelperCount;
}

// Builds the form that FindParamIdBySlotQualifiedName parses: slot 2 and "Cutoff" give
// "_Slot2_Cutoff", while slot 0 keeps the plain name.
std::string GetSlotParamName(uint32_t slot, const std::string& name)
{
    return slot > 0 ? "_Slot" + std::to_string(slot) + "_" + name : name;
}

} // namespace Vantrel::WrapperLib
