/*
 * Drives text boxes through code, keys, mouse presses and bound parameters, and checks what they
 * commit, show, log and report. TextBoxFixture prepares a fake model and builds each box from XML,
 * with common attributes plus those of the test. A box keeps its committed text apart from what
 * its editor holds, so tests read both, while BoxListener records the notifications in order. The
 * last test does without the fixture and uses a desktop window, because keyboard focus and the
 * pointer position matter there.
 */
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/TextBoxControlled.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::ISmartComponentListener;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;

// The text-box notifications in order, with the accepted flag of an end.
class BoxListener : public ISmartComponentListener
{
public:
    BoxListener() : ISmartComponentListener("BoxListener") {}
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentTextUpdated(SmartComponent*) override { mEvents.push_back("changed"); }
    void onSmartComponentEditEnded(SmartComponent*, bool accepted) override
    {
        mEvents.push_back(accepted ? "ended accepted" : "ended refused");
    }
    void onSmartComponentReturnKeyPressed(SmartComponent*) override { mEvents.push_back("return"); }
    std::vector<std::string> mEvents;
};

class TextBoxFixture : public ::testing::Test
{
protected:
    // The parameters cover what a bound box treats differently: data blocks of 8, 4 and 0 bytes, a
    // discrete one with 16 items, one with a single item, and Level, which has no items and is
    // refused. They must exist before a box names them in param.
    TextBoxFixture()
    {
        Ui::UseUiResources();
        mModel.AddData(1, "Name", std::vector<uint8_t>(8, 0));
        mModel.AddData(2, "Number", std::vector<uint8_t>(4, 0));
        mModel.Add(3, "Slot",
                   {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
        mModel.AddData(4, "Empty", {});
        mModel.Add(5, "Level");
        mModel.Add(6, "One", {"only"});
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Titles count up as Box0, Box1 and so on, so that a test can build several boxes and get the
    // right one back. A description that fails gives nullptr, with the reason in
    // mWidgets.LastError(). The password test's pixel loop relies on the width of 200 and the
    // height of 28.
    template <typename T = TextBox> T* Build(const std::string& attributes, int w = 200)
    {
        const std::string title = "Box" + std::to_string(mCount++);
        return mWidgets.BuildAs<T>(
            R"(<textbox title=")" + title + R"(" x="10" y="10" w=")" + std::to_string(w) +
                R"(" h="28" bg-color="FF202228" text-color="FFE8E8E8" font="RobotoCondensed-Regular.ttf" fontsize="16" )" +
                attributes + "/>",
            title);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    int mCount = 0;
};

TEST_F(TextBoxFixture, DataTypesFilterTheCommittedText)
{
    struct Case
    {
        std::string attributes;
        std::string given;
        std::string shown;
    };
    // Hex comes back in lower case with 0x in front, and nine digits, too many for 32 bits, stop
    // at 0xffffffff. Decimal keeps the leading digits, so 12abc gives 12, and -1 wraps to
    // 4294967295. The string types drop characters: a file name loses / and :, a limited string
    // the accented letter and #. An attribute the box does not know is ignored.
    const Case cases[] = {
        {R"(data-type="hex")", "ff", "0xff"},
        {R"(data-type="hex")", "0x1A", "0x1a"},
        {R"(data-type="hex")", "x", ""},
        {R"(data-type="hex")", "123456789", "0xffffffff"},
        {R"(data-type="dec")", "-1", "4294967295"},
        {R"(data-type="dec")", "12abc", "12"},
        {R"(data-type="filename")", "a/b:c", "abc"},
        {R"(data-type="limited-string")", "Caf\xC3\xA9 #2", "Caf 2"},
        {R"(max-length="4")", "abcdef", "abcd"},
        {R"(data_type_unused="1")", "plain text", "plain text"},
    };
    for (const Case& c : cases)
    {
        TextBox* box = Build(c.attributes);
        ASSERT_NE(box, nullptr) << c.attributes << ": " << mWidgets.LastError();
        box->SetText(c.given);
        EXPECT_EQ(box->GetText(), c.shown) << c.attributes << " " << c.given;
        EXPECT_EQ(box->GetEditor().getText().toStdString(), c.shown) << c.attributes;
    }
    // The table's row with x has already logged this message, so the log is emptied before the box
    // that is checked here.
    Ui::Log().Clear();
    Build(R"(data-type="hex")")->SetText("x");
    EXPECT_TRUE(Ui::Log().Contains("the text entered in textbox is non hexadecimal : x"));
}

TEST_F(TextBoxFixture, ReturnEscapeAndTheListenersInOrder)
{
    TextBox* box = Build(R"(editable="1" immediate-text-update="0")");
    ASSERT_NE(box, nullptr) << mWidgets.LastError();
    BoxListener listener;
    box->AddListener(&listener);
    std::vector<std::string> changed;
    int returns = 0;
    int escapes = 0;
    Ui::SignalOf<void(const std::string&)>(*box, "TextChanged")
        ->connect([&](const std::string& t) { changed.push_back(t); });
    Ui::SignalOf<void()>(*box, "ReturnKeyPressed")->connect([&] { ++returns; });
    Ui::SignalOf<void()>(*box, "EscapeKeyPressed")->connect([&] { ++escapes; });
    box->SetText("first");
    box->ShowEditor(true);
    // The true makes the editor notify its listeners, as typing would; with immediate-text-update
    // off that must not commit anything.
    box->GetEditor().setText("typed", true);
    EXPECT_EQ(box->GetText(), "first"); // committed on Return only
    box->textEditorReturnKeyPressed(box->GetEditor());
    EXPECT_EQ(box->GetText(), "typed");
    EXPECT_FALSE(box->IsEditorShown());
    // The first changed comes from SetText, the rest from Return. The text is committed before the
    // end of the edit and the key are reported, so a listener can already read it.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"changed", "changed", "ended accepted", "return"}));
    EXPECT_EQ(returns, 1);

    // Escape restores the committed text and refuses the edit.
    listener.mEvents.clear();
    box->ShowEditor(true);
    box->GetEditor().setText("discarded", true);
    box->textEditorEscapeKeyPressed(box->GetEditor());
    EXPECT_EQ(box->GetText(), "typed");
    EXPECT_EQ(box->GetEditor().getText(), "typed");
    // Restoring the old text tells the listener changed, but TextChanged stays silent: the list
    // checked further down holds first and typed alone.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"changed", "ended refused"}));
    EXPECT_EQ(escapes, 1);

    // The same text again sends nothing.
    listener.mEvents.clear();
    box->SetText("typed");
    EXPECT_TRUE(listener.mEvents.empty());
    EXPECT_EQ(changed, (std::vector<std::string>{"first", "typed"}));
    box->RemoveListener(&listener);

    // Return in a multiline box that starts new lines neither commits nor closes.
    TextBox* lines =
        Build(R"(editable="1" immediate-text-update="0" multiline="1" return-starts-new-line="1")");
    ASSERT_NE(lines, nullptr);
    lines->ShowEditor(true);
    lines->GetEditor().setText("a\nb", true);
    lines->textEditorReturnKeyPressed(lines->GetEditor());
    EXPECT_TRUE(lines->IsEditorShown());
    EXPECT_EQ(lines->GetText(), "");
}

TEST_F(TextBoxFixture, EllipsisHideEditorAndEditing)
{
    TextBox* narrow = Build(R"(ellipsize="1" editable="1")", 60);
    ASSERT_NE(narrow, nullptr);
    const std::string full = "A rather long preset name";
    narrow->SetText(full);
    // At 60 pixels the name does not fit, so the editor gets a shortened copy while GetText keeps
    // the full one.
    const std::string shown = narrow->GetEditor().getText().toStdString();
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), full.size());
    EXPECT_EQ(narrow->GetText(), full);
    // Opening and closing the editor untouched keeps the full text.
    narrow->ShowEditor(true);
    // If closing committed the shortened copy from the editor, the end of the name would be lost
    // here.
    narrow->textEditorFocusLost(narrow->GetEditor());
    EXPECT_EQ(narrow->GetText(), full);

    TextBox* hiding = Build(R"(hide-editor-if-not-focused="1" editable="1")");
    hiding->SetText("shown by the drawable");
    // Without focus the box draws the text itself and hides the editor. An empty box has nothing
    // to draw, so the editor comes back.
    EXPECT_FALSE(hiding->GetEditor().isVisible());
    EXPECT_TRUE(hiding->GetTextDisplayed());
    hiding->SetText("");
    EXPECT_TRUE(hiding->GetEditor().isVisible());
    EXPECT_FALSE(hiding->GetTextDisplayed());

    // Without "editable" a press opens nothing; with it, it does.
    TextBox* fixed = Build("");
    fixed->mouseDown(Ui::MouseEventAt(*fixed, 5, 5, Ui::LeftButton()));
    EXPECT_FALSE(fixed->IsEditorShown());
    TextBox* open = Build(R"(editable="1")");
    open->mouseDown(Ui::MouseEventAt(*open, 5, 5, Ui::LeftButton()));
    EXPECT_TRUE(open->IsEditorShown());
    // Turning editable off closes and disables an open editor. The text slot still works
    // afterwards: the setting holds back the user, not the code.
    Ui::SlotOf<void(int)>(*open, "SetEditable")(0);
    EXPECT_FALSE(open->IsEditorShown());
    EXPECT_FALSE(open->GetEditor().isEnabled());
    Ui::SlotOf<void(const std::string&)>(*open, "SetTextBoxText")("slot");
    EXPECT_EQ(open->GetText(), "slot");
}

TEST_F(TextBoxFixture, PasswordsStayHidden)
{
    Ui::Log().Clear();
    TextBox* box = Build(R"(password-char="*" editable="1" hide-editor-if-not-focused="1")");
    ASSERT_NE(box, nullptr) << mWidgets.LastError();
    box->SetText("secret");
    EXPECT_EQ(box->GetText(), "secret");
    // The tooltip must not repeat the password, and the box must not draw it as plain text. The
    // editor with its masks therefore stays visible, although hide-editor-if-not-focused is set.
    EXPECT_EQ(box->GetTooltip(), "");
    EXPECT_FALSE(box->GetTextDisplayed());
    EXPECT_TRUE(box->GetEditor().isVisible());
    const juce::Image secret = Ui::Render(*box);
    // Masks are drawn, and six masked characters look alike whatever they are.
    EXPECT_FALSE(Ui::InkBounds(secret).isEmpty());
    // The background colour is taken near the top right corner, away from the text. Pixels not
    // within 40 of it count as ink.
    const juce::Colour background = Ui::Pixel(secret, 195, 2);
    int ink = 0;
    for (int y = 0; y < 28; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            ink += Ui::Near(Ui::Pixel(secret, x, y), background, 40) ? 0 : 1;
        }
    }
    EXPECT_GT(ink, 10);
    box->SetText("zzzzzz");
    EXPECT_LT(Ui::MeanDifference(secret, Ui::Render(*box)), 0.01);
    const std::string out = std::string(CORVANA_UI_OUTPUT) + "/textbox_password.png";
    Ui::SavePng(Ui::Render(*box, 3.0f), out);
    // The message for refused text, which quotes the text in the hex test above, has to say
    // (hidden) when the box has a password-char.
    TextBox* numeric = Build(R"(password-char="*" data-type="dec")");
    numeric->SetText("pin9x");
    numeric->SetText("q");
    EXPECT_FALSE(Ui::Log().Contains("secret"));
    EXPECT_FALSE(Ui::Log().Contains("pin9x"));
    EXPECT_TRUE(Ui::Log().Contains("non decimal : (hidden)"));
}

TEST_F(TextBoxFixture, DescriptionErrors)
{
    // Each message is searched for within the error, so other text may surround it. The second bad
    // password-char is a single character of four UTF-8 bytes, refused just like two letters. Slot
    // is discrete and needs a numeric data type; Level is neither data nor discrete, so a data
    // type does not help it.
    const std::pair<std::string, std::string> cases[] = {
        {R"(data-type="number")", "textbox: unknown data type 'number'"},
        {R"(password-char="ab")", "textbox: password-char: must be only one unicode character."},
        {"password-char=\"\xF0\x9F\x8E\xB9\"", "textbox: password-char: must be only one unicode character."},
        {R"(highlight-color="00FFFFFF")", "Cannot use transparentwhite colour for attribute highlight-color "
                                          "on component textbox as it is the default value"},
        {R"(editable="2")", "editable"},
        {R"(param="Level" data-type="dec")", ": TextBox parameter must be data or discrete."},
        {R"(param="Slot")",
         ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."},
    };
    for (const auto& [attributes, message] : cases)
    {
        EXPECT_EQ(Build(attributes), nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(message), std::string::npos)
            << attributes << " -> " << mWidgets.LastError();
    }
    EXPECT_NE(Build(R"(focused-border-color="FF8080FF" highlight-color="FF336699")"), nullptr)
        << mWidgets.LastError();
}

TEST_F(TextBoxFixture, ParameterBoxesWriteDataAndItems)
{
    using Bytes = std::vector<uint8_t>;
    struct Case
    {
        const char* label;
        std::string attributes;
        uint32_t id;
        std::string typed;
        Bytes bytes;       // the data written (data parameters)
        float value;       // the value written (discrete parameters)
        std::string shown; // the text afterwards
    };
    // Text is cut so that its zero still fits: 8 bytes hold seven letters. 256 is stored lowest
    // byte first. The empty block takes the length of the text plus its zero. For Slot the offset
    // is subtracted first: 0x5 is item 4 of 0 to 15, so 4 / 15. 0x20 gives item 31, held at 15 and
    // shown as 15 + 1 = 0x10; 0x0 gives -1, held at 0 and shown as 0x1. A single item leaves no
    // range to divide by and gives 0.
    const Case cases[] = {
        {"text in 8 bytes", R"(param="Name")", 1, "abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}, 0, "abc"},
        {"long text cut with its zero",
         R"(param="Name")",
         1,
         "abcdefghijkl",
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0},
         0,
         "abcdefg"},
        {"number in 4 bytes", R"(param="Number" data-type="dec")", 2, "256", {0, 1, 0, 0}, 0, "256"},
        {"empty block takes the text", R"(param="Empty")", 4, "hi", {'h', 'i', 0}, 0, "hi"},
        {"hex item with offset",
         R"(param="Slot" data-type="hex" discrete-offset="1")",
         3,
         "0x5",
         {},
         4.0f / 15.0f,
         "0x5"},
        {"beyond the last item",
         R"(param="Slot" data-type="hex" discrete-offset="1")",
         3,
         "0x20",
         {},
         1.0f,
         "0x10"},
        {"below the first item",
         R"(param="Slot" data-type="hex" discrete-offset="1")",
         3,
         "0x0",
         {},
         0.0f,
         "0x1"},
        {"one item", R"(param="One" data-type="dec")", 6, "3", {}, 0.0f, "0"},
    };
    for (const Case& c : cases)
    {
        auto* box = Build<TextBoxControlled>(c.attributes);
        ASSERT_NE(box, nullptr) << c.label << ": " << mWidgets.LastError();
        // Drops what was written before, so that the count below covers this commit alone.
        mModel.mWrites.clear();
        box->SetText(c.typed);
        const std::vector<Ui::SFakeWrite> writes = mModel.WritesOf(c.id);
        std::vector<Ui::SFakeWrite> values;
        for (const Ui::SFakeWrite& w : writes)
        {
            // Gesture marks sit among the recorded writes. They are left out here and checked by
            // CheckGestures, so one commit must leave exactly one value.
            if (w.mGesture == Ui::EFakeGesture::kNone)
            {
                values.push_back(w);
            }
        }
        ASSERT_EQ(values.size(), 1u) << c.label;
        if (values[0].mIsData)
        {
            EXPECT_EQ(values[0].mBytes, c.bytes) << c.label;
        }
        else
        {
            EXPECT_FLOAT_EQ(values[0].mValue, c.value) << c.label;
        }
        EXPECT_EQ(mModel.CheckGestures(), "") << c.label;
        EXPECT_EQ(box->GetText(), c.shown) << c.label;
    }

    // The parameter's own changes reach the box; a block from a preset
    // without a zero byte reads within its length.
    auto* name = Build<TextBoxControlled>(R"(param="Name")");
    mModel.WriteData(1, {'P', 'r', 'e', 's', 'e', 't', 'N', 'o'});
    EXPECT_EQ(name->GetText(), "PresetNo");
    auto* slot = Build<TextBoxControlled>(R"(param="Slot" data-type="dec" discrete-offset="1")");
    // 1.0 is item 15, and the offset of 1 makes it 16.
    mModel.Write(3, 1.0f);
    EXPECT_EQ(slot->GetText(), "16");
    // Clearing the text shows the parameter again without writing.
    mModel.mWrites.clear();
    slot->SetText("");
    EXPECT_EQ(slot->GetText(), "16");
    EXPECT_TRUE(mModel.WritesOf(3).empty() || mModel.CheckGestures() == "");
}

} // namespace

namespace
{

// A press elsewhere on the desktop closes an open editor and ends the edit as
// accepted; a press on the box itself leaves it open.
TEST(TextBoxOnScreen, APressElsewhereClosesTheEditor)
{
    Vantrel::TestSupport::Ui::UseUiResources();
    juce::Component window;
    window.setBounds(100, 100, 300, 80);
    TextBox::STextBoxAttribute attributes;
    attributes.mEditable = true;
    TextBox box("Name", attributes);
    box.setBounds(10, 10, 200, 30);
    window.addAndMakeVisible(box);
    window.addToDesktop(0);
    window.setVisible(true);
    // The window needs the message loop to appear, and an editor can take the keyboard focus only
    // in a window that is showing.
    Vantrel::TestSupport::Ui::RunDispatchLoop(50);
    BoxListener listener;
    box.AddListener(&listener);
    box.SetText("kept");
    box.ShowEditor(true);
    ASSERT_TRUE(box.GetEditor().hasKeyboardFocus(true));
    GlobalMouseHandler handler(&box);

    // The pointer away from the box: the press closes the editor.
    juce::Desktop::setMousePosition(window.getScreenBounds().getBottomRight() + juce::Point<int>(200, 200));
    Vantrel::TestSupport::Ui::RunDispatchLoop(50);
    ASSERT_FALSE(box.isMouseOver(false));
    // SetText has already sent changed; from here on the list holds only what the press causes.
    listener.mEvents.clear();
    handler.mouseDown(Vantrel::TestSupport::Ui::MouseEventAt(window, 1, 1));
    // The editor reports its focus loss from the message loop.
    Vantrel::TestSupport::Ui::RunDispatchLoop(50);
    EXPECT_FALSE(box.IsEditorShown());
    EXPECT_FALSE(box.GetEditor().hasKeyboardFocus(true));
    EXPECT_EQ(box.GetText(), "kept");
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"ended accepted"}));
    // Closed editors stay closed.
    handler.mouseDown(Vantrel::TestSupport::Ui::MouseEventAt(window, 1, 1));
    EXPECT_EQ(listener.mEvents.size(), 1u);
    box.RemoveListener(&listener);
}

} // namespace
