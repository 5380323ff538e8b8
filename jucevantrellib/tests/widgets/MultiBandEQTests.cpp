// The multi-band equaliser display over the fake parameter model: its band
// children and their refusals, the curve and points from the parameters, the
// writes of each gesture and the colour slot.
#include "widgets/MultiBandEQ.h"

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
using Vantrel::MappingTools::Log10Mapping;
using Vantrel::MappingTools::Mapping;

namespace
{

// Parameter ids, counted from 1. The extra parameter Edited3 uses 20 to stay clear of them.
enum : uint32_t
{
    kLowFreq = 1,
    kLowGain,
    kPeakFreq,
    kPeakGain,
    kPeakQ,
    kPeakOn,
    kEdited,
};

// Holds the parameters of two bands with real mappings, so a test can write a position between 0
// and 1 and compare the band in Hz or dB.
struct MultiBandFixture
{
    MultiBandFixture()
    {
        for (uint32_t id : {kLowFreq, kPeakFreq})
        {
            model.Add(id, id == kLowFreq ? "LowFreq" : "PeakFreq", {}, 0.5f).mMapping =
                std::make_shared<Log10Mapping>(0, 20.0f, 20000.0f);
        }
        // Linear over 24 dB: position 0.5 is 0 dB and 0.75 is -12 + 0.75 * 24 = +6 dB.
        for (uint32_t id : {kLowGain, kPeakGain})
        {
            model.Add(id, id == kLowGain ? "LowGain" : "PeakGain", {}, 0.5f).mMapping =
                std::make_shared<Mapping>("linear", 1, -12.0f, 12.0f);
        }
        model.Add(kPeakQ, "PeakQ", {}, 0.5f).mMapping = std::make_shared<Mapping>("linear", 1, 0.1f, 10.0f);
        model.Add(kPeakOn, "PeakOn", {}, 1.0f);
        model.Add(kEdited, "Edited", {"low", "peak"}, 0.0f);
        model.Add(20, "Edited3", {"a", "b", "c"}, 0.0f);
        // Passes an update straight to the view inside the write, so tests can check the widget on
        // the next line without running a message loop.
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // Static, so the table of refused descriptions can use it without a fixture. The shelf has
    // neither Q nor Active; the peak has all four parameters, the most a band may have.
    static std::string Bands()
    {
        return R"(<band type="LowShelf"><multiple_params param="LowFreq" title="Freq"/>
                   <multiple_params param="LowGain" title="Gain"/></band>
                 <band type="Peak"><multiple_params param="PeakFreq" title="Freq"/>
                   <multiple_params param="PeakGain" title="Gain"/><multiple_params param="PeakQ" title="Q"/>
                   <multiple_params param="PeakOn" title="Active"/></band>)";
    }

    // inner holds the bands and own the parameters of the widget itself. The default height of 201
    // rows has an exact middle row, 100, where 0 dB lies. Returns null when the description is
    // refused, with the reason in widgets.LastError().
    MultiBandEQ* Build(const std::string& inner,
                       const std::string& own = R"(<multiple_params param="Edited" title="EditedBand"/>)",
                       int width = 601)
    {
        // The quote just before the closing parenthesis belongs to the XML: the first raw string
        // ends inside the w attribute, and the next one begins by closing it.
        const std::string xml =
            R"(<multibandeq title="Mb" x="0" y="0" w=")" + std::to_string(width) +
            R"(" h="201" bg-color="FF15171A" fg-color="FF60D8C0" grid-color="FF505860">)" + own + inner +
            "</multibandeq>";
        return widgets.BuildAs<MultiBandEQ>(xml, "Mb");
    }

    // Must stay before widgets, which is constructed from it.
    FakeParamModel model;
    WidgetBuilder widgets{model};
};

// Only the modifiers matter here; the tests pass the mouse position to the point callbacks as a
// separate argument.
juce::MouseEvent Event(juce::Component& c, juce::ModifierKeys mods)
{
    return MouseEventFor(c, {{0.0f, 0.0f}, mods, 1, {0.0f, 0.0f}, true});
}

} // namespace

TEST(MultiBandEQ, BandDescriptionsAreChecked)
{
    struct SCase
    {
        std::string mInner;
        std::string mOwn;
        std::string mError;
    };
    const std::string five = R"(<band type="Peak"><multiple_params param="PeakFreq" title="Freq"/>
        <multiple_params param="PeakGain" title="Gain"/><multiple_params param="PeakQ" title="Q"/>
        <multiple_params param="PeakOn" title="Active"/><multiple_params param="LowGain" title="Other"/></band>)";
    // The second case differs from a valid band only in the lower case "freq", so titles are
    // matched with their case. The fifth sets three values against two bands.
    for (const SCase& c :
         {SCase{five, "", "[MultiBandEQ] Too many parameters for a band."},
          SCase{R"(<band type="Peak"><multiple_params param="PeakFreq" title="freq"/>
                 <multiple_params param="PeakGain" title="Gain"/></band>)",
                "", "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
          SCase{R"(<band type="Peak"><multiple_params param="PeakFreq" title="Freq"/></band>)", "",
                "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
          SCase{R"(<band type="Notch"><multiple_params param="PeakFreq" title="Freq"/>
                 <multiple_params param="PeakGain" title="Gain"/></band>)",
                "", "[MultiBandEQ] Unknown band type : Notch."},
          SCase{MultiBandFixture::Bands(), R"(<multiple_params param="Edited3" title="EditedBand"/>)",
                "multibandeq Mb: the number of bands (2) must match the number of values in the EditedBand "
                "param "
                "(3)."},
          SCase{MultiBandFixture::Bands(), R"(<multiple_params param="Edited" title="Selected"/>)",
                "Mb : unsupported parameter"}})
    {
        // A fresh fixture for each case, so the error text read below can only come from this
        // description.
        MultiBandFixture f;
        EXPECT_EQ(f.Build(c.mInner, c.mOwn), nullptr);
        EXPECT_NE(f.widgets.LastError().find(c.mError), std::string::npos) << f.widgets.LastError();
    }
    // Freq and Gain alone: Q stays 0.7.
    MultiBandFixture f;
    MultiBandEQ* eq = f.Build(R"(<band type="HiShelf"><multiple_params param="PeakFreq" title="Freq"/>
        <multiple_params param="PeakGain" title="Gain"/></band>)",
                              "");
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    EXPECT_FLOAT_EQ(eq->GetBand(0).GetQ(), 0.7f);
}

TEST(MultiBandEQ, CurveAndPointsFollowTheBands)
{
    MultiBandFixture f;
    MultiBandEQ* eq = f.Build(MultiBandFixture::Bands());
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    ASSERT_EQ(eq->GetBandCount(), 2u);
    // 0 dB everywhere: the curve lies on the middle row.
    for (float row : eq->GetCurveRows())
    {
        // An assertion that ends the test, so a wrong curve gives one failure instead of one for
        // each column.
        ASSERT_NEAR(row, 100.0f, 1e-3f);
    }
    EXPECT_EQ(eq->GetPoint(1)->getWidth(), 64);
    EXPECT_EQ(eq->GetPoint(0)->getName(), "Mb0");

    // +6 dB on the peak: its point rises and the curve reaches 10^(6/20) at its frequency.
    f.model.Write(kPeakGain, 0.75f);
    const MultiBandEQ::Band& peak = eq->GetBand(1);
    EXPECT_NEAR(peak.GetGain(), 6.0f, 1e-4f);
    const int column = static_cast<int>(MultiBandEq::FrequencyToColumn(peak.GetFrequency(), 601));
    EXPECT_EQ(eq->GetPoint(1)->getBounds().getCentre(),
              juce::Point<int>(column, static_cast<int>(MultiBandEq::GainToRow(6.0f, 201))));
    // Rows count downwards, so the smallest row is the highest point of the curve.
    const float best = *std::min_element(eq->GetCurveRows().begin(), eq->GetCurveRows().end());
    // The curve has one value per whole column while the peak frequency may fall between two,
    // hence the tolerance of half a row.
    EXPECT_NEAR(best, MultiBandEq::GainToRow(6.0f, 201), 0.5f);

    // 0.5 is off, 0.51 on.
    f.model.Write(kPeakOn, 0.5f);
    EXPECT_FALSE(eq->GetPoint(1)->isVisible());
    // The shelf is still at 0 dB, so without the peak the whole curve falls back to the middle
    // row.
    EXPECT_NEAR(*std::min_element(eq->GetCurveRows().begin(), eq->GetCurveRows().end()), 100.0f, 1e-3f);
    // Also restores the +6 dB peak that the painting checks below look for.
    f.model.Write(kPeakOn, 0.51f);
    EXPECT_TRUE(eq->GetPoint(1)->isVisible());

    // Painting: the curve's peak column is drawn in the foreground colour.
    SavePng(Render(*eq), std::string(CORVANA_UI_OUTPUT) + "/multiband_eq.png");
    // The point is 64 px wide and centred on the peak, so it would cover the pixel that is
    // examined.
    eq->GetPoint(1)->setVisible(false); // the curve alone
    const juce::Image image = Render(*eq);
    const int row = static_cast<int>(std::round(MultiBandEq::GainToRow(6.0f, 201)));
    EXPECT_TRUE(Near(Pixel(image, column, row), juce::Colour(0xFF60D8C0u), 40))
        << Hex(Pixel(image, column, row));

    // A widget one column wide draws no segment.
    MultiBandFixture narrow;
    MultiBandEQ* one = narrow.Build(MultiBandFixture::Bands(), "", 1);
    ASSERT_NE(one, nullptr) << narrow.widgets.LastError();
    EXPECT_EQ(one->GetAxis().mFrequencies, std::vector<float>{10.0f});
    // Nothing is compared afterwards; painting only has to get through with a single column.
    Render(*one);
}

TEST(MultiBandEQ, GesturesWriteTheBandsParameters)
{
    MultiBandFixture f;
    MultiBandEQ* eq = f.Build(MultiBandFixture::Bands());
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    DraggablePoint* peak = eq->GetPoint(1);

    // Pressing selects the band: index / (values - 1), not notified.
    eq->PointPressed(peak, 1, {300, 100}, Event(*peak, LeftButton()));
    ASSERT_EQ(f.model.ValuesWrittenTo(kEdited), std::vector<float>{1.0f});
    EXPECT_FALSE(f.model.WritesOf(kEdited).back().mNotify);

    // Above the widget: the top of the axis, +15 dB clamped into the +-12 dB
    // parameter; left of it: 10 Hz clamped into 20 Hz.
    f.model.mWrites.clear();
    eq->PointDragged(peak, 1, {-40, -30}, Event(*peak, LeftButton()));
    EXPECT_EQ(f.model.ValuesWrittenTo(kPeakFreq), std::vector<float>{0.0f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kPeakGain), std::vector<float>{1.0f});
    // The band takes the limited value back from its parameter, so it ends at 12 dB and 20 Hz and
    // not at the ends of the axis.
    EXPECT_NEAR(eq->GetBand(1).GetGain(), 12.0f, 1e-5f);
    EXPECT_NEAR(eq->GetBand(1).GetFrequency(), 20.0f, 1e-3f);

    // Right drags: each event adds (y - press y) / 2500 of Q position; downwards raises it.
    eq->PointPressed(peak, 1, {300, 100}, Event(*peak, juce::ModifierKeys::rightButtonModifier));
    // The press itself writes the edited band, so the record is emptied after it and not before.
    f.model.mWrites.clear();
    eq->PointDragged(peak, 1, {300, 350}, Event(*peak, juce::ModifierKeys::rightButtonModifier));
    // The same position again still raises Q, because the distance is taken from the press and not
    // from the previous event. Each drag adds (350 - 100) / 2500 = 0.1, so 0.5 becomes 0.6 and
    // then 0.7.
    eq->PointDragged(peak, 1, {300, 350}, Event(*peak, juce::ModifierKeys::rightButtonModifier));
    const std::vector<float> q = f.model.ValuesWrittenTo(kPeakQ);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[0], 0.6f, 1e-5f);
    EXPECT_NEAR(q[1], 0.7f, 1e-5f);
    // A band without Q ignores right drags.
    f.model.mWrites.clear();
    eq->PointDragged(eq->GetPoint(0), 0, {300, 350},
                     Event(*eq->GetPoint(0), juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(f.model.mWrites.empty());

    // Double click: 0 dB, the frequency kept, both written.
    eq->PointDoubleClicked(peak, 1, Event(*peak, LeftButton()));
    // The ignored drag left the record empty, so these lists hold only what the double click
    // wrote. Position 0.0 is the 20 Hz set by the earlier drag, and 0.5 is 0 dB.
    EXPECT_EQ(f.model.ValuesWrittenTo(kPeakFreq), std::vector<float>{0.0f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kPeakGain), std::vector<float>{0.5f});
    EXPECT_NEAR(eq->GetBand(1).GetGain(), 0.0f, 1e-6f);
}

TEST(MultiBandEQ, PointColourSlot)
{
    MultiBandFixture f;
    MultiBandEQ* eq = f.Build(MultiBandFixture::Bands());
    ASSERT_NE(eq, nullptr) << f.widgets.LastError();
    // The slot is looked up by name and signature, and the result is tested before it is called.
    auto slot = SlotOf<void(const std::string&)>(*eq, "SetPointsColor");
    ASSERT_TRUE(slot);
    slot("FFFF0000");
    EXPECT_EQ(eq->GetPoint(0)->GetColour(), juce::Colour(0xFFFF0000u));
    // Six digits are read as a full ARGB number, 0x00FF0000, so the missing alpha counts as zero
    // and the point becomes transparent.
    slot("FF0000");
    EXPECT_EQ(eq->GetPoint(1)->GetColour().getAlpha(), 0);
    // Text that is not a colour leaves the points as the previous call set them.
    slot("not a colour");
    EXPECT_EQ(eq->GetPoint(1)->GetColour(), juce::Colour(0x00FF0000u));
}
