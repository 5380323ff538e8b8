// The plug-in's editor in JUCE's VST 3 host, as a musician meets it: opened in
// a host window on a 1920 x 1200 virtual screen, looked at, played from the
// computer keyboard and resized with the resolution keys. The program runs as
// "Standalone Vantrel" (a link in the build tree), the host name under which
// the editor plays notes from the computer keyboard.
#include "EditorTestProcess.h"
#include "audioanalysis/AudioAnalysis.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/MenuChoice.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"
#include "testsupport/Watchdog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;
using Vantrel::TestSupport::Analysis::Fundamental;
using Vantrel::TestSupport::Analysis::Rms;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
// How long a wait for the editor's answer may take on a loaded machine; the
// waits end as soon as the answer is there.
constexpr int kPatienceMs = 10000;
const juce::Rectangle<int> kFull{0, 0, 1000, 700};
const juce::Rectangle<int> kSmall{0, 0, 750, 525};

juce::File Folder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr ? juce::File(value) : juce::File();
}

class EditorInHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEditorTestProcess("corvana-e2e.log", "ui-map.json"); }
    static void TearDownTestSuite() { StopEditorTestProcess(); }

    void SetUp() override
    {
        UiMap().deleteFile();
        Load();
        ASSERT_TRUE(mHost.HasEditor()) << "the bundle offers no editor (createView answers null)";
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
    }

    void Load()
    {
        SHostOptions options;
        options.mBundle = CORVANA_BUNDLE_DIR;
        options.mRate = kRate;
        options.mBlockSize = 512;
        juce::String error;
        ASSERT_TRUE(mHost.Load(options, error)) << error;
    }

    void TearDown() override { mHost.Unload(); }

    static juce::File& Log() { return EditorTestProcess().mLog; }
    static juce::File& UiMap() { return EditorTestProcess().mUiMap; }

    // The editor open, painted and its UI map written.
    void Open()
    {
        ASSERT_TRUE(mHost.OpenEditor());
        ASSERT_TRUE(
            PluginHost::Pump(kPatienceMs, [this] { return EditorShowing() && UiMap().existsAsFile(); }))
            << "the editor did not show, or wrote no UI map to " << UiMap().getFullPathName();
        Settle();
        DeclineTheTour();
    }

    // The private user folders make every run a first start: the welcome
    // question is answered "No" as a musician would.
    void DeclineTheTour()
    {
        EXPECT_TRUE(DeclineFirstStartTour(mX, UiMap(), kPatienceMs)) << "the welcome question did not close";
    }

    bool EditorShowing() const
    {
        const auto tree = mX.Tree(mHost.WindowId());
        // The host window, its embedding window and the editor's own below it.
        return mHost.Editor() != nullptr && !tree.empty() && tree.front().mViewable &&
               std::any_of(tree.begin(), tree.end(),
                           [](const SXWindow& w) { return w.mDepth >= 2 && w.mViewable; });
    }

    unsigned long EditorWindow() const { return mHost.EditorWindowId(mX); }

    // Until the UI map and the picture stop changing (the map is written
    // 100 ms after the last change).
    void Settle() { WaitUntilMapSettles(UiMap()); }

    juce::Rectangle<int> EditorSize() const
    {
        return mHost.Editor() != nullptr ? mHost.Editor()->getLocalBounds() : juce::Rectangle<int>();
    }

    // The editor's part of a screenshot of the host window (children included).
    juce::Image Screenshot(const std::string& artefact)
    {
        const juce::Image editor = mHost.EditorScreenshot(mX);
        if (!editor.isValid())
        {
            ADD_FAILURE() << "no screenshot; the window tree:\n"
                          << XSession::Format(mX.Tree(mHost.WindowId()));
            return {};
        }
        const juce::File file = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png");
        EXPECT_TRUE(SavePng(editor, file)) << file.getFullPathName();
        return editor;
    }

    static void ExpectNotBlank(const juce::Image& shot)
    {
        const SColourStats stats = ColourStats(shot);
        EXPECT_GT(stats.mDistinct, 16);
        EXPECT_LE(stats.mLargestShare, 0.9);
    }

    // Every explicitly placed component at its place times the ratio, and
    // every probe's colour, in the screenshot taken at that resolution.
    void ExpectLayoutAndProbes(const juce::Image& shot, double ratio)
    {
        std::string error;
        const auto map = ReadUiMap(UiMap(), error);
        ASSERT_TRUE(error.empty()) << error;
        const auto placements = ExplicitPlacements(juce::File(CORVANA_GUI_DESCRIPTION), error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(placements.empty());
        const juce::Rectangle<int> editor = mHost.EditorScreenBounds();
        int checked = 0;
        for (const SPlacement& placement : placements)
        {
            const auto self = map.find(placement.mName);
            if (self == map.end())
            {
                ADD_FAILURE() << placement.mName << " is not in the UI map";
                continue;
            }
            juce::Point<int> origin = editor.getPosition();
            if (!placement.mParent.empty())
            {
                const auto parent = map.find(placement.mParent);
                if (parent == map.end())
                {
                    continue;
                }
                origin = parent->second.mBounds.getPosition();
            }
            const juce::Rectangle<double> expected = placement.mBounds.toDouble() * ratio + origin.toDouble();
            const juce::Rectangle<int> actual = self->second.mBounds;
            EXPECT_NEAR(actual.getX(), expected.getX(), 1.0) << placement.mName << " at " << ratio;
            EXPECT_NEAR(actual.getY(), expected.getY(), 1.0) << placement.mName << " at " << ratio;
            EXPECT_NEAR(actual.getWidth(), expected.getWidth(), 1.0) << placement.mName << " at " << ratio;
            EXPECT_NEAR(actual.getHeight(), expected.getHeight(), 1.0) << placement.mName << " at " << ratio;
            ++checked;
        }
        EXPECT_GT(checked, 10);

        for (const std::string& miss : ProbeMisses(shot, map, ratio))
        {
            ADD_FAILURE() << miss;
        }
    }

    // Every probe whose colour the screenshot does not show, described.
    std::vector<std::string> ProbeMisses(const juce::Image& shot, const std::map<std::string, SMapEntry>& map,
                                         double ratio) const
    {
        std::vector<std::string> misses;
        std::string error;
        const auto probes = ReadProbes(juce::File(CORVANA_E2E_PROBES), error);
        if (!error.empty())
        {
            return {error};
        }
        const juce::Rectangle<int> editor = mHost.EditorScreenBounds();
        for (const SProbe& probe : probes)
        {
            const auto entry = map.find(probe.mComponent);
            if (entry == map.end())
            {
                misses.push_back("probe of " + probe.mComponent + ": not in the UI map");
                continue;
            }
            const auto bounds = entry->second.mBounds - editor.getPosition();
            for (const SProbePoint& point : probe.mPoints)
            {
                const int x = bounds.getX() + static_cast<int>(point.mAt.x * (bounds.getWidth() - 1) + 0.5);
                const int y = bounds.getY() + static_cast<int>(point.mAt.y * (bounds.getHeight() - 1) + 0.5);
                const juce::Colour seen = shot.getPixelAt(x, y);
                if (ColourDistance(seen, point.mColour) > probe.mTolerance)
                {
                    std::ostringstream text;
                    text << probe.mComponent << " at (" << point.mAt.x << ", " << point.mAt.y << ") = (" << x
                         << ", " << y << ") at " << ratio << ": " << seen.toDisplayString(false)
                         << " instead of " << point.mColour.toDisplayString(false);
                    misses.push_back(text.str());
                }
            }
        }
        return misses;
    }

    // An OpenGL editor shows its new size once its render thread has drawn a
    // frame at that size: until then the window holds the last frame. The
    // screenshot is taken again until the probes see the new frame.
    juce::Image ScreenshotOnceDrawn(const std::string& artefact, double ratio)
    {
        std::string error;
        const auto map = ReadUiMap(UiMap(), error);
        const auto until = Clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (error.empty() && Clock::now() < until)
        {
            const juce::Image shot = mHost.EditorScreenshot(mX);
            if (shot.isValid() && ProbeMisses(shot, map, ratio).empty())
            {
                break;
            }
            PluginHost::Pump(100);
        }
        return Screenshot(artefact);
    }

    // The editor open with the audio running and the keyboard focus in it.
    void OpenToPlay()
    {
        Open();
        mHost.StartAudio();
        FocusEditor();
        PluginHost::Pump(300);
    }

    // Keyboard input goes to the editor's own window, below the host's
    // embedding window; the click lands on the gap between two panels.
    void FocusEditor() { ASSERT_TRUE(mHost.FocusEditor(mX)) << XSession::Format(mX.Tree(mHost.WindowId())); }

    void Press(const std::vector<std::string>& keys)
    {
        for (const auto& key : keys)
        {
            ASSERT_TRUE(mX.Key(key, true)) << key;
        }
    }
    void Release(const std::vector<std::string>& keys)
    {
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        {
            ASSERT_TRUE(mX.Key(*key, false)) << *key;
        }
    }
    void Tap(const std::vector<std::string>& keys, int holdMs = 60)
    {
        Press(keys);
        PluginHost::Pump(holdMs);
        Release(keys);
        PluginHost::Pump(100);
    }

    // Waits for the editor to take the size.
    bool SizeBecomes(juce::Rectangle<int> size, int ms = kPatienceMs)
    {
        return PluginHost::Pump(ms,
                                [&]
                                {
                                    return EditorSize() == size && mHost.Window() != nullptr &&
                                           mHost.Window()->getContentComponent() != nullptr &&
                                           mHost.Window()->getContentComponent()->getBounds().getWidth() ==
                                               size.getWidth();
                                });
    }

    struct SNote
    {
        int64_t mOnset = -1; // first frame above the floor, -1 without one
        double mFrequency = 0.0;
        double mLevelDb = -300.0;
    };

    // A key held for holdMs and released, with what the recording shows of it.
    SNote Play(const std::vector<std::string>& keys, int holdMs)
    {
        auto* recorder = mHost.Recorder();
        const int64_t from = recorder->FrameAt(Clock::now());
        Press(keys);
        PluginHost::Pump(holdMs);
        const int64_t to = recorder->FrameAt(Clock::now());
        Release(keys);
        return Recorded(from, to);
    }

    // The keys held until their note sounds (however long the editor takes
    // to hear them, up to the patience), then for holdMs more, and let go;
    // released is the moment they went up.
    SNote PlayUntilHeard(const std::vector<std::string>& keys, int holdMs,
                         Clock::time_point* released = nullptr)
    {
        const int64_t from = mHost.Recorder()->FrameAt(Clock::now());
        Press(keys);
        if (Heard(from))
        {
            PluginHost::Pump(holdMs);
        }
        const auto up = Clock::now();
        Release(keys);
        if (released != nullptr)
        {
            *released = up;
        }
        return Recorded(from, mHost.Recorder()->FrameAt(up));
    }

    // Whether a note sounds after frame from, waiting for it up to the patience.
    bool Heard(int64_t from)
    {
        auto* recorder = mHost.Recorder();
        int64_t scanned = from;
        return PluginHost::Pump(kPatienceMs,
                                [&]
                                {
                                    const int64_t now = recorder->Frames();
                                    const bool heard = FirstAbove(recorder->Channel(0, scanned, now)) >= 0;
                                    scanned = std::max(scanned, now);
                                    return heard;
                                });
    }

    // Whether the level falls 20 dB below that of the 100 ms before the
    // moment within the 1.5 s after it (a released note decays, a stuck one
    // keeps ringing).
    bool FallsAfter(Clock::time_point moment)
    {
        auto* recorder = mHost.Recorder();
        const int64_t up = recorder->FrameAt(moment);
        PluginHost::Pump(2500, [&] { return recorder->Frames() >= up + static_cast<int64_t>(1.6 * kRate); });
        const auto before = recorder->Channel(0, up - 4800, up);
        EXPECT_EQ(before.size(), 4800u);
        const double reference = Rms(before.data(), before.size());
        const size_t window = 2400;
        const auto after = recorder->Channel(0, up, up + static_cast<int64_t>(1.5 * kRate) + window);
        for (size_t at = 0; at + window <= after.size(); at += window)
        {
            if (Rms(after.data() + at, window) <= reference * 0.1)
            {
                return true;
            }
        }
        return false;
    }

    // The first frame above the floor, -1 without one.
    static int64_t FirstAbove(const std::vector<float>& frames)
    {
        const auto found =
            std::find_if(frames.begin(), frames.end(), [](float v) { return std::fabs(v) > kOnsetLevel; });
        return found == frames.end() ? -1 : static_cast<int64_t>(found - frames.begin());
    }

    // What the recording shows of a note pressed at frame from and released
    // at to: its onset, and the pitch and level of the 200 ms after its attack.
    SNote Recorded(int64_t from, int64_t to)
    {
        auto* recorder = mHost.Recorder();
        PluginHost::Pump(150, [&] { return recorder->Frames() >= to + 4800; });
        const std::vector<float> left = recorder->Channel(0, from, to + 4800);
        SNote note;
        note.mOnset = FirstAbove(left);
        if (note.mOnset >= 0)
        {
            const size_t start = static_cast<size_t>(note.mOnset) + static_cast<size_t>(0.03 * kRate);
            const size_t count = std::min<size_t>(left.size() - std::min(left.size(), start),
                                                  static_cast<size_t>(0.2 * kRate));
            if (count > 2048)
            {
                note.mFrequency = Fundamental(left.data() + start, count, kRate, 60.0, 1000.0);
                note.mLevelDb = 20.0 * std::log10(std::max(1e-12, Rms(left.data() + start, count)));
            }
        }
        return note;
    }

    // The host's parameter of that name, or null.
    juce::AudioProcessorParameter* FindParameter(const juce::String& name) const
    {
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(64) == name)
            {
                return parameter;
            }
        }
        return nullptr;
    }

    static constexpr float kOnsetLevel = 1e-3f;

    PluginHost mHost;
    XSession mX;
};

// What JUCE's host gives the plug-in as the host's name.
TEST(EditorHostProgram, RunsUnderTheStandaloneHostName)
{
    EXPECT_EQ(
        juce::File::getSpecialLocation(juce::File::currentApplicationFile).getFileNameWithoutExtension(),
        "Standalone Vantrel");
}

TEST_F(EditorInHost, OpensAtTheResolutionFittedToTheScreen)
{
    ASSERT_EQ(mX.ScreenSize(), juce::Rectangle<int>(0, 0, 1920, 1200));
    Open();
    EXPECT_EQ(EditorSize(), kFull);
    EXPECT_EQ(mHost.Window()->getContentComponent()->getBounds().getWidth(), 1000);
    EXPECT_EQ(mX.ScreenBounds(EditorWindow()).getWidth(), 1000)
        << XSession::Format(mX.Tree(mHost.WindowId()));
}

TEST_F(EditorInHost, ShowsTheCompleteInterfaceAtBothResolutions)
{
    Open();
    const juce::Image full = Screenshot("editor-100");
    ASSERT_TRUE(full.isValid());
    ExpectNotBlank(full);
    ExpectLayoutAndProbes(full, 1.0);

    FocusEditor();
    Tap({"Control_L", "KP_Subtract"});
    ASSERT_TRUE(SizeBecomes(kSmall));
    Settle();
    const juce::Image small = Screenshot("editor-75");
    ASSERT_TRUE(small.isValid());
    EXPECT_EQ(small.getBounds(), kSmall);
    ExpectNotBlank(small);
    ExpectLayoutAndProbes(small, 0.75);
}

// The first start finds no preferences file and logs so; the log of the
// start after it (the plug-in unloaded and loaded again, as a host does the
// next day) holds no interface error.
TEST_F(EditorInHost, LogsNoInterfaceError)
{
    Open();
    mHost.Unload();
    Load();
    Open();
    PluginHost::Pump(300);
    ASSERT_TRUE(Log().existsAsFile()) << "the plug-in wrote no log to " << Log().getFullPathName();
    EXPECT_TRUE(Log().loadFileAsString().contains("VuzurBaseView::attached")) << "not the editor's log";
    for (const auto& line : LogProblems(Log(), {"gui", "description"}))
    {
        ADD_FAILURE() << line;
    }
}

TEST_F(EditorInHost, AHeldKeyPlaysItsNoteAndItsReleaseDecays)
{
    OpenToPlay();
    Clock::time_point released;
    const SNote note = PlayUntilHeard({"a"}, 300, &released);
    ASSERT_GE(note.mOnset, 0) << "no note in the recording";
    EXPECT_NEAR(note.mFrequency, 130.81, 130.81 * 0.01);

    EXPECT_TRUE(FallsAfter(released)) << "the release kept its level for 1.5 s";
}

// No note is sent while a modifier is held, so a key let go under Shift
// keeps its note until Shift goes up, and not beyond.
TEST_F(EditorInHost, AKeyLetGoUnderShiftEndsItsNoteWhenShiftGoesUp)
{
    OpenToPlay();
    const int64_t from = mHost.Recorder()->FrameAt(Clock::now());
    Press({"a"});
    ASSERT_TRUE(Heard(from)) << "no note in the recording";
    Press({"Shift_L"});
    PluginHost::Pump(100);
    Release({"a"});
    PluginHost::Pump(200);
    const auto up = Clock::now();
    Release({"Shift_L"});
    EXPECT_TRUE(FallsAfter(up)) << "the note kept its level for 1.5 s after Shift went up";
}

TEST_F(EditorInHost, OctaveKeyRaisesTheNoteAndShiftBlocksThePlayer)
{
    OpenToPlay();
    const SNote shifted = Play({"Shift_L", "a"}, 300);
    EXPECT_LT(shifted.mOnset, 0) << "Shift+a played a note";

    Tap({"x"});
    const SNote raised = PlayUntilHeard({"a"}, 300);
    ASSERT_GE(raised.mOnset, 0) << "no note after the octave key";
    EXPECT_NEAR(raised.mFrequency, 261.63, 261.63 * 0.01);
}

// A key of the on-screen keyboard, pressed with the mouse, plays its note
// through its key parameter and shows pressed while it is held.
TEST_F(EditorInHost, AClickedKeyOfTheOnScreenKeyboardPlaysItsNote)
{
    Open();
    mHost.StartAudio();
    PluginHost::Pump(300);
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto key = map.find("Keyboard_60");
    ASSERT_NE(key, map.end()) << "no key for note 60 in the UI map";
    ASSERT_TRUE(key->second.mShowing);
    const auto toggled = [this](bool down)
    {
        std::string ignored;
        const auto now = ReadUiMap(UiMap(), ignored);
        const auto found = now.find("Keyboard_60");
        return found != now.end() && found->second.mToggled == down;
    };
    // Low on the white key, left of the black key that covers its right side.
    // Like the welcome question's click, a press that the loaded machine lost
    // (the key never showed pressed) is made again.
    const juce::Rectangle<int> bounds = key->second.mBounds;
    auto* recorder = mHost.Recorder();
    int64_t from = 0;
    int64_t to = 0;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        mX.MoveTo({bounds.getX() + bounds.getWidth() / 4, bounds.getY() + bounds.getHeight() * 7 / 8});
        PluginHost::Pump(100);
        from = recorder->FrameAt(Clock::now());
        mX.Button(1, true);
        shown = PluginHost::Pump(kPatienceMs / 3, [&] { return toggled(true); });
        PluginHost::Pump(300);
        to = recorder->FrameAt(Clock::now());
        mX.Button(1, false);
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return toggled(false); }))
            << "the key stayed pressed";
    }
    EXPECT_TRUE(shown) << "the key did not show pressed";
    const SNote note = Recorded(from, to);
    ASSERT_GE(note.mOnset, 0) << "no note in the recording";
    EXPECT_NEAR(note.mFrequency, 261.63, 261.63 * 0.01);
    EXPECT_GT(note.mLevelDb, -60.0);
}

TEST_F(EditorInHost, ResolutionKeysResizeTheHostWindow)
{
    Open();
    FocusEditor();
    Tap({"Control_L", "KP_Subtract"});
    EXPECT_TRUE(SizeBecomes(kSmall)) << EditorSize().getWidth() << " x " << EditorSize().getHeight();
    Tap({"Control_L", "KP_Add"});
    EXPECT_TRUE(SizeBecomes(kFull)) << EditorSize().getWidth() << " x " << EditorSize().getHeight();
    // The largest resolution: the key changes nothing.
    Tap({"Control_L", "KP_Add"});
    PluginHost::Pump(500);
    EXPECT_EQ(EditorSize(), kFull);
    EXPECT_EQ(mX.ScreenBounds(EditorWindow()).getWidth(), 1000);
}

// A rebuilt interface would start again from its description, where the
// build details are hidden: opened before the editor closes, they are still
// open after it reopens.
TEST_F(EditorInHost, ReopeningTheEditorKeepsTheInterface)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(map.count("Footer_Info") == 1 && map.count("Build_Info_Panel") == 1);
    ASSERT_FALSE(map.at("Build_Info_Panel").mShowing);
    mX.Click(map.at("Footer_Info").mBounds.getCentre());
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&]
                                 {
                                     std::string ignored;
                                     const auto now = ReadUiMap(UiMap(), ignored);
                                     return now.count("Build_Info_Panel") == 1 &&
                                            now.at("Build_Info_Panel").mShowing;
                                 }))
        << "the info mark did not open the build details";
    Settle();
    const juce::Image first = Screenshot("editor-first");

    mHost.CloseEditor();
    PluginHost::Pump(300);
    UiMap().deleteFile();
    Open();
    const auto reopened = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(reopened.count("Build_Info_Panel"), 1u);
    EXPECT_TRUE(reopened.at("Build_Info_Panel").mShowing);
    const juce::Image second = Screenshot("editor-reopened");
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_EQ(second.getBounds(), first.getBounds());
    EXPECT_GE(MatchingShare(first, second, 8), 0.99);
}

// A click on the output panel's "Macros" tab shows the macros page in place
// of the tone page, and the page stays shown when the resolution changes.
TEST_F(EditorInHost, TheMacrosTabShowsItsPageAtBothResolutions)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    for (const char* name : {"Output_Tab_Macros", "Fader_EQ1", "Macro_1_Selector"})
    {
        ASSERT_EQ(map.count(name), 1u) << name;
    }
    ASSERT_TRUE(map.at("Fader_EQ1").mShowing);
    ASSERT_FALSE(map.at("Macro_1_Selector").mShowing);
    const auto macrosShown = [this]
    {
        std::string ignored;
        const auto now = ReadUiMap(UiMap(), ignored);
        return now.count("Macro_1_Selector") == 1 && now.at("Macro_1_Selector").mShowing &&
               now.count("Fader_EQ1") == 1 && !now.at("Fader_EQ1").mShowing &&
               now.count("Output_Tab_Macros") == 1 && now.at("Output_Tab_Macros").mToggled;
    };
    // A click the loaded machine lost is made again.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt)
    {
        mX.Click(map.at("Output_Tab_Macros").mBounds.getCentre());
        shown = PluginHost::Pump(kPatienceMs / 3, macrosShown);
    }
    ASSERT_TRUE(shown) << "the tab did not show the macros page";
    Settle();
    const juce::Image full = Screenshot("editor-100-macros");
    ASSERT_TRUE(full.isValid());
    ExpectNotBlank(full);

    FocusEditor();
    Tap({"Control_L", "KP_Subtract"});
    ASSERT_TRUE(SizeBecomes(kSmall));
    Settle();
    EXPECT_TRUE(macrosShown()) << "the resolution change left the macros page";
    const juce::Image small = Screenshot("editor-75-macros");
    ASSERT_TRUE(small.isValid());
    EXPECT_EQ(small.getBounds(), kSmall);
    ExpectNotBlank(small);
}

// The waits end on conditions (the map settled, a frame drawn with OpenGL, the
// probes seen in a screenshot), however long a loaded machine takes.
TEST_F(EditorInHost, OpenGLDrawsACompleteInterface)
{
    Open();
    WaitUntilMapSettles(UiMap(), kPatienceMs);
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return LoggedFrames(Log(), "OpenGL") > 0; }))
        << "the editor drew no frame with OpenGL";
    const juce::Image shot = ScreenshotOnceDrawn("editor-opengl", 1.0);
    ASSERT_TRUE(shot.isValid());
    ExpectNotBlank(shot);
    ExpectLayoutAndProbes(shot, 1.0);
}

// With OpenGL on, a knob dragged with the mouse shows its moves: the editor
// presents at least five frames drawn with OpenGL during a drag of a second
// (longer only while fewer came, up to three seconds), counted by its own
// frame lines. The knob's value follows the drag.
TEST_F(EditorInHost, OpenGLPresentsFramesWhileAKnobIsDragged)
{
    Open();
    const SMapEntry knob = MapEntry(UiMap(), "Knob_HammerHardness");
    ASSERT_TRUE(knob.mShowing) << "Knob_HammerHardness is not shown";
    ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [] { return LoggedFrames(Log(), "OpenGL") > 0; }))
        << "the editor drew no frame with OpenGL";
    juce::AudioProcessorParameter* hardness = FindParameter("Hammer Hardness");
    ASSERT_NE(hardness, nullptr);
    const float before = hardness->getValue();
    mX.DisablePointerAcceleration();
    const juce::Point<int> centre = knob.mBounds.getCentre();
    mX.MoveTo(centre);
    PluginHost::Pump(100);
    mX.Button(1, true);
    PluginHost::Pump(100);
    const size_t atPress = LoggedFrames(Log(), "OpenGL");
    size_t presented = 0;
    // A pixel every 10 ms, up and down 40 pixels.
    for (int step = 0; step < 300 && (step < 100 || presented < 5); ++step)
    {
        const int phase = step % 160;
        mX.MoveTo({centre.x, centre.y - (phase < 80 ? phase / 2 : 80 - phase / 2)});
        PluginHost::Pump(10);
        presented = LoggedFrames(Log(), "OpenGL") - atPress;
    }
    mX.Button(1, false);
    EXPECT_GE(presented, 5u);
    EXPECT_NE(hardness->getValue(), before) << "the drag did not move the knob";
}

// With OpenGL on, the resolution keys resize the editor in the host and it
// draws completely at both sizes: every placed component at its scaled place
// and every probe colour in a frame drawn at the new size. A hang here is
// reported by the watchdog, which ends the run instead of leaving it blocked.
TEST_F(EditorInHost, OpenGLEditorChangesItsResolution)
{
    Vantrel::TestSupport::Watchdog watchdog("the OpenGL editor's resolution change",
                                            std::chrono::seconds(50));
    Open();
    FocusEditor();
    struct SStep
    {
        const char* mKey;
        juce::Rectangle<int> mSize;
        double mRatio;
        const char* mArtefact;
    };
    for (const SStep& step : {SStep{"KP_Subtract", kSmall, 0.75, "editor-opengl-75"},
                              SStep{"KP_Add", kFull, 1.0, "editor-opengl-100"}})
    {
        Tap({"Control_L", step.mKey});
        ASSERT_TRUE(SizeBecomes(step.mSize)) << EditorSize().getWidth() << " x " << EditorSize().getHeight();
        Settle();
        const juce::Image shot = ScreenshotOnceDrawn(step.mArtefact, step.mRatio);
        ASSERT_TRUE(shot.isValid());
        EXPECT_EQ(shot.getBounds(), step.mSize);
        ExpectNotBlank(shot);
        ExpectLayoutAndProbes(shot, step.mRatio);
    }
}

// A 50-pixel drag up on the tuning knob retunes the played note by 16 Hz at
// A4 (0.5 to 0.7 of 400..480 Hz, in whole hertz); a double-click brings the
// knob back to its default and the note back to its pitch.
TEST_F(EditorInHost, DraggingTheTuningKnobRetunesTheNoteAndADoubleClickRestoresIt)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto knob = map.find("Knob_Tuning");
    ASSERT_NE(knob, map.end()) << "Knob_Tuning is not in the UI map";
    juce::AudioProcessorParameter* tuning = FindParameter("Tuning");
    ASSERT_NE(tuning, nullptr);
    ASSERT_NEAR(tuning->getValue(), 0.5f, 1e-4f);
    mHost.StartAudio();
    mX.DisablePointerAcceleration();
    const juce::Point<int> centre = knob->second.mBounds.getCentre();
    mX.MoveTo(centre);
    PluginHost::Pump(100);
    mX.Button(1, true);
    PluginHost::Pump(50);
    // One relative motion: the knob's steps re-anchor the drag at every
    // whole hertz they reach, so smaller motions round up step by step.
    mX.MoveBy(0, -50);
    PluginHost::Pump(100);
    mX.Button(1, false);
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return std::fabs(tuning->getValue() - 0.7f) <= 0.01f; }))
        << tuning->getValue();
    FocusEditor();
    const double raised = 130.81 * 456.0 / 440.0;
    EXPECT_NEAR(PlayUntilHeard({"a"}, 300).mFrequency, raised, raised * 0.01);

    mX.MoveTo(centre);
    PluginHost::Pump(100);
    mX.Click(centre);
    PluginHost::Pump(60);
    mX.Click(centre);
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return std::fabs(tuning->getValue() - 0.5f) <= 1e-3f; }))
        << tuning->getValue();
    FocusEditor();
    EXPECT_NEAR(PlayUntilHeard({"a"}, 300).mFrequency, 130.81, 130.81 * 0.01);
}

// Opening the editor leaves the preset unmarked; a knob names its value in
// the footer's message line in the host's own text while hovered and
// dragged, and the drag's release clears the line.
TEST_F(EditorInHost, AKnobNamesItsValueInTheHostsTextUntilItsDragEnds)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto knob = map.find("Knob_HammerHardness");
    ASSERT_NE(knob, map.end()) << "Knob_HammerHardness is not in the UI map";
    // Opening the editor changed nothing the preset stores.
    const auto name = map.find("Toolbar_Preset_Preset");
    ASSERT_NE(name, map.end());
    EXPECT_EQ(name->second.mText.find('*'), std::string::npos) << name->second.mText;
    const auto line =
        std::find_if(map.begin(), map.end(),
                     [](const auto& entry) { return juce::String(entry.first).endsWith("_Notif"); });
    ASSERT_NE(line, map.end()) << "the message line is not in the UI map";
    const std::string lineName = line->first;
    juce::AudioProcessorParameter* hardness = FindParameter("Hammer Hardness");
    ASSERT_NE(hardness, nullptr);
    const auto shown = [&]
    {
        PluginHost::Pump(150);
        Settle();
        std::string readError;
        const auto now = ReadUiMap(UiMap(), readError);
        const auto entry = now.find(lineName);
        return entry != now.end() ? entry->second : SMapEntry{};
    };
    const auto hostText = [&] { return hardness->getText(hardness->getValue(), 128).toStdString(); };
    EXPECT_NE(hostText().find(" %"), std::string::npos) << hostText();

    mX.DisablePointerAcceleration();
    const juce::Point<int> centre = knob->second.mBounds.getCentre();
    mX.MoveTo(centre);
    const SMapEntry hovered = shown();
    EXPECT_TRUE(hovered.mShowing);
    EXPECT_TRUE(juce::String(hovered.mText).endsWith(": " + hostText()))
        << hovered.mText << " / " << hostText();
    Screenshot("editor-value-hovered");
    mX.Button(1, true);
    PluginHost::Pump(50);
    mX.MoveBy(0, -30);
    const SMapEntry dragged = shown();
    EXPECT_TRUE(dragged.mShowing);
    EXPECT_TRUE(juce::String(dragged.mText).endsWith(": " + hostText()))
        << dragged.mText << " / " << hostText();
    EXPECT_NE(dragged.mText, hovered.mText) << "the line follows the drag";
    Screenshot("editor-value-dragged");
    mX.Button(1, false);
    const SMapEntry released = shown();
    EXPECT_FALSE(released.mShowing && !released.mText.empty()) << released.mText;
}

// A click on the expression pedal's track, away from its thumb, jumps the
// pedal to the clicked place.
TEST_F(EditorInHost, AClickBesideThePedalsThumbJumpsTheValue)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto pedal = map.find("Fader_Expression");
    ASSERT_NE(pedal, map.end()) << "Fader_Expression is not in the UI map";
    juce::AudioProcessorParameter* expression = FindParameter("Volume Pedal"); // VST3_CtrlExpression
    ASSERT_NE(expression, nullptr);
    const float before = expression->getValue();
    const juce::Rectangle<int> track = pedal->second.mBounds;
    // A quarter of the way along, far from the thumb at the pedal's end.
    const float wanted = before > 0.5f ? 0.25f : 0.75f;
    // As a hand does: onto the place first, then the press and the release.
    mX.MoveTo({track.getX() + juce::roundToInt(wanted * track.getWidth()), track.getCentreY()});
    PluginHost::Pump(100);
    mX.Button(1, true);
    PluginHost::Pump(50);
    mX.Button(1, false);
    EXPECT_TRUE(
        PluginHost::Pump(kPatienceMs, [&] { return std::fabs(expression->getValue() - wanted) <= 0.1f; }))
        << before << " -> " << expression->getValue();
}

} // namespace

// ---------------------------------------------------------------- Typed values
namespace
{

// The tuning's text field takes typed hertz: "450" and Return tune A4 (the
// "h" key one octave up) to 450 Hz.
TEST_F(EditorInHost, TypingAFrequencyIntoTheTuningFieldRetunesA4)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto field = map.find("Text_Tuning");
    ASSERT_NE(field, map.end()) << "Text_Tuning is not in the UI map";
    juce::AudioProcessorParameter* tuning = FindParameter("Tuning");
    ASSERT_NE(tuning, nullptr);
    ASSERT_NEAR(tuning->getValue(), 0.5f, 1e-4f);
    mHost.StartAudio();
    FocusEditor();
    // The press arms the field; the first digit opens its editor.
    mX.Click(field->second.mBounds.getCentre());
    PluginHost::Pump(150);
    for (const char* key : {"4", "5", "0", "Return"})
    {
        Tap({key});
    }
    EXPECT_TRUE(PluginHost::Pump(2000, [&] { return std::fabs(tuning->getValue() - 0.625f) <= 1e-3f; }))
        << tuning->getValue();
    FocusEditor();
    Tap({"x"});
    EXPECT_NEAR(PlayUntilHeard({"h"}, 300).mFrequency, 450.0, 450.0 * 0.01);
}

} // namespace

// ------------------------------------------------------- Wheels and detents
namespace
{

// One wheel notch over a slider, and what the host then reads of the
// parameter: the first change, or the old value once the slider had time to
// answer (a notch inside a detent changes nothing).
float TurnWheel(XSession& x, juce::AudioProcessorParameter& parameter, bool up)
{
    const float before = parameter.getValue();
    const int button = up ? 4 : 5;
    x.Button(button, true);
    x.Button(button, false);
    PluginHost::Pump(400, [&] { return parameter.getValue() != before; });
    return parameter.getValue();
}

// An equaliser band holds at 0 dB (its default) for a few notches: turned
// down it leaves 0 dB only after that, turned back up it stops exactly at
// 0 dB, says so in its tooltip, and only then moves on above.
TEST_F(EditorInHost, AWheelTurnOverAnEqualiserBandStopsAtZeroDecibels)
{
    Open();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto band = map.find("Fader_EQ6");
    ASSERT_NE(band, map.end()) << "Fader_EQ6 is not in the UI map";
    juce::AudioProcessorParameter* gain = FindParameter("1 kHz peak gain");
    ASSERT_NE(gain, nullptr);
    ASSERT_NEAR(gain->getValue(), 0.5f, 1e-4f);
    mX.MoveTo(band->second.mBounds.getCentre());
    PluginHost::Pump(150);

    constexpr int kMostNotches = 12;
    int held = 0;
    float value = 0.5f;
    while (held < kMostNotches && (value = TurnWheel(mX, *gain, false)) == 0.5f)
    {
        ++held;
    }
    EXPECT_GE(held, 2) << "the band left 0 dB at once";
    ASSERT_LT(value, 0.5f) << "the band never left 0 dB downwards";

    for (int notch = 0; notch < kMostNotches && value < 0.5f; ++notch)
    {
        value = TurnWheel(mX, *gain, true);
    }
    EXPECT_EQ(value, 0.5f) << "turned up, the band did not stop at 0 dB";
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&]
                                 {
                                     std::string ignored;
                                     const auto now = ReadUiMap(UiMap(), ignored);
                                     const auto notice = now.find("Message Manager_Notif");
                                     return notice != now.end() &&
                                            notice->second.mText == "1 kHz peak gain: 0.0 dB";
                                 }))
        << "the band's tooltip does not tell 0 dB";

    held = 0;
    while (held < kMostNotches && (value = TurnWheel(mX, *gain, true)) == 0.5f)
    {
        ++held;
    }
    EXPECT_GE(held, 1) << "the band passed 0 dB without a stop";
    EXPECT_GT(value, 0.5f) << "the band stayed at 0 dB";
    // Moving on is a notch's step, not a jump (0.05 is 2 dB).
    EXPECT_LE(value, 0.55f);
}

// Every slider of the interface hovered (which evaluates its tooltip) and
// turned a notch each way: the log holds no slider error, neither from the
// build nor from then on. (The first start's other messages are those of
// LogsNoInterfaceError.)
TEST_F(EditorInHost, HoveredAndTurnedSlidersLogNoError)
{
    Open();
    const size_t atOpen = LogProblems(Log(), {"gui", "description"}).size();
    std::string error;
    const auto map = ReadUiMap(UiMap(), error);
    ASSERT_TRUE(error.empty()) << error;
    int turned = 0;
    for (const auto& [name, entry] : map)
    {
        const bool slider = name.rfind("Knob_", 0) == 0 || name.rfind("Fader_", 0) == 0 ||
                            name.rfind("Text_", 0) == 0 || name.rfind("Digits_", 0) == 0;
        if (!slider || name.find("_Label") != std::string::npos || !entry.mShowing)
        {
            continue;
        }
        mX.MoveTo(entry.mBounds.getCentre());
        PluginHost::Pump(30);
        for (const int button : {4, 5})
        {
            mX.Button(button, true);
            mX.Button(button, false);
        }
        PluginHost::Pump(30);
        ++turned;
    }
    EXPECT_GE(turned, 30);
    PluginHost::Pump(300);
    ASSERT_TRUE(Log().existsAsFile()) << "the plug-in wrote no log to " << Log().getFullPathName();
    EXPECT_TRUE(Log().loadFileAsString().contains("VuzurBaseView::attached")) << "not the editor's log";
    const auto problems = LogProblems(Log(), {"gui", "description"});
    for (size_t i = 0; i < problems.size(); ++i)
    {
        const bool slider = juce::String(problems[i]).containsIgnoreCase("slider");
        EXPECT_TRUE(i < atOpen && !slider) << problems[i];
    }
}

} // namespace

// --------------------------------------------------------------- Preset bar
namespace
{

// Two presets of this instrument in the private presets folder before the
// plug-in starts, each with its own tuning (neither the default), so the host
// sees which one the editor loaded.
class PresetBarInHost : public EditorInHost
{
protected:
    struct SPreset
    {
        const char* mName;
        float mTuning;
    };
    static constexpr SPreset kPresets[] = {{"Alpha", 0.25F}, {"Beta", 0.75F}};

    // Whether the product's description places the preset bar (its fragment
    // named by another description file).
    static bool DescriptionHasTheBar()
    {
        const juce::File main(CORVANA_GUI_DESCRIPTION);
        juce::Array<juce::File> files{main};
        files.addArray(main.getSiblingFile("gui_xml").findChildFiles(juce::File::findFiles, false, "*.xml"));
        return std::any_of(files.begin(), files.end(),
                           [](const juce::File& file) {
                               return file.getFileName() != kBarFragment &&
                                      file.loadFileAsString().contains(kBarFragment);
                           });
    }
    static constexpr const char* kBarFragment = "corvana-preset-toolbar.xml";

    void SetUp() override
    {
        if (!DescriptionHasTheBar())
        {
            GTEST_SKIP() << "the editor's description does not place the preset bar";
        }
        const juce::File bank =
            Folder("XDG_DATA_HOME")
                .getChildFile("Vantrel/Presets")
                .getChildFile(Vantrel::JuceVantrelLib::GetInstrumentFullName(
                    static_cast<uint32_t>(Vantrel::JuceVantrelLib::GetThisInstrumentId())))
                .getChildFile("User/Night Drive");
        ASSERT_TRUE(bank.createDirectory());
        for (const SPreset& preset : kPresets)
        {
            Vantrel::JuceVantrelLib::PresetData data;
            data.mId =
                Vantrel::JuceVantrelLib::PresetDataId("Night Drive", preset.mName, "Standard", "Ann", 0);
            data.mId.mInstrumentId = Vantrel::JuceVantrelLib::GetThisInstrumentId();
            data.mParamValues["Tuning"] = preset.mTuning;
            const juce::File file = bank.getChildFile(preset.mName);
            ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(file.getFullPathName().toStdString(), data))
                << file.getFullPathName();
        }
        EditorInHost::SetUp();
    }

    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }
};

// A click on "next" shows the next preset's name and, once the reload timer
// has run in the message loop, loads that preset: the host reads its tuning.
TEST_F(PresetBarInHost, AClickOnNextLoadsTheNextPreset)
{
    Open();
    juce::AudioProcessorParameter* tuning = FindParameter("Tuning");
    ASSERT_NE(tuning, nullptr);
    ASSERT_NEAR(tuning->getValue(), 0.5f, 1e-4f);
    const SMapEntry next = Entry("Toolbar_Preset_Next");
    ASSERT_TRUE(next.mShowing) << "no showing Toolbar_Preset_Next in the UI map";
    const std::string before = Entry("Toolbar_Preset_Preset").mText;

    // The catalogue is filled in the background after the start: a click
    // that found it empty (or that the loaded machine lost) is made again.
    const SPreset* shown = nullptr;
    const auto named = [&]
    {
        const std::string text = Entry("Toolbar_Preset_Preset").mText;
        for (const SPreset& preset : kPresets)
        {
            if (text != before && text == preset.mName)
            {
                shown = &preset;
            }
        }
        return shown != nullptr;
    };
    for (int attempt = 0; attempt < 5 && shown == nullptr; ++attempt)
    {
        mX.Click(next.mBounds.getCentre());
        PluginHost::Pump(kPatienceMs / 5, named);
    }
    ASSERT_NE(shown, nullptr) << "the bar still shows \"" << Entry("Toolbar_Preset_Preset").mText << "\"";
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs,
                                 [&] { return std::fabs(tuning->getValue() - shown->mTuning) <= 1e-3f; }))
        << shown->mName << " not loaded: the tuning is " << tuning->getValue();
    // Loaded once: the timer stopped and the name stays.
    PluginHost::Pump(500);
    EXPECT_EQ(Entry("Toolbar_Preset_Preset").mText, shown->mName);
    EXPECT_NEAR(tuning->getValue(), shown->mTuning, 1e-3f);
}

// The bar's part of the editor's screenshot is not a flat field, and each of
// its buttons shows its mark.
TEST_F(PresetBarInHost, TheBarIsDrawnInTheScreenshot)
{
    Open();
    const SMapEntry bar = Entry("Preset Toolbar");
    ASSERT_TRUE(bar.mShowing) << "no showing Preset Toolbar in the UI map";
    const juce::Image shot = Screenshot("editor-preset-bar");
    ASSERT_TRUE(shot.isValid());
    const juce::Rectangle<int> area = bar.mBounds - mHost.EditorScreenBounds().getPosition();
    ASSERT_TRUE(shot.getBounds().contains(area)) << "the bar lies outside the editor";
    const juce::Image part = shot.getClippedImage(area);
    SavePng(part, juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("editor-preset-bar-area.png"));
    const SColourStats stats = ColourStats(part);
    EXPECT_GT(stats.mDistinct, 16);
    EXPECT_LE(stats.mLargestShare, 0.9);
    // Each button draws its icon or caption over its face.
    for (const char* button :
         {"Toolbar_Preset_Previous", "Toolbar_Preset_Next", "Toolbar_Preset_Type", "Toolbar_Settings_Button"})
    {
        const SMapEntry entry = Entry(button);
        ASSERT_TRUE(entry.mShowing) << button;
        const juce::Rectangle<int> face =
            (entry.mBounds - mHost.EditorScreenBounds().getPosition()).reduced(4);
        EXPECT_GT(ColourStats(shot.getClippedImage(face)).mDistinct, 8) << button << " draws nothing";
    }
}

} // namespace

// ------------------------------------------------------------ Effects chain
namespace
{

// Two presets of this instrument: a phaser chain stored with the flanger in
// the other slots (as older presets hold it), and a chain of four different
// effects; every effect off, as the factory presets but one keep them.
class ChainInHost : public EditorInHost
{
protected:
    struct SChain
    {
        const char* mName;
        float mSlots[4];
    };
    static constexpr SChain kChains[] = {{"Phase Chain", {0.2F, 0.0F, 0.0F, 0.0F}},
                                         {"Stage Four", {0.2F, 0.4F, 0.6F, 1.0F}}};

    void SetUp() override
    {
        const juce::File bank =
            Folder("XDG_DATA_HOME")
                .getChildFile("Vantrel/Presets")
                .getChildFile(Vantrel::JuceVantrelLib::GetInstrumentFullName(
                    static_cast<uint32_t>(Vantrel::JuceVantrelLib::GetThisInstrumentId())))
                .getChildFile("User/Chain Tests");
        ASSERT_TRUE(bank.createDirectory());
        for (const SChain& chain : kChains)
        {
            Vantrel::JuceVantrelLib::PresetData data;
            data.mId =
                Vantrel::JuceVantrelLib::PresetDataId("Chain Tests", chain.mName, "Standard", "Ann", 0);
            data.mId.mInstrumentId = Vantrel::JuceVantrelLib::GetThisInstrumentId();
            for (int slot = 0; slot < 4; ++slot)
            {
                data.mParamValues["FX in slot " + std::to_string(slot + 2)] = chain.mSlots[slot];
            }
            const juce::File file = bank.getChildFile(chain.mName);
            ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(file.getFullPathName().toStdString(), data))
                << file.getFullPathName();
        }
        EditorInHost::SetUp();
    }

    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }

    std::vector<std::string> Headers() const
    {
        std::vector<std::string> texts;
        for (int slot = 2; slot <= 5; ++slot)
        {
            texts.push_back(Entry("Effects_Slot" + std::to_string(slot) + "_Choice").mText);
        }
        return texts;
    }

    // Whether the chain's headers come to read these texts.
    bool HeadersBecome(const std::vector<std::string>& texts) const
    {
        return PluginHost::Pump(kPatienceMs, [&] { return Headers() == texts; });
    }

    // Steps through the presets with the bar's "next" until that one is
    // loaded, and the other way each time a step moves nothing: at an end of
    // the list. A loaded machine can lose a click or take long over a load,
    // so a step that moves nothing is clicked again, three times over the
    // whole patience, before it counts as the end.
    bool LoadByStepping(const std::string& name)
    {
        bool forward = true;
        for (int attempt = 0; attempt < 40; ++attempt)
        {
            const std::string shown = Entry("Toolbar_Preset_Preset").mText;
            if (shown == name)
            {
                return true;
            }
            const std::string button = forward ? "Toolbar_Preset_Next" : "Toolbar_Preset_Previous";
            // A new editor's first maps can come before its preset bar.
            PluginHost::Pump(kPatienceMs, [&] { return Entry(button).mShowing; });
            const SMapEntry step = Entry(button);
            if (!step.mShowing)
            {
                ADD_FAILURE() << "no showing " << button << " in the UI map";
                return false;
            }
            bool moved = false;
            for (int click = 0; click < 3 && !moved; ++click)
            {
                mX.Click(step.mBounds.getCentre());
                moved = PluginHost::Pump(kPatienceMs / 3,
                                         [&] { return Entry("Toolbar_Preset_Preset").mText != shown; });
            }
            if (!moved)
            {
                forward = !forward;
            }
        }
        return Entry("Toolbar_Preset_Preset").mText == name;
    }

    // Opens a drop-down with a click and chooses the item of that text as a
    // player does, by its place on the screen (see ChooseFromMenu); a
    // failure names the step and what the menu showed, a screenshot kept.
    bool ChooseFromDropDown(const std::string& component, const std::string& text)
    {
        const SMapEntry field = Entry(component);
        if (!field.mShowing)
        {
            ADD_FAILURE() << component << " is not showing";
            return false;
        }
        SMenuChoice choice;
        choice.mPath = {text};
        choice.mFailureShot =
            juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("chain-menu-failure-" + component + ".png");
        const SMenuOutcome outcome =
            ChooseFromMenu(mX, UiMap(), field.mBounds.getCentre(), mHost.EditorScreenBounds(), choice);
        EXPECT_TRUE(outcome.mChosen) << "over " << component << ": " << outcome.mReport;
        return outcome.mChosen;
    }
};

// Loading a phaser chain and then a chain of four effects shows each chain as
// stored, whatever came before; choosing in a slot's drop-down an effect that
// another slot holds swaps the two, and the host's state holds both.
TEST_F(ChainInHost, ALoadShowsItsChainAndAChoiceSwapsTwoSlotsTheHostReadsBack)
{
    Open();
    ASSERT_TRUE(Entry("Effects_Slot2_Choice").mShowing) << "no chain drop-down in the UI map";
    EXPECT_TRUE(HeadersBecome({"Phaser", "Chorus", "Delay", "Overdrive"}))
        << ::testing::PrintToString(Headers());
    ASSERT_TRUE(LoadByStepping("Phase Chain")) << Entry("Toolbar_Preset_Preset").mText;
    EXPECT_TRUE(HeadersBecome({"Phaser", "Flanger", "Empty", "Empty"}))
        << ::testing::PrintToString(Headers());
    EXPECT_TRUE(Entry("Vacant3").mShowing);
    Settle();
    PluginHost::Pump(300);
    Screenshot("editor-chain-phase");
    ASSERT_TRUE(LoadByStepping("Stage Four")) << Entry("Toolbar_Preset_Preset").mText;
    EXPECT_TRUE(HeadersBecome({"Phaser", "Chorus", "Delay", "Overdrive"}))
        << ::testing::PrintToString(Headers());
    EXPECT_FALSE(Entry("Vacant3").mShowing);
    // The switches follow the load's own parameters, which can reach the
    // editor after its chain: the phaser's switch of the chain before goes
    // off, and stays on only when the load switched it on.
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [this] { return !Entry("Switch_Phaser_1").mToggled; }))
        << "a load switched an effect on";

    // The delay, fourth of the six effects, chosen in the first chain slot.
    ASSERT_TRUE(ChooseFromDropDown("Effects_Slot2_Choice", "Delay"));
    EXPECT_TRUE(HeadersBecome({"Delay", "Chorus", "Phaser", "Overdrive"}))
        << ::testing::PrintToString(Headers());
    EXPECT_FALSE(Entry("Switch_Delay_1").mToggled) << "a choice switched the effect on";
    Settle();
    PluginHost::Pump(300);
    Screenshot("editor-chain-swapped");

    // The host's state, restored into a new instance, holds both slots.
    juce::MemoryBlock state;
    mHost.Plugin()->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);
    mHost.Unload();
    UiMap().deleteFile();
    Load();
    Open();
    mHost.Plugin()->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(HeadersBecome({"Delay", "Chorus", "Phaser", "Overdrive"}))
        << ::testing::PrintToString(Headers());
}

// A project restored right after the load, before the editor ever opened,
// shows its own chain when the editor first opens, and keeps it.
TEST_F(ChainInHost, ARestoreBeforeTheEditorFirstOpensShowsItsChain)
{
    Open();
    ASSERT_TRUE(LoadByStepping("Phase Chain")) << Entry("Toolbar_Preset_Preset").mText;
    EXPECT_TRUE(HeadersBecome({"Phaser", "Flanger", "Empty", "Empty"}))
        << ::testing::PrintToString(Headers());
    // An edit of the chain after the load: the state holds more than the preset's name.
    ASSERT_TRUE(ChooseFromDropDown("Effects_Slot3_Choice", "Delay"));
    EXPECT_TRUE(HeadersBecome({"Phaser", "Delay", "Flanger", "Empty"}))
        << ::testing::PrintToString(Headers());
    juce::MemoryBlock state;
    mHost.Plugin()->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);
    mHost.Unload();
    UiMap().deleteFile();
    Load();
    mHost.Plugin()->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    Open();
    EXPECT_TRUE(HeadersBecome({"Phaser", "Delay", "Flanger", "Empty"}))
        << ::testing::PrintToString(Headers());
    Settle();
    juce::MemoryBlock held;
    mHost.Plugin()->getStateInformation(held);
    mHost.Unload();
    UiMap().deleteFile();
    Load();
    Open();
    mHost.Plugin()->setStateInformation(held.getData(), static_cast<int>(held.getSize()));
    EXPECT_TRUE(HeadersBecome({"Phaser", "Delay", "Flanger", "Empty"}))
        << "the state saved after the editor opened: " << ::testing::PrintToString(Headers());
}

} // namespace
