// The equaliser galleries through the real UI builder: the product's builder
// gives the current classes where the description puts them, a Quillane slot
// builder the older equaliser, and neither picture is blank.
#include "widgets/BasicCurveEditor.h"
#include "widgets/MultiBandEQ.h"
#include "widgets/ParamEQEditor.h"
#include "widgets/VelocityCurveEditor.h"
#include "widgets/quillane1/BrowsableVelocityEditor.h"
#include "widgets/quillane1/DeprecatedParamEQ.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "FakeParamModel.h"
#include "basictools/math/mapping/Mapping.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <memory>
#include <sstream>
#include <string>

#if defined(CORVANA_CURVES_GALLERY) && defined(CORVANA_QUILLANE_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

void AddEqualiserParameters(FakeParamModel& model)
{
    uint32_t id = 1;
    const auto add = [&](const std::string& name, float value) { return &model.Add(id++, name, {}, value); };
    for (const char* name : {"LsFreq", "LsGain", "LsOn", "P1Freq", "P1Gain", "P1Q", "P1On", "P2Freq", "P2Gain", "P2Q",
                             "P2On", "P3Freq", "P3Gain", "P3Q", "P3On", "HsFreq", "HsGain", "HsOn"})
    {
        const std::string n = name;
        const bool on = n.size() > 2 && n.substr(n.size() - 2) == "On";
        add(n, on ? 1.0f : 0.5f);
    }
    model.Add(id++, "EqBand", {"1", "2", "3", "4", "5"}, 0.0f);
    // Some shape on the curves.
    model.Find(model.IdOf("LsGain"))->mValue = 0.6f;
    model.Find(model.IdOf("P2Freq"))->mValue = 0.55f;
    model.Find(model.IdOf("P2Gain"))->mValue = 0.3f;
    model.Find(model.IdOf("HsFreq"))->mValue = 0.85f;
    model.Find(model.IdOf("HsGain"))->mValue = 0.58f;

    using Vantrel::MappingTools::Log10Mapping;
    using Vantrel::MappingTools::Mapping;
    model.Add(id++, "MbEdited", {"low", "mid 1", "mid 2", "high"}, 0.0f);
    const struct
    {
        const char* mName;
        float mFreq, mGain;
    } bands[] = {{"MbLow", 0.25f, 0.6f}, {"MbMid1", 0.5f, 0.3f}, {"MbMid2", 0.7f, 0.75f}, {"MbHigh", 0.9f, 0.45f}};
    for (const auto& band : bands)
    {
        const std::string base = band.mName;
        add(base + "Freq", band.mFreq)->mMapping = std::make_shared<Log10Mapping>(0, 20.0f, 20000.0f);
        add(base + "Gain", band.mGain)->mMapping = std::make_shared<Mapping>("linear", 1, -12.0f, 12.0f);
        add(base + "Q", 0.3f)->mMapping = std::make_shared<Mapping>("linear", 1, 0.3f, 6.0f);
        add(base + "On", 1.0f);
    }

    for (int i = 0; i < 128; ++i)
    {
        add("VelFb" + std::to_string(i), 0.0f);
    }
    model.Add(id++, "VelCount", {"0", "1", "2", "3", "4", "5"}, 1.0f);
    const float xy[10] = {0.0f, 0.05f, 0.2f, 0.45f, 0.45f, 0.6f, 0.7f, 0.78f, 1.0f, 0.95f};
    for (int k = 0; k < 5; ++k)
    {
        add("VelX" + std::to_string(k), xy[2 * k]);
        add("VelY" + std::to_string(k), xy[2 * k + 1]);
    }
}

std::string ReadFile(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Distinct colours in a picture, capped: a blank one has one.
int Colours(const juce::Image& image)
{
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 3)
    {
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            seen.insert(image.getPixelAt(x, y).getARGB());
            if (seen.size() > 50)
            {
                return 50;
            }
        }
    }
    return static_cast<int>(seen.size());
}

} // namespace

TEST(CurvesGallery, EqualisersBuildWhereTheDescriptionsPutThem)
{
    FakeParamModel model;
    AddEqualiserParameters(model);
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;

    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 1000);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(files.Write("curves_gui.xml", ReadFile(CORVANA_CURVES_GALLERY)), "", false))
        << builder.GetLastError();
    auto* eq = dynamic_cast<ParamEQ*>(builder.GetComponent("ParamEq"));
    auto* multi = dynamic_cast<MultiBandEQ*>(builder.GetComponent("MultiBand"));
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(eq->getBounds(), juce::Rectangle<int>(10, 10, 740, 230));
    EXPECT_EQ(multi->getBounds(), juce::Rectangle<int>(20, 290, 760, 250));
    EXPECT_EQ(multi->GetBandCount(), 4u);
    EXPECT_TRUE(eq->GetPoint(2)->isVisible());
    EXPECT_EQ(eq->GetPoint(2)->getWidth(), 12);
    // The low shelf's boost and the second peak's cut shape the curve.
    const auto& rows = eq->GetCurve().mColumnY;
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.front(), eq->Maths().GainToPixel(4.0));
    EXPECT_GT(*std::max_element(rows.begin(), rows.end()) - *std::min_element(rows.begin(), rows.end()), 20.0f);
    auto* curve = dynamic_cast<BasicCurveEditor*>(builder.GetComponent("Curve"));
    ASSERT_NE(curve, nullptr);
    curve->AddPoint(250.0f, 60.0f);
    curve->AddPoint(520.0f, 140.0f);
    curve->UpdatePath();
    EXPECT_EQ(curve->GetPointCount(), 4u);
    EXPECT_EQ(curve->GetPointCentre(3), juce::Point<int>(760, 0));
    // Five points from the parameters, the ends at the edges; a drag writes
    // the pairs in steps of 1/127.
    auto* velocity = dynamic_cast<VelocityCurveEditor*>(builder.GetComponent("Velocity"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_EQ(velocity->GetPointCount(), 5u);
    EXPECT_EQ(velocity->GetPointCentre(0).x, 0);
    EXPECT_EQ(velocity->GetPointCentre(4).x, 760);
    EXPECT_EQ(velocity->GetPointCentre(2).x, static_cast<int>(760 * 0.45f));
    model.mWrites.clear();
    velocity->PointDragged(velocity->GetPoint(2), 2, {400, 90}, MouseEventFor(*velocity, {{400.0f, 90.0f}, LeftButton()}));
    EXPECT_EQ(model.ValuesWrittenTo(model.IdOf("VelX2")), std::vector<float>{std::round(400.0f / 760.0f * 127.0f) / 127.0f});
    EXPECT_EQ(model.ValuesWrittenTo(model.IdOf("VelY2")), std::vector<float>{std::round(110.0f / 200.0f * 127.0f) / 127.0f});
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    EXPECT_GE(Colours(picture), 20);
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/curves_gallery.png");

    // The same keyword in an older instrument's slot view.
    DeclarativeUI::SmartComponent slotRoot("View Component");
    slotRoot.setSize(820, 430);
    TestUIBuilder slot(model, presets, midi, &slotRoot, 1);
    ASSERT_TRUE(slot.BuildUI(files.Write("Quillane_gui.xml", ReadFile(CORVANA_QUILLANE_GALLERY)), "Quillane", false))
        << slot.GetLastError();
    auto* legacy = dynamic_cast<DeprecatedParamEQ*>(slot.GetComponent("SlotEq"));
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->getBounds(), juce::Rectangle<int>(10, 10, 500, 240));
    EXPECT_FALSE(legacy->GetCurve().mColumnY.empty());
    auto* slotVelocity = dynamic_cast<DeprecatedVelocityCurveEditor*>(slot.GetComponent("SlotVelocity"));
    ASSERT_NE(slotVelocity, nullptr);
    // The count reads 5: five handles, the ends held at the edges.
    ASSERT_EQ(slotVelocity->GetPointCount(), 5u);
    EXPECT_EQ(slotVelocity->GetPoint(0)->getX(), 0);
    EXPECT_EQ(slotVelocity->GetPoint(4)->getRight(), 500);
    auto* browsable = dynamic_cast<BrowsableVelocityEditor*>(slot.GetComponent("SlotCurves"));
    ASSERT_NE(browsable, nullptr);
    ASSERT_NE(browsable->GetCurveEditor(), nullptr);
    EXPECT_EQ(browsable->GetCurveEditor()->GetPointCount(), 5u);
    const juce::Image slotPicture = slotRoot.createComponentSnapshot(slotRoot.getLocalBounds());
    EXPECT_GE(Colours(slotPicture), 10);
    SavePng(slotPicture, std::string(CORVANA_UI_OUTPUT) + "/quillane_slot_eq.png");
}
#endif
