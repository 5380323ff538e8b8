#include "instrument/ProcessorInterface/ParamValue.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using Vantrel::Processor::ParamInfo;
using Vantrel::WrapperLib::ParamValue;

namespace
{

std::vector<uint8_t> Bytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

} // namespace

TEST(ParamValue, DefaultIsFloatZeroAndCopiesAreEqual)
{
    ParamValue value;
    EXPECT_EQ(value.GetType(), ParamInfo::kType_Float);
    EXPECT_EQ(value.GetDataSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.0f);
    ParamValue copy(value);
    EXPECT_EQ(copy.GetType(), ParamInfo::kType_Float);
    EXPECT_EQ(copy.GetDataSize(), 4u);
    EXPECT_TRUE(copy == value);
}

TEST(ParamValue, HeapBlockIsReusedWithinFactorOfTwo)
{
    struct Step
    {
        size_t size;
        bool sameBlock;
        bool inline_;
    };
    // 16 -> 10 -> 9 reuse; 8 goes inline; 40 is new; 16 is new (40 > 32).
    const Step steps[] = {{16, false, false}, {10, true, false},  {9, true, false},
                          {8, false, true},   {40, false, false}, {16, false, false}};
    ParamValue value;
    const void* previous = nullptr;
    for (const Step& step : steps)
    {
        const std::vector<uint8_t> bytes = Bytes(step.size, static_cast<uint8_t>(step.size));
        const bool hadBlock = value.GetType() == ParamInfo::kType_Data && value.GetDataSize() > 8;
        value.SetData(bytes.data(), bytes.size());
        SCOPED_TRACE(step.size);
        ASSERT_EQ(value.GetDataSize(), step.size);
        ASSERT_EQ(value.GetType(), ParamInfo::kType_Data);
        EXPECT_EQ(std::memcmp(value.GetDataPtr(), bytes.data(), bytes.size()), 0);
        const bool isInline =
            value.GetDataPtr() == static_cast<const void*>(&value) ||
            (static_cast<const uint8_t*>(value.GetDataPtr()) > reinterpret_cast<const uint8_t*>(&value) &&
             static_cast<const uint8_t*>(value.GetDataPtr()) <
                 reinterpret_cast<const uint8_t*>(&value) + sizeof(ParamValue));
        EXPECT_EQ(isInline, step.inline_);
        if (hadBlock && step.sameBlock)
        {
            EXPECT_EQ(value.GetDataPtr(), previous);
        }
        previous = value.GetDataPtr();
    }
}

TEST(ParamValue, NullSourceZeroFillsAndFloatReleasesBlock)
{
    ParamValue value;
    value.SetData(Bytes(20, 1).data(), 20);
    value.SetData(nullptr, 12);
    ASSERT_EQ(value.GetDataSize(), 12u);
    const uint8_t* data = static_cast<const uint8_t*>(value.GetDataPtr());
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(data[i], 0);
    }
    value.SetData(Bytes(20, 1).data(), 20);
    value.SetFloat(0.25f);
    EXPECT_EQ(value.GetType(), ParamInfo::kType_Float);
    EXPECT_EQ(value.GetDataSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.25f);

    const float half = 0.5f;
    value.Set(&half, 99, ParamInfo::kType_Float);
    EXPECT_EQ(value.GetFloat(), 0.5f);
    value.Set(nullptr, 0, ParamInfo::kType_Float);
    EXPECT_EQ(value.GetFloat(), 0.0f);
}

TEST(ParamValue, OverwriteDataKeepsTheSlotSize)
{
    LogCapture log;
    ParamValue value;
    value.SetData(Bytes(6, 10).data(), 6);
    const std::vector<uint8_t> four = Bytes(4, 100);
    EXPECT_TRUE(value.OverwriteData(four.data(), ParamInfo::kType_Data, 4));
    ASSERT_EQ(value.GetDataSize(), 6u);
    const uint8_t expected[6] = {100, 101, 102, 103, 0, 0};
    EXPECT_EQ(std::memcmp(value.GetDataPtr(), expected, 6), 0);

    const std::vector<uint8_t> seven = Bytes(7, 50);
    EXPECT_FALSE(value.OverwriteData(seven.data(), ParamInfo::kType_Data, 7));
    EXPECT_EQ(std::memcmp(value.GetDataPtr(), expected, 6), 0);
    EXPECT_TRUE(log.Contains("param value : data copied is bigger than the buffer size \n[LOG] ## "
                             "mDataByteSize = 6\n[LOG] ## inDataSize = 7"));

    // Heap-held slot: shorter contents leave zeros behind.
    ParamValue big;
    big.SetData(Bytes(32, 1).data(), 32);
    EXPECT_TRUE(big.OverwriteData(four.data(), ParamInfo::kType_Data, 4));
    ASSERT_EQ(big.GetDataSize(), 32u);
    const uint8_t* data = static_cast<const uint8_t*>(big.GetDataPtr());
    EXPECT_EQ(data[3], 103);
    EXPECT_EQ(data[4], 0);
    EXPECT_EQ(data[31], 0);

    EXPECT_FALSE(value.OverwriteData(nullptr, ParamInfo::kType_Data, 4));

    ParamValue floatValue;
    EXPECT_FALSE(floatValue.OverwriteData(four.data(), ParamInfo::kType_Data, 4));
    EXPECT_TRUE(log.Contains("param value : data copied but buffer not initialized "));

    const float values[2] = {0.75f, 2.0f};
    log.Clear();
    EXPECT_FALSE(value.OverwriteData(values, ParamInfo::kType_Float, 8));
    EXPECT_EQ(value.GetType(), ParamInfo::kType_Float);
    EXPECT_EQ(value.GetFloat(), 0.75f);
    EXPECT_TRUE(log.Contains("datasize should be 4"));
    EXPECT_TRUE(value.OverwriteData(&values[1], ParamInfo::kType_Float, 4));
    EXPECT_EQ(value.GetFloat(), 2.0f);

    log.Clear();
    EXPECT_FALSE(value.OverwriteData(values, 7, 4));
    EXPECT_TRUE(log.Contains("\n[LOG] ## mType = 7"));
}

TEST(ParamValue, Equality)
{
    ParamValue emptyA;
    ParamValue emptyB;
    emptyA.SetData(nullptr, 0);
    emptyB.SetData(nullptr, 0);
    EXPECT_TRUE(emptyA == emptyB);

    ParamValue nan;
    nan.SetFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan.DiffersFromFloat(std::numeric_limits<float>::quiet_NaN()));

    ParamValue one;
    one = 1.0f;
    ParamValue oneBytes;
    const float oneFloat = 1.0f;
    oneBytes.SetData(&oneFloat, 4);
    EXPECT_FALSE(one == oneBytes);
    EXPECT_TRUE(one.EqualsFloat(1.0f));
    EXPECT_FALSE(one.DiffersFromFloat(1.0f));

    ParamValue longA;
    ParamValue longB;
    longA.SetData(Bytes(30, 3).data(), 30);
    longB = longA;
    EXPECT_TRUE(longA == longB);
    EXPECT_NE(longA.GetDataPtr(), longB.GetDataPtr());
    static_cast<uint8_t*>(longB.GetDataPtr())[29] ^= 1;
    EXPECT_FALSE(longA == longB);
}

TEST(ParamValue, TypeMismatchesLogWithoutThrowing)
{
    LogCapture log;
    ParamValue data;
    data.SetData(Bytes(3, 7).data(), 3);
    EXPECT_EQ(data.GetFloat(), 0.0f);
    EXPECT_TRUE(log.Contains("assert fail  => false\nat file : ParamValue.cpp +157\ntype is wrong"));
    log.Clear();
    EXPECT_FALSE(data.EqualsFloat(0.0f));
    EXPECT_TRUE(data.DiffersFromFloat(0.0f));
    EXPECT_TRUE(log.Contains("assert fail  => mType == ::Vantrel::Processor::ParamInfo::kType_Float\nat file "
                             ": ParamValue.cpp +138"));
}

TEST(ParamValue, DataAccessors)
{
    ParamValue data;
    const std::vector<uint8_t> three = Bytes(3, 7);
    data.SetData(three.data(), 3);
    const void* pointer = nullptr;
    uint32_t size = 0;
    data.GetDataAndSize(pointer, size);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(pointer, data.GetDataPtr());
    EXPECT_EQ(std::memcmp(pointer, three.data(), 3), 0);

    ParamValue floatValue;
    floatValue = 0.5f;
    floatValue.GetDataAndSize(pointer, size);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(pointer, floatValue.GetDataPtr());

    uint8_t out[8] = {};
    floatValue.CopyDataOut(out, 1);
    float read = 0.0f;
    std::memcpy(&read, out, 4);
    EXPECT_EQ(read, 0.5f);

    ParamValue text;
    text.SetData("a longer text", 13);
    char buffer[6] = {};
    text.CopyDataOut(buffer, 5);
    EXPECT_STREQ(buffer, "a lon");
}

TEST(ParamValue, SelfAssignmentKeepsTheValue)
{
    ParamValue value;
    value.SetData(Bytes(24, 9).data(), 24);
    const void* block = value.GetDataPtr();
    ParamValue& alias = value;
    value = alias;
    EXPECT_EQ(value.GetDataSize(), 24u);
    EXPECT_EQ(value.GetDataPtr(), block);
    EXPECT_EQ(static_cast<const uint8_t*>(value.GetDataPtr())[23], 9 + 23);

    // Data taken from the value's own block survives a shrink and a regrow.
    ParamValue shrink;
    shrink.SetData(Bytes(24, 1).data(), 24);
    shrink.SetData(shrink.GetDataPtr(), 4);
    EXPECT_EQ(static_cast<const uint8_t*>(shrink.GetDataPtr())[3], 4);
    ParamValue grow;
    grow.SetData(Bytes(100, 1).data(), 100);
    grow.SetData(grow.GetDataPtr(), 20);
    EXPECT_EQ(static_cast<const uint8_t*>(grow.GetDataPtr())[19], 20);
}
