/*
 * Turns a saved state record of varying block sizes into the fixed 972-byte layout, or refuses it.
 * Normalise checks both block headers against the record's length, then lets WriteEmpty lay down
 * the current headers over zeros and copies the values on top.
 */
#include "ProcessorState.h"

#include <algorithm>
#include <cstring>

namespace Vantrel::Processor::ProcessorState
{

namespace
{
// Copies bytes because the offset need not be a multiple of 4: block 2 follows a block of
// arbitrary size. The caller checks the length first.
int32_t ReadInt(const char* data, size_t offset)
{
    int32_t value;
    std::memcpy(&value, data + offset, 4);
    return value;
}

void WriteInt(uint8_t* out, size_t offset, int32_t value)
{
    std::memcpy(out + offset, &value, 4);
}
} // namespace

void WriteEmpty(uint8_t* out)
{
    std::memset(out, 0, kSize);
    WriteInt(out, kBlock1TypeOffset, 1);
    WriteInt(out, kBlock1TypeOffset + 4, kBlock1Size);
    WriteInt(out, kBlock2TypeOffset, 2);
    WriteInt(out, kBlock2TypeOffset + 4, kBlock2Size);
}

bool Normalise(const char* data, size_t length, uint8_t* out)
{
    if (data == nullptr || length < kHeaderBytes + 8)
        return false;
    const int32_t type1 = ReadInt(data, kBlock1TypeOffset);
    const int32_t size1 = ReadInt(data, kBlock1TypeOffset + 4);
    if (type1 < 0 || type1 > 1 || size1 < 0 || size1 > kMaxBlockSize)
        return false;
    // Block 2 is found from the stored size, not from kBlock2TypeOffset: a size1 of 100 puts its
    // header at 124, so at least 132 bytes are needed.
    const size_t block2Header = kBlock1DataOffset + static_cast<size_t>(size1);
    if (length < block2Header + 8)
        return false;
    const int32_t type2 = ReadInt(data, block2Header);
    const int32_t size2 = ReadInt(data, block2Header + 4);
    if (type2 < 0 || type2 > 2 || size2 < 0 || size2 > kMaxBlockSize)
        return false;
    if (length < block2Header + 8 + static_cast<size_t>(size2))
        return false;

    // Zeroing first fills whatever a short block leaves. The source's 16 header bytes are not
    // carried over.
    WriteEmpty(out);
    // A block of an older type carries no values: it restores zeros.
    if (type1 == 1)
        std::memcpy(out + kBlock1DataOffset, data + kBlock1DataOffset,
                    std::min<size_t>(static_cast<size_t>(size1), kBlock1Size));
    if (type2 == 2)
        std::memcpy(out + kBlock2DataOffset, data + block2Header + 8,
                    std::min<size_t>(static_cast<size_t>(size2), kBlock2Size));
    return true;
}

} // namespace Vantrel::Processor::ProcessorState
