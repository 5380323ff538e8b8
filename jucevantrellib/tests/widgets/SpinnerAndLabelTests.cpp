/*
 * Builds spinners and parameter labels from XML over a fake parameter model and checks what they
 * show. The spinner test steps the timer by hand and follows the angle through hiding, showing and
 * switching off. The label test writes the bound parameter and reads the text back. Both end with
 * elements that must be refused, which shows as a null result and a reason in LastError().
 */
#include "widgets/ParamLabel.h"
#include "widgets/Spinner.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class SpinnerAndLabel : public ::testing::Test
{
protected:
    SpinnerAndLabel()
    {
        Ui::UseUiResources();
        mModel.Add(1, "Gain", {}, 0.5f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    Ui::FakeParamModel mModel;
    // Declared after mModel because it is constructed from it, and members are constructed in
    // declaration order.
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(SpinnerAndLabel, SpinnerTurnsOnlyWhileOnAndVisible)
{
    Spinner* spinner = mWidgets.BuildAs<Spinner>(
        R"(<spinner title="S" x="0" y="0" w="20" h="20" period="2" text="x"/>)", "S");
    ASSERT_NE(spinner, nullptr) << mWidgets.LastError();
    // 0.0628 is a hundredth of a full turn in radians (6.28318 / 100), so with period 2 a turn
    // takes 100 timer ticks.
    EXPECT_NEAR(spinner->GetStep(), 0.0628f, 1e-4f);
    EXPECT_NEAR(spinner->GetPeriod(), 2.0f, 1e-5f);
    EXPECT_TRUE(spinner->IsSpinning());
    EXPECT_TRUE(spinner->isTimerRunning());
    Ui::DriveTimer(*spinner, 3);
    EXPECT_NEAR(spinner->GetTextRotation(), 3 * 0.0628318f, 1e-4f);
    // Hidden: no timer, the angle kept; shown again it resumes.
    spinner->setVisible(false);
    EXPECT_FALSE(spinner->isTimerRunning());
    spinner->setVisible(true);
    EXPECT_TRUE(spinner->isTimerRunning());
    EXPECT_NEAR(spinner->GetTextRotation(), 3 * 0.0628318f, 1e-4f);
    // Off snaps back to 0.
    Ui::SlotOf<void(int)>(*spinner, "SetSpinning")(0);
    EXPECT_FALSE(spinner->isTimerRunning());
    EXPECT_EQ(spinner->GetTextRotation(), 0.0f);

    Spinner* idle = mWidgets.BuildAs<Spinner>(
        R"(<spinner title="I" x="0" y="0" w="20" h="20" period="1" spinning="0"/>)", "I");
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->isTimerRunning());
    // Switching on while hidden is remembered but starts no timer; the timer waits for the next
    // setVisible(true).
    idle->setVisible(false);
    idle->SetSpinning(1);
    EXPECT_FALSE(idle->isTimerRunning());
    idle->setVisible(true);
    EXPECT_TRUE(idle->isTimerRunning());

    for (const char* period : {"0", "-1"})
    {
        EXPECT_EQ(mWidgets.Build(std::string(R"(<spinner title="Z" x="0" y="0" w="20" h="20" period=")") +
                                     period + "\"/>",
                                 "Z"),
                  nullptr);
        EXPECT_NE(mWidgets.LastError().find("spinner Z: period must be above 0"), std::string::npos)
            << mWidgets.LastError();
    }
    // Leaving the attribute out is refused too: there is no default period.
    EXPECT_EQ(mWidgets.Build(R"(<spinner title="Z" x="0" y="0" w="20" h="20"/>)", "Z"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("period"), std::string::npos);
}

TEST_F(SpinnerAndLabel, LabelFollowsTheParameterOnItsScale)
{
    ParamLabel* label = mWidgets.BuildAs<ParamLabel>(
        R"(<param-label title="L" x="0" y="0" w="80" h="20" param="Gain" min-val="0" max-val="100" unit="dB"/>)",
        "L");
    ASSERT_NE(label, nullptr) << mWidgets.LastError();
    EXPECT_EQ(label->GetText(), "50 dB");
    mModel.Write(1, 1.0f);
    EXPECT_EQ(label->GetText(), "100 dB");

    // Emptied first, so the warning checked below can only come from what follows, not from the
    // first label.
    Ui::Log().Clear();
    mModel.Write(1, 0.5f);
    ParamLabel* odd = mWidgets.BuildAs<ParamLabel>(
        R"(<param-label title="M" x="0" y="0" w="80" h="20" param="Gain" min-val="MIN" max-val="12"/>)", "M");
    ASSERT_NE(odd, nullptr) << mWidgets.LastError();
    // With the minimum read as 0, the value 0.5 lies halfway to 12 and gives 6. The blank before
    // the unit stays even when no unit is given.
    EXPECT_EQ(odd->GetText(), "6 ");
    EXPECT_TRUE(Ui::Log().Contains("min-val=\"MIN\" is not a whole number, read as 0"));

    EXPECT_EQ(
        mWidgets.Build(R"(<param-label title="N" x="0" y="0" w="80" h="20" param="Gain" min-val="0"/>)", "N"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("max-val"), std::string::npos) << mWidgets.LastError();
}

} // namespace
