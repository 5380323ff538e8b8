// The product's guided tour painted in software, as the editor paints without
// OpenGL (its view's render state attached, no context): every step darkens
// the editor around its area by the veil's alpha, leaves the area as it was
// and rims it with the glow, in both skins.
#include "jucevantrellib/actions/TutoFocusComp.h"
#include "jucevantrellib/actions/TutorialAction.h"

#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Upper limit for one wait, not a delay: the loop below goes on as soon as its condition holds, so
// a fast run never spends the 5000 ms.
constexpr int kPatienceMs = 5000;
// Also the second half of the counter text the test waits for ("1/5" to "5/5"), so it must equal
// the number of steps the tour itself displays.
constexpr int kSteps = 5;

// The plain pixel under the veil's black.
juce::Colour Veiled(juce::Colour plain)
{
    // Black at alpha a leaves 1 - a of each channel. The 0.5 rounds to nearest, because the cast
    // to uint8 truncates: at an alpha of 0.6, a channel of 99 gives 39.6 and becomes 40, not 39.
    const float keep = 1.0f - TutoFocusComp::kVeilAlpha;
    return juce::Colour::fromRGB(static_cast<juce::uint8>(plain.getRed() * keep + 0.5f),
                                 static_cast<juce::uint8>(plain.getGreen() * keep + 0.5f),
                                 static_cast<juce::uint8>(plain.getBlue() * keep + 0.5f));
}

} // namespace

TEST(TourVeil, EveryStepLightsItsAreaWhenTheEditorPaintsInSoftware)
{
    // A new window per skin, so the plain picture and the tour pictures compared with it come from
    // the same skin.
    for (const char* skin : {"Dark", "Light"})
    {
        SCOPED_TRACE(skin);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", skin));
        ASSERT_TRUE(window.Build()) << window.Error();
        ASSERT_FALSE(window.View().HasOpenGLContext());
        ASSERT_NE(window.Builder().GetComponent("tuto"), nullptr);
        auto* overlay = dynamic_cast<TutoFocusComp*>(window.Builder().GetComponent("tuto"));
        auto* action = dynamic_cast<TutorialAction*>(window.Builder().GetAction("tuto_action"));
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(action, nullptr);
        ASSERT_NE(overlay->GetRenderState(), nullptr) << "the view's state stays attached";
        // Taken before the tour starts. Every later check compares a tour picture with this one,
        // so it must stay above LoadTutorial.
        const juce::Image plain = window.PaintSoftware();
        // The holes and the panel are in the overlay's coordinates, the pictures in those of the
        // window's base. The position of this area is the offset added to each point before a
        // pixel is read.
        const juce::Rectangle<int> overlayArea =
            window.Base().getLocalArea(overlay, overlay->getLocalBounds());

        action->LoadTutorial(0);
        for (int step = 1; step <= kSteps; ++step)
        {
            const std::string counter = std::to_string(step) + "/" + std::to_string(kSteps);
            SCOPED_TRACE(counter);
            SmartComponent* steps = window.Builder().GetComponent("tuto_TextBox_Steps");
            ASSERT_NE(steps, nullptr);
            // Both conditions matter: the counter shows that the step's text has arrived, the
            // clean geometry that its holes have been worked out. Painting on the text alone could
            // pair the new step with holes not yet recomputed.
            ASSERT_TRUE(RunDispatchLoopUntil(
                [&] { return steps->GetText() == counter && !overlay->IsGeometryDirty(); }, kPatienceMs))
                << steps->GetText();
            const juce::Image shot = window.PaintSoftware();
            SavePng(shot, std::string(CORVANA_UI_OUTPUT) + "/tour-software-" + skin + "-" +
                              std::to_string(step) + ".png");
            const STutoFocusGeometry geometry = overlay->GetPublishedGeometry();
            // With no holes the loop below would check nothing and the step would pass.
            ASSERT_FALSE(geometry.mHoles.empty());
            const juce::Point<int> origin = overlayArea.getPosition();

            // The area itself as it was, the glow at its edge yellower than the veil.
            for (const juce::Rectangle<int>& hole : geometry.mHoles)
            {
                const juce::Point<int> centre = hole.getCentre() + origin;
                EXPECT_TRUE(
                    Near(shot.getPixelAt(centre.x, centre.y), plain.getPixelAt(centre.x, centre.y), 6))
                    << "the area " << hole.toString() << " is darkened";
                // The second row outside the hole, above it where there is room, else below. A
                // hole at y 10 is probed at y 8; one at y 0 with height 20 has its bottom at 20,
                // one past its last row, and is probed at y 21.
                const int rimY = hole.getY() >= 3 ? hole.getY() - 2 : hole.getBottom() + 1;
                const juce::Point<int> rim(centre.x, rimY + origin.y);
                const juce::Colour glow = shot.getPixelAt(rim.x, rim.y);
                const juce::Colour under = Veiled(plain.getPixelAt(rim.x, rim.y));
                // Green minus blue measures yellowness. Over a grey background the veiled pixel
                // gives 0, so the glow must reach at least 41.
                EXPECT_GT(glow.getGreen() - glow.getBlue(), under.getGreen() - under.getBlue() + 40)
                    << "no glow at " << hole.toString() << ": " << glow.toString();
            }

            // Around it, away from the glow and the text panel: the veil.
            const juce::Rectangle<int> panel =
                overlay->getLocalArea(overlay->GetTextPanel(), overlay->GetTextPanel()->getLocalBounds());
            int sampled = 0;
            int veiled = 0;
            // A grid of one point per 29 x 23 = 667 pixels, in overlay coordinates like the holes
            // and the panel.
            for (int y = 7; y < overlay->getHeight(); y += 23)
            {
                for (int x = 11; x < overlay->getWidth(); x += 29)
                {
                    const juce::Point<int> p(x, y);
                    bool nearHole = false;
                    for (const juce::Rectangle<int>& hole : geometry.mHoles)
                    {
                        nearHole = nearHole || hole.expanded(12).contains(p);
                    }
                    // The 12 pixel margin keeps the glow out of the sample, the 4 pixel one the
                    // panel's border. Both would count as points that are not veiled.
                    if (nearHole || panel.expanded(4).contains(p))
                    {
                        continue;
                    }
                    ++sampled;
                    const juce::Point<int> at = p + origin;
                    veiled +=
                        Near(shot.getPixelAt(at.x, at.y), Veiled(plain.getPixelAt(at.x, at.y)), 4) ? 1 : 0;
                }
            }
            // Without a minimum, a sample of 0 would pass the ratio below as 0 >= 0. More than 500
            // points means about 334,000 pixels left clear of holes and panel.
            ASSERT_GT(sampled, 500);
            // 98 percent in whole numbers: of 600 points, 588 must match, as 588 * 100 = 600 * 98.
            // The rest leaves room for a few odd pixels.
            EXPECT_GE(veiled * 100, sampled * 98) << veiled << " of " << sampled << " points veiled";
            // Runs after the fifth step too, so the tour is moved on once more before EndTutorial.
            action->GoToNextStep();
        }
        action->EndTutorial();
    }
}
