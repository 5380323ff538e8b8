/*
 * Builds a whole patch bay page from its description file over a fake model, then checks both its
 * wiring and its picture. The parameters must exist before the build, since the widgets take their
 * state from them: three sources are set and one is off, so three of four cables show. The cable
 * animation is then run by hand on a simulated clock, a fourth cable is dragged out, and the
 * rendered page is saved and probed at a few pixels.
 */
#include "FakeSamplesManager.h"
#include "jucevantrellib/widgets/CableEndpoints.h"
#include "jucevantrellib/widgets/CableManager.h"
#include "jucevantrellib/widgets/SampleLoader.h"
#include "widgets/SampleMarker.h"
#include "widgets/SampleWaveformViewer.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// A clock that moves only when the test changes mMs, so the animation does not depend on the speed
// of the machine. 1000 ms reads as 1000000000 ns.
class StepClock : public ISteadyClock
{
public:
    int64_t NowNanoseconds() const override { return mMs * 1000000; }
    int64_t mMs = 1000;
};

// The patch bay of the gallery built by the real builder, three cables
// hanging and a fourth being dragged, painted with the generated jack images.
TEST(ModularGallery, EveryWidgetBuildsAndTheCablesHang)
{
    UseUiResources();
    FakeSamplesManager samples;
    FakeParamModel model;
    DeliverUpdatesToViews(model);
    const std::vector<std::string> sources = {"Off", "Osc", "Env", "Lfo", "Noise"};
    // Maps an index in the list of five sources to the 0 .. 1 range: Osc, index 1, is 0.25 and
    // Noise, index 4, is 1.0.
    const auto item = [](int k) { return static_cast<float>(k) / 4.0f; };
    model.Add(1, "Pitch Src", sources, item(1));
    model.Add(2, "Cut Src", sources, item(3));
    model.Add(3, "Amp Src", sources, item(2));
    model.Add(4, "Pan Src", sources, item(0));
    model.AddData(5, "Sample", std::vector<uint8_t>(16, 0));
    model.AddData(6, "Sample Path", std::vector<uint8_t>(64, 0));
    const char* const markers[] = {"Sample Start", "Sample End",    "Loop Active", "Loop Start",
                                   "Loop End",     "Tune Position", "Feedback"};
    const float values[] = {0.05f, 0.95f, 1.0f, 0.3f, 0.7f, 0.5f, 0.0f};
    for (uint32_t k = 0; k < 7; ++k)
    {
        // Names and values are paired by position, so both arrays must keep the same order and
        // length. Loop Start is the fourth entry, id 13 with value 0.3, which the marker check
        // below relies on.
        model.Add(10 + k, markers[k], {}, values[k]);
    }

    GalleryBuild gallery(model);
    gallery.SetSamplesManager(&samples);
    ASSERT_TRUE(gallery.Build(CORVANA_MODULAR_GALLERY)) << gallery.Error();
    TestUIBuilder& builder = gallery.Builder();
    auto* patch = dynamic_cast<CableManager*>(builder.GetComponent("Patch"));
    // The cast gives null both for a missing component and for one of another type, so this one
    // check covers both.
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(dynamic_cast<SampleLoader*>(builder.GetComponent("Loader")), nullptr);
    auto* wave = dynamic_cast<SampleWaveformViewer*>(builder.GetComponent("Wave"));
    auto* marker = dynamic_cast<SampleMarker*>(builder.GetComponent("Marker"));
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(marker, nullptr);
    // The description's connection: the viewer's zoom reaches the marker.
    SignalOf<void(double, double)>(*wave, "ZoomChanged")->operator()(0.5, 0.25);
    EXPECT_FLOAT_EQ(marker->GetModel().GetZoomStart(), 0.25f);
    SignalOf<void(double, double)>(*wave, "ZoomChanged")->operator()(1.0, 0.0);
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(WidgetModels::kLoopStartMarker), 0.3f);
    auto* noise = dynamic_cast<StackableCableOutput*>(builder.GetComponent("Patch Out 4"));
    auto* pan = dynamic_cast<StackableCableInput*>(builder.GetComponent("Patch In 4"));
    ASSERT_NE(noise, nullptr);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(noise->GetStackMax(), 2);
    EXPECT_EQ(patch->GetOutputs()[4], noise);
    EXPECT_EQ(patch->GetInputSubMenus().size(), 2u);
    EXPECT_EQ(patch->GetOutputSubMenus().size(), 2u);
    for (int k = 0; k < 4; ++k)
    {
        // Cable 3 belongs to Pan Src, the only parameter set to Off, so it alone is hidden.
        EXPECT_EQ(patch->GetCable(k)->GetStyle().isVisible(), k != 3) << k;
    }

    SmartComponent& root = gallery.Root();
    root.addToDesktop(0);
    root.setVisible(true);
    StepClock clock;
    patch->SetClock(&clock);
    for (int tick = 0; tick < 200; ++tick)
    {
        // Time has to move before each callback, or the tick would see none elapsed. 200 ticks of
        // 25 ms make five simulated seconds for the cables to settle.
        clock.mMs += 25;
        patch->timerCallback();
    }
    // A cable on its way from the noise source to the pan input.
    noise->mMarkerShown = true;
    pan->mMarkerShown = true;
    pan->mMarkerHighlighted = true;
    // In patch coordinates, 70 pixels left of and 40 above the point (12, 12) of the pan jack, so
    // the dragged end hangs short of the jack.
    const juce::Point<int> target =
        patch->getLocalPoint(pan, juce::Point<int>(12, 12)) + juce::Point<int>(-70, -40);
    // The mouse event is relative to the noise jack, so that jack's origin within the patch is
    // subtracted.
    const juce::Point<int> at = target - patch->getLocalPoint(noise, juce::Point<int>());
    noise->mouseDrag(MouseEventAt(*noise, static_cast<float>(at.x), static_cast<float>(at.y), LeftButton()));
    EXPECT_TRUE(patch->GetCurrentCable().GetStyle().isVisible());
    EXPECT_TRUE(builder.GetComponent("Patch In 1")->GetBorder());

    const juce::Image image = Render(root);
    root.removeFromDesktop();
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/modular-gallery.png");
    // The jack images are drawn: the parking jack's nut is grey, its socket dark.
    const juce::Point<int> out1 =
        root.getLocalPoint(builder.GetComponent("Patch Out 5"), juce::Point<int>(12, 12));
    EXPECT_LT(Pixel(image, out1.x, out1.y).getBrightness(), 0.15f);
    EXPECT_GT(Pixel(image, out1.x, out1.y - 8).getBrightness(), 0.15f);
    // The pan input's highlighted ring.
    const juce::Point<int> ring = root.getLocalPoint(pan, juce::Point<int>(12 + 8, 12));
    EXPECT_GT(Pixel(image, ring.x, ring.y).getRed(), 200);
}

} // namespace
