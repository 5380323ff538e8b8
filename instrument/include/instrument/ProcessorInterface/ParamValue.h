#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <cstdint>

namespace Vantrel::WrapperLib
{

// The value of any parameter: a 4-byte float or a block of bytes. Floats and
// blocks of up to 8 bytes live inside the value; larger blocks live in an
// owned heap block that is reused while the size stays within a factor of two.
// The plug-in and the processor library each compile their own copy.
class ParamValue
{
public:
    ParamValue();
    ParamValue(const ParamValue& other);
    virtual ~ParamValue();

    ParamValue& operator=(const ParamValue& other);
    ParamValue& operator=(float value);

    void SetFloat(float value);
    // A null source zero-fills the block.
    void SetData(const void* source, uint64_t byteCount);
    // With kType_Float, the float at source (0 when null); else SetData.
    void Set(const void* source, uint64_t byteCount, int32_t type);
    // Writes into the existing storage of a fixed-size value; never resizes.
    bool OverwriteData(const void* source, int32_t type, uint64_t byteCount);

    int32_t GetType() const { return mType; }
    uint64_t GetDataSize() const { return mDataByteSize; }
    float GetFloat() const;
    void* GetDataPtr();
    const void* GetDataPtr() const;
    void GetDataAndSize(const void*& data, uint32_t& size) const;
    void CopyDataOut(void* destination, uint64_t maxLength) const;

    bool operator==(const ParamValue& other) const;
    bool operator!=(const ParamValue& other) const { return !(*this == other); }
    bool EqualsFloat(float value) const;
    bool DiffersFromFloat(float value) const;

private:
    bool HoldsHeapBlock() const;
    void ReleaseHeapBlock();
    uint8_t* Storage();
    const uint8_t* Storage() const;

    // Float bytes, inline data, or the pointer to the heap block.
    alignas(8) uint8_t mBuffer[8];
    uint64_t mCapacity = 0;
    uint64_t mDataByteSize = 4;
    int32_t mType = ::Vantrel::Processor::ParamInfo::kType_Float;
};

} // namespace Vantrel::WrapperLib
