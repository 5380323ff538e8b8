// The five-handle envelope editor over the fake parameter model: refused
// descriptions, the handle a press takes, gestures around the writes, the
// mode's other end time, the locked last level, fine precision and the picture.
#include "widgets/EnvelopeEditor.h"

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
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

constexpr int kWidth = 430;
constexpr int kHeight = 107;
// level0, t1, level1, t2, level2, t3, level3, t4, level4, other t4, mode.
const float kValues[] = {0.0f, 0.5f, 1.0f, 0.25f, 0.6f, 1.0f, 0.4f, 0.75f, 0.0f, 0.1f, 0.0f};

struct EnvelopeFixture
{
    FakeParamModel model;
    WidgetBuilder widgets{model};

    EnvelopeFixture()
    {
        for (uint32_t i = 0; i < 11; ++i)
        {
            model.Add(400 + i, "Env" + std::to_string(i), {}, kValues[i]);
        }
    }

    static std::string Xml(const std::string& attributes, int params = 11)
    {
        std::string xml = R"(<envelopeeditor title="E" line-color="FFF0B040" )" + attributes + ">";
        for (int i = 0; i < params; ++i)
        {
            xml += R"(<multiple_params param="Env)" + std::to_string(i) + R"("/>)";
        }
        return xml + "</envelopeeditor>";
    }

    std::unique_ptr<EnvelopeEditor> Make(const std::string& attributes = "")
    {
        auto editor = widgets.Create<EnvelopeEditor>(Xml(attributes), "E", &EnvelopeEditor::Create);
        editor->setSize(kWidth, kHeight);
        editor->LayoutChildren();
        return editor;
    }

    float Value(uint32_t index) { return model.Find(400 + index)->mValue; }
};

juce::MouseEvent At(EnvelopeEditor& editor, juce::Point<int> p, juce::ModifierKeys mods = LeftButton())
{
    return MouseEventFor(editor, {p.toFloat(), mods});
}

} // namespace

TEST(EnvelopeEditor, RefusesShortListsAndZeroPrecisions)
{
    struct SCase
    {
        std::string mAttributes;
        int mParams;
        std::string mMessage;
    };
    const SCase cases[] = {
        {"", 10, "E: expected at least 11 parameters"},
        {R"(mouse-precision="0")", 11, "E: mouse-precision must not be 0"},
        {R"(mouse-precision-finetune="abc")", 11, "E: mouse-precision must not be 0"},
        {R"(y5-locked="yes")", 11, ""},
    };
    for (const SCase& c : cases)
    {
        EnvelopeFixture f;
        try
        {
            f.widgets.Create<EnvelopeEditor>(EnvelopeFixture::Xml(c.mAttributes, c.mParams), "E",
                                             &EnvelopeEditor::Create);
            ADD_FAILURE() << c.mAttributes << " was accepted";
        }
        catch (const Vantrel::CException& e)
        {
            if (!c.mMessage.empty())
            {
                EXPECT_NE(std::string(e.what()).find(c.mMessage), std::string::npos) << e.what();
            }
        }
    }
}

TEST(EnvelopeEditor, DragsTakeTheNearestHandleInsideGestures)
{
    EnvelopeFixture f;
    auto editor = f.Make();
    // A press far from every handle starts nothing.
    editor->mouseDown(At(*editor, {kWidth - 20, kHeight / 2}));
    EXPECT_EQ(editor->GetDraggedHandle(), -1);
    editor->mouseUp(At(*editor, {kWidth - 20, kHeight / 2}));
    EXPECT_TRUE(f.model.mWrites.empty());

    // Handle 3 follows the mouse (precision -1): time and level written.
    const juce::Point<int> h3 = editor->GetHandleCentre(3);
    editor->mouseDown(At(*editor, h3));
    ASSERT_EQ(editor->GetDraggedHandle(), 3);
    editor->mouseDrag(At(*editor, h3 + juce::Point<int>(40, 20)));
    EXPECT_NEAR(f.Value(3), 0.25f + 40.0f * 4.29f / kWidth, 1e-4f);
    EXPECT_NEAR(f.Value(4), 0.6f - 20.0f * 1.06f / kHeight, 1e-4f);
    // Beyond the widget every value is clamped.
    editor->mouseDrag(At(*editor, {kWidth * 3, -kHeight * 3}));
    EXPECT_EQ(f.Value(3), 1.0f);
    EXPECT_EQ(f.Value(4), 1.0f);
    editor->mouseUp(At(*editor, {kWidth * 3, -kHeight * 3}));
    EXPECT_EQ(editor->GetDraggedHandle(), -1);
    EXPECT_EQ(f.model.CheckGestures(), "");
    for (const auto& write : f.model.mWrites)
    {
        if (write.mGesture == EFakeGesture::kNone)
        {
            EXPECT_TRUE(write.mId == 403 || write.mId == 404) << write.mId;
            EXPECT_FALSE(write.mNotify);
        }
    }

    // The right button, or Ctrl, at the press: a fifth of the speed for the gesture.
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)})
    {
        f.model.Write(402, 0.5f);
        editor->UpdateViewFromModel(402);
        const juce::Point<int> h2 = editor->GetHandleCentre(2);
        editor->mouseDown(At(*editor, h2, mods));
        ASSERT_EQ(editor->GetDraggedHandle(), 2);
        EXPECT_EQ(editor->GetCurrentPrecision(), -5);
        editor->mouseDrag(At(*editor, h2 + juce::Point<int>(0, -50), LeftButton()));
        EXPECT_NEAR(f.Value(2), 0.5f + 50.0f * 1.06f / kHeight / 5.0f, 0.01f);
        editor->mouseUp(At(*editor, h2));
    }
}

TEST(EnvelopeEditor, TheModeAndTheLockedLastLevel)
{
    EnvelopeFixture f;
    auto editor = f.Make(R"(y5-locked="1")");
    EXPECT_FLOAT_EQ(editor->GetEnvelope().mTimes[3], 0.75f);
    // A non-zero mode shows the other end time; a drag still writes index 7.
    f.model.Write(410, 1.0f);
    editor->UpdateViewFromModel(410);
    EXPECT_EQ(editor->GetMode(), 1);
    EXPECT_FLOAT_EQ(editor->GetEnvelope().mTimes[3], 0.1f);
    const juce::Point<int> h5 = editor->GetHandleCentre(5);
    editor->mouseDown(At(*editor, h5));
    ASSERT_EQ(editor->GetDraggedHandle(), 5);
    editor->mouseDrag(At(*editor, h5 + juce::Point<int>(30, -40)));
    EXPECT_NEAR(f.Value(7), 0.1f + 30.0f * 4.29f / kWidth, 1e-4f);
    EXPECT_EQ(f.Value(8), 0.0f); // locked level
    EXPECT_EQ(f.Value(9), 0.1f);
    EXPECT_EQ(editor->GetHandleCentre(5), h5); // shown from index 9: it does not move
    editor->mouseUp(At(*editor, h5));
}

TEST(EnvelopeEditor, PaintsTheOutlineAreaAndHandles)
{
    EnvelopeFixture f;
    auto editor = f.Make();
    const juce::Image image = Render(*editor);
    // The area under the peak (handle 2) is tinted; above the outline nothing.
    const juce::Point<int> h2 = editor->GetHandleCentre(2);
    EXPECT_GT(Pixel(image, h2.x, h2.y + 20).getAlpha(), 0);
    EXPECT_EQ(Pixel(image, kWidth - 10, 10).getAlpha(), 0);
    // A handle: outline and half-opaque fill at its centre.
    EXPECT_GT(Pixel(image, h2.x, h2.y).getAlpha(), 100) << Hex(Pixel(image, h2.x, h2.y));
    EXPECT_TRUE(SaveOnDarkPanel(*editor, "envelope_editor.png"));
}
