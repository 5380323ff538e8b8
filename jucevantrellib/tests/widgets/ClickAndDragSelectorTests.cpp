#include "jucevantrellib/widgets/Button.h"
#include "widgets/ClickAndDragSelector.h"
#include "widgets/Slider.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class DragSelector : public ::testing::Test
{
protected:
    DragSelector()
    {
        Ui::UseUiResources();
        for (uint32_t i = 1; i <= 5; ++i)
        {
            mModel.Add(i, "Band" + std::to_string(i), {"0", "1", "2", "3", "4"}, 0.0f);
        }
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Event on the pressed component at a point of the row (the row's coordinates).
    static juce::MouseEvent DragTo(juce::Component& pressed, juce::Point<int> inRow,
                                   juce::Point<int> downInRow, juce::ModifierKeys mods = Ui::LeftButton())
    {
        Ui::SMouseEventSpec spec;
        const juce::Point<int> origin = pressed.getPosition();
        spec.mPosition = (inRow - origin).toFloat();
        spec.mDownPosition = (downInRow - origin).toFloat();
        spec.mModifiers = mods;
        spec.mDragged = true;
        return Ui::MouseEventFor(pressed, spec);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(DragSelector, ButtonsTakeTheFirstOnesStateWatchedOnly)
{
    const std::string row = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="60">
        <button title="B1" x="0" y="0" w="40" h="40" istrigonmousedown="1" bg-color="FF303030"/>
        <button title="B2" x="50" y="0" w="40" h="40" istrigonmousedown="1" bg-color="FF303030"/>
        <button title="U" x="100" y="0" w="40" h="40" istrigonmousedown="1" bg-color="FF303030"/>
        <button title="B3" x="150" y="0" w="40" h="40" istrigonmousedown="1" bg-color="FF303030"/>
    </smartcomponent>)";
    const std::string action = R"(<click_and_drag_selector title="Sel" parent-name="Row">
        <children component="B1"/><children component="B2"/><children component="B3"/><other component="U"/>
    </click_and_drag_selector>)";
    ASSERT_NE(mWidgets.Build(row, "Row", action), nullptr) << mWidgets.LastError();
    auto* selector = dynamic_cast<ClickAndDragSelector*>(mWidgets.Builder()->GetAction("Sel"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetWatched().size(), 3u);
    auto* b1 = mWidgets.Builder()->GetComponent("B1");
    auto* b2 = dynamic_cast<Button*>(mWidgets.Builder()->GetComponent("B2"));
    auto* u = dynamic_cast<Button*>(mWidgets.Builder()->GetComponent("U"));
    auto* b3 = dynamic_cast<Button*>(mWidgets.Builder()->GetComponent("B3"));
    b1->mouseDown(Ui::MouseEventAt(*b1, 5, 5, Ui::LeftButton()));
    EXPECT_EQ(selector->GetTargetValue(), 1.0f);
    for (const int x : {60, 110, 160})
    {
        selector->onSmartComponentMouseDrag(b1, DragTo(*b1, {x, 10}, {5, 5}));
    }
    EXPECT_TRUE(b2->GetToggleState());
    EXPECT_TRUE(b3->GetToggleState());
    EXPECT_FALSE(u->GetToggleState()); // not watched
    b1->mouseUp(Ui::MouseEventAt(*b1, 5, 5, Ui::LeftButton()));
    EXPECT_EQ(selector->GetTargetValue(), -1.0f);

    // Pressing an on button turns it off, and the drag turns the others off.
    b1->mouseDown(Ui::MouseEventAt(*b1, 5, 5, Ui::LeftButton()));
    EXPECT_EQ(selector->GetTargetValue(), 0.0f);
    selector->onSmartComponentMouseDrag(b1, DragTo(*b1, {160, 10}, {5, 5}));
    EXPECT_FALSE(b3->GetToggleState());
    EXPECT_TRUE(b2->GetToggleState());
}

TEST_F(DragSelector, AFaderRowTakesTheDragOverWithBalancedGestures)
{
    std::string row = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="200">)";
    std::string children;
    for (int i = 1; i <= 5; ++i)
    {
        const std::string n = std::to_string(i);
        row += R"(<fader title="F)" + n + R"(" x=")" + std::to_string((i - 1) * 40) +
               R"(" y="0" w="30" h="160" param="Band)" + n +
               R"(" style="kVerticalBar" bg-color="FF0F1013" fg-color="FFD9963A" alpha-hit-test="0"/>)";
        children += R"(<children component="F)" + n + R"("/>)";
    }
    row += "</smartcomponent>";
    ASSERT_NE(mWidgets.Build(row, "Row",
                             R"(<click_and_drag_selector title="Sel" parent-name="Row">)" + children +
                                 "</click_and_drag_selector>"),
              nullptr)
        << mWidgets.LastError();
    auto* selector = dynamic_cast<ClickAndDragSelector*>(mWidgets.Builder()->GetAction("Sel"));
    ASSERT_NE(selector, nullptr);
    auto* f1 = dynamic_cast<Slider*>(mWidgets.Builder()->GetComponent("F1"));
    ASSERT_NE(f1, nullptr);
    EXPECT_FALSE(f1->GetReleaseHandling());

    // The stepped target of the pressed fader: 0.62 over 5 items is item 3 of 5 steps.
    mModel.Write(1, 0.62f);
    f1->SetDiscretizationSteps(5);
    f1->mouseDown(Ui::MouseEventAt(*f1, 15, 60, Ui::LeftButton()));
    EXPECT_FLOAT_EQ(selector->GetTargetValue(), 0.75f);
    f1->SetReversed(true);
    f1->mouseDown(Ui::MouseEventAt(*f1, 15, 60, Ui::LeftButton()));
    EXPECT_FLOAT_EQ(selector->GetTargetValue(), 0.25f);
    f1->mouseUp(Ui::MouseEventAt(*f1, 15, 60, Ui::LeftButton()));
    f1->SetReversed(false);
    f1->SetDiscretizationSteps(-1);

    // A horizontal drag at a fixed height hands the drag to each fader in turn.
    mModel.mWrites.clear();
    f1->mouseDown(Ui::MouseEventAt(*f1, 15, 40, Ui::LeftButton()));
    for (const int x : {55, 95, 135, 175})
    {
        selector->onSmartComponentMouseDrag(f1, DragTo(*f1, {x, 40}, {15, 40}));
    }
    EXPECT_TRUE(selector->IsSliderDragActive());
    f1->mouseUp(Ui::MouseEventAt(*f1, 175, 40, Ui::LeftButton()));
    for (uint32_t id = 2; id <= 5; ++id)
    {
        EXPECT_FALSE(mModel.WritesOf(id).empty()) << id;
    }
    EXPECT_EQ(mModel.CheckGestures(false), "");

    // With shift the drag stays on the last fader reached.
    mModel.mWrites.clear();
    f1->mouseDown(Ui::MouseEventAt(*f1, 15, 40, Ui::LeftButton()));
    selector->onSmartComponentMouseDrag(f1, DragTo(*f1, {55, 40}, {15, 40}));
    selector->onSmartComponentMouseDrag(f1, DragTo(*f1, {135, 100}, {15, 40},
                                                   juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                                      juce::ModifierKeys::shiftModifier)));
    f1->mouseUp(Ui::MouseEventAt(*f1, 135, 100, Ui::LeftButton()));
    EXPECT_TRUE(mModel.WritesOf(4).empty());
    EXPECT_FALSE(mModel.WritesOf(2).empty());
    EXPECT_EQ(mModel.CheckGestures(false), "");
}

// A knob or a text slider dragged off itself onto empty space probes the
// parent's top-left corner: a slider there takes the drag over, else nothing does.
TEST_F(DragSelector, KnobAndTextStylesProbeTheParentsCorner)
{
    struct Case
    {
        const char* label;
        const char* style;
        bool sliderInTheCorner;
    };
    const Case cases[] = {
        {"knob, empty corner", R"(style="kRotaryKnob")", false},
        {"knob, fader in the corner", R"(style="kRotaryKnob")", true},
        {"text, empty corner", R"(style="kDraggableText" type-value="1")", false},
        {"text, fader in the corner", R"(style="kDraggableText" type-value="1")", true},
    };
    for (const Case& c : cases)
    {
        std::string row = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="200">)";
        std::string children;
        if (c.sliderInTheCorner)
        {
            row += R"(<fader title="Corner" x="0" y="0" w="30" h="160" param="Band1" style="kVerticalBar" )"
                   R"(bg-color="FF0F1013" fg-color="FFD9963A" alpha-hit-test="0"/>)";
            children += R"(<children component="Corner"/>)";
        }
        row += R"(<knob title="K" x="200" y="40" w="48" h="48" param="Band2" bg-color="FF0F1013" )"
               R"(fg-color="FFD9963A" alpha-hit-test="0" )" +
               std::string(c.style) + "/></smartcomponent>";
        children += R"(<children component="K"/>)";
        ASSERT_NE(mWidgets.Build(row, "Row",
                                 R"(<click_and_drag_selector title="Sel" parent-name="Row">)" + children +
                                     "</click_and_drag_selector>"),
                  nullptr)
            << c.label << ": " << mWidgets.LastError();
        auto* selector = dynamic_cast<ClickAndDragSelector*>(mWidgets.Builder()->GetAction("Sel"));
        auto* knob = dynamic_cast<Slider*>(mWidgets.Builder()->GetComponent("K"));
        ASSERT_NE(selector, nullptr) << c.label;
        ASSERT_NE(knob, nullptr) << c.label;

        mModel.mWrites.clear();
        knob->mouseDown(Ui::MouseEventAt(*knob, 24, 24, Ui::LeftButton()));
        // Down and to the right, away from every slider of the row.
        for (const juce::Point<int> at : {juce::Point<int>{300, 120}, juce::Point<int>{320, 100}})
        {
            selector->onSmartComponentMouseDrag(knob, DragTo(*knob, at, {224, 64}));
        }
        EXPECT_EQ(selector->IsSliderDragActive(), c.sliderInTheCorner) << c.label;
        knob->mouseUp(Ui::MouseEventAt(*knob, 120, 60, Ui::LeftButton()));
        EXPECT_EQ(mModel.WritesOf(1).empty(), !c.sliderInTheCorner) << c.label;
        EXPECT_EQ(mModel.CheckGestures(false), "") << c.label;
    }
}

TEST_F(DragSelector, DescriptionErrors)
{
    const std::string row = R"(<smartcomponent title="Row" x="0" y="0" w="400" h="60">
        <button title="B1" x="0" y="0" w="40" h="40" istrigonmousedown="1" bg-color="FF303030"/>
        <button title="Slow" x="50" y="0" w="40" h="40"/>
    </smartcomponent>)";
    const std::pair<std::string, std::string> cases[] = {
        {R"(<click_and_drag_selector title="Sel" parent-name="Nowhere"/>)",
         "Parentcomponent Nowhere not found for ClickAndDragSelector Sel"},
        {R"(<click_and_drag_selector title="Sel" parent-name="Row"><children component="Ghost"/></click_and_drag_selector>)",
         "Child component Ghost not found for ClickAndDragSelector Sel"},
        {R"(<click_and_drag_selector title="Sel" parent-name="Row"><children component="Slow"/></click_and_drag_selector>)",
         "Button Slow should be trigonmousedown to be used on ClickAndDragSelector"},
        {R"(<click_and_drag_selector title="Sel" parent-name="Row"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined"},
    };
    for (const auto& [action, message] : cases)
    {
        EXPECT_EQ(mWidgets.Build(row, "Row", action), nullptr) << action;
        EXPECT_NE(mWidgets.LastError().find(message), std::string::npos)
            << action << " -> " << mWidgets.LastError();
    }
}

} // namespace
