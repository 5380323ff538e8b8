#include "widgets/BlurableComponent.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/OpenGLWindow.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;

// White on the left half, black on the right, white again in the bottom
// quarter: one vertical and one horizontal edge.
struct Edges : SmartComponent
{
    Edges() : SmartComponent("Edges") {}
    void DrawContent(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        g.fillRect(0, 0, getWidth() / 2, getHeight());
        g.fillRect(0, getHeight() * 3 / 4, getWidth(), getHeight() - getHeight() * 3 / 4);
    }
};

int Grey(const juce::Image& frame, int x, int y)
{
    return frame.getPixelAt(x, y).getGreen();
}

// Frames of Mesa's software renderer: the blur smears the edge across its
// direction and leaves the other one sharp; mode 0 gives the live children back.
TEST(BlurOpenGL, TheShadersSmearAlongTheirAxis)
{
    Ui::OpenGLWindow window(240, 120);
    window.mView.SetBgColour(juce::Colour(0xFF202020u));
    auto* blur = window.Add(new BlurableComponent("Blur"), {20, 20, 200, 80});
    auto* edges = window.Add(new Edges(), {0, 0, 200, 80}, blur);
    ASSERT_TRUE(window.Attach());
    ASSERT_TRUE(window.WaitFrames(2));
    const juce::Image sharp = window.Capture();
    ASSERT_TRUE(sharp.isValid());
    // Left and right of the vertical edge (x 120 on screen), above the white band.
    EXPECT_GT(Grey(sharp, 117, 40), 240);
    EXPECT_LT(Grey(sharp, 123, 40), 15);

    const struct
    {
        int mode;
        bool smearsAcross, smearsDown;
    } rows[] = {
        {BlurableComponent::kHorizontal, true, false},
        {BlurableComponent::kVertical, false, true},
        {BlurableComponent::kBoth, true, true},
    };
    for (const auto& row : rows)
    {
        blur->SetBlur(BlurableComponent::kNone, 0.0f);
        blur->SetBlur(row.mode, 16.0f);
        blur->repaint();
        ASSERT_TRUE(window.WaitFrames(3)) << row.mode;
        const juce::Image frame = window.Capture();
        ASSERT_TRUE(frame.isValid());
        EXPECT_FALSE(edges->isVisible()) << row.mode;
        Ui::SavePng(frame,
                    std::string(CORVANA_UI_OUTPUT) + "/opengl_blur_" + std::to_string(row.mode) + ".png");
        // Across the vertical edge, mid-height.
        const int left = Grey(frame, 117, 40);
        const int right = Grey(frame, 123, 40);
        // Across the horizontal edge (y 80 on screen), in the black half.
        const int above = Grey(frame, 180, 77);
        const int below = Grey(frame, 180, 83);
        // Nothing wraps round from the opposite edge: the top of the black half stays dark.
        EXPECT_LT(Grey(frame, 200, 23), 30) << "mode " << row.mode;
        if (row.smearsAcross)
        {
            EXPECT_GT(right, 40) << "mode " << row.mode << ": the white spills right";
            EXPECT_LT(left, 230) << "mode " << row.mode;
        }
        else
        {
            EXPECT_LT(right, 20) << "mode " << row.mode;
            EXPECT_GT(left, 235) << "mode " << row.mode;
        }
        if (row.smearsDown)
        {
            EXPECT_GT(above, 40) << "mode " << row.mode << ": the band spills up";
        }
        else
        {
            EXPECT_LT(above, 20) << "mode " << row.mode;
            EXPECT_GT(below, 235) << "mode " << row.mode;
        }
    }
    blur->SetBlur(BlurableComponent::kNone, 0.0f);
    blur->repaint();
    ASSERT_TRUE(window.WaitFrames(3));
    const juce::Image back = window.Capture();
    EXPECT_TRUE(edges->isVisible());
    EXPECT_GT(Grey(back, 117, 40), 240);
    EXPECT_LT(Grey(back, 123, 40), 15);
}

} // namespace
