#pragma once

#include <cstdint>

namespace Vantrel::ChunkUtils
{

// A chunk's module record: word 1 holds the kind (high byte) and a second
// byte; words 2 and 3 are signed values.
int GetModuleKind(const uint16_t* record);
int GetLowByte(const uint16_t* record);
int16_t GetWord2(const uint16_t* record);
int16_t GetWord3(const uint16_t* record);

} // namespace Vantrel::ChunkUtils
