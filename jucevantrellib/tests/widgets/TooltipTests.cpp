#include "widgets/IHidesTooltipOnClick.h"
#include "widgets/MessageManager.h"
#include "widgets/TextTooltipManager.h"
#include "widgets/Tooltip.h"

#include "../TestLog.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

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
    EXPECT_EQ(w, static_cast<int>(mBubble.GetLayout().getWidth()) + 16);
    EXPECT_EQ(h, static_cast<int>(mBubble.GetLayout().getHeight()) + 16);

    manager.onSmartComponentMouseExit(&mTarget, Event());
    EXPECT_EQ(manager.GetHovered(), nullptr);
    EXPECT_FALSE(manager.isTimerRunning());
    EXPECT_EQ(mBubble.GetHideTimeMs(), 1050);
    EXPECT_TRUE(mBubble.isTimerRunning());
    // Not yet: the tick before the hide time keeps the bubble.
    mClock.mMs = 1040;
    mBubble.timerCallback();
    EXPECT_TRUE(mBubble.isVisible());
    // A press on the bubble cancels the fade.
    mBubble.mouseDown(Ui::MouseEventFor(mBubble));
    EXPECT_EQ(mBubble.GetHideTimeMs(), 0);
    mClock.mMs = 5000;
    mBubble.timerCallback();
    EXPECT_TRUE(mBubble.isVisible());
    // Hidden again: the first tick after 50 ms fades it out.
    manager.Hide(50);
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
    manager.onSmartComponentMouseEnter(&stranger, Ui::MouseEventFor(stranger));
    EXPECT_FALSE(display->IsPopupAllowed()) << "an unregistered component asks for no popup";
    manager.onSmartComponentMouseEnter(&mTarget, Event());
    EXPECT_TRUE(display->IsPopupAllowed());
    EXPECT_EQ(display->GetNotificationLabel().GetText(), "Chorus depth");
    EXPECT_TRUE(display->GetNotificationLabel().isVisible());
    EXPECT_EQ(display->GetPopup().GetText(), "Chorus depth");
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
    void ShowTooltip(SmartComponent* source) override { mShown.push_back(source); }
    std::vector<SmartComponent*> mShown;
};

// A component whose click opens a menu of its own.
class MenuOpener : public SmartComponent, public IHidesTooltipOnClick
{
public:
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
        SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(c.mEvent) << " on menu " << c.mOnMenu);
        mBubble.setVisible(true);
        CountingManager manager(&mBubble);
        SmartComponent* component = c.mOnMenu ? static_cast<SmartComponent*>(&menu) : &mTarget;
        manager.RegisterComponent(component, component);
        const juce::MouseEvent event = Ui::MouseEventFor(*component);
        switch (c.mEvent)
        {
            case EEvent::Enter: manager.onSmartComponentMouseEnter(component, event); break;
            case EEvent::Click: manager.onSmartComponentClicked(component, event); break;
            case EEvent::DoubleClick: manager.onSmartComponentDoubleClicked(component, event); break;
            case EEvent::Drag: manager.onSmartComponentMouseDrag(component, event); break;
            case EEvent::DragWhilePolling:
                manager.timerCallback(); // polling, nothing hovered
                manager.onSmartComponentMouseDrag(component, event);
                break;
            case EEvent::Exit:
                manager.onSmartComponentMouseEnter(component, event);
                manager.mShown.clear();
                manager.onSmartComponentMouseExit(component, event);
                break;
            case EEvent::Deleted:
                manager.onSmartComponentMouseEnter(component, event);
                manager.mShown.clear();
                manager.onSmartComponentDeleted(component);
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
    LogCapture log("gui debug\n");
    CountingManager manager(&mBubble);
    SmartComponent stranger("Stranger");
    manager.onSmartComponentMouseEnter(&stranger, Ui::MouseEventFor(stranger));
    EXPECT_TRUE(manager.mShown.empty());
    EXPECT_TRUE(manager.isTimerRunning());
    EXPECT_TRUE(log.Contains("Component Stranger not found in map, should never happened")) << log.Text();
}

} // namespace
