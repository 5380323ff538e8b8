// A hardware control learned to a parameter, moved while JUCE's VST 3 host
// plays: the host's audio thread hands the control's messages to the plug-in
// in its blocks while the message loop runs, with the editor closed (no run
// loop reaches the plug-in) and open. Once the player stops, the host's value,
// the plug-in's own (its audio component's state) and the last move agree,
// and every edit the host heard is a matched gesture that never goes back.
#include "EditorTestProcess.h"
#include "audioanalysis/AudioAnalysis.h"
#include "editor_e2e/JourneySteps.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

constexpr double kRate = 48000.0;
// The factory MIDI configuration's control of the hammer hardness.
constexpr int kController = 74;
const juce::String kTarget = "Hammer Hardness";
// A relative encoder of the user's MIDI configuration, and what it turns.
constexpr int kEncoder = 21;
const juce::String kTuning = "Tuning";
// A button and a knob of the user's MIDI configuration, and what they move.
constexpr int kButton = 30;
const juce::String kChorus = "Chorus On/Off";
constexpr int kKnob = 31;
// The controller a learn through the editor links to the tuning knob.
constexpr int kLearnt = 20;
// How long a wait may take on a loaded machine; every wait ends as soon as
// its condition holds.
constexpr int kPatienceMs = 15000;
// A preset's load: the file, the catalogue and the engine.
constexpr int kLoadPatienceMs = 30000;

double Cc(int value)
{
    return static_cast<double>(value) / 127.0;
}

// What the host hears of one parameter: its gestures and its values.
class HeardEdits : public juce::AudioProcessorParameter::Listener
{
public:
    struct SEvent
    {
        char mKind; // 'b' begin, 'v' value, 'e' end
        float mValue;
    };

    void parameterValueChanged(int, float value) override { Add('v', value); }
    void parameterGestureChanged(int, bool starting) override { Add(starting ? 'b' : 'e', 0.0f); }

    std::vector<SEvent> Events() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEvents;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.clear();
    }

private:
    void Add(char kind, float value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back({kind, value});
    }

    mutable std::mutex mMutex;
    std::vector<SEvent> mEvents;
};

class ControllerMovesInHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEditorTestProcess("controller-moves-e2e.log", "controller-moves-e2e-ui-map.json");
    }
    static void TearDownTestSuite() { StopEditorTestProcess(); }

    void SetUp() override
    {
        SHostOptions options;
        options.mBundle = CORVANA_BUNDLE_DIR;
        options.mRate = kRate;
        options.mBlockSize = 512;
        juce::String error;
        ASSERT_TRUE(mHost.Load(options, error)) << error;
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(100) == kTarget)
            {
                mTarget = parameter;
            }
        }
        ASSERT_NE(mTarget, nullptr) << "the host lists no " << kTarget;
        mTarget->addListener(&mHeard);
    }

    void TearDown() override
    {
        if (mTarget != nullptr)
        {
            mTarget->removeListener(&mHeard);
        }
        mHost.Unload();
        if (!mMidiFile.empty())
        {
            std::error_code ignored;
            std::filesystem::remove(mMidiFile, ignored);
        }
    }

    void OpenEditor()
    {
        ASSERT_TRUE(mX.IsOpen()) << "no X display";
        mX.DisablePointerAcceleration();
        const juce::File& map = EditorTestProcess().mUiMap;
        map.deleteFile();
        ASSERT_TRUE(mHost.OpenEditor());
        ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return map.existsAsFile(); }))
            << "the editor wrote no UI map";
        WaitUntilMapSettles(map);
        EXPECT_TRUE(DeclineFirstStartTour(mX, map, kPatienceMs)) << "the welcome question did not close";
    }

    // The host's audio thread plays the control's values, perBlock of them
    // in each block it gives the plug-in (a block takes every message
    // waiting), the message loop running.
    void Play(const std::vector<int>& values, size_t perBlock, int controller = kController)
    {
        AudioRecorder& player = *mHost.Recorder();
        for (size_t i = 0; i < values.size(); i += perBlock)
        {
            for (size_t j = i; j < values.size() && j < i + perBlock; ++j)
            {
                ASSERT_TRUE(player.QueueMidi(juce::MidiMessage::controllerEvent(1, controller, values[j])));
            }
            ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return player.PendingMidi() == 0; }))
                << "the host's audio thread played no block";
        }
    }

    // The processor sets itself up on a worker of its own: until the control
    // moves the host's value, it is moved again.
    void WaitUntilTheControlIsHeard()
    {
        const auto heard = [&] { return std::fabs(mTarget->getValue() - Cc(64)) < 1e-6; };
        for (int tries = 0; tries < kPatienceMs / 100 && !heard(); ++tries)
        {
            Play({63, 64}, 1);
            PluginHost::Pump(100, heard);
        }
        ASSERT_TRUE(heard()) << "the host never heard the control";
        // Edits of those moves may still be on their way. One more move: once
        // the host has heard its edit, no edit of an earlier move can follow,
        // and the moves after it begin.
        ASSERT_NO_FATAL_FAILURE(Play({65}, 1));
        ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return HeardLast(Cc(65)); }))
            << "the host heard no edit of the control";
    }

    // Whether the host's last edit of the target is a closed gesture of value.
    bool HeardLast(double value) const
    {
        int open = 0;
        double last = -1.0;
        for (const HeardEdits::SEvent& event : mHeard.Events())
        {
            open += event.mKind == 'b' ? 1 : (event.mKind == 'e' ? -1 : 0);
            last = event.mKind == 'v' ? event.mValue : last;
        }
        return open == 0 && std::fabs(last - value) < 1e-6;
    }

    // The component's own value of the target (or the edit controller's,
    // which its editor shows), from the state the host saves.
    double StoredValue(const juce::String& name = kTarget, const char* part = "IComponent")
    {
        juce::MemoryBlock state;
        mHost.Plugin()->getStateInformation(state);
        const std::unique_ptr<juce::XmlElement> xml =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        const juce::XmlElement* component = xml != nullptr ? xml->getChildByName(part) : nullptr;
        if (component == nullptr)
        {
            return -1.0;
        }
        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding(component->getAllSubText());
        Vantrel::JuceVantrelLib::PresetData record;
        std::istringstream text(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
        const auto found = record.mParamValues.find(name.toStdString());
        return found != record.mParamValues.end() ? static_cast<double>(found->second) : -1.0;
    }

    // Knob, button, sweep: after each the three values agree and the host's
    // edits are matched gestures whose values follow the moves in order.
    void MovesAgree()
    {
        mHost.StartAudio();
        ASSERT_NO_FATAL_FAILURE(WaitUntilTheControlIsHeard());
        std::vector<int> sweep;
        for (int value = 0; value < 128; value += 2)
        {
            sweep.push_back(value);
        }
        const struct
        {
            const char* mCase;
            std::vector<int> mMoves;
            size_t mPerBlock;
        } rows[] = {
            {"a knob turned and stopped", {100, 90, 30}, 1},
            {"a button pressed and released", {127, 0}, 1},
            {"a fast sweep of 64 values", sweep, 8},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.mCase);
            mHeard.Clear();
            ASSERT_NO_FATAL_FAILURE(Play(row.mMoves, row.mPerBlock));
            const double last = Cc(row.mMoves.back());
            // The player stops: the host makes whatever calls it makes by
            // itself, this test none.
            const auto settled = [&]
            { return HeardLast(last) && std::fabs(mTarget->getValue() - last) < 1e-6; };
            EXPECT_TRUE(PluginHost::Pump(kPatienceMs, settled))
                << "the host's value stays at " << mTarget->getValue() * 127.0;
            int open = 0;
            size_t next = 0;
            std::vector<int> heard;
            for (const HeardEdits::SEvent& event : mHeard.Events())
            {
                if (event.mKind == 'v')
                {
                    EXPECT_EQ(open, 1) << "a value outside a gesture";
                    const int value = static_cast<int>(std::lround(event.mValue * 127.0));
                    heard.push_back(value);
                    // Each value the host hears is a later move than the one before.
                    while (next < row.mMoves.size() && row.mMoves[next] != value)
                    {
                        ++next;
                    }
                    EXPECT_LT(next, row.mMoves.size()) << "the host heard " << value << " after a newer move";
                    ++next;
                }
                open += event.mKind == 'b' ? 1 : (event.mKind == 'e' ? -1 : 0);
                EXPECT_GE(open, 0);
                EXPECT_LE(open, 1);
            }
            EXPECT_EQ(open, 0) << "a gesture left open";
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back(), row.mMoves.back());
            EXPECT_NEAR(StoredValue(), last, 1e-6) << "the plug-in's own value";
        }
        mHost.StopAudio();
    }

    juce::AudioProcessorParameter* Parameter(const juce::String& name) const
    {
        for (juce::AudioProcessorParameter* parameter : mHost.Plugin()->getParameters())
        {
            if (parameter->getName(100) == name)
            {
                return parameter;
            }
        }
        return nullptr;
    }

    // The host's id of a parameter, as a MIDI configuration file names it.
    juce::String HostId(const juce::String& name) const
    {
        const auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*>(Parameter(name));
        return hosted != nullptr ? hosted->getParameterID() : juce::String();
    }

    // The plug-in again, with a user MIDI configuration that keeps the
    // factory's control of the target and adds a relative encoder (CC 21)
    // on the tuning.
    void LoadWithARelativeEncoder() { LoadWithAssignments({{kEncoder, kTuning, "isrelative=\"1\""}}); }

    // The plug-in again, with a user MIDI configuration that keeps the
    // factory's control of the target and adds these: controller,
    // parameter, attributes.
    void LoadWithAssignments(const std::vector<std::tuple<int, juce::String, std::string>>& assignments)
    {
        const juce::String hammer = HostId(kTarget);
        ASSERT_TRUE(hammer.isNotEmpty());
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                           "<defaultmidiconfig name=\"Learnt\"/>\n<midiconfig name=\"Learnt\">\n"
                           "<assignment controller=\"" +
                           std::to_string(kController) + "\" channel=\"0\" paramid=\"" +
                           hammer.toStdString() + "\"/>\n";
        for (const auto& [controller, name, attributes] : assignments)
        {
            const juce::String id = HostId(name);
            ASSERT_TRUE(id.isNotEmpty()) << name;
            text += "<assignment controller=\"" + std::to_string(controller) + "\" channel=\"0\" paramid=\"" +
                    id.toStdString() + "\" " + attributes + "/>\n";
        }
        mTarget->removeListener(&mHeard);
        mTarget = nullptr;
        mHost.Unload();
        mMidiFile = PlayersMidiFile();
        ASSERT_FALSE(mMidiFile.empty());
        std::filesystem::create_directories(mMidiFile.parent_path());
        std::ofstream(mMidiFile, std::ios::trunc) << text << "</midiconfig>\n</rootnode>\n";
        ASSERT_NO_FATAL_FAILURE(Reload());
    }

    // The player's MIDI configuration, where a learn goes; the test's own
    // (removed after it), so that no learn outlives its test.
    static std::filesystem::path PlayersMidiFile()
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        EXPECT_NE(config, nullptr);
        return config != nullptr
                   ? std::filesystem::path(config) / "Vantrel" / "Corvana" / "plugin.prefmidi.xml"
                   : std::filesystem::path();
    }

    void Reload(int blockSize = 512)
    {
        mBlock = blockSize;
        SHostOptions options;
        options.mBundle = CORVANA_BUNDLE_DIR;
        options.mRate = kRate;
        options.mBlockSize = mBlock;
        juce::String error;
        ASSERT_TRUE(mHost.Load(options, error)) << error;
        mTarget = Parameter(kTarget);
        ASSERT_NE(mTarget, nullptr);
        mTarget->addListener(&mHeard);
        mTuning = Parameter(kTuning);
        ASSERT_NE(mTuning, nullptr);
    }

    // A4 played by the host's audio thread: its pitch 43 ms after its start,
    // over a third of a second.
    double PitchOfA4()
    {
        AudioRecorder& player = *mHost.Recorder();
        // The audio thread takes the note in its next block, however late
        // the message loop hears of it.
        const int64_t queued = player.Frames();
        EXPECT_TRUE(player.QueueMidi(juce::MidiMessage::noteOn(1, 69, 0.8f)));
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return player.PendingMidi() == 0; }));
        const int64_t from = queued + mBlock + 2048;
        const int64_t to = from + 16384;
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return player.Frames() >= to; }));
        EXPECT_TRUE(player.QueueMidi(juce::MidiMessage::noteOff(1, 69)));
        const std::vector<float> note = player.Channel(0, from, to);
        EXPECT_EQ(note.size(), static_cast<size_t>(to - from)) << "the ring moved past the note";
        const double pitch =
            Vantrel::TestSupport::Analysis::Fundamental(note.data(), note.size(), kRate, 300.0, 700.0);
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return player.PendingMidi() == 0; }));
        return pitch;
    }

    // The host's automation moves the tuning (or another parameter): the
    // host's value and the plug-in's follow.
    void Automate(double value, const juce::String& name = kTuning)
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(static_cast<float>(value));
        parameter->endChangeGesture();
        EXPECT_TRUE(
            PluginHost::Pump(kPatienceMs, [&] { return std::fabs(StoredValue(name) - value) < 1e-6; }))
            << "the plug-in holds " << StoredValue(name) << " of " << name;
    }

    // A chord from the first block after the host activates the plug-in
    // again (its sound reset): the same samples for the same values, but
    // for a few where the sample streaming of a loaded machine is late.
    std::vector<float> ChordAfterAReset()
    {
        constexpr int64_t kFrames = 24576;
        mHost.StopAudio();
        mHost.Plugin()->releaseResources();
        mHost.Plugin()->prepareToPlay(kRate, mBlock);
        AudioRecorder& player = *mHost.Recorder();
        for (const int pitch : {57, 61, 64})
        {
            EXPECT_TRUE(player.QueueMidi(juce::MidiMessage::noteOn(1, pitch, 0.8f)));
        }
        mHost.StartAudio();
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return player.Frames() >= kFrames; }));
        // Stopped at once, so that a slow message loop never lets the ring
        // move past the chord; the next reset ends its notes.
        mHost.StopAudio();
        std::vector<float> chord = player.Channel(0, 0, kFrames);
        EXPECT_EQ(chord.size(), static_cast<size_t>(kFrames)) << "the ring moved past the chord";
        mHost.StartAudio();
        return chord;
    }

    static size_t DifferingSamples(const std::vector<float>& played, const std::vector<float>& reference)
    {
        size_t differing = played.size() != reference.size() ? std::max(played.size(), reference.size()) : 0;
        for (size_t i = 0; i < played.size() && i < reference.size(); ++i)
        {
            differing += std::fabs(played[i] - reference[i]) > 1e-6f ? 1 : 0;
        }
        return differing;
    }

    // The host, the plug-in and the edit controller (what its editor shows)
    // hold value, and what plays is what the host's automation of value
    // plays: A4's pitch for the tuning; for the chorus switch, a chord of a
    // deep chorus from a reset (after the value was taken or dropped, so
    // that the reset cannot change which). other: another value of the
    // parameter, which the host's automation moves through on the way.
    void ExpectPlayedAsAutomated(const juce::String& name, double value, double other)
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        const auto agree = [&]
        {
            return std::fabs(parameter->getValue() - value) < 1e-6 &&
                   std::fabs(StoredValue(name) - value) < 1e-6 &&
                   std::fabs(StoredValue(name, "IEditController") - value) < 1e-6;
        };
        EXPECT_TRUE(PluginHost::Pump(kPatienceMs, agree))
            << "the host at " << parameter->getValue() << ", the plug-in at " << StoredValue(name)
            << ", the edit controller at " << StoredValue(name, "IEditController");
        if (name == kTuning)
        {
            const double played = PitchOfA4();
            ASSERT_NO_FATAL_FAILURE(Automate(other));
            ASSERT_NO_FATAL_FAILURE(Automate(value));
            // A step of the knob moves A4 by some 0.6 Hz; a note measured
            // from another block of its start by up to 0.06 Hz.
            EXPECT_NEAR(played, PitchOfA4(), 0.25) << "another tuning than the host's automation plays";
            return;
        }
        // A chorus that is heard: deep and fully mixed in.
        for (const auto& [chorus, setting] : std::vector<std::pair<juce::String, double>>{
                 {"Chorus Rate", 0.3}, {"Chorus Amount", 1.0}, {"Chorus Delay", 1.0}, {"Chorus Mix", 1.0}})
        {
            ASSERT_NO_FATAL_FAILURE(Automate(setting, chorus));
        }
        // After a preset load, the first chord from a reset differs in its
        // attack from every later one, whatever the chorus: it is not compared.
        ChordAfterAReset();
        const std::vector<float> played = ChordAfterAReset();
        ASSERT_NO_FATAL_FAILURE(Automate(other, name));
        const std::vector<float> otherChord = ChordAfterAReset();
        ASSERT_NO_FATAL_FAILURE(Automate(value, name));
        const std::vector<float> automated = ChordAfterAReset();
        EXPECT_GT(DifferingSamples(otherChord, automated), automated.size() / 2) << "the chorus is not heard";
        EXPECT_LT(DifferingSamples(played, automated), automated.size() / 16)
            << "the chord is not the host's automation's; of the other value's: "
            << DifferingSamples(played, otherChord) << " samples differ";
        ASSERT_NO_FATAL_FAILURE(Automate(0.0, "Chorus Mix"));
        ASSERT_NO_FATAL_FAILURE(Automate(other, name));
    }

    const juce::File& UiMap() const { return EditorTestProcess().mUiMap; }

    // The showing component of the editor named name, or else the first
    // whose name starts with it (an effect's switch is named by its slot).
    std::string ShownControl(const std::string& name) const
    {
        std::string error;
        const auto entries = ReadUiMap(UiMap(), error);
        const auto exact = entries.find(name);
        if (exact != entries.end() && exact->second.mShowing)
        {
            return name;
        }
        for (const auto& [shown, entry] : entries)
        {
            if (entry.mShowing && shown.rfind(name, 0) == 0)
            {
                return shown;
            }
        }
        ADD_FAILURE() << "no showing " << name << " in the UI map\n" << MapNames(UiMap());
        return name;
    }

    // A learn through the editor: Learn on, a click on the control, the
    // controller moved (its values one a block, each heard by the host
    // before the next), Learn off; the dialog names the link.
    void LearnThroughTheEditor(const std::string& control, const juce::String& parameter, int controller,
                               const std::vector<int>& learning)
    {
        mMidiFile = PlayersMidiFile();
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(mX, UiMap(), true, kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(PickForLearning(mX, UiMap(), control, parameter.toStdString(), kPatienceMs));
        ASSERT_EQ(MapEntry(UiMap(), "MidiAssignDialog_Status").mText, "UNASSIGNED") << control;
        juce::AudioProcessorParameter* learnt = Parameter(parameter);
        ASSERT_NE(learnt, nullptr) << parameter;
        for (const int value : learning)
        {
            ASSERT_NO_FATAL_FAILURE(Play({value}, 1, controller));
            ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                         [&] { return std::fabs(learnt->getValue() - Cc(value)) < 1e-6; }))
                << "the learning move " << value << " did not reach the host: " << learnt->getValue();
        }
        const std::string link = "CC# " + std::to_string(controller) + ", Ch 1";
        ASSERT_TRUE(PluginHost::Pump(
            kPatienceMs, [&] { return MapEntry(UiMap(), "MidiAssignDialog_Assignment").mText == link; }))
            << MapEntry(UiMap(), "MidiAssignDialog_Assignment").mText;
        ASSERT_NO_FATAL_FAILURE(SwitchLearn(mX, UiMap(), false, kPatienceMs));
    }

    // The host activates the plug-in again, as it does when playback starts
    // after a stop.
    void Reactivate()
    {
        mHost.StopAudio();
        mHost.Plugin()->releaseResources();
        mHost.Plugin()->prepareToPlay(kRate, mBlock);
        mHost.StartAudio();
    }

    // The moves played one a block, each heard by the host and the plug-in
    // before the next; then the host's own values in order (its automation; the last of them
    // a click on the control in the editor where clicked), the last one
    // heard as its automation plays it.
    void MovesThenTheHostsValues(const juce::String& name, int controller, const std::vector<int>& moves,
                                 const std::vector<double>& hostValues, const std::string& clicked = {})
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        for (const int move : moves)
        {
            ASSERT_NO_FATAL_FAILURE(Play({move}, 1, controller));
            ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                         [&]
                                         {
                                             return std::fabs(parameter->getValue() - Cc(move)) < 1e-6 &&
                                                    std::fabs(StoredValue(name) - Cc(move)) < 1e-6;
                                         }))
                << "the move to " << move << " was not heard: the host at " << parameter->getValue()
                << ", the plug-in at " << StoredValue(name);
        }
        const double last = Cc(moves.back());
        for (size_t i = 0; i + 1 < hostValues.size(); ++i)
        {
            ASSERT_NO_FATAL_FAILURE(Automate(hostValues[i], name));
        }
        const double value = hostValues.back();
        if (!clicked.empty())
        {
            ASSERT_TRUE(ClickUntil(mX, UiMap(), clicked, kPatienceMs,
                                   [&] { return std::fabs(parameter->getValue() - value) < 1e-6; }))
                << "the click on " << clicked << " left the host at " << parameter->getValue();
        }
        else
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(static_cast<float>(value));
            parameter->endChangeGesture();
        }
        const double other = hostValues.size() > 1 ? hostValues[hostValues.size() - 2] : last;
        ASSERT_NO_FATAL_FAILURE(ExpectPlayedAsAutomated(name, value, other));
    }

    // A knob and a switch learnt through the editor (each row from an
    // activation, and none after it), moved, then the host's own values:
    // the host, the plug-in and the edit controller take the last, and it
    // is heard. With the editor closed once the learn is made, the switch
    // goes on by the host's control instead of the player's click.
    void LearntControlsTakeTheHostsValues(bool editorClosed)
    {
        ASSERT_NO_FATAL_FAILURE(OpenEditor());
        mHost.StartAudio();
        ASSERT_NO_FATAL_FAILURE(WaitUntilTheControlIsHeard());
        const struct
        {
            const char* mCase;
            std::string mControl;
            juce::String mParameter;
            int mController;
            std::vector<int> mLearning;
            std::vector<int> mMoves;
            std::vector<double> mHostValues;
            bool mClicked; // the last host value: the player's click, the editor open
        } rows[] = {
            {"Tuning learnt on CC 20; 64, 100; automation at 64",
             "Knob_Tuning",
             kTuning,
             kLearnt,
             {127},
             {64, 100},
             {Cc(64)},
             false},
            {"Tuning learnt on CC 20; 64; automation at 30, back at 64",
             "Knob_Tuning",
             kTuning,
             kLearnt,
             {127},
             {64},
             {Cc(30), Cc(64)},
             false},
            {editorClosed ? "a button learnt to the Chorus switch; on, off; the host's switch on"
                          : "a button learnt to the Chorus switch; on, off; the switch clicked on",
             "Switch_Chorus_",
             kChorus,
             kButton,
             {127, 0},
             {127, 0},
             {1.0},
             !editorClosed},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.mCase);
            ASSERT_NO_FATAL_FAILURE(Reactivate());
            if (mHost.Editor() == nullptr)
            {
                ASSERT_NO_FATAL_FAILURE(OpenEditor());
            }
            const std::string control = ShownControl(row.mControl);
            ASSERT_NO_FATAL_FAILURE(
                LearnThroughTheEditor(control, row.mParameter, row.mController, row.mLearning));
            if (editorClosed)
            {
                mHost.CloseEditor();
            }
            ASSERT_NO_FATAL_FAILURE(MovesThenTheHostsValues(row.mParameter, row.mController, row.mMoves,
                                                            row.mHostValues, row.mClicked ? control : ""));
            // The next row learns afresh.
            if (editorClosed)
            {
                ASSERT_NO_FATAL_FAILURE(OpenEditor());
            }
            ASSERT_NO_FATAL_FAILURE(
                RemoveLearntLink(mX, UiMap(), control, row.mParameter.toStdString(), kPatienceMs));
        }
        mHost.StopAudio();
    }

    // A button learnt to the Chorus switch through the editor, the plug-in
    // activated again since; the button pressed and released, and at once
    // the preset bar's Next, to a preset with the chorus off too; later the
    // button again, and the host's own switch on: heard, in blocks of
    // blockSize frames.
    void APresetLoadRightAfterALearntMove(int blockSize)
    {
        mTarget->removeListener(&mHeard);
        mTarget = nullptr;
        mHost.Unload();
        ASSERT_NO_FATAL_FAILURE(Reload(blockSize));
        ASSERT_NO_FATAL_FAILURE(OpenEditor());
        mHost.StartAudio();
        ASSERT_NO_FATAL_FAILURE(WaitUntilTheControlIsHeard());
        const std::string control = ShownControl("Switch_Chorus_");
        ASSERT_NO_FATAL_FAILURE(LearnThroughTheEditor(control, kChorus, kButton, {127, 0}));
        ASSERT_NO_FATAL_FAILURE(Reactivate());
        juce::AudioProcessorParameter* chorus = Parameter(kChorus);
        ASSERT_NE(chorus, nullptr);
        const std::string bar = "Toolbar_Preset_Preset";
        const std::string before = MapEntry(UiMap(), bar).mText;
        ASSERT_NO_FATAL_FAILURE(Play({127, 0}, 1, kButton));
        ASSERT_TRUE(ClickUntil(mX, UiMap(), "Toolbar_Preset_Next", kLoadPatienceMs,
                               [&] { return MapEntry(UiMap(), bar).mText != before; }))
            << "the preset bar's Next loaded nothing after " << before;
        const auto off = [&] { return chorus->getValue() < 1e-6 && StoredValue(kChorus) == 0.0; };
        ASSERT_TRUE(PluginHost::Pump(kLoadPatienceMs, off))
            << MapEntry(UiMap(), bar).mText << " after " << before << ": the host's chorus at "
            << chorus->getValue() << ", the plug-in's at " << StoredValue(kChorus);
        WaitUntilMapSettles(UiMap());
        ASSERT_NO_FATAL_FAILURE(MovesThenTheHostsValues(kChorus, kButton, {127, 0}, {1.0}));
        mHost.StopAudio();
    }

    // A button and a knob learnt, moved while the host's audio thread plays;
    // soon after, the host's own value (its control of the parameter, or
    // its automation) equal to a move a newer one overtook: the host, the
    // plug-in and the edit controller (what its editor shows) take it, and
    // what plays is what the host's automation of that value plays.
    void HostValuesAreTaken()
    {
        mHost.StartAudio();
        ASSERT_NO_FATAL_FAILURE(WaitUntilTheControlIsHeard());
        const struct
        {
            const char* mCase;
            int mController;
            juce::String mParameter;
            std::vector<int> mMoves;
            size_t mPerBlock;
            double mHostValue;
        } rows[] = {
            {"a button on, off, the host's switch on", kButton, kChorus, {127, 0}, 1, 1.0},
            {"a knob to 64, 100, automation at 64", kKnob, kTuning, {64, 100}, 1, Cc(64)},
            {"a knob to 50, 60 in one block, automation at 50", kKnob, kTuning, {50, 60}, 2, Cc(50)},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.mCase);
            juce::AudioProcessorParameter* parameter = Parameter(row.mParameter);
            ASSERT_NE(parameter, nullptr);
            const double last = Cc(row.mMoves.back());
            ASSERT_NO_FATAL_FAILURE(Play(row.mMoves, row.mPerBlock, row.mController));
            ASSERT_TRUE(PluginHost::Pump(kPatienceMs,
                                         [&]
                                         {
                                             return std::fabs(parameter->getValue() - last) < 1e-6 &&
                                                    std::fabs(StoredValue(row.mParameter) - last) < 1e-6;
                                         }))
                << "the moves were not heard: the host at " << parameter->getValue() << ", the plug-in at "
                << StoredValue(row.mParameter);
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(static_cast<float>(row.mHostValue));
            parameter->endChangeGesture();
            ASSERT_NO_FATAL_FAILURE(ExpectPlayedAsAutomated(row.mParameter, row.mHostValue, last));
        }
        mHost.StopAudio();
    }

    // Five steps of +8 of the encoder, in blocks that play or in blocks of
    // no frames: the host, the plug-in and the edit controller (what its
    // editor shows) count each step once, and A4 sounds as the host's
    // automation of the same value plays it.
    void RelativeStepsAgree()
    {
        mHost.StartAudio();
        ASSERT_NO_FATAL_FAILURE(WaitUntilTheControlIsHeard());
        AudioRecorder& player = *mHost.Recorder();
        const double stepped = 0.5 + 5.0 * Cc(8);
        for (const bool flushes : {false, true})
        {
            SCOPED_TRACE(flushes ? "blocks of no frames" : "blocks that play");
            ASSERT_NO_FATAL_FAILURE(Automate(0.5));
            player.SetMidiInFlushes(flushes);
            ASSERT_NO_FATAL_FAILURE(Play({72, 72, 72, 72, 72}, 1, kEncoder));
            player.SetMidiInFlushes(false);
            const auto agree = [&]
            {
                return std::fabs(mTuning->getValue() - stepped) < 1e-6 &&
                       std::fabs(StoredValue(kTuning) - stepped) < 1e-6 &&
                       std::fabs(StoredValue(kTuning, "IEditController") - stepped) < 1e-6;
            };
            EXPECT_TRUE(PluginHost::Pump(kPatienceMs, agree))
                << "the host at " << mTuning->getValue() << ", the plug-in at " << StoredValue(kTuning)
                << ", the edit controller at " << StoredValue(kTuning, "IEditController");
            const double played = PitchOfA4();
            ASSERT_NO_FATAL_FAILURE(Automate(0.5));
            ASSERT_NO_FATAL_FAILURE(Automate(stepped));
            const double automated = PitchOfA4();
            EXPECT_NEAR(played, automated, 0.05)
                << "the steps play another tuning than the host's automation";
            EXPECT_GT(played, 445.0) << "no step was heard";
        }
        mHost.StopAudio();
    }

    juce::AudioProcessorParameter* mTuning = nullptr;
    int mBlock = 512;
    std::filesystem::path mMidiFile;
    PluginHost mHost;
    XSession mX;
    juce::AudioProcessorParameter* mTarget = nullptr;
    HeardEdits mHeard;
};

TEST_F(ControllerMovesInHost, EveryMoveReachesTheHostAndThePluginWithTheEditorClosed)
{
    MovesAgree();
}

TEST_F(ControllerMovesInHost, EveryMoveReachesTheHostAndThePluginWithTheEditorOpen)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    MovesAgree();
}

// A relative encoder's steps, editor closed and open: the chords sound as
// the host's automation of the same value; the song saved and reopened
// shows and plays the saved value.
TEST_F(ControllerMovesInHost, RelativeStepsPlayAsTheHostsAutomationAndReopenAsSaved)
{
    ASSERT_NO_FATAL_FAILURE(LoadWithARelativeEncoder());
    ASSERT_NO_FATAL_FAILURE(RelativeStepsAgree());
    juce::MemoryBlock song;
    mHost.Plugin()->getStateInformation(song);
    const double saved = StoredValue(kTuning);
    mHost.StartAudio();
    const double before = PitchOfA4();
    mHost.StopAudio();
    mTarget->removeListener(&mHeard);
    mTarget = nullptr;
    mHost.Unload();
    ASSERT_NO_FATAL_FAILURE(Reload());
    mHost.Plugin()->setStateInformation(song.getData(), static_cast<int>(song.getSize()));
    EXPECT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return std::fabs(mTuning->getValue() - saved) < 1e-6; }))
        << "the reopened song shows " << mTuning->getValue();
    EXPECT_NEAR(StoredValue(kTuning), saved, 1e-6);
    mHost.StartAudio();
    EXPECT_NEAR(PitchOfA4(), before, 0.05) << "the reopened song plays another tuning";
    mHost.StopAudio();
}

// The host's value equal to an older, overtaken move of a learnt control,
// editor closed and open: taken and heard.
TEST_F(ControllerMovesInHost, AHostValueEqualToAnOvertakenMoveIsTakenAndHeard)
{
    ASSERT_NO_FATAL_FAILURE(LoadWithAssignments({{kButton, kChorus, ""}, {kKnob, kTuning, ""}}));
    HostValuesAreTaken();
}

TEST_F(ControllerMovesInHost, AHostValueEqualToAnOvertakenMoveIsTakenAndHeardWithTheEditorOpen)
{
    ASSERT_NO_FATAL_FAILURE(LoadWithAssignments({{kButton, kChorus, ""}, {kKnob, kTuning, ""}}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    HostValuesAreTaken();
}

TEST_F(ControllerMovesInHost, RelativeStepsPlayAsTheHostsAutomationWithTheEditorOpen)
{
    ASSERT_NO_FATAL_FAILURE(LoadWithARelativeEncoder());
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    RelativeStepsAgree();
}

// A knob and a switch learnt through the editor, then the host's own values
// (its automation, the player's click on the switch): heard without a new
// activation, with the editor open and with it closed after the learn.
TEST_F(ControllerMovesInHost, ControlsLearntThroughTheEditorTakeTheHostsValuesWithTheEditorOpen)
{
    LearntControlsTakeTheHostsValues(false);
}

TEST_F(ControllerMovesInHost, ControlsLearntThroughTheEditorTakeTheHostsValuesWithTheEditorClosed)
{
    LearntControlsTakeTheHostsValues(true);
}

// The preset bar's Next right after a learnt button's move: the host's later
// value heard without a new activation, in short and in long blocks.
TEST_F(ControllerMovesInHost, APresetLoadRightAfterALearntMoveLeavesTheHostsValueHeardIn512FrameBlocks)
{
    APresetLoadRightAfterALearntMove(512);
}

TEST_F(ControllerMovesInHost, APresetLoadRightAfterALearntMoveLeavesTheHostsValueHeardIn4096FrameBlocks)
{
    APresetLoadRightAfterALearntMove(4096);
}

} // namespace
