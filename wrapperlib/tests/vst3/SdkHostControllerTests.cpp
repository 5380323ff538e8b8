// Controllers assigned in a user MIDI configuration of every mode, moved
// through the SDK host: in blocks that play and in blocks of no frames, the
// component's value, the host's report and the controller's value agree
// after every move and the sound follows them; a controller and the host's
// automation in one block leave the later one; a host that returns values
// late never sets a newer move back. A range turned round in the MIDI-assign
// dialog plays at once; the moves of a block run in parts are reported at
// the host's frames; however many edits a stopped host flushes, each
// parameter's last one is heard.
#include "SdkHostFixture.h"

#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace BundleTest;
using namespace SdkHostTest;

namespace
{

double Cc(int value)
{
    return static_cast<double>(value) / 127.0;
}

// One assignment of the user's configuration, on channels 1 to 4 alike: one
// channel for each way of moving it, so that no way inherits another's
// take-over.
struct SMode
{
    const char* mCase;
    int mController;
    const char* mParameter;
    const char* mAttributes;
    double mStart;
    std::vector<int> mMoves;
    // The parameter after each move; none where it depends on settings.
    std::vector<double> mExpected;
    // What the MIDI-assign dialog sets before the moves, where it is used:
    // its MIN and MAX sliders, in 127ths, and its "relative" box.
    struct SDialog
    {
        bool mUsed = false;
        int mMin = 0;
        int mMax = 127;
        bool mRelative = false;
    } mDialog{};
    // A4's pitch after the moves (Tuning), 0 where not measured.
    double mPitch = 0.0;
};

// The range 0.8 .. 0.2 as the file stores it: 102 / 127 .. 25 / 127.
const double kHigh = Cc(102);
const double kLow = Cc(25);
const double kInvertedStep = (kLow - kHigh) / 127.0;
// Scale from 0.8: the first value anchors, the second moves the parameter
// by its room over the controller's room times 0.8 of the move.
const double kScaled = 0.8 + 0.2 / (1.0 - Cc(38)) * (Cc(38) - Cc(25)) * 0.8;
// A4 at a value of Tuning: 400 Hz at 0, 480 Hz at 1.
double TunedA4(double tuning)
{
    return 400.0 + 80.0 * tuning;
}
// The dialog's MIN raised above its MAX, then "relative" ticked.
const double kDialogRelative = 0.5 + 48 * kInvertedStep;

const std::vector<SMode>& Modes()
{
    static const std::vector<SMode> modes = {
        {"absolute", 20, "Pickup Distance", "", 0.5, {20, 100}, {Cc(20), Cc(100)}},
        {"relative, five steps of +8",
         21,
         "Tuning",
         "isrelative=\"1\"",
         0.5,
         {72, 72, 72, 72, 72},
         {0.5 + Cc(8), 0.5 + 2 * Cc(8), 0.5 + 3 * Cc(8), 0.5 + 4 * Cc(8), 0.5 + 5 * Cc(8)}},
        {"hook: waits until the control crosses the value",
         22,
         "Hammer Hardness",
         "takeover=\"hook\"",
         0.5,
         {13, 25, 38, 76},
         {0.5, 0.5, 0.5, Cc(76)}},
        {"scale", 23, "Dynamics", "takeover=\"scale\"", 0.8, {25, 38}, {0.8, kScaled}},
        {"legacy_relative: +1, +1, -1",
         24,
         "Tonebar Resonance",
         "takeover=\"legacy_relative\"",
         0.3,
         {1, 1, 65},
         {Cc(65), Cc(65), Cc(63)}},
        {"knob", 25, "Pickup Alignment", "takeover=\"knob\"", 0.5, {30, 70, 90}, {}},
        {"global", 26, "Damper Distance", "takeover=\"global\"", 0.5, {30, 70, 90}, {}},
        {"absolute, inverted range",
         27,
         "Hammer Noise",
         "min=\"0.8\" max=\"0.2\"",
         0.5,
         {0, 127, 64},
         {kHigh, kLow, kHigh + (kLow - kHigh) * Cc(64)}},
        {"relative, inverted range: one step up, one more, one down",
         28,
         "Hammer Hardness",
         "isrelative=\"1\" min=\"0.8\" max=\"0.2\"",
         0.5,
         {65, 65, 63},
         {0.5 + kInvertedStep, 0.5 + 2 * kInvertedStep, 0.5 + kInvertedStep}},
        {"absolute, the range turned round in the dialog",
         30,
         "Tuning",
         "",
         0.5,
         {0, 127, 20},
         {kHigh, kLow, kHigh + (kLow - kHigh) * Cc(20)},
         {true, 102, 25, false},
         TunedA4(kHigh + (kLow - kHigh) * Cc(20))},
        {"relative ticked in the dialog on a range turned round there: three steps of +16",
         31,
         "Tuning",
         "",
         0.5,
         {80, 80, 80},
         {0.5 + 16 * kInvertedStep, 0.5 + 32 * kInvertedStep, kDialogRelative},
         {true, 102, 25, true},
         TunedA4(kDialogRelative)},
    };
    return modes;
}

// The controllers the late-host rows move: a knob, a button and a knob.
constexpr int kLateController = 29;
const char* const kLateParameter = "Pickup Distance";
constexpr int kButtonController = 34;
const char* const kButtonParameter = "Chorus On/Off";
constexpr int kTuningController = 35;
const char* const kTuningParameter = "Tuning";
// The controller the flushed-edit rows move.
constexpr int kFlushController = 33;
// The controller's MIDI learn switch and the parameter picked for a learn.
constexpr uint32_t kLearnOn = 0x80000001u;
constexpr uint32_t kSelectedForAssignment = 0x80000002u;
// The first of the two controllers the learn rows learn, held by no
// parameter in the user's configuration.
constexpr int kLearnController = 40;

uint32_t ParameterId(const std::string& name)
{
    static bool parsed = []
    {
        Vantrel::WrapperLib::ContentLoader loader(0, {});
        return loader.Init(CORVANA_CONTENT_XML, "") != 3;
    }();
    uint32_t id = 0xFFFFFFFFu;
    if (parsed)
    {
        Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0).FindParamIdByName(name, id);
    }
    return id;
}

std::string UserMidiConfiguration()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                       "<defaultmidiconfig name=\"Modes\"/>\n<midiconfig name=\"Modes\">\n";
    const auto add = [&](int controller, const char* parameter, const std::string& attributes)
    {
        for (int channel = 0; channel < 4; ++channel)
        {
            text += "<assignment controller=\"" + std::to_string(controller) + "\" channel=\"" +
                    std::to_string(channel) + "\" paramid=\"" + std::to_string(ParameterId(parameter)) +
                    "\" " + attributes + "/>\n";
        }
    };
    for (const SMode& mode : Modes())
    {
        add(mode.mController, mode.mParameter, mode.mAttributes);
    }
    add(kLateController, kLateParameter, "");
    add(kButtonController, kButtonParameter, "");
    add(kTuningController, kTuningParameter, "");
    add(kFlushController, "Tuning", "");
    return text + "</midiconfig>\n</rootnode>\n";
}

// The hosts and rows of the late-return table.
constexpr int kNever = -1;
// A host: how many blocks late it passes the reports on, returns the
// controller's edits (kNever: never), merges them, and whether it hands the
// reports back itself.
struct SLateHost
{
    int mPassLag;
    int mEditLag;
    int mMergeEvery;
    bool mHandsReportsBack;
};

// A block of a row: its moves, a value of the host's own in it (none
// where -1), a state the host restores before it holding the value
// (none where -1), whether quiet blocks come first, until no return
// may come any more, and a MIDI program change in it (none where -1)
// selecting that entry of the playlist the bank select chose.
struct SLateStep
{
    std::vector<int> mMoves;
    int mHostValue = -1;
    int mRestored = -1;
    bool mAfterQuiet = false;
    int mProgram = -1;
};

// The concert's playlist, chosen by a bank select to 0, and its one entry:
// a preset holding the value the program change rows' moves end on, the
// knob's and the button's, so that its load edits the unchanged parameter.
const char* const kPlaylist = "Late Set";
const char* const kPlaylistPreset = "Held Keys";
constexpr int kPresetTuning = 100;
constexpr int kPresetChorus = 0;

// A row: a learnt control, its blocks, then the host's value by its own
// control (the controller told first) or by its automation.
struct SLateRow
{
    const char* mCase;
    int mController;
    const char* mParameter;
    std::vector<SLateStep> mSteps;
    int mHostValue;
    bool mClick;
    // The host's own value comes while a return of the same value may
    // still come: one of the two cannot be told from the other.
    bool mOwnBeforeReturn = false;
    // The first block's move is a controller no parameter holds, learnt to
    // the parameter in that block (learn on and the parameter picked before
    // it, off once the host has passed it on); each run learns one of two
    // controllers in turn, so that every run learns.
    bool mLearnFirst = false;
};

const std::vector<SLateRow>& LateRows()
{
    static const std::vector<SLateRow> rows = {
        {"a button on, off, the switch clicked on",
         kButtonController,
         kButtonParameter,
         {{{127}}, {{0}}},
         127,
         true},
        {"a button on, the host's own on in the next block, on, off, the switch clicked on",
         kButtonController,
         kButtonParameter,
         {{{127}}, {{}, 127}, {{127}}, {{0}}},
         127,
         true,
         true},
        {"a button on, off, on, the switch clicked off",
         kButtonController,
         kButtonParameter,
         {{{127}}, {{0}}, {{127}}},
         0,
         true},
        {"a knob to 64, 100, automation at 64",
         kTuningController,
         kTuningParameter,
         {{{64}}, {{100}}},
         64,
         false},
        {"a knob to 50, 60 in one block, automation at 50",
         kTuningController,
         kTuningParameter,
         {{{50, 60}}},
         50,
         false},
        {"a knob to 64, 65, 64, automation at 65",
         kTuningController,
         kTuningParameter,
         {{{64}}, {{65}}, {{64}}},
         65,
         false},
        {"a knob to 64, the host's own 64 in the next block, 90, 100, automation at 90",
         kTuningController,
         kTuningParameter,
         {{{64}}, {{}, 64}, {{90}}, {{100}}},
         90,
         false,
         true},
        {"a knob to 64, the host's own 64 in the next block, 90, 100, the host's 30, then automation at 90",
         kTuningController,
         kTuningParameter,
         {{{64}}, {{}, 64}, {{90}}, {{100}}, {{}, 30, -1, true}},
         90,
         false,
         true},
        {"a knob to 64, a state restored holding 30 and automation at 64, 90, 100, automation at 90",
         kTuningController,
         kTuningParameter,
         {{{64}}, {{}, -1, 30, true}, {{}, 64}, {{90}}, {{100}}},
         90,
         false},
        {"a knob 100, 90, 30, 60, 10, automation at 90",
         kLateController,
         kLateParameter,
         {{{100}}, {{90}}, {{30}}, {{60}}, {{10}}},
         90,
         false},
        {"a knob learnt at 64, 100, automation at 64",
         kLearnController,
         kTuningParameter,
         {{{64}}, {{100}}},
         64,
         false,
         false,
         true},
        {"a knob learnt at 64, automation at 30, then back at 64",
         kLearnController,
         kTuningParameter,
         {{{64}}, {{}, 30, -1, true}},
         64,
         false,
         false,
         true},
        {"a button learnt on, off, the switch clicked on",
         kLearnController,
         kButtonParameter,
         {{{127}}, {{0}}},
         127,
         true,
         false,
         true},
        {"a knob learnt at 64, 100, a program change in the next block to a preset at 100, automation at 64",
         kLearnController,
         kTuningParameter,
         {{{64}}, {{100}}, {{}, -1, -1, false, 0}},
         64,
         false,
         false,
         true},
        {"a button learnt on, off and a program change in that block to a preset with it off, the switch "
         "clicked on",
         kLearnController,
         kButtonParameter,
         {{{127}}, {{0}, -1, -1, false, 0}},
         127,
         true,
         false,
         true},
    };
    return rows;
}

std::vector<SLateHost> LateHosts()
{
    std::vector<SLateHost> hosts;
    for (const bool back : {false, true})
    {
        for (const int lag : {0, 1, 2, 3, kNever})
        {
            hosts.push_back({0, lag, 0, back});
        }
        for (const int every : {2, 3})
        {
            hosts.push_back({0, kNever, every, back});
        }
    }
    for (const int pass : {1, 2})
    {
        hosts.push_back({pass, 0, 0, false});
        hosts.push_back({pass, kNever, 0, true});
    }
    return hosts;
}

// The hosts a load's rows run in: each form of returning the controller's
// edits once (at once, late, merged; reports handed back or not), all of
// them passing the reports on at once. A load ends a learn the host has not
// passed on yet, and its mute ends only with the host's return of
// "VST_PresetLoading" at 0, which a host that never returns edits never
// makes.
bool LoadsIn(const SLateHost& host)
{
    if (host.mPassLag != 0 || (host.mEditLag == kNever && host.mMergeEvery == 0))
    {
        return false;
    }
    return host.mHandsReportsBack ? host.mEditLag == 1 : host.mEditLag != 2 && host.mMergeEvery != 3;
}

class SdkHostControllerModes : public SdkHostFixture
{
protected:
    void SetUp() override
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr);
        const std::filesystem::path folder = std::filesystem::path(config) / "Vantrel" / "Corvana";
        std::filesystem::create_directories(folder);
        mFile = folder / "plugin.prefmidi.xml";
        std::ofstream(mFile, std::ios::trunc) << UserMidiConfiguration();
        ASSERT_NO_FATAL_FAILURE(WriteConcert());
        ASSERT_NO_FATAL_FAILURE(SdkHostFixture::SetUp());
    }

    // The concert of an earlier session, where the plug-in finds it: one
    // playlist holding one entry, whose private copy of the preset lies in
    // the playlist folder.
    static void WriteConcert()
    {
        using namespace Vantrel::JuceVantrelLib;
        const char* data = std::getenv("XDG_DATA_HOME");
        ASSERT_NE(data, nullptr);
        const std::filesystem::path folder =
            std::filesystem::path(data) / "Vantrel" / "Corvana" / "User" / "Playlist";
        PresetData preset;
        preset.mId = PresetDataId("Stage Pack", kPlaylistPreset, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        preset.mId.mPlaylistPreset = 1;
        preset.mParamValues[kTuningParameter] = static_cast<float>(Cc(kPresetTuning));
        preset.mParamValues[kButtonParameter] = static_cast<float>(Cc(kPresetChorus));
        const std::string relative = std::string("0a1b2c3d4e/User/Stage Pack/") + kPlaylistPreset;
        const std::filesystem::path copy = folder / kPlaylist / relative;
        std::filesystem::create_directories(copy.parent_path());
        ASSERT_TRUE(WritePresetFile(copy.string(), preset)) << copy;
        std::ofstream(folder / "plugin.concert.xml", std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<playlist index=\"0\" name=\""
            << kPlaylist << "\">\n\t\t<preset name=\"" << kPlaylistPreset << "\" path=\"" << relative
            << "\" index=\"0\"/>\n\t</playlist>\n\t<info current_index=\"-1\"/>\n</rootnode>\n";
    }

    // A bank select to 0 passed on to the controller, as a host passes a
    // controller's move, and a program change in a block, as often as it
    // takes for the program change to load the concert's entry: at its start
    // the plug-in reads the concert into its catalogue, and a bank select
    // before that is not kept. The host then hands the load's edits to the
    // component.
    void SelectPlaylist()
    {
        if (mPlaylistSelected)
        {
            return;
        }
        const ParamID bank = Helper(0, 0);
        const ParamID tuning = Id(kTuningParameter);
        const size_t first = mHandler.Calls().size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (bool loaded = false; !loaded;)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "no program change ever loaded the entry";
            if (mController->setParamNormalized(bank, 0.0) != kResultOk)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            const size_t before = mHandler.Calls().size();
            Block block(kBlock);
            const uint8 program[2] = {0xC0, 0};
            block.mEvents.AddData(0, program, 2);
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            loaded = AwaitEdit(tuning, before, std::chrono::seconds(2));
        }
        // The host hands the load's edits to the component as they come,
        // until the load is over and a note sounds.
        size_t seen = first;
        float peak = 0.0f;
        for (int i = 0; peak < 1e-3f; ++i)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the loaded entry never sounded";
            Block block(kBlock);
            mController->getParamNormalized(tuning);
            const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
            for (; seen < calls.size(); ++seen)
            {
                if (calls[seen].mCall == ThreadRecordingHandler::eCall::kPerform)
                {
                    block.mChanges.Add(calls[seen].mId, 0, calls[seen].mValue);
                }
            }
            if (i % 50 == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            peak = std::max(peak, block.Peak());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mPlaylistSelected = true;
    }

    // Whether the controller edits the parameter, since the host's call
    // `since`, within the time: the host sees the edits by its next call.
    bool AwaitEdit(ParamID target, size_t since, std::chrono::steady_clock::duration patience)
    {
        const auto edited = [&]
        {
            const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
            return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(since), calls.end(),
                               [&](const ThreadRecordingHandler::SCall& call) {
                                   return call.mCall == ThreadRecordingHandler::eCall::kPerform &&
                                          call.mId == target;
                               });
        };
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!edited())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mController->getParamNormalized(target);
        }
        return true;
    }

    // Until the controller's load of the program change's preset has edited
    // the parameter and ended: its last edit is the host's part of the
    // load's mute, "VST_PresetLoading" back at 0, which the host hands the
    // component like every edit.
    void AwaitTheLoad(ParamID target, size_t since)
    {
        ASSERT_TRUE(AwaitEdit(target, since, std::chrono::seconds(60)))
            << "the program change loaded nothing";
        const ParamID loading = ParameterId("VST_PresetLoading");
        const auto ended = [&]
        {
            const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
            return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(since), calls.end(),
                               [&](const ThreadRecordingHandler::SCall& call)
                               {
                                   return call.mCall == ThreadRecordingHandler::eCall::kPerform &&
                                          call.mId == loading && call.mValue == 0.0;
                               });
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended())
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the load never ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mController->getParamNormalized(target);
        }
    }
    void TearDown() override
    {
        SdkHostFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(mFile, ignored);
    }

    // Set up, activated and processing at the rate, in blocks of at most
    // `most` frames, once the processor sounds at that rate (it prepares for
    // a rate on a worker of its own).
    void SetUpAt(double rate, int32 most)
    {
        Stop();
        ProcessSetup setup{kRealtime, kSample32, most, rate};
        ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        Start();
        float peak = 0.0f;
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            Block block(kBlock);
            if (i % 50 == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            peak = std::max(peak, block.Peak());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded at " << rate << " Hz";
        Stop();
        Start();
    }

    // What the controller sends the component when the MIDI-assign dialog's
    // sliders move and its "relative" box is ticked: a record of the
    // assignment with the slot's range in 127ths and its flag, over the
    // controller's connection.
    void SetInDialog(const SMode& mode, int channel)
    {
        const auto send = [&](bool relative)
        {
            Vantrel::JuceVantrelLib::SMidiAssignmentInfo info{};
            Vantrel::JuceVantrelLib::MidiConfigManager::MakeMidiAssignmentInfo(
                static_cast<int32_t>(ParameterId(mode.mParameter)), mode.mController, channel, relative,
                false, info, static_cast<float>(mode.mDialog.mMin) / 127.0f,
                static_cast<float>(mode.mDialog.mMax) / 127.0f);
            IPtr<IMessage> message =
                MakeParamMessage(mHost, ParameterId("ParamIdMidiAssignmentChanged"), &info, sizeof(info));
            EXPECT_EQ(mToComponent->notify(message), kResultOk);
        };
        send(false);
        if (mode.mDialog.mRelative)
        {
            send(true);
        }
    }

    ParamID Helper(int controller, int channel)
    {
        FUnknownPtr<IMidiMapping> mapping(mController);
        ParamID id = 0;
        EXPECT_EQ(mapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                       static_cast<int16>(controller), id),
                  kResultOk);
        return id;
    }

    double Stored(const std::string& name)
    {
        const auto values = RecordOf(ComponentState()).mParamValues;
        const auto found = values.find(name);
        return found != values.end() ? static_cast<double>(found->second) : -1.0;
    }

    // The values the component reported in a block, in its order.
    static std::vector<std::pair<ParamID, double>> Reports(Block& block)
    {
        std::vector<std::pair<ParamID, double>> reports;
        for (int32 i = 0; i < block.mOutChanges.getParameterCount(); ++i)
        {
            IParamValueQueue* queue = block.mOutChanges.getParameterData(i);
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 offset = 0;
                ParamValue value = -1.0;
                queue->getPoint(p, offset, value);
                reports.emplace_back(queue->getParameterId(), value);
            }
        }
        return reports;
    }

    // What the host does with a block's reports: pass them on to the
    // controller with the controller's value (in either order), and hand
    // the controller's edits back to the component in its next block.
    void PassOn(Block& block, ParamID helper, double cc, bool helperFirst,
                std::vector<std::pair<ParamID, double>>& returned, double& hosts)
    {
        std::vector<std::pair<ParamID, double>> reports = Reports(block);
        reports.insert(helperFirst ? reports.begin() : reports.end(), {helper, cc});
        const size_t before = mHandler.Calls().size();
        for (const auto& [id, value] : reports)
        {
            EXPECT_EQ(mController->setParamNormalized(id, value), kResultOk);
            if (id != helper)
            {
                hosts = value;
            }
        }
        const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
        for (size_t c = before; c < calls.size(); ++c)
        {
            if (calls[c].mCall == ThreadRecordingHandler::eCall::kPerform)
            {
                returned.emplace_back(calls[c].mId, calls[c].mValue);
                hosts = calls[c].mValue;
            }
        }
    }

    // A chord after a reset of the sound: the same samples for the same
    // values.
    std::vector<float> Chord()
    {
        Stop();
        Start();
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i < 12; ++i)
        {
            block.mEvents.Clear();
            if (i == 0)
            {
                for (const int16 pitch : {57, 61, 64})
                {
                    block.mEvents.AddNoteOn(0, 0, pitch, 0.8f);
                }
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).begin() + kBlock);
        }
        return left;
    }

    // What plays is what the host's automation plays when it moves the
    // parameter from start to the component's value in a block of frames
    // (a block of no frames stages the value for the next block that plays).
    void ExpectHeardAsAutomation(ParamID target, const std::string& name, double start, int32 frames)
    {
        const std::vector<float> played = Chord();
        const double stored = Stored(name);
        Edit({{target, start}});
        Edit({{target, stored}}, frames);
        const std::vector<float> automated = Chord();
        EXPECT_GT(Peak(played), 1e-3f);
        EXPECT_EQ(DifferingSamples(played, automated), 0u) << "the sound is not the component's value";
    }

    // The host restores a state: the component's own with the parameter at
    // value, to the component and the controller.
    void Restore(const std::string& name, double value)
    {
        auto record = RecordOf(ComponentState());
        record.mParamValues[name] = static_cast<float>(value);
        const std::string bytes = ArchiveOf(record);
        ASSERT_EQ(mComponent->setState(StateOf(bytes)), kResultOk);
        ASSERT_EQ(mController->setComponentState(StateOf(bytes)), kResultOk);
        ASSERT_NEAR(Stored(name), value, 1e-6) << "the state was not restored";
    }

    // MIDI learn on with the parameter picked, or off, as the editor sets
    // them (a click on the control with Learn on): the controller's two
    // values of the learn, set over its connection.
    void Learn(ParamID target, bool on)
    {
        const auto set = [&](uint32_t id, float value)
        {
            IPtr<IMessage> message = MakeParamMessage(mHost, id, &value, sizeof(value));
            ASSERT_EQ(mToController->notify(message), kResultOk);
        };
        // The message thread has handled what came before (the host's
        // changes, the learn), and the host's next call hears its edits.
        const auto settle = [&]
        {
            ComponentState();
            ControllerState();
            mController->getParamNormalized(target);
        };
        settle();
        ASSERT_NO_FATAL_FAILURE(set(kLearnOn, on ? 1.0f : 0.0f));
        // Learn switched on picks nothing yet: the click on the control.
        if (on)
        {
            settle();
            ASSERT_NO_FATAL_FAILURE(set(kSelectedForAssignment, static_cast<float>(target)));
        }
        settle();
    }

    // Whether the user's file, as the learn wrote it, gives the controller on
    // the first channel to the parameter.
    bool LearntInFile(int controller, const std::string& name) const
    {
        std::ifstream file(mFile);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return text.find("controller=\"" + std::to_string(controller) + "\" channel=\"0\" paramid=\"" +
                         std::to_string(ParameterId(name)) + "\"") != std::string::npos;
    }

    // One row of the late-return table against one host in blocks of frames,
    // the host's returns before or after the block's moves.
    void PlayLate(const SLateRow& row, const SLateHost& host, int32 frames, bool returnsFirst)
    {
        const ParamID target = Id(row.mParameter);
        const int controller = row.mController + (row.mLearnFirst ? mLearns++ % 2 : 0);
        const ParamID helper = Helper(controller, 0);
        const bool returnsEdits = host.mEditLag != kNever || host.mMergeEvery > 0;
        SCOPED_TRACE(std::string(row.mCase) + ": reports passed on " + std::to_string(host.mPassLag) +
                     " blocks late, edits " +
                     (host.mMergeEvery > 0 ? "merged every " + std::to_string(host.mMergeEvery) + " blocks"
                      : host.mEditLag == kNever ? std::string("never returned")
                                                : std::to_string(host.mEditLag) + " blocks late") +
                     (host.mHandsReportsBack ? ", reports handed back" : "") +
                     (returnsFirst ? ", before the block's moves, " : ", after the block's moves, ") +
                     std::to_string(frames) + " frames");
        // Where the host's returns cannot be told from its own
        // values (it never returns the controller's edits, merges
        // them, hands the reports back too, or its own value
        // comes while a return of that value is due), its value
        // wins: a late return may be heard until its next value.
        const bool told = returnsEdits && host.mMergeEvery == 0 && !host.mHandsReportsBack &&
                          (!row.mOwnBeforeReturn || host.mEditLag == 0);
        if (std::any_of(row.mSteps.begin(), row.mSteps.end(),
                        [](const SLateStep& step) { return step.mProgram >= 0; }))
        {
            ASSERT_NO_FATAL_FAILURE(SelectPlaylist());
        }
        Edit({{target, 0.5}});
        double hosts = 0.5;
        if (row.mLearnFirst)
        {
            ASSERT_NO_FATAL_FAILURE(Learn(target, true));
        }
        // The row's blocks, quiet blocks until no return may come
        // any more (the controller's edits, the block counted in
        // frames in short blocks), the host's value and one more.
        const size_t quiet = frames < 128 ? 20 : 6;
        std::vector<SLateStep> moves;
        for (const SLateStep& step : row.mSteps)
        {
            moves.resize(step.mAfterQuiet ? moves.size() + quiet : moves.size());
            moves.push_back(step);
        }
        moves.resize(moves.size() + quiet);
        const size_t hostBlock = moves.size();
        moves.resize(moves.size() + 2);
        std::vector<std::vector<std::pair<ParamID, double>>> reports(moves.size());
        std::vector<std::vector<std::pair<ParamID, double>>> returns(moves.size() + 8);
        std::vector<std::pair<ParamID, double>> merged;
        double newest = 0.5;
        // The host's calls it has looked at.
        size_t seen = mHandler.Calls().size();
        for (size_t b = 0; b < moves.size(); ++b)
        {
            const SLateStep& step = moves[b];
            if (step.mRestored >= 0)
            {
                ASSERT_NO_FATAL_FAILURE(Restore(row.mParameter, Cc(step.mRestored)));
                newest = Cc(step.mRestored);
            }
            Block block(frames);
            const auto giveBack = [&]
            {
                for (const auto& [id, value] : returns[b])
                {
                    block.mChanges.Add(id, 0, value);
                }
            };
            if (returnsFirst)
            {
                giveBack();
            }
            for (size_t m = 0; m < step.mMoves.size(); ++m)
            {
                block.mChanges.Add(helper, static_cast<int32>(m) * frames / 2, Cc(step.mMoves[m]));
                newest = Cc(step.mMoves[m]);
            }
            if (!returnsFirst)
            {
                giveBack();
            }
            const uint8 program[2] = {0xC0, static_cast<uint8>(std::max(step.mProgram, 0))};
            if (step.mProgram >= 0)
            {
                block.mEvents.AddData(0, program, 2);
            }
            const int own = b == hostBlock ? row.mHostValue : step.mHostValue;
            const bool click = b == hostBlock && row.mClick;
            if (own >= 0)
            {
                newest = Cc(own);
                if (click)
                {
                    EXPECT_EQ(mController->setParamNormalized(target, newest), kResultOk);
                }
                block.mChanges.Add(target, std::max(0, frames - 1), newest);
                hosts = newest;
            }
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            if (own >= 0 && !click)
            {
                EXPECT_EQ(mController->setParamNormalized(target, newest), kResultOk);
            }
            reports[b] = Reports(block);
            if (!step.mMoves.empty())
            {
                reports[b].emplace_back(helper, Cc(step.mMoves.back()));
            }
            if (host.mHandsReportsBack)
            {
                for (const auto& [id, value] : reports[b])
                {
                    if (id != helper)
                    {
                        returns[b + 1].emplace_back(id, value);
                    }
                }
            }
            if (b >= static_cast<size_t>(host.mPassLag))
            {
                for (const auto& [id, value] : reports[b - static_cast<size_t>(host.mPassLag)])
                {
                    EXPECT_EQ(mController->setParamNormalized(id, value), kResultOk);
                    if (id == target)
                    {
                        hosts = value;
                    }
                }
                if (row.mLearnFirst && b == static_cast<size_t>(host.mPassLag))
                {
                    // The learn and its edit, on the message thread, reach
                    // the host in its next call; then learn goes off.
                    ASSERT_NO_FATAL_FAILURE(Learn(target, false));
                    EXPECT_TRUE(LearntInFile(controller, row.mParameter)) << "the move was not learnt";
                }
            }
            // A program change reaches the controller from the component,
            // however late the host passes the reports on.
            if (step.mProgram >= 0)
            {
                ASSERT_NO_FATAL_FAILURE(AwaitTheLoad(target, seen));
            }
            // Every edit since the host's last look, in order: a load's
            // last edits may come after the host's call that saw its first.
            // The host reads the value back (for its display), which hands
            // it the edits the controller made on its message thread.
            std::vector<std::pair<ParamID, double>> edits;
            mController->getParamNormalized(target);
            const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
            for (size_t c = seen; c < calls.size(); ++c)
            {
                if (calls[c].mCall == ThreadRecordingHandler::eCall::kPerform)
                {
                    hosts = calls[c].mId == target ? calls[c].mValue : hosts;
                    edits.emplace_back(calls[c].mId, calls[c].mValue);
                }
            }
            seen = calls.size();
            if (host.mEditLag != kNever)
            {
                auto& at = returns[b + 1 + static_cast<size_t>(host.mEditLag)];
                at.insert(at.end(), edits.begin(), edits.end());
            }
            if (host.mMergeEvery > 0)
            {
                for (const auto& edit : edits)
                {
                    const auto same =
                        std::find_if(merged.begin(), merged.end(),
                                     [&](const auto& held) { return held.first == edit.first; });
                    if (same != merged.end())
                    {
                        same->second = edit.second;
                    }
                    else
                    {
                        merged.push_back(edit);
                    }
                }
                if ((b + 1) % static_cast<size_t>(host.mMergeEvery) == 0)
                {
                    returns[b + 1].insert(returns[b + 1].end(), merged.begin(), merged.end());
                    merged.clear();
                }
            }
            if (told || b >= hostBlock)
            {
                EXPECT_NEAR(Stored(row.mParameter), newest, 1e-6) << "block " << b;
            }
        }
        EXPECT_NEAR(hosts, newest, 1e-6) << "the host's value";
        EXPECT_NEAR(mController->getParamNormalized(target), newest, 1e-6) << "the controller's value";
        ASSERT_NO_FATAL_FAILURE(ExpectHeardAsAutomation(target, row.mParameter, 0.5, frames));
    }

    std::filesystem::path mFile;
    bool mPlaylistSelected = false;
    // The learns so far: each learns the other of a row's two controllers.
    int mLearns = 0;
};

TEST_F(SdkHostControllerModes, EveryModeAgreesInBlocksThatPlayAndInBlocksOfNoFrames)
{
    for (const SMode& mode : Modes())
    {
        const ParamID target = Id(mode.mParameter);
        for (int way = 0; way < 4; ++way)
        {
            const int32 frames = way < 2 ? kBlock : 0;
            const bool helperFirst = way % 2 == 1;
            SCOPED_TRACE(std::string(mode.mCase) +
                         (frames == 0 ? ", blocks of no frames" : ", blocks that play") +
                         (helperFirst ? ", the controller's value passed on first" : ", the report first"));
            const ParamID helper = Helper(mode.mController, way);
            Edit({{target, mode.mStart}});
            if (mode.mDialog.mUsed)
            {
                SetInDialog(mode, way);
            }
            double hosts = mode.mStart;
            std::vector<std::pair<ParamID, double>> returned;
            std::vector<double> seen;
            for (const int cc : mode.mMoves)
            {
                Block block(frames);
                block.mChanges.Add(helper, 0, Cc(cc));
                for (const auto& [id, value] : returned)
                {
                    block.mChanges.Add(id, 0, value);
                }
                returned.clear();
                ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
                PassOn(block, helper, Cc(cc), helperFirst, returned, hosts);
                const double stored = Stored(mode.mParameter);
                EXPECT_NEAR(hosts, stored, 1e-6) << "the host's value, move " << seen.size();
                EXPECT_NEAR(mController->getParamNormalized(target), stored, 1e-6)
                    << "the controller's value, move " << seen.size();
                if (!mode.mExpected.empty())
                {
                    EXPECT_NEAR(stored, mode.mExpected[seen.size()], 1e-5) << "move " << seen.size();
                }
                seen.push_back(stored);
            }
            // The host returns the last edits; they change nothing.
            Block block(frames);
            for (const auto& [id, value] : returned)
            {
                block.mChanges.Add(id, 0, value);
            }
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            EXPECT_NEAR(Stored(mode.mParameter), seen.back(), 1e-6);
            EXPECT_NEAR(mController->getParamNormalized(target), seen.back(), 1e-6);
            ASSERT_NO_FATAL_FAILURE(ExpectHeardAsAutomation(target, mode.mParameter, mode.mStart, frames));
            if (mode.mPitch > 0.0)
            {
                // After a reset of the sound: the chord held no more.
                Stop();
                Start();
                EXPECT_NEAR(PitchOfA4(), mode.mPitch, 0.5);
            }
        }
    }
}

// The host's automation and a controller on one parameter in one block, at
// two frames, the queues in either order: the later frame's value is kept
// (the state, the value take-over compares with) and heard.
TEST_F(SdkHostControllerModes, TheLaterOfAutomationAndAControllerInOneBlockIsKeptAndHeard)
{
    const SMode& absolute = Modes()[0];
    const ParamID target = Id(absolute.mParameter);
    const ParamID helper = Helper(absolute.mController, 0);
    const struct
    {
        const char* mCase;
        int32 mAutomationFrame;
        int32 mControllerFrame;
        bool mControllerFirst;
    } rows[] = {
        {"automation at 0, the controller at 256", 0, 256, false},
        {"the same, the controller's queue listed first", 0, 256, true},
        {"the controller at 0, automation at 256", 256, 0, false},
        {"the same, the controller's queue listed first", 256, 0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        Edit({{target, 0.5}});
        Block block(kBlock);
        const auto automation = [&] { block.mChanges.Add(target, row.mAutomationFrame, 0.2); };
        const auto controller = [&] { block.mChanges.Add(helper, row.mControllerFrame, Cc(114)); };
        if (row.mControllerFirst)
        {
            controller();
            automation();
        }
        else
        {
            automation();
            controller();
        }
        ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
        const double later = row.mAutomationFrame > row.mControllerFrame ? 0.2 : Cc(114);
        EXPECT_NEAR(Stored(absolute.mParameter), later, 1e-6);
        const std::vector<float> played = Chord();
        Edit({{target, later}});
        EXPECT_EQ(DifferingSamples(played, Chord()), 0u) << "the sound is not the later value";
    }
}

// Hosts that pass each block's reports on to the controller 0, 1 or 2 blocks
// late, and return the controller's edits 0 to 3 blocks late, never, or
// merged (one value a parameter every second or third block), and hand the
// component's reports back to it themselves in their next block or not, in
// blocks of 32, 512 and 4,096 frames and of none. Rows of a knob and a
// button: a learn first (the controller's learn of the first move, Learn
// on and the control picked as the editor sets them), moves, the host's own
// value equal to the standing move, a state
// the host restores, a program change right after a move (a bank select
// first, to a playlist of the user's concert whose entry holds the moved
// value; in the hosts that pass the reports on at once and hand the
// controller's edits back, in blocks that play), and at the end the host's
// value (by its own control, the controller told first, or by its
// automation) once no return may come
// any more. After the host's value the component, the controller and the
// sound hold it; where the host returns the edits it was given and hands no
// report back, the component holds the newest move after every block.
// One test a block size and an order of the returns, so that they run side
// by side.
class SdkHostLateReturns : public SdkHostControllerModes,
                           public ::testing::WithParamInterface<std::tuple<int32, bool>>
{
};

TEST_P(SdkHostLateReturns, ValuesReturnedLateNeverSetANewerMoveBack)
{
    const auto [frames, returnsFirst] = GetParam();
    for (const SLateRow& row : LateRows())
    {
        const bool programs = std::any_of(row.mSteps.begin(), row.mSteps.end(),
                                          [](const SLateStep& step) { return step.mProgram >= 0; });
        // A host plays program changes in blocks that play; each load takes
        // its time: one order of the returns.
        if (programs && (frames == 0 || returnsFirst))
        {
            continue;
        }
        for (const SLateHost& host : LateHosts())
        {
            if (!programs || LoadsIn(host))
            {
                ASSERT_NO_FATAL_FAILURE(PlayLate(row, host, frames, returnsFirst));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockFrames, SdkHostLateReturns,
                         ::testing::Combine(::testing::Values(32, kBlock, 4096, 0), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int32, bool>>& info)
                         {
                             const int32 frames = std::get<0>(info.param);
                             return (frames == 0 ? std::string("NoFrames") : std::to_string(frames)) +
                                    (std::get<1>(info.param) ? "_ReturnsFirst" : "_MovesFirst");
                         });

// A host that restores a state and, stopped, hands its own value over in a
// block of no frames, or the other way round: the later of the two is
// heard from the next block that plays; a state alone is heard.
TEST_F(SdkHostControllerModes, TheLaterOfARestoredStateAndAFlushedHostValueIsHeard)
{
    const ParamID target = Id(kTuningParameter);
    const struct
    {
        const char* mCase;
        // In turn: a state restored holding the value (> 0), or the host's
        // value (< 0) in a block of no frames.
        std::vector<int> mSteps;
        int mHeard;
    } rows[] = {
        {"a state restored", {30}, 30},
        {"a state restored, then the host's value", {30, -90}, 90},
        {"the host's value, then a state restored", {-90, 30}, 30},
        {"a state, the host's value, a state, the host's value", {30, -90, 60, -100}, 100},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        Edit({{target, 0.5}});
        for (const int step : row.mSteps)
        {
            if (step > 0)
            {
                ASSERT_NO_FATAL_FAILURE(Restore(kTuningParameter, Cc(step)));
            }
            else
            {
                Edit({{target, Cc(-step)}}, 0);
            }
        }
        EXPECT_NEAR(Stored(kTuningParameter), Cc(row.mHeard), 1e-6);
        const std::vector<float> played = Chord();
        Edit({{target, Cc(row.mHeard)}});
        const std::vector<float> expected = Chord();
        EXPECT_GT(Peak(played), 1e-3f);
        EXPECT_EQ(DifferingSamples(played, expected), 0u) << "the sound is not the later value";
    }
    // The same with the staging full (more flushed values than it holds, of
    // Tuning and another parameter in turn): a state restored, then the
    // host's Tuning. The state's other value and the host's Tuning are heard.
    SCOPED_TRACE("the staging full, a state restored, then the host's value");
    const ParamID other = Id(kLateParameter);
    Edit({{target, 0.5}, {other, 0.5}});
    for (int i = 0; i < 1500; ++i)
    {
        Edit({{i % 2 == 0 ? target : other, Cc(i % 128)}}, 0);
    }
    ASSERT_NO_FATAL_FAILURE(Restore(kLateParameter, Cc(20)));
    Edit({{target, Cc(90)}}, 0);
    const std::vector<float> played = Chord();
    Edit({{target, Cc(90)}, {other, Cc(20)}});
    EXPECT_EQ(DifferingSamples(played, Chord()), 0u) << "the sound is not the later values";
}

// A host block the component runs in parts (longer than the processors'
// buffers, or with more events than a slot takes in one block) with a
// controller's moves in more than one part: each move is reported at the
// host's frame, so a host that keeps a queue's points in frame order (as
// the SDK's queue does) ends the block on the later move, and the host, the
// controller and the sound are all on it.
TEST_F(SdkHostControllerModes, MovesInEveryPartOfALongBlockAreReportedAtTheHostsFrames)
{
    const SMode& absolute = Modes()[0];
    const ParamID target = Id(absolute.mParameter);
    const ParamID helper = Helper(absolute.mController, 0);
    const struct
    {
        const char* mCase;
        double mRate;
        int32 mFrames;
        // Note-offs of a key never played, one a frame from frame 0.
        int32 mNotes;
        std::vector<std::pair<int32, int>> mMoves;
    } rows[] = {
        {"8,192 frames, a move in each half", kRate, 8192, 0, {{2000, 40}, {4196, 90}}},
        {"8,192 frames, at the first and the last frame", kRate, 8192, 0, {{0, 90}, {8191, 40}}},
        {"8,192 frames, three moves, two in the second half",
         kRate,
         8192,
         0,
         {{4095, 20}, {4096, 40}, {6000, 90}}},
        {"4,096 frames cut after 1,024 events", kRate, 4096, 1100, {{500, 40}, {3000, 90}}},
        // Resampled: the parts are on the processor's timeline.
        {"384 kHz, 4,096 frames cut after 1,024 events", 384000.0, 4096, 1100, {{500, 40}, {3000, 90}}},
    };
    double rate = 0.0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        if (row.mRate != rate)
        {
            rate = row.mRate;
            ASSERT_NO_FATAL_FAILURE(SetUpAt(rate, 8192));
        }
        // Above the processor's range a point comes back on its frame grid.
        const int32 factor = rate > 192000.0 ? static_cast<int32>(std::ceil(rate / 192000.0)) : 1;
        Edit({{target, 0.5}});
        Block block(row.mFrames);
        for (int32 n = 0; n < row.mNotes; ++n)
        {
            block.mEvents.AddNoteOff(n, 0, 30);
        }
        for (const auto& [frame, cc] : row.mMoves)
        {
            block.mChanges.Add(helper, frame, Cc(cc));
        }
        ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
        std::vector<std::pair<int32, double>> reported;
        for (int32 q = 0; q < block.mOutChanges.getParameterCount(); ++q)
        {
            IParamValueQueue* queue = block.mOutChanges.getParameterData(q);
            for (int32 p = 0; queue->getParameterId() == target && p < queue->getPointCount(); ++p)
            {
                int32 offset = -1;
                ParamValue value = -1.0;
                queue->getPoint(p, offset, value);
                reported.emplace_back(offset, value);
            }
        }
        ASSERT_EQ(reported.size(), row.mMoves.size());
        for (size_t i = 0; i < reported.size(); ++i)
        {
            EXPECT_LE(reported[i].first, row.mMoves[i].first) << "move " << i;
            EXPECT_GT(reported[i].first, row.mMoves[i].first - factor) << "move " << i;
            EXPECT_NEAR(reported[i].second, Cc(row.mMoves[i].second), 1e-6) << "move " << i;
        }
        // The host's points in frame order; it passes them on in that order.
        std::stable_sort(reported.begin(), reported.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const double later = Cc(row.mMoves.back().second);
        EXPECT_NEAR(reported.back().second, later, 1e-6) << "the host's value";
        for (const auto& [offset, value] : reported)
        {
            EXPECT_EQ(mController->setParamNormalized(target, value), kResultOk);
        }
        EXPECT_EQ(mController->setParamNormalized(helper, later), kResultOk);
        EXPECT_NEAR(mController->getParamNormalized(target), later, 1e-6) << "the controller's value";
        EXPECT_NEAR(Stored(absolute.mParameter), later, 1e-6);
        ASSERT_NO_FATAL_FAILURE(ExpectHeardAsAutomation(target, absolute.mParameter, 0.5, kBlock));
    }
}

// A host that, stopped, hands each edit over in a block of no frames: many
// more edits than the component stages for the next block that plays,
// of one parameter or of two in turn, from the host or from a controller.
// Every parameter's last value is kept, shown and heard.
TEST_F(SdkHostControllerModes, EveryParametersLastFlushedEditIsHeardHoweverManyCame)
{
    const ParamID tuning = Id("Tuning");
    const ParamID other = Id(kLateParameter);
    const ParamID helper = Helper(kFlushController, 0);
    constexpr int kEdits = 2000;
    const auto ramp = [](int i) { return static_cast<double>(i + 1) / kEdits; };
    const struct
    {
        const char* mCase;
        // Edit i of the host, or of the controller (a 7-bit value) where the
        // host's id is the controller's helper.
        std::function<std::pair<ParamID, double>(int)> mEdit;
        int mCount;
        double mTuning;
        double mOther;
    } rows[] = {
        {"the host's edits of Tuning, up to the top", [&](int i) { return std::make_pair(tuning, ramp(i)); },
         kEdits, 1.0, 0.5},
        {"the host's edits of Tuning, up to the top and down to a quarter",
         [&](int i) { return std::make_pair(tuning, i < kEdits / 2 ? 2.0 * ramp(i) : 1.75 - 1.5 * ramp(i)); },
         kEdits, 0.25, 0.5},
        {"the host's edits of Tuning and another parameter in turn",
         [&](int i)
         {
             return i % 2 == 0 ? std::make_pair(tuning, 0.75 * ramp(i / 2))
                               : std::make_pair(other, 0.3 * ramp(i / 2));
         },
         2 * kEdits, 0.75, 0.3},
        {"a controller learnt to Tuning, up and down again and again",
         [&](int i) { return std::make_pair(helper, Cc(i % 128)); }, kEdits, Cc((kEdits - 1) % 128), 0.5},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        Edit({{tuning, 0.5}, {other, 0.5}});
        for (int i = 0; i < row.mCount; ++i)
        {
            const auto [id, value] = row.mEdit(i);
            if (id != helper)
            {
                Edit({{id, value}}, 0);
                continue;
            }
            Block flush(0);
            flush.mChanges.Add(helper, 0, value);
            ASSERT_EQ(mProcessor->process(flush.Data()), kResultOk);
            for (const auto& [reported, at] : Reports(flush))
            {
                mController->setParamNormalized(reported, at);
            }
            mController->setParamNormalized(helper, value);
        }
        EXPECT_NEAR(Stored("Tuning"), row.mTuning, 1e-6);
        EXPECT_NEAR(Stored(kLateParameter), row.mOther, 1e-6);
        EXPECT_NEAR(mController->getParamNormalized(tuning), row.mTuning, 1e-6);
        EXPECT_NEAR(mController->getParamNormalized(other), row.mOther, 1e-6);
        EXPECT_NEAR(PitchOfA4(), TunedA4(row.mTuning), 0.5);
    }
}

} // namespace
