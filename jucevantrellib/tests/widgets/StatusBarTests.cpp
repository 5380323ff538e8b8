/*
 * Checks the plain, the parameter-driven and the circular status bar: when they count as active,
 * what text they give and which timers they run. Values reach a bar in three ways: directly
 * through SetValue, through writes to the fake model, or through a pointer handed to ShowValue
 * that the bar reads again later. Timer callbacks are mostly called by hand, so the tests need not
 * wait for real time to pass. The circular bar is also rendered and judged by single pixels on its
 * ring.
 */
#include "widgets/CircularStatusBar.h"
#include "widgets/StatusBar.h"
#include "widgets/StatusBarControlled.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Makes a data block of exactly size bytes, the text first and zeros after it. The text must not
// be longer than size, because the copy writes all of it.
std::vector<uint8_t> Bytes(const std::string& text, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

class StatusBars : public ::testing::Test
{
protected:
    StatusBars()
    {
        mModel.Add(1, "Progress");
        // An all-zero block of 32 bytes stands for no status text yet; later writes use the same
        // size.
        mModel.AddData(2, "Status", Bytes("", 32));
        mModel.Add(3, "Other");
        Ui::DeliverUpdatesToViews(mModel);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(StatusBars, PercentTextAndHiding)
{
    CircularStatusBar circle("C", 20.0f, 4.0f);
    circle.setSize(60, 60);
    circle.setVisible(true);
    struct Case
    {
        double value;
        const char* text;
    };
    // The percentage is rounded, not cut off: 99.6 becomes 100 and 0.4 becomes 0.
    for (const Case& c : {Case{0.996, "100%"}, Case{0.004, "0%"}, Case{0.5, "50%"}})
    {
        circle.SetValue(true, c.value);
        EXPECT_EQ(circle.GetText(), c.text) << c.value;
        EXPECT_TRUE(circle.IsActive());
    }
    circle.Hide();
    EXPECT_FALSE(circle.IsActive());
    EXPECT_TRUE(circle.isVisible()); // hidden means empty, not invisible

    StatusBar bar("S");
    bar.setSize(200, 20);
    EXPECT_FALSE(bar.IsActive());
    // The progress bar child exists only while there is something to show: SetValue creates it and
    // the hide timer's callback removes it again.
    bar.SetValue(false, 0.3);
    ASSERT_NE(bar.GetProgressBar(), nullptr);
    // The child leaves one pixel free above, below and at the right: 200 x 20 becomes 199 x 18,
    // starting at y = 1.
    EXPECT_EQ(bar.GetProgressBar()->getBounds(), juce::Rectangle<int>(0, 1, 199, 18));
    bar.timerCallback(IStatusBar::kHideTimer);
    EXPECT_EQ(bar.GetProgressBar(), nullptr);
}

TEST_F(StatusBars, ControlledBarFollowsProgressAndStatus)
{
    auto* bar = mWidgets.BuildAs<StatusBarControlled>(
        R"(<statusbar title="P" x="0" y="0" w="200" h="20" param="Progress"><multiple_params param="Status"/></statusbar>)",
        "P");
    ASSERT_NE(bar, nullptr) << mWidgets.LastError();
    EXPECT_EQ(bar->GetStatusParamId(), 2u);
    mModel.Write(1, 0.0f);
    ASSERT_TRUE(bar->IsActive());
    // Just below 1 is still progress. Only the full value starts the countdown to hiding, so the
    // bar stays readable for 1000 ms after the end.
    mModel.Write(1, 0.999f);
    EXPECT_TRUE(bar->IsActive());
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kHideTimer));
    mModel.Write(1, 1.0f);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kHideTimer));
    EXPECT_EQ(bar->getTimerInterval(IStatusBar::kHideTimer), 1000);
    bar->timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar->IsActive());

    // A status text from the engine: invalid bytes replaced, within the block.
    mModel.WriteData(2, Bytes("Loading \xFF", 32));
    // The text write alone makes the hidden bar active again, with no new progress value. The
    // single byte FF is not valid UTF-8 and becomes the three-byte replacement character; the
    // zeros that fill the block are not part of the text.
    ASSERT_TRUE(bar->IsActive());
    EXPECT_EQ(bar->GetStatusText(), "Loading \xEF\xBF\xBD");

    auto* plain = mWidgets.BuildAs<StatusBar>(R"(<statusbar title="U" x="0" y="0" w="100" h="20"/>)", "U");
    ASSERT_NE(plain, nullptr) << mWidgets.LastError();
    // Without a param attribute the same statusbar element gives the plain class, so the element
    // name alone does not decide the type.
    EXPECT_EQ(dynamic_cast<StatusBarControlled*>(plain), nullptr);

    struct Bad
    {
        const char* params;
        const char* message;
    };
    // The two parameters must differ in kind: progress a float, status a data block. The first
    // case gives data as progress, the second gives the float Other as status.
    for (const Bad& b : {Bad{R"(param="Status"/>)", "StatusBar first param should be a float (Progress)"},
                         Bad{R"(param="Progress"><multiple_params param="Other"/></statusbar>)",
                             "StatusBar first param should be data (Status)"}})
    {
        Ui::WidgetBuilder widgets(mModel);
        EXPECT_EQ(
            widgets.Build(std::string(R"(<statusbar title="B" x="0" y="0" w="10" h="10" )") + b.params, "B"),
            nullptr);
        EXPECT_NE(widgets.LastError().find(b.message), std::string::npos) << widgets.LastError();
    }
}

TEST_F(StatusBars, CircularArcAndTeardown)
{
    auto* circle = mWidgets.BuildAs<CircularStatusBar>(
        R"(<circularstatusbar title="R" x="0" y="0" w="100" h="100" radius="40" thickness="8" fg-color="FFE0A040"/>)",
        "R");
    ASSERT_NE(circle, nullptr) << mWidgets.LastError();
    // The bar keeps the address of this variable, so changing it below changes what is shown
    // without another ShowValue call. It has to outlive the bar's use of it, hence the Hide()
    // further down.
    double outside = 0.25;
    circle->ShowValue(&outside, true, "");
    EXPECT_TRUE(circle->isTimerRunning(IStatusBar::kRefreshTimer));
    juce::Image picture = Ui::Render(*circle);
    // A quarter: from twelve to three o'clock.
    EXPECT_TRUE(Ui::Near(Ui::Pixel(picture, 78, 22), juce::Colour(0xFFE0A040u), 40))
        << Ui::Hex(Ui::Pixel(picture, 78, 22));
    // The ring has its centre at (50, 50) and radius 40. The two probes lie 28 pixels from the
    // centre on both axes, about 39.6 away and so on the ring: (78, 22) in the first quarter, (22,
    // 78) opposite to it.
    EXPECT_EQ(Ui::Pixel(picture, 22, 78).getAlpha(), 0);
    outside = 1.0;
    circle->timerCallback(IStatusBar::kRefreshTimer);
    EXPECT_EQ(circle->GetText(), "100%");
    picture = Ui::Render(*circle);
    EXPECT_GT(Ui::Pixel(picture, 22, 78).getAlpha(), 200); // full circle
    // No timer callback this time: painting reads the variable itself, and a value above 1 draws
    // no arc at all.
    outside = 1.01;
    picture = Ui::Render(*circle);
    EXPECT_EQ(Ui::Pixel(picture, 78, 22).getAlpha(), 0); // only the background
    circle->Hide();

    Ui::WidgetBuilder widgets(mModel);
    EXPECT_EQ(widgets.Build(R"(<circularstatusbar title="Q" x="0" y="0" w="10" h="10" radius="4"/>)", "Q"),
              nullptr);
    EXPECT_NE(widgets.LastError().find("thickness"), std::string::npos) << widgets.LastError();

    // A bar destroyed with its timers running is never called again.
    {
        auto bar = std::make_unique<CircularStatusBar>("T", 10.0f, 2.0f);
        bar->setVisible(true);
        double value = 0.5;
        bar->ShowValue(&value, true, "");
        // A second timer with a 1 ms interval, so that both timers are running when the block ends
        // and the bar is destroyed.
        bar->startTimer(IStatusBar::kHideTimer, 1);
        EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kRefreshTimer));
    }
    // Gives a leftover callback time to arrive. There is nothing to compare here; a call into the
    // destroyed bar would show as a crash.
    Ui::RunDispatchLoop(150);
}

} // namespace
