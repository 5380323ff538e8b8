/*
 * Runs the MIDI assignment dialog against a test MIDI model and a fake parameter model, and checks
 * what it shows, what it writes and where it places itself. A change in the MIDI model alone does
 * not alter the labels: the dialog shows it after UpdateAssignmentDisplay or after a record
 * announced through the changed parameter. Edits take the opposite way, from the dialog's handlers
 * to the model, which counts commits separately from the edits. Placement and outline are checked
 * as plain functions and again on a real dialog.
 */
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"

#include "FakeParamModel.h"
#include "TestMidiModel.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::Ui::FakeParamModel;
using Vantrel::TestSupport::Ui::Log;
using Vantrel::TestSupport::Ui::Pixel;
using Vantrel::TestSupport::Ui::Render;

namespace
{

// Packs an assignment into the raw bytes that the changed parameter carries. The vector takes its
// size from the struct, so the record has the length the dialog accepts; a record of another size
// is ignored.
std::vector<uint8_t> Record(int32_t paramId, int32_t cc, int32_t channel)
{
    SMidiAssignmentInfo info{};
    MidiConfigManager::MakeMidiAssignmentInfo(paramId, cc, channel, false, false, info, 0.0f, 1.0f);
    std::vector<uint8_t> bytes(sizeof(info));
    std::memcpy(bytes.data(), &info, sizeof(info));
    return bytes;
}

struct DialogFixture
{
    DialogFixture()
    {
        params.AddData(TestMidiModel::kChangedId, "ParamIdMidiAssignmentChanged", Record(-1, -1, -1));
        params.Add(TestMidiModel::kAssignId, "MIDI Assign", {"Off", "On"}, 1.0f);
        dialog = std::make_unique<ParamMidiAssignDialog>(model, &params);
    }

    // Writes a record into the changed parameter as another view would.
    void Announce(const std::vector<uint8_t>& bytes)
    {
        params.Find(TestMidiModel::kChangedId)->mBytes = bytes;
        dialog->UpdateViewFromModel(TestMidiModel::kChangedId);
    }

    TestMidiModel model;
    FakeParamModel params;
    // Declared last, so the dialog is destroyed before the models it was given.
    std::unique_ptr<ParamMidiAssignDialog> dialog;
};

} // namespace

TEST(ParamMidiAssignDialog, ShowsTheAssignmentOfTheParameter)
{
    DialogFixture f;
    ParamMidiAssignDialog& d = *f.dialog;
    EXPECT_EQ(d.getName(), "Midi_Assignment_Dialog");
    EXPECT_EQ(d.getBounds().getWidth(), 310);
    EXPECT_FLOAT_EQ(d.GetAlphaHitTestThreshold(), 0.1f);

    d.SetParamId(3);
    d.UpdateAssignmentDisplay();
    EXPECT_EQ(d.GetParamNameLabel().getText(), "Drive");
    EXPECT_EQ(d.GetStatusLabel().getText(), "UNASSIGNED");
    EXPECT_EQ(d.GetStatusLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF808080u));
    EXPECT_EQ(d.GetMaxLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF808080u));
    EXPECT_EQ(d.GetAssignmentLabel().getText(), "");
    EXPECT_FALSE(d.GetUnassignButton().isEnabled());
    // Without an assignment the dialog shows the full range of 0 to 1 and a ticked relative box,
    // but none of the controls checked here can be changed.
    EXPECT_EQ(d.GetMinSlider().getValue(), 0.0);
    EXPECT_EQ(d.GetMaxSlider().getValue(), 1.0);
    EXPECT_FALSE(d.GetMinSlider().isEnabled());
    EXPECT_TRUE(d.GetRelativeToggle().getToggleState());
    EXPECT_FALSE(d.GetRelativeToggle().isEnabled());

    // Channels count from 0 in the model and from 1 on screen, so channel 9 reads "Ch 10".
    // Controller numbers end at 127 in MIDI; 128 and 129 stand for aftertouch and pitch-bend and
    // are shown without a number or channel.
    const struct
    {
        int32_t cc;
        int32_t channel;
        const char* text;
    } cases[] = {
        {1, 9, "CC# 1, Ch 10"}, {7, 0, "CC# 7, Ch 1"}, {128, 4, "Aftertouch"}, {129, 15, "Pitch-bend"}};
    for (const auto& c : cases)
    {
        // A controller of -1 removes the assignment, so a case does not start with the one left by
        // the case before it.
        f.model.SetMIDICCAssigned(3, -1, -1, false);
        ASSERT_TRUE(f.model.SetMIDICCAssigned(3, c.cc, c.channel, false));
        d.UpdateAssignmentDisplay();
        EXPECT_EQ(d.GetStatusLabel().getText(), "ASSIGNED TO:");
        EXPECT_EQ(d.GetAssignmentLabel().getText(), c.text);
        EXPECT_TRUE(d.GetUnassignButton().isEnabled());
        EXPECT_NE(d.GetStatusLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF808080u));
    }

    // A stored range of 64..127, relative.
    f.model.SetMIDICCRange(129, 15, false, 64.0f / 127.0f, 1.0f);
    // Parameter 3 still has the last assignment of the loop, which is why range and relative mode
    // are set for 129 on channel 15.
    f.model.SetMIDICCRelative(true, 129, 15, false);
    d.UpdateAssignmentDisplay();
    // The value, about 0.504, was stored as a float, so it is compared with a tolerance. The upper
    // end of 1 is exact.
    EXPECT_NEAR(d.GetMinSlider().getValue(), 64.0 / 127.0, 1e-6);
    EXPECT_EQ(d.GetMaxSlider().getValue(), 1.0);
    EXPECT_TRUE(d.GetRelativeToggle().getToggleState());
    EXPECT_TRUE(d.GetRelativeToggle().isEnabled());
}

TEST(ParamMidiAssignDialog, EditsGoToTheModel)
{
    DialogFixture f;
    ParamMidiAssignDialog& d = *f.dialog;
    ASSERT_TRUE(f.model.SetMIDICCAssigned(3, 1, 9, false));
    d.SetParamId(3);
    d.UpdateAssignmentDisplay();

    // Set without notification and then reported by one direct call of the handler, so exactly one
    // range reaches the model.
    d.GetMaxSlider().setValue(0.5, juce::dontSendNotification);
    d.sliderValueChanged(&d.GetMaxSlider());
    EXPECT_EQ(d.GetBubbleText(), "0.50");
    ASSERT_EQ(f.model.mRanges.size(), 1u);
    // Moving one end sends the whole range: the untouched minimum of 0 goes along with the new
    // maximum of 0.5.
    EXPECT_EQ(f.model.mRanges[0], std::make_tuple(1, 9, 0.0f, 0.5f));
    // The range is written into the user's file at the drag's end, not at
    // each of its steps.
    EXPECT_EQ(f.model.mCommits, 0);
    d.sliderDragEnded(&d.GetMaxSlider());
    EXPECT_EQ(f.model.mCommits, 1);

    d.GetRelativeToggle().setToggleState(true, juce::dontSendNotification);
    d.buttonClicked(&d.GetRelativeToggle());
    ASSERT_EQ(f.model.mRelatives.size(), 1u);
    EXPECT_EQ(f.model.mRelatives[0], std::make_tuple(true, 1, 9));

    // Unassign removes it and writes nothing into the record parameter.
    d.buttonClicked(&d.GetUnassignButton());
    // Both start at 0, so a -1 afterwards has to come from the model's answer that nothing is
    // assigned.
    int32_t cc = 0;
    int32_t channel = 0;
    f.model.FindCCForParam(3, cc, channel, false);
    EXPECT_EQ(cc, -1);
    EXPECT_EQ(d.GetStatusLabel().getText(), "UNASSIGNED");
    EXPECT_TRUE(f.params.WritesOf(TestMidiModel::kChangedId).empty());

    // Nothing moves while no parameter is shown.
    ParamMidiAssignDialog idle(f.model, &f.params);
    // This second dialog never got a parameter id, so its handler must not send a range. It shares
    // the model with the first dialog, whose single entry has to remain the only one.
    idle.sliderValueChanged(&idle.GetMinSlider());
    EXPECT_EQ(f.model.mRanges.size(), 1u);

    // Closed with its cross: whatever the dialog left unwritten is written.
    d.onSmartComponentClicked(&d.GetCloseButton(),
                              Vantrel::TestSupport::Ui::MouseEventFor(d.GetCloseButton()));
    // The count stood at 1 after the drag, so the edits made since then and the close add exactly
    // one commit together.
    EXPECT_EQ(f.model.mCommits, 2);
}

TEST(ParamMidiAssignDialog, RecordsAndMidiAssignMode)
{
    DialogFixture f;
    ParamMidiAssignDialog& d = *f.dialog;
    d.SetParamId(3);
    d.UpdateAssignmentDisplay();
    // Assigned after the display was updated, so the label keeps reading UNASSIGNED until a record
    // makes the dialog look again.
    ASSERT_TRUE(f.model.SetMIDICCAssigned(3, 20, 0, false));

    // A record for another parameter changes nothing; one for this parameter
    // or for every parameter (-1) refreshes.
    f.Announce(Record(4, 21, 0));
    EXPECT_EQ(d.GetStatusLabel().getText(), "UNASSIGNED");
    f.Announce(Record(-1, -1, -1));
    EXPECT_EQ(d.GetAssignmentLabel().getText(), "CC# 20, Ch 1");
    f.model.SetMIDICCAssigned(3, -1, -1, false);
    f.Announce(Record(3, -1, -1));
    EXPECT_EQ(d.GetStatusLabel().getText(), "UNASSIGNED");

    // A record of another size is ignored, with one log line.
    ASSERT_TRUE(f.model.SetMIDICCAssigned(3, 20, 0, false));
    Log().Clear();
    f.Announce({1, 2, 3, 4});
    // The same wrong size a second time must not produce a second log line.
    f.Announce({1, 2, 3, 4});
    // The model holds controller 20 by now, so the old text proves that the bad records did not
    // cause a refresh.
    EXPECT_EQ(d.GetStatusLabel().getText(), "UNASSIGNED");
    EXPECT_EQ(Log().Count("MIDI assignment record of 4 bytes ignored"), 1);

    // Leaving MIDI-assign mode closes the open dialog; entering it does not open it.
    d.setVisible(true);
    // The value is changed directly in the fake, and the dialog learns of it only through the
    // UpdateViewFromModel call that follows.
    f.params.Find(TestMidiModel::kAssignId)->mValue = 1.0f;
    d.UpdateViewFromModel(TestMidiModel::kAssignId);
    EXPECT_TRUE(d.isVisible());
    f.params.Find(TestMidiModel::kAssignId)->mValue = 0.0f;
    d.UpdateViewFromModel(TestMidiModel::kAssignId);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.model.mCommits, 1) << "closed by Learn off: what it left unwritten is written";
    f.params.Find(TestMidiModel::kAssignId)->mValue = 1.0f;
    d.UpdateViewFromModel(TestMidiModel::kAssignId);
    EXPECT_FALSE(d.isVisible());
}

TEST(ParamMidiAssignDialog, PlacementBesideTheControl)
{
    // The area does not start at 0, so a result in screen coordinates could not pass for one
    // relative to the area.
    const juce::Rectangle<int> top(100, 50, 1200, 800);
    // Positions are relative to the area. In the first case the control is at 900 - 100 = 800, and
    // 330 is the dialog's width of 310 plus a gap of 20, which gives x = 470. In the second only
    // 200 is free on the left, so the dialog goes right of the control, at 200 + 40 + 20 = 260,
    // and below it, at 50 + 40 + 20 = 110. In the third the control leaves 100 on the left and on
    // the right.
    const struct
    {
        juce::Rectangle<int> control;
        int x, y;
        bool left, above, xFallback, yFallback;
    } cases[] = {
        // Room on the left and above.
        {{900, 500, 40, 40}, 800 - 330, 450 - 140, true, true, false, false},
        // 200 from the left edge: to the right, 20 away; below.
        {{300, 100, 40, 40}, 240 + 20, 90 + 20, false, false, false, false},
        // No room on either side: 0 and the previous side kept.
        {{200, 60, 1000, 780}, 0, 0, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        // The last two arguments are the previous sides. Both are true here, so the third case
        // shows them kept, while the second shows them overruled.
        const SMidiDialogPlacement p = ComputeMidiDialogPlacement(c.control, top, true, true);
        EXPECT_EQ(p.x, c.x) << c.control.toString();
        EXPECT_EQ(p.y, c.y) << c.control.toString();
        EXPECT_EQ(p.placedLeft, c.left);
        EXPECT_EQ(p.placedAbove, c.above);
        EXPECT_EQ(p.xFallback, c.xFallback);
        EXPECT_EQ(p.yFallback, c.yFallback);
    }
    // Exactly 331 is room enough, 330 is not.
    EXPECT_FALSE(ComputeMidiDialogPlacement({431, 300, 10, 10}, top, false, false).xFallback);
    // Here the left side has 430 - 100 = 330. The area ends at 770 and the control at 440, so the
    // right side has 330 as well and neither side is enough.
    EXPECT_TRUE(ComputeMidiDialogPlacement({430, 300, 10, 1}, {100, 50, 670, 800}, false, false).xFallback);

    // In a window: the position is relative to the dialog's parent, and the
    // fallback logs only its location.
    DialogFixture f;
    juce::Component window;
    window.setBounds(0, 0, 1200, 800);
    juce::Component control;
    window.addAndMakeVisible(control);
    control.setBounds(200, 300, 40, 40);
    window.addChildComponent(*f.dialog);
    f.dialog->PlaceNextToComponent(control);
    // With 200 free on the left there is too little room, so x = 200 + 40 + 20 = 260. Above there
    // is enough: y = 300 - 140 = 160.
    EXPECT_EQ(f.dialog->getPosition(), juce::Point<int>(260, 160));
    EXPECT_FALSE(f.dialog->IsPlacedLeft());
    EXPECT_TRUE(f.dialog->IsPlacedAbove());
    Log().Clear();
    // The control now fills the window, so neither direction has room and a line is logged for
    // each of the two fallbacks.
    control.setBounds(0, 0, 1200, 800);
    f.dialog->PlaceNextToComponent(control);
    EXPECT_TRUE(Log().Contains("ParamMidiAssignDialog:213 [ PlaceNextToComponent ] \n"));
    EXPECT_TRUE(Log().Contains("ParamMidiAssignDialog:225 [ PlaceNextToComponent ] \n"));
}

TEST(ParamMidiAssignDialog, CalloutEarPointsAtTheControl)
{
    // The ear lies on the corner that faces the control. A dialog placed left of the control has
    // it on its right edge, and one placed above has it at the bottom, so left and above together
    // put it near (307, 117). The empty corner is one that must stay outside the outline.
    const struct
    {
        bool left, above;
        juce::Point<int> tip; // just inside the ear's corner point
        juce::Point<int> emptyCorner;
    } cases[] = {
        {true, false, {307, 2}, {2, 2}},
        {true, true, {307, 117}, {2, 117}},
        {false, true, {2, 117}, {307, 2}},
        {false, false, {2, 2}, {307, 117}},
    };
    for (const auto& c : cases)
    {
        const juce::Path outline = MidiDialogOutline(c.left, c.above);
        EXPECT_TRUE(outline.contains(juce::Point<float>(c.tip.toFloat()))) << c.left << c.above;
        EXPECT_FALSE(outline.contains(juce::Point<float>(c.emptyCorner.toFloat()))) << c.left << c.above;
        EXPECT_TRUE(outline.contains(juce::Point<float>(15.0f, 60.0f)));
    }

    // Rendered: the body and title strip are painted, the corners without
    // an ear stay clear.
    Vantrel::TestSupport::Ui::UseUiResources();
    DialogFixture f;
    f.dialog->SetParamId(3);
    f.dialog->UpdateAssignmentDisplay();
    const juce::Image image = Render(*f.dialog);
    // This dialog was never placed beside a control, so it is drawn with its initial sides, left
    // and above: the ear is at the lower right and both left corners are clear.
    EXPECT_EQ(Pixel(image, 2, 117).getAlpha(), 0);
    EXPECT_EQ(Pixel(image, 2, 2).getAlpha(), 0);
    EXPECT_GT(Pixel(image, 307, 117).getAlpha(), 0);
    // A point in the body has to be nearly opaque, not just touched by a faint edge.
    EXPECT_GT(Pixel(image, 150, 100).getAlpha(), 200);
    // The close button's cross is drawn in the title strip.
    EXPECT_GT(Vantrel::TestSupport::Ui::MeanDifference(
                  image.getClippedImage({279, 11, 18, 18}),
                  juce::Image(juce::Image::ARGB, 18, 18, true).convertedToFormat(juce::Image::ARGB)),
              0.0);
    Vantrel::TestSupport::Ui::SavePng(image, "/tmp/corvana-midi-dialog.png");
}

namespace
{

// The editor view's three calls, in their order, until the editor builds them.
struct EditorCalls
{
    // The parameter is set before the display is updated, because the display shows the current
    // parameter. Both happen even for a disabled control; only placing and opening depend on it.
    // The dialog is placed before it is opened, so that it appears in its final position. A
    // standard exception ends the sequence quietly and leaves the dialog as the last completed
    // step left it.
    void Open(int32_t paramId, juce::Component& control)
    {
        try
        {
            dialog.SetParamId(paramId);
            dialog.UpdateAssignmentDisplay();
            if (control.isEnabled())
            {
                dialog.PlaceNextToComponent(control);
                dialog.OpenComponent({});
                dialog.toFront(true);
            }
        }
        catch (const std::exception&)
        {
        }
    }
    void Close()
    {
        // A dialog that is already hidden is left alone, so CloseComponent does not run for it
        // again.
        if (dialog.isVisible())
        {
            dialog.CloseComponent({});
        }
    }
    void Update(int32_t paramId)
    {
        // Both conditions are needed: a hidden dialog is updated by Open anyway, and a change of
        // another parameter does not concern what is shown.
        if (dialog.isVisible() && dialog.GetParamId() == paramId)
        {
            dialog.UpdateAssignmentDisplay();
        }
    }
    ParamMidiAssignDialog& dialog;
};

} // namespace

TEST(ParamMidiAssignDialog, OpenedByTheEditorBesideEnabledControlsOnly)
{
    DialogFixture f;
    juce::Component window;
    window.setBounds(0, 0, 1200, 800);
    juce::Component control;
    window.addAndMakeVisible(control);
    control.setBounds(200, 300, 40, 40);
    // Added as a hidden child, so it becomes visible only through Open. The window does not take
    // ownership; the fixture still holds the dialog.
    window.addChildComponent(*f.dialog);
    EditorCalls editor{*f.dialog};

    control.setEnabled(false);
    editor.Open(3, control);
    // The name is already that of parameter 3 although the dialog stays closed, since the disabled
    // control only stops the placing and opening.
    EXPECT_EQ(f.dialog->GetParamNameLabel().getText(), "Drive");
    EXPECT_FALSE(f.dialog->isVisible());

    control.setEnabled(true);
    editor.Open(3, control);
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->getPosition(), juce::Point<int>(260, 160));

    // A new assignment of another parameter is not shown; of this one it is.
    ASSERT_TRUE(f.model.SetMIDICCAssigned(3, 5, 0, false));
    // The model already has controller 5 for parameter 3, so the unchanged text shows that the
    // update for parameter 4 was skipped and not merely without effect.
    editor.Update(4);
    EXPECT_EQ(f.dialog->GetStatusLabel().getText(), "UNASSIGNED");
    editor.Update(3);
    EXPECT_EQ(f.dialog->GetAssignmentLabel().getText(), "CC# 5, Ch 1");
    editor.Close();
    EXPECT_FALSE(f.dialog->isVisible());
}
