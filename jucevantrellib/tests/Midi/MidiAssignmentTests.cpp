/*
 * Exercises MidiConfigManager: named configurations that map a controller and channel to a
 * parameter, and the take-over modes that decide when a hardware move reaches that parameter.
 * Edits go through the manager's setters and are read back with GetAssignment, the way the audio
 * thread reads them, so a check sees what was published. The list, the selection, the take-over
 * states and the publish count live in the manager, which is why blocks and table rows each start
 * with a new one. The last test reads on a second thread while the first one edits.
 */
#include "jucevantrellib/Midi/MidiConfigManager.h"

#include "basictools/logger/CLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

// Index 0 is controller 0 on channel 0. A negative id leaves the table without assignments, while
// 0 is a valid parameter id. Range ends are stored from 0 to 127, so an mMax of 127 reads back as
// 1.0.
MidiAssignmentConfig Named(const std::string& name, int32_t paramIdAtZero = -1)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    if (paramIdAtZero >= 0)
    {
        config.mAssignments[0].mAssigned = 1;
        config.mAssignments[0].mParamId = paramIdAtZero;
        config.mAssignments[0].mMax = 127;
    }
    return config;
}

// The starting values differ from what a free slot reads as (id -1, maximum 1.0, not relative), so
// an output that GetAssignment leaves unwritten shows up in a test.
struct SAssignment
{
    int32_t mParamId = 0;
    float mMin = 0.0f;
    float mMax = 0.0f;
    bool mRelative = true;
    int32_t mMode = -1;
};

// With preferController a selected controller configuration may answer as well, under the rule
// checked further down.
SAssignment Get(const MidiConfigManager& manager, int32_t cc, int32_t channel, bool preferController = true)
{
    SAssignment a;
    manager.GetAssignment(cc, channel, a.mParamId, a.mMin, a.mMax, a.mRelative, a.mMode, preferController);
    return a;
}

} // namespace

TEST(MidiAssignmentModelTest, EdgeCases)
{
    {
        SCOPED_TRACE("new manager");
        MidiConfigManager manager;
        // With nothing selected there is still a configuration to read, one with an empty name,
        // and not a null pointer.
        EXPECT_EQ(manager.GetCurrentMIDIConfig(false)->mName[0], '\0');
        EXPECT_EQ(manager.GetMIDIConfigCount(), 0);
        const SAssignment a = Get(manager, 5, 3);
        EXPECT_EQ(a.mParamId, -1);
        EXPECT_EQ(a.mMin, 0.0f);
        EXPECT_EQ(a.mMax, 1.0f);
        EXPECT_FALSE(a.mRelative);
    }
    {
        SCOPED_TRACE("same name twice");
        MidiConfigManager manager;
        const MidiAssignmentConfig a = Named("A", 1);
        const MidiAssignmentConfig b = Named("B");
        const MidiAssignmentConfig a2 = Named("A", 2);
        manager.StoreMIDIConfig("A", &a, false);
        manager.StoreMIDIConfig("B", &b, false);
        // Storing under a name already held replaces the entry where it stands: A stays ahead of
        // B, and its parameter goes from 1 to 2.
        manager.StoreMIDIConfig("A", &a2, false);
        EXPECT_EQ(manager.GetMIDIConfigNames(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(manager.GetMIDIConfig("A")->mAssignments[0].mParamId, 2);
    }
    {
        SCOPED_TRACE("deleting the current configuration");
        MidiConfigManager manager;
        for (const char* name : {"A", "B", "C"})
        {
            const MidiAssignmentConfig config = Named(name);
            manager.StoreMIDIConfig(name, &config, false);
        }
        manager.SetCurrentMIDIConfig("B");
        // The selection passes to the entry that follows: with A, B, C, deleting B selects C.
        manager.DeleteMIDIConfig("B");
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "C");
        // C is now the last entry, so none follows it. The name still reads C, but the
        // configuration handed out is the nameless empty one.
        manager.DeleteMIDIConfig("C");
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "C");
        EXPECT_EQ(manager.GetCurrentMIDIConfig(false)->mName[0], '\0');
    }
    {
        SCOPED_TRACE("selection resets take-over states only on another name");
        MidiConfigManager manager;
        const MidiAssignmentConfig a = Named("A");
        manager.StoreMIDIConfig("A", &a, false);
        manager.SetCurrentMIDIConfig("A");
        float value = 0.5f;
        // Hardware at 0.1 is far from the parameter at 0.5, so hook holds the move back, yet the
        // state records 0.1. Controller 1 on channel 0 is state 1.
        manager.ApplyTakeover(1, 0, kTakeoverHook, &value, 0.1f);
        EXPECT_EQ(manager.GetTakeoverState(1).mHardwareValue.load(), 0.1f);
        manager.SetCurrentMIDIConfig("A");
        EXPECT_EQ(manager.GetTakeoverState(1).mHardwareValue.load(), 0.1f);
        // An unknown name counts as another name. The states go back to -1.0, which lies outside
        // the hardware range 0 to 1, and the selection becomes empty.
        manager.SetCurrentMIDIConfig("Nowhere");
        EXPECT_EQ(manager.GetTakeoverState(1).mHardwareValue.load(), -1.0f);
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "");
    }
    {
        SCOPED_TRACE("assignments are not unique; unassigning clears the first slot");
        MidiConfigManager manager;
        const MidiAssignmentConfig a = Named("A");
        manager.StoreMIDIConfig("A", &a, false);
        manager.SetCurrentMIDIConfig("A");
        // Range and flag are set on a slot that is still free. The assignment below puts the range
        // back to 0 to 1 and the flag to not relative.
        manager.SetMIDICCRange(5, 0, false, 0.2f, 0.4f);
        manager.SetMIDICCRelative(true, 5, 0, false);
        ASSERT_TRUE(manager.SetMIDICCAssigned(9, 5, 0, false));
        ASSERT_TRUE(manager.SetMIDICCAssigned(9, 7, 1, false));
        const SAssignment first = Get(manager, 5, 0);
        EXPECT_EQ(first.mParamId, 9);
        EXPECT_FALSE(first.mRelative);
        EXPECT_EQ(first.mMin, 0.0f);
        EXPECT_EQ(first.mMax, 1.0f);
        // -1 for controller and channel removes the parameter from one slot, the first by index.
        // Slot 5 comes before 1 * 130 + 7 = 137, so the assignment on controller 7 stays.
        ASSERT_TRUE(manager.SetMIDICCAssigned(9, -1, -1, false));
        EXPECT_EQ(Get(manager, 5, 0).mParamId, -1);
        EXPECT_EQ(Get(manager, 7, 1).mParamId, 9);
        int32_t cc = 0;
        int32_t channel = 0;
        manager.FindCCForParam(9, cc, channel, false);
        EXPECT_EQ(cc, 7);
        EXPECT_EQ(channel, 1);
    }
    {
        SCOPED_TRACE("the first parameter is not held by the free slots of a new table");
        MidiConfigManager manager;
        const MidiAssignmentConfig a = Named("A");
        manager.StoreMIDIConfig("A", &a, false);
        manager.SetCurrentMIDIConfig("A");
        // Both start at 0 and not at -1, so the expectations below show that FindCCForParam writes
        // its outputs even when it finds nothing.
        int32_t cc = 0;
        int32_t channel = 0;
        manager.FindCCForParam(0, cc, channel, false);
        EXPECT_EQ(cc, -1);
        EXPECT_EQ(channel, -1);
        // No slot holds parameter 0, so there is nothing to remove and the call returns false.
        EXPECT_FALSE(manager.SetMIDICCAssigned(0, -1, -1, false));
        ASSERT_TRUE(manager.SetMIDICCAssigned(0, 20, 0, false));
        manager.FindCCForParam(0, cc, channel, false);
        EXPECT_EQ(cc, 20);
        EXPECT_EQ(channel, 0);
        // Removing it clears its own slot.
        ASSERT_TRUE(manager.SetMIDICCAssigned(0, -1, -1, false));
        EXPECT_EQ(Get(manager, 20, 0).mParamId, -1);
        manager.FindCCForParam(0, cc, channel, false);
        EXPECT_EQ(cc, -1);
    }
    {
        SCOPED_TRACE("assigning keeps the take-over mode");
        MidiConfigManager manager;
        MidiAssignmentConfig a = Named("A");
        // Slot 2 * 130 + 3 = 263 carries a mode while it is still free. Assigning resets range and
        // flag, but not this.
        a.mAssignments[MidiAssignmentConfig::SlotIndexOf(3, 2)].mTakeoverMode = kTakeoverScale;
        manager.StoreMIDIConfig("A", &a, false);
        manager.SetCurrentMIDIConfig("A");
        ASSERT_TRUE(manager.SetMIDICCAssigned(4, 3, 2, false));
        EXPECT_EQ(Get(manager, 3, 2).mMode, kTakeoverScale);
    }
    {
        SCOPED_TRACE("names are cut to 127 bytes");
        MidiConfigManager manager;
        const std::string longName(200, 'n');
        MidiAssignmentConfig config;
        config.SetName(longName);
        manager.StoreMIDIConfig(config.GetName(), &config, false);
        // SetName cuts the name and the store takes it from the configuration, so the full 200
        // bytes match no entry.
        EXPECT_EQ(manager.GetMIDIConfigNames()[0].size(), 127u);
        EXPECT_FALSE(manager.HasMIDIConfig(longName));
        MidiAssignmentConfig again;
        again.SetName(longName);
        // This time the store is given all 200 bytes. They equal no held name, so a second entry
        // is added and the first is not replaced.
        manager.StoreMIDIConfig(longName, &again, false);
        EXPECT_EQ(manager.GetMIDIConfigCount(), 2);
    }
    {
        SCOPED_TRACE("a controller configuration named Default answers only without a user configuration");
        MidiConfigManager manager;
        const MidiAssignmentConfig controller = Named(kDefaultMIDIConfigName, 11);
        manager.StoreMIDIConfig(kDefaultMIDIConfigName, &controller, true);
        manager.SetCurrentControllerMIDIConfig(kDefaultMIDIConfigName);
        // With no user configuration selected, a read that prefers the controller gets 11, and one
        // that does not gets no parameter.
        EXPECT_EQ(Get(manager, 0, 0).mParamId, 11);
        EXPECT_EQ(Get(manager, 0, 0, false).mParamId, -1);
        const MidiAssignmentConfig user = Named("Mine", 22);
        manager.StoreMIDIConfig("Mine", &user, false);
        manager.SetCurrentMIDIConfig("Mine");
        // Both tables assign slot 0, and the user's 22 wins although Get asks with
        // preferController true.
        EXPECT_EQ(Get(manager, 0, 0).mParamId, 22);
    }
    {
        SCOPED_TRACE("edits go to the working copy");
        MidiConfigManager manager;
        const MidiAssignmentConfig named = Named("Factory", 3);
        manager.StoreMIDIConfig("Factory", &named, false);
        manager.SetCurrentMIDIConfig("Factory");
        // From here on edits go to a separate copy, so slot 1 of Factory (controller 1, channel 0)
        // stays free.
        manager.SwitchToCurrentlyUsedConfig(false);
        ASSERT_TRUE(manager.SetMIDICCAssigned(5, 1, 0, false));
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), kCurrentlyUsedMIDIConfigName);
        EXPECT_EQ(manager.GetMIDIConfig("Factory")->mAssignments[1].mAssigned, 0);
    }
}

TEST(MidiAssignmentModelTest, OutOfRangeNumbersTouchNothing)
{
    MidiConfigManager manager;
    // Controllers run from 0 to 129 and channels from 0 to 15, so 130 and 16 are the first numbers
    // outside. The refused edits leave no configuration behind, hence the count of 0.
    EXPECT_THROW(manager.SetMIDICCAssigned(1, 130, 0, false), std::logic_error);
    EXPECT_THROW(manager.SetMIDICCAssigned(1, 5, 16, false), std::logic_error);
    EXPECT_EQ(manager.GetMIDIConfigCount(), 0);
    // Reads do not throw: a number outside the table reads as unassigned.
    EXPECT_EQ(Get(manager, 500, 0).mParamId, -1);
    EXPECT_EQ(Get(manager, -1, 0).mParamId, -1);
    float value = 0.3f;
    // The throw comes before the parameter is written, so value keeps 0.3.
    EXPECT_THROW(manager.ApplyTakeover(200, 0, kTakeoverHook, &value, 0.5f), std::logic_error);
    EXPECT_EQ(value, 0.3f);

    SMidiAssignmentInfo info{};
    SMidiAssignmentInfo record{};
    record.mCC = 7;
    record.mChannel = 3;
    EXPECT_TRUE(ReadMidiAssignmentInfo(&record, 24, info));
    record.mCC = 130;
    EXPECT_FALSE(ReadMidiAssignmentInfo(&record, 24, info));
    // -1 is accepted for controller and channel together, meaning no assignment. Next to a channel
    // of 2 it is refused.
    record.mCC = -1;
    record.mChannel = -1;
    EXPECT_TRUE(ReadMidiAssignmentInfo(&record, 24, info));
    record.mChannel = 2;
    EXPECT_FALSE(ReadMidiAssignmentInfo(&record, 24, info));
    EXPECT_FALSE(ReadMidiAssignmentInfo(&record, 23, info));
}

// An edit that leaves the configurations as they are publishes nothing; one
// that changes them publishes once, and the audio thread reads the change.
TEST(MidiAssignmentModelTest, EditsThatChangeNothingPublishNothing)
{
    struct SCase
    {
        const char* mName;
        // Runs on a manager that holds A (parameter 5) and B (parameter 7) at controller 0, with A
        // selected.
        std::function<void(MidiConfigManager&)> mEdit;
        bool mPublishes;
        int32_t mParamIdAtCc0; // as the audio thread reads it after the edit
    };
    // The first case hands the manager a pointer into its own table, so a store has to cope with
    // source and destination being one object. Storing C publishes although the reader still gets
    // 5, since the list changed but not the selection. A range of 0.0 to 1.0 equals the stored 0
    // to 127. Assigning 5 again resets range and flag to what the slot already has, so nothing
    // differs.
    const std::vector<SCase> cases = {
        {"same bytes stored again",
         [](MidiConfigManager& m) { m.StoreMIDIConfig("A", &m.GetMIDIConfig("A")[0], false); }, false, 5},
        {"equal copy stored",
         [](MidiConfigManager& m)
         {
             const MidiAssignmentConfig a = Named("A", 5);
             m.StoreMIDIConfig("A", &a, false);
         },
         false, 5},
        {"other assignment stored",
         [](MidiConfigManager& m)
         {
             const MidiAssignmentConfig a = Named("A", 9);
             m.StoreMIDIConfig("A", &a, false);
         },
         true, 9},
        {"new configuration stored",
         [](MidiConfigManager& m)
         {
             const MidiAssignmentConfig c = Named("C", 2);
             m.StoreMIDIConfig("C", &c, false);
         },
         true, 5},
        {"current chosen again", [](MidiConfigManager& m) { m.SetCurrentMIDIConfig("A"); }, false, 5},
        {"other current chosen", [](MidiConfigManager& m) { m.SetCurrentMIDIConfig("B"); }, true, 7},
        {"unknown current chosen", [](MidiConfigManager& m) { m.SetCurrentMIDIConfig("none"); }, true, -1},
        {"no controller set chosen again",
         [](MidiConfigManager& m) { m.SetCurrentControllerMIDIConfig("none"); }, false, 5},
        {"same range set", [](MidiConfigManager& m) { m.SetMIDICCRange(0, 0, false, 0.0f, 1.0f); }, false, 5},
        {"other range set", [](MidiConfigManager& m) { m.SetMIDICCRange(0, 0, false, 0.0f, 0.5f); }, true, 5},
        {"same relative flag set", [](MidiConfigManager& m) { m.SetMIDICCRelative(false, 0, 0, false); },
         false, 5},
        {"same assignment made", [](MidiConfigManager& m) { m.SetMIDICCAssigned(5, 0, 0, false); }, false, 5},
        {"other assignment made", [](MidiConfigManager& m) { m.SetMIDICCAssigned(6, 0, 0, false); }, true, 6},
        {"assignment, flag and range of one record",
         [](MidiConfigManager& m)
         {
             // Each of the three edits changes the slot and would publish on its own. The hold
             // gathers them and ends with the lambda, so a single publish carries the finished
             // record and is counted after the edit.
             const MidiConfigManager::PublishHold hold(m);
             m.SetMIDICCAssigned(6, 0, 0, false);
             m.SetMIDICCRelative(true, 0, 0, false);
             m.SetMIDICCRange(0, 0, false, 0.0f, 0.5f);
         },
         true, 6},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        MidiConfigManager manager;
        const MidiAssignmentConfig a = Named("A", 5);
        const MidiAssignmentConfig b = Named("B", 7);
        manager.StoreMIDIConfig("A", &a, false);
        manager.StoreMIDIConfig("B", &b, false);
        manager.SetCurrentMIDIConfig("A");
        ASSERT_EQ(Get(manager, 0, 0).mParamId, 5);
        // Taken after the setup, so the publishes made by storing and selecting are not counted.
        const uint64_t before = manager.GetPublishCount();
        c.mEdit(manager);
        EXPECT_EQ(manager.GetPublishCount() - before, c.mPublishes ? 1u : 0u);
        EXPECT_EQ(Get(manager, 0, 0).mParamId, c.mParamIdAtCc0);
    }
}

TEST(MidiTakeoverTest, EveryMode)
{
    // mParamIn is given anew at each step, so a row can show a parameter that was moved by
    // something other than the hardware.
    struct SStep
    {
        float mHardware;
        float mParamIn;
        bool mApplied;
        float mParamOut;
    };
    struct SCase
    {
        const char* mLabel;
        int32_t mMode;
        int32_t mGlobal;
        int32_t mAcceleration;
        std::vector<SStep> mSteps;
    };
    // Scale moves the parameter by the room it has left over the room the hardware has left. The
    // hardware goes from 0.2 to 0.3 with the parameter at 0.8: 0.2 / 0.7, times the move of 0.1,
    // times 0.8, is about 0.0229, so the result is about 0.8229.
    const float scaleUp = 0.8f + 0.2f / 0.7f * (0.1f * 0.8f);
    // Hook waits until the hardware passes the parameter, here between 0.3 and 0.6; 0.504 against
    // 0.5 is near enough at once. Scale needs an earlier hardware value, so a first step moves
    // nothing. In the catch-up row the ratio is 0.8 / 0.2 = 4 and 4 * 0.1 lifts 0.2 to 0.6; the
    // next step would reach 1.0 but stops at the hardware's 0.9. The doubled knob adds twice the
    // move: 0.4 + 2 * 0.1 = 0.6, then 0.6 + 2 * 0.3 is held to 1.0.
    const std::vector<SCase> cases = {
        {"none follows at once", kTakeoverNone, 0, 0, {{0.9f, 0.1f, true, 0.9f}, {0.2f, 0.9f, true, 0.2f}}},
        {"hook waits for the crossing",
         kTakeoverHook,
         0,
         0,
         {{0.1f, 0.5f, false, 0.5f},
          {0.2f, 0.5f, false, 0.5f},
          {0.3f, 0.5f, false, 0.5f},
          {0.6f, 0.5f, true, 0.6f},
          {0.7f, 0.6f, true, 0.7f},
          {0.2f, 0.9f, false, 0.9f}}}, // moved elsewhere: the catch is lost
        {"hook inside the window", kTakeoverHook, 0, 0, {{0.504f, 0.5f, true, 0.504f}}},
        {"hook same value twice",
         kTakeoverHook,
         0,
         0,
         {{0.1f, 0.5f, false, 0.5f}, {0.1f, 0.5f, false, 0.5f}}},
        {"scale with little room",
         kTakeoverScale,
         0,
         0,
         {{0.2f, 0.8f, false, 0.8f}, {0.3f, 0.8f, true, scaleUp}}},
        {"scale down",
         kTakeoverScale,
         0,
         0,
         {{0.9f, 0.2f, false, 0.2f}, {0.8f, 0.2f, true, 0.2f + 0.2f / 0.8f * (-0.1f * 0.8f)}}},
        {"scale catches up",
         kTakeoverScale,
         0,
         0,
         {{0.7f, 0.2f, false, 0.2f}, {0.8f, 0.2f, true, 0.6f}, {0.9f, 0.6f, true, 0.9f}}},
        {"scale at the end", kTakeoverScale, 0, 0, {{0.9f, 0.2f, false, 0.2f}, {1.0f, 0.2f, true, 0.2f}}},
        {"legacy relative",
         kTakeoverLegacyRelative,
         0,
         0,
         {{0.0f, 0.3f, true, 64.0f / 127.0f}, {1.0f, 0.3f, true, 1.0f / 127.0f}, {0.495f, 0.3f, true, 1.0f}}},
        {"knob without acceleration", kTakeoverKnob, 0, 0, {{0.7f, 0.1f, true, 0.7f}}},
        {"knob doubled",
         kTakeoverKnob,
         0,
         1,
         {{0.5f, 0.4f, false, 0.4f},
          {0.6f, 0.4f, true, 0.6f},
          {0.9f, 0.6f, true, 1.0f},
          {0.8f, 1.0f, false, 1.0f}}},
        {"global follows the global mode", kTakeoverGlobal, kTakeoverHook, 0, {{0.1f, 0.5f, false, 0.5f}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // One manager serves the steps of a row, since a step depends on the hardware value the
        // step before left in the state.
        MidiConfigManager manager;
        manager.SetGlobalTakeoverMode(c.mGlobal);
        // Global means following this very setting, so it cannot be the setting's own value; the
        // mode stays as it was.
        manager.SetGlobalTakeoverMode(kTakeoverGlobal); // ignored
        EXPECT_EQ(manager.GetGlobalTakeoverMode(), c.mGlobal);
        manager.SetAccelerationMode(c.mAcceleration);
        for (size_t i = 0; i < c.mSteps.size(); ++i)
        {
            const SStep& step = c.mSteps[i];
            // ApplyTakeover reads the parameter from value and writes the result back. A true
            // result does not have to mean a change: with the hardware at 1.0, scale has no room
            // left and gives back 0.2.
            float value = step.mParamIn;
            EXPECT_EQ(manager.ApplyTakeover(10, 2, c.mMode, &value, step.mHardware), step.mApplied)
                << "step " << i;
            // The expected values are worked out in float and may round differently from the
            // manager's own sums, so a small margin is allowed.
            EXPECT_NEAR(value, step.mParamOut, 1e-5f) << "step " << i;
        }
    }
}

TEST(MidiAssignmentModelTest, AudioThreadReadsWhileEditsPublish)
{
    MidiConfigManager manager;
    const MidiAssignmentConfig a = Named("A");
    manager.StoreMIDIConfig("A", &a, false);
    manager.SetCurrentMIDIConfig("A");
    std::atomic<bool> stop{false};
    // Plays the audio thread: it reads a slot and runs a take-over on it while the main thread
    // edits that slot and resets the states.
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                int32_t id = 0;
                float min = 0.0f;
                float max = 0.0f;
                bool relative = false;
                int32_t mode = 0;
                manager.GetAssignment(5, 0, id, min, max, relative, mode, true);
                // Which edit the reader sees depends on timing, so the check accepts -1 from
                // before the first edit or an id from 0 to 199, the ones the loop below writes.
                ASSERT_TRUE(id == -1 || (id >= 0 && id < 200));
                float value = 0.5f;
                manager.ApplyTakeover(5, 0, kTakeoverHook, &value, 0.4f);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        // Each pass gives controller 5 another parameter, so each one changes the configuration
        // and publishes.
        manager.SetMIDICCAssigned(i, 5, 0, false);
        manager.ResetAllTakeoverStates();
    }
    // Set before join, or the reader would go on looping. The thread uses manager and stop by
    // reference, so it has to end before they are destroyed.
    stop.store(true);
    reader.join();
}
