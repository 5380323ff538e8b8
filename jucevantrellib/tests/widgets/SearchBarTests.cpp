/*
 * Builds a search bar and its result dialog from an XML description, over a catalogue filled with
 * known names, and drives them by typed text, keys and clicks. Text goes into the bar's editor;
 * the bar searches the catalogue and the dialog shows the matches by group. Applying a result
 * changes the catalogue's selection, empties the text and closes the dialog. Announcements to the
 * outside go out when a countdown ends or a result is applied, and are logged in order. The last
 * test builds descriptions that lack mandatory parts and expects the matching error.
 */
#include "jucevantrellib/widgets/SearchResultDialog.h"
#include "widgets/SmartSearchBar.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace WM = Vantrel::JuceVantrelLib::WidgetModels;

// The bar sits at the origin of a strip 100 px in and 40 px down, so the
// dialog opens at (100, 70); the result list and the search dialog fragment
// of the resources beside it.
const char* const kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="800" h="600" bg-color="FF141619">
    <smartcomponent title="Browser Top" x="100" y="40" w="600" h="30">
      <smartsearchbarpresetbrowser title="searchbar" x="0" y="0" w="600" h="30" refresh-delay="40"
                                   bg-color="FF111316" text-color="FFD8D4CC" font="RobotoCondensed-Regular.ttf"
                                   fontsize="15"/>
    </smartcomponent>
    <smartsearchbar title="storebar" x="100" y="560" w="300" h="30" bg-color="FF111316"/>
    <smartcomponent title="PRL Body" x="100" y="200" w="600" h="300" bg-color="FF1E2126"/>
    <xmlfile_component title="Search" filename="gui_xml/corvana-search-dialog.xml"/>
  </components>
</rootnode>
)";

// Logs both signals of a bar in one list, so a test can check their order as well as their number:
// "changed" comes first, then "text:" with the text.
struct Announcements
{
    // The lambdas capture this, so the object has to stay alive and in place for as long as the
    // bar can emit.
    void Connect(DeclarativeUI::Signals& bar)
    {
        Ui::SignalOf<void()>(bar, "SearchChanged")->connect([this] { mOrder.push_back("changed"); });
        Ui::SignalOf<void(const std::string&)>(bar, "SearchChangedString")
            ->connect([this](const std::string& text) { mOrder.push_back("text:" + text); });
    }
    std::vector<std::string> mOrder;
};

// The real builder over a real catalogue with names of every kind.
class SearchBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ownership is released here and handed to the preset manager further down; the raw
        // pointer stays for filling the catalogue and checking selections.
        mController = CatalogueTest::IdleController(mFolders).release();
        // Given out of alphabetical order on purpose of the check: a search for "warm" returns
        // Warm Bass, Warm Keys, Warm Organ, warmpad. Bell does not match it.
        mController->InsertTypes({"warmpad", "Warm Keys", "Warm Organ", "Warm Bass", "Bell"});
        mController->InsertCharacteristics(std::vector<std::string>{"Warm", "Dark"});
        // Both Warm Room and Stock Warmth contain "warm", but the expected results list just Warm
        // Room, the one added with false.
        mController->InsertPacks({{"Night Drive", false}, {"Warm Room", false}, {"Stock Warmth", true}});
        // Four banks with one preset each, while the searches below expect two of a kind. That
        // shows the limit on store results.
        for (int id = 21; id <= 24; ++id)
        {
            SqlText pack(
                "INSERT INTO Purchasable_Packs (product_id, name, buy_url, baseline, description) VALUES (");
            pack.Int(id) << ", ";
            // No bank name contains "tines", so a search for that word has to match through the
            // baseline column.
            pack.Text("Store Bank " + std::to_string(id)) << ", '', 'tines', '')";
            ASSERT_EQ(mController->Db().execute(pack), 0);
            SqlText preset("INSERT INTO Purchasable_Packs_Presets (key_id, product_id, name) VALUES (");
            // The same number serves as key and product id, which ties Glassy 21 to Store Bank 21.
            preset.Int(id) << ", ";
            preset.Int(id) << ", ";
            preset.Text("Glassy " + std::to_string(id)) << ")";
            ASSERT_EQ(mController->Db().execute(preset), 0);
        }
        mPresets.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mController));
        // Has to be set before the build, because the description pulls in its constants and the
        // search dialog from resource files.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mRoot.setSize(800, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        ASSERT_TRUE(mBuilder->BuildUI(mFiles.Write("search_gui.xml", kDescription), "", false))
            << mBuilder->GetLastError();
        // The cast gives null both for a missing component and for one of another type; the
        // assertions below stop the test in either case.
        mBar = dynamic_cast<SmartSearchBarPresetBrowser*>(mBuilder->GetComponent("searchbar"));
        mDialog = dynamic_cast<SearchResultDialog*>(mBuilder->GetComponent("SearchResultDialog"));
        ASSERT_NE(mBar, nullptr);
        ASSERT_NE(mDialog, nullptr);
        mAnnounced.Connect(*mBar);
    }

    // Drops the builder while mAnnounced is still alive. By member order alone mAnnounced,
    // declared after it, would be destroyed first.
    void TearDown() override { mBuilder.reset(); }

    // Types the text as the editor would and lets the bar search.
    void Type(const std::string& text)
    {
        // Text goes in at the caret, so tests clear the search before typing another word. The
        // wait compares the bar with the editor's own text and not with the argument, since
        // refused characters do not reach the editor and would keep the two apart until the
        // timeout.
        mBar->OpenEditor(true);
        mBar->GetEditor().insertTextAtCaret(juce::String(text));
        // The editor tells its listeners from the message loop.
        Ui::RunDispatchLoopUntil(
            [this] { return mBar->GetText() == mBar->GetEditor().getText().toStdString(); }, 1000);
    }

    // Calls the bar's key handler directly, as if the editor had passed the key on. True means the
    // bar consumed it; false leaves it to the editor. No character is inserted on this path.
    bool Key(int code, juce::ModifierKeys modifiers = {})
    {
        return mBar->keyPressed(juce::KeyPress(code, modifiers, 0), &mBar->GetEditor());
    }

    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < mDialog->GetResultCount(); ++i)
        {
            names.push_back(mDialog->GetResultAt(i)->getName().toStdString());
        }
        return names;
    }

    // The index is the group: 1 holds types, 2 styles, 3 user banks and 4 store results. Group 0
    // stays hidden in the searches checked here.
    std::vector<bool> VisibleZones() const
    {
        std::vector<bool> zones;
        for (int g = 0; g < WM::kSearchGroupCount; ++g)
        {
            zones.push_back(mDialog->GetZone(g)->isVisible());
        }
        return zones;
    }

    Ui::DescriptionFixture mFiles;
    CatalogueTest::Folders mFolders;
    // Owned by mPresets after SetUp; mBar and mDialog are likewise plain pointers to components
    // made by the build.
    PresetBrowserController* mController = nullptr;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    SmartSearchBarPresetBrowser* mBar = nullptr;
    SearchResultDialog* mDialog = nullptr;
    Announcements mAnnounced;
};

TEST_F(SearchBar, QuickKeysGiveOneAnnouncementAfterTheDelay)
{
    EXPECT_EQ(mBar->GetRefreshDelay(), 40);
    Type("be");
    mAnnounced.mOrder.clear();
    for (const char c : {'l', 'l', 's'})
    {
        // These keys restart the countdown without changing the text, which is why the
        // announcement below still says "be".
        EXPECT_FALSE(Key(c)); // the editor still types it
    }
    EXPECT_TRUE(mBar->IsCountingDown());
    EXPECT_TRUE(mAnnounced.mOrder.empty());
    Ui::RunDispatchLoopUntil([&] { return !mAnnounced.mOrder.empty(); }, 2000);
    // Runs on for three more delays of 40 ms, long enough for a second announcement to show up if
    // one were pending.
    Ui::RunDispatchLoop(120);
    EXPECT_EQ(mAnnounced.mOrder, (std::vector<std::string>{"changed", "text:be"}));
    EXPECT_FALSE(mBar->IsCountingDown());

    // The store's clear is silent; the slot announces the empty text.
    mAnnounced.mOrder.clear();
    mBar->ClearSearch();
    EXPECT_EQ(mBar->GetText(), "");
    EXPECT_FALSE(mBar->IsCountingDown());
    Type("bell");
    // Ends the countdown left by typing by hand, so that its announcement can be cleared and not
    // mistaken for the slot's.
    mBar->timerCallback();
    mAnnounced.mOrder.clear();
    Ui::SlotOf<void()>(*mBar, "ClearSearchBar")();
    EXPECT_EQ(mBar->GetText(), "");
    // The slot empties the text at once but announces it through the countdown, so the log stays
    // empty until the tick.
    EXPECT_TRUE(mBar->IsCountingDown());
    mBar->timerCallback();
    EXPECT_EQ(mAnnounced.mOrder, (std::vector<std::string>{"changed", "text:"}));

    // The generic bar: 250 ms without the attribute, 0 announces at the next tick.
    auto* store = dynamic_cast<SmartSearchBar*>(mBuilder->GetComponent("storebar"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetRefreshDelay(), 250);
    EXPECT_TRUE(store->IsEditable());
    Announcements storeAnnounced;
    storeAnnounced.Connect(*store);
    store->SetRefreshDelay(0);
    store->keyPressed(juce::KeyPress('x'));
    // Two entries make one announcement, as each sends both signals.
    EXPECT_TRUE(Ui::RunDispatchLoopUntil([&] { return storeAnnounced.mOrder.size() == 2; }, 2000));
}

TEST_F(SearchBar, EditorRefusesCharactersOutsideTheSetAndBeyond32)
{
    // The slash, colon, backslash and asterisk are dropped one by one; the letters around them
    // stay.
    Type("a/b:c\\d*e");
    EXPECT_EQ(mBar->GetText(), "abcde");
    mBar->ClearSearch();
    Type("(Warm) [Pad] {x} & it's_1.-");
    EXPECT_EQ(mBar->GetText(), "(Warm) [Pad] {x} & it's_1.-");
    mBar->ClearSearch();
    // Text that is too long is cut and not refused as a whole: 40 characters leave the first 32.
    Type(std::string(40, 'w'));
    EXPECT_EQ(mBar->GetText(), std::string(32, 'w'));
}

TEST_F(SearchBar, SearchGroupsTheMatchesUnderTheBar)
{
    // Case and spaces are ignored on both sides.
    Type("Warm Pad");
    EXPECT_TRUE(mDialog->IsOpen());
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Type warmpad Filter Result"}));
    EXPECT_EQ(VisibleZones(), (std::vector<bool>{false, true, false, false, false}));
    // The dialog takes the bar's left edge and width, and its top is the bar's bottom edge: 40 +
    // 30 = 70.
    EXPECT_EQ(mDialog->getBounds(), juce::Rectangle<int>(100, 70, 600, 104));
    // A child of the 30 px strip that holds the bar would be clipped to it, so the dialog hangs
    // from the root.
    EXPECT_EQ(mDialog->getParentComponent(), &mRoot);

    struct SCase
    {
        const char* mText;
        std::vector<std::string> mNames;
        std::vector<bool> mZones;
    };
    const SCase cases[] = {
        // Four types: the fourth lies beyond the three columns.
        {"warm",
         {"Type Warm Bass Filter Result", "Type Warm Keys Filter Result", "Type Warm Organ Filter Result",
          "Type warmpad Filter Result", "Style Warm Filter Result", "User Bank Warm Room Filter Result"},
         {false, true, true, true, false}},
        // Store banks and presets: two each.
        {"tines",
         {"Store (Bank) Store Bank 21 Filter Result", "Store (Bank) Store Bank 22 Filter Result"},
         {false, false, false, false, true}},
        {"glassy",
         {"Store (Preset) Glassy 21 Filter Result", "Store (Preset) Glassy 22 Filter Result"},
         {false, false, false, false, true}},
    };
    for (const SCase& c : cases)
    {
        // Without this the next word would be inserted into the last one.
        mBar->ClearSearch();
        Type(c.mText);
        std::vector<std::string> names = ResultNames();
        EXPECT_EQ(names, c.mNames) << c.mText;
        EXPECT_EQ(VisibleZones(), c.mZones) << c.mText;
        EXPECT_TRUE(mDialog->IsOpen());
    }
    // A store preset shows the bank that holds it.
    EXPECT_EQ(mDialog->GetResultAt(0)->GetText(), "Store Bank 21");

    // Layout: one row per group; the fourth type sits beyond the visible width.
    mBar->ClearSearch();
    Type("warm");
    // The expected box is worked out from the current sizes of group 1 and not from fixed numbers,
    // so it follows a change in the dialog's description.
    const WM::SSearchItemBox fourth =
        WM::SearchItemBounds(3, mDialog->GetContainer(1)->getWidth(), mDialog->GetContainer(1)->getHeight(),
                             mDialog->GetZone(1)->getHeight(), 1.0f, 4);
    EXPECT_EQ(mDialog->GetResultAt(3)->getBounds(),
              juce::Rectangle<int>(fourth.mX, fourth.mY, fourth.mW, fourth.mH));
    EXPECT_GT(fourth.mX + fourth.mW, mDialog->GetContainer(1)->getWidth());
    // Three rows, because "warm" finds types, a style and a user bank.
    EXPECT_EQ(mDialog->getHeight(), WM::SearchDialogHeight(84, 3));

    // Nothing found closes it.
    mBar->ClearSearch();
    Type("zzz");
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_FALSE(mDialog->isVisible());
    EXPECT_EQ(mDialog->GetResultCount(), 0);
}

TEST_F(SearchBar, KeysWalkTheResultsAndMoveTheFocus)
{
    Type("warm"); // types 0-3, style 4, bank 5
    // One key press and the state expected after it. Steps build on each other, so their order
    // matters.
    struct SStep
    {
        int mKey;
        juce::ModifierKeys mModifiers;
        bool mConsumed;
        int mHighlight;
        bool mOpen;
    };
    // Right and Left move by one through the flat list, across groups too: Left from bank 5 lands
    // on style 4. Down and Up jump to the first result of the next or previous group: Down from
    // type 3 goes to 4, Up from 4 goes to 0 and not 3. Up from the first group gives -1, no
    // highlight. Escape closes the dialog but keeps the highlight.
    const SStep steps[] = {
        {juce::KeyPress::rightKey, {}, false, -1, true}, // no highlight: the editor's caret
        {juce::KeyPress::downKey, {}, true, 0, true},
        {juce::KeyPress::rightKey, {}, true, 1, true},
        {juce::KeyPress::rightKey, {}, true, 2, true},
        {juce::KeyPress::rightKey, {}, true, 3, true}, // the fourth, beyond the columns
        {juce::KeyPress::downKey, {}, true, 4, true},
        {juce::KeyPress::downKey, {}, true, 5, true},
        {juce::KeyPress::leftKey, {}, true, 4, true},
        {juce::KeyPress::upKey, {}, true, 0, true},
        {juce::KeyPress::upKey, {}, true, -1, true}, // back to the editor
        {juce::KeyPress::downKey, {}, true, 0, true},
        {juce::KeyPress::escapeKey, {}, true, 0, false},
        // Closed: Down still moves, Right and Left do nothing but are taken.
        {juce::KeyPress::downKey, {}, true, 4, false},
        {juce::KeyPress::rightKey, {}, true, 4, false},
        {juce::KeyPress::leftKey, {}, true, 4, false},
        {juce::KeyPress::upKey, {}, true, 4, false},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(::testing::Message() << "key " << s.mKey << " to " << s.mHighlight);
        EXPECT_EQ(Key(s.mKey, s.mModifiers), s.mConsumed);
        EXPECT_EQ(mDialog->GetHighlight(), s.mHighlight);
        EXPECT_EQ(mDialog->IsOpen(), s.mOpen);
    }
    // Tab (shift too) closes it; ctrl-Tab is an ordinary key.
    mBar->ClearSearch();
    Type("warm");
    EXPECT_TRUE(Key(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE(mDialog->IsOpen());
    mBar->ClearSearch();
    Type("warm");
    EXPECT_FALSE(Key(juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(mDialog->IsOpen());

    // Return on a highlighted result applies it; the countdown restarts.
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    // Removes what typing may have announced, leaving just the entries caused by Return.
    mAnnounced.mOrder.clear();
    // Return is reported as not consumed even though it applied the result. The announcement comes
    // at once, and a countdown is started besides.
    EXPECT_FALSE(Key(juce::KeyPress::returnKey));
    EXPECT_TRUE(mController->GetTypesController().IsSelected("Warm Bass"));
    EXPECT_EQ(mBar->GetText(), "");
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(mAnnounced.mOrder, (std::vector<std::string>{"changed", "text:"}));
    EXPECT_TRUE(mBar->IsCountingDown());
}

TEST_F(SearchBar, AClickAppliesTheResultAndMarksItActive)
{
    Type("warm");
    // Position 4 follows the four types at 0 to 3. The name is checked first, so a change in the
    // catalogue fails here and not at the click.
    SearchResultComponent* style = mDialog->GetResultAt(4);
    ASSERT_EQ(style->getName(), "Style Warm Filter Result");
    mAnnounced.mOrder.clear();
    // Pressing the button is enough to apply the result; no release is sent.
    style->mouseDown(Ui::MouseEventAt(*style, 5, 5, Ui::LeftButton()));
    EXPECT_TRUE(mController->GetCharacteristicsController().IsSelected("Warm"));
    ASSERT_NE(mBar->GetSearchFilterState(), nullptr);
    EXPECT_TRUE(mBar->GetSearchFilterState()->IsActive(WM::kSearchStyle, "Warm"));
    EXPECT_EQ(mBar->GetText(), "");
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(mAnnounced.mOrder, (std::vector<std::string>{"changed", "text:"}));

    // The next search draws the applied value in the active colour.
    Type("warm");
    const juce::Colour active(0xFFE0A04Au);
    // The applied style is compared with result 0, which is not applied and keeps the ordinary
    // colours.
    EXPECT_EQ(mDialog->GetResultAt(4)->GetTextColour(), active);
    EXPECT_EQ(mDialog->GetResultAt(4)->GetBorderColour(), active);
    EXPECT_EQ(mDialog->GetResultAt(0)->GetTextColour(), juce::Colour(0xFFC9CDD3u));
    EXPECT_EQ(mDialog->GetResultAt(0)->GetBgColour(), juce::Colour(0xFF2B2F35u));
    // The highlighted result takes the dialog's hover colour.
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(mDialog->GetResultAt(0)->GetBgColour(), juce::Colour(0xFF4A3A22u));

    // Applying it again takes it off.
    EXPECT_TRUE(mBar->ApplyResultAt(4));
    EXPECT_FALSE(mController->GetCharacteristicsController().IsSelected("Warm"));
    EXPECT_FALSE(mBar->GetSearchFilterState()->IsActive(WM::kSearchStyle, "Warm"));

    // Positions outside the results, or no highlight, apply nothing.
    Type("warm");
    // Valid positions run from 0 to the count less one, so -1 and the count itself are the nearest
    // refused values. A refusal returns false and leaves the dialog open.
    EXPECT_FALSE(mBar->ApplyResultAt(-1));
    EXPECT_FALSE(mBar->ApplyResultAt(mDialog->GetResultCount()));
    EXPECT_FALSE(mBar->ApplyHighlightedResult());
    EXPECT_TRUE(mDialog->IsOpen());

    // Without a store a store result only closes the dialog and empties the text.
    mBar->ClearSearch();
    Type("glassy");
    // Taken before the apply, to show that a store result adds no filter entry although the call
    // returns true.
    const std::size_t entries = mBar->GetSearchFilterState()->GetEntries().size();
    EXPECT_TRUE(mBar->ApplyResultAt(0));
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(mBar->GetText(), "");
    EXPECT_EQ(mBar->GetSearchFilterState()->GetEntries().size(), entries);
}

TEST_F(SearchBar, ThePanelLooksFinished)
{
    Type("warm");
    const juce::Image image = Ui::Render(mRoot);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/search_dialog.png");
    // The type result's face and the dialog's own colour under the bar.
    const juce::Rectangle<int> first =
        mRoot.getLocalArea(mDialog->GetResultAt(0), mDialog->GetResultAt(0)->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(first.getX() + 3, first.getCentreY()).getARGB(), 0xFF2B2F35u);
    // 0xFF141619 is the background given to the components element; a different colour this close
    // to the dialog's bottom corner shows that the dialog painted itself.
    EXPECT_NE(image.getPixelAt(mDialog->getX() + 2, mDialog->getBottom() - 2).getARGB(), 0xFF141619u);
}

// Uses no fixture, because SetUp there asserts a successful build and these builds have to fail.
TEST(SearchBarBuild, MissingPartsFailTheBuild)
{
    struct SCase
    {
        const char* mLabel;
        std::string mDescription;
        const char* mError;
    };
    // Opens the root and components elements; each case closes them itself after adding its parts.
    const std::string head =
        R"(<?xml version="1.0" encoding="utf-8"?><rootnode><components x="0" y="0" w="400" h="300">)";
    const std::string bar = R"(<smartsearchbarpresetbrowser title="searchbar" x="0" y="0" w="300" h="30"/>)";
    std::string zones;
    for (int g = 0; g < 4; ++g) // the store zone is missing
    {
        zones += std::string("<smartcomponent title=\"") +
                 SearchResultDialog::kZoneNames[static_cast<std::size_t>(g)] +
                 "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    }
    std::string containers;
    // Includes every container, so that the third case gets past the container check and fails on
    // the zones.
    for (const char* name : SearchResultDialog::kContainerNames)
    {
        containers +=
            std::string("<smartcomponent title=\"") + name + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    }
    // Each case supplies more than the one before, which shows the order of the checks: the
    // dialog, then its containers, then its zones. The second case lacks zones as well but reports
    // the containers.
    const SCase cases[] = {
        {"no dialog", head + bar + "</components></rootnode>",
         "Mandatory component SearchResultDialog not found."},
        {"no containers",
         head + bar + R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="10" h="10"/>)" +
             "</components></rootnode>",
         "SearchResultDialog not all mandatory Results component have been found."},
        {"a zone missing",
         head + bar + R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="10" h="10">)" +
             containers + zones + "</search-result-dialog></components></rootnode>",
         "SearchResultDialog not all mandatory Zones component have been found."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // Everything is made anew for each case, so a failed build leaves nothing behind for the
        // next. The builder is declared last and is therefore destroyed before the objects it was
        // given.
        CatalogueTest::Folders folders;
        Ui::FakePresetManager presets;
        presets.SetPresetBrowserController(CatalogueTest::IdleController(folders));
        Ui::FakeMidiAssignmentManager midi;
        Ui::FakeParamModel model;
        Ui::DescriptionFixture files;
        DeclarativeUI::SmartComponent root("View Component");
        Ui::TestUIBuilder builder(model, presets, midi, &root);
        EXPECT_FALSE(builder.BuildUI(files.Write("broken_gui.xml", c.mDescription), "", false));
        // Looks for the message as a part of the error, so text around it does not matter.
        EXPECT_NE(builder.GetLastError().find(c.mError), std::string::npos) << builder.GetLastError();
    }
}

} // namespace
