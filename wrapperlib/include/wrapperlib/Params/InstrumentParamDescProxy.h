#pragma once

#include "wrapperlib/Params/ParameterDescriptors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Global parameter id = slot * 60000 + local index, bit 31 for internal ones.
constexpr uint32_t kParamIdsPerSlot = 60000;

// Maps processor slots to instruments of the process-wide descriptor array
// and converts global parameter ids to descriptors and back.
class InstrumentParamDescProxy
{
public:
    explicit InstrumentParamDescProxy(uint32_t slotCount);

    bool SetInstrumentIndexForSlot(uint32_t slot, int32_t instrumentIndex);
    int32_t GetInstrumentIndexForSlot(uint32_t slot) const;
    bool HasInstrumentForSlot(uint32_t slot) const;
    // Throws std::out_of_range for a slot beyond the list or an empty slot.
    InstrumentParamDesc& GetInstrumentParamDesc(uint32_t slot) const;

    uint32_t GetNbVstParams(uint32_t slot) const;
    uint32_t GetNbInternalParams(uint32_t slot) const;
    uint32_t GetFirstMIDICCHelperVstIndex(uint32_t slot) const;
    bool GetSlotIdFromParamId(uint32_t globalId, uint32_t& slot) const;

    bool IsInvalidParam(uint32_t slot, uint32_t localIndex, bool isVst) const;
    bool DecodeParamId(uint32_t globalId, uint32_t& localIndex, uint32_t& slot) const;
    bool EncodeParamId(uint32_t slot, uint32_t localIndex, bool isVst, uint32_t& globalId) const;

    const SParamDescriptor& GetDescriptor(uint32_t globalId) const;
    const SParamDescriptor& GetDescriptor(uint32_t slot, uint32_t localId) const;

    bool FindParamIdByName(uint32_t slot, const std::string& name, uint32_t& globalId) const;
    bool FindLocalParamIdByName(uint32_t slot, const std::string& name, uint32_t& localId) const;
    bool FindParamIdBySlotQualifiedName(const std::string& name, uint32_t& globalId) const;
    bool FindParamIdByEngineIndex(uint32_t slot, uint32_t engineIndex, uint32_t& globalId) const;
    int GetParamIdForSteinbergId(uint32_t slot, int32_t controllerNumber, uint32_t& id) const;

    bool SetDescriptorPlugInsBinding(uint32_t globalId, int32_t engineIndex);
    void SetParamMapping(uint32_t globalId, const MappingTools::Mapping& mapping);
    void SetParamUnit(uint32_t globalId, const std::string& unit);

private:
    SParamDescriptor* FindMutableDescriptor(uint32_t globalId);

    std::vector<int32_t> mSlotToDescriptorsIndex;
    SParamDescriptor mFallbackDescriptor;
};

// True when the host id lies among the 2,080 MIDI CC helpers.
bool IsMIDICCHelperParam(uint32_t firstHelperIndex, uint32_t vstId);
// The name under which a parameter of a slot above 0 is stored in presets.
std::string GetSlotParamName(uint32_t slot, const std::string& name);

} // namespace Vantrel::WrapperLib
