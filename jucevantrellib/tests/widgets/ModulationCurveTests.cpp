// The modulation curve over the fake parameter model: a short list refused,
// a press that moves the point at once (out of range too), clamped drags,
// presses out of reach and the picture.
#include "widgets/ModulationCurve.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

constexpr int kWidth = 220;
constexpr int kHeight = 240;
const float kValues[] = {0.2f, 0.5f, 0.9f, 0.8f};

struct ModulationFixture
{
    FakeParamModel model;
    WidgetBuilder widgets{model};

    ModulationFixture()
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            model.Add(600 + i, "Mod" + std::to_string(i), {}, kValues[i]);
        }
    }

    std::unique_ptr<ModulationCurve> Make(int params = 4)
    {
        std::string xml = R"(<modulation-curve title="Q" line-color="FFE0A040" arrow-color="FF707880" )"
                          R"(background-color="FF20242A">)";
        for (int i = 0; i < params; ++i)
        {
            xml += R"(<multiple_params param="Mod)" + std::to_string(i) + R"("/>)";
        }
        auto curve =
            widgets.Create<ModulationCurve>(xml + "</modulation-curve>", "Q", &ModulationCurve::Create);
        curve->setSize(kWidth, kHeight);
        return curve;
    }

    float Value(uint32_t index) { return model.Find(600 + index)->mValue; }
};

juce::MouseEvent At(ModulationCurve& curve, int x, int y)
{
    return MouseEventAt(curve, static_cast<float>(x), static_cast<float>(y), LeftButton());
}

} // namespace

TEST(ModulationCurve, RefusesAShortList)
{
    ModulationFixture f;
    try
    {
        f.Make(3);
        ADD_FAILURE() << "three parameters accepted";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Q: expected at least 4 parameters"), std::string::npos)
            << e.what();
    }
}

TEST(ModulationCurve, PressesMovePointsAtOnceAndDragsClamp)
{
    ModulationFixture f;
    auto curve = f.Make();
    // Far from every point: nothing.
    curve->mouseDown(At(*curve, kWidth / 2, kHeight - 5));
    EXPECT_EQ(curve->GetDraggedPoint(), -1);
    curve->mouseUp(At(*curve, kWidth / 2, kHeight - 5));
    EXPECT_TRUE(f.model.mWrites.empty());

    // Near the control point: it jumps to the mouse before any drag.
    const juce::Point<int> c = curve->GetPointCentre(2) + juce::Point<int>(10, 8);
    curve->mouseDown(At(*curve, c.x, c.y));
    ASSERT_EQ(curve->GetDraggedPoint(), 2);
    const Models::SMixerPoint at = Models::ModulationPixelToModel(c.x, c.y, kWidth, kHeight);
    EXPECT_FLOAT_EQ(f.Value(1), at.mX);
    EXPECT_FLOAT_EQ(f.Value(2), at.mY);
    curve->mouseDrag(At(*curve, c.x + 5000, c.y + 5000));
    EXPECT_EQ(f.Value(1), 1.0f);
    EXPECT_EQ(f.Value(2), 0.0f);
    curve->mouseUp(At(*curve, c.x + 5000, c.y + 5000));
    EXPECT_EQ(f.model.CheckGestures(), "");

    // Point 3 just above level 1: the press writes the value out of range,
    // the next drag step a clamped one; only its level changes.
    f.model.Write(603, 0.98f);
    curve->UpdateViewFromModel(603);
    const juce::Point<int> end = curve->GetPointCentre(3);
    const int above = end.y - 8;
    curve->mouseDown(At(*curve, end.x, above));
    ASSERT_EQ(curve->GetDraggedPoint(), 3);
    EXPECT_GT(f.Value(3), 1.0f);
    curve->mouseDrag(At(*curve, end.x - 40, above - 2));
    EXPECT_EQ(f.Value(3), 1.0f);
    EXPECT_EQ(curve->GetPointCentre(3).x, end.x);
    curve->mouseUp(At(*curve, end.x - 40, above - 2));
    EXPECT_EQ(f.Value(0), 0.2f);
}

TEST(ModulationCurve, PaintsBackgroundAxesPointsAndCurve)
{
    ModulationFixture f;
    auto curve = f.Make();
    const juce::Image image = Render(*curve);
    EXPECT_TRUE(Near(Pixel(image, kWidth - 3, 3), juce::Colour(0xFF20242Au)))
        << Hex(Pixel(image, kWidth - 3, 3));
    const juce::Point<int> start = curve->GetPointCentre(1);
    EXPECT_TRUE(Near(Pixel(image, start.x, start.y), juce::Colour(0xFFE0A040u), 8))
        << Hex(Pixel(image, start.x, start.y));
    // The vertical axis above the start point, in the arrow colour.
    const Models::SMixerPoint axis = Models::ModulationToPixel({0.0f, 0.6f}, kWidth, kHeight);
    const juce::Colour onAxis = Pixel(image, static_cast<int>(axis.mX), static_cast<int>(axis.mY));
    EXPECT_GT(onAxis.getRed(), 0x50) << Hex(onAxis);
    EXPECT_TRUE(SaveOnDarkPanel(*curve, "modulation_curve.png"));
}
