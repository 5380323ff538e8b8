/*
 * Exercises ReadFeedbackRing, which finds a ring by a 64-bit token instead of a pointer, so a
 * reader may still hold a token after its ring is gone. The first test fixes the rules on one
 * thread; the other two read while another thread writes, changes the sample rate or replaces the
 * stream. The returned count and the rate argument are separate answers: 0 samples with the rate
 * filled in still means a live ring, while an untouched rate means the token matched none.
 */
#include "basictools/feedback/FeedbackStreamRing.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using Vantrel::WrapperLib::FeedbackStreamRing;
using Vantrel::WrapperLib::ReadFeedbackRing;

TEST(ReadFeedbackRingTest, ReadsOnlyThroughLiveTokens)
{
    std::vector<float> out(64, -1.0f);
    // No ring here has a rate of -1, so finding -1 after a call proves that the call left the
    // argument alone. The token sits outside the inner block so that it can be tried again once
    // the ring is destroyed.
    float rate = -1.0f;
    uint64_t token = 0;
    {
        FeedbackStreamRing ring;
        ring.SetSampleRate(44100.0f);
        token = ring.GetToken();
        const std::vector<float> samples = {0.25f, 0.5f, 0.75f};
        ring.Write(samples.data(), samples.size());
        EXPECT_EQ(ReadFeedbackRing(token, out.data(), out.size(), rate), 3u);
        EXPECT_FLOAT_EQ(rate, 44100.0f);
        EXPECT_FLOAT_EQ(out[2], 0.75f);
        // A zero-length read answers the rate only; a null buffer reads nothing.
        rate = -1.0f;
        // Gives the null-buffer read three samples it could lose. Neither that read nor the forged
        // tokens may consume them, as the last read in this block still expects all 3.
        ring.Write(samples.data(), samples.size());
        EXPECT_EQ(ReadFeedbackRing(token, nullptr, 8, rate), 0u);
        EXPECT_FLOAT_EQ(rate, 44100.0f);
        // Forged tokens: another generation, the ring's address, 0.
        for (uint64_t forged : std::vector<uint64_t>{
                 token ^ (uint64_t{1} << 32), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&ring)),
                 uint64_t{0}, ~uint64_t{0}})
        {
            rate = -1.0f;
            EXPECT_EQ(ReadFeedbackRing(forged, out.data(), out.size(), rate), 0u) << forged;
            EXPECT_FLOAT_EQ(rate, -1.0f);
        }
        EXPECT_EQ(ReadFeedbackRing(token, out.data(), out.size(), rate), 3u);
    }
    rate = -1.0f;
    EXPECT_EQ(ReadFeedbackRing(token, out.data(), out.size(), rate), 0u);
    EXPECT_FLOAT_EQ(rate, -1.0f);
}

TEST(ReadFeedbackRingTest, ARateChangeWaitsForTheReaderAndNoReadExceedsTheRing)
{
    FeedbackStreamRing ring;
    ring.SetSampleRate(44100.0f);
    const uint64_t token = ring.GetToken();
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            std::vector<float> block(128);
            uint64_t n = 0;
            while (!stop.load())
            {
                for (float& s : block)
                {
                    s = static_cast<float>(std::sin(0.01 * static_cast<double>(n++)));
                }
                ring.Write(block.data(), block.size());
            }
        });
    std::atomic<bool> ratesDone{false};
    std::thread rates(
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                // Even i sets 96000 and odd i 44100, so from the starting 44100 each of the 40
                // calls is a real change.
                ring.SetSampleRate(i % 2 ? 44100.0f : 96000.0f);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ratesDone.store(true);
        });
    // Larger than either bound checked below, so a read is limited by the ring and not by this
    // buffer.
    std::vector<float> out(20000);
    uint64_t largest = 0;
    // Until the rate changes are over and the writer has been heard (a busy
    // machine may start it late).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!ratesDone.load() || largest == 0) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        float rate = 0.0f;
        const uint64_t n = ReadFeedbackRing(token, out.data(), out.size(), rate);
        ASSERT_TRUE(rate == 44100.0f || rate == 96000.0f) << rate;
        // What one read takes fits the body it was read from.
        EXPECT_LE(n, static_cast<uint64_t>(rate / 12.5f)) << rate;
        largest = std::max(largest, n);
    }
    rates.join();
    // The writer loops until this flag is set, so joining it first would hang.
    stop.store(true);
    writer.join();
    EXPECT_GT(largest, 0u);
}

TEST(ReadFeedbackRingTest, StreamCountChangesWhileAnotherThreadReads)
{
    Vantrel::WrapperLib::ProcessDataManager manager;
    const auto tokenOf = [&manager]
    {
        // Stays 0 if the manager fills nothing in, and the first test shows that 0 reads nothing.
        uint64_t token = 0;
        manager.GetFeedbackStreamRing(0, 0, token);
        return token;
    };
    manager.SetFeedbackStreamCount(0, 1, 44100.0f);
    std::atomic<uint64_t> latest{tokenOf()};
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            std::vector<float> out(4096);
            uint64_t old = latest.load();
            while (!stop.load())
            {
                float rate = 0.0f;
                ReadFeedbackRing(old, out.data(), out.size(), rate);
                ReadFeedbackRing(latest.load(), out.data(), out.size(), rate);
                // Carried into the next round, where its ring may have been removed in the
                // meantime; the read through latest then tries the newest token.
                old = latest.load();
            }
        });
    for (int i = 0; i < 300; ++i)
    {
        manager.SetFeedbackStreamCount(0, 0, 44100.0f);
        manager.SetFeedbackStreamCount(0, 1, 44100.0f);
        latest.store(tokenOf());
    }
    stop.store(true);
    reader.join();
    float rate = 0.0f;
    std::vector<float> out(16);
    // Nothing was written to this ring, so 0 samples is the right count. The rate is what proves
    // that the last token reached a live ring.
    EXPECT_EQ(ReadFeedbackRing(latest.load(), out.data(), out.size(), rate), 0u);
    EXPECT_FLOAT_EQ(rate, 44100.0f);
}
