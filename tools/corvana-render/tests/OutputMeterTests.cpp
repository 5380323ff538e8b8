// What both render modes do with each rendered block: the dropped start, the
// measurements and the end after half a second of silence.
#include "OutputMeter.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace Vantrel::Render
{
namespace
{

constexpr double kRate = 1000.0; // half a second is 500 frames

struct SMetered
{
    std::vector<float> mLeft;
    SRenderResult mResult;
    bool mDone = false;
};

// Feeds `signal` (the same on both channels) in blocks of `size`; a tail
// end at or after `silenceFrom` is set after the first block, the last frame
// is the signal's.
SMetered Meter(const std::vector<float>& signal, int size, int64_t dropped, int64_t silenceFrom,
               int64_t tailEnd = -1, std::size_t heldInMemory = HeldFrames::kDefaultMemoryFrames)
{
    SMetered out;
    const AudioSink sink = [&out](const float* left, const float*, int frames)
    {
        out.mLeft.insert(out.mLeft.end(), left, left + frames);
        return true;
    };
    OutputMeter meter(kRate, dropped, silenceFrom, int64_t(signal.size()), sink, false, heldInMemory);
    for (int64_t start = 0; start < int64_t(signal.size()) && !out.mDone; start += size)
    {
        const int frames = int(std::min<int64_t>(size, int64_t(signal.size()) - start));
        const float* block = signal.data() + start;
        if (start == 0 && tailEnd >= 0)
            meter.SetTail(tailEnd, int64_t(signal.size()));
        EXPECT_TRUE(meter.Take(start, block, block, frames, out.mResult));
        out.mDone = meter.Done();
    }
    EXPECT_TRUE(meter.Finish(out.mResult));
    return out;
}

TEST(OutputMeter, EndsAtTheSameSampleWhateverTheBlockSize)
{
    // Loud until frame 700 (a quiet gap inside it), then -100 dBFS.
    std::vector<float> signal(3000, 1e-5f);
    for (int i = 0; i < 700; ++i)
    {
        signal[size_t(i)] = (i >= 300 && i < 350) ? 0.0f : 0.5f * float(std::sin(0.1 * i));
    }
    signal[0] = 0.75f;
    // Dropped: 100 frames; silence counts from frame 200, so the gap at
    // 300..349 is too short and the end comes 500 frames after the last
    // loud sample.
    std::vector<float> lastLoud;
    for (int size : {1, 37, 64, 512, 4096})
    {
        SCOPED_TRACE(size);
        const SMetered m = Meter(signal, size, 100, 200);
        EXPECT_TRUE(m.mDone);
        int last = 699;
        while (std::fabs(signal[size_t(last)]) < float(std::pow(10.0, -90.0 / 20.0)))
        {
            --last;
        }
        ASSERT_EQ(m.mLeft.size(), size_t(last + 1 + 500 - 100));
        EXPECT_EQ(m.mLeft, std::vector<float>(signal.begin() + 100, signal.begin() + last + 1 + 500));
        EXPECT_NEAR(m.mResult.mAudioSeconds, double(m.mLeft.size()) / kRate, 1e-12);
        EXPECT_LT(m.mResult.mPeakDb, 20.0 * std::log10(0.75) - 0.5); // frame 0 was dropped
        EXPECT_FALSE(m.mResult.mNonFinite);
    }
}

TEST(OutputMeter, SilenceBeforeItsStartDoesNotCountAndBadSamplesAreFound)
{
    // Silent from the start: the half second counts from frame 200 only.
    const std::vector<float> quiet(2000, 0.0f);
    const SMetered m = Meter(quiet, 64, 0, 200);
    EXPECT_TRUE(m.mDone);
    EXPECT_EQ(m.mLeft.size(), 700u);
    EXPECT_EQ(m.mResult.mPeakDb, -300.0);

    std::vector<float> bad(1000, 0.1f);
    bad[10] = 1.5f;
    bad[20] = -1.0f;
    bad[30] = std::numeric_limits<float>::quiet_NaN();
    const SMetered b = Meter(bad, 128, 0, 5000);
    EXPECT_FALSE(b.mDone);
    EXPECT_TRUE(b.mResult.mNonFinite);
    EXPECT_EQ(b.mResult.mClipped, 4); // two samples, both channels
}

// A tail that has not passed keeps the render going through a quiet gap:
// an echo in it stays in the file, which then ends half a second after the
// echo; without one, the file ends where it did without a tail, and the
// quiet frames rendered meanwhile are neither written nor measured. A last
// frame inside the echo ends the file there, cut while it sounds.
TEST(OutputMeter, AQuietGapBeforeTheTailHasPassedEndsTheFileOnlyIfNoEchoFollows)
{
    // A burst at 0..99, an echo at 1500..1599 (-60 dBFS) after a gap of
    // -120 dBFS, then quiet; the file is over at frame 100.
    std::vector<float> signal(4000, 1e-6f);
    for (int i = 0; i < 100; ++i)
        signal[size_t(i)] = 0.5f;
    std::vector<float> withoutEcho = signal;
    for (int i = 1500; i < 1600; ++i)
        signal[size_t(i)] = 1e-3f;
    struct SCase
    {
        const char* mName;
        const std::vector<float>* mSignal;
        int64_t mTailEnd;
        size_t mFrames;
        bool mDone;
    };
    const SCase cases[] = {
        {"no tail: the gap ends the file", &signal, -1, 600, true},
        {"echo within the tail", &signal, 1800, 2100, true},
        {"tail ends in the gap", &signal, 1200, 600, true},
        {"no echo, long tail", &withoutEcho, 3000, 600, true},
        {"the last frame inside the echo", &signal, 100000, 4000, false},
    };
    for (const SCase& c : cases)
        for (int size : {1, 64, 700, 4096})
        {
            SCOPED_TRACE(std::string(c.mName) + " size " + std::to_string(size));
            std::vector<float> input = *c.mSignal;
            if (!c.mDone)
                input.resize(1550);
            const SMetered m = Meter(input, size, 0, 100, c.mTailEnd);
            EXPECT_EQ(m.mDone, c.mDone);
            ASSERT_EQ(m.mLeft.size(), c.mDone ? c.mFrames : input.size());
            EXPECT_TRUE(std::equal(m.mLeft.begin(), m.mLeft.end(), input.begin()));
            EXPECT_NEAR(m.mResult.mAudioSeconds, double(m.mLeft.size()) / kRate, 1e-12);
            double sum = 0.0;
            for (float v : m.mLeft)
                sum += 2.0 * double(v) * v;
            EXPECT_NEAR(m.mResult.mRmsDb, 20.0 * std::log10(std::sqrt(sum / (2.0 * double(m.mLeft.size())))),
                        1e-9);
        }
}

// The measures against a plain per-sample reckoning, on two different
// channels, in blocks of sizes that do and do not fill whole groups of four
// frames, with a dropped start inside a block: the peak and the clipped
// count are exact, the RMS equal to rounding, a NaN or infinity is found.
TEST(OutputMeter, MeasuresAsThePlainSumWhateverTheBlockSizeAndSkip)
{
    using L = std::numeric_limits<float>;
    struct SCase
    {
        const char* mName;
        int mAt;
        float mValue;
    };
    const SCase cases[] = {{"ordinary", 0, 0.0f},
                           {"full scale", 203, -1.0f},
                           {"just below", 206, 0.99999994f},
                           {"loud", 211, 3.5f},
                           {"NaN", 209, L::quiet_NaN()},
                           {"infinity", 207, -L::infinity()},
                           {"peak in the tail", 398, 0.9f}};
    for (const SCase& c : cases)
        for (int size : {1, 3, 4, 5, 32, 37})
            for (int64_t dropped : {0, 2, 13})
            {
                SCOPED_TRACE(std::string(c.mName) + " size " + std::to_string(size) + " dropped " +
                             std::to_string(dropped));
                std::vector<float> left(399), right(399);
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = 0.6f * float(std::sin(0.05 * double(i)));
                    right[i] = 0.3f * float(std::cos(0.11 * double(i)));
                }
                right[size_t(c.mAt)] = c.mValue;

                float peak = 0.0f;
                int64_t clipped = 0;
                double sum = 0.0;
                for (size_t i = size_t(dropped); i < left.size(); ++i)
                    for (float v : {std::fabs(left[i]), std::fabs(right[i])})
                    {
                        peak = std::max(peak, v);
                        clipped += v >= 1.0f;
                        sum += double(v) * v;
                    }
                const double frames = double(left.size()) - double(dropped);

                const AudioSink none; // the meter keeps a reference to its sink
                OutputMeter meter(kRate, dropped, 100000, int64_t(left.size()), none, false);
                SRenderResult result;
                for (int64_t start = 0; start < int64_t(left.size()); start += size)
                {
                    const int n = int(std::min<int64_t>(size, int64_t(left.size()) - start));
                    ASSERT_TRUE(meter.Take(start, left.data() + start, right.data() + start, n, result));
                }
                meter.Finish(result);
                EXPECT_EQ(result.mPeakDb, 20.0 * std::log10(double(peak)));
                EXPECT_EQ(result.mClipped, clipped);
                EXPECT_EQ(result.mNonFinite, !std::isfinite(sum));
                if (std::isfinite(sum))
                    EXPECT_NEAR(result.mRmsDb, 20.0 * std::log10(std::sqrt(sum / (2.0 * frames))), 1e-9);
            }
}

// A burst at 0..99, quiet (-120 dBFS) after it, an echo of 100 frames at
// -60 dBFS at `echoAt` where it is >= 0; the file is over at frame 100.
std::vector<float> BurstAndEcho(std::size_t length, int64_t echoAt)
{
    std::vector<float> signal(length, 1e-6f);
    for (std::size_t i = 0; i < 100; ++i)
        signal[i] = 0.5f;
    for (int64_t i = echoAt; echoAt >= 0 && i < echoAt + 100; ++i)
        signal[std::size_t(i)] = 1e-3f;
    return signal;
}

// Held frames past the memory's cap go to a file and come back from it: the
// file is the one an unbounded hold gives, whatever the block size and the
// cap (a cap of one frame, one that divides no block, a hold longer than a
// piece read back at once).
TEST(OutputMeter, AHoldPastItsMemoryGivesTheFileOfAnUnboundedHold)
{
    std::vector<int> everySize;
    for (int size = 1; size <= 8192; ++size)
        everySize.push_back(size);
    const std::vector<int> someSizes = {1, 2, 7, 64, 700, 8192};
    struct SCase
    {
        const char* mName;
        std::size_t mLength;
        int64_t mEchoAt;
        int64_t mTailEnd;
        std::size_t mHeldInMemory;
        const std::vector<int>* mSizes;
        std::size_t mFrames; // 0: not done, the whole signal
    };
    const SCase cases[] = {
        {"the sound comes back", 1600, 900, 1000, 64, &everySize, 1500},
        {"the end is found", 1600, -1, 1400, 64, &everySize, 600},
        {"the render ends before its end", 1600, -1, 100000, 64, &everySize, 0},
        {"the sound comes back, one frame in memory", 1600, 900, 1000, 1, &someSizes, 1500},
        {"the render ends before its end, one frame in memory", 1600, -1, 100000, 1, &someSizes, 0},
        {"the sound comes back, 7 frames in memory", 1600, 900, 1000, 7, &someSizes, 1500},
        {"the sound comes back after a long hold", 250000, 200000, 200500, 70001, &someSizes, 200600},
        {"the render ends before its end after a long hold", 250000, -1, 1000000, 70001, &someSizes, 0},
    };
    for (const SCase& c : cases)
    {
        const std::vector<float> signal = BurstAndEcho(c.mLength, c.mEchoAt);
        const std::size_t frames = c.mFrames ? c.mFrames : signal.size();
        for (int size : *c.mSizes)
        {
            SCOPED_TRACE(std::string(c.mName) + " size " + std::to_string(size));
            const SMetered m = Meter(signal, size, 0, 100, c.mTailEnd, c.mHeldInMemory);
            ASSERT_EQ(m.mDone, c.mFrames != 0);
            ASSERT_EQ(m.mLeft.size(), frames);
            ASSERT_TRUE(std::equal(m.mLeft.begin(), m.mLeft.end(), signal.begin()));
            ASSERT_NEAR(m.mResult.mAudioSeconds, double(frames) / kRate, 1e-12);
        }
    }
}

// The files this process holds open in `folder` (the hold's file has no
// name there) and their bytes.
int OpenFilesIn(const std::string& folder, int64_t& bytes)
{
    namespace fs = std::filesystem;
    int count = 0;
    bytes = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        const std::string target = fs::read_symlink(fd.path(), error).string();
        struct stat st = {};
        if (!error && target.rfind(folder + "/", 0) == 0 && stat(fd.path().c_str(), &st) == 0)
        {
            ++count;
            bytes += int64_t(st.st_size);
        }
    }
    return count;
}

// While the hold is past its memory, its older frames are in one file
// without a name in $TMPDIR; the file goes when the sound comes back and
// when the end is found.
TEST(OutputMeter, TheHoldsFileHasNoNameAndGoesWhenTheHoldEnds)
{
    const TestSupport::TempFolder temp;
    const std::string folder = temp.MakeFolder("spill");
    const TestSupport::ScopedEnvVar tmpdir("TMPDIR", folder);
    for (const int64_t echoAt : {int64_t(2000), int64_t(-1)})
    {
        SCOPED_TRACE(echoAt);
        const std::vector<float> signal = BurstAndEcho(4000, echoAt);
        std::vector<float> out;
        const AudioSink sink = [&out](const float* left, const float*, int frames)
        {
            out.insert(out.end(), left, left + frames);
            return true;
        };
        OutputMeter meter(kRate, 0, 100, int64_t(signal.size()), sink, false, 100);
        meter.SetTail(3000, int64_t(signal.size()));
        SRenderResult result;
        int64_t start = 0;
        for (; start < 2000; start += 50)
            ASSERT_TRUE(
                meter.Take(start, &signal[std::size_t(start)], &signal[std::size_t(start)], 50, result));
        // 1,400 frames held since frame 600: 1,300 of them in the file.
        int64_t bytes = 0;
        EXPECT_EQ(OpenFilesIn(folder, bytes), 1);
        EXPECT_EQ(bytes, 1300 * 8);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        for (; start < 4000 && !meter.Done(); start += 50)
            ASSERT_TRUE(
                meter.Take(start, &signal[std::size_t(start)], &signal[std::size_t(start)], 50, result));
        EXPECT_TRUE(meter.Done());
        EXPECT_EQ(OpenFilesIn(folder, bytes), 0);
        ASSERT_TRUE(meter.Finish(result));
        const std::size_t frames = echoAt < 0 ? 600 : 2600;
        ASSERT_EQ(out.size(), frames);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), signal.begin()));
    }
}

// Holds 200,000 quiet frames, 1,000 of them in memory, with $TMPDIR at
// `folder`: false with the reason once the file cannot take them.
bool HoldLong(const std::string& folder, std::string& error)
{
    const TestSupport::ScopedEnvVar tmpdir("TMPDIR", folder);
    const std::vector<float> signal = BurstAndEcho(200000, -1);
    const AudioSink sink = [](const float*, const float*, int) { return true; };
    OutputMeter meter(kRate, 0, 100, 400000, sink, false, 1000);
    meter.SetTail(400000, 400000);
    SRenderResult result;
    for (int64_t start = 0; start < int64_t(signal.size()); start += 4096)
    {
        const int frames = int(std::min<int64_t>(4096, int64_t(signal.size()) - start));
        if (!meter.Take(start, &signal[std::size_t(start)], &signal[std::size_t(start)], frames, result))
        {
            error = meter.Error();
            return false;
        }
    }
    return true;
}

// A folder that cannot take the file fails the hold with the folder and
// the system's reason.
TEST(OutputMeter, AHoldsFileThatCannotBeMadeFailsWithItsReason)
{
    const TestSupport::TempFolder temp;
    const std::string file = temp.WriteFile("a-file", "x");
    struct SCase
    {
        std::string mFolder;
        int mErrno;
    };
    const SCase cases[] = {{file, ENOTDIR}, {temp / "missing", ENOENT}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mFolder);
        std::string error;
        ASSERT_FALSE(HoldLong(c.mFolder, error));
        EXPECT_EQ(error, "cannot make a temporary file for the held quiet frames in " + c.mFolder + ": " +
                             std::strerror(c.mErrno));
    }
    std::string error;
    EXPECT_TRUE(HoldLong(temp.Path(), error)) << error;
}

TEST(OutputMeter, AFullFolderFailsTheHoldWithItsReason)
{
    const TestSupport::TempFolder temp;
    const std::string folder = temp.MakeFolder("small");
    // 1 MiB: the 200,000 frames take 1.6 MB.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "; needs root): the full-disk case is not run";
    std::string error;
    const bool held = HoldLong(folder, error);
    EXPECT_EQ(umount2(folder.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    ASSERT_FALSE(held);
    EXPECT_EQ(error, "cannot write the held quiet frames to a temporary file in " + folder + ": " +
                         std::strerror(ENOSPC));
}

} // namespace
} // namespace Vantrel::Render
