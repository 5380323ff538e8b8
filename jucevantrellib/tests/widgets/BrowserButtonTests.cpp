/*
 * Builds editable and plain buttons from description text with the real builder over fake models,
 * then clicks them, types into them and reads their colours. Each call of Build starts a new root
 * and builder, so a test can run many descriptions in turn, and component pointers from an earlier
 * build must not be used after it. A failed build leaves its message in mError, which the tests on
 * bad attributes search.
 */
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/EditableButton.h"
#include "widgets/PresetBrowser.h"

#include "FakeParamModel.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Browser buttons made by the real builder from description nodes, the way
// the product's description makes them.
class BrowserButtons : public ::testing::Test
{
protected:
    BrowserButtons() { Ui::UseUiResources(); }

    // Builds the components (after a style "editable_on" with editable="1"
    // and a style "plain" without it); false with the builder's error.
    bool Build(const std::string& components)
    {
        // The builder was given a pointer to the old root, so it has to go before that root is
        // replaced.
        mBuilder.reset();
        mRoot = std::make_unique<DeclarativeUI::SmartComponent>("View Component");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
        const std::string path = mFiles.WriteDescription("buttons_gui.xml",
                                                         R"(<predefined-styles>
                 <predefined-style title="editable_on" editable="1" bg-color="FF23262B"/>
                 <predefined-style title="plain" bg-color="FF23262B"/>
               </predefined-styles>
               <components x="0" y="0" w="400" h="300" bg-color="FF141619">)" +
                                                             components + "</components>");
        if (!mBuilder->BuildUI(path, "", false))
        {
            // Written only on failure. After a good build it may still hold the message of an
            // earlier one.
            mError = mBuilder->GetLastError();
            return false;
        }
        return true;
    }

    // Null when the component under this title is not an EditableButton. Needs a Build before it,
    // as there is no builder until then.
    EditableButton* Editable(const std::string& title) const
    {
        return dynamic_cast<EditableButton*>(mBuilder->GetComponent(title));
    }

    // A full click, press and release at the same point. The point (30, 10) must lie inside the
    // component, as it does for the 200 by 24 rows here.
    static void Click(juce::Component& component)
    {
        component.mouseDown(Ui::MouseEventAt(component, 30, 10, Ui::LeftButton()));
        component.mouseUp(Ui::MouseEventAt(component, 30, 10, Ui::LeftButton()));
    }

    // Takes the builder down while the model, the fakes and the root it was given are still there.
    void TearDown() override { mBuilder.reset(); }

    Ui::DescriptionFixture mFiles;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    std::string mError;
};

TEST_F(BrowserButtons, EditableFlagFromTheNodeThenItsStyle)
{
    struct SCase
    {
        const char* mAttributes;
        bool mEdits;
    };
    // Without a flag on the node or its style a button does not edit. The last case sets the two
    // against each other, 0 on the node and 1 in the style, and the node wins.
    const SCase cases[] = {
        {"", false},
        {R"(predefined-style="plain")", false},
        {R"(predefined-style="editable_on")", true},
        {R"(editable="1")", true},
        // The node's own value comes before its style's.
        {R"(editable="0" predefined-style="editable_on")", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        ASSERT_TRUE(Build(std::string(R"(<editablebutton title="Row" x="10" y="10" w="200" h="24" )") +
                          c.mAttributes + "/>"))
            << mError;
        EditableButton* row = Editable("Row");
        ASSERT_NE(row, nullptr);
        row->SetText("Warm Keys");
        EXPECT_EQ(row->IsEditable(), c.mEdits);
        Click(*row);
        // The click switches the button on in every case. Only the start of editing depends on the
        // flag.
        EXPECT_TRUE(row->GetToggleState());
        EXPECT_EQ(row->IsEditing(), c.mEdits);
        // The drawable's border is left out.
        EXPECT_EQ(row->GetBorderColour().getARGB(), 0x00FFFFFFu);
    }
}

TEST_F(BrowserButtons, EditorTakesAtMost32NameCharacters)
{
    ASSERT_TRUE(
        Build(R"(<editablebutton title="Row" x="10" y="10" w="200" h="24" predefined-style="editable_on"/>)"))
        << mError;
    EditableButton* row = Editable("Row");
    ASSERT_NE(row, nullptr);
    // The click starts editing, so the text editor is looked for only after it.
    Click(*row);
    juce::TextEditor* editor = Ui::TextEditorIn(row->GetEditor());
    ASSERT_NE(editor, nullptr);
    struct SCase
    {
        std::string mTyped;
        std::string mKept;
    };
    // At 33 characters the last one is dropped and the first 32 stay. A slash or colon is left out
    // and the text around it closes up.
    const SCase cases[] = {
        {std::string(32, 'k'), std::string(32, 'k')},
        {std::string(32, 'k') + "z", std::string(32, 'k')},
        {"Pad/Strings", "PadStrings"},
        {"Bass:Sub", "BassSub"},
    };
    for (const SCase& c : cases)
    {
        // Emptied first, so that text from the case before does not use up part of the 32
        // characters.
        editor->setText({}, false);
        // Inserting at the caret passes the text through the editor's input filter, as typing
        // does. setText would go round it and show nothing about the limit.
        editor->insertTextAtCaret(juce::String(c.mTyped));
        EXPECT_EQ(editor->getText().toStdString(), c.mKept) << c.mTyped;
    }
}

TEST_F(BrowserButtons, InvalidFlagsFailTheBuild)
{
    struct SCase
    {
        const char* mAttributes;
        const char* mError;
    };
    // The third case has a valid editable flag, so its failure can only come from the other
    // attribute.
    const SCase cases[] = {
        {R"(editable="yes")", "editable"},
        {R"(editable="2")", "editable"},
        {R"(editable="1" respect-text-display="maybe")", "respect-text-display"},
        {R"(predefined-style="missing")", "Style missing not existing"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        EXPECT_FALSE(Build(std::string(R"(<editablebutton title="Row" x="0" y="0" w="100" h="20" )") +
                           c.mAttributes + "/>"));
        // Looks for a part of the message, enough to show that the right attribute or style was
        // blamed.
        EXPECT_NE(mError.find(c.mError), std::string::npos) << mError;
    }
}

TEST_F(BrowserButtons, ToggleColoursComeBackThroughTheCategoryAdapter)
{
    ASSERT_TRUE(Build(R"(<button title="Pianos" x="20" y="20" w="120" h="30" text="Pianos"
                                 bg-color="FF2A2E35" bg-active-color="FFC8873A"
                                 text-color="FFB8B4AC" text-color-active="FF16181C"/>)"))
        << mError;
    auto* button = dynamic_cast<Button*>(mBuilder->GetComponent("Pianos"));
    ASSERT_NE(button, nullptr);
    CategoryButtonAdapter adapter(*button);
    ASSERT_FALSE(adapter.GetToggleState());

    // Another look was set on it before (the unavailable one).
    adapter.SetBackgroundColour(0xFF555555u);
    adapter.SetTextColour(0xFF777777u);
    // Has to bring back the colours from the description, although the button's present ones were
    // just overwritten.
    ApplyToggleColours(&adapter);
    EXPECT_EQ(button->GetBgColour().getARGB(), 0xFF2A2E35u);
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFFB8B4ACu);
    const juce::Image off = Ui::Render(*mRoot);
    // A point 4 pixels inside the button's corner at (20, 20), so it shows the button's background
    // and not the root's.
    EXPECT_EQ(off.getPixelAt(24, 24).getARGB(), 0xFF2A2E35u);

    adapter.SetToggleState(true);
    // Overwritten again after the toggle, so the active colour checked below must come from
    // ApplyToggleColours and not from the change of state.
    adapter.SetBackgroundColour(0xFF555555u);
    ApplyToggleColours(&adapter);
    EXPECT_EQ(button->GetBgColour().getARGB(), 0xFFC8873Au);
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFF16181Cu);
    const juce::Image on = Ui::Render(*mRoot);
    EXPECT_EQ(on.getPixelAt(24, 24).getARGB(), 0xFFC8873Au);
    EXPECT_EQ(adapter.GetTop(), 20);
    EXPECT_EQ(adapter.GetHeight(), 30);
}

} // namespace
