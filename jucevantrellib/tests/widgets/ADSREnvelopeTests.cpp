// The ADSR editor over the fake parameter model: role binding, placement of
// its five points from the parameters, the writes of every drag, statuses,
// the auto-zoom answers and its painting.
#include "widgets/ADSREnvelope.h"

#include "WidgetModels/EnvelopeCurve.h"

#include "FakeParamModel.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

enum : uint32_t
{
    kAttack = 1,
    kDecay,
    kSustain,
    kRelease,
    kDelay,
    kPeak,
    kInitial,
    kRelLevel,
    kPhase,
    kPhasePos,
    kEdited,
    kAttCurve,
};

struct AdsrFixture
{
    AdsrFixture()
    {
        model.Add(kAttack, "EnvAttack", {}, 0.3f);
        model.Add(kDecay, "EnvDecay", {}, 0.6f);
        model.Add(kSustain, "EnvSustain", {}, 0.5f);
        model.Add(kRelease, "EnvRelease", {}, 0.9f);
        model.Add(kDelay, "EnvDelay", {}, 0.5f);
        model.Add(kPeak, "EnvPeak", {}, 1.0f);
        model.Add(kInitial, "EnvInit", {}, 0.0f);
        model.Add(kRelLevel, "EnvRelLevel", {}, 0.0f);
        model.Add(kPhase, "EnvPhase", {"off", "delay", "attack", "decay", "sustain", "release"}, 0.0f);
        model.Add(kPhasePos, "EnvPhasePos", {}, 0.0f);
        model.Add(kEdited, "EnvEdited", {}, 0.0f);
        model.Add(kAttCurve, "EnvAttCurve", {}, 0.0f);
        // Views hear changes as the real controllers tell them.
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // The four mandatory roles, then extra entries and attributes.
    ADSREnvelope* Build(const std::string& extra = "", const std::string& attributes = "")
    {
        const std::string xml = R"(<adsrenvelope title="Adsr" x="0" y="0" w="400" h="200" fg-color="FF40C0A0"
            bg-color="FF1B1D20" )" +
                                attributes + R"(>
            <multiple_params param="EnvAttack" title="attack"/>
            <multiple_params param="EnvDecay" title="decay"/>
            <multiple_params param="EnvSustain" title="sustain"/>
            <multiple_params param="EnvRelease" title="release"/>)" +
                                extra + "</adsrenvelope>";
        auto* envelope = widgets.BuildAs<ADSREnvelope>(xml, "Adsr");
        EXPECT_NE(envelope, nullptr) << widgets.LastError();
        return envelope;
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
};

juce::MouseEvent Event(juce::Component& c, juce::ModifierKeys mods = LeftButton())
{
    return MouseEventFor(c, {{0.0f, 0.0f}, mods});
}

} // namespace

TEST(ADSREnvelope, BindsItsRolesByTitleAndNeedsTheFourMandatoryOnes)
{
    AdsrFixture f;
    ADSREnvelope* env = f.Build(R"(<multiple_params param="EnvPeak" title="Amp peak"/>
        <multiple_params param="EnvRelLevel" title="releaseLevel"/>
        <multiple_params param="EnvPhase" title="feedback_current_phase"/>)");
    ASSERT_NE(env, nullptr);
    const struct
    {
        int role;
        uint32_t id;
    } roles[] = {{kAdsrAttack, kAttack},      {kAdsrDecay, kDecay},      {kAdsrSustain, kSustain},
                 {kAdsrRelease, kRelease},    {kAdsrPeak, kPeak},        {kAdsrReleaseLevel, kRelLevel},
                 {kAdsrCurrentPhase, kPhase}, {kAdsrDelay, 0xFFFFFFFFu}, {kAdsrEditedPoint, 0xFFFFFFFFu}};
    for (const auto& r : roles)
    {
        EXPECT_EQ(env->GetRoleId(r.role), r.id) << r.role;
    }
    EXPECT_FALSE(env->HasDelay());
    EXPECT_EQ(env->GetPoint(2)->getName(), "Point 2");

    // No release among the titles: the build fails with the widget's message.
    WidgetBuilder other(f.model);
    EXPECT_EQ(other.Build(R"(<adsrenvelope title="Bad" x="0" y="0" w="400" h="200">
        <multiple_params param="EnvAttack" title="attack"/><multiple_params param="EnvDecay" title="decay"/>
        <multiple_params param="EnvSustain" title="sustain"/></adsrenvelope>)",
                          "Bad"),
              nullptr);
    EXPECT_NE(other.LastError().find(
                  "ADSR Envelope : unable to find mandatory parameter(s) : attack, decay, sustain, release"),
              std::string::npos)
        << other.LastError();
}

TEST(ADSREnvelope, PlacesItsPointsFromTheParameters)
{
    AdsrFixture f;
    ADSREnvelope* env = f.Build();
    ASSERT_NE(env, nullptr);
    // 400 px over three segments; levels over 200 - 32.
    EXPECT_EQ(env->GetPoint(2)->getWidth(), 64);
    EXPECT_EQ(env->GetPointCentre(1), juce::Point<int>(0, 200)); // no delay: at the left, hidden
    EXPECT_FALSE(env->GetPoint(1)->isVisible());
    EXPECT_FALSE(env->GetPoint(0)->isVisible());
    EXPECT_TRUE(env->GetPoint(4)->isVisible());
    EXPECT_EQ(env->GetPointCentre(2), juce::Point<int>(40, 32)); // peak unbound: half a point below the top
    EXPECT_EQ(env->GetPointCentre(3), juce::Point<int>(120, 116));
    EXPECT_EQ(env->GetPointCentre(4), juce::Point<int>(240, 200));

    // A change moves the following points only.
    f.model.Write(kDecay, 0.3f);
    EXPECT_EQ(env->GetPointCentre(2).x, 40);
    EXPECT_EQ(env->GetPointCentre(3).x, 80);
    EXPECT_EQ(env->GetPointCentre(4).x, 200);
    f.model.Write(kSustain, 1.0f);
    EXPECT_EQ(env->GetPointCentre(3).y, 32);

    // With delay there are four segments of 100 px.
    AdsrFixture g;
    ADSREnvelope* delayed = g.Build(R"(<multiple_params param="EnvDelay" title="delay"/>
        <multiple_params param="EnvInit" title="initialPeak"/>)");
    ASSERT_NE(delayed, nullptr);
    EXPECT_TRUE(delayed->GetPoint(1)->isVisible());
    EXPECT_EQ(delayed->GetPointCentre(1), juce::Point<int>(50, 200));
    EXPECT_EQ(delayed->GetPointCentre(2).x, 80);
}

TEST(ADSREnvelope, RatesAndTheLinearScaleSetTheSegmentLengths)
{
    const struct
    {
        const char* attributes;
        float attack;
        int p2;
    } cases[] = {
        {R"(using-rates="1" linear-time="0")", 1.0f, 0},   // a rate at its top: no length
        {R"(using-rates="1" linear-time="0")", 0.0f, 133}, // a rate at 0: a full share
        {R"(linear-time="0")", 0.75f, 100},
    };
    for (const auto& c : cases)
    {
        AdsrFixture f;
        f.model.Find(kAttack)->mValue = c.attack;
        ADSREnvelope* env = f.Build("", c.attributes);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->GetPointCentre(2).x, c.p2) << c.attributes << " " << c.attack;
    }
}

TEST(ADSREnvelope, DragsWriteTimesAndLevelsAndShiftKeepsTheFollowingPoints)
{
    AdsrFixture f;
    ADSREnvelope* env = f.Build(R"(<multiple_params param="EnvEdited" title="edited_point"/>
        <multiple_params param="EnvPeak" title="peak"/>)",
                                R"(shift-drag-enable="1")");
    ASSERT_NE(env, nullptr);
    DraggablePoint* p2 = env->GetPoint(2);
    std::vector<int> edited;
    std::vector<std::pair<int, float>> told;
    if (auto* signal = SignalOf<void(int)>(*env, "DiscreteParameterValueChanged"))
    {
        signal->connect([&](int index) { edited.push_back(index); });
    }
    if (auto* signal = SignalOf<void(int, float)>(*env, "ParameterValueChangedWithParamId"))
    {
        signal->connect([&](int id, float value) { told.emplace_back(id, value); });
    }
    // Beyond one share: attack 1.0, and the refresh settles P2 at one share.
    env->PointPressed(p2, 2, env->GetPointCentre(2), Event(*p2));
    EXPECT_EQ(f.model.ValuesWrittenTo(kEdited), (std::vector<float>{1.0f / 3.0f}));
    EXPECT_EQ(edited, (std::vector<int>{1}));
    env->PointDragged(p2, 2, {300, 32}, Event(*p2));
    EXPECT_EQ(told, (std::vector<std::pair<int, float>>{{kAttack, 1.0f}, {kPeak, 1.0f}}));
    EXPECT_EQ(f.model.ValuesWrittenTo(kAttack).back(), 1.0f);
    EXPECT_EQ(f.model.ValuesWrittenTo(kPeak).back(), 1.0f);
    EXPECT_EQ(env->GetPointCentre(2).x, 133);
    EXPECT_EQ(env->GetDragX(), static_cast<int>(400 * 0.25f)); // the auto-scroll record
    EXPECT_EQ(env->GetDraggedPointIdx(), 2);
    EXPECT_EQ(env->GetPointCentre(3).x, 133 + 80); // the following points moved with it

    // Shift: attack and decay change, P3 and P4 stay.
    const juce::Point<int> p3 = env->GetPointCentre(3);
    const juce::Point<int> p4 = env->GetPointCentre(4);
    const size_t decayWrites = f.model.ValuesWrittenTo(kDecay).size();
    env->PointDragged(p2, 2, {113, 32},
                      Event(*p2, LeftButton().withFlags(juce::ModifierKeys::shiftModifier)));
    EXPECT_NEAR(f.model.ValuesWrittenTo(kAttack).back(), 113.0f / (400.0f / 3.0f), 1e-5f);
    ASSERT_EQ(f.model.ValuesWrittenTo(kDecay).size(), decayWrites + 1);
    EXPECT_NEAR(f.model.ValuesWrittenTo(kDecay).back(), (213.0f - 113.0f) / (400.0f / 3.0f), 1e-5f);
    EXPECT_EQ(env->GetPointCentre(2).x, 113);
    EXPECT_EQ(env->GetPointCentre(3), p3);
    EXPECT_EQ(env->GetPointCentre(4), p4);

    // Without Shift the decay is not written and P3 and P4 follow P2.
    env->PointDragged(p2, 2, {93, 32}, Event(*p2));
    EXPECT_EQ(f.model.ValuesWrittenTo(kDecay).size(), decayWrites + 1);
    EXPECT_EQ(env->GetPointCentre(3).x, p3.x - 20);
    EXPECT_EQ(env->GetPointCentre(4).x, p4.x - 20);

    // P3 writes decay and sustain; P4 only release (and release level).
    DraggablePoint* pt3 = env->GetPoint(3);
    env->PointPressed(pt3, 3, env->GetPointCentre(3), Event(*pt3));
    env->PointDragged(pt3, 3, {env->GetPointCentre(2).x + 50, 116}, Event(*pt3));
    EXPECT_NEAR(f.model.ValuesWrittenTo(kSustain).back(), 0.5f, 1e-5f);
    EXPECT_NEAR(f.model.ValuesWrittenTo(kDecay).back(), 50.0f / (400.0f / 3.0f), 1e-5f);
    const size_t writes = f.model.mWrites.size();
    DraggablePoint* pt4 = env->GetPoint(4);
    env->PointPressed(pt4, 4, env->GetPointCentre(4), Event(*pt4));
    env->PointDragged(pt4, 4, {390, 10},
                      Event(*pt4, LeftButton().withFlags(juce::ModifierKeys::shiftModifier)));
    ASSERT_EQ(f.model.mWrites.size(), writes + 2); // edited point, then release
    EXPECT_EQ(f.model.mWrites.back().mId, static_cast<uint32_t>(kRelease));

    // Through the point's own mouse handlers.
    const juce::Point<int> before = env->GetPointCentre(2);
    p2->mouseDown(MouseEventFor(*p2, {{32.0f, 32.0f}, LeftButton()}));
    p2->mouseDrag(MouseEventFor(*p2, {{22.0f, 32.0f}, LeftButton(), 1, {32.0f, 32.0f}, true}));
    EXPECT_EQ(env->GetPointCentre(2).x, before.x - 10);
    EXPECT_EQ(env->GetDraggablePoint(0), nullptr);
    EXPECT_EQ(env->GetDraggablePoint(4), env->GetPoint(4));
    EXPECT_EQ(env->GetDraggablePoint(5), nullptr);
}

TEST(ADSREnvelope, StatusSlotHidesPointsAndTheLastPointAnswersTheAutoZoom)
{
    AdsrFixture f;
    ADSREnvelope* env = f.Build("", R"(index="2")");
    ASSERT_NE(env, nullptr);
    std::vector<double> sent;
    auto* signal = SignalOf<void(double)>(*env, "SendLastPtPosition");
    ASSERT_NE(signal, nullptr);
    signal->connect([&](double e) { sent.push_back(e); });
    const auto status = SlotOf<void(int, int)>(*env, "adsrenvelope_status");
    const auto asked = SlotOf<void()>(*env, "LastPtPositionAsked");
    ASSERT_TRUE(status && asked);

    status(0, 3); // another envelope
    EXPECT_EQ(env->GetStatus(), 3);
    EXPECT_TRUE(sent.empty());
    asked();
    ASSERT_EQ(sent.size(), 1u);
    // The right edge of P4 (240 + 32) over the parent's 800.
    EXPECT_FLOAT_EQ(static_cast<float>(sent.back()), 272.0f / 800.0f);
    EXPECT_FLOAT_EQ(env->GetAutoZoomExtent(), 272.0f / 800.0f);
    status(1, 0);
    EXPECT_EQ(env->GetStatus(), 0);
    EXPECT_FALSE(env->GetPoint(2)->isVisible());
    EXPECT_FALSE(env->hitTest(40, 32));
    asked();
    EXPECT_EQ(sent.size(), 1u); // status 0 and 1 answer nothing
    EXPECT_EQ(env->GetAutoZoomExtent(), 0.0f);
    status(1, 3); // 3 sends by itself
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(env->hitTest(40, 32));
    EXPECT_FALSE(env->hitTest(300, 100)); // only on the points

    // P4 at the left edge: 0.3.
    f.model.Write(kAttack, 0.0f);
    f.model.Write(kDecay, 0.0f);
    f.model.Write(kRelease, 0.0f);
    asked();
    EXPECT_FLOAT_EQ(static_cast<float>(sent.back()), 0.3f);
    EXPECT_EQ(env->GetAutoZoomExtent(), 0.0f);
}

TEST(ADSREnvelope, FollowsItsSizeAndPlacesNothingWhenEmpty)
{
    AdsrFixture f;
    ADSREnvelope* env = f.Build();
    ASSERT_NE(env, nullptr);
    // Grown to twice its height: the points keep their largest size and
    // follow the parameters.
    env->setSize(400, 400);
    EXPECT_EQ(env->GetPoint(3)->getWidth(), 64);
    EXPECT_EQ(env->GetPointCentre(3), juce::Point<int>(120, 400 - 184));
    // Half the height: half the size.
    env->setSize(400, 100);
    EXPECT_EQ(env->GetPoint(3)->getWidth(), 32);
    EXPECT_EQ(env->GetPointCentre(3).y, 100 - 42);

    // No width: nothing moves, no extent, the signal says 0.3.
    env->setSize(400, 200);
    const juce::Point<int> p4 = env->GetPointCentre(4);
    std::vector<double> sent;
    SignalOf<void(double)>(*env, "SendLastPtPosition")->connect([&](double e) { sent.push_back(e); });
    env->setSize(0, 200);
    EXPECT_EQ(env->GetPointCentre(4), p4);
    EXPECT_EQ(env->GetAutoZoomExtent(), 0.0f);
    SlotOf<void()>(*env, "LastPtPositionAsked")();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(sent.back()), 0.3f);
}

TEST(ADSREnvelope, DrawsItsCurvesLineFillAndPlaybackMarker)
{
    AdsrFixture f;
    f.model.Find(kAttCurve)->mMapping =
        std::make_shared<Vantrel::MappingTools::Mapping>("linear", -1, -5.0f, 5.0f);
    f.model.Find(kAttCurve)->mValue = 1.0f; // a bend of 5
    ADSREnvelope* env = f.Build(R"(<multiple_params param="EnvAttCurve" title="att_curve"/>
        <multiple_params param="EnvPhase" title="feedback_current_phase"/>
        <multiple_params param="EnvPhasePos" title="feedback_phase_position"/>)",
                                R"(draw-glow="0" default-color="FFFF0000")");
    ASSERT_NE(env, nullptr);
    const juce::Image shot = Render(*env);
    // One vertex per column of the bent attack, on the bend curve.
    int columns = 0;
    for (juce::Path::Iterator it(env->GetEnvelopePath()); it.next();)
    {
        if (it.x1 > 0.0f && it.x1 < 40.0f)
        {
            EXPECT_FLOAT_EQ(it.y1, BendCurve(200.0f, 32.0f, 5.0f, it.x1 / 40.0f));
            ++columns;
        }
    }
    EXPECT_EQ(columns, 39);
    // The line in "fg-color", the area under it faintly filled, the background above.
    EXPECT_TRUE(Near(Pixel(shot, 180, 158), juce::Colour(0xFF40C0A0), 40)) << Hex(Pixel(shot, 180, 158));
    const juce::Colour under = Pixel(shot, 120, 170);
    const juce::Colour above = Pixel(shot, 300, 40);
    EXPECT_TRUE(Near(above, juce::Colour(0xFF1B1D20), 2)) << Hex(above);
    EXPECT_GT(under.getGreen(), above.getGreen() + 5) << Hex(under);
    // Status 0: the default colour, no fill.
    env->SetStatus(0);
    const juce::Image dimmed = Render(*env);
    EXPECT_GT(Pixel(dimmed, 180, 158).getRed(), Pixel(dimmed, 180, 158).getGreen() + 20)
        << Hex(Pixel(dimmed, 180, 158));
    EXPECT_TRUE(Near(Pixel(dimmed, 120, 170), juce::Colour(0xFF1B1D20), 2)) << Hex(Pixel(dimmed, 120, 170));

    // The playback marker halfway along the release (item 4, numbered 5
    // without delay), a disc over the line.
    env->SetStatus(3);
    EXPECT_TRUE(Near(Pixel(shot, 180, 148), juce::Colour(0xFF1B1D20), 2)) << Hex(Pixel(shot, 180, 148));
    f.model.Write(kPhase, 4.0f / 5.0f);
    f.model.Write(kPhasePos, 0.5f);
    EXPECT_EQ(env->GetRoleValue(kAdsrCurrentPhase), 5.0f);
    const juce::Image marked = Render(*env);
    EXPECT_TRUE(Near(Pixel(marked, 180, 148), juce::Colour(0xFF40C0A0), 8)) << Hex(Pixel(marked, 180, 148));

    SavePng(Render(*env), std::string(CORVANA_UI_OUTPUT) + "/adsr_envelope.png");
}
