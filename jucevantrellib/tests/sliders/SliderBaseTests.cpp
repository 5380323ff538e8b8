/*
 * Drives sliders through XML descriptions and simulated mouse input, then checks what reaches a
 * fake parameter model. Make builds a slider from an element and Error gives the message of a
 * failing one, so checks look for a fragment of that message. Press, DragTo and Release act on the
 * slider, which writes through mModel; the model keeps a log of writes and checks that gestures
 * are closed. Sliders in one test share that model, so a test writes its starting value, clears
 * the log, and only then acts. Combinations of view and features are recognised by dynamic_cast to
 * the matching SliderComposer type.
 */
#include "SliderTestFixture.h"

#include "FakeParamModel.h"
#include "jucevantrellib/style/ColourAlpha.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::SliderTests;

// The first slider sets no options, so its checks fix the defaults; the later ones change the
// mapping by attributes or leave something out to get an error.
TEST_F(SliderTest, AttributesDefaultsMappingsAndErrors)
{
    auto bare = Make(R"(<slider title="S" param="Gain"/>)");
    EXPECT_EQ(bare->mOrientation, 1);
    EXPECT_TRUE(bare->mFineTune);
    EXPECT_TRUE(bare->mUnboundedDrag);
    EXPECT_EQ(bare->mDragReleasePos, 0);
    EXPECT_FALSE(bare->mUseWheel);
    EXPECT_EQ(bare->mMapping.GetMaximum(), 100.0f);
    EXPECT_EQ(bare->mMapping.GetPrecision(), 1);

    // A mapping given on the element replaces the parameter's own. The stored value stays in 0..1,
    // so writing 1.0 must show the upper end, 20000.
    auto range = Make(R"(<slider title="S" param="Level" mapping-min="20" mapping-max="20000"/>)");
    EXPECT_TRUE(range->mHasMapping);
    EXPECT_EQ(range->mMapping.GetMinimum(), 20.0f);
    EXPECT_EQ(range->mMapping.GetMaximum(), 20000.0f);
    mModel.Write(kLevel, 1.0f);
    EXPECT_EQ(range->GetParamValueString(kLevel), "20000");

    auto one =
        Make(R"(<slider title="S" param="Level" mapping-min="0" mapping-max="10" mapping-precision="1"/>)");
    // With the precision given as 1, the fine-tune precision is 1 too, so fine steps add no extra
    // decimal here.
    EXPECT_EQ(one->mMapping.GetPrecision(), 1);
    EXPECT_EQ(one->mMapping.GetFineTunePrecision(), 1);

    // Naming a mapping makes its range required. The message names the first missing attribute,
    // mapping-min.
    EXPECT_NE(Error(R"(<slider title="S" param="Level" mapping="linear"/>)")
                  .find("Attribute (mapping-min) required not defined"),
              std::string::npos);
    EXPECT_NE(Error(R"(<softknob title="S" param="Level" drag-release-pos="top"/>)")
                  .find("softknob: unknown drag-release-pos : 'top'"),
              std::string::npos);
}

// WriteValue takes the parameter, its mapping, a fine flag and the displayed position, and returns
// the position it settled on. What is stored can differ from it when the slider is reversed.
TEST_F(SliderTest, WritesRoundSnapMirrorAndSignal)
{
    auto modes = Make(R"(<slider title="S" param="Mode"/>)");
    // Mode has five stored values, 0.25 apart. 0.19 goes down to 0 although 0.25 is nearer, while
    // 0.99 goes to 1, so this is not rounding to the nearest step. The results fit five equal
    // bands, where 0.19 lies in the first (below 0.2) and 0.99 in the last.
    const struct
    {
        float mDisplay;
        float mWritten;
    } snaps[] = {{1.0f, 1.0f}, {0.99f, 1.0f}, {0.19f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& c : snaps)
    {
        EXPECT_EQ(modes->WriteValue(kMode, modes->MappingFor(kMode), false, c.mDisplay), c.mWritten);
        EXPECT_EQ(Value(kMode), c.mWritten) << c.mDisplay;
    }

    auto gain = Make(R"(<slider title="S" param="Gain"/>)");
    std::vector<std::pair<double, double>> scaled;
    // The signal carries the value on the display scale, not the stored one: 0.1234 on a range of
    // 0 to 100 arrives as 12.34.
    gain->mValueScaledChanged.connect([&](double id, double value) { scaled.emplace_back(id, value); });
    // The fine flag keeps one more decimal than the coarse write further down: 0.12341 is 12.341
    // on the display scale and becomes 12.34, while the coarse write gives 12.3.
    gain->WriteValue(kGain, gain->MappingFor(kGain), true, 0.12341f);
    EXPECT_FLOAT_EQ(Value(kGain), 0.1234f);
    EXPECT_EQ(gain->GetParamValueString(kGain), "12.34");
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].first, kGain);
    EXPECT_NEAR(scaled[0].second, 12.34, 1e-4);
    // A coarse write adds this offset after rounding, so it is set to 0 to see the rounding alone.
    gain->mFineTuneOffset = 0.0f;
    gain->WriteValue(kGain, gain->MappingFor(kGain), false, 0.12341f);
    EXPECT_FLOAT_EQ(Value(kGain), 0.123f);
    EXPECT_EQ(gain->GetParamValueString(kGain), "12.3");
    // Coarse rounding keeps the fine part the gesture started with.
    gain->mFineTuneOffset = ISlider::ComputeFineTuneOffset(gain->mMapping, 12.34f);
    // 12.34 leaves 0.04 beyond its coarse part 12.3. Writing 0.5 gives 50.0 on the display scale,
    // plus 0.04 is 50.04, stored as 0.5004.
    gain->WriteValue(kGain, gain->MappingFor(kGain), false, 0.5f);
    EXPECT_NEAR(Value(kGain), 0.5004f, 1e-5f);

    auto reversed = Make(R"(<slider title="S" param="Level" reverse="1"/>)");
    // The call returns the displayed position 0.2 while the model gets 1 - 0.2 = 0.8. Callers that
    // need the stored value must read it from the model.
    EXPECT_FLOAT_EQ(reversed->WriteValue(kLevel, reversed->MappingFor(kLevel), false, 0.2f), 0.2f);
    EXPECT_FLOAT_EQ(Value(kLevel), 0.8f);

    // The offset is added to the index of the step for display only: stored 0 is index 0 and shows
    // 1, stored 1 is index 4 and shows 5.
    auto offset = Make(R"(<slider title="S" param="Mode" discrete-value-offset="1"/>)");
    mModel.Write(kMode, 0.0f);
    EXPECT_EQ(offset->GetParamValueString(kMode), "1");
    mModel.Write(kMode, 1.0f);
    EXPECT_EQ(offset->GetParamValueString(kMode), "5");
}

TEST_F(SliderTest, TooltipTemplateSlotsAndPlacementInParent)
{
    mModel.Find(kGain)->mValueText = "440";
    // The @ in the template marks where the value text goes, so "440" turns "Tuning @ Hz" into
    // "Tuning 440 Hz".
    auto tip = Make(R"(<slider title="S" param="Gain" slider-tooltip="Tuning @ Hz"/>)");
    std::vector<STooltipEntry> entries;
    tip->GetTooltipEntries(entries);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().mValue, "Tuning 440 Hz");
    // A template without an @ has no place for the value, and the entry falls back to the bare
    // value text instead of showing "plain".
    SlotOf<void(const std::string&)>(*tip, "SetSliderTooltip")("plain");
    tip->GetTooltipEntries(entries);
    EXPECT_EQ(entries.back().mValue, "440");
    // The slot's argument is the opposite of the field: 0 for DisableWheel turns mUseWheel on.
    SlotOf<void(int)>(*tip, "DisableWheel")(0);
    EXPECT_TRUE(tip->mUseWheel);
    SlotOf<void(int)>(*tip, "Reverse")(1);
    EXPECT_TRUE(tip->mReverse);

    SmartComponent parent("P");
    parent.setSize(60, 120);
    auto mover = Make(R"(<slider title="S" param="Level" move-in-parent="1" reverse="1"/>)", 10, 20);
    // Adding the slider to the parent does not hand over ownership; the local pointer still owns
    // it, and it is taken out of the parent at the end.
    parent.addAndMakeVisible(mover.get());
    // The travel is the parent's height less the slider's, 120 - 20 = 100. With reverse on, a
    // stored value v puts the top at (1 - v) * 100, so 1 is at 0 and 0.5 at 50.
    for (const auto& [value, top] : {std::pair<float, int>{1.0f, 0}, {0.0f, 100}, {0.5f, 50}})
    {
        mModel.Write(kLevel, value);
        EXPECT_EQ(mover->getY(), top) << value;
    }
    parent.removeChildComponent(mover.get());
}

TEST_F(SliderTest, AutomaticResetGlidesToTheDefaultInTenWrites)
{
    // The glide must end at the same stored default in both directions, because reverse changes
    // the position shown and not the value to return to.
    for (const bool reverse : {false, true})
    {
        auto slider =
            Make(std::string(R"(<slider title="S" param="Level" automatic-reset-ms="100" reverse=")") +
                 (reverse ? "1" : "0") + "\"/>");
        mModel.Write(kLevel, 0.9f);
        // The starting value went through Write as well; without this the count of ten below would
        // include it.
        mModel.mWrites.clear();
        slider->StartAutomaticReset();
        DriveTimer(slider->GetResetTimer(), 10);
        const std::vector<SFakeWrite> writes = mModel.WritesOf(kLevel);
        ASSERT_EQ(writes.size(), 10u);
        // The last write is compared exactly. Ten added float steps could end just beside 0.25, so
        // the glide has to finish on the default itself.
        EXPECT_EQ(writes.back().mValue, 0.25f);
        EXPECT_GT(writes.front().mValue, writes[5].mValue);
        slider->GetResetTimer().stopTimer();
    }
    // A time of 0 means no automatic reset, so starting it must leave the timer stopped.
    auto none = Make(R"(<slider title="S" param="Level" automatic-reset-ms="0"/>)");
    none->StartAutomaticReset();
    EXPECT_FALSE(none->GetResetTimer().isTimerRunning());
}

TEST_F(SliderTest, DragsSensitivitiesAndAnchors)
{
    auto slider = Make(R"(<slider title="S" param="Level" unbounded-drag="0"/>)", 40, 100);
    mModel.Write(kLevel, 0.0f);
    Press(*slider, 20, 50);
    // Upwards raises the value at 0.004 a pixel, so 250 px cover the full range.
    DragTo(*slider, 20, 50 - 250);
    EXPECT_EQ(Value(kLevel), 1.0f);
    // The value follows the distance from the press, not the sum of moves: 200 px from the start
    // is 200 * 0.004 = 0.8, even after reaching 1.
    DragTo(*slider, 20, 50 - 200);
    EXPECT_FLOAT_EQ(Value(kLevel), 0.8f);
    Release(*slider, 20, -150);

    // Ctrl from the start: fine steps; ctrl pressed mid-drag continues from
    // the value reached.
    mModel.Write(kLevel, 0.0f);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    Press(*slider, 20, 50, ctrl);
    DragTo(*slider, 20, 10, ctrl);
    // 40 px at the fine rate of 0.00025 make 0.01, a sixteenth of what a plain drag would give.
    EXPECT_NEAR(Value(kLevel), 40 * 0.00025f, 1e-6f);
    Release(*slider, 20, 10);
    mModel.Write(kLevel, 0.0f);
    Press(*slider, 20, 50);
    DragTo(*slider, 20, 40);
    EXPECT_NEAR(Value(kLevel), 0.04f, 1e-6f);
    // The pointer has not moved, so changing the rate alone must not change the value. The drag
    // has to take a new anchor here, or the 10 px already travelled would be counted again at the
    // fine rate and 0.04 would drop to 0.0025.
    DragTo(*slider, 20, 40, ctrl);
    EXPECT_NEAR(Value(kLevel), 0.04f, 1e-6f);
    // Only the 40 px since ctrl went down count as fine: 0.04 + 0.01 = 0.05.
    DragTo(*slider, 20, 0, ctrl);
    EXPECT_NEAR(Value(kLevel), 0.04f + 40 * 0.00025f, 1e-5f);
    Release(*slider, 20, 0);

    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The right button asks for fine steps just as ctrl does, unless fine-tune="0" as on the next
    // slider, where the rate stays at 0.004.
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(MouseEventFor(*slider, {{0, 0}, right}), kLevel), 0.00025f);
    auto coarse = Make(R"(<slider title="S" param="Level" fine-tune="0"/>)");
    EXPECT_FLOAT_EQ(coarse->GetDragSensitivity(MouseEventFor(*coarse, {{0, 0}, right}), kLevel), 0.004f);
    // This parameter does not use the common rate: a full range takes 50 px, or 200 px with ctrl.
    auto pair = Make(R"(<slider title="S" param="Pair"/>)");
    EXPECT_FLOAT_EQ(pair->GetDragSensitivity(MouseEventFor(*pair, {{0, 0}, LeftButton()}), kPair),
                    1.0f / 50.0f);
    EXPECT_FLOAT_EQ(pair->GetDragSensitivity(MouseEventFor(*pair, {{0, 0}, ctrl}), kPair), 1.0f / 200.0f);
    auto wide = Make(R"(<slider title="S" param="Wide"/>)");
    EXPECT_FLOAT_EQ(wide->GetDragSensitivity(MouseEventFor(*wide, {{0, 0}, LeftButton()}), kWide), 0.004f);
    // With follow-mouse the rate comes from the size along the drag: 1 / 200 px width = 0.005, so
    // the value crosses its range just as the pointer crosses the slider.
    auto follow = Make(R"(<slider title="S" param="Level" horizontal="1" follow-mouse="1"/>)", 200, 20);
    EXPECT_FLOAT_EQ(follow->GetDragSensitivity(MouseEventFor(*follow, {{0, 0}, LeftButton()}), kLevel),
                    0.005f);

    // Past 1 a wrapping slider continues from 0.
    auto wrap = Make(R"(<slider title="S" param="Level" value-wrap="1" unbounded-drag="0"/>)");
    mModel.Write(kLevel, 0.9f);
    Press(*wrap, 20, 50);
    // 50 px add 0.2 to 0.9. The result 1.1 wraps to 0.1, where a slider without value-wrap would
    // stop at 1.
    DragTo(*wrap, 20, 0);
    EXPECT_NEAR(Value(kLevel), 0.1f, 1e-5f);
    Release(*wrap, 20, 0);
}

TEST_F(SliderTest, ReleasePositionDoubleClickAndWheel)
{
    // A slider whose build hook never ran: the release at the value still
    // divides by a height of at least 1.
    auto slider = Make(R"(<slider title="S" param="Level" drag-release-pos="value"/>)");
    slider->mReferenceHeight = 0;
    // The scale is the height over the reference height, with the reference taken as at least 1:
    // 100 / 1 = 100, and no division by 0.
    EXPECT_EQ(slider->HeightScale(), 100.0f);
    slider->mReferenceHeight = 100;
    // The 8 px mark travels 100 - 8 = 92 px. At 0.25 its top is at 0.75 * 92 = 69, and half its
    // size below that gives the centre at 73.
    EXPECT_EQ(slider->GetValueRectangle(8, 0.25f).getCentre(), juce::Point<float>(20.0f, 73.0f));

    auto reset = Make(R"(<slider title="S" param="Level"/>)");
    mModel.Write(kLevel, 0.7f);
    // Disabling stops presses and drags but not the double click, which still resets the parameter
    // to 0.25.
    reset->setEnabled(false);
    reset->mouseDoubleClick(MouseEventFor(*reset, {{5, 5}, LeftButton(), 2}));
    EXPECT_EQ(Value(kLevel), 0.25f);
    // The parameter has the last word: when it is not resetable a double click leaves the value
    // alone.
    mModel.Find(kLevel)->mResetable = false;
    mModel.Write(kLevel, 0.7f);
    reset->mouseDoubleClick(MouseEventFor(*reset, {{5, 5}, LeftButton(), 2}));
    EXPECT_EQ(Value(kLevel), 0.7f);
    // Disabled sliders ignore presses and drags.
    mModel.mWrites.clear();
    Press(*reset, 5, 50);
    DragTo(*reset, 5, 0);
    EXPECT_TRUE(mModel.mWrites.empty());

    // With discrete-wheel one wheel step moves one step of the parameter, here 0.25.
    auto wheel = Make(R"(<slider title="S" param="Mode" use-wheel="1" discrete-wheel="1"/>)");
    mModel.Write(kMode, 0.0f);
    juce::MouseWheelDetails up{0.0f, 1.0f, false, false, false};
    wheel->mouseWheelMove(MouseEventFor(*wheel), up);
    EXPECT_EQ(Value(kMode), 0.25f);
    // At the last step another one up has nowhere to go; the value stays at 1 and does not wrap to
    // the first step.
    mModel.Write(kMode, 1.0f);
    wheel->mouseWheelMove(MouseEventFor(*wheel), up);
    EXPECT_EQ(Value(kMode), 1.0f);

    auto level = Make(R"(<slider title="S" param="Level" use-wheel="1" unbounded-drag="0"/>)");
    mModel.Write(kLevel, 0.5f);
    level->mouseEnter(MouseEventFor(*level));
    level->mouseWheelMove(MouseEventFor(*level), up);
    level->mouseWheelMove(MouseEventFor(*level), up);
    // Two wheel steps together give 20 px worth of drag, 20 * 0.004 = 0.08, because the first one
    // only anchors the drag.
    EXPECT_NEAR(Value(kLevel), 0.5f + 20 * 0.004f, 1e-5f);
    // Shift reads the horizontal delta.
    juce::MouseWheelDetails sideways{1.0f, 0.0f, false, false, false};
    // The vertical delta below is 0, so a rise of the value can only come from the horizontal one.
    const float before = Value(kLevel);
    level->mouseWheelMove(
        MouseEventFor(*level, {{0, 0}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier)}), sideways);
    EXPECT_GT(Value(kLevel), before);
}

// A feature that records what the composer hands it and answers from
// settings, to check the fan-out.
std::vector<std::string>* gProbeLog = nullptr;

// First feature in the compositions below, with a different fixed answer from WithProbeB so that
// the result tells which one was used. It writes to gProbeLog without a check, so the log must be
// set before a slider with this feature is drawn.
template <class C> class WithProbeA : public SliderFeature<WithProbeA<C>, C>
{
public:
    void FeatureDraw(juce::Graphics&) { gProbeLog->push_back("drawA"); }
    // With a void return the feature can change the id but cannot stop the pick, so features after
    // it may still replace this 100.
    void FeaturePick(int, const juce::MouseEvent&, int& id) { id = 100; }
    float FeatureSensitivity(const juce::MouseEvent&, int) { return 0.5f; }
    // The answer ignores the value and the movement passed in, so getting 0.3 back shows that the
    // feature's result was used.
    SDraggedValue FeatureDraggedValue(int, float, float) { return {0.3f, true}; }
};

// Last feature in the compositions below. It also serves in tests that set no log, hence the null
// checks. It has no FeatureDraggedValue: a feature defines only the hooks it needs.
template <class C> class WithProbeB : public SliderFeature<WithProbeB<C>, C>
{
public:
    void FeatureDraw(juce::Graphics&)
    {
        if (gProbeLog != nullptr)
        {
            gProbeLog->push_back("drawB");
        }
    }
    void FeaturePick(int, const juce::MouseEvent&, int& id) { id = 200; }
    float FeatureSensitivity(const juce::MouseEvent&, int)
    {
        if (gProbeLog != nullptr)
        {
            // Logged so that a test can prove this hook was not called when an earlier feature has
            // already answered.
            gProbeLog->push_back("sensitivityB");
        }
        return 0.7f;
    }
};

// Checks how answers from several features are combined: drawing calls each in order, sensitivity
// stops at the first answer, and a void pick lets the last one win.
TEST_F(SliderTest, ComposerFoldsDrawOrderAndPicks)
{
    std::vector<std::string> log;
    // The global points at a local vector, so it has to go back to null before the test ends;
    // later tests use WithProbeB with no log.
    gProbeLog = &log;
    using Probe = SliderComposer<SoftBar, WithProbeA, WithProbeB>;
    // This composition is not one the factory is asked for, so a creator function is passed in to
    // build it while the parsing and the shared data stay the usual ones.
    std::unique_ptr<ISlider> slider(mWidgets.Create<ISlider>(
        R"(<softbar title="S" param="Gain"><multiple_params param="Level"/><multiple_params param="Gain"/></softbar>)",
        "S",
        [](const XmlNode* node, const std::string& name, SShared& shared)
        { return Probe::Create(node, name, nullptr, shared); }));
    slider->setSize(20, 50);
    // The list names Level first, but index 0 must be the main parameter, Gain. The rest of the
    // slider relies on that place.
    EXPECT_EQ(slider->GetParamIdFromIdx(static_cast<size_t>(0)), kGain);
    juce::Image image(juce::Image::ARGB, 20, 50, true);
    juce::Graphics g(image);
    slider->DrawContent(g);
    EXPECT_EQ(log, (std::vector<std::string>{"drawA", "drawB"}));
    log.clear();
    EXPECT_EQ(slider->GetCustomSensitivity(MouseEventFor(*slider), kGain), 0.5f);
    // The first feature answered 0.5, so the second was not even asked; it would have logged
    // "sensitivityB".
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(slider->GetDraggedValue(kGain, 0.0f, 0.1f).mValue, 0.3f);
    int id = 0;
    slider->PickEditedParam(ISlider::kPress, MouseEventFor(*slider), id);
    // Both features wrote the id in turn, 100 and then 200, and the later one stands.
    EXPECT_EQ(id, 200);
    // The log was emptied after the first drawing, and the calls in between add nothing to it. The
    // same two entries must appear again, so the features are drawn in this display mode too.
    slider->mDisplayMode = 1;
    slider->DrawContent(g);
    EXPECT_EQ(log, (std::vector<std::string>{"drawA", "drawB"}));
    gProbeLog = nullptr;

    auto quiet = Make(R"(<softknob title="S" param="Level" show-standard-tooltip="0"/>)");
    std::vector<STooltipEntry> entries;
    quiet->GetTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());
    mWidgets.Shared().Style("tipless", R"(<style show-standard-tooltip="0"/>)");
    auto styled = Make(R"(<softknob title="S" param="Level" predefined-style="tipless"/>)");
    // Here a parameter is marked as edited, and one flagged entry is expected even though the
    // style turns the standard tooltip off.
    styled->mEditedParamId = static_cast<int>(kLevel);
    styled->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].mFlag);
}

// A feature that takes the gesture itself: later features and the view's own
// rule are not asked, and nothing is written.
template <class C> class WithProbeHandles : public SliderFeature<WithProbeHandles<C>, C>
{
public:
    // The return type makes the difference: true ends the pick with this id, false lets the
    // following features go on. The feature sits between the other two so that both effects show.
    bool FeaturePick(int, const juce::MouseEvent&, int& id)
    {
        id = 300;
        return mHandles;
    }
    bool mHandles = true;
};

TEST_F(SliderTest, AFeatureThatHandlesTheGestureEndsThePick)
{
    using Probe = SliderComposer<SoftBar, WithProbeA, WithProbeHandles, WithProbeB>;
    std::unique_ptr<ISlider> slider(
        mWidgets.Create<ISlider>(R"(<softbar title="S" param="Level"/>)", "S",
                                 [](const XmlNode* node, const std::string& name, SShared& shared)
                                 { return Probe::Create(node, name, nullptr, shared); }));
    slider->setSize(20, 50);
    // The slider is known only as an ISlider, so it is first cast down to the full composition and
    // from there to the feature base that holds mHandles.
    auto& handles = static_cast<WithProbeHandles<Probe>&>(*dynamic_cast<Probe*>(slider.get()));
    int id = 0;
    // The first feature sets 100, this one replaces it with 300 and stops, so the last one never
    // writes its 200.
    EXPECT_TRUE(slider->PickEditedParam(ISlider::kPress, MouseEventFor(*slider), id));
    EXPECT_EQ(id, 300);
    handles.mHandles = false;
    // Once the feature lets go, the last one writes 200, and false tells the caller to carry on
    // with the normal gesture.
    EXPECT_FALSE(slider->PickEditedParam(ISlider::kPress, MouseEventFor(*slider), id));
    EXPECT_EQ(id, 200);

    // A handled press and drag leave the parameter and the host's gestures alone.
    handles.mHandles = true;
    mModel.Write(kLevel, 0.5f);
    mModel.mWrites.clear();
    Press(*slider, 5, 40);
    DragTo(*slider, 5, 0);
    Release(*slider, 5, 0);
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_EQ(Value(kLevel), 0.5f);
}

TEST_F(SliderTest, TypeKeysMatchWholeAndExactly)
{
    // Case, a prefix or extra characters never select a composition.
    for (const char* key : {"Magnetic", "magneticmodulationX", "magneticmod", "magnetic ", "MODULATION"})
    {
        // The message quotes the key exactly as written, including the trailing space, so a wrong
        // key can be seen in the error.
        const std::string error =
            Error(std::string(R"(<softknob title="S" param="Level" type=")") + key + "\"/>");
        EXPECT_NE(error.find(std::string("ISlider: slider unknown. view:'softknob', type='") + key + "'"),
                  std::string::npos)
            << key << ": " << error;
    }
    // "magnetic" does not take the longer key; the main parameter is put in
    // front of a list that lacks it and the amount's title moves with its id.
    using MagneticModulation = SliderComposer<SoftKnob, WithMagnetism, WithModulationDisplay>;
    auto knob = Make(
        R"(<softknob title="S" param="Level" type="magneticmodulation"><multiple_params param="Gain" title="mod-amount"/><zone from="0" to="1" val="0.5"/></softknob>)");
    auto* composed = dynamic_cast<MagneticModulation*>(knob.get());
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(knob->GetParamIdFromIdx(static_cast<size_t>(0)), kLevel);
    EXPECT_EQ(knob->GetParamIdFromIdx(static_cast<size_t>(1)), kGain);
    // As written, Gain is the first in the list. Putting Level in front moves it from 0 to 1, and
    // the index found by its title has to move with it, or the amount would point at Level.
    EXPECT_EQ(composed->GetAmountParamIndex(), 1);
    // Magnetism always hides the standard entry, whatever the element says.
    auto shown = Make(
        R"(<softknob title="S" param="Level" type="magneticmodulation" show-standard-tooltip="1"><multiple_params param="Gain" title="mod-amount"/><zone from="0" to="1" val="0.5"/></softknob>)");
    EXPECT_FALSE(dynamic_cast<MagneticModulation*>(shown.get())->mShowStandardTooltip);
}

TEST_F(SliderTest, FactoryViewsKeysAndErrors)
{
    using KnobFader = SliderComposer<SoftKnob, WithFader>;
    // The slider is a temporary that dies at the end of the statement, so the cast pointer is only
    // compared with null and never kept.
    EXPECT_NE(dynamic_cast<KnobFader*>(
                  Make(R"(<softknob title="S" param="Level" type="fader" fader-size="8"/>)").get()),
              nullptr);
    EXPECT_NE(Error(R"(<softknob title="S" param="Level" type="Fader"/>)")
                  .find("ISlider: slider unknown. view:'softknob', type='Fader'"),
              std::string::npos);
    EXPECT_NE(dynamic_cast<SoftBar*>(Make(R"(<slider title="S" param="Level" view="softbar"/>)").get()),
              nullptr);
    // The view attribute counts on a plain slider element, as just above; on an element that
    // already names its view it is ignored without an error.
    auto bar = Make(R"(<softbar title="S" param="Level" view="softknob"/>)");
    EXPECT_EQ(dynamic_cast<SoftKnob*>(bar.get()), nullptr);
    EXPECT_NE(dynamic_cast<SoftBar*>(bar.get()), nullptr);
    EXPECT_NE(Error(R"(<slider title="S" param="Level" view="knob"/>)").find("ISlider: view unknown:'knob'"),
              std::string::npos);
    // With a type present the lookup uses view and type together, so the same unknown view is
    // reported by the other message, which names both.
    EXPECT_NE(Error(R"(<slider title="S" param="Level" view="knob" type="fader"/>)")
                  .find("ISlider: slider unknown. view:'knob', type='fader'"),
              std::string::npos);
    EXPECT_NE(
        dynamic_cast<SliderComposer<TextSlider>*>(Make(R"(<textslider title="S" param="Level"/>)").get()),
        nullptr);
    // A key no composition answers to.
    EXPECT_NE(Error(R"(<textslider title="S" param="Level" type="springy"/>)")
                  .find("ISlider: slider unknown. view:'textslider', type='springy'"),
              std::string::npos);
    // The type "slider" adds no features and gives the same composition as no type at all.
    EXPECT_NE(dynamic_cast<SliderComposer<SoftKnob>*>(
                  Make(R"(<softknob title="S" param="Level" type="slider"/>)").get()),
              nullptr);
    // The type and its options may come from a style. The factory therefore has to apply the style
    // before it chooses the composition.
    mWidgets.Shared().Style("stepped", R"(<style type="discretized" steps="5"/>)");
    using SlidingSteps = SliderComposer<SlidingKnob, WithDiscretization>;
    EXPECT_NE(dynamic_cast<SlidingSteps*>(
                  Make(R"(<slidingknob title="S" param="Level" predefined-style="stepped"/>)").get()),
              nullptr);
    // Adding or removing a type key changes this count, so it has to be updated along with the
    // list.
    EXPECT_EQ(SliderTypeKeys().size(), 24u);

    // Through the builder: children of a slider never become components.
    SmartComponent* built = mWidgets.Build(
        R"(<softknob title="K" x="0" y="0" w="50" h="50" param="Level"><smartcomponent title="Child" x="0" y="0" w="5" h="5"/></softknob>)",
        "K");
    ASSERT_NE(built, nullptr) << mWidgets.LastError();
    EXPECT_EQ(mWidgets.Builder()->GetComponent("Child"), nullptr);
}

TEST_F(SliderTest, RingKnobPaintsItsRingAndValueArc)
{
    auto* knob = dynamic_cast<ISlider*>(mWidgets.Build(
        R"(<softknob title="K" x="0" y="0" w="100" h="100" param="Level" bg-color="FF303030" fg-color="FFE0A040"/>)",
        "K"));
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    mModel.Write(kLevel, 0.5f);
    // The points lie 28 px across and 28 px up from the centre, about 39.6 px away and so inside
    // the band. At 0.5 the arc ends at the top, which puts the left point on the arc and the right
    // one on the track.
    const juce::Image image = Render(*knob);
    // Ring band at radius 40 (0.8 R): value arc on the left half, track on
    // the right.
    EXPECT_TRUE(Near(Pixel(image, 50 - 28, 50 - 28), kArc, 8)) << Hex(Pixel(image, 22, 22));
    EXPECT_TRUE(Near(Pixel(image, 50 + 28, 50 - 28), kRing, 8)) << Hex(Pixel(image, 78, 22));
    // Nothing is painted in the middle without a centre colour, nor below it, where the ring is
    // open.
    EXPECT_EQ(Pixel(image, 50, 50).getAlpha(), 0);
    EXPECT_EQ(Pixel(image, 50, 95).getAlpha(), 0);

    auto bipolar = Make(R"(<softknob title="S" param="Level" bipolar="1"/>)", 100, 100);
    bipolar->SetFgColour(kArc);
    const juce::Image centred = Render(*bipolar);
    // At 0.5 the bipolar arc has no length, so the top of the ring stays empty.
    EXPECT_EQ(Pixel(centred, 50, 15).getAlpha(), 0);
    mModel.Write(kLevel, 0.25f);
    // The arc runs from the middle of the range back to 0.25 and passes this point, left of the
    // top. It starts at 0.5 and not at the default: from the default of 0.25 it would have no
    // length now.
    EXPECT_TRUE(Near(Pixel(Render(*bipolar), 36, 16), kArc, 8)) << Hex(Pixel(Render(*bipolar), 36, 16));

    // Feedback bands are rendered once per distinct input.
    auto* ring = dynamic_cast<SoftKnob*>(knob);
    juce::Image band(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(band);
    const SFeedbackSummary summary{0.2f, 0.8f, 0.5f, 0.1f, 0.9f};
    ring->DrawFeedbackValue(g, summary, kArc, juce::Colour(0x00FFFFFFu), kLevel);
    ring->DrawFeedbackValue(g, summary, kArc, juce::Colour(0x00FFFFFFu), kLevel);
    // The second call has the same input, so it must reuse the first image and the count stays at
    // 1.
    EXPECT_EQ(ring->GetFeedbackRenders(), 1);
    // With the first two values swapped, 0.8 before 0.2, nothing new is rendered.
    ring->DrawFeedbackValue(g, {0.8f, 0.2f, 0.5f, 0.1f, 0.9f}, kArc, juce::Colour(0x00FFFFFFu), kLevel);
    EXPECT_EQ(ring->GetFeedbackRenders(), 1);
}

TEST_F(SliderTest, BarAreasAndErrors)
{
    auto* bar = dynamic_cast<ISlider*>(mWidgets.Build(
        R"(<softbar title="B" x="0" y="0" w="40" h="100" param="Level" inner-width="20" bg-color="FF303030" fg-color="FFE0A040"/>)",
        "B"));
    ASSERT_NE(bar, nullptr) << mWidgets.LastError();
    auto* soft = dynamic_cast<SoftBar*>(bar);
    // The attribute is in pixels but is kept as a share of the width, 20 / 40 = 0.5, so it can
    // follow a later resize.
    EXPECT_FLOAT_EQ(soft->mInnerWidth, 0.5f);
    mModel.Write(kLevel, 0.5f);
    const juce::Image image = Render(*bar);
    // At 0.5 the lower half is filled and the upper half shows the track. The strip is 20 px wide
    // in the middle of 40, from x = 10 to 30, so the point at x = 5 stays empty.
    EXPECT_TRUE(Near(Pixel(image, 20, 75), kArc, 4));
    EXPECT_TRUE(Near(Pixel(image, 20, 25), kRing, 4));
    EXPECT_EQ(Pixel(image, 5, 75).getAlpha(), 0);
    EXPECT_NE(Error(R"(<softbar title="S" param="Level" inner-width="20" margin-width="5"/>)")
                  .find("Can't have both inner-width and margin-width for slider S"),
              std::string::npos);
    EXPECT_NE(Error(R"(<slidingknob title="S" param="Level" bipolar="1"/>)")
                  .find("S: SlidingKnob can't be bipolar."),
              std::string::npos);
    // "Centered" does not raise an error; the thumb ends up at the standard position.
    auto sliding = Make(R"(<slidingknob title="S" param="Level" thumb-position="Centered"/>)");
    EXPECT_EQ(dynamic_cast<SlidingKnob*>(sliding.get())->mThumbPosition, SlidingKnob::kStandard);
}

TEST_F(SliderTest, FaderJumpsShapesAndReleasePosition)
{
    auto fader = Make(
        R"(<softbar title="S" param="Level" type="fader" fader-size="10" fader-color="FFFFFFFF" unbounded-drag="0"/>)",
        20, 100);
    fader->setVisible(true);
    // A fader changes the default release position from 0 to 2, and to 1 when it also has an
    // automatic reset, as checked further down.
    EXPECT_EQ(fader->mDragReleasePos, 2);
    mModel.Write(kLevel, 0.0f);
    // A press away from the thumb moves the value at once to the pointer: y = 25 in a height of
    // 100 is 1 - 0.25 = 0.75.
    Press(*fader, 10, 25);
    EXPECT_FLOAT_EQ(Value(kLevel), 0.75f);
    Release(*fader, 10, 25);
    // On the thumb: no jump.
    Press(*fader, 10, 25);
    EXPECT_FLOAT_EQ(Value(kLevel), 0.75f);
    Release(*fader, 10, 25);
    const juce::Image image = Render(*fader);
    // The thumb is centred on the value, so at 0.75 its white covers y = 25.
    EXPECT_TRUE(Near(Pixel(image, 10, 25), juce::Colours::white, 4));

    auto reset =
        Make(R"(<softbar title="S" param="Level" type="fader" fader-size="10" automatic-reset-ms="500"/>)");
    EXPECT_EQ(reset->mDragReleasePos, 1);
    // For Mode the full range takes 200 px here instead of the 250 px of the common rate.
    auto items = Make(R"(<softbar title="S" param="Mode" type="fader" fader-size="10"/>)", 20, 100);
    EXPECT_FLOAT_EQ(items->GetDragSensitivity(MouseEventFor(*items, {{0, 0}, LeftButton()}), kMode),
                    1.0f / 200.0f);
    EXPECT_NE(Error(R"(<softbar title="S" param="Level" type="fader" fader-size="8" fader-shape="square"/>)")
                  .find("Fader shapesquare doesn't exists."),
              std::string::npos);
    EXPECT_NE(Error(R"(<softbar title="S" param="Level" type="fader"/>)")
                  .find("Fader S needs a fader-image or a fader-size"),
              std::string::npos);
    // The two effects cannot be combined, so giving both is an error and neither is dropped
    // silently.
    EXPECT_NE(
        Error(
            R"(<softbar title="S" param="Level" type="fader" fader-size="8" fader-glow="1" fader-inner-shadow-radius="2"/>)")
            .find("S: fader-glow and fader-inner-shadow-radius are exclusive."),
        std::string::npos);
}

// Five steps lie 1 / (5 - 1) = 0.25 apart, because both ends count as steps.
TEST_F(SliderTest, DiscretizedDragsSnapAndTheSlotChangesTheSteps)
{
    mModel.Find(kLevel)->mMapping = Scaled(0.0f, 100.0f, -1, -1);
    auto stepped =
        Make(R"(<softknob title="S" param="Level" type="discretized" steps="5" unbounded-drag="0"/>)");
    mModel.Write(kLevel, 0.0f);
    Press(*stepped, 20, 50);
    // 80 px come to 0.32, which snaps to 0.25, the nearest of the five positions.
    DragTo(*stepped, 20, 50 - 80);
    EXPECT_FLOAT_EQ(Value(kLevel), 0.25f);
    Release(*stepped, 20, 0);
    // Without movement the value is returned as it is. 0.13 is on no step, and a press alone must
    // not pull it onto one.
    EXPECT_EQ(stepped->GetDraggedValue(kLevel, 0.13f, 0.0f).mValue, 0.13f);
    // Eleven steps lie 0.1 apart, so 0.12 now becomes 0.1. The slot works on a slider already
    // built.
    SlotOf<void(int)>(*stepped, "SetNbDiscretizationSteps")(11);
    EXPECT_FLOAT_EQ(stepped->GetDraggedValue(kLevel, 0.0f, 0.12f).mValue, 0.1f);
}

// The pointer's zone decides who may edit: over the ring the feature picks the parameter, in the
// centre the knob keeps its own.
TEST_F(SliderTest, RingZonesFollowThePointerOnAKnobWithACentre)
{
    using Zoned = SliderComposer<SoftKnob, WithProbeB>;
    std::unique_ptr<ISlider> slider(
        mWidgets.Create<ISlider>(R"(<softknob title="S" param="Level" center-color="FF202020"/>)", "S",
                                 [](const XmlNode* node, const std::string& name, SShared& shared)
                                 { return Zoned::Create(node, name, nullptr, shared); }));
    slider->setSize(100, 100);
    // The size is set first and the hook that normally follows loading is then called by hand.
    slider->UpdateAfterChildrenLoading();
    auto* knob = dynamic_cast<SoftKnob*>(slider.get());
    // Distance alone does not decide the zone. The point (50, 98) is 48 px from the middle,
    // farther than (50, 5) at 45 px, yet it counts as centre because it lies in the open bottom of
    // the ring.
    const struct
    {
        float mX;
        float mY;
        int32_t mZone;
        int mEdited;
    } moves[] = {{50, 50, SoftKnob::kZoneCentre, static_cast<int>(kLevel)},
                 {50, 5, SoftKnob::kZoneRing, 200},
                 {50, 98, SoftKnob::kZoneCentre, static_cast<int>(kLevel)},
                 {8, 40, SoftKnob::kZoneRing, 200}};
    for (const auto& m : moves)
    {
        slider->mouseMove(MouseEventFor(*slider, {{m.mX, m.mY}}));
        EXPECT_EQ(knob->mHoverZone, m.mZone) << m.mX << "," << m.mY;
        EXPECT_EQ(slider->mEditedParamId, m.mEdited) << m.mX << "," << m.mY;
        // Being over the slider means being over its ring only; the centre does not count,
        // although the pointer is still inside the component.
        EXPECT_EQ(slider->IsMouseOverSlider(), m.mZone == SoftKnob::kZoneRing);
        EXPECT_EQ(slider->FeaturesMayPickParam(), m.mZone != SoftKnob::kZoneCentre);
    }
    // In the centre the press edits the knob's own parameter.
    slider->mouseMove(MouseEventFor(*slider, {{50, 50}}));
    int id = 0;
    // The loop ended on a ring point, so the pointer was moved back first: the pick goes by the
    // zone of the last move.
    slider->PickEditedParam(ISlider::kPress, MouseEventFor(*slider), id);
    EXPECT_EQ(id, static_cast<int>(kLevel));
    slider->mouseExit(MouseEventFor(*slider));
    EXPECT_EQ(knob->mHoverZone, SoftKnob::kZoneNone);
}

TEST_F(SliderTest, ImageKnobCentrePictureScalesWithTheHeight)
{
    const juce::File picture = juce::File::createTempFile(".png");
    {
        // The picture is a plain 15 by 15 square, so its painted edges show exactly where the knob
        // puts it. The inner block closes the stream, so the file is complete before the knob
        // loads it.
        juce::Image green(juce::Image::ARGB, 15, 15, true);
        green.clear(green.getBounds(), juce::Colours::lime);
        juce::FileOutputStream out(picture);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(green, out));
    }
    const std::string path = picture.getFullPathName().toStdString();
    auto knob = Make(R"(<softimageknob title="S" param="Level" center-image=")" + path +
                         R"(" center-image-x="7" center-image-w="15"/>)",
                     40, 20);
    auto* image = dynamic_cast<SoftImageKnob*>(knob.get());
    ASSERT_NE(image, nullptr);
    // Only the width is given on the element; the height comes out as 15, the same as the
    // picture's.
    EXPECT_EQ(image->mCentreImageH, 15);
    // Going from a height of 20 to 30 scales by 1.5. The span from 7 to 22 becomes 10.5 to 33 and
    // the height 22.5, which in whole pixels is covered by 10 to 33 and 0 to 23.
    knob->setSize(60, 30);
    EXPECT_EQ(image->CentreImageRect(), juce::Rectangle<int>(10, 0, 23, 23));
    const juce::Image painted = Render(*knob);
    EXPECT_TRUE(Near(Pixel(painted, 10, 5), juce::Colours::lime, 8)) << Hex(Pixel(painted, 10, 5));
    EXPECT_TRUE(Near(Pixel(painted, 32, 5), juce::Colours::lime, 8)) << Hex(Pixel(painted, 32, 5));
    // The pixels just outside, 9 and 33, must stay empty; together with 10 and 32 they fix a width
    // of exactly 23.
    EXPECT_EQ(Pixel(painted, 9, 5).getAlpha(), 0);
    EXPECT_EQ(Pixel(painted, 33, 5).getAlpha(), 0);
    picture.deleteFile();
    EXPECT_NE(Error(R"(<softimageknob title="S" param="Level" center-image="/nowhere/cap.png"/>)")
                  .find("Can't find center-image /nowhere/cap.png for component S"),
              std::string::npos);
}

// Zones map the pointer's position to the value. Two of them stretch 0.45 of travel over half the
// range, and the one between holds the value at 0.5 over 0.1 of travel.
TEST_F(SliderTest, MagneticZonesHoldADetentAndWriteTheirTooltips)
{
    // Written out of order; the middle zone is a detent at 0.5.
    const std::string zones =
        R"(<zone from="0.55" to="1" val-from="0.5" val-to="1"/>)"
        R"(<zone from="0" to="0.45" val-from="0" val-to="0.5" tooltip="{nval*100:1} %"/>)"
        R"(<zone from="0.45" to="0.55" val="0.5" tooltip="centre {zval}"/>)";
    auto slider = Make(R"(<slider title="S" param="Level" type="magnetic" show-standard-tooltip="1">)" +
                       zones + "</slider>");
    mModel.Write(kLevel, 0.5f);
    Press(*slider, 20, 50);
    // The press at 0.5 starts in the middle of the detent. 10 px add 0.04, and 0.54 is still below
    // 0.55, so the value holds.
    DragTo(*slider, 20, 40);
    EXPECT_EQ(Value(kLevel), 0.5f);
    // 15 px reach 0.56, which is 0.01 into a zone 0.45 wide that covers half the range: 0.5 + 0.5
    // * 0.01 / 0.45, about 0.511.
    DragTo(*slider, 20, 35);
    EXPECT_NEAR(Value(kLevel), 0.5f + 0.5f * 0.01f / 0.45f, 1e-3f);
    Release(*slider, 20, 35);
    // Another parameter's drag is not the magnetism's.
    EXPECT_EQ(slider->GetDraggedValue(static_cast<int>(kGain), 0.5f, 0.04f).mValue, 0.54f);

    std::vector<STooltipEntry> entries;
    mModel.Write(kLevel, 0.25f);
    slider->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    // The expression uses the value, 0.25, and not the position: the first zone puts that value at
    // position 0.225, which would read 22.5.
    EXPECT_EQ(entries[0].mValue, "25.0 %");
    EXPECT_EQ(entries[0].mName, "Level");
    mModel.Write(kLevel, 0.5f);
    slider->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mValue, "centre 1.00");
    // A zone without a tooltip gives the standard entry.
    mModel.Write(kLevel, 0.8f);
    slider->GetTooltipEntries(entries);
    // The expected text comes from a slider without magnetism, so this check does not depend on
    // how the standard entry is formatted.
    auto plain = Make(R"(<slider title="S" param="Level"/>)");
    std::vector<STooltipEntry> standard;
    plain->GetTooltipEntries(standard);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(standard.size(), 1u);
    EXPECT_EQ(entries[0].mValue, standard[0].mValue);

    // Skip at drag start from a fresh press, with a fader thumb.
    auto fader = Make(R"(<softbar title="S" param="Level" type="magneticfader" fader-size="8">)"
                      R"(<zone from="0" to="0.45" val-from="0" val-to="0.5"/>)"
                      R"(<zone from="0.45" to="0.55" val="0.5" skip-at-drag-start="1"/>)"
                      R"(<zone from="0.55" to="1" val-from="0.5" val-to="1"/></softbar>)");
    using MagneticBar = SliderComposer<SoftBar, WithMagnetism, WithFader>;
    EXPECT_NE(dynamic_cast<MagneticBar*>(fader.get()), nullptr);
    mModel.Write(kLevel, 0.5f);
    int id = static_cast<int>(kLevel);
    // The pick with kPress tells the magnetism that a drag begins and has to come before the first
    // dragged value; otherwise the detent would not be skipped.
    fader->PickEditedParam(ISlider::kPress, MouseEventFor(*fader), id);
    // Skipping starts the drag at the edge of the detent: 0.55 + 0.01 = 0.56, so the first small
    // movement already changes the value. Without it, 0.51 would still be held at 0.5.
    EXPECT_NEAR(fader->GetDraggedValue(id, 0.5f, 0.01f).mValue, 0.5f + 0.5f * 0.01f / 0.45f, 1e-6f);

    // A tooltip that cannot be evaluated adds nothing.
    auto broken = Make(
        R"(<slider title="S" param="Level" type="magnetic"><zone from="0" to="1" val-from="0" val-to="1" tooltip="{level}"/></slider>)");
    // The vector still holds the entry of the previous slider, so an empty result also shows that
    // the call clears it first.
    broken->GetTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());

    struct SBad
    {
        std::string mZones;
        const char* mMessage;
    };
    // In the second row the val of -100 is treated as not given, so the message asks for val-from.
    // A zone whose ends are equal may only have a single val, and one whose end lies before its
    // start is refused.
    const SBad bad[] = {
        {"", "(S) WithMagnetism: need at least one <zone>."},
        {R"(<zone from="0" to="1" val="-100"/>)", "zone (S): Attribute (val-from) required not defined"},
        {R"(<zone to="1" val="0.5"/>)", "zone (S): Attribute (from) required not defined"},
        {R"(<zone from="0.5" to="0.5" val-from="0" val-to="1"/>)",
         "punctual zone can't have a val-from and a val-to"},
        {R"(<zone from="0.6" to="0.5" val="0.5"/>)",
         "zone attribute 'to' must be greater than attribute 'from'."},
        {R"(<zone from="0" to="0.5" val-from="0" val-to="1" skip-at-drag-start="1"/>)",
         "skip-at-drag-start is only for zones with a single 'val'."},
    };
    for (const SBad& c : bad)
    {
        const std::string error =
            Error(R"(<slider title="S" param="Level" type="magnetic">)" + c.mZones + "</slider>");
        EXPECT_NE(error.find(c.mMessage), std::string::npos) << error;
    }
}

} // namespace

namespace
{

// Knob switches: the knob on "Level", the switch on "Gain" (0..1 at 0.1 steps).
constexpr const char* kSwitchParams = R"(<multiple_params param="Gain" title="Switch"/>)";

// Builds the element for a knob with a switch. The switch parameter always comes first among the
// children, and anything extra, such as zones, follows it.
std::string SwitchKnob(const std::string& attributes, const std::string& type = "switch",
                       const std::string& children = "")
{
    return R"(<softknob title="S" param="Level" type=")" + type + "\" " + attributes + ">" + kSwitchParams +
           children + "</softknob>";
}

// The switch has a travel of its own beyond the end of the knob. While that travel is being used,
// the knob's parameter must not be written at all, not even with its unchanged value.
TEST_F(SliderTest, ASwitchKnobEngagesBeyondItsEndAndReleasesOnPullBackOrClick)
{
    auto knob = Make(SwitchKnob(""));
    mModel.Write(kLevel, 0.0f);
    mModel.Write(kGain, 0.0f);
    mModel.mWrites.clear();
    // Held at the minimum, the travel accumulates: 37 px at 0.004 per px stay below 0.15.
    Press(*knob, 20, 50);
    DragTo(*knob, 20, 87);
    EXPECT_EQ(Value(kGain), 0.0f);
    EXPECT_EQ(knob->mDisplayMode, 0);
    // One pixel more makes 38 * 0.004 = 0.152, past the threshold of 0.15, and the switch engages
    // in the middle of the drag.
    DragTo(*knob, 20, 88);
    EXPECT_EQ(Value(kGain), 1.0f);
    EXPECT_EQ(knob->mDisplayMode, 1);
    EXPECT_TRUE(mModel.ValuesWrittenTo(kLevel).empty());
    // Further towards the end changes nothing; pulling back 38 px releases it
    // without moving the knob, and the next movement moves the knob.
    DragTo(*knob, 20, 120);
    EXPECT_EQ(Value(kGain), 1.0f);
    DragTo(*knob, 20, 50);
    EXPECT_EQ(Value(kGain), 0.0f);
    EXPECT_EQ(knob->mDisplayMode, 0);
    EXPECT_TRUE(mModel.ValuesWrittenTo(kLevel).empty());
    DragTo(*knob, 20, 40);
    // 10 px at 0.004 make 0.04, so none of the travel spent on releasing the switch has gone into
    // the knob.
    EXPECT_NEAR(Value(kLevel), 0.04f, 1e-6f);
    Release(*knob, 20, 40);
    // An empty string means that each gesture opened was also closed; otherwise the text tells
    // what is wrong.
    EXPECT_EQ(mModel.CheckGestures(), "");

    // The model turns it on and moves the knob to the end; any other value turns it off.
    mModel.Write(kLevel, 0.6f);
    mModel.Write(kGain, 1.0f);
    EXPECT_EQ(Value(kLevel), 0.0f);
    EXPECT_EQ(knob->mDisplayMode, 1);
    // Only the exact on value counts as on, so 0.3 turns the display back to the knob. The knob
    // stays at the end where engaging put it.
    mModel.Write(kGain, 0.3f);
    EXPECT_EQ(knob->mDisplayMode, 0);
    EXPECT_EQ(Value(kLevel), 0.0f);

    // A click on an engaged switch releases it and opens no drag of the knob;
    // ten clicks leave every gesture closed.
    for (int i = 0; i < 10; ++i)
    {
        mModel.Write(kGain, 1.0f);
        // Turning the switch on also writes the knob's value, so the log is cleared after it and
        // shows only what the click does.
        mModel.mWrites.clear();
        Press(*knob, 20, 50);
        // The release is sent directly, at the very point of the press, so that it counts as a
        // click and not as the end of a drag.
        knob->mouseUp(MouseEventFor(*knob, {{20, 50}, juce::ModifierKeys(), 1, {20, 50}, false}));
        EXPECT_EQ(Value(kGain), 0.0f);
        EXPECT_TRUE(mModel.ValuesWrittenTo(kLevel).empty());
        EXPECT_EQ(mModel.CheckGestures(), "") << i;
    }

    // A double click releases it and the knob's own reset follows.
    mModel.Write(kLevel, 0.0f);
    mModel.Write(kGain, 1.0f);
    knob->mouseDoubleClick(MouseEventFor(*knob, {{20, 50}, LeftButton(), 2}));
    EXPECT_EQ(Value(kGain), 0.0f);
    EXPECT_EQ(Value(kLevel), 0.25f);
    EXPECT_EQ(knob->mDisplayMode, 0);
}

TEST_F(SliderTest, SwitchEndsOnStatesReverseTooltipsAndErrors)
{
    // Each row engages the switch by a drag and releases it by a click, under a different choice
    // of end, on value or rate.
    struct SCase
    {
        const char* mAttributes;
        float mStart;     // the knob at the engaging end
        float mPushTo;    // where the drag goes
        float mStoredOn;  // the switch's stored value once on
        float mStoredOff; // after a click
    };
    // Most rows push 50 px, which is 0.2 and past the default 0.15. The last row lowers the
    // threshold to 0.02, so 6 px with 0.024 are enough. In the reversed row the knob's low end is
    // stored as 1 and the switch is stored the other way round as well.
    const SCase cases[] = {
        {"", 0.0f, 100.0f, 1.0f, 0.0f},
        {R"(switch-on-max="1")", 1.0f, 0.0f, 1.0f, 0.0f},
        {R"(switch-on-min="0")", 1.0f, 0.0f, 1.0f, 0.0f},
        {R"(switch-on-state="0.5")", 0.0f, 100.0f, 0.5f, 1.0f},
        {R"(reverse="1")", 1.0f, 100.0f, 0.0f, 1.0f},
        {R"(switch-sensitivity="0.02")", 0.0f, 56.0f, 1.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        auto knob = Make(SwitchKnob(c.mAttributes));
        mModel.Write(kLevel, c.mStart);
        // The switch starts from its off value, which is not 0 in each row: with an on value of
        // 0.5 or in the reversed case it is 1.
        mModel.Write(kGain, c.mStoredOff);
        mModel.mWrites.clear();
        Press(*knob, 20, 50);
        // A drag event without movement comes first and must not use up any of the travel.
        DragTo(*knob, 20, 50);
        DragTo(*knob, 20, c.mPushTo);
        EXPECT_EQ(Value(kGain), c.mStoredOn) << c.mAttributes;
        EXPECT_EQ(knob->mDisplayMode, 1) << c.mAttributes;
        Release(*knob, 20, c.mPushTo);
        Press(*knob, 20, 50);
        knob->mouseUp(MouseEventFor(*knob, {{20, 50}, juce::ModifierKeys(), 1, {20, 50}, false}));
        EXPECT_EQ(Value(kGain), c.mStoredOff) << c.mAttributes;
        EXPECT_EQ(mModel.CheckGestures(), "") << c.mAttributes;
    }

    // The tooltip follows zero or non-zero; with an on state of 0 "tooltip-on" shows while off.
    auto tipped = Make(SwitchKnob(R"(tooltip-on="Held" tooltip-off="Free")"));
    std::vector<STooltipEntry> entries;
    // 0.3 is not the on value, so the knob is shown, yet the text is "Held": the tooltip looks
    // only at whether the value is zero.
    for (auto [value, text] : {std::pair{1.0f, "Held"}, std::pair{0.0f, "Free"}, std::pair{0.3f, "Held"}})
    {
        mModel.Write(kGain, value);
        tipped->GetTooltipEntries(entries);
        ASSERT_EQ(entries.size(), 1u) << value;
        EXPECT_EQ(entries[0].mParamId, static_cast<int32_t>(kGain));
        EXPECT_EQ(entries[0].mValue, text);
        EXPECT_FALSE(entries[0].mFlag);
    }
    auto zeroOn = Make(SwitchKnob(R"(switch-on-state="0" tooltip-on="Held")"));
    mModel.Write(kGain, 1.0f);
    zeroOn->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mValue, "Held");
    EXPECT_EQ(zeroOn->mDisplayMode, 0);

    // The path is inserted into the message as given, so an empty one leaves two spaces before
    // "for component".
    for (auto [xml, message] : {
             std::pair{std::string(R"(<softknob title="S" param="Level" type="switch"/>)"),
                       "Can't find switch parameter for component S"},
             std::pair{SwitchKnob(R"(switch-on-min="1" switch-on-max="0")"),
                       "Can't have both switch-on-min & switch-on-max in Switch Slider S"},
             std::pair{SwitchKnob(R"(switch-img="")"), "Can't find switch image  for component S"},
             std::pair{SwitchKnob(R"(switch-img="/nowhere/none.png")"),
                       "Can't find switch image /nowhere/none.png for component S"},
         })
    {
        EXPECT_NE(Error(xml).find(message), std::string::npos) << Error(xml);
    }
}

TEST_F(SliderTest, SwitchWheelImageMagneticKeysAndOtherViews)
{
    // Wheel: towards the engaging end it turns on without moving the knob; a
    // step away moves the hidden knob, the next one turns it off.
    auto wheel = Make(SwitchKnob(R"(use-wheel="1")"));
    mModel.Write(kLevel, 0.0f);
    mModel.Write(kGain, 0.0f);
    const juce::MouseWheelDetails down{0.0f, -1.0f, false, false, false};
    const juce::MouseWheelDetails up{0.0f, 1.0f, false, false, false};
    // The pointer enters before the wheel turns, as it would in use.
    wheel->mouseEnter(MouseEventFor(*wheel));
    wheel->mouseWheelMove(MouseEventFor(*wheel), down);
    EXPECT_EQ(Value(kGain), 1.0f);
    EXPECT_EQ(Value(kLevel), 0.0f);
    // The first step the slider itself takes only anchors its drag.
    wheel->mouseWheelMove(MouseEventFor(*wheel), up);
    EXPECT_EQ(Value(kGain), 1.0f);
    wheel->mouseWheelMove(MouseEventFor(*wheel), up);
    EXPECT_GT(Value(kLevel), 0.0f);
    EXPECT_EQ(Value(kGain), 1.0f);
    wheel->mouseWheelMove(MouseEventFor(*wheel), up);
    EXPECT_EQ(Value(kGain), 0.0f);

    // The image covers the control while the switch is on; the knob is not drawn.
    const juce::File png = juce::File::createTempFile(".png");
    {
        juce::Image solid(juce::Image::ARGB, 8, 8, true);
        solid.clear(solid.getBounds(), juce::Colour(0xFF10C020u));
        juce::FileOutputStream out(png);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(solid, out));
    }
    auto pictured = Make(SwitchKnob("switch-img=\"" + png.getFullPathName().toStdString() +
                                    R"(" bg-color="FF303030" fg-color="FFE0A040")"),
                         40, 40);
    // Draws only the slider's content onto an empty image, so the pixels come from the knob or the
    // switch picture and from nothing around them.
    auto paint = [&]
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        pictured->DrawContent(g);
        return image;
    };
    mModel.Write(kGain, 0.0f);
    EXPECT_NE(paint().getPixelAt(20, 3), juce::Colour(0xFF10C020u));
    mModel.Write(kGain, 1.0f);
    const juce::Image on = paint();
    EXPECT_EQ(on.getPixelAt(20, 3), juce::Colour(0xFF10C020u));
    // The picture is 8 by 8 px and this point is far outside that size, so it must have been
    // stretched over the 40 by 40 control.
    EXPECT_EQ(on.getPixelAt(30, 30), juce::Colour(0xFF10C020u));
    png.deleteFile();

    // The magnetic keys: no standard tooltip whatever the element says, and the
    // zone mapping feeds the switch's drags (a detent holds the knob at 0.5).
    const std::string zones = R"(<zone from="0.4" to="0.6" val="0.5"/>)";
    using MagneticSwitch = SliderComposer<SoftKnob, WithMagnetism, WithSwitch>;
    using MagneticFaderSwitch = SliderComposer<SoftKnob, WithMagnetism, WithFader, WithSwitch>;
    auto magnetic = Make(SwitchKnob(R"(show-standard-tooltip="1")", "magneticswitch", zones));
    ASSERT_NE(dynamic_cast<MagneticSwitch*>(magnetic.get()), nullptr);
    EXPECT_FALSE(dynamic_cast<MagneticSwitch*>(magnetic.get())->mShowStandardTooltip);
    auto faderSwitch = Make(SwitchKnob(R"(fader-size="8")", "magneticfaderswitch", zones));
    ASSERT_NE(dynamic_cast<MagneticFaderSwitch*>(faderSwitch.get()), nullptr);
    // The switch has to be off first, or the drag would go towards releasing it and not to the
    // knob.
    mModel.Write(kGain, 0.0f);
    mModel.Write(kLevel, 0.5f);
    Press(*magnetic, 20, 50);
    // 2 px make 0.008, and 0.508 is well inside the detent from 0.4 to 0.6, so the knob stays at
    // 0.5.
    DragTo(*magnetic, 20, 48);
    EXPECT_EQ(Value(kLevel), 0.5f);
    Release(*magnetic, 20, 48);

    // The same key on the other views: a drag writes the edited parameter and
    // the description errors read the same.
    for (const char* view : {"softbar", "slider", "slidingknob"})
    {
        // The opening tag is left unfinished so that it can be completed with the switch parameter
        // or closed without it for the error.
        const std::string open = std::string("<") + view + R"( title="S" param="Level" type="switch")";
        auto slider = Make(open + ">" + kSwitchParams + "</" + view + ">");
        mModel.Write(kLevel, 0.5f);
        mModel.Write(kGain, 0.0f);
        Press(*slider, 20, 50);
        DragTo(*slider, 20, 40);
        Release(*slider, 20, 40);
        EXPECT_NE(Value(kLevel), 0.5f) << view;
        EXPECT_NE(Error(open + "/>").find("Can't find switch parameter for component S"), std::string::npos)
            << view;
    }
}

} // namespace

namespace
{

TEST_F(SliderTest, MappedSensitivityFollowsTheValueWithinOneDrag)
{
    // The rate depends on the parameter's current value, so the value is written first and the
    // rate asked for afterwards, with no drag under way.
    const auto rate = [&](ISlider& knob, float value, juce::ModifierKeys mods = LeftButton())
    {
        mModel.Write(kLevel, value);
        return knob.GetDragSensitivity(MouseEventFor(knob, {{20, 50}, mods}), static_cast<int>(kLevel));
    };
    // Without any limits given, the feature leaves the usual rates as they are, fine ones
    // included.
    auto plain = Make(R"(<softknob title="S" param="Level" type="mapped_sensitivity"/>)");
    EXPECT_FLOAT_EQ(rate(*plain, 0.3f), 0.004f);
    EXPECT_FLOAT_EQ(
        rate(*plain, 0.3f,
             juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)),
        0.00025f);
    EXPECT_FLOAT_EQ(rate(*plain, 0.3f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)),
                    0.00025f);

    struct SCase
    {
        const char* mAttributes;
        float mValue;
        float mRate;
    };
    // The rate runs linearly between the limits: at 0.5 it is 0.001 + 0.5 * 0.009 = 0.0055. In
    // bipolar mode it grows with the distance from the default 0.25, each side scaled to its own
    // length: 0.625 is 0.375 / 0.75 and 0.125 is 0.125 / 0.25, both half way. A minimum above the
    // maximum is allowed and slows the knob towards the top.
    const SCase cases[] = {
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.0f, 0.001f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.5f, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 1.0f, 0.01f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, 0.001f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.625f, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.125f, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.0f, 0.01f},
        {R"(min-sensitivity="0.01" max-sensitivity="0.001")", 1.0f, 0.001f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" fine-tune="0")", 1.0f, 0.01f},
    };
    for (const SCase& c : cases)
    {
        auto knob = Make(std::string(R"(<softknob title="S" param="Level" type="mapped_sensitivity" )") +
                         c.mAttributes + "/>");
        EXPECT_NEAR(rate(*knob, c.mValue), c.mRate, 1e-7f) << c.mAttributes << " at " << c.mValue;
    }
    // Not resetable: bipolar behaves as not bipolar.
    auto bipolar = Make(
        R"(<softknob title="S" param="Level" type="mapped_sensitivity" min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1"/>)");
    mModel.Find(kLevel)->mResetable = false;
    EXPECT_NEAR(rate(*bipolar, 0.25f), 0.001f + 0.25f * 0.009f, 1e-7f);
    // The model is shared with the next slider, so the parameter is made resetable again.
    mModel.Find(kLevel)->mResetable = true;

    // The rate rises while the knob is dragged upwards in one drag.
    auto rising = Make(
        R"(<softknob title="S" param="Level" type="mapped_sensitivity" min-sensitivity="0.001" max-sensitivity="0.01"/>)");
    mModel.Write(kLevel, 0.0f);
    mModel.mWrites.clear();
    Press(*rising, 20, 90);
    float last = 0.0f;
    std::vector<float> steps;
    // Each pass moves the pointer by the same 10 px, so the steps recorded can only grow if the
    // rate is worked out anew during the drag.
    for (float y = 80; y >= 0; y -= 10)
    {
        DragTo(*rising, 20, y);
        steps.push_back(Value(kLevel) - last);
        last = Value(kLevel);
    }
    Release(*rising, 20, 0);
    EXPECT_GT(steps.back(), steps[1]);
    EXPECT_EQ(mModel.CheckGestures(), "");

    for (auto [attributes, message] :
         {std::pair{R"(min-sensitivity="0")", "(S) WithMappedSensitivity: Invalid min sensitivity"},
          std::pair{R"(max-sensitivity="-1")", "(S) WithMappedSensitivity: Invalid max sensitivity"}})
    {
        const std::string xml =
            std::string(R"(<softknob title="S" param="Level" type="mapped_sensitivity" )") + attributes +
            "/>";
        EXPECT_NE(Error(xml).find(message), std::string::npos) << Error(xml);
    }
}

} // namespace

namespace
{

TEST_F(SliderTest, HiddenAtTheDefaultAndAlphaFollowingThePosition)
{
    // At its default (0.25) the knob is covered, inset by its border.
    auto knob = Make(
        R"(<softknob title="S" param="Level" type="hiddenandvarying" bg-color="FF303030" fg-color="FFE0A040" hidding-color="FF102030"/>)",
        40, 40);
    // The knob is captured by reference, so each call draws it with the border and parameter value
    // set at that time.
    const auto paint = [&]
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        knob->DrawContent(g);
        return image;
    };
    // The builder sets the drawable's border; here it is set as it would.
    knob->SetBorder(true);
    knob->SetBorderThickness(3.0f);
    const float b = knob->GetBorderThickness();
    ASSERT_EQ(b, 3.0f);
    mModel.Write(kLevel, 0.25f);
    juce::Image hidden = paint();
    // Rounded up, a border of 3 px makes 3 the first covered pixel and 39 - 3 = 36 the last. A
    // fractional border would blend the pixel it ends in, so that one is left out.
    const int inside = static_cast<int>(std::ceil(b));
    EXPECT_EQ(hidden.getPixelAt(inside, inside).getARGB(), 0xFF102030u) << b;
    EXPECT_EQ(hidden.getPixelAt(39 - inside, 39 - inside).getARGB(), 0xFF102030u);
    EXPECT_EQ(hidden.getPixelAt(20, 20).getARGB(), 0xFF102030u);
    if (b >= 1.0f)
    {
        EXPECT_NE(hidden.getPixelAt(0, 20).getARGB(), 0xFF102030u);
    }
    // The smallest step away shows the knob again.
    mModel.Write(kLevel, std::nextafter(0.25f, 1.0f));
    // The next float after 0.25 already counts as changed: the comparison with the default is
    // exact, with no tolerance.
    EXPECT_NE(paint().getPixelAt(20, 20).getARGB(), 0xFF102030u);
    // Without "hidding-color": opaque dark grey.
    auto grey = Make(R"(<softknob title="S" param="Level" type="hiddenandvarying"/>)", 40, 40);
    mModel.Write(kLevel, 0.25f);
    using Hidden = SliderComposer<SoftKnob, WithHideOnDefaultValue, WithVaryingColor>;
    EXPECT_EQ(dynamic_cast<Hidden*>(grey.get())->mHidingColour.getARGB(), 0xFF555555u);

    struct SCase
    {
        const char* mAttributes;
        float mValue;
        float mAlpha;
    };
    // By default the opacity is 0.5 in the middle and 1 at both ends. With origin 0 and limits 0.2
    // and 0.8, position 0.4 gives 0.2 + 0.6 * 0.4 / 0.8 = 0.5, and 0.9 stops at 0.8. The row with
    // equal limits would divide by 0 without a special case. Reversed, the stored 0.25 is position
    // 0.75.
    const SCase cases[] = {
        {"", 0.5f, 0.5f},
        {"", 0.0f, 1.0f},
        {"", 1.0f, 1.0f},
        {"", 0.75f, 0.75f},
        {R"(min-alpha="0.2" max-alpha="0.8" alpha-origin="0")", 0.4f, 0.5f},
        {R"(min-alpha="0.2" max-alpha="0.8" alpha-origin="0")", 0.9f, 0.8f},
        {R"(min-alpha="0.6" max-alpha="0.6" alpha-origin="0.6")", 0.6f, 0.6f}, // a range of 0
        {R"(reverse="1")", 0.25f, 0.75f},
    };
    for (const SCase& c : cases)
    {
        auto varying = Make(
            std::string(R"(<softknob title="S" param="Level" type="hiddenandvarying" bg-color="FF303030" )") +
            c.mAttributes + "/>");
        // Taken before the value changes and with the opacity forced to full, so that later only
        // the colour itself is compared.
        const juce::uint32 rgb = varying->GetBgColour().withAlpha(1.0f).getARGB();
        mModel.Write(kLevel, c.mValue);
        EXPECT_EQ(varying->GetBgColour().getAlpha(), AlphaByteFromFloat(c.mAlpha))
            << c.mAttributes << " " << c.mValue;
        // Only the alpha changes.
        EXPECT_EQ(varying->GetBgColour().withAlpha(1.0f).getARGB(), rgb);
        // Another parameter's change leaves the opacity alone.
        const uint8_t before = varying->GetBgColour().getAlpha();
        varying->UpdateViewFromModel(kGain);
        EXPECT_EQ(varying->GetBgColour().getAlpha(), before);
    }

    for (auto [attributes, message] : {
             // The limits must lie in 0 to 1 and the maximum may not be below the minimum; equal
             // ones are fine, as a row above uses them.
             std::pair{R"(min-alpha="-0.1")", "(S) WithVaryingColor: Invalid min alpha"},
             std::pair{R"(min-alpha="1.2")", "(S) WithVaryingColor: Invalid min alpha"},
             std::pair{R"(min-alpha="0.5" max-alpha="0.4")", "(S) WithVaryingColor: Invalid max alpha"},
             std::pair{R"(alpha-origin="1.5")", "(S) WithVaryingColor: Invalid alpha origin"},
         })
    {
        const std::string xml =
            std::string(R"(<softknob title="S" param="Level" type="hiddenandvarying" )") + attributes + "/>";
        EXPECT_NE(Error(xml).find(message), std::string::npos) << Error(xml);
    }
}

} // namespace

namespace
{

TEST_F(SliderTest, ACustomResetValueReplacesTheDefaultOnADoubleClick)
{
    const auto doubleClick = [](ISlider& knob, juce::ModifierKeys mods = LeftButton()) {
        knob.mouseDoubleClick(MouseEventFor(knob, {{20, 50}, mods, 2}));
    };
    struct SCase
    {
        const char* mAttributes;
        uint32_t mParam;
        float mExpected;
    };
    // The custom value is a position on the travel, so reversed 0.25 is stored as 0.75. Without
    // the attribute it is 0.5. It goes through the normal write, which is why 1.7 ends at 1 and
    // 0.3 on Mode lands on the step 0.25.
    const SCase cases[] = {
        {"", kLevel, 0.5f}, // not the default 0.25
        {R"(custom-reset-value="0.25" reverse="1")", kLevel, 0.75f},
        {R"(custom-reset-value="0.3")", kLevel, 0.3f},
        {R"(custom-reset-value="1.7")", kLevel, 1.0f}, // clamped to the travel
        {R"(custom-reset-value="0.3")", kMode, 0.25f}, // to the parameter's steps
    };
    for (const SCase& c : cases)
    {
        const std::string param = c.mParam == kMode ? "Mode" : "Level";
        auto knob = Make(std::string(R"(<softknob title="S" param=")") + param + R"(" type="customreset" )" +
                         c.mAttributes + "/>");
        // The start of 0.9 differs from each expected result, so a double click that did nothing
        // would show.
        mModel.Write(c.mParam, 0.9f);
        doubleClick(*knob);
        EXPECT_NEAR(Value(c.mParam), c.mExpected, 1e-6f) << c.mAttributes;
    }

    auto knob = Make(R"(<softknob title="S" param="Level" type="customreset" custom-reset-value="0.4"/>)");
    // Ctrl: the slider's own double click (the current value stays).
    mModel.Write(kLevel, 0.9f);
    doubleClick(
        *knob, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR(Value(kLevel), 0.9f, 1e-6f);
    // The slot turns it off (0 or below) and on (above 0).
    for (auto [use, expected] :
         {std::pair{0, 0.25f}, std::pair{3, 0.4f}, std::pair{-2, 0.25f}, std::pair{1, 0.4f}})
    {
        // The slot only switches the custom value on or off; the number passed is not the value to
        // reset to. When off, the double click goes to the default of 0.25, and when on again, to
        // the 0.4 from the element.
        SlotOf<void(int)>(*knob, "UseCustomReset")(use);
        mModel.Write(kLevel, 0.9f);
        doubleClick(*knob);
        EXPECT_NEAR(Value(kLevel), expected, 1e-6f) << use;
    }
    // Not resetable: neither the feature nor the slider writes.
    mModel.Find(kLevel)->mResetable = false;
    mModel.Write(kLevel, 0.9f);
    mModel.mWrites.clear();
    doubleClick(*knob);
    EXPECT_TRUE(mModel.ValuesWrittenTo(kLevel).empty());
    mModel.Find(kLevel)->mResetable = true;
}

} // namespace

namespace
{

TEST_F(SliderTest, TheSecondaryReceivesTheValueAtEachReleaseInItsOwnGesture)
{
    const std::string params = R"(<multiple_params param="Gain" title="secondary"/>)";
    auto knob = Make(R"(<softknob title="S" param="Level" type="mouseupnotifier" automatic-reset-ms="10">)" +
                     params + "</softknob>");
    mModel.Write(kLevel, 0.2f);
    mModel.Write(kGain, 0.0f);
    mModel.mWrites.clear();
    // Dragged from 0.2 to 0.7: the secondary keeps its value, then gets 0.7.
    Press(*knob, 20, 100);
    // 125 px up at 0.004 add 0.5.
    DragTo(*knob, 20, -25);
    EXPECT_NEAR(Value(kLevel), 0.7f, 1e-5f);
    EXPECT_EQ(Value(kGain), 0.0f);
    Release(*knob, 20, -25);
    // The secondary is written only after the button is up, so the mouse-up has to read the main
    // value after the last drag step was stored.
    EXPECT_NEAR(Value(kGain), 0.7f, 1e-5f);
    // An automatic reset of 10 ms is set, yet the release does not start it with this feature.
    EXPECT_FALSE(knob->GetResetTimer().isTimerRunning());
    // Ten clicks: the secondary gets the unchanged value each time, no gesture stays open.
    for (int i = 0; i < 10; ++i)
    {
        // Back to 0 each time, so that finding 0.7 afterwards proves this click wrote it and not
        // an earlier one.
        mModel.Write(kGain, 0.0f);
        mModel.mWrites.clear();
        Press(*knob, 20, 50);
        knob->mouseUp(MouseEventFor(*knob, {{20, 50}, juce::ModifierKeys(), 1, {20, 50}, false}));
        EXPECT_NEAR(Value(kGain), 0.7f, 1e-5f) << i;
        EXPECT_EQ(mModel.CheckGestures(), "") << i;
    }
    // A reversed knob writes the value itself, not its position.
    auto reversed = Make(R"(<softknob title="S" param="Level" type="mouseupnotifier" reverse="1">)" + params +
                         "</softknob>");
    mModel.Write(kLevel, 0.3f);
    Press(*reversed, 20, 50);
    Release(*reversed, 20, 50);
    // The stored 0.3 is passed on; the position of the reversed knob would be 0.7.
    EXPECT_NEAR(Value(kGain), 0.3f, 1e-5f);

    // The title has to match exactly: a different case or one letter more counts as missing.
    for (const char* title : {"Secondary", "secondaryx"})
    {
        const std::string xml =
            std::string(
                R"(<softknob title="S" param="Level" type="mouseupnotifier"><multiple_params param="Gain" title=")") +
            title + R"("/></softknob>)";
        EXPECT_NE(
            Error(xml).find("(S) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "),
            std::string::npos)
            << Error(xml);
    }
}

} // namespace

namespace
{

// The knob is dragged from 0.2 up by 0.5 and down by 0.5 (0.004 a pixel on
// a 100 px knob); the bounds reach it as the model tells their changes.
TEST_F(SliderTest, DragsStayBetweenTheBoundingParameters)
{
    // Each row gives the two bounds and where a drag up and a drag down from 0.2 must end. A bound
    // of -1 means that the test sends no value for it.
    struct SCase
    {
        const char* mAttributes;
        const char* mParams;
        float mUpper, mLower; // the bounds' values, told to the knob
        float mUp, mDown;     // where the two drags end
    };
    const char* upper = R"(<multiple_params param="Gain" title="constrain-upper"/>)";
    const char* both =
        R"(<multiple_params param="Gain" title="constrain-upper"/><multiple_params param="Wide" title="constrain-lower"/>)";
    const char* lower = R"(<multiple_params param="Wide" title="constrain-lower"/>)";
    // The upper limit is the bound minus its margin, 0.6 - 0.1 = 0.5, and the lower one the bound
    // plus its margin, 0.1 + 0.05 = 0.15. In the reversed row the knob starts at position 0.8 and
    // the bound 0.3 is position 0.7: dragging up is held at 0.7 - 0.1 = 0.6, stored as 0.4, and
    // down reaches 0.3, stored as 0.7.
    const SCase cases[] = {
        {R"(constrain-upper-margin="0.1")", upper, 0.6f, -1.0f, 0.5f, 0.0f},
        {"", both, 0.7f, 0.2f, 0.7f, 0.2f},
        {"", both, 0.3f, 0.5f, 0.5f, 0.5f}, // crossed: the lower bound wins
        {"", both, 0.4f, 0.4f, 0.4f, 0.4f},
        {R"(constrain-lower-margin="0.05")", lower, -1.0f, 0.1f, 0.7f, 0.15f},
        {R"(constrain-upper-margin="-0.1")", upper, 0.5f, -1.0f, 0.6f,
         0.0f}, // a negative margin lets it pass
        // Reversed: the limits act on positions, so an upper bound at 0.3
        // with margin 0.1 keeps the knob's own value at or above 0.4.
        {R"(reverse="1" constrain-upper-margin="0.1")", upper, 0.3f, -1.0f, 0.4f, 0.7f},
    };
    for (const SCase& c : cases)
    {
        auto knob = Make(std::string(R"(<softknob title="S" param="Level" type="constrained" )") +
                         c.mAttributes + ">" + c.mParams + "</softknob>");
        // The bounds are written after the knob is built, because it learns them only from the
        // model's change messages.
        if (c.mUpper >= 0.0f)
        {
            mModel.Write(kGain, c.mUpper);
        }
        if (c.mLower >= 0.0f)
        {
            mModel.Write(kWide, c.mLower);
        }
        // From the press at 100 both targets are 125 px away, which is 0.5 in each direction,
        // enough to reach a limit or an end of the range.
        for (const auto& [y, expected] : {std::pair{-25.0f, c.mUp}, std::pair{225.0f, c.mDown}})
        {
            mModel.Write(kLevel, 0.2f);
            mModel.mWrites.clear();
            Press(*knob, 20, 100);
            DragTo(*knob, 20, y);
            Release(*knob, 20, y);
            EXPECT_NEAR(Value(kLevel), expected, 1e-5f) << c.mAttributes << " " << c.mParams << " " << y;
            EXPECT_EQ(mModel.CheckGestures(), "") << c.mAttributes;
        }
    }

    auto knob = Make(R"(<softknob title="S" param="Level" type="constrained" constrain-upper-margin="0.1">)" +
                     std::string(upper) + "</softknob>");
    // Free until a value of the bound reaches the knob.
    mModel.Find(kGain)->mValue = 0.6f;
    mModel.Write(kLevel, 0.2f);
    Press(*knob, 20, 100);
    DragTo(*knob, 20, -25);
    Release(*knob, 20, -25);
    // 0.2 + 0.5 goes past the 0.5 that the bound would allow: its value was set directly in the
    // model, which, unlike Write, told the knob nothing.
    EXPECT_NEAR(Value(kLevel), 0.7f, 1e-5f);
    // Within one drag the knob waits at the limit until the pointer comes
    // back to where the step crosses it.
    mModel.Write(kGain, 0.6f);
    mModel.Write(kLevel, 0.2f);
    Press(*knob, 20, 100);
    // Distances are measured from the press, so the excess is remembered. At y = 0 the free value
    // would be 0.6 and is held at 0.5; at 25 it is just 0.5; at 50 it is 0.4 and the knob moves
    // again.
    for (const auto& [y, expected] : {std::pair{-25.0f, 0.5f}, std::pair{0.0f, 0.5f}, std::pair{25.0f, 0.5f},
                                      std::pair{50.0f, 0.4f}, std::pair{-50.0f, 0.5f}})
    {
        DragTo(*knob, 20, y);
        EXPECT_NEAR(Value(kLevel), expected, 1e-5f) << y;
    }
    Release(*knob, 20, -50);
    // A bound dragged through the knob is not held; a double click resets
    // past the limit, and a bound moving past the value does not push it.
    EXPECT_NEAR(knob->GetDraggedValue(static_cast<int>(kGain), 0.55f, 0.2f).mValue, 0.75f, 1e-6f);
    // The same step of 0.2 from 0.55 is free for the bound's own parameter, 0.75, but stops at 0.6
    // - 0.1 = 0.5 for the knob's.
    EXPECT_NEAR(knob->GetDraggedValue(static_cast<int>(kLevel), 0.55f, 0.2f).mValue, 0.5f, 1e-6f);
    // The limit is now 0.1 - 0.1 = 0, below the knob's value, which still stays at 0.5: limits act
    // on drags only.
    mModel.Write(kGain, 0.1f);
    EXPECT_NEAR(Value(kLevel), 0.5f, 1e-5f);
    mModel.Write(kGain, 0.6f);
    knob->mouseDoubleClick(MouseEventFor(*knob, {{20, 50}, LeftButton(), 2}));
    EXPECT_NEAR(Value(kLevel), 0.25f, 1e-6f);

    // Limits that give exactly -1 leave the step to the slider.
    auto odd = Make(
        R"(<softknob title="S" param="Level" type="constrained" constrain-upper-margin="1" constrain-lower-margin="-1">)" +
        std::string(both) + "</softknob>");
    // With both bounds at 0 the upper limit is 0 - 1 and the lower one 0 + (-1), both exactly -1,
    // so the step from 0.3 goes freely to 0.4.
    mModel.Write(kGain, 0.0f);
    mModel.Write(kWide, 0.0f);
    EXPECT_NEAR(odd->GetDraggedValue(static_cast<int>(kLevel), 0.3f, 0.1f).mValue, 0.4f, 1e-6f);

    // One bound is enough but at least one is needed. A title in another case, or one that belongs
    // to another feature, does not count.
    for (const char* params : {"", R"(<multiple_params param="Gain" title="Constrain-upper"/>)",
                               R"(<multiple_params param="Gain" title="secondary"/>)"})
    {
        EXPECT_NE(Error(std::string(R"(<softknob title="S" param="Level" type="constrained">)") + params +
                        "</softknob>")
                      .find("(S) WithParamConstrainer requires at least a multiple-param with title "
                            "\"constrain-upper\" or \"constrain-lower\""),
                  std::string::npos)
            << params;
    }
}

} // namespace
