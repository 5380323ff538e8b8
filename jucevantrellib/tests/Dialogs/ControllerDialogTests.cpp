// The MIDI assignment dialog over the real edit controller: its overrides
// switch to "Currently Used", store and tell the audio component.
#include "ControllerHarness.h"

#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"

#include "FakeParamModel.h"

#include <cstring>
#include <memory>

using namespace ControllerTest;
using Vantrel::JuceVantrelLib::ParamMidiAssignDialog;
using Vantrel::JuceVantrelLib::SMidiAssignmentInfo;
using Vantrel::TestSupport::Ui::FakeParamModel;
using Vantrel::WrapperLib::BaseController;

namespace
{

// Rebuilds a record from the raw bytes of a message. A size mismatch is reported but does not stop
// the test; the copy is limited to the smaller size, so a short message leaves the remaining
// fields zero.
SMidiAssignmentInfo Read(const SPeerMessage& message)
{
    SMidiAssignmentInfo info{};
    EXPECT_EQ(message.mBytes.size(), sizeof(info));
    std::memcpy(&info, message.mBytes.data(), std::min(sizeof(info), message.mBytes.size()));
    return info;
}

} // namespace

TEST_F(ControllerFixture, MidiDialogEditsGoThroughTheController)
{
    BaseController* controller = Create();
    const uint32_t tuning = IdOf("Tuning");
    FakeParamModel params;
    params.AddData(controller->GetMIDIAssignmentChangedParamId(), "ParamIdMidiAssignmentChanged",
                   std::vector<uint8_t>(24, 0));
    params.Add(controller->GetMIDIAssignParamId(), "MIDI Assign", {"Off", "On"}, 1.0f);
    std::unique_ptr<ParamMidiAssignDialog> dialog;
    // The dialog is a JUCE component, so it is created, driven and destroyed on the message
    // thread.
    OnMessageThread(
        [&]
        {
            // The channel is stored from zero and shown from one, so channel 2 appears as "Ch 3"
            // in the label.
            ASSERT_TRUE(controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), 7, 2, false));
            dialog = std::make_unique<ParamMidiAssignDialog>(*controller, &params);
            dialog->SetParamId(static_cast<int32_t>(tuning));
            dialog->UpdateAssignmentDisplay();
        });
    EXPECT_EQ(dialog->GetAssignmentLabel().getText(), "CC# 7, Ch 3");
    EXPECT_EQ(controller->GetCurrentMIDIConfigName(), "Currently Used");

    // A range edit: one record for that slot.
    mPeer.Clear();
    OnMessageThread(
        [&]
        {
            // The value is set silently and the listener called by hand, so the edit is handled
            // once and leaves a single record.
            dialog->GetMaxSlider().setValue(0.5, juce::dontSendNotification);
            dialog->sliderValueChanged(&dialog->GetMaxSlider());
        });
    auto records = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId);
    ASSERT_EQ(records.size(), 1u);
    SMidiAssignmentInfo info = Read(records[0]);
    EXPECT_EQ(info.mCC, 7);
    EXPECT_EQ(info.mChannel, 2);
    // The slider's 0.5 is snapped to a whole MIDI step: 0.5 * 127 = 63.5, which becomes 64, so the
    // stored maximum is 64 / 127, about 0.504.
    EXPECT_NEAR(info.mMax, 64.0f / 127.0f, 1e-6f);

    // A relative edit: one more.
    mPeer.Clear();
    OnMessageThread(
        [&]
        {
            dialog->GetRelativeToggle().setToggleState(true, juce::dontSendNotification);
            dialog->buttonClicked(&dialog->GetRelativeToggle());
        });
    records = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId);
    ASSERT_EQ(records.size(), 1u);
    // The peer was cleared before this edit, so the record can only come from the toggle.
    EXPECT_EQ(Read(records[0]).mIsRelative, 1);

    // Unassign: exactly one 24-byte removal record from the controller, and
    // nothing written into the dialog's own record parameter.
    mPeer.Clear();
    OnMessageThread([&] { dialog->buttonClicked(&dialog->GetUnassignButton()); });
    records = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId);
    ASSERT_EQ(records.size(), 1u);
    info = Read(records[0]);
    EXPECT_EQ(info.mParamId, static_cast<int32_t>(tuning));
    // A removal keeps the parameter id and sets both controller number and channel to -1, since 0
    // is a valid value for either.
    EXPECT_EQ(info.mCC, -1);
    EXPECT_EQ(info.mChannel, -1);
    EXPECT_TRUE(params.WritesOf(controller->GetMIDIAssignmentChangedParamId()).empty());
    EXPECT_EQ(dialog->GetStatusLabel().getText(), "UNASSIGNED");
    // Left to the end of the test, the pointer would destroy the dialog on the test's own thread.
    OnMessageThread([&] { dialog.reset(); });
}
