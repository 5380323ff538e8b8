// The curve and envelope editors' gallery through the real UI builder: each
// keyword gives its class where the description puts it, a stroke on the
// curve editor reaches the small view through the shared parameter, and the
// picture is not blank.
#include "widgets/CurveEditor.h"
#include "widgets/CurveSmallView.h"
#include "widgets/EnvelopeEditor.h"
#include "widgets/EnvelopeMixer.h"
#include "widgets/ModulationCurve.h"
#include "widgets/StepSequencer.h"

#include "FakeParamModel.h"
#include "WidgetModels/CurveTools.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(CORVANA_CURVE_VIEWS_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

void AddParameters(FakeParamModel& model)
{
    uint32_t id = 1;
    std::vector<float> curve(64);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        curve[i] = 0.7f * std::sin(6.2831855f * static_cast<float>(i) / 64.0f) *
                   (1.0f - static_cast<float>(i) / 80.0f);
    }
    model.AddData(id++, "CvCurve", Models::CurveToBytes(curve));
    model.Add(id++, "CvSteps", {"Off", "16", "12", "8", "6", "4", "3", "2"}, 0.0f);
    std::vector<float> trails(32 * 4, 0.0f);
    const float reader[] = {40, 36, 32, 28};
    std::copy(std::begin(reader), std::end(reader), trails.begin());
    model.AddData(id++, "CvTrails", Models::CurveToBytes(trails));
    model.Add(id++, "CvReader", {}, 0.5f);
    const float envelope[] = {0.0f, 0.3f, 1.0f, 0.2f, 0.7f, 0.5f, 0.55f, 0.6f, 0.0f, 0.3f, 0.0f};
    const char* envelopeNames[] = {"EnvLevel0", "EnvTime1", "EnvLevel1", "EnvTime2",    "EnvLevel2", "EnvTime3",
                                   "EnvLevel3", "EnvTime4", "EnvLevel4", "EnvTime4Alt", "EnvMode"};
    for (size_t i = 0; i < 11; ++i)
    {
        model.Add(id++, envelopeNames[i], {}, envelope[i]);
    }
    const float mix[] = {0.05f, 0.1f, 0.3f, 0.8f, 0.5f, 0.45f, 0.85f, 0.2f, 0.95f, 0.9f};
    for (int i = 0; i < 5; ++i)
    {
        model.Add(id++, "MixX" + std::to_string(i), {}, mix[2 * i]);
        model.Add(id++, "MixY" + std::to_string(i), {}, mix[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i)
    {
        model.Add(id++, "MixW" + std::to_string(i), {}, 0.25f);
    }
    model.Add(id++, "ModStart", {}, 0.1f);
    model.Add(id++, "ModBendX", {}, 0.2f);
    model.Add(id++, "ModBendY", {}, 0.9f);
    model.Add(id++, "ModEnd", {}, 0.8f);
    model.Add(id++, "SeqActive", {}, 0.75f);
    model.Add(id++, "SeqCurrent", {}, 0.3f);
    for (int i = 0; i < 16; ++i)
    {
        model.Add(id++, "SeqLink" + std::to_string(i), {}, i == 6 ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        model.Add(id++, "SeqAccent" + std::to_string(i), {}, i == 9 || i == 13 ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        model.Add(id++, "SeqStep" + std::to_string(i), {}, 0.5f + 0.4f * std::sin(0.7f * static_cast<float>(i)));
    }
    model.mOnViewUpdate = [](DeclarativeUI::IViewControlled* view, uint32_t changed)
    { view->UpdateViewFromModel(changed); };
}

std::string ReadFile(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int Colours(const juce::Image& image)
{
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 3)
    {
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            seen.insert(image.getPixelAt(x, y).getARGB());
        }
    }
    return static_cast<int>(seen.size());
}

} // namespace

TEST(CurveViewsGallery, EveryEditorBuildsAndTheCurveIsShared)
{
    FakeParamModel model;
    AddParameters(model);
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 720);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(files.Write("curve_views_gui.xml", ReadFile(CORVANA_CURVE_VIEWS_GALLERY)), "", false))
        << builder.GetLastError();

    auto* editor = dynamic_cast<CurveEditor*>(builder.GetComponent("Curve"));
    auto* small = dynamic_cast<CurveSmallView*>(builder.GetComponent("CurveSmall"));
    auto* envelope = dynamic_cast<EnvelopeEditor*>(builder.GetComponent("Envelope"));
    auto* mixer = dynamic_cast<EnvelopeMixer*>(builder.GetComponent("Mixer"));
    auto* modulation = dynamic_cast<ModulationCurve*>(builder.GetComponent("Modulation"));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(envelope, nullptr);
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(modulation, nullptr);
    auto* sequencer = dynamic_cast<StepSequencer*>(builder.GetComponent("Sequencer"));
    ASSERT_NE(sequencer, nullptr);
    sequencer->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);
    // (16 - 1) x 0.75 + 1 = 12.25 active steps; 0.3 x 16 = 4.8 gives step 4.
    EXPECT_EQ(sequencer->GetActiveStepCount(), 12);
    EXPECT_EQ(sequencer->GetCurrentStep(), 4);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(10, 10, 520, 200));
    EXPECT_EQ(mixer->getBounds(), juce::Rectangle<int>(390, 10, 220, 220));
    EXPECT_EQ(editor->GetSampleCount(), 64);
    EXPECT_EQ(small->GetSampleCount(), 64);
    EXPECT_FLOAT_EQ(envelope->GetEnvelope().mLevels[1], 1.0f);
    EXPECT_FLOAT_EQ(modulation->GetValues()[2], 0.9f);
    // The editor controller's first refresh.
    editor->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);
    small->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);

    // A line stroke across the editor: the shared curve and the small view follow.
    editor->SetTool(CurveEditor::kLine);
    editor->mouseDown(MouseEventFor(*editor, {{0.0f, 150.0f}, LeftButton()}));
    editor->mouseDrag(MouseEventFor(*editor, {{520.0f, 50.0f}, LeftButton(), 1, {0.0f, 150.0f}, true}));
    EXPECT_FALSE(editor->GetPreviewPath().isEmpty());
    const juce::Image preview = root.createComponentSnapshot(root.getLocalBounds());
    editor->mouseUp(MouseEventFor(*editor, {{520.0f, 50.0f}, LeftButton(), 1, {0.0f, 150.0f}, true}));
    const auto* stored = model.Find(model.IdOf("CvCurve"));
    const std::vector<float> curve = Models::CurveFromBytes(stored->mBytes.data(), stored->mBytes.size());
    ASSERT_EQ(curve.size(), 64u);
    EXPECT_NEAR(curve[63], 0.5f, 1e-5f);
    EXPECT_NEAR(curve[32], 0.0f, 0.02f);
    EXPECT_NEAR(small->GetCurvePath().getBounds().getY(), 100.0f * 0.25f, 1.5f);
    EXPECT_GE(Colours(preview), 20);
    SavePng(preview, std::string(CORVANA_UI_OUTPUT) + "/curve_views_gallery.png");
}
#endif
