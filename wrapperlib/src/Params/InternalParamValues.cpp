/*
 * Fills a table with the default values of an instrument's internal parameters, then serves reads
 * and writes by parameter id. A four-byte value exists twice: the atomic word is the authority,
 * and the ParamValue beside it is a copy that GetValue refreshes. Other sizes exist only as
 * ParamValue. Init sizes the three parallel arrays together, and the accessors index them with the
 * internal bit removed.
 */
#include "Params/InternalParamValues.h"

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/logger/CLog.h"

#include <cstring>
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
    mWords = std::make_unique<std::atomic<uint32_t>[]>(count);
    mIsWord.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        mValues[i] = descriptors.GetDescriptor(i | kInternalParamBit).mData;
        // The default's size alone decides where a value lives, and that choice holds until the
        // next Init or Clear.
        if (mValues[i].GetDataSize() == 4)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, mValues[i].GetDataPtr(), 4);
            mWords[i].store(bits, std::memory_order_relaxed);
            mIsWord[i] = 1;
        }
    }
    mInitialised = true;
    return true;
}

// With the tables empty, GetValue returns nullptr, LoadWord returns false and SetValue throws, so
// none of them reaches the released words.
void InternalParamValues::Clear()
{
    mInitialised = false;
    mValues.clear();
    mIsWord.clear();
    mWords.reset();
}

// For a four-byte value the pointer leads to a copy: writing through it does not reach the word,
// and the next call overwrites it. Changes must go through SetValue.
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
    ParamValue& value = mValues[static_cast<size_t>(index)];
    if (mIsWord[static_cast<size_t>(index)] != 0)
    {
        const uint32_t bits = mWords[static_cast<size_t>(index)].load(std::memory_order_relaxed);
        std::memcpy(value.GetDataPtr(), &bits, 4);
    }
    return &value;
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
    // Values that are not words are overwritten in place, in the ParamValue itself.
    if (mIsWord[index] == 0)
    {
        return value.OverwriteData(source, value.GetType(), byteCount);
    }
    // A word is written as its value would be, on a value of four bytes made
    // from the word (it needs no heap block); the word changes only when that
    // one did.
    const uint32_t before = mWords[index].load(std::memory_order_relaxed);
    ParamValue word;
    word.Set(&before, 4, value.GetType());
    const bool written = word.OverwriteData(source, word.GetType(), byteCount);
    uint32_t after = 0;
    std::memcpy(&after, word.GetDataPtr(), 4);
    if (after != before)
    {
        mWords[index].store(after, std::memory_order_relaxed);
    }
    return written;
}

// Gives raw bits, so a float must be restored by copying the bytes, not by converting the number.
// bits is untouched on failure. Relaxed loads keep each word whole but give no order between two
// different words.
bool InternalParamValues::LoadWord(uint32_t id, uint32_t& bits) const
{
    const uint32_t index = id & ~kInternalParamBit;
    if (!InternalParamIds::IsInternalParam(id) || index >= mIsWord.size() || mIsWord[index] == 0)
    {
        return false;
    }
    bits = mWords[index].load(std::memory_order_relaxed);
    return true;
}

} // namespace Vantrel::WrapperLib
