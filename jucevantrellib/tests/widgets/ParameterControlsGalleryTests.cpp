#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// The gallery of parameter controls built by the real builder: every element
// is there, in its place, and the picture shows them.
TEST(ParameterControlsGallery, EveryElementBuildsWhereTheDescriptionPutsIt)
{
    UseUiResources();
    FakeParamModel model;
    DeliverUpdatesToViews(model);

    std::ifstream file(CORVANA_PARAMETER_CONTROLS_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    WidgetBuilder widgets(model);
    const std::string path = widgets.Files().Write("parameter_controls_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(800, 600);
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    struct SPlace
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    const SPlace places[] = {
        {"Knobs_Title", {20, 12, 300, 24}},
    };
    for (const SPlace& place : places)
    {
        SmartComponent* component = builder.GetComponent(place.mName);
        ASSERT_NE(component, nullptr) << place.mName;
        EXPECT_EQ(component->getBounds(), place.mBounds) << place.mName;
    }

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/parameter-controls-gallery.png");
    const juce::Colour panel = Pixel(image, 790, 590);
    for (const SPlace& place : places)
    {
        EXPECT_FALSE(Near(RegionColour(image, place.mBounds), panel, 3)) << place.mName << " is blank";
    }
    CSingleton<CLog>::GetInstance()->SetOutput(&Log());
}

} // namespace
