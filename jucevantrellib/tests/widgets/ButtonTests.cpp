/*
 * Checks the toggle button by calling its slots, mouse handlers, hit test and layout directly,
 * then comparing state, signals, listener events and rendered pixels with expected values. Buttons
 * are either made on the stack, with their slots looked up by name, or built from XML through the
 * fixture's WidgetBuilder, which brings in attributes, images and icon fonts. Emitted signals
 * gather in one list on the fixture, so their order can be compared and the list has to be cleared
 * between actions. The fade-out helper is ticked by hand, so that test needs no real time to pass.
 */
#include "jucevantrellib/widgets/Button.h"

#include "style/AFont.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { Ui::UseUiResources(); }

    // Records the five state signals in order.
    void Record(Button& button)
    {
        for (const char* name : {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleStatus"})
        {
            auto* signal = Ui::SignalOf<void(int)>(button, name);
            ASSERT_NE(signal, nullptr) << name;
            // Capturing the bare name pointer is enough, because it points at a string literal
            // that outlives the loop. Capturing this means the button must not emit once the
            // fixture is gone.
            signal->connect([this, name](int v)
                            { mSignals.push_back(std::string(name) + " " + std::to_string(v)); });
        }
        for (const char* name : {"ToggleOn", "ToggleOff"})
        {
            auto* signal = Ui::SignalOf<void()>(button, name);
            ASSERT_NE(signal, nullptr) << name;
            signal->connect([this, name] { mSignals.emplace_back(name); });
        }
    }

    // Has to stay above mWidgets, whose initializer takes a reference to it: members are
    // constructed in declaration order and destroyed in reverse.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    std::vector<std::string> mSignals;
};

TEST_F(ButtonTest, SlotsTable)
{
    // Every ordered comparison with NaN is false, so a "greater than the middle" test leaves the
    // button off for it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* slot;
        std::function<void(Button&)> call;
        bool on;
    };
    // These factories return a call that looks the slot up by name on whichever button it is
    // given, so the table can be filled before a button exists.
    const auto voidSlot = [](const char* name)
    { return [name](Button& b) { Ui::SlotOf<void()>(b, name)(); }; };
    const auto intSlot = [](const char* name, int v)
    { return [name, v](Button& b) { Ui::SlotOf<void(int)>(b, name)(v); }; };
    const auto doubleSlot = [](double v)
    { return [v](Button& b) { Ui::SlotOf<void(double)>(b, "ChangeToggleStateBasedOnMiddle")(v); }; };
    // A new button starts off, which is why InverseToggleState lands on. An int slot takes a
    // nonzero value as on, here 3. The middle slot needs a value strictly above one half: 0.5
    // stays off and 0.5000001 switches on.
    const Case cases[] = {
        {"SwitchOn", voidSlot("SwitchOn"), true},
        {"SwitchOff", voidSlot("SwitchOff"), false},
        {"InverseToggleState", voidSlot("InverseToggleState"), true},
        {"ChangeToggleState 3", intSlot("ChangeToggleState", 3), true},
        {"ChangeToggleState 0", intSlot("ChangeToggleState", 0), false},
        {"middle 0.5", doubleSlot(0.5), false},
        {"middle 0.5000001", doubleSlot(0.5000001), true},
        {"middle NaN", doubleSlot(nan), false},
    };
    for (const Case& c : cases)
    {
        // A fresh button per case keeps one slot's result from becoming the next one's starting
        // state.
        Button button("B");
        button.setSize(40, 20);
        c.call(button);
        EXPECT_EQ(button.GetToggleState(), c.on) << c.slot;
    }

    // Texts: the inactive text shows while off, the active one waits for on.
    Button button("B");
    button.setSize(80, 20);
    button.SetText("Off");
    button.UpdateAfterChildrenLoading();
    const auto text = [&](const char* name, const std::string& value)
    { Ui::SlotOf<void(const std::string&)>(button, name)(value); };
    // Setting the text of the state that is not current must only store it. "Lit" appears after
    // SwitchOn, and "Dark" waits in the same way until SwitchOff.
    text("SetTextActive", "Lit");
    EXPECT_EQ(button.GetText(), "Off");
    Ui::SlotOf<void()>(button, "SwitchOn")();
    EXPECT_EQ(button.GetText(), "Lit");
    text("SetTextInactive", "Dark");
    EXPECT_EQ(button.GetText(), "Lit");
    Ui::SlotOf<void()>(button, "SwitchOff")();
    EXPECT_EQ(button.GetText(), "Dark");

    // Colours: a hexadecimal text of eight or six digits, or nothing.
    struct Colour
    {
        const char* text;
        juce::uint32 argb;
    };
    // The digits are read as one ARGB number, so six digits leave the alpha at zero: "00FF00"
    // gives 0x0000FF00, a fully transparent green. A text that is not hexadecimal gives
    // 0x00FFFFFF, transparent white.
    for (const Colour& c :
         {Colour{"FF00FF00", 0xFF00FF00u}, Colour{"00FF00", 0x0000FF00u}, Colour{"green", 0x00FFFFFFu}})
    {
        text("SetTextColorInactive", c.text);
        EXPECT_EQ(button.GetTextColour().getARGB(), c.argb) << c.text;
    }
    // The button is off here, so the shown colour is still 0x00FFFFFF, left by the last case of
    // the loop above.
    text("SetTextColorActive", "FFFF0000");
    EXPECT_EQ(button.GetTextColour().getARGB(), 0x00FFFFFFu); // applied while on only
    // Both sets are stored while the button is off, active first, so the inactive values seen
    // below do not come from the order of the calls. SwitchOn then has to swap text, background
    // and border together.
    text("SetBackgroundColorActive", "FF102030");
    text("SetBorderColorActive", "FF405060");
    text("SetBackgroundColorInactive", "FF0A0A0A");
    text("SetBorderColorInactive", "FF0B0B0B");
    EXPECT_EQ(button.GetBgColour().getARGB(), 0xFF0A0A0Au);
    EXPECT_EQ(button.GetBorderColour().getARGB(), 0xFF0B0B0Bu);
    Ui::SlotOf<void()>(button, "SwitchOn")();
    EXPECT_EQ(button.GetTextColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(button.GetBgColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(button.GetBorderColour().getARGB(), 0xFF405060u);
    text("SetIconText", "\xEE\xA4\x85");
    EXPECT_EQ(button.GetIconText(), "\xEE\xA4\x85");
}

// A real change emits ToggleStateChanged, its inverted twin, ToggleOn or ToggleOff, and last
// ToggleStatus. Switching to the state already held emits ToggleStatus alone, so a receiver of
// that signal must accept repeats.
TEST_F(ButtonTest, SignalsInOrderAndToggleStatusOnANoOpSwitch)
{
    Button button("B");
    button.setSize(40, 20);
    Record(button);
    Ui::RecordingListener listener;
    button.AddListener(&listener);
    Ui::SlotOf<void()>(button, "SwitchOn")();
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStateChanged 1", "ToggleStateChangedInverted 0",
                                                  "ToggleOn", "ToggleStatus 1"}));
    // Cleared after each check so that the next comparison covers a single action.
    mSignals.clear();
    Ui::SlotOf<void()>(button, "SwitchOn")();
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStatus 1"}));
    mSignals.clear();
    // Setting the state directly must emit the same sequence as going through a slot.
    button.SetToggleState(false);
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStateChanged 0", "ToggleStateChangedInverted 1",
                                                  "ToggleOff", "ToggleStatus 0"}));
    EXPECT_EQ(listener.mEvents.size(), 2u); // one toggle notice per change
    mSignals.clear();
    // The end of loading publishes the current state through ToggleStatus without reporting a
    // change.
    button.InitAfterAllGUILoaded(nullptr);
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStatus 0"}));
    // The listener is declared after the button and so is destroyed first; removing it keeps the
    // button from holding a pointer to a dead object.
    button.RemoveListener(&listener);
}

// Presses at (5, 5), checks the state while held, then releases inside or outside and checks state
// and click notice separately. A click can be reported without a state change: with
// right-click-only, a left click leaves the button off but still counts as clicked.
TEST_F(ButtonTest, MouseFlows)
{
    struct Case
    {
        const char* attributes;
        bool right;
        bool releaseInside;
        bool onWhileHeld;
        bool onAfter;
        bool clicked;
    };
    // A monostable button is on just between press and release, so it ends off. With
    // istrigonmousedown="0" added it does not light during the press either. On an ordinary button
    // istrigonmousedown="1" moves the toggle to the press, and the release leaves it on.
    const Case cases[] = {
        {"", false, true, false, true, true},                  // toggle on release
        {"", false, false, false, false, false},               // released outside
        {R"(monostable="1")", false, true, true, false, true}, // on while held
        {R"(monostable="1" istrigonmousedown="0")", false, true, false, false, true},
        {R"(istrigonmousedown="1")", false, true, true, true, true},
        {R"(right-click-only="1")", false, true, false, false, true}, // left: no change
        {R"(right-click-only="1")", true, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        auto* button = mWidgets.BuildAs<Button>(
            std::string(R"(<button title="B" x="0" y="0" w="40" h="20" bg-color="FF303030" )") +
                c.attributes + "/>",
            "B");
        ASSERT_NE(button, nullptr) << mWidgets.LastError();
        Ui::RecordingListener listener;
        button->AddListener(&listener);
        const juce::ModifierKeys mods =
            c.right ? juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier) : Ui::LeftButton();
        button->mouseDown(Ui::MouseEventAt(*button, 5, 5, mods));
        EXPECT_EQ(button->GetToggleState(), c.onWhileHeld) << c.attributes;
        // The button is 40 wide, so x = 100 lies well outside it and x = 5 inside.
        const float x = c.releaseInside ? 5.0f : 100.0f;
        button->mouseUp(Ui::MouseEventAt(*button, x, 5, mods));
        EXPECT_EQ(button->GetToggleState(), c.onAfter) << c.attributes << " " << c.right;
        // Searched for rather than compared by position, since toggle notices are recorded in the
        // same list.
        const bool clicked = std::find(listener.mEvents.begin(), listener.mEvents.end(), "Clicked B") !=
                             listener.mEvents.end();
        EXPECT_EQ(clicked, c.clicked) << c.attributes;
        // The listener ends with this iteration while the button is not deleted here, so it must
        // be unhooked first.
        button->RemoveListener(&listener);
    }

    // Disabled: nothing at all.
    Button button("D");
    button.setSize(40, 20);
    button.setEnabled(false);
    // The handlers are called directly, so the button itself has to look at its enabled flag.
    button.mouseDown(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
    button.mouseUp(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(ButtonTest, ImagePathRegistersFourFilesAndDescriptionErrors)
{
    Vantrel::TestSupport::TempFolder folder;
    // The img-path values below are relative, so the folder must be registered before a button
    // that uses them is built.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(folder.Path());
    const auto write = [&](const std::string& name, juce::Colour colour)
    {
        // The final true clears the image to transparent, which the hit test below depends on:
        // only x from 0 to 14 is painted.
        juce::Image image(juce::Image::ARGB, 30, 16, true);
        juce::Graphics g(image);
        g.setColour(colour);
        g.fillRect(0, 0, 15, 16); // the right half stays transparent
        juce::File file(folder / name);
        // The names contain a "btn/" folder that does not exist yet, and the output stream does
        // not create it.
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    };
    write("btn/swOn.png", juce::Colours::red);
    write("btn/swOff.png", juce::Colours::blue);
    write("btn/swHoverOn.png", juce::Colours::orange);
    write("btn/swHoverOff.png", juce::Colours::cyan);

    // The path is a prefix: the button appends On, Off, HoverOn and HoverOff plus the extension.
    // With no w or h given, the picture's own 30 pixels set the width.
    auto* button = mWidgets.BuildAs<Button>(R"(<button title="S" x="0" y="0" img-path="btn/sw"/>)", "S");
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    EXPECT_EQ(button->getWidth(), 30); // sized from "img-on"
    for (const char* name : {"img-on", "img-off", "img-hover-on", "img-hover-off"})
    {
        EXPECT_TRUE(button->HasImage(name)) << name;
    }
    EXPECT_NE(button->GetImagePath("img-hover-off").find("swHoverOff.png"), std::string::npos);
    // Alpha hit test: the painted half answers, the transparent half lets clicks through.
    EXPECT_TRUE(button->hitTest(3, 8));
    // x = 25 falls in the unpainted half (15 to 29), while x = 3 above is in the painted one.
    EXPECT_FALSE(button->hitTest(25, 8));
    // Pixel (3, 8) lies in the painted half, so it tells which file was drawn: blue for off, red
    // once toggled on.
    const juce::Image off = Ui::Render(*button);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(off, 3, 8), juce::Colours::blue)) << Ui::Hex(Ui::Pixel(off, 3, 8));
    button->SetToggleState(true);
    const juce::Image on = Ui::Render(*button);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(on, 3, 8), juce::Colours::red)) << Ui::Hex(Ui::Pixel(on, 3, 8));

    // "no-hover-img": the hover entries are the plain files.
    auto* plain = mWidgets.BuildAs<Button>(
        R"(<button title="P" x="0" y="0" img-path="btn/sw" no-hover-img="1"/>)", "P");
    ASSERT_NE(plain, nullptr) << mWidgets.LastError();
    // The hover files exist in the folder, so equal paths show that the attribute overrides them.
    EXPECT_EQ(plain->GetImagePath("img-hover-off"), plain->GetImagePath("img-off"));

    struct Bad
    {
        const char* element;
        const char* message;
    };
    // Transparent white stands for "not set" among the colours, so giving it explicitly is
    // refused. The icon-button rows combine placement attributes that exclude each other, and
    // monostable does not accept "yes".
    const Bad bad[] = {
        {R"(<button title="M" x="0" y="0" img-path="btn/missing"/>)", "Can't find image for button M"},
        {R"(<button title="W" x="0" y="0" w="10" h="10" text-color-active="00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute text-color-active on component buttonas it is the "
         "default value"},
        {R"(<icon-button title="I" x="0" y="0" w="10" h="10" icon-x="2" vertical-icon="1"/>)",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon."},
        {R"(<icon-button title="J" x="0" y="0" w="10" h="10" icon-margin="2" icon-margin-after="1"/>)",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."},
        {R"(<button title="K" x="0" y="0" w="10" h="10" monostable="yes"/>)", "monostable"},
    };
    for (const Bad& b : bad)
    {
        // A new builder per case keeps LastError from carrying over a message of the case before.
        Ui::WidgetBuilder widgets(mModel);
        EXPECT_EQ(widgets.Build(b.element, "X"), nullptr) << b.element;
        EXPECT_NE(widgets.LastError().find(b.message), std::string::npos) << widgets.LastError();
    }

    // Without an image the background decides the hit test.
    Button bare("N");
    bare.setSize(20, 20);
    // With neither image nor background the button lets clicks through; an opaque background makes
    // the same point answer.
    EXPECT_FALSE(bare.hitTest(5, 5));
    bare.SetBgColour(juce::Colours::grey);
    EXPECT_TRUE(bare.hitTest(5, 5));
}

TEST_F(ButtonTest, IconLayoutFollowsTheGlyph)
{
    struct Case
    {
        const char* font;
        const char* glyph;
    };
    // Two fonts with different glyphs show that the layout follows the measured width and not one
    // font's metrics.
    const Case cases[] = {{"fontawesome-webfont.ttf", "\xEF\x81\x8B"}, {"Vantrel.ttf", "\xEE\xA4\x85"}};
    for (const Case& c : cases)
    {
        const std::string element =
            std::string(R"(<icon-button title="I" x="0" y="0" w="100" h="30" text="Play")") +
            R"( font="RobotoCondensed-Regular.ttf" fontsize="14" icon-fontsize="20" icon-font=")" + c.font +
            R"(" icon-text=")" + c.glyph + R"("/>)";
        auto* button = mWidgets.BuildAs<Button>(element, "I");
        ASSERT_NE(button, nullptr) << mWidgets.LastError();
        // Box positions are fractions of the button's width, so the pixel width is divided by the
        // 100 of the description.
        const float glyph =
            button->GetIconFont().getStringWidthFloat(juce::String::fromUTF8(c.glyph)) / 100.0f;
        // Guards the formulas below: with a missing glyph of no width they could agree without
        // testing anything.
        ASSERT_GT(glyph, 0.05f) << c.font;
        EXPECT_NEAR(button->GetIconFont().getHeight(), 20.0f, 1e-3f);
        const juce::Rectangle<float> icon = button->GetIconBox();
        // The margin before the glyph is half the free width, but at most 0.08. For a glyph of
        // 0.20 that is min(0.40, 0.08) + 0.20 = 0.28, and the text starts another 0.08 further, at
        // 0.36. The cap stops mattering once the glyph is wider than 0.84.
        EXPECT_NEAR(icon.getWidth(), std::min((1.0f - glyph) * 0.5f, 0.08f) + glyph, 1e-5f) << c.font;
        EXPECT_NEAR(button->GetRelativeTextBox().getX(), icon.getWidth() + 0.08f, 1e-5f) << c.font;

        // The glyph is drawn right-aligned in its box, in the text colour.
        button->SetBgColour(juce::Colours::black);
        button->SetTextColor(juce::Colours::white);
        const juce::Image picture = Ui::Render(*button);
        // The relative width times 100 gives pixels again; cropping to it keeps the letters of
        // "Play" from counting as glyph ink.
        const juce::Rectangle<int> iconArea(0, 0, static_cast<int>(icon.getWidth() * 100.0f), 30);
        const juce::Rectangle<int> ink = Ui::InkBounds(picture.getClippedImage(iconArea), 16);
        EXPECT_FALSE(ink.isEmpty()) << c.font;

        // A resize keeps the proportions; the icon font follows the width.
        button->setSize(200, 30);
        // The width doubles from 100 to 200 while the height stays 30, so the icon font grows from
        // 20 to 40.
        EXPECT_NEAR(button->GetIconFont().getHeight(), 40.0f, 1e-3f);
    }

    // Without text the glyph is centred.
    auto* alone = mWidgets.BuildAs<Button>(
        R"(<icon-button title="A" x="0" y="0" w="60" h="30" icon-fontsize="20" icon-text="&#xF04B;"/>)", "A");
    ASSERT_NE(alone, nullptr) << mWidgets.LastError();
    // This button is 60 wide, hence the other divisor. With no text to make room for, the free
    // width is split evenly: a glyph of 0.30 starts at 0.35.
    const float glyph =
        alone->GetIconFont().getStringWidthFloat(juce::String::fromUTF8("\xEF\x81\x8B")) / 60.0f;
    EXPECT_NEAR(alone->GetIconBox().getX(), (1.0f - glyph) * 0.5f, 1e-5f);
}

// A duration of 100 takes ten ticks, each lowering the alpha by 0.1. The button switches off when
// the alpha first drops below one half, at the sixth tick (0.4), not at the end. The last tick
// restores full alpha, so the button is opaque again but off.
TEST_F(ButtonTest, TimerResetFadesAndSwitchesOff)
{
    Button button("R");
    button.setSize(20, 20);
    button.SetToggleState(true);
    ButtonTimerReset reset(&button);
    reset.SetDuration(100);
    reset.Start();
    EXPECT_TRUE(reset.IsRunning());
    std::vector<float> alphas;
    int ticks = 0;
    // The limit of 20 ends the loop even if the reset never stops; the check for exactly 10 then
    // fails instead of the test hanging.
    while (reset.IsRunning() && ticks < 20)
    {
        reset.Tick();
        alphas.push_back(button.getAlpha());
        ++ticks;
        if (ticks == 5)
        {
            EXPECT_TRUE(button.GetToggleState()); // alpha 0.5: still on
        }
        if (ticks == 6)
        {
            EXPECT_FALSE(button.GetToggleState());
        }
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(alphas[0], 0.9f, 0.005f); // the toolkit keeps alpha as a byte
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    // With no duration there is nothing to fade, so Start switches the button off at once, without
    // a tick.
    reset.SetDuration(0);
    button.SetToggleState(true);
    reset.Start();
    EXPECT_FALSE(button.GetToggleState());
}

} // namespace
