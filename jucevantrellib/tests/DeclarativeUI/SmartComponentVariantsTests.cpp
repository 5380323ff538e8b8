#include "DeclarativeUI/FakeComponents.h"
#include "DeclarativeUI/ISliderView.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentMover.h"

#include "jucevantrellib/images/VantrelImageManager.h"

#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <SkinGen.h>

#include <filesystem>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

// A knob or fader that shows a fixed value with the image "image".
class TestSlider : public SmartComponent, public ISliderView
{
public:
    // Faders pass 0 frames, since they show a single cap image and no strip.
    TestSlider(int frames, int style) : SmartComponent("Drive"), mFrames(frames), mStyle(style) {}
    SmartComponent& GetSliderComponent() override { return *this; }
    int32_t GetFrameCount() const override { return mFrames; }
    int32_t GetImageStyle() const override { return mStyle; }
    float GetDisplayedValue(int32_t) const override { return 0.7f; }
    float GetSteppedParamValue(uint32_t) const override { return 0.7f; }

private:
    int mFrames;
    int mStyle;
};

// A 64-frame knob strip rendered by the skin generator ("knob<n>.png", a bar
// that grows with the frame) and a 40 x 20 fader cap ("cap.png").
class SliderImages : public ::testing::Test
{
protected:
    static constexpr int kFrames = 64;

    void SetUp() override
    {
        const std::string root = mFolder.Path() + "/";
        // T runs from 0 to 1 over the frames, so the bar is exactly as many pixels wide as the
        // frame's number: 1 + 0 x 63 = 1 in the first, 1 + 1 x 63 = 64 in the last. That makes
        // each frame different from its neighbours.
        std::string source = R"(<image name="knob.png" w="64" h="16" frames="64">)"
                             R"(<rect x="0" y="0" w="W" h="H" fill="FF202226"/>)"
                             R"(<rect x="0" y="0" w="1+T*63" h="H" fill="FFE0A040"/></image>)";
        // rapidxml parses in place: it needs a writable text ending in zero, and its nodes point
        // into that text. source must therefore stay alive and unchanged while document is in use.
        source.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(&source[0]);
        const Vantrel::SkinGen::SSkin skin{"Test", {}};
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            // Kept in memory as well as on disk, so that ClosestFrame can compare with them. Frame
            // n is at index n - 1.
            mFramesDrawn.push_back(Vantrel::SkinGen::RenderImage(*document.first_node(), skin, 1.0f,
                                                                 (frame - 1) / double(kFrames - 1)));
            SavePng(mFramesDrawn.back(), root + "knob" + std::to_string(frame) + ".png");
        }
        juce::Image cap = BlankImage(40, 20);
        // The temporary Graphics ends with this statement, so the drawing is finished before the
        // image is saved.
        juce::Graphics(cap).fillAll(juce::Colour(0xFF40A0E0u));
        SavePng(cap, root + "cap.png");
        // Dropped before the folder changes, so that the next use builds a new manager for this
        // test's images.
        VantrelImageManager::DestroyInstance();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(root);
    }
    // Runs before mFolder is destroyed, so no manager that worked with this folder is passed on to
    // the next test.
    void TearDown() override { VantrelImageManager::DestroyInstance(); }

    // The frame (1-based) that the picture is closest to.
    int ClosestFrame(const juce::Image& picture) const
    {
        int best = 0;
        double bestDifference = 1e9;
        for (int i = 0; i < kFrames; ++i)
        {
            const double difference = MeanDifference(picture, mFramesDrawn[static_cast<size_t>(i)]);
            // The strict comparison keeps the earlier frame on a tie. A result of 0 means that no
            // frame came under the starting difference.
            if (difference < bestDifference)
            {
                bestDifference = difference;
                best = i + 1;
            }
        }
        return best;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    std::vector<juce::Image> mFramesDrawn;
};

} // namespace

TEST_F(SliderImages, FakeKnobShowsTheFrameOfItsValue)
{
    TestSlider knob(kFrames, ISliderView::kRotaryStrip);
    knob.setBounds(5, 5, 64, 16);
    ASSERT_TRUE(knob.AddImageStrip("image", "knob.png"));
    FakeSlider fake(&knob);
    EXPECT_EQ(fake.getName(), "Fake Drive");
    fake.CopySourceBounds();
    EXPECT_EQ(fake.getBounds(), knob.getBounds());
    EXPECT_FLOAT_EQ(fake.GetSourceValue(), 0.7f);
    // 0.5 falls between two frames (0.5 x 63 + 1 = 32.5), and the later one, 33, is expected. The
    // ends must hit the first and last frame without running past the strip.
    const struct
    {
        float value;
        int frame;
    } cases[] = {{0.0f, 1}, {0.5f, 33}, {1.0f, 64}};
    for (const auto& c : cases)
    {
        fake.mCurrentValue = c.value;
        EXPECT_EQ(ClosestFrame(Render(fake)), c.frame) << c.value;
    }
}

TEST_F(SliderImages, FakeFaderPlacesItsCapByValue)
{
    TestSlider fader(0, ISliderView::kVerticalFader);
    fader.setBounds(0, 0, 40, 100);
    ASSERT_TRUE(fader.AddImage("image", "cap.png", true));
    FakeSlider fake(&fader);
    fake.SyncSourceBounds();
    fake.mCurrentValue = 0.25f;
    // The cap is 20 high in a height of 100, which leaves 80 of travel. Value 0 is at the bottom,
    // so 0.25 puts the top edge at (1 - 0.25) x 80 = 60.
    EXPECT_EQ(InkBounds(Render(fake)), juce::Rectangle<int>(0, 60, 40, 20));

    TestSlider horizontal(0, ISliderView::kHorizontalFader);
    horizontal.setBounds(0, 0, 100, 20);
    ASSERT_TRUE(horizontal.AddImage("image", "cap.png", true));
    FakeSlider across(&horizontal);
    across.CopySourceBounds();
    across.mCurrentValue = 0.5f;
    // Here the travel is 100 - 40 = 60 and runs from the left: 0.5 x 60 = 30.
    EXPECT_EQ(InkBounds(Render(across)), juce::Rectangle<int>(30, 0, 40, 20));

    // No drawing rule exists for this style, so nothing may be painted although the image has
    // loaded.
    TestSlider odd(0, 2);
    odd.setBounds(0, 0, 40, 40);
    ASSERT_TRUE(odd.AddImage("image", "cap.png", true));
    FakeSlider none(&odd);
    none.CopySourceBounds();
    EXPECT_TRUE(InkBounds(Render(none)).isEmpty());
}

TEST(SmartComponentVariants, OverPaintsAboveChildrenAndFakeComponentCopiesItsSource)
{
    SmartComponentOver over("Over");
    over.setSize(20, 20);
    over.SetBgColour(juce::Colour(0xFF0000FFu));
    auto* child = new SmartComponent("Child");
    child->setBounds(0, 0, 20, 20);
    child->SetBgColour(juce::Colour(0xFFFF0000u));
    over.addAndMakeVisible(child);
    over.AddChild(child);
    // The red child covers the parent completely, so blue can only show if the parent paints after
    // its children.
    EXPECT_EQ(Pixel(Render(over), 10, 10), juce::Colour(0xFF0000FFu));

    FakeComponent fake(child);
    fake.CopySourceBounds();
    EXPECT_EQ(fake.getName(), "Fake Child");
    EXPECT_EQ(Pixel(Render(fake), 10, 10), juce::Colour(0xFFFF0000u));
    // A null source is allowed and paints nothing.
    FakeComponent empty(nullptr);
    empty.setSize(10, 10);
    EXPECT_TRUE(InkBounds(Render(empty)).isEmpty());
}

TEST(SmartComponentVariants, MouseGroupReportsOnlyLeavingTheWhole)
{
    SmartComponentMouseGroup group("Group");
    group.setSize(100, 100);
    auto* a = new SmartComponent("A");
    auto* b = new SmartComponent("B");
    a->setBounds(0, 0, 50, 50);
    b->setBounds(50, 0, 50, 50);
    for (SmartComponent* c : {a, b})
    {
        group.addAndMakeVisible(c);
        group.AddChild(c);
    }
    ProbeComponent enters("Enters");
    ProbeComponent exits("Exits");
    ASSERT_TRUE(
        SignalConnector(&group, &enters).Connect("MouseEnterVoid", ProbeComponent::SlotName(e_void_void)));
    ASSERT_TRUE(
        SignalConnector(&group, &exits).Connect("MouseExitVoid", ProbeComponent::SlotName(e_void_void)));
    // The events go straight to the watcher, so the order of exits and enters is fixed by the test
    // and not by a real pointer.
    MouseEnterGroup::Helper& watcher = group.GetMouseWatcher();
    // The reports come with a delay. Counting before the message loop has run would miss them, and
    // would also miss a wrong one.
    const auto settle = [] { RunDispatchLoop(30); };

    watcher.mouseEnter(MouseEventAt(group, 80, 80));
    settle();
    EXPECT_EQ(enters.Calls().size(), 1u);
    // Onto a child, between the children and back to the background: each
    // crossing is an exit and an enter.
    const std::vector<std::pair<juce::Component*, juce::Component*>> crossings{
        {&group, a}, {a, b}, {b, &group}};
    for (const auto& [from, to] : crossings)
    {
        // The exit is not settled on its own: the enter that follows at once must cancel it, so
        // that the group reports nothing.
        watcher.mouseExit(MouseEventAt(*from, 1, 1));
        watcher.mouseEnter(MouseEventAt(*to, 1, 1));
        settle();
    }
    EXPECT_EQ(enters.Calls().size(), 1u);
    EXPECT_TRUE(exits.Calls().empty());
    // Leaving after a burst: one exit.
    watcher.mouseExit(MouseEventAt(group, 1, 1));
    watcher.mouseEnter(MouseEventAt(*a, 1, 1));
    // Three events before one settle: only the last state counts, and it is outside.
    watcher.mouseExit(MouseEventAt(*a, -1, -1));
    settle();
    EXPECT_EQ(exits.Calls().size(), 1u);
    EXPECT_EQ(enters.Calls().size(), 1u);
    EXPECT_FALSE(group.IsReportedInside());
}

TEST(SmartComponentVariants, MoverRowKeysAndAltDrag)
{
    SmartComponentMover mover("Component Mover");
    EXPECT_EQ(mover.getWidth(), 500);
    EXPECT_EQ(mover.getHeight(), 30);
    // The widths add up to the row's 500: 180 + 4 x 80. The editors sit side by side, starting at
    // 0, 180, 260, 340 and 420.
    const std::vector<std::pair<std::string, int>> widths{
        {"title", 180}, {"x", 80}, {"y", 80}, {"w", 80}, {"h", 80}};
    int x = 0;
    for (const auto& [name, width] : widths)
    {
        ComponentAttributeEditor* editor = mover.FindEditor(name);
        ASSERT_NE(editor, nullptr) << name;
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(x, 0, width, 30)) << name;
        x += width;
    }
    EXPECT_EQ(mover.FindEditor("title")->GetEditor().getWidth(), 150);

    SmartComponent parent("Parent");
    parent.setSize(100, 60);
    // The target is 30 x 20 in a parent of 100 x 60, so its position is limited to x from 0 to 70
    // and y from 0 to 40. The later expectations rest on these limits.
    auto* target = new SmartComponent("Target");
    target->setBounds(0, 10, 30, 20);
    parent.addAndMakeVisible(target);
    parent.AddChild(target);
    target->AddListener(&mover);

    // A plain press selects nothing; Alt selects and highlights.
    target->mouseDown(MouseEventAt(*target, 1, 1, LeftButton()));
    EXPECT_EQ(mover.GetSelectedComponent(), nullptr);
    EXPECT_EQ(mover.FindEditor("title")->GetEditor().getText(), "Undefined");
    target->mouseDown(MouseEventAt(*target, 1, 1, AltLeftButton()));
    ASSERT_EQ(mover.GetSelectedComponent(), target);
    EXPECT_TRUE(target->IsHighlighted());
    EXPECT_EQ(mover.FindEditor("y")->GetEditor().getText(), "10");

    // The target is already at the left edge: the key counts as handled although nothing moves.
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(target->getX(), 0);
    // More presses than there is room for, so the target has to stop at 100 - 30 = 70.
    for (int i = 0; i < 80; ++i)
    {
        mover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    }
    EXPECT_EQ(target->getX(), 70);
    EXPECT_FALSE(mover.keyPressed(juce::KeyPress('a')));
    // Moving by key must also update the parent's entry, 70 / 100, or the next layout would undo
    // it.
    EXPECT_NEAR(parent.GetChildEntries()[0].mRelX, 0.7, 1e-6);

    // Alt drag from the selection origin, clamped to the parent.
    target->mouseDown(MouseEventAt(*target, 1, 1, AltLeftButton()));
    // The drag covers -501 by 499 from the press. Starting at 70, 10 that asks for -431, 509,
    // which is clamped to 0 and to 60 - 20 = 40.
    SMouseEventSpec drag;
    drag.mPosition = {-500.0f, 500.0f};
    drag.mDownPosition = {1.0f, 1.0f};
    drag.mModifiers = AltLeftButton();
    drag.mDragged = true;
    target->mouseDrag(MouseEventFor(*target, drag));
    EXPECT_EQ(target->getPosition(), juce::Point<int>(0, 40));
    EXPECT_EQ(mover.FindEditor("x")->GetEditor().getText(), "0");

    // Return applies the fields; a field that is no expression changes nothing.
    mover.SetEditorText("w", "20+5");
    mover.ApplyEditors();
    EXPECT_EQ(target->getWidth(), 25);
    mover.SetEditorText("w", "wide");
    Log().Clear();
    mover.ApplyEditors();
    EXPECT_EQ(target->getWidth(), 25);
    EXPECT_TRUE(Log().Contains("bounds not applied"));

    target->RemoveListener(&mover);
    // The parent gives up ownership, and the mover listens again so that it hears of the deletion.
    // It must then drop its selection, which would otherwise dangle.
    std::unique_ptr<SmartComponent> gone(parent.RemoveChild("Target"));
    gone->AddListener(&mover);
    gone.reset();
    EXPECT_EQ(mover.GetSelectedComponent(), nullptr);
}
