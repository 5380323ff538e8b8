/*
 * Builds matrix rows, the frame that highlights their columns and an instrument viewer, then
 * checks state, rendered pixels and the values written to a fake parameter model. The first
 * fixture saves two cell images and wraps a row in a frame; clicks on the row change bits of
 * parameter 1, and pointer moves on it choose the column the frame highlights. The second fixture
 * assembles a viewer, a rack and two modules by hand, and module changes then drive the rack's
 * size.
 */
#include "widgets/MatrixLine.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

const juce::Colour kOn(0xFF40C0A0u);
const juce::Colour kOff(0xFF303438u);

class MatrixLineTest : public ::testing::Test
{
protected:
    MatrixLineTest()
    {
        DeliverUpdatesToViews(model);
        // A bit field: the value is the integer itself.
        SFakeParam routes;
        routes.mId = 1;
        routes.mName = "Routes";
        // 48 is 32 + 16, so bits 4 and 5 are set and columns 4 and 5 start lit.
        routes.mValue = 48.0f;
        model.Add(routes);
        const std::string folder = widgets.Files().Folder() + "/";
        for (const auto& [name, colour] :
             {std::make_pair("cellOn.png", kOn), std::make_pair("cellOff.png", kOff)})
        {
            juce::Image image(juce::Image::ARGB, 20, 20, true);
            image.clear(image.getBounds(), colour);
            SavePng(image, folder + name);
        }
        // The prefix stops before the state, so that it fits both cellOn.png and cellOff.png.
        prefix = folder + "cell";
    }

    // The frame is 40 pixels wider than the row, which leaves an area right of x 160 where the
    // frame's own drawing shows. The caller's attributes go last into the row's tag, and the
    // result is the component titled Row, not the frame around it.
    MatrixLine* BuildLine(const std::string& attributes)
    {
        return widgets.BuildAs<MatrixLine>(
            "<matrixhighlight title=\"Grid\" x=\"0\" y=\"0\" w=\"200\" h=\"400\" "
            "columns=\"8\" color=\"FF808080\" hl-color=\"FFFFFFFF\">"
            "<matrixline title=\"Row\" x=\"0\" y=\"0\" w=\"160\" h=\"20\" "
            "param=\"Routes\" img-path=\"" +
                prefix + "\" " + attributes + "/></matrixhighlight>",
            "Row");
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    std::string prefix;
};

TEST_F(MatrixLineTest, TheMaskedCellsShowTheirBitsAndClicksFlipThem)
{
    MatrixLine* row = BuildLine(R"(nb-column="8" mask="0xF0")");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    EXPECT_EQ(row->GetMask(), 0xF0);
    EXPECT_FLOAT_EQ(row->GetColumnSpacing(), 20.0f);
    const juce::Image image = Render(*row);
    for (int column = 0; column < 8; ++column)
    {
        // Samples the middle of a 20 pixel cell; column 5 is read at x 110.
        const juce::Colour seen = Pixel(image, column * 20 + 10, 10);
        if (column < 4)
        {
            EXPECT_EQ(seen.getAlpha(), 0) << column;
        }
        else
        {
            // Mask 0xF0 covers columns 4 to 7, and the value 48 lights 4 and 5 of them.
            EXPECT_TRUE(Near(seen, column < 6 ? kOn : kOff)) << column;
        }
    }
    // Column 6 (x + 5 = 125): on; column 3 lies outside the mask: nothing.
    RecordingListener listener;
    row->AddListener(&listener);
    row->mouseDown(MouseEventAt(*row, 120, 10, LeftButton()));
    EXPECT_FLOAT_EQ(model.Find(1)->mValue, 48.0f + 64.0f);
    // 60 + 5 = 65 falls in column 3, whose bit 8 is not in 0xF0. The value stays at 112, yet the
    // listener is still told, which makes two Down events.
    row->mouseDown(MouseEventAt(*row, 60, 10, LeftButton()));
    EXPECT_FLOAT_EQ(model.Find(1)->mValue, 112.0f);
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "Down Row"), 2);
    // Disabled: nothing at all.
    row->setEnabled(false);
    row->mouseDown(MouseEventAt(*row, 120, 10, LeftButton()));
    EXPECT_FLOAT_EQ(model.Find(1)->mValue, 112.0f);
    // The listener is a local, so it is taken off the row before it goes out of scope.
    row->RemoveListener(&listener);
}

TEST_F(MatrixLineTest, TheFrameHighlightsTheColumnUnderThePointer)
{
    MatrixLine* row = BuildLine(R"(mask="0xFF" nb-column="8")");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    auto* grid = dynamic_cast<MatrixHighlight*>(row->getParentComponent());
    ASSERT_NE(grid, nullptr);
    // Spacing (160 - 20) / 7 = 20; lines at 10, 30, ... 150.
    EXPECT_EQ(grid->GetColumnX().front(), 10);
    EXPECT_EQ(grid->GetColumnX().back(), 150);
    grid->mouseEnter(MouseEventAt(*grid, 5, 5, juce::ModifierKeys()));
    // The nearest column line wins. From 119 the line at 110 is 9 pixels away and the one at 130
    // is 11; from 120 both are 10 away and the lower column is kept. A click at 120 flips column 6
    // instead, so the two lookups are not interchangeable.
    row->mouseMove(MouseEventAt(*row, 119, 10, juce::ModifierKeys()));
    EXPECT_EQ(grid->GetHighlightedColumn(), 5);
    row->mouseMove(MouseEventAt(*row, 120, 10, juce::ModifierKeys()));
    EXPECT_EQ(grid->GetHighlightedColumn(), 5);
    row->mouseMove(MouseEventAt(*row, 0, 10, juce::ModifierKeys()));
    EXPECT_EQ(grid->GetHighlightedColumn(), 0);
    EXPECT_TRUE(grid->IsMouseOver());
    // Right of the row: the highlighted row line over the grid's, then with
    // the pointer gone the grid alone.
    juce::Image image = Render(*grid);
    // x 180 lies beyond the row's 160 but inside the frame's 200, and y 10 is the row's middle.
    EXPECT_TRUE(Near(Pixel(image, 180, 10), juce::Colours::white, 30)) << Pixel(image, 180, 10).toString();
    grid->mouseExit(MouseEventAt(*grid, 5, 5, juce::ModifierKeys()));
    image = Render(*grid);
    EXPECT_TRUE(Near(Pixel(image, 180, 10), juce::Colour(0xFF808080u), 30))
        << Pixel(image, 180, 10).toString();
}

TEST_F(MatrixLineTest, RefusedAndDefaultedAttributes)
{
    // The mask has 25 bits set. Without nb-column the row takes 24 columns, and the mask loses the
    // bit above them.
    MatrixLine* row = BuildLine(R"(mask="0x1FFFFFF")");
    ASSERT_NE(row, nullptr) << widgets.LastError();
    EXPECT_EQ(row->GetColumnCount(), 24);
    EXPECT_EQ(row->GetMask(), 0xFFFFFF);

    Log().Clear();
    // Text that is not a number is logged and leaves a zero mask, but the row is still built.
    MatrixLine* masked = widgets.BuildAs<MatrixLine>(
        R"(<matrixline title="M" x="0" y="0" w="160" h="20" param="Routes" nb-column="8" mask="cells"/>)",
        "M");
    ASSERT_NE(masked, nullptr) << widgets.LastError();
    EXPECT_EQ(masked->GetMask(), 0);
    EXPECT_TRUE(Log().Contains("unknown mask :cells")) << Log().Text();

    // The spacing divides the width over the gaps between columns, and a single column has none.
    EXPECT_EQ(widgets.Build(
                  R"(<matrixline title="N" x="0" y="0" w="160" h="20" param="Routes" nb-column="1"/>)", "N"),
              nullptr);
    EXPECT_EQ(
        widgets.Build(
            R"(<matrixline title="I" x="0" y="0" w="160" h="20" param="Routes" img-on="no/such.png"/>)", "I"),
        nullptr);
    EXPECT_NE(widgets.LastError().find("Can't find image no/such.png for matrixline I"), std::string::npos)
        << widgets.LastError();
    EXPECT_EQ(widgets.Build(R"(<matrixhighlight title="H" x="0" y="0" w="160" h="20" columns="1"/>)", "H"),
              nullptr);
}

// A rack of two modules in a viewer, placed as the builder places children.
class InstrumentViewerTest : public ::testing::Test
{
protected:
    // Returns a pointer owned by the fixture; another call destroys the previous viewer and points
    // first and second at new modules. UpdateAfterChildrenLoading comes last because attached_comp
    // names a child that must be there by then.
    InstrumentViewer* Make(const std::string& attributes)
    {
        viewer.reset(
            InstrumentViewer::Create(widgets.Shared().Parse("<viewer " + attributes + "/>"), "Viewer"));
        viewer->setBounds(0, 0, 200, 100);
        auto* rack = Add(*viewer, "Rack", {0, 0, 100, 100}, true);
        // First ends at x 300, while Second reaches 200 + 300 = 500 and is 120 high, so counting
        // the hidden module would show in both width and height.
        first = Add(*rack, "First", {0, 0, 300, 80}, true);
        second = Add(*rack, "Second", {200, 0, 300, 120}, false);
        viewer->UpdateAfterChildrenLoading();
        return viewer.get();
    }

    static SmartComponent* Add(SmartComponent& parent, const std::string& name, juce::Rectangle<int> bounds,
                               bool visible)
    {
        auto* child = new SmartComponent(name);
        // Pixel sizes at scale 1, as the product lays out its modules.
        child->SetResizeMode(SmartComponent::kUsingScale);
        child->setBounds(bounds);
        parent.AddChild(child);
        parent.addChildComponent(child);
        child->setVisible(visible);
        return child;
    }

    // A module's new size, kept by its parent's layout.
    void Resize(SmartComponent* module, int w, int h)
    {
        // The layout gets the new bounds first, because setSize reports the change before it
        // returns. Needs an attached component.
        viewer->GetAttached()->SetChildBounds(module, module->getX(), module->getY(), w, h);
        module->setSize(w, h);
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    std::unique_ptr<InstrumentViewer> viewer;
    SmartComponent* first = nullptr;
    SmartComponent* second = nullptr;
};

TEST_F(InstrumentViewerTest, TheAttachedRackFollowsItsVisibleModules)
{
    InstrumentViewer* view = Make(R"(attached_comp="Rack")");
    SmartComponent* rack = view->GetAttached();
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(view->GetViewport().getViewedComponent(), rack);
    EXPECT_EQ(view->GetViewport().getName(), "Viewport");
    EXPECT_EQ(view->getIndexOfChildComponent(&view->GetViewport()), 0);
    // Attaching moves the rack out of the viewer and into the viewport.
    EXPECT_EQ(view->getIndexOfChildComponent(rack), -1);
    view->setBounds(0, 0, 180, 90);
    EXPECT_EQ(view->GetViewport().getBounds(), juce::Rectangle<int>(0, 0, 180, 90));

    // A module resized: the hidden one does not count.
    Resize(first, 300, 90);
    EXPECT_EQ(rack->getBounds(), juce::Rectangle<int>(0, 0, 300, 90));
    // About to be shown: counted at once.
    second->setVisible(true);
    // With both modules visible the right edge is 500, and the height is the larger of 90 and 120.
    EXPECT_EQ(rack->getWidth(), 500);
    EXPECT_EQ(rack->getHeight(), 120);
    // Hidden again: nothing shrinks until the next module event.
    second->setVisible(false);
    EXPECT_EQ(rack->getWidth(), 500);
    Resize(first, 300, 80);
    EXPECT_EQ(rack->getBounds(), juce::Rectangle<int>(0, 0, 300, 80));
}

TEST_F(InstrumentViewerTest, WithoutFitOrAttachedComponentNothingIsSized)
{
    InstrumentViewer* view = Make(R"(attached_comp="Rack" fit-instrument="0")");
    ASSERT_NE(view->GetAttached(), nullptr);
    Resize(first, 300, 90);
    EXPECT_EQ(view->GetAttached()->getWidth(), 100);

    view = Make(R"(attached_comp="Shelf")");
    EXPECT_EQ(view->GetAttached(), nullptr);
    EXPECT_EQ(view->GetViewport().getViewedComponent(), nullptr);
    // With nothing attached the call must do nothing, so the rack keeps its 100 pixel width.
    view->FitAttached(second);
    EXPECT_EQ(view->GetChild(0)->getWidth(), 100);

    EXPECT_THROW(InstrumentViewer::Create(widgets.Shared().Parse(R"(<viewer fit-instrument="yes"/>)"), "Bad"),
                 std::exception);
}

} // namespace
