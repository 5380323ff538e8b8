// A hardware control learned to a parameter, moved while JUCE's VST 3 host
// plays: the host's audio thread hands the control's messages to the plug-in
// in its blocks while the message loop runs, with the editor closed (no run
// loop reaches the plug-in) and open. Once the player stops, the host's value,
// the plug-in's own (its audio component's state) and the last move agree,
// and every edit the host heard is a matched gesture that never goes back.
#include "EditorTestProcess.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;

constexpr double kRate = 48000.0;
// The factory MIDI configuration's control of the hammer hardness.
constexpr int kController = 74;
const juce::String kTarget = "Hammer Hardness";
// How long a wait may take on a loaded machine; every wait ends as soon as
// its condition holds.
constexpr int kPatienceMs = 15000;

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
    }

    void OpenEditor()
    {
        ASSERT_TRUE(mX.IsOpen()) << "no X display";
        ASSERT_TRUE(mHost.OpenEditor());
        const juce::File& map = EditorTestProcess().mUiMap;
        ASSERT_TRUE(PluginHost::Pump(kPatienceMs, [&] { return map.existsAsFile(); }))
            << "the editor wrote no UI map";
        WaitUntilMapSettles(map);
        EXPECT_TRUE(DeclineFirstStartTour(mX, map, kPatienceMs)) << "the welcome question did not close";
    }

    // The host's audio thread plays the control's values, perBlock of them
    // in each block it gives the plug-in (a block takes every message
    // waiting), the message loop running.
    void Play(const std::vector<int>& values, size_t perBlock)
    {
        AudioRecorder& player = *mHost.Recorder();
        for (size_t i = 0; i < values.size(); i += perBlock)
        {
            for (size_t j = i; j < values.size() && j < i + perBlock; ++j)
            {
                ASSERT_TRUE(player.QueueMidi(juce::MidiMessage::controllerEvent(1, kController, values[j])));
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
    }

    // The component's own value of the target, from the state the host saves.
    double StoredValue()
    {
        juce::MemoryBlock state;
        mHost.Plugin()->getStateInformation(state);
        const std::unique_ptr<juce::XmlElement> xml =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        const juce::XmlElement* component = xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
        if (component == nullptr)
        {
            return -1.0;
        }
        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding(component->getAllSubText());
        Vantrel::JuceVantrelLib::PresetData record;
        std::istringstream text(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
        const auto found = record.mParamValues.find(kTarget.toStdString());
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
            {
                int open = 0;
                for (const HeardEdits::SEvent& event : mHeard.Events())
                {
                    open += event.mKind == 'b' ? 1 : (event.mKind == 'e' ? -1 : 0);
                }
                return open == 0 && std::fabs(mTarget->getValue() - last) < 1e-6;
            };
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

} // namespace
