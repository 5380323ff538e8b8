/*
 * Tests groups that resize a base or slide when the page changes, and a corner handle that resizes
 * its parent. GroupFixture holds a fake parameter model and a snippet with four buttons and four
 * pages. A test builds a group from XML, drives it through SetActive, a click or a model write,
 * then reads sizes, visibility and signals back from the components. Pages and base outlive a
 * group, so DestroyActions has to clear it before the next one is set up. Slides are stepped by
 * calling timerCallback by hand, which keeps the results independent of the clock.
 */
#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/BlurableComponent.h"
#include "widgets/ResizableCornerComponent.h"
#include "widgets/ResizableTabbedGroup.h"
#include "widgets/SlidingTabbedGroup.h"

#include "../TestLog.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::IDisplayInfo;
using Vantrel::JuceVantrelLib::DeclarativeUI::OpenGLRenderState;
using Vantrel::JuceVantrelLib::DeclarativeUI::SDisplay;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;

// Pairs each button with the page of the same number: Controllers(2) gives B0 with P0 and B1 with
// P1, names the fixture must have registered. extra follows the controllers inside the same group
// element, as the default child that binds a parameter does.
std::string Controllers(int count, const std::string& extra = "")
{
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        out +=
            "<controller control=\"B" + std::to_string(i) + "\" component=\"P" + std::to_string(i) + "\"/>";
    }
    return out + extra;
}

// Four buttons, four pages of the given kind and a base component.
template <typename Page> class GroupFixture : public ::testing::Test
{
protected:
    // Adds parameters and components before any XML is built, since the XML refers to them by
    // name. The pages differ in size, so a wrong page shows up in the numbers: P0 is 200 x 300, P1
    // 210 x 400, P2 220 x 500, P3 230 x 600.
    GroupFixture()
    {
        // Four items spread evenly over 0 to 1, so page i is selected by writing i / 3: 1/3 is P1
        // and 1.0 is P3.
        mModel.Add(1, "Page", {"one", "two", "three", "four"});
        mModel.Add(2, "Switch", {"off", "on"});
        for (int i = 0; i < 4; ++i)
        {
            mButtons.push_back(&mSnippet.Add<Button>("B" + std::to_string(i)));
            mButtons.back()->setBounds(0, 0, 20, 20);
            mPages.push_back(&mSnippet.Add<Page>("P" + std::to_string(i)));
            mPages.back()->setBounds(0, 0, 200 + 10 * i, 300 + 100 * i);
        }
        mOff = &mSnippet.Add<SmartComponent>("Off");
        mOff->setBounds(0, 0, 150, 100);
        mBase = &mSnippet.Add<SmartComponent>("Base");
        mBase->setBounds(5, 5, 500, 100);
    }

    // Looks the group up by the title G, so the XML passed in has to use that title. A failed
    // build gives nullptr, with the reason in mSnippet.Error().
    template <typename Group> Group* Build(const std::string& xml)
    {
        return mSnippet.Build("<actions>" + xml + "</actions>") ? mSnippet.Action<Group>("G") : nullptr;
    }

    // Must stay above mSnippet, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    Ui::FakeParamModel mModel;
    Ui::ActionsSnippet mSnippet{mModel};
    std::vector<Button*> mButtons;
    std::vector<Page*> mPages;
    SmartComponent* mOff = nullptr;
    SmartComponent* mBase = nullptr;
};

using ResizableGroup = GroupFixture<SmartComponent>;

TEST_F(ResizableGroup, TheBaseFollowsThePageShown)
{
    // The base takes the page's size plus a margin on the axes that resize-flags names: 1 the
    // width, 2 the height, 3 both. With 3, P1 at 210 x 400 and margins of 10 and 20 + 20 give 220
    // x 440. Without flags the height alone follows, with margin 0, so P3 gives 500 x 600. A base
    // name that matches nothing still builds, and Base keeps its 500 x 100.
    const struct
    {
        const char* attributes;
        int page;
        int width, height;
    } rows[] = {
        {R"(base-component="Base" resize-flags="2" base-h="40")", 0, 500, 340},
        {R"(base-component="Base" resize-flags="2" base-h="40")", 1, 500, 440},
        {R"(base-component="Base" resize-flags="3" base-w="10" base-h="20 + 20")", 1, 220, 440},
        {R"(base-component="Base" resize-flags="1" base-w="10")", 2, 230, 100},
        {R"(base-component="Base")", 3, 500, 600},
        {R"(base-component="Elsewhere" base-h="40")", 2, 500, 100},
    };
    for (const auto& row : rows)
    {
        // The old group goes first so that it cannot react to the reset. Every row then starts
        // from 500 x 100, which shows whether an axis was left alone.
        mSnippet.DestroyActions();
        mBase->setSize(500, 100);
        auto* group =
            Build<ResizableTabbedGroup>(std::string(R"(<resizable_tabbed_group title="G" )") +
                                        row.attributes + ">" + Controllers(4) + "</resizable_tabbed_group>");
        ASSERT_NE(group, nullptr) << mSnippet.Error();
        group->SetActive(row.page, false);
        EXPECT_EQ(mBase->getWidth(), row.width) << row.attributes << " page " << row.page;
        EXPECT_EQ(mBase->getHeight(), row.height) << row.attributes << " page " << row.page;
        EXPECT_EQ(mBase->getPosition(), juce::Point<int>(5, 5));
        EXPECT_TRUE(mPages[static_cast<size_t>(row.page)]->isVisible());
    }
    // The page shown grows, the base with it; a hidden page changes nothing.
    mSnippet.DestroyActions();
    auto* group = Build<ResizableTabbedGroup>(
        R"(<resizable_tabbed_group title="G" base-component="Base" base-h="40">)" + Controllers(4) +
        "</resizable_tabbed_group>");
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    group->SetActive(0, false);
    // P0 grows from 300 to 500 without a page change, so the base reaches 500 + 40 = 540 only if
    // the group listens to its pages.
    mPages[0]->setSize(200, 500);
    EXPECT_EQ(mBase->getHeight(), 540);
    mPages[2]->setSize(200, 900);
    EXPECT_EQ(mBase->getHeight(), 540);
    EXPECT_EQ(group->GetCurrentPage(), mPages[0]);
    // A click selects through the plain switch; the base follows it too.
    mButtons[3]->mouseDown(Ui::MouseEventAt(*mButtons[3], 1, 1, Ui::LeftButton()));
    mButtons[3]->mouseUp(Ui::MouseEventAt(*mButtons[3], 1, 1, Ui::LeftButton()));
    EXPECT_TRUE(mPages[3]->isVisible());
    EXPECT_EQ(mBase->getHeight(), 640);
    // Set in code: margins of 0 take the base's own size, and the group
    // listens to the base (which is no page: its resizes change nothing).
    group->SetBaseComponent(mBase, 0, 15);
    EXPECT_EQ(group->GetBaseWidth(), 500);
    EXPECT_EQ(group->GetBaseHeight(), 15);
    EXPECT_EQ(mBase->GetListeners().count(group), 1u);
    // A height of 105, which is 90 plus the margin of 15, would mean that the group had taken its
    // base for a page.
    mBase->setSize(480, 90);
    EXPECT_EQ(mBase->getHeight(), 90);
    // The base going away leaves the group working.
    mSnippet.Delete("Base");
    mBase = nullptr;
    // By now the group must have let go of the deleted base, or this page change would resize a
    // component that is gone.
    group->SetActive(1, false);
    EXPECT_TRUE(mPages[1]->isVisible());
}

// A single controller makes the group a toggle: page 1 is on and shows P0, page 0 is off and shows
// component_off, if there is one. The second half selects through a parameter instead of
// SetActive.
TEST_F(ResizableGroup, SingleToggleAndParameter)
{
    for (const bool withOff : {true, false})
    {
        mSnippet.DestroyActions();
        // Resized after the previous group is gone, since a live one could resize the base along
        // with it. On then gives 200 + 30 = 230.
        mPages[0]->setSize(200, 200);
        auto* group = Build<ResizableTabbedGroup>(
            std::string(R"(<resizable_tabbed_group title="G" base-component="Base" base-h="30">)") +
            (withOff ? R"(<controller control="B0" component="P0" component_off="Off"/>)"
                     : R"(<controller control="B0" component="P0"/>)") +
            "</resizable_tabbed_group>");
        ASSERT_NE(group, nullptr) << mSnippet.Error();
        group->SetActive(1, false);
        EXPECT_EQ(mBase->getHeight(), 230) << withOff;
        group->SetActive(0, false);
        // Off is 100 high, which gives 130. Without an off page there is no page height to add,
        // and the margin of 30 remains.
        EXPECT_EQ(mBase->getHeight(), withOff ? 130 : 30) << withOff;
        // The off page shown and resized: the base follows it.
        if (withOff)
        {
            mOff->setSize(150, 120);
            EXPECT_EQ(mBase->getHeight(), 150);
        }
    }
    // Bound to a parameter: the base follows the parameter's page.
    mSnippet.DestroyActions();
    // Written before the build: the group has to take up the value it finds and size the base to
    // 600 + 10 without a further change.
    mModel.Write(1, 1.0f);
    auto* bound = Build<ResizableTabbedGroupControlled>(
        R"(<resizable_tabbed_group title="G" base-component="Base" base-h="10">)" +
        Controllers(4, R"(<default param="Page"/>)") + "</resizable_tabbed_group>");
    ASSERT_NE(bound, nullptr) << mSnippet.Error();
    EXPECT_EQ(mBase->getHeight(), 610);
    mModel.Write(1, 0.0f);
    EXPECT_TRUE(mPages[0]->isVisible());
    // P0 still has the height of 200 from the loop above, hence 210 and not 310.
    EXPECT_EQ(mBase->getHeight(), 210);
}

// A display of 1000 x 800 from (0, 0) with a second one below it that is
// 300 high, or none.
struct SFakeDisplays : IDisplayInfo
{
    // While this is empty there is no screen edge, and a drag can go past any display height.
    std::optional<SDisplay> mDisplay;
    bool mSecond = false;
    std::optional<SDisplay> DisplayAt(juce::Point<int>) const override { return mDisplay; }
    // The appended display reaches from y = 800 to 1100, so a panel may grow across the border
    // between the two.
    std::vector<SDisplay> AllDisplays() const override
    {
        std::vector<SDisplay> all = IDisplayInfo::AllDisplays();
        if (mSecond)
        {
            all.push_back(SDisplay{1.0f, {200, 800, 600, 300}});
        }
        return all;
    }
};

TEST(ResizableCorner, DragsWithinTheLimits)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    // Limits from the XML are multiplied by the scale: min-width 300 at 1.5 stops at 450,
    // max-height 250 at 2.0 stops at 500. The screen limits the height too: from y = 100 a display
    // of 800 leaves 700, even with max-height 1000, and the second display raises that to 1100 -
    // 100 = 1000. With no display 300 + 2000 = 2300 goes through. Uniform mode keeps the ratio, so
    // 400 x 200 dragged 100 to the right becomes 500 x 250.
    const struct
    {
        const char* corner;
        juce::Rectangle<int> start;
        float scale;
        int displays;
        juce::Point<int> drag;
        int width, height;
    } rows[] = {
        {R"(mode="vertical")", {0, 0, 400, 300}, 1.0f, 0, {50, 30}, 400, 330},
        {R"(mode="horizontal")", {0, 0, 400, 300}, 1.0f, 0, {50, 30}, 450, 300},
        {R"(mode="uniform")", {0, 0, 400, 200}, 1.0f, 0, {100, 0}, 500, 250},
        {"", {0, 0, 400, 200}, 1.0f, 0, {-100, 40}, 300, 240},
        {R"(min-width="300")", {0, 0, 500, 200}, 1.5f, 0, {-400, 0}, 450, 200},
        {R"(min-height="50 * 2")", {0, 0, 500, 200}, 1.0f, 0, {0, -400}, 500, 100},
        {R"(max-height="1000")", {0, 100, 400, 300}, 1.0f, 1, {0, 2000}, 400, 700},
        {"", {0, 100, 400, 300}, 1.0f, 1, {0, 2000}, 400, 700},
        {"", {0, 100, 400, 300}, 1.0f, 2, {0, 2000}, 400, 1000},
        {"", {0, 100, 400, 300}, 2.0f, 0, {0, 2000}, 400, 2300},
        {R"(max-height="250")", {0, 100, 400, 300}, 2.0f, 0, {0, 2000}, 400, 500},
    };
    for (const auto& row : rows)
    {
        SmartComponent* parent = widgets.Build(
            R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300"><resizablecornercomponent title="C" x="380" y="280" w="20" h="20" )" +
                std::string(row.corner) + "/></smartcomponent>",
            "Panel");
        ASSERT_NE(parent, nullptr) << widgets.LastError();
        auto* corner = dynamic_cast<ResizableCornerComponent*>(widgets.Builder()->GetComponent("C"));
        ASSERT_NE(corner, nullptr);
        SFakeDisplays displays;
        if (row.displays > 0)
        {
            displays.mDisplay = SDisplay{1.0f, {0, 0, 1000, 800}};
            displays.mSecond = row.displays > 1;
        }
        corner->SetDisplayInfo(&displays);
        OpenGLRenderState state;
        state.SetDisplayScale(row.scale);
        corner->SetRenderState(&state);
        // Off the root, so that the parent's screen position is its own.
        widgets.Root().removeChildComponent(parent);
        parent->setBounds(row.start);
        // The handle was described for a 400 x 300 panel, so it must already have moved with the
        // start size.
        EXPECT_EQ(corner->getBounds().getBottomRight(),
                  juce::Point<int>(row.start.getWidth(), row.start.getHeight()));
        // Positions are relative to the corner. The drag keeps the press point as its down
        // position, so the distance it reports is exactly row.drag.
        Ui::SMouseEventSpec press;
        press.mPosition = {5.0f, 5.0f};
        corner->mouseDown(Ui::MouseEventFor(*corner, press));
        Ui::SMouseEventSpec drag = press;
        drag.mPosition = {5.0f + static_cast<float>(row.drag.x), 5.0f + static_cast<float>(row.drag.y)};
        drag.mDownPosition = press.mPosition;
        drag.mDragged = true;
        corner->mouseDrag(Ui::MouseEventFor(*corner, drag));
        {
            // The release only records how long the change took.
            LogCapture log("gui debug\ngui_event debug\ndescription debug\ntiming debug\n");
            corner->mouseUp(Ui::MouseEventFor(*corner, drag));
            EXPECT_TRUE(log.Contains("Reload Cache after ResizableCornerComponent change : ")) << log.Text();
        }
        CLog::GetInstance()->SetOutput(&Ui::Log());
        EXPECT_EQ(parent->getWidth(), row.width) << row.corner << " scale " << row.scale;
        EXPECT_EQ(parent->getHeight(), row.height) << row.corner << " scale " << row.scale;
        EXPECT_EQ(parent->getPosition(), row.start.getPosition());
        // The handle follows the parent's corner.
        EXPECT_EQ(corner->getBounds().getBottomRight(), juce::Point<int>(row.width, row.height))
            << row.corner;
        // state ends with this pass of the loop, so the corner has to let go of it first.
        corner->SetRenderState(nullptr);
        // Undoes the removal above, so the panel is back under the root before the next row builds
        // one with the same title.
        widgets.Root().addChildComponent(parent);
    }
    // A look at the handle: the look and feel's diagonal lines.
    ResizableCornerComponent corner("Alone", ResizableCornerComponent::EMode::kFree, 0, 0, 100);
    corner.setBounds(0, 0, 20, 20);
    const juce::Image image = Ui::Render(corner);
    EXPECT_NE(Ui::Pixel(image, 17, 17).getARGB(), Ui::Pixel(image, 2, 2).getARGB());
    // Without a smart parent a drag does nothing.
    juce::Component plain;
    plain.setBounds(0, 0, 100, 100);
    plain.addAndMakeVisible(corner);
    corner.mouseDown(Ui::MouseEventAt(corner, 1, 1));
    corner.mouseDrag(Ui::MouseEventAt(corner, 50, 50));
    EXPECT_EQ(plain.getWidth(), 100);
}

using Sliding = GroupFixture<BlurableComponent>;

TEST_F(Sliding, DirectionsTicksAndRedirects)
{
    const std::string pages = Controllers(4, R"(<default param="Page"/>)");
    for (BlurableComponent* page : mPages)
    {
        page->setSize(200, 100);
    }
    // The value at the build shows its page at once.
    mModel.Write(1, 1.0f);
    auto* group = Build<SlidingTabbedGroupControlled>(
        R"(<sliding_tabbed_group title="G" time-ms="500" circular-order="1">)" + pages +
        "</sliding_tabbed_group>");
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    EXPECT_EQ(group->GetStepCount(), 10);
    // One list for all three signals, so that their order can be checked as well as their number.
    std::vector<std::string> signals;
    for (const char* name : {"SwitchVisible", "ChangeFinishedForComponent"})
    {
        Ui::SignalOf<void(int)>(*group, name)
            ->connect([&signals, name](int i)
                      { signals.push_back(std::string(name) + " " + std::to_string(i)); });
    }
    Ui::SignalOf<void()>(*group, "ChangeFinished")
        ->connect([&signals] { signals.push_back("ChangeFinished"); });

    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_TRUE(mPages[3]->isVisible());
    EXPECT_FALSE(mPages[0]->isVisible());
    EXPECT_EQ(group->GetCurrentIndex(), 3);

    // Each row starts where the one before ended: 3 to 0, 0 to 3, 3 to 2. In circular order the
    // two ends are neighbours, so 3 to 0 is a step forward and does not come from the left, while
    // 0 to 3 is a step back and does.
    const struct
    {
        float value;
        int target;
        bool fromLeft;
    } directions[] = {{0.0f, 0, false}, {1.0f, 3, true}, {2.0f / 3.0f, 2, true}};
    for (const auto& row : directions)
    {
        const int from = group->GetCurrentIndex();
        signals.clear();
        mModel.Write(1, row.value);
        ASSERT_TRUE(group->isTimerRunning()) << row.target;
        EXPECT_EQ(group->IsFromLeft(), row.fromLeft) << from << " -> " << row.target;
        int ticks = 0;
        // The bound of 20 keeps a slide that fails to end from hanging the test; the count below
        // then reports it.
        while (group->isTimerRunning() && ticks < 20)
        {
            group->timerCallback();
            ++ticks;
            // Positions are compared for ticks 1 to 9: after tick 3 the old page is 60 pixels from
            // its start and the new one 200 pixels from the old. Distances are enough here, as the
            // direction was checked above.
            if (ticks < 10)
            {
                // Linear: the old page moves by a tenth of its width a tick,
                // the new one beside it.
                const int x = mPages[static_cast<size_t>(from)]->getX();
                EXPECT_NEAR(std::abs(x), 20 * ticks, 1) << ticks;
                EXPECT_EQ(std::abs(mPages[static_cast<size_t>(row.target)]->getX() - x), 200) << ticks;
                EXPECT_TRUE(mPages[static_cast<size_t>(row.target)]->isVisible());
                EXPECT_EQ(mPages[static_cast<size_t>(from)]->GetBlurMode(), BlurableComponent::kHorizontal);
                // The blur is 0.04 times the way covered in one tick, 0.1 * 200 = 20 pixels, hence
                // 0.8. It is checked from the second tick on.
                if (ticks > 1)
                {
                    EXPECT_NEAR(mPages[static_cast<size_t>(from)]->GetBlurSize(), 0.04f * 0.1f * 200.0f,
                                1e-3f);
                }
            }
        }
        // 500 ms made 10 steps; the timer stops in the tick that follows the tenth.
        EXPECT_EQ(ticks, 11) << "N + 1 ticks";
        EXPECT_EQ(signals,
                  (std::vector<std::string>{"SwitchVisible " + std::to_string(row.target),
                                            "ChangeFinishedForComponent " + std::to_string(row.target),
                                            "ChangeFinished"}));
        EXPECT_FALSE(mPages[static_cast<size_t>(from)]->isVisible());
        EXPECT_TRUE(mPages[static_cast<size_t>(row.target)]->isVisible());
        EXPECT_EQ(mPages[static_cast<size_t>(row.target)]->getPosition(), juce::Point<int>(0, 0));
        EXPECT_EQ(mPages[static_cast<size_t>(from)]->GetBlurMode(), BlurableComponent::kNone);
        EXPECT_EQ(group->GetCurrentIndex(), row.target);
    }

    // The same target during a slide changes nothing; a third page redirects
    // from the page that was coming in, counting from 0 again.
    mModel.Write(1, 0.0f);
    group->timerCallback();
    group->timerCallback();
    mModel.Write(1, 0.0f);
    EXPECT_EQ(group->GetTargetIndex(), 0);
    EXPECT_EQ(group->GetCurrentIndex(), 2);
    mModel.Write(1, 1.0f / 3.0f);
    // The redirect makes the incoming page the current one, although it had not arrived yet, and
    // hides the page that was leaving.
    EXPECT_EQ(group->GetCurrentIndex(), 0);
    EXPECT_EQ(group->GetTargetIndex(), 1);
    EXPECT_FALSE(mPages[2]->isVisible());
    int ticks = 0;
    while (group->isTimerRunning() && ticks < 20)
    {
        group->timerCallback();
        ++ticks;
    }
    // A full slide again: the two ticks before the redirect do not count.
    EXPECT_EQ(ticks, 11);
    EXPECT_TRUE(mPages[1]->isVisible());
    EXPECT_FALSE(mPages[0]->isVisible());
}

TEST_F(Sliding, ShortSlidesAndDescriptionForms)
{
    const std::string pages = Controllers(4, R"(<default param="Page"/>)");
    // Without circular order, from 3 to 0 the new page comes from the left.
    auto* group =
        Build<SlidingTabbedGroupControlled>(R"(<sliding_tabbed_group title="G" time-ms="200" easing="OutQuad"
        circular-order="0" horizontal-sliding="0">)" +
                                            pages + "</sliding_tabbed_group>");
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    EXPECT_EQ(group->GetEasing(), Vantrel::Easing::EasingType(2));
    EXPECT_FALSE(group->IsHorizontalSliding());
    // The second write arrives while the slide to 3 is running and redirects it, so the slide
    // checked here goes from 3 to 0. Without circular order the lower index counts as a step back,
    // even between the two ends.
    mModel.Write(1, 1.0f);
    mModel.Write(1, 0.0f);
    EXPECT_TRUE(group->IsFromLeft());
    group->timerCallback();
    // Vertical: the pages move along y, blurred along y.
    EXPECT_EQ(mPages[3]->getX(), 0);
    EXPECT_NE(mPages[3]->getY(), 0);
    EXPECT_EQ(mPages[3]->GetBlurMode(), BlurableComponent::kVertical);
    group->stopTimer();

    // Fewer than two steps: the page switches at once, without the timer.
    for (const char* timing : {R"(time-ms="50")", ""})
    {
        mSnippet.DestroyActions();
        // Set before the build, so that the group starts on page 0 whatever the earlier slides
        // left in the model.
        mModel.Write(1, 0.0f);
        auto* quick = Build<SlidingTabbedGroupControlled>(std::string(R"(<sliding_tabbed_group title="G" )") +
                                                          timing + ">" + pages + "</sliding_tabbed_group>");
        ASSERT_NE(quick, nullptr) << mSnippet.Error();
        EXPECT_EQ(quick->GetStepCount(), 1) << timing;
        std::vector<std::string> signals;
        Ui::SignalOf<void(int)>(*quick, "SwitchVisible")
            ->connect([&](int i) { signals.push_back("SV " + std::to_string(i)); });
        Ui::SignalOf<void(int)>(*quick, "ChangeFinishedForComponent")
            ->connect([&](int i) { signals.push_back("CFC " + std::to_string(i)); });
        Ui::SignalOf<void()>(*quick, "ChangeFinished")->connect([&] { signals.push_back("CF"); });
        // Selects the page already shown, which must send nothing; the three signals expected
        // below belong to the next write.
        mModel.Write(1, 0.0f);
        mModel.Write(1, 2.0f / 3.0f);
        EXPECT_FALSE(quick->isTimerRunning()) << timing;
        EXPECT_TRUE(mPages[2]->isVisible()) << timing;
        EXPECT_FALSE(mPages[0]->isVisible()) << timing;
        EXPECT_EQ(signals, (std::vector<std::string>{"SV 2", "CFC 2", "CF"})) << timing;
    }
    // Pages that are not blurable slide without blur; a group needs its parameter.
    mSnippet.DestroyActions();
    // Without the default child there is no parameter to follow, so the build fails and the
    // message names the group.
    EXPECT_EQ(Build<SlidingTabbedGroupControlled>(R"(<sliding_tabbed_group title="G">)" + Controllers(2) +
                                                  "</sliding_tabbed_group>"),
              nullptr);
    EXPECT_EQ(mSnippet.ErrorMessage(), "sliding_tabbed_group G: needs a default child with a param");
    EXPECT_EQ(Build<SlidingTabbedGroupControlled>(R"(<sliding_tabbed_group title="G" time-ms="x">)" + pages +
                                                  "</sliding_tabbed_group>"),
              nullptr);
}

} // namespace
