/*
 * Checks the helpers that widget tests build on: the probe that records slot calls, synthetic
 * mouse events, image comparison, the dispatch loop and the shared builder. Each test makes its
 * own objects, so none depends on another's state. Signals travel from the probe through
 * SignalConnector back into the same probe, while asynchronous work and window state are observed
 * by running the message loop up to a limit.
 */
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

TEST(UiTestSupport, ProbeWiresEverySignatureToItself)
{
    ProbeComponent probe("Probe");
    // The casts rely on FunctionType running without gaps from 0 to kFunctionTypeCount - 1. Signal
    // and slot names come from the same value, so their signatures always agree.
    for (int32_t type = 0; type < kFunctionTypeCount; ++type)
    {
        const auto t = static_cast<FunctionType>(type);
        EXPECT_TRUE(SignalConnector(&probe, &probe)
                        .Connect(ProbeComponent::SignalName(t), ProbeComponent::SlotName(t)));
    }
    probe.EmitVoid();
    probe.EmitInt(3);
    probe.EmitIntInt(1, 2);
    probe.EmitIntFloat(1, 0.5f);
    probe.EmitString("a");
    probe.EmitStringString("a", "b");
    probe.EmitStringInt("a", 4);
    probe.EmitStringIntInt("a", 4, 5);
    probe.EmitDouble(2.5);
    probe.EmitDoubleDouble(1.5, -1);
    probe.EmitDoubleInt(0.25, 9);
    // The whole list is compared in order, so a lost, doubled or misrouted call fails as well as a
    // wrong argument.
    EXPECT_EQ(probe.Calls(), (std::vector<std::string>{
                                 "Record_e_void_void()", "Record_e_void_int(3)", "Record_e_void_int_int(1,2)",
                                 "Record_e_void_int_float(1,0.5)", "Record_e_void_string(a)",
                                 "Record_e_void_string_string(a,b)", "Record_e_void_string_int(a,4)",
                                 "Record_e_void_string_int_int(a,4,5)", "Record_e_void_double(2.5)",
                                 "Record_e_void_double_double(1.5,-1)", "Record_e_void_double_int(0.25,9)"}));
}

TEST(UiTestSupport, MouseEventsAreRelativeToTheirTarget)
{
    juce::Component parent;
    juce::Component child;
    parent.setSize(100, 100);
    child.setBounds(10, 20, 30, 30);
    parent.addAndMakeVisible(child);
    SMouseEventSpec spec;
    spec.mPosition = {5.0f, 6.0f};
    spec.mModifiers = AltLeftButton();
    spec.mDownPosition = {1.0f, 1.0f};
    // Positions are in the child's own coordinates. With the child at (10, 20), the point (5, 6)
    // becomes (15, 26) in the parent, and the drag offset is (5 - 1, 6 - 1) = (4, 5).
    const juce::MouseEvent event = MouseEventFor(child, spec);
    EXPECT_EQ(event.getEventRelativeTo(&parent).getPosition(), juce::Point<int>(15, 26));
    EXPECT_EQ(event.getOffsetFromDragStart(), juce::Point<int>(4, 5));
    EXPECT_TRUE(event.mods.isAltDown());
    EXPECT_TRUE(event.mods.isLeftButtonDown());
}

TEST(UiTestSupport, ImageProbesAndDispatchLoop)
{
    juce::Image a = BlankImage(20, 10);
    juce::Image b = BlankImage(20, 10);
    {
        // The inner scope ends the Graphics context, and with it the drawing, before any pixel is
        // read.
        juce::Graphics g(a);
        g.setColour(juce::Colour(0xFF0080FFu));
        g.fillRect(0, 0, 10, 10);
    }
    EXPECT_EQ(Pixel(a, 2, 2), juce::Colour(0xFF0080FFu));
    // Half of the region is filled and half is transparent, so each channel averages to half:
    // alpha FF to 80, green 80 to 40, blue FF to 80. The tolerance of 1 absorbs the rounding.
    EXPECT_TRUE(Near(RegionColour(a, {0, 0, 20, 10}), juce::Colour(0x80004080u), 1))
        << Hex(RegionColour(a, {0, 0, 20, 10}));
    EXPECT_EQ(InkBounds(a), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_FALSE(ImagesMatch(a, b, 10.0));
    EXPECT_TRUE(ImagesMatch(a, a, 0.0));

    struct Update : juce::AsyncUpdater
    {
        bool done = false;
        void handleAsyncUpdate() override { done = true; }
    } update;
    // This only posts a message; done stays false until the loop dispatches it.
    update.triggerAsyncUpdate();
    EXPECT_TRUE(RunDispatchLoopUntil([&] { return update.done; }, 2000));
}

TEST(UiTestSupport, SharedBuilderKeepsElementsAndStyles)
{
    SharedBuilder shared;
    shared.Constant("GAP", 8).String("TITLE", "Corvana").Colour("INK", 0xFF202020u).PredefinedStyles();
    const XmlNode* element = shared.Parse(R"(<smartcomponent title="A" x="GAP"/>)");
    // Parsing keeps the attribute text as written. The name GAP is not replaced by 8, which lives
    // only in the constants map.
    EXPECT_STREQ(element->first_attribute("x")->value(), "GAP");
    EXPECT_EQ(shared->mNumericConstants.at("GAP"), 8.0);
    EXPECT_EQ(shared->mNumericConstants.at("FILL"), 0.0);
    ASSERT_EQ(shared->mPredefinedStyles.count("caption"), 1u);
    EXPECT_STREQ(shared->mPredefinedStyles.at("caption")->first_attribute("fontsize")->value(), "12");
}

// A top-level window with JUCE's own title bar on a virtual display that runs
// no window manager: shown, minimised, restored and closed.
TEST(UiTestSupport, TopLevelWindowOnTheVirtualDisplay)
{
    juce::DocumentWindow window("Window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
    window.setContentNonOwned(new juce::Component(), false);
    window.setBounds(20, 20, 300, 200);
    window.addToDesktop();
    window.setVisible(true);
    // The window may need several messages before it counts as showing, hence the wait instead of
    // a direct check.
    EXPECT_TRUE(RunDispatchLoopUntil([&] { return window.isShowing(); }, 2000));
    window.setMinimised(true);
    RunDispatchLoop(50);
    window.setMinimised(false);
    RunDispatchLoop(50);
    EXPECT_NE(window.getPeer(), nullptr);
    // This destroys the native peer, so the peer check has to come first.
    window.removeFromDesktop();
}
