/*
 * Tests a four-bar histogram from mouse gesture to parameter write and from parameter value to
 * pixels. One test edits the bars with the mouse under different modifier keys and with a lock;
 * the other uses the shape and animation slots, the signed painting and two refused descriptions.
 * The bars are bound to the parameters H1 to H4 of a fake model, whose write log shows what the
 * widget sent. The steps within a test build on the bar values left by the earlier ones.
 */
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/Histogram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

class HistogramTest : public ::testing::Test
{
protected:
    // H1 to H4 get the ids 10 to 13, so bar index i belongs to id 10 + i.
    void SetUp() override
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            mModel.Add(10 + i, "H" + std::to_string(i + 1));
        }
    }

    // Four bars on 100 x 100 pixels: a bar is 25 wide, and in an unsigned histogram one pixel of
    // height is worth 0.01.
    Histogram* Build(const std::string& attributes)
    {
        return mWidgets.BuildAs<Histogram>(
            R"(<histogram title="H" x="0" y="0" w="100" h="100" bars-count="4" bg-color="FF181A1C" fg-color="FF50C8F0" )" +
                attributes +
                R"(><multiple_params param="H1"/><multiple_params param="H2"/><multiple_params param="H3"/>
                   <multiple_params param="H4"/></histogram>)",
            "H");
    }

    // Positions are in the histogram's own coordinates, with y growing downwards.
    static juce::MouseEvent At(Histogram& h, float x, float y, juce::ModifierKeys keys, bool dragged = false)
    {
        SMouseEventSpec spec;
        spec.mPosition = {x, y};
        spec.mModifiers = keys;
        spec.mDragged = dragged;
        return MouseEventFor(h, spec);
    }

    FakeParamModel mModel;
    WidgetBuilder mWidgets{mModel};
};

TEST_F(HistogramTest, ToolsWithModifiersAndLocks)
{
    Histogram* h = Build(R"(signed="0")");
    ASSERT_NE(h, nullptr) << mWidgets.LastError();
    // Selected once for the whole test; the held modifier then decides what a gesture does.
    h->SwitchTool(4);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Plain press draws the bar under the mouse.
    h->mouseDown(At(*h, 10, 20, left));
    h->mouseUp(At(*h, 10, 20, left));
    // x 10 is in the first bar, and y 20 from the top gives 1 - 20 / 100 = 0.8.
    EXPECT_FLOAT_EQ(h->GetValues()[0], 0.8f);
    // Shift: a line from the press point.
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::shiftModifier);
    // The line runs from 1.0 in the first bar to 1 - 60 / 100 = 0.4 in the last, so the bars
    // between follow in steps of 0.2: 1.0, 0.8, 0.6, 0.4. A single drag event is enough to fill
    // the bars it jumps over.
    h->mouseDown(At(*h, 10, 0, shift));
    h->mouseDrag(At(*h, 90, 60, shift, true));
    h->mouseUp(At(*h, 90, 60, shift));
    EXPECT_NEAR(h->GetValues()[0], 1.0f, 1e-6f);
    EXPECT_NEAR(h->GetValues()[1], 0.8f, 1e-6f);
    EXPECT_NEAR(h->GetValues()[3], 0.4f, 1e-6f);
    h->mouseMove(At(*h, 90, 60, juce::ModifierKeys()));
    // The text counts harmonics from 1, while GetValues counts from 0.
    EXPECT_EQ(h->GetText(), "Harmonic 4 Level: 0.400");
    // Alt: scale every bar by the vertical movement.
    const juce::ModifierKeys alt(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    h->mouseDown(At(*h, 50, 50, alt));
    h->mouseDrag(At(*h, 50, 60, alt, true)); // 10 % down
    h->mouseUp(At(*h, 50, 60, alt));
    // Ten pixels down of 100 scale by 0.9: 0.4 * 0.9 = 0.36.
    EXPECT_NEAR(h->GetValues()[3], 0.36f, 1e-5f);
    // The right button resets the swept range; restriction 3 locks harmonic 3.
    h->SwitchRestriction(3);
    EXPECT_EQ(h->GetLocks(), (std::vector<bool>{false, false, true, false}));
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Sweeps from the second bar to the fourth. The third lies in the range but is locked, so it
    // keeps its level while its neighbours drop to 0.
    h->mouseDown(At(*h, 30, 50, right));
    h->mouseDrag(At(*h, 99, 50, right, true));
    h->mouseUp(At(*h, 99, 50, right));
    EXPECT_FLOAT_EQ(h->GetValues()[1], 0.0f);
    EXPECT_GT(h->GetValues()[2], 0.0f);
    EXPECT_FLOAT_EQ(h->GetValues()[3], 0.0f);
    // Writes go to the bar parameters without notification.
    ASSERT_FALSE(mModel.mWrites.empty());
    EXPECT_FALSE(mModel.mWrites.back().mNotify);
}

TEST_F(HistogramTest, ShapesWriteEveryBarAndSignedBarsPaintFromTheMiddle)
{
    Histogram* h = Build(R"(signed="1")");
    ASSERT_NE(h, nullptr) << mWidgets.LastError();
    // Drops anything logged so far, so the count of four below belongs to the slot alone.
    mModel.mWrites.clear();
    SlotOf<void()>(*h, "SawtoothHarmonics")();
    ASSERT_EQ(mModel.mWrites.size(), 4u);
    // Index 2 is the third harmonic, whose level in a sawtooth is 1/3. Unlike the mouse edits, the
    // shape slots notify.
    EXPECT_NEAR(mModel.mWrites[2].mValue, 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(mModel.mWrites[2].mNotify);
    // Values from elsewhere: 0.75 and 0.25 around the middle of a 100-pixel bar.
    mModel.Find(10)->mValue = 0.75f;
    h->UpdateViewFromModel(10);
    mModel.Find(11)->mValue = 0.25f;
    h->UpdateViewFromModel(11);
    const juce::Image image = Render(*h);
    SavePng(image, "/tmp/corvana-histogram.png");
    const juce::Colour ink(0xFF50C8F0u);
    // Signed bars start from 0.5 at y 50. The 0.75 bar covers rows 26 to 50 and the 0.25 bar
    // reaches down to row 74; the rows just beyond, 25 and 75, must not have the bar colour.
    EXPECT_FALSE(Near(Pixel(image, 10, 25), ink, 30)) << Hex(Pixel(image, 10, 25));
    EXPECT_TRUE(Near(Pixel(image, 10, 26), ink, 2)) << Hex(Pixel(image, 10, 26));
    EXPECT_TRUE(Near(Pixel(image, 10, 50), ink, 2));
    EXPECT_TRUE(Near(Pixel(image, 35, 50), ink, 2));
    EXPECT_TRUE(Near(Pixel(image, 35, 74), ink, 2));
    EXPECT_FALSE(Near(Pixel(image, 35, 75), ink, 30));

    // The animation grows the bars back to their values within 11 ticks.
    int triggered = 0;
    ASSERT_NE(SignalOf<void()>(*h, "AnimationTriggered"), nullptr);
    SignalOf<void()>(*h, "AnimationTriggered")->connect([&] { ++triggered; });
    SlotOf<void()>(*h, "Animate")();
    EXPECT_EQ(triggered, 1);
    // The animation starts the bar from the middle, which is the zero of a signed histogram, and
    // not from 0.
    EXPECT_FLOAT_EQ(h->GetValues()[0], 0.5f);
    // Runs the timer ticks by hand, so the test doesn't wait for real time.
    DriveTimer(*h, 11);
    EXPECT_FALSE(h->isTimerRunning());
    EXPECT_FLOAT_EQ(h->GetValues()[0], 0.75f);
    EXPECT_FLOAT_EQ(h->GetValues()[1], 0.25f);

    // Both refused descriptions give nullptr: no bars at all, and three bars with a single
    // parameter.
    EXPECT_EQ(mWidgets.Build(R"(<histogram title="E" x="0" y="0" w="10" h="10" bars-count="0"/>)", "E"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("Histogram: at least one bar is needed"), std::string::npos)
        << mWidgets.LastError();
    EXPECT_EQ(mWidgets.Build(R"(<histogram title="E" x="0" y="0" w="10" h="10" bars-count="3">
                                  <multiple_params param="H1"/></histogram>)",
                             "E"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("The number of bars is different from the number of parameters"),
              std::string::npos);
}

} // namespace
