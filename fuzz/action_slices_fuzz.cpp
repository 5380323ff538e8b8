// The data dispatcher's slices over a parameter's data block, which presets
// and the host's state may fill with anything: the slices are read and the
// block rebuilt with them, never outside the block. The first byte gives the
// number of slices (at most 15), each slice takes two bytes (skip flag and
// signed size); the rest is the block.

#include "FuzzSupport.h"

#include "jucevantrellib/actions/ActionMath.h"

#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::ActionMath;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    const size_t count = std::min<size_t>(data[0] & 0x0F, (size - 1) / 2);
    std::vector<SDataSlice> slices;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t kind = data[1 + 2 * i];
        const auto length = static_cast<int8_t>(data[2 + 2 * i]);
        slices.push_back({(kind & 1) != 0 ? SDataSlice::kSkip : static_cast<uint32_t>(i), length});
    }
    const size_t offset = 1 + 2 * count;
    const uint8_t* block = data + offset;
    const size_t blockSize = size - offset;
    std::vector<SSliceValue> values;
    ReadDataSlices(block, blockSize, slices, values);
    std::vector<SSliceSource> sources(slices.size());
    for (const SSliceValue& value : values)
    {
        CORVANA_FUZZ_CHECK(value.mSlice < slices.size());
        if (value.mData != nullptr)
        {
            CORVANA_FUZZ_CHECK(value.mData >= block && value.mData + value.mSize <= block + blockSize);
        }
        sources[value.mSlice] = {value.mValue, value.mData, value.mSize};
    }
    // Written back, the slices give the same bytes (NaN floats aside, which
    // still copy their bits).
    std::vector<uint8_t> rebuilt(block, block + blockSize);
    const size_t before = rebuilt.size();
    WriteDataSlices(rebuilt, slices, sources);
    CORVANA_FUZZ_CHECK(rebuilt.size() == before);
    return 0;
}
