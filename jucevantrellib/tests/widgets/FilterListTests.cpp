/*
 * Exercises the filter lists of the preset browser: the plain, editable, icon and bank variants,
 * built from markup and driven with synthetic mouse and key events. Some tests use free lists,
 * which keep names and selection in their items. Others attach a list to a controller from a
 * generated preset catalogue, where clicks change the controller and its changes come back to the
 * items. A signal log records what a list emits, and scripted menus and a message popup answer the
 * bank dialogs. Attached lists are detached again before the test ends.
 */
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/FilterItem.h"
#include "widgets/SmartFilledVariants.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "PresetTreeGenerator.h"
#include "basictools/Resources.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Appended to the descriptions because a list refuses to build without a message popup beside it.
const char* const kPopup = Ui::kMessagePopupXml;

// The look of the lists below: dark items, a lit selection.
const char* const kLook =
    R"(x="10" y="10" w="300" h="24" item-h="24" padding="4" bg-color="00000000" text-color="FFE6E1D8"
       font="RobotoCondensed-Regular.ttf" fontsize="15" rounded-corners-size="4" item-bg-color="FF2A2E35"
       item-active-color="FF3D6F9E" text-color-active="FFFFFFFF" title-text-color="FF808080"
       title-text-selected-color="FFFFC040")";

juce::ModifierKeys RightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

// Calls the item's handlers directly, press then release at one point, so no window or real mouse
// is involved. The point (4, 4) must lie inside the item.
void Click(juce::Component& item, juce::ModifierKeys mods = Ui::LeftButton())
{
    item.mouseDown(Ui::MouseEventAt(item, 4, 4, mods));
    item.mouseUp(Ui::MouseEventAt(item, 4, 4, mods));
}

// Looks up the text field inside the item's editor component; callers check the result for null
// before typing.
juce::TextEditor* EditorOf(FilterItem& item)
{
    return Ui::TextEditorIn(item.GetEditor());
}

// Types a text into the item's open editor and presses Return (the editor
// tells its listeners from the message loop).
void Commit(FilterItem& item, const std::string& text)
{
    juce::TextEditor* editor = EditorOf(item);
    // A failed ASSERT leaves this helper only; the calling test runs on with the failure recorded.
    ASSERT_NE(editor, nullptr);
    // The false suppresses the text-change message, so listeners hear of the Return key alone.
    editor->setText(text, false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Ui::RunDispatchLoop(20);
}

// Reads the first GetVisibleItemCount() items, which works because hidden surplus items sit behind
// the shown ones.
std::vector<std::string> Texts(const SmartFilledComponent& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetVisibleItemCount(); ++i)
    {
        texts.push_back(list.GetItem(i)->GetText());
    }
    return texts;
}

// Every emission of a list's signals, as "name(argument)".
struct SignalLog
{
    // The connected lambdas keep a pointer to this log, so it has to stay in place while the list
    // emits. Capturing name by value is enough, as it points to a string literal.
    void Watch(SmartFilledComponent& list)
    {
        for (const char* name : {"SelectedNames", "UpdateListenersColor", "ComponentChanged"})
        {
            Ui::SignalOf<void(const std::string&)>(list, name)
                ->connect([this, name](const std::string& text)
                          { mLines.push_back(std::string(name) + "(" + text + ")"); });
        }
        Ui::SignalOf<void(int)>(list, "IsEmpty")
            ->connect([this](int empty) { mLines.push_back("IsEmpty(" + std::to_string(empty) + ")"); });
        Ui::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
            ->connect([this](const std::string& name, int on)
                      { mLines.push_back("AddOrRemoveNames(" + name + "," + std::to_string(on) + ")"); });
        Ui::SignalOf<void()>(list, "LastAdditionalElementClicked")
            ->connect([this] { mLines.push_back("LastAdditionalElementClicked"); });
        // Counted apart from mLines, so that layout passes do not disturb exact comparisons of the
        // other signals.
        Ui::SignalOf<void()>(list, "Reorganized")->connect([this] { ++mReorganized; });
    }
    // The lines of one signal.
    std::vector<std::string> Of(const std::string& name) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : mLines)
        {
            // Compares the start of the line only: "SelectedNames" finds "SelectedNames(Glass)"
            // but not "AddOrRemoveNames(Glass,1)".
            if (line.rfind(name, 0) == 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::vector<std::string> mLines;
    int mReorganized = 0;
};

class FilterLists : public ::testing::Test
{
protected:
    FilterLists()
    {
        // Resource folders are set up before a test builds anything, since kLook names its font by
        // file name.
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
    }

    // For example, a case passing w="100" gets a list 100 wide although kLook says 300. The list
    // is fetched by its title "L", and the popup follows it as a sibling.
    template <class T = SmartFilledComponent>
    T* Build(const std::string& keyword, const std::string& attributes, const std::string& children = "")
    {
        // The first of two equal attributes counts: the case's own go first.
        return mWidgets.BuildAs<T>("<" + keyword + R"( title="L" )" + attributes + " " + kLook + ">" +
                                       children + "</" + keyword + ">" + kPopup,
                                   "L");
    }

    // Declared before mWidgets, which keeps a reference to it and therefore has to be destroyed
    // first.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    Ui::ScriptedMenuRunner mMenus;
};

// Follows one free list through fills, clicks and slots, with each stage building on the items and
// selection left by the one before.
TEST_F(FilterLists, FewerNamesHideItemsAndTheSignalsFollow)
{
    auto* list = Build("smartfilledcomponent", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    SignalLog log;
    log.Watch(*list);

    // Empty: one pixel high.
    list->FillWithNames({}, false, true);
    EXPECT_EQ(list->GetVisibleItemCount(), 0);
    EXPECT_EQ(list->getHeight(), 1);
    EXPECT_EQ(log.Of("IsEmpty"), (std::vector<std::string>{"IsEmpty(1)"}));

    list->FillWithNames({"Warm", "Bright", "Dark"}, false, true);
    ASSERT_EQ(list->GetCreatedItemCount(), 3);
    FilterItem* third = list->GetItem(2);
    // Item names are the list's title, a fixed text and the index counted from zero.
    EXPECT_EQ(third->getName().toStdString(), "L filters button 2");
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Warm", "Bright", "Dark"}));
    // One row of 24 plus a padding of 4 above and below gives 32.
    EXPECT_EQ(list->getHeight(), 24 + 2 * 4) << "one flow line";

    // Fewer names: the surplus is hidden, not deleted; more show it again.
    list->FillWithNames({"Soft"}, false, true);
    EXPECT_EQ(list->GetCreatedItemCount(), 3);
    // Comparing pointers shows that the same item object is kept, so a pointer to an item survives
    // a shorter fill.
    EXPECT_EQ(list->GetItem(2), third);
    EXPECT_FALSE(third->isVisible());
    // A hidden item gives up its place in the layout as well as its visibility.
    EXPECT_TRUE(list->GetItemBounds(2).isEmpty());
    list->FillWithNames({"Soft", "Glass", "Tine"}, false, true);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->GetText(), "Tine");
    // Four fills, four emissions: the signal is sent on each fill, even when the list was not
    // empty before.
    EXPECT_EQ(log.Of("IsEmpty"),
              (std::vector<std::string>{"IsEmpty(1)", "IsEmpty(0)", "IsEmpty(0)", "IsEmpty(0)"}));
    EXPECT_GT(log.mReorganized, 0);

    // Free clicks keep the selection in the items.
    log.mLines.clear();
    Click(*list->GetItem(1));
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Glass"}));
    // One click sends both the single change, with 1 for added, and the whole new selection.
    EXPECT_EQ(log.Of("AddOrRemoveNames"), (std::vector<std::string>{"AddOrRemoveNames(Glass,1)"}));
    EXPECT_EQ(log.Of("SelectedNames"), (std::vector<std::string>{"SelectedNames(Glass)"}));
    Click(*list->GetItem(0));
    // Glass is item 1 and Soft item 0, so the names are not joined in item order.
    EXPECT_EQ(log.Of("SelectedNames").back(), "SelectedNames(Glass,Soft)");
    Click(*list->GetItem(1));
    // A second click on a selected item takes it out again, reported with 0.
    EXPECT_EQ(log.Of("AddOrRemoveNames").back(), "AddOrRemoveNames(Glass,0)");
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Soft"}));

    // A hidden item's old selection is no longer selected.
    Click(*list->GetItem(2));
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Soft", "Tine"}));
    // Two names hide the third item, and with it Tine leaves the reported selection.
    list->FillWithNames({"Soft", "Glass"}, false, true);
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Soft"}));

    // The slots: a fill selects every shown name, the title colour follows.
    Ui::SlotOf<void()>(*list, "ClearSelection")();
    EXPECT_TRUE(list->GetSelectedNames().empty());
    // Emptied so that the checks below count what the slot alone emits.
    log.mLines.clear();
    Ui::SlotOf<void(const std::string&)>(*list, "FillWithNames")("Warm,Dark");
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Warm", "Dark"}));
    // Filled as Warm, Dark but reported as Dark, Warm: the selection comes back sorted by name.
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Dark", "Warm"}));
    EXPECT_EQ(log.Of("UpdateListenersColor"), (std::vector<std::string>{"UpdateListenersColor(FF808080)"}))
        << "emitted before the slot selected the names";
    EXPECT_EQ(log.Of("ComponentChanged"), (std::vector<std::string>{"ComponentChanged()"}));
    // This slot replaces the selection instead of adding to it, so Warm is dropped.
    Ui::SlotOf<void(const std::string&)>(*list, "SelectedNames")("Dark");
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Dark"}));
    EXPECT_TRUE(list->IsNameSelected("Dark"));
    list->UpdateTitleColour();
    // With Dark selected the colour is title-text-selected-color; with nothing selected it was
    // title-text-color.
    EXPECT_EQ(log.Of("UpdateListenersColor").back(), "UpdateListenersColor(FFFFC040)");
    Ui::SlotOf<void()>(*list, "ClearSelection")();
    EXPECT_TRUE(list->GetSelectedNames().empty());
    // The hidden third item still carries Tine from the earlier fill, and this call walks the
    // created items, not the shown ones.
    EXPECT_EQ(list->GetAllNames(), (std::vector<std::string>{"Warm", "Dark", "Tine"}))
        << "hidden ones included";
    EXPECT_FALSE(list->GetItem(0)->GetToggleState());
}

// Checks how attributes are parsed, what their defaults are and which omissions make the build
// fail.
TEST_F(FilterLists, DescriptionAttributesAndTheirFailures)
{
    struct SCase
    {
        std::string mAttributes;
        int mNotMatching;
        bool mLastElement;
        int mPerRow;
    };
    // The last-element value is calculated: "2 - 1" gives 1, hence true. The not-matching words
    // are case-sensitive, so "Hide" falls back to the default, obscure.
    const SCase cases[] = {
        {"", SmartFilledComponent::kObscure, false, 0},
        {R"(not-matching="show" last-element="2 - 1" elem-by-row="3")", SmartFilledComponent::kShow, true, 3},
        {R"(not-matching="hide" last-element="0")", SmartFilledComponent::kHide, false, 0},
        {R"(not-matching="Hide")", SmartFilledComponent::kObscure, false, 0},
    };
    for (const SCase& c : cases)
    {
        auto* list = Build("smartfilledcomponent", c.mAttributes);
        ASSERT_NE(list, nullptr) << mWidgets.LastError();
        EXPECT_EQ(list->GetData().mNotMatching, c.mNotMatching) << c.mAttributes;
        EXPECT_EQ(list->GetData().mLastElement, c.mLastElement) << c.mAttributes;
        EXPECT_EQ(list->GetData().mElementsPerRow, c.mPerRow) << c.mAttributes;
        EXPECT_EQ(list->GetData().mItemActiveColour, juce::Colour(0xFF3D6F9Eu));
        // White with zero alpha stands for a hover colour that was not given.
        EXPECT_EQ(list->GetData().mItemHoverColour, juce::Colour(0x00FFFFFFu)) << "unset";
    }

    // "edit-width" is read from the element only, as a decimal number.
    for (const auto& [attribute, width] : std::vector<std::pair<std::string, int>>{
             {"", 100}, {R"(edit-width="140")", 140}, {R"(edit-width="wide")", 0}})
    {
        auto* list = Build<EditableSmartFilledComponent>("editablesmartfilledcomponent", attribute);
        ASSERT_NE(list, nullptr) << mWidgets.LastError();
        // A missing attribute gives the default of 100, whereas text that is not a number gives 0.
        EXPECT_EQ(list->GetEditWidth(), width) << attribute;
    }
    EXPECT_NE(Build<SmartFilledIcon>("smartfilledicon", ""), nullptr) << mWidgets.LastError();
    EXPECT_NE(Build<SmartFilledBank>("smartfilledbank", ""), nullptr) << mWidgets.LastError();

    // The item height is required; the popup is mandatory.
    EXPECT_EQ(mWidgets.Build(R"(<smartfilledcomponent title="L" x="0" y="0" w="100" h="20"/>)" +
                                 std::string(kPopup),
                             "L"),
              nullptr);
    // The popup was present in that build, so the item height is the one thing lacking; the next
    // build turns this round.
    EXPECT_NE(mWidgets.LastError().find("item-h"), std::string::npos) << mWidgets.LastError();
    EXPECT_EQ(
        mWidgets.Build(R"(<smartfilledcomponent title="L" x="0" y="0" w="100" h="20" item-h="20"/>)", "L"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("Mandatory component MessagePopup not found"), std::string::npos)
        << mWidgets.LastError();

    // Index checks.
    auto* list = Build("smartfilledcomponent", "");
    ASSERT_NE(list, nullptr);
    // A list that was never filled has no items, so even index 0 is out of range. After a fill
    // with one name, 0 is valid and 1 is not.
    EXPECT_THROW(list->RefreshItem(0), std::out_of_range);
    list->FillWithNames({"A"}, false, true);
    EXPECT_NO_THROW(list->RefreshItem(0));
    EXPECT_THROW(list->RefreshItem(1), std::out_of_range);
}

// Checks the arithmetic of the fixed grid and that a new width scales the whole layout.
TEST_F(FilterLists, GridAndScaling)
{
    auto* list =
        Build("smartfilledcomponent", R"(elem-by-row="3" w="100" padding="4" item-h="20")",
              R"(<graphics><drawable title="mark" x="2" y="2" w="6" h="6" bg-color="FFFFC040"/></graphics>)");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    // The drawable in the description serves as a template: the list keeps none, and each item
    // below has one of its own.
    EXPECT_TRUE(list->GetDrawables().empty()) << "the templates went to the items";
    list->FillWithNames({"A", "B", "C", "D"}, false, true);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i)
    {
        xs.push_back(list->GetItemBounds(i).getX());
        EXPECT_EQ(list->GetItemBounds(i).getWidth(), 30);
        EXPECT_EQ(list->GetItem(i)->GetDrawables().size(), 1u);
    }
    // Three items of 30 leave 10 of the 100 pixels for two gaps, so they start at 0, 35 and 70.
    // The fourth name opens the second row at x 0.
    EXPECT_EQ(xs, (std::vector<int>{0, 35, 70, 0}));
    // The row height of 20 plus the same gap of 5.
    EXPECT_EQ(list->GetItemBounds(3).getY(), 25);
    // Two rows of 20 and three paddings of 4 make 52.
    EXPECT_EQ(list->getHeight(), 2 * 20 + 3 * 4);

    // Twice as wide: everything doubles.
    list->setSize(200, list->getHeight());
    EXPECT_FLOAT_EQ(list->GetCurrentScale(), 2.0f);
    EXPECT_EQ(list->GetItemBounds(0).getHeight(), 40);
    EXPECT_EQ(list->getHeight(), 2 * (2 * 20 + 3 * 4));
}

TEST_F(FilterLists, ObscuredHighlightedAndIconItems)
{
    auto* list = Build("smartfilledcomponent", R"(enable-icon="1" icon-font="Vantrel.ttf")");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    list->FillWithNames({"Factory", "More", "Stage"}, false, true);
    // Icons depend on the name: Factory and More have one each, while Stage has none and gets an
    // empty text.
    EXPECT_EQ(list->GetItem(0)->GetIconText(), "\xEE\xA4\x80");
    EXPECT_EQ(list->GetItem(1)->GetIconText(), "\xEE\xA7\x87");
    EXPECT_EQ(list->GetItem(2)->GetIconText(), "");
    EXPECT_EQ(list->GetItem(0)->GetTextJustification(), juce::Justification::centredLeft);
    // With no model attached there is nothing that could leave a name unmatched.
    EXPECT_FALSE(list->IsItemDisabled("Stage")) << "free lists match everything";
}

// Uses a free list, where typed names are kept as pending changes of the list itself.
TEST_F(FilterLists, EditableListTakesATypedName)
{
    auto* list = Build<EditableSmartFilledComponent>(
        "editablesmartfilledcomponent", R"(last-element="1" last-element-name=" + " edit-width="120")");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    SignalLog log;
    log.Watch(*list);
    list->FillWithNames({"Warm"}, true, true);
    ASSERT_EQ(Texts(*list), (std::vector<std::string>{"Warm", " + "}));
    EXPECT_EQ(list->GetLastElementName(), " + ");
    FilterItem* plus = list->GetItem(1);
    EXPECT_EQ(plus->GetText(), " + ");

    // A click opens the editor and widens the item.
    Click(*plus);
    // The click on the extra element is announced by its own signal, and it does not count as a
    // selection.
    EXPECT_EQ(log.Of("LastAdditionalElementClicked").size(), 1u);
    EXPECT_TRUE(plus->IsEditing());
    // The width comes from edit-width="120", not from the short text.
    EXPECT_EQ(plus->getWidth(), 120);
    EXPECT_TRUE(list->GetSelectedNames().empty());
    Commit(*plus, "Airy");
    // The typed name takes the place of the extra element, which moves one position on.
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Warm", "Airy", " + "}));
    EXPECT_FALSE(list->GetItem(1)->IsEditing());
    // The flag true marks the name as added.
    EXPECT_EQ(list->GetPendingChanges(), (std::vector<std::pair<std::string, bool>>{{"Airy", true}}));

    // An empty commit brings " + " back.
    FilterItem* next = list->GetItem(2);
    Click(*next);
    ASSERT_TRUE(next->IsEditing());
    Commit(*next, "");
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Warm", "Airy", " + "}));
    EXPECT_FALSE(next->IsEditing());

    // Rename restrictions reach the items made before and after.
    list->SetItemRenameRestrictions(4, "ab");
    // Four items are needed now instead of three, so the last one is newer than the restriction.
    list->FillWithNames({"Warm", "Airy", "Soft"}, false, true);
    FilterItem* last = list->GetItem(list->GetVisibleItemCount() - 1);
    Click(*last);
    juce::TextEditor* editor = EditorOf(*last);
    ASSERT_NE(editor, nullptr);
    // Inserted like typing, so it passes the editor's input filter. From "abxaba" the x is
    // dropped, leaving "ababa", which is then cut to "abab".
    editor->insertTextAtCaret("abxaba");
    EXPECT_EQ(editor->getText().toStdString(), "abab");
    // Closes the editor without adding a name, so the checks below start from a list that is not
    // being edited.
    Commit(*last, "");

    // An item's double click is the list's own.
    struct DoubleClicks : DeclarativeUI::ISmartComponentListener
    {
        // Records which component a double click is reported for; single clicks are ignored.
        DoubleClicks() : ISmartComponentListener("probe") {}
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
        void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent&) override
        {
            mFrom.push_back(component);
        }
        std::vector<DeclarativeUI::SmartComponent*> mFrom;
    } probe;
    list->AddListener(&probe);
    list->GetItem(0)->mouseDoubleClick(Ui::MouseEventAt(*list->GetItem(0), 3, 3, Ui::LeftButton()));
    // The probe is a local object, so it has to be removed before the test ends.
    list->RemoveListener(&probe);
    // The event was given to the item, yet listeners are told of the list.
    EXPECT_EQ(probe.mFrom, (std::vector<DeclarativeUI::SmartComponent*>{list}));

    // A Command-click is a plain click here.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    Click(*list->GetItem(0));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Warm"}));
}

TEST_F(FilterLists, IconListShowsOnlyExistingImages)
{
    auto* list = Build<SmartFilledIcon>("smartfilledicon", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    Vantrel::TestSupport::TempFolder folder;
    const std::string image = folder.Path() + "/tile.png";
    juce::Image pixels(juce::Image::ARGB, 12, 12, true);
    // The temporary Graphics is gone at the end of this statement, so drawing is finished before
    // the image is saved.
    juce::Graphics(pixels).fillAll(juce::Colours::orange);
    ASSERT_TRUE(Ui::SavePng(pixels, image));
    list->FillWithNames({folder.Path() + "/missing.png", image}, false, true);
    // A path without a file leaves the item with no image instead of failing the fill.
    EXPECT_EQ(list->GetItem(0)->GetBackgroundImage(), nullptr);
    ASSERT_NE(list->GetItem(1)->GetBackgroundImage(), nullptr);
    EXPECT_NE(list->GetItem(1)->GetBackgroundImagePath().find("tile.png"), std::string::npos);
    // Refilled with a name that is no image, the image goes.
    list->FillWithNames({"", folder.Path()}, false, true);
    EXPECT_EQ(list->GetItem(1)->GetBackgroundImage(), nullptr);
}

// A real catalogue of generated presets with its controller; a base of the
// fixture below, so that the lists go before the models they show.
struct GeneratedCatalogue
{
    // The files have to be on disk before the controller reads them, and the filter families are
    // updated once it has done so. The fixed seed gives the same tree on each run.
    GeneratedCatalogue()
    {
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 40;
        options.mSeed = 5;
        Vantrel::Tools::GeneratePresetTree(options);
        mController = CatalogueTest::IdleController(mFolders);
        CatalogueTest::PopulateWhilePolling(*mController);
        mController->UpdateSmartFilledControllers(false);
    }

    // Declared before the controller, so the folders outlive it.
    CatalogueTest::Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController;
};

// Bases are built in the order written and destroyed in reverse, so GeneratedCatalogue must stay
// first.
class AttachedFilterLists : public GeneratedCatalogue, public FilterLists
{
};

// A default selection waits for InitAfterAllGUILoaded, and then it replaces what the model had
// selected.
TEST_F(AttachedFilterLists, DefaultSelectionIsAppliedWhenTheInterfaceIsComplete)
{
    SmartFilledController& types = mController->GetTypesController();
    const std::vector<std::string> names = types.GetNames();
    // Guards the fixed indexes into names used below.
    ASSERT_GE(names.size(), 2u);
    auto* list = Build("smartfilledcomponent", R"(default-selected=")" + names[1] + "\"");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    SignalLog log;
    log.Watch(*list);
    list->AttachFilterModel(&types);
    // Selects a different name first, so that the check below shows a replacement and not just an
    // initial value.
    types.SetSelectedItems({names[0]}, false);
    list->InitAfterAllGUILoaded(&mWidgets.Root());
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{names[1]}));
    // Exactly one line, carrying the default name: the selection of names[0] above was not
    // announced through this signal.
    EXPECT_EQ(log.Of("SelectedNames"), (std::vector<std::string>{"SelectedNames(" + names[1] + ")"}));
    EXPECT_EQ(log.Of("IsEmpty").back(), "IsEmpty(0)");
    EXPECT_TRUE(list->GetItem(1)->GetToggleState());
    EXPECT_FALSE(list->GetItem(0)->GetToggleState());
    list->AttachFilterModel(nullptr);
}

// Takes one attached list through selecting, matching, highlighting, collapsing and painting; each
// stage relies on the selection left by the previous one.
TEST_F(AttachedFilterLists, ClicksChangeTheModelAndUnmatchedNamesAreObscured)
{
    SmartFilledController& types = mController->GetTypesController();
    const std::vector<std::string> names = types.GetNames();
    ASSERT_GE(names.size(), 3u);
    auto* list = Build("smartfilledcomponent", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    SignalLog log;
    log.Watch(*list);
    list->AttachFilterModel(&types);
    // Changing the matching names also refills the attached list, so no FillWithNames call is
    // needed.
    types.SetMatchingNames(names);
    EXPECT_EQ(Texts(*list), names);

    Click(*list->GetItem(1));
    // In an attached list the selection lives in the controller, and the item's toggle state
    // follows it.
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{names[1]}));
    EXPECT_TRUE(list->GetItem(1)->GetToggleState());
    EXPECT_EQ(log.Of("SelectedNames").back(), "SelectedNames(" + names[1] + ")");
    EXPECT_EQ(log.Of("UpdateListenersColor").back(), "UpdateListenersColor(FFFFC040)");

    // Only the first name still matches: the third is dimmed and disabled,
    // the selected second stays usable.
    types.SetMatchingNames({names[0]});
    FilterItem* third = list->GetItem(2);
    EXPECT_FALSE(third->isEnabled());
    EXPECT_TRUE(list->IsItemDisabled(names[2]));
    // The normal text colour at 0.4 of full opacity, about 102 of 255.
    EXPECT_EQ(third->GetTextColourOff().getAlpha(), juce::Colour(0xFFE6E1D8u).withAlpha(0.4f).getAlpha());
    EXPECT_TRUE(list->GetItem(1)->isEnabled());
    Click(*third);
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{names[1]}))
        << "a disabled item ignores clicks";

    // The keyboard highlight: white at 0.4 without a hover colour; a click
    // clears it.
    types.SetHighlightedIndex(0);
    EXPECT_EQ(list->GetItem(0)->GetBgColour(), juce::Colours::white.withAlpha(0.4f));
    Click(*list->GetItem(1));
    EXPECT_EQ(types.GetHighlightedIndex(), -1);
    // names[1] was already selected, so the click that cleared the highlight also deselected it.
    EXPECT_TRUE(types.GetSelectedItems().empty());

    // Collapsed to the selection, only the selected item stays.
    types.SetMatchingNames(names);
    Click(*list->GetItem(2));
    // Inactive means collapsed: items outside the selection are hidden until the family is active
    // again.
    types.SetActive(false);
    EXPECT_FALSE(list->GetItem(0)->isVisible());
    EXPECT_TRUE(list->GetItem(2)->isVisible());
    types.SetActive(true);
    EXPECT_TRUE(list->GetItem(0)->isVisible());

    // A painted list: the selection in the active colour.
    const juce::Image image = Ui::Render(*list);
    const juce::Rectangle<int> selected = list->GetItemBounds(2);
    // Sampled three pixels from the left edge at half height, to hit the item's background. The
    // tolerance of 8 allows for small differences in rendering.
    EXPECT_TRUE(
        Ui::Near(Ui::Pixel(image, selected.getX() + 3, selected.getCentreY()), juce::Colour(0xFF3D6F9Eu), 8))
        << Ui::Hex(Ui::Pixel(image, selected.getX() + 3, selected.getCentreY()));
    const juce::Rectangle<int> plain = list->GetItemBounds(0);
    EXPECT_TRUE(
        Ui::Near(Ui::Pixel(image, plain.getX() + 3, plain.getCentreY()), juce::Colour(0xFF2A2E35u), 8));
    list->AttachFilterModel(nullptr);
    // Detaching works in both directions: the controller forgets the list as well.
    EXPECT_EQ(types.GetComponent(), nullptr);
}

// A family that goes before its list leaves the list without a model, so the
// list's later calls and its destructor reach nothing freed.
TEST_F(AttachedFilterLists, AFamilyDestroyedFirstDetachesItself)
{
    auto* list = Build("smartfilledcomponent", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    auto family = std::make_unique<SmartFilledController>();
    list->AttachFilterModel(family.get());
    ASSERT_EQ(family->GetComponent(), list);
    // The controller's destructor must clear the list's pointer; the detach that follows then
    // finds no model and must cope with that.
    family.reset();
    EXPECT_EQ(list->GetFilterModel(), nullptr);
    list->AttachFilterModel(nullptr);

    // A family detached from its list earlier leaves the list's new model alone.
    SmartFilledController& types = mController->GetTypesController();
    auto earlier = std::make_unique<SmartFilledController>();
    list->AttachFilterModel(earlier.get());
    // Attaching a second family releases the first, so when the first is destroyed it must not
    // reset the pointer that now belongs to types.
    list->AttachFilterModel(&types);
    earlier.reset();
    EXPECT_EQ(list->GetFilterModel(), &types);
    list->AttachFilterModel(nullptr);
}

// Runs the three not-matching modes against the same controller, with a fresh list for each.
TEST_F(AttachedFilterLists, NotMatchingModesShowDimOrHide)
{
    SmartFilledController& types = mController->GetTypesController();
    const std::vector<std::string> names = types.GetNames();
    ASSERT_GE(names.size(), 3u);
    struct SCase
    {
        const char* mMode;
        bool mVisible;
        bool mEnabled;
    };
    // A hidden item stays enabled; only the obscure mode disables it.
    for (const SCase& c :
         {SCase{"show", true, true}, SCase{"obscure", true, false}, SCase{"hide", false, true}})
    {
        auto* list = Build("smartfilledcomponent", std::string(R"(not-matching=")") + c.mMode + "\"");
        ASSERT_NE(list, nullptr) << mWidgets.LastError();
        list->AttachFilterModel(&types);
        types.SetMatchingNames({names[0]});
        // Item 2 neither matches nor is selected, so the mode alone decides how it looks. A
        // selected item would stay usable.
        FilterItem* unmatched = list->GetItem(2);
        EXPECT_EQ(unmatched->isVisible(), c.mVisible) << c.mMode;
        EXPECT_EQ(unmatched->isEnabled(), c.mEnabled) << c.mMode;
        list->AttachFilterModel(nullptr);
        // The controller is shared by the three rounds, so all its names match again before the
        // next list is attached.
        types.SetMatchingNames(names);
    }
}

// The attached counterpart of typing a name: it goes into the controller and is selected there.
TEST_F(AttachedFilterLists, EditableListAddsToTheModel)
{
    FilterTagsController& tags = mController->GetTagsController();
    auto* list = Build<EditableSmartFilledComponent>("editablesmartfilledcomponent",
                                                     R"(last-element="1" last-element-name=" + ")");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    list->AttachFilterModel(&tags);
    list->FillWithNames(tags.GetNames(), false, true);
    // The extra element is the last visible item; its index is kept because the new name will
    // appear in that place.
    const int plus = list->GetVisibleItemCount() - 1;
    FilterItem* item = list->GetItem(plus);
    Click(*item);
    ASSERT_TRUE(item->IsEditing());
    EXPECT_TRUE(item->GetToggleState());
    // No edit-width is given, so the default of 100 applies.
    EXPECT_EQ(item->getWidth(), 100);
    Commit(*item, "Shimmer");
    EXPECT_TRUE(tags.HasName("Shimmer"));
    EXPECT_TRUE(tags.IsSelected("Shimmer"));
    EXPECT_EQ(list->GetItem(plus)->GetText(), "Shimmer");
    EXPECT_TRUE(list->GetItem(plus)->GetToggleState());
    // The extra element is shown again, one position further on.
    EXPECT_EQ(list->GetItem(plus + 1)->GetText(), " + ");
    list->AttachFilterModel(nullptr);
}

TEST_F(AttachedFilterLists, BankRightClickOffersDeleteAndExportForUserPacks)
{
    PacksController& packs = mController->GetPacksController();
    const std::vector<std::string> names = packs.GetNames();
    auto user =
        std::find_if(names.begin(), names.end(), [&](const std::string& n) { return packs.IsUserPack(n); });
    // The pack called Factory itself is left out, because a right click on it opens no menu.
    auto factory = std::find_if(names.begin(), names.end(),
                                [&](const std::string& n) { return !packs.IsUserPack(n) && n != "Factory"; });
    // Both iterators are dereferenced below, so each kind of pack must have been found.
    ASSERT_NE(user, names.end());
    ASSERT_NE(factory, names.end());
    auto* list = Build<SmartFilledBank>("smartfilledbank", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    std::vector<std::string> exported;
    Ui::SignalOf<void(const std::string&)>(*list, "ExportPack")
        ->connect([&](const std::string& name) { exported.push_back(name); });
    list->AttachFilterModel(&packs);
    packs.SetMatchingNames(names);
    // Turns a name into its position in names. That matches the item index only while the list
    // shows the same names in the same order, so it is not used after the deletion.
    const auto itemOf = [&](const std::string& name)
    { return list->GetItem(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin())); };

    // A factory pack: delete only; the right click selects nothing.
    Click(*itemOf(*factory), RightButton());
    ASSERT_EQ(mMenus.Count(), 1u);
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"1 Delete bank " + *factory}));
    EXPECT_FALSE(itemOf(*factory)->GetToggleState());
    EXPECT_TRUE(packs.GetSelectedItems().empty());

    // A user pack: export too.
    mMenus.Choose("Export bank " + *user);
    Click(*itemOf(*user), RightButton());
    EXPECT_EQ(mMenus.LastText(),
              (std::vector<std::string>{"1 Delete bank " + *user, "2 Export bank " + *user}));
    EXPECT_EQ(exported, (std::vector<std::string>{*user}));

    // Delete: the question, then Ok deletes the bank.
    mMenus.Choose("Delete bank " + *user);
    // Choosing delete removes nothing yet: it remembers the bank and shows the question.
    Click(*itemOf(*user), RightButton());
    MessagePopup* popup = list->GetMessagePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessage()->GetText(),
              "Are you sure you want to delete bank " + *user +
                  " ? This will delete any presets it contains. This process cannot be undone.");
    EXPECT_EQ(list->GetBankToDelete(), *user);
    const std::string deleted = *user;
    // Button 0 is the Ok of the popup; pressing it carries out the deletion for the remembered
    // bank.
    Click(*popup->GetButton(0));
    EXPECT_FALSE(packs.HasName(deleted));
    const std::vector<std::string> shown = Texts(*list);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), deleted), shown.end());

    // A left click selects as in any list.
    Click(*list->GetItem(0));
    // Names are read from the controller again, since the local copy still holds the deleted bank.
    EXPECT_EQ(packs.GetSelectedItems(), (std::vector<std::string>{packs.GetNames()[0]}));
    list->AttachFilterModel(nullptr);
}

// Without a model a bank list cannot tell which packs belong to the user, so it offers delete but
// not export, and confirming changes nothing.
TEST_F(FilterLists, FreeBankHasNoMenuOnFactoryAndOkDoesNothing)
{
    auto* list = Build<SmartFilledBank>("smartfilledbank", "");
    ASSERT_NE(list, nullptr) << mWidgets.LastError();
    list->FillWithNames({"Factory", "Night Drive"}, false, true);
    Click(*list->GetItem(0), RightButton());
    EXPECT_EQ(mMenus.Count(), 0u);
    mMenus.Choose("Delete bank Night Drive");
    Click(*list->GetItem(1), RightButton());
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"1 Delete bank Night Drive"}));
    // The choice was made, but there is no controller to delete from, so the call reports false.
    EXPECT_FALSE(list->DeleteBank());
    Click(*list->GetMessagePopup()->GetButton(0));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Factory", "Night Drive"}));
}

} // namespace

namespace
{

// The three kinds of list as the browser shows them, painted on one dark
// panel: a flow of types with a selection and dimmed names, a grid of banks
// and an editable list of tags ending in " + ".
TEST_F(AttachedFilterLists, PaintedListsOnAPanel)
{
    SmartFilledController& types = mController->GetTypesController();
    const std::vector<std::string> names = types.GetNames();
    ASSERT_GE(names.size(), 3u);
    // One description holds the three lists (each build starts a new root).
    const auto element =
        [](const std::string& keyword, const std::string& title, const std::string& attributes)
    { return "<" + keyword + R"( title=")" + title + "\" " + attributes + " " + kLook + "/>"; };
    ASSERT_NE(mWidgets.Build(element("smartfilledcomponent", "Types", R"(w="360")") +
                                 element("smartfilledbank", "Banks", R"(w="360" elem-by-row="3")") +
                                 element("editablesmartfilledcomponent", "Tags",
                                         R"(w="360" last-element="1" last-element-name=" + ")") +
                                 kPopup,
                             "Types"),
              nullptr)
        << mWidgets.LastError();
    // Build returns just the component it was asked for, so the three lists are looked up by
    // title. A wrong type gives null, which the check below catches.
    auto* flow = dynamic_cast<SmartFilledComponent*>(mWidgets.Builder()->GetComponent("Types"));
    auto* grid = dynamic_cast<SmartFilledBank*>(mWidgets.Builder()->GetComponent("Banks"));
    auto* tags = dynamic_cast<EditableSmartFilledComponent*>(mWidgets.Builder()->GetComponent("Tags"));
    ASSERT_TRUE(flow != nullptr && grid != nullptr && tags != nullptr);
    flow->AttachFilterModel(&types);
    types.SetSelectedItems({names[1]}, false);
    // The third name is neither matching nor selected, which makes item 2 the dimmed one examined
    // at the end.
    types.SetMatchingNames({names[0], names[1]});
    grid->FillWithNames({"Factory", "Night Drive", "Studio Set", "Stage Keys", "Late Session"}, false, true);
    grid->SetSelectedNames({"Studio Set"}, false);
    tags->FillWithNames({"Mellow", "Percussive", "Vintage"}, false, true);
    tags->SetSelectedNames({"Vintage"}, false);

    // The width is 360 plus a margin of 10 on each side. The lists start at 10 with gaps of 20, so
    // the last ends at their total height plus 50, which leaves 30 below it.
    juce::Image panel(juce::Image::ARGB, 380,
                      40 + flow->getHeight() + grid->getHeight() + tags->getHeight() + 40, true);
    {
        // The inner block ends the life of the Graphics object, so drawing is complete before the
        // panel is saved.
        juce::Graphics g(panel);
        g.fillAll(juce::Colour(0xFF17191Cu));
        int y = 10;
        // The casts give the braced list one common element type, which the three different
        // pointer types would not have.
        for (SmartFilledComponent* list :
             {static_cast<SmartFilledComponent*>(flow), static_cast<SmartFilledComponent*>(grid),
              static_cast<SmartFilledComponent*>(tags)})
        {
            g.drawImageAt(Ui::Render(*list), 10, y);
            y += list->getHeight() + 20;
        }
    }
    // The picture is there to be looked at; the checks below render the flow list anew.
    Ui::SavePng(panel, std::string(CORVANA_UI_OUTPUT) + "/filter_lists.png");

    // The brightest pixel of an item is its text: the dimmed one is fainter.
    const juce::Image flowImage = Ui::Render(*flow);
    // Returns the highest brightness inside an item. Taking two pixels off each side keeps the
    // item's edges out of the search.
    const auto brightest = [&](int index)
    {
        const juce::Rectangle<int> box = flow->GetItemBounds(index).reduced(2);
        float best = 0.0f;
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                best = std::max(best, flowImage.getPixelAt(x, y).getBrightness());
            }
        }
        return best;
    };
    EXPECT_FALSE(flow->GetItem(2)->isEnabled());
    EXPECT_TRUE(flow->GetItem(0)->isEnabled());
    // The text colour's largest component is 0xE6, 230 of 255 or about 0.90, so 0.8 leaves room
    // for smoothed edges.
    EXPECT_GT(brightest(0), 0.8f);
    // At an opacity of 0.4 over the item background the text comes to roughly 0.46, well under
    // 0.90 - 0.2 = 0.70.
    EXPECT_LT(brightest(2), brightest(0) - 0.2f);
    flow->AttachFilterModel(nullptr);
}

} // namespace
