// The five-band parametric editor over the fake parameter model: its
// builder's refusals, points placed from the parameters, the writes of every
// gesture and the response curve it paints.
#include "widgets/ParamEQEditor.h"

#include "FakeParamModel.h"
#include "basictools/math/mapping/Mapping.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Parameter ids are 1 + the position in the editor's list.
struct EqFixture
{
    static constexpr const char* kNames[19] = {
        "LsFreq", "LsGain", "LsOn",   "P1Freq", "P1Gain", "P1Q",    "P1On",   "P2Freq", "P2Gain", "P2Q",
        "P2On",   "P3Freq", "P3Gain", "P3Q",    "P3On",   "HsFreq", "HsGain", "HsOn",   "EqBand"};

    EqFixture()
    {
        for (uint32_t i = 0; i < 19; ++i)
        {
            const bool on = i == 2 || i == 6 || i == 10 || i == 14 || i == 17;
            model.Add(i + 1, kNames[i],
                      i == 18 ? std::vector<std::string>{"1", "2", "3", "4", "5"}
                              : std::vector<std::string>{},
                      on ? 1.0f : 0.5f);
        }
        // The first peak sweeps only 100 .. 1000 Hz.
        model.Find(4)->mMapping =
            std::make_shared<Vantrel::MappingTools::Mapping>("linear", 0, 100.0f, 1000.0f);
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    static std::string Params(int count)
    {
        std::string xml;
        for (int i = 0; i < count; ++i)
        {
            xml += std::string(R"(<multiple_params param=")") + kNames[i] + R"("/>)";
        }
        return xml;
    }

    ParamEQ* Build(int count = 19, const std::string& attributes = "")
    {
        const std::string xml = R"(<param-eq title="Eq" x="0" y="0" w="601" h="241" color="FF50D0B0" )" +
                                attributes + ">" + Params(count) + "</param-eq>";
        return widgets.BuildAs<ParamEQ>(xml, "Eq");
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
};

juce::MouseEvent Event(juce::Component& c, juce::ModifierKeys mods = LeftButton(), float dy = 0.0f)
{
    return MouseEventFor(c, {{0.0f, dy}, mods, 1, {0.0f, 0.0f}, true});
}

juce::ModifierKeys RightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

} // namespace

TEST(ParamEQEditor, BuilderRefusesShortListsAndBadGrids)
{
    struct SCase
    {
        int mCount;
        std::string mAttributes;
        std::string mError; // empty: built
    };
    for (const SCase& c :
         {SCase{17, "", "Eq: expected at least 18 parameters"}, SCase{18, "", ""}, SCase{19, "", ""},
          SCase{19, R"(freq-lines="0")", "mNumGridLines must be greater than 0. "},
          SCase{19, R"(pin-image="nowhere/pin.png")", "Can't find image nowhere/pin.png for param-eq "}})
    {
        EqFixture f;
        ParamEQ* eq = f.Build(c.mCount, c.mAttributes);
        if (c.mError.empty())
        {
            EXPECT_NE(eq, nullptr) << f.widgets.LastError();
        }
        else
        {
            EXPECT_EQ(eq, nullptr) << c.mCount;
            EXPECT_NE(f.widgets.LastError().find(c.mError), std::string::npos) << f.widgets.LastError();
        }
    }
}

TEST(ParamEQEditor, PointsFollowTheParameters)
{
    EqFixture f;
    ParamEQ* eq = f.Build();
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    const ParamEqMaths maths = eq->Maths();
    // Every gain at 0.5: flat at 0 dB, the points on the middle row.
    for (float y : eq->GetCurve().mColumnY)
    {
        ASSERT_NEAR(y, maths.GainToPixel(0.0), 1e-3);
    }
    f.model.Write(8, 0.5f);  // second peak at 2018 Hz
    f.model.Write(9, 0.75f); // gain
    DraggablePoint* point = eq->GetPoint(2);
    EXPECT_EQ(point->getBounds().getCentre(),
              juce::Point<int>(maths.FrequencyToPixel(2018.0), 1 + int(240 * 0.25f)));
    EXPECT_EQ(point->getWidth(), 10);
    // The ranged peak: value 1 is its range's top, 1000 Hz.
    f.model.Write(4, 1.0f);
    EXPECT_EQ(eq->GetPoint(1)->getBounds().getCentre().x, maths.FrequencyToPixel(1000.0));
    // Off: the point hides and the band leaves the curve.
    f.model.Write(11, 0.0f);
    EXPECT_FALSE(point->isVisible());
    for (float y : eq->GetCurve().mColumnY)
    {
        ASSERT_NEAR(y, maths.GainToPixel(0.0), 1e-3);
    }
    EXPECT_TRUE(eq->GetPoint(0)->isVisible());
}

TEST(ParamEQEditor, GesturesWriteTheBandParameters)
{
    EqFixture f;
    ParamEQ* eq = f.Build();
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    const ParamEqMaths maths = eq->Maths();
    DraggablePoint* peak = eq->GetPoint(1);
    DraggablePoint* shelf = eq->GetPoint(0);

    // Pressing selects the band: 0.25 per band, not notified.
    eq->PointPressed(peak, 1, peak->getBounds().getCentre(), Event(*peak));
    EXPECT_EQ(eq->GetSelectedBand(), 1);
    ASSERT_FALSE(f.model.WritesOf(19).empty());
    EXPECT_FLOAT_EQ(f.model.WritesOf(19).back().mValue, 0.25f);
    EXPECT_FALSE(f.model.WritesOf(19).back().mNotify);
    EXPECT_TRUE(peak->IsCircled());
    f.model.mWrites.clear();

    // A left drag writes frequency, then gain.
    const int x = maths.FrequencyToPixel(ParamEqMaths::BandFrequencyHz(eq->GetBand(1), 0.5f));
    eq->PointDragged(peak, 1, {x, 1}, Event(*peak));
    ASSERT_EQ(f.model.mWrites.size(), 2u);
    EXPECT_EQ(f.model.mWrites[0].mId, 4u);
    EXPECT_NEAR(f.model.mWrites[0].mValue, 0.5f, 0.01f);
    EXPECT_EQ(f.model.mWrites[1].mId, 5u);
    EXPECT_FLOAT_EQ(f.model.mWrites[1].mValue, 1.0f);
    EXPECT_TRUE(f.model.mWrites[1].mNotify);
    f.model.mWrites.clear();

    // The right button: a shelf ignores it; a peak dragged down by the whole
    // usable height loses 1 of Q (clamped).
    eq->PointDragged(shelf, 0, {10, 10}, Event(*shelf, RightButton(), 240.0f));
    EXPECT_TRUE(f.model.mWrites.empty());
    f.model.Write(6, 0.7f);
    eq->PointPressed(peak, 1, peak->getBounds().getCentre(), Event(*peak, RightButton()));
    f.model.mWrites.clear();
    eq->PointDragged(peak, 1, {x, 1}, Event(*peak, RightButton(), 120.0f));
    ASSERT_EQ(f.model.ValuesWrittenTo(6).size(), 1u);
    EXPECT_NEAR(f.model.ValuesWrittenTo(6)[0], 0.2f, 1e-5f);
    eq->PointDragged(peak, 1, {x, 1}, Event(*peak, RightButton(), 240.0f));
    EXPECT_FLOAT_EQ(f.model.ValuesWrittenTo(6).back(), 0.0f);

    // Double click: the gain returns to 0.5, not with the right button.
    f.model.mWrites.clear();
    eq->PointDoubleClicked(peak, 1, Event(*peak, RightButton()));
    EXPECT_TRUE(f.model.mWrites.empty());
    eq->PointDoubleClicked(peak, 1, Event(*peak));
    EXPECT_EQ(f.model.ValuesWrittenTo(5), std::vector<float>{0.5f});

    // The selected-band parameter moves the ring.
    f.model.Write(19, 1.0f);
    EXPECT_EQ(eq->GetSelectedBand(), 4);
    EXPECT_FALSE(peak->IsCircled());
}

TEST(ParamEQEditor, PaintsTheBoostAtItsFrequency)
{
    EqFixture f;
    ParamEQ* eq = f.Build(19, R"(freq-lines="3" dB-lines="2")");
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    // A +6 dB peak at 1 kHz on the first free peak.
    const float frequency = (3.0f + (1000.0f - 661.677f) / (1204.197f - 661.677f)) / 10.0f;
    f.model.Write(8, frequency);
    f.model.Write(9, (9.0f + (std::pow(10.0f, 6.0f / 20.0f) - 1.0f)) / 18.0f);
    const ParamEqMaths maths = eq->Maths();
    const int x = maths.FrequencyToPixel(1000.0);
    const double y = eq->GetCurve().mColumnY[static_cast<size_t>(x - 1)];
    EXPECT_NEAR(y, maths.GainToPixel(6.0), 1.0);
    for (int b = 0; b < ParamEQ::kBandCount; ++b)
    {
        eq->GetPoint(b)->setVisible(false); // the curve alone
    }
    const juce::Image image = Render(*eq);
    EXPECT_GT(Pixel(image, x, static_cast<int>(std::round(y))).getAlpha(), 128)
        << Hex(Pixel(image, x, int(y)));
    // Above the curve there is nothing; below it the faint fill.
    EXPECT_LT(Pixel(image, x, static_cast<int>(y) - 20).getAlpha(), 16);
    const juce::Colour fill = Pixel(image, x, static_cast<int>(y) + 20);
    EXPECT_GT(fill.getAlpha(), 16);
    EXPECT_LT(fill.getAlpha(), 128);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/param_eq.png");
}
