/*
 * Tests the scope from its parts up to the whole model: the choice of a period from the
 * frequencies, the trigger search, the interpolation, and then Refresh, which pulls samples
 * through a Reader callback and says whether to repaint. The time is passed to Refresh in
 * nanoseconds, so the tests step it by hand and never wait. A synthetic sine stands in for the
 * audio stream, which makes the expected trace computable. The last test runs a writer and a
 * reader thread against SnapshotExchange.
 */
#include "WidgetModels/SnapshotExchange.h"
#include "jucevantrellib/WidgetModels/ScopeModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

constexpr double kTwoPi = 6.283185307179586;

// A stream of a sine that hands out what "arrived" since the last read.
struct SSineStream
{
    double mFrequency = 100.0;
    float mRate = 44100.0f;
    // Index of the next sample; carrying it from read to read keeps the sine continuous, which the
    // trace over several refreshes relies on.
    uint64_t mPosition = 0;
    // Largest amount asked for in one call, kept so that a test can check the limit on reads.
    uint64_t mLargestRead = 0;

    // Delivers the full amount asked for, so the size of a read is decided by the model alone. The
    // rate goes back through the reference.
    uint64_t Read(float* out, uint64_t max, float& rate)
    {
        rate = mRate;
        mLargestRead = std::max(mLargestRead, max);
        for (uint64_t i = 0; i < max; ++i)
        {
            out[i] = static_cast<float>(
                std::sin(kTwoPi * mFrequency * static_cast<double>(mPosition + i) / mRate));
        }
        mPosition += max;
        return max;
    }
};

// 20 ms, which is 882 samples at 44100 Hz.
constexpr int64_t kRefreshNs = 20'000'000;

} // namespace

TEST(ScopePeriod, SelectionFromTheFrequencies)
{
    struct SCase
    {
        // Must not be empty, because the failure message reads the first element.
        std::vector<float> mFrequencies;
        float mPeriod;
    };
    const std::vector<SCase> cases = {
        {{100.0f, 200.0f}, 0.01f}, {{100.0f, 150.0f}, 0.07f}, {{100.0f, 300.0f}, 0.01f},
        {{10.0f}, 0.08f},          {{0.0f, 0.0f}, 0.02f},     {{-5.0f, 200.0f, 0.0f, 400.0f}, 0.005f},
    };
    for (const SCase& c : cases)
    {
        // 0.02 is the fallback when no frequency is above 0. Values of 0 or less are skipped, so
        // -5, 200, 0, 400 gives 1 / 200 = 0.005, and 10 Hz, with a period of 0.1, is held to 0.08.
        EXPECT_NEAR(SelectScopePeriod(c.mFrequencies, 0.02f), c.mPeriod, 1e-6f) << c.mFrequencies.front();
    }
    ScopeModel model(2);
    const float both[] = {100.0f, 200.0f};
    // The size is in bytes, not in elements.
    model.CopyFrequencies(both, sizeof(both));
    model.SetSampleRate(44100.0f);
    EXPECT_EQ(model.GetSamplesPerPeriod(), 441);
    model.SetFrequency(1, 150.0f);
    // 100 and 150 Hz select 0.07 s, and 0.07 * 44100 = 3087 samples.
    EXPECT_EQ(model.GetSamplesPerPeriod(), 3087);
    model.SetFrequency(2, 1.0f); // out of range: ignored
    EXPECT_EQ(model.GetSamplesPerPeriod(), 3087);
    // A shorter block is copied as far as it goes; the rest becomes 0.
    const float one[] = {250.0f};
    // Six bytes hold one whole float; the two left over must not produce a second value.
    model.CopyFrequencies(one, sizeof(one) + 2);
    EXPECT_EQ(model.GetFrequencies(), (std::vector<float>{250.0f, 0.0f}));
    model.CopyFrequencies(nullptr, 0);
    EXPECT_EQ(model.GetFrequencies(), (std::vector<float>{0.0f, 0.0f}));
}

TEST(ScopeTrigger, LevelsAndCrossings)
{
    // A range around zero triggers at 0, even though the middle of this one is 0.00015; a range on
    // one side of zero triggers at its middle.
    EXPECT_FLOAT_EQ(ScopeTriggerLevel(-0.0005f, 0.0008f), 0.0f);
    EXPECT_FLOAT_EQ(ScopeTriggerLevel(-0.5f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ScopeTriggerLevel(0.2f, 0.6f), 0.4f);
    EXPECT_FLOAT_EQ(ScopeTriggerLevel(-0.6f, -0.2f), -0.4f);

    const std::vector<float> rising = {0.6f, 0.2f, 0.3f, 0.5f, 0.6f};
    // The level is (0.2 + 0.6) / 2 = 0.4. The drop from 0.6 to 0.2 passes it first but is skipped,
    // as a positive level wants a rising crossing; the one from 0.3 to 0.5 lies halfway between
    // index 2 and 3.
    EXPECT_FLOAT_EQ(FindScopeTrigger(rising.data(), rising.size(), 0), 2.5f);
    // The scan starts at the search start; none after it gives 0.
    EXPECT_FLOAT_EQ(FindScopeTrigger(rising.data(), rising.size(), 3), 0.0f);
    // A start beyond the data must give 0 as well, without reading there.
    EXPECT_FLOAT_EQ(FindScopeTrigger(rising.data(), rising.size(), 9), 0.0f);
    // Falling crossings lie after their index too.
    const std::vector<float> falling = {-0.2f, -0.3f, -0.5f, -0.6f, -0.2f};
    // A level below zero, here -0.4, takes the falling crossing from -0.3 to -0.5 instead.
    EXPECT_FLOAT_EQ(FindScopeTrigger(falling.data(), falling.size(), 0), 1.5f);
    const std::vector<float> tiny = {-0.0005f, 0.0008f};
    EXPECT_NEAR(FindScopeTrigger(tiny.data(), tiny.size(), 0), 0.0005f / 0.0013f, 1e-6f);
}

TEST(ScopeInterpolator, PassesThroughTheSamplesAndKeepsQuadratics)
{
    // The curve runs between the two middle samples: t = 0 is the second argument, t = 1 the
    // third.
    EXPECT_FLOAT_EQ(InterpolateScope(0.3f, -0.7f, 0.9f, 0.1f, 0.0f), -0.7f);
    EXPECT_NEAR(InterpolateScope(0.3f, -0.7f, 0.9f, 0.1f, 1.0f), 0.9f, 1e-6f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f})
    {
        // y = x^2 - 3x + 2 at x = -1, 0, 1, 2.
        const auto y = [](float x) { return x * x - 3.0f * x + 2.0f; };
        // At t = 0.5 the samples 6, 2, 0, 0 must give 0.75, where a straight line from 2 to 0
        // would give 1.
        EXPECT_NEAR(InterpolateScope(y(-1.0f), y(0.0f), y(1.0f), y(2.0f), t), y(t), 1e-5f) << t;
    }
}

TEST(ScopeModel, TracesARisingSineOverOneWindow)
{
    ScopeModel model(2);
    const float frequencies[] = {100.0f, 200.0f};
    model.CopyFrequencies(frequencies, sizeof(frequencies));
    model.SetSampleRate(44100.0f);
    model.ResetWindow();
    model.SetWidth(300);
    model.Bind(0);
    SSineStream stream;
    stream.mPosition = 100; // not on a crossing
    const ScopeModel::Reader read = [&](float* out, uint64_t max, float& rate)
    { return stream.Read(out, max, rate); };
    int repaints = 0;
    for (int i = 1; i <= 10; ++i)
    {
        repaints += model.Refresh(true, i * kRefreshNs, read) ? 1 : 0;
    }
    EXPECT_NEAR(model.GetPeriod(), 0.01f, 1e-7f);
    EXPECT_EQ(model.GetSamplesPerPeriod(), 441);
    EXPECT_GE(repaints, 5);
    const std::vector<float>& points = model.GetPoints();
    double worst = 0.0;
    // Leaves out the last four points. Adding to j instead of subtracting from the size avoids
    // unsigned wrap-around on a short trace.
    for (size_t j = 0; j + 4 < points.size(); ++j)
    {
        // The 300 columns span one period of 100 Hz, and the trigger must have moved the rising
        // zero crossing to column 0 although the stream began at sample 100.
        worst = std::max(worst, std::fabs(points[j] - std::sin(kTwoPi * static_cast<double>(j) / 300.0)));
    }
    EXPECT_LT(worst, 1e-3);
    // The history stays near one window plus one refresh.
    EXPECT_LT(model.GetHistory().size(), 3u * 882u);
}

TEST(ScopeModel, ALongPauseReadsAtMostWhatTheRingHolds)
{
    ScopeModel model(1);
    model.SetSampleRate(44100.0f);
    model.SetWidth(100);
    model.Bind(0);
    SSineStream stream;
    const ScopeModel::Reader read = [&](float* out, uint64_t max, float& rate)
    { return stream.Read(out, max, rate); };
    model.Refresh(true, 3'000'000'000LL, read);
    // Three seconds would be 132300 samples; the read is capped at 0.08 s, 0.08 * 44100 = 3528.
    EXPECT_EQ(stream.mLargestRead, 3528u);
    EXPECT_EQ(model.GetSamplesRead(), 3528);
    EXPECT_EQ(model.GetHistory().size(), 3528u);
    EXPECT_FLOAT_EQ(model.GetHistory()[10], static_cast<float>(std::sin(kTwoPi * 100.0 * 10.0 / 44100.0)));
    // The stream's own rate replaces the model's.
    stream.mRate = 48000.0f;
    model.Refresh(true, 3'020'000'000LL, read);
    EXPECT_FLOAT_EQ(model.GetSampleRate(), 48000.0f);
}

TEST(ScopeModel, SilenceIsDrawnOnceUntilShownAgain)
{
    ScopeModel model(1);
    model.SetSampleRate(44100.0f);
    model.ResetWindow();
    model.SetWidth(50);
    model.Bind(0);
    // Reports a full read of zeros, so the model sees silence rather than a lack of data.
    const ScopeModel::Reader zeros = [](float* out, uint64_t max, float& rate)
    {
        std::fill(out, out + max, 0.0f);
        rate = 44100.0f;
        return max;
    };
    std::vector<bool> repaints;
    for (int i = 1; i <= 6; ++i)
    {
        repaints.push_back(model.Refresh(true, i * kRefreshNs, zeros));
    }
    EXPECT_EQ(std::count(repaints.begin(), repaints.end(), true), 1);
    // Allows one more repaint of the unchanged silence, after which the model is quiet again.
    model.ForceRedraw();
    EXPECT_TRUE(model.Refresh(true, 7 * kRefreshNs, zeros));
    EXPECT_FALSE(model.Refresh(true, 8 * kRefreshNs, zeros));
    // Unbound: nothing is read.
    ScopeModel unbound(1);
    int calls = 0;
    unbound.Refresh(true, kRefreshNs,
                    [&](float*, uint64_t, float&)
                    {
                        ++calls;
                        return uint64_t{0};
                    });
    EXPECT_EQ(calls, 0);
}

TEST(SnapshotExchange, ReadersKeepWholeSnapshotsWhileTheWriterPublishes)
{
    SnapshotExchange<std::vector<float>> exchange;
    // Has to come before the thread starts, since the reader dereferences what it takes without a
    // null check.
    exchange.Publish(std::make_shared<const std::vector<float>>(16, 0.0f));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                // Holding the pointer keeps this vector alive while the writer replaces it, so the
                // loop below can finish on it.
                const std::shared_ptr<const std::vector<float>> snapshot = exchange.Take();
                // Every published vector holds one value throughout.
                const float first = snapshot->front();
                for (float v : *snapshot)
                {
                    torn += v != first ? 1 : 0;
                }
            }
        });
    for (int i = 1; i <= 2000; ++i)
    {
        // The length changes along with the value, from 16 to 22, so that a vector is not simply
        // the previous one with new contents.
        exchange.Publish(std::make_shared<const std::vector<float>>(16 + i % 7, static_cast<float>(i)));
    }
    stop.store(true);
    // The thread uses locals by reference and must end before they do; only then is the count of
    // torn values final.
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(exchange.Take()->front(), 2000.0f);
}
