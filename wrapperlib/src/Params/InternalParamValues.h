#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel::WrapperLib
{

class InstrumentParamDesc;

// The audio component's internal values of one processor slot, by local
// internal id (bit 31 set). Every value keeps the size of its descriptor's
// default; writes never resize it.
//
// Threads: a value of four bytes (a float or a 4-byte block) lives in an
// atomic word that every thread may read and write; the audio thread reads
// it through LoadWord only. Larger blocks and the ParamValue objects belong
// to the host's thread.
class InternalParamValues
{
public:
    InternalParamValues() = default;
    ~InternalParamValues();
    InternalParamValues(InternalParamValues&&) noexcept = default;
    InternalParamValues& operator=(InternalParamValues&&) noexcept = default;

    bool IsInitialised() const { return mInitialised; }
    bool Init(const InstrumentParamDesc& descriptors);
    void Clear();
    // The host's thread: the value (a word's copy refreshed from the word).
    ParamValue* GetValue(uint32_t id);
    // Throws std::out_of_range for an index beyond the table.
    bool SetValue(uint32_t id, uint32_t byteCount, const void* source);
    // Any thread: the bits of a value of four bytes; false for any other.
    bool LoadWord(uint32_t id, uint32_t& bits) const;
    size_t GetSize() const { return mValues.size(); }

private:
    std::vector<ParamValue> mValues;
    std::unique_ptr<std::atomic<uint32_t>[]> mWords;
    // Fixed at Init: which values live in their word.
    std::vector<uint8_t> mIsWord;
    bool mInitialised = false;
};

} // namespace Vantrel::WrapperLib
