/*
 * Checks the tutorial overlay at three levels: the geometry function, the component's hit test and
 * software painting, and its OpenGL pass, first against a recording call table and then on a live
 * context. Where drawing matters, a test sets a focus component, at times with a viewport, then
 * reads the published geometry, pixels or recorded calls. That geometry is a snapshot: setting a
 * focus or scrolling renews it at once, while a layout marks it dirty and leaves the renewal to
 * the message loop.
 */
#include "jucevantrellib/actions/TutoFocusComp.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "opengl/OpenGLCalls.h"

#include "PopupFixtures.h"
#include "testsupport/ui/OpenGLWindow.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::Ui::Pixel;
using Vantrel::TestSupport::Ui::Render;
using Vantrel::TestSupport::Ui::RunDispatchLoopUntil;

namespace
{

// The recording lambdas capture nothing, so what they see lands here at namespace scope. The
// contents outlive a test and have to be cleared before the draw that is to be measured.
std::vector<std::vector<double>> gScissors;
std::vector<std::vector<double>> gOrthos;
int gTriangles = 0;

// Records scissors, projections and triangle batches; every other call does nothing.
GLCallTable MakeRecorder()
{
    GLCallTable table = NoOpGLCallTable();
    table.Scissor = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        gScissors.push_back({double(x), double(y), double(w), double(h)});
    };
    // Counts batches opened as GL_TRIANGLES, not the triangles in them; a batch of another mode
    // adds 0.
    table.Begin = [](uint32_t mode) { gTriangles += mode == 0x0004 ? 1 : 0; };
    table.Ortho = [](double l, double r, double b, double t, double n, double f) {
        gOrthos.push_back({l, r, b, t, n, f});
    };
    return table;
}
// SetGLCallTable is handed the address of this table, so it lives as long as the program and not
// in a test's scope.
const GLCallTable kRecorder = MakeRecorder();

// An 800 x 600 editor with the overlay over it and its text panel.
struct OverlayTree
{
    OverlayTree()
    {
        editor.setSize(800, 600);
        overlay = new TutoFocusComp("tuto");
        overlay->setBounds(0, 0, 800, 600);
        editor.addAndMakeVisible(overlay);
        editor.AddChild(overlay);
        panel = Add(overlay, new SmartComponent("tuto_OpenGLSmartComp"), {500, 400, 280, 180});
        box = Add(panel, new SmartComponent("tuto_TextBox"), {0, 0, 280, 180});
        for (const char* name : {"tuto_TextBox_Steps", "tuto_TextBox_Title", "tuto_TextBox_Text"})
        {
            Add(box, new SmartComponent(name), {10, 10, 100, 20});
        }
        Add(box, new Button("tuto_TextBox_Close"), {10, 140, 60, 30});
        Button* next = Add(box, new Button("tuto_TextBox_Next"), {200, 140, 60, 30});
        next->SetText("Next");
        // Runs last, once the named children exist: an overlay without them throws a CException
        // here, as the bare one in ChildrenAndNextText does. The tree has no restart button and
        // still loads, so that child is optional.
        overlay->UpdateAfterChildrenLoading();
    }

    // Returns the child as its own type, so that a Button can be set up further, as with the Next
    // text.
    template <typename T> T* Add(SmartComponent* parent, T* child, juce::Rectangle<int> bounds)
    {
        return AddChildAt(parent, child, bounds);
    }

    // A knob declared in a test after the tree is destroyed before this editor. A JUCE component
    // leaves its parent when it is destroyed, so the editor is not left holding it.
    SmartComponent editor{"Editor"};
    TutoFocusComp* overlay = nullptr;
    SmartComponent* panel = nullptr;
    SmartComponent* box = nullptr;
};

} // namespace

TEST(TutoFocusComp, GeometryOfHolesAndGlow)
{
    const juce::Rectangle<int> overlay(0, 0, 800, 600);
    const STutoFocusGeometry one = ComputeTutoFocusGeometry(overlay, {{200, 100, 100, 40}}, false, {});
    ASSERT_EQ(one.mHoles.size(), 1u);
    EXPECT_EQ(one.mHoles[0], juce::Rectangle<int>(200, 100, 100, 40));
    // The outline is closed: 64 points and a 65th that repeats the first.
    ASSERT_EQ(one.mInnerOutlines[0].size(), 65u);
    ASSERT_EQ(one.mOuterOutlines[0].size(), 65u);
    juce::Rectangle<float> outer = juce::Rectangle<float>::findAreaContainingPoints(
        one.mOuterOutlines[0].data(), static_cast<int>(one.mOuterOutlines[0].size()));
    // The glow reaches 5 pixels past the hole on each side: 200 - 5 = 195, 100 - 5 = 95, 300 + 5 =
    // 305 and 140 + 5 = 145.
    EXPECT_NEAR(outer.getX(), 195.0f, 1e-3f);
    EXPECT_NEAR(outer.getY(), 95.0f, 1e-3f);
    EXPECT_NEAR(outer.getRight(), 305.0f, 1e-3f);
    EXPECT_NEAR(outer.getBottom(), 145.0f, 1e-3f);
    // The inner outline starts on the hole's left edge, 5 pixels below its top: 100 + 5 = 105.
    EXPECT_EQ(one.mInnerOutlines[0].front(), juce::Point<float>(200.0f, 105.0f));
    EXPECT_EQ(one.mInnerOutlines[0].back(), one.mInnerOutlines[0].front());
    juce::RectangleList<int> veil;
    for (const auto& r : one.mVeil)
    {
        veil.add(r);
    }
    // Veil and hole must neither overlap nor leave a gap: an overlap would darken the focused
    // component, a gap would leave a bright strip.
    EXPECT_FALSE(veil.intersectsRectangle(one.mHoles[0]));
    juce::RectangleList<int> all = veil;
    all.add(one.mHoles[0]);
    EXPECT_TRUE(all.containsRectangle(overlay));

    // Two zones apart: one hole around both, or one each when split.
    const std::vector<juce::Rectangle<int>> zones{{10, 10, 50, 20}, {100, 10, 50, 20}};
    const STutoFocusGeometry joined = ComputeTutoFocusGeometry(overlay, zones, false, {});
    ASSERT_EQ(joined.mHoles.size(), 1u);
    // The joined hole is the bounding box: x runs from 10 to 100 + 50 = 150, hence the width of
    // 140, and the gap between 60 and 100 stays clear as well.
    EXPECT_EQ(joined.mHoles[0], juce::Rectangle<int>(10, 10, 140, 20));
    EXPECT_EQ(ComputeTutoFocusGeometry(overlay, zones, true, {}).mHoles.size(), 2u);

    // No focus: no hole, everything darkened; a zero-width focus makes none.
    const STutoFocusGeometry none = ComputeTutoFocusGeometry(overlay, {}, false, {});
    EXPECT_TRUE(none.mHoles.empty());
    ASSERT_EQ(none.mVeil.size(), 1u);
    EXPECT_EQ(none.mVeil[0], overlay);
    EXPECT_TRUE(ComputeTutoFocusGeometry(overlay, {{10, 10, 0, 30}}, false, {}).mHoles.empty());
}

TEST(TutoFocusComp, SoftwarePaintAndHitTest)
{
    OverlayTree tree;
    SmartComponent knob("Knob");
    knob.setBounds(200, 100, 100, 40);
    tree.editor.addAndMakeVisible(knob);
    // The knob was added after the overlay and so lies above it; the overlay has to come back to
    // the front.
    tree.overlay->toFront(false);
    tree.overlay->SetFocusComponent(&knob, false);

    // A hit in the hole is refused, so the mouse reaches the knob below; a hit on the veil is
    // taken. The point 250, 120 is the knob's centre.
    EXPECT_FALSE(tree.overlay->hitTest(250, 120));
    EXPECT_TRUE(tree.overlay->hitTest(50, 50));
    // Painted in software with or without the view's render state (the
    // editor's state stays attached when it paints without OpenGL).
    OpenGLRenderState withoutContext;
    // The cast gives both entries one type; with a bare nullptr the element type of the braced
    // list could not be deduced.
    for (OpenGLRenderState* state : {static_cast<OpenGLRenderState*>(nullptr), &withoutContext})
    {
        SCOPED_TRACE(state == nullptr ? "no render state" : "a render state without context");
        tree.overlay->SetRenderState(state);
        const juce::Image image = Render(*tree.overlay);
        EXPECT_EQ(Pixel(image, 50, 50).getAlpha(), 125);
        EXPECT_EQ(Pixel(image, 250, 120).getAlpha(), 0);
        // The glow just outside the hole is yellow.
        const juce::Colour glow = Pixel(image, 250, 98);
        EXPECT_GT(glow.getRed(), 100);
        EXPECT_GT(glow.getGreen(), 100);
        EXPECT_LT(glow.getBlue(), 60);
        Vantrel::TestSupport::Ui::SavePng(image, "/tmp/corvana-tuto-overlay.png");
    }
    // The state is declared after the tree and so is destroyed first; detaching it keeps the
    // overlay from holding a pointer to a dead object.
    tree.overlay->SetRenderState(nullptr);

    // Clipped to a viewport with a visible scroll bar: outside it the overlay
    // takes the clicks, the scroll bar lets them through.
    ZoomableComponent zoomable("Zoom", "Content", "", true, false, true, true, true);
    zoomable.setBounds(100, 50, 400, 300);
    tree.editor.addAndMakeVisible(zoomable);
    auto* content = new SmartComponent("Content");
    zoomable.addAndMakeVisible(content);
    zoomable.AddChild(content);
    zoomable.UpdateAfterChildrenLoading();
    // 1000 pixels of content in a view 300 high make the vertical scroll bar show, which the check
    // on the bar needs.
    content->setSize(380, 1000);
    tree.overlay->toFront(false);
    tree.overlay->SetViewport(&zoomable);
    tree.overlay->SetFocusComponent(&knob, true);
    const STutoFocusGeometry geometry = tree.overlay->GetPublishedGeometry();
    EXPECT_EQ(geometry.mViewportArea, juce::Rectangle<int>(100, 50, 400, 300));
    EXPECT_TRUE(tree.overlay->hitTest(50, 120));
    EXPECT_FALSE(tree.overlay->hitTest(250, 120));
    ASSERT_TRUE(zoomable.GetVerticalScrollBar().isVisible());
    // The bar's bounds are relative to the viewport, while hitTest takes the overlay's own
    // coordinates.
    const juce::Rectangle<int> bar =
        tree.overlay->getLocalArea(&zoomable.GetViewport(), zoomable.GetVerticalScrollBar().getBounds());
    EXPECT_FALSE(tree.overlay->hitTest(bar.getCentreX(), bar.getCentreY()));
    const juce::Image clipped = Render(*tree.overlay);
    EXPECT_EQ(Pixel(clipped, 50, 120).getAlpha(), 125);

    // A scroll recomputes at once.
    knob.setTopLeftPosition(200, 20);
    // No message loop runs between the scroll and the check, so the new hole must be published
    // inside this call. The knob belongs to the editor and not to the scrolled content, so its y
    // stays 20 and not 10.
    zoomable.GetViewport().setViewPosition(0, 10);
    EXPECT_EQ(tree.overlay->GetPublishedGeometry().mHoles[0].getY(), 20);
}

TEST(TutoFocusComp, LayoutRecomputesLaterAndTheRendererDrawsTheSnapshot)
{
    OverlayTree tree;
    SmartComponent knob("Knob");
    knob.setBounds(200, 100, 100, 40);
    tree.editor.addAndMakeVisible(knob);
    tree.overlay->SetFocusComponent(&knob, false);
    knob.setTopLeftPosition(300, 200);
    tree.overlay->LayoutChildren();
    EXPECT_TRUE(tree.overlay->IsGeometryDirty());
    // The snapshot still shows the knob's old place, x = 200, until the message loop has run.
    EXPECT_EQ(tree.overlay->GetPublishedGeometry().mHoles[0].getX(), 200);
    EXPECT_TRUE(RunDispatchLoopUntil([&] { return !tree.overlay->IsGeometryDirty(); }, 1000));
    EXPECT_EQ(tree.overlay->GetPublishedGeometry().mHoles[0].getX(), 300);

    // The OpenGL pass: projection over the overlay, veil and glow; with a
    // viewport, the scissor in device pixels.
    ZoomableComponent zoomable("Zoom", "Content", "", true, false, true, true, true);
    zoomable.setBounds(100, 50, 400, 300);
    tree.editor.addAndMakeVisible(zoomable);
    tree.overlay->SetViewport(&zoomable);
    tree.overlay->SetFocusComponent(&knob, true);
    OpenGLRenderState state;
    state.SetScale(2.0f);
    tree.overlay->SetRenderState(&state);
    gScissors.clear();
    gOrthos.clear();
    gTriangles = 0;
    // The recorder is in place for this one draw and taken out right after, so that later tests,
    // such as the one on a live context, do not draw into it.
    SetGLCallTable(&kRecorder);
    tree.overlay->DrawOpenGL();
    SetGLCallTable(nullptr);
    tree.overlay->SetRenderState(nullptr);
    ASSERT_EQ(gOrthos.size(), 1u);
    // Left 0, right 800, bottom 600, top 0: y grows downwards as in JUCE, in logical pixels that
    // the scale of 2 does not touch.
    EXPECT_EQ(gOrthos[0], (std::vector<double>{0, 800, 600, 0, -1, 1}));
    ASSERT_EQ(gScissors.size(), 1u);
    // OpenGL measures the scissor's y from the bottom. The viewport ends at 50 + 300 = 350, so y
    // is (600 - 350) * 2 = 500; the others simply double.
    EXPECT_EQ(gScissors[0], (std::vector<double>{200, 500, 800, 600}));
    EXPECT_EQ(gTriangles, 2);
}

TEST(TutoFocusComp, ChildrenAndNextText)
{
    OverlayTree tree;
    EXPECT_EQ(tree.overlay->GetRestartButton(), nullptr);
    tree.overlay->SetNextButtonText(true);
    EXPECT_EQ(tree.overlay->GetNextButton()->GetText(), "Close");
    tree.overlay->SetNextButtonText(false);
    EXPECT_EQ(tree.overlay->GetNextButton()->GetText(), "Next");

    TutoFocusComp bare("tuto");
    EXPECT_THROW(bare.UpdateAfterChildrenLoading(), Vantrel::CException);
}

// The OpenGL pass on a live context (Mesa's software renderer): the veil
// darkens the view around the focused component, and the hole leaves it as
// it was.
TEST(TutoFocusComp, OpenGLFrameDarkensAroundTheHole)
{
    Vantrel::TestSupport::Ui::OpenGLWindow window(400, 240);
    const juce::Colour background(0xFFE0E0E0u);
    window.mView.SetBgColour(background);
    // Added before the overlay, so that the overlay lies above it.
    SmartComponent* knob = window.Add(new SmartComponent("Knob"), {150, 100, 100, 40});
    TutoFocusComp* overlay = window.Add(new TutoFocusComp("tuto"), {0, 0, 400, 240});
    overlay->SetFocusComponent(knob, false);
    ASSERT_TRUE(window.Attach());
    ASSERT_TRUE(window.WaitFrames(2));
    const juce::Image frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    Vantrel::TestSupport::Ui::SavePng(frame, "/tmp/corvana-tuto-overlay-opengl.png");
    const juce::Colour inside = frame.getPixelAt(200, 120);
    EXPECT_LE(std::abs(inside.getRed() - background.getRed()), 8) << inside.toString();
    // Outside: the background under the veil's black at 125/255.
    const int veiled = static_cast<int>(background.getRed() * (1.0f - TutoFocusComp::kVeilAlpha) + 0.5f);
    // Two opposite corners and a point 40 pixels above the knob, well clear of the glow.
    for (const juce::Point<int> p :
         {juce::Point<int>(20, 20), juce::Point<int>(380, 220), juce::Point<int>(200, 60)})
    {
        const juce::Colour c = frame.getPixelAt(p.x, p.y);
        EXPECT_LE(std::abs(c.getRed() - veiled), 12) << p.toString() << " " << c.toString();
    }
}
