// The rate converter fed as the mixer feeds it: the inner frames of each host
// block's span, written where it asks, then converted.
#include "wrapperlib/VantrelProcessor/RateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using Vantrel::WrapperLib::RateConverter;
using Vantrel::WrapperLib::SInnerRate;

namespace
{

constexpr double kPi = 3.14159265358979323846;

// The host frames of `seconds` of a signal given at inner frames, in host
// blocks cycling through `blocks`; the left channel.
std::vector<float> Feed(RateConverter& converter, double seconds, const std::vector<int>& blocks,
                        const std::function<float(int64_t)>& inner)
{
    const SInnerRate& rate = converter.Rate();
    const auto frames = static_cast<int64_t>(seconds * rate.mHostRate);
    std::vector<float> left(static_cast<size_t>(frames));
    std::vector<float> right(static_cast<size_t>(frames));
    int64_t innerFrame = 0;
    size_t next = 0;
    for (int64_t at = 0; at < frames;)
    {
        const int32_t n =
            static_cast<int32_t>(std::min<int64_t>(blocks[next++ % blocks.size()], frames - at));
        const int32_t innerFrames = converter.InnerFrames(n);
        for (int32_t i = 0; i < innerFrames; ++i)
        {
            converter.InnerChannel(0)[i] = inner(innerFrame + i);
            converter.InnerChannel(1)[i] = -inner(innerFrame + i);
        }
        innerFrame += innerFrames;
        float* outputs[] = {left.data() + at, right.data() + at};
        converter.Convert(innerFrames, outputs, 2, n);
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(right[static_cast<size_t>(at + i)], -left[static_cast<size_t>(at + i)]);
        }
        at += n;
    }
    return left;
}

// Amplitude of the component at `frequency` (Hann-windowed correlation).
double Amplitude(const std::vector<float>& x, size_t from, double frequency, double rate)
{
    double re = 0.0;
    double im = 0.0;
    double weight = 0.0;
    const size_t n = x.size() - from;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n));
        const double phase = 2.0 * kPi * frequency * static_cast<double>(i) / rate;
        re += w * x[from + i] * std::cos(phase);
        im += w * x[from + i] * std::sin(phase);
        weight += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / weight;
}

} // namespace

// Every finite positive rate has an inner rate inside the processors' range,
// by the least whole factor; rates in range keep theirs.
TEST(RateConverter, InnerRateIsTheHostsBroughtInsideTheRangeByTheLeastFactor)
{
    struct SCase
    {
        double mHost;
        int32_t mFactor;
        bool mAbove;
    };
    const SCase cases[] = {{11025.0, 1, false},   {44100.0, 1, false}, {192000.0, 1, false},
                           {192000.5, 2, true},   {352800.0, 2, true}, {384000.0, 2, true},
                           {1234567.8, 7, true},  {8000.0, 2, false},  {11024.9, 2, false},
                           {1234.5678, 9, false}, {43.1, 256, false},  {49152000.0, 256, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mHost);
        const SInnerRate rate = SInnerRate::For(c.mHost);
        EXPECT_EQ(rate.mFactor, c.mFactor);
        EXPECT_TRUE(rate.IsSupported());
        if (c.mFactor > 1)
        {
            EXPECT_EQ(rate.mAbove, c.mAbove);
        }
        EXPECT_GE(rate.mInnerRate, SInnerRate::kMinRate);
        EXPECT_LE(rate.mInnerRate, SInnerRate::kMaxRate);
        EXPECT_NEAR(rate.mAbove ? rate.mInnerRate * c.mFactor : rate.mInnerRate / c.mFactor, c.mHost,
                    1e-6 * c.mHost);
    }
    for (const double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL})
    {
        EXPECT_FALSE(SInnerRate::For(rate).IsSupported()) << rate;
    }
    EXPECT_FALSE(SInnerRate::For(1.0).IsSupported());
    EXPECT_FALSE(SInnerRate::For(1e12).IsSupported());
}

// A tone of the pass band comes out at its level, delayed by the reported
// count exactly; one beyond the lower rate's Nyquist frequency (an image
// above, an alias below) comes out 70 dB down; the output does not depend on
// the host's block sizes; a reset leaves nothing of the history.
TEST(RateConverter, PassesTheBandAtTheReportedDelayAndStopsImagesAndAliases)
{
    for (const double host : {384000.0, 1234567.8, 8000.0, 1234.5678})
    {
        SCOPED_TRACE(host);
        const SInnerRate rate = SInnerRate::For(host);
        const double lower = std::min(rate.mInnerRate, host);
        RateConverter converter;
        // Room for the inner frames of the longest block fed below.
        converter.Prepare(rate, 4096 * rate.mFactor);
        const double seconds = std::max(0.05, 2000.0 / host);
        // In the pass band: 70 % of the lower rate's Nyquist frequency.
        const double tone = 0.35 * lower;
        const auto sine = [&](int64_t k)
        { return static_cast<float>(std::sin(2.0 * kPi * tone * static_cast<double>(k) / rate.mInnerRate)); };
        const std::vector<float> out = Feed(converter, seconds, {512}, sine);
        const int32_t delay = converter.DelayFrames();
        double worst = 0.0;
        for (size_t h = static_cast<size_t>(4 * delay); h < out.size(); ++h)
        {
            const double expected = std::sin(2.0 * kPi * tone * (static_cast<double>(h) - delay) / host);
            worst = std::max(worst, std::abs(out[h] - expected));
        }
        EXPECT_LT(worst, 2e-3);

        // Past the lower rate's Nyquist frequency: 0.65 of the lower rate,
        // which an image (above) or an alias (below) would bring to 0.35.
        const double beyond = rate.mAbove ? rate.mInnerRate - tone : 0.65 * host;
        converter.Reset();
        const auto high = [&](int64_t k)
        {
            const double f = rate.mAbove ? tone : beyond;
            return static_cast<float>(std::sin(2.0 * kPi * f * static_cast<double>(k) / rate.mInnerRate));
        };
        const std::vector<float> rejected = Feed(converter, seconds, {512}, high);
        EXPECT_LT(
            Amplitude(rejected, static_cast<size_t>(4 * delay), rate.mAbove ? beyond : host - beyond, host),
            3e-4);

        std::vector<float> first;
        for (const int block : {1, 37, 512, 4096})
        {
            SCOPED_TRACE(block);
            converter.Reset();
            const std::vector<float> blocked = Feed(converter, seconds, {block}, sine);
            if (first.empty())
            {
                first = blocked;
            }
            EXPECT_EQ(blocked, first);
        }
        converter.Reset();
        const std::vector<float> silent = Feed(converter, 0.01, {64}, [](int64_t) { return 0.0f; });
        EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
    }
}
