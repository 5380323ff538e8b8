// The older slot views' velocity curve built by a slot builder over the fake
// parameter model: which class the keyword gives, the stored shape, the
// handles' limits, the edits written back, the loaded curves and the
// fading markers.
#include "widgets/VelocityCurveEditor.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "FakeParamModel.h"
#include "VelocityCurveParams.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

using VelocityCurveParams::kCount;
using VelocityCurveParams::kFirstPair;
// No handle image: 40 pixels, so the handles' corners span 214 x 88.
constexpr int kSpanX = 254 - 40;
constexpr int kSpanY = 128 - 40;

struct LegacyFixture
{
    explicit LegacyFixture(float count = 0.4f)
    {
        VelocityCurveParams::Add(model, count,
                                 {0.0f, 0.25f, 0.5f, 0.5f, 1.0f, 0.75f, 0.0f, 0.0f, 0.0f, 0.0f});
        root.setSize(400, 300);
    }

    // Null with Error () set when the build fails.
    DeclarativeUI::SmartComponent* Build(const std::string& attributes = "", int pairIds = 10,
                                         int markers = 128, int slot = 1,
                                         const std::string& instrument = "Quillane")
    {
        builder = std::make_unique<TestUIBuilder>(model, presets, midi, &root, slot);
        const std::string path = files.WriteDescription(
            "slot.xml",
            R"(<components x="0" y="0" w="400" h="300"><velocitycurveeditor title="Vel" x="0" y="0" )"
            R"(w="254" h="128" fg-color="FF3060C0" )" +
                attributes + ">" + VelocityCurveParams::Xml(markers, pairIds) +
                "</velocitycurveeditor></components>");
        if (!builder->BuildUI(path, instrument, false))
        {
            error = builder->GetLastError();
            return nullptr;
        }
        return builder->GetComponent("Vel");
    }

    DeprecatedVelocityCurveEditor* BuildLegacy(const std::string& attributes = "")
    {
        return dynamic_cast<DeprecatedVelocityCurveEditor*>(Build(attributes));
    }

    FakeParamModel model;
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root{"View Component"};
    std::unique_ptr<TestUIBuilder> builder;
    std::string error;
};

juce::Point<int> Corner(const DeprecatedVelocityCurveEditor& vel, size_t k)
{
    return vel.GetPoint(k)->getPosition();
}

juce::MouseEvent Right(juce::Component& c)
{
    return MouseEventFor(c, {{1.0f, 1.0f}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)});
}

// Presses a handle at its corner and drags it by (dx, dy).
void Drag(DeprecatedVelocityCurveEditor& vel, size_t k, int dx, int dy)
{
    DeprecatedVelocityCurveEditor::DeprecatedBasicPoint* p = vel.GetPoint(k);
    p->mouseDown(MouseEventFor(*p, {{0.0f, 0.0f}, LeftButton()}));
    p->mouseDrag(MouseEventFor(
        *p, {{static_cast<float>(dx), static_cast<float>(dy)}, LeftButton(), 1, {0.0f, 0.0f}, true}));
    p->mouseUp(MouseEventFor(*p, {{static_cast<float>(dx), static_cast<float>(dy)}, LeftButton()}));
}

std::vector<juce::Point<float>> PathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        points.emplace_back(it.x1, it.y1);
    }
    return points;
}

} // namespace

TEST(DeprecatedVelocityCurveEditor, SlotBuilderOfQuillanePicksTheOlderClass)
{
    struct SCase
    {
        int mSlot;
        std::string mInstrument;
        bool mLegacy;
    };
    for (const SCase& c :
         {SCase{1, "Quillane", true}, SCase{2, "Quillane", true}, SCase{0, "Quillane", false},
          SCase{1, "Other", false}, SCase{1, "quillane", false}})
    {
        LegacyFixture f;
        DeclarativeUI::SmartComponent* vel = f.Build("", 10, 128, c.mSlot, c.mInstrument);
        ASSERT_NE(vel, nullptr) << f.error;
        EXPECT_EQ(dynamic_cast<DeprecatedVelocityCurveEditor*>(vel) != nullptr, c.mLegacy)
            << c.mSlot << c.mInstrument;
        EXPECT_EQ(dynamic_cast<VelocityCurveEditor*>(vel) != nullptr, !c.mLegacy) << c.mSlot << c.mInstrument;
    }
    for (const auto& [pairIds, markers, message] :
         {std::tuple<int, int, std::string>{9, 128,
                                            "Velocity curve editor - Wrong number of curve parameters"},
          std::tuple<int, int, std::string>{4, 127, "Vel: expected at least 133 parameters"}})
    {
        LegacyFixture f;
        EXPECT_EQ(f.Build("", pairIds, markers), nullptr);
        EXPECT_NE(f.error.find(message), std::string::npos) << f.error;
    }
}

TEST(DeprecatedVelocityCurveEditor, TakesTheStoredShapeAndFollowsTheParameters)
{
    // A count of 2 keeps the diagonal's two handles and moves them to their pairs.
    LegacyFixture two;
    DeprecatedVelocityCurveEditor* vel = two.BuildLegacy();
    ASSERT_NE(vel, nullptr) << two.error;
    EXPECT_EQ(vel->GetMaxPoints(), 5u);
    EXPECT_EQ(vel->GetPointImageWidth(), 40);
    ASSERT_EQ(vel->GetPointCount(), 2u);
    EXPECT_EQ(Corner(*vel, 0), juce::Point<int>(0, static_cast<int>(kSpanY * 0.75f)));
    EXPECT_EQ(Corner(*vel, 1), juce::Point<int>(kSpanX / 2, kSpanY / 2));
    EXPECT_TRUE(vel->IsModified());

    // A count of 3: the third handle comes from the bottom right to its pair.
    LegacyFixture three(0.6f);
    vel = three.BuildLegacy();
    ASSERT_NE(vel, nullptr) << three.error;
    ASSERT_EQ(vel->GetPointCount(), 3u);
    EXPECT_EQ(Corner(*vel, 1), juce::Point<int>(kSpanX / 2, kSpanY / 2));
    EXPECT_EQ(Corner(*vel, 2), juce::Point<int>(kSpanX, static_cast<int>(kSpanY * 0.25f)));
    EXPECT_EQ(vel->GetPoint(2)->getName(), juce::String("Vel2"));
    // A count of 0, 1, the current one, or beyond the pairs changes nothing.
    for (float count : {0.0f, 0.2f, 0.6f})
    {
        three.model.Write(kCount, count);
        EXPECT_EQ(vel->GetPointCount(), 3u) << count;
    }
    three.model.Write(kCount, 0.8f);
    EXPECT_EQ(vel->GetPointCount(), 4u);
    // A pair's value moves its handle.
    three.model.Write(kFirstPair + 3, 1.0f);
    EXPECT_EQ(Corner(*vel, 1).y, 0);
}

TEST(DeprecatedVelocityCurveEditor, HandlesStayInTheirLimitsAndEditsAreWrittenBack)
{
    // With both ends fixed they only move up and down.
    LegacyFixture f(0.6f);
    DeprecatedVelocityCurveEditor* vel = f.BuildLegacy(R"(firstxaxisfixed="1" lastxaxisfixed="1")");
    ASSERT_NE(vel, nullptr) << f.error;
    ASSERT_EQ(vel->GetPointCount(), 3u);
    f.model.mWrites.clear();
    Drag(*vel, 0, 60, -20);
    EXPECT_EQ(Corner(*vel, 0), juce::Point<int>(0, static_cast<int>(kSpanY * 0.75f) - 20));
    Drag(*vel, 2, -60, 500);
    EXPECT_EQ(Corner(*vel, 2), juce::Point<int>(kSpanX, kSpanY));
    // A middle handle stops at its neighbour's column.
    Drag(*vel, 1, 400, 0);
    EXPECT_EQ(Corner(*vel, 1).x, kSpanX);
    Drag(*vel, 1, -400, 0);
    EXPECT_EQ(Corner(*vel, 1).x, 0);
    // Every drag wrote the count and the pairs, none of them asking for a refresh.
    ASSERT_FALSE(f.model.mWrites.empty());
    for (const auto& write : f.model.mWrites)
    {
        EXPECT_FALSE(write.mNotify) << write.mId;
    }
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPair + 4).back(), 1.0f);
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPair + 5).back(), 0.0f);
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPair + 2).back(), 0.0f);

    // A right click on an end removes nothing but writes; on the middle it removes.
    f.model.mWrites.clear();
    vel->GetPoint(0)->mouseDown(Right(*vel->GetPoint(0)));
    EXPECT_EQ(vel->GetPointCount(), 3u);
    EXPECT_EQ(f.model.ValuesWrittenTo(kCount), std::vector<float>{0.6f});
    vel->GetPoint(1)->mouseDown(Right(*vel->GetPoint(1)));
    EXPECT_EQ(vel->GetPointCount(), 2u);
    EXPECT_EQ(f.model.ValuesWrittenTo(kCount).back(), 0.4f);

    // A left click on an empty spot adds a handle centred there.
    vel->SetModified(false);
    f.model.mWrites.clear();
    vel->mouseDown(MouseEventAt(*vel, 127.0f, 64.0f, LeftButton()));
    ASSERT_EQ(vel->GetPointCount(), 3u);
    EXPECT_EQ(Corner(*vel, 1), juce::Point<int>(kSpanX / 2, kSpanY / 2));
    EXPECT_TRUE(vel->IsModified());
    EXPECT_EQ(f.model.ValuesWrittenTo(kCount), std::vector<float>{0.6f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPair + 2), std::vector<float>{0.5f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPair + 3), std::vector<float>{0.5f});
    // Beyond the maximum a click adds nothing.
    vel->mouseDown(MouseEventAt(*vel, 60.0f, 64.0f, LeftButton()));
    vel->mouseDown(MouseEventAt(*vel, 180.0f, 64.0f, LeftButton()));
    vel->mouseDown(MouseEventAt(*vel, 200.0f, 64.0f, LeftButton()));
    EXPECT_EQ(vel->GetPointCount(), 5u);
    // ... and writes nothing over the stored curve.
    f.model.mWrites.clear();
    vel->mouseDown(MouseEventAt(*vel, 90.0f, 30.0f, LeftButton()));
    EXPECT_TRUE(f.model.mWrites.empty());
}

TEST(DeprecatedVelocityCurveEditor, GapsAndLoadedCurves)
{
    LegacyFixture f;
    DeprecatedVelocityCurveEditor* vel = f.BuildLegacy(R"(gap-size="5")");
    ASSERT_NE(vel, nullptr) << f.error;
    // The curve stops 5 pixels short of each centre; the fill still joins them.
    const juce::Point<float> c0 = (Corner(*vel, 0) + juce::Point<int>(20, 20)).toFloat();
    const juce::Point<float> c1 = (Corner(*vel, 1) + juce::Point<int>(20, 20)).toFloat();
    const std::vector<juce::Point<float>> line = PathPoints(vel->GetCurvePath());
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line[0].getDistanceFrom(c0), 5.0f, 1.5f);
    EXPECT_NEAR(line[1].getDistanceFrom(c1), 5.0f, 1.5f);
    const std::vector<juce::Point<float>> fill = PathPoints(vel->GetFillPath());
    ASSERT_GE(fill.size(), 4u);
    EXPECT_EQ(fill[2], c0);
    EXPECT_EQ(fill[3], c1);

    // Loaded curves: clamped, y upwards, the parameters and the flag untouched.
    f.model.mWrites.clear();
    vel->SetModified(false);
    vel->SetPoints({{0.0f, 0.0f}, {0.5f, 0.7f}, {1.5f, 1.0f}});
    ASSERT_EQ(vel->GetPointCount(), 3u);
    EXPECT_EQ(Corner(*vel, 0), juce::Point<int>(0, kSpanY));
    EXPECT_EQ(Corner(*vel, 1), juce::Point<int>(kSpanX / 2, static_cast<int>(kSpanY * (1.0f - 0.7f))));
    EXPECT_EQ(Corner(*vel, 2), juce::Point<int>(kSpanX, 0));
    EXPECT_TRUE(f.model.mWrites.empty());
    EXPECT_FALSE(vel->IsModified());
    // Twice the size: corners scaled, handles twice as large (rounded up to even).
    vel->setSize(508, 256);
    vel->LayoutChildren();
    EXPECT_EQ(vel->GetPoint(1)->getWidth(), 80);
    EXPECT_EQ(Corner(*vel, 1), juce::Point<int>(kSpanX, static_cast<int>(kSpanY * (1.0f - 0.7f)) * 2));
    EXPECT_EQ(Corner(*vel, 2), juce::Point<int>(508 - 80, 0));
    vel->setSize(254, 128);
    vel->LayoutChildren();
    for (const auto& [count, message] : {std::pair<size_t, std::string>{6, "Trying to load too many points"},
                                         {1, "Trying to load too few points"}})
    {
        const DeprecatedVelocityCurveEditor::Points points(count, {0.5f, 0.5f});
        try
        {
            vel->SetPoints(points);
            ADD_FAILURE() << count;
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(vel->GetPointCount(), 3u) << count;
    }
}

TEST(DeprecatedVelocityCurveEditor, PlayedVelocitiesFadeOverTwentyTicks)
{
    LegacyFixture f;
    DeprecatedVelocityCurveEditor* vel = f.BuildLegacy();
    ASSERT_NE(vel, nullptr) << f.error;
    vel->SetPoints({{0.0f, 0.0f}, {1.0f, 1.0f}});
    // Values outside (0, 1] show nothing.
    f.model.Write(1, 0.0f);
    f.model.Write(2, 1.5f);
    EXPECT_EQ(vel->GetMarkerCounter(0), 0);
    EXPECT_EQ(vel->GetMarkerCounter(1), 0);
    f.model.Write(128, 1.0f);
    EXPECT_EQ(vel->GetMarkerCounter(127), 20);
    EXPECT_TRUE(vel->isTimerRunning());
    // At the right end, on the curve (its top corner's centre).
    const juce::Point<float> top = vel->MarkerTop(127);
    EXPECT_EQ(static_cast<int>(top.x), kSpanX + 20);
    EXPECT_NEAR(top.y, 20.0f, 1.0f);
    const juce::Image picture = Render(*vel);
    const int x = static_cast<int>(top.x);
    // A light grey line below the curve, at full strength.
    EXPECT_TRUE(Near(Pixel(picture, x, 100), juce::Colour(0xFFD3D3D3u), 8)) << Hex(Pixel(picture, x, 100));
    EXPECT_FALSE(Near(Pixel(picture, x - 6, 100), juce::Colour(0xFFD3D3D3u), 40))
        << Hex(Pixel(picture, x - 6, 100));
    for (int tick = 0; tick < 19; ++tick)
    {
        vel->timerCallback();
    }
    EXPECT_EQ(vel->GetMarkerCounter(127), 1);
    EXPECT_TRUE(vel->isTimerRunning());
    vel->timerCallback();
    EXPECT_EQ(vel->GetMarkerCounter(127), 0);
    EXPECT_FALSE(vel->isTimerRunning());
}
