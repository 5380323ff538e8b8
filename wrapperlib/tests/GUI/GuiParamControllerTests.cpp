// The controls' parameter controller: registrations, the roads of a change
// in both directions, the MIDI-learn and mapping marks, texts, selection and
// ids without a parameter.
#include "EditorParamsFixture.h"

#include "AssignmentRecord.h"

#include "jucevantrellib/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/VstParam.h"

#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "testsupport/ui/MouseEvents.h"

#include <clocale>
#include <cstring>

using namespace EditorTest;
using Vantrel::JuceVantrelLib::SMidiAssignmentInfo;
using Vantrel::TestSupport::Ui::FakeParameter;
using Vantrel::TestSupport::Ui::Log;
using Vantrel::WrapperLib::IParametersModifier;

namespace
{

// These ids name shared parameters that a controller can listen to beside its own. The tests write
// to them to switch learn mode, pick a control or announce an assignment. kMidiAssign and
// kSelected take plain floats through Write, kChanged takes a byte record through WriteData.
constexpr uint32_t kMidiAssign = FakeParamManager::kMidiAssignId;
constexpr uint32_t kSelected = FakeParamManager::kSelectedForAssignmentId;
constexpr uint32_t kChanged = FakeParamManager::kAssignmentChangedId;

// Reads the assignment text shown on a control. A control without a label component gives a text
// that is not empty, so it cannot pass for one whose label merely shows no assignment.
std::string LabelOf(TestKnob& knob, uint32_t id)
{
    SmartComponent* label = knob.GetMidiAssignable(id).GetLabel();
    return label != nullptr ? label->GetText() : std::string("<no label>");
}

} // namespace

// Builds one controller per flag combination, counts how often it is registered with each
// parameter, then destroys it and expects the listener lists to be empty again.
TEST_F(EditorParamsTest, RegistrationsFollowTheDescriptorFlags)
{
    struct SCase
    {
        bool mMidi, mMappable, mAutomatable;
        // Expected registrations with kSelected, kChanged and kMidiAssign. mModes is the count for
        // each of the three mode parameters, not their sum.
        size_t mSelected, mChanged, mLearn, mModes;
    };
    // The MIDI flag brings kChanged and kMidiAssign, mappable or automatable brings the modes, and
    // any of the three brings kSelected. The last row sets all flags and still expects 1
    // everywhere, so overlapping reasons must not register a controller twice.
    const SCase cases[] = {
        {false, false, false, 0, 0, 0, 0}, // only its own parameter
        {true, false, false, 1, 1, 1, 0},  {false, true, false, 1, 0, 0, 1},
        {false, false, true, 1, 0, 0, 1},  {true, true, true, 1, 1, 1, 1},
    };
    const uint32_t modes[] = {mManager.WellKnownId(IParametersModifier::kMapAssignModeOn),
                              mManager.WellKnownId(IParametersModifier::kMacroAssignIndex),
                              mManager.WellKnownId(IParametersModifier::kCurrentMapAssignTargetParamId)};
    for (const SCase& c : cases)
    {
        // Each case gets a parameter of its own, but the shared parameters are reused, so a
        // registration left behind by one case would spoil the checks of the next.
        const uint32_t id = AddHost(Describe("P", c.mMidi, c.mMappable, c.mAutomatable), 0.2f);
        std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> controller(
            mBuilder->CreateParameterController(id, nullptr, nullptr));
        // The controller is held through a different interface from the one the listener lists
        // use, so the cast must find the IParamListener part of the same object.
        const auto* listener = dynamic_cast<Vantrel::WrapperLib::IParamListener*>(controller.get());
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(mManager.Find(id)->CountOf(listener), 1u);
        EXPECT_EQ(mManager.Find(kSelected)->CountOf(listener), c.mSelected) << id;
        EXPECT_EQ(mManager.Find(kChanged)->CountOf(listener), c.mChanged) << id;
        EXPECT_EQ(mManager.Find(kMidiAssign)->CountOf(listener), c.mLearn) << id;
        for (uint32_t mode : modes)
        {
            EXPECT_EQ(mManager.Find(mode)->CountOf(listener), c.mModes) << id;
        }
        // After the reset the listener pointer dangles, so the loop counts all listeners instead
        // of looking for this one. That works because this test adds no knob that could be
        // listening too.
        controller.reset();
        for (uint32_t each : {id, kSelected, kChanged, kMidiAssign, modes[0], modes[1], modes[2]})
        {
            EXPECT_EQ(mManager.Find(each)->ListenerCount(), 0u) << "left registered with " << each;
        }
    }
    // The other half of the balance: removing a registration that was never made would show up as
    // this log line.
    EXPECT_FALSE(Log().Contains("could not find listener to remove")) << Log().Text();
}

// Two knobs share one parameter. mUpdates and mCalls keep growing through the test, so the sizes
// expected further down are running totals.
TEST_F(EditorParamsTest, AChangeRefreshesEveryOtherControlOnceAndNeverEchoes)
{
    const uint32_t id = AddHost(Describe("Drive", true, false, true), 0.2f);
    TestKnob& first = AddKnob("First", {id});
    TestKnob& second = AddKnob("Second", {id});
    const uint32_t firstCode = Controller(first).GetOriginCode();
    EXPECT_NE(firstCode, Controller(second).GetOriginCode()) << "two controls, two origin codes";
    // Control codes start at 10 or higher, clear of the small origins such as 0, 2, 5 and 6 that
    // these tests use for other sources of a change.
    EXPECT_GE(firstCode, 10u);

    first.SetValue(false, 0.7f);
    EXPECT_TRUE(first.mUpdates.empty()) << "the writer's own change is not echoed";
    EXPECT_EQ(second.mUpdates, std::vector<uint32_t>{id});
    // Exactly one write may arrive. If the second knob answered its refresh by writing the value
    // back, there would be two entries here.
    auto writes = mManager.CallsOf("write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mOrigin, static_cast<int32_t>(firstCode));
    EXPECT_FLOAT_EQ(writes[0].mValue, 0.7f);
    // The "changed" notice belongs to the notify road, so a write with notify false must leave
    // none.
    EXPECT_TRUE(mManager.CallsOf("changed").empty());
    EXPECT_FLOAT_EQ(Controller(second).GetValue(), 0.7f);
    EXPECT_TRUE(
        Log().Contains("Gui change to 0.7 - update value for parameter Drive id:" + std::to_string(id)))
        << Log().Text();

    // With notify the writer asks for its own refresh, once.
    first.SetValue(true, 0.4f);
    EXPECT_EQ(first.mUpdates, std::vector<uint32_t>{id});
    EXPECT_EQ(second.mUpdates.size(), 2u);
    // The size is asserted first because the next line indexes the list. The notice names the knob
    // itself as its owner, not its controller.
    ASSERT_EQ(mManager.CallsOf("changed").size(), 1u);
    EXPECT_EQ(mManager.CallsOf("changed")[0].mOwner, &first);

    // A change from elsewhere (the host) refreshes both.
    mManager.Write(id, 0.1f, 0);
    // The first knob had one update from its own notify, the second had two from the two knob
    // writes; the host's change adds one to each.
    EXPECT_EQ(first.mUpdates.size(), 2u);
    EXPECT_EQ(second.mUpdates.size(), 3u);

    // Gestures: the host's edit, then the view's notice.
    Controller(first).BeginEdit();
    Controller(first).EndEdit();
    // Drops the value traffic recorded since the start of the test, so that only the gesture calls
    // remain and their order can be compared as a whole.
    std::vector<std::string> order;
    for (const auto& call : mManager.mCalls)
    {
        if (call.mWhat != "write" && call.mWhat != "changed")
        {
            order.push_back(call.mWhat);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "gui-begin", "end", "gui-end"}));
}

// A value sent with origin 6 takes the display road: it lands in mDisplayValues, while mUpdates
// and the stored parameter value stay as they were.
TEST_F(EditorParamsTest, FeedbackValuesOnlyReachTheDisplay)
{
    const uint32_t id = AddHost(Describe("Level", true, false, true), 0.2f);
    TestKnob& knob = AddKnob("Knob", {id});
    FakeParameter& parameter = *mManager.Find(id);
    Vantrel::WrapperLib::ParamValue feedback;
    feedback.SetFloat(0.35f);
    mManager.SetParamFromX(6, id, feedback);
    EXPECT_TRUE(knob.mUpdates.empty());
    ASSERT_EQ(knob.mDisplayValues.size(), 1u);
    // The exact comparison holds because the same float is handed through without any conversion.
    EXPECT_EQ(knob.mDisplayValues[0], std::make_pair(id, 0.35f));
    EXPECT_FLOAT_EQ(parameter.GetValue().GetFloat(), 0.2f) << "a feedback value is not stored";

    // Nor does a feedback value of "MIDI Assign" touch the marks.
    mManager.Write(kMidiAssign, 1.0f, 6);
    EXPECT_FALSE(knob.GetMidiAssignable(id).IsHighlighted());
    // The same value with origin 0 does switch the marks on, which shows that the origin, not the
    // value, made the write above ineffective.
    mManager.Write(kMidiAssign, 1.0f, 0);
    EXPECT_TRUE(knob.GetMidiAssignable(id).IsHighlighted());
}

// The steps build on each other: labels, learn mode and selection are carried over from one block
// to the next, so their order matters.
TEST_F(EditorParamsTest, MarksFollowTheWellKnownParameters)
{
    const uint32_t a = AddHost(Describe("A", true, false, true), 0.0f);
    const uint32_t b = AddHost(Describe("B", true, false, true), 0.0f);
    TestKnob& knobA = AddKnob("KnobA", {a});
    TestKnob& knobB = AddKnob("KnobB", {b});

    // A record for one parameter marks that control only ...
    mManager.WriteData(kChanged, EditorTest::AssignmentRecord(static_cast<int32_t>(a), 5, 2));
    // The label shows the controller and, in brackets, the channel counted from 1. Controller 5 on
    // stored channel 2 therefore reads "5[3]".
    EXPECT_EQ(LabelOf(knobA, a), "5[3]");
    EXPECT_EQ(LabelOf(knobB, b), "");
    // An assignment change also sends -1 to the display, a value outside the normalised range that
    // takes back any feedback shown before.
    EXPECT_EQ(knobA.mDisplayValues, (std::vector<std::pair<uint32_t, float>>{{a, -1.0f}}));
    EXPECT_TRUE(knobB.mDisplayValues.empty());
    // ... a record for parameter -1 marks every MIDI-assignable control.
    mManager.WriteData(kChanged, EditorTest::AssignmentRecord(-1, 9, 0));
    EXPECT_EQ(LabelOf(knobA, a), "9[1]");
    EXPECT_EQ(LabelOf(knobB, b), "9[1]");
    // This is B's first display value, since the record for A alone did not reach it.
    EXPECT_EQ(knobB.mDisplayValues.size(), 1u);

    // Records that are too short are ignored after the size line; 20 and 12
    // bytes still carry parameter, controller and channel.
    const struct
    {
        // The two short sizes must come first: they expect the label "9[1]" left by the record for
        // all controls, which the later rows overwrite.
        size_t mSize;
        const char* mLabel;
    } sizes[] = {{8, "9[1]"}, {4, "9[1]"}, {20, "11[2]"}, {12, "12[2]"}, {24, "13[2]"}};
    for (const auto& c : sizes)
    {
        Log().Clear();
        // The expected label doubles as input, because atoi stops at the bracket: "11[2]" gives
        // controller 11. The short rows send controller 30 instead, so a record read by mistake
        // would change the label to "30[2]" and fail.
        const int32_t cc = std::atoi(c.mLabel);
        mManager.WriteData(kChanged, EditorTest::AssignmentRecord(static_cast<int32_t>(a),
                                                                  c.mSize >= 12 ? cc : 30, 1, c.mSize));
        EXPECT_EQ(LabelOf(knobA, a), c.mLabel) << c.mSize;
        // The size line is expected for each size other than 24, so sizes 20 and 12 are both
        // logged and read.
        EXPECT_EQ(Log().Contains("ParamIdMidiAssignmentChanged data value size is wrong"), c.mSize != 24)
            << c.mSize;
    }

    // Learn mode shows the marks; the selection picks one control.
    mManager.Write(kMidiAssign, 1.0f);
    EXPECT_TRUE(knobA.GetMidiAssignable(a).IsHighlighted());
    EXPECT_TRUE(knobB.GetMidiAssignable(b).IsHighlighted());
    // The selection parameter holds the id of the picked control as a float, which is exact for
    // whole numbers up to 2^24.
    mManager.Write(kSelected, static_cast<float>(b));
    EXPECT_FALSE(knobA.GetMidiAssignable(a).IsSelectedInAssignMode());
    EXPECT_TRUE(knobB.GetMidiAssignable(b).IsSelectedInAssignMode());
    EXPECT_TRUE(Controller(knobB).IsSelectedForAssignment());
    EXPECT_FALSE(Controller(knobA).IsSelectedForAssignment());
    mManager.Write(kMidiAssign, 0.0f);
    EXPECT_FALSE(knobB.GetMidiAssignable(b).IsHighlighted());
    // Nothing in this test resets kSelected, which was last written with B's id. The answer turns
    // false because of the mode, so a controller must look at both.
    EXPECT_FALSE(Controller(knobB).IsSelectedForAssignment()) << "learn mode is off";

    // The assignment modes: map and macro assignment, the current target.
    const uint32_t mapMode = mManager.WellKnownId(IParametersModifier::kMapAssignModeOn);
    const uint32_t macroMode = mManager.WellKnownId(IParametersModifier::kMacroAssignIndex);
    const uint32_t target = mManager.WellKnownId(IParametersModifier::kCurrentMapAssignTargetParamId);
    mManager.Write(mapMode, 1.0f);
    EXPECT_TRUE(knobA.GetMidiAssignable(a).IsHighlighted());
    mManager.Write(kSelected, static_cast<float>(b)); // a target is being picked
    mManager.Write(target, static_cast<float>(a));
    // Map mode highlights a control described without the mappable flag, but does not show it as
    // selected, even though kSelected names B here.
    EXPECT_FALSE(knobB.GetMidiAssignable(b).IsSelectedInAssignMode()) << "B is no mapped parameter";
    EXPECT_NE(knobA.GetMidiAssignable(a).GetOverlayColour(), knobB.GetMidiAssignable(b).GetOverlayColour())
        << "the current target is drawn apart";
    mManager.Write(mapMode, 0.0f);
    EXPECT_FALSE(knobA.GetMidiAssignable(a).IsHighlighted());
    mManager.Write(macroMode, 0.5f);
    // Macro mode is not a plain on/off value: 0.5 here and 0.25 in the selection test both count
    // as on, and 0 as off.
    EXPECT_TRUE(knobA.GetMidiAssignable(a).IsHighlighted());
    mManager.Write(macroMode, 0.0f);
    EXPECT_FALSE(knobA.GetMidiAssignable(a).IsHighlighted());
}

// Bank select is never a link (the audio component refuses it): a record
// naming controller 0 or 32 marks no control, the all-zero default record
// ("parameter 0 on controller 0") among them, and leaves a real link shown.
TEST_F(EditorParamsTest, ABankSelectRecordMarksNoControl)
{
    const uint32_t a = AddHost(Describe("A", true, false, true), 0.0f);
    TestKnob& knob = AddKnob("KnobA", {a});
    // This has to be fatal. If the first parameter had another id, the all-zero record would name
    // a different one and the label would stay empty for the wrong reason.
    ASSERT_EQ(a, 0u) << "the all-zero record names the first parameter";
    const std::vector<uint8_t> zeros(24, 0);
    // The records cover controller 0 and 32, and both ways of addressing: by the parameter's id
    // and by -1 for all controls.
    const auto bankSelects = {zeros, EditorTest::AssignmentRecord(static_cast<int32_t>(a), 32, 4),
                              EditorTest::AssignmentRecord(-1, 0, 2)};
    // Starting from an unmarked control, this loop alone could not tell an ignored record from one
    // that clears the label. The second loop repeats the records over a real link to settle that.
    for (const std::vector<uint8_t>& record : bankSelects)
    {
        mManager.WriteData(kChanged, record);
        EXPECT_EQ(LabelOf(knob, a), "");
    }
    mManager.WriteData(kChanged, EditorTest::AssignmentRecord(static_cast<int32_t>(a), 20, 0));
    EXPECT_EQ(LabelOf(knob, a), "20[1]");
    for (const std::vector<uint8_t>& record : bankSelects)
    {
        mManager.WriteData(kChanged, record);
        EXPECT_EQ(LabelOf(knob, a), "20[1]");
    }
}

// The knob gets a second controller for its macro. A macro change with origin 5 is turned into a
// write of the knob's own parameter.
TEST_F(EditorParamsTest, AControlFollowsItsMacro)
{
    const uint32_t own = AddHost(Describe("Cutoff", true, false, true), 0.2f);
    const uint32_t macro = AddHost(Describe("Macro 1", true, true, true), 0.0f);
    TestKnob& knob = AddKnob("Knob", {own});
    knob.SetMacroParam(macro);
    // Forget what was recorded while the knob was being set up, so that the next count covers the
    // macro's effect alone.
    mManager.mCalls.clear();

    mManager.Write(macro, 0.6f, 5);
    auto writes = mManager.CallsOf("write");
    // Only the controller's write is recorded. The test's own Write calls do not appear in this
    // list, as the empty list after the next macro change shows.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mId, own);
    // The write goes out with origin 2 and not with the control's own origin code, so listeners
    // can tell it from a change made at the knob.
    EXPECT_EQ(writes[0].mOrigin, 2);
    EXPECT_FLOAT_EQ(writes[0].mValue, 0.6f);
    EXPECT_FLOAT_EQ(mManager.Find(own)->GetValue().GetFloat(), 0.6f);

    // Other origins leave the control's parameter alone.
    mManager.mCalls.clear();
    mManager.Write(macro, 0.9f, 0);
    EXPECT_TRUE(mManager.CallsOf("write").empty());

    // The macro's controller leaves the control's marks to the control's own.
    mManager.Write(kMidiAssign, 1.0f);
    mManager.Write(kSelected, static_cast<float>(own));
    // kSelected holds the knob's own id, which does not match the macro's. If the macro's
    // controller also set the marks, it would switch this one off again.
    EXPECT_TRUE(knob.GetMidiAssignable(own).IsSelectedInAssignMode());
    mManager.Write(kMidiAssign, 0.0f);

    // Selecting the control selects its macro.
    EXPECT_FALSE(Controller(knob, own).SelectForAssignment(false, true));
    auto selections = mManager.CallsOf("select");
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].mId, macro);
    EXPECT_FALSE(selections[0].mFlagA);
    EXPECT_TRUE(selections[0].mFlagB);
    EXPECT_EQ(selections[0].mOwner, &knob);
}

// SelectForAssignment tells whether a mode is on that applies to this control. Learn mode applies
// to both knobs, map and macro mode only to the one described as mappable.
TEST_F(EditorParamsTest, SelectionAnswersWhetherAnAssignmentModeIsOn)
{
    const uint32_t plain = AddHost(Describe("Plain", true, false, true), 0.0f);
    const uint32_t mappable = AddHost(Describe("Mod", true, true, true), 0.0f);
    TestKnob& plainKnob = AddKnob("Plain", {plain});
    TestKnob& mappableKnob = AddKnob("Mod", {mappable});
    const uint32_t mapMode = mManager.WellKnownId(IParametersModifier::kMapAssignModeOn);
    const uint32_t macroMode = mManager.WellKnownId(IParametersModifier::kMacroAssignIndex);
    struct SCase
    {
        float mLearn, mMap, mMacro;
        bool mPlain, mMappable;
    };
    // Each row gives learn, map and macro, then the answers of the plain and the mappable knob. No
    // row combines modes, so each answer can be traced to one of them.
    const SCase cases[] = {
        {0, 0, 0, false, false},
        {1, 0, 0, true, true},
        {0, 1, 0, false, true},
        {0, 0, 0.25f, false, true},
    };
    for (const SCase& c : cases)
    {
        // All three modes are written for each row, so none stays on from the row before.
        mManager.Write(kMidiAssign, c.mLearn);
        mManager.Write(mapMode, c.mMap);
        mManager.Write(macroMode, c.mMacro);
        EXPECT_EQ(Controller(plainKnob).SelectForAssignment(true, false), c.mPlain);
        EXPECT_EQ(Controller(mappableKnob).SelectForAssignment(false, false), c.mMappable);
    }
    const auto selections = mManager.CallsOf("select");
    // Four rows with two knobs make eight selections, so the request is passed on even when the
    // answer is false. Entries 0 and 1 come from the first row, where no mode is on.
    ASSERT_EQ(selections.size(), 8u);
    EXPECT_EQ(selections[0].mId, plain);
    EXPECT_TRUE(selections[0].mFlagA);
    EXPECT_EQ(selections[1].mId, mappable);
}

// One knob is bound to five parameters, each using a different rule for its text; Controller(knob,
// id) picks the one to ask.
TEST_F(EditorParamsTest, ItemIndexAndValueTextTables)
{
    const uint32_t items =
        AddHost(Describe("Wave", true, false, true, {"Sine", "Tri", "Saw", "Square"}), 0.0f);
    const uint32_t voices = AddHost(Describe("Voices", true, false, true, {"1", "2"}, "voices"), 0.0f);
    const uint32_t time = AddHost(Describe("Attack", true, false, true, {}, "s-ms"), 0.0f);
    const uint32_t plain = AddHost(Describe("Amount", true, false, true), 0.0f);
    // A value text the description gives: the host parameter's own text.
    SParamDescriptor gainDescribed = Describe("Gain", true, false, true);
    gainDescribed.mMapping = Vantrel::MappingTools::Mapping("linear", -1, -20.0f, 20.0f);
    gainDescribed.mValueText.mGiven = true;
    gainDescribed.mValueText.mUnit = "dB";
    gainDescribed.mValueText.mDecimals = 1;
    gainDescribed.mValueText.mSigned = true;
    // The text follows this curve and not the linear mapping above. At 0.75 the position from the
    // centre is 0.5, its cube 0.125, and 0.125 times 20 gives "+2.5 dB"; the linear mapping would
    // give +10.
    gainDescribed.mValueText.mCurve.emplace("BipolarX(3)", -1, -20.0f, 20.0f);
    const uint32_t gain = AddHost(gainDescribed, 0.0f);
    TestKnob& knob = AddKnob("Knob", {items, voices, time, plain, gain});
    struct SIndex
    {
        float mValue;
        int32_t mIndex;
    };
    // The index is the value times the number of items, rounded down and held within the list.
    // With four items 0.2499 gives 0.9996 and so 0, 0.25 gives 1, and 1.0 gives 4, which is held
    // to 3. Values outside 0 to 1 end at the nearest item.
    for (const SIndex& c : {SIndex{0.0f, 0}, SIndex{0.2499f, 0}, SIndex{0.25f, 1}, SIndex{0.9999f, 3},
                            SIndex{1.0f, 3}, SIndex{-0.5f, 0}, SIndex{7.0f, 3}})
    {
        mManager.Write(items, c.mValue);
        EXPECT_EQ(Controller(knob, items).GetItemIndex(), c.mIndex) << c.mValue;
    }
    // 0.6 times four items is 2.4, hence item 2, "Saw". For voices, 1.0 times two items is held to
    // the last one, "2", and the unit is appended.
    mManager.Write(items, 0.6f);
    mManager.Write(voices, 1.0f);
    // Just below one second, so the text stays in milliseconds and rounds to "1000 ms" instead of
    // changing to "1.000 s".
    mManager.Write(time, 0.9996f);
    mManager.Write(plain, 0.25f);
    mManager.Write(gain, 0.75f);
    // A separate host parameter with the same mapping and text format, so that the comparison in
    // check sets two ways of making the text against each other.
    Vantrel::WrapperLib::VstParam host(0, false, "Gain", "", 1, 0.0f, {}, 0, gainDescribed.mMapping);
    host.SetValueTextFormat(gainDescribed.mValueText);
    Steinberg::Vst::String128 wide{};
    host.toString(0.75, wide);
    std::string hostText;
    for (size_t i = 0; wide[i] != 0; ++i)
    {
        // Narrowing each character to one byte is enough because the expected text is plain ASCII.
        hostText += static_cast<char>(wide[i]);
    }
    // Kept as a lambda so that the very same texts are checked twice, the second time under a
    // locale with a decimal comma. The values written above must not change between the two runs.
    auto check = [&]
    {
        EXPECT_EQ(Controller(knob, items).GetValueText(), "Saw");
        EXPECT_EQ(Controller(knob, voices).GetValueText(), "2 voices");
        EXPECT_EQ(Controller(knob, time).GetValueText(), "1000 ms");
        EXPECT_EQ(Controller(knob, plain).GetValueText(), "0.250000");
        EXPECT_EQ(Controller(knob, gain).GetValueText(), "+2.5 dB");
        EXPECT_EQ(Controller(knob, gain).GetValueText(), hostText) << "the editor's text is the host's";
    };
    check();
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied before switching. If the switch fails, the locale is unchanged and leaving at
    // the assertion needs no restore.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the comma_locale fixture (LOCPATH)";
    check();
    std::setlocale(LC_ALL, previous.c_str());

    // Without a view there is no number text.
    std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> alone(
        mBuilder->CreateParameterController(plain, nullptr, nullptr));
    EXPECT_EQ(alone->GetValueText(), "");
}

// Gives the parameter a value of 0.1 and a reset value of 0.8, so that a getter returning the
// wrong one of the two is noticed.
TEST_F(EditorParamsTest, TheDefaultIsNotTheValue)
{
    SParamDescriptor described = Describe("Gain", true, false, true, {}, "dB");
    described.mResetValueNorm = 0.8f;
    described.mTextDesc = "Output gain";
    described.mEngineParamIndex = 12;
    described.mFlags = Vantrel::WrapperLib::kParamFlagNotSetModified;
    const uint32_t id = AddHost(described, 0.1f);
    TestKnob& knob = AddKnob("Knob", {id});
    auto& controller = Controller(knob);
    EXPECT_FLOAT_EQ(controller.GetValue(), 0.1f);
    EXPECT_FLOAT_EQ(controller.GetDefaultValue(), 0.8f);
    EXPECT_FLOAT_EQ(knob.GetParamDefaultValue(), 0.8f);
    // The reported default follows the host parameter's normalised value at the time of the call;
    // it is not fixed when the controller is bound.
    mManager.Find(id)->SetNormalised(0.3f);
    EXPECT_FLOAT_EQ(controller.GetDefaultValue(), 0.3f);
    EXPECT_TRUE(controller.IsValid());
    EXPECT_EQ(controller.GetName(), "Gain");
    EXPECT_EQ(controller.GetUnit(), "dB");
    EXPECT_EQ(controller.GetDescription(), "Output gain");
    EXPECT_EQ(controller.GetProcessorIndex(), 12);
    EXPECT_FALSE(controller.IsPresetRelevant());
    EXPECT_FALSE(controller.IsBypass());
    EXPECT_FALSE(controller.IsDataParameter());
    EXPECT_TRUE(controller.IsAutomatable());
    mManager.Find(id)->SetName("Renamed");
    // The two names have different sources: GetParameterName follows a renamed host parameter,
    // while GetName keeps the described name.
    EXPECT_EQ(controller.GetParameterName(), "Renamed");
    EXPECT_EQ(controller.GetName(), "Gain");
}

// UpdateParameterController changes the binding of the same controller object. Its origin code has
// to survive, since it identifies the control as the writer of a change.
TEST_F(EditorParamsTest, RebindingMovesTheRegistrationAndKeepsTheOriginCode)
{
    const uint32_t first = AddHost(Describe("First", true, false, true), 0.1f);
    const uint32_t second = AddHost(Describe("Second", true, false, true, {"x", "y"}), 0.9f);
    TestKnob& knob = AddKnob("Knob", {first});
    auto& controller = Controller(knob);
    const uint32_t code = controller.GetOriginCode();
    const auto* listener = static_cast<Vantrel::WrapperLib::IParamListener*>(&controller);
    mBuilder->UpdateParameterController(&controller, second);
    EXPECT_EQ(controller.GetOriginCode(), code);
    EXPECT_EQ(controller.GetParamId(), second);
    // The id can be read through the getter and through the field, and both must follow the new
    // binding.
    EXPECT_EQ(controller.mParamId, second);
    EXPECT_EQ(controller.GetName(), "Second");
    EXPECT_EQ(controller.GetNbItems(), 2);
    EXPECT_EQ(mManager.Find(first)->CountOf(listener), 0u);
    EXPECT_EQ(mManager.Find(second)->CountOf(listener), 1u);
    // A count of 2 would mean that rebinding registered the controller again without removing it
    // first.
    EXPECT_EQ(mManager.Find(kSelected)->CountOf(listener), 1u) << "the extra registrations stay";
    // A null controller is accepted. There is nothing to compare afterwards; the call only has to
    // return.
    mBuilder->UpdateParameterController(nullptr, first);
}

// A name that cannot be found gives kUnknownId, and a knob bound to it must stay usable as a
// component while nothing it does reaches the manager.
TEST_F(EditorParamsTest, AKnobOfAnUnknownParameterBuildsPaintsDragsAndResets)
{
    bool internal = false;
    const uint32_t id = mBuilder->GetParamIdFromName("Knob", "NoSuchParam", internal);
    ASSERT_EQ(id, kUnknownId);
    TestKnob* knob = nullptr;
    ASSERT_NO_THROW(knob = &AddKnob("Knob", {id}));
    auto& controller = Controller(*knob);
    EXPECT_FALSE(controller.IsValid());
    EXPECT_EQ(Log().Count("no parameter 4294967295 bound to Knob"), 1) << Log().Text();

    // Cleared here so that the empty list expected below speaks for the painting, the drag, the
    // double click and the selection.
    mManager.mCalls.clear();
    EXPECT_NO_THROW(knob->createComponentSnapshot(knob->getLocalBounds()));
    EXPECT_TRUE(knob->mPainted);
    using Vantrel::TestSupport::Ui::MouseEventFor;
    using Vantrel::TestSupport::Ui::SMouseEventSpec;
    SMouseEventSpec drag;
    drag.mPosition = {10.0f, 10.0f};
    // The button went down at y 30 and the pointer is now at y 10, an upward drag of 20 pixels.
    drag.mDownPosition = {10.0f, 30.0f};
    drag.mDragged = true;
    drag.mModifiers = Vantrel::TestSupport::Ui::LeftButton();
    EXPECT_NO_THROW(knob->mouseDrag(MouseEventFor(*knob, drag)));
    SMouseEventSpec twice;
    twice.mPosition = {10.0f, 10.0f};
    twice.mClicks = 2;
    EXPECT_NO_THROW(knob->mouseDoubleClick(MouseEventFor(*knob, twice)));
    EXPECT_NO_THROW(controller.SelectForAssignment(false, false));
    EXPECT_TRUE(mManager.mCalls.empty()) << "writes, gestures and selections are dropped";
    // With no parameter behind it the value reads as 0, and the number text is still formed from
    // that.
    EXPECT_FLOAT_EQ(controller.GetValue(), 0.0f);
    EXPECT_EQ(controller.GetValueText(), "0.000000");
    EXPECT_EQ(Log().Count("no parameter 4294967295 bound to Knob"), 1) << "logged once";

    // Rebound to a real parameter it works, and back it stays quiet again.
    const uint32_t real = AddHost(Describe("Real", true, false, true), 0.5f);
    mBuilder->UpdateParameterController(&controller, real);
    EXPECT_TRUE(controller.IsValid());
    knob->SetValue(false, 0.25f);
    EXPECT_EQ(mManager.CallsOf("write").size(), 1u);
    // Destroying the knobs must also release the registration gained by rebinding. The knob
    // pointer and the controller reference are invalid from here on.
    mKnobs.clear();
    EXPECT_EQ(mManager.Find(real)->ListenerCount(), 0u);
}

// Actions bind the "no parameter" id on purpose when they watch none (a tour
// without parameter steps); only an id that should name one is reported.
TEST_F(EditorParamsTest, AnOwnerlessBindingOfNoParameterIsNoError)
{
    // The same id was reported for the knob in the test before. Here it stays quiet because there
    // is no owner as well; the 123456 below shows that a missing owner alone does not silence the
    // report.
    const std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> placeholder(
        mBuilder->CreateParameterController(kUnknownId, nullptr, nullptr));
    EXPECT_FALSE(placeholder->IsValid());
    EXPECT_EQ(Log().Count("no parameter"), 0) << Log().Text();
    const std::unique_ptr<Vantrel::JuceVantrelLib::IParameterController> misspelt(
        mBuilder->CreateParameterController(123456u, nullptr, nullptr));
    EXPECT_EQ(Log().Count("no parameter 123456 bound to no component"), 1) << Log().Text();
}

// One knob throws while it is being told about another knob's write. The exception must end in the
// log and not come out of the writer's SetValue.
TEST_F(EditorParamsTest, AFailingViewDoesNotReachTheWriter)
{
    const uint32_t id = AddHost(Describe("Drive", true, false, true), 0.2f);
    TestKnob& failing = AddKnob("Failing", {id});
    TestKnob& writer = AddKnob("Writer", {id});
    failing.mThrowOnUpdate = true;
    EXPECT_NO_THROW(writer.SetValue(false, 0.5f));
    // The refused update is still counted, which proves that the failing knob was really notified.
    EXPECT_EQ(failing.mUpdates.size(), 1u);
    EXPECT_TRUE(Log().Contains("parameter notification failed: view refused the update")) << Log().Text();
}

// ---------------------------------------------------------------- Ghost sliders

// The controller hands a transient value (origin 6) to a "ghost" knob as its
// ghost, and a change of the parameter's MIDI assignment hides it again.
TEST_F(EditorParamsTest, AGhostKnobShowsTheFeedbackUntilTheAssignmentChanges)
{
    using GhostKnob = Vantrel::JuceVantrelLib::SliderComposer<Vantrel::JuceVantrelLib::SoftKnob,
                                                              Vantrel::JuceVantrelLib::WithGhost>;
    const uint32_t id = AddHost(Describe("Level", true, false, true), 0.3f);
    // Built directly instead of through AddKnob because it has its own composed type; the builder
    // passed in creates its controllers.
    GhostKnob knob("Ghost", Vantrel::JuceVantrelLib::ISliderAttribute{}, mBuilder.get(), {id});
    // -1 stands for no ghost, as it lies outside the normalised range.
    EXPECT_EQ(knob.mGhostValue, -1.0f);
    Vantrel::WrapperLib::ParamValue feedback;
    feedback.SetFloat(0.8f);
    mManager.SetParamFromX(6, id, feedback);
    EXPECT_FLOAT_EQ(knob.mGhostValue, 0.8f);
    // The ghost is display only: the parameter keeps 0.3 while the knob shows 0.8.
    EXPECT_FLOAT_EQ(mManager.Find(id)->GetValue().GetFloat(), 0.3f);
    // Addressed to -1, so it reaches this knob without naming its id. The change sends -1 down the
    // same display road as the feedback, and that resets the ghost.
    mManager.WriteData(kChanged, EditorTest::AssignmentRecord(-1, 7, 0));
    EXPECT_EQ(knob.mGhostValue, -1.0f);
}
