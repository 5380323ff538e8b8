// The modulation family in a real description: the fixture's routing built by
// the real builder with the real modulation manager over the parameters of
// its content description. Choosing a source rebinds the knobs' amounts and
// shows their arcs; gestures go to the amount, the main value or the
// secondary parameter as the features' order decides; the engine's modulated
// values reach the knobs of their destination.
#include "actions/ModulationManager.h"
#include "basictools/Resources.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/ButtonControlled.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

using ModKnob = SliderComposer<SoftKnob, WithModulationDisplay>;
using DoubleModKnob = SliderComposer<SoftKnob, WithModulationDisplay, WithSecondaryParam>;
using DoubleModFader = SliderComposer<SoftKnob, WithModulationDisplay, WithFader, WithSecondaryParam>;
using ModFader = SliderComposer<SoftKnob, WithModulationDisplay, WithFader>;
using MagneticModKnob = SliderComposer<SoftKnob, WithMagnetism, WithModulationDisplay>;

constexpr int kShift = 1;
constexpr int kLeft = 16;
constexpr int kRight = 32;

class ModFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log().Clear();
        ProductWindowOptions options = WindowChecks::Options(MOD_FIXTURE_CONTENT);
        options.mDescription = MOD_FIXTURE_GUI;
        // The description's folder becomes the resources folder while it
        // builds; the fonts stay in the assembled resources.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
        mWindow = std::make_unique<ProductWindow>(options);
        ASSERT_TRUE(mWindow->Build()) << mWindow->Error() << Log().Text();
        mRouting = dynamic_cast<ModulationManager*>(mWindow->Builder().GetAction("Routing"));
        ASSERT_NE(mRouting, nullptr);
    }

    template <class T> T* Get(const std::string& title)
    {
        T* component = dynamic_cast<T*>(mWindow->Builder().GetComponent(title));
        EXPECT_NE(component, nullptr) << title;
        return component;
    }
    FakeParamModel& Model() { return mWindow->Model(); }
    uint32_t Id(const std::string& name) { return Model().IdOf(name); }
    float Value(const std::string& name) { return Model().Find(Id(name))->mValue; }
    void Set(const std::string& name, float value) { Model().Write(Id(name), value); }

    void Click(SmartComponent& c)
    {
        c.mouseDown(MouseEventAt(c, 5, 5, LeftButton()));
        c.mouseUp(MouseEventAt(c, 5, 5, LeftButton()));
    }
    // A press on the knob's ring at its top right, a drag of dy pixels, a release.
    static void Drag(ISlider& knob, int flags, float dy)
    {
        const juce::Point<float> at(56.0f, 16.0f);
        const juce::ModifierKeys mods(flags);
        knob.mUnboundedDrag = false;
        knob.mouseDown(MouseEventFor(knob, {at, mods, 1, at, false}));
        knob.mouseDrag(MouseEventFor(knob, {at.translated(0.0f, dy), mods, 1, at, true}));
        knob.mouseUp(MouseEventFor(knob, {at.translated(0.0f, dy), juce::ModifierKeys(), 1, at, true}));
    }
    static int Pick(ISlider& knob, int gesture, int flags, juce::Point<float> at = {56.0f, 16.0f})
    {
        int id = static_cast<int>(knob.GetParamIdFromIdx(size_t{0}));
        knob.PickEditedParam(gesture, MouseEventFor(knob, {at, juce::ModifierKeys(flags), 1, at, false}), id);
        return id;
    }

    std::unique_ptr<ProductWindow> mWindow;
    ModulationManager* mRouting = nullptr;
};

TEST_F(ModFixture, ChoosingASourceRebindsTheAmountsAndShowsTheArcs)
{
    EXPECT_FALSE(Log().Contains("ISlider")) << Log().Text();
    auto* cutoff = Get<ModKnob>("Knob_Cutoff");
    auto* drive = Get<DoubleModKnob>("Knob_Drive");
    auto* driveFader = Get<DoubleModFader>("Knob_DriveFader");
    auto* pan = Get<ModFader>("Knob_Pan");
    auto* panMagnetic = Get<MagneticModKnob>("Knob_PanMagnetic");
    ASSERT_TRUE(cutoff && drive && driveFader && pan && panMagnetic);
    EXPECT_EQ(mRouting->GetDests().size(), 5u);
    // The assigned flags are bound once, by destination.
    EXPECT_EQ(cutoff->GetParamIdFromIdx(size_t{4}), Id("Assigned Cutoff"));
    std::vector<int> cutoffSignal;
    SignalOf<void(int)>(*cutoff, "HasModulation")->connect([&](int on) { cutoffSignal.push_back(on); });

    // The envelope: every destination's amount slot moves to (envelope, destination).
    Set("Amount Envelope Cutoff", 0.75f);
    Click(*Get<ButtonControlled>("Source_Envelope"));
    EXPECT_EQ(mRouting->GetCurrentSrc(), 1);
    EXPECT_EQ(cutoff->GetParamIdFromIdx(size_t{1}), Id("Amount Envelope Cutoff"));
    EXPECT_EQ(cutoff->GetParamIdFromIdx(size_t{2}), Id("Active Envelope Cutoff"));
    EXPECT_EQ(drive->GetParamIdFromIdx(size_t{1}), Id("Amount Envelope Drive"));
    EXPECT_EQ(panMagnetic->GetParamIdFromIdx(size_t{1}), Id("Amount Envelope Pan"));
    for (ISlider* knob : std::vector<ISlider*>{cutoff, drive, driveFader, pan, panMagnetic})
    {
        EXPECT_EQ(knob->mDisplayMode, 2) << knob->getName();
    }
    EXPECT_TRUE(cutoff->mModulation.mHasModulation);
    EXPECT_EQ(cutoffSignal, std::vector<int>{1});

    // The cutoff's arc: amber on the ring from the value, drawn over the
    // knob's own value arc, which the display mode leaves out.
    Set("Cutoff", 0.25f);
    juce::Image picture = Render(*cutoff);
    const juce::Colour amber(0xFFE0A040u);
    const SliderLogic::SRing ring =
        SliderLogic::RingGeometry(cutoff->getWidth(), cutoff->getHeight(), cutoff->mRadius, cutoff->mAngle);
    const auto ringPixel = [&](float value)
    {
        float x = 0.0f, y = 0.0f;
        SliderLogic::RingPoint(ring, SliderLogic::RingAngle(value, cutoff->mAngle),
                               (1.0f - 0.5f * cutoff->mRingThickness) * ring.mR, x, y);
        return Pixel(picture, static_cast<int>(x), static_cast<int>(y));
    };
    // Base 0.25, amount +0.5 of the range: the arc runs to 0.75.
    EXPECT_TRUE(Near(ringPixel(0.5f), amber, 40)) << Hex(ringPixel(0.5f));
    EXPECT_FALSE(Near(ringPixel(0.9f), amber, 40)) << Hex(ringPixel(0.9f));
    EXPECT_FALSE(Near(ringPixel(0.1f), amber, 40)) << Hex(ringPixel(0.1f));

    // No source: every arc goes, the value arcs come back.
    Set("Mod Source", 0.0f);
    EXPECT_EQ(mRouting->GetCurrentSrc(), -1);
    EXPECT_FALSE(cutoff->mModulation.mHasModulation);
    EXPECT_EQ(cutoff->mDisplayMode, 0);
    EXPECT_EQ(cutoffSignal.back(), 0);
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/mod_fixture_cutoff.png");
}

TEST_F(ModFixture, DragsEditTheAmountTheBaseOrTheSecondary)
{
    auto* cutoff = Get<ModKnob>("Knob_Cutoff");
    ASSERT_NE(cutoff, nullptr);
    Click(*Get<ButtonControlled>("Source_LFO"));
    Set("Cutoff", 0.5f);
    Set("Amount LFO Cutoff", 0.5f);
    Model().mWrites.clear();
    // A plain drag moves the amount, through its controller, inside one gesture.
    Drag(*cutoff, kLeft, -30.0f);
    EXPECT_NEAR(Value("Amount LFO Cutoff"), 0.5f + 30.0f / 375.0f, 0.002f);
    EXPECT_EQ(Value("Cutoff"), 0.5f);
    EXPECT_EQ(Model().CheckGestures(false), "");
    ASSERT_FALSE(Model().WritesOf(Id("Amount LFO Cutoff")).empty());
    // A shift drag moves the base.
    Drag(*cutoff, kShift | kLeft, -40.0f);
    EXPECT_GT(Value("Cutoff"), 0.55f);
    EXPECT_NEAR(Value("Amount LFO Cutoff"), 0.5f + 30.0f / 375.0f, 0.002f);
    // The amount's tooltip entry, in the modulation colour.
    std::vector<STooltipEntry> entries;
    cutoff->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mName, "Amount LFO Cutoff");
    EXPECT_EQ(entries[1].mColour, juce::Colour(0xFFE0A040u));
}

// Which parameter a press edits, with and without a shown modulation, for
// the four combinations; "jump" is the fader's jump to the pointer, which
// the press outside the thumb asks for.
TEST_F(ModFixture, TheFeatureOrderDecidesWhoTakesAGesture)
{
    const uint32_t amountPan = Id("Amount LFO Pan");
    const uint32_t amountDrive = Id("Amount LFO Drive");
    const uint32_t drive = Id("Drive");
    const uint32_t tone = Id("Drive Tone");
    const uint32_t pan = Id("Pan");
    struct SCase
    {
        const char* mKnob;
        bool mModulated;
        int mFlags;
        uint32_t mEdited;
        bool mJumps;
    };
    const SCase cases[] = {
        {"Knob_PanMagnetic", false, kLeft, pan, false},
        {"Knob_PanMagnetic", true, kLeft, amountPan, false},
        {"Knob_PanMagnetic", true, kShift | kLeft, pan, false},
        {"Knob_PanMagnetic", true, kRight, amountPan, false},
        {"Knob_Drive", false, kLeft, drive, false},
        {"Knob_Drive", false, kShift | kLeft, tone, false},
        {"Knob_Drive", false, kRight, tone, false},
        {"Knob_Drive", true, kLeft, amountDrive, false},
        {"Knob_Drive", true, kShift | kLeft, tone, false},
        {"Knob_Drive", true, kRight, amountDrive, false},
        {"Knob_Pan", false, kLeft, pan, true},
        {"Knob_Pan", true, kLeft, amountPan, false},
        {"Knob_Pan", true, kShift | kLeft, pan, true},
        {"Knob_Pan", true, kRight, amountPan, false},
        {"Knob_DriveFader", false, kLeft, drive, true},
        {"Knob_DriveFader", false, kShift | kLeft, tone, true},
        {"Knob_DriveFader", true, kLeft, amountDrive, false},
        {"Knob_DriveFader", true, kShift | kLeft, tone, true},
        {"Knob_DriveFader", true, kRight, amountDrive, false},
    };
    for (const SCase& c : cases)
    {
        Set("Mod Source", c.mModulated ? 1.0f / 2.0f : 0.0f);
        ASSERT_EQ(mRouting->GetCurrentSrc(), c.mModulated ? 0 : -1);
        auto* knob = Get<ISlider>(c.mKnob);
        ASSERT_NE(knob, nullptr);
        const uint32_t main = knob->GetParamIdFromIdx(size_t{0});
        Set(main == pan ? "Pan" : "Drive", 0.5f);
        const int edited = Pick(*knob, ISlider::kPress, c.mFlags);
        EXPECT_EQ(static_cast<uint32_t>(edited), c.mEdited)
            << c.mKnob << " " << c.mModulated << " " << c.mFlags;
        // The press at the ring's top right lies beside the thumb at 0.5.
        EXPECT_EQ(Model().Find(main)->mValue != 0.5f, c.mJumps)
            << c.mKnob << " " << c.mModulated << " " << c.mFlags;
        // The release, which the view hands over with the main parameter.
        int released = static_cast<int>(main);
        knob->PickEditedParam(ISlider::kRelease, MouseEventFor(*knob), released);
    }

    // Sensitivities: the amount's from the modulation display, the secondary's
    // 0.004 per pixel, the main parameter left to the view.
    Set("Mod Source", 0.5f);
    auto* driveFader = Get<ISlider>("Knob_DriveFader");
    const juce::MouseEvent plain = MouseEventFor(*driveFader, {{56.0f, 16.0f}, juce::ModifierKeys(kLeft)});
    EXPECT_FLOAT_EQ(driveFader->GetCustomSensitivity(plain, static_cast<int>(amountDrive)), 1.0f / 375.0f);
    EXPECT_FLOAT_EQ(driveFader->GetCustomSensitivity(plain, static_cast<int>(tone)), 0.004f);
    EXPECT_EQ(driveFader->GetCustomSensitivity(plain, static_cast<int>(drive)), 1000.0f);

    // Dragged values: the zones act on the base alone, the amount keeps its
    // sticky centre and never snaps to a zone.
    auto* magnetic = Get<ISlider>("Knob_PanMagnetic");
    Set("Pan", 0.5f);
    Pick(*magnetic, ISlider::kPress, kShift | kLeft);
    EXPECT_EQ(magnetic->GetDraggedValue(static_cast<int>(pan), 0.5f, 0.04f).mValue, 0.5f);
    EXPECT_FLOAT_EQ(magnetic->GetDraggedValue(static_cast<int>(amountPan), 0.5f, 0.04f).mValue, 0.54f);
    EXPECT_FLOAT_EQ(magnetic->GetDraggedValue(static_cast<int>(amountPan), 0.6f, -0.15f).mValue, 0.5f);
}

TEST_F(ModFixture, TooltipsAndDrawingFollowTheFeatureOrder)
{
    Set("Mod Source", 0.5f);
    Set("Amount LFO Drive", 0.7f);
    Set("Amount LFO Pan", 0.6f);
    std::vector<STooltipEntry> entries;
    const auto names = [&](const char* title)
    {
        Get<ISlider>(title)->GetTooltipEntries(entries);
        std::vector<std::string> list;
        for (const STooltipEntry& entry : entries)
        {
            list.push_back(entry.mName);
        }
        return list;
    };
    EXPECT_EQ(names("Knob_Drive"), (std::vector<std::string>{"Drive", "Amount LFO Drive", "Drive Tone"}));
    EXPECT_EQ(names("Knob_DriveFader"),
              (std::vector<std::string>{"Drive", "Amount LFO Drive", "Drive Tone"}));
    EXPECT_EQ(names("Knob_Pan"), (std::vector<std::string>{"Pan", "Amount LFO Pan"}));
    // The magnetism's zone entry replaces the standard one, then the amount.
    Set("Pan", 0.5f);
    EXPECT_EQ(names("Knob_PanMagnetic"), (std::vector<std::string>{"Pan", "Amount LFO Pan"}));
    EXPECT_EQ(entries[0].mValue, "centre");
    Set("Pan", 0.8f);
    Get<ISlider>("Knob_PanMagnetic")->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].mValue, "centre");

    // The secondary marker of "Drive" lies on top of the amount arc: the
    // marker's green at the tone's place on the ring, inside the arc.
    Set("Drive", 0.3f);
    Set("Drive Tone", 0.5f);
    auto* drive = Get<SoftKnob>("Knob_Drive");
    const juce::Image picture = Render(*drive);
    const SliderLogic::SRing ring =
        SliderLogic::RingGeometry(drive->getWidth(), drive->getHeight(), drive->mRadius, drive->mAngle);
    float x = 0.0f, y = 0.0f;
    SliderLogic::RingPoint(ring, SliderLogic::RingAngle(0.5f, drive->mAngle),
                           (1.0f - 0.5f * drive->mRingThickness) * ring.mR, x, y);
    EXPECT_TRUE(Near(Pixel(picture, static_cast<int>(x), static_cast<int>(y)), juce::Colour(0xFF8FD18Fu), 60))
        << Hex(Pixel(picture, static_cast<int>(x), static_cast<int>(y)));
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/mod_fixture_drive.png");

    // The fader's thumb of "Pan" lies on top of the amount arc that starts
    // under it (the same style, so the same ring).
    Set("Pan", 0.5f);
    auto* pan = Get<SoftKnob>("Knob_Pan");
    const juce::Image panPicture = Render(*pan);
    SliderLogic::RingPoint(ring, SliderLogic::RingAngle(0.5f, pan->mAngle),
                           (1.0f - 0.5f * pan->mRingThickness) * ring.mR, x, y);
    EXPECT_TRUE(
        Near(Pixel(panPicture, static_cast<int>(x), static_cast<int>(y)), juce::Colour(0xFFF2EDE4u), 40))
        << Hex(Pixel(panPicture, static_cast<int>(x), static_cast<int>(y)));
    SliderLogic::RingPoint(ring, SliderLogic::RingAngle(0.6f, pan->mAngle),
                           (1.0f - 0.5f * pan->mRingThickness) * ring.mR, x, y);
    EXPECT_TRUE(
        Near(Pixel(panPicture, static_cast<int>(x), static_cast<int>(y)), juce::Colour(0xFFE0A040u), 40))
        << Hex(Pixel(panPicture, static_cast<int>(x), static_cast<int>(y)));
}

TEST_F(ModFixture, TheEnginesModulatedValuesReachTheirDestinations)
{
    auto* cutoff = Get<ModKnob>("Knob_Cutoff");
    auto* driveFader = Get<DoubleModFader>("Knob_DriveFader");
    ASSERT_TRUE(cutoff && driveFader);
    // The fader of destination 1 reads the block's second float.
    EXPECT_EQ(driveFader->mFeedback.mCurrentOffset, 4u);
    EXPECT_EQ(cutoff->mFeedback.mCurrentOffset, 0u);
    const float values[3] = {0.25f, 0.75f, 0.5f};
    std::vector<uint8_t> block(12);
    std::memcpy(block.data(), values, sizeof(values));
    Model().WriteData(Id("Modulated Values"), block);
    EXPECT_EQ(cutoff->mFeedback.mHistory.GetSize(), 1u);
    EXPECT_FLOAT_EQ(cutoff->mFeedback.mSummary.mMean, 0.25f);
    EXPECT_FLOAT_EQ(driveFader->mFeedback.mSummary.mMean, 0.75f);
    // The destination's assigned flag going off empties the cutoff's history.
    Set("Assigned Cutoff", 0.0f);
    EXPECT_EQ(cutoff->mFeedback.mHistory.GetSize(), 0u);
    EXPECT_EQ(cutoff->mFeedback.mSummary.mMean, -1.0f);

    // The whole fixture, drawn: saved for a look.
    Set("Assigned Cutoff", 1.0f);
    Model().WriteData(Id("Modulated Values"), block);
    Set("Mod Source", 0.5f);
    Set("Amount LFO Cutoff", 0.8f);
    Set("Amount LFO Drive", 0.3f);
    Set("Amount LFO Pan", 0.65f);
    const juce::Image window = mWindow->PaintSoftware();
    SavePng(window, std::string(CORVANA_UI_OUTPUT) + "/mod_fixture.png");
    EXPECT_FALSE(Log().Contains("ISlider")) << Log().Text();
}

} // namespace
