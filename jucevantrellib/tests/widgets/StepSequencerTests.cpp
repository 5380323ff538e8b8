// The step sequencer through the real UI builder over the fake parameter
// model: the line, draw and erase tools write the step sliders' parameters,
// the slots, the refused elements, and the picture (cover, current step,
// accent and link).
#include "widgets/Slider.h"
#include "widgets/StepSequencer.h"

#include "FakeParamModel.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

// These must agree with the 320 x 160 written out in the XML below: 8 steps of 40 pixels fill the
// width.
constexpr int kSteps = 8;
constexpr int kStepWidth = 40;
constexpr int kHeight = 160;

// Writes the sequencer element with the first params parameter names and the first sliders faders.
// Passing fewer than the full 18 and 8 gives the incomplete elements that the refusal test needs.
std::string Description(const std::string& attributes, int params, int sliders)
{
    std::string xml = R"(<rootnode><components x="0" y="0" w="320" h="160">)"
                      R"(<step-sequencer title="Seq" x="0" y="0" w="320" h="160" current-color="FFF0C040" )"
                      R"(accent-color="FFE05050" axis-color="FF60D0F0" )" +
                      attributes + ">";
    const std::string names[] = {"SeqActive", "SeqCurrent"};
    for (int i = 0; i < params; ++i)
    {
        // The order is fixed: active, current, then eight links, then eight accents. So i = 2
        // gives SeqLink0, i = 9 SeqLink7, i = 10 SeqAccent0 and i = 17 SeqAccent7.
        const std::string name = i < 2            ? names[i]
                                 : i < 2 + kSteps ? "SeqLink" + std::to_string(i - 2)
                                                  : "SeqAccent" + std::to_string(i - 2 - kSteps);
        xml += R"(<multiple_params param=")" + name + R"("/>)";
    }
    for (int i = 0; i < sliders; ++i)
    {
        // Each fader is 36 wide in a 40 pixel column, which leaves a 4 pixel gap at its right. A
        // linked step closes that gap, and the picture test looks for the axis in it.
        xml += R"(<fader title="S)" + std::to_string(i) + R"(" x=")" + std::to_string(i * kStepWidth) +
               R"(" y="0" w="36" h="160" style="kVerticalBar" param="Step)" + std::to_string(i) +
               R"(" bg-color="FF2A2E33" fg-color="FF80C8F0" disable-color="E0101214"/>)";
    }
    return xml + "</step-sequencer></components></rootnode>";
}

// Owns the model, the description file, the root component and the builder for one sequencer. Call
// Build() first and check that it returned an empty string; Set() and Drag() use the sequencer
// pointer that it fills in.
struct SequencerFixture
{
    FakeParamModel model;
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root{"View Component"};
    // Declared after everything it is constructed with, so it is destroyed before them.
    std::unique_ptr<TestUIBuilder> builder;
    StepSequencer* sequencer = nullptr;

    SequencerFixture()
    {
        // Ids run on from 1: active 1, current 2, links 3 to 10, accents 11 to 18, steps 19 to 26.
        // The tests look them up by name, so only the names have to match the XML.
        uint32_t id = 1;
        model.Add(id++, "SeqActive", {}, 1.0f);
        model.Add(id++, "SeqCurrent", {}, 0.0f);
        for (int i = 0; i < kSteps; ++i)
        {
            model.Add(id++, "SeqLink" + std::to_string(i), {}, 0.0f);
        }
        for (int i = 0; i < kSteps; ++i)
        {
            model.Add(id++, "SeqAccent" + std::to_string(i), {}, 0.0f);
        }
        for (int i = 0; i < kSteps; ++i)
        {
            // Steps start at 0.5, which is also the value the erase tool and EraseAll are expected
            // to bring back.
            model.Add(id++, "Step" + std::to_string(i), {}, 0.5f);
        }
        root.setSize(320, kHeight);
    }

    // Builds the description; the builder's error text when it fails.
    std::string Build(const std::string& attributes = R"(max-step="8" min-step="1")",
                      int params = 2 + 2 * kSteps, int sliders = kSteps)
    {
        builder = std::make_unique<TestUIBuilder>(model, presets, midi, &root);
        if (!builder->BuildUI(files.Write("seq_gui.xml", Description(attributes, params, sliders)), "",
                              false))
        {
            return builder->GetLastError();
        }
        sequencer = dynamic_cast<StepSequencer*>(builder->GetComponent("Seq"));
        if (sequencer == nullptr)
        {
            return "no sequencer";
        }
        // Brings the view in line with the model's starting values; kInvalidId is passed in place
        // of a single parameter's id.
        sequencer->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);
        return {};
    }

    // Reads the model, not the slider, so a test sees what was really written. i must be 0 to 7.
    float Step(int i) { return model.Find(model.IdOf("Step" + std::to_string(i)))->mValue; }
    // Changes the stored value directly and then refreshes the sequencer by hand, so this does not
    // go through the model's own write call.
    void Set(const std::string& name, float value)
    {
        model.Find(model.IdOf(name))->mValue = value;
        sequencer->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);
    }

    // A press on step `from` at row y0 dragged to step `to` at row y1 and
    // released there, delivered to the slider under the press.
    void Drag(int from, int y0, int to, int y1, juce::ModifierKeys buttons)
    {
        // All three events go to the slider where the press began, even when the mouse ends over
        // another one, as JUCE does during a drag.
        Slider& slider = *sequencer->GetStep(from);
        const juce::Point<float> down{18.0f, static_cast<float>(y0)};
        // Positions are relative to the pressed slider, and 18 is the middle of its 36 pixels.
        // From step 2 to step 6, x is 4 x 40 + 18 = 178, which is 258 in the sequencer and so
        // inside step 6 (240 to 276).
        const juce::Point<float> at{static_cast<float>((to - from) * kStepWidth) + 18.0f,
                                    static_cast<float>(y1)};
        slider.mouseDown(MouseEventFor(slider, {down, buttons}));
        slider.mouseDrag(MouseEventFor(slider, {at, buttons, 1, down, true}));
        slider.mouseUp(MouseEventFor(slider, {at, buttons, 1, down, true}));
    }
};

// Calls a component's named slot. Sig cannot be deduced and must be the exact signature the slot
// was registered with, as the any_cast below throws on any other type. A missing slot fails the
// test but only leaves this helper; the calling test goes on.
template <typename Sig, typename... Args>
void Slot(SmartComponent& component, const std::string& name, Args... args)
{
    DeclarativeUI::SFunctionInfo info;
    ASSERT_TRUE(component.GetSlot(name, info)) << name;
    boost::any_cast<std::function<Sig>>(info.mFunction)(args...);
}

juce::ModifierKeys RightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

} // namespace

TEST(StepSequencer, ToolsWriteTheStepSlidersParameters)
{
    SequencerFixture f;
    ASSERT_EQ(f.Build(), "");
    ASSERT_EQ(f.sequencer->GetNumChildEntries(), kSteps);

    // Line from step 2 at the top to step 6 at the bottom.
    Slot<void(int)>(*f.sequencer, "SelectCurrentTool", 1);
    f.Drag(2, 0, 6, kHeight, LeftButton());
    // The row maps to the value from the top down, 0 to 1.0 and 160 to 0.0, and the steps between
    // lie on a straight line: four steps apart means 0.25 less for each.
    const float line[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (int k = 2; k <= 6; ++k)
    {
        EXPECT_NEAR(f.Step(k), line[k - 2], 1e-5f) << k;
    }
    // Back to step 4 at the bottom: only steps 2..4 change.
    f.model.mWrites.clear();
    f.Drag(2, 0, 4, kHeight, LeftButton());
    EXPECT_NEAR(f.Step(2), 1.0f, 1e-5f);
    EXPECT_NEAR(f.Step(3), 0.5f, 1e-5f);
    EXPECT_NEAR(f.Step(4), 0.0f, 1e-5f);
    // Step 5 still holds 0.25 from the first line, since the shorter second line ends at step 4.
    EXPECT_NEAR(f.Step(5), 0.25f, 1e-5f);
    // A set, because a step may be written more than once during a drag; only which steps were
    // touched matters.
    std::set<uint32_t> written;
    for (const SFakeWrite& write : f.model.mWrites)
    {
        written.insert(write.mId);
    }
    EXPECT_EQ(written,
              (std::set<uint32_t>{f.model.IdOf("Step2"), f.model.IdOf("Step3"), f.model.IdOf("Step4")}));

    // Out-of-range tools are ignored.
    Slot<void(int)>(*f.sequencer, "SelectCurrentTool", 3);
    Slot<void(int)>(*f.sequencer, "SelectCurrentTool", -1);
    EXPECT_EQ(f.sequencer->GetSelectedTool(), StepSequencer::kLine);

    // Draw: a drag over steps 0..1 at a quarter height sets the step under the mouse.
    Slot<void(int)>(*f.sequencer, "SelectCurrentTool", 0);
    // Row 120 of 160 gives 1 - 120 / 160 = 0.25, and row 40 gives 0.75. Unlike the line tool, each
    // step takes the height the mouse had over it.
    f.Drag(0, 120, 1, 40, LeftButton());
    EXPECT_NEAR(f.Step(0), 0.25f, 1e-5f);
    EXPECT_NEAR(f.Step(1), 0.75f, 1e-5f);
    // A right-button drag erases with the draw tool and leaves it selected.
    f.Drag(0, 10, 1, 10, RightButton());
    EXPECT_NEAR(f.Step(0), 0.5f, 1e-5f);
    EXPECT_NEAR(f.Step(1), 0.5f, 1e-5f);
    EXPECT_EQ(f.sequencer->GetActiveTool(), StepSequencer::kDraw);
    // The sliders leave drags to the sequencer again.
    EXPECT_TRUE(f.sequencer->GetStep(0)->IsOwnDragSuspended());
    EXPECT_FALSE(f.sequencer->GetStep(0)->IsUnboundedDrag());

    Slot<void()>(*f.sequencer, "Randomize");
    // Random values cannot be compared with fixed ones, so the checks are the range from 0 up to
    // but not including 1, and that the eight steps did not all get the same value.
    std::set<float> values;
    for (int k = 0; k < kSteps; ++k)
    {
        EXPECT_GE(f.Step(k), 0.0f);
        EXPECT_LT(f.Step(k), 1.0f);
        values.insert(f.Step(k));
    }
    EXPECT_GT(values.size(), 1u);
    Slot<void()>(*f.sequencer, "EraseAll");
    for (int k = 0; k < kSteps; ++k)
    {
        EXPECT_NEAR(f.Step(k), 0.5f, 1e-5f) << k;
    }
}

TEST(StepSequencer, RefusesMalformedElements)
{
    // A complete element has 18 parameters (2 + 8 links + 8 accents) and 8 sliders. Each row
    // departs from that in one respect; with link and accent both off, the number of parameters
    // needed drops to 2.
    const struct
    {
        const char* attributes;
        int params;
        int sliders;
        const char* error;
    } cases[] = {
        {R"(min-step="1")", 18, 8, "Seq: max-step must be given"},
        {R"(max-step="8")", 18, 8, "Seq: min-step must be given"},
        {R"(max-step="1" min-step="0")", 18, 1, "Invalid number of steps, must be at least 2"},
        {R"(max-step="-3" min-step="0")", 18, 8, "Invalid number of steps, must be at least 2"},
        {R"(max-step="8" min-step="1")", 17, 8, "Seq: expected at least 18 parameters"},
        {R"(max-step="8" min-step="1" link="0" accent="0")", 1, 8, "Seq: expected at least 2 parameters"},
        {R"(max-step="8" min-step="1")", 18, 7, "Incompatible number of steps and sliders in sequencer"},
    };
    for (const auto& c : cases)
    {
        // A fresh fixture for each row, so no component or error text of the row before can affect
        // the result.
        SequencerFixture f;
        const std::string error = f.Build(c.attributes, c.params, c.sliders);
        EXPECT_NE(error.find(c.error), std::string::npos)
            << c.attributes << " / " << c.params << ": " << error;
    }
    // Without link and accent two parameters are enough.
    SequencerFixture f;
    EXPECT_EQ(f.Build(R"(max-step="8" min-step="1" link="0" accent="0")", 2), "");
}

TEST(StepSequencer, CoversInactiveStepsAndMarksCurrentAccentAndLink)
{
    SequencerFixture f;
    ASSERT_EQ(f.Build(R"(max-step="8" min-step="1" draw-gradient="0")"), "");
    // (8 - 1) x 0.5 + 1 = 4.5 is taken away from zero: steps 5..7 are covered.
    f.Set("SeqActive", 0.5f);
    // 4.5 becomes 5, so steps 0 to 4 stay uncovered.
    EXPECT_EQ(f.sequencer->GetActiveStepCount(), 5);
    f.Set("SeqCurrent", 1.0f);
    // The position spans the whole range of steps: 1.0 means the last one, index 7.
    EXPECT_EQ(f.sequencer->GetCurrentStep(), kSteps - 1);
    f.Set("SeqAccent3", 1.0f);
    f.Set("SeqLink1", 1.0f);
    f.Set("SeqLink7", 1.0f);
    // The current step gets its colour although it is covered. Step 2, neither current nor
    // accented, keeps the fader's own fg-color.
    EXPECT_EQ(f.sequencer->GetStep(7)->GetFgColour(), juce::Colour(0xFFF0C040u));
    EXPECT_EQ(f.sequencer->GetStep(3)->GetFgColour(), juce::Colour(0xFFE05050u));
    EXPECT_EQ(f.sequencer->GetStep(2)->GetFgColour(), juce::Colour(0xFF80C8F0u));
    // A linked step reaches the next one; the last step's link is never used.
    EXPECT_EQ(f.sequencer->GetStep(1)->getWidth(), kStepWidth);
    EXPECT_EQ(f.sequencer->GetStep(2)->getWidth(), 36);
    EXPECT_EQ(f.sequencer->GetStep(7)->getWidth(), 36);

    const juce::Image picture = Render(f.root);
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/step_sequencer.png");
    // The cover darkens the inactive steps; the axis crosses the middle row.
    const juce::Rectangle<int> active(1 * kStepWidth + 2, 10, 30, 20);
    const juce::Rectangle<int> covered(6 * kStepWidth + 2, 10, 30, 20);
    EXPECT_LT(RegionColour(picture, covered).getBrightness(),
              RegionColour(picture, active).getBrightness() * 0.5f)
        << Hex(RegionColour(picture, covered)) << " " << Hex(RegionColour(picture, active));
    // x = 2 x 40 + 37 = 117 lies in the gap between step 2, which ends at 116, and step 3, which
    // starts at 120, so no slider hides the axis there.
    EXPECT_TRUE(Near(Pixel(picture, 2 * kStepWidth + 37, kHeight / 2), juce::Colour(0xFF60D0F0u), 8))
        << Hex(Pixel(picture, 2 * kStepWidth + 37, kHeight / 2));
}
