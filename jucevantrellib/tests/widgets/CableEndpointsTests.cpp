/*
 * Checks the jacks at both ends of a patch cable: how they read their attributes, which
 * descriptions are refused, how stackable ones count cables, and what they draw. Jacks come from
 * three routes: the builder's full Build, a direct Create with the class's own factory, and plain
 * constructors. The first two can give different answers for the same XML, notably for an
 * out-target that names a shared string. Plain and stackable jacks run through the same tables,
 * since they must read their common attributes alike.
 */
#include "jucevantrellib/widgets/CableEndpoints.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

class CableEndpointsTest : public ::testing::Test
{
protected:
    // The parameter must be in the model before a jack is created, because the jacks refer to it
    // by the name "Cut Src".
    CableEndpointsTest() { model.Add(1, "Cut Src", {"Off", "Osc", "Env"}, 0.0f); }

    // Comes before widgets, which is initialized with a reference to it.
    FakeParamModel model;
    WidgetBuilder widgets{model};
};

TEST_F(CableEndpointsTest, JacksReadTheirIndexesTargetsAndColours)
{
    // The style supplies both indexes, and an attribute on the jack itself wins over it. In the
    // last input case none-index="1" replaces the style's 2, while the bypass index 1 still comes
    // from the style.
    widgets.Shared().Style("Parked", R"(<style title="Parked" none-index="2" bypass-index="1"/>)");
    widgets.Shared().String("SOURCE", "Env");
    struct SInputCase
    {
        std::string mAttributes;
        int mNone;
        int mBypass;
    };
    // The numbers are read up to the first character that is not a digit, so "7x" gives 7.
    const std::vector<SInputCase> inputs = {
        {"", -1, -1},
        {R"(none-index="0" bypass-index="2")", 0, 2},
        // atoi: a text that is not a number reads as 0.
        {R"(none-index="none" bypass-index="7x")", 0, 7},
        {R"(predefined-style="Parked")", 2, 1},
        {R"(predefined-style="Parked" none-index="1")", 1, 1},
    };
    for (const SInputCase& c : inputs)
    {
        const auto xml = [&c](const std::string& keyword)
        {
            return "<" + keyword + R"( title="Jack" x="0" y="0" w="20" h="20" param="Cut Src" )" +
                   c.mAttributes + "/>";
        };
        const std::unique_ptr<CableInput> plain =
            widgets.Create<CableInput>(xml("cableinput"), "Jack", &CableInput::Create);
        const std::unique_ptr<CableInput> stackable = widgets.Create<StackableCableInput>(
            xml("stackable_cableinput"), "Jack", &StackableCableInput::Create);
        // Both kinds are checked through the base type, so the stackable one cannot drift from the
        // plain one unnoticed.
        for (const CableInput* input : {plain.get(), stackable.get()})
        {
            EXPECT_EQ(input->GetParamId(), 1u);
            EXPECT_EQ(input->GetNoneIndex(), c.mNone) << c.mAttributes;
            EXPECT_EQ(input->GetBypassIndex(), c.mBypass) << c.mAttributes;
        }
    }

    struct SOutputCase
    {
        std::string mXml;
        std::string mTarget;
        juce::Colour mColour;
        int mStackMax;
    };
    // mStackMax doubles as the kind of jack: 0 marks a plain output. A stackable one without
    // stack-max holds one cable. The attribute may be an expression whose result is cut to a whole
    // number: 3 * 2 - 0.5 is 5.5 and gives 5. Colours may carry a 0x prefix or not, and a missing
    // one reads as the all-zero colour.
    const std::vector<SOutputCase> outputs = {
        {R"(<cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="Osc"/>)", "Osc", juce::Colour(0u),
         0},
        {R"(<cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="SOURCE" cable-color="0xFF3070C0"/>)",
         "Env", juce::Colour(0xFF3070C0u), 0},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="Osc" cable-color="803070C0"/>)",
         "Osc", juce::Colour(0x803070C0u), 1},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="Osc" stack-max="3 * 2 - 0.5"/>)",
         "Osc", juce::Colour(0u), 5},
    };
    for (const SOutputCase& c : outputs)
    {
        auto* output = widgets.BuildAs<CableOutput>(c.mXml, "Out");
        ASSERT_NE(output, nullptr) << c.mXml << ": " << widgets.LastError();
        // Through Build the jack keeps the text "SOURCE", whereas Create below resolves it to the
        // shared string "Env". The table holds the resolved name, so this line maps it back.
        EXPECT_EQ(output->GetOutTarget(), c.mTarget == "Env" ? "SOURCE" : c.mTarget) << c.mXml;
        EXPECT_EQ(output->GetCableColour().getARGB(), c.mColour.getARGB()) << c.mXml;
        EXPECT_EQ(dynamic_cast<StackableCableOutput*>(output) != nullptr, c.mStackMax != 0) << c.mXml;
        if (auto* stackable = dynamic_cast<StackableCableOutput*>(output))
        {
            EXPECT_EQ(stackable->GetStackMax(), c.mStackMax) << c.mXml;
        }
        const std::unique_ptr<CableOutput> own =
            widgets.Create<CableOutput>(c.mXml, "Out", &CableOutput::Create);
        EXPECT_EQ(own->GetOutTarget(), c.mTarget) << c.mXml;
    }
}

TEST_F(CableEndpointsTest, RefusedJacks)
{
    // A broken stack-max such as "2 +" or an unreadable cable-color refuses the whole jack;
    // neither falls back to the default.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<cableoutput title="Out" x="0" y="0" w="20" h="20"/>)",
         "Attribute (out-target) required not defined"},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="20" h="20" stack-max="2"/>)",
         "Attribute (out-target) required not defined"},
        {R"(<cableinput title="Out" x="0" y="0" w="20" h="20"/>)", "has no parameter"},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="Osc" stack-max="2 +"/>)",
         ""},
        {R"(<cableoutput title="Out" x="0" y="0" w="20" h="20" out-target="Osc" cable-color="not a colour"/>)",
         ""},
    };
    for (const auto& [xml, text] : cases)
    {
        EXPECT_EQ(widgets.Build(xml, "Out"), nullptr) << xml;
        EXPECT_NE(widgets.LastError().find(text), std::string::npos) << xml << ": " << widgets.LastError();
    }
}

TEST_F(CableEndpointsTest, StackableJacksCountTheirCables)
{
    // Room for two cables. Plug returns the position the new cable takes, counted from zero, so
    // the second call gives 1 and the jack is then full. Unplug frees one place again.
    StackableCableOutput output("Out", "Osc", 2);
    EXPECT_TRUE(output.CanPlug());
    EXPECT_EQ(output.Plug(), 0);
    EXPECT_EQ(output.Plug(), 1);
    EXPECT_FALSE(output.CanPlug());
    EXPECT_EQ(output.GetPluggedCount(), 2);
    output.Unplug();
    EXPECT_TRUE(output.CanPlug());
    EXPECT_EQ(output.GetPluggedCount(), 1);

    StackableCableInput input("In", 1);
    // Used through the interface to show that an input counts as an output does; a single cable
    // fills this one.
    IStackableCableIO& io = input;
    EXPECT_EQ(io.GetPluggedCount(), 0);
    EXPECT_EQ(io.Plug(), 0);
    EXPECT_FALSE(io.CanPlug());
    EXPECT_EQ(io.GetPluggedCount(), 1);
    io.Unplug();
    EXPECT_TRUE(io.CanPlug());
    // Plugging and unplugging must leave the marker flags alone.
    EXPECT_FALSE(io.mMarkerShown || io.mMarkerHighlighted);
}

// Only the marker ring is drawn: red on inputs, green on outputs, whiter and
// thicker when highlighted; never the jack's own background.
TEST_F(CableEndpointsTest, StackableJacksDrawOnlyTheirMarker)
{
    // The bg-color is there to be ignored: if the jack painted its background, the centre pixel
    // checked below would not be transparent.
    auto input = widgets.Create<StackableCableInput>(
        R"(<stackable_cableinput title="In" x="0" y="0" w="60" h="30" param="Cut Src" bg-color="FF2040FF"/>)",
        "In", &StackableCableInput::Create);
    auto output = widgets.Create<StackableCableOutput>(
        R"(<stackable_cableoutput title="Out" x="0" y="0" w="60" h="30" out-target="Osc" bg-color="FF2040FF"/>)",
        "Out", &StackableCableOutput::Create);
    input->setBounds(0, 0, 60, 30);
    output->setBounds(0, 0, 60, 30);
    EXPECT_EQ(Pixel(Render(*input), 30, 15).getAlpha(), 0);

    // s = 30: radius 10 around (30, 15), 2.4 px thick.
    for (auto* jack : std::vector<IStackableCableIO*>{input.get(), output.get()})
    {
        jack->mMarkerShown = true;
    }
    // x = 40 is the centre 30 plus the radius 10, so the pixel sits on the ring.
    const juce::Colour red = Pixel(Render(*input), 40, 15);
    const juce::Colour green = Pixel(Render(*output), 40, 15);
    EXPECT_GT(red.getRed(), 200);
    EXPECT_LT(red.getGreen(), 30);
    // An alpha of 153 is 0.6 of 255; the tolerance leaves room for antialiasing.
    EXPECT_NEAR(red.getAlpha(), 153, 12);
    EXPECT_GT(green.getGreen(), 200);
    EXPECT_LT(green.getRed(), 60);
    // Inside the ring and in the corners: nothing.
    EXPECT_EQ(Pixel(Render(*input), 30, 15).getAlpha(), 0);
    EXPECT_EQ(Pixel(Render(*output), 2, 2).getAlpha(), 0);

    // Only the input is highlighted, so the output's plain ring stays available for comparing
    // thickness.
    input->mMarkerHighlighted = true;
    const juce::Image lit = Render(*input);
    // An unlit input had less than 30 green here, so more than 80 shows the shift towards white.
    // At x = 41 the 2.4 px ring ends at 41.2 and covers about a fifth of the pixel, while the 3.6
    // px ring reaches 41.8 and covers most of it.
    EXPECT_GT(Pixel(lit, 40, 15).getGreen(), 80);
    // 3.6 px thick: the ring reaches a pixel further out.
    EXPECT_GT(Pixel(lit, 41, 15).getAlpha(), Pixel(Render(*output), 41, 15).getAlpha());
    SavePng(lit, std::string(CORVANA_UI_OUTPUT) + "/stackable_jack.png");
}

} // namespace
