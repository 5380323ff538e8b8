// The end of a render as a user meets it, in the mode this file is built
// for: the tool's file against a long reference rendered through the
// processor host with the same first block, over effect settings whose
// sound outlasts the last event (echoes, reverb, feedback).
#include "ParameterFile.h"
#include "ProcessorHost.h"
#include "RenderTestSupport.h"
#include "Renderer.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Render
{
namespace
{

namespace fs = std::filesystem;
using ToolRun::ReadWav;
using ToolRun::SRun;
using ToolRun::SWav;

#ifdef CORVANA_TAIL_PLUGIN_MODE
constexpr bool kPluginMode = true;
#else
constexpr bool kPluginMode = false;
#endif

// A low rate: the echoes and their decay are the same, the renders short.
constexpr int kRate = 11025;
const float kSilence = float(std::pow(10.0, -90.0 / 20.0));
constexpr double kNoteSeconds = 0.05;
constexpr double kEndSeconds = 0.5; // end of track: the last event
constexpr double kReferenceSeconds = 30.0;

// Seconds between the delay's echoes at a "Delay Time" value: the knob's
// square curve, then the bucket line's span and the swept line's centre.
double EchoSeconds(float knob)
{
    const float cell = MappingTools::PolynomialPotardMapping(2.0f).Map(knob);
    return double(cell) * dsp::AnalogDelay::kDelaySpan + dsp::AnalogDelay::kDelayMin +
           dsp::AnalogDelay::kModCentre;
}

float PeakOf(const std::vector<float>& left, const std::vector<float>& right, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min({to, left.size(), right.size()}); ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak;
}

class TailRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CopyProcessorLibraries(mTemp.Path());
        // Note 60 for 50 ms, end of track at 0.5 s (480 ticks a quarter, 120 bpm).
        mTemp.WriteFile("note.mid", ToText(Smf(0, 480,
                                               {Track({Ev(0, {0x90, 60, 100}), Ev(48, {0x80, 60, 0}),
                                                       Ev(432, {0xFF, 0x01, 0x00})})})));
    }

    static std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    SRun Run(const std::string& settings, const std::string& extra)
    {
        return ToolRun::Shell(Command(settings, kRate, "out.wav") + " " + extra);
    }

    // The tool's command line in the folder, from `cd` to its output.
    std::string Command(const std::string& settings, int rate, const std::string& output)
    {
        mTemp.WriteFile("settings.txt", settings);
        std::string command = "cd '" + mTemp.Path() + "' && '" + CORVANA_RENDER_PROGRAM + "' --no-progress ";
#ifdef CORVANA_TAIL_PLUGIN_MODE
        command += "--plugin '" CORVANA_BUNDLE_DIR "' ";
#else
        command += "--processor '" + (mTemp / "libcorvanaProcessor.so") + "' ";
#endif
        return command + "-r " + std::to_string(rate) + " --format float -p settings.txt note.mid -o " +
               output;
    }

    // The processor host with the tool's first block (the built-in defaults,
    // every other setting at 0, then `settings`), the note after the
    // pre-roll, rendered for `seconds`; the pre-roll dropped.
    void Reference(const std::string& settings, std::vector<float>& left, std::vector<float>& right,
                   int rate = kRate, double seconds = kReferenceSeconds)
    {
        ProcessorHost host;
        ASSERT_TRUE(host.Load(mTemp / "libcorvanaProcessor.so") && host.Start(rate, false)) << host.Error();
        std::vector<SParamEntry> entries;
        for (size_t i = 0; i < host.ParamInfos().size(); ++i)
            entries.push_back({host.ParamIds()[i], host.ParamInfos()[i].mName, host.ParamInfos()[i].mValuesNb,
                               IsActionParameter(host.ParamIds()[i])});
        std::map<int, float> values = ParseParameterText(kDefaultParameterText, "defaults", entries, nullptr);
        for (const SParamEntry& e : entries)
            if (!e.mAction)
                values.emplace(e.mId, 0.0f);
        for (const auto& [id, value] : ParseParameterText(settings, "settings", entries, nullptr))
            values[id] = value;

        const int64_t preRoll = std::llround(0.25 * rate);
        const int64_t noteOff = preRoll + std::llround(kNoteSeconds * rate);
        const int64_t total = preRoll + std::llround(seconds * rate);
        std::vector<float> l(ProcessorHost::kHostBlock), r(ProcessorHost::kHostBlock);
        for (int64_t start = 0; start < total; start += ProcessorHost::kHostBlock)
        {
            const int n = int(std::min<int64_t>(ProcessorHost::kHostBlock, total - start));
            if (start == 0)
                for (const auto& [id, value] : values)
                    host.AddParameter(0, uint32_t(id), value);
            for (const auto& [at, status] : {std::pair{preRoll, 0x90}, std::pair{noteOff, 0x80}})
                if (at >= start && at < start + n)
                    host.AddMidi(int(at - start), uint8_t(status), 60, status == 0x90 ? 100 : 0);
            ASSERT_TRUE(host.RenderHostBlock(l.data(), r.data(), n)) << host.Error();
            for (int i = 0; i < n; ++i)
                if (start + i >= preRoll)
                {
                    left.push_back(l[size_t(i)]);
                    right.push_back(r[size_t(i)]);
                }
        }
    }

    TestSupport::TempFolder mTemp;
};

struct SCase
{
    const char* mName;
    std::string mSettings;
    bool mDirectOnly;   // sets what the plug-in keeps to itself
    float mDelayKnob;   // > 0: the echoes at the delay's own times are in the file
    double mCapSeconds; // > 0: an explicit --tail that cuts a tail that never dies away
};

TEST_F(TailRender, TheFileHoldsTheTailAndEndsWhereTheReferenceFallsSilent)
{
    const std::string delay = "Delay On/Off = step 1\nDelay Feedback = 0.5\n";
    const std::vector<SCase> cases = {
        {"everything off", "", false, 0.0f, 0.0},
        {"long delay, half wet", delay + "Delay Time = 1\nDelay Mix = 0.5\n", false, 1.0f, 0.0},
        {"long delay, fully wet", delay + "Delay Time = 1\nDelay Mix = 1\n", false, 1.0f, 0.0},
        {"short delay, high feedback, fully wet",
         "Delay On/Off = step 1\nDelay Time = 0.1\nDelay Feedback = 0.7\nDelay Mix = 1\n", false, 0.1f, 0.0},
        {"spring reverb", "Guitar Amp On = step 1\nGuitar Amp Reverb = 1\nGuitar Amp Volume = 0.5\n", false,
         0.0f, 0.0},
        {"flanger at its largest feedback",
         "FX in slot 2 = step 0\nFlanger On/Off = step 1\nFlanger Res = 1\nFlanger Depth = 1\n", true, 0.0f,
         0.0},
        {"chorus", "Chorus On/Off = step 1\nChorus Mix = 1\nChorus Delay = 1\nChorus Stereo Width = 1\n",
         false, 0.0f, 0.0},
        {"phaser at its largest feedback, cut by --tail",
         "Phaser On/Off = step 1\nPhaser Feedback = 1\nPhaser Depth = 1\n", false, 0.0f, 2.0},
    };
    for (const SCase& c : cases)
    {
        if (kPluginMode && c.mDirectOnly)
            continue;
        SCOPED_TRACE(c.mName);
        const SRun run =
            Run(c.mSettings, c.mCapSeconds > 0.0 ? "--tail " + std::to_string(c.mCapSeconds) : "");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        SWav wav;
        ASSERT_TRUE(ReadWav(mTemp / "out.wav", wav)) << run.mOutput;
        std::vector<float> left, right;
        Reference(c.mSettings, left, right);
        ASSERT_LE(wav.mLeft.size(), left.size());
        const size_t n = wav.mLeft.size();
        EXPECT_TRUE(std::equal(wav.mLeft.begin(), wav.mLeft.end(), left.begin()) &&
                    std::equal(wav.mRight.begin(), wav.mRight.end(), right.begin()))
            << "the file is not the reference's first " << n << " frames";
        const size_t end = size_t(std::llround(kEndSeconds * kRate));
        ASSERT_GE(n, end);
        const bool warned = run.mOutput.find("still above -90 dBFS") != std::string::npos;
        if (c.mCapSeconds > 0.0)
        {
            // Cut at the cap while it still sounds, and said so.
            EXPECT_EQ(n, end + size_t(std::llround(c.mCapSeconds * kRate)));
            EXPECT_TRUE(warned) << run.mOutput;
            EXPECT_GE(PeakOf(left, right, n - 64, n), kSilence);
            continue;
        }
        EXPECT_FALSE(warned) << run.mOutput;
        // Half a second below -90 dBFS at its end, and nothing louder after.
        const size_t half = size_t(std::llround(0.5 * kRate));
        EXPECT_LT(PeakOf(left, right, n - half, n), kSilence);
        EXPECT_LT(PeakOf(left, right, n, left.size()), kSilence) << "sound after the file's end";
        if (c.mDelayKnob > 0.0f)
        {
            // The first echoes, where the delay's time mapping puts them:
            // louder than the gap before each.
            const double echo = EchoSeconds(c.mDelayKnob);
            for (int k = 1; k <= 3; ++k)
            {
                SCOPED_TRACE(k);
                const size_t at = size_t(std::llround(k * echo * kRate));
                const size_t gap = size_t(std::llround(std::min(0.4, 0.5 * echo) * kRate));
                ASSERT_LT(at + gap, n);
                const float sound = PeakOf(wav.mLeft, wav.mRight, at, at + gap / 2);
                EXPECT_GT(sound, 10.0f * kSilence);
                if (echo > 1.0)
                {
                    EXPECT_GT(sound, 10.0f * PeakOf(wav.mLeft, wav.mRight, at - gap, at - gap / 4));
                }
            }
        }
    }
}

// Auto waits for the settings' tail; an explicit --tail stays the hard cap,
// and a cut that leaves sound says so after the summary (exit 0).
TEST_F(TailRender, AnExplicitTailCapsTheEchoes)
{
    const std::string settings =
        "Delay On/Off = step 1\nDelay Time = 1\nDelay Feedback = 0.5\nDelay Mix = 1\n";
    const SRun capped = Run(settings, "--tail 1");
    ASSERT_EQ(capped.mExit, 0) << capped.mOutput;
    SWav wav;
    ASSERT_TRUE(ReadWav(mTemp / "out.wav", wav));
    // The first echo comes 1.6 s after the note: a cap 1 s after the last
    // event falls in the silent gap before it, so the file ends half a
    // second after the last event, without a warning.
    const size_t end = size_t(std::llround(kEndSeconds * kRate));
    EXPECT_EQ(wav.mLeft.size(), end + size_t(std::llround(0.5 * kRate)));
    EXPECT_EQ(capped.mOutput.find("still above -90 dBFS"), std::string::npos) << capped.mOutput;
    // A cap in the first echo cuts it.
    const SRun cut = Run(settings, "--tail 1.2");
    ASSERT_EQ(cut.mExit, 0) << cut.mOutput;
    ASSERT_TRUE(ReadWav(mTemp / "out.wav", wav));
    EXPECT_EQ(wav.mLeft.size(), end + size_t(std::llround(1.2 * kRate)));
    const size_t summary = cut.mOutput.find("out.wav:");
    const size_t warning = cut.mOutput.find("warning: the render stops 1.2 s after the last event (--tail)");
    ASSERT_NE(warning, std::string::npos) << cut.mOutput;
    EXPECT_LT(summary, warning);
    EXPECT_NE(cut.mOutput.find("the settings' tail is ", warning), std::string::npos);
}

// The delay's feedback at 0.7 at 48 kHz: the echoes die away by about 13 s,
// while the settings' tail is a bound of about 245 s, so the quiet frames
// held until it has passed outgrow the memory the meter keeps them in.
class LooseTailRender : public TailRender
{
protected:
    void SetUp() override
    {
#if defined(CORVANA_SANITIZED_BUILD) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP()
            << "renders of four minutes at 48 kHz, too slow under a sanitizer: run in the Release tree";
#endif
        TailRender::SetUp();
    }

    static constexpr int kLooseRate = 48000;
    const std::string mSettings =
        "Delay On/Off = step 1\nDelay Time = 0.6\nDelay Feedback = 0.7\nDelay Mix = 0.5\n";

    // The reference for 30 s, cut half a second after its last sample at or
    // above -90 dBFS.
    void CutReference(std::vector<float>& left, std::vector<float>& right)
    {
        Reference(mSettings, left, right, kLooseRate, 30.0);
        size_t last = left.size();
        while (last > 0 && std::fabs(left[last - 1]) < kSilence && std::fabs(right[last - 1]) < kSilence)
            --last;
        ASSERT_LT(last + kLooseRate, left.size()) << "the reference has not died away";
        ASSERT_GT(last, size_t(10 * kLooseRate)) << "the echoes end early";
        left.resize(last + kLooseRate / 2);
        right.resize(left.size());
    }

    // Runs the tool with the audio to `output`: "file" (out.wav), "FIFO"
    // (its reader's copy in from-fifo.wav) or "standard output"
    // (stdout.wav); `environment` (shell commands) goes before it. Answers the file
    // that holds what was written.
    std::string RenderTo(const std::string& output, const std::string& environment, SRun& run)
    {
        if (output == "file")
        {
            run = ToolRun::Shell(environment + Command(mSettings, kLooseRate, "out.wav"));
            return mTemp / "out.wav";
        }
        if (output == "standard output")
        {
            run =
                ToolRun::Shell("{ " + environment + Command(mSettings, kLooseRate, "-") + " > stdout.wav; }");
            return mTemp / "stdout.wav";
        }
        const std::string fifo = mTemp / "fifo.wav";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::thread reader(
            [&]
            {
                std::ifstream in(fifo, std::ios::binary);
                std::ofstream(mTemp / "from-fifo.wav", std::ios::binary) << in.rdbuf();
            });
        run = ToolRun::Shell(environment + Command(mSettings, kLooseRate, "fifo.wav"));
        if (!std::filesystem::exists(mTemp / "from-fifo.wav"))
            std::ofstream(fifo).put('x'); // lets the reader go where the tool never opened the FIFO
        reader.join();
        std::filesystem::remove(fifo);
        return mTemp / "from-fifo.wav";
    }
};

TEST_F(LooseTailRender, EveryOutputEndsHalfASecondAfterTheLastLoudSample)
{
    std::vector<float> left, right;
    CutReference(left, right);
    for (const char* output : {"file", "FIFO", "standard output"})
    {
        SCOPED_TRACE(output);
        SRun run;
        const std::string path = RenderTo(output, "", run);
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_EQ(run.mOutput.find("warning"), std::string::npos) << run.mOutput;
        SWav wav;
        ASSERT_TRUE(ReadWav(path, wav)) << run.mOutput;
        ASSERT_EQ(wav.mLeft.size(), left.size()) << "seconds: " << double(wav.mLeft.size()) / kLooseRate;
        EXPECT_TRUE(wav.mLeft == left && wav.mRight == right) << "the file is not the reference's start";
    }
}

// A hold whose file cannot be made fails the render with its reason: a file
// output keeps its old version and leaves no temporary file; a stream ends
// after what was written before (the file's whole sound here).
TEST_F(LooseTailRender, AHoldThatCannotSpillFailsTheRender)
{
    std::vector<float> left, right;
    CutReference(left, right);
    const std::string notAFolder = mTemp.WriteFile("not-a-folder", "");
    for (const char* output : {"file", "standard output"})
    {
        SCOPED_TRACE(output);
        mTemp.WriteFile("out.wav", "the old version");
        SRun run;
        const std::string path = RenderTo(output, "export TMPDIR='" + notAFolder + "'; ", run);
        EXPECT_EQ(run.mExit, 1) << run.mOutput;
        EXPECT_NE(run.mOutput.find("corvana-render: error: cannot make a temporary file for the held quiet "
                                   "frames in " +
                                   notAFolder + ": Not a directory\n"),
                  std::string::npos)
            << run.mOutput;
        EXPECT_EQ(TestSupport::TempFolder::ReadFile(mTemp / "out.wav"), "the old version");
        for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file left: " << entry.path();
        if (std::string(output) == "standard output")
        {
            SWav wav;
            ASSERT_TRUE(ReadWav(path, wav)) << run.mOutput;
            EXPECT_TRUE(wav.mLeft == left && wav.mRight == right) << wav.mLeft.size() << " frames";
        }
    }
}

} // namespace
} // namespace Vantrel::Render
