#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Params/ValueText.h"

#include "basictools/CSingleton.h"
#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Storage and transmission properties of a parameter (SParamDescriptor::mFlags).
enum eParamFlags : uint64_t
{
    kParamFlagSavedInState = 0x1,
    kParamFlagSavedInPreset = 0x2,
    kParamFlagSavedInPrefFile = 0x4,
    kParamFlagTransmittedToProcessor = 0x8,
    kParamFlagNotSetModified = 0x10,
    kParamFlagIgnoreOnLoad = 0x20,
    kParamFlagFileIndexer = 0x40,
    kParamFlagAudioSampleObject = 0x80,
    kParamFlagAudioSamplePath = 0x100,
    kParamFlagResetOnLoad = 0x200,
    kParamFlagVariableSize = 0x400,
    kParamFlagOptimizeSave = 0x800,
    kParamFlagOptimizeLoad = 0x1000,
    kParamFlagHideOnMono = 0x2000,
};

constexpr uint64_t kDefaultParamFlags =
    kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagTransmittedToProcessor;

// Host parameter flag words (SParamDescriptor::mVstFlags).
constexpr uint32_t kVstFlagCanAutomate = 0x1;
constexpr uint32_t kVstFlagReadOnly = 0x2;
constexpr uint32_t kVstFlagMidiCCHelper = 16;
constexpr uint32_t kVstFlagMeterValue = 34;
constexpr uint32_t kVstFlagProgramChange = 0x8000;
constexpr uint32_t kVstFlagBypass = 0x10001;

constexpr uint32_t kInternalParamBit = 0x80000000u;
constexpr uint32_t kNoMIDIHelper = ~0u;
// Host helpers appended after the declared host parameters, and internal
// helpers appended after the declared internal ones.
constexpr uint32_t kVstReservedParamCount = 17;
constexpr uint32_t kInternalReservedParamCount = 46;
constexpr uint32_t kMIDICCHelperChannels = 16;
constexpr uint32_t kMIDICCHelperControllers = 130;
constexpr uint32_t kMIDICCHelperCount = kMIDICCHelperChannels * kMIDICCHelperControllers;

extern const char* const kDontTransmitToEngine; // "DONT_TRANSMIT_TO_ENGINE"
extern const char* const kSameAsVstName;        // "SAME_AS_VST_NAME"

struct SVersion
{
    int32_t mMajor = 0;
    int32_t mMinor = 0;
    int32_t mBugfix = 0;

    static SVersion Parse(const std::string& text);
    bool operator<(const SVersion& other) const;
    bool operator==(const SVersion& other) const;
    bool IsLessThan(const std::string& text) const;
};

bool IsVersionTextLessThan(const std::string& text, const SVersion& version);
bool IsVersionTextLessThanText(const std::string& a, const std::string& b);

struct SVersionedParamDesc
{
    SVersion mVersion;
    std::vector<std::string> mItemNames;
    std::vector<uint32_t> mDiscreteProcessorValues;
    MappingTools::Mapping mMapping;
};

// Value-type names of the content description: 1 "float", 0 "data".
extern const std::map<std::string, int32_t> kParamValueTypeNames;
// The type of a name, 2 for an unknown name.
int32_t GetParamValueTypeFromName(const std::string& name);

// The static description of one parameter.
struct SParamDescriptor
{
    SParamDescriptor();

    std::string ToString() const;

    bool mMidiAssignable = true;
    bool mMappable = false;
    std::string mMappingParamName;
    std::string mAmountParamName;
    int32_t mNbMapping = 1;
    int32_t mMappedSlot = -1;
    bool mMapAssignable = false;
    bool mIsMappingParam = false;
    bool mIsMappingAmountParam = false;
    bool mIsMacroNameParam = false;
    bool mIsDiscrete = false;
    std::vector<std::string> mItemNames;
    std::vector<uint32_t> mDiscreteProcessorValues;
    std::vector<SVersionedParamDesc> mVersionedItems;
    ParamValue mData;
    bool mResetable = false;
    float mResetValueNorm = 0.5f;
    uint32_t mVstFlags = 1;
    std::string mName;
    std::string mDisplayName;
    std::string mUnit;
    std::string mTextDesc;
    MappingTools::Mapping mMapping;
    // How a continuous value reads as text, for the host and the editor.
    SValueTextFormat mValueText;
    int32_t mSingleId = -1;
    int32_t mVstUnitId = 0;
    uint64_t mFlags = kDefaultParamFlags;
    bool mEngineListener = false;
    bool mCanLoseMessageFromProcessor = false;
    bool mIsStream = false;
    int32_t mStreamIndex = -1;
    int32_t mProcessorInstanceId = -1;
    std::string mProcessorParamName;
    // The processor library's index of the parameter (its processor id), -1 = unbound.
    int32_t mEngineParamIndex = -1;
    bool mShouldBeSentToEngine = true;
};

// The descriptors of one instrument. Local ids: the host list index, or
// kInternalParamBit OR the internal list index.
class InstrumentParamDesc
{
public:
    InstrumentParamDesc() = default;

    uint32_t GetNbVstDescriptors() const { return static_cast<uint32_t>(mVstParamDescriptors.size()); }
    uint32_t GetNbInternalDescriptors() const
    {
        return static_cast<uint32_t>(mInternalParamDescriptors.size());
    }
    void ReserveVstDescriptors(size_t count) { mVstParamDescriptors.reserve(count); }
    void ReserveInternalDescriptors(size_t count) { mInternalParamDescriptors.reserve(count); }

    void AddVstDescriptor(const SParamDescriptor& descriptor, bool isMidiHelper);
    void AddVstDescriptor(SParamDescriptor&& descriptor, bool isMidiHelper);
    void AddInternalDescriptor(const SParamDescriptor& descriptor);
    void AddInternalDescriptor(SParamDescriptor&& descriptor);

    const SParamDescriptor& GetDescriptor(uint32_t id) const;
    SParamDescriptor& GetDescriptor(uint32_t id);
    // Throws CException for an id that is not a valid internal id.
    const SParamDescriptor& GetDescriptorForInternalVantrelMandatoryParameter(uint32_t id) const;

    bool FindParamIdByName(const std::string& name, uint32_t& id) const;

    uint32_t GetFirstMIDICCHelperVstIndex() const;
    uint32_t GetMIDICCHelperVstIndex(uint32_t helperNumber) const;
    // True for the generated helpers: host ids from the first helper on (the
    // declared count), internal indexes among the last 46.
    bool IsReservedParam(uint32_t id) const;
    bool IsTrailingGeneratedParam(uint32_t id) const { return IsReservedParam(id); }

    bool SetDescriptorPlugInsBinding(uint32_t id, int32_t engineIndex);
    bool SetShouldBeSentToEngine(uint32_t id, bool value);
    void AddEngineListenerParam(uint32_t id) { mEngineListenerParams.insert(id); }
    void AddStreamParam(uint32_t id) { mStreamParams.insert(id); }
    const std::set<uint32_t>& GetEngineListenerParams() const { return mEngineListenerParams; }
    const std::set<uint32_t>& GetStreamParams() const { return mStreamParams; }
    bool FindParamIdByEngineIndex(uint32_t engineIndex, uint32_t& id) const;
    bool GetParamIdFromProcessorParamId(uint32_t processorParamId, uint32_t& id) const
    {
        return FindParamIdByEngineIndex(processorParamId, id);
    }

    void ClearVstMidiAssignable();
    void LinkParamToSteinbergId(const std::string& name, int32_t controllerNumber);
    int FindSteinbergIdOfParam(uint32_t id, int32_t& controllerNumber) const;
    int GetParamIndexForSteinbergId(int32_t controllerNumber, uint32_t& id) const;

    void SetVersion(uint8_t major, uint8_t minor, uint8_t bugfix);
    void GetVersion(uint8_t& major, uint8_t& minor, uint8_t& bugfix) const;
    uint32_t GetPackedVersion() const;
    static uint32_t PackVersion(uint8_t major, uint8_t minor, uint8_t bugfix);
    void SetGeneratedVersion(const std::string& text) { mGeneratedVersion = text; }
    const std::string& GetGeneratedVersion() const { return mGeneratedVersion; }

private:
    std::vector<SParamDescriptor> mVstParamDescriptors;
    std::map<int32_t, uint32_t> mSteinbergIdToParamIndex;
    std::vector<SParamDescriptor> mInternalParamDescriptors;
    std::set<uint32_t> mEngineListenerParams;
    std::set<uint32_t> mStreamParams;
    std::string mGeneratedVersion;
    SParamDescriptor mFallbackDescriptor;
    uint32_t mFirstMIDIHelper = kNoMIDIHelper;
    uint8_t mVersionMajor = 0;
    uint8_t mVersionMinor = 0;
    uint8_t mVersionBugfix = 0;
    std::map<std::string, uint32_t> mNameToParamId;
    std::map<uint32_t, uint32_t> mEngineIndexToParamId;
};

// The descriptors of every instrument of the process, by instrument index.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    size_t GetSize() const { return mInstruments.size(); }
    // Grows to count entries; never shrinks.
    void Resize(size_t count);
    // Throws std::out_of_range beyond the end.
    InstrumentParamDesc& Get(size_t index);
    // Null for index 0 or beyond the end.
    InstrumentParamDesc* Find(size_t index);
    InstrumentParamDesc& At(size_t index) { return *mInstruments[index]; }

private:
    friend class CSingleton<InstrumentParamDescArray>;
    InstrumentParamDescArray() = default;

    std::vector<std::unique_ptr<InstrumentParamDesc>> mInstruments;
};

} // namespace Vantrel::WrapperLib
