#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrel::Processor::ProcessorState
{

// The 972-byte state record: a 16-byte header, then two blocks, each an int32
// type and an int32 size before its data.
constexpr uint32_t kSize = 972;
constexpr uint32_t kHeaderBytes = 16;
constexpr uint32_t kBlock1TypeOffset = 16;
constexpr uint32_t kBlock1DataOffset = 24;
constexpr uint32_t kBlock1Size = 352;
constexpr uint32_t kBlock2TypeOffset = 376;
constexpr uint32_t kBlock2DataOffset = 384;
constexpr uint32_t kBlock2Size = 588;
constexpr int32_t kMaxBlockSize = 100000;

// Checks a record of any length and content and, when it is sound, writes its
// 972-byte form into out: block types set to the current ones, the values of
// a block of an older type zero, short blocks zero-filled, longer ones cut.
// False (out unspecified) for a record whose headers or blocks are missing,
// whose sizes are negative or above kMaxBlockSize, or whose types are unknown.
bool Normalise(const char* data, size_t length, uint8_t* out);

// An empty record of the current types: header and values zero.
void WriteEmpty(uint8_t* out);

} // namespace Vantrel::Processor::ProcessorState
