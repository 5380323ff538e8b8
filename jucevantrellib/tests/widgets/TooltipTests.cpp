/*
 * Drives the tooltip managers and their displays, a plain bubble and a message line with a popup,
 * by calling the listener and timer methods directly. A component is registered with a manager
 * first; entering it makes it the hovered one, starts the manager's 50 ms poll and leads to its
 * text being shown, and leaving it ends the hover and the poll. Tests set a manual clock or call
 * timerCallback themselves, so delays and fades pass without waiting. The placement tests use the
 * popup alone, with a display and a scale of their own.
 */
#include "widgets/IHidesTooltipOnClick.h"
#include "widgets/MessageManager.h"
#include "widgets/TextTooltipManager.h"
#include "widgets/Tooltip.h"
#include "widgets/TooltipComponent.h"

#include "../TestLog.h"
#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// Moves only when a test assigns mMs. It starts at 1000 rather than 0, so a hide time worked out
// from it cannot be mistaken for the 0 that means no fade is pending.
struct SManualClock : ISteadyClock
{
    int64_t mMs = 1000;
    int64_t NowNanoseconds() const override { return mMs * 1000000; }
};

class Tooltips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        mParent.setSize(400, 300);
        mTarget.setBounds(20, 20, 80, 25);
        mTarget.SetTooltip("Chorus depth");
        mParent.addAndMakeVisible(mTarget);
        mBubble.SetClock(mClock);
    }

    juce::MouseEvent Event() { return Ui::MouseEventFor(mTarget); }

    // Members are destroyed in reverse order: the bubble before the clock it was given, and the
    // target before its parent, which does not own it.
    SManualClock mClock;
    SmartComponent mParent{"Panel"};
    SmartComponent mTarget{"Target"};
    Tooltip mBubble;
};

TEST_F(Tooltips, BubbleShowsAtOnceAndFadesAfterTheHideTime)
{
    TextTooltipManager manager(&mBubble);
    manager.RegisterComponent(&mTarget, &mTarget);
    manager.RegisterComponent(&mTarget, nullptr); // the first value stays
    EXPECT_EQ(manager.GetRegistered().at(&mTarget), &mTarget);

    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_EQ(manager.GetHovered(), &mTarget);
    EXPECT_TRUE(manager.isTimerRunning()) << "the 50 ms refresh runs";
    EXPECT_TRUE(mBubble.isOnDesktop());
    EXPECT_TRUE(mBubble.isVisible());
    EXPECT_EQ(mBubble.GetText(), "Chorus depth");
    int w = 0;
    int h = 0;
    mBubble.getContentSize(w, h);
    // The text layout plus 16 pixels of padding in each direction.
    EXPECT_EQ(w, static_cast<int>(mBubble.GetLayout().getWidth()) + 16);
    EXPECT_EQ(h, static_cast<int>(mBubble.GetLayout().getHeight()) + 16);

    manager.onSmartComponentMouseExit(&mTarget, Event());
    EXPECT_EQ(manager.GetHovered(), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());
    // Leaving asks for a fade 50 ms ahead, 1000 + 50 = 1050, rather than hiding the bubble
    // outright; the bubble's own timer takes over from the manager's.
    EXPECT_EQ(mBubble.GetHideTimeMs(), 1050);
    EXPECT_TRUE(mBubble.isTimerRunning());
    // Not yet: the tick before the hide time keeps the bubble.
    mClock.mMs = 1040;
    mBubble.timerCallback();
    EXPECT_TRUE(mBubble.isVisible());
    // A press on the bubble cancels the fade.
    mBubble.mouseDown(Ui::MouseEventFor(mBubble));
    // With no hide pending, the tick at 5000, long past 1050, leaves the bubble up.
    EXPECT_EQ(mBubble.GetHideTimeMs(), 0);
    mClock.mMs = 5000;
    mBubble.timerCallback();
    EXPECT_TRUE(mBubble.isVisible());
    // Hidden again: the first tick after 50 ms fades it out.
    manager.Hide(50);
    // Hide(50) at 5000 sets the limit to 5050, and 5051 is just past it.
    mClock.mMs = 5051;
    mBubble.timerCallback();
    EXPECT_FALSE(mBubble.isTimerRunning());
    EXPECT_FALSE(mBubble.isVisible());
}

TEST_F(Tooltips, LongTextsWrapAt256Pixels)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
    {
        text += "warm tone ";
    }
    mBubble.ShowText(mTarget, text);
    EXPECT_LE(mBubble.GetLayout().getWidth(), 256.0f);
    EXPECT_GT(mBubble.GetLayout().getNumLines(), 1);
}

TEST_F(Tooltips, MessageManagerDisplayShowsTheNotificationAndForgetsOnExit)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    auto display = widgets.Create<MessageManager>(
        R"(<messagemanager x="10" y="200" w="200" h="20" text-popup-active="1"/>)", "Message Manager",
        &MessageManager::Create);
    mParent.addAndMakeVisible(display.get());
    display->UpdateAfterChildrenLoading();
    TextTooltipManager manager(display.get());
    manager.RegisterComponent(&mTarget, &mTarget);
    SmartComponent stranger("Stranger");
    // The stranger goes first, while no popup has been allowed yet; after the registered target
    // the flag would already be true.
    manager.onSmartComponentMouseEnter(&stranger, Ui::MouseEventFor(stranger));
    EXPECT_FALSE(display->IsPopupAllowed()) << "an unregistered component asks for no popup";
    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_TRUE(display->IsPopupAllowed());
    EXPECT_EQ(display->GetNotificationLabel().GetText(), "Chorus depth");
    EXPECT_TRUE(display->GetNotificationLabel().isVisible());
    EXPECT_EQ(display->GetPopup().GetText(), "Chorus depth");
    // TextTooltipManager drops the tooltip when an ordinary component is clicked; under the
    // default rules tested below, the same click keeps it.
    manager.onSmartComponentClicked(&mTarget, Event());
    EXPECT_EQ(manager.GetHovered(), nullptr);
    EXPECT_FALSE(display->GetNotificationLabel().isVisible());
    EXPECT_FALSE(display->GetPopup().isOnDesktop());

    // A disabled manager shows nothing.
    manager.SetActive(false);
    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_FALSE(display->GetNotificationLabel().isVisible());
}

// A manager over the default hover rules that counts what it shows.
class CountingManager : public TooltipManager<SmartComponent>
{
public:
    using TooltipManager::TooltipManager;
    // Only records the source and leaves the display alone, so a bubble that disappears was hidden
    // by the manager's own rules.
    void ShowTooltip(SmartComponent* source) override { mShown.push_back(source); }
    std::vector<SmartComponent*> mShown;
};

// A component whose click opens a menu of its own.
class MenuOpener : public SmartComponent, public IHidesTooltipOnClick
{
public:
    // The extra base class is the whole difference from a plain component: the two Click rows in
    // the table below show that it turns showing into hiding.
    MenuOpener() : SmartComponent("Menu") {}
};

TEST_F(Tooltips, DefaultRulesTrackTheHoveredComponentAndHideOnMenuClicks)
{
    MenuOpener menu;
    mParent.addAndMakeVisible(menu);
    enum class EEvent
    {
        Enter,
        Click,
        DoubleClick,
        Drag,
        DragWhilePolling,
        Exit,
        Deleted
    };
    // One row per event, with the state expected once the handlers have returned. A plain click
    // counts as hovering and shows the tooltip, a drag hovers without showing, and leaving stops
    // the poll but keeps the display up, since the bubble fades by its own timer.
    const struct
    {
        EEvent mEvent;
        bool mOnMenu;
        bool mHovered;    // the component is hovered afterwards
        size_t mShown;    // tooltips shown at once
        bool mPolling;    // the 50 ms timer runs
        bool mVisible;    // the display is still visible
        bool mRegistered; // still in the registry
    } cases[] = {
        {EEvent::Enter, false, true, 1, true, true, true},
        {EEvent::Click, false, true, 1, true, true, true},
        {EEvent::DoubleClick, false, true, 1, true, true, true},
        {EEvent::Drag, false, true, 0, true, true, true},
        {EEvent::DragWhilePolling, false, false, 0, true, true, true},
        {EEvent::Exit, false, false, 0, false, true, true},
        {EEvent::Deleted, false, false, 0, false, true, false},
        {EEvent::Click, true, false, 0, false, false, true},
        {EEvent::Enter, true, true, 1, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "event " << static_cast<int>(c.mEvent) << " on menu " << c.mOnMenu);
        // The rows share one bubble and the menu click hides it, so it is made visible again
        // before each. The manager is new each time and starts with nothing hovered.
        mBubble.setVisible(true);
        CountingManager manager(&mBubble);
        SmartComponent* component = c.mOnMenu ? static_cast<SmartComponent*>(&menu) : &mTarget;
        manager.RegisterComponent(component, component);
        const juce::MouseEvent event = Ui::MouseEventFor(*component);
        switch (c.mEvent)
        {
        case EEvent::Enter:
            manager.onSmartComponentMouseEnter(component, event);
            break;
        case EEvent::Click:
            manager.onSmartComponentClicked(component, event);
            break;
        case EEvent::DoubleClick:
            manager.onSmartComponentDoubleClicked(component, event);
            break;
        case EEvent::Drag:
            manager.onSmartComponentMouseDrag(component, event);
            break;
        case EEvent::DragWhilePolling:
            // Puts the manager into polling by hand. A drag that comes then changes nothing,
            // whereas the same drag on an idle manager makes the component hovered.
            manager.timerCallback(); // polling, nothing hovered
            manager.onSmartComponentMouseDrag(component, event);
            break;
        case EEvent::Exit:
            // Entering first gives the exit something to leave; the list is then cleared, so that
            // only tooltips shown by the exit are counted.
            manager.onSmartComponentMouseEnter(component, event);
            manager.mShown.clear();
            manager.onSmartComponentMouseExit(component, event);
            break;
        case EEvent::Deleted:
            manager.onSmartComponentMouseEnter(component, event);
            manager.mShown.clear();
            manager.onSmartComponentDeleted(component);
            // A component that really went would not call its listeners
            // again; this one lives on, so it must forget the manager
            // before the manager goes at the end of the case.
            component->RemoveListener(&manager);
            break;
        }
        EXPECT_EQ(manager.GetHovered() == component, c.mHovered);
        EXPECT_EQ(manager.mShown.size(), c.mShown);
        EXPECT_EQ(manager.isTimerRunning(), c.mPolling);
        EXPECT_EQ(mBubble.isVisible(), c.mVisible);
        EXPECT_EQ(manager.GetRegistered().count(component), c.mRegistered ? 1u : 0u);
    }
}

TEST_F(Tooltips, AHoveredStrangerIsLoggedAndPollingGoesOn)
{
    // Has to exist before the event, or the message would go by unrecorded.
    LogCapture log("gui debug\n");
    CountingManager manager(&mBubble);
    SmartComponent stranger("Stranger");
    manager.onSmartComponentMouseEnter(&stranger, Ui::MouseEventFor(stranger));
    EXPECT_TRUE(manager.mShown.empty());
    EXPECT_TRUE(manager.isTimerRunning());
    EXPECT_TRUE(log.Contains("Component Stranger not found in map, should never happened")) << log.Text();
}

// One display, or none at all (a headless machine).
struct SOneDisplay : IDisplayInfo
{
    std::optional<SDisplay> mDisplay;
    // Ignores the point asked about. An empty optional, the default, plays the machine without a
    // display.
    std::optional<SDisplay> DisplayAt(juce::Point<int>) const override { return mDisplay; }
};

TEST(PopupBubble, PlacementBesideItsTarget)
{
    constexpr int kNo = TooltipComponent::kUnset;
    // An unset offset asks for automatic placement, 5 pixels from the target: 100 + 80 + 5 = 185.
    // From x 900 the bubble would end at 1045, beyond 1000, so it flips to 900 - 5 - 60 = 835.
    // From 855 it ends at exactly 1000, which still counts as room. The y is 112 - 15 = 97.
    const struct
    {
        const char* mWhat;
        juce::Rectangle<int> mTarget;
        juce::Point<int> mOffset;
        bool mDisplay;     // a 1000 x 800 display, else none
        bool mAlreadyLeft; // placed left by an earlier update
        float mScale;
        juce::Point<int> mTopLeft;
        bool mLeft;
    } cases[] = {
        // 60 x 30 bubble; centre y = 100 + 25 / 2 = 112.
        {"room on the right", {100, 100, 80, 25}, {kNo, kNo}, true, false, 1.0f, {185, 97}, false},
        {"no room: left flip", {900, 100, 80, 25}, {kNo, kNo}, true, false, 1.0f, {835, 97}, true},
        {"exactly fits", {855, 100, 80, 25}, {kNo, kNo}, true, false, 1.0f, {940, 97}, false},
        {"left stays left", {100, 100, 80, 25}, {kNo, kNo}, true, true, 1.0f, {35, 97}, true},
        {"headless: right side", {900, 100, 80, 25}, {kNo, kNo}, false, false, 1.0f, {985, 97}, false},
        {"offset times scale", {100, 100, 80, 25}, {10, -20}, true, false, 1.5f, {115, 70}, false},
        {"offset truncates", {100, 100, 80, 25}, {-3, 3}, true, false, 1.5f, {96, 104}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SOneDisplay displays;
        if (c.mDisplay)
        {
            displays.mDisplay = SDisplay{1.0f, {0, 0, 1000, 800}};
        }
        OpenGLRenderState state;
        state.SetResolutionScale(c.mScale);
        TooltipComponent popup("Message Manager_Popup");
        popup.SetRenderState(&state);
        popup.SetDisplayInfo(&displays);
        // Size, scale and display come before SetTarget, which places the popup at once from them.
        popup.setSize(60, 30);
        // A given offset is scaled and added to the target's top left corner: 100 + 10 * 1.5 =
        // 115. Fractions are cut toward zero, so -3 * 1.5 = -4.5 becomes -4 and x is 96, where
        // rounding down would give 95.
        popup.SetTarget(c.mTarget, c.mOffset);
        if (c.mAlreadyLeft)
        {
            // Must follow SetTarget, which chooses the side afresh. A later update keeps the left
            // side although the right has room, 100 - 5 - 60 = 35, so the popup does not jump
            // between sides.
            popup.SetPlacedLeft(true);
            popup.UpdatePosition();
        }
        EXPECT_EQ(popup.getPosition(), c.mTopLeft);
        EXPECT_EQ(popup.IsPlacedLeft(), c.mLeft);
        // A new target chooses the side again from the right.
        popup.SetTarget({100, 100, 80, 25}, {kNo, kNo});
        EXPECT_FALSE(popup.IsPlacedLeft());
    }
}

TEST(PopupBubble, ThePointerPointsAtTheTargetOnEitherSide)
{
    TooltipComponent popup("Popup");
    popup.setSize(90, 30);
    popup.SetPointer(30.0f);
    EXPECT_FLOAT_EQ(popup.GetPointerInset(), 10.0f);
    EXPECT_FLOAT_EQ(popup.GetPointerWidth(), 10.0f);
    popup.SetBgColour(juce::Colour(0xFF2050A0u));
    popup.SetRoundedCornersSize(4.5f);
    const juce::Colour fill(0xFF2050A0u);
    for (const bool left : {false, true})
    {
        SCOPED_TRACE(left ? "placed left: pointer on the right" : "placed right: pointer on the left");
        popup.SetPlacedLeft(left);
        const juce::Image image = Ui::Render(popup);
        // The columns mirror each other in the 90 pixel wide image: 89 - 5 = 84 and 89 - 2 = 87.
        // Column 5 is halfway into the 10 pixel pointer.
        const int tipSide = left ? 84 : 5;
        const int bodySide = left ? 2 : 87;
        // The pointer's tip at half height, nothing beside it near the edges.
        EXPECT_TRUE(Ui::Near(Ui::Pixel(image, tipSide, 15), fill)) << Ui::Hex(Ui::Pixel(image, tipSide, 15));
        // The pointer narrows toward its tip, so rows 3 and 27 are empty in a column where row 15
        // is filled.
        EXPECT_EQ(Ui::Pixel(image, tipSide, 3).getAlpha(), 0);
        EXPECT_EQ(Ui::Pixel(image, tipSide, 27).getAlpha(), 0);
        // The body fills the other side up to its rounded corners.
        EXPECT_TRUE(Ui::Near(Ui::Pixel(image, bodySide, 15), fill));
        EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 45, 2), fill));
        // Column 10 is where the body begins after the pointer, and 79 is its mirror.
        EXPECT_EQ(Ui::Pixel(image, left ? 79 : 10, 0).getAlpha(), 0) << "rounded corner";
    }
}

TEST_F(Tooltips, ThePopupOpensOnlyAfterItsDelay)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    auto display = widgets.Create<MessageManager>(
        R"(<messagemanager x="10" y="200" w="200" h="20" text-popup-active="1"/>)", "Message Manager",
        &MessageManager::Create);
    OpenGLRenderState state;
    display->SetRenderState(&state);
    mParent.addAndMakeVisible(display.get());
    display->UpdateAfterChildrenLoading();
    TooltipComponent& popup = display->GetPopup();
    EXPECT_EQ(popup.GetRenderState(), &state) << "the popup shares the manager's scale";
    // With no display there is no edge to run into, so the popup stays on the right wherever the
    // desktop puts the target.
    SOneDisplay headless;
    popup.SetDisplayInfo(&headless);

    TextTooltipManager manager(display.get());
    manager.RegisterComponent(&mTarget, &mTarget);
    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_TRUE(popup.isTimerRunning()) << "the 350 ms delay runs";
    EXPECT_FALSE(popup.isOnDesktop());
    EXPECT_EQ(popup.GetTargetBounds(), mTarget.getScreenBounds());
    manager.timerCallback();
    EXPECT_FALSE(popup.isOnDesktop()) << "still within the delay";

    // Ending the delay opens nothing by itself; the manager's next poll finds the delay over and
    // puts the popup on the desktop.
    popup.timerCallback(); // the delay is over
    EXPECT_FALSE(popup.isTimerRunning());
    manager.timerCallback();
    ASSERT_TRUE(popup.isOnDesktop());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetText(), "Chorus depth");
    const juce::Rectangle<int> target = mTarget.getScreenBounds();
    EXPECT_EQ(popup.getX(), target.getRight() + TooltipComponent::kGap);
    EXPECT_EQ(popup.getY(), target.getY() + target.getHeight() / 2 - popup.getHeight() / 2);
    EXPECT_FLOAT_EQ(popup.GetBubbleHeight(), static_cast<float>(popup.getHeight()));

    // Entering again restarts the delay; hiding stops it.
    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_TRUE(popup.isTimerRunning());
    // Leaving during the delay stops the timer, so the popup cannot open later for a target the
    // mouse has already left.
    manager.onSmartComponentMouseExit(&mTarget, Event());
    EXPECT_FALSE(popup.isTimerRunning());
    EXPECT_FALSE(popup.isOnDesktop());
}

} // namespace
