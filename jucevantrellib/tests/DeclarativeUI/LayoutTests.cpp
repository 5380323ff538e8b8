// Layouts and animated layouts built from descriptions: the after-build
// pass, resizes, visibility changes and timed movements with a set clock.
#include "BuilderFixture.h"

#include "DeclarativeUI/AnimatedLayout.h"
#include "DeclarativeUI/ComponentAnimator.h"
#include "DeclarativeUI/MultipleStepComponentAnimator.h"
#include "jucevantrellib/DeclarativeUI/Layout.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

namespace BuilderTest
{
namespace
{

struct SetClock : ISteadyClock
{
    int64_t mNow = 1000000000;
    int64_t NowNanoseconds() const override { return mNow; }
    void AdvanceMs(int64_t ms) { mNow += ms * 1000000; }
};

class LayoutFixture : public BuilderFixture
{
protected:
    void SetUp() override
    {
        BuilderFixture::SetUp();
        FactoryRegistry::Get().RegisterAction("layout", mRealLayout);
    }

    // A row "Row" of children (name, width) at height 30 and the actions.
    bool BuildRow(const std::vector<std::pair<std::string, int>>& children, const std::string& actions,
                  int rowWidth = 400, bool vertical = false, bool fresh = true)
    {
        if (fresh)
        {
            Fresh().SetBoundsChecking(false);
        }
        std::string components = "<components><smartcomponent title=\"Row\" x=\"0\" y=\"0\" w=\"" +
                                 std::to_string(vertical ? 40 : rowWidth) + "\" h=\"" +
                                 std::to_string(vertical ? rowWidth : 30) + "\">";
        for (const auto& [name, length] : children)
        {
            components += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"" +
                          std::to_string(vertical ? 40 : length) + "\" h=\"" +
                          std::to_string(vertical ? length : 30) + "\"/>";
        }
        components += "</smartcomponent></components>";
        return Build(components + "<actions>" + actions + "</actions>", "product_gui.xml", false);
    }

    std::vector<int> Xs(std::initializer_list<const char*> names) const
    {
        std::vector<int> out;
        for (const char* name : names)
        {
            out.push_back(Get(name)->getX());
        }
        return out;
    }
    std::vector<int> Widths(std::initializer_list<const char*> names) const
    {
        std::vector<int> out;
        for (const char* name : names)
        {
            out.push_back(Get(name)->getWidth());
        }
        return out;
    }
};

TEST_F(LayoutFixture, EmptyLayoutsEndOnePixelLongAndEmptyAcross)
{
    ASSERT_TRUE(BuildRow({}, R"(<layout title="L" component="Row" horizontal="1"/>)"))
        << mBuilder->GetLastError();
    EXPECT_EQ(Get("Row")->getBounds().getWidth(), 1);
    EXPECT_EQ(Get("Row")->getHeight(), 0);
    ASSERT_TRUE(BuildRow({}, R"(<layout title="L" component="Row"/>)", 400, true))
        << mBuilder->GetLastError();
    EXPECT_EQ(Get("Row")->getWidth(), 0);
    EXPECT_EQ(Get("Row")->getHeight(), 1);
}

TEST_F(LayoutFixture, RowFollowsItemsAndSharesContainerLengthWithRoundingCarried)
{
    ASSERT_TRUE(BuildRow({{"A", 100}, {"B", 100}, {"C", 100}},
                         R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A"/>
                            <smartcomponent title="B"/><smartcomponent title="C"/></layout>)"))
        << mBuilder->GetLastError();
    EXPECT_EQ(Get("Row")->getWidth(), 300);
    EXPECT_EQ(Xs({"A", "B", "C"}), (std::vector<int>{0, 100, 200}));
    Get("Row")->setSize(301, 30);
    EXPECT_EQ(Widths({"A", "B", "C"}), (std::vector<int>{100, 101, 100}));
    EXPECT_EQ(Xs({"A", "B", "C"}), (std::vector<int>{0, 100, 201}));
    EXPECT_EQ(Get("Row")->getWidth(), 301);

    // Hiding shrinks the row before the component disappears.
    Get("B")->setVisible(false);
    EXPECT_EQ(Get("Row")->getWidth(), 200);
    EXPECT_EQ(Xs({"A", "C"}), (std::vector<int>{0, 100}));
    EXPECT_FALSE(Get("B")->isVisible());
}

TEST_F(LayoutFixture, FixedWidthRowDistributesByLengthsMaximaAndWeights)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::string, int>> children;
        const char* items;
        int resizeTo;
        std::vector<int> widths;
        std::vector<int> xs;
    };
    const std::vector<Case> cases = {
        {"proportions follow a resize",
         {{"A", 100}, {"B", 300}},
         R"(<smartcomponent title="A"/><smartcomponent title="B"/>)",
         800,
         {200, 600},
         {0, 200}},
        {"a maximum's surplus goes to the next item",
         {{"A", 100}, {"B", 100}},
         R"(<smartcomponent title="A" max-length="50"/><smartcomponent title="B"/>)",
         200,
         {50, 150},
         {0, 50}},
        {"after the last item the surplus is lost",
         {{"A", 100}, {"B", 100}},
         R"(<smartcomponent title="A"/><smartcomponent title="B" max-length="50"/>)",
         200,
         {100, 50},
         {0, 100}},
        {"an invisible item sits at the next visible place",
         {{"A", 100}, {"H", 100}, {"C", 100}},
         R"(<smartcomponent title="A"/><smartcomponent title="H"/><smartcomponent title="C"/>)",
         300,
         {150, -1, 150},
         {0, 150, 150}},
    };
    for (const Case& c : cases)
    {
        const std::string actions =
            std::string(R"(<layout title="L" component="Row" horizontal="1" fixed-width="1">)") + c.items +
            "</layout>";
        ASSERT_TRUE(BuildRow(c.children, actions, 200)) << c.label << mBuilder->GetLastError();
        if (SmartComponent* hidden = mBuilder->GetComponent("H"))
        {
            hidden->setVisible(false);
        }
        Get("Row")->setSize(c.resizeTo, 30);
        std::vector<int> widths;
        std::vector<int> xs;
        for (const auto& child : c.children)
        {
            widths.push_back(child.first == "H" ? -1 : Get(child.first)->getWidth());
            xs.push_back(Get(child.first)->getX());
        }
        EXPECT_EQ(widths, c.widths) << c.label;
        EXPECT_EQ(xs, c.xs) << c.label;
        EXPECT_EQ(dynamic_cast<Layout*>(mBuilder->GetAction("L"))->GetFixedWidth(), c.resizeTo) << c.label;
    }
}

TEST_F(LayoutFixture, ZeroLengthItemsStayEmpty)
{
    ASSERT_TRUE(BuildRow({{"A", 10}, {"B", 10}},
                         R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A"/>
                            <smartcomponent title="B"/></layout>)"))
        << mBuilder->GetLastError();
    Get("A")->setSize(0, 30);
    Get("B")->setSize(0, 30);
    Get("Row")->setSize(400, 30);
    EXPECT_EQ(Widths({"A", "B"}), (std::vector<int>{0, 0}));
}

TEST_F(LayoutFixture, FlexibleLengthsBecomeWeightsWhenFixedItemsTakeEverything)
{
    ASSERT_TRUE(BuildRow(
        {{"F", 100}, {"A", 50}, {"B", 150}},
        R"(<layout title="L" component="Row" horizontal="1" fixed-width="1"><smartcomponent title="F" fixed-length="1"/>
                            <smartcomponent title="A"/><smartcomponent title="B"/></layout>)",
        100))
        << mBuilder->GetLastError();
    auto* layout = dynamic_cast<Layout*>(mBuilder->GetAction("L"));
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->GetItems()[1].mLength, 0.25f);
    EXPECT_FLOAT_EQ(layout->GetItems()[2].mLength, 0.75f);
    Get("Row")->setSize(300, 30);
    EXPECT_EQ(Widths({"F", "A", "B"}), (std::vector<int>{100, 50, 150}));
    EXPECT_EQ(Xs({"F", "A", "B"}), (std::vector<int>{0, 100, 150}));
}

TEST_F(LayoutFixture, ItemResizedInFixedRowTakesFromTheOthers)
{
    ASSERT_TRUE(BuildRow(
        {{"A", 100}, {"B", 100}, {"C", 200}},
        R"(<layout title="L" component="Row" horizontal="1" fixed-width="1"><smartcomponent title="A"/>
                            <smartcomponent title="B"/><smartcomponent title="C"/></layout>)"))
        << mBuilder->GetLastError();
    // Above the total minus 1 it gets the total minus 1.
    Get("A")->setSize(1000, 30);
    auto* layout = dynamic_cast<Layout*>(mBuilder->GetAction("L"));
    float total = 0.0f;
    for (const LayoutItem& item : layout->GetItems())
    {
        total += item.mLength;
    }
    EXPECT_NEAR(layout->GetItems()[0].mLength, 399.0f, 1e-3);
    EXPECT_NEAR(total, 400.0f, 1e-3);
    EXPECT_NEAR(layout->GetItems()[2].mLength / layout->GetItems()[1].mLength, 2.0f, 1e-3);
}

TEST_F(LayoutFixture, ResizeEndAndBadIndicesAndHostedLayout)
{
    ASSERT_TRUE(BuildRow({{"A", 100}, {"B", 100}},
                         R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A"/>
                            <smartcomponent title="B"/></layout>)"))
        << mBuilder->GetLastError();
    Slots& slots = *dynamic_cast<Slots*>(mBuilder->GetAction("L"));
    SFunctionInfo info;
    ASSERT_TRUE(slots.GetSlot("resize-end", info));
    auto call = boost::any_cast<std::function<void(int)>>(info.mFunction);
    for (int index : {-5, 0, 1, 2, 1000})
    {
        Get("A")->setBounds(7, 3, 100, 30);
        call(index);
        EXPECT_EQ(Get("A")->getX(), index == 0 || index == 1 ? 0 : 7) << index;
    }

    Fresh().SetHosted(true);
    ASSERT_TRUE(BuildRow({{"A", 100}},
                         R"(<layout title="L" component="Row" horizontal="1" ignore-if-hosted="1">
                         <smartcomponent title="A"/></layout>)",
                         400, false, false))
        << mBuilder->GetLastError();
    EXPECT_EQ(dynamic_cast<Layout*>(mBuilder->GetAction("L"))->GetContainer(), nullptr);
    EXPECT_TRUE(dynamic_cast<Slots*>(mBuilder->GetAction("L"))->HasSlot("resizelayout"));
    EXPECT_EQ(Get("Row")->getWidth(), 400);
}

TEST_F(LayoutFixture, RefusedDescriptionsGiveTheirTexts)
{
    struct Case
    {
        const char* actions;
        bool vertical;
        const char* text;
    };
    const std::vector<Case> cases = {
        {R"(<layout title="L" component="Nope"/>)", false, "The layout component Nope has not been found."},
        {R"(<layout title="L" component="Row" tabbed-group="Nope"/>)", false,
         "The layout component Nope has not been found."},
        {R"(<layout title="L" component="Row"><label title="A"/></layout>)", false,
         "[LAYOUT] Unknown node label"},
        {R"(<layout title="L" component="Row"><smartcomponent/></layout>)", false,
         "Attribute (title) required not defined"},
        {R"(<layout title="L" component="Row"><smartcomponent title="Zed"/></layout>)", false,
         "The layout child component Zed has not been found. Must be a DIRECT child of layout component Row"},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" fixed-width="1"/></layout>)", true,
         "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height."},
        {R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" fixed-height="1"/></layout>)",
         false,
         "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height."},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" min-width="3"/></layout>)", true,
         "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
         "min-width or min-height."},
        {R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" min-height="3"/></layout>)",
         false,
         "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of "
         "min-width or min-height."},
        {R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" min-length="3" keep-ratio="1"/></layout>)",
         false, "Layout item  A: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<animated-layout title="L" component="Row" horizontal="1"><group><smartcomponent title="A"/></group></animated-layout>)",
         false, "[LAYOUT] Unknown node group"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildRow({{"A", 10}}, c.actions, 400, c.vertical)) << c.actions;
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), c.text) << c.actions;
    }
}

class AnimatedLayoutFixture : public LayoutFixture
{
protected:
    AnimatedLayout& Build3(const std::string& timing = R"(time-ms="500" nb-step="10")")
    {
        EXPECT_TRUE(
            BuildRow({{"A", 100}, {"B", 100}, {"C", 100}},
                     R"(<animated-layout title="L" component="Row" horizontal="1"><smartcomponent title="A"/>
                            <smartcomponent title="B"/><smartcomponent title="C" )" +
                         timing + "/></animated-layout>"))
            << mBuilder->GetLastError();
        auto& layout = *dynamic_cast<AnimatedLayout*>(mBuilder->GetAction("L"));
        layout.SetClock(mClock);
        return layout;
    }
    SetClock mClock;
};

TEST_F(AnimatedLayoutFixture, HidingMovesTheRestOverTimeAndShrinksTheRowOnArrival)
{
    AnimatedLayout& layout = Build3();
    EXPECT_EQ(Xs({"A", "B", "C"}), (std::vector<int>{0, 100, 200}));
    Get("B")->setVisible(false);
    ASSERT_EQ(layout.GetMovements().size(), 1u);
    EXPECT_EQ(Get("Row")->getWidth(), 300) << "a shrink waits";
    EXPECT_EQ(layout.GetPendingSize(), juce::Point<int>(200, 30));
    layout.timerCallback();
    EXPECT_EQ(Get("C")->getX(), 200);
    EXPECT_EQ(layout.getTimerInterval(), 50);
    mClock.AdvanceMs(250);
    layout.timerCallback();
    EXPECT_EQ(Get("C")->getX(), 150);
    mClock.AdvanceMs(251);
    layout.timerCallback();
    EXPECT_EQ(Get("C")->getX(), 100);
    EXPECT_EQ(Get("Row")->getWidth(), 200);
    EXPECT_TRUE(layout.GetMovements().empty());
    EXPECT_FALSE(layout.isTimerRunning());

    // Growth happens at once; the first item never moves.
    Get("B")->setVisible(true);
    EXPECT_EQ(Get("Row")->getWidth(), 300);
    ASSERT_FALSE(layout.GetMovements().empty());
    for (const ComponentMove& move : layout.GetMovements())
    {
        EXPECT_EQ(move.mItemIndex, 2);
    }
    layout.timerCallback();
    mClock.AdvanceMs(100);
    const size_t running = layout.GetMovements().size();
    Get("A")->setSize(50, 30);
    // A new target while moving adds a movement.
    layout.ResizeLayout(Get("A"));
    EXPECT_GT(layout.GetMovements().size(), running);
    EXPECT_EQ(Get("A")->getX(), 0);
    // New movements start from where they are at their first tick.
    layout.timerCallback();
    mClock.AdvanceMs(1000);
    layout.timerCallback();
    EXPECT_EQ(Xs({"A", "B", "C"}), (std::vector<int>{0, 50, 150}));
}

TEST_F(AnimatedLayoutFixture, ZeroDurationArrivesAtTheFirstTickWithAOneMillisecondPeriod)
{
    for (const char* timing :
         {R"(time-ms="0" nb-step="10")", R"(time-ms="50" nb-step="0")", R"(time-ms="x" nb-step="-3")"})
    {
        AnimatedLayout& layout = Build3(timing);
        Get("B")->setVisible(false);
        layout.timerCallback();
        EXPECT_GE(layout.getTimerInterval(), 0) << timing;
        if (layout.GetDuration() <= 0)
        {
            EXPECT_EQ(Get("C")->getX(), 100) << timing;
            EXPECT_TRUE(layout.GetMovements().empty()) << timing;
        }
        else
        {
            EXPECT_EQ(layout.getTimerInterval(), 50) << timing;
        }
        EXPECT_GE(MoveRunner::Period(layout.GetDuration(), layout.GetStepCount()), 1) << timing;
    }
}

TEST_F(AnimatedLayoutFixture, TabbedGroupKeepsThePageShownUntilTheMovementsEnd)
{
    ASSERT_TRUE(Build(R"(<components><smartcomponent title="Row" x="0" y="0" w="300" h="30">
            <smartcomponent title="P0" x="0" y="0" w="100" h="30"/><smartcomponent title="P1" x="100" y="0" w="100" h="30"/>
            <smartcomponent title="P2" x="200" y="0" w="100" h="30"/></smartcomponent>
            <button title="T0"/><button title="T1"/></components>
        <actions><tabbed_group title="G"><controller control="T0" component="P0"/><controller control="T1" component="P1"/>
            <default idx="0"/></tabbed_group>
        <animated-layout title="L" component="Row" horizontal="1" tabbed-group="G"><smartcomponent title="P0"/>
            <smartcomponent title="P1"/><smartcomponent title="P2" time-ms="100" nb-step="4"/></animated-layout></actions>)"))
        << mBuilder->GetLastError();
    auto& layout = *dynamic_cast<AnimatedLayout*>(mBuilder->GetAction("L"));
    layout.SetClock(mClock);
    auto* group = dynamic_cast<TabbedGroup*>(mBuilder->GetAction("G"));
    group->SetActive(1, false);
    EXPECT_TRUE(Get("P0")->isVisible()) << "hidden only when the movements end";
    EXPECT_FALSE(Get("P0")->GetRequestedVisibility());
    ASSERT_FALSE(layout.GetMovements().empty());
    layout.timerCallback();
    mClock.AdvanceMs(101);
    layout.timerCallback();
    EXPECT_FALSE(Get("P0")->isVisible());
    EXPECT_TRUE(Get("P1")->isVisible());
    EXPECT_EQ(Get("P1")->getX(), 0);
}

class ComponentAnimatorFixture : public AnimatedLayoutFixture
{
protected:
    ComponentAnimator& BuildAnimator()
    {
        EXPECT_TRUE(BuildRow({{"A", 50}, {"B", 50}},
                             R"(<component-animator title="L" component="Row" horizontal="1" fixed-width="1">
                                <smartcomponent title="A" time-ms="100" nb-step="4" initial-pos-x="0" initial-pos-y="0"
                                    final-pos-x="0.5" final-pos-y="0"/><smartcomponent title="B"/></component-animator>)"))
            << mBuilder->GetLastError();
        auto& animator = *dynamic_cast<ComponentAnimator*>(mBuilder->GetAction("L"));
        animator.SetClock(mClock);
        return animator;
    }
    void Tick(ComponentAnimator& animator, int64_t ms)
    {
        mClock.AdvanceMs(ms);
        animator.timerCallback();
    }
};

TEST_F(ComponentAnimatorFixture, AnimateGoesBetweenInitialAndFinalAndTurnsAround)
{
    ComponentAnimator& animator = BuildAnimator();
    SmartComponent& a = *Get("A");
    a.setTopLeftPosition(4, 0);
    Get("B")->setTopLeftPosition(300, 0);
    SFunctionInfo info;
    ASSERT_TRUE(animator.GetSlot("animate", info));
    auto animate = boost::any_cast<std::function<void()>>(info.mFunction);
    animate();
    Tick(animator, 0);
    EXPECT_EQ(a.getX(), 0) << "within 10 px of the initial place: from there";
    Tick(animator, 50);
    EXPECT_EQ(a.getX(), 100);
    EXPECT_EQ(Get("B")->getX(), 175) << "an item without places goes to its row place";
    // Turned around: back from where it is, in the time it travelled.
    animate();
    Tick(animator, 10);
    EXPECT_EQ(a.getX(), 80);
    Tick(animator, 41);
    EXPECT_EQ(a.getX(), 0);
    EXPECT_EQ(Get("B")->getX(), 300) << "every running movement turns around";
    EXPECT_TRUE(animator.GetMovements().empty());

    animate();
    Tick(animator, 0);
    Tick(animator, 101);
    EXPECT_EQ(a.getX(), 200);
    animate();
    Tick(animator, 0);
    Tick(animator, 101);
    EXPECT_EQ(a.getX(), 0) << "a second animate moves it back";

    // Far from both places it jumps to the final one and goes back.
    a.setTopLeftPosition(60, 0);
    animate();
    Tick(animator, 0);
    EXPECT_EQ(a.getX(), 200);
    Tick(animator, 101);
    EXPECT_EQ(a.getX(), 0);
}

TEST_F(ComponentAnimatorFixture, ZeroDurationArrivesAtOnceAndMacroChildrenAreRefused)
{
    EXPECT_TRUE(
        BuildRow({{"A", 50}}, R"(<component-animator title="L" component="Row" horizontal="1" fixed-width="1">
                                <smartcomponent title="A" time-ms="0" nb-step="0" final-pos-x="0.5"/></component-animator>)"))
        << mBuilder->GetLastError();
    auto& animator = *dynamic_cast<ComponentAnimator*>(mBuilder->GetAction("L"));
    animator.SetClock(mClock);
    SFunctionInfo info;
    ASSERT_TRUE(animator.GetSlot("animate", info));
    boost::any_cast<std::function<void()>>(info.mFunction)();
    animator.timerCallback();
    EXPECT_EQ(Get("A")->getX(), 200);
    EXPECT_TRUE(animator.GetMovements().empty());

    EXPECT_FALSE(BuildRow({{"A", 50}}, R"(<component-animator title="L" component="Row" horizontal="1">
                                <group><smartcomponent title="A"/></group></component-animator>)"));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), "[ComponentAnimator] Unknown node group");
}

// The multiple-step animator over the fake parameter model: a root of
// 400 x 200 and one component with two steps (right, then down).
class MultipleStepFixture : public LayoutFixture
{
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        mRootComponent.setSize(400, 200);
        mMover = new SmartComponent("Mover");
        mRootComponent.addAndMakeVisible(mMover);
        mRootComponent.AddChild(mMover);
        mMover->setBounds(0, 0, 40, 20);
        mDisableId = mModel.Add(1, "Anim_Disable").mId;
        mPositionId = mModel.Add(2, "Anim_Position", {}, 0.4f).mId;
    }

    std::unique_ptr<MultipleStepComponentAnimator> Make(bool oneWay = false)
    {
        auto animator = std::make_unique<MultipleStepComponentAnimator>(
            "M", &mRootComponent, &mModel, std::vector<uint32_t>{mDisableId, mPositionId},
            std::vector<std::string>{"Anim_Disable", "Anim_Position"});
        animator->SetClock(mClock);
        animator->SetOneWay(oneWay);
        AnimationStep right;
        right.mInitialW = right.mFinalW = 0.1f;
        right.mInitialH = right.mFinalH = 0.1f;
        right.mFinalX = 0.5f;
        right.mDuration = 100.0f;
        right.mDrawAsImage = false;
        AnimationStep down = right;
        down.mInitialX = 0.5f;
        down.mFinalY = 0.5f;
        animator->AddStep(mMover, right);
        animator->AddStep(mMover, down);
        for (const char* signal : {"mscompanim_isrunning", "mscompanim_direction"})
        {
            SignalConnector(animator.get(), &mProbe).Connect(signal, "Hear");
        }
        return animator;
    }

    void SetPosition(MultipleStepComponentAnimator& animator, float value)
    {
        mModel.Find(mPositionId)->mValue = value;
        animator.UpdateViewFromModel(mPositionId);
    }
    void Tick(MultipleStepComponentAnimator& animator, int64_t ms)
    {
        mClock.AdvanceMs(ms);
        animator.timerCallback();
    }

    SmartComponent mRootComponent{"Root"};
    SmartComponent* mMover = nullptr;
    uint32_t mDisableId = 0;
    uint32_t mPositionId = 0;
    SetClock mClock;
    ProbeAction mProbe{"Probe"};
};

TEST_F(MultipleStepFixture, PositionParameterChoosesTheDirection)
{
    auto animator = Make();
    EXPECT_EQ(animator->GetDisableParameter(), static_cast<int32_t>(mDisableId));
    EXPECT_EQ(animator->GetPositionParameter(), static_cast<int32_t>(mPositionId));
    animator->InitAfterAllGUILoaded();
    EXPECT_EQ(mMover->getBounds(), juce::Rectangle<int>(0, 0, 40, 20))
        << "the initial rectangle of the first step";
    // direction 0, then running 0 (the end while disabled).
    EXPECT_EQ(mProbe.mHeard, (std::vector<int>{0, 0}));
    mProbe.mHeard.clear();

    SetPosition(*animator, 0.6f);
    EXPECT_EQ(mProbe.mHeard, (std::vector<int>{1, 1})) << "direction 1, then the first step";
    Tick(*animator, 50);
    EXPECT_EQ(mMover->getX(), 100);
    SetPosition(*animator, 0.7f);
    EXPECT_EQ(mMover->getX(), 100) << "same direction: nothing";
    Tick(*animator, 51);
    EXPECT_EQ(mMover->getX(), 200);
    Tick(*animator, 0);
    Tick(*animator, 101);
    EXPECT_EQ(mMover->getBounds(), juce::Rectangle<int>(200, 100, 40, 20));
    EXPECT_TRUE(animator->GetRunning().empty());

    SetPosition(*animator, 0.3f);
    Tick(*animator, 101);
    EXPECT_EQ(mMover->getY(), 0) << "backward from the last step";
    Tick(*animator, 0);
    Tick(*animator, 101);
    EXPECT_EQ(mMover->getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
}

TEST_F(MultipleStepFixture, SlotsTurnAroundAndDisabledJumps)
{
    auto animator = Make();
    SFunctionInfo info;
    ASSERT_TRUE(animator->GetSlot("animate", info));
    auto animate = boost::any_cast<std::function<void(int)>>(info.mFunction);
    animate(5);
    EXPECT_EQ(animator->GetRunning().at(mMover).mDirection, 1);
    Tick(*animator, 60);
    EXPECT_EQ(mMover->getX(), 120);
    animate(1);
    EXPECT_EQ(animator->GetRunning().at(mMover).mDirection, 0) << "a second start turns the step around";
    Tick(*animator, 61);
    EXPECT_EQ(mMover->getX(), 0);

    // A negative start marks every component arrived at once.
    animator->StartAll(-1);
    EXPECT_TRUE(animator->GetRunning().empty());
    EXPECT_EQ(mMover->getX(), 0);
    mModel.Find(mDisableId)->mValue = 1.0f;
    animator->UpdateViewFromModel(mDisableId);
    EXPECT_TRUE(animator->IsDisabled());
    animate(1);
    EXPECT_EQ(mMover->getBounds(), juce::Rectangle<int>(200, 100, 40, 20))
        << "the last step's final rectangle";
    animate(0);
    EXPECT_EQ(mMover->getBounds(), juce::Rectangle<int>(0, 0, 40, 20))
        << "the first step's initial rectangle";

    auto oneWay = Make(true);
    mMover->setBounds(200, 100, 40, 20);
    oneWay->StartAll(0);
    EXPECT_TRUE(oneWay->GetRunning().empty());
    EXPECT_EQ(mMover->getX(), 200);
}

} // namespace
} // namespace BuilderTest
