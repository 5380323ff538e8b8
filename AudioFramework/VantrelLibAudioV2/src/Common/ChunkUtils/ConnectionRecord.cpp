/*
 * Converts connections between eight packed 16-bit words and SConnectionRecord, and answers which
 * source types may feed which input types. Decoding turns the level, kind and instance of each end
 * into one module id through GetModuleId; encoding reverses this with the kModuleId tables. The
 * array versions step through the words by kConnectionWords and handle one record at a time. The
 * type queries at the end do not touch records and read two constant tables.
 */
#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"

#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

// Returns false if either end has no module id. By then the amount, the destination input and most
// descriptor bits are already overwritten, so the record holds a mix of old and new fields after a
// failure.
bool DecodeConnection(SConnectionRecord& record, const uint16_t* words, int index)
{
    const uint16_t* w = words + index;
    uint32_t d = record.mDescriptor & ~0x03FC03FFu; // keep bits 10-17 and 26-31
    d |= (w[0] & 1u) << 3;
    d |= ((w[2] >> 8) & 7u);
    d |= (w[3] & 3u) << 4;
    d |= ((w[5] >> 8) & 0xFu) << 6;
    d |= static_cast<uint32_t>(w[2] & 0xFFu) << 18;
    record.mDescriptor = d;
    record.mDestInput = static_cast<uint8_t>(w[5] & 0xFFu);
    record.mAmount = static_cast<uint32_t>(w[6]) | (static_cast<uint32_t>(w[7]) << 16);

    const int source = GetModuleId(w[0] >> 8, w[1] & 0xFF, w[1] >> 8);
    if (source < 0)
        return false;
    record.mDescriptor = (record.mDescriptor & ~(0xFFu << 10)) | (static_cast<uint32_t>(source) << 10);
    const int destination = GetModuleId(w[3] >> 8, w[4] & 0xFF, w[4] >> 8);
    if (destination < 0)
        return false;
    record.mDestModule = static_cast<uint8_t>(destination);
    return true;
}

// A failed decode does not advance written, so the next connection reuses its slot and the output
// has no gaps: if the second of three is bad, the first and third land in slots 0 and 1 and the
// result is 2. Connections beyond capacity are dropped.
int DecodeConnections(const uint16_t* words, int count, int index, SConnectionRecord* records, int capacity)
{
    int written = 0;
    for (int n = 0; n < count && written < capacity; ++n)
        if (DecodeConnection(records[written], words, index + kConnectionWords * n))
            ++written;
    return written;
}

bool EncodeConnection(const SConnectionRecord& record, uint16_t* words, int index)
{
    const uint32_t a = record.mDescriptor;
    const int source = static_cast<int>(record.GetSourceModule());
    const int destination = record.mDestModule;
    // An invalid id does not stop the encoding: all eight words are still written, with 0xFF as
    // the level, kind and instance of that end, and only the return value tells the caller.
    const bool valid = IsValidModuleId(source) && IsValidModuleId(destination);
    const auto level = [](int id) { return IsValidModuleId(id) ? kModuleIdLevel[id] : 0xFFu; };
    const auto kind = [](int id) { return IsValidModuleId(id) ? kModuleIdKind[id] : 0xFFu; };
    const auto inst = [](int id) { return IsValidModuleId(id) ? kModuleIdInstance[id] : 0xFFu; };
    uint16_t* w = words + index;
    w[0] = static_cast<uint16_t>((level(source) << 8) | ((a >> 3) & 1u));
    w[1] = static_cast<uint16_t>((inst(source) << 8) | kind(source));
    w[2] = static_cast<uint16_t>(((a & 7u) << 8) | ((a >> 18) & 0xFFu));
    w[3] = static_cast<uint16_t>((level(destination) << 8) | ((a >> 4) & 3u));
    w[4] = static_cast<uint16_t>((inst(destination) << 8) | kind(destination));
    w[5] = static_cast<uint16_t>((((a >> 6) & 0xFu) << 8) | record.mDestInput);
    w[6] = static_cast<uint16_t>(record.mAmount & 0xFFFFu);
    w[7] = static_cast<uint16_t>(record.mAmount >> 16);
    return valid;
}

void EncodeConnections(const SConnectionRecord* records, int count, uint16_t* words)
{
    for (int n = 0; n < count; ++n)
        EncodeConnection(records[n], words, kConnectionWords * n);
}

namespace
{
struct STypeList
{
    uint8_t mCount;
    uint8_t mTypes[4];
};

// The two tables are inverses of each other and must be changed together: input type 5 lists
// sources 0, 2 and 3, and rows 0, 2 and 3 of kInputsForSource each list 5.
const STypeList kSourcesForInput[7] = {{1, {0}},          {1, {4}},       {1, {1}}, {4, {0, 1, 2, 3}},
                                       {4, {0, 1, 2, 3}}, {3, {0, 2, 3}}, {1, {5}}};
const STypeList kInputsForSource[6] = {{4, {0, 3, 4, 5}}, {3, {2, 3, 4}}, {3, {3, 4, 5}},
                                       {3, {3, 4, 5}},    {1, {1}},       {1, {6}}};

int CopyList(const STypeList& list, uint8_t* out)
{
    for (int i = 0; i < list.mCount; ++i)
        out[i] = list.mTypes[i];
    return list.mCount;
}

bool Contains(const STypeList& list, int type)
{
    for (int i = 0; i < list.mCount; ++i)
        if (list.mTypes[i] == type)
            return true;
    return false;
}
} // namespace

// The out array needs room for four bytes, the longest list; a type outside the table returns 0
// and leaves out untouched.
int SourceTypesForInputType(int inputType, uint8_t* out)
{
    return inputType >= 0 && inputType < 7 ? CopyList(kSourcesForInput[inputType], out) : 0;
}

int InputTypesForSourceType(int outputType, uint8_t* out)
{
    return outputType >= 0 && outputType < 6 ? CopyList(kInputsForSource[outputType], out) : 0;
}

bool IsSourceTypeAccepted(int inputType, int outputType)
{
    return inputType >= 0 && inputType < 7 && Contains(kSourcesForInput[inputType], outputType);
}

bool IsInputTypeReachable(int outputType, int inputType)
{
    return outputType >= 0 && outputType < 6 && Contains(kInputsForSource[outputType], inputType);
}

} // namespace Vantrel
