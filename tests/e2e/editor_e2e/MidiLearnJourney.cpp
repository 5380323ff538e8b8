// MIDI learn in the hosted editor, end to end: the built bundle in JUCE's
// VST 3 host with fresh user folders, clicked through XTest, its MIDI input
// played by the host's audio thread. The toolbar's Learn switch, a click on
// a knob and a moved controller link the two; the assignment dialog beside
// the knob shows it; the link outlives a new start, the dialog removes it,
// and a second control learnt on the same controller takes it over. A
// player's file with a parameter on two controllers and take-over modes
// plays and shows after each edit and a new start what it did before it.
#include "EditorTestProcess.h"
#include "JourneySteps.h"
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/MenuChoice.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"
#include "testsupport/ScopedTmpfs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

constexpr int kPatienceMs = 10000;
// A preset's save or load: the file, the catalogue and the engine, slow on a
// loaded machine.
constexpr int kPresetPatienceMs = 30000;
// The controller learnt, and the factory configuration's controller of
// "Hammer Hardness", which marks that the controllers before it arrived.
constexpr int kLearnt = 20;
constexpr int kMarker = 74;
// A controller no case learns.
constexpr int kOther = 21;
const char* const kBar = "Toolbar_Preset_Preset";
const char* const kNameEditor = "Save Preset Name Editor";
// Typed without the shift key.
const char* const kSavedPreset = "learning";
const char* const kSwitch = "Toolbar_MidiAssign_Switch";
const char* const kDialog = "Midi_Assignment_Dialog";
const char* const kLearntText = "CC# 20, Ch 1";
// A value of the learnt controller away from every default.
constexpr float kRelearnt = 100.0f;

// A link of a player's MIDI-learn file: the controller on the first channel,
// the parameter and the assignment's other attributes.
struct SFileLink
{
    int mController;
    const char* mParameter;
    const char* mAttributes;
};
// The player's configuration: the working copy every edit goes into,
// selected, as the file holds it after the player's first edit. Tuning on two
// controllers (as the last version's two-instance saves and hand edits leave
// it), one of them with a range; per-controller take-over modes; the marker.
const char* const kPlayers = "Currently Used";
const std::vector<SFileLink> kPlayersLinks = {{kMarker, "Hammer Hardness", ""},
                                              {20, "Tuning", ""},
                                              {21, "Tuning", " min=\"0.2\" max=\"0.8\""},
                                              {22, "Pickup Distance", " takeover=\"hook\""},
                                              {23, "Dynamics", " takeover=\"scale\""}};
// A second configuration, which no edit of the player's touches.
const char* const kSecond = "Stage";
const std::vector<SFileLink> kSecondLinks = {
    {kMarker, "Hammer Hardness", ""}, {20, "Dynamics", ""}, {24, "Tuning", " takeover=\"hook\""}};
// The parameters the file links and the journeys watch.
const char* const kFileParameters[] = {"Tuning", "Pickup Distance", "Dynamics", "Chorus Mix",
                                       "Hammer Hardness"};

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

    bool ClickUntil(const std::string& name, const std::function<bool()>& until, int patienceMs = kPatienceMs)
    {
        return Vantrel::TestSupport::Host::ClickUntil(mX, UiMap(), name, patienceMs, until);
    }
    bool Wait(const std::function<bool()>& until, int patienceMs = kPatienceMs)
    {
        return PluginHost::Pump(patienceMs, until);
    }

    void SwitchLearn(bool on)
    {
        ASSERT_NO_FATAL_FAILURE(Vantrel::TestSupport::Host::SwitchLearn(mX, UiMap(), on, kPatienceMs))
            << MapNames(UiMap());
    }

    // In learn mode, a click on the knob shows the dialog for its parameter
    // beside it: clear of the knob, its nearest edges some twenty pixels off.
    void PickForLearning(const std::string& knob, const std::string& parameter)
    {
        ASSERT_NO_FATAL_FAILURE(
            Vantrel::TestSupport::Host::PickForLearning(mX, UiMap(), knob, parameter, kPatienceMs))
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
    void MoveLearntThenMarker(int value) { MoveThenMarker(kLearnt, value); }

    // The marker's value changed after value was sent on controller (none
    // for a negative one): every message before the marker's has been
    // handled.
    void MoveThenMarker(int controller, int value)
    {
        const int marker = Value("Hammer Hardness") > 0.5f ? 0 : 127;
        if (controller >= 0)
        {
            ASSERT_NO_FATAL_FAILURE(Move({{controller, value}}));
        }
        ASSERT_NO_FATAL_FAILURE(Move({{kMarker, marker}}));
        ASSERT_TRUE(Wait([&] { return Near("Hammer Hardness", marker / 127.0f); }))
            << "the marker controller " << kMarker << " moved no parameter";
    }

    // The settings menu's "Save Preset As...", the name typed over the one
    // offered, saved: the preset bar names it.
    void SavePresetAs(const std::string& name)
    {
        SMenuChoice choice;
        choice.mPath = {"Save Preset As..."};
        choice.mFailureShot = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("midi-learn-menu-failure.png");
        const SMenuOutcome outcome =
            ChooseFromMenu(mX, UiMap(), Entry("Toolbar_Settings_Button").mBounds.getCentre(),
                           mHost.EditorScreenBounds(), choice);
        ASSERT_TRUE(outcome.mChosen) << outcome.mReport;
        ASSERT_TRUE(ClickUntil(kNameEditor, [] { return true; })) << MapNames(UiMap());
        // Typed over what it offers until the field shows the name (a loaded
        // machine can lose a key).
        bool typed = false;
        for (int attempt = 0; attempt < 3 && !typed; ++attempt)
        {
            ASSERT_TRUE(mX.Key("Control_L", true) && mX.Key("a", true) && mX.Key("a", false) &&
                        mX.Key("Control_L", false));
            ASSERT_NO_FATAL_FAILURE(TypeKeys(mX, name));
            typed = Wait([&] { return Text(kNameEditor) == name; }, kPatienceMs / 3);
        }
        ASSERT_TRUE(typed) << Text(kNameEditor);
        ASSERT_TRUE(ClickUntil(
            "Save Buttons Ok", [&] { return !Entry(kNameEditor).mShowing; }, kPresetPatienceMs));
        ASSERT_TRUE(Wait([&] { return Text(kBar) == name; }, kPresetPatienceMs)) << Text(kBar);
    }

    // The factory controller of "Hammer Hardness" moves it: the plug-in maps
    // controllers (a loaded start may take a while to).
    bool FactoryLinkAnswers()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const int marker = Value("Hammer Hardness") > 0.5f ? 0 : 127;
            if (!mHost.Recorder()->QueueMidi(juce::MidiMessage::controllerEvent(1, kMarker, marker)))
            {
                return false;
            }
            if (Wait([&] { return Near("Hammer Hardness", marker / 127.0f); }, kPatienceMs / 3))
            {
                return true;
            }
        }
        return false;
    }

    // A controller never learnt, then the marker.
    void MoveOtherThenMarker(int value) { MoveThenMarker(kOther, value); }

    // The editor as the screen shows it, into the e2e artefacts.
    void SaveScreenshot(const std::string& artefact)
    {
        const juce::Image shot = mHost.EditorScreenshot(mX);
        ASSERT_TRUE(shot.isValid()) << "no screenshot of the editor";
        const juce::File file = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile(artefact + ".png");
        EXPECT_TRUE(SavePng(shot, file)) << file.getFullPathName();
    }

    // The host's id of a parameter, as a MIDI-learn file names it.
    std::string HostId(const juce::String& name) const
    {
        const auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*>(&Parameter(name));
        return hosted != nullptr ? hosted->getParameterID().toStdString() : std::string();
    }

    // The player's MIDI-learn file, written while no plug-in is loaded: the
    // selected configuration and a second one, each with its links. The
    // parameters' ids are read from an instance loaded for it.
    void WritePlayersFile()
    {
        if (mIds.empty())
        {
            ASSERT_NO_FATAL_FAILURE(LoadProductBundle(mHost));
            for (const char* name : kFileParameters)
            {
                mIds[name] = HostId(name);
                ASSERT_FALSE(mIds[name].empty()) << name;
            }
            mHost.Unload();
        }
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                           "<defaultmidiconfig name=\"" +
                           std::string(kPlayers) + "\"/>\n";
        for (const auto& [name, links] :
             {std::pair(kPlayers, kPlayersLinks), std::pair(kSecond, kSecondLinks)})
        {
            text += "<midiconfig name=\"" + std::string(name) + "\">\n";
            for (const SFileLink& link : links)
            {
                text += "<assignment controller=\"" + std::to_string(link.mController) +
                        "\" channel=\"0\" paramid=\"" + mIds.at(link.mParameter) + "\"" + link.mAttributes +
                        "/>\n";
            }
            text += "</midiconfig>\n";
        }
        const juce::File file = MidiLearnFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text + "</rootnode>\n"));
        mSecondAsWritten = LinksOnFile(kSecond);
        ASSERT_FALSE(mSecondAsWritten.empty());
    }

    static juce::File MidiLearnFile()
    {
        return Folder("XDG_CONFIG_HOME").getChildFile("Vantrel/Corvana/plugin.prefmidi.xml");
    }

    // The configuration the file selects.
    static std::string SelectedOnFile()
    {
        const std::unique_ptr<juce::XmlElement> root = juce::parseXML(MidiLearnFile());
        const juce::XmlElement* selection =
            root != nullptr ? root->getChildByName("defaultmidiconfig") : nullptr;
        return selection != nullptr ? selection->getStringAttribute("name").toStdString() : std::string();
    }

    // The links of a configuration as the file holds them, one a text:
    // controller and channel, parameter id, range in MIDI steps, relative,
    // take-over.
    static std::vector<std::string> LinksOnFile(const std::string& configuration)
    {
        std::vector<std::string> out;
        const std::unique_ptr<juce::XmlElement> root = juce::parseXML(MidiLearnFile());
        if (root == nullptr)
        {
            return out;
        }
        for (const juce::XmlElement* config : root->getChildWithTagNameIterator("midiconfig"))
        {
            if (config->getStringAttribute("name") != juce::String(configuration))
            {
                continue;
            }
            for (const juce::XmlElement* link : config->getChildWithTagNameIterator("assignment"))
            {
                const auto steps = [&](const char* name, double otherwise)
                { return std::to_string(std::lround(link->getDoubleAttribute(name, otherwise) * 127.0)); };
                out.push_back("CC " + link->getStringAttribute("controller").toStdString() + "/" +
                              link->getStringAttribute("channel").toStdString() + " -> " +
                              link->getStringAttribute("paramid").toStdString() + " " + steps("min", 0.0) +
                              ".." + steps("max", 1.0) + " relative " +
                              link->getStringAttribute("isrelative", "0").toStdString() + " " +
                              link->getStringAttribute("takeover", "none").toStdString());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The controllers the file links to the parameter in the player's
    // configuration.
    std::vector<int> ControllersOnFile(const std::string& parameter) const
    {
        std::vector<int> out;
        const std::string id = " -> " + mIds.at(parameter) + " ";
        for (const std::string& link : LinksOnFile(kPlayers))
        {
            if (link.find(id) != std::string::npos)
            {
                out.push_back(std::atoi(link.c_str() + 3));
            }
        }
        return out;
    }

    // The plug-in loaded on the player's file and its editor open; the
    // marker answers.
    void StartOnFile()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(FactoryLinkAnswers()) << "the marker controller " << kMarker << " moves nothing";
    }

    // The plug-in closed, then loaded again with the same home: the file
    // still selects the player's configuration and holds the second one as
    // it was written.
    void NextStart()
    {
        mHost.Unload();
        EXPECT_EQ(SelectedOnFile(), kPlayers);
        EXPECT_EQ(LinksOnFile(kSecond), mSecondAsWritten) << "the second configuration changed";
        ASSERT_NO_FATAL_FAILURE(StartOnFile());
    }

    static std::string KnobOf(const std::string& parameter)
    {
        return parameter == "Chorus Mix"        ? std::string("Knob_ChorusMix_2")
               : parameter == "Pickup Distance" ? std::string("Knob_PickupDistance")
                                                : "Knob_" + parameter;
    }
    static std::string Named(int controller) { return "CC# " + std::to_string(controller) + ", Ch 1"; }

    // Learn on, the parameter's knob picked, the controller moved: the
    // dialog names it; Learn off.
    void Learn(const std::string& parameter, int controller)
    {
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
        ASSERT_NO_FATAL_FAILURE(PickForLearning(KnobOf(parameter), parameter));
        ASSERT_NO_FATAL_FAILURE(Move({{controller, Value(parameter) > 0.5f ? 0 : 127}}));
        EXPECT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == Named(controller); }))
            << parameter << " learnt on CC " << controller << ": the dialog names \""
            << Text("MidiAssignDialog_Assignment") << "\"";
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    }

    // The dialog's UNASSIGN pressed for the controller it names for the
    // parameter.
    void Unassign(const std::string& parameter)
    {
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
        ASSERT_NO_FATAL_FAILURE(PickForLearning(KnobOf(parameter), parameter));
        const std::string named = Text("MidiAssignDialog_Assignment");
        ASSERT_FALSE(named.empty()) << parameter << " has no controller to remove";
        ASSERT_TRUE(ClickUntil("MidiAssignDialog_Unassign",
                               [&] { return Text("MidiAssignDialog_Assignment") != named; }))
            << MapNames(UiMap());
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    }

    // In learn mode, each parameter's dialog names its controller
    // ("ASSIGNED TO:"), or none ("UNASSIGNED") for a negative one.
    void ExpectDialogs(std::initializer_list<std::pair<std::string, int>> expected)
    {
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
        for (const auto& [parameter, controller] : expected)
        {
            ASSERT_NO_FATAL_FAILURE(PickForLearning(KnobOf(parameter), parameter));
            const std::string status = controller < 0 ? "UNASSIGNED" : "ASSIGNED TO:";
            const std::string named = controller < 0 ? "" : Named(controller);
            EXPECT_TRUE(Wait(
                [&] {
                    return Text("MidiAssignDialog_Status") == status &&
                           Text("MidiAssignDialog_Assignment") == named;
                },
                kPatienceMs / 3))
                << parameter << "'s dialog shows \"" << Text("MidiAssignDialog_Status") << "\" \""
                << Text("MidiAssignDialog_Assignment") << "\", not \"" << status << "\" \"" << named << "\"";
        }
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
    }

    // The parameters the player's file links, but the marker.
    std::map<std::string, float> Watched() const
    {
        std::map<std::string, float> out;
        for (const char* name : kFileParameters)
        {
            if (std::string(name) != "Hammer Hardness")
            {
                out[name] = Value(name);
            }
        }
        return out;
    }

    // The controller moved to 127, then to 0: the parameter follows it from
    // high to low and no other watched parameter moves; with no parameter
    // named, nothing moves.
    void ExpectPlays(int controller, const std::string& parameter, float low = 0.0f, float high = 1.0f)
    {
        const std::map<std::string, float> before = Watched();
        std::map<std::string, float> heard[2];
        for (const int end : {127, 0})
        {
            ASSERT_NO_FATAL_FAILURE(MoveThenMarker(controller, end));
            const float expected = end == 0 ? low : high;
            if (!parameter.empty())
            {
                Wait([&] { return Near(parameter, expected); }, kPatienceMs / 3);
            }
            heard[end == 0 ? 1 : 0] = Watched();
        }
        for (const auto& [name, was] : before)
        {
            const bool driven = name == parameter;
            const char* const fault = driven ? " does not play " : " plays ";
            EXPECT_NEAR(heard[0][name], driven ? high : was, 0.02f)
                << "CC " << controller << " at 127" << fault << name;
            EXPECT_NEAR(heard[1][name], driven ? low : was, 0.02f)
                << "CC " << controller << " at 0" << fault << name;
        }
    }

    // The take-over the controller plays the parameter with, as heard: the
    // controller at 127, the parameter set to its middle by the host, then
    // the controller at 110 and 100. Without take-over the parameter
    // follows to 100; "hook" holds it until the controller passes it;
    // "scale" moves it part of the way down, towards where the controller
    // would meet it.
    std::string TakeoverHeard(int controller, const std::string& parameter)
    {
        const auto heard = [&]() -> std::string
        {
            MoveThenMarker(controller, 127);
            Parameter(parameter).setValueNotifyingHost(0.5f);
            MoveThenMarker(-1, 0);
            if (!Wait([&] { return Near(parameter, 0.5f); }))
            {
                return "the host's value was not taken";
            }
            MoveThenMarker(controller, 110);
            MoveThenMarker(controller, 100);
            const float v = Value(parameter);
            if (std::abs(v - 100.0f / 127.0f) < 0.01f)
            {
                return "none";
            }
            if (std::abs(v - 0.5f) < 0.005f)
            {
                return "hook";
            }
            if (v > 0.3f && v < 0.49f)
            {
                return "scale";
            }
            return "an unknown take-over: " + std::to_string(v);
        };
        std::string mode = heard();
        EXPECT_FALSE(HasFatalFailure());
        return mode;
    }

    // The showing entry whose text holds part; empty without one.
    std::string ShownTextWith(const std::string& part) const
    {
        std::string error;
        for (const auto& [name, entry] : ReadUiMap(UiMap(), error))
        {
            if (entry.mShowing && entry.mText.find(part) != std::string::npos)
            {
                return name;
            }
        }
        return {};
    }

    PluginHost mHost;
    XSession mX;
    // The ids of the parameters the player's file links, and its second
    // configuration as written.
    std::map<std::string, std::string> mIds;
    std::vector<std::string> mSecondAsWritten;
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

// What a learn may change and what it may not, case by case: the Learn
// switch alone, moves before any click, Learn switched off and on, a preset
// and a host state saved while learning and loaded again, a preset loaded
// while learning, the open dialog's relative and range settings. After each:
// nothing learnt that was not picked, the earlier learn kept, Learn off after
// every load.
TEST_F(MidiLearnJourney, OnlyThePickedControlLearnsWithTheDialogsSettingsAndLoadsLeaveLearnOff)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string initial = Text(kBar);
    ASSERT_FALSE(initial.empty());
    const float pickup = Value("Pickup Distance");
    bool learnt = false;
    // Tuning's value when the earlier learn's controller is at 0, and at 127.
    float low = 0.0f;
    float high = 1.0f;
    const auto tuningHolds = [&](float value) { return Wait([&] { return Near("Tuning", value); }); };

    const struct
    {
        const char* mCase;
        std::function<void()> mSteps;
    } cases[] = {
        {"the Learn switch alone",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
             WaitUntilMapSettles(UiMap());
             EXPECT_EQ(Text(kBar), initial) << "the Learn switch marked the preset";
         }},
        {"Learn on and moves before any click",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             const float tuning = Value("Tuning");
             ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(127));
             EXPECT_FALSE(Entry(kDialog).mShowing);
             EXPECT_TRUE(Near("Tuning", tuning)) << Value("Tuning");
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
         }},
        {"a pick learns the next controller",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 0}}));
             ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }));
             learnt = true;
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
         }},
        {"Learn off and on, then a move before the next click",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             const float tuning = Value("Tuning");
             ASSERT_NO_FATAL_FAILURE(MoveOtherThenMarker(tuning > 0.5f ? 0 : 127));
             EXPECT_TRUE(Near("Tuning", tuning)) << "an unpicked learn took Tuning: " << Value("Tuning");
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
         }},
        {"a preset saved while learning, loaded again after another",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             ASSERT_NO_FATAL_FAILURE(SavePresetAs(kSavedPreset));
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
             ASSERT_TRUE(ClickUntil(
                 "Toolbar_Preset_Next", [&] { return Text(kBar) != kSavedPreset; }, kPresetPatienceMs));
             ASSERT_TRUE(ClickUntil(
                 "Toolbar_Preset_Previous", [&] { return Text(kBar) == kSavedPreset; }, kPresetPatienceMs))
                 << Text(kBar);
             WaitUntilMapSettles(UiMap());
             EXPECT_FALSE(Entry(kSwitch).mToggled) << "the preset switched Learn on";
             EXPECT_FALSE(Entry(kDialog).mShowing);
         }},
        {"a preset loaded while learning",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             const std::string before = Text(kBar);
             ASSERT_TRUE(ClickUntil(
                 "Toolbar_Preset_Next", [&] { return Text(kBar) != before; }, kPresetPatienceMs));
             ASSERT_TRUE(Wait([&] { return !Entry(kSwitch).mToggled; })) << "the load left Learn on";
             WaitUntilMapSettles(UiMap());
             EXPECT_FALSE(Entry(kDialog).mShowing);
         }},
        {"a host state saved while learning, opened in a new instance",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             juce::MemoryBlock state;
             mHost.Plugin()->getStateInformation(state);
             ASSERT_GT(state.getSize(), 0u);
             ASSERT_NO_FATAL_FAILURE(Restart());
             mHost.Plugin()->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
             WaitUntilMapSettles(UiMap());
             EXPECT_FALSE(Entry(kSwitch).mToggled) << "the state switched Learn on";
             EXPECT_FALSE(Entry(kDialog).mShowing);
         }},
        {"the open dialog's relative and range settings",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
             ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", "Tuning"));
             ASSERT_EQ(Text("MidiAssignDialog_Assignment"), kLearntText);
             ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 0}}));
             ASSERT_TRUE(tuningHolds(0.0f)) << Value("Tuning");
             // Relative: 80 steps 16 up from the centre, not to 80.
             ASSERT_TRUE(ClickUntil("MidiAssignDialog_Relative",
                                    [&] { return Entry("MidiAssignDialog_Relative").mToggled; }));
             ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 80}}));
             EXPECT_TRUE(tuningHolds(16.0f / 127.0f)) << "not relative: " << Value("Tuning");
             ASSERT_TRUE(ClickUntil("MidiAssignDialog_Relative",
                                    [&] { return !Entry("MidiAssignDialog_Relative").mToggled; }));
             // The minimum raised to about three quarters: 0 goes there.
             const juce::Rectangle<int> minimum = Entry("MidiAssignDialog_Min").mBounds;
             ASSERT_FALSE(minimum.isEmpty()) << MapNames(UiMap());
             mX.Click({minimum.getCentreX(), minimum.getY() + minimum.getHeight() / 4});
             const auto shown = [&] { return std::atof(Text("MidiAssignDialog_Min").c_str()); };
             ASSERT_TRUE(Wait([&] { return shown() > 0.4 && shown() < 1.0; }))
                 << Text("MidiAssignDialog_Min");
             // Kept in MIDI steps.
             low = static_cast<float>(std::round(shown() * 127.0) / 127.0);
             ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, 0}}));
             EXPECT_TRUE(tuningHolds(low))
                 << "the minimum " << low << " is not in force: " << Value("Tuning");
             ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        ASSERT_NO_FATAL_FAILURE(c.mSteps());
        // The session's first moves wait until the plug-in maps controllers.
        if (&c == cases)
        {
            ASSERT_TRUE(FactoryLinkAnswers()) << "the factory controller " << kMarker << " moves nothing";
        }
        SaveScreenshot(std::string("midi-learn-case-") + std::to_string(&c - cases));
        EXPECT_FALSE(Entry(kSwitch).mToggled);
        // Nothing learnt that was not picked: the other controller moves
        // nothing, the earlier learn still drives Tuning and no other knob.
        const float tuning = Value("Tuning");
        ASSERT_NO_FATAL_FAILURE(MoveOtherThenMarker(tuning > 0.5f ? 0 : 127));
        EXPECT_TRUE(Near("Tuning", tuning)) << "the other controller moves Tuning";
        EXPECT_TRUE(Near("Pickup Distance", pickup)) << Value("Pickup Distance");
        if (learnt)
        {
            const float to = tuning > 0.5f ? low : high;
            ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, tuning > 0.5f ? 0 : 127}}));
            EXPECT_TRUE(tuningHolds(to))
                << "the earlier learn was lost: " << Value("Tuning") << " not " << to;
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(tuning > 0.5f ? 0 : 127));
            EXPECT_TRUE(Near("Tuning", tuning)) << "a controller never picked moves Tuning";
        }
        EXPECT_TRUE(Near("Pickup Distance", pickup)) << Value("Pickup Distance");
    }
    for (const std::string& line : LogProblems(EditorTestProcess().mLog, {"gui", "midi"}))
    {
        ADD_FAILURE() << line;
    }
}

// No load and no A/B switch brings back a link the player changed, and no
// free knob is drawn assigned. A factory preset loaded after a learn; a
// preset saved before CC 20 was relearnt for another knob, loaded again; a
// preset saved after a removal, loaded after Tuning was learnt again; A/B
// switched around a relearn. After each, CC 20 moves the knob the dialog
// names and no other; in learn mode the knob it names is red, a free knob
// is not.
TEST_F(MidiLearnJourney, ALoadOrAnABSwitchBringsBackNoLinkAndDrawsNoFreeKnobAssigned)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(FactoryLinkAnswers()) << "the factory controller " << kMarker << " moves nothing";
    const std::string tuning = "Tuning";
    const std::string pickup = "Pickup Distance";
    const auto knobOf = [](const std::string& parameter)
    { return parameter == "Tuning" ? std::string("Knob_Tuning") : std::string("Knob_PickupDistance"); };
    // Learn on, the knob picked, CC 20 moved: the dialog names the link;
    // Learn off, and CC 20 moves the knob. (The learning move itself may
    // reach the audio component before the pick does.)
    const auto learn = [&](const std::string& parameter)
    {
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
        ASSERT_NO_FATAL_FAILURE(PickForLearning(knobOf(parameter), parameter));
        ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, Value(parameter) > 0.5f ? 0 : 127}}));
        ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }))
            << Text("MidiAssignDialog_Assignment");
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
        const int towards = Value(parameter) > 0.5f ? 0 : 127;
        ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(towards));
        ASSERT_TRUE(Wait([&] { return Near(parameter, towards / 127.0f); }))
            << parameter << " " << Value(parameter);
    };
    // The dialog's removal of the knob's link.
    const auto unlink = [&](const std::string& parameter)
    { ASSERT_NO_FATAL_FAILURE(RemoveLearntLink(mX, UiMap(), knobOf(parameter), parameter, kPatienceMs)); };
    // The preset bar's next and previous: a load of the preset named.
    const auto reload = [&](const std::string& name)
    {
        ASSERT_TRUE(ClickUntil(
            "Toolbar_Preset_Next", [&] { return Text(kBar) != name; }, kPresetPatienceMs));
        ASSERT_TRUE(ClickUntil(
            "Toolbar_Preset_Previous", [&] { return Text(kBar) == name; }, kPresetPatienceMs))
            << Text(kBar);
        WaitUntilMapSettles(UiMap());
    };
    // Red less blue over the knob, in learn mode: red for a knob with a
    // controller, violet for one without.
    const auto redness = [&](const juce::Image& shot, const std::string& knob)
    {
        const juce::Rectangle<int> area = (Entry(knob).mBounds - mHost.EditorScreenBounds().getPosition())
                                              .getIntersection(shot.getBounds());
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const juce::Colour c = shot.getPixelAt(x, y);
                sum += static_cast<double>(c.getRed()) - static_cast<double>(c.getBlue());
            }
        }
        return area.isEmpty() ? 0.0 : sum / static_cast<double>(area.getWidth() * area.getHeight());
    };
    // CC 20 drives linked alone, the dialog names it for CC 20 and the other
    // knob for nothing, and in learn mode only linked's knob is red.
    const auto expectCC20On = [&](const std::string& linked, const std::string& artefact)
    {
        const std::string other = linked == tuning ? pickup : tuning;
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
        WaitUntilMapSettles(UiMap());
        // Painted once the linked knob shows red.
        juce::Image shot;
        double free = 0.0;
        EXPECT_TRUE(Wait(
            [&]
            {
                shot = mHost.EditorScreenshot(mX);
                free = redness(shot, "Knob_PickupAlignment");
                return shot.isValid() && redness(shot, knobOf(linked)) > free + 30.0;
            }))
            << linked << " is not drawn assigned: " << redness(shot, knobOf(linked)) << " against " << free;
        EXPECT_LT(redness(shot, knobOf(other)), free + 15.0)
            << other << " is drawn assigned: " << redness(shot, knobOf(other)) << " against " << free;
        SaveScreenshot(artefact);
        ASSERT_NO_FATAL_FAILURE(PickForLearning(knobOf(linked), linked));
        EXPECT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }))
            << linked << ": " << Text("MidiAssignDialog_Status") << " "
            << Text("MidiAssignDialog_Assignment");
        ASSERT_NO_FATAL_FAILURE(PickForLearning(knobOf(other), other));
        EXPECT_TRUE(Wait([&] { return Text("MidiAssignDialog_Status") == "UNASSIGNED"; }))
            << other << ": " << Text("MidiAssignDialog_Status") << " " << Text("MidiAssignDialog_Assignment");
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(false));
        for (int round = 0; round < 2; ++round)
        {
            const float still = Value(other);
            const int to = Value(linked) > 0.5f ? 0 : 127;
            ASSERT_NO_FATAL_FAILURE(MoveLearntThenMarker(to));
            EXPECT_TRUE(Wait([&] { return Near(linked, to / 127.0f); })) << linked << " " << Value(linked);
            EXPECT_TRUE(Near(other, still)) << other << " follows CC 20: " << Value(other);
        }
    };

    // A factory preset after a learn of Tuning: the knob without a
    // controller is not drawn assigned.
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(true));
    ASSERT_NO_FATAL_FAILURE(PickForLearning("Knob_Tuning", tuning));
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, Value(tuning) > 0.5f ? 0 : 127}}));
    ASSERT_TRUE(Wait([&] { return Text("MidiAssignDialog_Assignment") == kLearntText; }));
    const std::string factory = Text(kBar);
    ASSERT_TRUE(ClickUntil(
        "Toolbar_Preset_Next", [&] { return Text(kBar) != factory; }, kPresetPatienceMs));
    ASSERT_TRUE(Wait([&] { return !Entry(kSwitch).mToggled; })) << "the load left Learn on";
    WaitUntilMapSettles(UiMap());
    ASSERT_NO_FATAL_FAILURE(expectCC20On(tuning, "midi-learn-links-0-factory"));

    // Tuning learnt afresh on CC 20 and saved; CC 20 relearnt for Pickup
    // Distance.
    ASSERT_NO_FATAL_FAILURE(unlink(tuning));
    ASSERT_NO_FATAL_FAILURE(learn(tuning));
    ASSERT_NO_FATAL_FAILURE(SavePresetAs("before"));
    ASSERT_NO_FATAL_FAILURE(learn(pickup));
    ASSERT_NO_FATAL_FAILURE(reload("before"));
    ASSERT_NO_FATAL_FAILURE(expectCC20On(pickup, "midi-learn-links-1-relearnt"));

    // A preset saved after Tuning's link was removed, loaded after Tuning
    // was learnt again.
    ASSERT_NO_FATAL_FAILURE(learn(tuning));
    ASSERT_NO_FATAL_FAILURE(unlink(tuning));
    ASSERT_NO_FATAL_FAILURE(SavePresetAs("removed"));
    ASSERT_NO_FATAL_FAILURE(learn(tuning));
    ASSERT_NO_FATAL_FAILURE(reload("removed"));
    ASSERT_NO_FATAL_FAILURE(expectCC20On(tuning, "midi-learn-links-2-learnt-again"));

    // A/B around a relearn: A's sound comes back, Pickup Distance keeps CC 20.
    const float inA = kRelearnt / 127.0f;
    ASSERT_NO_FATAL_FAILURE(Move({{kLearnt, static_cast<int>(kRelearnt)}}));
    ASSERT_TRUE(Wait([&] { return Near(tuning, inA); })) << Value(tuning);
    ASSERT_TRUE(ClickUntil(
        "Toolbar_AB_Switch", [&] { return !Near(tuning, inA); }, kPresetPatienceMs))
        << "B has A's tuning";
    ASSERT_NO_FATAL_FAILURE(learn(pickup));
    ASSERT_TRUE(ClickUntil(
        "Toolbar_AB_Switch", [&] { return Near(tuning, inA); }, kPresetPatienceMs))
        << "A's tuning did not come back: " << Value(tuning);
    WaitUntilMapSettles(UiMap());
    ASSERT_NO_FATAL_FAILURE(expectCC20On(pickup, "midi-learn-links-3-ab"));
    for (const std::string& line : LogProblems(EditorTestProcess().mLog, {"gui", "midi"}))
    {
        ADD_FAILURE() << line;
    }
}

// A player's MIDI-learn file as the last version's two-instance saves, an
// import or a hand edit leave it (Tuning on CC 20 and on CC 21 with a range,
// take-over modes on CC 22 and CC 23, a second configuration), one edit in
// the real window per row, each from the file as written: what the dialog
// shows and each controller plays while the plug-in runs, and again after
// the next start, which also finds the second configuration untouched.
TEST_F(MidiLearnJourney, EachEditOfAPlayersLinksShowsAndPlaysAfterTheNextStartAsBefore)
{
    const struct
    {
        const char* mCase;
        std::function<void()> mEdit;
        std::function<void()> mExpect;
    } rows[] = {
        {"UNASSIGN in Tuning's dialog, which names CC 20",
         [&] { ASSERT_NO_FATAL_FAILURE(Unassign("Tuning")); },
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Tuning", 21}}));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(21, "Tuning", 0.2f, 0.8f));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(20, ""));
         }},
        {"Tuning learnt anew on CC 30", [&] { ASSERT_NO_FATAL_FAILURE(Learn("Tuning", 30)); },
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Tuning", 30}}));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(30, "Tuning"));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(20, ""));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(21, ""));
         }},
        {"Pickup Distance learnt on CC 21, Tuning's second controller",
         [&] { ASSERT_NO_FATAL_FAILURE(Learn("Pickup Distance", 21)); },
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Tuning", 20}, {"Pickup Distance", 21}}));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(20, "Tuning"));
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(21, "Pickup Distance"));
         }},
        {"CC 23 (\"scale\") freed by UNASSIGN in Dynamics's dialog, then Chorus Mix learnt on it",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(Unassign("Dynamics"));
             ASSERT_NO_FATAL_FAILURE(Learn("Chorus Mix", 23));
         },
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Dynamics", -1}, {"Chorus Mix", 23}}));
             const float dynamics = Value("Dynamics");
             EXPECT_EQ(TakeoverHeard(23, "Chorus Mix"), "scale");
             EXPECT_TRUE(Near("Dynamics", dynamics)) << "CC 23 plays Dynamics: " << Value("Dynamics");
         }},
        {"CC 22 (\"hook\") freed by Pickup Distance learnt on CC 31, then Chorus Mix learnt on it",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(Learn("Pickup Distance", 31));
             ASSERT_NO_FATAL_FAILURE(Learn("Chorus Mix", 22));
         },
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Pickup Distance", 31}, {"Chorus Mix", 22}}));
             const float pickup = Value("Pickup Distance");
             EXPECT_EQ(TakeoverHeard(22, "Chorus Mix"), "hook");
             EXPECT_TRUE(Near("Pickup Distance", pickup))
                 << "CC 22 plays Pickup Distance: " << Value("Pickup Distance");
             ASSERT_NO_FATAL_FAILURE(ExpectPlays(31, "Pickup Distance"));
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        mHost.Unload();
        ASSERT_NO_FATAL_FAILURE(WritePlayersFile());
        ASSERT_NO_FATAL_FAILURE(StartOnFile());
        ASSERT_NO_FATAL_FAILURE(row.mEdit());
        {
            SCOPED_TRACE("while the plug-in runs");
            ASSERT_NO_FATAL_FAILURE(row.mExpect());
        }
        SaveScreenshot("midi-learn-row-" + std::to_string(&row - rows));
        ASSERT_NO_FATAL_FAILURE(NextStart());
        {
            SCOPED_TRACE("after the next start");
            ASSERT_NO_FATAL_FAILURE(row.mExpect());
        }
    }
    for (const std::string& line : LogProblems(EditorTestProcess().mLog, {"gui", "midi"}))
    {
        ADD_FAILURE() << line;
    }
}

// The player's folder turns read-only while the editor is open, and Tuning
// is learnt on CC 30: the editor tells it at once, CC 30 plays Tuning while
// the plug-in runs, and once the folder takes writes again the file holds
// the learn (at the latest when the plug-in closes), which the next start
// shows and plays.
TEST_F(MidiLearnJourney, ALearnThatCannotBeWrittenIsToldInTheOpenEditorKeptAndWrittenOnceItCan)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayersFile());
    // The player's folder on a disk of its own, which can be made to take no
    // writes (permissions do not stop root).
    const juce::File folder = MidiLearnFile().getParentDirectory();
    const juce::File kept = folder.getSiblingFile("Corvana.kept");
    ASSERT_TRUE(folder.moveFileTo(kept));
    ASSERT_TRUE(folder.createDirectory());
    Vantrel::TestSupport::ScopedTmpfs disk(folder.getFullPathName().toStdString(), "8m");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    ASSERT_TRUE(kept.copyDirectoryTo(folder));
    ASSERT_NO_FATAL_FAILURE(StartOnFile());
    ASSERT_TRUE(disk.SetReadOnly(true));

    ASSERT_NO_FATAL_FAILURE(Learn("Tuning", 30));
    std::string notice;
    EXPECT_TRUE(Wait([&] { return !(notice = ShownTextWith("could not be saved")).empty(); }))
        << "the failed save is not told:\n"
        << MapNames(UiMap());
    if (!notice.empty())
    {
        const std::string message = Text(notice);
        EXPECT_NE(message.find(MidiLearnFile().getFullPathName().toStdString()), std::string::npos)
            << message;
        SaveScreenshot("midi-learn-unwritable");
        // A message box: its first button closes it.
        const std::string suffix = " Message";
        if (notice.size() > suffix.size() &&
            notice.compare(notice.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            const std::string box = notice.substr(0, notice.size() - suffix.size());
            ASSERT_TRUE(ClickUntil(box + " Buttons 1", [&] { return !Entry(notice).mShowing; }))
                << MapNames(UiMap());
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectPlays(30, "Tuning"));

    ASSERT_TRUE(disk.SetReadOnly(false));
    mHost.Unload();
    EXPECT_EQ(ControllersOnFile("Tuning"), std::vector<int>{30});
    ASSERT_NO_FATAL_FAILURE(StartOnFile());
    ASSERT_NO_FATAL_FAILURE(ExpectDialogs({{"Tuning", 30}}));
    ASSERT_NO_FATAL_FAILURE(ExpectPlays(30, "Tuning"));
    // Closed before its disk goes.
    mHost.Unload();
}

// The tour's MIDI-learn step in the real window, the editor painting in
// software: the veil darkens the editor around the Learn switch by its alpha,
// the switch shows as it was, and the glow rims it.
TEST_F(MidiLearnJourney, TheToursMidiLearnStepLightsTheLearnSwitchWhenTheEditorPaintsInSoftware)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitUntilMapSettles(UiMap());
    const juce::Image plain = mHost.EditorScreenshot(mX);
    ASSERT_TRUE(plain.isValid());
    const juce::Point<int> origin = mHost.EditorScreenBounds().getPosition();

    SMenuChoice choice;
    choice.mPath = {"Tutorials", "corvana_tour"};
    choice.mFailureShot = juce::File(CORVANA_E2E_ARTEFACTS).getChildFile("tour-software-menu-failure.png");
    const SMenuOutcome outcome =
        ChooseFromMenu(mX, UiMap(), Entry("Toolbar_Settings_Button").mBounds.getCentre(),
                       mHost.EditorScreenBounds(), choice);
    ASSERT_TRUE(outcome.mChosen) << outcome.mReport;
    const auto atStep = [&](int step)
    { return Entry("tuto").mShowing && Text("tuto_TextBox_Steps") == std::to_string(step) + "/5"; };
    ASSERT_TRUE(Wait([&] { return atStep(1); })) << Text("tuto_TextBox_Steps");
    for (int step = 2; step <= 4; ++step)
    {
        ASSERT_TRUE(ClickUntil("tuto_TextBox_Next", [&] { return atStep(step); }))
            << Text("tuto_TextBox_Steps");
    }
    ASSERT_EQ(Text("tuto_TextBox_Title"), "MIDI learn");
    WaitUntilMapSettles(UiMap());
    const juce::Image shot = mHost.EditorScreenshot(mX);
    ASSERT_EQ(shot.getBounds(), plain.getBounds());
    SaveScreenshot("tour-software-midi-learn");

    const juce::Rectangle<int> hole = Entry(kSwitch).mBounds - origin;
    const juce::Rectangle<int> panel = Entry("tuto_OpenGLSmartComp").mBounds - origin;
    ASSERT_FALSE(hole.isEmpty());
    ASSERT_FALSE(panel.isEmpty()) << MapNames(UiMap());
    const auto veiled = [](juce::Colour c)
    {
        const float keep = 130.0f / 255.0f;
        return juce::Colour::fromRGB(static_cast<juce::uint8>(c.getRed() * keep + 0.5f),
                                     static_cast<juce::uint8>(c.getGreen() * keep + 0.5f),
                                     static_cast<juce::uint8>(c.getBlue() * keep + 0.5f));
    };
    const auto near = [](juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs(a.getRed() - b.getRed()) <= tolerance &&
               std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance;
    };
    const juce::Point<int> centre = hole.getCentre();
    EXPECT_TRUE(near(shot.getPixelAt(centre.x, centre.y), plain.getPixelAt(centre.x, centre.y), 8))
        << "the Learn switch is darkened: " << shot.getPixelAt(centre.x, centre.y).toString();
    const juce::Point<int> rim(centre.x, hole.getY() - 2);
    const juce::Colour glow = shot.getPixelAt(rim.x, rim.y);
    const juce::Colour under = veiled(plain.getPixelAt(rim.x, rim.y));
    EXPECT_GT(glow.getGreen() - glow.getBlue(), under.getGreen() - under.getBlue() + 40)
        << "no glow around the Learn switch: " << glow.toString();
    int sampled = 0;
    int dark = 0;
    for (int y = 7; y < shot.getHeight(); y += 23)
    {
        for (int x = 11; x < shot.getWidth(); x += 29)
        {
            if (hole.expanded(12).contains(x, y) || panel.expanded(4).contains(x, y))
            {
                continue;
            }
            ++sampled;
            dark += near(shot.getPixelAt(x, y), veiled(plain.getPixelAt(x, y)), 6) ? 1 : 0;
        }
    }
    ASSERT_GT(sampled, 500);
    EXPECT_GE(dark * 100, sampled * 95) << dark << " of " << sampled << " points under the veil";
    ASSERT_TRUE(ClickUntil("tuto_TextBox_Close", [&] { return !Entry("tuto").mShowing; }));
}

} // namespace
