/*
 * Tests the blur, shadow and glow widgets by what they draw or ask OpenGL to draw. The blur tests
 * need no graphics context: a recording call table and a blur subclass write into one shared list
 * of strings, and the order of its entries is compared with the expected passes. The list is
 * cleared by hand before each measured step, so entries from setup do not leak into a comparison.
 * The shadow and glow test builds its widgets from XML, renders them to images and compares pixels
 * around the child.
 */
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/widgets/Button.h"
#include "opengl/OpenGLCalls.h"
#include "widgets/BlurableComponent.h"
#include "widgets/Shadower.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::OpenGLRenderState;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;

// The OpenGL calls of a blur pass that show its order.
std::vector<std::string> gCalls;
// Shared by textures and framebuffers, incremented before use and not reset, so the first name
// handed out is 41. The literal names 41 to 43 in the two-pass test rely on this.
uint32_t gNextName = 40;

// Starts from the no-op table and replaces the entries whose order matters. The lambdas capture
// nothing and reach the log through the globals.
GLCallTable MakeRecorder()
{
    GLCallTable table = NoOpGLCallTable();
    // Fills and logs the first name whatever the count, which is enough for requests of a single
    // name.
    table.GenTextures = [](int32_t, uint32_t* ids)
    {
        ids[0] = ++gNextName;
        gCalls.push_back("gen texture " + std::to_string(ids[0]));
    };
    table.GenFramebuffers = [](int32_t, uint32_t* ids)
    {
        ids[0] = ++gNextName;
        gCalls.push_back("gen framebuffer " + std::to_string(ids[0]));
    };
    table.DeleteTextures = [](int32_t, const uint32_t* ids)
    { gCalls.push_back("delete texture " + std::to_string(ids[0])); };
    table.DeleteFramebuffers = [](int32_t, const uint32_t* ids)
    { gCalls.push_back("delete framebuffer " + std::to_string(ids[0])); };
    table.BindFramebuffer = [](uint32_t, uint32_t id)
    { gCalls.push_back("framebuffer " + std::to_string(id)); };
    // Unbinding (id 0) is left out of the log, unlike framebuffer 0 above, whose place shows when
    // drawing returns to the default target.
    table.BindTexture = [](uint32_t, uint32_t id)
    {
        if (id != 0)
        {
            gCalls.push_back("texture " + std::to_string(id));
        }
    };
    table.Begin = [](uint32_t) { gCalls.push_back("quad"); };
    table.UseProgram = [](uint32_t program) { gCalls.push_back("program " + std::to_string(program)); };
    return table;
}
// Lives at namespace scope because SetGLCallTable is given its address, which has to stay valid
// while the table is installed.
const GLCallTable kRecorder = MakeRecorder();

// Painted red, so the snapshot is not empty.
struct Red : SmartComponent
{
    Red() : SmartComponent("Red") {}
    void DrawContent(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }
};

// A 120 x 60 blur whose red child covers x 10 to 59 and y 10 to 39, so pixel (20, 20) of a
// snapshot must be red.
class RecordingBlur : public BlurableComponent
{
public:
    RecordingBlur() : BlurableComponent("Blur")
    {
        setBounds(0, 0, 120, 60);
        auto* child = new Red();
        child->setBounds(10, 10, 50, 30);
        addAndMakeVisible(child);
        AddChild(child);
    }

protected:
    void SelectShader(OpenGLRenderState& state, int index, const char* axis, float length,
                      float size) override
    {
        // Logged before the base class runs, so the shader entry comes ahead of any call the
        // selection makes. The length is cut to an integer and the blur to four characters: 5.0f
        // gives "5.000000", then "5.00".
        gCalls.push_back("shader " + std::to_string(index) + " " + axis + "=" +
                         std::to_string(static_cast<int>(length)) +
                         " blur=" + std::to_string(size).substr(0, 4));
        BlurableComponent::SelectShader(state, index, axis, length, size);
    }
};

TEST(Blur, StateWithoutOpenGL)
{
    RecordingBlur blur;
    SmartComponent* child = blur.GetChild(0);
    ASSERT_NE(child, nullptr);
    // Mode 0 with no blur running keeps the clicks on.
    blur.SetBlur(0, 3.0f);
    bool self = false;
    bool children = false;
    blur.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
    // A pair that differs from the earlier true/true, so the check after the blur ends proves that
    // the saved flags come back and not a default.
    blur.setInterceptsMouseClicks(true, false);
    blur.SetBlur(BlurableComponent::kHorizontal, 4.0f);
    EXPECT_TRUE(blur.IsSnapshotPending());
    blur.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    EXPECT_TRUE(child->isVisible()) << "hidden only once the snapshot is taken";
    blur.RefreshSnapshot();
    EXPECT_FALSE(blur.IsSnapshotPending());
    EXPECT_FALSE(child->isVisible());
    ASSERT_TRUE(blur.GetBlurSnapshot().isValid());
    // Red here means the child was painted into the snapshot before it was hidden.
    EXPECT_EQ(blur.GetBlurSnapshot().getPixelAt(20, 20).getRed(), 255);
    // A second start while blurring changes the size and direction only.
    blur.SetBlur(BlurableComponent::kVertical, 6.0f);
    EXPECT_FALSE(blur.IsSnapshotPending());
    EXPECT_EQ(blur.GetBlurSize(), 6.0f);
    // An unknown mode is ignored: the vertical blur goes on.
    blur.SetBlur(7, 1.0f);
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kVertical);
    // Stopping shows the child again and restores the click flags, but the size passed with it is
    // not stored: it stays 6.
    blur.SetBlur(BlurableComponent::kNone, 0.0f);
    EXPECT_TRUE(child->isVisible());
    blur.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    EXPECT_EQ(blur.GetBlurSize(), 6.0f);
    // Whether it holds OpenGL content: its children decide, shown or not.
    EXPECT_FALSE(blur.HasOpenGLRenderedDescendant());
    // A blur without children counts as holding OpenGL content, while the one above, with its
    // plain red child, does not.
    BlurableComponent empty("Empty");
    EXPECT_TRUE(empty.HasOpenGLRenderedDescendant());
}

// The rows run in order on one widget and build on each other: the first creates snapshot texture
// 41, the second reuses it, the third creates texture 42 and framebuffer 43, the fourth reuses
// both. With size 4, a pass to the screen gets blur 5 and the horizontal pass into the
// intermediate texture gets 3.
TEST(Blur, TwoPassesThroughTheIntermediateTexture)
{
    SetGLCallTable(&kRecorder);
    OpenGLRenderState state;
    RecordingBlur blur;
    blur.SetRenderState(&state);
    const struct
    {
        int mode;
        std::vector<std::string> calls;
    } rows[] = {
        {BlurableComponent::kHorizontal,
         {"gen texture 41", "texture 41", "shader 1 width=120 blur=5.00", "texture 41", "quad", "program 0"}},
        {BlurableComponent::kVertical, {"shader 2 height=60 blur=5.00", "texture 41", "quad", "program 0"}},
        {BlurableComponent::kBoth,
         {"shader 1 width=120 blur=3.00", "gen texture 42", "gen framebuffer 43", "texture 42",
          "framebuffer 43", "texture 42", "texture 41", "quad", "framebuffer 0",
          "shader 2 height=60 blur=5.00", "texture 42", "quad", "program 0"}},
        {BlurableComponent::kBoth,
         {"shader 1 width=120 blur=3.00", "framebuffer 43", "texture 42", "texture 41", "quad",
          "framebuffer 0", "shader 2 height=60 blur=5.00", "texture 42", "quad", "program 0"}},
    };
    blur.SetBlur(BlurableComponent::kHorizontal, 4.0f);
    gCalls.clear();
    blur.DrawOpenGL();
    EXPECT_TRUE(gCalls.empty()) << "nothing while the snapshot is pending";
    // Has to come before the loop, since drawing does nothing while the snapshot is pending. The
    // mode changes in the loop keep this snapshot, so texture 41 is not created again.
    blur.RefreshSnapshot();
    for (const auto& row : rows)
    {
        blur.SetBlur(row.mode, 4.0f);
        gCalls.clear();
        blur.DrawOpenGL();
        // Repeated binds of one texture count once.
        std::vector<std::string> calls;
        for (const std::string& call : gCalls)
        {
            // Drops an entry equal to the last one kept, of whatever kind. A bind repeated after
            // another call stays, as with texture 41 on both sides of the shader in the first row.
            if (calls.empty() || call != calls.back())
            {
                calls.push_back(call);
            }
        }
        EXPECT_EQ(calls, row.calls) << "mode " << row.mode;
    }
    gCalls.clear();
    // Runs while the recorder is still installed, so the deletions can be compared.
    blur.NotifyOpenGLContextClosing();
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"delete texture 41", "delete texture 42", "delete framebuffer 43"}));
    EXPECT_EQ(blur.GetFramebuffer(), BlurableComponent::kNoName);
    blur.SetRenderState(nullptr);
    // Ends the recording, so tests that follow do not write into the list.
    SetGLCallTable(nullptr);
}

TEST(Effects, ShadowAndGlowFromTheDescription)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    auto* shadower = widgets.BuildAs<Shadower>(
        R"(<shadower title="S" x="0" y="0" w="200" h="100" radius="8" off-x="6" off-y="6" alpha="0.9">
              <smartcomponent title="Card" x="40" y="20" w="100" h="50" bg-color="FF3060C0"/></shadower>)",
        "S");
    ASSERT_NE(shadower, nullptr) << widgets.LastError();
    // The attribute is in hundredths: 8 becomes 0.08, and the glow thickness of 20 below becomes
    // 0.2.
    EXPECT_FLOAT_EQ(shadower->GetRadius(), 0.08f);
    const juce::Image image = Ui::Render(*shadower);
    // Darker below-right of the card (the offset side) than above-left.
    const juce::Colour below = Ui::Pixel(image, 142, 74);
    const juce::Colour above = Ui::Pixel(image, 36, 16);
    EXPECT_GT(below.getAlpha(), above.getAlpha() + 40);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/effects-shadow.png");

    // A button child hides the shadow while it is on.
    auto* onButton = widgets.BuildAs<Shadower>(
        R"(<shadower title="S" x="0" y="0" w="200" h="100"><button title="Btn" x="40" y="20" w="100" h="50"/></shadower>)",
        "S");
    ASSERT_NE(onButton, nullptr) << widgets.LastError();
    // Checked while the button is off, so the change after the toggle comes from the toggle alone.
    EXPECT_TRUE(onButton->IsShadowVisible());
    dynamic_cast<Button*>(onButton->GetChild(0))->SetToggleState(true);
    EXPECT_FALSE(onButton->IsShadowVisible());

    auto* glower = widgets.BuildAs<Glower>(
        R"(<glower title="G" x="0" y="0" w="200" h="100" glow-thickness="20" glow-color="FF40E0A0">
              <smartcomponent title="Card" x="50" y="25" w="100" h="50" bg-color="FF202020"/></glower>)",
        "G");
    ASSERT_NE(glower, nullptr) << widgets.LastError();
    EXPECT_FLOAT_EQ(glower->GetThickness(), 0.2f);
    const juce::Image glow = Ui::Render(*glower);
    // Four pixels left of the card, at mid height. The glow colour has far more green than red,
    // while the card is a neutral grey, so the tint must come from the glow.
    const juce::Colour halo = Ui::Pixel(glow, 46, 50);
    EXPECT_GT(halo.getAlpha(), 0);
    EXPECT_GT(halo.getGreen(), halo.getRed());
    EXPECT_EQ(Ui::Pixel(glow, 5, 5).getAlpha(), 0) << "far from the card";
    Ui::SavePng(glow, std::string(CORVANA_UI_OUTPUT) + "/effects-glow.png");

    // No child, two children, and a single child with the thickness missing, so that the last row
    // fails for its attribute and not for its child count.
    const struct
    {
        std::string xml;
        const char* error;
    } failures[] = {
        {R"(<shadower title="S" x="0" y="0" w="20" h="20"/>)",
         "Shadower component S must have only one child."},
        {R"(<glower title="S" x="0" y="0" w="20" h="20" glow-thickness="2" glow-color="FF000000"><smartcomponent title="a" x="0" y="0" w="5" h="5"/><smartcomponent title="b" x="0" y="0" w="5" h="5"/></glower>)",
         "Glower component S must have only one child."},
        {R"(<glower title="S" x="0" y="0" w="20" h="20" glow-color="FF000000"><smartcomponent title="a" x="0" y="0" w="5" h="5"/></glower>)",
         "Attribute (glow-thickness) required not defined"},
    };
    for (const auto& row : failures)
    {
        EXPECT_EQ(widgets.Build(row.xml, "S"), nullptr) << row.xml;
        // Looks for the message as a part of the error, so text around it may vary.
        EXPECT_NE(widgets.LastError().find(row.error), std::string::npos) << widgets.LastError();
    }
}

} // namespace
