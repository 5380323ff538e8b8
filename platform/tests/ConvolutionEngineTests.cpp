/*
 * Checks the convolution engine against a direct time-domain sum and against itself, and checks
 * the impulse buffer that supplies it. Most engine tests build seeded random signals, load an
 * impulse, and push input through Render, which repeats Add, Avail, Get and Advance for each
 * block. Comparisons with the direct sum allow a small error relative to the peak, while
 * comparisons between two engine runs demand equal samples. Engines are reset between runs,
 * because input held from one run would otherwise sound in the next.
 */
#include "platform/convolution/ConvolutionEngine.h"
#include "platform/convolution/ImpulseBuffer.h"

#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include <xmmintrin.h>

using Vantrel::Platform::ConvolutionEngine;
using Vantrel::Platform::ImpulseBuffer;

namespace
{

// The seed makes a signal repeatable within a build. With a positive decaySamples the amplitude
// falls by a factor of e every decaySamples samples, so 4000 leaves about 0.37 of the range at
// index 4000; zero keeps it flat.
std::vector<float> RandomSignal(int n, uint32_t seed, float decaySamples = 0.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = dist(rng) * (decaySamples > 0.0f ? std::exp(-i / decaySamples) : 1.0f);
    return v;
}

// The length is taken from the first channel, so the list must not be empty and the other channels
// must be at least as long.
void FillImpulse(ImpulseBuffer& buffer, const std::vector<std::vector<float>>& channels)
{
    std::vector<const float*> ptrs;
    for (const auto& c : channels)
        ptrs.push_back(c.data());
    buffer.Set(ptrs.data(), static_cast<int>(channels[0].size()), static_cast<int>(channels.size()));
}

// Feeds the input in the given block sizes and collects every output sample,
// checking that each block's output is ready at once.
std::vector<std::vector<float>> Render(ConvolutionEngine& engine,
                                       const std::vector<std::vector<float>>& input,
                                       const std::vector<int>& blocks)
{
    const int nch = static_cast<int>(input.size());
    const int n = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> out(static_cast<size_t>(nch), std::vector<float>(static_cast<size_t>(n)));
    int pos = 0;
    size_t b = 0;
    while (pos < n)
    {
        // The block list repeats until the input ends, and the last block is cut to fit: {4096, 1,
        // 4095} over 20000 samples runs twice for 16384, then ends with a block of 3616.
        const int len = std::min(blocks[b++ % blocks.size()], n - pos);
        // Holds at most two channels. With one channel nch - 1 is 0, so both entries point to the
        // same data and neither is left unset.
        const float* in[2] = {input[0].data() + pos, input[static_cast<size_t>(nch - 1)].data() + pos};
        engine.Add(in, len, nch);
        EXPECT_EQ(engine.Avail(len), len);
        float* const* got = engine.Get();
        // The output has to be copied before Advance, which consumes the block that Get exposes.
        for (int c = 0; c < nch; ++c)
            std::memcpy(out[static_cast<size_t>(c)].data() + pos, got[c],
                        sizeof(float) * static_cast<size_t>(len));
        engine.Advance(len);
        pos += len;
    }
    return out;
}

// Computes one output sample as the sum of h[j] * x[t - j], accumulated in double so that its own
// rounding stays far below the tolerance. Input before time zero counts as silence, hence the
// limit of t + 1 taps: at t = 2 only h[0] to h[2] take part.
double DirectSample(const std::vector<float>& h, const std::vector<float>& x, int t)
{
    double acc = 0.0;
    const int taps = std::min(static_cast<int>(h.size()), t + 1);
    for (int j = 0; j < taps; ++j)
        acc += static_cast<double>(h[static_cast<size_t>(j)]) * x[static_cast<size_t>(t - j)];
    return acc;
}

// The channel counts of impulse and input are separate so that a mono impulse can be run with
// stereo input.
struct MatchCase
{
    int impulseLength;
    int impulseChannels;
    int inputChannels;
};

class EngineMatchesDirect : public ::testing::TestWithParam<MatchCase>
{
};

} // namespace

TEST_P(EngineMatchesDirect, WithinOneHundredThousandthOfPeak)
{
    const MatchCase param = GetParam();
    std::vector<std::vector<float>> h;
    for (int c = 0; c < param.impulseChannels; ++c)
        h.push_back(
            RandomSignal(param.impulseLength, 11u + static_cast<uint32_t>(c), param.impulseLength / 3.0f));
    ImpulseBuffer impulse;
    FillImpulse(impulse, h);
    ConvolutionEngine engine;
    ASSERT_EQ(engine.SetImpulse(&impulse), param.impulseLength);

    // The input outlasts the impulse by 6000 samples for the lengths used here, so outputs with
    // every tap active are compared too: length 1 gives 6001 samples and length 20000 gives 26000.
    const int n = std::max(3000, std::min(param.impulseLength + 6000, 26000));
    std::vector<std::vector<float>> x;
    for (int c = 0; c < param.inputChannels; ++c)
        x.push_back(RandomSignal(n, 101u + static_cast<uint32_t>(c)));
    std::mt19937 rng(5);
    std::vector<int> blocks;
    // Sizes from 1 to 300, so block edges fall at irregular places relative to the engine's
    // partitions.
    for (int i = 0; i < 200; ++i)
        blocks.push_back(1 + static_cast<int>(rng() % 300));
    const auto y = Render(engine, x, blocks);

    // The reference is sampled sparsely for long impulses to keep the test short.
    const int step = param.impulseLength > 5000 ? 5 : 1;
    for (int c = 0; c < param.inputChannels; ++c)
    {
        // When the input has more channels than the impulse, the last impulse channel serves the
        // remaining ones: with one impulse channel, inputs 0 and 1 both use h[0].
        const auto& hc = h[static_cast<size_t>(std::min(c, param.impulseChannels - 1))];
        double peak = 0.0;
        double maxError = 0.0;
        // The first 300 samples are all checked, whatever the step, since that is where the
        // earliest taps come in.
        for (int t = 0; t < n; t += (t < 300 ? 1 : step))
        {
            const double ref = DirectSample(hc, x[static_cast<size_t>(c)], t);
            peak = std::max(peak, std::fabs(ref));
            maxError = std::max(maxError, std::fabs(ref - y[static_cast<size_t>(c)][static_cast<size_t>(t)]));
        }
        // The bound is relative to the largest reference sample of the channel, so it doesn't
        // depend on the impulse's length or level.
        EXPECT_LE(maxError, 1e-5 * peak) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, EngineMatchesDirect,
                         ::testing::Values(MatchCase{1, 1, 1}, MatchCase{31, 1, 1}, MatchCase{32, 1, 2},
                                           MatchCase{33, 1, 1}, MatchCase{4095, 1, 1}, MatchCase{4096, 2, 2},
                                           MatchCase{4097, 1, 2}, MatchCase{20000, 1, 1},
                                           MatchCase{20000, 2, 2}));

// Other transform sizes (rounded to a power of two, at least four head
// partitions) and an impulse offset and cut give the same convolution.
TEST(ConvolutionEngine, TransformSizeAndImpulseWindow)
{
    const auto h = RandomSignal(12000, 71, 4000.0f);
    ImpulseBuffer impulse;
    FillImpulse(impulse, {h});
    const std::vector<std::vector<float>> x{RandomSignal(16000, 72)};
    for (const auto& [maxFft, offset, maxImp] :
         {std::tuple{0, 0, 0}, std::tuple{256, 0, 0}, std::tuple{1000, 0, 0}, std::tuple{8192, 0, 0},
          std::tuple{4096, 100, 0}, std::tuple{4096, 0, 5000}})
    {
        ConvolutionEngine engine;
        const int used = engine.SetImpulse(&impulse, maxFft, 0, maxImp, offset);
        // The reference uses just the taps the engine reports as used, starting at the offset, so
        // output time zero corresponds to h[offset].
        const std::vector<float> window(h.begin() + offset, h.begin() + offset + used);
        // An offset of 100 leaves 11900 of the 12000 samples, and a cut of 5000 leaves 5000.
        ASSERT_EQ(used, maxImp > 0 ? maxImp : 12000 - offset);
        const auto y = Render(engine, x, {100});
        double peak = 0.0, maxError = 0.0;
        for (int t = 0; t < 16000; t += 3)
        {
            const double ref = DirectSample(window, x[0], t);
            peak = std::max(peak, std::fabs(ref));
            maxError = std::max(maxError, std::fabs(ref - y[0][static_cast<size_t>(t)]));
        }
        EXPECT_LE(maxError, 1e-5 * peak) << maxFft << " " << offset << " " << maxImp;
    }
}

// A long impulse runs its far part through the far level: the whole of it,
// the joins between the levels included, is the same convolution, with one or
// two input channels, inline and on the worker, for the real-time head (4096)
// and the offline one (2048).
TEST(ConvolutionEngine, LongImpulseThroughTheFarLevel)
{
    const auto h = RandomSignal(70000, 81, 30000.0f);
    ImpulseBuffer impulse;
    FillImpulse(impulse, {h});
    const std::vector<std::vector<float>> x{RandomSignal(110000, 82), RandomSignal(110000, 83)};
    for (const auto& [maxFft, threaded] :
         {std::pair{4096, false}, std::pair{4096, true}, std::pair{2048, false}, std::pair{2048, true}})
    {
        ConvolutionEngine engine;
        engine.SetImpulse(&impulse, maxFft);
        engine.SetThreaded(threaded);
        const ConvolutionEngine::Layout layout = engine.GetLayout();
        ASSERT_EQ(layout.tailBlock, maxFft / 2);
        ASSERT_EQ(layout.farBlock, 8 * layout.tailBlock);
        // With a transform of 4096 the tail block is 2048 and the far block 16384, giving (32768 -
        // 4096) / 2048 = 14 tail partitions. With 2048 both blocks halve and the count is again
        // 14.
        ASSERT_EQ(layout.tailPartitions, (2 * layout.farBlock - 2 * layout.tailBlock) / layout.tailBlock);
        // The far level starts two far blocks in, and its partition count is rounded up. For
        // blocks of 16384 the remaining 37232 samples need 3 partitions; for blocks of 8192 the
        // remaining 53616 need 7.
        ASSERT_EQ(layout.farPartitions,
                  (70000 - 2 * layout.farBlock + layout.farBlock - 1) / layout.farBlock);
        const auto y = Render(engine, x, {32, 100, 7});
        for (int c = 0; c < 2; ++c)
        {
            double peak = 0.0, maxError = 0.0;
            // The odd step shares no factor with the power-of-two block sizes, so the samples
            // checked drift through the positions within a block instead of hitting the same ones.
            for (int t = 0; t < 110000; t += 97)
            {
                const double ref = DirectSample(h, x[static_cast<size_t>(c)], t);
                peak = std::max(peak, std::fabs(ref));
                maxError =
                    std::max(maxError, std::fabs(ref - y[static_cast<size_t>(c)][static_cast<size_t>(t)]));
            }
            EXPECT_LE(maxError, 1e-5 * peak)
                << "transform " << maxFft << ", channel " << c << (threaded ? ", threaded" : ", inline");
        }
    }
}

TEST(ConvolutionEngine, OutputIsReadyForEveryBlockSize)
{
    ImpulseBuffer impulse;
    FillImpulse(impulse, {RandomSignal(9000, 3, 3000.0f)});
    ConvolutionEngine engine;
    engine.SetImpulse(&impulse);
    const std::vector<std::vector<float>> x{RandomSignal(20000, 4)};
    std::mt19937 rng(9);
    std::vector<int> randomBlocks;
    for (int i = 0; i < 300; ++i)
        randomBlocks.push_back(1 + static_cast<int>(rng() % 300));
    // Render() checks Avail(n) == n after every Add.
    const auto a = Render(engine, x, {32});
    // Clears the history of the previous pass; without it the end of that input would ring into
    // the start of this one.
    engine.Reset();
    const auto b = Render(engine, x, randomBlocks);
    engine.Reset();
    const auto c = Render(engine, x, {4096, 1, 4095});
    // The result does not depend on how the input is cut.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

TEST(ConvolutionEngine, ResetGivesExactSilence)
{
    ImpulseBuffer impulse;
    FillImpulse(impulse, {RandomSignal(12000, 21, 4000.0f)});
    for (bool threaded : {false, true})
    {
        ConvolutionEngine engine;
        // The mode is set before the impulse here, while other tests set it afterwards, so both
        // orders are exercised.
        engine.SetThreaded(threaded);
        engine.SetImpulse(&impulse);
        // 7777 samples end with a block of 77, so Reset comes while a partition is only partly
        // filled.
        Render(engine, {RandomSignal(7777, 22)}, {100});
        engine.Reset();
        const auto y = Render(engine, {std::vector<float>(16000, 0.0f)}, {32});
        EXPECT_TRUE(std::all_of(y[0].begin(), y[0].end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(ConvolutionEngine, EmptyImpulseGivesZeros)
{
    ImpulseBuffer impulse;
    ConvolutionEngine engine;
    // The buffer was never given any samples, so no taps are used; the engine must still deliver a
    // full block of output for each input block.
    EXPECT_EQ(engine.SetImpulse(&impulse), 0);
    const auto y = Render(engine, {RandomSignal(500, 1)}, {64});
    EXPECT_TRUE(std::all_of(y[0].begin(), y[0].end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(engine.SetImpulse(nullptr), 0);
}

// For the real-time head (4096) and the offline one (2048).
TEST(ConvolutionEngine, ThreadedAndInlineAreBitIdentical)
{
    ImpulseBuffer impulse;
    FillImpulse(impulse, {RandomSignal(100000, 31, 30000.0f)});
    const std::vector<std::vector<float>> x{RandomSignal(48000 * 5, 32)};

    for (int maxFft : {4096, 2048})
    {
        SCOPED_TRACE(maxFft);
        ConvolutionEngine inlineEngine;
        // This engine is never switched to threaded mode, and its output is the reference for the
        // three threaded runs below.
        inlineEngine.SetImpulse(&impulse, maxFft);
        const auto reference = Render(inlineEngine, x, {32});

        ConvolutionEngine threaded;
        threaded.SetImpulse(&impulse, maxFft);
        threaded.SetThreaded(true);
        EXPECT_EQ(Render(threaded, x, {32}), reference);

        // A stalled worker leaves the whole tail to the caller.
        threaded.Reset();
        threaded.StallWorkerForTest(true);
        EXPECT_EQ(Render(threaded, x, {32}), reference);
        threaded.StallWorkerForTest(false);

        // Switching mid-stream changes nothing either.
        threaded.Reset();
        std::vector<std::vector<float>> y(1, std::vector<float>(x[0].size()));
        // 240000 samples divide evenly into 7500 blocks of 32, so the fixed block length never
        // reads past the input.
        for (size_t pos = 0; pos < x[0].size(); pos += 32)
        {
            // The mode flips every 4096 samples, that is every 128 blocks, while earlier input is
            // still sounding through the 100000-tap impulse.
            threaded.SetThreaded((pos / 4096) % 2 == 0);
            const float* in[1] = {x[0].data() + pos};
            threaded.Add(in, 32, 1);
            std::memcpy(y[0].data() + pos, threaded.Get()[0], sizeof(float) * 32);
            threaded.Advance(32);
        }
        EXPECT_EQ(y, reference);
    }
}

// Tiny signals whose products are subnormal: the tail gives the same bits
// whether the worker or a caller that flushes denormals computes it.
TEST(ConvolutionEngine, SubnormalProductsDoNotDependOnTheThread)
{
    auto h = RandomSignal(30000, 61);
    // Each factor remains a normal float, but a product reaches at most about 1e-21 * 1e-17 =
    // 1e-38, just under the smallest normal float of about 1.18e-38.
    for (auto& v : h)
        v *= 1e-21f;
    ImpulseBuffer impulse;
    FillImpulse(impulse, {h});
    auto x = RandomSignal(48000, 62);
    for (auto& v : x)
        v *= 1e-17f;
    ConvolutionEngine inlineEngine;
    inlineEngine.SetImpulse(&impulse);
    ConvolutionEngine threaded;
    threaded.SetImpulse(&impulse);
    threaded.SetThreaded(true);
    // Only the caller flushes: the workers started before this.
    const unsigned saved = _mm_getcsr();
    // Sets flush-to-zero and denormals-are-zero. The register belongs to the calling thread, so
    // threads already running keep their own setting.
    _mm_setcsr(saved | 0x8040u);
    const auto a = Render(inlineEngine, {x}, {32});
    const auto b = Render(threaded, {x}, {32});
    // Has to come before the comparison: with denormals read as zero, a subnormal sample would
    // compare equal to 0.0f and hide a difference. It also keeps the setting from reaching later
    // tests on this thread.
    _mm_setcsr(saved);
    EXPECT_TRUE(a == b);
}

TEST(ConvolutionEngine, AudioThreadCallsDoNotAllocateOrStartThreads)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    ImpulseBuffer impulse;
    FillImpulse(impulse, {RandomSignal(50000, 41, 10000.0f), RandomSignal(50000, 42, 10000.0f)});
    const auto x = RandomSignal(4096, 43);
    const float* in[2] = {x.data(), x.data()};
    for (bool threaded : {false, true})
    {
        ConvolutionEngine engine;
        engine.SetImpulse(&impulse);
        engine.SetThreaded(threaded);
        // Read after the setup calls, so a thread started there is not counted, while one started
        // by the blocks, Reset or the mode switch is.
        const int threadsBefore = ConvolutionEngine::ThreadStartsForTest();
        for (int block = 0; block < 400; ++block)
        {
            // As 37 and 200 share no factor, 400 blocks go through every size from 1 to 200 twice.
            // The largest stays well within the 4096 samples of x.
            const int n = 1 + (block * 37) % 200;
            CORVANA_EXPECT_NO_ALLOCATION({
                engine.Add(in, n, 1 + block % 2);
                const int avail = engine.Avail(n);
                float* const* out = engine.Get();
                (void)out;
                engine.Advance(avail);
            });
        }
        CORVANA_EXPECT_NO_ALLOCATION(engine.Reset());
        CORVANA_EXPECT_NO_ALLOCATION(engine.SetThreaded(!threaded));
        EXPECT_EQ(ConvolutionEngine::ThreadStartsForTest(), threadsBefore);
    }
}

TEST(ConvolutionEngine, PreparedCoreIsAdoptedWithoutAllocation)
{
    ImpulseBuffer impulse;
    FillImpulse(impulse, {RandomSignal(30000, 51, 8000.0f)});
    ConvolutionEngine reference;
    reference.SetImpulse(&impulse);
    const std::vector<std::vector<float>> x{RandomSignal(40000, 52)};
    const auto expected = Render(reference, x, {32});

    ConvolutionEngine engine;
    auto core = ConvolutionEngine::Prepare(&impulse);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(ConvolutionEngine::CoreLength(core.get()), 30000);
    // Runs the engine before it has an impulse, so the exchange happens on an engine already in
    // use. The final comparison shows that this input leaves no trace.
    Render(engine, {RandomSignal(1000, 53)}, {32});
    // Keeps what Exchange returns until the test ends, so that its release falls outside the
    // statement being counted.
    Vantrel::Platform::ConvolutionCorePtr previous;
    if (Vantrel::TestSupport::AllocationCounter::IsSupported())
        CORVANA_EXPECT_NO_ALLOCATION(previous = engine.Exchange(std::move(core)));
    else
        previous = engine.Exchange(std::move(core));
    EXPECT_EQ(Render(engine, x, {32}), expected);
}

// A copied core renders what a core prepared from the impulse renders, bit
// for bit, for impulses of one level, of the far level and of two channels,
// and it keeps rendering so after its source is gone.
TEST(ConvolutionEngine, CopiedCoreRendersAsThePreparedOne)
{
    struct Case
    {
        int length;
        int channels;
        int maxFft;
    };
    // The 3000 and 100 sample impulses are too short for the far level, which starts at 32768
    // samples for a transform of 4096, while both 70000 sample cases reach it.
    for (const Case& c :
         {Case{3000, 1, 4096}, Case{70000, 1, 4096}, Case{70000, 2, 2048}, Case{100, 1, 4096}})
    {
        ImpulseBuffer impulse;
        std::vector<std::vector<float>> channels;
        for (int k = 0; k < c.channels; ++k)
            channels.push_back(RandomSignal(c.length, 91 + static_cast<uint32_t>(k), c.length / 3.0f));
        FillImpulse(impulse, channels);
        const std::vector<std::vector<float>> x{RandomSignal(90000, 93), RandomSignal(90000, 94)};
        ConvolutionEngine reference;
        reference.Exchange(ConvolutionEngine::Prepare(&impulse, c.maxFft));
        const auto expected = Render(reference, x, {32, 100, 7});

        auto source = ConvolutionEngine::Prepare(&impulse, c.maxFft);
        ASSERT_NE(source, nullptr);
        auto copy = ConvolutionEngine::Copy(*source);
        ASSERT_NE(copy, nullptr);
        // Released before the copy is first used, so a copy still relying on its source's memory
        // could not pass unnoticed as easily.
        source.reset();
        ConvolutionEngine engine;
        engine.Exchange(std::move(copy));
        // The reference stays in its default mode, so the equality below also has to hold for a
        // copied core rendered in threaded mode.
        engine.SetThreaded(true);
        EXPECT_EQ(engine.GetLength(), c.length);
        EXPECT_EQ(engine.GetLayout().farPartitions, reference.GetLayout().farPartitions);
        EXPECT_TRUE(Render(engine, x, {32, 100, 7}) == expected)
            << c.length << " samples, " << c.channels << " channels, transform " << c.maxFft;
    }
}

TEST(ImpulseBuffer, GrowsInStepsAndKeepsChannels)
{
    ImpulseBuffer buffer;
    EXPECT_EQ(buffer.samplerate, 44100.0);
    EXPECT_EQ(buffer.GetNumChannels(), 1);
    EXPECT_EQ(buffer.SetLength(10), 10);
    buffer.Channel(0)[9] = 0.5f;
    EXPECT_EQ(buffer.SetLength(5000), 5000);
    // Growth must keep samples already written and fill the new ones with zeros, as the check of
    // index 4999 shows.
    EXPECT_EQ(buffer.Channel(0)[9], 0.5f);
    EXPECT_EQ(buffer.Channel(0)[4999], 0.0f);
    // Asking for a channel the buffer does not have yields null, so callers have to check before
    // reading.
    EXPECT_EQ(buffer.Channel(1), nullptr);
    buffer.SetNumChannels(2);
    ASSERT_NE(buffer.Channel(1), nullptr);
    EXPECT_EQ(buffer.Channel(1)[100], 0.0f);
    // An unsupported count is expected to leave two channels in place.
    buffer.SetNumChannels(7);
    EXPECT_EQ(buffer.GetNumChannels(), 2);
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 5, 6};
    const float* src[2] = {a, b};
    // Set replaces the contents and can shorten the buffer, here from 5000 samples to 3.
    buffer.Set(src, 3, 2);
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_EQ(buffer.Channel(1)[2], 6.0f);
}
