// The full effects chain against figures of its own earlier render: the first
// seconds of the dense benchmark file in both full-chain configurations,
// offline. Speed work on the chain may reorder floating-point sums but must
// not change the sound; figures that move beyond such reordering mean the
// chain sounds different.
#include "RenderTestSupport.h"
#include "Renderer.h"

#include "audioanalysis/AudioAnalysis.h"
#include "bench/processor_rtf/ChainConfigurations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace Vantrel::Render
{
namespace
{

struct SReference
{
    const char* mName;
    double mRmsDb;      // both channels, the whole excerpt
    double mCentroidHz; // left channel
};

// From a render of the chain before its speed work, with the tone engine's
// present voicing; a sound change that is meant updates them with the
// figures the failure prints.
constexpr SReference kReferences[] = {
    {"full-guitar", -24.07211, 202.222},
    {"full-preamp", -26.58721, 919.603},
};

struct SExcerpt
{
    std::vector<float> mLeft, mRight;
};

// The first seconds of the dense file at 48 kHz in configuration c, through
// the processor copied into temp.
SRenderOptions ExcerptOptions(const Vantrel::Bench::SConfiguration& c, const TestSupport::TempFolder& temp,
                              double seconds)
{
    const std::string parameters = temp / (std::string(c.mName) + ".txt");
    std::ofstream(parameters) << c.mParameters;
    SRenderOptions options;
    options.mInput = DENSE_MIDI_PATH;
    options.mParameterFile = parameters;
    options.mProcessorPath = temp / "libcorvanaProcessor.so";
    options.mSampleRate = 48000;
    options.mProgress = false;
    options.mTailSeconds = 0.5;
    options.mPrefixSeconds = seconds;
    return options;
}

SExcerpt RenderExcerpt(const Vantrel::Bench::SConfiguration& c, const TestSupport::TempFolder& temp)
{
    const SRenderOptions options = ExcerptOptions(c, temp, 2.0);
    SExcerpt excerpt;
    SRenderResult result;
    std::string error;
    const bool ok = Render(
        options,
        [&](const float* l, const float* r, int n)
        {
            excerpt.mLeft.insert(excerpt.mLeft.end(), l, l + n);
            excerpt.mRight.insert(excerpt.mRight.end(), r, r + n);
            return true;
        },
        result, error);
    EXPECT_TRUE(ok) << error;
    EXPECT_FALSE(result.mNonFinite);
    EXPECT_EQ(result.mClipped, 0);
    return excerpt;
}

double RmsDb(const SExcerpt& e)
{
    std::vector<float> both(e.mLeft);
    both.insert(both.end(), e.mRight.begin(), e.mRight.end());
    return 20.0 * std::log10(TestSupport::Analysis::Rms(both.data(), both.size()));
}

TEST(ChainReference, DenseExcerptKeepsItsLevelAndSpectrum)
{
    TestSupport::TempFolder temp;
    CopyProcessorLibraries(temp.Path());
    for (const auto& c : Vantrel::Bench::kConfigurations)
    {
        const SReference* reference = nullptr;
        for (const SReference& r : kReferences)
            if (std::string(r.mName) == c.mName)
                reference = &r;
        ASSERT_NE(reference, nullptr) << c.mName;
        const SExcerpt offline = RenderExcerpt(c, temp);
        ASSERT_GT(offline.mLeft.size(), 96000u) << c.mName;
        const double level = RmsDb(offline);
        const double centroid =
            TestSupport::Analysis::Centroid(offline.mLeft.data(), offline.mLeft.size(), 48000.0);
        // A residual 80 dB below the signal moves the level by under 0.001 dB.
        EXPECT_NEAR(level, reference->mRmsDb, 0.001) << c.mName;
        EXPECT_NEAR(centroid, reference->mCentroidHz, 1e-4 * reference->mCentroidHz) << c.mName;
        std::printf("%s: %.5f dBFS, centroid %.3f Hz\n", c.mName, level, centroid);
    }
}

// The chain in a host's audio callback: the real-time flag, 32-frame blocks
// at the pace of the audio clock. Past the first second (voices, lines and
// the convolution worker warmed up) no block may take a page fault (memory
// touched for the first time, as by an allocation) or a voluntary context
// switch (a wait on a lock or a sleep): either would put the block's time at
// the mercy of the system. Preemptions are the machine's and not checked.
// The chain's own faults and waits come back in every render; a busy machine
// now and then adds one of its own (seen in the first run of a freshly built
// program), so a configuration passes when one of two renders is clean.
struct SBlockCounts
{
    std::size_t mFaulted = 0;
    std::size_t mWaited = 0;
    std::size_t mFirst = 0;
    bool Clean() const { return mFaulted == 0 && mWaited == 0; }
};

SBlockCounts RenderRealtimeAndCount(const Vantrel::Bench::SConfiguration& c,
                                    const TestSupport::TempFolder& temp)
{
    SRenderOptions options = ExcerptOptions(c, temp, 1.5);
    options.mRealtime = true;
    options.mPaced = true;
    std::vector<double> cpu;
    std::vector<SBlockEvents> events;
    options.mBlockCpuSeconds = &cpu;
    options.mBlockEvents = &events;
    SRenderResult result;
    std::string error;
    SBlockCounts counts;
    const bool ok = Render(options, AudioSink(), result, error);
    EXPECT_TRUE(ok) << c.mName << ": " << error;
    EXPECT_FALSE(result.mNonFinite) << c.mName;
    EXPECT_GT(result.mPeakDb, -40.0) << c.mName;
    EXPECT_EQ(events.size(), cpu.size()) << c.mName;
    const std::size_t warmUp = 48000 / 32;
    EXPECT_GT(events.size(), 2 * warmUp) << c.mName;
    for (std::size_t k = warmUp; k < events.size(); ++k)
    {
        const bool bad = events[k].mFaults > 0 || events[k].mWaits > 0;
        if (bad && counts.Clean())
            counts.mFirst = k;
        counts.mFaulted += events[k].mFaults > 0;
        counts.mWaited += events[k].mWaits > 0;
    }
    return counts;
}

TEST(ChainRealtime, BlocksNeitherFaultNorWaitAfterTheWarmUp)
{
#if defined(CORVANA_SANITIZED_BUILD) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer runtimes map their shadow memory and allocate on their own";
#endif
    TestSupport::TempFolder temp;
    CopyProcessorLibraries(temp.Path());
    for (const auto& c : Vantrel::Bench::kConfigurations)
    {
        const SBlockCounts first = RenderRealtimeAndCount(c, temp);
        if (first.Clean())
            continue;
        std::printf("%s: %zu faulted and %zu waiting blocks (first at block %zu); rendering again\n", c.mName,
                    first.mFaulted, first.mWaited, first.mFirst);
        const SBlockCounts second = RenderRealtimeAndCount(c, temp);
        EXPECT_EQ(second.mFaulted, 0u) << c.mName << ": first at block " << second.mFirst;
        EXPECT_EQ(second.mWaited, 0u) << c.mName << ": first at block " << second.mFirst;
    }
}

} // namespace
} // namespace Vantrel::Render
