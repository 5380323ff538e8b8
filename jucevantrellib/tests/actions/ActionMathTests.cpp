// The actions' arithmetic without components: slices of data blocks read and
// rebuilt at any offset, positioner fractions and rules. Runs in every tree, so the sanitizers check the byte
// work.
#include "jucevantrellib/actions/ActionMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Vantrel::JuceVantrelLib::ActionMath;

namespace
{

std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

constexpr uint32_t kSkip = SDataSlice::kSkip;

} // namespace

TEST(DataSlices, ReadAtAnyOffsetAndStopAtTheFirstSliceThatDoesNotFit)
{
    // A skipped byte puts the float at an odd offset.
    std::vector<uint8_t> block{9};
    const std::vector<uint8_t> half = FloatBytes(0.5f);
    block.insert(block.end(), half.begin(), half.end());
    block.push_back(0x11);
    block.push_back(0x22);
    const std::vector<SDataSlice> slices{{kSkip, 1}, {10, 4}, {11, 2}};
    std::vector<SSliceValue> values;
    ASSERT_TRUE(ReadDataSlices(block.data(), block.size(), slices, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].mSlice, 1u);
    EXPECT_EQ(values[0].mValue, 0.5f);
    EXPECT_EQ(values[1].mSlice, 2u);
    ASSERT_EQ(values[1].mSize, 2u);
    EXPECT_EQ(values[1].mData, block.data() + 5);

    // A float, four skipped bytes, then a byte slice past the 8 bytes.
    const std::vector<uint8_t> eight(8, 0x40);
    ASSERT_FALSE(ReadDataSlices(eight.data(), eight.size(), {{1, 4}, {kSkip, 4}, {2, 1}}, values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].mSlice, 0u);
    // A byte slice is scaled to 0..1; negative sizes and no data never fit.
    const uint8_t byte = 51;
    ASSERT_TRUE(ReadDataSlices(&byte, 1, {{3, 1}}, values));
    EXPECT_FLOAT_EQ(values[0].mValue, 0.2f);
    EXPECT_FALSE(ReadDataSlices(eight.data(), eight.size(), {{kSkip, -1}}, values));
    EXPECT_FALSE(ReadDataSlices(nullptr, 8, {{3, 1}}, values));
    EXPECT_TRUE(ReadDataSlices(nullptr, 8, {}, values));
}

TEST(DataSlices, RebuildLaysBytesOutAsTheyAreReadAndNeverPastTheBlock)
{
    // Seven bytes: a skip, a float at offset 1 and a two-byte slice whose
    // parameter holds 64 bytes; only the slice's two bytes are copied.
    std::vector<uint8_t> block{1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> big(64);
    for (size_t i = 0; i < big.size(); ++i)
    {
        big[i] = static_cast<uint8_t>(0xA0 + i);
    }
    const std::vector<SDataSlice> slices{{kSkip, 1}, {10, 4}, {11, 2}};
    std::vector<SSliceSource> sources(3);
    sources[1].mValue = 0.25f;
    sources[2].mData = big.data();
    sources[2].mSize = big.size();
    ASSERT_TRUE(WriteDataSlices(block, slices, sources));
    std::vector<uint8_t> expected{1};
    const std::vector<uint8_t> quarter = FloatBytes(0.25f);
    expected.insert(expected.end(), quarter.begin(), quarter.end());
    expected.push_back(0xA0);
    expected.push_back(0xA1);
    EXPECT_EQ(block, expected);

    // A shorter data block leaves the rest of its slice as it was.
    std::vector<uint8_t> three{7, 7, 7};
    const uint8_t one = 5;
    ASSERT_TRUE(WriteDataSlices(three, {{12, 3}}, {{0.0f, &one, 1}}));
    EXPECT_EQ(three, (std::vector<uint8_t>{5, 7, 7}));

    // Byte slices: rounded, clamped, a NaN gives 0.
    struct SCase
    {
        float mValue;
        uint8_t mByte;
    };
    for (const SCase& c : {SCase{0.5f, 128}, SCase{2.0f, 255}, SCase{-1.0f, 0},
                           SCase{std::numeric_limits<float>::quiet_NaN(), 0}, SCase{1.0f, 255}})
    {
        std::vector<uint8_t> single{42};
        ASSERT_TRUE(WriteDataSlices(single, {{13, 1}}, {{c.mValue, nullptr, 0}}));
        EXPECT_EQ(single[0], c.mByte) << c.mValue;
    }

    // The slice that does not fit writes nothing and stops the walk.
    std::vector<uint8_t> small{0, 0, 0, 0, 9, 9};
    ASSERT_FALSE(WriteDataSlices(small, {{10, 4}, {11, 4}, {12, 1}}, {{1.0f}, {1.0f}, {1.0f}}));
    std::vector<uint8_t> after = FloatBytes(1.0f);
    after.push_back(9);
    after.push_back(9);
    EXPECT_EQ(small, after);
}

TEST(PositionerMaths, FractionsOfTheParentAndRelativeRules)
{
    EXPECT_EQ(PositionFraction(100, 400), 0.25f);
    EXPECT_EQ(PositionFromFraction(600, PositionFraction(100, 400)), 150);
    // A parent without size keeps the position at 0 instead of a non-finite fraction.
    EXPECT_EQ(PositionFraction(100, 0), 0.0f);
    EXPECT_EQ(PositionFromFraction(600, 149.99f / 600.0f), 149);
    EXPECT_EQ(PositionFromFraction(600, std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(PositionFromFraction(600, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(PositionFromFraction(-600, 0.5f), -300);

    const SRect reference{30, 100, 80, 40};
    const SRect component{5, 7, 50, 21};
    struct SCase
    {
        int mDirection;
        float mOffset;
        bool mAdapt;
        SRect mExpected;
    };
    const SCase cases[] = {
        {kBottom, 0.5f, false, {5, 151, 50, 21}}, {kTop, -1.0f, false, {5, 100 - 42, 50, 21}},
        {kTop, 0.0f, true, {30, 79, 80, 21}},     {kRight, 0.1f, false, {115, 7, 50, 21}},
        {kLeft, 0.0f, true, {-20, 100, 50, 40}},  {kReplaceLast, 0.5f, true, component},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(RelativeBounds(c.mDirection, component, reference, c.mOffset, c.mAdapt), c.mExpected)
            << c.mDirection << " " << c.mOffset;
    }
}
