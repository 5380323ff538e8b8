// The widget family's own knob and fader ("knob", "fader"; widgets/Slider),
// not the composed slider views of widgets/sliders.
#include "widgets/DoubleSlider.h"
#include "widgets/HoverableSlider.h"
#include "widgets/Slider.h"
#include "widgets/SliderTogglable.h"

#include "DeclarativeUI/FakeComponents.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/math/mapping/Mapping.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// Writes an image of w x h filled with colour (a strip of frames when frames
// is above 1: stem + frame + extension, frame i filled with colour i - 1).
void WriteImage(const std::string& path, int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::File file(path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

class KnobFaderSlider : public ::testing::Test
{
protected:
    KnobFaderSlider()
    {
        mModel.Add(1, "Level", {}, 0.0f);
        Ui::SFakeParam& gain = mModel.Add(2, "Gain", {}, 0.0f);
        gain.mMapping = std::make_shared<Vantrel::MappingTools::Mapping>("linear", 1, 0.0f, 10.0f);
        mModel.Add(3, "Mode", {"A", "B", "C", "D", "E"}, 0.0f);
        mModel.Add(4, "Switch", {"Off", "On"}, 0.0f);
        mModel.Find(1)->mDefault = 0.25f;
        Ui::DeliverUpdatesToViews(mModel);
        Slider::SetPointerPlacer([this](juce::Point<int> p) { mPlaced.push_back(p); });
    }
    ~KnobFaderSlider() override { Slider::SetPointerPlacer({}); }

    Slider* Build(const std::string& element, const std::string& attributes, int w = 60, int h = 60,
                  const std::string& children = "")
    {
        // A negative size leaves the size to the image.
        const std::string size =
            w < 0 ? std::string() : R"(w=")" + std::to_string(w) + R"(" h=")" + std::to_string(h) + R"(" )";
        const std::string xml = "<" + element + R"( title="S" x="0" y="0" )" + size + attributes +
                                (children.empty() ? "/>" : ">" + children + "</" + element + ">");
        return mWidgets.BuildAs<Slider>(xml, "S");
    }

    static juce::ModifierKeys Mods(int flags) { return juce::ModifierKeys(flags); }

    // A press at from, drags through the points, the release at the last.
    void Drag(Slider& s, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
              juce::ModifierKeys mods = Ui::LeftButton())
    {
        s.mouseDown(Ui::MouseEventFor(s, {from, mods, 1, from, false}));
        for (juce::Point<float> p : path)
        {
            s.mouseDrag(Ui::MouseEventFor(s, {p, mods, 1, from, true}));
        }
        const juce::Point<float> end = path.empty() ? from : path.back();
        s.mouseUp(Ui::MouseEventFor(s, {end, mods, 1, from, !path.empty()}));
    }

    float Value(uint32_t id) { return mModel.Find(id)->mValue; }
    // A value from the host: the views follow; the write log starts afresh,
    // so that it holds the sliders' own writes only.
    void HostWrite(uint32_t id, float value)
    {
        mModel.Write(id, value);
        mModel.mWrites.clear();
    }

    std::vector<float> ValuesWritten(uint32_t id) const { return mModel.ValuesWrittenTo(id); }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    std::vector<juce::Point<int>> mPlaced;
};

TEST_F(KnobFaderSlider, DescriptionErrorsAndFrameCounts)
{
    const std::string folder = mWidgets.Files().Folder();
    for (int frame = 1; frame <= 64; ++frame)
    {
        WriteImage(folder + "/knobs/ring_64" + std::to_string(frame) + ".png", 8, 8, juce::Colours::white);
    }
    WriteImage(folder + "/knobs_12/ring.png", 8, 8, juce::Colours::white);
    WriteImage(folder + "/cursor.png", 20, 10, juce::Colours::white);

    Slider* knob = Build("knob", R"(param="Level" image="knobs/ring_64.png")", -1, -1);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    EXPECT_EQ(knob->GetFrameCount(), 64);
    // The size comes from the strip's first frame.
    EXPECT_EQ(knob->getWidth(), 8);
    // A folder's number is not a frame count: a fader keeps 0 frames.
    Slider* fader = Build("fader", R"(param="Level" style="kVerticalFader" image="knobs_12/ring.png")");
    ASSERT_NE(fader, nullptr) << mWidgets.LastError();
    EXPECT_EQ(fader->GetFrameCount(), 0);
    EXPECT_EQ(fader->GetStyle(), KnobFader::kVerticalFader);

    // "kRotaryKnob" is not a style text: it warns and still gives a knob.
    Ui::Log().Clear();
    Slider* rotary = Build("knob", R"(param="Level" style="kRotaryKnob")");
    ASSERT_NE(rotary, nullptr) << mWidgets.LastError();
    EXPECT_EQ(rotary->GetStyle(), KnobFader::kRotaryKnob);
    EXPECT_TRUE(Ui::Log().Contains("unknown style :kRotaryKnob, set it to default value kRotaryKnob"));

    struct SCase
    {
        const char* mAttributes;
        const char* mError;
    };
    const SCase errors[] = {
        {R"(param="Level" image="knobs_12/ring.png")", "Attribute (image-nb) required not defined"},
        {R"(param="Level" image="missing.png" image-nb="1")", "Can't find image missing.png for slider S"},
        {R"(param="Level" image="gone_8.png")", "Can't find image strip gone_8.png for slider S"},
        {R"(param="Level" mapping-min="0")", "Attribute (mapping-max) required not defined"},
        {R"(param="Level" mapping="linear" mapping-max="3")", "Attribute (mapping-min) required not defined"},
        {R"(param="Level" discrete-value-offset="1")",
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        {R"(param="Level" circular="yes")", "circular"},
        {R"(param="Level" style-reverse="2")", "style-reverse"},
    };
    for (const SCase& c : errors)
    {
        EXPECT_EQ(Build("knob", c.mAttributes), nullptr) << c.mAttributes;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos)
            << c.mAttributes << ": " << mWidgets.LastError();
    }
}

TEST_F(KnobFaderSlider, DragSensitivityStepsToggleAndWrap)
{
    Slider* knob = Build("knob", R"(param="Level" unbounded-drag="0")", 60, 120);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    // 250 pixels upwards take a knob from 0 to 1.
    Drag(*knob, {30, 200}, {{30, 75}, {30, -50}});
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    HostWrite(1, 0.0f);
    // With Ctrl it takes 4000 pixels.
    Drag(*knob, {30, 200}, {{30, 0}},
         Mods(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR(Value(1), 0.05f, 1e-5f);
    EXPECT_TRUE(knob->IsFineMode());
    EXPECT_EQ(mModel.CheckGestures(), "");

    // Follow-mouse: the control's height is the whole range.
    Slider* follow = Build("knob", R"(param="Level" unbounded-drag="0" follow-mouse="1")", 60, 120);
    ASSERT_NE(follow, nullptr);
    HostWrite(1, 0.0f);
    Drag(*follow, {30, 119}, {{30, 59}});
    EXPECT_NEAR(Value(1), 0.5f, 1e-5f);

    // Five discretisation steps: a small step does nothing, a larger one exactly one step. Each
    // build replaces the last one's widgets, so the knob is built again.
    knob = Build("knob", R"(param="Level" unbounded-drag="0")", 60, 120);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    HostWrite(1, 0.5f);
    auto steps = Ui::SlotOf<void(int)>(*knob, "SetNbDiscretizationSteps");
    ASSERT_TRUE(steps);
    steps(5);
    mModel.mWrites.clear();
    knob->mouseDown(Ui::MouseEventFor(*knob, {{30, 100}, Ui::LeftButton()}));
    knob->mouseDrag(Ui::MouseEventFor(*knob, {{30, 90}, Ui::LeftButton(), 1, {30, 100}, true}));
    EXPECT_TRUE(ValuesWritten(1).empty());
    knob->mouseDrag(Ui::MouseEventFor(*knob, {{30, 70}, Ui::LeftButton(), 1, {30, 100}, true}));
    EXPECT_EQ(ValuesWritten(1), (std::vector<float>{0.75f}));
    knob->mouseUp(Ui::MouseEventFor(*knob, {{30, 70}, Ui::LeftButton(), 1, {30, 100}, true}));

    // Two steps and a click without movement toggle between 0 and 1, inside the gesture.
    steps(2);
    HostWrite(1, 0.0f);
    Drag(*knob, {30, 30}, {});
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    Drag(*knob, {30, 30}, {});
    EXPECT_FLOAT_EQ(Value(1), 0.0f);
    steps(-1);

    // Circular: past 1 continues from 0.
    Slider* circular = Build("knob", R"(param="Level" unbounded-drag="0" circular="1")", 60, 120);
    ASSERT_NE(circular, nullptr);
    HostWrite(1, 0.9f);
    Drag(*circular, {30, 100}, {{30, 50}});
    EXPECT_NEAR(Value(1), 0.1f, 1e-4f);
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(KnobFaderSlider, MappingPrecisionFineTuneAndDoubleClick)
{
    Slider* knob =
        Build("knob", R"(param="Gain" unbounded-drag="0" mapping-precision-finetune="2")", 60, 120);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    EXPECT_EQ(knob->GetMappingPrecision(), 1);
    const auto shown = [&] { return knob->ToShown(Value(2)); };
    const auto decimals = [](float y, int p)
    { return std::fabs(y * std::pow(10.0f, p) - std::round(y * std::pow(10.0f, p))); };
    // Plain drags write values whose shown value has one decimal.
    Drag(*knob, {30, 100}, {{30, 93}, {30, 81}, {30, 64}});
    for (float v : ValuesWritten(2))
    {
        EXPECT_LT(decimals(knob->ToShown(v), 1), 1e-3f) << knob->ToShown(v);
    }
    // The parameter's own precision applies here, so the attribute's fine-tune
    // precision needs "mapping-precision" beside it.
    Slider* fine = Build(
        "knob", R"(param="Gain" unbounded-drag="0" mapping-precision="1" mapping-precision-finetune="2")", 60,
        120);
    ASSERT_NE(fine, nullptr);
    // The first knob went with the build that made this one.
    const auto shownFine = [&] { return fine->ToShown(Value(2)); };
    HostWrite(2, 0.3f);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    Drag(*fine, {30, 100}, {{30, 50}}, ctrl); // 50 / 4000 of 10 = 0.125
    EXPECT_NEAR(shownFine(), 3.13f, 1e-4f);
    // A later plain drag keeps the second decimal.
    Drag(*fine, {30, 100}, {{30, 75}}); // one tenth of the range
    EXPECT_NEAR(shownFine(), 4.13f, 1e-4f);
    // Ctrl+double-click snaps to the normal precision, a plain one writes the default.
    fine->mouseDoubleClick(Ui::MouseEventFor(*fine, {{30, 30}, ctrl, 2}));
    EXPECT_NEAR(shownFine(), 4.1f, 1e-4f);
    mModel.Find(2)->mDefault = 0.5f;
    fine->mouseDoubleClick(Ui::MouseEventFor(*fine, {{30, 30}, Ui::LeftButton(), 2}));
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(KnobFaderSlider, DiscreteTextOffsetAndValueEditor)
{
    Slider* text = Build(
        "knob", R"(param="Mode" style="kDraggableText" discrete-value-offset="1" type-value="")", 60, 24);
    ASSERT_NE(text, nullptr) << mWidgets.LastError();
    EXPECT_EQ(text->GetParamValueString(), "1");
    EXPECT_EQ(text->GetText(), "A");
    HostWrite(3, 1.0f);
    EXPECT_EQ(text->GetParamValueString(), "5");
    EXPECT_EQ(text->GetText(), "E");
    // Typing 1 selects the first value.
    text->mouseDoubleClick(Ui::MouseEventFor(*text, {{5, 5}, Ui::LeftButton(), 2}));
    juce::TextEditor* editor = text->GetValueEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(text->isCurrentlyModal(false));
    // At most 6 characters from "-0.123456789".
    editor->setText("");
    editor->insertTextAtCaret("12a3456789");
    EXPECT_EQ(editor->getText(), "123456");
    editor->setText("1");
    text->textEditorReturnKeyPressed(*editor);
    EXPECT_FLOAT_EQ(Value(3), 0.0f);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(text->isCurrentlyModal(false));

    // A continuous value editor: an unreadable number is logged and changes nothing.
    Slider* level = Build("knob", R"(param="Gain" style="kDraggableText" type-value="")", 60, 24);
    ASSERT_NE(level, nullptr);
    HostWrite(2, 0.5f);
    level->ShowValueEditor(true);
    EXPECT_EQ(level->GetValueEditor()->getText(), "5.0");
    Ui::Log().Clear();
    level->GetValueEditor()->setText("-.-");
    level->textEditorReturnKeyPressed(*level->GetValueEditor());
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    EXPECT_TRUE(Ui::Log().Contains("Slider S: '-.-' is not a number"));
    EXPECT_FALSE(level->GetValueEditor()->isVisible());
    level->ShowValueEditor(true);
    level->GetValueEditor()->setText("7.3");
    level->textEditorReturnKeyPressed(*level->GetValueEditor());
    EXPECT_NEAR(level->ToShown(Value(2)), 7.3f, 1e-4f);
    // Escape closes without writing.
    level->ShowValueEditor(true);
    level->GetValueEditor()->setText("1");
    level->textEditorEscapeKeyPressed(*level->GetValueEditor());
    EXPECT_NEAR(level->ToShown(Value(2)), 7.3f, 1e-4f);
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(KnobFaderSlider, FaderJumpsOutsideItsCursorAndPlacesThePointer)
{
    WriteImage(mWidgets.Files().Folder() + "/cursor.png", 20, 10, juce::Colours::white);
    Slider* fader = Build("fader",
                          R"(param="Level" style="kVerticalFader" image="cursor.png" fader-cursor-size="20"
                             alpha-hit-test="0")",
                          40, 200);
    ASSERT_NE(fader, nullptr) << mWidgets.LastError();
    HostWrite(1, 0.5f);
    mModel.mWrites.clear();
    // On the cursor (0.45 .. 0.55): no jump.
    fader->mouseDown(Ui::MouseEventFor(*fader, {{20, 95}, Ui::LeftButton()}));
    fader->mouseUp(Ui::MouseEventFor(*fader, {{20, 95}, Ui::LeftButton()}));
    EXPECT_TRUE(ValuesWritten(1).empty());
    EXPECT_TRUE(mPlaced.empty()); // no movement, the pointer stays
    // Elsewhere on the track: it jumps there, then a drag moves from there.
    Drag(*fader, {20, 150}, {{20, 125}});
    EXPECT_NEAR(Value(1), 0.35f, 1e-5f);
    // The pointer goes back over the cursor's centre.
    ASSERT_EQ(mPlaced.size(), 1u);
    KnobFader::SCursorQuery query;
    query.mWidth = 40;
    query.mHeight = 200;
    query.mImageWidth = 20;
    query.mImageHeight = 10;
    query.mReferenceHeight = 200;
    const KnobFader::SRect cursor = KnobFader::CursorBounds(query, Value(1));
    const juce::Point<int> expected =
        fader->localPointToGlobal(juce::Point<int>(cursor.mX + cursor.mW / 2, cursor.mY + cursor.mH / 2));
    EXPECT_EQ(mPlaced.front(), expected);
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(KnobFaderSlider, BarAndKnobPixels)
{
    struct SCase
    {
        const char* mAttributes;
        int mW;
        int mH;
        float mValue;
        juce::Rectangle<int> mFilled;
    };
    const SCase cases[] = {
        {R"(style="kVerticalBar" inner-width="0.5")", 40, 100, 0.5f, {10, 50, 20, 50}},
        {R"(style="kHorizontalBar" origin="0.5")", 100, 20, 0.25f, {25, 0, 25, 20}},
        // A knob without any image draws the origin-to-value bar.
        {"", 50, 100, 0.25f, {0, 75, 50, 25}},
    };
    for (const SCase& c : cases)
    {
        Slider* s = Build(
            "knob",
            std::string(R"(param="Level" alpha-hit-test="0" bg-color="FF202020" fg-color="FFE0A040" )") +
                c.mAttributes,
            c.mW, c.mH);
        ASSERT_NE(s, nullptr) << mWidgets.LastError();
        HostWrite(1, c.mValue);
        const juce::Image image = Ui::Render(*s);
        const juce::Colour accent(0xFFE0A040u);
        for (int y = 0; y < c.mH; ++y)
        {
            for (int x = 0; x < c.mW; ++x)
            {
                const bool inside = c.mFilled.contains(x, y);
                if (inside != Ui::Near(Ui::Pixel(image, x, y), accent))
                {
                    ADD_FAILURE() << c.mAttributes << " at " << x << "," << y << ": "
                                  << Ui::Hex(Ui::Pixel(image, x, y));
                    x = c.mW;
                    y = c.mH;
                }
            }
        }
        if (c.mW == 40)
        {
            // The background band of the bar, outside its inner width nothing.
            EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 12, 10), juce::Colour(0xFF202020u)));
            EXPECT_EQ(Ui::Pixel(image, 2, 10).getAlpha(), 0);
        }
    }
}

TEST_F(KnobFaderSlider, AlphaHitTestAndFaderHitTestCheck)
{
    const std::string folder = mWidgets.Files().Folder();
    for (int frame = 1; frame <= 2; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 10, 10, true);
        image.clear({0, 0, 5, 10}, juce::Colour::fromRGBA(255, 255, 255, 63));
        image.clear({5, 0, 5, 10}, juce::Colour::fromRGBA(255, 255, 255, 64));
        juce::File file(folder + "/hit_2" + std::to_string(frame) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    Slider* knob = Build("knob", R"(param="Level" image="hit_2.png")", 20, 20);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(knob->hitTest(4, 10));
    EXPECT_TRUE(knob->hitTest(15, 10));
    // A fader with one image and the alpha hit test on is told and switched off.
    Ui::Log().Clear();
    Slider* bar = Build("fader", R"(param="Level" style="kVerticalBar")", 20, 100);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Ui::Log().Contains("The Fader/Bar slider S with only one image should have the attribute "
                                   "alpha-hit-test to 0."));
    EXPECT_TRUE(bar->GetBoundsOnlyHitTest());
}

TEST_F(KnobFaderSlider, ResetTimerReturnsToTheDefault)
{
    Slider* knob = Build("knob", R"(param="Level" unbounded-drag="0" automatic-reset-ms="100")", 60, 120);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    Drag(*knob, {30, 100}, {{30, 0}}); // to 0.4 + ...
    const float released = Value(1);
    EXPECT_GT(released, 0.25f);
    EXPECT_TRUE(knob->GetResetTimer().isTimerRunning());
    EXPECT_EQ(knob->GetResetTimer().getTimerInterval(), 10);
    mModel.mWrites.clear();
    Ui::DriveTimer(knob->GetResetTimer(), 10);
    const std::vector<float> ticks = ValuesWritten(1);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_NEAR(ticks.front(), 0.25f + 0.9f * (released - 0.25f), 1e-5f);
    EXPECT_EQ(ticks.back(), 0.25f);
    EXPECT_FALSE(knob->GetResetTimer().isTimerRunning());
    EXPECT_EQ(mModel.CheckGestures(), "");

    // A reversed slider ends on the parameter's default too.
    Slider* reversed = Build(
        "knob", R"(param="Level" unbounded-drag="0" automatic-reset-ms="5" style-reverse="1")", 60, 120);
    ASSERT_NE(reversed, nullptr);
    Drag(*reversed, {30, 100}, {{30, 50}});
    EXPECT_EQ(reversed->GetResetTimer().getTimerInterval(), 5);
    Ui::DriveTimer(reversed->GetResetTimer(), 1);
    EXPECT_FLOAT_EQ(Value(1), 0.25f);

    // Without a duration nothing starts.
    Slider* plain = Build("knob", R"(param="Level" unbounded-drag="0")", 60, 120);
    ASSERT_NE(plain, nullptr);
    Drag(*plain, {30, 100}, {{30, 50}});
    EXPECT_FALSE(plain->GetResetTimer().isTimerRunning());
}

TEST_F(KnobFaderSlider, DoubleKnobShiftOrRightButtonEditsTheSecondParameter)
{
    auto* knob = dynamic_cast<DoubleSlider*>(
        Build("double_knob", R"(unbounded-drag="0" follow-mouse="1")", 60, 120,
              R"(<multiple_params param="Level"/><multiple_params param="Mode"/>)"));
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    ASSERT_EQ(knob->GetNbParams(), 2u);
    // Without Ctrl, follow-mouse has no effect: a full range takes 250 pixels.
    Drag(*knob, {30, 200}, {{30, 75}});
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    EXPECT_FLOAT_EQ(Value(3), 0.0f);
    // A Shift drag edits only the second parameter (a discrete one: its items).
    mModel.mWrites.clear();
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier |
                                   juce::ModifierKeys::leftButtonModifier);
    knob->mouseDown(Ui::MouseEventFor(*knob, {{30, 200}, shift}));
    EXPECT_EQ(knob->GetDiscreteCount(), 5);
    knob->mouseDrag(Ui::MouseEventFor(*knob, {{30, 75}, shift, 1, {30, 200}, true}));
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    EXPECT_FLOAT_EQ(knob->GetDisplayed(), 0.5f);
    knob->mouseUp(Ui::MouseEventFor(*knob, {{30, 75}, shift, 1, {30, 200}, true}));
    // The release shows the first parameter again and closes the gesture it opened.
    EXPECT_EQ(knob->GetDiscreteCount(), -1);
    EXPECT_FALSE(knob->IsEditGestureOpen());
    for (const Ui::SFakeWrite& write : mModel.mWrites)
    {
        EXPECT_EQ(write.mId, 3u);
    }
    EXPECT_EQ(mModel.CheckGestures(), "");

    // A right-button press tells the first parameter, then the second.
    mModel.mAssignmentSelections.clear();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    knob->mouseDown(Ui::MouseEventFor(*knob, {{30, 60}, right}));
    knob->mouseUp(Ui::MouseEventFor(*knob, {{30, 60}, right}));
    ASSERT_EQ(mModel.mAssignmentSelections.size(), 2u);
    EXPECT_EQ(mModel.mAssignmentSelections[0], (std::pair<uint32_t, bool>{1u, true}));
    EXPECT_EQ(mModel.mAssignmentSelections[1], (std::pair<uint32_t, bool>{3u, true}));

    // A double click resets both.
    HostWrite(1, 0.9f);
    HostWrite(3, 1.0f);
    mModel.Find(3)->mDefault = 0.25f;
    knob->mouseDoubleClick(Ui::MouseEventFor(*knob, {{30, 60}, Ui::LeftButton(), 2}));
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_FLOAT_EQ(Value(3), 0.25f);
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(KnobFaderSlider, AnswersTheSliderViewSeam)
{
    for (int frame = 1; frame <= 4; ++frame)
    {
        WriteImage(mWidgets.Files().Folder() + "/dial_4" + std::to_string(frame) + ".png", 10, 10,
                   juce::Colour::greyLevel(frame / 4.0f));
    }
    Slider* knob =
        Build("knob", R"(param="Mode" image="dial_4.png" style-reverse="1" alpha-hit-test="0")", 10, 10);
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    HostWrite(3, 0.25f);
    ISliderView* view = knob;
    EXPECT_EQ(&view->GetSliderComponent(), knob);
    EXPECT_EQ(view->GetFrameCount(), 4);
    // Item 1 of 5, reversed: 0.75.
    EXPECT_FLOAT_EQ(view->GetDisplayedValue(-1), 0.75f);
    EXPECT_FLOAT_EQ(view->GetSteppedParamValue(0), 0.75f);
    EXPECT_EQ(knob->GetCurrentFrame(), 4);
    // The stand-in draws the slider's own frame.
    FakeSlider fake(view);
    fake.CopySourceBounds();
    EXPECT_EQ(fake.getBounds(), knob->getBounds());
    EXPECT_FLOAT_EQ(fake.GetSourceValue(), 0.75f);
}

} // namespace

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class KnobFaderVariants : public KnobFaderSlider
{
protected:
    // Strips of 2 frames: normal ones 20 x 20 (colour a), hover ones 40 x 40 (colour b).
    void WriteStrips()
    {
        const std::string folder = mWidgets.Files().Folder();
        for (int frame = 1; frame <= 2; ++frame)
        {
            WriteImage(folder + "/round_2" + std::to_string(frame) + ".png", 20, 20,
                       juce::Colour(0xFF3070C0u));
            WriteImage(folder + "/round-hover_2" + std::to_string(frame) + ".png", 40, 40,
                       juce::Colour(0xFFC07030u));
        }
    }
};

TEST_F(KnobFaderVariants, HoverableKnobDrawsTheNormalFrameCentredAtHalfSize)
{
    WriteStrips();
    auto* knob = dynamic_cast<HoverableSlider*>(mWidgets.Build(
        R"(<hoverable_knob title="H" x="0" y="0" param="Level" image="round_2.png" hover-image="round-hover_2.png"
            alpha-hit-test="0"/>)",
        "H"));
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    // Sized from the wider hover frame.
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(0, 0, 40, 40));
    juce::Image image = Ui::Render(*knob);
    EXPECT_EQ(Ui::InkBounds(image), juce::Rectangle<int>(10, 10, 20, 20));
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 20, 20), juce::Colour(0xFF3070C0u)));
    knob->mouseEnter(Ui::MouseEventAt(*knob, 20, 20));
    EXPECT_EQ(knob->GetCurrentImageName(), "hover-image");
    image = Ui::Render(*knob);
    EXPECT_EQ(Ui::InkBounds(image), juce::Rectangle<int>(0, 0, 40, 40));
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 2, 2), juce::Colour(0xFFC07030u)));
    knob->mouseExit(Ui::MouseEventAt(*knob, 20, 20));
    EXPECT_EQ(knob->GetCurrentImageName(), "image");
    // The corners do not react, the centre does.
    EXPECT_FALSE(knob->hitTest(1, 1));
    EXPECT_TRUE(knob->hitTest(20, 20));
    EXPECT_TRUE(knob->hitTest(20, 1));

    struct SCase
    {
        const char* mAttributes;
        float mFactor;
        const char* mError;
    };
    const SCase cases[] = {
        {R"(hover-image="round-hover_2.png" hit-radius="0")", 1.0f, nullptr},
        {R"(hover-image="round-hover_2.png" hit-radius="-2")", 1.0f, nullptr},
        {R"(hover-image="round-hover_2.png" hit-radius="0.5")", 0.5f, nullptr},
        // A hover strip that cannot be loaded is no error.
        {R"(hover-image="nothing_2.png")", 1.0f, nullptr},
        {"", 1.0f, "Attribute (hover-image) required not defined"},
    };
    for (const SCase& c : cases)
    {
        auto* built = dynamic_cast<HoverableSlider*>(mWidgets.Build(
            std::string(
                R"(<hoverable_knob title="H" x="0" y="0" w="40" h="40" param="Level" image="round_2.png" )") +
                c.mAttributes + "/>",
            "H"));
        if (c.mError != nullptr)
        {
            EXPECT_EQ(built, nullptr);
            EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos) << mWidgets.LastError();
            continue;
        }
        ASSERT_NE(built, nullptr) << c.mAttributes << ": " << mWidgets.LastError();
        EXPECT_FLOAT_EQ(built->GetHitRadiusFactor(), c.mFactor) << c.mAttributes;
    }
}

TEST_F(KnobFaderVariants, TogglableSliderPressesItsButtonAndDragsInOneGesture)
{
    const auto button = [](bool trigOnDown)
    {
        auto b = std::make_unique<Button>("Power", true);
        b->SetClickOnMouseDown(trigOnDown);
        b->setSize(48, 48);
        return b;
    };
    Slider::SSliderAttribute attributes;
    attributes.mUnboundedDrag = false;
    try
    {
        SliderTogglable bad("T", attributes, &mModel, 1, nullptr);
        ADD_FAILURE() << "built without a button";
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Button cannot be null"), std::string::npos) << error.what();
    }
    try
    {
        SliderTogglable bad("T", attributes, &mModel, 1, button(false));
        ADD_FAILURE() << "built with a button that waits for the release";
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("Button should be triggered on mouse down for the slidertogglable"),
                  std::string::npos)
            << error.what();
    }

    SliderTogglable slider("T", attributes, &mModel, 1, button(true));
    EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(0, 0, 48, 48));
    Button& power = slider.GetButton();
    EXPECT_TRUE(power.isVisible());
    // Pressing the button turns the slider on; the drag moves its value in the same gesture.
    power.mouseDown(Ui::MouseEventFor(power, {{24, 40}, Ui::LeftButton()}));
    EXPECT_TRUE(power.GetToggleState());
    EXPECT_FALSE(power.isVisible());
    power.mouseDrag(Ui::MouseEventFor(power, {{24, 15}, Ui::LeftButton(), 1, {24, 40}, true}));
    EXPECT_NEAR(Value(1), 0.1f, 1e-5f);
    power.mouseUp(Ui::MouseEventFor(power, {{24, 15}, Ui::LeftButton(), 1, {24, 40}, true}));
    EXPECT_FALSE(slider.IsEditGestureOpen());
    EXPECT_TRUE(power.GetToggleState());
    // A click on the active slider without a drag shows the button again.
    slider.mouseDown(Ui::MouseEventFor(slider, {{24, 24}, Ui::LeftButton()}));
    slider.mouseUp(Ui::MouseEventFor(slider, {{24, 24}, Ui::LeftButton()}));
    EXPECT_FALSE(power.GetToggleState());
    EXPECT_TRUE(power.isVisible());
    EXPECT_EQ(mModel.CheckGestures(), "");
}

} // namespace

namespace
{

// The three flags the click-and-drag selector sets on a slider.
TEST_F(KnobFaderSlider, SelectorFlagsSuspendDragJumpAndReleaseHandling)
{
    WriteImage(mWidgets.Files().Folder() + "/cursor.png", 20, 10, juce::Colours::white);
    Slider* fader = Build("fader",
                          R"(param="Level" style="kVerticalFader" image="cursor.png" fader-cursor-size="20"
                             alpha-hit-test="0")",
                          40, 200);
    ASSERT_NE(fader, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(fader->IsOwnDragSuspended());
    EXPECT_TRUE(fader->GetFaderPress());
    EXPECT_TRUE(fader->GetReleaseHandling());
    Ui::RecordingListener listener("L");
    fader->AddListener(&listener);
    HostWrite(1, 0.5f);

    // Own drag suspended: the listeners hear the drag, nothing is written by it.
    fader->SetOwnDragSuspended(true);
    Drag(*fader, {20, 95}, {{20, 40}});
    EXPECT_TRUE(ValuesWritten(1).empty());
    EXPECT_TRUE(std::any_of(listener.mEvents.begin(), listener.mEvents.end(),
                            [](const std::string& e) { return e.find("Drag") != std::string::npos; }));
    fader->SetOwnDragSuspended(false);

    // Without the fader press a press off the cursor does not jump.
    fader->SetFaderPress(false);
    Drag(*fader, {20, 180}, {});
    EXPECT_TRUE(ValuesWritten(1).empty());
    fader->SetFaderPress(true);

    // Without release handling: no two-step toggle, no pointer placement; the gesture still closes.
    auto steps = Ui::SlotOf<void(int)>(*fader, "SetNbDiscretizationSteps");
    ASSERT_TRUE(steps);
    steps(2);
    fader->SetReleaseHandling(false);
    Drag(*fader, {20, 95}, {});
    EXPECT_TRUE(ValuesWritten(1).empty());
    fader->SetReleaseHandling(true);
    steps(-1);
    mPlaced.clear();
    fader->SetReleaseHandling(false);
    Drag(*fader, {20, 95}, {{20, 70}});
    EXPECT_TRUE(mPlaced.empty());
    EXPECT_FALSE(fader->IsEditGestureOpen());
    EXPECT_EQ(mModel.CheckGestures(), "");
    fader->RemoveListener(&listener);
}

} // namespace
