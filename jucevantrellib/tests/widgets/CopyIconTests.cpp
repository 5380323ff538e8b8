/*
 * Checks an icon whose text and circle colours follow a status number, first at rest and then
 * while it flashes. Statuses arrive either through the UpdateStatus slot, which carries an item
 * number, or directly through SetStatus. The flash is stepped by calling timerCallback by hand, so
 * the results depend on counted ticks and not on real time. Visibility depends on the status, the
 * copy mode and the end of a flash, so the order of calls in the second test matters.
 */
#include "widgets/CopyIcon.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// These must stay equal to the hex strings in Icon(), since the expected colours are computed from
// them.
const juce::Colour kDefault(0xFF808080u);
const juce::Colour kSelected(0xFFFFFFFFu);
const juce::Colour kActive(0xFFE0A040u);
const juce::Colour kDefaultCircle(0xFF202020u);
const juce::Colour kActiveCircle(0xFF40C0A0u);
const juce::Colour kHover(0xFF3060F0u);

class CopyIcons : public ::testing::Test
{
protected:
    CopyIcon* Icon(const std::string& attributes, const std::string& title = "I")
    {
        return mWidgets.BuildAs<CopyIcon>(R"(<copyicon title=")" + title +
                                              R"(" x="0" y="0" w="24" h="24" default-color="FF808080"
                selected-color="FFFFFFFF" active-color="FFE0A040" default-circle-color="FF202020"
                active-circle-color="FF40C0A0" hover-color="FF3060F0" )" +
                                              attributes + "/>",
                                          title);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(CopyIcons, StatusColoursAndTheSlotsIndexOffset)
{
    CopyIcon* icon = Icon(R"(index="1+1" hover="1")");
    ASSERT_NE(icon, nullptr) << mWidgets.LastError();
    EXPECT_EQ(icon->GetIndex(), 2);
    EXPECT_TRUE(icon->HasHover());
    // Statuses 1 and 3 share this darkened circle and differ only in their text colour.
    const juce::Colour darkened = kActiveCircle.darker(0.3f);
    const struct
    {
        int mStatus;
        juce::Colour mText;
        juce::Colour mCircle;
    } cases[] = {
        {0, kDefault, kDefaultCircle},
        {1, kSelected, darkened},
        {2, kDefault, kHover},
        {3, kActive, darkened},
        {7, juce::Colour(0u), juce::Colour(0u)},
    };
    // The slot takes a zero-based item and a status, while the icon's index counts from one:
    // index="1+1" evaluates to 2, so item 1 addresses this icon.
    auto update = Ui::SlotOf<void(int, int)>(*icon, "UpdateStatus");
    ASSERT_TRUE(update);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mStatus);
        update(0, c.mStatus); // item 0 is icon 1: not this one
        update(1, c.mStatus);
        EXPECT_EQ(icon->GetStatus(), c.mStatus);
        EXPECT_EQ(icon->GetTextColour(), c.mText);
        EXPECT_EQ(icon->GetBgColour(), c.mCircle);
        EXPECT_EQ(icon->GetRestingCircleColour(), c.mCircle);
    }
    // The two items get different statuses here, so a status taken from the wrong item would show
    // up as 3 instead of 0.
    update(1, 0);
    update(0, 3);
    EXPECT_EQ(icon->GetStatus(), 0) << "another item's status";
    // Hovered, the circle shows the hover colour; the resting colours stay.
    icon->mouseEnter(Ui::MouseEventFor(*icon));
    EXPECT_EQ(icon->GetBgColour(), kHover);
    EXPECT_EQ(icon->GetRestingCircleColour(), kDefaultCircle);
    icon->mouseExit(Ui::MouseEventFor(*icon));
    EXPECT_EQ(icon->GetBgColour(), kDefaultCircle);
    // Drawn: the circle in the middle, the corners empty.
    const juce::Image image = Ui::Render(*icon);
    // The icon is 24 by 24 with its centre at (12, 12). The first pixel lies 7 above the centre,
    // inside the circle; (1, 1) is about 15.6 away, beyond a radius of 12.
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 12, 5), kDefaultCircle)) << Ui::Hex(Ui::Pixel(image, 12, 5));
    EXPECT_EQ(Ui::Pixel(image, 1, 1).getAlpha(), 0);

    // Only the integer 1 switches the flags on.
    CopyIcon* plain = Icon(R"(hover="true" show-on-copy="2")", "J");
    ASSERT_NE(plain, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(plain->HasHover());
    EXPECT_FALSE(plain->IsShowOnCopy());
    // No index was given, so this is the default.
    EXPECT_EQ(plain->GetIndex(), 1);
}

TEST_F(CopyIcons, ShowOnCopyAndTheFlash)
{
    CopyIcon* icon = Icon(R"(show-on-copy="1")");
    ASSERT_NE(icon, nullptr) << mWidgets.LastError();
    // Hidden first, so that the visibility checked next can only come from the status change.
    icon->setVisible(false);
    icon->SetStatus(3);
    EXPECT_TRUE(icon->isVisible()) << "0 -> 3 shows it";
    icon->SetCopyMode(1);
    icon->SetStatus(1);
    EXPECT_TRUE(icon->isVisible()) << "kept while the copy waits for its paste";
    // Back to 3 so that the same 3 to 1 change is repeated, this time with copy mode 0.
    icon->SetStatus(3);
    icon->SetCopyMode(0);
    icon->SetStatus(1);
    EXPECT_FALSE(icon->isVisible()) << "3 -> 1 hides it";

    // A flash: three ramps of 26 ticks to the active colours, then the resting ones.
    icon->SetStatus(0);
    // The 3 to 1 change above hid the icon, so it is shown again before the flash.
    icon->setVisible(true);
    icon->StartFlash();
    EXPECT_TRUE(icon->isTimerRunning());
    for (int tick = 0; tick < 25; ++tick)
    {
        icon->timerCallback();
    }
    // The first tick draws frame 0, so 25 ticks end on frame 24, which is 24 × 0.04 = 0.96 of the
    // way to the active circle.
    EXPECT_EQ(icon->GetBgColour(), kDefaultCircle.interpolatedWith(kActiveCircle.darker(0.3f), 24 * 0.04f));
    icon->timerCallback(); // frame 25: the ramp's end
    EXPECT_EQ(icon->GetTextColour(), kActive);
    EXPECT_EQ(icon->GetPulses(), 1);
    // 26 ticks are done and 51 more make 77, one short of the 3 × 26 = 78 that end the flash.
    for (int tick = 26; tick < 77; ++tick)
    {
        icon->timerCallback();
    }
    EXPECT_TRUE(icon->isTimerRunning());
    icon->timerCallback(); // tick 78
    EXPECT_FALSE(icon->isTimerRunning());
    EXPECT_EQ(icon->GetPulses(), 0);
    EXPECT_EQ(icon->GetTextColour(), kDefault);
    EXPECT_EQ(icon->GetBgColour(), kDefaultCircle);
    EXPECT_FALSE(icon->isVisible()) << "not active, no paste waiting: hidden again";

    // On an active icon the ramp starts from the selected colours.
    icon->SetStatus(3);
    icon->StartFlash();
    // Frame 0 mixes in 0 × 0.04 = 0 of the target, so this single tick shows the pure starting
    // colour.
    icon->timerCallback();
    EXPECT_EQ(icon->GetTextColour(), kSelected);
}

} // namespace
