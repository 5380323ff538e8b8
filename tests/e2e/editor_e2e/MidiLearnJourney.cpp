// MIDI learn in the hosted editor, end to end: the built bundle in JUCE's
// VST 3 host with fresh user folders, clicked through XTest, its MIDI input
// played by the host's audio thread. The toolbar's Learn switch, a click on
// a knob and a moved controller link the two; the assignment dialog beside
// the knob shows it; the link outlives a new start, the dialog removes it,
// and a second control learnt on the same controller takes it over.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

using namespace Vantrel::TestSupport::Host;

constexpr int kPatienceMs = 10000;
// The controller learnt, and the factory configuration's controller of
// "Hammer Hardness", which marks that the controllers before it arrived.
constexpr int kLearnt = 20;
constexpr int kMarker = 74;
const char* const kSwitch = "Toolbar_MidiAssign_Switch";
const char* const kDialog = "Midi_Assignment_Dialog";
const char* const kLearntText = "CC# 20, Ch 1";
// A value of the learnt controller away from every default.
constexpr float kRelearnt = 100.0f;

class MidiLearnJourney : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEditorTestProcess("midi-learn-e2e.log", "midi-learn-e2e-ui-map.json");
    }
    static void TearDownTestSuite() { StopEditorTestProcess(); }

    void SetUp() override
    {
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
        mX.DisablePointerAcceleration();
    }
    void TearDown() override { mHost.Unload(); }

    static juce::File& UiMap() { return EditorTestProcess().mUiMap; }
    SMapEntry Entry(const std::string& name) const { return MapEntry(UiMap(), name); }
    std::string Text(const std::string& name) const { return Entry(name).mText; }

    // The plug-in loaded, playing and with its editor open.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(LoadProductBundle(mHost));
        mHost.StartAudio();
        ASSERT_NE(mHost.Recorder(), nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenEditorPastTour(mHost, mX, UiMap(), kPatienceMs));
    }

    // A clean close of the plug-in and a new instance with the same home.
    void Restart()
    {
        mHost.Unload();
        Start();
    }

    juce::AudioProcessorParameter& Parameter(const juce::String& name) const
    {
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(64) == name)
            {
                return *parameter;
            }
        }
        ADD_FAILURE() << "no host parameter " << name;
        static juce::AudioParameterFloat none("none", "none", 0.0f, 1.0f, 0.0f);
        return none;
    }
    float Value(const juce::String& name) const { return Parameter(name).getValue(); }

    bool Near(const juce::String& name, float value) const { return std::abs(Value(name) - value) < 0.02f; }

    // Controller messages on the first channel, in this order, for the
    // audio thread's next block.
    void Move(std::initializer_list<std::pair<int, int>> controllers)
    {
        for (const auto& [number, value] : controllers)
        {
            ASSERT_TRUE(mHost.Recorder()->QueueMidi(juce::MidiMessage::controllerEvent(1, number, value)));
        }
    }

    bool ClickUntil(const std::string& name, const std::function<bool()>& until)
    {
        return Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), name, kPatienceMs, until);
    }
    bool Wait(const std::function<bool()>& until) { return PluginHost::Pump(kPatienceMs, until); }

    void SwitchLearn(bool on)
    {
        ASSERT_TRUE(ClickUntil(kSwitch, [&] { return Entry(kSwitch).mToggled == on; }))
            << "the Learn switch did not turn " << (on ? "on" : "off") << "\n"
            << MapNames(UiMap());
        if (!on)
        {
            ASSERT_TRUE(Wait([&] { return !Entry(kDialog).mShowing; }))
                << "leaving learn leaves the dialog open";
        }
    }

    // In learn mode, a click on the knob shows the dialog for its parameter
    // beside it: clear of the knob, its nearest edges some twenty pixels off.
    void PickForLearning(const std::string& knob, const std::string& parameter)
    {
        ASSERT_TRUE(ClickUntil(
            knob, [&] { return Entry(kDialog).mShowing && Text("MidiAssignDialog_ParamName") == parameter; }))
            << knob << " opened no dialog for " << parameter << "\n"
            << MapNames(UiMap());
        const juce::Rectangle<int> control = Entry(knob).mBounds;
        const juce::Rectangle<int> dialog = Entry(kDialog).mBounds;
        EXPECT_FALSE(dialog.intersects(control)) << dialog.toString() << " over " << control.toString();
        const int gapX = std::max(dialog.getX() - control.getRight(), control.getX() - dialog.getRight());
        const int gapY = std::max(dialog.getY() - control.getBottom(), control.getY() - dialog.getBottom());
        EXPECT_TRUE(gapX >= 0 && gapX <= 40 && gapY >= 0 && gapY <= 40)
            << "the dialog " << dialog.toString() << " is not beside " << control.toString();
    }

    // The marker's value changed after value was sent on the learnt
    // controller: the learnt controller's message has been handled.
    void MoveLearntThenMarker(int value)
    {
        const int marker = Value("Hammer Hardness") > 0.5f ? 0 : 127;
        ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, value}, {kMarker, marker}}));
        ASSERT_TRUE(Wait([&] { return Near("Hammer Hardness", marker / 127.0f); }))
            << "the factory controller " << kMarker << " moved no parameter";
    }

    // The editor as the screen shows it, into the e2e artefacts.
    void SaveScreenshot(const std::string& artefact)
    {
        const juce::Image shot = mHost.EditorScreenshot(mX);
        ASSERT_TRUE(shot.isValid()) << "no screenshot of the editor";
        const juce::File file = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png");
        EXPECT_TRUE(SavePng(shot, file)) << file.getFullPathName();
    }

    PluginHost mHost;
    XSession mX;
};

TEST_F(MidiLearnJourney, TheLearnSwitchAClickAndAControllerLinkAKnobUntilTheDialogRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Entry(kSwitch).mShowing) << MapNames(UiMap());
    EXPECT_EQ(Text(kSwitch), "Learn");
    EXPECT_FALSE(Entry(kSwitch).mToggled);
    EXPECT_FALSE(Entry(kDialog).mShowing);
    const float tuning = Value("Tuning");

    // Learn on, the tuning knob clicked: the dialog names it, unassigned,
    // and the click did not move the knob.
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
    ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
    EXPECT_EQ(Text("MidiAssignDialog_Status"), "UNASSIGNED");
    EXPECT_FLOAT_EQ(Value("Tuning"), tuning);

    // The next controller moved is learnt and drives the knob; the dialog
    // names it.
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 127}}));
    ASSERT_TRUE(Wait([&] { return Near("Tuning", 1.0f) && Text("Text_Tuning") == "480 Hz"; }))
        << Value("Tuning") << " " << Text("Text_Tuning");
    ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }))
        << Text("MidiAssignDialog_Assignment");
    EXPECT_EQ(Text("MidiAssignDialog_Status"), "ASSIGNED TO:");
    EXPECT_TRUE(Entry("MidiAssignDialog_Unassign").mEnabled);
    SaveScreenshot("midi-learn-dialog");
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 0}}));
    ASSERT_TRUE(Wait([&] { return Near("Tuning", 0.0f) && Text("Text_Tuning") == "400 Hz"; }))
        << Value("Tuning") << " " << Text("Text_Tuning");

    // Learn off closes the dialog; the controller still drives the knob.
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 127}}));
    ASSERT_TRUE(Wait([&] { return Near("Tuning", 1.0f); })) << Value("Tuning");

    // A new instance with the same home keeps the link.
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(Entry(kSwitch).mToggled) << "learning does not outlive the instance";
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 0}}));
    ASSERT_TRUE(Wait([&] { return Near("Tuning", 0.0f) && Text("Text_Tuning") == "400 Hz"; }))
        << Value("Tuning") << " " << Text("Text_Tuning");

    // The dialog shows the link and removes it.
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
    ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
    EXPECT_EQ(Text("MidiAssignDialog_Assignment"), kLearntText);
    ASSERT_TRUE(ClickUntil("MidiAssignDialog_Unassign",
                           [&] { return Text("MidiAssignDialog_Status") == "UNASSIGNED"; }))
        << MapNames(UiMap());
    EXPECT_EQ(Text("MidiAssignDialog_Assignment"), "");
    EXPECT_FALSE(Entry("MidiAssignDialog_Unassign").mEnabled);
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(127));
    EXPECT_TRUE(Near("Tuning", 0.0f)) << "a removed link still drives the knob: " << Value("Tuning");

    // Removed for good: also after a new start.
    ASSERT_NO_FATAL_FAILURE(Restart());
    const float restarted = Value("Tuning");
    ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(restarted > 0.5f ? 0 : 127));
    EXPECT_TRUE(Near("Tuning", restarted)) << "the removed link came back: " << Value("Tuning");

    // Learnt again, then a second knob learnt on the same controller takes
    // it over.
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
    ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, static_cast<int>(kRelearnt)}}));
    ASSERT_TRUE(Wait([&] { return Near("Tuning", kRelearnt / 127.0f); })) << Value("Tuning");
    ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }));
    const float pickup = Value("Pickup Distance");
    ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_PickupDistance", "Pickup Distance"));
    EXPECT_EQ(Text("MidiAssignDialog_Status"), "UNASSIGNED");
    const int towards = pickup > 0.5f ? 0 : 127;
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, towards}}));
    ASSERT_TRUE(Wait([&] { return Near("Pickup Distance", towards / 127.0f); })) << Value("Pickup Distance");
    ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }));
    // The audio component may still play that one move on the first knob:
    // it hears of the new assignment after it. Every later move is the
    // second knob's alone.
    const float tuningAfter = Value("Tuning");
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    const int back = 127 - towards;
    ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(back));
    EXPECT_TRUE(Near("Pickup Distance", back / 127.0f)) << Value("Pickup Distance");
    EXPECT_TRUE(Near("Tuning", tuningAfter)) << "the taken-over knob still follows: " << Value("Tuning");
    ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(towards));
    EXPECT_TRUE(Near("Pickup Distance", towards / 127.0f)) << Value("Pickup Distance");
    EXPECT_TRUE(Near("Tuning", tuningAfter)) << "the taken-over knob still follows: " << Value("Tuning");
    // Neither the switch nor the picks were refused on the way.
    for (const std::string& line : LogProblems(EditorTestProcess().mLog, {"gui", "midi"}))
    {
        ADD_FAILURE() << line;
    }
}

} // namespace
