// The gallery of the ring knob's further kinds, built by the real builder
// from its description over the generated images.
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Packs two floats back to back, lower bound first, in the machine's own byte order: the 8 bytes
// the range data below is written as.
std::vector<uint8_t> Region(float lower, float upper)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &lower, 4);
    std::memcpy(bytes.data() + 4, &upper, 4);
    return bytes;
}

// A function template, so that &Is<T> is a plain function pointer and each table row can carry its
// own type check. A null component gives false.
template <class T> bool Is(SmartComponent* component)
{
    return dynamic_cast<T*>(component) != nullptr;
}

TEST(KnobFeatureGallery, EveryKindBuildsWhereTheDescriptionPutsIt)
{
    UseUiResources();
    FakeParamModel model;
    // Ids run on from 1 in list order: 19 parameters take 1 to 19 and the three data entries 20 to
    // 22. Later lines look them up by name, so the list can grow without renumbering.
    uint32_t id = 1;
    for (const auto& [name, value] : {std::pair{"Tone", 0.7f},
                                      {"Drive", 0.45f},
                                      {"Depth", 0.4f},
                                      {"Ceiling", 0.6f},
                                      {"Decay", 0.65f},
                                      {"Volume", 0.6f},
                                      {"Mute", 0.0f},
                                      {"Voices", 0.5f},
                                      {"Blend", 0.45f},
                                      {"Cutoff", 0.55f},
                                      {"Cutoff amount", 0.5f},
                                      {"Resonance", 0.5f},
                                      {"Resonance amount", 0.5f},
                                      {"Pitch", 0.35f},
                                      {"Pitch target", 0.35f},
                                      {"Pan", 0.5f},
                                      {"Pan lock", 0.0f},
                                      {"Width", 0.7f},
                                      {"Width lock", 0.0f}})
    {
        model.Add(id++, name, {}, value);
    }
    // Keeps the default apart from the current value of 0.7, so Tone does not start at its
    // default.
    model.Find(model.IdOf("Tone"))->mDefault = 0.5f;
    // Both bounds start at -1, outside the 0 to 1 of the parameters. Real bounds are written after
    // the build, so the bands have to arrive through updates.
    model.AddData(id++, "Blend range", Region(-1.0f, -1.0f));
    model.AddData(id++, "Cutoff range", Region(-1.0f, -1.0f));
    model.AddData(id++, "Resonance range", Region(-1.0f, -1.0f));
    // Switched on before the build, so the writes that follow it reach the knobs.
    DeliverUpdatesToViews(model);

    std::ifstream file(CORVANA_KNOB_FEATURES_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    WidgetBuilder widgets(model);
    // BuildUI takes a path, so the text is written out again among the helper's own files.
    const std::string path = widgets.Files().Write("knobs_second_group_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    // Root, model, presets and midi are declared before the builder that is handed them, so they
    // outlive it.
    SmartComponent root("View Component");
    root.setSize(640, 280);
    // Added before BuildUI so the description's images can be found. The list belongs to a
    // singleton and is not tied to this test's lifetime.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();
    // What the model tells the knobs after the build: the bounds, the bands
    // and the engaged switch.
    model.Write(model.IdOf("Ceiling"), 0.6f);
    model.WriteData(model.IdOf("Blend range"), Region(0.3f, 0.6f));
    model.WriteData(model.IdOf("Cutoff range"), Region(0.4f, 0.75f));
    model.WriteData(model.IdOf("Resonance range"), Region(0.5f, 0.8f));
    // Engages the switch. Volume was added at 0.6, so the 0 expected of it further down must come
    // from this write.
    model.Write(model.IdOf("Mute"), 1.0f);

    // One row per knob: its name in the description, its rectangle in root coordinates and the
    // check for its composed type. The knobs are 56 pixel squares, 100 apart across and 110 apart
    // down.
    struct SKnob
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
        bool (*mKind)(SmartComponent*);
    };
    const SKnob knobs[] = {
        {"Hidden", {42, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithHideOnDefaultValue, WithVaryingColor>>},
        {"Mapped", {142, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithMappedSensitivity>>},
        {"Constrained", {242, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithParamConstrainer>>},
        {"CustomReset", {342, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithCustomResetValue>>},
        {"Switch", {442, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithSwitch>>},
        {"Discretized", {542, 56, 56, 56}, &Is<SliderComposer<SoftKnob, WithDiscretization>>},
        {"Highlight", {42, 166, 56, 56}, &Is<SliderComposer<SoftKnob, WithHighlightedRegion>>},
        {"ModHighlight",
         {142, 166, 56, 56},
         &Is<SliderComposer<SoftKnob, WithModulationDisplay, WithHighlightedRegion>>},
        {"MagneticModHighlight",
         {242, 166, 56, 56},
         &Is<SliderComposer<SoftKnob, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>>},
        {"MouseUp", {342, 166, 56, 56}, &Is<SliderComposer<SoftKnob, WithNotifyOnMouseUp>>},
        {"MagneticSwitch", {442, 166, 56, 56}, &Is<SliderComposer<SoftKnob, WithMagnetism, WithSwitch>>},
        {"MagneticFaderSwitch",
         {542, 166, 56, 56},
         &Is<SliderComposer<SoftKnob, WithMagnetism, WithFader, WithSwitch>>},
    };
    for (const SKnob& knob : knobs)
    {
        SmartComponent* component = builder.GetComponent(knob.mName);
        ASSERT_NE(component, nullptr) << knob.mName;
        // getBounds is relative to the parent, so it is converted to root coordinates before the
        // comparison.
        EXPECT_EQ(root.getLocalArea(component->getParentComponent(), component->getBounds()), knob.mBounds)
            << knob.mName;
        EXPECT_TRUE(knob.mKind(component)) << knob.mName;
        ASSERT_NE(builder.GetComponent(std::string(knob.mName) + "_Label"), nullptr) << knob.mName;
    }
    // The engaged switch put its knob at the engaging end.
    EXPECT_EQ(model.Find(model.IdOf("Volume"))->mValue, 0.0f);

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/knob-features-gallery.png");
    // A point of bare background: the last knob ends at x 598 and y 222, the last caption at x 620
    // and y 246.
    const juce::Colour panel = Pixel(image, 630, 270);
    for (const SKnob& knob : knobs)
    {
        EXPECT_FALSE(Near(RegionColour(image, knob.mBounds), panel, 6)) << knob.mName << " is blank";
        // The caption is centred under its knob: the one at (42, 56) gives (20, 118), 100 x 18,
        // whose middle x of 70 is also the knob's. It starts 6 pixels below the knob's lower edge.
        EXPECT_FALSE(Near(RegionColour(image, knob.mBounds.translated(-22, 62).withSize(100, 18)), panel, 1))
            << knob.mName << "'s caption is blank";
    }
    // The lit face closes the ring below the engaged switch's centre, where
    // a knob's own ring leaves its gap.
    const juce::Colour accent(0xFFD9963Au);
    // 470 = 442 + 28 and 84 = 56 + 28 are the centre of "Switch"; 21 further down is on its ring.
    EXPECT_TRUE(Near(Pixel(image, 470, 84 + 21), accent, 24)) << Pixel(image, 470, 105).toString();
    // The same spot on "MagneticSwitch", one row lower, must lack the accent. This shows that the
    // colour above comes from the engaged state and not from every switch knob.
    EXPECT_FALSE(Near(Pixel(image, 470, 194 + 21), accent, 24));
    // The generated thumb rides the fader switch's ring: its accent dot sits
    // at the thumb's centre.
    auto* fader = dynamic_cast<SliderComposer<SoftKnob, WithMagnetism, WithFader, WithSwitch>*>(
        builder.GetComponent("MagneticFaderSwitch"));
    // The thumb's rectangle is in the knob's own coordinates, so the knob's position from the
    // table is added to find it in the picture.
    const juce::Point<int> thumb =
        FaderThumbRect(*fader, fader->mFader).getCentre().roundToInt() + juce::Point{542, 166};
    EXPECT_TRUE(Near(Pixel(image, thumb.x, thumb.y), accent, 24))
        << Pixel(image, thumb.x, thumb.y).toString();
}

} // namespace
