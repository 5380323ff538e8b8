// The knobs and faders of the product's own description: built by the real
// builder with no slider error, inside their section panels without
// overlapping, drawn, and a drag on the tuning knob edits its parameter in
// whole hertz.
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/MessageManager.h"
#include "widgets/ParamTooltipManager.h"
#include "wrapperlib/Params/ValueText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Walks the component tree depth first, each parent before its children. The root itself is not
// tested, and hidden sliders are returned too, so callers filter by visibility themselves. The
// pointers are borrowed from the tree and must not outlive the window that holds it.
std::vector<ISlider*> SlidersOf(juce::Component& root)
{
    std::vector<ISlider*> sliders;
    for (juce::Component* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<ISlider*>(child))
        {
            sliders.push_back(slider);
        }
        // The descent also goes on below a component that is itself a slider, so one nested inside
        // another is found as well.
        const std::vector<ISlider*> nested = SlidersOf(*child);
        sliders.insert(sliders.end(), nested.begin(), nested.end());
    }
    return sliders;
}

TEST(ProductSliders, BuildInsideTheirPanelsDrawAndEditInWholeHertz)
{
    // Emptied before the build so that the search for "ISlider" below concerns the messages of
    // this window alone.
    Log().Clear();
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    EXPECT_FALSE(Log().Contains("ISlider")) << Log().Text();
    const std::vector<ISlider*> sliders = SlidersOf(window.Base());
    EXPECT_GE(sliders.size(), 30u);
    std::vector<juce::Rectangle<int>> areas;
    for (ISlider* slider : sliders)
    {
        // Bounds are relative to a component's parent. Converting them to the window's base gives
        // sliders and panels from different branches of the tree one common coordinate system.
        const juce::Rectangle<int> area =
            window.Base().getLocalArea(slider->getParentComponent(), slider->getBounds());
        // Lying wholly within one of the three panels is enough; a slider that sticks out of its
        // panel by a pixel fails. This runs before the visibility filter, so hidden sliders must
        // be placed correctly too.
        bool inPanel = false;
        for (const char* panel : {"Section_Engine", "Section_Effects", "Section_Output"})
        {
            SmartComponent* section = window.Builder().GetComponent(panel);
            ASSERT_NE(section, nullptr);
            inPanel = inPanel || window.Base()
                                     .getLocalArea(section->getParentComponent(), section->getBounds())
                                     .contains(area);
        }
        EXPECT_TRUE(inPanel) << slider->getName() << " " << area.toString();
        // The stomp boxes of one chain slot share its place; only the shown one counts.
        bool shown = true;
        // isVisible reports a component's own flag and not its parents', so a slider on a hidden
        // stomp box still answers true. The walk combines the flags of the slider and its
        // ancestors, stopping before the base.
        for (juce::Component* c = slider; c != nullptr && c != &window.Base(); c = c->getParentComponent())
        {
            shown = shown && c->isVisible();
        }
        if (!shown)
        {
            continue;
        }
        // Each area is compared with those kept so far and then added, which covers each pair of
        // shown sliders once. Rectangles that merely share an edge do not intersect.
        for (const juce::Rectangle<int>& other : areas)
        {
            EXPECT_FALSE(other.intersects(area)) << slider->getName() << " " << area.toString();
        }
        areas.push_back(area);
    }
    const juce::Image picture = window.PaintSoftware();
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/window_sliders.png");

    auto* tuning = dynamic_cast<SliderComposer<SoftImageKnob, WithDiscretization>*>(
        window.Builder().GetComponent("Knob_Tuning"));
    ASSERT_NE(tuning, nullptr);
    FakeParamModel& model = window.Model();
    const uint32_t id = model.IdOf("Tuning");
    // Starts from a known 0.5, then drops the recorded writes so that the list read after the
    // release holds the gesture's own and begins with its opening entry.
    model.Write(id, 0.5f);
    model.mWrites.clear();
    tuning->mUnboundedDrag = false;
    const juce::Point<float> centre(28.0f, 28.0f);
    tuning->mouseDown(MouseEventFor(*tuning, {centre, LeftButton(), 1, centre, false}));
    // Up is negative y. The 50 pixels are expected to raise the value from 0.5 to about 0.7, which
    // is 0.004 per pixel.
    tuning->mouseDrag(
        MouseEventFor(*tuning, {centre.translated(0.0f, -50.0f), LeftButton(), 1, centre, true}));
    tuning->mouseUp(
        MouseEventFor(*tuning, {centre.translated(0.0f, -50.0f), juce::ModifierKeys(), 1, centre, true}));
    const std::vector<SFakeWrite> writes = model.WritesOf(id);
    // The beginning of the edit, at least one value and the end make three. The assertion also
    // stops the test before front() and back() could be called on an empty list.
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes.front().mGesture, EFakeGesture::kBeginEdit);
    EXPECT_EQ(writes.back().mGesture, EFakeGesture::kEndEdit);
    // Neighbouring steps lie 1/80 = 0.0125 apart, so a tolerance of 0.01 accepts a single step:
    // 56/80 = 0.7, or 456 Hz.
    EXPECT_NEAR(model.Find(id)->mValue, 0.7f, 0.01f);
    // 400 to 480 Hz in 81 steps: a whole number of hertz.
    const float hertz = 400.0f + 80.0f * model.Find(id)->mValue;
    EXPECT_NEAR(hertz, std::round(hertz), 1e-3f);
    // The click count of 2 marks the double click, which has to bring the parameter back to 0.5,
    // that is 400 + 80 * 0.5 = 440 Hz.
    tuning->mouseDoubleClick(MouseEventFor(*tuning, {centre, LeftButton(), 2, centre, false}));
    EXPECT_FLOAT_EQ(model.Find(id)->mValue, 0.5f);
}

TEST(ProductSliders, EqualiserBandsHoldAtZeroDecibelsAndTellTheirGain)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    for (int band = 1; band <= 10; ++band)
    {
        const std::string title = "Fader_EQ" + std::to_string(band);
        // The cast succeeds when the description gave the band exactly this combination of
        // features; another set of features is another type and yields null.
        auto* fader = dynamic_cast<SliderComposer<SoftBar, WithMagnetism, WithFader>*>(
            window.Builder().GetComponent(title));
        ASSERT_NE(fader, nullptr) << title;
        EXPECT_TRUE(fader->mUseWheel) << title;
    }
    auto* fader = dynamic_cast<ISlider*>(window.Builder().GetComponent("Fader_EQ6"));
    const int id = static_cast<int>(model.IdOf("1 kHz peak gain"));
    // From -1.6 dB a wheel notch's travel stops at 0 dB; the next moves on.
    model.Write(static_cast<uint32_t>(id), 0.46f);
    // 0.46 + 0.08 would be 0.54, but the path crosses the zone at 0.5 and is held there. The next
    // call is given 0.5 as its start and the same travel, and must leave the zone.
    EXPECT_EQ(fader->GetDraggedValue(id, 0.46f, 0.08f).mValue, 0.5f);
    EXPECT_GT(fader->GetDraggedValue(id, 0.5f, 0.08f).mValue, 0.5f);
    std::vector<STooltipEntry> entries;
    // The gain as the host reads it: on the band's own curve, signed.
    for (const auto& [value, text] :
         {std::pair<float, const char*>{0.5f, "0.0 dB"}, {0.75f, "+2.5 dB"}, {0.0f, "-20.0 dB"}})
    {
        model.Write(static_cast<uint32_t>(id), value);
        // The vector is reused from pass to pass, so the size of 1 holds only if the call replaces
        // the old entries instead of appending to them.
        fader->GetTooltipEntries(entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].mValue, text);
    }
    auto* bend = dynamic_cast<SliderComposer<SoftKnob, WithMagnetism>*>(
        window.Builder().GetComponent("Knob_PitchBend"));
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->mAutomaticResetMs, 200);
    // From the centre a travel of 0.04 is too short to leave the zone, so the value stays at 0.5.
    EXPECT_EQ(bend->GetDraggedValue(static_cast<int>(model.IdOf("VST3_PitchBend")), 0.5f, 0.04f).mValue,
              0.5f);
}

TEST(ProductSliders, TypedValuesSecondRatesAndGhostKnobs)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    // One round trip through a text field: the text shown after the build, the text typed, the
    // normalised value this must write to the parameter, and the text the field then shows.
    struct SCase
    {
        const char* mField;
        const char* mParam;
        const char* mShown;
        const char* mTyped;
        float mWritten;
        const char* mAfter;
    };
    // 450 Hz lies at (450 - 400) / 80 = 0.625. The typed 100 voices become the limit of 128, at
    // step 10 of 11. The shown texts depend on the values the model holds after the build, since
    // nothing is written beforehand.
    const SCase cases[] = {
        {"Text_Tuning", "Tuning", "440 Hz", "450", 0.625f, "450 Hz"},
        // Ascending voice counts: a typed count rounds up to the next limit.
        {"Text_Polyphony", "Polyphony Limit", "64", "100", 10.0f / 11.0f, "128"},
        // The curve's point count as plain text.
        {"Text_CurvePoints", "Velocity Curve Nb Points", "5", "3", 3.0f / 5.0f, "3"},
    };
    for (const SCase& c : cases)
    {
        auto* field = dynamic_cast<TextSlider*>(window.Builder().GetComponent(c.mField));
        ASSERT_NE(field, nullptr) << c.mField;
        EXPECT_EQ(field->GetText(), c.mShown) << c.mField;
        // The false keeps the editor from announcing the change, so it is Commit that must turn
        // the text into a parameter write.
        field->GetEditor()->setText(c.mTyped, false);
        EXPECT_TRUE(field->Commit()) << c.mField;
        EXPECT_NEAR(model.Find(model.IdOf(c.mParam))->mValue, c.mWritten, 1e-5f) << c.mField;
        // The field shows the stored value formatted anew and not what was typed: "450" gains its
        // unit and "100" reads "128".
        EXPECT_EQ(field->GetText(), c.mAfter) << c.mField;
    }

    // The amplifier's film strip with its hover strip.
    auto* amp = dynamic_cast<SliderComposer<ImageSlider>*>(window.Builder().GetComponent("Knob_AmpVolume"));
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->mImageNb, 64);
    EXPECT_TRUE(amp->mHasHoverImage);

    auto* rate = dynamic_cast<SliderComposer<SoftKnob, WithSecondaryParam>*>(
        window.Builder().GetComponent("Knob_ChorusRate_1"));
    ASSERT_NE(rate, nullptr);
    // mIndex is a position in the knob's own parameter list. Resolving it to an id checks the
    // binding without fixing that position here.
    EXPECT_EQ(rate->GetParamIdFromIdx(static_cast<size_t>(rate->mSecondary.mIndex)),
              model.IdOf("Chorus Stereo Rate"));
    EXPECT_TRUE(rate->mSecondary.mShowBoth);
    for (const char* knob :
         {"Knob_PickupDistance", "Knob_PickupAlignment", "Knob_TonebarResonance", "Knob_DamperDistance",
          "Knob_Dynamics", "Knob_HammerHardness", "Knob_HammerNoise"})
    {
        using GhostKnob = SliderComposer<SoftImageKnob, WithGhost>;
        EXPECT_NE(dynamic_cast<GhostKnob*>(window.Builder().GetComponent(knob)), nullptr) << knob;
    }
}

} // namespace

namespace
{

// The component's bounds are in its parent's coordinates, so the conversion starts from the
// parent; the component must therefore have one.
juce::Rectangle<int> PlacedIn(juce::Component& base, juce::Component& component)
{
    return base.getLocalArea(component.getParentComponent(), component.getBounds());
}

// The shown controls under a component: parameter bindings and buttons.
void ShownControls(juce::Component& root, std::vector<juce::Component*>& out)
{
    for (juce::Component* child : root.getChildren())
    {
        // Skipping a hidden child skips its whole subtree, so controls on a hidden panel are left
        // out even if their own flag says visible.
        if (!child->isVisible())
        {
            continue;
        }
        if (dynamic_cast<IViewControlled*>(child) != nullptr || dynamic_cast<Button*>(child) != nullptr)
        {
            out.push_back(child);
        }
        ShownControls(*child, out);
    }
}

} // namespace

// Every continuous control of the panel names its value in the message line
// as the host reads it, hovered and while dragged; a drag's release clears
// the line (the pointer the drag hid coming back is no new hover), and the
// line covers no control.
TEST(ProductSliders, EveryContinuousControlTellsTheHostsTextWhileHoveredAndDragged)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    SShared& shared = window.Builder().GetShared();
    ASSERT_NE(shared.mMessageManager, nullptr);
    ASSERT_NE(shared.mParamTooltipManager, nullptr);
    SmartComponent& line = shared.mMessageManager->GetNotificationLabel();
    // Builds the expected text from the parameter's own format, range and current value,
    // independently of the widgets. Both pointers are dereferenced, so callers check the format
    // first.
    const auto hostText = [](const SFakeParam& param)
    { return Vantrel::WrapperLib::ValueText(*param.mValueFormat, *param.mValueRange, param.mValue); };
    int checked = 0;
    bool hoveredAgain = false;
    for (const auto& [component, binding] : shared.mParamTooltipManager->GetRegistered())
    {
        auto* slider = dynamic_cast<ISlider*>(component);
        const SFakeParam* param =
            model.Find(binding->GetParameterController(binding->GetTooltipParamId()).GetParamId());
        // Leaves out bindings that are not sliders, unknown or discrete parameters, and those
        // without a text format. The null test on param has to come before its members are read.
        if (slider == nullptr || param == nullptr || param->mDiscrete || param->mValueFormat == nullptr)
        {
            continue;
        }
        SCOPED_TRACE(component->getName().toStdString());
        // The line names each parameter the control shows (a second rate
        // beside a rate) with the host's text of its value.
        const auto expectShown = [&](const char* when)
        {
            // An ASSERT in this lambda leaves the lambda alone; the test goes on with the next
            // step. The expected text is computed from the model at each call, so no drag distance
            // has to be known here.
            const std::vector<STooltipEntry>& lines = shared.mParamTooltipManager->GetNotificationLines();
            ASSERT_FALSE(lines.empty()) << when;
            EXPECT_EQ(lines.front().mName, binding->GetTooltipName(kInvalidId)) << when;
            std::string expected;
            for (size_t i = 0; i < lines.size(); ++i)
            {
                const SFakeParam* shown = model.Find(static_cast<uint32_t>(lines[i].mParamId));
                ASSERT_NE(shown, nullptr) << when;
                ASSERT_NE(shown->mValueFormat, nullptr) << lines[i].mName << " " << when;
                // Several parameters are joined as "name: text, name: text", in the order of the
                // tooltip lines.
                expected += (i > 0 ? ", " : "") + lines[i].mName + ": " + hostText(*shown);
            }
            EXPECT_EQ(line.GetText(), expected) << when;
            EXPECT_TRUE(line.isVisible()) << when;
        };
        model.Write(param->mId, 0.3f);
        const juce::Point<float> centre = component->getLocalBounds().getCentre().toFloat();
        const juce::Point<float> moved = centre.translated(0.0f, -12.0f);
        component->mouseEnter(MouseEventAt(*component, centre.x, centre.y));
        expectShown("hovered");
        component->mouseDown(MouseEventFor(*component, {centre, LeftButton(), 1, centre, false}));
        component->mouseDrag(MouseEventFor(*component, {moved, LeftButton(), 1, centre, true}));
        // JUCE timers fire from the message loop, which does not run in the middle of this test,
        // so the manager's tick is made by hand before the text is read.
        shared.mParamTooltipManager->timerCallback();
        expectShown("while dragged");
        component->mouseUp(MouseEventFor(*component, {moved, juce::ModifierKeys(), 1, centre, true}));
        EXPECT_EQ(line.GetText(), "") << "the gesture ended";
        EXPECT_FALSE(line.isVisible());
        // The pointer the drag hid comes back over the control: no new hover.
        component->mouseExit(MouseEventAt(*component, centre.x, centre.y));
        // Neither this enter nor the move after it may bring the line back so soon after a drag.
        // The same enter does bring it back after the pause below.
        component->mouseEnter(MouseEventAt(*component, centre.x, centre.y));
        component->mouseMove(MouseEventAt(*component, centre.x, centre.y));
        EXPECT_EQ(line.GetText(), "") << "the pointer back after the drag";
        component->mouseExit(MouseEventAt(*component, centre.x, centre.y));
        EXPECT_EQ(line.GetText(), "");
        if (component->getName() == "Knob_HammerHardness")
        {
            // Hovered again a moment later, the line is back.
            juce::Thread::sleep(350);
            // The wait is real time, so a single control goes through it to keep the test short.
            component->mouseEnter(MouseEventAt(*component, centre.x, centre.y));
            expectShown("hovered again");
            component->mouseExit(MouseEventAt(*component, centre.x, centre.y));
            // If this knob were renamed or filtered out above, the block would be skipped
            // silently; the flag makes the test fail instead.
            hoveredAgain = true;
        }
        ++checked;
    }
    // The lower bound keeps the loop from passing because its filter let too few controls through.
    EXPECT_GE(checked, 40);
    EXPECT_TRUE(hoveredAgain);
    // The line's place in the footer holds no control.
    const juce::Rectangle<int> place = PlacedIn(window.Base(), line);
    // An empty rectangle intersects nothing, so without this check the comparison below would pass
    // for a line that was never laid out. The line is hidden by now, but its bounds do not depend
    // on that.
    EXPECT_FALSE(place.isEmpty());
    std::vector<juce::Component*> controls;
    ShownControls(window.Base(), controls);
    EXPECT_GT(controls.size(), 40u);
    for (juce::Component* control : controls)
    {
        EXPECT_FALSE(PlacedIn(window.Base(), *control).intersects(place))
            << control->getName() << " " << PlacedIn(window.Base(), *control).toString() << " under "
            << place.toString();
    }
}
