#include "widgets/PlaylistComponent.h"
#include "widgets/PlaylistLivePanel.h"
#include "widgets/PlaylistRows.h"
#include "widgets/ResultList.h"
#include "widgets/TextBox.h"
#include "widgets/ZoomableComponent.h"

#include "Dialogs/PopupFixtures.h"
#include "Preset/PresetFiles.h"
#include "Preset/PresetUtils.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "PresetBrowser/PlaylistController.h"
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
    std::string GetCellText(int, int) override { return {}; }
    void OnRowsChanged() override {}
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
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
        {
            mPaths.push_back(Add(name));
        }
        mPlaylists = &mController->GetPlaylists();
        mRoot.setSize(800, 900);
        mPopup = AddMessagePopup(mRoot);
        mArea = AddChildAt(&mRoot, new ZoomableComponent("Playlists Zoomable", "", "", false, false, false, false,
                                                         false),
                           {0, 0, 400, 800});
        mFold = AddChildAt(&mRoot, new Button("Fold Playlists Filter"), {400, 0, 30, 30});
        mList = AddChildAt(&mRoot, new PlaylistComponent("Playlists", mController.get(), 0), {0, 0, 400, 800});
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
        auto* signal = Ui::SignalOf<void(int)>(*mList, "ShowOrHideRenumberPlaylists");
        mConnection = signal->connect([this](int value) { mRenumber.push_back(value); });
        mList->SetPlaylistController(mPlaylists);
    }
    void TearDown() override { mPlaylists->DetachViews(); }

    std::string Add(const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        return path;
    }
    // Playlists "Set A" (Alpha, Beta) and "Set B" (Gamma).
    void TwoPlaylists()
    {
        mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
        mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
        mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
        mPlaylists->AppendPresetsToPlaylist({mPaths[2]}, 1, true);
    }
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            texts.push_back(mList->GetRowText(i) + (mList->IsRowVisible(i) ? "" : " (hidden)"));
        }
        return texts;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
        {
            names.push_back(std::to_string(summary.mIndex) + ":" + summary.mName);
        }
        return names;
    }
    EditableButton* Row(int index) const { return dynamic_cast<EditableButton*>(mList->GetItem(index)); }
    void Click(SmartComponent* component)
    {
        mList->onSmartComponentClicked(component, Ui::MouseEventFor(*component));
    }
    void ClickPopup(int button) { mPopup->onSmartComponentClicked(mPopup->GetButton(button),
                                                                 Ui::MouseEventFor(*mPopup->GetButton(button))); }
    static juce::TextEditor* EditorOf(EditableButton& button)
    {
        TextBox* box = button.GetEditor();
        return box != nullptr ? &box->GetEditor() : nullptr;
    }
    juce::DragAndDropTarget::SourceDetails Drag(const std::string& description, juce::Component* source, int y)
    {
        return juce::DragAndDropTarget::SourceDetails(juce::var(juce::String(description)), source, {10, y});
    }

    CatalogueTest::Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
    PlaylistController* mPlaylists = nullptr;
    Ui::FakePresetManager mPresets;
    std::vector<std::string> mPaths;
    std::vector<int> mRenumber;
    boost::signals2::scoped_connection mConnection;
    SmartComponent mRoot{"Root"};
    MessagePopup* mPopup = nullptr;
    ZoomableComponent* mArea = nullptr;
    Button* mFold = nullptr;
    PlaylistComponent* mList = nullptr;
};

TEST_F(PlaylistViews, RowsFollowTheModel)
{
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"New playlist"}));
    ASSERT_FALSE(mRenumber.empty());
    EXPECT_EQ(mRenumber.back(), 0);
    EXPECT_FALSE(mArea->isVisible());
    EXPECT_FALSE(mFold->GetToggleState());

    TwoPlaylists();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Set A", "1 - Alpha", "2 - Beta", "Set B", "1 - Gamma",
                                                     "New playlist"}));
    EXPECT_EQ(mList->GetItem(4)->getName().toStdString(), "Playlists_Item_4");
    EXPECT_NE(dynamic_cast<PresetsDetailComponent*>(mList->GetItem(1)), nullptr);
    auto* trailing = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(5));
    ASSERT_NE(trailing, nullptr);
    EXPECT_TRUE(trailing->IsNewPlaylistRow());
    EXPECT_EQ(trailing->GetPlaylistIndex(), 2);
    // Playlist rows 88 high, entries 71, stacked.
    EXPECT_EQ(mList->GetRowHeight(0), 88);
    EXPECT_EQ(mList->GetRowHeight(1), 71);
    EXPECT_EQ(mList->GetRowTop(3), 88 + 71 + 71);
    EXPECT_EQ(mRenumber.back(), 0);
    EXPECT_EQ(mList->GetOpenFlags(), (std::vector<bool>{true, true}));
}

TEST_F(PlaylistViews, GapsAskForRenumberingAndOkRenumbers)
{
    for (const char* name : {"One", "Two", "Three"})
    {
        mPlaylists->CreateOrRenamePlaylist(name, static_cast<int32_t>(Names().size()), true);
    }
    {
        Database other(mFolders.Catalogue(), 1000);
        other.execute("UPDATE Playlists SET idx = 3 WHERE name = 'Three'");
    }
    mRenumber.clear();
    mPlaylists->Refresh();
    ASSERT_FALSE(mRenumber.empty());
    EXPECT_EQ(mRenumber.back(), 1);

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
        EXPECT_EQ(mList->IsRowVisible(mList->GetItemCount() - 1), c.mShown) << c.mLargest;
        mPlaylists->DeleteAllPlaylists();
        mPlaylists->Refresh();
    }
}

TEST_F(PlaylistViews, PlaylistClicksFoldAndTheFoldSurvivesARefresh)
{
    TwoPlaylists();
    Click(mList->GetItem(0));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Set A", "1 - Alpha (hidden)", "2 - Beta (hidden)", "Set B",
                                                     "1 - Gamma", "New playlist"}));
    EXPECT_FALSE(Row(0)->GetExpandButton()->GetToggleState());
    EXPECT_EQ(mList->GetRowTop(3), 88);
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
    Click(mList->GetItem(2));
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kClickTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kClickTimer), juce::MouseEvent::getDoubleClickTimeout());
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), -1);
    mList->timerCallback(PlaylistComponent::kClickTimer);
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 2);
    EXPECT_TRUE(Row(2)->GetToggleState());

    Click(mList->GetItem(1));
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
        editor->insertTextAtCaret(typed);
        EXPECT_EQ(editor->getText().toStdString(), std::string(typed) == ".." ? ".." : "") << typed;
    }
    editor->setText("", false);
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
    mPlaylists->WaitForRenameCleanup();
    EXPECT_EQ(mList->GetRowText(1), "1 - Alpha Two");
    // Escape closes an entry editor without a rename.
    Click(mList->GetItem(2));
    mList->onSmartComponentDoubleClicked(mList->GetItem(2), Ui::MouseEventFor(*mList->GetItem(2)));
    entry = dynamic_cast<PresetsDetailComponent*>(mList->GetItem(2));
    EditorOf(*entry)->setText("Other", false);
    entry->textEditorEscapeKeyPressed(*EditorOf(*entry));
    EXPECT_FALSE(entry->IsEditing());
    EXPECT_EQ(mList->GetRowText(2), "2 - Beta");
}

TEST_F(PlaylistViews, EntryDeleteRemovesItTwoHundredMillisecondsLater)
{
    TwoPlaylists();
    Click(Row(2)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kRemoveEntryTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kRemoveEntryTimer), 200);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mList->GetItemCount(), 6);
    mList->timerCallback(PlaylistComponent::kRemoveEntryTimer);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Set A", "1 - Alpha", "Set B", "1 - Gamma", "New playlist"}));
}

TEST_F(PlaylistViews, PlaylistDeleteAsksAndOkDeletesAndRenumbers)
{
    TwoPlaylists();
    mPlaylists->CreateOrRenamePlaylist("Set C", 2, true);
    ASSERT_TRUE(mList->TogglePlaylistFoldingAt(1)); // Set B folded
    Click(Row(0)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle()->GetText(), "Delete Playlist");
    EXPECT_EQ(mPopup->GetMessage()->GetText(), "Are you sure you want to delete the playlist Set A ?");
    ClickPopup(1);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(Names().size(), 3u);

    Click(Row(0)->GetDeleteButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    ClickPopup(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Set B", "1:Set C"}));
    // Set B keeps its folded state at its new position.
    EXPECT_EQ(mList->GetOpenFlags(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(mList->IsRowVisible(1));
}

TEST_F(PlaylistViews, TypedPlaylistNamesCreateAndRenameAfterTheTimer)
{
    auto* trailing = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
    ASSERT_NE(trailing, nullptr);
    Click(trailing);
    trailing->mouseUp(Ui::MouseEventFor(*trailing));
    ASSERT_TRUE(trailing->IsEditing());
    juce::TextEditor* editor = EditorOf(*trailing);
    editor->insertTextAtCaret(juce::String(std::string(31, 'n')));
    EXPECT_EQ(editor->getText().length(), PlaylistDetailComponent::kNameMaxLength);
    editor->setText("Encore", false);
    {
        CatalogueTest::LogSink log;
        trailing->textEditorReturnKeyPressed(*editor);
        EXPECT_NE(log.Text().find("Update Playlist Encore in index -1"), std::string::npos);
    }
    EXPECT_TRUE(trailing->IsEditing()); // the new row keeps its editor
    EXPECT_TRUE(mList->isTimerRunning(PlaylistComponent::kRenameTimer));
    EXPECT_EQ(mList->getTimerInterval(PlaylistComponent::kRenameTimer), 100);
    mList->timerCallback(PlaylistComponent::kRenameTimer);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:Encore"}));

    // Renaming through the edit button; the current name starts no timer.
    Click(Row(0)->GetEditButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    auto* row = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
    ASSERT_TRUE(row->IsEditing());
    EXPECT_EQ(EditorOf(*row)->getText(), "Encore");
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
        auto* last = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(mList->GetItemCount() - 1));
        last->ShowEditor();
        EditorOf(*last)->setText(c.mName, false);
        last->textEditorReturnKeyPressed(*EditorOf(*last));
        mList->timerCallback(PlaylistComponent::kRenameTimer);
        EXPECT_TRUE(mPopup->isVisible()) << c.mName;
        EXPECT_EQ(mPopup->GetTitle()->GetText(), "Action canceled") << c.mName;
        EXPECT_EQ(mPopup->GetMessage()->GetText(), c.mMessage) << c.mName;
        ClickPopup(0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"0:Encore"})) << c.mName;
    }
    // Escape in a playlist row closes without a rename.
    Click(Row(0)->GetEditButton());
    mList->timerCallback(PlaylistComponent::kClickTimer);
    row = dynamic_cast<PlaylistDetailComponent*>(mList->GetItem(0));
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
        const int bottom = static_cast<int>(88 * scale);
        const juce::Colour separator = mList->GetSeparatorColour();
        int lines = 0;
        for (int y = bottom - 4; y < bottom + 2; ++y)
        {
            lines += Ui::Near(Ui::Pixel(image, 2, y), separator, 8) ? 1 : 0;
        }
        EXPECT_EQ(lines, static_cast<int>(scale)) << scale;
    }
    Ui::SavePng(Ui::Render(*mList), std::string(CORVANA_UI_OUTPUT) + "/playlist_list.png");
}

} // namespace
