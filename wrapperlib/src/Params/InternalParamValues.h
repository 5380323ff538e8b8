#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"

#include <cstdint>
#include <vector>

namespace Vantrel::WrapperLib
{

class InstrumentParamDesc;

// The audio component's internal values of one processor slot, by local
// internal id (bit 31 set). Every value keeps the size of its descriptor's
// default; writes never resize it.
class InternalParamValues
{
public:
    InternalParamValues() = default;
    ~InternalParamValues();

    bool IsInitialised() const { return mInitialised; }
    bool Init(const InstrumentParamDesc& descriptors);
    void Clear();
    ParamValue* GetValue(uint32_t id);
    // Throws std::out_of_range for an index beyond the table.
    bool SetValue(uint32_t id, uint32_t byteCount, const void* source);
    size_t GetSize() const { return mValues.size(); }

private:
    std::vector<ParamValue> mValues;
    bool mInitialised = false;
};

} // namespace Vantrel::WrapperLib
