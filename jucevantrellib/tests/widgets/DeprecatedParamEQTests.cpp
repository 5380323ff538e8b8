// The older slot views' four-band equaliser over the fake parameter model:
// its refusals, the edit gestures of the mouse, its painting, and the
// builder's choice between it and the current editor.
#include "widgets/ParamEQEditor.h"
#include "widgets/quillane1/DeprecatedParamEQ.h"

#include "FakeParamModel.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// The order is the order in which the parameters are bound, and entry i gets the id i + 1: P1Freq,
// P1Gain, P1Q and P1On are 4 to 7, and P2Gain is 9. The tests below use these numbers directly.
// The older editor needs the first 14; the last five are fillers for the test that gives one list
// to both classes.
constexpr const char* kNames[19] = {"LsFreq", "LsGain", "LsOn", "P1Freq", "P1Gain", "P1Q",    "P1On",
                                    "P2Freq", "P2Gain", "P2Q",  "P2On",   "HsFreq", "HsGain", "HsOn",
                                    "X1",     "X2",     "X3",   "X4",     "X5"};

// One element per name, from the start of the table. The count must not exceed 19, as nothing here
// checks it.
std::string Params(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
    {
        xml += std::string(R"(<multiple_params param=")") + kNames[i] + R"("/>)";
    }
    return xml;
}

// A model with every band switched on and everything else in the middle, and a helper that makes
// the editor without a whole description.
struct LegacyFixture
{
    LegacyFixture()
    {
        for (uint32_t i = 0; i < 19; ++i)
        {
            // The positions of LsOn, P1On, P2On and HsOn in the table.
            const bool on = i == 2 || i == 6 || i == 10 || i == 13;
            model.Add(i + 1, kNames[i], {}, on ? 1.0f : 0.5f);
        }
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // Runs the steps in the order the editor needs: create, size, finish loading, lay out. An
    // exception from any of them reaches the caller, which the refusal test relies on.
    std::unique_ptr<DeprecatedParamEQ> Create(int count = 14, const std::string& attributes = "")
    {
        const std::string xml = R"(<param-eq title="Leq" color="FFE0B050" fg-color="FFE0B050" )" +
                                attributes + ">" + Params(count) + "</param-eq>";
        auto eq = widgets.Create<DeprecatedParamEQ>(xml, "Leq", &DeprecatedParamEQ::Create);
        eq->setSize(402, 200);
        eq->UpdateAfterChildrenLoading();
        eq->LayoutChildren();
        return eq;
    }

    // Must stay above the widget builder, which is initialised with a reference to it and has to
    // be destroyed first.
    FakeParamModel model;
    WidgetBuilder widgets{model};
};

// Without a down point the event is a plain press at p. With one it counts as dragged from there,
// so a down point with a negative x cannot be expressed.
juce::MouseEvent At(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = LeftButton(),
                    juce::Point<int> down = {-1, -1})
{
    const juce::Point<float> from = down.x < 0 ? p.toFloat() : down.toFloat();
    return MouseEventFor(c, {p.toFloat(), mods, 1, from, down.x >= 0});
}

} // namespace

// Each case either builds and yields a curve or throws with the expected text. A lower frequency
// limit needs an upper one, the range must start above 0 and be wide enough, and zero grid lines
// pass only when the grid is not drawn.
TEST(DeprecatedParamEQ, BuilderRefusesWhatItCannotDraw)
{
    struct SCase
    {
        int mCount;
        std::string mAttributes;
        std::string mError; // empty: built
    };
    for (const SCase& c :
         {SCase{13, "", "Leq: expected at least 14 parameters"}, SCase{14, "", ""},
          SCase{14, R"(min-freq="30")", "One of the attributes (freq-min or freq-max) is not defined"},
          SCase{14, R"(min-freq="0" max-freq="100")", "Leq: the display needs"},
          SCase{14, R"(min-freq="100" max-freq="150")", "Leq: the display needs"},
          SCase{14, R"(freq-lines="0")", "Leq: the display needs"},
          SCase{14, R"(dB-lines="0")", "Leq: the display needs"},
          SCase{14, R"(dB-lines="0" draw-grid="0")", ""}, SCase{14, R"(min-freq="50" max-freq="5000")", ""}})
    {
        LegacyFixture f;
        try
        {
            auto eq = f.Create(c.mCount, c.mAttributes);
            // Reached only when nothing was thrown, so a case that should have been refused fails
            // here.
            EXPECT_TRUE(c.mError.empty()) << c.mAttributes;
            EXPECT_FALSE(eq->GetCurve().mColumnY.empty());
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mError), std::string::npos) << e.what();
            // Searching for an empty text always succeeds, so the check above would let an
            // unexpected exception through. This one reports it.
            EXPECT_FALSE(c.mError.empty()) << e.what();
        }
    }
}

// Handle 1 is the low shelf, 2 the first peak and 3 the second, so band 2 writes to the ids 4 to
// 7.
TEST(DeprecatedParamEQ, MouseGesturesWriteTheBandInsideOneEdit)
{
    LegacyFixture f;
    auto eq = f.Create();
    const LegacyEqMaths maths = eq->Maths();
    EXPECT_EQ(maths.LeftMargin(), 35);
    EXPECT_EQ(maths.TopMargin(), 5);

    // Band 2 (a peak) is pressed, dragged and released.
    f.model.Write(4, 0.3f);
    f.model.Write(5, 0.6f);
    f.model.mWrites.clear();
    // Read after the two writes, because the handle's place follows the parameters.
    const juce::Point<int> handle = eq->HandleCentre(2);
    eq->mouseDown(At(*eq, handle));
    EXPECT_EQ(eq->GetSelectedBand(), 2);
    eq->mouseDrag(At(*eq, handle.translated(0, -20), LeftButton(), handle));
    eq->mouseUp(At(*eq, handle.translated(0, -20), LeftButton(), handle));
    EXPECT_EQ(eq->GetSelectedBand(), -1);
    EXPECT_EQ(f.model.CheckGestures(false), "");
    const std::vector<float> gains = f.model.ValuesWrittenTo(5);
    // One value from the press and one from the drag; the release adds none.
    ASSERT_EQ(gains.size(), 2u);
    // The press already writes the value under the mouse. Handle centres are whole pixels, hence
    // the tolerance.
    EXPECT_NEAR(gains[0], 0.6f, 0.01f);
    // Moving up raises the gain by the share of the plot's height that was covered, here 20 pixels
    // of it.
    EXPECT_NEAR(gains[1], 0.6f + 20.0f / maths.PlotHeight(), 0.01f);
    EXPECT_NEAR(f.model.ValuesWrittenTo(4).back(), 0.3f, 0.02f);

    // The right button on a peak: Q rewritten unchanged at the press, raised
    // by an upward drag; nothing else is written.
    f.model.Write(6, 0.4f);
    f.model.mWrites.clear();
    // The first gesture moved the handle, so its centre has to be asked for again.
    const juce::Point<int> moved = eq->HandleCentre(2);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    eq->mouseDown(At(*eq, moved, right));
    eq->mouseDrag(At(*eq, moved.translated(0, -18), right, moved));
    eq->mouseUp(At(*eq, moved.translated(0, -18), right, moved));
    const std::vector<float> q = f.model.ValuesWrittenTo(6);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0], 0.4f);
    // Q is the value at the press plus the distance dragged, not a position on the plot, so the
    // tolerance can be far tighter than for the gain.
    EXPECT_NEAR(q[1], 0.4f + 18.0f / maths.PlotHeight(), 1e-5f);
    EXPECT_TRUE(f.model.ValuesWrittenTo(5).empty());

    // Nothing under the press, a band that is off, a disabled editor: no write.
    f.model.mWrites.clear();
    // This point lies in the margins, which are 35 pixels wide on the left and 5 high at the top.
    eq->mouseDown(At(*eq, {1, 1}));
    EXPECT_EQ(eq->GetSelectedBand(), -1);
    f.model.Write(7, 0.0f);
    f.model.mWrites.clear();
    eq->mouseDown(At(*eq, eq->HandleCentre(2)));
    // Only band 2 is ruled out, since the press may still reach another handle nearby. The release
    // below then ends whatever gesture it began.
    EXPECT_NE(eq->GetSelectedBand(), 2);
    eq->mouseUp(At(*eq, eq->HandleCentre(2)));
    eq->setEnabled(false);
    f.model.mWrites.clear();
    eq->mouseDown(At(*eq, eq->HandleCentre(1)));
    EXPECT_EQ(eq->GetSelectedBand(), -1);
    EXPECT_TRUE(f.model.mWrites.empty());
}

// Boosts the second peak and looks for it in both the pixels and the computed curve.
TEST(DeprecatedParamEQ, PaintsHandlesCurveAndGrid)
{
    LegacyFixture f;
    auto eq = f.Create();
    f.model.Write(8, 0.5f);
    f.model.Write(9, 0.75f); // +about 14 dB on the second peak
    const juce::Image image = Render(*eq);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/legacy_param_eq.png");
    const juce::Point<int> handle = eq->HandleCentre(3);
    EXPECT_TRUE(Near(Pixel(image, handle.x, handle.y), juce::Colour(0xFFE0B050u), 30))
        << Hex(Pixel(image, handle.x, handle.y));
    // The curve rises above 0 dB at the boosted band.
    const LegacyEqMaths maths = eq->Maths();
    const auto& rows = eq->GetCurve().mColumnY;
    // Column 0 of the curve is the pixel just right of the margin, x = 36. A handle further left
    // would wrap to a huge index, which the check below stops.
    const size_t column = static_cast<size_t>(handle.x - maths.LeftMargin() - 1);
    ASSERT_LT(column, rows.size());
    // A smaller y is higher up, so this asks for a curve above the 10 dB line at the handle's
    // column.
    EXPECT_LT(rows[column], maths.LevelToY(10.0));
    // The labels sit in the left margin: some ink there.
    EXPECT_GT(InkBounds(image.getClippedImage({0, 0, 34, 200})).getWidth(), 10);
}

// The older class needs both a slot other than 0 and the instrument "Quillane"; changing either
// one gives the current editor.
TEST(DeprecatedParamEQ, SlotBuilderOfQuillanePicksTheOlderClass)
{
    struct SCase
    {
        int mSlot;
        std::string mInstrument;
        bool mLegacy;
    };
    for (const SCase& c : {SCase{1, "Quillane", true}, SCase{0, "Quillane", false}, SCase{1, "Other", false},
                           SCase{2, "Quillane", true}})
    {
        FakeParamModel model;
        for (uint32_t i = 0; i < 19; ++i)
        {
            model.Add(i + 1, kNames[i], {}, 0.5f);
        }
        DescriptionFixture files;
        FakePresetManager presets;
        FakeMidiAssignmentManager midi;
        SmartComponent root("View Component");
        root.setSize(800, 600);
        TestUIBuilder builder(model, presets, midi, &root, c.mSlot);
        const std::string path = files.WriteDescription(
            "slot.xml",
            R"(<components x="0" y="0" w="800" h="600"><param-eq title="Eq" x="0" y="0" w="400" h="200">)" +
                Params(19) + "</param-eq></components>");
        ASSERT_TRUE(builder.BuildUI(path, c.mInstrument, false)) << builder.GetLastError();
        SmartComponent* eq = builder.GetComponent("Eq");
        // Both casts are checked, so a component that was never built fails in every case,
        // whichever class is expected.
        EXPECT_EQ(dynamic_cast<DeprecatedParamEQ*>(eq) != nullptr, c.mLegacy) << c.mSlot << c.mInstrument;
        EXPECT_EQ(dynamic_cast<ParamEQ*>(eq) != nullptr, !c.mLegacy) << c.mSlot << c.mInstrument;
    }
}
