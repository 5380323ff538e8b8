#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The note curve's stored shape and the table the sound engine reads, both
// little-endian blocks of float32 fields.
//
// Point block (384 bytes): int32 count N (2..32), float32 x[32] (0 = note 0,
// 1 = note 127), float32 y[32] (0 = top, 1 = bottom), float32 bend[31] (in
// tension units, 0 straight). Entries past the count are 0 when written.
// Note table (512 bytes): float32 value[128], 1 - y / height at each note's
// pixel column.
constexpr size_t kPointBlockSize = 384;
constexpr int32_t kBlockMaxPoints = 32;
constexpr size_t kNoteCount = 128;
constexpr size_t kNoteTableSize = kNoteCount * 4;

struct SNoteCurve
{
    int32_t mCount = 2;
    std::array<float, kBlockMaxPoints> mX{};
    std::array<float, kBlockMaxPoints> mY{};
    std::array<float, kBlockMaxPoints - 1> mBend{};
};

enum class EBlockRead
{
    kOk,
    // The count was outside [2, min(32, max points)] and was clamped.
    kRepaired,
    // Shorter than a point block: nothing was read.
    kTooShort,
};

// Reads a point block of any size from preset or host data. A block shorter
// than 384 bytes leaves the curve untouched. The count is clamped to
// [2, min(32, maxPoints)]; x and y are kept within [0, 1] and a value that is
// not a number becomes 0, so that no pixel arithmetic downstream sees one.
EBlockRead ReadPointBlock(const uint8_t* data, size_t size, int32_t maxPoints, SNoteCurve& curve);
// Writes the curve's 384 bytes, zeros past the count.
void WritePointBlock(const SNoteCurve& curve, std::array<uint8_t, kPointBlockSize>& block);

// The 128 note values of a curve through point centres (pixels, x rising)
// with a bend per segment: note n samples column c = int(n / 127 * width)
// between the two centres that enclose it, bent in double precision (a bend
// of exactly 0 is the straight line); a column at or past the last centre
// takes the last centre's y. Value 1 - y / height; all 0 without height or
// with fewer than two points.
void SampleNoteTable(const int32_t* centreX, const int32_t* centreY, const float* bends, int32_t count,
                     int32_t width, int32_t height, std::array<float, kNoteCount>& table);
void WriteNoteTable(const std::array<float, kNoteCount>& table, std::array<uint8_t, kNoteTableSize>& block);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
