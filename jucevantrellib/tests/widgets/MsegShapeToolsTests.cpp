// The shape drawer and its tool over the engine's in-memory editor: the
// build checks, cells drawn four points at a time, an editor that refuses
// points, the right-drag eraser, the tool's placement, shapes and fade.
#include "widgets/MsegShapeDrawer.h"

#include "MemoryEnvelope.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// A drawer of 400 x 200 over an editor of the same size, with a tool of
// three shape buttons; grid of 4 cells of 100 px.
struct DrawerFixture
{
    explicit DrawerFixture(std::vector<float> x, int maxPoints = 16, int grid = 4)
        : drawer("Drawer", grid, "Env", "Tool"),
          editorOwned(new MemoryEnvelope(maxPoints, x, std::vector<float>(x.size(), 0.5f),
                                         std::vector<float>(x.size(), 0.5f))),
          editor(*editorOwned), tool(*new MsegShapeTool("Tool"))
    {
        drawer.setSize(400, 200);
        drawer.AddChild(editorOwned);
        drawer.addAndMakeVisible(editor);
        editor.UpdateAfterChildrenLoading();
        tool.setBounds(0, 0, 90, 30);
        for (int i = 0; i < 3; ++i)
        {
            auto* button = new SmartComponent("Tool_Shape" + std::to_string(i));
            button->setBounds(i * 30, 0, 30, 30);
            tool.AddChild(button);
            tool.addAndMakeVisible(button);
            buttons.push_back(button);
        }
        drawer.AddChild(&tool);
        drawer.addAndMakeVisible(tool);
        tool.UpdateAfterChildrenLoading();
        drawer.UpdateAfterChildrenLoading();
    }

    void Drag(int x, int y)
    {
        drawer.mouseDrag(MouseEventFor(drawer, {{static_cast<float>(x), static_cast<float>(y)},
                                                LeftButton(),
                                                1,
                                                {static_cast<float>(x), static_cast<float>(y)},
                                                true}));
    }

    std::vector<int> CentresX() const
    {
        std::vector<int> xs;
        for (int i = 0; i < editor.GetCount(); ++i)
        {
            xs.push_back(editor.GetPointCentre(i).x);
        }
        return xs;
    }

    MsegShapeDrawer drawer;
    MemoryEnvelope* editorOwned;
    MemoryEnvelope& editor;
    MsegShapeTool& tool;
    std::vector<SmartComponent*> buttons;
};

bool TakesClicks(const juce::Component& c)
{
    bool self = false;
    bool children = false;
    c.getInterceptsMouseClicks(self, children);
    return self && children;
}

// Pixel height of a value in the in-memory editor (64 px points).
int PixelOf(float v)
{
    return static_cast<int>(136.0f * (1.0f - v)) + 32;
}

} // namespace

TEST(MsegShapeDrawer, BuildChecksNameTheirFaults)
{
    FakeParamModel model;
    const std::string tool = R"(<msegshapetool title="Tool" x="0" y="0" w="90" h="30">
        <smartcomponent title="Tool_Shape0" x="0" y="0" w="30" h="30"/>
        <smartcomponent title="Tool_Shape1" x="30" y="0" w="30" h="30"/>
        <smartcomponent title="Tool_Shape2" x="60" y="0" w="30" h="30"/></msegshapetool>)";
    const struct
    {
        std::string xml;
        std::string message;
    } cases[] = {
        {R"(<msegshapedrawer title="D" x="0" y="0" w="400" h="200" mseg-comp="Env" tool-comp="Tool"
            grid-size="0.9"/>)",
         "[Shape drawer] Grid attribute must be positive."},
        {R"(<msegshapedrawer title="D" x="0" y="0" w="400" h="200" tool-comp="Tool" grid-size="4"/>)",
         "mseg-comp"},
        {R"(<msegshapedrawer title="D" x="0" y="0" w="400" h="200" mseg-comp="Env" tool-comp="Tool"
            grid-size="4">)" +
             tool + "</msegshapedrawer>",
         "[Shape drawer] Env not existing"},
        {R"(<msegshapedrawer title="D" x="0" y="0" w="400" h="200" mseg-comp="Env" tool-comp="Tool"
            grid-size="4"><smartcomponent title="Env" x="0" y="0" w="400" h="200"/>)" +
             tool + "</msegshapedrawer>",
         "[Shape drawer] Env is not an IMultiPointEnvelopeEditor."},
        {R"(<msegshapetool title="Tool" x="0" y="0" w="90" h="30">
            <smartcomponent title="Tool_Shape0" x="0" y="0" w="30" h="30"/>
            <smartcomponent title="Tool_Shape1" x="30" y="0" w="30" h="30"/></msegshapetool>)",
         "[Shape drawer] Inconsistent nb of shape buttons inTool"},
    };
    for (const auto& c : cases)
    {
        WidgetBuilder widgets(model);
        EXPECT_EQ(widgets.Build(c.xml, "D"), nullptr) << c.xml;
        EXPECT_NE(widgets.LastError().find(c.message), std::string::npos) << widgets.LastError();
    }
    // A fourth button is not listened to and does not fail the build.
    WidgetBuilder widgets(model);
    auto* four = widgets.BuildAs<MsegShapeTool>(
        tool.substr(0, tool.size() - std::string("</msegshapetool>").size()) +
            R"(<smartcomponent title="Tool_Shape3" x="0" y="0" w="30" h="30"/></msegshapetool>)",
        "Tool");
    ASSERT_NE(four, nullptr) << widgets.LastError();
    EXPECT_EQ(four->GetButtons().size(), 3u);

    // The tool must be a shape tool.
    MsegShapeDrawer drawer("Drawer", 4, "Env", "Tool");
    auto* editorOwned = new MemoryEnvelope(8, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.5f});
    MemoryEnvelope& editor = *editorOwned;
    editor.UpdateAfterChildrenLoading();
    drawer.AddChild(editorOwned);
    drawer.AddChild(new SmartComponent("Tool"));
    try
    {
        drawer.UpdateAfterChildrenLoading();
        ADD_FAILURE() << "no exception";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("[Shape drawer] Tool is not an MsegShapeTool."),
                  std::string::npos)
            << e.what();
    }
    // Before the build has found both, the mouse does nothing.
    const bool clicks = TakesClicks(editor);
    drawer.mouseDown(MouseEventAt(drawer, 150.0f, 60.0f, LeftButton()));
    drawer.mouseDrag(MouseEventFor(drawer, {{150.0f, 60.0f}, LeftButton(), 1, {150.0f, 60.0f}, true}));
    drawer.mouseUp(MouseEventAt(drawer, 150.0f, 60.0f, LeftButton()));
    drawer.modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(editor.GetCount(), 2);
    EXPECT_EQ(TakesClicks(editor), clicks);
}

TEST(MsegShapeDrawer, DrawsEachCellAsFourPointsInTheChosenShape)
{
    DrawerFixture f({0.0f, 1.0f});
    EXPECT_FALSE(f.tool.isVisible()); // closed after the build
    EXPECT_EQ(f.drawer.GetPointCentres().size(), 2u);

    // A plateau at the mouse height in cell 1.
    f.drawer.mouseDown(MouseEventAt(f.drawer, 150.0f, 60.0f, LeftButton()));
    f.Drag(150, 60);
    EXPECT_EQ(f.drawer.GetCurrentCell(), 1);
    EXPECT_EQ(f.drawer.GetCellPoints(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.CentresX(), (std::vector<int>{0, 100, 100, 200, 200, 400}));
    EXPECT_EQ(f.editor.GetPointCentre(2).y, 60);
    EXPECT_EQ(f.editor.GetPointCentre(3).y, 60);
    EXPECT_EQ(f.editor.GetPointCentre(1).y, PixelOf(0.5f)); // where the envelope was at the left edge
    // Up and down within the cell moves only its inner points.
    f.Drag(170, 90);
    EXPECT_EQ(f.editor.GetPointCentre(2).y, 90);
    EXPECT_EQ(f.editor.GetCount(), 6);
    // The mirror follows the editor.
    for (int i = 0; i < f.editor.GetCount(); ++i)
    {
        EXPECT_EQ(f.drawer.GetPointCentres()[static_cast<size_t>(i)].mX, f.editor.GetPointCentre(i).x) << i;
    }
    f.drawer.mouseUp(MouseEventAt(f.drawer, 170.0f, 90.0f, LeftButton()));
    EXPECT_EQ(f.drawer.GetCurrentCell(), -1);

    // Ramp up in the first cell: its first point at the bottom.
    f.tool.onSmartComponentClicked(f.buttons[2], MouseEventAt(*f.buttons[2], 5.0f, 5.0f, LeftButton()));
    EXPECT_EQ(f.tool.GetSelectedShape(), 2);
    f.drawer.mouseDown(MouseEventAt(f.drawer, 50.0f, 40.0f, LeftButton()));
    f.Drag(50, 40);
    // The cell shares its right edge with cell 1: its two points there are listed.
    EXPECT_EQ(f.editor.GetCount(), 7);
    EXPECT_EQ(f.drawer.GetCellPoints(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.editor.GetPointCentre(0).y, PixelOf(0.0f));
    EXPECT_EQ(f.editor.GetPointCentre(1).y, PixelOf(0.0f)); // the ramp starts at the bottom
    EXPECT_NEAR(f.editor.GetPointCentre(2).y, 40, 1);
    f.drawer.mouseUp(MouseEventAt(f.drawer, 50.0f, 40.0f, LeftButton()));

    // The last cell leaves the last point where it is.
    const juce::Point<int> last = f.editor.GetPointCentre(f.editor.GetCount() - 1);
    f.drawer.mouseDown(MouseEventAt(f.drawer, 350.0f, 100.0f, LeftButton()));
    f.Drag(350, 100);
    EXPECT_EQ(f.editor.GetPointCentre(f.editor.GetCount() - 1), last);
    EXPECT_EQ(f.drawer.GetCellPoints().size(), 4u);
}

TEST(MsegShapeDrawer, KeepsItsIndexesWhenTheEditorRefusesPoints)
{
    // Six points in cell 1: the first three and the last one stay, moved
    // into the shape.
    DrawerFixture crowded({0.0f, 0.26f, 0.3f, 0.35f, 0.4f, 0.45f, 0.49f, 1.0f});
    crowded.drawer.mouseDown(MouseEventAt(crowded.drawer, 150.0f, 60.0f, LeftButton()));
    crowded.Drag(150, 60);
    EXPECT_EQ(crowded.editor.GetCount(), 6);
    EXPECT_EQ(crowded.CentresX(), (std::vector<int>{0, 100, 100, 200, 200, 400}));
    EXPECT_EQ(crowded.drawer.GetCellPoints(), (std::vector<int>{1, 2, 3, 4}));

    // An editor of at most 6 points: the second cell cannot get its points,
    // and nothing of the first moves.
    DrawerFixture full({0.0f, 1.0f}, 6);
    full.drawer.mouseDown(MouseEventAt(full.drawer, 150.0f, 60.0f, LeftButton()));
    full.Drag(150, 60);
    ASSERT_EQ(full.editor.GetCount(), 6);
    const std::vector<int> before = full.CentresX();
    const int plateau = full.editor.GetPointCentre(2).y;
    full.Drag(250, 150);
    EXPECT_EQ(full.editor.GetCount(), 6);
    EXPECT_EQ(full.CentresX(), before);
    EXPECT_EQ(full.editor.GetPointCentre(2).y, plateau);
    EXPECT_TRUE(full.drawer.GetCellPoints().empty());
    // Back in a cell it can shape.
    full.Drag(120, 150);
    EXPECT_EQ(full.editor.GetPointCentre(2).y, 150);
}

TEST(MsegShapeDrawer, RightDragErasesThePointsOfItsRange)
{
    DrawerFixture f({0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    const auto erase = [&](float from, float to)
    {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        f.drawer.mouseDown(MouseEventAt(f.drawer, from, 50.0f, right));
        EXPECT_TRUE(f.drawer.IsShowingEraser());
        f.drawer.mouseDrag(MouseEventFor(f.drawer, {{to, 50.0f}, right, 1, {from, 50.0f}, true}));
        f.drawer.mouseUp(MouseEventFor(f.drawer, {{to, 50.0f}, right, 1, {from, 50.0f}, true}));
        EXPECT_FALSE(f.drawer.IsShowingEraser());
        EXPECT_EQ(f.drawer.GetSelection().getWidth(), 0);
    };
    erase(100.0f, 100.0f); // zero width
    EXPECT_EQ(f.editor.GetCount(), 5);
    // The selection shows while it grows.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    f.drawer.mouseDown(MouseEventAt(f.drawer, 300.0f, 50.0f, right));
    f.drawer.mouseDrag(MouseEventFor(f.drawer, {{200.0f, 50.0f}, right, 1, {300.0f, 50.0f}, true}));
    EXPECT_EQ(f.drawer.GetSelection(), juce::Rectangle<int>(200, 0, 100, 200));
    const juce::Image shot = Render(f.drawer);
    EXPECT_GT(Pixel(shot, 250, 195).getAlpha(), Pixel(shot, 350, 195).getAlpha());
    f.drawer.mouseUp(MouseEventFor(f.drawer, {{200.0f, 50.0f}, right, 1, {300.0f, 50.0f}, true}));
    // Both ends of the range are included.
    EXPECT_EQ(f.CentresX(), (std::vector<int>{0, 100, 400}));
    erase(0.0f, 400.0f); // the first and last points stay
    EXPECT_EQ(f.CentresX(), (std::vector<int>{0, 400}));
}

TEST(MsegShapeTool, OpensBesideTheMouseAndFadesUnderIt)
{
    DrawerFixture f({0.0f, 1.0f});
    // Shift lets the clicks through to the drawer.
    f.drawer.modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE(TakesClicks(f.editor));
    const struct
    {
        float x, y;
        juce::Point<int> at;
    } places[] = {{100.0f, 100.0f, {90, 60}},
                  {350.0f, 100.0f, {250, 60}},
                  {100.0f, 20.0f, {90, 20}},
                  {3.0f, 100.0f, {10, 60}}};
    for (const auto& p : places)
    {
        f.drawer.mouseEnter(MouseEventAt(f.drawer, p.x, p.y));
        EXPECT_TRUE(f.tool.isVisible());
        EXPECT_EQ(f.tool.getPosition(), p.at) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(f.tool.getAlpha(), 0.2f);
        f.drawer.mouseDown(MouseEventAt(f.drawer, p.x, p.y, LeftButton())); // a press closes it
        EXPECT_FALSE(f.tool.isVisible());
    }
    f.drawer.mouseEnter(MouseEventAt(f.drawer, 100.0f, 100.0f));
    // Fading in over eleven ticks, easing out.
    f.tool.mouseEnter(MouseEventAt(f.tool, 10.0f, 10.0f));
    ASSERT_TRUE(f.tool.IsFading());
    DriveTimer(f.tool, 1);
    EXPECT_FLOAT_EQ(f.tool.getAlpha(), 0.2f);
    DriveTimer(f.tool, 5);
    EXPECT_GT(f.tool.getAlpha(), 0.2f + 0.8f * 0.5f);
    DriveTimer(f.tool, 5);
    EXPECT_FLOAT_EQ(f.tool.getAlpha(), 1.0f);
    EXPECT_FALSE(f.tool.IsFading());
    // Leaving onto a button stays inside; leaving the tool fades out.
    f.tool.onSmartComponentMouseExit(f.buttons[0], MouseEventAt(*f.buttons[0], 40.0f, 10.0f));
    EXPECT_TRUE(f.tool.IsInside());
    EXPECT_FALSE(f.tool.IsFading());
    f.tool.mouseExit(MouseEventAt(f.tool, 200.0f, 10.0f));
    EXPECT_FALSE(f.tool.IsInside());
    DriveTimer(f.tool, 11);
    EXPECT_FLOAT_EQ(f.tool.getAlpha(), 0.2f);

    // Releasing Shift gives the clicks back and closes the tool.
    f.drawer.modifierKeysChanged(juce::ModifierKeys());
    EXPECT_TRUE(TakesClicks(f.editor));
    EXPECT_FALSE(f.tool.isVisible());
    f.drawer.mouseEnter(MouseEventAt(f.drawer, 100.0f, 100.0f));
    f.drawer.mouseExit(MouseEventAt(f.drawer, 500.0f, 100.0f));
    EXPECT_FALSE(f.tool.isVisible());
}
