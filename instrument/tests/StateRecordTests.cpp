/*
 * Checks the fixed-size state record and the mailbox that hands such records from one thread to
 * another. The record tests pass fixture bytes, or altered copies of the good fixture, through
 * Normalise and read the result at fixed byte offsets. The mailbox tests fill the back record,
 * publish it and then take it, first on one thread and then with a separate producer.
 */
#include "ProcessorState.h"
#include "ProcessorStateMailbox.h"
#include "StateFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace Vantrel::Processor;
using Vantrel::TestSupport::ReadHexFixture;

namespace
{
// Copies the bytes out, since a byte buffer need not be aligned for a float at this offset.
float FloatAt(const uint8_t* record, size_t offset)
{
    float value;
    std::memcpy(&value, record + offset, 4);
    return value;
}
int32_t IntAt(const uint8_t* record, size_t offset)
{
    int32_t value;
    std::memcpy(&value, record + offset, 4);
    return value;
}
} // namespace

TEST(ProcessorStateRecord, MalformedRecordsAreRefused)
{
    for (const char* name : {"state_truncated_500.hex", "state_block1_size_100001.hex",
                             "state_block1_size_negative.hex", "state_block2_size_beyond.hex",
                             "state_block1_type2.hex", "state_block2_type3.hex", "state_empty.hex"})
    {
        SCOPED_TRACE(name);
        const auto bytes = ReadHexFixture(name);
        uint8_t out[ProcessorState::kSize];
        std::memset(out, 0xEE, sizeof(out));
        EXPECT_FALSE(ProcessorState::Normalise(bytes.data(), bytes.size(), out));
    }
    // Negative block-2 size and negative types, built in place.
    auto good = ReadHexFixture("state_good.hex");
    ASSERT_EQ(good.size(), ProcessorState::kSize);
    uint8_t out[ProcessorState::kSize];
    // Bytes 16 and 376 hold the two block types, byte 380 the size of the second block.
    for (size_t offset : {size_t{16}, size_t{376}, size_t{380}})
    {
        // Each round starts from a new copy, so one bad field alone must cause the refusal.
        auto bad = good;
        const int32_t minusOne = -1;
        std::memcpy(bad.data() + offset, &minusOne, 4);
        EXPECT_FALSE(ProcessorState::Normalise(bad.data(), bad.size(), out)) << offset;
    }
    EXPECT_FALSE(ProcessorState::Normalise(nullptr, 972, out));
    // One byte short of the second block.
    EXPECT_FALSE(ProcessorState::Normalise(good.data(), good.size() - 1, out));
}

TEST(ProcessorStateRecord, SoundRecordsNormalise)
{
    const auto good = ReadHexFixture("state_good.hex");
    uint8_t out[ProcessorState::kSize];
    ASSERT_TRUE(ProcessorState::Normalise(good.data(), good.size(), out));
    EXPECT_EQ(std::memcmp(out, good.data(), good.size()), 0);

    // Smaller blocks are accepted; what they do not cover reads zero.
    const auto small = ReadHexFixture("state_small_blocks.hex");
    ASSERT_TRUE(ProcessorState::Normalise(small.data(), small.size(), out));
    // The output carries the full sizes whatever the input had: 24 + 352 = 376, where block 2
    // starts, and 384 + 588 = 972, the end.
    EXPECT_EQ(IntAt(out, 20), 352);
    EXPECT_EQ(IntAt(out, 380), 588);
    // Float 74 is the last one filled from this fixture's first block; float 75, at byte 324,
    // reads zero.
    EXPECT_FLOAT_EQ(FloatAt(out, 24 + 4 * 74), 75 / 128.0f);
    EXPECT_FLOAT_EQ(FloatAt(out, 24 + 4 * 75), 0.0f);
    // 124 * 7 = 868 and 868 % 64 = 36, so the value expected is 0.5625.
    EXPECT_FLOAT_EQ(FloatAt(out, 384 + 4 * 124), ((124 * 7) % 64) / 64.0f);
    EXPECT_FLOAT_EQ(FloatAt(out, 384 + 4 * 125), 0.0f);

    // Older block types restore zeros.
    auto older = good;
    const int32_t zero = 0, one = 1;
    std::memcpy(older.data() + 16, &zero, 4);
    std::memcpy(older.data() + 376, &one, 4);
    ASSERT_TRUE(ProcessorState::Normalise(older.data(), older.size(), out));
    EXPECT_EQ(IntAt(out, 16), 1);
    EXPECT_EQ(IntAt(out, 376), 2);
    for (size_t offset = 24; offset < 376; offset += 4)
        EXPECT_EQ(IntAt(out, offset), 0);
    for (size_t offset = 384; offset < 972; offset += 4)
        EXPECT_EQ(IntAt(out, offset), 0);
}

TEST(ProcessorStateMailbox, NewestRecordWinsAndPendingIsVisible)
{
    ProcessorStateMailbox mailbox;
    EXPECT_EQ(mailbox.Take(), nullptr);
    EXPECT_EQ(mailbox.Pending(), nullptr);
    mailbox.BackRecord()[0] = 1;
    mailbox.Publish();
    // Published before any take, so this record replaces the first and the 1 is never seen.
    mailbox.BackRecord()[0] = 2;
    mailbox.Publish();
    ASSERT_NE(mailbox.Pending(), nullptr);
    EXPECT_EQ((*mailbox.Pending())[0], 2);
    const auto* taken = mailbox.Take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ((*taken)[0], 2);
    EXPECT_EQ(mailbox.Pending(), nullptr);
    EXPECT_EQ(mailbox.Take(), nullptr);
}

TEST(ProcessorStateMailbox, RecordsArriveWholeAcrossThreads)
{
    ProcessorStateMailbox mailbox;
    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            for (uint32_t i = 1; i <= 20000; ++i)
            {
                auto& record = mailbox.BackRecord();
                // A record holds one value throughout, so a mix of two neighbouring writes would
                // show as unequal bytes.
                std::memset(record.data(), static_cast<int>(i & 0xFF), record.size());
                mailbox.Publish();
            }
            done = true;
        });
    uint32_t taken = 0;
    auto check = [&](const ProcessorStateMailbox::Record* record)
    {
        if (record == nullptr)
            return;
        ++taken;
        for (uint8_t byte : *record)
            ASSERT_EQ(byte, (*record)[0]);
    };
    while (!done.load())
        check(mailbox.Take());
    producer.join();
    // If the loop above took nothing, the last published record is still waiting here, so the
    // count reaches at least 1.
    const auto* last = mailbox.Take();
    check(last);
    EXPECT_GT(taken, 0u);
}
