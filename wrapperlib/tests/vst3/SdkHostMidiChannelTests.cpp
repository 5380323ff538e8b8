// "MIDI Channel" and the host's MIDI mapping in a host made of the SDK's
// hosting classes, with the built bundle.
#include "SdkHostFixture.h"

#include "jucevantrellib/Preset/PresetData.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace BundleTest;
using namespace SdkHostTest;

// A song (the host's state) sets "MIDI Channel" to 3 after the host read its
// MIDI mapping on "All": inside the restore, on the host's thread, the host is
// told that the mapping changed, and read again the mapping refuses channel
// 1's controllers and pitch bend. A host that kept channel 1's helper anyway
// moves nothing with it, in blocks that play and in blocks of no frames: the
// component keeps its value and reports none, the controller keeps its own,
// and a passage on channel 3 sounds as it did without the moves.
TEST_F(SdkHostFixture, ASongOnChannelThreeTellsTheHostAndChannelOnesControllersAreInert)
{
    const ParamID target = Id("Hammer Hardness");
    ParamID helper = 0;
    ASSERT_NO_FATAL_FAILURE(MappedParameter(74, helper));
    ParamID bend = 0;
    ASSERT_NO_FATAL_FAILURE(MappedParameter(ControllerNumbers::kPitchBend, bend));
    Edit({{target, 0.5}});
    const auto onChannelThree = [](IPtr<MemoryStream> stream)
    {
        Vantrel::JuceVantrelLib::PresetData record = RecordOf(stream);
        EXPECT_EQ(record.mParamValues.count("MIDI Channel"), 1u);
        record.mParamValues["MIDI Channel"] = 3.0f / 16.0f;
        return StateOf(ArchiveOf(record));
    };
    IPtr<MemoryStream> component = onChannelThree(ComponentState());
    IPtr<MemoryStream> controller = onChannelThree(ControllerState());
    mHandler.Clear();
    ASSERT_EQ(mComponent->setState(component), kResultOk);
    component->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mController->setComponentState(component), kResultOk);
    ASSERT_EQ(mController->setState(controller), kResultOk);
    int told = 0;
    for (const ThreadRecordingHandler::SCall& call : mHandler.Calls())
    {
        if (call.mCall == ThreadRecordingHandler::eCall::kRestart &&
            (static_cast<int32>(call.mId) & kMidiCCAssignmentChanged) != 0)
        {
            ++told;
            EXPECT_EQ(call.mThread, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(told, 1);
    FUnknownPtr<IMidiMapping> mapping(mController);
    ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 74, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, ControllerNumbers::kPitchBend, id), kResultFalse);
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 2, ControllerNumbers::kPitchBend, id), kResultOk);
    EXPECT_EQ(id, bend);

    // A4 and C5 on channel 3, from silence.
    const auto passage = [this]
    {
        Stop();
        Start();
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i < 60; ++i)
        {
            block.mEvents.Clear();
            if (i == 0)
            {
                block.mEvents.AddNoteOn(0, 2, 69, 0.8f);
                block.mEvents.AddNoteOn(7, 2, 72, 0.6f);
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).end());
        }
        return left;
    };
    // The value a state of either half stores; the controller's waits for
    // every change the host made before.
    const auto stored = [&](IPtr<MemoryStream> state)
    {
        const auto values = RecordOf(state).mParamValues;
        const auto found = values.find("Hammer Hardness");
        return found != values.end() ? static_cast<double>(found->second) : -1.0;
    };
    const std::vector<float> before = passage();
    ASSERT_GT(Peak(before), 1e-3f) << "channel 3 plays";
    for (const int32 frames : {kBlock, 0})
    {
        SCOPED_TRACE(frames == 0 ? "a block of no frames" : "a block that plays");
        for (const double value : {0.9, 0.1, 1.0})
        {
            Block block(frames);
            block.mChanges.Add(helper, 0, value);
            ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
            EXPECT_EQ(block.mOutChanges.getParameterCount(), 0) << "a refused move reported";
            EXPECT_NEAR(stored(ComponentState()), 0.5, 1e-6);
            // A host passes the helper's value on to the controller too.
            EXPECT_EQ(mController->setParamNormalized(helper, value), kResultOk);
            EXPECT_NEAR(stored(ControllerState()), 0.5, 1e-6);
            EXPECT_NEAR(mController->getParamNormalized(target), 0.5, 1e-6);
        }
    }
    const std::vector<float> after = passage();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(DifferingSamples(after, before), 0u) << "a refused move heard";
    EXPECT_EQ(mHandler.Count(ThreadRecordingHandler::eCall::kPerform), 0u);
}
