/*
 * Runs a real combobox against an idle catalogue controller, with scripted menus in place of shown
 * ones. The fixture assembles the combobox by hand from a text box and a button, then clicks the
 * button through the combobox's own click handler. The tests read the result from three sides: the
 * menu lines the runner recorded, the combobox's text and index, and the edit-ended calls a
 * listener collected. Others check the layout arithmetic between text box and button, the errors
 * for unsuitable children, and the filtering of typed text.
 */
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/BrowserCombobox.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Keeps each edit-ended call with its sender and result, so a test can check both that the owner
// was told and how often. Clicks are ignored on purpose.
struct EditEnded : DeclarativeUI::ISmartComponentListener
{
    EditEnded() : ISmartComponentListener("probe") {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentEditEnded(DeclarativeUI::SmartComponent* component, bool accepted) override
    {
        mCalls.push_back({component, accepted});
    }
    std::vector<std::pair<DeclarativeUI::SmartComponent*, bool>> mCalls;
};

// A combobox on a real catalogue with two user packs and one factory pack.
class Comboboxes : public ::testing::Test
{
protected:
    Comboboxes()
    {
        mController->InsertPacks({{"Night Drive", false}, {"Studio Set", false}, {"Stock Keys", true}});
    }

    // Builds a combobox the way the tests need it: a 140 wide text box beside a 20 wide button
    // fills the 160 of the whole. The child names matter, since a name ending in "text" or
    // "button" decides the role a child is given.
    std::unique_ptr<BrowserCombobox> Make(int type, bool ellipsize)
    {
        auto combobox = std::make_unique<BrowserCombobox>("Pack Combo", *mController);
        combobox->SetItemType(type);
        combobox->setBounds(0, 0, 160, 20);
        TextBox::STextBoxAttribute attributes;
        attributes.mEllipsize = ellipsize;
        auto* box = new TextBox("Pack Combo text", attributes);
        box->setBounds(0, 0, 140, 20);
        combobox->addAndMakeVisible(box);
        combobox->AddChild(box);
        auto* button = new Button("Pack Combo button", false);
        button->setBounds(140, 0, 20, 20);
        combobox->addAndMakeVisible(button);
        combobox->AddChild(button);
        // Has to come after both AddChild calls, because this step picks up the text box and the
        // button and throws when one does not fit.
        combobox->UpdateAfterChildrenLoading();
        return combobox;
    }

    // Calls the combobox's handler directly, so the button's own press and release handling and
    // its toggle state play no part.
    static void ClickButton(BrowserCombobox& combobox)
    {
        combobox.onSmartComponentClicked(combobox.GetButton(),
                                         Ui::MouseEventAt(*combobox.GetButton(), 5, 5, Ui::LeftButton()));
    }

    CatalogueTest::Folders mFolders;
    // The controller is made from mFolders, so mFolders has to stay declared before it.
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
    Ui::ScriptedMenuRunner mMenus;
};

TEST_F(Comboboxes, MenuListsThePacksOnceAndTellsTheOwnerOnce)
{
    auto combobox = Make(BrowserCombobox::kPacks, false);
    EditEnded owner;
    combobox->AddListener(&owner);
    combobox->SetText("Studio Set");
    EXPECT_EQ(combobox->GetCurrentIndex(), 1);

    ClickButton(*combobox); // dismissed
    ClickButton(*combobox);
    ASSERT_EQ(mMenus.Count(), 2u);
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"1 Night Drive", "2 Studio Set [ticked]"}));
    // Two menus closed without a choice leave the index and text alone and tell the owner nothing.
    EXPECT_TRUE(owner.mCalls.empty());
    EXPECT_GE(mMenus.mOptions.back().getMinimumWidth(), 160);

    // The choice is scripted before the click because the click shows the menu and takes the
    // answer.
    mMenus.Choose("Night Drive");
    ClickButton(*combobox);
    EXPECT_EQ(combobox->GetCurrentIndex(), 0);
    EXPECT_EQ(combobox->GetText(), "Night Drive");
    ASSERT_EQ(owner.mCalls.size(), 1u);
    EXPECT_EQ(owner.mCalls[0].first, combobox.get());

    // An unlisted text is shown; the previous entry stays ticked.
    combobox->SetText("Elsewhere");
    EXPECT_EQ(combobox->GetText(), "Elsewhere");
    ClickButton(*combobox);
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"1 Night Drive [ticked]", "2 Studio Set"}));

    // Every pack once the toolbar asks for all of them.
    mController->SetShowAllPacks(true);
    ClickButton(*combobox);
    EXPECT_EQ(mMenus.Last().size(), 3u);
    // The listener is declared after the combobox and is destroyed first, so it has to be removed
    // while both still exist.
    combobox->RemoveListener(&owner);
}

TEST_F(Comboboxes, EllipsisAndEnablementMoveTheButtonsPlace)
{
    auto combobox = Make(BrowserCombobox::kPacks, true);
    TextBox* box = combobox->GetTextBox();
    combobox->SetEllipsis();
    // The second call must change nothing: the box goes from 140 to 120 once, where a repeated
    // step would give 100.
    combobox->SetEllipsis();
    EXPECT_TRUE(combobox->IsNarrowed());
    EXPECT_EQ(box->getWidth(), 120);
    combobox->SetNoEllipsis();
    EXPECT_FALSE(combobox->IsNarrowed());
    EXPECT_EQ(box->getWidth(), 140);

    combobox->setEnabled(false);
    EXPECT_FALSE(combobox->GetButton()->isVisible());
    // With the button hidden the text box takes over its 20 pixels, 140 + 20 = 160, and gives them
    // back when enabled again.
    EXPECT_EQ(box->getWidth(), 160);
    combobox->setEnabled(true);
    EXPECT_TRUE(combobox->GetButton()->isVisible());
    EXPECT_EQ(box->getWidth(), 140);

    // Without "ellipsize" the slots change nothing.
    auto plain = Make(BrowserCombobox::kTypes, false);
    plain->SetEllipsis();
    EXPECT_FALSE(plain->IsNarrowed());
    EXPECT_EQ(plain->GetTextBox()->getWidth(), 140);
}

TEST_F(Comboboxes, ChildrenOfTheWrongKindFailTheBuild)
{
    struct SCase
    {
        const char* mName;
        const char* mMessage;
    };
    for (const SCase& c :
         {SCase{"Combo text", "TextBox is nullptr"}, SCase{"Combo button", "button is nullptr"}})
    {
        BrowserCombobox combobox("Combo", *mController);
        // A plain SmartComponent has a name that claims a role but not the class that role needs,
        // so the build has to throw the message for that role.
        auto* child = new DeclarativeUI::SmartComponent(c.mName);
        combobox.addAndMakeVisible(child);
        combobox.AddChild(child);
        try
        {
            combobox.UpdateAfterChildrenLoading();
            ADD_FAILURE() << c.mName;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), c.mMessage);
        }
    }
}

TEST_F(Comboboxes, TextBoxTakesOnlyNameCharactersAndForwardsItsRestrictions)
{
    auto combobox = Make(BrowserCombobox::kTypes, false);
    juce::TextEditor* editor = Ui::TextEditorIn(combobox->GetTextBox());
    ASSERT_NE(editor, nullptr);
    // Insertion at the caret passes through the editor's input filter, which setText bypasses.
    // Clearing first makes each result depend on the given text alone.
    auto typed = [editor](const std::string& text)
    {
        editor->setText({}, false);
        editor->insertTextAtCaret(juce::String(text));
        return editor->getText().toStdString();
    };
    EXPECT_EQ(typed("Warm/Pad:" + std::string(40, 'x')), "WarmPad" + std::string(40, 'x'));
    combobox->SetInputRestrictions(5, "abc");
    // The "d" is dropped first, leaving "abcabcabc", and the limit of 5 then keeps "abcab".
    EXPECT_EQ(typed("abcdabcabc"), "abcab");
    combobox->ShowEditor();
    EXPECT_TRUE(combobox->GetTextBox()->IsEditorShown());
}

} // namespace
