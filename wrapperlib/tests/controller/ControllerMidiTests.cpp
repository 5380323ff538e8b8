// Host MIDI mapping through the helper parameters, and MIDI learn.
#include "ControllerHarness.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetLoader.h"

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

class MidiTest : public ControllerFixture
{
protected:
    uint32_t Helper(uint32_t cc, uint32_t channel) const
    {
        return mController->GetFirstMidiHelperId() + cc + channel * 130;
    }

    void SetInternal(uint32_t id, float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue posted;
                posted.SetFloat(value);
                mController->SetParamFromX(BaseController::kOriginController, id, posted);
            });
    }

    void Assign(uint32_t id, int32_t cc, int32_t channel)
    {
        OnMessageThread([&]
                        { mController->SetMIDICCAssigned(static_cast<int32_t>(id), cc, channel, false); });
    }
};

TEST_F(MidiTest, ControllerAssignmentTable)
{
    Create();
    const uint32_t first = mController->GetFirstMidiHelperId();
    const struct
    {
        int32_t mBus;
        int16_t mChannel;
        int16_t mController;
        Steinberg::tresult mResult;
        uint32_t mId;
    } rows[] = {
        {1, 15, 129, Steinberg::kResultOk, first + 129 + 1950},
        {1, 0, 7, Steinberg::kResultOk, first + 7},
        {1, 0, 130, Steinberg::kResultFalse, 0},
        {1, 16, 7, Steinberg::kResultFalse, 0},
        {0, 0, 7, Steinberg::kResultOk, first + 7},
        {0, 3, 64, Steinberg::kResultOk, 0xFFFFFFFEu},
        {0, 0, 129, Steinberg::kResultOk, 0xFFFFFFFDu},
    };
    for (const auto& row : rows)
    {
        uint32_t expected = row.mId;
        if (expected == 0xFFFFFFFEu)
        {
            expected = IdOf("VST3_CtrlSustainOnOff");
        }
        else if (expected == 0xFFFFFFFDu)
        {
            expected = IdOf("VST3_PitchBend");
        }
        Steinberg::Vst::ParamID id = 0;
        EXPECT_EQ(mController->getMidiControllerAssignment(row.mBus, row.mChannel, row.mController, id),
                  row.mResult)
            << row.mBus << " " << row.mChannel << " " << row.mController;
        if (row.mResult == Steinberg::kResultOk)
        {
            EXPECT_EQ(id, expected) << row.mBus << " " << row.mChannel << " " << row.mController;
        }
    }
}

TEST_F(MidiTest, ConfigLayoutOfTheHelperParameters)
{
    Create();
    const struct
    {
        int32_t mChannels;
        int32_t mControllers;
        bool mSupported;
    } rows[] = {{16, 130, true}, {16, 128, false}, {15, 130, false}, {130, 16, false}, {0, 0, false}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(mController->IsMIDIConfigLayoutSupported(row.mChannels, row.mControllers), row.mSupported)
            << row.mChannels << " x " << row.mControllers;
    }
}

TEST_F(MidiTest, MidiChannelFilter)
{
    Create();
    // Item 5 of "All", "1" ... "16": channel index 4.
    SetInternal(BaseController::kMidiChannelParamId, 5.0f / 16.0f);
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(mController->getMidiControllerAssignment(1, 3, 7, id), Steinberg::kResultFalse);
    EXPECT_EQ(mController->getMidiControllerAssignment(1, 4, 7, id), Steinberg::kResultOk);
    EXPECT_TRUE(mLog->Contains("MidiChannel not enabled : received = 3"));
    SetInternal(BaseController::kMidiChannelParamId, 0.0f);
    EXPECT_EQ(mController->getMidiControllerAssignment(1, 3, 7, id), Steinberg::kResultOk);
}

// "MIDI Channel" decides what the host's MIDI mapping answers: each change
// of it, by the editor, a preset or a state, tells the host that the mapping
// changed, once, inside a host call (a change on the message thread waits
// for the next one); a value that leaves the channel as it was tells nothing.
// A helper of a channel the mapping refuses now, that a host kept from an
// earlier mapping, moves nothing.
TEST_F(MidiTest, AMidiChannelChangeTellsTheHostItsMappingChangedAndRefusedMovesAreInert)
{
    Create();
    const uint32_t channel = BaseController::kMidiChannelParamId;
    const uint32_t tuning = IdOf("Tuning");
    Assign(tuning, 7, 0);
    Assign(IdOf("Dynamics"), 7, 2);
    const auto item = [](int k) { return static_cast<float>(k) / 16.0f; };
    // A record holding "MIDI Channel" on item k, as a state and a preset file hold it.
    const auto record = [&](int k)
    {
        SetInternal(channel, item(k));
        Steinberg::MemoryStream stream;
        EXPECT_EQ(mController->getState(&stream), Steinberg::kResultOk);
        Vantrel::JuceVantrelLib::PresetData data;
        std::istringstream text(std::string(stream.getData(), static_cast<size_t>(stream.getSize())));
        Vantrel::JuceVantrelLib::ReadPresetArchive(data, text);
        EXPECT_EQ(data.mParamValues.count("MIDI Channel"), 1u);
        return data;
    };
    const auto state = [&](const Vantrel::JuceVantrelLib::PresetData& data)
    {
        std::ostringstream archive;
        Vantrel::JuceVantrelLib::WritePresetArchive(archive, data);
        auto stream = Steinberg::owned(new Steinberg::MemoryStream());
        const std::string bytes = archive.str();
        stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), nullptr);
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(mController->setState(stream), Steinberg::kResultOk);
    };
    const auto preset = [&](const Vantrel::JuceVantrelLib::PresetData& data)
    {
        const std::string file = mFolder / "channel.vpreset";
        ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(file, data));
        EXPECT_EQ(LoadPresetFileNow(*mController->GetPresetManager(), file),
                  Vantrel::JuceVantrelLib::PresetLoader::kPending);
        SyncMessageThread();
    };
    const Vantrel::JuceVantrelLib::PresetData onThree = record(3);
    const Vantrel::JuceVantrelLib::PresetData onAll = record(0);
    const struct
    {
        const char* mCase;
        std::function<void()> mChange;
        int mItem;
        bool mTold;
    } rows[] = {
        {"the editor chooses channel 3", [&] { SetInternal(channel, item(3)); }, 3, true},
        {"the editor chooses channel 3 again", [&] { SetInternal(channel, item(3)); }, 3, false},
        {"a state on \"All\"", [&] { state(onAll); }, 0, true},
        {"a preset on channel 3", [&] { preset(onThree); }, 3, true},
        {"a preset on \"All\"", [&] { preset(onAll); }, 0, true},
        {"a state on channel 3", [&] { state(onThree); }, 3, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        mHandler.Clear();
        row.mChange();
        // The host's next call: anything waiting is made inside it.
        mController->getParamNormalized(tuning);
        const auto restarts = mHandler.Restarts();
        EXPECT_EQ(std::count(restarts.begin(), restarts.end(), Steinberg::Vst::kMidiCCAssignmentChanged),
                  row.mTold ? 1 : 0);
        Steinberg::Vst::ParamID id = 0;
        EXPECT_EQ(mController->getMidiControllerAssignment(1, 0, 7, id),
                  row.mItem == 0 ? Steinberg::kResultOk : Steinberg::kResultFalse);
        EXPECT_EQ(mController->getMidiControllerAssignment(1, 2, 7, id), Steinberg::kResultOk);

        // A helper the host kept from the mapping on "All".
        const float before = Value(tuning);
        const float moved = before < 0.5f ? 0.9f : 0.1f;
        EXPECT_EQ(mController->setParamNormalized(Helper(7, 0), moved), Steinberg::kResultOk);
        SyncMessageThread();
        EXPECT_NEAR(Value(tuning), row.mItem == 0 ? moved : before, 1e-6);
        // Channel 3 is taken either way.
        const float dynamics = Value(IdOf("Dynamics")) < 0.5f ? 0.8f : 0.2f;
        EXPECT_EQ(mController->setParamNormalized(Helper(7, 2), dynamics), Steinberg::kResultOk);
        SyncMessageThread();
        EXPECT_NEAR(Value(IdOf("Dynamics")), dynamics, 1e-6);
    }
}

TEST_F(MidiTest, AssignedControllerMovesItsParameter)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    mPeer.Clear();
    mHandler.Clear();
    Assign(tuning, 7, 2);
    // The audio component's MIDI-learn model follows through the 24-byte record.
    const auto records = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].mBytes.size(), 24u);
    Vantrel::JuceVantrelLib::SMidiAssignmentInfo info{};
    std::memcpy(&info, records[0].mBytes.data(), sizeof(info));
    EXPECT_EQ(info.mParamId, static_cast<int32_t>(tuning));
    EXPECT_EQ(info.mCC, 7);
    EXPECT_EQ(info.mChannel, 2);
    EXPECT_EQ(info.mIsControllerConfig, 0);
    const auto restarts = mHandler.Restarts();
    ASSERT_FALSE(restarts.empty());
    EXPECT_EQ(restarts.back(), Steinberg::Vst::kMidiCCAssignmentChanged);

    EXPECT_EQ(mController->setParamNormalized(Helper(7, 2), 0.8), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_NEAR(Value(tuning), 0.8f, 1e-6);
    // A host MIDI change marks the preset modified. The audio component
    // applies the move and reports it to the host: the controller makes no
    // edit of it, from any thread, at any later call.
    EXPECT_TRUE(mController->IsPresetModified());
    EXPECT_NEAR(mController->getParamNormalized(tuning), 0.8, 1e-6);
    EXPECT_TRUE(mHandler.Edits().empty());

    // A host edit of an assigned parameter forgets the helper's last position.
    EXPECT_EQ(mController->setParamNormalized(tuning, 0.3), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_TRUE(mLog->Contains("Unassigned param id "));
}

// The host passes on the component's reports of learned moves (from its
// output parameter changes) on its own thread, late, and need not call
// again: the newest move becomes one gesture made inside that call, a move a
// newer one overtook becomes none, and a value of the host's own none.
TEST_F(MidiTest, TheHostsPassOfTheNewestLearnedMoveIsOneGestureInsideItsCall)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    Assign(tuning, 7, 2);
    const std::shared_ptr<MappedMoveLedger> ledger = ControllerChannel::FindLedger(mPeer.ChannelToken());
    ASSERT_NE(ledger, nullptr) << "the connected controller shares no ledger with its component";
    const auto cc = [](int value) { return static_cast<float>(value) / 127.0f; };
    const struct
    {
        const char* mCase;
        bool mOnMessageThread;
        std::vector<int> mReported;
        std::vector<int> mPassed;
        std::vector<int> mPerformed;
    } rows[] = {
        {"a knob turned and stopped, passed on late", false, {100, 90, 30}, {100, 30, 30}, {30}},
        {"the same on the message thread (an editor's run loop)", true, {100, 90, 30}, {90, 30}, {30}},
        {"a button pressed and released", false, {127, 0}, {127, 0}, {0}},
        {"each move passed on in time", false, {127}, {127}, {127}},
        {"a value of the host's own", false, {}, {64}, {}},
    };
    for (const auto& row : rows)
    {
        mHandler.Clear();
        for (const int value : row.mReported)
        {
            ledger->Report(tuning, cc(value));
        }
        std::thread::id caller;
        const auto pass = [&]
        {
            caller = std::this_thread::get_id();
            for (const int value : row.mPassed)
            {
                EXPECT_EQ(mController->setParamNormalized(tuning, cc(value)), Steinberg::kResultOk);
            }
        };
        if (row.mOnMessageThread)
        {
            OnMessageThread(pass);
        }
        else
        {
            std::thread host(pass);
            host.join();
        }
        // Nothing waits for a later call: the host's record is complete now.
        std::vector<char> gesture;
        std::vector<int> performed;
        for (const SEdit& edit : mHandler.Edits())
        {
            EXPECT_EQ(edit.mId, tuning) << row.mCase;
            EXPECT_EQ(edit.mThread, caller) << row.mCase;
            gesture.push_back(edit.mKind);
            if (edit.mKind == 'p')
            {
                performed.push_back(static_cast<int>(std::lround(edit.mValue * 127.0)));
            }
        }
        EXPECT_EQ(performed, row.mPerformed) << row.mCase;
        std::vector<char> matched;
        for (size_t i = 0; i < row.mPerformed.size(); ++i)
        {
            matched.insert(matched.end(), {'b', 'p', 'e'});
        }
        EXPECT_EQ(gesture, matched) << row.mCase;
        SyncMessageThread();
        EXPECT_NEAR(Value(tuning), cc(row.mPassed.back()), 1e-6) << row.mCase;
    }
}

// The component hears a move before the controller learns its pair from it:
// while learning for a host parameter, the controller tells the component
// which parameter the moves drive.
TEST_F(MidiTest, LearningForAHostParameterTellsTheComponentWhichOneMovesDrive)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const std::shared_ptr<MappedMoveLedger> ledger = ControllerChannel::FindLedger(mPeer.ChannelToken());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->GetLearnTarget(), -1);
    const struct
    {
        float mLearn;
        uint32_t mSelected;
        int32_t mTarget;
    } rows[] = {
        {1.0f, tuning, static_cast<int32_t>(tuning)},
        {0.0f, tuning, -1},
        {1.0f, BaseController::kMidiChannelParamId, -1},
        {1.0f, tuning, static_cast<int32_t>(tuning)},
    };
    for (const auto& row : rows)
    {
        // A switch of learn drops the pick: the pick comes after.
        SetInternal(BaseController::kMidiAssignParamId, row.mLearn);
        SetInternal(BaseController::kSelectedForAssignmentParamId, static_cast<float>(row.mSelected));
        EXPECT_EQ(ledger->GetLearnTarget(), row.mTarget) << row.mLearn << " " << row.mSelected;
    }
}

TEST_F(MidiTest, IgnoredAndUnavailableControllers)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    Assign(tuning, 32, 0);
    const float before = Value(tuning);
    EXPECT_EQ(mController->setParamNormalized(Helper(32, 0), 0.9), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), before);
    // Bank select without a preset browser cannot select a bank: the host
    // hears so on the message thread; from another thread the change only
    // waits for the message thread, which then finds no bank to select.
    const struct
    {
        bool mOnMessageThread;
        Steinberg::tresult mResult;
    } banks[] = {{true, Steinberg::kResultFalse}, {false, Steinberg::kResultOk}};
    for (const auto& bank : banks)
    {
        mLog->Clear();
        Steinberg::tresult result = Steinberg::kNotImplemented;
        if (bank.mOnMessageThread)
        {
            OnMessageThread([&] { result = mController->setParamNormalized(Helper(0, 0), 1.0); });
        }
        else
        {
            result = mController->setParamNormalized(Helper(0, 0), 1.0);
        }
        EXPECT_EQ(result, bank.mResult) << bank.mOnMessageThread;
        SyncMessageThread();
        EXPECT_TRUE(mLog->Contains(" Midi message catch to select a bank ")) << bank.mOnMessageThread;
        EXPECT_TRUE(mLog->Contains("no preset browser: bank 127 not selected")) << bank.mOnMessageThread;
    }
    // An unassigned pair is only logged.
    EXPECT_EQ(mController->setParamNormalized(Helper(20, 0), 0.5), Steinberg::kResultOk);
}

TEST_F(MidiTest, RelativeAssignmentMovesAroundTheCentre)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    Assign(tuning, 7, 0);
    OnMessageThread([&] { mController->SetMIDICCRelative(true, 7, 0, false); });
    SetInternal(tuning, 0.5f);
    EXPECT_EQ(mController->setParamNormalized(Helper(7, 0), 66.0 / 127.0), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_NEAR(Value(tuning), 0.5f + 2.0f / 127.0f, 1e-5);
    EXPECT_EQ(mController->setParamNormalized(Helper(7, 0), 0.0), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_NEAR(Value(tuning), 0.5f + 2.0f / 127.0f - 64.0f / 127.0f, 1e-5);
}

// The MIDI-assign dialog's MIN raised above its MAX turns the control round,
// then its "relative" box ticked steps the other way: each change reaches the
// audio component as a record with the range as set, and the controller's
// own value (a move no component reports) follows it at once.
TEST_F(MidiTest, ARangeTurnedRoundInTheDialogReachesTheComponentAndTheControllersValue)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    Assign(tuning, 7, 2);
    const float high = 102.0f / 127.0f;
    const float low = 25.0f / 127.0f;
    const float step = (low - high) / 127.0f;
    const struct
    {
        const char* mCase;
        bool mRelative;
        float mStart;
        std::vector<std::pair<double, float>> mMoves;
    } rows[] = {
        {"MIN 102, MAX 25", false, 0.5f, {{0.0, high}, {1.0, low}, {0.25, high + 0.25f * (low - high)}}},
        {"relative ticked: +16, +16, -8",
         true,
         0.5f,
         {{80.0 / 127.0, 0.5f + 16 * step},
          {80.0 / 127.0, 0.5f + 32 * step},
          {56.0 / 127.0, 0.5f + 24 * step}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        mPeer.Clear();
        OnMessageThread(
            [&]
            {
                if (row.mRelative)
                {
                    mController->SetMIDICCRelative(true, 7, 2, false);
                }
                else
                {
                    mController->SetMIDICCRange(7, 2, false, high, low);
                }
            });
        const auto records = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId);
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].mBytes.size(), 24u);
        Vantrel::JuceVantrelLib::SMidiAssignmentInfo info{};
        std::memcpy(&info, records[0].mBytes.data(), sizeof(info));
        EXPECT_EQ(info.mParamId, static_cast<int32_t>(tuning));
        EXPECT_EQ(info.mCC, 7);
        EXPECT_EQ(info.mChannel, 2);
        EXPECT_EQ(info.mMin, high);
        EXPECT_EQ(info.mMax, low);
        EXPECT_EQ(info.mIsRelative, row.mRelative ? 1 : 0);
        SetInternal(tuning, row.mStart);
        for (const auto& [cc, expected] : row.mMoves)
        {
            EXPECT_EQ(mController->setParamNormalized(Helper(7, 2), cc), Steinberg::kResultOk);
            SyncMessageThread();
            EXPECT_NEAR(Value(tuning), expected, 1e-5) << cc * 127.0;
        }
    }
}

TEST_F(MidiTest, LearnTakesThePairFromAnotherParameter)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t other = IdOf("VST3_CtrlSustainOnOff") == 0 ? 1 : 0;
    Assign(tuning, 7, 0);
    SetInternal(BaseController::kMidiAssignParamId, 1.0f);
    SetInternal(BaseController::kSelectedForAssignmentParamId, static_cast<float>(other));
    EXPECT_TRUE(mController->IsMIDILearnActive());
    EXPECT_EQ(mController->setParamNormalized(Helper(7, 0), 0.5), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_EQ(mController->GetAssignedParamId(7, 0, false), static_cast<int32_t>(other));
    int32_t cc = -1;
    int32_t channel = -1;
    mController->FindCCForParam(static_cast<int32_t>(tuning), cc, channel, false);
    EXPECT_EQ(cc, -1);
    EXPECT_EQ(channel, -1);
}

// While learning, a keyboard's bank select (controller 0, or its LSB 32) on
// any channel stays a bank select: the parameter learns the next other
// controller, over its whole range.
TEST_F(MidiTest, LearnPassesOverBankSelect)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    SetInternal(BaseController::kMidiAssignParamId, 1.0f);
    SetInternal(BaseController::kSelectedForAssignmentParamId, static_cast<float>(tuning));
    ASSERT_TRUE(mController->IsMIDILearnActive());
    for (const int32_t cc : {0, 32})
    {
        for (const int32_t channel : {0, 9, 15})
        {
            mController->setParamNormalized(Helper(cc, channel), 0.5);
            SyncMessageThread();
            EXPECT_EQ(mController->GetAssignedParamId(cc, channel, false), -1) << cc << " on " << channel;
        }
    }
    EXPECT_EQ(mController->setParamNormalized(Helper(20, 3), 0.5), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_EQ(mController->GetAssignedParamId(20, 3, false), static_cast<int32_t>(tuning));
    int32_t paramId = -1;
    float minimum = -1.0f;
    float maximum = -1.0f;
    bool relative = true;
    int32_t takeover = -1;
    mController->GetAssignment(20, 3, paramId, minimum, maximum, relative, takeover, false);
    EXPECT_EQ(paramId, static_cast<int32_t>(tuning));
    EXPECT_EQ(minimum, 0.0f);
    EXPECT_EQ(maximum, 1.0f);
}

// The editor's selection: toggle switches learn mode, unassign removes the
// parameter's pairs, a plain selection selects it while learning.
TEST_F(MidiTest, SelectionFlagsOfTheEditor)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    EXPECT_EQ(mController->GetMidiAssignmentManager(),
              static_cast<Vantrel::JuceVantrelLib::IMidiAssignmentManager*>(mController));

    // Toggle on: learn mode starts and the parameter is selected, no dialog.
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, false, true, nullptr); });
    EXPECT_TRUE(mController->IsMIDILearnActive());
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), static_cast<int32_t>(tuning));

    // Unassign while learning removes the parameter's pair.
    Assign(tuning, 7, 0);
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, true, false, nullptr); });
    EXPECT_EQ(mController->GetAssignedParamId(7, 0, false), -1);
    EXPECT_TRUE(mController->IsMIDILearnActive());

    // Toggle with unassign ends learn mode; a selection then changes nothing.
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, true, true, nullptr); });
    EXPECT_FALSE(mController->IsMIDILearnActive());
    SetInternal(BaseController::kSelectedForAssignmentParamId, -1.0f);
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
}

// The editor's Learn switch writes "MIDI Assign" as any bound control does
// (a registered code, inside an edit): MIDI learn, map assignment and macro
// assignment stay exclusive through it, and switching it off ends learning.
TEST_F(MidiTest, TheLearnSwitchKeepsTheAssignModesExclusiveAndEndsLearning)
{
    Create();
    const uint32_t learn = BaseController::kMidiAssignParamId;
    const uint32_t mapMode = IdOf("MapAssignModeOn");
    const uint32_t macroMode = IdOf("MacroAssignIndex");
    const uint32_t tuning = IdOf("Tuning");
    struct SListener : IParamListener
    {
        void OnParamChanged(uint32_t, const ParamValue&, int32_t) override {}
    } listener;
    uint32_t code = 0;
    OnMessageThread([&] { code = mController->RegisterController(learn, &listener); });
    auto flip = [&](float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue written;
                written.SetFloat(value);
                mController->BeginParamEdit(learn);
                mController->SetParamFromX(static_cast<int32_t>(code), learn, written);
                mController->EndParamEdit(learn);
            });
    };
    const struct
    {
        const char* mCase;
        uint32_t mOther; // the mode on before the switch
        float mOtherOn;
    } modes[] = {{"map assignment", mapMode, 1.0f}, {"macro assignment", macroMode, 0.5f}};
    for (const auto& mode : modes)
    {
        SCOPED_TRACE(mode.mCase);
        SetInternal(mode.mOther, mode.mOtherOn);
        ASSERT_GT(Value(mode.mOther), 0.0f);
        flip(1.0f);
        EXPECT_TRUE(mController->IsMIDILearnActive());
        EXPECT_FLOAT_EQ(Value(mapMode), 0.0f);
        EXPECT_FLOAT_EQ(Value(macroMode), 0.0f);
        // The other mode back on ends learning.
        SetInternal(mode.mOther, mode.mOtherOn);
        EXPECT_FALSE(mController->IsMIDILearnActive());
        SetInternal(mode.mOther, 0.0f);
    }

    // On, a control picked, off: the next controller moved learns nothing.
    flip(1.0f);
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), static_cast<int32_t>(tuning));
    flip(0.0f);
    EXPECT_FALSE(mController->IsMIDILearnActive());
    OnMessageThread([&] { mController->setParamNormalized(Helper(20, 0), 1.0); });
    EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), -1);
    // On again, the same pick learns the controller. The audio component
    // hears of the assignment after the learning move, so that move is the
    // controller's own edit for the host, one gesture; the next ones are the
    // component's to report.
    flip(1.0f);
    OnMessageThread([&] { mController->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    mHandler.Clear();
    OnMessageThread([&] { mController->setParamNormalized(Helper(20, 0), 0.0); });
    SyncMessageThread();
    EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), static_cast<int32_t>(tuning));
    EXPECT_NEAR(Value(tuning), 0.0f, 1e-6);
    const auto performs = mHandler.Performs(tuning);
    ASSERT_EQ(performs.size(), 1u);
    EXPECT_NEAR(performs[0].mValue, 0.0, 1e-6);
    std::string gesture;
    for (const auto& edit : mHandler.Edits())
    {
        if (edit.mId == tuning)
        {
            gesture += edit.mKind;
        }
    }
    EXPECT_EQ(gesture, "bpe");
    mHandler.Clear();
    OnMessageThread([&] { mController->setParamNormalized(Helper(20, 0), 1.0); });
    SyncMessageThread();
    EXPECT_NEAR(Value(tuning), 1.0f, 1e-6);
    EXPECT_TRUE(mHandler.Performs(tuning).empty());
    OnMessageThread([&] { mController->UnregisterController(learn, &listener); });
}

// Registrations answer growing origin codes; a new default reaches the
// parameter object that the editor's controls read.
TEST_F(MidiTest, RegistrationTokensAndDefaults)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    struct SListener : IParamListener
    {
        void OnParamChanged(uint32_t, const ParamValue&, int32_t origin) override
        {
            mOrigins.push_back(origin);
        }
        std::vector<int32_t> mOrigins;
    } listener;
    OnMessageThread(
        [&]
        {
            const uint32_t first = mController->RegisterController(tuning, &listener);
            const uint32_t second = mController->RegisterController(0xFFFFFF0u, &listener);
            EXPECT_GE(first, 10u);
            EXPECT_EQ(second, first + 2) << "an unknown id still gets a code";
            mController->UnregisterController(tuning, &listener);
            mController->SetParamDefaultValue(tuning, 0.25f);
            EXPECT_FLOAT_EQ(mController->GetParamInterface(tuning)->GetNormalised(), 0.25f);
        });
}

} // namespace

namespace
{
// A browser that records the selections the edit controller asks of it.
class RecordingBrowser : public NullPresetBrowser
{
public:
    explicit RecordingBrowser(std::shared_ptr<std::vector<std::string>> calls) : mCalls(std::move(calls)) {}
    bool SelectPlaylist(int32_t playlist) override
    {
        mCalls->push_back("playlist " + std::to_string(playlist));
        return playlist == 1;
    }
    bool SelectPlaylistPresetViaCC(int32_t entry) override
    {
        mCalls->push_back("entry " + std::to_string(entry));
        return true;
    }
    void OnPresetLoaded(int32_t slot) override { mCalls->push_back("loaded " + std::to_string(slot)); }
    std::shared_ptr<std::vector<std::string>> mCalls;
};

// The next controller's preset browser records the playlists and entries it
// is asked to choose. Shared: the browser lives until the fixture ends.
std::shared_ptr<std::vector<std::string>> RecordCalls()
{
    auto calls = std::make_shared<std::vector<std::string>>();
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [calls](const std::string&, Vantrel::JuceVantrelLib::IPresetManager&, const std::vector<std::string>&,
                bool, int32_t, bool) -> std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>
        { return std::make_unique<RecordingBrowser>(calls); });
    return calls;
}
} // namespace

// Bank select (controller 0) and program change reach the browser; a bank
// the browser does not have is not handled.
TEST_F(MidiTest, BankSelectAndProgramChangeReachTheBrowser)
{
    const auto calls = RecordCalls();
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    ASSERT_TRUE(mController->GetPresetManager()->HasPresetBrowserController());
    // On the message thread, where the browser's answer reaches the host.
    OnMessageThread(
        [&]
        {
            EXPECT_EQ(mController->setParamNormalized(Helper(0, 0), 1.0 / 127.0), Steinberg::kResultOk);
            EXPECT_EQ(mController->setParamNormalized(Helper(0, 0), 5.0 / 127.0), Steinberg::kResultFalse);
        });
    SetInternal(IdOf("VST_ProgramChange"), 3.0f / 127.0f);
    SyncMessageThread();
    EXPECT_EQ(*calls, (std::vector<std::string>{"playlist 1", "playlist 5", "entry 3"}));
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
}

// A host that passes each edit of the controller back to it as a host value
// on the message thread (JUCE's does): a program change from the component
// selects its entry once, the same program change again selects it again,
// and a program the host sets itself is selected too.
TEST_F(MidiTest, AProgramChangeTheHostPassesBackSelectsItsEntryOnce)
{
    auto calls = std::make_shared<std::vector<std::string>>();
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [calls](const std::string&, Vantrel::JuceVantrelLib::IPresetManager&, const std::vector<std::string>&,
                bool, int32_t, bool) -> std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>
        { return std::make_unique<RecordingBrowser>(calls); });
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    ASSERT_TRUE(mController->GetPresetManager()->HasPresetBrowserController());
    const uint32_t program = IdOf("VST_ProgramChange");
    const auto fromComponent = [&](float value)
    {
        mHandler.Clear();
        OnMessageThread(
            [&] { EXPECT_TRUE(mController->ApplyParameterFromProcessor(&value, sizeof(value), program)); });
        SyncMessageThread();
        // This thread is the host's: the edits made on the message thread reach it now.
        mController->FlushHostCalls();
        const std::vector<SEdit> edits = mHandler.Performs(program);
        ASSERT_EQ(edits.size(), 1u) << "the program change went to the host " << edits.size() << " times";
        EXPECT_FLOAT_EQ(static_cast<float>(edits[0].mValue), value);
        OnMessageThread([&] { mController->setParamNormalized(program, edits[0].mValue); });
        SyncMessageThread();
    };
    ASSERT_NO_FATAL_FAILURE(fromComponent(3.0f / 127.0f));
    EXPECT_EQ(*calls, (std::vector<std::string>{"entry 3"}));
    ASSERT_NO_FATAL_FAILURE(fromComponent(3.0f / 127.0f));
    EXPECT_EQ(*calls, (std::vector<std::string>{"entry 3", "entry 3"}));
    OnMessageThread([&] { mController->setParamNormalized(program, 3.0 / 127.0); });
    SyncMessageThread();
    ASSERT_NO_FATAL_FAILURE(fromComponent(5.0f / 127.0f));
    EXPECT_EQ(*calls, (std::vector<std::string>{"entry 3", "entry 3", "entry 3", "entry 5"}));
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
}

// A bank select that the audio component passed on, ahead of the program
// change it took after it, reaches the browser first, on any channel; its
// LSB (controller 32) chooses nothing.
TEST_F(MidiTest, ABankSelectFromTheComponentReachesTheBrowserBeforeItsProgramChange)
{
    const auto calls = RecordCalls();
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    ASSERT_TRUE(mController->GetPresetManager()->HasPresetBrowserController());
    OnMessageThread(
        [&]
        {
            const auto fromComponent = [&](uint32_t id, float value)
            { return mController->ApplyParameterFromProcessor(&value, sizeof(value), id); };
            EXPECT_TRUE(fromComponent(Helper(0, 0), 1.0f / 127.0f));
            EXPECT_TRUE(fromComponent(IdOf("VST_ProgramChange"), 3.0f / 127.0f));
            fromComponent(Helper(32, 0), 1.0f / 127.0f);
            EXPECT_TRUE(fromComponent(Helper(0, 9), 2.0f / 127.0f));
            EXPECT_TRUE(fromComponent(IdOf("VST_ProgramChange"), 0.0f));
        });
    SyncMessageThread();
    EXPECT_EQ(*calls, (std::vector<std::string>{"playlist 1", "entry 3", "playlist 2", "entry 0"}));
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
}
