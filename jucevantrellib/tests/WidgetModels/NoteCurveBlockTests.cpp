// The note curve's point block and note table: byte layouts, repairs of
// stored data of any size, and the sampling of the curve at the 128 notes.
#include "WidgetModels/EnvelopeCurve.h"
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

std::vector<uint8_t> BlockWithCount(int32_t count, size_t size = kPointBlockSize)
{
    std::vector<uint8_t> block(size, 0);
    const auto bits = static_cast<uint32_t>(count);
    for (int i = 0; i < 4 && static_cast<size_t>(i) < size; ++i)
    {
        block[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return block;
}

float FloatAt(const uint8_t* p)
{
    float v = 0.0f;
    std::memcpy(&v, p, 4); // the build machines are little-endian
    return v;
}

} // namespace

TEST(NoteCurveBlock, WritesTheByteExactLayout)
{
    SNoteCurve curve;
    curve.mCount = 3;
    curve.mX = {0.0f, 0.4f, 1.0f, 0.7f};
    curve.mY = {0.9f, 0.1f, 0.5f, 0.3f};
    curve.mBend = {2.5f, -1.0f, 4.0f};
    std::array<uint8_t, kPointBlockSize> block{};
    WritePointBlock(curve, block);
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1] | block[2] | block[3], 0);
    EXPECT_EQ(FloatAt(&block[4 + 4]), 0.4f);
    EXPECT_EQ(FloatAt(&block[4 + 8]), 1.0f);
    EXPECT_EQ(FloatAt(&block[4 + 12]), 0.0f); // past the count: zero
    EXPECT_EQ(FloatAt(&block[132 + 4]), 0.1f);
    EXPECT_EQ(FloatAt(&block[260]), 2.5f);
    EXPECT_EQ(FloatAt(&block[264]), -1.0f);
    EXPECT_EQ(FloatAt(&block[268]), 0.0f);
    EXPECT_EQ(FloatAt(&block[380]), 0.0f);

    SNoteCurve back;
    ASSERT_EQ(ReadPointBlock(block.data(), block.size(), 32, back), EBlockRead::kOk);
    EXPECT_EQ(back.mCount, 3);
    EXPECT_EQ(back.mX[1], 0.4f);
    EXPECT_EQ(back.mY[2], 0.5f);
    EXPECT_EQ(back.mBend[1], -1.0f);

    std::array<float, kNoteCount> table{};
    for (size_t n = 0; n < kNoteCount; ++n)
    {
        table[n] = static_cast<float>(n) / 127.0f;
    }
    std::array<uint8_t, kNoteTableSize> bytes{};
    WriteNoteTable(table, bytes);
    EXPECT_EQ(FloatAt(&bytes[4 * 127]), 1.0f);
    EXPECT_EQ(FloatAt(&bytes[4 * 64]), 64.0f / 127.0f);
}

TEST(NoteCurveBlock, RepairsCountsAndRefusesShortBlocks)
{
    struct SCase
    {
        int32_t mStored;
        int32_t mMaxPoints;
        int32_t mCount;
        EBlockRead mResult;
    };
    const SCase cases[] = {
        {0, 32, 2, EBlockRead::kRepaired}, {1, 32, 2, EBlockRead::kRepaired},
        {2, 32, 2, EBlockRead::kOk},       {33, 32, 32, EBlockRead::kRepaired},
        {12, 8, 8, EBlockRead::kRepaired}, {-5, 32, 2, EBlockRead::kRepaired},
        {32, 40, 32, EBlockRead::kOk},
    };
    for (const SCase& c : cases)
    {
        const std::vector<uint8_t> block = BlockWithCount(c.mStored);
        SNoteCurve curve;
        EXPECT_EQ(ReadPointBlock(block.data(), block.size(), c.mMaxPoints, curve), c.mResult) << c.mStored;
        EXPECT_EQ(curve.mCount, c.mCount) << c.mStored;
    }
    // A 100-byte block changes nothing.
    SNoteCurve curve;
    curve.mCount = 5;
    curve.mX[1] = 0.3f;
    const std::vector<uint8_t> shortBlock = BlockWithCount(3, 100);
    EXPECT_EQ(ReadPointBlock(shortBlock.data(), shortBlock.size(), 32, curve), EBlockRead::kTooShort);
    EXPECT_EQ(curve.mCount, 5);
    EXPECT_EQ(curve.mX[1], 0.3f);
    EXPECT_EQ(ReadPointBlock(nullptr, 400, 32, curve), EBlockRead::kTooShort);

    // Values that are not numbers or leave [0, 1] cannot reach pixel maths.
    std::vector<uint8_t> odd = BlockWithCount(3, 500);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = 1e30f;
    std::memcpy(&odd[4 + 4], &nan, 4);
    std::memcpy(&odd[132 + 4], &big, 4);
    std::memcpy(&odd[260], &nan, 4);
    ASSERT_EQ(ReadPointBlock(odd.data(), odd.size(), 32, curve), EBlockRead::kOk);
    EXPECT_EQ(curve.mX[1], 0.0f);
    EXPECT_EQ(curve.mY[1], 1.0f);
    EXPECT_EQ(curve.mBend[0], 0.0f);
}

TEST(NoteCurveBlock, SamplesTheCurveAtEachNotesColumn)
{
    // Width 254: note n sits at column 2n. Centres at 0, 100 and 254 (pinned).
    const int32_t xs[] = {0, 100, 254};
    const int32_t ys[] = {180, 20, 140};
    const float bends[] = {3.0f, 0.0f};
    std::array<float, kNoteCount> table{};
    SampleNoteTable(xs, ys, bends, 3, 254, 200, table);
    EXPECT_FLOAT_EQ(table[0], 1.0f - 180.0f / 200.0f);
    // Bent first segment, evaluated in double precision.
    const double y30 = BendCurve(180.0, 20.0, 3.0, 60.0 / 100.0);
    EXPECT_FLOAT_EQ(table[30], static_cast<float>(1.0 - y30 / 200.0));
    // Straight second segment.
    EXPECT_FLOAT_EQ(table[100], static_cast<float>(1.0 - (20.0 + 120.0 * (200.0 - 100.0) / 154.0) / 200.0));
    // The pinned last point gives note 127 its value.
    EXPECT_FLOAT_EQ(table[127], 1.0f - 140.0f / 200.0f);

    // No height or a single point: zeros, never a division by zero.
    table.fill(5.0f);
    SampleNoteTable(xs, ys, bends, 3, 254, 0, table);
    EXPECT_EQ(table[64], 0.0f);
    SampleNoteTable(xs, ys, bends, 1, 254, 200, table);
    EXPECT_EQ(table[64], 0.0f);
}
