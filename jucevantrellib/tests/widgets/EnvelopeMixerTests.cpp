// The envelope mixer over the fake parameter model: refused descriptions,
// drags with their corner weights, the segment highlight slots and the
// picture without handle images.
#include "widgets/EnvelopeMixer.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Side of the square widget in pixels. Make sizes the mixer with it and the drag test passes it to
// MixerPixelToSquare, so both must use the same number for the expected travel to hold.
constexpr int kSide = 232;
// X and Y alternate, and the points are numbered from 1: point n takes entries 2(n-1) and
// 2(n-1)+1. Point 3 therefore starts at entries 4 and 5, which is (0.5, 0.5).
const float kCoordinates[] = {0.1f, 0.1f, 0.3f, 0.7f, 0.5f, 0.5f, 0.8f, 0.3f, 0.9f, 0.9f};

struct MixerFixture
{
    // Declared before the builder because members are constructed in this order and the builder is
    // initialised from the model.
    FakeParamModel model;
    WidgetBuilder widgets{model};

    MixerFixture()
    {
        for (uint32_t i = 0; i < 14; ++i)
        {
            // Ids 500 to 509 hold the coordinates, and 510 to 513 the four corner weights. The
            // weights start at 0, so a non-zero weight seen later was written by the mixer.
            model.Add(500 + i, "Mix" + std::to_string(i), {}, i < 10 ? kCoordinates[i] : 0.0f);
        }
    }

    // Only the first params names are bound, while the model holds 14 in any case. A short list is
    // thus a fault of the description and not of the model.
    static std::string Xml(const std::string& attributes, int params)
    {
        std::string xml =
            R"(<envelopemixer title="M" line-color="FF50C8A0" hl-line-color="FFFFD040" )" + attributes + ">";
        for (int i = 0; i < params; ++i)
        {
            xml += R"(<multiple_params param="Mix)" + std::to_string(i) + R"("/>)";
        }
        return xml + "</envelopemixer>";
    }

    // An exception from a refused description passes through to the caller, which the refusal test
    // relies on. The size is set here so that tests can ask for point centres straight away.
    std::unique_ptr<EnvelopeMixer> Make(const std::string& attributes = R"(compute-coeff="1")",
                                        int params = 14)
    {
        auto mixer = widgets.Create<EnvelopeMixer>(Xml(attributes, params), "M", &EnvelopeMixer::Create);
        mixer->setSize(kSide, kSide);
        mixer->UpdateAfterChildrenLoading();
        return mixer;
    }

    // The index follows the binding order: 0 to 9 are coordinates, 10 to 13 weights. The result of
    // Find is dereferenced unchecked, so the index must stay below 14.
    float Value(uint32_t index) { return model.Find(500 + index)->mValue; }
};

// The any_cast needs the stored type to be exactly std::function<void()>, else it throws. A failed
// ASSERT returns from this helper only, and the calling test carries on.
void Slot(SmartComponent& component, const std::string& name)
{
    Vantrel::JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
    ASSERT_TRUE(component.GetSlot(name, info)) << name;
    boost::any_cast<std::function<void()>>(info.mFunction)();
}

} // namespace

TEST(EnvelopeMixer, RefusesShortListsAndZeroPrecisions)
{
    struct SCase
    {
        std::string mAttributes;
        int mParams;
        std::string mMessage;
    };
    // Five points need 10 parameters, and computed weights add four. The lists of 9 and 13 are
    // each one short of their limit.
    const SCase cases[] = {
        {"", 9, "M: expected at least 10 parameters"},
        {R"(compute-coeff="1")", 13, "M: expected at least 14 parameters"},
        {R"(mouse-precision="0")", 14, "M: mouse-precision must not be 0"},
        {R"(compute-coeff="2")", 14, ""},
    };
    for (const SCase& c : cases)
    {
        MixerFixture f;
        // The inner catch checks the message and then rethrows, because EXPECT_THROW must still
        // see the exception leave the block to check its type.
        EXPECT_THROW(
            {
                try
                {
                    f.Make(c.mAttributes, c.mParams);
                }
                catch (const Vantrel::CException& e)
                {
                    EXPECT_NE(std::string(e.what()).find(c.mMessage), std::string::npos) << e.what();
                    throw;
                }
            },
            Vantrel::CException)
            << c.mAttributes;
    }
    // Ten coordinates are enough without the weights.
    MixerFixture f;
    EXPECT_NO_THROW(f.Make("", 10));
}

TEST(EnvelopeMixer, DragsWriteThePointAndItsCornerWeights)
{
    MixerFixture f;
    auto mixer = f.Make();
    // Far from every point: nothing begins.
    mixer->mouseDown(MouseEventAt(*mixer, 2.0f, 2.0f, LeftButton()));
    EXPECT_EQ(mixer->GetDraggedPoint(), -1);
    mixer->mouseUp(MouseEventAt(*mixer, 2.0f, 2.0f, LeftButton()));
    EXPECT_TRUE(f.model.mWrites.empty());

    // The press lands on the centre the mixer itself reports, so the test does not depend on how
    // the square is laid out in pixels.
    const juce::Point<int> p3 = mixer->GetPointCentre(3);
    mixer->mouseDown(MouseEventAt(*mixer, static_cast<float>(p3.x), static_cast<float>(p3.y), LeftButton()));
    ASSERT_EQ(mixer->GetDraggedPoint(), 3);
    mixer->mouseDrag(
        MouseEventAt(*mixer, static_cast<float>(p3.x + 12), static_cast<float>(p3.y - 20), LeftButton()));
    const float x = f.Value(4);
    const float y = f.Value(5);
    EXPECT_NE(x, 0.5f);
    // The expected weights come from the same model function, fed with the stored coordinates.
    // This checks that the widget writes them for the new position and in corner order, not the
    // formula itself.
    const auto weights = Models::MixerCornerWeights({x, y});
    for (uint32_t c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(f.Value(10 + c), weights[c]) << c;
    }
    // Far above the diamond's top vertex: corner (1, 0) takes all the weight.
    mixer->mouseDrag(MouseEventAt(*mixer, static_cast<float>(p3.x), -1000.0f, LeftButton()));
    EXPECT_EQ(f.Value(4), 1.0f);
    EXPECT_EQ(f.Value(5), 0.0f);
    EXPECT_EQ(f.Value(10), 0.0f);
    EXPECT_EQ(f.Value(11), 1.0f);
    EXPECT_EQ(f.Value(12), 0.0f);
    EXPECT_EQ(f.Value(13), 0.0f);
    mixer->mouseUp(MouseEventAt(*mixer, static_cast<float>(p3.x), -1000.0f, LeftButton()));
    EXPECT_EQ(mixer->GetDraggedPoint(), -1);
    // The weights are written outside any gesture; the point inside its own.
    EXPECT_EQ(f.model.CheckGestures(false), "");

    // Fine precision with the right button: a fifth of the travel.
    const juce::Point<int> p1 = mixer->GetPointCentre(1);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    mixer->mouseDown(MouseEventAt(*mixer, static_cast<float>(p1.x), static_cast<float>(p1.y), right));
    ASSERT_EQ(mixer->GetDraggedPoint(), 1);
    // Both pixels are converted to square coordinates first, because 30 pixels of horizontal
    // travel are not 30 units there. The stored X must move from 0.1 by a fifth of that
    // difference.
    const Models::SMixerPoint down = Models::MixerPixelToSquare(p1.x, p1.y, kSide, kSide);
    const Models::SMixerPoint to = Models::MixerPixelToSquare(p1.x + 30, p1.y, kSide, kSide);
    mixer->mouseDrag(MouseEventAt(*mixer, static_cast<float>(p1.x + 30), static_cast<float>(p1.y), right));
    EXPECT_NEAR(f.Value(0), 0.1f + (to.mX - down.mX) / 5.0f, 1e-5f);
    mixer->mouseUp(MouseEventAt(*mixer, static_cast<float>(p1.x + 30), static_cast<float>(p1.y), right));
}

TEST(EnvelopeMixer, HighlightsTheLowestFlaggedSegment)
{
    MixerFixture f;
    auto mixer = f.Make();
    // Segment 3 is flagged before segment 1, so the answer 1 shows that the lowest number wins and
    // not the latest call. Clearing 1 brings back 3, whose flag was kept meanwhile.
    Slot(*mixer, "segment-3-hl");
    Slot(*mixer, "segment-1-hl");
    EXPECT_EQ(mixer->GetHighlightedSegment(), 1);
    Slot(*mixer, "segment-1-no-hl");
    EXPECT_EQ(mixer->GetHighlightedSegment(), 3);

    // Without images no point is drawn, the lines are: the highlighted one in its colour.
    const juce::Image image = Render(*mixer);
    // Segment n joins points n and n+1, so its line is probed halfway between their centres. The
    // highlight colour has red 255 against 80 in the plain line, and the limit of 150 separates
    // them.
    const juce::Point<int> a = mixer->GetPointCentre(3);
    const juce::Point<int> b = mixer->GetPointCentre(4);
    const juce::Colour middle = Pixel(image, (a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_GT(middle.getRed(), 150) << Hex(middle);
    const juce::Point<int> c = mixer->GetPointCentre(1);
    const juce::Point<int> d = mixer->GetPointCentre(2);
    const juce::Colour plain = Pixel(image, (c.x + d.x) / 2, (c.y + d.y) / 2);
    // The plain line has green 200 over red 80, whereas the highlight has red 255 over green 208.
    // This comparison would fail if segment 1 were still highlighted.
    EXPECT_GT(plain.getGreen(), plain.getRed()) << Hex(plain);
    EXPECT_TRUE(SaveOnDarkPanel(*mixer, "envelope_mixer.png"));
}
