/*
 * Checks the calculations behind zooming, flashing, highlighted tips, ribbon drags and the web
 * allow list, calling each with literal inputs. Most expectations pair an ordinary case with the
 * limit next to it: a clamp, a truncation, a zero size or a NaN. Flash steps are the one stateful
 * part: Start comes first, then Tick is called until it reports a stop, and RunFlash records that
 * sequence for the table test. The other checks stand alone and can be read in any order.
 */
#include "jucevantrellib/widgets/logic/TipLogic.h"
#include "jucevantrellib/widgets/logic/WebAllowList.h"
#include "widgets/logic/FlashSteps.h"
#include "widgets/logic/RibbonMaths.h"
#include "widgets/logic/ZoomMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;
using ZoomMaths::SSpan;

TEST(ZoomMaths, ButtonStepsKeepThePointAndNeverGetNarrowerThanTheView)
{
    struct SCase
    {
        SSpan mAttached;
        int mPoint;
        float mFactor;
        SSpan mExpected;
    };
    // The point under the cursor stays put: the new start is point - (point - start) * factor, so
    // 100 - 100 * 1.1 = -10. In the second row the start uses the requested factor, 100 - 110 *
    // 0.9 = 1, even though the size is held at 400.
    const SCase cases[] = {
        {{0, 400}, 100, 1.1f, {-10, 440}},
        {{-10, 440}, 100, 0.9f, {1, 400}}, // 395 would be narrower than the view
        {{0, 400}, 0, 1.1f, {0, 440}},
        {{-100, 1000}, 300, 1.1f, {-140, 1100}},
        {{-100, 1000}, 300, 0.9f, {-59, 899}}, // truncated, as the float factor falls short
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ZoomMaths::StepZoom(c.mAttached, 400, c.mPoint, c.mFactor), c.mExpected)
            << c.mAttached.mPos << "/" << c.mAttached.mSize << " at " << c.mPoint << " by " << c.mFactor;
    }
}

TEST(ZoomMaths, DragZoomsAroundThePressAndVerticallyStaysCentred)
{
    // 30 px of travel over a 300 px high view is a factor 1.1.
    EXPECT_EQ(ZoomMaths::DragZoomHorizontal({0, 400}, 400, 300, 30.0f, 200), (SSpan{-20, 440}));
    // The factor is 1 - 60 / 300 = 0.8. The size would be 352 and is held at 400, while the start
    // is still 200 - 220 * 0.8, just under 24 in floats.
    EXPECT_EQ(ZoomMaths::DragZoomHorizontal({-20, 440}, 400, 300, -60.0f, 200),
              (SSpan{23, 400})); // 23.99.. truncated
    // A view height of zero leaves no scale for the travel, so the span stays as it was.
    EXPECT_EQ(ZoomMaths::DragZoomHorizontal({0, 400}, 400, 0, 30.0f, 200), (SSpan{0, 400}));
    // 1 + 60 / 300 = 1.2 gives a height of 360, and (300 - 360) / 2 = -30 centres it.
    EXPECT_EQ(ZoomMaths::DragZoomVertical({0, 300}, 300, 60.0f), (SSpan{-30, 360}));
    EXPECT_EQ(ZoomMaths::DragZoomVertical({-30, 360}, 300, -120.0f), (SSpan{0, 300}));
}

TEST(ZoomMaths, ScrollingStaysInsideAndStretchSnapsWithinTwoPixels)
{
    // The position may run from view minus size, here 400 - 800 = -400, up to 0.
    EXPECT_EQ(ZoomMaths::ScrollBy({0, 800}, 400, -100), -100);
    EXPECT_EQ(ZoomMaths::ScrollBy({0, 800}, 400, -1000), -400);
    EXPECT_EQ(ZoomMaths::ScrollBy({-50, 800}, 400, 100), 0);
    EXPECT_EQ(ZoomMaths::ScrollBy({0, 300}, 400, -20), 0); // smaller than the view

    // The height is width over ratio. 302 and 298 are within two pixels of the view and snap to
    // 300; 297 is three away and stays. A ratio of 0 returns the view height.
    EXPECT_EQ(ZoomMaths::StretchHeight(400, 400.0 / 302.0, 300), 300);
    EXPECT_EQ(ZoomMaths::StretchHeight(400, 400.0 / 298.0, 300), 300);
    EXPECT_EQ(ZoomMaths::StretchHeight(396, 400.0 / 300.0, 300), 297);
    EXPECT_EQ(ZoomMaths::StretchHeight(400, 2.0, 300), 200);
    EXPECT_EQ(ZoomMaths::StretchHeight(400, 0.0, 300), 300);

    EXPECT_EQ(ZoomMaths::ClampProportion(-0.5), 0.0);
    EXPECT_EQ(ZoomMaths::ClampProportion(2.0), 1.0);
    EXPECT_EQ(ZoomMaths::ClampProportion(0.25), 0.25);
    // NaN compares false with every number, so std::clamp alone would hand it back; the expected
    // result is 0.
    EXPECT_EQ(ZoomMaths::ClampProportion(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(FlashSteps, StepsFromTimes)
{
    // Steps are milliseconds times rate over 1000, truncated. Fading out takes at least one step,
    // while fading in may take none.
    EXPECT_EQ(FlashSteps::FadeOutSteps(1000, 20), 20u);
    EXPECT_EQ(FlashSteps::FadeOutSteps(40, 20), 1u); // 800 is below 1000
    EXPECT_EQ(FlashSteps::FadeOutSteps(0, 20), 1u);
    EXPECT_EQ(FlashSteps::FadeInSteps(0, 20), 0u);
    EXPECT_EQ(FlashSteps::FadeInSteps(130, 20), 2u);
    EXPECT_EQ(FlashSteps::IntervalMs(20), 50);
    EXPECT_EQ(FlashSteps::IntervalMs(30), 33);
}

// The proportions shown at the start and at each tick, -1 for the tick that
// stops the timer.
std::vector<float> RunFlash(uint32_t in, uint32_t out, float alpha)
{
    FlashSteps steps(in, out);
    std::vector<float> shown{steps.Start(alpha)};
    // The bound ends the loop even if no stop is ever reported; the longest sequence tested here
    // needs 21 ticks.
    for (int i = 0; i < 100; ++i)
    {
        const FlashSteps::STick tick = steps.Tick(alpha);
        shown.push_back(tick.mStop ? -1.0f : tick.mProportion);
        if (tick.mStop)
        {
            break;
        }
    }
    return shown;
}

TEST(FlashSteps, PhasesTable)
{
    // Defaults: full strength at once, then 20 steps back.
    const std::vector<float> defaults = RunFlash(0, 20, 1.0f);
    // The start value, 20 fade steps and the stop make 22. The assertion ends the test before the
    // fixed indices below could read past a shorter vector.
    ASSERT_EQ(defaults.size(), 22u);
    EXPECT_FLOAT_EQ(defaults[0], 1.0f);
    EXPECT_FLOAT_EQ(defaults[1], 0.95f);
    EXPECT_FLOAT_EQ(defaults[20], 0.0f);
    EXPECT_EQ(defaults[21], -1.0f);
    // No fade at all: the flash, then the own colour, then the stop.
    EXPECT_EQ(RunFlash(0, 0, 1.0f), (std::vector<float>{1.0f, 0.0f, -1.0f}));
    // Fading in from the own colour first.
    EXPECT_EQ(RunFlash(2, 2, 1.0f), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -1.0f}));
    // A half-transparent flash colour blends half way at most.
    EXPECT_FLOAT_EQ(RunFlash(0, 20, 128.0f / 255.0f)[0], 128.0f / 255.0f);

    FlashSteps steps(0, 2);
    steps.Start(1.0f);
    // mFinished comes on the tick that completes the fade, whereas the tables above show mStop one
    // tick later.
    EXPECT_FALSE(steps.Tick(1.0f).mFinished);
    EXPECT_TRUE(steps.Tick(1.0f).mFinished);
}

} // namespace

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(TipLogic, RegionDecoding)
{
    // The region is passed as raw bytes with their size, here two floats.
    const auto set = [](float a, float b)
    {
        const float v[2] = {a, b};
        return TipLogic::RegionSet(v, sizeof(v));
    };
    EXPECT_FALSE(set(-1.0f, -1.0f));
    EXPECT_TRUE(set(0.0f, 1.0f));
    EXPECT_TRUE(set(-1.0f, 5.0f)); // either float is enough
    // One NaN or infinity rejects the region, even when the other float is usable.
    EXPECT_FALSE(set(std::numeric_limits<float>::quiet_NaN(), 0.5f));
    EXPECT_FALSE(set(0.5f, std::numeric_limits<float>::infinity()));
    // The size must match two floats exactly; three are refused, not cut short.
    const float three[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_FALSE(TipLogic::RegionSet(three, sizeof(three)));
    EXPECT_FALSE(TipLogic::RegionSet(nullptr, 8));
}

TEST(TipLogic, DerivedStatesTable)
{
    struct SCase
    {
        TipLogic::SRoles mRoles;
        bool mHoverOnly;
        bool mRegion;
        bool mShown, mEditing, mActive, mHas;
    };
    // The roles are on, edit and hover, in that order. In these rows a tip is active exactly when
    // it is shown and has a region.
    const SCase cases[] = {
        {{0, 0, 0}, false, true, false, false, false, false},
        {{1, 0, 0}, false, true, true, false, true, false},
        {{1, 1, 0}, false, true, true, true, true, true},
        {{1, 1, 0}, false, false, true, true, false, false},
        {{0, 0, 1}, false, true, true, false, true, true},
        {{0, 0, 0.3f}, false, true, false, false, false, true}, // hover not 0 counts for the signal
        {{1, 0, 0}, true, true, false, false, false, false},    // hover only: on alone shows nothing
        {{0, 0, 1}, true, true, true, false, true, true},
        {{1, 1, 0}, true, true, true, true, true, true}, // editing shows it again
    };
    for (const SCase& c : cases)
    {
        const std::string what = std::to_string(c.mRoles.mOn) + "/" + std::to_string(c.mRoles.mEdit) + "/" +
                                 std::to_string(c.mRoles.mHover) + (c.mHoverOnly ? " hover-only" : "");
        EXPECT_EQ(TipLogic::IsShown(c.mRoles, c.mHoverOnly), c.mShown) << what;
        EXPECT_EQ(TipLogic::IsEditing(c.mRoles, c.mHoverOnly), c.mEditing) << what;
        EXPECT_EQ(TipLogic::IsActive(c.mRoles, c.mHoverOnly, c.mRegion), c.mActive) << what;
        // This call takes no hover-only flag and does not depend on the tip being shown: hover 0.3
        // gives a highlight on a tip that stays hidden.
        EXPECT_EQ(TipLogic::HasHighlight(c.mRoles, c.mRegion), c.mHas) << what;
    }
}

} // namespace

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(RibbonMaths, DragValuesAndCursorPositions)
{
    // A 200 wide ribbon with a 20 wide cursor: 180 of travel.
    EXPECT_EQ(RibbonMaths::Start(-1, 180), 90);
    // A start of -1 means the middle of the travel; other starts are kept.
    EXPECT_EQ(RibbonMaths::Start(12, 180), 12);
    // The value is 0.5 + (x - start) / (2 * travel), clamped to 0 to 1: 0.5 + 90 / 360 = 0.75. For
    // x 200 from start 0 it would be about 1.06 and is held at 1.
    EXPECT_EQ(RibbonMaths::DragValue(180, 90, 180), 0.75f);
    EXPECT_EQ(RibbonMaths::DragValue(90, 90, 180), 0.5f);
    EXPECT_EQ(RibbonMaths::DragValue(200, 0, 180), 1.0f);
    EXPECT_EQ(RibbonMaths::DragValue(-50, 180, 180), 0.0f);
    // Without positive travel there is nothing to divide by, so no value is returned.
    EXPECT_FALSE(RibbonMaths::DragValue(100, 0, 0).has_value());
    EXPECT_FALSE(RibbonMaths::DragValue(100, 0, -40).has_value());
    // The inverse of the drag: start + (value - 0.5) * 2 * travel, held within the travel. For 0.6
    // that is 90 + 36 = 126; for 1.0 it would be 270 and stops at 180.
    EXPECT_EQ(RibbonMaths::CursorX(0.75f, 90, 180), 180);
    EXPECT_EQ(RibbonMaths::CursorX(0.6f, 90, 180), 126);
    EXPECT_EQ(RibbonMaths::CursorX(1.0f, 90, 180), 180);
    EXPECT_EQ(RibbonMaths::CursorX(0.0f, 90, 180), 0);
    EXPECT_EQ(RibbonMaths::CursorX(0.5f, 0, -40), 0);
}

} // namespace

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(WebAllowList, HostsAndAddresses)
{
    // The host comes back in lower case, without port, path, query or fragment.
    EXPECT_EQ(WebAllowList::HttpsHost("https://A.Example.org:8443/p?q#f"), "a.example.org");
    EXPECT_EQ(WebAllowList::HttpsHost("https://user@b.example.org"), "b.example.org");
    // The backslash ends the host as a slash would, so the text before the @ is not taken for a
    // user name.
    EXPECT_EQ(WebAllowList::HttpsHost("https://a.example.org\\@evil.example"), "a.example.org");
    EXPECT_EQ(WebAllowList::HttpsHost("http://a.example.org/"), "");
    EXPECT_EQ(WebAllowList::HttpsHost("https://"), "");
    EXPECT_EQ(WebAllowList::HttpsHost("https://bad host/"), "");
    // Entries are trimmed and put in lower case, and empty ones are dropped.
    EXPECT_EQ(WebAllowList::ParseHosts(" a.com,,B.org , "), (std::vector<std::string>{"a.com", "b.org"}));
    const std::vector<std::string> allowed{"cdn.example.net"};
    EXPECT_TRUE(WebAllowList::IsAllowed("about:blank", "", {}));
    // The home page's own host is allowed even with an empty list.
    EXPECT_TRUE(WebAllowList::IsAllowed("https://home.example.org/x", "https://home.example.org/", {}));
    EXPECT_TRUE(WebAllowList::IsAllowed("https://cdn.example.net/x", "https://home.example.org/", allowed));
    // Hosts are compared whole: starting with an allowed name is not enough.
    EXPECT_FALSE(WebAllowList::IsAllowed("https://cdn.example.net.evil.example/", "https://home.example.org/",
                                         allowed));
    EXPECT_FALSE(WebAllowList::IsAllowed("file:///tmp/x", "https://home.example.org/", allowed));
    // A home address that is not https has no host to match, so it admits nothing.
    EXPECT_FALSE(WebAllowList::IsAllowed("https://x.example/", "file:///tmp/", {}));
}

} // namespace
