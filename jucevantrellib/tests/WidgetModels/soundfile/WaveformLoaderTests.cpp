/*
 * Checks that a file becomes either samples or a reason for refusal, and that a worker brings such
 * results to the message thread. LoadWaveform reads at once through a given handle.
 * WaveformLoadWorker reads in the background and posts its result to a PostQueue, whose Drain()
 * runs the delivery on the test's thread. A test that expects a result therefore calls WaitIdle()
 * before Drain(), and a result is delivered if its request is still the newest.
 */
#include "SampleFiles.h"

#include "jucevantrellib/WidgetModels/soundfile/WaveformLoader.h"
#include "testsupport/PostQueue.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Vantrel::SoundFile;
namespace Files = Vantrel::TestSupport::SampleFiles;
using Vantrel::TestSupport::PostQueue;
using Vantrel::TestSupport::TempFolder;

TEST(WaveformLoad, FilesGiveTheirChannelOrTheirReason)
{
    TempFolder folder;
    const std::string mono = folder / "mono.wav";
    Files::WriteTone(mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 48000);
    const std::string stereo = folder / "stereo.flac";
    Files::WriteTone(stereo, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100, 4410);
    const std::string four = folder / "four.wav";
    Files::WriteTone(four, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 48000, 100);
    const std::string empty = folder / "header-only.wav";
    // A header without samples is a valid file: it loads with zero frames and is not an error.
    Files::WriteTone(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 0);
    const std::string text = folder.WriteFile("notes.wav", "these are not samples");
    const std::string fifo = folder / "pipe.wav";
    // Nobody writes to this pipe, so a loader that opened it for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    SndFileHandle handle;
    SWaveformLoad load = LoadWaveform(handle, mono);
    ASSERT_TRUE(load.mLoaded);
    EXPECT_EQ(load.mFrames, 48000.0);
    EXPECT_EQ(load.mSampleRate, 48000.0);
    EXPECT_EQ(load.mSamples.size(), 48000u);
    EXPECT_NEAR(load.mSamples[10], 0.5 * std::sin(2.0 * M_PI * 440.0 * 10 / 48000), 1e-6);

    // A stereo file shows its second channel.
    load = LoadWaveform(handle, stereo);
    ASSERT_TRUE(load.mLoaded);
    EXPECT_EQ(load.mFrames, 4410.0);
    EXPECT_EQ(load.mSampleRate, 44100.0);
    // The second channel carries 660 Hz and the first 440 Hz, so the value shows which one was
    // kept.
    EXPECT_NEAR(load.mSamples[10], 0.5 * std::sin(2.0 * M_PI * 660.0 * 10 / 44100), 1e-4);

    load = LoadWaveform(handle, empty);
    EXPECT_TRUE(load.mLoaded);
    EXPECT_EQ(load.mFrames, 0.0);

    const struct
    {
        std::string path;
        std::string error;
    } refused[] = {
        {four, "4 channels, a display shows one or two"},
        {fifo, "not a regular file"},
        {folder.Path(), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"mono.wav", "relative path"},
    };
    for (const auto& c : refused)
    {
        load = LoadWaveform(handle, c.path);
        EXPECT_FALSE(load.mLoaded) << c.path;
        EXPECT_EQ(load.mError, c.error) << c.path;
        EXPECT_TRUE(load.mSamples.empty()) << c.path;
    }
    load = LoadWaveform(handle, text);
    EXPECT_FALSE(load.mLoaded);
    EXPECT_FALSE(load.mError.empty()) << "libsndfile's own text";

    // Beyond the display cap: refused with its reason, nothing kept.
    load = LoadWaveform(handle, mono, 1000);
    EXPECT_FALSE(load.mLoaded);
    EXPECT_EQ(load.mError, "sample too long to display");
    // The capacity is checked and not just the size: a refused load has to give its memory back.
    EXPECT_EQ(load.mSamples.capacity(), 0u);

    // A read whose abort flag is set stops before its first block.
    const std::atomic<bool> abort{true};
    load = LoadWaveform(handle, mono, SndFileHandle::kDisplayFrameCap, &abort);
    EXPECT_TRUE(load.mSamples.empty());
    EXPECT_EQ(load.mFrames, 0.0);
    std::vector<float> samples;
    ASSERT_TRUE(handle.Open(mono, SFM_READ, nullptr));
    // With a cap of INT64_MAX and no time limit, the flag is what makes this read incomplete.
    EXPECT_FALSE(handle.ReadAll(samples, samples, 0, INT64_MAX, &abort));
    EXPECT_TRUE(samples.empty());
}

TEST(WaveformLoad, LyingOrCutFilesHoldNoMoreThanTheirFrames)
{
    TempFolder folder;
    SndFileHandle handle;
    for (const auto& c : Files::LyingFiles())
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        Files::WriteTone(path, c.format, 1, 48000, 48000);
        c.patch(path);
        const SWaveformLoad load = LoadWaveform(handle, path);
        EXPECT_LE(load.mSamples.size(), 48000u);
        EXPECT_LT(load.mSamples.capacity(), 4u * 48000u);
        // The frame count must match the samples held, whatever the header claims. A refused file
        // holds none, so its count is 0.
        EXPECT_EQ(load.mFrames, static_cast<double>(load.mSamples.size()));
        if (!load.mLoaded)
        {
            EXPECT_TRUE(load.mSamples.empty());
        }
    }
}

TEST(WaveformLoadWorker, OnlyTheNewestRequestIsDelivered)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
    {
        paths.push_back(folder / ("tone" + std::to_string(i) + ".wav"));
        // Lengths of 1000, 2000, 3000 and 4000 frames let the count alone tell which file was
        // delivered.
        Files::WriteTone(paths.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1000 * (i + 1));
    }
    PostQueue queue;
    std::vector<SWaveformLoad> delivered;
    const std::thread::id messageThread = std::this_thread::get_id();
    bool deliveredElsewhere = false;
    // Declared after the queue and the captured variables, so it is destroyed first and its
    // callback does not outlive what it refers to.
    WaveformLoadWorker worker(queue.Poster(),
                              [&](SWaveformLoad&& load)
                              {
                                  deliveredElsewhere |= std::this_thread::get_id() != messageThread;
                                  delivered.push_back(std::move(load));
                              });

    // A burst of requests: whatever was read before the last request is
    // dropped; the last one arrives.
    for (const std::string& path : paths)
    {
        worker.Request(path);
    }
    worker.WaitIdle();
    queue.Drain();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].mPath, paths[3]);
    EXPECT_EQ(delivered[0].mFrames, 4000.0);
    EXPECT_EQ(delivered[0].mRequest, worker.GetNewestRequest());
    EXPECT_FALSE(deliveredElsewhere);

    // A result read and posted, then made stale by a newer request before
    // the message thread runs it, is dropped there.
    worker.Request(paths[0]);
    worker.WaitIdle();
    ASSERT_EQ(queue.Size(), 1u);
    // The first result is still in the queue because Drain() was held back. This request makes its
    // number stale, so the next Drain() adds one delivery, not two.
    worker.Request(paths[1]);
    worker.WaitIdle();
    queue.Drain();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].mPath, paths[1]);

    // Cancelled: nothing arrives.
    worker.Request(paths[2]);
    // The read may not have started, may be running or may be finished by now; a result that was
    // already posted must be dropped too.
    worker.Cancel();
    worker.WaitIdle();
    queue.Drain();
    EXPECT_EQ(delivered.size(), 2u);
}

TEST(WaveformLoadWorker, DestructionJoinsAndLaterPostsDoNothing)
{
    TempFolder folder;
    const std::string path = folder / "tone.wav";
    Files::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 5 * 48000);
    PostQueue queue;
    int delivered = 0;
    for (int round = 0; round < 20; ++round)
    {
        auto worker =
            std::make_unique<WaveformLoadWorker>(queue.Poster(), [&](SWaveformLoad&&) { ++delivered; });
        worker->Request(path);
        // Even rounds destroy the worker at once, odd ones after 2 ms, so that destruction meets
        // different stages of the read.
        if (round % 2 == 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker.reset();
        // Whatever the worker posted before it went finds no receiver.
        queue.Drain();
    }
    // The queue is drained only after the worker is gone, so a single delivery would mean that a
    // post outlived its receiver.
    EXPECT_EQ(delivered, 0);
}

TEST(WaveformLoadWorker, ManyRequestsWhileDelivering)
{
    TempFolder folder;
    const std::string a = folder / "a.wav";
    const std::string b = folder / "b.wav";
    Files::WriteTone(a, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    Files::WriteTone(b, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 1600);
    PostQueue queue;
    std::vector<uint64_t> requests;
    std::string last;
    WaveformLoadWorker worker(queue.Poster(),
                              [&](SWaveformLoad&& load)
                              {
                                  requests.push_back(load.mRequest);
                                  last = load.mPath;
                                  EXPECT_TRUE(load.mLoaded);
                                  EXPECT_EQ(load.mFrames, load.mPath == a ? 800.0 : 1600.0);
                              });
    for (int i = 0; i < 200; ++i)
    {
        worker.Request(i % 2 == 0 ? a : b);
        queue.Drain();
    }
    const uint64_t newest = worker.GetNewestRequest();
    // The last read may still be running after the loop, so the queue is drained until the newest
    // number arrives. That request is i = 199, which is odd and names b.wav.
    ASSERT_TRUE(queue.DrainUntil([&] { return !requests.empty() && requests.back() == newest; }));
    EXPECT_EQ(last, b);
    // Numbers may be missing, but an older result must not follow a newer one.
    EXPECT_TRUE(std::is_sorted(requests.begin(), requests.end()));
}

TEST(WaveformLoad, AMissingLibraryIsAReasonNotAThrow)
{
    TempFolder folder;
    const std::string path = folder / "tone.wav";
    Files::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    // With no candidates and a fallback that finds nothing, building the library throws.
    // LoadWaveform() has to turn that into a reason. The factory stays in force for the whole
    // process until it is reset below.
    SndFileLibrary::SetFactoryForTests(
        []
        { return SndFileLibrary::Create({}, [](Vantrel::WrapperLib::DynamicLibrary&) { return false; }); });
    SndFileHandle handle;
    SWaveformLoad load = LoadWaveform(handle, path);
    EXPECT_FALSE(load.mLoaded);
    EXPECT_EQ(load.mError, "ERROR : unable to find libsndfile folder");
    // The library appears: the next read finds it.
    SndFileLibrary::SetFactoryForTests(nullptr);
    // The handle that failed before is used again, so a failed load must leave it usable.
    load = LoadWaveform(handle, path);
    EXPECT_TRUE(load.mLoaded);
    EXPECT_EQ(load.mFrames, 800.0);
}
