/*
 * Checks the decisions made before a sample is loaded: the text for each result code, the duration
 * limit, whether a path can be opened, and the names derived from it. The file checks write real
 * tones into a temporary folder and pass them through a sound-file handle, so they need
 * libsndfile. One test swaps the library factory, which is shared static state, and puts it back
 * before it ends.
 */
#include "SampleFiles.h"

#include "jucevantrellib/WidgetModels/soundfile/SampleLoaderLogic.h"
#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Vantrel::SoundFile;
namespace Files = Vantrel::TestSupport::SampleFiles;
using Vantrel::TestSupport::TempFolder;

TEST(SampleLoaderLogic, ResultTexts)
{
    EXPECT_EQ(GetSampleLoadResultText(0), "Success");
    EXPECT_EQ(GetSampleLoadResultText(9), "Empty sample");
    EXPECT_EQ(GetSampleLoadResultText(10), "Path to sample file is too long");
    EXPECT_EQ(GetSampleLoadResultText(11), "");
    EXPECT_TRUE(IsSampleLoadSuccess(0));
    // Code 9 has the text "Empty sample" and yet counts as a success, so a caller cannot take a
    // text other than "Success" as a sign of failure.
    EXPECT_TRUE(IsSampleLoadSuccess(9));
    EXPECT_FALSE(IsSampleLoadSuccess(1));
    EXPECT_FALSE(IsSampleLoadSuccess(10));
}

TEST(SampleLoaderLogic, DurationRule)
{
    // Whole milliseconds are compared: 48047 frames at 48000 Hz last 1000.98 ms, cut to 1000 and
    // accepted, while 48048 last exactly 1001 and exceed the limit. The last three rows concern
    // frames times 1000 in 64 bits: UINT64_MAX / 1000 frames still fit, and one more would
    // overflow, which counts as longer even without a maximum.
    const struct
    {
        int64_t frames;
        int64_t rate;
        uint64_t maxMs;
        bool longer;
    } cases[] = {
        {48047, 48000, 1000, false},
        {48048, 48000, 1000, true},
        {48000, 48000, 1000, false},
        {76800, 48000, 1500, true},
        {int64_t{1} << 40, 48000, kNoMaximumDuration, false},
        {static_cast<int64_t>(UINT64_MAX / 1000), 1, kNoMaximumDuration, false},
        {static_cast<int64_t>(UINT64_MAX / 1000) + 1, 1, kNoMaximumDuration, true},
        {INT64_MAX, 48000, kNoMaximumDuration, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsLongerThan(c.frames, c.rate, c.maxMs), c.longer) << c.frames << " / " << c.rate;
    }
}

TEST(SampleLoaderLogic, CheckBeforeLoading)
{
    TempFolder folder;
    const std::string good = folder / "one.wav";
    Files::WriteTone(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 48047);
    const std::string over = folder / "over.wav";
    Files::WriteTone(over, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 48048);
    const std::string long16 = folder / "long.wav";
    // 16000 frames at 10000 Hz last 1600 ms, above the 1500 ms limit used below. The message gives
    // the limit in whole seconds, so 1500 ms appears as 1.
    Files::WriteTone(long16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 10000, 16000);
    const std::string empty = folder / "empty.wav";
    Files::WriteTone(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 0);
    const std::string text = folder.WriteFile("text.wav", "not audio at all");
    const std::string fifo = folder / "pipe.wav";
    // Opening a pipe for reading normally blocks until a writer appears, so it has to be
    // recognised by its file type before any such open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const std::string open = "An error happened while opening the sample. ";
    const struct
    {
        std::string path;
        uint64_t maxMs;
        std::string message; // "*" = starts with the open error and libsndfile's text
    } cases[] = {
        {good, 1000, ""},
        {good, kNoMaximumDuration, ""},
        {over, 1000, "Sample is longer than 1 seconds "},
        {long16, 1500, "Sample is longer than 1 seconds "},
        {empty, kNoMaximumDuration, "*"},
        {text, kNoMaximumDuration, "*"},
        {fifo, kNoMaximumDuration, open + "not a regular file"},
        {folder.Path(), kNoMaximumDuration, open + "not a regular file"},
        {"/dev/null", kNoMaximumDuration, open + "not a regular file"},
        {"one.wav", kNoMaximumDuration, open + "relative path"},
    };
    // One handle serves all the cases, so each message must depend on its own path and not on what
    // an earlier case left behind.
    SndFileHandle handle;
    for (const auto& c : cases)
    {
        const std::string message = CheckSampleForLoading(handle, c.path, c.maxMs);
        if (c.message == "*")
        {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the size check then requires some library text after the prefix.
            EXPECT_EQ(message.rfind(open, 0), 0u) << c.path;
            EXPECT_GT(message.size(), open.size()) << c.path;
        }
        else
        {
            EXPECT_EQ(message, c.message) << c.path;
        }
    }
}

TEST(SampleLoaderLogic, MissingLibraryIsReportedNotThrown)
{
    TempFolder folder;
    const std::string good = folder / "one.wav";
    Files::WriteTone(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 100);
    // The substitute factory gets no folders and a loader that always fails, so no library can be
    // found. It is installed before the handle is used.
    SndFileLibrary::SetFactoryForTests(
        []
        { return SndFileLibrary::Create({}, [](Vantrel::WrapperLib::DynamicLibrary&) { return false; }); });
    SndFileHandle handle;
    EXPECT_EQ(CheckSampleForLoading(handle, good, kNoMaximumDuration),
              "An error happened while opening the sample. sound-file library unavailable: "
              "ERROR : unable to find libsndfile folder");
    // Passing nullptr brings back the normal factory. The same file then passes with a new handle,
    // which shows that the earlier message came from the library and not from the file.
    SndFileLibrary::SetFactoryForTests(nullptr);
    SndFileHandle retry;
    EXPECT_EQ(CheckSampleForLoading(retry, good, kNoMaximumDuration), "");
}

TEST(SampleLoaderLogic, NamesAndShortNameBlock)
{
    EXPECT_EQ(SampleFileName("/s/kick.01.wav"), "kick.01.wav");
    EXPECT_EQ(SampleFileStem("/s/kick.01.wav"), "kick.01");
    EXPECT_EQ(SampleFileName(""), "");
    EXPECT_EQ(SampleFileStem("/s/noext"), "noext");

    // The block has exactly the requested size: the stem is cut or filled up with zero bytes.
    // Cutting respects UTF-8: three two-byte characters in 5 bytes keep two of them, 4 bytes, plus
    // one zero. Expected values with zeros state their length, because a string built from a plain
    // literal would end at the first one.
    const struct
    {
        std::string path;
        size_t size;
        std::string block;
    } cases[] = {
        {"/s/longname123.wav", 8, "longname"},
        {"/s/kick.wav", 8, std::string("kick\0\0\0\0", 8)},
        {"C:\\s\\snare.aif", 5, "snare"},
        {"/s/dir/", 3, std::string("dir", 3)},
        {"/s/noext", 6, "noext" + std::string(1, '\0')},
        {"/s/.wav", 2, std::string(2, '\0')},
        {"/s/\xC3\xA9\xC3\xA9\xC3\xA9.wav", 5, "\xC3\xA9\xC3\xA9" + std::string(1, '\0')},
        {"/s/kick.wav", 0, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SampleShortNameBlock(c.path, c.size), c.block) << c.path;
    }
}
