// The loopable multi-segment editor over the fake parameter model: the loop
// start and sustain points kept ordered by pin drags, double clicks,
// parameter updates, insertions and removals; the pins' sizes and picture.
#include "widgets/LoopableMultipointEnvelopEditor.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

// Up to six points (X/Y, then tensions), with the count, loop and display
// parameters; five points at first, the loop from 0 to 1.
struct LoopFixture
{
    // With six places, an index is stored as index / 5: place 3 is 0.6.
    static constexpr int kMax = 6;
    // Declared ahead of widgets, which is constructed from it.
    FakeParamModel model;
    WidgetBuilder widgets{model};
    std::vector<std::string> names;

    explicit LoopFixture(float display = 0.0f)
    {
        // The first five points span the full width, with point 4 at the right edge. Point 5 is
        // inactive at first.
        const float xs[kMax] = {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 1.0f};
        for (int i = 0; i < kMax; ++i)
        {
            Param("P" + std::to_string(i) + " X", xs[i]);
            Param("P" + std::to_string(i) + " Y", 0.5f);
        }
        // A tension belongs to the segment between two points, so there is one fewer than there
        // are points.
        for (int k = 0; k + 1 < kMax; ++k)
        {
            Param("T" + std::to_string(k), 0.5f);
        }
        const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
        // This holds the index of the last active point, not the count: 4 / 5 is index 4, hence
        // five points.
        Param("EnvelopLastActivePointIndex", 4.0f / 5.0f, six);
        Param("Env Sustain Point", 1.0f / 5.0f, six);
        Param("Env Loop Start", 0.0f, six);
        Param("Env Display Sust Point", display);
        // Passes each update to the view at once, so a test sees the effect of Write without
        // running a dispatch loop.
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // The id is the position in names, so the name is appended only after its size has served as
    // the id.
    void Param(const std::string& name, float value, std::vector<std::string> items = {})
    {
        model.Add(static_cast<uint32_t>(names.size()), name, std::move(items), value);
        names.push_back(name);
    }

    // Builds the editor with one child element for each parameter. With load set to false the step
    // that follows the loading of the children is left out, so a test can look at the state before
    // it.
    std::unique_ptr<LoopableMultipointEnvelopEditor> Make(bool load = true)
    {
        std::string xml = R"(<loopablemultisegment title="L" segment-color="FF40C0A0" max-points="6"
            pin-color="FFFFC040" loop-color="4040A0FF">)";
        for (const std::string& name : names)
        {
            xml += R"(<multiple_params param=")" + name + R"(" title=")" + name + R"("/>)";
        }
        auto editor = widgets.Create<LoopableMultipointEnvelopEditor>(
            xml + "</loopablemultisegment>", "L", &LoopableMultipointEnvelopEditor::Create);
        // The size of 400 by 200 is what the pixel positions in the tests refer to.
        editor->setSize(400, 200);
        if (load)
        {
            editor->UpdateAfterChildrenLoading();
        }
        return editor;
    }

    float Value(const std::string& name) { return model.Find(model.IdOf(name))->mValue; }
    // Takes the normalised value, so callers divide an index by 5.
    void Write(const std::string& name, float value) { model.Write(model.IdOf(name), value); }
};

// Presses, drags and releases a pin so that its left edge would follow the mouse to x in editor
// coordinates. The events are relative to the pin, hence the subtraction.
void DragPinTo(LoopableMultipointEnvelopEditor& editor, int pin, int x)
{
    auto& handle = editor.GetPin(pin);
    // Read once at the start, because the pin moves during the drag and the release must use the
    // same offset.
    const float from = static_cast<float>(handle.getX());
    handle.mouseDown(MouseEventFor(handle, {{0.0f, 0.0f}, LeftButton()}));
    handle.mouseDrag(
        MouseEventFor(handle, {{static_cast<float>(x) - from, 0.0f}, LeftButton(), 1, {0.0f, 0.0f}, true}));
    handle.mouseUp(
        MouseEventFor(handle, {{static_cast<float>(x) - from, 0.0f}, LeftButton(), 1, {0.0f, 0.0f}, true}));
}

} // namespace

TEST(LoopableEditor, PinsMoveToTheNearestPointWithinTheLoopLimits)
{
    // A display value of 1 shows the pins; with the default of 0 the sustain point is marked by an
    // image instead.
    LoopFixture f(1.0f);
    auto editor = f.Make();
    ASSERT_EQ(editor->GetCount(), 5);
    ASSERT_TRUE(editor->ArePinsDisplayed());
    EXPECT_TRUE(editor->GetPin(0).isVisible());
    EXPECT_EQ(editor->GetSustain(), 1);
    // Towards the last point, the end pin stops at point 3.
    DragPinTo(*editor, 1, 395);
    // The last of the five points is index 4 and cannot hold the sustain, so the nearest allowed
    // one is 3.
    EXPECT_EQ(editor->GetSustain(), 3);
    EXPECT_FLOAT_EQ(f.Value("Env Sustain Point"), 3.0f / 5.0f);
    // The end pin meets its point with its right edge and the start pin with its left edge, so the
    // two enclose the loop.
    EXPECT_EQ(editor->GetPin(1).getRight(), editor->GetPointCentre(3).x);
    // Onto the sustain point, the start pin stops one point before it.
    DragPinTo(*editor, 0, editor->GetPointCentre(3).x);
    // The loop start has to stay below the sustain point, so with the sustain at 3 it ends at 2.
    EXPECT_EQ(editor->GetLoopStart(), 2);
    EXPECT_FLOAT_EQ(f.Value("Env Loop Start"), 2.0f / 5.0f);
    EXPECT_EQ(editor->GetPin(0).getX(), editor->GetPointCentre(2).x);
    EXPECT_EQ(editor->GetDraggedPin(), -1);
    // A pin is not dragged while the other one is.
    editor->SetDraggedPin(1);
    // Position 0 would bring the loop start back to point 0; the call has to be ignored because
    // pin 1 is the dragged one.
    editor->DragPin(0, 0);
    EXPECT_EQ(editor->GetLoopStart(), 2);
}

TEST(LoopableEditor, DoubleClicksChooseTheSustainPointWhileThePinsAreHidden)
{
    LoopFixture f;
    auto editor = f.Make();
    ASSERT_FALSE(editor->ArePinsDisplayed());
    EXPECT_FALSE(editor->GetPin(0).isVisible());
    EXPECT_TRUE(editor->GetPoint(1)->IsDisplayingImage());
    // Calls the editor's handler for the point directly, so no real double click is needed.
    const auto doubleClick = [&](int i)
    { editor->PointDoubleClicked(editor->GetPoint(i), i, MouseEventFor(*editor->GetPoint(i))); };
    doubleClick(2);
    EXPECT_EQ(editor->GetSustain(), 2);
    EXPECT_FLOAT_EQ(f.Value("Env Sustain Point"), 2.0f / 5.0f);
    EXPECT_TRUE(editor->GetPoint(2)->IsDisplayingImage());
    // The image moves along with the sustain point, so the old point has to lose it.
    EXPECT_FALSE(editor->GetPoint(1)->IsDisplayingImage());
    doubleClick(0); // never the first point
    doubleClick(4); // nor the last
    EXPECT_EQ(editor->GetSustain(), 2);
    f.Write("Env Display Sust Point", 1.0f);
    // Showing the pins takes the image away and also turns off the choice by double click, which
    // the next lines check.
    EXPECT_FALSE(editor->GetPoint(2)->IsDisplayingImage());
    doubleClick(3);
    EXPECT_EQ(editor->GetSustain(), 2);
}

TEST(LoopableEditor, ParameterUpdatesKeepTheLoopOrdered)
{
    struct SCase
    {
        const char* mName;
        float mDisplay;
        int mSustain;
        int mLoopStart;
        const char* mWrite;
        int mValue;
        int mExpectedSustain;
        int mExpectedLoopStart;
        int mWrittenSustain;   // -1: not written
        int mWrittenLoopStart; // -1: not written
    };
    // With five points the sustain may be 1 to 3 and the loop start 0 to 2, always below the
    // sustain. When a write breaks this, the other value usually gives way: loop start 2 onto
    // sustain 2 moves the sustain to 3. Where it cannot, the written value is corrected: loop
    // start 4 falls back to 2, and sustain 0 over loop start 0 becomes 1.
    const SCase cases[] = {
        {"loop start onto the sustain point moves it on", 0.0f, 2, 0, "Env Loop Start", 2, 3, 2, 3, -1},
        {"loop start past the last place falls back", 0.0f, 3, 0, "Env Loop Start", 4, 3, 2, -1, 2},
        {"loop start behind the sustain point", 0.0f, 3, 0, "Env Loop Start", 1, 3, 1, -1, -1},
        {"sustain on the last point, pins hidden", 0.0f, 2, 0, "Env Sustain Point", 4, 3, 0, 3, -1},
        {"sustain past the points, pins hidden: ignored", 0.0f, 2, 0, "Env Sustain Point", 5, 2, 0, -1, -1},
        {"sustain onto the loop start, pins displayed", 1.0f, 3, 2, "Env Sustain Point", 2, 2, 1, -1, 1},
        {"sustain onto loop start 0, pins displayed", 1.0f, 3, 0, "Env Sustain Point", 0, 1, 0, 1, -1},
        {"sustain on the last point, pins displayed", 1.0f, 2, 0, "Env Sustain Point", 4, 3, 0, 3, -1},
    };
    for (const SCase& c : cases)
    {
        LoopFixture f(c.mDisplay);
        // Set in the model before the editor exists, so the editor starts from these values and no
        // write is recorded.
        f.model.Find(f.model.IdOf("Env Sustain Point"))->mValue = static_cast<float>(c.mSustain) / 5.0f;
        f.model.Find(f.model.IdOf("Env Loop Start"))->mValue = static_cast<float>(c.mLoopStart) / 5.0f;
        auto editor = f.Make();
        ASSERT_EQ(editor->GetSustain(), c.mSustain) << c.mName;
        ASSERT_EQ(editor->GetLoopStart(), c.mLoopStart) << c.mName;
        Log().Clear();
        // Cleared after the setup, so what is recorded from here on is the test's write and the
        // editor's answers to it.
        f.model.mWrites.clear();
        f.Write(c.mWrite, static_cast<float>(c.mValue) / 5.0f);
        EXPECT_EQ(editor->GetSustain(), c.mExpectedSustain) << c.mName;
        EXPECT_EQ(editor->GetLoopStart(), c.mExpectedLoopStart) << c.mName;
        const auto written = [&](const char* name)
        {
            const auto values = f.model.ValuesWrittenTo(f.model.IdOf(name));
            // The first write of the written parameter is the test's own.
            const size_t own = std::string(name) == c.mWrite ? 1 : 0;
            // The last value counts, turned back into an index: 0.6 * 5 rounds to 3. If nothing
            // followed the test's own write, the result is -1.
            return values.size() > own ? static_cast<int>(std::lround(values.back() * 5.0f)) : -1;
        };
        EXPECT_EQ(written("Env Sustain Point"), c.mWrittenSustain) << c.mName;
        EXPECT_EQ(written("Env Loop Start"), c.mWrittenLoopStart) << c.mName;
    }
    // A sustain value past the points with the pins displayed is pulled back and logged.
    LoopFixture f(1.0f);
    auto editor = f.Make();
    Log().Clear();
    f.Write("Env Sustain Point", 1.0f);
    // Index 5 lies past the five points. With the pins hidden the same value was ignored in the
    // table above; here it ends at the last allowed place.
    EXPECT_EQ(editor->GetSustain(), 3);
    EXPECT_EQ(Log().Count("[MSEG] Pt 3"), 1);
}

TEST(LoopableEditor, InsertionsAndRemovalsShiftTheLoop)
{
    LoopFixture f;
    f.model.Find(f.model.IdOf("Env Sustain Point"))->mValue = 3.0f / 5.0f;
    f.model.Find(f.model.IdOf("Env Loop Start"))->mValue = 1.0f / 5.0f;
    auto editor = f.Make();
    ASSERT_EQ(editor->GetLoopStart(), 1);
    ASSERT_EQ(editor->GetSustain(), 3);
    // A click in front of the loop start adds point 1: both move up, both written.
    editor->mouseDown(MouseEventFor(*editor, {{40.0f, 100.0f}, LeftButton()}));
    // At a width of 400, x = 40 is about 0.1 and falls between point 0 at 0.0 and point 1 at 0.2.
    editor->mouseUp(MouseEventFor(*editor, {{40.0f, 100.0f}, LeftButton()}));
    ASSERT_EQ(editor->GetCount(), 6);
    EXPECT_EQ(editor->GetLoopStart(), 2);
    EXPECT_EQ(editor->GetSustain(), 4);
    EXPECT_FLOAT_EQ(f.Value("Env Loop Start"), 2.0f / 5.0f);
    EXPECT_FLOAT_EQ(f.Value("Env Sustain Point"), 4.0f / 5.0f);
    // The image has to move with the shifted index, since the same point is now number 4.
    EXPECT_TRUE(editor->GetPoint(4)->IsDisplayingImage());
    // Removing point 1 shifts them back; removing point 0 never does.
    editor->RemovePoint(1, true);
    EXPECT_EQ(editor->GetLoopStart(), 1);
    EXPECT_EQ(editor->GetSustain(), 3);
    EXPECT_FLOAT_EQ(f.Value("Env Loop Start"), 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(f.Value("Env Sustain Point"), 3.0f / 5.0f);
    editor->RemovePoint(0, true);
    // Point 0 lies in front of the loop as well, yet its removal must leave both indices as they
    // are.
    EXPECT_EQ(editor->GetLoopStart(), 1);
    EXPECT_EQ(editor->GetSustain(), 3);
}

TEST(LoopableEditor, RaisingTheCountStacksPointsOnTheLastOne)
{
    LoopFixture f;
    f.model.Find(f.model.IdOf("EnvelopLastActivePointIndex"))->mValue = 2.0f / 5.0f; // three points
    auto editor = f.Make();
    ASSERT_EQ(editor->GetCount(), 3);
    f.model.mWrites.clear();
    // 1.0 is index 5, so the count goes from three to six in one step.
    f.Write("EnvelopLastActivePointIndex", 1.0f);
    ASSERT_EQ(editor->GetCount(), 6);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ(editor->GetPointCentre(i).x, editor->GetPointCentre(2).x) << i;
        // One pixel of tolerance allows for rounding of the vertical position.
        EXPECT_NEAR(editor->GetPointCentre(i).y, editor->GetPointCentre(2).y, 1) << i;
    }
    // The new points are placed in the view without writing their coordinates back to the model.
    EXPECT_EQ(f.model.mWrites.size(), 1u); // only the test's own
    f.Write("EnvelopLastActivePointIndex", 2.0f / 5.0f);
    EXPECT_EQ(editor->GetCount(), 3);
}

TEST(LoopableEditor, PinsScaleWithTheEditorAndDrawTheLoop)
{
    LoopFixture f(1.0f);
    // Left unloaded so that the pins can first be measured as the plain layout makes them.
    auto editor = f.Make(false);
    editor->LayoutChildren();
    EXPECT_EQ(editor->GetPin(0).getHeight(), 20); // 10 % of the height
    EXPECT_EQ(editor->GetPin(0).getWidth(), 2);   // and 10 % of that
    editor->UpdateAfterChildrenLoading();
    EXPECT_EQ(editor->GetPin(1).getBounds().getHeight(), 19);
    EXPECT_EQ(editor->GetPin(1).getWidth(), 22);
    editor->setSize(800, 400);
    // Doubling the editor from 400 by 200 doubles the loaded pins too: 19 becomes 38 and 22
    // becomes 44.
    EXPECT_EQ(editor->GetPin(0).getHeight(), 38);
    EXPECT_EQ(editor->GetPin(0).getWidth(), 44);
    // After resizing, the end pin must still touch its point with its right edge.
    EXPECT_EQ(editor->GetPin(1).getRight(), editor->GetPointCentre(1).x);

    editor->setSize(400, 200);
    // Moves the sustain to point 3, which makes the loop wide enough to sample its middle clear of
    // both pins.
    f.Write("Env Sustain Point", 3.0f / 5.0f);
    // Hidden so that the points cannot cover the pixels sampled below.
    editor->SetPointsVisible(false);
    const juce::Image image = Render(*editor);
    // The outer edges of the two pins are the limits of the loop, so the samples are taken
    // relative to them.
    const int s = editor->GetPin(0).getX();
    const int r = editor->GetPin(1).getRight();
    // The start pin's flag in the pin colour, the loop filled in the loop colour.
    EXPECT_TRUE(Near(Pixel(image, s + 3, 9), juce::Colour(0xFFFFC040), 8)) << Hex(Pixel(image, s + 3, 9));
    EXPECT_TRUE(Near(Pixel(image, r - 3, 9), juce::Colour(0xFFFFC040), 8)) << Hex(Pixel(image, r - 3, 9));
    // The loop colour has an alpha of 0x40; the lower bound leaves some room for blending.
    EXPECT_GT(Pixel(image, (s + r) / 2, 195).getAlpha(), 0x30);
    // To the right of the loop nothing may be filled, so the picture stays transparent there.
    EXPECT_EQ(Pixel(image, r + 20, 5).getAlpha(), 0);
    // Shown again so that the saved picture has the complete editor.
    editor->SetPointsVisible(true);
    EXPECT_TRUE(SaveOnDarkPanel(*editor, "loopable_editor.png"));
}
