#include "widgets/EffectScreens.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

const juce::Colour kBg(0xFF202428u);
const juce::Colour kFg(0xFFE0A040u);

class EffectScreensTest : public ::testing::Test
{
protected:
    EffectScreensTest()
    {
        DeliverUpdatesToViews(model);
        model.Add(1, "Drive", {}, 0.0f);
        model.Add(2, "Room Size", {}, 0.0f);
        model.Add(3, "Room Mix", {}, 0.0f);
    }
    FakeParamModel model;
    WidgetBuilder widgets{model};
};

TEST_F(EffectScreensTest, TheDistortionScreenDrawsItsCrossAndCurve)
{
    auto* screen = widgets.BuildAs<DistortionScreen>(
        R"(<distortion-screen title="Dist" x="0" y="0" w="101" h="81" param="Drive" bg-color="FF202428" fg-color="FFE0A040"/>)",
        "Dist");
    ASSERT_NE(screen, nullptr) << widgets.LastError();
    // Without a render state the line stays 3 px wide.
    screen->LayoutChildren();
    EXPECT_FLOAT_EQ(screen->GetLineThickness(), 3.0f);
    model.Write(1, 0.05f);
    EXPECT_FLOAT_EQ(screen->GetDriveValue(), 0.05f);

    const juce::Image image = Render(*screen);
    // The quadrants' colour beside the cross, none on it (far from the curve).
    EXPECT_TRUE(Near(Pixel(image, 10, 10), kBg));
    EXPECT_TRUE(Near(Pixel(image, 90, 70), kBg));
    EXPECT_FALSE(Near(Pixel(image, 50, 10), kBg));
    EXPECT_FALSE(Near(Pixel(image, 10, 40), kBg));
    // The curve crosses the centre column at t + (H - t) / 2 = 42 and runs
    // low on the left, high on the right.
    EXPECT_TRUE(Near(Pixel(image, 50, 42), kFg, 40));
    int leftLowest = 0;
    for (int y = 0; y < 81; ++y)
    {
        if (Near(Pixel(image, 3, y), kFg, 40))
        {
            leftLowest = y;
        }
    }
    EXPECT_GT(leftLowest, 55);
}

TEST_F(EffectScreensTest, TheReverbRoomFollowsSizeAndFill)
{
    auto* screen = widgets.BuildAs<ReverbScreen>(
        R"(<reverb-screen title="Room" x="0" y="0" w="200" h="100" color="FF40C0A0"><multiple_params param="Room Size"/><multiple_params param="Room Mix"/></reverb-screen>)",
        "Room");
    ASSERT_NE(screen, nullptr) << widgets.LastError();
    // Size 0, fill 0: the outline of a box at half size, nothing filled.
    juce::Image image = Render(*screen);
    EXPECT_EQ(Pixel(image, 95, 60).getAlpha(), 0);
    EXPECT_GT(Pixel(image, 50, 60).getAlpha(), 100);
    EXPECT_EQ(Pixel(image, 20, 60).getAlpha(), 0);
    // Size 1 reaches the left edge; fill 1 at half the colour's opacity.
    model.Write(2, 1.0f);
    model.Write(3, 1.0f);
    EXPECT_FLOAT_EQ(screen->GetSizeValue(), 1.0f);
    EXPECT_FLOAT_EQ(screen->GetFillValue(), 1.0f);
    image = Render(*screen);
    EXPECT_NEAR(Pixel(image, 95, 60).getAlpha(), 128, 4);
    EXPECT_GT(Pixel(image, 0, 60).getAlpha(), 100);

    // A press is a click at once.
    RecordingListener listener;
    screen->AddListener(&listener);
    screen->mouseDown(MouseEventAt(*screen, 50, 50, LeftButton()));
    EXPECT_NE(std::find(listener.mEvents.begin(), listener.mEvents.end(), "Clicked Room"),
              listener.mEvents.end());
    screen->mouseUp(MouseEventAt(*screen, 50, 50, LeftButton()));
    screen->RemoveListener(&listener);

    try
    {
        widgets.Create<ReverbScreen>(
            R"(<reverb-screen title="One" x="0" y="0" w="20" h="20"><multiple_params param="Room Size"/></reverb-screen>)",
            "One", &ReverbScreen::Create);
        ADD_FAILURE();
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("One: needs two parameters"), std::string::npos)
            << error.what();
    }
}

} // namespace
