// corvana-render through the VST 3 plug-in, run as a user runs it.

#include "RenderTestSupport.h"

#include "audioanalysis/AudioAnalysis.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::Render;
using Vantrel::TestSupport::Analysis::Fundamental;
using Vantrel::TestSupport::Analysis::Peak;
using Vantrel::TestSupport::Analysis::Rms;

// Decoded stereo audio with one vector per channel. ReadWav adds one sample to each per frame, so
// both have the same length and the tests take it from mLeft alone.
struct SWav
{
    int mRate = 0;
    std::vector<float> mLeft, mRight;
};

// Reads a whole file and splits its interleaved samples into the two channels of wav. It appends
// to the vectors, so wav must come in empty. It returns false and leaves wav untouched when the
// file does not open or is not stereo.
bool ReadWav(const std::string& path, SWav& wav)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2)
    {
        return false;
    }
    // libsndfile counts in frames, one sample per channel, and the check above has settled on two
    // channels: 100 frames need room for 200 floats.
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    wav.mRate = info.samplerate;
    for (size_t i = 0; i < frames.size(); i += 2)
    {
        wav.mLeft.push_back(frames[i]);
        wav.mRight.push_back(frames[i + 1]);
    }
    return true;
}

// Google Test calls SetUpTestSuite once, before the first test of the suite and so before the tool
// first starts. Each test then gets its own fixture object, with its own folder and a file count
// that begins at 0.
class RenderPluginMode : public ::testing::Test
{
protected:
    // The tool's plug-in writes its preferences: not into the real user's.
    static void SetUpTestSuite() { Vantrel::TestSupport::UsePrivateUserFolders(); }

    // Runs the tool through the shell and returns its exit status, or -1 when the pipe cannot be
    // opened or the shell did not exit normally. What the tool prints is appended to output, so a
    // caller that reuses a string for several runs must clear it in between.
    int Run(const std::string& arguments, std::string& output)
    {
        // The cd makes any relative file name land in the temporary folder, and && keeps the tool
        // from running elsewhere if that fails. The single quotes hold paths with spaces together,
        // so the paths must not contain a single quote. Redirecting stderr puts messages and
        // normal output into the one string the tests search.
        const std::string command = "cd '" + mTemp.Path() + "' && '" + CORVANA_RENDER_PROGRAM +
                                    "' --no-progress " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            return -1;
        }
        char buffer[4096];
        size_t n = 0;
        // The pipe is read to its end before pclose, because closing it earlier could stop a tool
        // that is still printing. The buffer has no terminating zero, hence the append with an
        // explicit length.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        {
            output.append(buffer, n);
        }
        const int status = pclose(pipe);
        // pclose returns a wait status, not an exit code, so it has to be unpacked before a test
        // can compare it with 1 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Renders to a float file, which keeps integer rounding out of the sample comparisons. A
    // failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value. The caller then gets an empty SWav, which is why many tests assert that mLeft is not
    // empty before they go on.
    SWav Render(const std::string& arguments)
    {
        std::string output;
        // The count gives each render of a test its own file, out0.wav and then out1.wav, so a
        // failed run cannot be mistaken for an earlier result.
        const std::string path = mTemp / ("out" + std::to_string(mCount++) + ".wav");
        EXPECT_EQ(Run("--format float " + arguments + " -o '" + path + "'", output), 0) << output;
        SWav wav;
        EXPECT_TRUE(ReadWav(path, wav)) << output;
        return wav;
    }

    // Binary mode keeps the bytes as they are. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before the tool opens it. Using a name again replaces
    // the file.
    std::string WriteMidiFile(const std::string& name, const Bytes& file)
    {
        const std::string path = mTemp / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return path;
    }

    // Notes only: the direct mode's defaults map no MIDI controller.
    std::string WriteNotesFile()
    {
        // The first number of each event is the delta in ticks from the event before. With 480
        // ticks to a quarter note of 500,000 microseconds, 240 ticks last 0.25 s. Three notes
        // enter one after another and overlap, then a single one follows, and the last release
        // falls at tick 2640, or 2.75 s.
        return WriteMidiFile(
            "notes.mid",
            Smf(0, 480,
                {Track({Tempo(0, 500000), Ev(0, {0x90, 60, 90}), Ev(240, {0x90, 64, 80}),
                        Ev(240, {0x90, 67, 100}), Ev(480, {0x80, 60, 0}), Ev(0, {0x80, 64, 0}),
                        Ev(480, {0x80, 67, 0}), Ev(240, {0x90, 72, 70}), Ev(960, {0x80, 72, 0})})}));
    }

    Vantrel::TestSupport::TempFolder mTemp;
    int mCount = 0;
};

// Energy of a - b at the best of a few lags, relative to a's, in dB.
double ResidualDb(const SWav& a, const SWav& b, int maxLag)
{
    // Starts above any residual a render could give, so the first lag tried replaces it.
    double best = 1e300;
    double signal = 0.0;
    // The two renders may differ in length, so only the part they share is compared.
    const size_t n = std::min(a.mLeft.size(), b.mLeft.size());
    for (size_t i = 0; i < n; ++i)
    {
        signal += double(a.mLeft[i]) * a.mLeft[i] + double(a.mRight[i]) * a.mRight[i];
    }
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double residual = 0.0;
        // Leaving out maxLag samples at both ends keeps j in range for every lag and gives each
        // lag the same number of terms. With 1000 samples and a maxLag of 64, i runs from 64 to
        // 935 and j stays within 0 to 999.
        for (size_t i = static_cast<size_t>(maxLag); i + static_cast<size_t>(maxLag) < n; ++i)
        {
            // The sum is done in a signed type because lag can be negative.
            const size_t j = static_cast<size_t>(static_cast<int64_t>(i) + lag);
            const double l = double(a.mLeft[i]) - b.mLeft[j];
            const double r = double(a.mRight[i]) - b.mRight[j];
            residual += l * l + r * r;
        }
        best = std::min(best, residual);
    }
    // The floor avoids a division by zero when a is silent. A result of -40 dB means a residual
    // with 1/10,000 of the energy, about 1% in amplitude. Identical inputs give minus infinity,
    // and so do inputs no longer than twice maxLag, where nothing is summed; the figure therefore
    // needs renders known to be longer than that.
    return 10.0 * std::log10(best / std::max(signal, 1e-30));
}

} // namespace

TEST_F(RenderPluginMode, DemoRendersAudiblyAtSmallAndLargeHostBlocks)
{
    const std::string demo = std::string("'") + CORVANA_DEMO_MIDI + "'";
    // The first render names the bundle, while the second leaves --plugin out, so the tool has to
    // find the plug-in by itself.
    const SWav small = Render("--plugin '" + std::string(CORVANA_BUNDLE_DIR) + "' --block 64 " + demo);
    const SWav large = Render("--block 4096 " + demo);
    ASSERT_FALSE(small.mLeft.empty());
    ASSERT_FALSE(large.mLeft.empty());
    // No -r is given, so this is the tool's default rate.
    EXPECT_EQ(small.mRate, 48000);
    EXPECT_GT(Peak(small.mLeft.data(), small.mLeft.size()), 0.01);
    EXPECT_GT(Peak(large.mLeft.data(), large.mLeft.size()), 0.01);
    // The render stops at the first silent half second, found block by block.
    const size_t common = std::min(small.mLeft.size(), large.mLeft.size());
    EXPECT_LE(std::max(small.mLeft.size(), large.mLeft.size()) - common, 4096u);
    // The demo is compared by overall level, with 6% allowed, and not sample by sample as the
    // notes-only file is in the next test.
    EXPECT_NEAR(Rms(small.mLeft.data(), common), Rms(large.mLeft.data(), common),
                0.06 * Rms(small.mLeft.data(), common));
}

TEST_F(RenderPluginMode, NotesRenderTheSameSamplesAtAnyHostBlockSize)
{
    const std::string path = WriteNotesFile();
    const SWav small = Render("--block 64 --tail 2 '" + path + "'");
    const SWav large = Render("--block 4096 --tail 2 '" + path + "'");
    ASSERT_FALSE(small.mLeft.empty());
    EXPECT_GT(Peak(small.mLeft.data(), small.mLeft.size()), 0.01);
    const size_t common = std::min(small.mLeft.size(), large.mLeft.size());
    // Tracks the largest single difference in either channel and not an average, so one wrong
    // sample at a block border is enough to fail the test.
    float difference = 0.0f;
    for (size_t i = 0; i < common; ++i)
    {
        difference = std::max(difference, std::fabs(small.mLeft[i] - large.mLeft[i]));
        difference = std::max(difference, std::fabs(small.mRight[i] - large.mRight[i]));
    }
    EXPECT_LE(difference, 1e-6f);
}

// At the default rate and at both ends of the processor's range, where the
// plug-in does not resample.
TEST_F(RenderPluginMode, NotesOnlyFileMatchesTheDirectMode)
{
    const std::string path = WriteNotesFile();
    // Each rate ends in a space because it is put directly before the next option. The empty one
    // leaves the default rate in force.
    for (const std::string rate : {"", "-r 11025 ", "-r 192000 "})
    {
        SCOPED_TRACE(rate);
        const SWav plugin = Render(rate + "--tail 2 '" + path + "'");
        const SWav direct = Render(rate + "--direct --processor '" + std::string(CORVANA_PROCESSOR_LIBRARY) +
                                   "' --tail 2 '" + path + "'");
        ASSERT_FALSE(plugin.mLeft.empty());
        ASSERT_FALSE(direct.mLeft.empty());
        EXPECT_EQ(plugin.mRate, direct.mRate);
        EXPECT_GT(Peak(plugin.mLeft.data(), plugin.mLeft.size()), 0.01);
        // The plug-in's output may be shifted by up to 64 samples either way, 1.3 ms at 48,000 Hz.
        // Only a shift is made up for: a gain error of 1% alone would already give -40 dB and
        // fail.
        EXPECT_LT(ResidualDb(direct, plugin, 64), -40.0);
    }
}

TEST_F(RenderPluginMode, ParameterFileSetsAParameterByNameThroughTheHostParameters)
{
    // One A4 of a second; "Tuning" maps 0..1 to 400..480 Hz for A4.
    const std::string path = WriteMidiFile(
        "a4.mid", Smf(0, 480, {Track({Tempo(0, 500000), Ev(0, {0x90, 69, 100}), Ev(960, {0x80, 69, 0})})}));
    // 0.65 of the 80 Hz range is 52 Hz, which added to 400 gives 452 Hz. The default of 0.5 gives
    // 440 Hz in the same way.
    const std::string parameters = mTemp.WriteFile("tuning.txt", "# A4 at 452 Hz\nTuning = 0.65\n");
    const SWav standard = Render("'" + path + "'");
    const SWav tuned = Render("-p '" + parameters + "' '" + path + "'");
    for (const SWav* wav : {&standard, &tuned})
    {
        // The pitch measurement below reads up to 0.6 s through a bare pointer with no length
        // check of its own. Asserting more than one second here keeps it inside the data.
        ASSERT_GT(wav->mLeft.size(), static_cast<size_t>(wav->mRate));
        EXPECT_GT(Peak(wav->mLeft.data(), wav->mLeft.size()), 0.01);
    }
    const auto pitch = [](const SWav& wav)
    {
        // The window starts at 0.1 s, past the onset, and lasts half a second, so it lies within
        // the one second the note is held. At 48,000 Hz it covers samples 4,800 to 28,799.
        const size_t from = static_cast<size_t>(wav.mRate / 10);
        return Fundamental(wav.mLeft.data() + from, static_cast<size_t>(wav.mRate / 2), wav.mRate, 200.0,
                           1000.0);
    };
    // The two accepted ranges, 435.6 to 444.4 Hz here and 447.5 to 456.5 Hz below, do not overlap,
    // so a tuning line without effect cannot pass.
    EXPECT_NEAR(pitch(standard), 440.0, 4.4);
    EXPECT_NEAR(pitch(tuned), 452.0, 4.5);

    std::string output;
    const std::string unknown = mTemp.WriteFile("unknown.txt", "No Such Parameter = 0.5\n");
    // A non-zero result could also come from a tool that failed to run, so the next line checks
    // that the message names the refused parameter.
    EXPECT_NE(Run("-p '" + unknown + "' '" + path + "' -o '" + (mTemp / "x.wav") + "'", output), 0);
    EXPECT_NE(output.find("No Such Parameter"), std::string::npos) << output;
}

TEST_F(RenderPluginMode, MissingBundleIsAClearError)
{
    std::string output;
    EXPECT_EQ(Run("--plugin '" + std::string(mTemp / "None.vst3") + "' '" + CORVANA_DEMO_MIDI + "'", output),
              1);
    EXPECT_NE(output.find("no plug-in bundle at"), std::string::npos) << output;
    output.clear();
    // A block size of 0 is refused as a bad option value, with status 2, whereas the missing
    // bundle above ends with status 1.
    EXPECT_EQ(Run("--block 0 '" + std::string(CORVANA_DEMO_MIDI) + "'", output), 2);
}

namespace
{

// Note events on `channels` channels, every key, all at the first tick.
Bytes NotesAtOneTick(int channels, bool released)
{
    // Yields 128 events per channel, or twice that when released: 12 channels with releases make
    // 3,072, and 16 without make 2,048. The channel goes into the low four bits of the status
    // byte, so channels must not exceed 16. Each release directly follows its own note-on, and
    // every delta is 0, so the caller's next event counts from the same tick.
    Bytes events;
    for (int channel = 0; channel < channels; ++channel)
    {
        for (int note = 0; note < 128; ++note)
        {
            const Bytes on = Ev(0, {uint8_t(0x90 | channel), uint8_t(note), 90});
            events.insert(events.end(), on.begin(), on.end());
            if (released)
            {
                const Bytes off = Ev(0, {uint8_t(0x80 | channel), uint8_t(note), 0});
                events.insert(events.end(), off.begin(), off.end());
            }
        }
    }
    return events;
}

} // namespace

// Files whose blocks carry more events than the plug-in takes in one of its
// blocks render as in the direct mode: nothing is dropped on the way, so the
// held notes' releases and the pedal's lift at the end arrive.
TEST_F(RenderPluginMode, EventHeavyAndPedalFilesRenderAsInTheDirectMode)
{
    struct SCase
    {
        const char* mName;
        Bytes mFile;
    };
    // These files set no tempo, so the MIDI default of 120 quarter notes a minute applies and 480
    // ticks last half a second. The volume message in the second file places an event half a
    // second after the notes, which get no note-off. In the third, the pedal lifts at tick 480,
    // and the bend value 0x50 << 7 is 10,240, or 2,048 above the centre of 8,192.
    const std::vector<SCase> cases = {
        {"3,072 note events at one tick, then a chord",
         Smf(0, 480,
             {Track({NotesAtOneTick(12, true), Ev(240, {0x90, 60, 100}), Ev(0, {0x90, 64, 100}),
                     Ev(480, {0x80, 60, 0}), Ev(0, {0x80, 64, 0})})})},
        {"2,048 notes held with the pedal down to the end",
         Smf(0, 480, {Track({Ev(0, {0xB0, 64, 127}), NotesAtOneTick(16, false), Ev(480, {0xB0, 7, 100})})})},
        {"notes released under the pedal, a bend, the pedal lifted",
         Smf(0, 480,
             {Track({Ev(0, {0xB0, 64, 127}), Ev(0, {0x90, 57, 100}), Ev(0, {0x90, 64, 90}),
                     Ev(120, {0x80, 57, 0}), Ev(0, {0x80, 64, 0}), Ev(120, {0xE0, 0x00, 0x50}),
                     Ev(240, {0xB0, 64, 0}), Ev(480, {0x90, 69, 80}), Ev(480, {0x80, 69, 0})})})},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = WriteMidiFile("case.mid", c.mFile);
        const SWav plugin = Render("'" + path + "'");
        const SWav direct =
            Render("--direct --processor '" + std::string(CORVANA_PROCESSOR_LIBRARY) + "' '" + path + "'");
        ASSERT_FALSE(plugin.mLeft.empty());
        ASSERT_FALSE(direct.mLeft.empty());
        // A level check on the direct render is enough, because the residual below ties the
        // plug-in's render to it.
        EXPECT_GT(Peak(direct.mLeft.data(), direct.mLeft.size()), 0.01);
        // Both stop at the same first silent half second, long before the
        // 8 s limit.
        EXPECT_EQ(plugin.mLeft.size(), direct.mLeft.size());
        // Two renders cut off by the time limit would also have equal lengths, so this shows that
        // the silence ended them.
        EXPECT_LT(direct.mLeft.size(), static_cast<size_t>(7 * direct.mRate));
        // No shift is allowed here, unlike in the notes-only comparison. With a maxLag of 0 the
        // sum covers every sample of both renders.
        EXPECT_LT(ResidualDb(direct, plugin, 0), -40.0);
    }
}

// Bad input: the exit status and what the tool says, the path and the cause.
TEST_F(RenderPluginMode, MessagesNameThePathAndTheCause)
{
    const std::string midi = WriteNotesFile();
    const std::string folder = mTemp / "a-folder";
    std::filesystem::create_directories(folder);
    // A MIDI header chunk takes 14 bytes: the tag, a four-byte length and six bytes of data. This
    // one announces six but ends after two, at 10 bytes in all.
    const std::string shortFile = WriteMidiFile("short.mid", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});
    // A UTF-8 byte order mark comes before the name. The case below expects status 0, so it must
    // not be taken as part of the name.
    const std::string bom = mTemp.WriteFile("bom.txt", "\xEF\xBB\xBFTuning = 0.5\n");
    // The explicit length of 7 leaves the newline out, so the line ends with the file. The
    // expected message shows the three unprintable bytes as escapes, not raw.
    const std::string junk = mTemp.WriteFile("junk.txt", std::string("\x01\xFE\x7F = 1\n", 7));
    const std::string pedals = mTemp.WriteFile("pedals.txt", "Macro 4 = 0.5\nSustain = 1\n");
    const std::string numeric = mTemp.WriteFile("numeric.txt", "3 = 0.5\n");
    const std::string out = " -o '" + (mTemp / "m.wav") + "'";
    struct SCase
    {
        std::string mArguments;
        int mExit;
        std::string mSays;
    };
    // mSays only has to occur somewhere in the output. An empty one is found at position 0, so
    // those cases test the exit status alone.
    const std::vector<SCase> cases = {
        {"-p '" + folder + "' '" + midi + "'" + out, 1, folder + ": is a folder, not a parameter file"},
        {"'" + folder + "'" + out, 1, folder + ": is a folder, not a MIDI file"},
        {"'" + shortFile + "'" + out, 1, shortFile + ": truncated header (10 bytes"},
        {"-p '" + bom + "' '" + midi + "'" + out, 0, ""},
        {"-p '" + junk + "' '" + midi + "'" + out, 1, "junk.txt:1: unknown parameter '\\x01\\xfe\\x7f'"},
        {"-p '" + pedals + "' '" + midi + "'" + out, 0, ""},
        {"-p '" + numeric + "' '" + midi + "'" + out, 0, "numeric.txt:1: a numeric id is the processor's id"},
        {"--plugin '" + std::string(CORVANA_BUNDLE_DIR) + "/' '" + midi + "'" + out, 0, ""},
        {"--help", 0, "usage: corvana-render"},
        {"-r abc '" + midi + "'", 2, "sample rate 'abc'"},
        // The plug-in's range, in whole hertz.
        {"-r 11025 '" + midi + "'" + out, 0, "at 11025 Hz"},
        {"-r 192000 '" + midi + "'" + out, 0, "at 192000 Hz"},
        {"-r 11024 '" + midi + "'" + out, 2,
         "sample rate '11024' is not a whole number of hertz in 11025..192000"},
        {"-r 192001 '" + midi + "'" + out, 2, "sample rate '192001' is not a whole number"},
        {"-r 384000 '" + midi + "'" + out, 2, "sample rate '384000' is not a whole number"},
        {"-r 44100.5 '" + midi + "'" + out, 2, "sample rate '44100.5' is not a whole number"},
        // An empty value names no file: nothing is written.
        {"-o '' '" + midi + "'", 2, "-o needs a file"},
        {"-p '' '" + midi + "'" + out, 2, "-p needs a file"},
        {"--processor '' '" + midi + "'" + out, 2, "--processor needs a file"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mArguments);
        std::string output;
        EXPECT_EQ(Run(c.mArguments, output), c.mExit) << output;
        EXPECT_NE(output.find(c.mSays), std::string::npos) << output;
    }
    // This is the input's name with a .wav ending. The folder is both where the input lies and
    // where Run starts the tool, so a default output name from the cases without a usable -o would
    // show up here.
    EXPECT_FALSE(std::filesystem::exists(mTemp / "notes.wav"));
#ifdef CORVANA_HOST_PROGRAM
    // Each case holds one expected text, so --help appears twice to check two parts of the same
    // output.
    const std::vector<SCase> host = {
        {"--help", 0, "usage: corvana-host"},
        {"--seconds abc", 2, "--seconds 'abc' is not a number"},
        {"--rate 48k", 2, "--rate '48k' is not a whole number of hertz in 11025..192000"},
        {"--rate 11024", 2, "--rate '11024' is not a whole number"},
        {"--rate 192001", 2, "--rate '192001' is not a whole number"},
        {"--rate 8000", 2, "--rate '8000' is not a whole number"},
        {"--rate 384000", 2, "--rate '384000' is not a whole number"},
        {"--rate 44100.5", 2, "--rate '44100.5' is not a whole number"},
        {"--rate ''", 2, "--rate '' is not a whole number"},
        {"--help", 0, "--rate HZ: the sample rate in whole hertz, 11025..192000"},
    };
    for (const SCase& c : host)
    {
        SCOPED_TRACE(c.mArguments);
        const ToolRun::SRun run =
            ToolRun::Shell("'" + std::string(CORVANA_HOST_PROGRAM) + "' " + c.mArguments);
        EXPECT_EQ(run.mExit, c.mExit) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mSays), std::string::npos) << run.mOutput;
    }
#endif
}

// --list-parameters prints parameter-file lines that the same mode reads
// back, each setting at the value the mode starts from: read back, the list
// renders the same samples as no parameter file. The controller helpers of
// the plug-in mode hold no setting (setting one sends its controller), so
// they are comments that say so.
TEST_F(RenderPluginMode, ParameterListsReadBackInBothModes)
{
    const std::string midi = WriteNotesFile();
    const std::string direct = "--direct --processor '" + std::string(CORVANA_PROCESSOR_LIBRARY) + "' ";
    // name -> (value, steps) of the lines a list sets.
    std::vector<std::map<std::string, std::pair<double, int>>> values;
    // The order matters: the comparison after the loop takes values[0] as the plug-in's list and
    // values[1] as the direct mode's. The plug-in mode is the empty string because it needs no
    // option.
    for (const std::string& mode : {std::string(), direct})
    {
        SCOPED_TRACE(mode.empty() ? "plug-in mode" : "direct mode");
        const ToolRun::SRun listed =
            ToolRun::Shell("'" + std::string(CORVANA_RENDER_PROGRAM) + "' " + mode + "--list-parameters");
        ASSERT_EQ(listed.mExit, 0) << listed.mOutput;
        EXPECT_NE(listed.mOutput.find("Tuning = 0.5"), std::string::npos);
        // The leading newline ties the match to the start of a line, so helpers printed behind a #
        // are not caught.
        EXPECT_EQ(listed.mOutput.find("\nMIDI CC helper"), std::string::npos);
        if (mode.empty())
            EXPECT_NE(listed.mOutput.find("\n# MIDI CC helper 74 [1]: continuous, 0..1, sends controller 74 "
                                          "on MIDI channel 1"),
                      std::string::npos);
        const std::string list = mTemp.WriteFile("list.txt", listed.mOutput);
        // The map is added before any line is read, so each mode has its entry even if no line
        // qualifies.
        values.emplace_back();
        std::istringstream lines(listed.mOutput);
        for (std::string line; std::getline(lines, line);)
        {
            // Splits a setting line into name, value and step count. For a line such as "X = 0.5
            // # id 7, 4 steps", the name ends at the first " = " and the value is read three
            // characters later. The count is read after the last comma before " steps", giving 4.
            // A line without " steps" is stored with 0, which marks a continuous parameter.
            // Comments and lines without an id are passed over.
            const size_t equals = line.find(" = ");
            const size_t steps = line.find(" steps");
            if (line.empty() || line[0] == '#' || equals == std::string::npos ||
                line.find("# id ") == std::string::npos)
                continue;
            const size_t count = line.rfind(", ", steps);
            values.back()[line.substr(0, equals)] = {
                std::atof(line.c_str() + equals + 3),
                steps == std::string::npos ? 0 : std::atoi(line.c_str() + count + 2)};
        }
        std::string output;
        const std::string readBack = mTemp / "read-back.wav";
        // Run is called directly because the messages are checked below, which Render does not
        // hand back. The format and tail options must match those of the plain render, or the
        // samples could not be equal.
        EXPECT_EQ(Run(mode + "--format float --tail 2 -p '" + list + "' '" + midi + "' -o '" + readBack + "'",
                      output),
                  0)
            << output;
        // Reading the list back must neither set a parameter twice nor send a controller, or the
        // sound could differ from the default.
        EXPECT_EQ(output.find("already set"), std::string::npos) << output;
        EXPECT_EQ(output.find(" sends "), std::string::npos) << output;
        const SWav plain = Render(mode + "--tail 2 '" + midi + "'");
        SWav read;
        ASSERT_TRUE(ReadWav(readBack, read)) << output;
        EXPECT_GT(Peak(plain.mLeft.data(), plain.mLeft.size()), 0.01);
        // Whole vectors are compared with no tolerance, so the lengths must agree as well.
        EXPECT_EQ(plain.mLeft, read.mLeft);
        EXPECT_EQ(plain.mRight, read.mRight);
    }
    // The plug-in's initial sound is the direct mode's first block, for every
    // parameter both reach (a stepped one: the same step).
    ASSERT_EQ(values.size(), 2u);
    // Counts the names found in both lists. Without the final check on it, lists with no name in
    // common would pass with nothing compared.
    size_t common = 0;
    for (const auto& [name, plugin] : values[0])
    {
        const auto found = values[1].find(name);
        if (found == values[1].end())
            continue;
        ++common;
        // Turns a value from 0 to 1 into a step index. With 4 steps, 0.5 gives 2, and 1.0 would
        // give 4 but is held to the last index, 3. The two modes may thus list different values
        // for one step: 0.5 and 0.6 both give 2.
        const auto step = [](double v, int count)
        { return std::min(count - 1, static_cast<int>(v * count)); };
        if (plugin.second > 0)
            EXPECT_EQ(step(plugin.first, plugin.second), step(found->second.first, found->second.second))
                << name;
        else
            EXPECT_NEAR(plugin.first, found->second.first, 1e-6) << name;
    }
    EXPECT_GT(common, 60u);
}

// One vocabulary: a line names the processor's parameter by its name or id
// (pedals and bend among them) and sets the same value in both modes (the
// renders agree); an action is refused in both; the plug-in's own host
// parameters (macros) and the host's names of the pedals are reachable in the
// plug-in mode, its commands are refused, and a processor setting the
// plug-in keeps to itself is refused there with the reason.
TEST_F(RenderPluginMode, ParameterLinesMeanTheSameInBothModes)
{
    const std::string midi = WriteNotesFile();
    const std::string direct = "--direct --processor '" + std::string(CORVANA_PROCESSOR_LIBRARY) + "' ";
    struct SCase
    {
        const char* mLine;
        int mPluginExit;
        int mDirectExit;
        const char* mPluginSays;
    };
    // The two numbers are the exit statuses expected in plug-in mode and in direct mode. The text
    // is looked for in the plug-in mode's output only, and an empty one matches any output.
    const std::vector<SCase> cases = {
        {"Tuning = 0.65", 0, 0, ""},
        {"3 = 0.65", 0, 0, "a numeric id is the processor's id"},
        {"Chorus On/Off = step 1", 0, 0, ""},
        {"86 = 1", 1, 1, "is an action, not a setting"},
        {"Sustain Pedal = 1", 0, 0, ""},
        {"0 = 1", 0, 0, ""},
        {"Volume pedal = 0.5", 0, 0, ""},
        {"Pitch-bend = 0.6", 0, 0, ""},
        {"Macro 4 = 0.5", 0, 1, ""},
        {"Sustain = 1", 0, 1, ""},
        {"Next Preset = 1", 1, 1, "is a command of the plug-in"},
        {"Keyboard Model = step 1", 1, 0, "has no host parameter in plug-in mode"},
        {"MIDI CC helper 74 [2] = 0.5", 0, 1,
         "line.txt:1: 'MIDI CC helper 74 [2]' sends controller 74 on MIDI channel 2, at the value set"},
        {"MIDI CC helper 129 [16] = 0.5", 0, 1, "sends pitch bend on MIDI channel 16"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLine);
        const std::string file = mTemp.WriteFile("line.txt", std::string(c.mLine) + "\n");
        std::string pluginSays, directSays;
        const std::string plugin = mTemp / "plugin.wav";
        const std::string direct2 = mTemp / "direct.wav";
        // Both output names are used again for each case. Stopping at an unexpected status keeps a
        // file left by an earlier line from being compared as this line's render.
        ASSERT_EQ(Run("--format float -p '" + file + "' '" + midi + "' -o '" + plugin + "'", pluginSays),
                  c.mPluginExit)
            << pluginSays;
        EXPECT_NE(pluginSays.find(c.mPluginSays), std::string::npos) << pluginSays;
        ASSERT_EQ(
            Run(direct + "--format float -p '" + file + "' '" + midi + "' -o '" + direct2 + "'", directSays),
            c.mDirectExit)
            << directSays;
        // Only a line that both modes accept leaves two renders to compare.
        if (c.mPluginExit == 0 && c.mDirectExit == 0)
        {
            SWav a, b;
            ASSERT_TRUE(ReadWav(plugin, a));
            ASSERT_TRUE(ReadWav(direct2, b));
            // The direct render is the reference, so the residual is measured against its energy,
            // with the same 64-sample shift allowed as for the notes-only file.
            EXPECT_LT(ResidualDb(b, a, 64), -40.0);
        }
    }
}
