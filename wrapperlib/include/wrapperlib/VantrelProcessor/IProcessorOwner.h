#pragma once

#include "wrapperlib/Params/ChangeOrigin.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class MidiConfigManager;
}

namespace Vantrel::WrapperLib
{

class InstrumentParamDescProxy;
class MappedMoveLedger;

// The well-known parameters that the bridge looks up, by name.
enum class eBridgeParam : uint32_t
{
    kKeyboardNote1,
    kPresetLoading,
    kStateSynchronisation,
    kSlot1_LowNote,
    kSlot1_HighNote,
    kSlot1_MidiChannel,
    kSlot1_Transpose,
    kSlot1_TransposeOctave,
    kSlot2_LowNote,
    kSlot2_HighNote,
    kSlot2_MidiChannel,
    kSlot2_Transpose,
    kSlot2_TransposeOctave,
    kCount
};

// The parameter name of each entry ("KeyboardNote1", "PresetLoading", ...).
const char* GetBridgeParamName(eBridgeParam param);

// What the bridge asks of the mapping manager; absent while no mapping is set.
class IBridgeMapping
{
public:
    virtual bool IsFirstSlotSelectHeld() const = 0;
    virtual bool IsSecondSlotSelectHeld() const = 0;
    virtual bool IsThirdSlotSelectHeld() const = 0;
    // Audio thread: the targets of a mapping source and their new values, into
    // storage reserved at set-up (copy of the base values included).
    virtual void ComputeMappedUpdates(uint32_t sourceId, float value,
                                      std::vector<std::pair<uint32_t, float>>& updates) = 0;

protected:
    ~IBridgeMapping() = default;
};

// Seam: what the process data manager and the plug-ins manager use of the
// audio component. The VST 3 audio component implements it over its
// parameter side (its IParametersModifier), its MIDI configuration manager
// and its mapping manager; tests implement it over real descriptors.
class IProcessorOwner
{
public:
    virtual InstrumentParamDescProxy* GetInstrumentParamDescProxy() = 0;

    virtual float GetVstParameterValue(uint32_t id) = 0;
    virtual void SetVstValue(uint32_t id, int32_t origin, float value) = 0;
    // The host's thread: a view of the value's bytes.
    virtual bool GetInternalValue(uint32_t id, uint32_t& size, const void*& data) = 0;
    // Any thread: an internal value of 4 bytes as a float; false for any other.
    virtual bool GetInternalFloat(uint32_t id, float& value) = 0;
    virtual bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) = 0;
    // Float of any parameter; -1 for an internal value that is not 4 bytes.
    virtual float GetParamValue(uint32_t id) = 0;
    // False when the slot has no such parameter (or the slot is above 2).
    virtual bool GetWellKnownParamId(eBridgeParam param, int32_t& id, uint32_t slot) = 0;
    // Audio thread: ids of other slots that follow a change of id; out is
    // cleared first and has room reserved.
    virtual bool SlotTransfer(uint32_t id, std::vector<uint32_t>& out) = 0;

    virtual JuceVantrelLib::MidiConfigManager* GetMidiConfigManager() = 0;
    virtual IBridgeMapping* GetParamMapping() = 0;

    virtual int32_t GetStateSynchronisationStep() = 0;
    virtual bool IsLoadingState() = 0;
    virtual bool IsConnected() = 0;
    // Raised by the component's first process call.
    virtual bool HasProcessedFirstBlock() = 0;
    virtual bool IsInitialized() = 0;

    virtual bool SendMessageToController(const void* data, uint32_t size, uint32_t paramId) = 0;
    virtual void SendEngineValueToController(uint32_t slot, uint32_t paramId) = 0;
    // Audio thread: the ledger of learned moves shared with the edit
    // controller; null while none is connected.
    virtual MappedMoveLedger* GetMappedMoveLedger() { return nullptr; }

protected:
    ~IProcessorOwner() = default;
};

// 0, 0.1, 0.2, 0.3, 0.4 and 1.0 for steps 0 to 5.
float BridgeStateSyncValue(int32_t step);

} // namespace Vantrel::WrapperLib
