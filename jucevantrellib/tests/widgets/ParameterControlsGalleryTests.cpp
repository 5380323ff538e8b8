/*
 * Builds a whole gallery of parameter controls from its description file and checks it in one long
 * test. The fake model is filled first, because the texts and positions checked later derive from
 * its values. The built components are then compared with a table of places, cast to their
 * expected classes, and two of them are operated by hand: a drop-down is opened and a drag sweeps
 * over a row of buttons. The picture is rendered last, so it shows the drop-down open and the
 * buttons on, and the same table is used again to find blank controls.
 */
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ClickAndDragSelector.h"
#include "widgets/ComboboxCustom.h"
#include "widgets/DoubleSlider.h"
#include "widgets/OpenGLSlider.h"
#include "widgets/ParamLabel.h"
#include "widgets/Slider.h"
#include "widgets/Spinner.h"
#include "widgets/TextBoxControlled.h"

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

// Whether some pixel of the area stands out from the panel (a fader's cursor
// covers little of its track).
bool HasInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour panel)
{
    // Stops at the first pixel that differs from the panel by more than the tolerance of 40, so
    // faint shading does not count. The right and bottom edges are exclusive, and an empty area
    // gives false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (!Near(Pixel(image, x, y), panel, 40))
            {
                return true;
            }
        }
    }
    return false;
}

// The gallery of parameter controls built by the real builder: every element
// is there, in its place, and the picture shows them.
TEST(ParameterControlsGallery, EveryElementBuildsWhereTheDescriptionPutsIt)
{
    UseUiResources();
    FakeParamModel model;
    model.Add(1, "Drive", {}, 0.62f);
    // With five items, 0.5 selects index 0.5 * 4 = 2, the text "0" that is expected further down.
    model.Add(2, "Octave", {"-2", "-1", "0", "+1", "+2"}, 0.5f);
    model.Add(3, "Volume", {}, 0.7f);
    model.Add(4, "Level", {}, 0.45f);
    model.Add(5, "Pan", {}, 0.7f);
    model.Add(6, "Balance", {}, 0.35f);
    // The name fills 9 of the 16 bytes and the other 7 stay zero; the text box must show the name
    // without them.
    std::vector<uint8_t> patch(16, 0);
    for (size_t i = 0; i < 9; ++i)
    {
        patch[i] = static_cast<uint8_t>("Warm Room"[i]);
    }
    model.AddData(7, "Patch", patch);
    for (uint32_t band = 1; band <= 5; ++band)
    {
        // The bands take ids 8 to 12, right after the patch, with values rising from 0.15 to 0.75
        // so that the faders stand at different heights.
        model.Add(7 + band, "Band" + std::to_string(band), {}, 0.15f * static_cast<float>(band));
    }
    DeliverUpdatesToViews(model);

    std::ifstream file(CORVANA_PARAMETER_CONTROLS_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    // Used only for its file helper, which stores the description where the real builder can read
    // it.
    WidgetBuilder widgets(model);
    const std::string path = widgets.Files().Write("parameter_controls_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(800, 600);
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    // Declared after the model, the managers and the root it refers to, so it is destroyed before
    // them.
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    struct SPlace
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    const SPlace places[] = {
        {"Knobs_Title", {20, 12, 300, 24}},  {"Drive", {24, 52, 48, 48}},
        {"Octave", {20, 140, 56, 26}},       {"Volume", {122, 52, 32, 160}},
        {"Level", {196, 52, 16, 160}},       {"Pan", {260, 60, 180, 14}},
        {"Balance", {260, 118, 180, 32}},    {"Tone", {24, 292, 48, 48}},
        {"Colour", {100, 268, 96, 96}},      {"Width", {224, 292, 48, 48}},
        {"Shape", {480, 52, 160, 24}},       {"Name", {480, 92, 200, 26}},
        {"Busy", {480, 134, 24, 24}},        {"Drive_Value", {520, 134, 120, 24}},
        {"Voicing", {480, 226, 160, 24}},    {"Patch", {480, 264, 200, 26}},
        {"Sweep_Title", {20, 380, 300, 24}}, {"Band_On1", {24, 414, 48, 48}},
        {"Band_On3", {152, 414, 48, 48}},    {"Band1", {24, 474, 24, 112}},
        {"Band5", {184, 474, 24, 112}},
    };
    for (const SPlace& place : places)
    {
        SmartComponent* component = builder.GetComponent(place.mName);
        ASSERT_NE(component, nullptr) << place.mName;
        // getBounds is relative to the direct parent, so the area is converted to the root's
        // coordinates; this keeps the table valid for nested components too.
        EXPECT_EQ(root.getLocalArea(component->getParentComponent(), component->getBounds()), place.mBounds)
            << place.mName;
    }

    // Tone and Width are in this list and are also cast to a more special class below: both casts
    // must succeed on the same object.
    for (const char* name : {"Drive", "Octave", "Volume", "Level", "Pan", "Balance", "Tone", "Colour",
                             "Width", "Band1", "Band5"})
    {
        EXPECT_NE(dynamic_cast<Slider*>(builder.GetComponent(name)), nullptr) << name;
    }
    EXPECT_EQ(dynamic_cast<Slider*>(builder.GetComponent("Drive"))->GetFrameCount(), 64);
    EXPECT_EQ(builder.GetComponent("Octave")->GetText(), "0");
    EXPECT_NE(dynamic_cast<DoubleSlider*>(builder.GetComponent("Tone")), nullptr);
    EXPECT_NE(dynamic_cast<Vantrel::OpenGLSlider*>(builder.GetComponent("Width")), nullptr);
    EXPECT_EQ(builder.GetComponent("Shape")->GetText(), "0");
    EXPECT_NE(dynamic_cast<TextBox*>(builder.GetComponent("Name")), nullptr);
    EXPECT_NE(dynamic_cast<Spinner*>(builder.GetComponent("Busy")), nullptr);
    // The label shows the Drive value set at the start, 0.62, as a percentage.
    EXPECT_EQ(builder.GetComponent("Drive_Value")->GetText(), "62 %");
    EXPECT_NE(dynamic_cast<TextBoxControlled*>(builder.GetComponent("Patch")), nullptr);
    EXPECT_EQ(builder.GetComponent("Patch")->GetText(), "Warm Room");

    // The custom drop-down opens its panel above itself, the current item ticked.
    auto* voicing = dynamic_cast<ComboboxCustom*>(builder.GetComponent("Voicing"));
    ASSERT_NE(voicing, nullptr);
    EXPECT_EQ(voicing->GetText(), "0");
    voicing->mouseDown(MouseEventAt(*voicing, 5, 5, LeftButton()));
    ASSERT_TRUE(voicing->IsOpen());
    // The panel ends at 190 + 36 = 226, exactly where the drop-down itself begins, and takes over
    // its width of 160.
    EXPECT_EQ(voicing->GetPanel()->getBounds(), juce::Rectangle<int>(480, 190, 160, 36));
    EXPECT_TRUE(voicing->GetItemButtons().at(2)->GetToggleState());

    // The selector watches the row: a sweep from the first power button turns
    // the other two on.
    auto* sweep = dynamic_cast<ClickAndDragSelector*>(builder.GetAction("Sweep"));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->GetWatched().size(), 8u);
    auto* first = dynamic_cast<Button*>(builder.GetComponent("Band_On1"));
    first->mouseDown(MouseEventAt(*first, 5, 5, LeftButton()));
    // Positions are relative to the first button, which starts at x 24. So 140 is 164 in the root,
    // inside the third button (152 to 200), and 70 is 94, between the first and the third.
    for (const int x : {70, 140})
    {
        SMouseEventSpec spec;
        spec.mPosition = {static_cast<float>(x), 10.0f};
        spec.mDownPosition = {5.0f, 5.0f};
        spec.mModifiers = LeftButton();
        spec.mDragged = true;
        // The drag goes straight to the selector with the first button as its source, since a drag
        // keeps reporting to the component that was pressed.
        sweep->onSmartComponentMouseDrag(first, MouseEventFor(*first, spec));
    }
    first->mouseUp(MouseEventAt(*first, 5, 5, LeftButton()));
    for (const char* name : {"Band_On1", "Band_On2", "Band_On3"})
    {
        EXPECT_TRUE(dynamic_cast<Button*>(builder.GetComponent(name))->GetToggleState()) << name;
    }

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/parameter-controls-gallery.png");
    // This corner lies outside every place in the table, so it gives the bare panel colour to
    // compare with.
    const juce::Colour panel = Pixel(image, 790, 590);
    for (const SPlace& place : places)
    {
        EXPECT_TRUE(HasInk(image, place.mBounds, panel)) << place.mName << " is blank";
    }
    // Nothing has closed the drop-down since it was opened, so an area 4 pixels inside its panel
    // must show something.
    EXPECT_TRUE(HasInk(image, {484, 194, 28, 28}, panel)) << "the open drop-down is blank";
    // The log is a singleton, so this output stays set for tests that run later in the same
    // process.
    CSingleton<CLog>::GetInstance()->SetOutput(&Log());
}

} // namespace
