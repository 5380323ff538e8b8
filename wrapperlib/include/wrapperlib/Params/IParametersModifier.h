#pragma once

#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "jucevantrellib/Preset/PresetData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// The base that the edit controller and the audio component share: values by
// global id on either side, the ids of the well-known parameters of each
// slot, and the copy of special-controller values from slot 0 to slots 1-2.
class IParametersModifier
{
public:
    static constexpr uint32_t kSlotCount = 3;

    enum eInternalParam
    {
        kKeyboardNote1,
        kNoteColor1,
        kSlotChoice1,
        kControllerTabSelect1,
        kPresetLoading,
        kBuildNumber,
        kPresetMode,
        kEngineLoading,
        kStateSynchronisation,
        kGUISize,
        kAntiAliasing,
        kFrameLimiter,
        kMono,
        kMapAssignModeOn,
        kMapControllerTab,
        kMapFilterMode,
        kMacroEdited,
        kMacroAssignIndex,
        kCurrentMapAssignTargetParamId,
        kFirstPlayableNote,
        kMIDITakeOverMode,
        kMIDIAccelerationMode,
        kSplitMode,
        kSplitPoint,
        kBassOnOff,
        kGreyKeys,
        kLowerSplit,
        kUpperSplit,
        kMIDIMode,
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
        kInternalParamCount
    };

    enum eHelperParam
    {
        kVST_ProgramChange,
        kVST_PresetLoading,
        kSelectPresetTimeout,
        kBrowsePreset,
        kValidatePreset,
        kBrowseFilter,
        kValidateFilter,
        kSelectMultiFilter,
        kClearFilters,
        kActiveFilterPreset,
        kActiveFilterCategory,
        kSendValuesToMIDIController,
        kPreviousPreset,
        kNextPreset,
        kOctMinus,
        kOctPlus,
        kSelectDorvikTwoFilter,
        kHelperParamCount
    };

    enum eHardwareParam
    {
        kMapped0,
        kHWMapped0,
        kMIDIController,
        kMidiControllerName,
        kHardwareDisplay,
        kHardwareDorvikTwoFilterDisplay,
        kShowLegacy,
        kGUIVisible,
        kHardwareParamCount
    };

    static constexpr size_t kVst3ControllerCount = 14;

    static const std::array<const char*, kInternalParamCount> kInternalParamNames;
    static const std::array<const char*, kHelperParamCount> kHelperParamNames;
    static const std::array<const char*, kHardwareParamCount> kHardwareParamNames;
    static const std::array<const char*, kVst3ControllerCount> kVst3SpecialControllerNames;

    IParametersModifier();
    virtual ~IParametersModifier() = default;

    virtual float GetVstValue(uint32_t id) = 0;
    virtual void SetVstValue(uint32_t id, int32_t origin, float value) = 0;
    virtual void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) = 0;
    virtual bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) = 0;

    void SetParamValue(uint32_t id, int32_t origin, float value);
    float GetParamValue(uint32_t id);

    void InitSlotParamIds(uint32_t slot);
    bool GetInternalParamId(uint32_t entry, int32_t& id, uint32_t slot) const;
    bool GetHelperParamId(uint32_t entry, int32_t& id, uint32_t slot) const;
    bool GetHardwareParamId(uint32_t entry, int32_t& id, uint32_t slot) const;
    int32_t GetVst3ControllerParamId(uint32_t entry, uint32_t slot) const;

    const SParamDescriptor& GetDescriptor(uint32_t id) const;
    InstrumentParamDescProxy& GetInstrumentParamDescProxy() { return mParamDescProxy; }
    const InstrumentParamDescProxy& GetInstrumentParamDescProxy() const { return mParamDescProxy; }
    InstrumentParamDesc& GetInstrumentParamDesc(uint32_t slot)
    {
        return mParamDescProxy.GetInstrumentParamDesc(slot);
    }
    const InstrumentParamDesc& GetInstrumentParamDesc(uint32_t slot) const
    {
        return mParamDescProxy.GetInstrumentParamDesc(slot);
    }

    // Fills the special-controller row of slot 1 or 2 from the slot's own
    // parameters and the instrument's MIDI controller preferences.
    void LoadMidiControllerPrefs(uint32_t slot, const std::string& instrumentName);
    // The parameters of slots 1 and 2 that receive the value just given to a
    // slot-0 parameter (at most two, slot 1's first).
    void SlotTransfer(uint32_t id, std::vector<uint32_t>& out);

    // The full name of the preset player that hosts other instruments (entry 1
    // of the instrument table); its resources hold a third copy of an
    // instrument's MIDI preferences. Empty: that candidate is not tried.
    void SetPresetPlayerFullName(const std::string& name) { mPresetPlayerFullName = name; }

    // Reads the product's init preset ("Corvana"'s entry of the featured list
    // under the presets root) into mInitPreset; false, logged, when it cannot
    // be found or read.
    bool LoadInitPreset();

    static float StateSynchronisationToValue(int32_t step);

    bool mInitialized = false;
    JuceVantrelLib::PresetData mInitPreset;
    // Raised by the edit controller while it keeps a state the host handed over.
    bool mHasHostState = false;
    JuceVantrelLib::PresetData mHostState;

protected:
    std::vector<std::array<int32_t, kInternalParamCount>> mInternalParamIds;
    std::vector<std::array<int32_t, kHelperParamCount>> mHelperParamIds;
    std::vector<std::array<int32_t, kHardwareParamCount>> mHardwareParamIds;
    std::vector<std::array<int32_t, kVst3ControllerCount>> mVst3ControllerParamIds;
    InstrumentParamDescProxy mParamDescProxy;
    std::string mPresetPlayerFullName;
};

float ItemValueToNormalised(const SParamDescriptor& descriptor, uint32_t itemValue);
// An empty item list gives 0.
uint32_t NormalisedToItemValue(const SParamDescriptor& descriptor, float normalised);

} // namespace Vantrel::WrapperLib
