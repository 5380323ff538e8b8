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

#include "CurvesGalleryParameters.h"
#include "FakeParamModel.h"
#include "WidgetModels/CurveTools.h"
#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#if defined(CORVANA_CURVES_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

TEST(CurveViewsGallery, EveryEditorBuildsAndTheCurveIsShared)
{
    // The generated handle images are searched after the description's folder.
    UseUiResources();
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    FakeParamModel model;
    CurvesGallery::AddParameters(model);
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 1720);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(
        files.Write("curves_gui.xml", Vantrel::TestSupport::TempFolder::ReadFile(CORVANA_CURVES_GALLERY)), "",
        false))
        << builder.GetLastError();

    auto* editor = dynamic_cast<CurveEditor*>(builder.GetComponent("DrawnCurve"));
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
    // The curve views' part of the gallery.
    const juce::Image preview = root.createComponentSnapshot({0, 1000, 800, 720});
    editor->mouseUp(MouseEventFor(*editor, {{520.0f, 50.0f}, LeftButton(), 1, {0.0f, 150.0f}, true}));
    const auto* stored = model.Find(model.IdOf("CvCurve"));
    const std::vector<float> curve = Models::CurveFromBytes(stored->mBytes.data(), stored->mBytes.size());
    ASSERT_EQ(curve.size(), 64u);
    EXPECT_NEAR(curve[63], 0.5f, 1e-5f);
    EXPECT_NEAR(curve[32], 0.0f, 0.02f);
    EXPECT_NEAR(small->GetCurvePath().getBounds().getY(), 100.0f * 0.25f, 1.5f);
    EXPECT_GE(DistinctColours(preview), 20);
    SavePng(preview, std::string(CORVANA_UI_OUTPUT) + "/curve_views_gallery.png");
}
#endif
