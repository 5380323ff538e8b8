/*
 * Unpacks the fields of a module record; the caller must supply at least two words for the kind
 * and low byte, three for GetWord2 and four for GetWord3.
 */
#include "ChunkUtils.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel::ChunkUtils
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/ChunkUtils/ChunkUtils";
constexpr int MAX_MODULE_KIND = 101;
} // namespace

int GetModuleKind(const uint16_t* record)
{
    // 0x0305 in word 1 gives kind 3 here and 5 from GetLowByte.
    const int kind = record[1] >> 8;
    VANTREL_AF_ASSERT((kind >= 0) && (kind < MAX_MODULE_KIND), kSource);
    return kind;
}

int GetLowByte(const uint16_t* record)
{
    return record[1] & 0xFF;
}

int16_t GetWord2(const uint16_t* record)
{
    return static_cast<int16_t>(record[2]);
}

int16_t GetWord3(const uint16_t* record)
{
    return static_cast<int16_t>(record[3]);
}

} // namespace Vantrel::ChunkUtils
