/*
 * Converts a note curve to and from a fixed-size byte block, and samples a drawn curve into one
 * value per note for a second block. The block functions go through the same little-endian
 * helpers, so the bytes don't depend on the host's byte order. Reading repairs what it finds,
 * while writing stores the values as they are.
 */
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"

#include "WidgetModels/EnvelopeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void WriteFloat(uint8_t* p, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU32(p, bits);
}

float Unit(float v)
{
    // The finite test comes first because clamp would let NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

constexpr size_t kXOffset = 4;
// The count takes the first four bytes, followed by all x values, all y values and then the bends,
// one fewer than the points. The assertion ties this layout to the block size.
constexpr size_t kYOffset = kXOffset + 4 * kBlockMaxPoints;
constexpr size_t kBendOffset = kYOffset + 4 * kBlockMaxPoints;
static_assert(kBendOffset + 4 * (kBlockMaxPoints - 1) == kPointBlockSize);

} // namespace

EBlockRead ReadPointBlock(const uint8_t* data, size_t size, int32_t maxPoints, SNoteCurve& curve)
{
    if (data == nullptr || size < kPointBlockSize)
    {
        return EBlockRead::kTooShort;
    }
    // A stored count above the int32_t range turns negative here, so it is raised to 2 and
    // reported as repaired.
    const auto stored = static_cast<int32_t>(ReadU32(data));
    const int32_t limit = std::clamp(maxPoints, 2, kBlockMaxPoints);
    curve.mCount = std::clamp(stored, 2, limit);
    // All slots are filled, not just the first mCount, so no values from an earlier use of the
    // curve remain.
    for (size_t i = 0; i < static_cast<size_t>(kBlockMaxPoints); ++i)
    {
        curve.mX[i] = Unit(ReadFloat(data + kXOffset + 4 * i));
        curve.mY[i] = Unit(ReadFloat(data + kYOffset + 4 * i));
    }
    for (size_t i = 0; i + 1 < static_cast<size_t>(kBlockMaxPoints); ++i)
    {
        const float bend = ReadFloat(data + kBendOffset + 4 * i);
        curve.mBend[i] = std::isfinite(bend) ? bend : 0.0f;
    }
    return curve.mCount == stored ? EBlockRead::kOk : EBlockRead::kRepaired;
}

void WritePointBlock(const SNoteCurve& curve, std::array<uint8_t, kPointBlockSize>& block)
{
    // Clearing first makes the bytes of unused slots zero, so equal curves give equal blocks
    // whatever their unused slots hold.
    block.fill(0);
    const int32_t count = std::clamp(curve.mCount, 0, kBlockMaxPoints);
    WriteU32(block.data(), static_cast<uint32_t>(count));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    {
        WriteFloat(block.data() + kXOffset + 4 * i, curve.mX[i]);
        WriteFloat(block.data() + kYOffset + 4 * i, curve.mY[i]);
    }
    // Adding to i rather than subtracting from count avoids unsigned wrap-around when count is 0.
    for (size_t i = 0; i + 1 < static_cast<size_t>(count); ++i)
    {
        WriteFloat(block.data() + kBendOffset + 4 * i, curve.mBend[i]);
    }
}

void SampleNoteTable(const int32_t* centreX, const int32_t* centreY, const float* bends, int32_t count,
                     int32_t width, int32_t height, std::array<float, kNoteCount>& table)
{
    table.fill(0.0f);
    if (height <= 0 || count < 2 || centreX == nullptr || centreY == nullptr || bends == nullptr)
    {
        return;
    }
    const double h = height;
    for (size_t n = 0; n < kNoteCount; ++n)
    {
        // Note 0 falls on column 0 and note 127 on column width. Columns before the first centre
        // or from the last one onwards keep that centre's height.
        const auto c = static_cast<int32_t>(static_cast<double>(n) / 127.0 * width);
        double y = centreY[count - 1];
        if (c < centreX[0])
        {
            y = centreY[0];
        }
        else if (c < centreX[count - 1])
        {
            int32_t k = 0;
            // The half-open test can only match when the next centre lies further right, so
            // vertical segments are passed over and the division below never has a zero divisor.
            while (k + 1 < count && !(centreX[k] <= c && c < centreX[k + 1]))
            {
                ++k;
            }
            if (k + 1 < count)
            {
                const double xa = centreX[k];
                const double xb = centreX[k + 1];
                const double ya = centreY[k];
                const double yb = centreY[k + 1];
                const double t = (c - xa) / (xb - xa);
                y = bends[k] == 0.0f ? ya + (yb - ya) * t
                                     : BendCurve(ya, yb, static_cast<double>(bends[k]), t);
            }
        }
        // Pixel y grows downwards, so it is flipped: y 25 in a height of 100 gives 0.75.
        table[n] = static_cast<float>(1.0 - y / h);
    }
}

void WriteNoteTable(const std::array<float, kNoteCount>& table, std::array<uint8_t, kNoteTableSize>& block)
{
    for (size_t n = 0; n < kNoteCount; ++n)
    {
        WriteFloat(block.data() + 4 * n, table[n]);
    }
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
