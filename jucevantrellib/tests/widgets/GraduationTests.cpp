/*
 * Checks a graduation scale built from short XML snippets: where its ticks fall, how they are
 * labelled, which descriptions are refused and what is painted. The fixture supplies one mapped
 * parameter and a builder, and the tests vary the attributes and the size. Ticks and labels are
 * read from the component as text; painting is checked on an image by its alpha values.
 */
#include "widgets/GraduationComponent.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class Graduation : public ::testing::Test
{
protected:
    Graduation()
    {
        // The mapping has to be in place before a scale is built with param="Gain", as that scale
        // takes its range and its one decimal from it.
        Ui::SFakeParam& gain = mModel.Add(1, "Gain", {}, 0.0f);
        gain.mMapping = std::make_shared<Vantrel::MappingTools::Mapping>("linear", 1, -24.0f, 24.0f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Gives nullptr when the description is refused; the reason is then in mWidgets.LastError().
    GraduationComponent* Build(const std::string& attributes, int w = 40, int h = 200)
    {
        return mWidgets.BuildAs<GraduationComponent>(R"(<graduation title="G" x="0" y="0" w=")" +
                                                         std::to_string(w) + R"(" h=")" + std::to_string(h) +
                                                         R"(" )" + attributes + "/>",
                                                     "G");
    }

    // Joins pixel position and label, as in "172:0.100", so one vector comparison covers the
    // order, place and text of the ticks.
    std::vector<std::string> Labels(const GraduationComponent& scale) const
    {
        std::vector<std::string> labels;
        for (const auto& tick : scale.GetTicks())
        {
            labels.push_back(std::to_string(tick.mPosition) + ":" + scale.LabelOf(tick.mValue));
        }
        return labels;
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(Graduation, TicksFromTheDescription)
{
    GraduationComponent* scale = Build(R"(padding="10")");
    ASSERT_NE(scale, nullptr) << mWidgets.LastError();
    // The padding leaves 180 of the 200 pixels and the scale runs upwards from 190: 0.1 lies at
    // 190 - 18 = 172, and 1.0 at 10.
    const std::vector<std::string> expected = {"190:0.00",  "172:0.100", "154:0.200", "136:0.300",
                                               "118:0.400", "100:0.500", "82:0.600",  "64:0.700",
                                               "46:0.800",  "28:0.900",  "10:1.00"};
    EXPECT_EQ(Labels(*scale), expected);
    // Twice the height: the padding scales with it.
    scale->setSize(40, 400);
    ASSERT_EQ(scale->GetTicks().size(), 11u);
    EXPECT_EQ(scale->GetTicks().front().mPosition, 380);
    EXPECT_EQ(scale->GetTicks().back().mPosition, 20);

    // The parameter's mapping, copied: -24 .. 24 dB in steps of 12 with one decimal.
    GraduationComponent* gain = Build(R"(param="Gain" graduation-step="12" style="left-to-right")", 200, 20);
    ASSERT_NE(gain, nullptr) << mWidgets.LastError();
    // Without padding -12 lies at (-12 + 24) / 48 * 200 = 50.
    const std::vector<std::string> decibels = {"0:-24.0", "50:-12.0", "100:0.0", "150:12.0", "200:24.0"};
    EXPECT_EQ(Labels(*gain), decibels);

    // The step is an expression, 2+3 = 5, giving ticks at 0, 5 and 10. The factor changes the
    // labels but not the positions: 5 sits halfway, at pixel 50, and reads 5 * 10 = 50.
    GraduationComponent* own = Build(
        R"(mapping-type="linear" mapping-min="0" mapping-max="10" mapping-precision="0" graduation-step="2+3" )"
        R"(style="top-to-bottom" factor="10")",
        40, 100);
    ASSERT_NE(own, nullptr) << mWidgets.LastError();
    const std::vector<std::string> tens = {"0:0", "50:50", "100:100"};
    EXPECT_EQ(Labels(*own), tens);
}

TEST_F(Graduation, DescriptionErrors)
{
    // Attributes paired with a fragment of the expected message; the search allows for more text
    // around it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(param="Gain" mapping-min="0")", "Graduation component G: can't define mapping-type, mapping-min "
                                            "or mapping-max if param is defined."},
        {R"(style="sideways")", "Graduation component G: unknown style 'sideways'."},
        {R"(padding="4$")", "Unknown character in expression"},
    };
    for (const auto& [attributes, error] : cases)
    {
        EXPECT_EQ(Build(attributes), nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos) << mWidgets.LastError();
    }
}

TEST_F(Graduation, DrawsTicksAndLabels)
{
    GraduationComponent* scale = Build(
        R"(padding="10" text-color="FFFFFFFF" fontsize="12" text-justify="l" min-distance="30")", 60, 200);
    ASSERT_NE(scale, nullptr) << mWidgets.LastError();
    // Starts fully transparent, so any alpha comes from DrawContent.
    juce::Image picture(juce::Image::ARGB, 60, 200, true);
    {
        juce::Graphics g(picture);
        scale->DrawContent(g);
    }
    // Left-justified: 8-pixel ticks at the left edge, labels from x 12.
    for (const auto& tick : scale->GetTicks())
    {
        EXPECT_GT(picture.getPixelAt(3, tick.mPosition).getAlpha(), 200) << tick.mPosition;
    }
    // Row 120 carries no tick, so the tick column must be empty there.
    EXPECT_EQ(picture.getPixelAt(3, 120).getAlpha(), 0);
    int ink = 0;
    for (int y = 0; y < 200; ++y)
    {
        for (int x = 12; x < 60; ++x)
        {
            ink += picture.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        }
    }
    // A lower limit instead of an exact picture, as glyph shapes differ between systems.
    EXPECT_GT(ink, 40);
}

} // namespace
