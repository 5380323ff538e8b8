// The envelope editors' gallery through the real UI builder: every keyword
// builds where the description puts it, the actions reach the editors, and
// the picture is not blank.
#include "widgets/ADSREnvelope.h"
#include "widgets/TimeRuler.h"

#include "VantrelImageManager.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(CORVANA_UI_RESOURCES) && defined(CORVANA_ENVELOPE_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

// The generated 75% envelope images in the fixture's resources, at that
// size while it lives.
class GeneratedEnvelopeImages
{
public:
    explicit GeneratedEnvelopeImages(WidgetBuilder& widgets)
        : mImages(*VantrelImageManager::GetInstance()), mPreviousSize(mImages.GetSize())
    {
        mImages.SetSize("75%");
        std::filesystem::create_directories(widgets.Files().Path("bitmap/Dark/75%"));
        const std::string generated = std::string(CORVANA_UI_RESOURCES) + "/bitmap/Dark/75%/";
        for (const char* image : {"env-sustain-point.png", "env-pin-point.png", "mseg-shape-plateau.png",
                                  "mseg-shape-down.png", "mseg-shape-up.png"})
        {
            std::filesystem::copy(generated + image, widgets.Files().Path(std::string("bitmap/Dark/75%/") + image));
        }
    }
    ~GeneratedEnvelopeImages() { mImages.SetSize(mPreviousSize); }

private:
    VantrelImageManager& mImages;
    std::string mPreviousSize;
};

void AddEnvelopeParameters(FakeParamModel& model)
{
    const std::pair<const char*, float> params[] = {
        {"AmpDelay", 0.2f},     {"AmpAttack", 0.4f},   {"AmpDecay", 0.5f},    {"AmpSustain", 0.6f},
        {"AmpRelease", 0.7f},   {"AmpAttCurve", 0.3f}, {"AmpInitial", 0.2f},  {"FilterAttack", 0.1f},
        {"FilterDecay", 0.6f},  {"FilterSustain", 0.3f}, {"FilterRelease", 0.8f}, {"FilterPeak", 0.9f},
    };
    uint32_t id = 100;
    for (const auto& [name, value] : params)
    {
        model.Add(id++, name, {}, value);
    }
    model.mOnViewUpdate = [](IViewControlled* view, uint32_t paramId) { view->UpdateViewFromModel(paramId); };
}

} // namespace

TEST(EnvelopesGallery, EveryKeywordBuildsWhereTheDescriptionPutsIt)
{
    FakeParamModel model;
    AddEnvelopeParameters(model);
    WidgetBuilder widgets(model);
    const GeneratedEnvelopeImages images(widgets);
    std::ifstream file(CORVANA_ENVELOPE_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string path = widgets.Files().Write("envelopes_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 600);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"AmpEnv", {0, 0, 370, 220}},
        {"FilterEnv", {0, 0, 370, 220}},
    };
    for (const auto& [name, bounds] : places)
    {
        auto* envelope = dynamic_cast<ADSREnvelope*>(builder.GetComponent(name));
        ASSERT_NE(envelope, nullptr) << name;
        EXPECT_EQ(envelope->getBounds(), bounds) << name;
        EXPECT_EQ(envelope->GetStatus(), 3) << name;
        EXPECT_GT(envelope->GetPointCentre(4).x, envelope->GetPointCentre(3).x) << name;
    }
    auto* amp = dynamic_cast<ADSREnvelope*>(builder.GetComponent("AmpEnv"));
    EXPECT_TRUE(amp->HasDelay());
    EXPECT_TRUE(amp->GetPoint(1)->isVisible());

    // The ruler asks the envelopes for their extent and zooms to it.
    auto* ruler = dynamic_cast<TimeRuler*>(builder.GetComponent("Ruler"));
    ASSERT_NE(ruler, nullptr);
    const float zoom = ruler->GetModel().GetZoom();
    auto* reset = SignalOf<void()>(*ruler, "AutoZoomReset");
    ASSERT_NE(reset, nullptr);
    (*reset)();
    EXPECT_NE(ruler->GetModel().GetZoom(), zoom);

    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds());
    // Each envelope's line shows over its area.
    int lit = 0;
    for (int y = 76; y < 296; ++y)
    {
        lit += shot.getPixelAt(20 + 185, y).getGreen() > 120 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    EXPECT_GT(RegionColour(shot, {410, 76, 370, 220}).getRed(), RegionColour(shot, {410, 300, 370, 10}).getRed());
    SavePng(shot, std::string(CORVANA_UI_OUTPUT) + "/envelopes_gallery.png");
}
#endif
