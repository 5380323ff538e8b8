/*
 * Drives the playlist list, the live playlist view and drops from a result list against a real
 * playlist controller working on a temporary catalogue. The base fixture writes five preset files,
 * registers them and wires the list to the controller; two derived fixtures add a result list with
 * selected rows, or the live panel. Changes go in through the model or through simulated clicks,
 * typing and drags, and the tests then read row texts, playlist numbers, popup texts and pixels
 * back. Mouse handlers and timer callbacks are called directly, so a delayed action happens when
 * the test runs its timer callback. Widgets are wired in a fixed order: children first, then the
 * lookup by name, then the controller.
 */
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PlaylistRows.h"

#include "Dialogs/PopupFixtures.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// Row texts for a result list; the playlist list reads the controller's rows.
struct ResultRows : ISRows
{
    int GetRowCount() override { return mCount; }
    // Cell texts can stay empty because the drop tests take names and paths from the controller's
    // model, not from the cells.
    std::string GetCellText(int, int) override { return {}; }
    void OnRowsChanged() override {}
    // PlaylistDrops::SetUp sets this to the size of the model's result rows: five presets plus one
    // row without a pack make 6.
    int mCount = 0;
};

// The real playlist controller on a fixture catalogue with five catalogued
// presets, and the playlist list in a root with the shared message popup,
// the playlists area and its fold button.
class PlaylistViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        PlaylistController::InitPaths();
        // The order fixes the indexes the tests use in mPaths and mIds: 0 Alpha, 1 Beta, 2 Gamma,
        // 3 Delta, 4 Epsilon.
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
        {
            mPaths.push_back(Add(name));
        }
        mPlaylists = &mController->GetPlaylists();
        mRoot.setSize(800, 900);
        mPopup = AddMessagePopup(mRoot);
        // The area and the fold button have to be in the root before InitAfterAllGUILoaded runs on
        // the list, which throws when it is given a root without children.
        mArea = AddChildAt(
            &mRoot, new ZoomableComponent("Playlists Zoomable", "", "", false, false, false, false, false),
            {0, 0, 400, 800});
        mFold = AddChildAt(&mRoot, new Button("Fold Playlists Filter"), {400, 0, 30, 30});
        mList =
            AddChildAt(&mRoot, new PlaylistComponent("Playlists", mController.get(), 0), {0, 0, 400, 800});
        mList->SetBgColour(juce::Colour(0xFF22252Bu));
        mList->SetTextColor(juce::Colour(0xFFE6E1D8u));
        mList->SetHoverColour(juce::Colour(0xFF3A4150u));
        mList->SetActiveTextColour(juce::Colour(0xFFF0B040u));
        mList->SetSeparatorColour(juce::Colour(0xFF555B66u));
        mList->SetDraggingLineColour(juce::Colour(0xFFF0B040u));
        mList->SetFont(mList->GetFont().withHeight(18.0f));
        mList->SetFontHeight(18);
        mList->SetTextJustification(juce::Justification::centredLeft);
        mList->SetTextX(44);
        SIconAttributes icon;
        icon.mIconFontName = "Vantrel.ttf";
        icon.mIconFontSize = 28.0f;
        mList->SetIconSettings(icon);
        mList->SetPresetManager(&mPresets);
        mList->InitAfterAllGUILoaded(&mRoot);
        // Connected before the controller is attached, so that the value sent while the list first
        // fills is recorded too; RowsFollowTheModel relies on finding it.
        auto* signal = Ui::SignalOf<void(int)>(*mList, "ShowOrHideRenumberPlaylists");
        mConnection = signal->connect([this](int value) { mRenumber.push_back(value); });
        mList->SetPlaylistController(mPlaylists);
    }
    // Runs before the members are destroyed, so the controller lets go of its views while the root
    // and the widgets still exist.
    void TearDown() override { mPlaylists->DetachViews(); }

    // Writes one preset file and registers it with the browser controller. It appends to mIds
    // itself while SetUp appends the returned path to mPaths, so both vectors hold the same preset
    // at the same index.
    std::string Add(const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
        // The target folder has to exist before the file can be written into it.
        fs::create_directories(fs::path(path).parent_path());
        // A fatal ASSERT is not possible here, since GoogleTest allows those only in functions
        // that return void.
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        mIds.push_back(preset.mId);
        return path;
    }
    // Playlists "Set A" (Alpha, Beta) and "Set B" (Gamma).
    void TwoPlaylists()
    {
        // The list then holds 0 Set A, 1 Alpha, 2 Beta, 3 Set B, 4 Gamma and 5 New playlist; row
        // numbers in the tests refer to this layout.
        mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
        mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
        mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
        mPlaylists->AppendPresetsToPlaylist({mPaths[2]}, 1, true);
    }
    // Hidden rows still count as items, so folding changes the suffix of a text and not the length
    // of the result.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            texts.push_back(mList->GetRowText(i) + (mList->IsRowVisible(i) ? "" : " (hidden)"));
        }
        return texts;
    }
    // Puts the stored number before the name so that gaps show up: numbers 0, 1 and 3 do not read
    // the same as 0, 1 and 2.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
        {
            names.push_back(std::to_string(summary.mIndex) + ":" + summary.mName);
        }
        return names;
    }
    // Gives null when the row is not an EditableButton. The tests use the result unchecked, so the
    // index has to name a playlist or entry row.
    EditableButton* Row(int index) const { return dynamic_cast<EditableButton*>(mList->GetItem(index)); }
    // Calls the list's handler directly instead of sending a real mouse event. Where the click
    // starts the click timer, the test has to run that timer's callback before the action takes
    // place.
    void Click(SmartComponent* component)
    {
        mList->onSmartComponentClicked(component, Ui::MouseEventFor(*component));
    }
    // Button 0 confirms or dismisses the message; button 1, used by the delete question, declines
    // it.
    void ClickPopup(int button)
    {
        mPopup->onSmartComponentClicked(mPopup->GetButton(button),
                                        Ui::MouseEventFor(*mPopup->GetButton(button)));
    }
    // Null while the button has no text box, so callers open the editor first.
    static juce::TextEditor* EditorOf(EditableButton& button)
    {
        TextBox* box = button.GetEditor();
        return box != nullptr ? &box->GetEditor() : nullptr;
    }
    // The y value is in the list's own coordinates, as JUCE passes positions relative to the drop
    // target; x is fixed at 10 because the tests vary the height alone.
    juce::DragAndDropTarget::SourceDetails Drag(const std::string& description, juce::Component* source,
                                                int y)
    {
        return juce::DragAndDropTarget::SourceDetails(juce::var(juce::String(description)), source, {10, y});
    }

    // Has to be declared before mController, whose initializer uses it; members are initialized in
    // the order of their declaration.
    CatalogueTest::Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
    PlaylistController* mPlaylists = nullptr;
    Ui::FakePresetManager mPresets;
    std::vector<std::string> mPaths;
    std::vector<PresetDataId> mIds;
    // Declared before mConnection and therefore destroyed after it, so the connected lambda cannot
    // write into a vector that is gone.
    std::vector<int> mRenumber;
    boost::signals2::scoped_connection mConnection;
    // Comes after the controller and the fake preset manager, so the root is destroyed before
    // either of them.
    SmartComponent mRoot{"Root"};
    MessagePopup* mPopup = nullptr;
    ZoomableComponent* mArea = nullptr;
    Button* mFold = nullptr;
    PlaylistComponent* mList = nullptr;
};

TEST_F(PlaylistViews, RowsFollowTheModel)
{
    // With no playlist in the catalogue just the trailing row remains, the area is hidden and the
    // fold button is off.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"New playlist"}));
    ASSERT_FALSE(mRenumber.empty());
    EXPECT_EQ(mRenumber.back(), 0);
    EXPECT_FALSE(mArea->isVisible());
    EXPECT_FALSE(mFold->GetToggleState());

    TwoPlaylists();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Set A", "1 - Alpha", "2 - Beta", "Set B", "1 - Gamma",
                                                    "New playlist"}));
    EXPECT_EQ(mList->GetItem(4)->getName().toStdString(), "Playlists_Item_4");
    // An entry dragged onto the result list names its file and playlist.
    auto* gamma = dynamic_cast<IDraggedPlaylistEntry*>(mList->GetItem(4));
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->GetDraggedPlaylistIndex(), 1);
    // Rows of the list and of the controller's row model share their numbering, so index 4 is
    // Gamma in both.
    EXPECT_EQ(gamma->GetDraggedPresetPath(), mPlaylists->GetRowModel()[4].mFilePath);
    auto* trailing = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(5));
    ASSERT_NE(trailing, nullptr);
    EXPECT_TRUE(trailing->IsNewPlaylistRow());
    // The trailing row carries the number its playlist would get: 0 and 1 are taken, so 2.
    EXPECT_EQ(trailing->GetPlaylistIndex(), 2);
    // Playlist rows 88 high, entries 71, stacked.
    EXPECT_EQ(mList->GetRowHeight(0), 88);
    EXPECT_EQ(mList->GetRowHeight(1), 71);
    // Set B starts below one playlist row and two entries: 88 + 71 + 71 = 230.
    EXPECT_EQ(mList->GetRowTop(3), 88 + 71 + 71);
    EXPECT_EQ(mRenumber.back(), 0);
    // One flag for each playlist, not for each row: six rows here give two flags.
    EXPECT_EQ(mList->GetOpenFlags(), (std::vector<bool>{true, true}));
}

TEST_F(PlaylistViews, GapsAskForRenumberingAndOkRenumbers)
{
    for (const char* name : {"One", "Two", "Three"})
    {
        // The current number of playlists serves as the next index, which gives 0, 1 and 2.
        mPlaylists->CreateOrRenamePlaylist(name, static_cast<int32_t>(Names().size()), true);
    }
    {
        // Changes the number through a second connection, behind the controller's back, and closes
        // it at the end of the block before the refresh. Numbers 0, 1, 3 now have a gap at 2.
        Database other(mFolders.Catalogue(), 1000);
        other.execute("UPDATE Playlists SET idx = 3 WHERE name = 'Three'");
    }
    // Emptied so that the last value can come only from the refresh that follows.
    mRenumber.clear();
    mPlaylists->Refresh();
    ASSERT_FALSE(mRenumber.empty());
    EXPECT_EQ(mRenumber.back(), 1);

    // Asking to renumber opens a question first; the numbers change when button 0 is clicked,
    // which moves Three from 3 to 2.
    Ui::SlotOf<void()>(*mList, "RenumberPlaylists")();
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle()->GetText(), "Reset playlists indexes");
    ClickPopup(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:One", "1:Two", "2:Three"}));
    EXPECT_EQ(mRenumber.back(), 0);
    EXPECT_FALSE(mPopup->isVisible());
}

TEST_F(PlaylistViews, NewPlaylistRowHiddenOnceNumber127IsTaken)
{
    const struct
    {
        int mLargest;
        bool mShown;
    } cases[] = {{126, true}, {127, false}};
    // Both rounds hold a single playlist, so it is the largest number in use that decides about
    // the row and not how many playlists there are.
    for (const auto& c : cases)
    {
        mPlaylists->CreateOrRenamePlaylist("Top", 0, true);
        {
            Database other(mFolders.Catalogue(), 1000);
            SqlText sql("UPDATE Playlists SET idx = ");
            sql.Int(c.mLargest) << " WHERE name = 'Top'";
            other.execute(sql);
        }
        mPlaylists->Refresh();
        // The trailing row is hidden rather than removed, so it is still the last item and can be
        // asked for its visibility.
        EXPECT_EQ(mList->IsRowVisible(mList->GetItemCount() - 1), c.mShown) << c.mLargest;
        // Playlist names must be unique, so Top has to go before the next round creates it again.
        mPlaylists->DeleteAllPlaylists();
        mPlaylists->Refresh();
    }
}

TEST_F(PlaylistViews, PlaylistClicksFoldAndTheFoldSurvivesARefresh)
{
    TwoPlaylists();
    // Folding happens at once on a playlist row; no timer callback is needed, unlike a click on an
    // entry.
    Click(mList->GetItem(0));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Set A", "1 - Alpha (hidden)", "2 - Beta (hidden)",
                                                    "Set B", "1 - Gamma", "New playlist"}));
    EXPECT_FALSE(Row(0)->GetExpandButton()->GetToggleState());
    // Hidden rows take no height: Set B moves up from 230 to 88, directly below the row of Set A.
    EXPECT_EQ(mList->GetRowTop(3), 88);
    // The refresh reads the playlists again, and the fold must be carried over to the new rows
    // instead of falling back to open.
    mPlaylists->Refresh();
    EXPECT_FALSE(mList->IsRowVisible(1));
    EXPECT_FALSE(mList->IsPlaylistOpen(0));
    Click(mList->GetItem(0));
    EXPECT_TRUE(mList->IsRowVisible(1));
    EXPECT_TRUE(Row(0)->GetExpandButton()->GetToggleState());
}

TEST_F(PlaylistViews, EntryLoadsAfterTheDoubleClickTimeAndADoubleClickRenamesInstead)
{
    TwoPlaylists();
    // A single click on an entry starts the timer and loads nothing yet, because a second click
    // within the system's double-click time means a rename.
    Click(mList->GetItem(2));
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kClickTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kClickTimer),
              juce::MouseEvent::getDoubleClickTimeout());
    // -1 stands for no loaded entry.
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), -1);
    mList->timerCallback(PlaylistComponent::kClickTimer);
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 2);
    EXPECT_TRUE(Row(2)->GetToggleState());

    Click(mList->GetItem(1));
    // The double click stops the timer its first click started. The callback is still run by hand
    // below to show that the pending load of row 1 was dropped as well: entry 2 stays the current
    // one.
    mList->onSmartComponentDoubleClicked(mList->GetItem(1), Ui::MouseEventFor(*mList->GetItem(1)));
    EXPECT_FALSE(mList->isTimerRunning(PlaylistComponent::kClickTimer));
    mList->timerCallback(PlaylistComponent::kClickTimer);
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 2);
    EXPECT_TRUE(Row(1)->IsEditing());
    EXPECT_EQ(EditorOf(*Row(1))->getText(), "Alpha");

    // The entry name becomes a file name: separators and a 33rd character
    // cannot be typed.
    juce::TextEditor* editor = EditorOf(*Row(1));
    for (const char* typed : {"/", ":", ".."})
    {
        editor->setText("", false);
        // Inserted at the caret because JUCE applies the editor's input filter there, whereas
        // setText puts its text in unfiltered.
        editor->insertTextAtCaret(typed);
        // Two dots get through the typing filter, while a slash or a colon leaves the editor
        // empty.
        EXPECT_EQ(editor->getText().toStdString(), std::string(typed) == ".." ? ".." : "") << typed;
    }
    editor->setText("", false);
    // Of 33 characters inserted in one go the first 32 are kept; the insertion is cut, not
    // refused.
    editor->insertTextAtCaret(juce::String(std::string(33, 'x')));
    EXPECT_EQ(editor->getText().length(), 32);
}

TEST_F(PlaylistViews, EntryRenameGoesThroughTheController)
{
    TwoPlaylists();
    Click(mList->GetItem(1));
    mList->onSmartComponentDoubleClicked(mList->GetItem(1), Ui::MouseEventFor(*mList->GetItem(1)));
    auto* entry = dynamic_cast<PresetsDetailComponent*>(mList->GetItem(1));
    ASSERT_NE(entry, nullptr);
    juce::TextEditor* editor = EditorOf(*entry);
    editor->setText("", false);
    entry->textEditorReturnKeyPressed(*editor); // empty: ignored, the editor stays
    EXPECT_TRUE(entry->IsEditing());
    editor->setText("Alpha Two", false);
    entry->textEditorReturnKeyPressed(*editor);
    // Return does not rename on the spot, so the old text is still there at this point; the
    // message loop has to run before the new name appears.
    EXPECT_EQ(mList->GetRowText(1), "1 - Alpha"); // renamed once the editor's callback is over
    Ui::RunDispatchLoop(50);
    // Waits for the work the rename leaves behind before the row is read and the test goes on to
    // the next entry.
    mPlaylists->WaitForRenameCleanup();
    EXPECT_EQ(mList->GetRowText(1), "1 - Alpha Two");
    // Escape closes an entry editor without a rename.
    Click(mList->GetItem(2));
    mList->onSmartComponentDoubleClicked(mList->GetItem(2), Ui::MouseEventFor(*mList->GetItem(2)));
    // The row is looked up again, now for Beta, instead of keeping the pointer to the entry that
    // was just renamed.
    entry = dynamic_cast<PresetsDetailComponent*>(mList->GetItem(2));
    EditorOf(*entry)->setText("Other", false);
    entry->textEditorEscapeKeyPressed(*EditorOf(*entry));
    EXPECT_FALSE(entry->IsEditing());
    EXPECT_EQ(mList->GetRowText(2), "2 - Beta");
}

TEST_F(PlaylistViews, EntryDeleteRemovesItTwoHundredMillisecondsLater)
{
    TwoPlaylists();
    // Removing an entry takes two timers: the click timer runs first, as for other clicks on a
    // row, and its callback starts the removal timer of 200 ms.
    Click(Row(2)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kRemoveEntryTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kRemoveEntryTimer), 200);
    EXPECT_FALSE(mPopup->isVisible());
    // Between the two timers the entry is still listed, and no question is asked, unlike the
    // deletion of a whole playlist.
    EXPECT_EQ(mList->GetItemCount(), 6);
    mList->timerCallback(PlaylistComponent::kRemoveEntryTimer);
    EXPECT_EQ(RowTexts(),
              (std::vector<std::string>{"Set A", "1 - Alpha", "Set B", "1 - Gamma", "New playlist"}));
}

TEST_F(PlaylistViews, PlaylistDeleteAsksAndOkDeletesAndRenumbers)
{
    TwoPlaylists();
    mPlaylists->CreateOrRenamePlaylist("Set C", 2, true);
    // Takes the playlist's position, not its row: position 1 is Set B, which sits in row 3.
    ASSERT_TRUE(mList->TogglePlaylistFoldingAt(1)); // Set B folded
    Click(Row(0)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle()->GetText(), "Delete Playlist");
    EXPECT_EQ(mPopup->GetMessage()->GetText(), "Are you sure you want to delete the playlist Set A ?");
    // Declining closes the question and leaves all three playlists in place.
    ClickPopup(1);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(Names().size(), 3u);

    Click(Row(0)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    ClickPopup(0);
    // Deleting number 0 closes the gap it leaves: Set B goes from 1 to 0 and Set C from 2 to 1.
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set B", "1:Set C"}));
    // Set B keeps its folded state at its new position.
    EXPECT_EQ(mList->GetOpenFlags(), (std::vector<bool>{false, true}));
    // Row 1 is now Gamma, the entry of the folded Set B. The flags were open, folded, open before
    // the delete, and dropping the first leaves folded, open.
    EXPECT_FALSE(mList->IsRowVisible(1));
}

// A renumbering that the catalogue refuses (a trigger of another tool's)
// after a delete, and from the renumbering button: the delete stays, and
// the one message after the confirmation says what the numbers are.
TEST_F(PlaylistViews, ARenumberingThatFailsIsToldOnceAfterTheConfirmation)
{
    // Shown: a notice waits for a list on screen.
    mRoot.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot.setVisible(true);
    TwoPlaylists();
    mPlaylists->CreateOrRenamePlaylist("Set C", 2, true);
    // The number a playlist may not take.
    const auto refuse = [this](int number)
    {
        Database other(mFolders.Catalogue(), 1000);
        // Removes the trigger of an earlier call, so that one number at a time is refused.
        other.execute("DROP TRIGGER IF EXISTS refuse_number");
        // The trigger fires before a change of idx, and ABORT makes SQLite undo the failing
        // statement and return an error, so the row keeps its number while the catalogue otherwise
        // works as usual.
        const SqlText trigger =
            number == 0 ? SqlText("CREATE TRIGGER refuse_number BEFORE UPDATE OF idx ON Playlists WHEN "
                                  "NEW.idx = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        : SqlText("CREATE TRIGGER refuse_number BEFORE UPDATE OF idx ON Playlists WHEN "
                                  "NEW.idx = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // A failed ASSERT leaves this lambda and not the whole test.
        ASSERT_EQ(other.execute(trigger), DatabaseResult::kOk);
    };
    // Checks that the notice is held back until its timer runs, then closes it and runs the timer
    // again to show that it does not come a second time. Returns the text for the caller to
    // examine.
    const auto told = [this]
    {
        EXPECT_FALSE(mPopup->isVisible());
        mList->timerCallback(PlaylistComponent::kNoticeTimer);
        EXPECT_TRUE(mPopup->isVisible());
        EXPECT_EQ(mPopup->GetTitle()->GetText(), "Playlists not renumbered");
        const std::string message = mPopup->GetMessage()->GetText();
        ClickPopup(0);
        mList->timerCallback(PlaylistComponent::kNoticeTimer);
        EXPECT_FALSE(mPopup->isVisible());
        return message;
    };
    // No playlist takes a new number.
    refuse(0);
    // Set A goes away, but Set B cannot take the freed 0. Nothing has been changed by then, so the
    // numbers stay 1 and 2 and the message says they were left as they were.
    Click(Row(0)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    ClickPopup(0);
    std::string message = told();
    EXPECT_NE(message.find("left as it was"), std::string::npos) << message;
    EXPECT_NE(message.find("Playlist Set B not renumbered"), std::string::npos) << message;
    EXPECT_EQ(Names(), (std::vector<std::string>{"1:Set B", "2:Set C"}));
    // Set B takes 0, Set C cannot take 1: the first stays.
    refuse(1);
    // Set B moves from 1 to 0, then Set C is refused 1. Taking the first step back would mean
    // giving Set B its 1 again, which the same trigger refuses, so the result is 0 and 2.
    Ui::SlotOf<void()>(*mList, "RenumberPlaylists")();
    ClickPopup(0);
    message = told();
    EXPECT_EQ(message.find("left as it was"), std::string::npos) << message;
    EXPECT_NE(message.find("not all of it could be undone"), std::string::npos) << message;
    EXPECT_NE(message.find("Playlist Set C not renumbered"), std::string::npos) << message;
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set B", "2:Set C"}));
    std::vector<SPlaylistInfo> onFile;
    // Reads the playlists through a separate parse, so the numbers are compared with what was
    // stored and not just with what the controller holds.
    ASSERT_TRUE(PlaylistController::ParseFromFile(onFile, ""));
    ASSERT_EQ(onFile.size(), 2u);
    EXPECT_EQ(onFile[0].mIndex, 0);
    EXPECT_EQ(onFile[1].mIndex, 2);
    // Takes back the addToDesktop from the start of the test, so the root has no window left when
    // the fixture is torn down.
    mRoot.removeFromDesktop();
}

TEST_F(PlaylistViews, TypedPlaylistNamesCreateAndRenameAfterTheTimer)
{
    auto* trailing = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
    ASSERT_NE(trailing, nullptr);
    Click(trailing);
    // The editor of the new-playlist row is open after the click has been handled by the list and
    // the row itself has received the mouse release.
    trailing->mouseUp(Ui::MouseEventFor(*trailing));
    ASSERT_TRUE(trailing->IsEditing());
    juce::TextEditor* editor = EditorOf(*trailing);
    // Typed text is cut to the limit: 31 characters go in and kNameMaxLength remain.
    editor->insertTextAtCaret(juce::String(std::string(31, 'n')));
    EXPECT_EQ(editor->getText().length(), PlaylistDetailComponent::kNameMaxLength);
    editor->setText("Encore", false);
    {
        // The sink lives only for this block, so the text searched is what was logged around the
        // Return key. The new row reports index -1, as its playlist does not exist yet.
        CatalogueTest::LogSink log;
        trailing->textEditorReturnKeyPressed(*editor);
        EXPECT_NE(log.Text().find("Update Playlist Encore in index -1"), std::string::npos);
    }
    EXPECT_TRUE(trailing->IsEditing()); // the new row keeps its editor
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kRenameTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kRenameTimer), 100);
    // The playlist is created in the timer's callback, 100 ms after Return in normal use, and not
    // in the key handler.
    mList->timerCallback(PlaylistComponent::kRenameTimer);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Encore"}));

    // Renaming through the edit button; the current name starts no timer.
    Click(Row(0)->GetEditButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    auto* row = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
    ASSERT_TRUE(row->IsEditing());
    EXPECT_EQ(EditorOf(*row)->getText(), "Encore");
    // Return on an unchanged name ends the edit and starts no rename timer; otherwise Encore would
    // be checked against itself as a duplicate.
    row->textEditorReturnKeyPressed(*EditorOf(*row));
    EXPECT_FALSE(mList->isTimerRunning(PlaylistComponent::kRenameTimer));
    EXPECT_FALSE(row->IsEditable());

    // Refused names: a duplicate and the dot names show the model's message.
    const struct
    {
        const char* mName;
        const char* mMessage;
    } refused[] = {{"Encore", "Playlists names must be unique"},
                   {".", "Playlist name not allowed"},
                   {"..", "Playlist name not allowed"}};
    for (const auto& c : refused)
    {
        // Fetched anew in each round: the new-playlist row is the last item, behind Encore.
        auto* last = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(mList->GetItemCount() - 1));
        last->ShowEditor();
        EditorOf(*last)->setText(c.mName, false);
        last->textEditorReturnKeyPressed(*EditorOf(*last));
        // Return accepts the text for now; the refusal comes from the model when the timer's
        // callback passes the name on.
        mList->timerCallback(PlaylistComponent::kRenameTimer);
        EXPECT_TRUE(mPopup->isVisible()) << c.mName;
        EXPECT_EQ(mPopup->GetTitle()->GetText(), "Action canceled") << c.mName;
        EXPECT_EQ(mPopup->GetMessage()->GetText(), c.mMessage) << c.mName;
        // The message has to be closed, or the next round would find it visible without having
        // caused it.
        ClickPopup(0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"0:Encore"})) << c.mName;
    }
    // Escape in a playlist row closes without a rename.
    Click(Row(0)->GetEditButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    row = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
    // The text is changed before Escape, so a rename that slipped through would start the timer
    // checked below.
    EditorOf(*row)->setText("Other", false);
    row->textEditorEscapeKeyPressed(*EditorOf(*row));
    EXPECT_FALSE(row->IsEditing());
    EXPECT_FALSE(row->IsEditable());
    EXPECT_FALSE(mList->isTimerRunning(PlaylistComponent::kRenameTimer));
}

TEST_F(PlaylistViews, SeparatorsFollowTheScale)
{
    TwoPlaylists();
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::Image image = Ui::Render(*mList, scale);
        // Lower edge of the first playlist row in image pixels: 88 at scale 1, 176 at scale 2.
        const int bottom = static_cast<int>(88 * scale);
        const juce::Colour separator = mList->GetSeparatorColour();
        int lines = 0;
        // Looks at six pixel rows around the edge, 84 to 89 at scale 1 and 172 to 177 at scale 2,
        // which leaves room for the line to lie just above or just below it.
        for (int y = bottom - 4; y < bottom + 2; ++y)
        {
            // Column 2 lies left of the text, which starts at 44, so glyphs cannot be counted as
            // part of the line.
            lines += Ui::Near(Ui::Pixel(image, 2, y), separator, 8) ? 1 : 0;
        }
        // The separator is one unit thick and grows with the scale: one pixel row at 1, two at 2.
        EXPECT_EQ(lines, static_cast<int>(scale)) << scale;
    }
    Ui::SavePng(Ui::Render(*mList), std::string(CORVANA_UI_OUTPUT) + "/playlist_list.png");
}

// Three result rows of the browser (Alpha, Beta, Gamma by name) dragged out
// of a result list onto the playlist list.
class PlaylistDrops : public PlaylistViews
{
protected:
    void SetUp() override
    {
        // Has to come first, as it creates the controller, the list and the presets used below.
        PlaylistViews::SetUp();
        // The browser lists the five presets and one row with no pack.
        std::vector<SPresetResultRow> rows;
        for (std::size_t i = 0; i < mIds.size(); ++i)
        {
            rows.push_back({mIds[i], 0, mPaths[i], false});
        }
        // Sixth row, at index 5 and outside the selection; it has an empty pack name and borrows
        // Alpha's path.
        rows.push_back({PresetDataId("", "Loose", "Standard", "Someone", 0), 0, mPaths[0], false});
        mController->GetModel().mResultRows = rows;
        mRows.mCount = static_cast<int>(rows.size());
        mDragged = {0, 1, 2};
        // The drops below pass this list as their source, and its selected rows 0, 1 and 2 are the
        // presets that get added.
        mResults.SetSelectedRows(mDragged, false);
        mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
        mPlaylists->AppendPresetsToPlaylist({mPaths[3], mPaths[4]}, 0, true);
        // The value 0 turns the duplication notice off, so it does not open during drops that are
        // about something else.
        mPresets.mPreferences["Pref_WarnAboutPresetDuplication"] = 0.0f;
    }
    // The entries' names of playlist 0, in slot order.
    std::vector<std::string> EntryNames(int32_t playlist)
    {
        std::vector<std::string> names;
        for (const PlaylistEntry& entry : mPlaylists->GetPlaylistEntries(playlist))
        {
            names.push_back(entry.mName);
        }
        return names;
    }
    // A position inside a row, counted in pixels from its upper edge. Row tops move when entries
    // are added or playlists fold, so it has to be computed right before use.
    int RowY(int row, int offset) const { return mList->GetRowTop(row) + offset; }
    void Drop(int row, int offset)
    {
        // Drops without a preceding drag move, so the list has to work out the target from the
        // drop position alone.
        mList->itemDropped(Drag("ROW_PRESET_DRAG", &mResults, RowY(row, offset)));
    }

    ResultRows mRows;
    // Needs mRows to be declared above it, since it is constructed with it.
    ResultList mResults{"Results", SResultListInfos{}, mRows};
    std::vector<int32_t> mDragged;
};

TEST_F(PlaylistDrops, ResultRowsGoBeforeOrAfterTheEntryUnderThePointer)
{
    // Rows: 0 Set A, 1 Delta, 2 Epsilon (last entry, 71 high).
    Drop(2, 50);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"Delta", "Epsilon", "Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(mList->GetDraggingLine()->isVisible());
    // Back to Delta and Epsilon alone, so the second drop starts from the same rows as the first.
    mPlaylists->DeleteAllPlaylists();
    mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[3], mPaths[4]}, 0, true);
    Drop(2, 10);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"Delta", "Alpha", "Beta", "Gamma", "Epsilon"}));
    // The playlist's own row appends.
    mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
    // The last item is the new-playlist row, so the one before it is Set B: eight items with Set
    // A's five entries, which makes it row 6.
    Drop(mList->GetItemCount() - 2, 10);
    EXPECT_EQ(EntryNames(1), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// Dropped while only the first part of a result is read, the dragged rows
// are read and added, not the whole list.
TEST_F(PlaylistDrops, ADropBeforeTheWholeResultHasArrivedReadsOnlyTheDraggedRows)
{
    PresetBrowserModel& model = mController->GetModel();
    const std::vector<SPresetResultRow> whole = model.mResultRows;
    // Empties the rows but keeps their number, which is how the model looks while a result is
    // still being read.
    for (SPresetResultRow& row : model.mResultRows)
    {
        row.mId = PresetDataId();
        row.mFilePath.clear();
        row.mFetched = false;
    }
    model.mRowsComplete = false;
    std::vector<std::pair<std::size_t, std::size_t>> reads;
    // Kept so that it can be put back at the end of the test.
    auto reader = model.mReadRows;
    // Stands in for the model's reader: it notes the range asked for, whose end is exclusive, and
    // fills those rows from the copy.
    model.mReadRows = [&model, &whole, &reads](std::size_t first, std::size_t end)
    {
        reads.emplace_back(first, end);
        for (std::size_t i = first; i < end; ++i)
        {
            model.mResultRows[i] = whole[i];
        }
    };
    Drop(2, 50);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"Delta", "Epsilon", "Alpha", "Beta", "Gamma"}));
    // One read from 0 up to but not including 3 covers the three dragged rows; row 3 stays unread.
    EXPECT_EQ(reads, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}}));
    EXPECT_FALSE(model.mResultRows[3].mFetched);
    // The replacement refers to local variables of this test, while the model lives on in the
    // fixture, so it must not stay installed.
    model.mReadRows = reader;
}

TEST_F(PlaylistDrops, NewPlaylistRowCreatesAndFillsAPlaylistAndFoldedPlaylistsOpen)
{
    // Row 3 is the new-playlist row, below Set A, Delta and Epsilon. The drop creates a playlist
    // with the default name and the next number, then fills it.
    Drop(3, 20);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set A", "1:New playlist"}));
    EXPECT_EQ(EntryNames(1), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    ASSERT_TRUE(mList->TogglePlaylistFoldingAt(0));
    EXPECT_FALSE(mList->IsRowVisible(1));
    // A drop on the row of a folded playlist opens it and appends: 2 entries and 3 dragged presets
    // give 5.
    Drop(0, 10);
    EXPECT_TRUE(mList->IsPlaylistOpen(0));
    EXPECT_TRUE(mList->IsRowVisible(1));
    EXPECT_EQ(EntryNames(0).size(), 5u);
}

TEST_F(PlaylistDrops, TheDuplicationNoticeShowsUntilTurnedOff)
{
    // Without a stored preference the notice is shown, so the value written by SetUp has to go.
    mPresets.mPreferences.clear();
    Drop(0, 10);
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle()->GetText(), "Add to playlist");
    EXPECT_EQ(mPopup->GetMessage()->GetText(),
              "Adding a preset to a playlist will make a copy.\nAny change you make "
              "in the playlist won't affect the original preset.");
    // The presets are added while the notice shows.
    EXPECT_EQ(EntryNames(0).size(), 5u);
    ClickPopup(0); // unticked: nothing is written
    // Uses count because operator[] would create the missing key and hide the difference.
    EXPECT_EQ(mPresets.mPreferences.count("Pref_WarnAboutPresetDuplication"), 0u);
    mList->OpenPopupPresetDuplication();
    // With the box ticked, closing the notice stores 0, and the next request to open it does
    // nothing.
    mPopup->GetCheckbox().checkbox->SetToggleState(true);
    ClickPopup(0);
    EXPECT_EQ(mPresets.mPreferences["Pref_WarnAboutPresetDuplication"], 0.0f);
    mList->OpenPopupPresetDuplication();
    EXPECT_FALSE(mPopup->isVisible());
}

TEST_F(PlaylistDrops, DragsFromElsewhereOrBeyondTheLimitChangeNothing)
{
    SmartComponent stranger("Stranger");
    // The description is right but the source is not a result list, so there are no rows to take
    // and Set A keeps its two entries.
    mList->itemDropped(Drag("ROW_PRESET_DRAG", &stranger, RowY(0, 10)));
    EXPECT_EQ(EntryNames(0).size(), 2u);
    // Interest depends on the description: an unknown one is turned down even when it comes from
    // the result list.
    EXPECT_FALSE(mList->isInterestedInDragSource(Drag("SOMETHING", &mResults, 10)));
    for (const char* description : {"ROW_PRESET_DRAG", "DRAG_PRESETS", "DRAG_PLAYLIST"})
    {
        EXPECT_TRUE(mList->isInterestedInDragSource(Drag(description, &mResults, 10))) << description;
    }
    // Outside every row.
    mList->itemDropped(Drag("ROW_PRESET_DRAG", &mResults, 5000));
    EXPECT_EQ(EntryNames(0).size(), 2u);
}

TEST_F(PlaylistDrops, MovingEntriesAndPlaylists)
{
    // Dragging an entry onto its own row or the upper half of the next row
    // shows no line and moves nothing.
    SmartComponent* delta = mList->GetItem(1);
    // Both positions mean the place Delta already has: its own row, or directly in front of
    // Epsilon, the entry after it.
    for (const int y : {RowY(1, 10), RowY(2, 10)})
    {
        mList->itemDragMove(Drag("DRAG_PRESETS", delta, y));
        EXPECT_FALSE(mList->GetDraggingLine()->isVisible()) << y;
        mList->itemDropped(Drag("DRAG_PRESETS", delta, y));
        EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"Delta", "Epsilon"})) << y;
    }
    // Below the last entry: the line under it, and Delta moves last.
    mList->itemDragMove(Drag("DRAG_PRESETS", delta, RowY(2, 60)));
    EXPECT_TRUE(mList->GetDraggingLine()->isVisible());
    // Row 3 begins at 88 + 71 + 71 = 230. The line starts 2 above that, at 228, is 5 high and
    // spans the list's width of 400.
    EXPECT_EQ(mList->GetDraggingLine()->getBounds(), juce::Rectangle<int>(0, RowY(3, 0) - 2, 400, 5));
    mList->itemDropped(Drag("DRAG_PRESETS", delta, RowY(2, 60)));
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"Epsilon", "Delta"}));

    // Playlists: the upper third of another playlist row moves there, the
    // middle third does nothing.
    mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
    mPlaylists->CreateOrRenamePlaylist("Set C", 2, true);
    // Six items at this point: Set A, its two entries, Set B, Set C and the new-playlist row, so
    // Set C is row 4 and Set B row 3.
    const int setC = mList->GetItemCount() - 2;
    SmartComponent* source = mList->GetItem(setC);
    // A playlist row is 88 high, so each third is about 29; offset 44 is in the middle one.
    mList->itemDragMove(Drag("DRAG_PLAYLIST", source, RowY(setC - 1, 44)));
    EXPECT_FALSE(mList->GetDraggingLine()->isVisible());
    mList->itemDropped(Drag("DRAG_PLAYLIST", source, RowY(setC - 1, 44)));
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set A", "1:Set B", "2:Set C"}));
    // Offset 5 is in the upper third of Set A: Set C takes number 0 and the two others move down
    // by one.
    mList->itemDropped(Drag("DRAG_PLAYLIST", source, RowY(0, 5)));
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set C", "1:Set A", "2:Set B"}));
}

TEST_F(PlaylistDrops, StartOfADragFlashesThePlaylistsThatCanTakeIt)
{
    Ui::SlotOf<void(int)>(*mList, "StartDraggingPresetList")(3);
    // One flag for each playlist; Set A has room for the three presets.
    EXPECT_EQ(mList->GetDropFlags(), (std::vector<bool>{true}));
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kFlashTimer));
    mList->SetActiveColour(juce::Colour(0xFF3A4150u));
    mList->timerCallback(PlaylistComponent::kFlashTimer);
    // The first callback already uses up one step, so 9 are left, and sets the interval to 100 ms.
    EXPECT_EQ(mList->GetFlashCountdown(), 9);
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kFlashTimer), 100);
    // More calls than the 9 steps left, to show that the countdown stops at 0 and the row ends in
    // its normal background.
    for (int i = 0; i < 12; ++i)
    {
        mList->timerCallback(PlaylistComponent::kFlashTimer);
    }
    EXPECT_EQ(mList->GetFlashCountdown(), 0);
    EXPECT_EQ(Row(0)->GetBgColour(), mList->GetBgColour());

    // Passing over with presets and leaving restores every playlist row.
    mList->itemDragMove(Drag("ROW_PRESET_DRAG", &mResults, RowY(0, 10)));
    // Over a playlist row the row itself is coloured; over an entry the insertion line marks the
    // place instead.
    EXPECT_EQ(Row(0)->GetBgColour(), mList->GetListHoverColour());
    mList->itemDragMove(Drag("ROW_PRESET_DRAG", &mResults, RowY(1, 50)));
    EXPECT_TRUE(mList->GetDraggingLine()->isVisible());
    // Leaving the list has to undo both marks, since no drop follows that would clear them.
    mList->itemDragExit(Drag("ROW_PRESET_DRAG", &mResults, RowY(1, 50)));
    EXPECT_EQ(Row(0)->GetBgColour(), mList->GetBgColour());
    EXPECT_FALSE(mList->GetDraggingLine()->isVisible());
}

// The live view over the same controller, in its viewport.
class LiveView : public PlaylistViews
{
protected:
    void SetUp() override
    {
        PlaylistViews::SetUp();
        // The panel looks for its viewport in InitAfterAllGUILoaded and throws without one, so the
        // viewport is added first.
        mViewport = AddChildAt(
            &mRoot,
            new ZoomableComponent("Playlist Live Viewport", "", "", false, false, false, false, false),
            {0, 0, 400, 600});
        mPanel =
            AddChildAt(&mRoot, new PlaylistLivePanel("Live Playlist Panel", mPlaylists), {0, 0, 400, 600});
        mPanel->SetBgColour(juce::Colour(0xFF1C1F24u));
        PlaylistLivePanel::SAttributes a;
        a.mPlaylistText = juce::Colour(0xFFF0B040u);
        a.mEntryTextActive = juce::Colour(0xFF101010u);
        a.mEntryTextInactive = juce::Colour(0xFFE6E1D8u);
        a.mEntryBackgroundActive = juce::Colour(0xFFF0B040u);
        a.mEntryHover = juce::Colour(0xFF3A4150u);
        a.mSeparator = juce::Colour(0xFF555B66u);
        a.mPlaylistMargin = 10;
        mPanel->SetAttributes(a);
        mPanel->SetFont(mPanel->GetFont().withHeight(18.0f));
        mPanel->InitAfterAllGUILoaded(&mRoot);
        mPlaylists->SetLivePanel(mPanel);
        // The panel was attached after the controller had filled its views, so it is brought up to
        // date here.
        mPlaylists->Refresh();
    }
    PlaylistLivePanel* mPanel = nullptr;
    ZoomableComponent* mViewport = nullptr;
};

TEST_F(LiveView, BlocksStackAndAClickLoadsItsRow)
{
    // With no playlist to show the panel is hidden and keeps a height of 1.
    EXPECT_FALSE(mPanel->isVisible());
    EXPECT_EQ(mPanel->getHeight(), 1);
    mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
    mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1], mPaths[2]}, 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[3], mPaths[4]}, 1, true);
    ASSERT_EQ(mPanel->GetBlocks().size(), 2u);
    const PlaylistLiveComponent& second = *mPanel->GetBlocks()[1];
    // A block is a 60 high header and 50 for each entry: 60 + 3 * 50 = 210, which is where the
    // second block starts. That one is 60 + 2 * 50 = 160 high, and together they make 370.
    EXPECT_EQ(mPanel->GetBlocks()[0]->getHeight(), 60 + 3 * 50);
    EXPECT_EQ(second.getY(), 210);
    EXPECT_EQ(second.getHeight(), 60 + 2 * 50);
    EXPECT_EQ(mPanel->getHeight(), 370);
    EXPECT_TRUE(mPanel->isVisible());
    ASSERT_EQ(second.GetButtons().size(), 2u);
    EXPECT_EQ(second.GetButtons()[0]->GetText(), "1 - Delta");
    // The component name joins playlist and entry, without the position shown in the text.
    EXPECT_EQ(second.GetButtons()[0]->getName().toStdString(), "Set B_Delta");
    // One separator below each entry and one above the first.
    EXPECT_EQ(second.GetSeparators().size(), 3u);

    PresetLiveComponent* slot0 = second.GetButtons()[0];
    mPanel->onSmartComponentClicked(slot0, Ui::MouseEventFor(*slot0));
    // Entries are numbered by their row across both playlists: 0 Set A, 1 to 3 its entries, 4 Set
    // B, 5 Delta. The click loads at once, with no wait for a double click.
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 5);
    EXPECT_EQ(mPanel->GetCurrentBlock(), 1);
    EXPECT_TRUE(mPanel->GetBlocks()[1]->GetButtons()[0]->GetToggleState());
    // A rebuild keeps the loaded entry pressed; its background is the active one.
    mPanel->Rebuild();
    // Fetched again after the rebuild instead of going on with slot0, which was obtained before
    // it.
    PresetLiveComponent* pressed = mPanel->GetBlocks()[1]->GetButtons()[0];
    EXPECT_TRUE(pressed->GetToggleState());
    const juce::Image image = Ui::Render(*mPanel);
    // Height 275 is 5 pixels into the first entry of the second block, which is loaded; height 65
    // is the same spot in the first block, whose entry is not.
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 200, 210 + 60 + 5), juce::Colour(0xFFF0B040u), 8))
        << Ui::Hex(Ui::Pixel(image, 200, 210 + 60 + 5));
    EXPECT_FALSE(Ui::Near(Ui::Pixel(image, 200, 60 + 5), juce::Colour(0xFFF0B040u), 8));

    // The browsed entry takes the hover colour; a header row marks nothing.
    mPanel->SelectPreset(2);
    EXPECT_EQ(mPanel->GetBlocks()[0]->GetHighlightedIndex(), 1);
    EXPECT_EQ(mPanel->GetBlocks()[0]->GetButtons()[1]->GetBgColour(), juce::Colour(0xFF3A4150u));
    // Row 4 is the header of Set B; selecting it clears the mark on Beta, whose button returns to
    // the block's background.
    mPanel->SelectPreset(4);
    EXPECT_EQ(mPanel->GetBlocks()[0]->GetHighlightedIndex(), -1);
    EXPECT_EQ(mPanel->GetBlocks()[0]->GetButtons()[1]->GetBgColour(), mPanel->GetBlocks()[0]->GetBgColour());
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/playlist_live.png");
}

TEST_F(LiveView, ArrowKeysStepOverPlaylistRows)
{
    TwoPlaylists();
    // Rows: 0 Set A, 1 Alpha, 2 Beta, 3 Set B, 4 Gamma.
    EXPECT_TRUE(mPanel->KeyPressed(juce::KeyPress::upKey));
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), -1);
    // Goes through JUCE's own key callback here; the step passes over the header in row 0 and
    // lands on Alpha.
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 1);
    // Up from Alpha reaches the header of Set A: the selection moves to row 0, but a header cannot
    // be loaded, so entry 1 stays current.
    EXPECT_TRUE(mPanel->KeyPressed(juce::KeyPress::upKey));
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 1);
    EXPECT_EQ(mPlaylists->GetSelectedRow(), 0);
    mPlaylists->SelectPreset(2);
    // From Beta in row 2 the step skips the header in row 3 and loads Gamma in row 4.
    EXPECT_TRUE(mPanel->KeyPressed(juce::KeyPress::downKey));
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 4);
    // Gamma is the last row, so the key is still taken but the current entry does not change.
    EXPECT_TRUE(mPanel->KeyPressed(juce::KeyPress::downKey));
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 4);
    // False leaves the key unhandled, so JUCE can offer it to other components.
    EXPECT_FALSE(mPanel->KeyPressed(juce::KeyPress::leftKey));
}

TEST_F(LiveView, MissingViewportIsRaised)
{
    PlaylistLivePanel orphan("Orphan", mPlaylists);
    SmartComponent empty("Empty");
    // The lookup has to fail with an exception when the named component is not in the given root,
    // instead of leaving a null pointer behind.
    EXPECT_THROW(orphan.InitAfterAllGUILoaded(&empty), std::runtime_error);
    PlaylistComponent list("Lonely", mController.get(), 0);
    EXPECT_THROW(list.InitAfterAllGUILoaded(&empty), std::runtime_error);
    // Another UI slot never looks its children up.
    PlaylistComponent slotted("Slotted", mController.get(), 1);
    EXPECT_NO_THROW(slotted.InitAfterAllGUILoaded(&empty));
}

} // namespace
