#include "testsupport/ui/FakeParamModel.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"
#include "widgets/sliders/Sliders.h"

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
            mWidgets.Create<ISlider>(xml, "S", [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return Composition::Create(node, name, nullptr, shared); });
        slider->setSize(40, 100);
        slider->UpdateAfterChildrenLoading();
        return std::unique_ptr<Composition>(static_cast<Composition*>(slider.release()));
    }

    std::unique_ptr<ISlider> Make(const std::string& xml)
    {
        std::unique_ptr<ISlider> slider = mWidgets.Create<ISlider>(
            xml, "S", [](const XmlNode* node, const std::string& name, SShared& shared)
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
    auto both = MakeRecording<DoubleView>(std::string(kDouble).replace(
                                              std::string(kDouble).find(" type"), 0,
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
    calls = both->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mHook, "marker");
    EXPECT_EQ(calls[0].mColour.getARGB(), 0xFF10C020u);
    EXPECT_NEAR(calls[0].mA, 0.32f, 1e-4f);
    EXPECT_EQ(calls[0].mParamId, static_cast<int>(kWidth));

    // Without show-both nothing is drawn and nothing repaints for the secondary.
    auto single = MakeRecording<DoubleView>(std::string(kDouble) + "</slider>");
    single->Take();
    mModel.Write(kWidth, 0.6f);
    Render(*single);
    EXPECT_TRUE(single->Take().empty());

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

    auto hidden = MakeRecording<DoubleView>(std::string(kDouble).replace(
                                                std::string(kDouble).find(" type"), 0,
                                                R"( hide-secondary-tooltip="1" show-standard-tooltip="0")") +
                                            "</slider>");
    hidden->GetTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());

    EXPECT_NE(Error(R"(<slider title="S" param="Level" type="double"/>)")
                  .find("(S) WithSecondaryParam requires a multiple-param with title \"secondary\" "),
              std::string::npos);
    EXPECT_NE(Error(R"(<slider title="S" param="Level" follow-mouse="1" type="double"><multiple_params param="Width" title="other"/></slider>)")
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

} // namespace
