// The root view and its host: slots, sizes and the developer toolbar's buttons.
#include "BuilderFixture.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "testsupport/ui/MouseEvents.h"

namespace BuilderTest
{

namespace
{

// Finds the slot by name and calls the function stored in it. The any_cast needs the stored type
// to be exactly std::function<void(int)>; another signature makes it throw. A failed ASSERT_TRUE
// returns from this helper alone, so the calling test carries on with its next check.
void CallIntSlot(SmartComponent& component, const std::string& name, int value)
{
    SFunctionInfo info;
    ASSERT_TRUE(component.GetSlot(name, info));
    boost::any_cast<std::function<void(int)>>(info.mFunction)(value);
}

// Replaces the real rebuild with a counter, so a test can tell how many times the toolbar's
// request reached the base view without the tree being rebuilt under it.
class CountingBaseView : public BaseView
{
public:
    using BaseView::BaseView;
    void Rebuild() override { ++mRebuilds; }
    int mRebuilds = 0;
};

} // namespace

TEST(RootView, SlotSizesAndHost)
{
    ViewComp view("View Component");
    EXPECT_TRUE(view.IsOpenGLRenderingEnabled());
    // The argument is inverted: 1 turns OpenGL rendering off and 0 turns it back on.
    CallIntSlot(view, "SetOpenGLRendering", 1);
    EXPECT_FALSE(view.IsOpenGLRenderingEnabled());
    CallIntSlot(view, "SetOpenGLRendering", 0);
    EXPECT_TRUE(view.IsOpenGLRenderingEnabled());
    EXPECT_EQ(view.GetRenderState(), &view.GetOwnRenderState());
    EXPECT_EQ(view.GetOwnRenderState().GetCurrentShader(), nullptr);
    EXPECT_TRUE(view.isOpaque());
    EXPECT_EQ(view.GetFrameRate(), 50);
    // A rate of 0 is raised to 1 rather than stored.
    view.SetFrameRate(0);
    EXPECT_EQ(view.GetFrameRate(), 1);

    // With a null builder there is no shared data that asks for a toolbar, so the base reports
    // none and a toolbar height of 0. The sizes checked below are therefore the view's own.
    CountingBaseView base(nullptr, &view, true);
    EXPECT_EQ(base.getName(), "JUCE_BASE_VIEW");
    EXPECT_FALSE(base.IsToolbarShown());
    EXPECT_EQ(base.GetToolbarHeight(), 0);
    view.SetBaseView(&base);
    EXPECT_EQ(view.getParentComponent(), &base);
    EXPECT_TRUE(view.isVisible());
    // Sizing the view also sizes its base, here to the same 1000 x 700 because no toolbar takes up
    // height.
    view.SetSize(1000, 700);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));
    EXPECT_EQ(base.getBounds().getWidth(), 1000);
    EXPECT_EQ(base.getBounds().getHeight(), 700);
    // A height beyond the display's user area is clamped; the request stays.
    const int available = view.GetAvailableHeight();
    view.SetSize(1000, available + 500);
    EXPECT_EQ(view.getHeight(), available);
    EXPECT_EQ(view.GetRequestedHeight(), available + 500);
    EXPECT_EQ(base.getHeight(), available);
    // CORVANA_OPENGL=0 attaches no context: the tree paints in software.
    ::setenv("CORVANA_OPENGL", "0", 1);
    view.AttachOpenGLContext();
    ::unsetenv("CORVANA_OPENGL");
    EXPECT_FALSE(view.HasOpenGLContext());
    // base is declared after view and is destroyed first, so the view lets go of it while it still
    // exists.
    view.SetBaseView(nullptr);
}

TEST_F(BuilderFixture, BaseViewToolbarRebuildAndSave)
{
    const std::string plain =
        R"(<sharedcomponents><debugtoolbar/></sharedcomponents>
        <components x="0" y="0" w="PW" h="PH"><label title="Moved" x="10" y="20" w="5" h="5"/></components>)";
    ASSERT_TRUE(Build(plain));
    ASSERT_TRUE(mBuilder->GetShared().mDebugToolbar);
    ViewComp view("View Component");
    {
        // The inner block ends the base view's life before the builder is checked again at the end
        // of the test.
        CountingBaseView base(mBuilder.get(), &view, true);
        ASSERT_TRUE(base.IsToolbarShown());
        EXPECT_EQ(base.GetToolbarHeight(), DebugToolbar::kHeight);
        // Constructing the base with a toolbar makes the toolbar's panel the builder's components
        // listener.
        EXPECT_EQ(mBuilder->GetComponentsListener(), base.GetToolbar().GetPanel());
        EXPECT_EQ(base.GetToolbar().GetPanel()->getName(), "Component Mover");
        view.SetBaseView(&base);
        // The view is moved down by the toolbar's height, so the toolbar does not cover its top.
        EXPECT_EQ(view.getPosition(), juce::Point<int>(0, DebugToolbar::kHeight));
        view.SetSize(800, 500);
        // The base adds the toolbar to the height asked for the view, while the width of 800 is
        // shared by both.
        EXPECT_EQ(base.getHeight(), 500 + DebugToolbar::kHeight);
        base.LayoutChildren();
        EXPECT_EQ(base.GetToolbar().getWidth(), 800);

        // Two presses 30 ms apart give one rebuild 100 ms after the second.
        SmartComponent* rebuild = base.GetToolbar().GetRebuildButton();
        ASSERT_EQ(rebuild->getName(), "Rebuild_Button");
        base.onSmartComponentClicked(rebuild, MouseEventFor(*rebuild));
        RunDispatchLoop(30);
        base.onSmartComponentClicked(rebuild, MouseEventFor(*rebuild));
        // This brings the time to about 60 ms after the second press, still short of the 100 ms
        // delay, so no rebuild may have happened yet.
        RunDispatchLoop(60);
        EXPECT_EQ(base.mRebuilds, 0);
        RunDispatchLoopUntil([&] { return base.mRebuilds > 0; }, 2000);
        // Keeps dispatching after the first rebuild, so that a second one, as from a separate
        // delay for each press, would show up in the count.
        RunDispatchLoop(250);
        EXPECT_EQ(base.mRebuilds, 1);

        // Save without and with a component selected in the mover.
        SmartComponent* save = base.GetToolbar().GetSaveButton();
        ASSERT_EQ(save->getName(), "Save_Button");
        const std::string before = juce::File(mPath).loadFileAsString().toStdString();
        Log().Clear();
        base.onSmartComponentClicked(save, MouseEventFor(*save));
        EXPECT_TRUE(Log().Contains(
            "Could not save the current component's position since no current component is set"));
        EXPECT_EQ(juce::File(mPath).loadFileAsString().toStdString(), before);
        // The save takes the component selected in the panel and writes its current position, so
        // the file must now hold 33 and 44 where it was built with 10 and 20.
        base.GetToolbar().GetPanel()->Select(Get("Moved"));
        Get("Moved")->setTopLeftPosition(33, 44);
        base.onSmartComponentClicked(save, MouseEventFor(*save));
        const std::string after = juce::File(mPath).loadFileAsString().toStdString();
        EXPECT_NE(after.find("x=\"33\""), std::string::npos) << after;
        EXPECT_NE(after.find("y=\"44\""), std::string::npos) << after;
        view.SetBaseView(nullptr);
        base.removeChildComponent(&view);
    }
    // Destroying the base has cleared the listener, so the builder keeps no pointer to the
    // destroyed panel.
    EXPECT_EQ(mBuilder->GetComponentsListener(), nullptr);
}

} // namespace BuilderTest
