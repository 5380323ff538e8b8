#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <stdexcept>
#include <tuple>

namespace Vantrel::WrapperLib
{

const char* const kDontTransmitToEngine = "DONT_TRANSMIT_TO_ENGINE";
const char* const kSameAsVstName = "SAME_AS_VST_NAME";

const std::map<std::string, int32_t> kParamValueTypeNames = {
    {"float", Processor::ParamInfo::kType_Float},
    {"data", Processor::ParamInfo::kType_Data},
};

int32_t GetParamValueTypeFromName(const std::string& name)
{
    const auto found = kParamValueTypeNames.find(name);
    return found != kParamValueTypeNames.end() ? found->second : 2;
}

SVersion SVersion::Parse(const std::string& text)
{
    SVersion version;
    version.mMajor = std::atoi(text.c_str());
    const size_t first = text.find('.');
    if (first != std::string::npos)
    {
        version.mMinor = std::atoi(text.c_str() + first + 1);
        const size_t second = text.find('.', first + 1);
        if (second != std::string::npos)
        {
            version.mBugfix = std::atoi(text.c_str() + second + 1);
        }
    }
    return version;
}

bool SVersion::operator<(const SVersion& other) const
{
    return std::tie(mMajor, mMinor, mBugfix) < std::tie(other.mMajor, other.mMinor, other.mBugfix);
}

bool SVersion::operator==(const SVersion& other) const
{
    return mMajor == other.mMajor && mMinor == other.mMinor && mBugfix == other.mBugfix;
}

bool SVersion::IsLessThan(const std::string& text) const
{
    return *this < Parse(text);
}

bool IsVersionTextLessThan(const std::string& text, const SVersion& version)
{
    return SVersion::Parse(text) < version;
}

bool IsVersionTextLessThanText(const std::string& a, const std::string& b)
{
    return SVersion::Parse(a) < SVersion::Parse(b);
}

SParamDescriptor::SParamDescriptor()
{
    mData.SetFloat(0.5f);
}

std::string SParamDescriptor::ToString() const
{
    return "Name " + mName + " , Bind {" + std::to_string(mProcessorInstanceId) + ", " + mProcessorParamName +
           ": " + std::to_string(mEngineParamIndex) + "}";
}

void InstrumentParamDesc::AddVstDescriptor(const SParamDescriptor& descriptor, bool isMidiHelper)
{
    AddVstDescriptor(SParamDescriptor(descriptor), isMidiHelper);
}

void InstrumentParamDesc::AddVstDescriptor(SParamDescriptor&& descriptor, bool isMidiHelper)
{
    const uint32_t index = GetNbVstDescriptors();
    mNameToParamId[descriptor.mName] = index;
    if (isMidiHelper && mFirstMIDIHelper == kNoMIDIHelper)
    {
        mFirstMIDIHelper = index;
    }
    mVstParamDescriptors.push_back(std::move(descriptor));
}

void InstrumentParamDesc::AddInternalDescriptor(const SParamDescriptor& descriptor)
{
    AddInternalDescriptor(SParamDescriptor(descriptor));
}

void InstrumentParamDesc::AddInternalDescriptor(SParamDescriptor&& descriptor)
{
    mNameToParamId[descriptor.mName] = kInternalParamBit | GetNbInternalDescriptors();
    mInternalParamDescriptors.push_back(std::move(descriptor));
}

const SParamDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t id) const
{
    return const_cast<InstrumentParamDesc*>(this)->GetDescriptor(id);
}

SParamDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t id)
{
    if ((id & kInternalParamBit) != 0)
    {
        const uint32_t param_idx = id & ~kInternalParamBit;
        if (param_idx < mInternalParamDescriptors.size())
        {
            return mInternalParamDescriptors[param_idx];
        }
        CLog::GetInstance()->Log("internal", 4, "out of range internal param idx ", "\n", "[LOG] ## ",
                                 "param_idx", " = ", param_idx, "\n", "[LOG] ## ",
                                 "mInternalParamDescriptors.size()", " = ", mInternalParamDescriptors.size());
        return mFallbackDescriptor;
    }
    if (id < mVstParamDescriptors.size())
    {
        return mVstParamDescriptors[id];
    }
    CLog::GetInstance()->Log("internal", 4, "out of range vst param id ", "\n", "[LOG] ## ", "inId", " = ",
                             id, "\n", "[LOG] ## ", "mVstParamDescriptors.size()", " = ",
                             mVstParamDescriptors.size());
    return mFallbackDescriptor;
}

const SParamDescriptor&
InstrumentParamDesc::GetDescriptorForInternalVantrelMandatoryParameter(uint32_t id) const
{
    const uint32_t index = id & ~kInternalParamBit;
    if ((id & kInternalParamBit) == 0 || index >= mInternalParamDescriptors.size())
    {
        throw CException("GetDescriptorForInternalVantrelMandatoryParameter", "ParameterDescriptors",
                         __LINE__);
    }
    return mInternalParamDescriptors[index];
}

bool InstrumentParamDesc::FindParamIdByName(const std::string& name, uint32_t& id) const
{
    const auto found = mNameToParamId.find(name);
    if (found == mNameToParamId.end())
    {
        return false;
    }
    id = found->second;
    return true;
}

uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    if (mFirstMIDIHelper == kNoMIDIHelper)
    {
        CLog::GetInstance()->SoftAssert(false, "mFirstMIDIHelper != static_cast<uint32_t>(~0)", __LINE__,
                                        "ParameterDescriptors.cpp", "internal",
                                        "First midi helper index is not initialized ");
    }
    return mFirstMIDIHelper;
}

uint32_t InstrumentParamDesc::GetMIDICCHelperVstIndex(uint32_t helperNumber) const
{
    if (mFirstMIDIHelper == kNoMIDIHelper)
    {
        return kNoMIDIHelper;
    }
    return mFirstMIDIHelper + helperNumber - kVstReservedParamCount;
}

bool InstrumentParamDesc::IsReservedParam(uint32_t id) const
{
    if ((id & kInternalParamBit) != 0)
    {
        const uint32_t index = id & ~kInternalParamBit;
        const uint32_t count = GetNbInternalDescriptors();
        return count >= kInternalReservedParamCount && index >= count - kInternalReservedParamCount;
    }
    // Everything from the first generated host helper on: the named helpers and,
    // when present, the MIDI CC helpers behind them.
    const uint32_t count = GetNbVstDescriptors();
    const uint32_t helpersEnd = mFirstMIDIHelper != kNoMIDIHelper ? mFirstMIDIHelper : count;
    return helpersEnd >= kVstReservedParamCount && id >= helpersEnd - kVstReservedParamCount;
}

bool InstrumentParamDesc::SetDescriptorPlugInsBinding(uint32_t id, int32_t engineIndex)
{
    if ((id & kInternalParamBit) != 0)
    {
        const uint32_t param_index = id & ~kInternalParamBit;
        if (param_index >= mInternalParamDescriptors.size())
        {
            CLog::GetInstance()->Log("parameters", 4, "out of range internal param index ", "\n", "[LOG] ## ",
                                     "param_index", " = ", param_index);
            return false;
        }
        mInternalParamDescriptors[param_index].mEngineParamIndex = engineIndex;
    }
    else
    {
        if (id >= mVstParamDescriptors.size())
        {
            CLog::GetInstance()->Log("parameters", 4, "out of range vst param index ", "\n", "[LOG] ## ",
                                     "inParamId", " = ", id);
            return false;
        }
        mVstParamDescriptors[id].mEngineParamIndex = engineIndex;
    }
    mEngineIndexToParamId[static_cast<uint32_t>(engineIndex)] = id;
    return true;
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(uint32_t id, bool value)
{
    if ((id & kInternalParamBit) != 0)
    {
        const uint32_t param_index = id & ~kInternalParamBit;
        if (param_index >= mInternalParamDescriptors.size())
        {
            CLog::GetInstance()->Log("parameters", 4, "out of range internal param index ", "\n", "[LOG] ## ",
                                     "param_index", " = ", param_index);
            return false;
        }
        mInternalParamDescriptors[param_index].mShouldBeSentToEngine = value;
        return true;
    }
    if (id >= mVstParamDescriptors.size())
    {
        CLog::GetInstance()->Log("parameters", 4, "out of range vst param index ", "\n", "[LOG] ## ",
                                 "inParamId", " = ", id);
        return false;
    }
    mVstParamDescriptors[id].mShouldBeSentToEngine = value;
    return true;
}

bool InstrumentParamDesc::FindParamIdByEngineIndex(uint32_t engineIndex, uint32_t& id) const
{
    const auto found = mEngineIndexToParamId.find(engineIndex);
    if (found == mEngineIndexToParamId.end())
    {
        return false;
    }
    id = found->second;
    return true;
}

void InstrumentParamDesc::ClearVstMidiAssignable()
{
    for (SParamDescriptor& descriptor : mVstParamDescriptors)
    {
        descriptor.mMidiAssignable = false;
    }
}

void InstrumentParamDesc::LinkParamToSteinbergId(const std::string& name, int32_t controllerNumber)
{
    uint32_t id = 0;
    if (!FindParamIdByName(name, id))
    {
        return;
    }
    mSteinbergIdToParamIndex[controllerNumber] = id;
    if ((id & kInternalParamBit) == 0 && id < mVstParamDescriptors.size())
    {
        mVstParamDescriptors[id].mVstFlags = 0;
        mVstParamDescriptors[id].mMidiAssignable = false;
    }
}

int InstrumentParamDesc::FindSteinbergIdOfParam(uint32_t id, int32_t& controllerNumber) const
{
    for (const auto& [controller, paramId] : mSteinbergIdToParamIndex)
    {
        if (paramId == id)
        {
            controllerNumber = controller;
            return 0;
        }
    }
    CLog::GetInstance()->Log(
        "midi", 1, "BaseController::getMidiControllerAssignment : cannot found steinberg id for parameter",
        id);
    return 1;
}

int InstrumentParamDesc::GetParamIndexForSteinbergId(int32_t controllerNumber, uint32_t& id) const
{
    const auto found = mSteinbergIdToParamIndex.find(controllerNumber);
    if (found == mSteinbergIdToParamIndex.end())
    {
        CLog::GetInstance()->Log("midi", 1,
                                 "BaseController::getMidiControllerAssignment : VST reserved not defined in "
                                 "parameter for steinberg id",
                                 controllerNumber);
        return 1;
    }
    id = found->second;
    return 0;
}

void InstrumentParamDesc::SetVersion(uint8_t major, uint8_t minor, uint8_t bugfix)
{
    mVersionMajor = major;
    mVersionMinor = minor;
    mVersionBugfix = bugfix;
}

void InstrumentParamDesc::GetVersion(uint8_t& major, uint8_t& minor, uint8_t& bugfix) const
{
    major = mVersionMajor;
    minor = mVersionMinor;
    bugfix = mVersionBugfix;
}

uint32_t InstrumentParamDesc::GetPackedVersion() const
{
    return PackVersion(mVersionMajor, mVersionMinor, mVersionBugfix);
}

uint32_t InstrumentParamDesc::PackVersion(uint8_t major, uint8_t minor, uint8_t bugfix)
{
    return ((static_cast<uint32_t>(major) << 16) + (static_cast<uint32_t>(minor) << 8)) | bugfix;
}

void InstrumentParamDescArray::Resize(size_t count)
{
    while (mInstruments.size() < count)
    {
        mInstruments.push_back(std::make_unique<InstrumentParamDesc>());
    }
}

InstrumentParamDesc& InstrumentParamDescArray::Get(size_t index)
{
    if (index >= mInstruments.size())
    {
        throw std::out_of_range("InstrumentParamDescArray: instrument index out of range");
    }
    return *mInstruments[index];
}

InstrumentParamDesc* InstrumentParamDescArray::Find(size_t index)
{
    if (index == 0 || index >= mInstruments.size())
    {
        return nullptr;
    }
    return mInstruments[index].get();
}

} // namespace Vantrel::WrapperLib
