#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

constexpr uint32_t kLevel = 1;
constexpr uint32_t kWidth = 2;
constexpr uint32_t kMode = 3;

// A view that records what the features ask of its drawing hooks.
class RecordingView : public ISlider
{
public:
    using ISlider::ISlider;

    struct SCall
    {
        std::string mHook;
        juce::Colour mColour;
        juce::Colour mOverlay;
        float mA = 0.0f;
        float mB = 0.0f;
        int mParamId = -1;
        bool mTwoSided = false;
    };

    void DrawValueArc(juce::Graphics&, juce::Colour colour, juce::Colour overlay, float start, float length,
                      bool twoSided) override
    {
        mCalls.push_back({"arc", colour, overlay, start, length, -1, twoSided});
    }
    void DrawValueMarker(juce::Graphics&, juce::Colour colour, juce::Colour overlay, float value,
                         int paramId) override
    {
        mCalls.push_back({"marker", colour, overlay, value, 0.0f, paramId, false});
    }
    // A band: mTwoSided is its editable flag, mParamId 1 when hovered.
    void DrawRange(juce::Graphics&, juce::Colour colour, juce::Colour overlay, float from, float to,
                   std::pair<bool, bool> flags) override
    {
        mCalls.push_back({"range", colour, overlay, from, to, flags.second ? 1 : 0, flags.first});
    }
    void DrawContent(juce::Graphics&) override
    {
        mCalls.push_back({"content", {}, {}, 0.0f, 0.0f, -1, false});
    }
    void RepaintValues(float a, float b) override
    {
        mCalls.push_back({"repaint", {}, {}, a, b, -1, false});
        ISlider::RepaintValues(a, b);
    }

    std::vector<SCall> Take()
    {
        std::vector<SCall> calls;
        calls.swap(mCalls);
        return calls;
    }

    std::vector<SCall> mCalls;
};

using DoubleView = SliderComposer<RecordingView, WithSecondaryParam>;
using GhostView = SliderComposer<RecordingView, WithGhost>;
using MagneticView = SliderComposer<RecordingView, WithMagnetism>;

class SliderFeatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModel.Add(kLevel, "Level").mDefault = 0.25f;
        mModel.Add(kWidth, "Width").mDefault = 0.75f;
        mModel.Add(kMode, "Mode", {"a", "b", "c"});
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    template <class Composition> std::unique_ptr<Composition> MakeRecording(const std::string& xml)
    {
        std::unique_ptr<ISlider> slider =
            mWidgets.Create<ISlider>(xml, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return Composition::Create(node, name, nullptr, shared); });
        slider->setSize(40, 100);
        slider->UpdateAfterChildrenLoading();
        return std::unique_ptr<Composition>(static_cast<Composition*>(slider.release()));
    }

    std::unique_ptr<ISlider> Make(const std::string& xml)
    {
        std::unique_ptr<ISlider> slider =
            mWidgets.Create<ISlider>(xml, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return CreateSlider(node, name, nullptr, shared); });
        slider->setSize(40, 100);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }

    std::string Error(const std::string& xml)
    {
        try
        {
            Make(xml);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    float Value(uint32_t id) { return mModel.Find(id)->mValue; }

    static juce::ModifierKeys Shift() { return LeftButton().withFlags(juce::ModifierKeys::shiftModifier); }
    static juce::ModifierKeys Right() { return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier); }

    static void Press(ISlider& s, float y, juce::ModifierKeys mods = LeftButton())
    {
        s.mouseDown(MouseEventFor(s, {{20.0f, y}, mods, 1, {20.0f, y}, false}));
    }
    static void DragTo(ISlider& s, float y, juce::ModifierKeys mods = LeftButton())
    {
        s.mouseDrag(MouseEventFor(s, {{20.0f, y}, mods, 1, {20.0f, 50.0f}, true}));
    }
    static void Release(ISlider& s, float y)
    {
        s.mouseUp(MouseEventFor(s, {{20.0f, y}, juce::ModifierKeys(), 1, {20.0f, y}, true}));
    }

    static constexpr const char* kDouble =
        R"(<slider title="S" param="Level" follow-mouse="1" type="double"><multiple_params param="Width" title="secondary"/>)";

    FakeParamModel mModel;
    WidgetBuilder mWidgets{mModel};
};

TEST_F(SliderFeatureTest, SecondaryClickEditsTheSecondParameterForOneGesture)
{
    auto slider = MakeRecording<DoubleView>(std::string(kDouble) + "</slider>");
    mModel.Write(kLevel, 0.5f);
    mModel.Write(kWidth, 0.5f);
    struct SCase
    {
        const char* mLabel;
        juce::ModifierKeys mMods;
        uint32_t mEdited;
        uint32_t mUntouched;
        float mAfterDrag;
    };
    // The secondary parameter moves 0.004 per pixel; the main one follows
    // the mouse over the 100-pixel slider.
    const SCase cases[] = {
        {"shift", Shift(), kWidth, kLevel, 0.44f},
        {"right button", Right(), kWidth, kLevel, 0.44f},
        {"plain", LeftButton(), kLevel, kWidth, 0.6f},
    };
    for (const SCase& c : cases)
    {
        mModel.Write(kLevel, 0.5f);
        mModel.Write(kWidth, 0.4f);
        mModel.mWrites.clear();
        const float before = Value(c.mUntouched);
        Press(*slider, 50.0f, c.mMods);
        EXPECT_EQ(slider->ShownParamId(), c.mEdited) << c.mLabel;
        EXPECT_EQ(slider->mDisplayedValue, Value(c.mEdited)) << c.mLabel;
        DragTo(*slider, 40.0f, c.mMods);
        EXPECT_NEAR(Value(c.mEdited), c.mAfterDrag, 1e-4f) << c.mLabel;
        EXPECT_EQ(Value(c.mUntouched), before) << c.mLabel;
        Release(*slider, 40.0f);
        EXPECT_EQ(slider->ShownParamId(), kLevel) << c.mLabel;
        EXPECT_EQ(slider->mDisplayedValue, Value(kLevel)) << c.mLabel;
        EXPECT_FALSE(slider->mSecondary.mActive) << c.mLabel;
        // The release closes the gesture on the parameter it edited.
        EXPECT_EQ(mModel.CheckGestures(), "") << c.mLabel;
    }

    // With ctrl the slider's own fine sensitivity applies; the main
    // parameter is never the feature's.
    const auto plainEvent = MouseEventFor(*slider, {{20, 50}, Shift()});
    const auto fineEvent =
        MouseEventFor(*slider, {{20, 50}, Shift().withFlags(juce::ModifierKeys::ctrlModifier)});
    EXPECT_EQ(slider->GetCustomSensitivity(plainEvent, kWidth), 0.004f);
    EXPECT_EQ(slider->GetCustomSensitivity(fineEvent, kWidth), 1000.0f);
    EXPECT_EQ(slider->GetCustomSensitivity(plainEvent, kLevel), 1000.0f);

    // A pick that another feature already moved to another parameter is left alone.
    int id = static_cast<int>(kMode);
    slider->PickEditedParam(ISlider::kPress, plainEvent, id);
    EXPECT_EQ(id, static_cast<int>(kMode));
    EXPECT_FALSE(slider->mSecondary.mActive);

    // A right double-click resets the secondary parameter, a plain one the main one.
    mModel.Write(kLevel, 0.5f);
    mModel.Write(kWidth, 0.5f);
    slider->mouseDoubleClick(MouseEventFor(*slider, {{20, 50}, Right(), 2}));
    EXPECT_EQ(Value(kWidth), 0.75f);
    EXPECT_EQ(Value(kLevel), 0.5f);
    slider->mouseDoubleClick(MouseEventFor(*slider, {{20, 50}, LeftButton(), 2}));
    EXPECT_EQ(Value(kLevel), 0.25f);
}

TEST_F(SliderFeatureTest, SecondaryMarkerTooltipAndErrors)
{
    auto both = MakeRecording<DoubleView>(
        std::string(kDouble).replace(std::string(kDouble).find(" type"), 0,
                                     R"( show-both-params="1" secondary-color="FF10C020")") +
        "</slider>");
    EXPECT_TRUE(both->mSecondary.mShowBoth);
    both->Take();
    // The first update always repaints (nothing was shown), an equal one does not.
    mModel.Write(kWidth, 0.3f);
    auto calls = both->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mHook, "repaint");
    EXPECT_EQ(calls[0].mA, -1.0f);
    EXPECT_EQ(calls[0].mB, 0.3f);
    mModel.Write(kWidth, 0.3f);
    EXPECT_TRUE(both->Take().empty());

    // The main value stays shown; the marker follows the secondary drag.
    Press(*both, 50.0f, Shift());
    EXPECT_EQ(both->ShownParamId(), kLevel);
    DragTo(*both, 45.0f, Shift());
    EXPECT_NEAR(Value(kWidth), 0.32f, 1e-4f);
    Release(*both, 45.0f);
    both->Take();
    Render(*both);
    // The view first, then the marker over it.
    calls = both->Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mHook, "content");
    EXPECT_EQ(calls[1].mHook, "marker");
    EXPECT_EQ(calls[1].mColour.getARGB(), 0xFF10C020u);
    EXPECT_NEAR(calls[1].mA, 0.32f, 1e-4f);
    EXPECT_EQ(calls[1].mParamId, static_cast<int>(kWidth));

    // Without show-both nothing is drawn and nothing repaints for the secondary.
    auto single = MakeRecording<DoubleView>(std::string(kDouble) + "</slider>");
    single->Take();
    mModel.Write(kWidth, 0.6f);
    Render(*single);
    calls = single->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mHook, "content");

    // The tooltip lists the secondary parameter after the standard entry,
    // highlighted while it is edited.
    std::vector<STooltipEntry> entries;
    single->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mParamId, static_cast<int32_t>(kLevel));
    EXPECT_EQ(entries[1].mParamId, static_cast<int32_t>(kWidth));
    EXPECT_EQ(entries[1].mName, "Width");
    EXPECT_EQ(entries[1].mColour.getARGB(), 0x00FFFFFFu);
    EXPECT_FALSE(entries[1].mFlag);
    Press(*single, 50.0f, Shift());
    single->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[1].mFlag);
    Release(*single, 50.0f);

    auto hidden = MakeRecording<DoubleView>(
        std::string(kDouble).replace(std::string(kDouble).find(" type"), 0,
                                     R"( hide-secondary-tooltip="1" show-standard-tooltip="0")") +
        "</slider>");
    hidden->GetTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());

    EXPECT_NE(Error(R"(<slider title="S" param="Level" type="double"/>)")
                  .find("(S) WithSecondaryParam requires a multiple-param with title \"secondary\" "),
              std::string::npos);
    EXPECT_NE(
        Error(
            R"(<slider title="S" param="Level" follow-mouse="1" type="double"><multiple_params param="Width" title="other"/></slider>)")
            .find("WithSecondaryParam requires"),
        std::string::npos);
    // Every view has its "double" composition.
    for (const char* view : {"softknob", "softbar", "slider", "softimageknob", "slidingknob", "textslider"})
    {
        const std::string xml = std::string("<") + view + R"( title="S" param="Level" type="double">)" +
                                R"(<multiple_params param="Width" title="secondary"/></)" + view + ">";
        EXPECT_EQ(Error(xml), "no error") << view;
    }
}

TEST_F(SliderFeatureTest, GhostArcRunsFromTheValueToTheGhost)
{
    struct SCase
    {
        const char* mLabel;
        bool mReverse;
        float mValue;
        float mGhost;
        float mStart;
        float mLength;
    };
    const SCase cases[] = {
        {"above", false, 0.3f, 0.8f, 0.3f, 0.5f},
        {"equal", false, 0.3f, 0.3f, 0.3f, 0.0f},
        {"below", false, 0.6f, 0.2f, 0.6f, -0.4f},
        {"reverse mirrors the value, not the ghost", true, 0.3f, 0.8f, 0.7f, 0.1f},
        {"hidden", false, 0.3f, -1.0f, 0.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        auto slider =
            MakeRecording<GhostView>(std::string(R"(<slider title="S" param="Level" type="ghost")") +
                                     (c.mReverse ? R"( reverse="1")" : "") + "/>");
        mModel.Write(kLevel, c.mValue);
        Render(*slider);
        EXPECT_EQ(slider->Take().size(), 1u) << c.mLabel << ": a new slider shows no arc";
        slider->UpdateViewFromDisplayValue(kWidth, c.mGhost);
        Render(*slider);
        const auto calls = slider->Take();
        const bool shown = c.mGhost >= 0.0f;
        ASSERT_EQ(calls.size(), shown ? 2u : 1u) << c.mLabel;
        EXPECT_EQ(calls[0].mHook, "content") << c.mLabel;
        if (shown)
        {
            EXPECT_EQ(calls[1].mHook, "arc") << c.mLabel;
            EXPECT_NEAR(calls[1].mA, c.mStart, 1e-6f) << c.mLabel;
            EXPECT_NEAR(calls[1].mB, c.mLength, 1e-6f) << c.mLabel;
            EXPECT_FALSE(calls[1].mTwoSided) << c.mLabel;
            EXPECT_EQ(calls[1].mColour.getARGB(), 0x3FFFFFFFu) << c.mLabel;
        }
    }

    // A value change moves the start, not the end; display mode 1 hides the
    // view but not the arc.
    auto slider = MakeRecording<GhostView>(R"(<slider title="S" param="Level" type="ghost"/>)");
    slider->SetGhostValue(0.8f);
    mModel.Write(kLevel, 0.5f);
    slider->mDisplayMode = 1;
    slider->Take();
    Render(*slider);
    auto calls = slider->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mHook, "arc");
    EXPECT_NEAR(calls[0].mA, 0.5f, 1e-6f);
    EXPECT_NEAR(calls[0].mB, 0.3f, 1e-6f);

    // The colour: the style's, unless the node has its own.
    mWidgets.Shared().Style("ghostly", R"(<style ghost-color="80102030"/>)");
    auto styled = MakeRecording<GhostView>(R"(<slider title="S" param="Level" predefined-style="ghostly"/>)");
    auto own = MakeRecording<GhostView>(
        R"(<slider title="S" param="Level" predefined-style="ghostly" ghost-color="FF405060"/>)");
    EXPECT_EQ(styled->mGhostColor.getARGB(), 0x80102030u);
    EXPECT_EQ(own->mGhostColor.getARGB(), 0xFF405060u);

    // On screen, a new ghost value repaints a ghost slider and nothing else.
    auto magnetic = MakeRecording<MagneticView>(
        R"(<slider title="S" param="Level"><zone from="0" to="1" val-from="0" val-to="1"/></slider>)");
    int left = 0;
    for (ISlider* shown : {static_cast<ISlider*>(slider.get()), static_cast<ISlider*>(magnetic.get())})
    {
        // Side by side, so that neither window covers the other.
        shown->setTopLeftPosition(left, 0);
        left += 200;
        shown->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        shown->setVisible(true);
    }
    // The pointer, which earlier drags may have left anywhere, away from both
    // windows: a hover repaints. Both drawn once (a loaded machine may take
    // a while), then settled.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition({600.0f, 460.0f});
    bool ghostDrawn = false;
    bool magneticDrawn = false;
    for (int i = 0; i < 100 && !(ghostDrawn && magneticDrawn); ++i)
    {
        RunDispatchLoop(20);
        ghostDrawn = !slider->Take().empty() || ghostDrawn;
        magneticDrawn = !magnetic->Take().empty() || magneticDrawn;
    }
    // A loaded display can still send a stray expose; a slider that repaints
    // for its ghost does so on every try, so three tries tell the two apart.
    bool ghostRepainted = false;
    bool magneticRepainted = true;
    float ghost = 0.4f;
    for (int attempt = 0; attempt < 3 && magneticRepainted; ++attempt, ghost += 0.1f)
    {
        RunDispatchLoop(50);
        slider->Take();
        magnetic->Take();
        slider->SetGhostValue(ghost);
        magnetic->SetGhostValue(ghost);
        RunDispatchLoop(50);
        ghostRepainted = !slider->Take().empty();
        magneticRepainted = !magnetic->Take().empty();
        EXPECT_TRUE(ghostRepainted) << "try " << attempt;
        EXPECT_EQ(magnetic->mGhostValue, ghost);
    }
    EXPECT_FALSE(magneticRepainted);
}

TEST_F(SliderFeatureTest, CombinedFeaturesFoldInTemplateOrder)
{
    // "ghostfader": the jump lands on the exact mouse value, the next step snaps.
    auto fader = Make(R"(<softbar title="S" param="Level" type="ghostfader" fader-size="8" steps="5"/>)");
    using GhostFaderBar = SliderComposer<SoftBar, WithGhost, WithFader, WithDiscretization>;
    ASSERT_NE(dynamic_cast<GhostFaderBar*>(fader.get()), nullptr);
    mModel.Write(kLevel, 0.0f);
    Press(*fader, 30.0f);
    EXPECT_NEAR(Value(kLevel), 0.7f, 1e-6f);
    DragTo(*fader, 25.0f);
    const float snapped = Value(kLevel) * 4.0f;
    EXPECT_NEAR(snapped, std::round(snapped), 1e-5f) << Value(kLevel);
    Release(*fader, 25.0f);

    // "magneticfader": the jump goes through the zones, and a skip zone
    // holding the jumped value is left on the first step.
    auto magnetic = Make(R"(<softbar title="S" param="Level" type="magneticfader" fader-size="8">)"
                         R"(<zone from="0" to="0.45" val-from="0" val-to="0.5"/>)"
                         R"(<zone from="0.45" to="0.55" val="0.5" skip-at-drag-start="1"/>)"
                         R"(<zone from="0.55" to="1" val-from="0.5" val-to="1"/></softbar>)");
    mModel.Write(kLevel, 0.0f);
    Press(*magnetic, 50.0f);
    EXPECT_NEAR(Value(kLevel), 0.5f, 1e-6f);
    DragTo(*magnetic, 49.0f);
    EXPECT_GT(Value(kLevel), 0.5f);
    Release(*magnetic, 49.0f);

    // "doublemagnetic" with show-both: the secondary moves freely, the main
    // one sticks at the detent.
    const std::string zones = R"(<zone from="0" to="0.45" val-from="0" val-to="0.5"/>)"
                              R"(<zone from="0.45" to="0.55" val="0.5" tooltip="centre"/>)"
                              R"(<zone from="0.55" to="1" val-from="0.5" val-to="1"/>)";
    auto both = Make(R"(<softknob title="S" param="Level" type="doublemagnetic" show-both-params="1" )"
                     R"(show-standard-tooltip="1"><multiple_params param="Width" title="secondary"/>)" +
                     zones + "</softknob>");
    using DoubleMagneticKnob = SliderComposer<SoftKnob, WithSecondaryParam, WithMagnetism>;
    ASSERT_NE(dynamic_cast<DoubleMagneticKnob*>(both.get()), nullptr);
    mModel.Write(kLevel, 0.5f);
    mModel.Write(kWidth, 0.5f);
    Press(*both, 50.0f, Shift());
    DragTo(*both, 45.0f, Shift());
    EXPECT_NEAR(Value(kWidth), 0.52f, 1e-4f);
    Release(*both, 45.0f);
    Press(*both, 50.0f);
    DragTo(*both, 45.0f);
    EXPECT_EQ(Value(kLevel), 0.5f);
    Release(*both, 45.0f);
    // The tooltip starts empty whatever the node says: the secondary entry,
    // then the zone's.
    std::vector<STooltipEntry> entries;
    both->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mParamId, static_cast<int32_t>(kWidth));
    EXPECT_EQ(entries[1].mValue, "centre");
    // The secondary feature reads first, so its error comes before any zone's.
    EXPECT_NE(Error(R"(<softknob title="S" param="Level" type="doublemagnetic"/>)")
                  .find("WithSecondaryParam requires"),
              std::string::npos);

    for (const char* view : {"softknob", "softbar", "slider", "softimageknob", "slidingknob", "textslider"})
    {
        for (const char* key : {"ghost", "ghostfader", "doublemagnetic"})
        {
            const std::string xml =
                std::string("<") + view + R"( title="S" param="Level" fader-size="8" type=")" + key +
                R"("><multiple_params param="Width" title="secondary"/>)" + zones + "</" + view + ">";
            EXPECT_EQ(Error(xml), "no error") << view << " " << key;
        }
    }
}

} // namespace

namespace
{

using RegionView = SliderComposer<RecordingView, WithHighlightedRegion>;

TEST_F(SliderFeatureTest, TheRegionBandFollowsItsOnEditAndHoverParameters)
{
    constexpr uint32_t kRegion = 10;
    constexpr uint32_t kOn = 11;
    constexpr uint32_t kEdit = 12;
    constexpr uint32_t kHover = 13;
    std::vector<uint8_t> bytes(8);
    const float ends[2] = {0.2f, 0.4f};
    std::memcpy(bytes.data(), ends, 8);
    mModel.AddData(kRegion, "Region", bytes);
    mModel.Add(kOn, "On");
    mModel.Add(kEdit, "Edit");
    mModel.Add(kHover, "Hover");
    auto knob = MakeRecording<RegionView>(
        R"(<slider title="S" param="Level" highlight-color="FF20A0E0"><multiple_params param="Region" title="highlighted-region"/>)"
        R"(<multiple_params param="On" title="highlight-on"/><multiple_params param="Edit" title="highlight-edit"/>)"
        R"(<multiple_params param="Hover" title="highlight-hover"/></slider>)");
    // The region reaches the knob with its parameter's first update.
    mModel.WriteData(kRegion, bytes);
    struct SCase
    {
        float mOn;
        float mEdit;
        float mHover;
        bool mDrawn;
        bool mEditable;
        bool mHovered;
    };
    const SCase cases[] = {
        {1.0f, 0.0f, 0.0f, true, false, false},  {1.0f, 1.0f, 0.0f, true, true, false},
        {0.0f, 1.0f, 0.7f, true, true, true},    {0.0f, 1.0f, 0.3f, false, false, true},
        {0.0f, 0.0f, 0.0f, false, false, false},
    };
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    juce::Graphics g(image);
    for (const SCase& c : cases)
    {
        mModel.Write(kOn, c.mOn);
        mModel.Write(kEdit, c.mEdit);
        mModel.Write(kHover, c.mHover);
        knob->Take();
        knob->DrawContent(g);
        const auto calls = knob->Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].mHook, "content");
        ASSERT_EQ(calls.size(), c.mDrawn ? 2u : 1u) << c.mOn << c.mEdit << c.mHover;
        if (c.mDrawn)
        {
            EXPECT_EQ(calls[1].mHook, "range");
            EXPECT_EQ(calls[1].mColour.getARGB(), 0xFF20A0E0u);
            EXPECT_EQ(calls[1].mOverlay.getARGB(), 0x00FFFFFFu);
            EXPECT_FLOAT_EQ(calls[1].mA, 0.2f);
            EXPECT_FLOAT_EQ(calls[1].mB, 0.4f);
            EXPECT_EQ(calls[1].mTwoSided, c.mEditable);
            EXPECT_EQ(calls[1].mParamId == 1, c.mHovered);
        }
    }
}

} // namespace

namespace
{

using ModulationRegionView = SliderComposer<RecordingView, WithModulationDisplay, WithHighlightedRegion>;

class SliderModulationRegionTest : public SliderFeatureTest
{
protected:
    static constexpr uint32_t kAmount = 20;
    static constexpr uint32_t kRegion = 21;
    static constexpr uint32_t kEdit = 22;

    void SetUp() override
    {
        SliderFeatureTest::SetUp();
        mModel.Add(kAmount, "Amount");
        mModel.AddData(kRegion, "Region", Bytes(0.2f, 0.3f));
        mModel.Add(kEdit, "Edit");
        mModel.Write(kEdit, 1.0f);
    }
    static std::vector<uint8_t> Bytes(float lower, float upper)
    {
        std::vector<uint8_t> bytes(8);
        const float ends[2] = {lower, upper};
        std::memcpy(bytes.data(), ends, 8);
        return bytes;
    }
    static std::string Params()
    {
        return R"(<multiple_params param="Amount" title="mod-amount"/><multiple_params param="Region" title="highlighted-region"/>)"
               R"(<multiple_params param="Edit" title="highlight-edit"/>)";
    }
    float Upper()
    {
        float ends[2];
        std::memcpy(ends, mModel.Find(kRegion)->mBytes.data(), 8);
        return ends[1];
    }
};

TEST_F(SliderModulationRegionTest, TheBandIsDrawnLastAndAShownModulationTakesThePlainPress)
{
    auto knob =
        MakeRecording<ModulationRegionView>(R"(<slider title="S" param="Level">)" + Params() + "</slider>");
    mModel.WriteData(kRegion, Bytes(0.2f, 0.3f));
    knob->SetSourceFocused(true);
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    juce::Graphics g(image);
    knob->Take();
    knob->DrawContent(g);
    const auto calls = knob->Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().mHook, "content");
    EXPECT_EQ(calls.back().mHook, "range");
    EXPECT_NE(std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.mHook == "arc"; }),
              calls.end());

    // With the modulation shown a plain press edits the amount, even over an
    // editable region; without it the region takes the press.
    int id = static_cast<int>(kLevel);
    EXPECT_FALSE(
        knob->PickEditedParam(ISlider::kPress, MouseEventFor(*knob, {{20.0f, 50.0f}, LeftButton()}), id));
    EXPECT_EQ(id, static_cast<int>(kAmount));
    knob->SetSourceFocused(false);
    id = static_cast<int>(kLevel);
    EXPECT_TRUE(
        knob->PickEditedParam(ISlider::kPress, MouseEventFor(*knob, {{20.0f, 50.0f}, LeftButton()}), id));
    knob->mouseUp(MouseEventFor(*knob, {{20.0f, 50.0f}, juce::ModifierKeys(), 1, {20.0f, 50.0f}, false}));
}

TEST_F(SliderModulationRegionTest, RegionEndsMoveLinearlyAcrossMagneticZones)
{
    using Magnetic = SliderComposer<SoftKnob, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>;
    const std::string zone = R"(<zone from="0.4" to="0.7" val="0.5"/>)";
    auto knob = Make(
        R"(<softknob title="S" param="Level" type="magneticmodulationhighlight" show-standard-tooltip="1">)" +
        Params() + zone + "</softknob>");
    auto* composed = dynamic_cast<Magnetic*>(knob.get());
    ASSERT_NE(composed, nullptr);
    EXPECT_FALSE(composed->mShowStandardTooltip);
    using Plain = SliderComposer<SoftKnob, WithModulationDisplay, WithHighlightedRegion>;
    auto plain =
        Make(R"(<softknob title="S" param="Level" type="modulationhighlight">)" + Params() + "</softknob>");
    EXPECT_NE(dynamic_cast<Plain*>(plain.get()), nullptr);

    // The upper end crosses the zone by the plain rule: 0.3 + 75 px x 0.004.
    mModel.WriteData(kRegion, Bytes(0.2f, 0.3f));
    Press(*knob, 80.0f);
    DragTo(*knob, 5.0f);
    knob->mouseUp(MouseEventFor(*knob, {{20.0f, 5.0f}, juce::ModifierKeys(), 1, {20.0f, 80.0f}, true}));
    EXPECT_NEAR(Upper(), 0.6f, 1e-5f);
    // The knob's own value, with the region not editable, goes through the
    // zones: the same travel does not give the linear 0.6.
    mModel.Write(kEdit, 0.0f);
    mModel.Write(kLevel, 0.3f);
    mModel.mWrites.clear();
    Press(*knob, 80.0f);
    DragTo(*knob, 5.0f);
    knob->mouseUp(MouseEventFor(*knob, {{20.0f, 5.0f}, juce::ModifierKeys(), 1, {20.0f, 80.0f}, true}));
    EXPECT_NE(Value(kLevel), 0.6f);
    EXPECT_NE(Value(kLevel), 0.3f);
    EXPECT_EQ(mModel.CheckGestures(false), "");
}

} // namespace
