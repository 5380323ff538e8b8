/*
 * Holds one parameter value, either a float or a run of bytes, told apart by mType. Floats and
 * data of up to 8 bytes sit directly in mBuffer, while longer data lives in a heap block that the
 * object owns and whose pointer takes the place of the bytes in mBuffer. Assignment, Set and the
 * copy constructor all end in SetFloat or SetData, which free or reuse the old block before type
 * and size change, and readers find data bytes through Storage. Asking for a float while data is
 * held is reported through CLog and gives a fixed result.
 */
#include "instrument/ProcessorInterface/ParamValue.h"

#include "basictools/logger/CLog.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

using ::Vantrel::Processor::ParamInfo;

constexpr const char* kCategory = "internal";
constexpr const char* kSourceFile = "ParamValue.cpp";
// Line numbers of the assertion reports, kept stable for log readers.
constexpr uint32_t kLineCompare = 120;
constexpr uint32_t kLineAssign = 130;
constexpr uint32_t kLineFloatCompare = 138;
constexpr uint32_t kLineGetFloat = 157;

// The longest data kept inside mBuffer itself. The pointer to a heap block is stored in the same
// bytes.
constexpr uint64_t kInlineSize = sizeof(uint64_t);

void LogFloatCompareAssert()
{
    CLog::GetInstance()->SoftAssert(false, "mType == ::Vantrel::Processor::ParamInfo::kType_Float",
                                    kLineFloatCompare, kSourceFile, kCategory);
}

void LogWrongType(int32_t type)
{
    CLog::GetInstance()->Log(kCategory, 4, "\n", "[LOG] ## ", "mType", " = ", type);
}

} // namespace

ParamValue::ParamValue()
{
    std::memset(mBuffer, 0, sizeof(mBuffer));
}

// The size starts at 0 so that HoldsHeapBlock is false during the assignment below; otherwise the
// setters could try to delete a block this new object never had.
ParamValue::ParamValue(const ParamValue& other) : mDataByteSize(0)
{
    std::memset(mBuffer, 0, sizeof(mBuffer));
    *this = other;
}

ParamValue::~ParamValue()
{
    ReleaseHeapBlock();
}

// Type and size alone decide how mBuffer is read: 8 data bytes are the bytes themselves, 9 mean a
// pointer. Both must therefore change in step with the content of mBuffer.
bool ParamValue::HoldsHeapBlock() const
{
    return mType == ParamInfo::kType_Data && mDataByteSize > kInlineSize;
}

// Leaves mType and mDataByteSize as they were, so a former heap value still reports a block, now
// with a null pointer, until the caller sets them.
void ParamValue::ReleaseHeapBlock()
{
    if (HoldsHeapBlock())
    {
        uint8_t* block = nullptr;
        std::memcpy(&block, mBuffer, sizeof(block));
        delete[] block;
        std::memset(mBuffer, 0, sizeof(mBuffer));
        mCapacity = 0;
    }
}

// A later set or the destructor may free the block behind the returned pointer, so it must not be
// kept across changes.
uint8_t* ParamValue::Storage()
{
    if (HoldsHeapBlock())
    {
        uint8_t* block = nullptr;
        std::memcpy(&block, mBuffer, sizeof(block));
        return block;
    }
    return mBuffer;
}

const uint8_t* ParamValue::Storage() const
{
    return const_cast<ParamValue*>(this)->Storage();
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (other.mType == ParamInfo::kType_Float)
    {
        SetFloat(other.GetFloat());
    }
    else if (other.mType == ParamInfo::kType_Data)
    {
        // Sizes are 32-bit counts by contract.
        SetData(other.Storage(), static_cast<uint32_t>(other.mDataByteSize));
    }
    else
    {
        CLog::GetInstance()->Assert(false, "false", kLineAssign, kSourceFile, kCategory);
    }
    return *this;
}

ParamValue& ParamValue::operator=(float value)
{
    SetFloat(value);
    return *this;
}

void ParamValue::SetFloat(float value)
{
    ReleaseHeapBlock();
    mType = ParamInfo::kType_Float;
    mDataByteSize = 4;
    std::memcpy(mBuffer, &value, sizeof(value));
}

// A null source stores byteCount zeros. A new block is allocated before anything else changes, so
// a failed allocation throws with the old value intact.
void ParamValue::SetData(const void* source, uint64_t byteCount)
{
    uint8_t* destination = nullptr;
    uint8_t* newBlock = nullptr;
    if (byteCount <= kInlineSize)
    {
        if (HoldsHeapBlock() && source != nullptr)
        {
            // The source may lie inside the block about to be released.
            uint8_t bytes[kInlineSize];
            std::memcpy(bytes, source, byteCount);
            ReleaseHeapBlock();
            std::memcpy(mBuffer, bytes, byteCount);
            mType = ParamInfo::kType_Data;
            mDataByteSize = byteCount;
            return;
        }
        ReleaseHeapBlock();
        destination = mBuffer;
    }
    else if (HoldsHeapBlock() && byteCount <= mCapacity && mCapacity <= 2 * byteCount)
    {
        // With a capacity of 100, sizes 50 to 100 reuse the block; 101 does not fit, and 49 gets a
        // smaller block so that a large one is not held for little data.
        destination = Storage();
    }
    else
    {
        newBlock = new uint8_t[byteCount];
        destination = newBlock;
    }
    if (source != nullptr)
    {
        // The source may overlap the destination when the value is set from its own storage, hence
        // memmove.
        std::memmove(destination, source, byteCount);
    }
    else
    {
        std::memset(destination, 0, byteCount);
    }
    if (newBlock != nullptr)
    {
        // Released only after the copy, which may have read from it.
        ReleaseHeapBlock();
        std::memcpy(mBuffer, &newBlock, sizeof(newBlock));
        // Keeps the allocated length, since a reused block can hold fewer bytes than it has room
        // for.
        mCapacity = byteCount;
    }
    mType = ParamInfo::kType_Data;
    mDataByteSize = byteCount;
}

// A type other than float is stored as data. For a float byteCount is not consulted, and a null
// source gives 0.0.
void ParamValue::Set(const void* source, uint64_t byteCount, int32_t type)
{
    if (type == ParamInfo::kType_Float)
    {
        float value = 0.0f;
        if (source != nullptr)
        {
            std::memcpy(&value, source, sizeof(value));
        }
        SetFloat(value);
        return;
    }
    SetData(source, byteCount);
}

// Unlike SetData, this never resizes data: the value must already hold data at least byteCount
// long.
bool ParamValue::OverwriteData(const void* source, int32_t type, uint64_t byteCount)
{
    if (source == nullptr)
    {
        return false;
    }
    if (type == ParamInfo::kType_Float)
    {
        float value = 0.0f;
        std::memcpy(&value, source, sizeof(value));
        SetFloat(value);
        if (byteCount == 4)
        {
            return true;
        }
        CLog::GetInstance()->Log(kCategory, 4, "datasize should be 4");
        return false;
    }
    if (type == ParamInfo::kType_Data)
    {
        if (mType != ParamInfo::kType_Data)
        {
            CLog::GetInstance()->Log(kCategory, 4, "param value : data copied but buffer not initialized ");
            return false;
        }
        if (mDataByteSize < byteCount)
        {
            CLog::GetInstance()->Log(
                kCategory, 4, "param value : data copied is bigger than the buffer size ", "\n", "[LOG] ## ",
                "mDataByteSize", " = ", mDataByteSize, "\n", "[LOG] ## ", "inDataSize", " = ", byteCount);
            return false;
        }
        uint8_t* destination = Storage();
        // Writing 5 bytes into a 12-byte value zeroes bytes 5 to 11, and the size stays 12.
        std::memset(destination + byteCount, 0, mDataByteSize - byteCount);
        std::memmove(destination, source, byteCount);
        return true;
    }
    LogWrongType(type);
    return false;
}

float ParamValue::GetFloat() const
{
    if (mType != ParamInfo::kType_Float)
    {
        CLog::GetInstance()->SoftAssert(false, "false", kLineGetFloat, kSourceFile, kCategory,
                                        "type is wrong");
        return 0.0f;
    }
    float value = 0.0f;
    std::memcpy(&value, mBuffer, sizeof(value));
    return value;
}

void* ParamValue::GetDataPtr()
{
    return Storage();
}

const void* ParamValue::GetDataPtr() const
{
    return Storage();
}

// Hands out a pointer into this value, not a copy. If the type is neither float nor data, both
// outputs keep what the caller put there.
void ParamValue::GetDataAndSize(const void*& data, uint32_t& size) const
{
    if (mType == ParamInfo::kType_Float)
    {
        data = mBuffer;
        size = 4;
    }
    else if (mType == ParamInfo::kType_Data)
    {
        data = Storage();
        size = static_cast<uint32_t>(mDataByteSize);
    }
    else
    {
        CLog::GetInstance()->Log(kCategory, 4, "type is wrong");
    }
}

void ParamValue::CopyDataOut(void* destination, uint64_t maxLength) const
{
    if (mType == ParamInfo::kType_Float)
    {
        std::memcpy(destination, mBuffer, 4);
    }
    else if (mType == ParamInfo::kType_Data)
    {
        // With 20 bytes stored and a maxLength of 16, 16 are copied; with 6 stored, 6 are copied
        // and the rest of the destination is left untouched.
        const uint64_t count = mDataByteSize < maxLength ? mDataByteSize : maxLength;
        if (count > 0)
        {
            std::memcpy(destination, Storage(), count);
        }
    }
    else
    {
        LogWrongType(mType);
    }
}

bool ParamValue::operator==(const ParamValue& other) const
{
    if (mType != other.mType)
    {
        return false;
    }
    if (mType == ParamInfo::kType_Float)
    {
        // Floats compare as numbers, so 0.0 equals -0.0 and NaN does not equal itself, whereas
        // data compares byte by byte.
        return GetFloat() == other.GetFloat();
    }
    if (mType == ParamInfo::kType_Data)
    {
        return mDataByteSize == other.mDataByteSize &&
               (mDataByteSize == 0 || std::memcmp(Storage(), other.Storage(), mDataByteSize) == 0);
    }
    CLog::GetInstance()->Assert(false, "false", kLineCompare, kSourceFile, kCategory);
    return false;
}

bool ParamValue::EqualsFloat(float value) const
{
    if (mType != ParamInfo::kType_Float)
    {
        LogFloatCompareAssert();
        return false;
    }
    return GetFloat() == value;
}

// Also true for a NaN on either side and for a value that is not a float, which makes it the exact
// opposite of EqualsFloat.
bool ParamValue::DiffersFromFloat(float value) const
{
    if (mType != ParamInfo::kType_Float)
    {
        LogFloatCompareAssert();
        return true;
    }
    return !(GetFloat() == value);
}

} // namespace Vantrel::WrapperLib
