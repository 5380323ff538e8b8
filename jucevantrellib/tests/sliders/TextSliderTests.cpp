/*
 * Checks how a TextSlider turns a parameter value into text and typed text back into a value, and
 * how it moves between idle, armed and typing. The fixture fills a fake model with four parameters
 * and builds each slider from a textslider element through CreateSlider. A write to the model is
 * passed on to the bound views, so a test can write a value and read the slider's text straight
 * away. Tests that depend on keyboard focus or on presses outside the slider have to Show it
 * first, which puts it on the desktop and runs the dispatch loop.
 */
#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"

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
using Vantrel::MappingTools::Mapping;

// These ids belong to this file alone: kMode is 3 here but 2 in the shared slider fixture.
constexpr uint32_t kLevel = 1;
constexpr uint32_t kSwitch = 2;
constexpr uint32_t kMode = 3;
constexpr uint32_t kList = 4;
const juce::Colour kInk(0xFFE8C060u);

class TextSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SFakeParam& level = mModel.Add(kLevel, "Level");
        level.mUnit = "Hz";
        // No expected string contains this text, so the "2.50 Hz" case would fail if the slider
        // showed it in place of its own mapped number.
        level.mValueText = "unused";
        // Switch has a unit so that the text-for-value cases can show it being left out: they set
        // display-unit to 1 and still expect plain "Off" and "On".
        mModel.Add(kSwitch, "Switch", {"off", "on"}).mUnit = "dB";
        mModel.Add(kMode, "Mode", {"a", "b", "c", "d"}).mUnit = "st";
        mModel.Add(kList, "List", {"1", "2", "4", "8"});
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }
    // Handles messages that are still queued while the model and the builder exist, since the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override { RunDispatchLoop(1); }

    std::unique_ptr<TextSlider> Make(const std::string& attributes, const std::string& param = "Level",
                                     int w = 60, int h = 20)
    {
        // The title is fixed to S because the expected error message names the slider by it. The
        // literal already ends in a space, so callers pass their attributes without a leading one.
        const std::string xml = R"(<textslider title="S" param=")" + param + R"(" )" + attributes + "/>";
        std::unique_ptr<ISlider> slider =
            mWidgets.Create<ISlider>(xml, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return CreateSlider(node, name, nullptr, shared); });
        slider->setSize(w, h);
        // The common attributes are the builder's; the ink as it would set it.
        slider->SetTextColour(kInk);
        slider->UpdateAfterChildrenLoading();
        // The cast comes before the release, so that the same object passes from the base class
        // pointer to a TextSlider pointer and keeps a single owner.
        auto* text = dynamic_cast<TextSlider*>(slider.get());
        EXPECT_NE(text, nullptr);
        slider.release();
        return std::unique_ptr<TextSlider>(text);
    }

    std::string Error(const std::string& attributes, const std::string& param = "Level")
    {
        try
        {
            Make(attributes, param);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    // On the desktop, so that focus and the desktop's mouse events are real.
    static void Show(juce::Component& c, int x = 100)
    {
        c.setTopLeftPosition(x, 100);
        c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        c.setVisible(true);
        RunDispatchLoop(20);
    }

    // A complete click: down and up at the same point, with the last field false in both events
    // because nothing was dragged.
    static void Press(TextSlider& s)
    {
        s.mouseDown(MouseEventFor(s, {{10.0f, 10.0f}, LeftButton(), 1, {10.0f, 10.0f}, false}));
        s.mouseUp(MouseEventFor(s, {{10.0f, 10.0f}, juce::ModifierKeys(), 1, {10.0f, 10.0f}, false}));
    }
    // A press through the window system, seen by the desktop's listeners.
    static void PressThroughPeer(juce::Component& c)
    {
        // The peer exists only once the component is on the desktop, so Show has to come first.
        // The fatal assertion leaves this helper only; the calling test carries on.
        juce::ComponentPeer* peer = c.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {3.0f, 3.0f},
                               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, now);
        // The release follows 10 milliseconds after the press and carries no button, which
        // completes the click.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {3.0f, 3.0f},
                               juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, now + 10);
    }
    // A key as it reaches the focused component.
    static bool Key(juce::Component& c, int code, juce::juce_wchar character = 0)
    {
        // Calls the handler directly, so the caller chooses the component that would have the
        // focus. The loop then runs so that follow-up messages are handled before the test looks
        // at the state.
        const bool used = c.keyPressed(juce::KeyPress(code, 0, character));
        RunDispatchLoop(5);
        return used;
    }
    static bool Type(TextSlider& s, const std::string& text)
    {
        bool used = true;
        for (const char c : text)
        {
            // The target is chosen anew for each character: the first digit goes to the armed
            // slider and opens the editor, and the following ones belong to the editor.
            juce::Component* target = s.mTyping ? static_cast<juce::Component*>(s.GetEditor()) : &s;
            // Key stands to the left of the && so that every character is still sent after an
            // earlier one was refused.
            used = Key(*target, c, static_cast<juce::juce_wchar>(c)) && used;
        }
        return used;
    }

    float Value(uint32_t id) { return mModel.Find(id)->mValue; }

    FakeParamModel mModel;
    WidgetBuilder mWidgets{mModel};
};

TEST_F(TextSliderTest, TextsForValuesItemNamesUnitsAndPlainNumbers)
{
    struct SCase
    {
        const char* mLabel;
        std::string mAttributes;
        std::string mParam;
        float mValue;
        std::string mText;
    };
    const std::string offOn = R"(text-for-value="0;Off" text-for-value="1;On" display-unit="1")";
    // Mode has four items, so 2/3 is index 2, "c", and 1/3 is index 1, "b". Level at 0.25 on a
    // range of 0 to 10 gives 2.50, and as a plain number with one decimal it rounds to 0.3.
    const SCase cases[] = {
        {"text for 0", offOn, "Switch", 0.0f, "Off"},
        {"text for 1", offOn, "Switch", 1.0f, "On"},
        {"reverse swaps the ends", offOn + R"( reverse="1")", "Switch", 0.0f, "On"},
        {"an expression as key, text after the first semicolon", R"(text-for-value="1/2;half;way")", "Level",
         0.5f, "half;way"},
        {"a later equal key wins", R"(text-for-value="0;a" text-for-value="0.0;b")", "Level", 0.0f, "b"},
        {"item name with its unit", R"(display-unit="1")", "Mode", 2.0f / 3.0f, "c st"},
        {"item name", "", "Mode", 1.0f / 3.0f, "b"},
        {"value text with unit", R"(display-unit="1" mapping-min="0" mapping-max="10")", "Level", 0.25f,
         "2.50 Hz"},
        {"plain number", R"(display-mapping="0")", "Level", 0.25f, "0.250"},
        {"unit ignored without display mapping",
         R"(display-mapping="0" display-unit="1" precision-displayed="1")", "Level", 0.25f, "0.3"},
    };
    for (const SCase& c : cases)
    {
        auto slider = Make(c.mAttributes, c.mParam);
        // Written after the slider was built, so the text has to follow a change and not just the
        // value found at loading.
        mModel.Write(mModel.IdOf(c.mParam), c.mValue);
        EXPECT_EQ(slider->GetText(), c.mText) << c.mLabel;
    }
    auto plain = Make(R"(display-mapping="0" display-unit="1")");
    EXPECT_FALSE(plain->mDisplayUnit);
    // The slot switches the display at once.
    mModel.Write(kLevel, 0.5f);
    SlotOf<void(int)>(*plain, "DisplayMapping")(1);
    // Compared with the slider's own value string, because only the choice of source is under test
    // here, not its format.
    EXPECT_EQ(plain->GetText(), plain->GetParamValueString(kLevel));
    SlotOf<void(int)>(*plain, "DisplayMapping")(0);
    EXPECT_EQ(plain->GetText(), "0.500");

    EXPECT_NE(Error(R"(text-for-value="0.5")")
                  .find("text-for-value attribute malformed in S. Should be "
                        "'value_in_float;text'."),
              std::string::npos);
    EXPECT_NE(Error(R"(text-for-value="")").find("attribute malformed"), std::string::npos);
    // Only the fact that a CException is thrown is checked; the wording of its message is left
    // open.
    EXPECT_NE(Error(R"(display-mapping="yes")"), "no error");
}

TEST_F(TextSliderTest, ACommitSearchesTheItemsOrMapsTheNumber)
{
    struct SCase
    {
        std::vector<std::string> mItems;
        const char* mTyped;
        float mWritten;
        bool mCommitted;
    };
    // In sorted lists the first item that reaches or passes the number wins: 3 gives "4" at index
    // 2 when rising and "2" at index 2 when falling, both 2/3. Numbers beyond the ends take the
    // end item. An unsorted list accepts exact matches only, so 2 is found and 3 is refused. With
    // names that are not numbers the typed number is the index, limited to the list: 7 becomes
    // index 3, which is 1.0.
    const SCase cases[] = {
        {{"1", "2", "4", "8"}, "3", 2.0f / 3.0f, true},
        {{"1", "2", "4", "8"}, "9", 1.0f, true},
        {{"1", "2", "4", "8"}, "-5", 0.0f, true},
        {{"8", "4", "2", "1"}, "3", 2.0f / 3.0f, true},
        {{"8", "4", "2", "1"}, "0", 1.0f, true},
        {{"1", "4", "2"}, "2", 1.0f, true},
        {{"1", "4", "2"}, "3", -1.0f, false},
        {{"one", "two", "three", "four"}, "1", 1.0f / 3.0f, true},
        {{"one", "two", "three", "four"}, "7", 1.0f, true},
        {{"one", "two", "three", "four"}, "-1", 0.0f, true},
    };
    for (const SCase& c : cases)
    {
        // List is added again under its id before the slider is made, so that the slider binds
        // these items. The value -1 lies outside 0 to 1 and therefore shows whether a commit wrote
        // anything.
        mModel.Add(kList, "List", c.mItems).mValue = -1.0f;
        auto slider = Make("", "List");
        slider->GetEditor()->setText(c.mTyped, false);
        EXPECT_EQ(slider->Commit(), c.mCommitted) << c.mItems[0] << " " << c.mTyped;
        if (c.mCommitted)
        {
            EXPECT_NEAR(Value(kList), c.mWritten, 1e-6f) << c.mItems[0] << " " << c.mTyped;
        }
        else
        {
            // A refused commit leaves both the parameter and the typed text as they were.
            EXPECT_EQ(Value(kList), -1.0f);
            EXPECT_EQ(slider->GetEditor()->getText(), c.mTyped);
        }
    }
    // A continuous parameter goes through the slider's mapping.
    auto hertz = Make(R"(mapping-min="20" mapping-max="20000")");
    // The middle of 20 to 20000 is 10010, hence 0.5. 20010 lies above the range and is held at 1,
    // while text without a number ends at the lower end.
    for (const auto& [typed, written] :
         {std::pair<const char*, float>{"20010", 1.0f}, {"-", 0.0f}, {"", 0.0f}, {"10010", 0.5f}})
    {
        // Starts each round from a value that none of the cases expects, so a commit that wrote
        // nothing would be noticed.
        mModel.Write(kLevel, 0.3f);
        hertz->GetEditor()->setText(typed, false);
        EXPECT_TRUE(hertz->Commit()) << typed;
        EXPECT_NEAR(Value(kLevel), written, 1e-4f) << typed;
    }
}

TEST_F(TextSliderTest, PressArmsTypingOpensTheEditorAndReturnCommits)
{
    // The model's mapping and the slider's attributes describe the same range. 450 is halfway
    // between 400 and 500, so the commit writes 0.5 and the text comes back with one decimal as
    // 450.0.
    mModel.Add(kLevel, "Level").mMapping = std::make_shared<Mapping>("linear", 1, 400.0f, 500.0f);
    auto slider = Make(R"(mapping-min="400" mapping-max="500" border="0")", "Level", 80, 24);
    Show(*slider);
    // Taken before the press, to show that the marks found later come from arming.
    const juce::Image idle = Render(*slider);
    EXPECT_FALSE(Near(Pixel(idle, 0, 1), kInk, 40)) << Hex(Pixel(idle, 0, 1));

    // idle -> armed: the corner marks appear.
    Press(*slider);
    EXPECT_TRUE(slider->mArmed);
    EXPECT_FALSE(slider->mTyping);
    EXPECT_TRUE(slider->hasKeyboardFocus(true));
    const juce::Image armed = Render(*slider);
    for (const auto& [x, y] : {std::pair<int, int>{0, 1}, {1, 0}, {79, 1}, {0, 22}})
    {
        // Half a pixel of a one-pixel stroke on the edge.
        const juce::Colour mark = Pixel(armed, x, y);
        EXPECT_GT(mark.getAlpha(), 80) << x << "," << y << " " << Hex(mark);
        // The partly covered pixel is made opaque first, so that the comparison concerns its
        // colour and not its coverage.
        EXPECT_TRUE(Near(mark.withAlpha(static_cast<uint8_t>(255)), kInk, 12))
            << x << "," << y << " " << Hex(mark);
    }
    // Return before any digit keeps it armed; a letter disarms and is not consumed.
    Key(*slider, juce::KeyPress::returnKey);
    EXPECT_TRUE(slider->mArmed);
    EXPECT_FALSE(Key(*slider, 'x', 'x'));
    EXPECT_FALSE(slider->mArmed);
    // Escape ends editing.
    Press(*slider);
    Key(*slider, juce::KeyPress::escapeKey);
    EXPECT_FALSE(slider->mArmed);

    // armed -> typing: the editor covers the text box; at most six characters.
    Press(*slider);
    Type(*slider, "4");
    EXPECT_TRUE(slider->mTyping);
    EXPECT_TRUE(slider->GetEditor()->isVisible());
    EXPECT_FALSE(slider->GetTextDisplayed());
    // Together with the first "4" this makes eight characters, of which six may stay.
    Type(*slider, "5000000");
    EXPECT_EQ(slider->GetEditor()->getText().length(), 6);
    // Replaces the text without a change message, so the commit below starts from a known entry.
    slider->GetEditor()->setText("450", false);
    // A press on the slider while armed keeps what was typed.
    Press(*slider);
    EXPECT_EQ(slider->GetEditor()->getText(), "450");
    // Sent to the editor and not to the slider, since the editor receives the keys while typing.
    Key(*slider->GetEditor(), juce::KeyPress::returnKey);
    EXPECT_FALSE(slider->mArmed);
    EXPECT_FALSE(slider->mTyping);
    EXPECT_FALSE(slider->GetEditor()->isVisible());
    EXPECT_TRUE(slider->GetTextDisplayed());
    EXPECT_NEAR(Value(kLevel), 0.5f, 1e-6f);
    EXPECT_EQ(slider->GetText(), "450.0");
    EXPECT_EQ(mModel.CheckGestures(false), "");
}

TEST_F(TextSliderTest, APressElsewhereEndsEditingAndADestroyedSliderHearsNothing)
{
    auto slider = Make("");
    Show(*slider);
    SmartComponent other("Other");
    other.setSize(30, 30);
    // Placed at 300, clear of the slider, which covers 100 to 160, so the two windows do not
    // overlap.
    Show(other, 300);

    Press(*slider);
    ASSERT_TRUE(slider->mArmed);
    // A press on the editor is not "elsewhere".
    Type(*slider, "1");
    ASSERT_TRUE(slider->mTyping);
    slider->GetEditor()->mouseDown(MouseEventFor(*slider->GetEditor(), {{2.0f, 2.0f}, LeftButton()}));
    EXPECT_TRUE(slider->mArmed);
    // Goes through the peer because a direct mouseDown on the other component would not pass the
    // desktop's listeners, which is how the slider learns of it.
    PressThroughPeer(other);
    EXPECT_FALSE(slider->mArmed);
    EXPECT_FALSE(slider->mTyping);

    // Destroyed while armed: the desktop's next press must not reach it.
    Press(*slider);
    ASSERT_TRUE(slider->mArmed);
    slider.reset();
    PressThroughPeer(other);
    // Getting this far without a crash is the whole check.
    SUCCEED();
}

TEST_F(TextSliderTest, BarAndMarkerHooksAndAReferenceHeightOfZero)
{
    // A span-height of 0.25 on a height of 40 gives the bar its 10 pixels, rows 30 to 39. The
    // half-thickness part covers rows 35 to 39, which is why it is probed at row 37, and row 28
    // must stay empty.
    auto slider = Make(R"(value-marker="1" span-height="0.25" display-mapping="0")", "Level", 100, 40);
    juce::Image image = BlankImage(100, 40);
    {
        // The context has its own scope so that drawing is finished before the pixels are read.
        juce::Graphics g(image);
        slider->DrawValueArc(g, juce::Colours::red, juce::Colour(0x00FFFFFFu), 0.0f, 0.5f, true);
        slider->DrawValueMarker(g, juce::Colours::white, juce::Colour(0x00FFFFFFu), 0.25f, -1);
    }
    // cx 50, w = 49 x 0.5: the bar runs right along the bottom, 10 pixels thick.
    EXPECT_TRUE(Near(Pixel(image, 60, 35), juce::Colours::red, 4)) << Hex(Pixel(image, 60, 35));
    EXPECT_EQ(Pixel(image, 40, 28).getAlpha(), 0);
    // The two-sided half-thickness bar on the left.
    EXPECT_TRUE(Near(Pixel(image, 40, 37), juce::Colours::red, 4)) << Hex(Pixel(image, 40, 37));
    // The marker text in the lower half only.
    EXPECT_TRUE(InkBounds(image.getClippedImage({0, 0, 100, 20})).isEmpty());
    const juce::Rectangle<int> ink = InkBounds(image.getClippedImage({0, 20, 100, 14}));
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_EQ(slider->GetTextHeight(), 20);

    // Never laid out: the "value" release placement and every scale divide
    // by at least one pixel.
    auto tiny = Make(R"(drag-release-pos="value")", "Level", 0, 0);
    EXPECT_EQ(tiny->mReferenceHeight, 0);
    EXPECT_TRUE(std::isfinite(tiny->HeightScale()));
    // The size arrives only after loading finished with a reference height of 0, so the gesture
    // runs on a slider that has an area but was loaded without one.
    tiny->setSize(30, 10);
    tiny->mouseDown(MouseEventFor(*tiny, {{5.0f, 5.0f}, LeftButton()}));
    tiny->mouseDrag(MouseEventFor(*tiny, {{5.0f, 2.0f}, LeftButton(), 1, {5.0f, 5.0f}, true}));
    tiny->mouseUp(MouseEventFor(*tiny, {{5.0f, 2.0f}, juce::ModifierKeys(), 1, {5.0f, 5.0f}, true}));
    // A division by zero in the drag or the release would leave an infinity or a NaN in the
    // parameter, and this rules out both.
    EXPECT_TRUE(std::isfinite(Value(kLevel)));
}

} // namespace
