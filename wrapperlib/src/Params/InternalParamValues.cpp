#include "Params/InternalParamValues.h"

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/logger/CLog.h"

#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{
constexpr const char* kCategory = "parameters";
constexpr const char* kFile = "InternalParamValues";
} // namespace

InternalParamValues::~InternalParamValues()
{
    mInitialised = false;
    mValues.clear();
}

bool InternalParamValues::Init(const InstrumentParamDesc& descriptors)
{
    const uint32_t count = descriptors.GetNbInternalDescriptors();
    mValues.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        mValues[i] = descriptors.GetDescriptor(i | kInternalParamBit).mData;
    }
    mInitialised = true;
    return true;
}

void InternalParamValues::Clear()
{
    mInitialised = false;
    mValues.clear();
}

ParamValue* InternalParamValues::GetValue(uint32_t id)
{
    if (!InternalParamIds::IsInternalParam(id))
    {
        CLog::GetInstance()->SoftAssert(false, "InternalParamIds::IsInternalParam(inParamId)", 55, kFile,
                                        kCategory, "not internal param id");
        return nullptr;
    }
    const int32_t index = static_cast<int32_t>(id & ~kInternalParamBit);
    if (index < 0 || static_cast<size_t>(index) >= mValues.size())
    {
        return nullptr;
    }
    return &mValues[static_cast<size_t>(index)];
}

bool InternalParamValues::SetValue(uint32_t id, uint32_t byteCount, const void* source)
{
    CLog* log = CLog::GetInstance();
    if (!InternalParamIds::IsInternalParam(id))
    {
        log->SoftAssert(false, "InternalParamIds::IsInternalParam(inParamId)", 62, kFile, kCategory,
                        "not internal param id");
    }
    const uint32_t index = id & ~kInternalParamBit;
    ParamValue& value = mValues.at(index);
    if (static_cast<int64_t>(static_cast<int32_t>(value.GetDataSize())) < static_cast<int64_t>(byteCount))
    {
        log->SoftAssert(false, "static_cast<int>(value.GetDataSize()) >= inDataByteSize", 65, kFile,
                        kCategory, "nbad size");
    }
    if (source == nullptr)
    {
        log->SoftAssert(false, "inData != nullptr", 66, kFile, kCategory, "nbad size");
    }
    return value.OverwriteData(source, value.GetType(), byteCount);
}

} // namespace Vantrel::WrapperLib
