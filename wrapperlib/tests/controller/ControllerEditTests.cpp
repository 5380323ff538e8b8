// The parameter road: host edits, changes made in the controller by origin,
// and what reaches the host and the audio component.
#include "ControllerHarness.h"

#include "wrapperlib/VST3/HostDetection.h"

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Adds to the controller fixture a way to post a value with a chosen origin and a way to fake the
// path of the host's executable.
class EditTest : public ControllerFixture
{
protected:
    void TearDown() override
    {
        // The path provider is global, not part of the fixture, so one left in place would still
        // answer for the tests that follow.
        SetExecutablePathProvider(nullptr);
        ControllerFixture::TearDown();
    }

    // Returns what SetParamFromX itself answered. OnMessageThread comes back only after the lambda
    // has run and the controllers were flushed, so the locals may be captured by reference and the
    // host calls are already recorded when this returns.
    bool SetFromX(int32_t origin, uint32_t id, float value)
    {
        bool handled = false;
        OnMessageThread(
            [&]
            {
                ParamValue posted;
                posted.SetFloat(value);
                handled = mController->SetParamFromX(origin, id, posted);
            });
        return handled;
    }

    static void UseHostPath(const std::string& path)
    {
        // The lambda keeps its own copy of the path, because it is called long after the argument
        // is gone.
        SetExecutablePathProvider(
            [path](std::string& out)
            {
                out = path;
                return true;
            });
    }
};

TEST_F(EditTest, HostValuesOutsideTheRangeAreNotApplied)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const float before = Value(tuning);
    // Exactly -1.0 is answered with kResultOk but ignored, while -0.5 and 1.5 are answered with
    // kResultFalse. None of the three may change the stored value.
    EXPECT_EQ(mController->setParamNormalized(tuning, -1.0), Steinberg::kResultOk);
    EXPECT_EQ(mController->setParamNormalized(tuning, 1.5), Steinberg::kResultFalse);
    EXPECT_EQ(mController->setParamNormalized(tuning, -0.5), Steinberg::kResultFalse);
    // A change still waiting on the message thread would make the value look untouched, so the
    // queue is emptied before it is read.
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), before);

    EXPECT_EQ(mController->setParamNormalized(tuning, 0.75), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), 0.75f);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(tuning), 0.75);
    // A host change is not echoed to the host.
    EXPECT_TRUE(mHandler.Performs(tuning).empty());
}

TEST_F(EditTest, InternalIdsAreNotHostParameters)
{
    Create();
    // An internal id reads as 0.0 here, and the log line is what tells that apart from a real
    // zero. GetVstParameterValue answers -1.0 for an id it can't find.
    EXPECT_EQ(mController->getParamNormalized(BaseController::kMidiChannelParamId), 0.0);
    EXPECT_TRUE(mLog->Contains("This id is Not a vst ParamId"));
    EXPECT_FLOAT_EQ(mController->GetVstParameterValue(0x7000000u), -1.0f);
    EXPECT_TRUE(mLog->Contains("Error on read parameters "));
}

TEST_F(EditTest, OriginsDecideWhereAChangeGoes)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    // Each row gives an origin and what must follow. Origin 0 is stored and marks the preset but
    // is not sent to the host, origin 1 is sent and stored without marking, and origin 6 is
    // refused and changes nothing.
    const struct
    {
        int32_t mOrigin;
        bool mToHost;
        bool mStored;
        bool mMarksModified;
    } rows[] = {
        {0, false, true, true}, {1, true, true, false},   {2, true, true, false}, {4, true, true, false},
        {5, false, true, true}, {6, false, false, false}, {7, true, true, true},  {9, true, true, true},
        {10, true, true, true}, {12, true, true, true},
    };
    // Grows by 0.05 before each use, so origin 0 posts 0.15 and origin 1 posts 0.20. A row can't
    // pass on the value an earlier row left behind.
    float value = 0.1f;
    for (const auto& row : rows)
    {
        // Both the recorded edits and the modified flag outlive a row: origin 0 sets the flag, and
        // origin 1 expects it clear.
        mHandler.Clear();
        mController->SetPresetModified(false);
        value += 0.05f;
        const float before = Value(tuning);
        const bool handled = SetFromX(row.mOrigin, tuning, value);
        EXPECT_EQ(handled, row.mOrigin != 6) << row.mOrigin;
        EXPECT_EQ(mHandler.Performs(tuning).size(), row.mToHost ? 1u : 0u) << row.mOrigin;
        EXPECT_FLOAT_EQ(Value(tuning), row.mStored ? value : before) << row.mOrigin;
        EXPECT_EQ(mController->IsPresetModified(), row.mMarksModified) << row.mOrigin;
    }
}

TEST_F(EditTest, TransmittedInternalParametersGoToTheAudioComponent)
{
    Create();
    const uint32_t channel = BaseController::kMidiChannelParamId;
    // Drops whatever connecting in Create has delivered, so the single message counted below
    // belongs to this change.
    mPeer.Clear();
    EXPECT_TRUE(SetFromX(2, channel, 0.25f));
    const auto sent = mPeer.MessagesFor(channel);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].Float(), 0.25f);
    // The host hears nothing of internal parameters.
    EXPECT_TRUE(mHandler.Edits().empty());

    // A host-origin change of an internal parameter stays in the controller.
    mPeer.Clear();
    EXPECT_TRUE(SetFromX(0, channel, 0.5f));
    EXPECT_TRUE(mPeer.MessagesFor(channel).empty());
}

TEST_F(EditTest, ValuesThatDoNotFitTheirParameterAreRefused)
{
    Create();
    const uint32_t record = BaseController::kMidiAssignmentChangedParamId;
    uint8_t bytes[25] = {};
    // Starts as true, so the check below fails if the lambda never ran.
    bool handled = true;
    OnMessageThread(
        [&]
        {
            ParamValue longer;
            longer.SetData(bytes, sizeof(bytes));
            handled = mController->SetParamFromX(2, record, longer);
        });
    EXPECT_FALSE(handled);
    // A float where data is declared.
    EXPECT_FALSE(SetFromX(2, record, 1.0f));
    EXPECT_FALSE(mController->SetInternalValue(record, 25, bytes, 2));
    EXPECT_TRUE(mLog->Contains(" desc size shorter than param size received "));
    const float half = 0.5f;
    // The parameter holds a four-byte float and only two bytes are announced, so the value is
    // refused and not read in part.
    EXPECT_FALSE(mController->SetInternalValue(BaseController::kMidiChannelParamId, 2, &half, 2));
}

TEST_F(EditTest, StudioOneEchoOfTheParameterBeingSentIsRefused)
{
    // The echo is refused only when the path is Studio One's and the host name is not the AU
    // wrapper's. The second row has the same path as the first but the wrapper's name, and its
    // echo is accepted.
    const struct
    {
        const char* mPath;
        const char* mHostName;
        Steinberg::tresult mEcho;
    } rows[] = {
        {"/opt/Studio One 6/bin/Studio One", "Test Host", Steinberg::kResultFalse},
        {"/opt/Studio One 6/bin/Studio One", "VST3-AU Wrapper", Steinberg::kResultOk},
        {"/usr/bin/ardour", "Test Host", Steinberg::kResultOk},
    };
    for (const auto& row : rows)
    {
        UseHostPath(row.mPath);
        BaseController* controller = Create(row.mHostName);
        // Create sets mController only while it is null, so without this line the later rows would
        // go on using the first row's controller.
        mController = controller;
        const uint32_t tuning = IdOf("Tuning");
        // Matches neither expected result, so a perform-edit that never came fails the row.
        Steinberg::tresult echo = 99;
        // Runs inside performEdit, while the controller is still sending the value, which is the
        // moment when a host would echo it.
        mHandler.mOnPerform = [&](Steinberg::Vst::ParamID id, double value)
        { echo = controller->setParamNormalized(id, value); };
        SetFromX(2, tuning, 0.6f);
        // The callback refers to locals of this loop pass and must not outlive it.
        mHandler.mOnPerform = nullptr;
        EXPECT_EQ(echo, row.mEcho) << row.mPath << " " << row.mHostName;
        // Outside perform-edit the same id is accepted.
        EXPECT_EQ(controller->setParamNormalized(tuning, 0.6), Steinberg::kResultOk);
    }
    EXPECT_TRUE(mLog->Contains("The host is trying to send us back the param we have just send"));
}

TEST_F(EditTest, RegistrationTokensSkipTheFixedOrigins)
{
    Create();
    EXPECT_EQ(mController->TakeRegistrationToken(), 10u);
    EXPECT_EQ(mController->TakeRegistrationToken(), 12u);
    EXPECT_EQ(mController->TakeRegistrationToken(), 14u);
    // Tokens go up in steps of two: 0xFFFFFFFC gives 0xFFFFFFFE. The next step would wrap to 0, so
    // counting starts again at 10.
    EXPECT_EQ(BaseController::NextRegistrationToken(0xFFFFFFFCu), 0xFFFFFFFEu);
    EXPECT_EQ(BaseController::NextRegistrationToken(0xFFFFFFFEu), 10u);
}

TEST_F(EditTest, ParameterLookupsThrowForUnknownIds)
{
    Create();
    EXPECT_THROW(mController->GetParamInterface(0x7000000u), std::out_of_range);
    EXPECT_NE(mController->GetParamInterface(IdOf("Tuning")), nullptr);
    // Internal parameters have a lookup of their own, beside the one that takes host ids.
    EXPECT_NE(mController->GetInternalParamInterface(IParametersModifier::kStateSynchronisation), nullptr);
}

} // namespace
