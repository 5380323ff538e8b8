/*
 * Drives EditableButton and FilterItem with made-up mouse and key events and checks toggling,
 * in-place editing, label shortening, dragging, icons and painting. A click toggles the button
 * and, when it is editable, lays a text editor over the label; Return, Escape or a loss of focus
 * closes the editor, shows the label again and switches the toggle off. Mouse handlers are called
 * directly and act at once, whereas keys typed into the editor take effect only after the message
 * loop has run.
 */
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ComponentFlasher.h"
#include "widgets/EditableButton.h"
#include "widgets/FilterItem.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class EditableButtons : public ::testing::Test
{
protected:
    // Runs before each test body, so the resources are in place before the first widget is made.
    EditableButtons() { Ui::UseUiResources(); }

    // Appends the given attributes to a fixed description. A bad attribute comes out as an
    // exception, which the tests rely on, unlike BuildAs with its null result and LastError. The
    // title B is the stem of the names of the child components.
    std::unique_ptr<EditableButton> Make(const std::string& attributes)
    {
        auto button = mWidgets.Create<EditableButton>(
            R"(<editablebutton title="B" x="0" y="0" w="200" h="24" bg-color="FF2A2E35" text-color="FFE0E0E0" )" +
                attributes + "/>",
            "B", &EditableButton::Create);
        // The icon and editor positions expected in the tests are worked out from this 200 by 24
        // size.
        button->setBounds(0, 0, 200, 24);
        button->SetText("Warm Keys");
        return button;
    }

    // Press and release at the same spot, so the movement is zero and cannot count as a drag.
    static void Click(juce::Component& component)
    {
        component.mouseDown(Ui::MouseEventAt(component, 30, 10, Ui::LeftButton()));
        component.mouseUp(Ui::MouseEventAt(component, 30, 10, Ui::LeftButton()));
    }

    // The button hands out its TextBox; the JUCE editor that takes the text and keys sits inside
    // it. Call this while an editor is open.
    static juce::TextEditor* EditorOf(EditableButton& button) { return Ui::TextEditorIn(button.GetEditor()); }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(EditableButtons, ClickTogglesAndOpensTheEditorOnlyWhenEditable)
{
    struct SCase
    {
        const char* mAttributes;
        bool mOpens;
    };
    // A missing editable attribute behaves like "0". The toggle flips in all three cases; only the
    // editor depends on the flag.
    for (const SCase& c : {SCase{R"(editable="1")", true}, SCase{R"(editable="0")", false}, SCase{"", false}})
    {
        auto button = Make(c.mAttributes);
        Click(*button);
        EXPECT_TRUE(button->GetToggleState()) << c.mAttributes;
        EXPECT_EQ(button->IsEditing(), c.mOpens) << c.mAttributes;
        if (c.mOpens)
        {
            EXPECT_EQ(button->GetEditor()->getName().toStdString(), "B_textEditor");
            // The editor starts where the label starts and runs to the right edge, leaving what
            // lies left of the text uncovered.
            EXPECT_EQ(button->GetEditor()->getBounds(),
                      juce::Rectangle<int>(button->GetTextX(), 0, 200 - button->GetTextX(), 24));
            // The label is hidden while the editor covers it.
            EXPECT_FALSE(button->GetTextDisplayed());
        }
    }
    // Flags are parsed strictly: a number other than 0 or 1 and a word such as yes are both
    // refused, the latter even beside a valid editable flag.
    EXPECT_ANY_THROW(Make(R"(editable="2")"));
    EXPECT_ANY_THROW(Make(R"(editable="1" respect-text-display="yes")"));
}

TEST_F(EditableButtons, FilterItemsFollowTheSameRules)
{
    for (const char* flag : {"1", "0"})
    {
        auto item = mWidgets.Create<FilterItem>(
            std::string(R"(<filteritem title="F" x="0" y="0" w="120" h="20" editable=")") + flag + R"("/>)",
            "F", &FilterItem::Create);
        item->setBounds(0, 0, 120, 20);
        Click(*item);
        EXPECT_EQ(item->IsEditing(), std::string(flag) == "1") << flag;
    }
    EXPECT_ANY_THROW((mWidgets.Create<FilterItem>(
        R"(<filteritem title="F" x="0" y="0" w="10" h="10" editable="x"/>)", "F", &FilterItem::Create)));
}

TEST_F(EditableButtons, ReturnEscapeAndFocusLoss)
{
    auto button = Make(R"(editable="1")");
    struct SCase
    {
        const char* mTyped;
        int mKey; // 0: focus leaves
        const char* mLabel;
    };
    // The rows share one button and run in order. The second row has already committed an empty
    // label when "Lost" is typed, so the empty result there shows that losing focus does not
    // commit the typed text.
    const SCase cases[] = {
        {"Bright Keys", juce::KeyPress::returnKey, "Bright Keys"},
        {"", juce::KeyPress::returnKey, ""},
        {"Lost", 0, ""},
        // Escape restores the box's own text, empty as the button left it.
        {"Dropped", juce::KeyPress::escapeKey, ""},
    };
    for (const SCase& c : cases)
    {
        // A click flips the toggle, so each row has to start from off for the click to switch it
        // on.
        button->SetToggleState(false);
        Click(*button);
        juce::TextEditor* editor = EditorOf(*button);
        ASSERT_NE(editor, nullptr);
        // The false suppresses the change notification, so the text is in place without the
        // listeners hearing of it before the key or the focus loss.
        editor->setText(c.mTyped, false);
        if (c.mKey != 0)
        {
            editor->keyPressed(juce::KeyPress(c.mKey));
            // The editor tells its listeners from the message loop.
            Ui::RunDispatchLoop(20);
        }
        else
        {
            // Stands in for a real focus change: the button is called as the listener of its own
            // editor.
            button->textEditorFocusLost(*editor);
        }
        EXPECT_EQ(button->GetText(), c.mLabel) << c.mTyped;
        EXPECT_FALSE(button->IsEditing()) << c.mTyped;
        EXPECT_FALSE(button->GetToggleState()) << c.mTyped;
        EXPECT_TRUE(button->GetTextDisplayed()) << c.mTyped;
    }
}

TEST_F(EditableButtons, EditorRefusesCharactersOutsideTheNameSet)
{
    auto button = Make(R"(editable="1")");
    // Opens the editor without a click, so the toggle state plays no part here.
    button->ShowEditor();
    TextBox* box = button->GetEditor();
    ASSERT_NE(box, nullptr);
    juce::TextEditor* editor = EditorOf(*button);
    ASSERT_NE(editor, nullptr);
    struct SCase
    {
        std::string mTyped;
        std::string mKept;
    };
    // Refused characters are dropped one by one and the rest closes up: "a/b:c..d" loses the slash
    // and the colon but keeps both dots. The second row shows the limit of 32 characters.
    const SCase cases[] = {
        {"a/b:c..d", "abc..d"},
        {std::string(33, 'x'), std::string(32, 'x')},
        {"(Pad) [1] & {x}'s_-.", "(Pad) [1] & {x}'s_-."},
        {"\\*?\"<>|", ""},
    };
    for (const SCase& c : cases)
    {
        editor->setText({}, false);
        // Inserting at the caret passes the editor's input filter, as typing does; setText would
        // bypass it. The box is emptied first so that the length limit counts from zero.
        editor->insertTextAtCaret(juce::String(c.mTyped));
        EXPECT_EQ(editor->getText().toStdString(), c.mKept) << c.mTyped;
    }
}

TEST_F(EditableButtons, LongLabelsAreShortenedButAnswerTheirFullText)
{
    auto button = Make(R"(editable="1")");
    // The limit decides when to shorten. Eleven characters exceed it and become the first six,
    // three dots and the last four; exactly ten stay whole.
    button->SetMaxDisplayLength(10);
    button->SetText("ABCDEFGHIJK");
    EXPECT_EQ(button->GetDisplayedText(), "ABCDEF...HIJK");
    EXPECT_EQ(button->GetText(), "ABCDEFGHIJK");
    button->SetText("ABCDEFGHIJ");
    EXPECT_EQ(button->GetDisplayedText(), "ABCDEFGHIJ");

    auto plain = Make("");
    plain->SetText("Tarnholt Meridian");
    // With no display length set, another rule applies: the second word is cut to three letters
    // and a full stop.
    EXPECT_EQ(plain->GetDisplayedText(), "Tarnholt Mer.");
    EXPECT_EQ(plain->GetText(), "Tarnholt Meridian");
}

TEST_F(EditableButtons, DragIsNoClick)
{
    // Both bases are needed: Component to hold the button, and DragAndDropContainer because JUCE
    // looks for one among the parents when a drag starts.
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    } container;
    container.setBounds(0, 0, 300, 100);
    // The two sides of the threshold: a movement of 6 pixels still counts as a click, 7 is a drag
    // that neither toggles nor opens the editor.
    for (int distance : {7, 6})
    {
        auto button = Make(R"(editable="1")");
        container.addAndMakeVisible(*button);
        button->SetDraggable(true, "ROW_DRAG");
        button->mouseDown(Ui::MouseEventAt(*button, 30, 10, Ui::LeftButton()));
        Ui::SMouseEventSpec moved;
        moved.mPosition = {30.0f + static_cast<float>(distance), 10.0f};
        // The down position stays at the press point, so the distance is measured from there and
        // not from the previous event.
        moved.mDownPosition = {30.0f, 10.0f};
        moved.mModifiers = Ui::LeftButton();
        moved.mDragged = true;
        button->mouseDrag(Ui::MouseEventFor(*button, moved));
        button->mouseUp(Ui::MouseEventFor(*button, moved));
        const bool click = distance <= 6;
        EXPECT_EQ(button->GetToggleState(), click) << distance;
        EXPECT_EQ(button->IsEditing(), click) << distance;
        container.removeChildComponent(button.get());
    }
}

TEST_F(EditableButtons, IconButtonsAndSecondaryText)
{
    auto button = Make("");
    button->CreateDeleteButton("\xEE\xA4\x85", 1.0f);
    button->CreateDeleteButton("\xEE\xA4\x85", 1.0f); // once only
    button->CreateEditButton(1.0f);
    button->CreateOptionalText("12");
    ASSERT_NE(button->GetDeleteButton(), nullptr);
    EXPECT_EQ(button->GetDeleteButton()->getName().toStdString(), "B delete");
    EXPECT_EQ(button->GetEditButton()->getName().toStdString(), "B edit");
    EXPECT_EQ(button->GetOptionalTextComponent()->getName().toStdString(), "B_optionalText");
    EXPECT_EQ(button->GetOptionalTextFlasher()->GetListenerName(), "flash-box-opt-B");
    EXPECT_EQ(button->GetOptionalText(), "12");
    // Icons are 18 pixels square and centred in the height of 24, hence y 3. They are laid out
    // from the right with gaps of 5: 200 - 5 - 18 = 177, then 177 - 5 - 18 = 154.
    EXPECT_EQ(button->GetDeleteButton()->getBounds(), juce::Rectangle<int>(177, 3, 18, 18));
    EXPECT_EQ(button->GetEditButton()->getBounds(), juce::Rectangle<int>(154, 3, 18, 18));
    EXPECT_FALSE(button->GetDeleteButton()->isVisible());

    const juce::MouseEvent event = Ui::MouseEventAt(*button, 5, 5, {});
    // The icons appear only while the mouse is over the button or its children, so the group
    // handlers are called here in place of real mouse movement.
    button->onGroupMouseEnter(event);
    EXPECT_TRUE(button->GetDeleteButton()->isVisible());
    EXPECT_TRUE(button->GetEditButton()->isVisible());
    button->onGroupMouseExit(event);
    EXPECT_FALSE(button->GetDeleteButton()->isVisible());

    button->CreateExpandButton(1.0f);
    EXPECT_EQ(button->GetExpandButton()->getBounds(), juce::Rectangle<int>(1, 3, 18, 18));
    // Adding the expand icon moves the label: the icon covers x 1 to 18, and the text starts at
    // 21.
    EXPECT_EQ(button->GetTextX(), 21);
    // Transparent and without image, the icons still take the clicks in
    // their box; one told to let clicks through takes none.
    for (Button* icon : {button->GetDeleteButton(), button->GetEditButton(), button->GetExpandButton()})
    {
        EXPECT_EQ(icon->GetBgColour().getAlpha(), 0) << icon->getName();
        EXPECT_TRUE(icon->hitTest(9, 9)) << icon->getName();
        // The box covers 0 to 17, so x 18 is the first position outside.
        EXPECT_FALSE(icon->hitTest(18, 9)) << icon->getName();
    }
    button->GetExpandButton()->setInterceptsMouseClicks(false, false);
    EXPECT_FALSE(button->GetExpandButton()->hitTest(9, 9));
    button->DeleteDeleteButton();
    button->DeleteOptionalText();
    EXPECT_EQ(button->GetDeleteButton(), nullptr);
    // Once the secondary text is deleted, reading it gives an empty string.
    EXPECT_EQ(button->GetOptionalText(), "");
    button->SetOptionalText("ignored"); // absent: nothing
}

TEST_F(EditableButtons, FilterItemOutline)
{
    auto item = mWidgets.Create<FilterItem>(R"(<filteritem title="F" x="0" y="0" w="60" h="20"/>)", "F",
                                            &FilterItem::Create);
    item->setBounds(0, 0, 60, 20);
    const juce::Colour light(0xFFD0D0D0u);
    const juce::Colour lower(0xFF6080C0u);
    // Each call draws on a new transparent image, so an alpha of 0 means that nothing was painted
    // there. The item is captured by reference, which lets the second call see it disabled.
    auto draw = [&]
    {
        juce::Image image(juce::Image::ARGB, 60, 20, true);
        juce::Graphics g(image);
        item->DrawOutline(g, light, lower, true, 0.0f, 0.0f, 60.0f, 20.0f, 4.0f);
        return image;
    };
    const juce::Image image = draw();
    // The pressed flag keeps the light colour on top.
    EXPECT_GT(image.getPixelAt(30, 0).getBrightness(), 0.6f);
    EXPECT_GT(image.getPixelAt(30, 19).getBlue(), 150);
    // The sides are dark yet painted, which takes both checks: a low brightness alone would also
    // fit an empty pixel.
    EXPECT_LT(image.getPixelAt(0, 10).getBrightness(), 0.2f);
    EXPECT_GT(image.getPixelAt(0, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(30, 10).getAlpha(), 0);

    item->setEnabled(false);
    const juce::Image disabled = draw();
    // A disabled item draws no outline, even with the pressed flag still passed as true.
    EXPECT_EQ(disabled.getPixelAt(30, 0).getAlpha(), 0);
}

} // namespace

namespace
{

TEST_F(EditableButtons, PaintedRowShowsLabelIconsAndSecondaryText)
{
    // Gives the row an opaque dark background, so the brightness counted below comes from the
    // widgets.
    struct Panel : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF17191Du)); }
    } panel;
    panel.setBounds(0, 0, 220, 64);
    auto button = Make(R"(editable="1")");
    button->SetHoverColour(juce::Colour(0xFF3A4150u));
    button->SetTextColoursOnOff(juce::Colour(0xFFF2C46Bu), juce::Colour(0xFFE6E8EBu));
    button->SetTextJustification(juce::Justification::centredLeft);
    button->SetTextX(8);
    button->CreateDeleteButton("\xEE\xA4\x85", 1.0f);
    button->CreateEditButton(1.0f);
    button->CreateOptionalText("12");
    panel.addAndMakeVisible(*button);
    // Replaces the bounds set by Make. Everything in the button now sits 10 pixels right and 8
    // down in the panel: the label starts at x 18 and the edit icon at 164.
    button->setBounds(10, 8, 200, 24);
    // Without this the icons would stay hidden and be missing from the picture.
    button->onGroupMouseEnter(Ui::MouseEventAt(*button, 5, 5, {}));
    // Through the factory, with the description's common attributes.
    auto* item = mWidgets.BuildAs<FilterItem>(
        R"(<filteritem title="F" x="0" y="0" w="90" h="20" bg-color="FF2A2E35" text-color="FFE0E0E0"/>)",
        "F");
    ASSERT_NE(item, nullptr) << mWidgets.LastError();
    item->SetText("Electric");
    item->setBounds(0, 0, 90, 20);
    const juce::Image itemImage = Ui::Render(*item);
    Ui::SavePng(itemImage, std::string(CORVANA_UI_OUTPUT) + "/browser_filter_item.png");
    // The mask drops the alpha and compares only the background colour taken from the description.
    EXPECT_EQ(Ui::Pixel(itemImage, 45, 10).getARGB() & 0xFFFFFFu, 0x2A2E35u);
    const juce::Image image = Ui::Render(panel);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/browser_widgets.png");
    // Bright label ink left of the icons.
    int bright = 0;
    // Covers the label but ends at x 130, well before the icons, so their ink cannot make up for a
    // missing label.
    for (int y = 10; y < 30; ++y)
    {
        for (int x = 14; x < 130; ++x)
        {
            bright += Ui::Pixel(image, x, y).getBrightness() > 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 20);
    // The panel does not own the button, so it lets go of it while both still exist.
    panel.removeAllChildren();
}

} // namespace
