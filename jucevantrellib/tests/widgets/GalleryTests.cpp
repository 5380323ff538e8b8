/*
 * Builds the complete display gallery from its XML description with the real builder, on top of a
 * fake parameter model, and checks where the widgets land and that they paint something. The
 * parameters go into the model first, then the description is built under one 800 x 600 root.
 * After that, values are stored and the views told by hand, because the checks need displays that
 * have something to show. The bounds are compared next, and the rendered picture last.
 */
#include "basictools/feedback/FeedbackStreamRing.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/Histogram.h"
#include "widgets/Oscilloscope.h"

#include "basictools/xml_tools/XMLTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

std::vector<uint8_t> Bytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// Every display keyword of the gallery built by the real builder: the
// picture is not blank and each element sits where the description puts it.
TEST(DisplayGallery, EveryKeywordBuildsWhereTheDescriptionPutsIt)
{
    FakeParamModel model;
    Vantrel::WrapperLib::FeedbackStreamRing ring;
    ring.SetSampleRate(44100.0f);
    // The token travels to the scope as the raw bytes of the "Stream" parameter. The ring is
    // declared ahead of the root and the builder, so it is destroyed after them and outlives the
    // widgets that look it up.
    const uint64_t token = ring.GetToken();
    const float frequencies[] = {110.0f, 220.0f};
    // Ids run on through both loops: 1 to 5 for the named parameters, 6 to 13 for H1 to H8. The
    // data parameters start at 100, clear of that run.
    uint32_t id = 1;
    for (const char* name : {"Level", "Reset", "Clock", "Wave", "Phase"})
    {
        model.Add(id++, name);
    }
    for (int i = 1; i <= 8; ++i)
    {
        model.Add(id++, "H" + std::to_string(i));
    }
    model.AddData(100, "Stream", Bytes(&token, sizeof(token)));
    model.AddData(101, "Frequencies", Bytes(frequencies, sizeof(frequencies)));
    std::vector<float> feedback(400);
    for (size_t i = 0; i < feedback.size(); ++i)
    {
        // Stays between 0.15 and 0.85, so the trace never touches the ends of a 0 to 1 range; 400
        // points at 0.05 rad make a little over three periods.
        feedback[i] = 0.5f + 0.35f * std::sin(0.05f * static_cast<float>(i));
    }
    model.AddData(102, "Feedback", Bytes(feedback.data(), feedback.size() * sizeof(float)));

    std::ifstream file(CORVANA_DISPLAY_GALLERY);
    // Stops here when the description can't be opened; otherwise the build would run on empty
    // text.
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    WidgetBuilder widgets(model);
    // BuildUI takes a path, so the text is written out as a file first. WidgetBuilder serves just
    // for that here; the build itself goes through TestUIBuilder.
    const std::string path = widgets.Files().Write("displays_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(800, 600);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    // Stores the value straight in the model and returns the id, so a call nested in tell has
    // changed the value before the view reads it.
    const auto set = [&](const std::string& name, float value)
    {
        const uint32_t param = model.IdOf(name);
        model.Find(param)->mValue = value;
        return param;
    };
    // The cast result is used unchecked: the name must belong to a built component that implements
    // IViewControlled.
    const auto tell = [&](const char* component, uint32_t param)
    { dynamic_cast<IViewControlled*>(builder.GetComponent(component))->UpdateViewFromModel(param); };
    tell("Meter", set("Level", 0.3f));
    tell("MeterH", set("Level", 0.3f));
    tell("Peak", set("Level", 0.3f));
    // Two different values in a row, so the clock sees its parameter move from 0.2 to 0.35.
    tell("Clock", set("Clock", 0.2f));
    tell("Clock", set("Clock", 0.35f));
    tell("Wave", set("Wave", 0.3f));
    tell("Tracer", 102);
    auto* histogram = dynamic_cast<Histogram*>(builder.GetComponent("Harmonics"));
    ASSERT_NE(histogram, nullptr);
    SlotOf<void()>(*histogram, "SawtoothHarmonics")();
    for (int i = 1; i <= 8; ++i)
    {
        tell("Harmonics", model.IdOf("H" + std::to_string(i)));
    }
    auto* scope = dynamic_cast<Oscilloscope*>(builder.GetComponent("Scope"));
    ASSERT_NE(scope, nullptr);
    // Called by hand, so the scope finds its stream without a running message loop.
    scope->GetInitTimer().timerCallback();
    EXPECT_TRUE(scope->HasStream());

    struct SPlace
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    // getBounds is relative to the parent component, so equal rectangles, as for Ruler and Synced,
    // don't by themselves mean the same place in the window.
    const SPlace places[] = {
        {"Ruler", {0, 0, 360, 60}},       {"Synced", {0, 0, 360, 60}},     {"Meter", {20, 110, 24, 200}},
        {"MeterH", {60, 110, 200, 24}},   {"Peak", {60, 150, 200, 28}},    {"Clock", {60, 200, 110, 110}},
        {"Wave", {190, 200, 190, 110}},   {"Scope", {420, 110, 360, 200}}, {"Harmonics", {20, 340, 360, 160}},
        {"Tracer", {420, 340, 360, 160}}, {"GLScope", {20, 520, 760, 60}},
    };
    for (const SPlace& place : places)
    {
        SmartComponent* component = builder.GetComponent(place.mName);
        ASSERT_NE(component, nullptr) << place.mName;
        EXPECT_EQ(component->getBounds(), place.mBounds) << place.mName;
    }
    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/displays-gallery.png");
    EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(0, 0, 800, 600));
    // Not blank: the meters, the bars and the trace differ from the panel.
    const juce::Colour panel = Pixel(image, 400, 590);
    // The reference pixel at y 590 lies below the bars and the trace, which end at y 500. The
    // trace is held to a threshold of 4 instead of 8, so a fainter difference from the panel is
    // enough there.
    EXPECT_FALSE(Near(RegionColour(image, {20, 110, 24, 200}), panel, 8));
    EXPECT_FALSE(Near(RegionColour(image, {20, 340, 360, 160}), panel, 8));
    EXPECT_FALSE(Near(RegionColour(image, {420, 340, 360, 160}), panel, 4));
}

} // namespace
