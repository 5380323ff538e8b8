// corvana-render as a user runs it: the built program beside a copy of the
// processor library and the tone engine, on MIDI files built as bytes here.
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel::Render
{
namespace
{

namespace fs = std::filesystem;

using ToolRun::ReadWav;
using ToolRun::SRun;
using ToolRun::SWav;

// An installed layout: bin/corvana-render, lib/ with both libraries; the
// tool's direct mode (the plug-in mode has tests of its own).
class Tool : public ::testing::Test
{
protected:
    // Each test gets a fixture of its own, so a test may delete or add files in this layout
    // without affecting the others. The permissions call replaces the copied mode, so the program
    // can run whatever mode its source has.
    void SetUp() override
    {
        fs::create_directories(mRoot / "bin");
        fs::create_directories(mRoot / "lib");
        fs::copy_file(CORVANA_RENDER_PROGRAM, mRoot / "bin/corvana-render");
        fs::permissions(mRoot / "bin/corvana-render", fs::perms::owner_all);
        CopyProcessorLibraries(mRoot / "lib");
    }

    // The command enters the temporary folder first, so bare names such as one.mid resolve there.
    // LD_LIBRARY_PATH is removed so that the caller's environment cannot supply libraries in place
    // of those in lib/. The arguments reach the shell unquoted: a test can pass '' as an empty
    // value, and a path with spaces needs its own quotes.
    SRun Run(const std::string& arguments)
    {
        const std::string command = "cd '" + mTemp.Path() + "' && env -u LD_LIBRARY_PATH '" +
                                    (mRoot / "bin/corvana-render").string() + "' --direct --no-progress " +
                                    arguments;
        return ToolRun::Shell(command);
    }

    // Replaces a file of the same name, so loops can reuse one name. The unnamed stream is
    // destroyed at the end of its statement, which closes the file before the tool opens it.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = mTemp / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    TestSupport::TempFolder mTemp;
    // Must stay declared after mTemp, since members are constructed in declaration order.
    fs::path mRoot{mTemp / "install"};
};

// The first frame where either channel is not exactly zero, or -1 for silence. Both channels must
// have the same length.
int64_t FirstSound(const SWav& wav)
{
    for (size_t i = 0; i < wav.mLeft.size(); ++i)
        if (wav.mLeft[i] != 0.0f || wav.mRight[i] != 0.0f)
            return static_cast<int64_t>(i);
    return -1;
}

TEST_F(Tool, DemoRendersAudiblyAndRepeatably)
{
    for (int rate : {44100, 48000})
    {
        SCOPED_TRACE(rate);
        const std::string args =
            "--format float -r " + std::to_string(rate) + " '" + CORVANA_DEMO_MIDI + "' -o ";
        const SRun first = Run(args + "a.wav");
        ASSERT_EQ(first.mExit, 0) << first.mOutput;
        EXPECT_NE(first.mOutput.find(mTemp / "a.wav"), std::string::npos) << first.mOutput;
        const SRun second = Run(args + "b.wav");
        ASSERT_EQ(second.mExit, 0) << second.mOutput;
        SWav a, b;
        ASSERT_TRUE(ReadWav(mTemp / "a.wav", a));
        ASSERT_TRUE(ReadWav(mTemp / "b.wav", b));
        EXPECT_EQ(a.mRate, rate);
        EXPECT_GT(a.mLeft.size(), static_cast<size_t>(30 * rate));
        double peak = 0.0, sum = 0.0;
        for (size_t i = 0; i < a.mLeft.size(); ++i)
        {
            // fmax ignores a NaN argument, so a NaN sample would not show in the peak; hence the
            // check before it.
            ASSERT_TRUE(std::isfinite(a.mLeft[i]) && std::isfinite(a.mRight[i]));
            peak = std::fmax(peak, std::fmax(std::fabs(a.mLeft[i]), std::fabs(a.mRight[i])));
            sum += double(a.mLeft[i]) * a.mLeft[i] + double(a.mRight[i]) * a.mRight[i];
        }
        const double rms = std::sqrt(sum / (2.0 * double(a.mLeft.size())));
        // -20 dB is an amplitude of 0.1 and -45 dB one of about 0.0056. A silent file gives
        // log10(0), minus infinity, and fails both.
        EXPECT_GT(20 * std::log10(peak), -20.0);
        EXPECT_GT(20 * std::log10(rms), -45.0);
        EXPECT_LT(peak, 1.0);
        EXPECT_EQ(a.mLeft, b.mLeft);
        EXPECT_EQ(a.mRight, b.mRight);
    }
}

// Files whose one note lands in a known 32-frame block at 48 kHz (the
// pre-roll is dropped, so frame 0 of the file is time 0).
TEST_F(Tool, MidiFixturesLandInTheirBlocks)
{
    struct SCase
    {
        const char* mName;
        Bytes mFile;
        // Time of the first note on whose velocity is not 0; a note on with velocity 0 counts as a
        // note off and must stay silent.
        double mSeconds;
    };
    const Bytes on = {0x90, 69, 100}, off = {0x80, 69, 64};
    // Ev's first argument is in ticks since the previous event. At MIDI's default tempo of 500000
    // microseconds a quarter, 480 ticks of division 480 last 0.5 s. The tempo change case takes 96
    // ticks at 1 s a quarter, then 192 at 0.25 s: 1 + 0.5 = 1.5 s. In division 0xE728, 0xE7 is -25
    // and 0x28 is 40, so 1000 ticks make a second.
    const std::vector<SCase> cases = {
        {"format 0", Smf(0, 480, {Track({Ev(480, on), Ev(480, off)})}), 0.5},
        {"format 1, tempo track",
         Smf(1, 480, {Track({Tempo(0, 250000)}), Track({Ev(960, on), Ev(480, off)})}), 0.5},
        {"running status",
         Smf(0, 480, {Track({Ev(240, {0x90, 60, 0}), Ev(240, {69, 100}), Ev(480, {69, 0})})}), 0.5},
        {"tempo change",
         Smf(0, 96,
             {Track(
                 {Tempo(0, 1000000), Ev(96, {0xB0, 7, 100}), Tempo(0, 250000), Ev(192, on), Ev(96, off)})}),
         1.5},
        {"SMPTE 25 fps, 40 ticks", Smf(0, 0xE728, {Track({Ev(500, on), Ev(500, off)})}), 0.5},
        {"note on with velocity 0 ends the note",
         Smf(0, 480, {Track({Ev(0, {0x90, 50, 0}), Ev(960, on), Ev(480, {0x90, 69, 0})})}), 1.0},
        {"pedal and bend packets",
         Smf(0, 480,
             {Track({Ev(0, {0xB0, 64, 127}), Ev(0, {0xE0, 0, 64}), Ev(480, on), Ev(480, {0xB0, 64, 0}),
                     Ev(0, off)})}),
         0.5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string input = Write("fixture.mid", c.mFile);
        const SRun run = Run("--format float --tail 1 fixture.mid -o fixture.wav");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        SWav wav;
        ASSERT_TRUE(ReadWav(mTemp / "fixture.wav", wav));
        // No -r is passed, so 48000 stands for the tool's default rate. For 0.5 s the expected
        // frame is 24000, in block 750.
        const int64_t expected = std::llround(c.mSeconds * 48000.0);
        // Integer division lets the sound begin up to 31 frames into its block. A silent file
        // gives -1 / 32 = 0, which matches no case, as the earliest expected block is 750.
        EXPECT_EQ(FirstSound(wav) / 32, expected / 32);
    }
}

TEST_F(Tool, HeldNotesAndPedalAreReleasedAtTheEnd)
{
    // The pedal stays down and the note is never released: the tool lets go
    // at the end, so the render stops long before the 30 s tail limit.
    Write("held.mid",
          Smf(0, 480, {Track({Ev(0, {0xB0, 64, 127}), Ev(0, {0x90, 60, 100}), Ev(480, {0xB0, 7, 1})})}));
    const SRun run = Run("--format float --tail 30 held.mid -o held.wav");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    SWav wav;
    ASSERT_TRUE(ReadWav(mTemp / "held.wav", wav));
    // The last event is at 0.5 s, so a full tail would give about 30.5 s, or 1464000 frames,
    // against a bound of 960000.
    EXPECT_LT(wav.mLeft.size(), static_cast<size_t>(20 * 48000));
    EXPECT_GT(FirstSound(wav), -1);
    // The automatic tail counts from the release at the end: the same file.
    const SRun automatic = Run("--format float held.mid -o auto.wav");
    ASSERT_EQ(automatic.mExit, 0) << automatic.mOutput;
    SWav autoWav;
    ASSERT_TRUE(ReadWav(mTemp / "auto.wav", autoWav));
    EXPECT_EQ(autoWav.mLeft, wav.mLeft);
    EXPECT_EQ(autoWav.mRight, wav.mRight);
}

TEST_F(Tool, MalformedFilesFailWithoutOutput)
{
    struct SCase
    {
        const char* mName;
        Bytes mFile;
        const char* mReason;
    };
    const Bytes goodTrack = Track({Ev(0, {0x90, 60, 100})});
    Bytes truncated = Smf(0, 480, {goodTrack});
    // Cuts bytes after the chunk length was fixed, so the track declares more than the file holds.
    truncated.resize(truncated.size() - 3);
    // Each case breaks one rule. The first misspells the chunk name in an otherwise valid header,
    // and the second declares 0x1000, or 4096, track bytes where none follow. The long VLQ has a
    // correct chunk length of 8, five delta bytes and a three-byte note on, so what is wrong is
    // the fifth delta byte: the format allows four.
    const std::vector<SCase> cases = {
        {"header", Bytes{'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, ""},
        {"chunk longer than the file", Cat({Header(0, 1, 480), Bytes{'M', 'T', 'r', 'k', 0, 0, 0x10, 0}}),
         ""},
        {"truncated track", truncated, ""},
        {"long VLQ",
         Smf(0, 480, {Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}}), ""},
        {"running status without a status", Smf(0, 480, {Track({Ev(0, {60, 100})})}), ""},
        {"data byte with bit 7", Smf(0, 480, {Track({Ev(0, {0x90, 0xC0, 100})})}), ""},
        {"division 0", Smf(0, 0, {goodTrack}), ""},
        {"tempo 0", Smf(0, 480, {Track({Tempo(0, 0), Ev(0, {0x90, 60, 100})})}), ""},
        {"format 2", Smf(2, 480, {goodTrack}), ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Clears output from an earlier case, so the last check of the loop speaks of this run. A
        // missing file is no error for remove.
        fs::remove(mTemp / "bad.wav");
        Write("bad.mid", c.mFile);
        const SRun run = Run("bad.mid -o bad.wav");
        // Exit 1 is a failed render; a wrong command line gives 2, as the options test below
        // expects.
        EXPECT_EQ(run.mExit, 1) << run.mOutput;
        EXPECT_NE(run.mOutput.find("corvana-render: error: "), std::string::npos) << run.mOutput;
        EXPECT_NE(run.mOutput.find("bad.mid: "), std::string::npos) << run.mOutput;
        EXPECT_NE(run.mOutput.find("(byte offset "), std::string::npos) << run.mOutput;
        EXPECT_FALSE(fs::exists(mTemp / "bad.wav"));
    }
    // A failed render never replaces an existing file.
    Write("keep.wav", Bytes{1, 2, 3});
    const SRun run = Run("bad.mid -o keep.wav");
    EXPECT_EQ(run.mExit, 1);
    EXPECT_EQ(fs::file_size(mTemp / "keep.wav"), 3u);
}

TEST_F(Tool, ParameterFilesAndOptions)
{
    Write("one.mid", Smf(0, 480, {Track({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0})})}));
    struct SCase
    {
        const char* mName;
        std::string mText;
        int mExit;
        const char* mSays;
    };
    const std::vector<SCase> cases = {
        {"unknown name", "No Such Parameter = 0.5\n", 1, "params.txt:1"},
        {"value above 1", "# comment\nTuning = 1.5\n", 1, "params.txt:2"},
        {"bad step", "Keyboard Model = step 7\n", 1, "params.txt:1"},
        {"an action id", "86 = 1\n", 1, "params.txt:1"},
        {"the other action id", "85 = 1\n", 1, "params.txt:1"},
        {"preset loading", "106 = 1\n", 1, "params.txt:1"},
        {"duplicate: last wins with a warning", "Tuning = 0.4\nTuning = 0.5\n", 0, "params.txt:2"},
        {"ids and steps", "3 = 0.5\nKeyboard Model = step 1\n", 0, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Write("params.txt", Bytes(c.mText.begin(), c.mText.end()));
        const SRun run = Run("-p params.txt one.mid -o p.wav");
        EXPECT_EQ(run.mExit, c.mExit) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mSays), std::string::npos) << run.mOutput;
    }

    struct SOption
    {
        std::string mArguments;
        int mExit;
    };
    // 2 is a wrong command line, 1 an input that cannot be read. 11024 and 192001 lie just outside
    // the accepted range, whose ends 11025 and 192000 are rendered further down. A rate must be
    // written as a whole number: even 48000.0 is refused. The last entry has no -o, and its output
    // is expected as one.wav.
    const std::vector<SOption> options = {
        {"", 2},
        {"-r 8000 one.mid", 2},
        {"-r 250000 one.mid", 2},
        {"-r 11024 one.mid", 2},
        {"-r 192001 one.mid", 2},
        {"-r 352800 one.mid", 2},
        {"-r 44100.5 one.mid", 2},
        {"-r 48000.0 one.mid", 2},
        {"-r '' one.mid", 2},
        // An empty value (an unset variable in a script) names no file.
        {"-o '' one.mid", 2},
        {"-p '' one.mid -o p.wav", 2},
        {"--processor '' one.mid -o p.wav", 2},
        {"--format pcm32 one.mid", 2},
        {"--bogus one.mid", 2},
        {"one.mid one.mid", 2},
        {"missing.mid", 1},
        {"-h", 0},
        {"--version", 0},
        {"-r 11025 --format pcm16 one.mid -o low.wav", 0},
        {"-r 192000 one.mid -o high.wav", 0},
        {"--realtime one.mid -o rt.wav", 0},
        {"one.mid", 0},
    };
    const auto files = [this]
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(mTemp.Path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    for (const SOption& o : options)
    {
        // Taken afresh for each option, because the successful renders add files.
        const std::set<std::string> before = files();
        const SRun run = Run(o.mArguments);
        EXPECT_EQ(run.mExit, o.mExit) << o.mArguments << "\n" << run.mOutput;
        // A usage error writes nothing.
        if (o.mExit == 2)
            EXPECT_EQ(files(), before) << o.mArguments;
    }
    EXPECT_TRUE(fs::exists(mTemp / "one.wav"));
    for (const auto& [name, rate] : {std::pair<const char*, int>{"low.wav", 11025}, {"high.wav", 192000}})
    {
        SWav wav;
        ASSERT_TRUE(ReadWav(mTemp / name, wav)) << name;
        EXPECT_EQ(wav.mRate, rate);
    }
}

TEST_F(Tool, LoaderFailuresAreReported)
{
    Write("one.mid", Smf(0, 480, {Track({Ev(0, {0x90, 60, 100})})}));
    fs::remove(mRoot / "lib/libtoneengine.so");
    const SRun run = Run("one.mid -o x.wav");
    EXPECT_EQ(run.mExit, 1);
    EXPECT_NE(run.mOutput.find("libtoneengine.so"), std::string::npos) << run.mOutput;
    EXPECT_FALSE(fs::exists(mTemp / "x.wav"));
    const SRun other = Run("--processor /nonexistent/libx.so one.mid -o x.wav");
    EXPECT_EQ(other.mExit, 1);
    // A library without the entry point.
    fs::create_directories(mTemp / "noentry");
    CopyProcessorLibraries(mTemp / "noentry", true);
    const SRun noEntry = Run("--processor '" + (mTemp / "noentry/libtoneengine.so") + "' one.mid -o x.wav");
    EXPECT_EQ(noEntry.mExit, 1);
    EXPECT_NE(noEntry.mOutput.find("GetProcessorFactory"), std::string::npos) << noEntry.mOutput;
    EXPECT_FALSE(fs::exists(mTemp / "x.wav"));
}

// The options table of docs/render.md names the options --help prints, no
// more and no fewer.
TEST_F(Tool, DocumentedOptionsAreTheOnesHelpPrints)
{
    // Collects the option names in a text. A hyphen starts one at the beginning or after a space,
    // backquote or comma, so the hyphen in "pre-roll" is passed over.
    const auto options = [](const std::string& text)
    {
        std::set<std::string> found;
        for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1))
        {
            const bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '`' || text[at - 1] == ',';
            std::size_t end = at;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            // A letter must follow the one or two hyphens: "--help" is kept, "-20" and "---" are
            // not. The test on end comes first so that text[at + 1] lies inside the string.
            if (starts && end > at + 1 &&
                std::isalpha(static_cast<unsigned char>(text[at + 1 + (text[at + 1] == '-')])))
                found.insert(text.substr(at, end - at));
            at = end;
        }
        return found;
    };
    const SRun help = Run("--help");
    ASSERT_EQ(help.mExit, 0) << help.mOutput;
    std::set<std::string> printed;
    std::istringstream lines(help.mOutput);
    // The names end at the next double space. Cutting there keeps an option mentioned in a
    // description out of the set.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  -", 0) == 0)
            for (const std::string& o : options(line.substr(0, line.find("  ", 2))))
                printed.insert(o);

    std::ifstream doc(RENDER_DOC);
    ASSERT_TRUE(doc) << RENDER_DOC;
    std::set<std::string> documented;
    bool inTable = false;
    for (std::string line; std::getline(doc, line);)
    {
        // The header must match exactly to open the table, and the first line that is neither
        // separator nor row ends it. From a row just the first cell is scanned, since the others
        // may mention further options.
        if (line == "| option | meaning | default |")
            inTable = true;
        else if (inTable && line.rfind("| `", 0) != 0 && line.rfind("|---", 0) != 0)
            break;
        else if (inTable && line.rfind("| `", 0) == 0)
            for (const std::string& o : options(line.substr(2, line.find(" | ", 2) - 2)))
                documented.insert(o);
    }
    // Two empty sets would compare equal, so some known options are required before the
    // comparison.
    for (const char* o : {"-o", "-h", "--help", "--version", "--plugin", "--list-parameters"})
        EXPECT_EQ(printed.count(o), 1u) << o;
    EXPECT_EQ(printed, documented);
}

} // namespace
} // namespace Vantrel::Render
