/*
 * Drives the preset result list, its header and the preset drop slots with made-up mouse, key and
 * drag events, and checks the signals, listener calls, colours and database rows that follow. A
 * shared fixture builds a small catalogue on disk, puts its presets into both the controller's
 * result rows and the list's own rows, and hangs the list under a root component. The tests then
 * feed events straight to the widgets' handlers. What a slot accepts depends on the list's latest
 * drag, so each slot check that involves the list comes after a simulated drag on it.
 */
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/DropPresetComponent.h"
#include "widgets/PresetBrowserResultList.h"

#include "basictools/xml_tools/CException.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// The window's root: drags start from inside it.
struct DragRoot : DeclarativeUI::SmartComponent, juce::DragAndDropContainer
{
    // JUCE looks for a drag's container among the parents of the dragged component, so the list
    // has to sit below this root.
    DragRoot() : SmartComponent("View Component") {}
};

// Keeps the row and the favourite flag as they were at the moment of each call. The flag is
// copied, so a later flip of the same row adds an entry and leaves the earlier one unchanged.
struct Recorded : PresetBrowserResultList::IListener
{
    void OnResultFavoriteToggled(int32_t row, const SBrowserRow& listRow) override
    {
        mFavorites.emplace_back(row, listRow.mFavorite);
    }
    std::vector<std::pair<int32_t, bool>> mFavorites;
};

struct FavouritesSwitch : PresetBrowserResultListHeader::IListener
{
    void OnFavoritesFirstChanged(bool on) override { mCalls.push_back(on); }
    std::vector<bool> mCalls;
};

// Stands in for a playlist entry being dragged. It has to be a component as well as an entry,
// because JUCE's drag details carry the source as a component pointer. The fixed index 0 names the
// first stored playlist, and a test sets the path to choose the preset.
struct PlaylistRow : juce::Component, IDraggedPlaylistEntry
{
    std::string GetDraggedPresetPath() const override { return mPath; }
    int32_t GetDraggedPlaylistIndex() const override { return 0; }
    std::string mPath;
};

// A list of three presets of a real catalogue (the last one of the
// multi-instrument host) over the controller's result rows.
class ResultListDrops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        // The controller must be in place before the next line fetches it back. The fixture keeps
        // only a plain pointer to it, in its concrete type, for access to the model, the database
        // and the playlists.
        mPresets.SetPresetBrowserController(CatalogueTest::IdleController(mFolders));
        mController = dynamic_cast<PresetBrowserController*>(&mPresets.GetPresetBrowserController());
        const std::vector<std::pair<std::string, uint32_t>> presets = {
            {"Velvet Tines", 17}, {"Glass Room", 17}, {"Layered Stage", 1}};
        for (const auto& [name, instrument] : presets)
        {
            PresetDataId id("Night Drive", name, "Keys", "Someone", 0);
            id.mInstrumentId = instrument;
            const std::string path = mFolders.mRoot + "/" + name;
            // The temporary stream closes at the end of this statement, so the file is complete on
            // disk before its path goes into the catalogue.
            std::ofstream(path) << name;
            SPresetResultRow row;
            // The key comes from the catalogue and the id is then read back by that key, so the
            // row holds what the catalogue stored and not the id built above.
            row.mKey = mController->addOrUpdatePreset(id, path, 5, true);
            row.mId = mController->GetPresetIdByKey(row.mKey);
            row.mFilePath = path;
            mController->GetModel().mResultRows.push_back(row);
            SBrowserRow shown;
            shown.mText1 = name;
            shown.mText2 = "Keys";
            // Only "Layered Stage" has instrument 1, so row 2 is the single multi-part row. The
            // same pass fills both vectors, which keeps index n the same preset in the model's
            // rows and in the shown rows.
            shown.mMulti = instrument == 1;
            mRows.push_back(shown);
        }
        mRoot.setSize(600, 400);
        // The search bar joins the root before the list is initialised against that root, as the
        // list is expected to know it afterwards.
        mSearch = new TextBox("searchbar", TextBox::STextBoxAttribute{});
        mRoot.addAndMakeVisible(mSearch);
        mRoot.AddChild(mSearch);
        SResultListInfos infos;
        infos.font = "RobotoCondensed-Regular.ttf";
        infos.fontSize = 9.0f;
        // The tests' coordinates rest on this height and on the list's width of 400: row n covers
        // y from 20n up to 20n + 20, and the star square starts at x = 400 - 20 = 380.
        infos.rowHeight = 20.0f;
        infos.textColorGrey = juce::Colour(0xFF8C929Bu);
        infos.textActiveColor = juce::Colour(0xFFFFC060u);
        infos.textHoverColor = juce::Colour(0xFFE0E0E0u);
        infos.bgActiveColor = juce::Colour(0xFF3A3020u);
        infos.bgHoverColor = juce::Colour(0xFF26292E);
        infos.barColor = juce::Colour(0xFF505560u);
        mList = new PresetBrowserResultList("PRL Body", mController, infos);
        mList->SetBgColour(juce::Colour(0xFF1E2126u));
        mList->SetTextColour(juce::Colour(0xFFC8C8C8u));
        mList->setBounds(0, 40, 400, 200);
        mRoot.addAndMakeVisible(mList);
        mRoot.AddChild(mList);
        mList->UpdateAfterChildrenLoading();
        mList->InitAfterAllGUILoaded(&mRoot);
        // The rows are assigned into the list's own storage, so the list has to be told about the
        // change by the next call. Stars flipped later change the list's copy and not mRows.
        mList->RowData() = mRows;
        mList->OnRowsChanged();
        mList->AddPresetListener(&mRecorded);
        // The list reads the time through this function, so a test decides how far apart two
        // clicks are by changing mNow.
        mList->SetClickClock([this] { return mNow; });
    }

    void Release(float x, float y)
    {
        // Far from the last click: a single click.
        mNow += 10000;
        mList->mouseUp(Ui::MouseEventAt(*mList, x, y, Ui::LeftButton()));
        // Messages are pumped for longer than the double-click timeout, so whatever the list puts
        // off until a second click is ruled out has happened before the caller checks.
        Ui::RunDispatchLoop(juce::MouseEvent::getDoubleClickTimeout() + 150);
    }

    // Sends one drag event without a mouse-down before it; the press point travels inside the
    // event. Row 2 gives a press at y = 45 and, with the default dy, a pointer at y = 55. Extra
    // modifiers are added to the left button and do not replace it.
    void Drag(int row, float dy = 10.0f, juce::ModifierKeys extra = {})
    {
        Ui::SMouseEventSpec spec;
        spec.mDownPosition = {50.0f, row * 20.0f + 5.0f};
        spec.mPosition = {50.0f, row * 20.0f + 5.0f + dy};
        spec.mModifiers = juce::ModifierKeys(Ui::LeftButton().getRawFlags() | extra.getRawFlags());
        spec.mDragged = true;
        mList->mouseDrag(Ui::MouseEventFor(*mList, spec));
    }

    // Members are destroyed in reverse order, so the folders outlive the preset manager, and both
    // outlive the root.
    CatalogueTest::Folders mFolders;
    Ui::FakePresetManager mPresets;
    PresetBrowserController* mController = nullptr;
    std::vector<SBrowserRow> mRows;
    DragRoot mRoot;
    TextBox* mSearch = nullptr;
    PresetBrowserResultList* mList = nullptr;
    Recorded mRecorded;
    int64_t mNow = 100000;
};

// Clicks at several x positions check the edges of the star square, then the cases where neither a
// star nor a tooltip may appear.
TEST_F(ResultListDrops, AStarClickFlipsTheFavouriteEvenWithStarsHidden)
{
    EXPECT_EQ(mList->GetSearchBar(), mSearch);
    EXPECT_EQ(mList->GetCellText(1, 0), "Glass Room");
    EXPECT_EQ(mList->GetCellText(1, 1), "Keys");
    // The rows are numbered 0 to 2, so 3 and -1 lie just outside on either side and must give
    // empty text.
    EXPECT_EQ(mList->GetCellText(3, 0), "");
    EXPECT_EQ(mList->GetCellText(-1, 1), "");

    Release(395.0f, 25.0f); // row 1's star square
    ASSERT_EQ(mRecorded.mFavorites.size(), 1u);
    EXPECT_EQ(mRecorded.mFavorites[0], std::make_pair(1, true));
    EXPECT_TRUE(mList->RowData()[1].mFavorite);
    EXPECT_TRUE(mList->GetSelectedRows().empty()); // neither selected nor loaded

    // The star is drawn in its square; hidden, it is not, yet a click still flips it.
    const juce::Image shown = Ui::Render(*mList);
    Ui::SavePng(shown, std::string(CORVANA_UI_OUTPUT) + "/result_list.png");
    // Row 1's star square covers x 380 to 400 and y 20 to 40; one pixel is left off each side,
    // which gives 18 by 18 from (381, 21).
    const juce::Rectangle<int> star(381, 21, 18, 18);
    // Counts the bright pixels inside the star square. The list's background is dark, far below
    // 0.5, so a drawn star stands out and a hidden one must give exactly 0.
    const auto lit = [&](const juce::Image& image)
    {
        int count = 0;
        for (int y = star.getY(); y < star.getBottom(); ++y)
        {
            for (int x = star.getX(); x < star.getRight(); ++x)
            {
                count += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(lit(shown), 5);
    mList->SetFavoritesHidden(true);
    EXPECT_EQ(lit(Ui::Render(*mList)), 0);
    Release(399.0f, 25.0f);
    ASSERT_EQ(mRecorded.mFavorites.size(), 2u);
    EXPECT_EQ(mRecorded.mFavorites[1], std::make_pair(1, false));

    // x = W - H is no star click: it selects the row as a plain click.
    Release(380.0f, 5.0f);
    EXPECT_EQ(mRecorded.mFavorites.size(), 2u);
    EXPECT_EQ(mList->GetSelectedRows(), (std::vector<int32_t>{0}));

    // This product is not the multi-instrument host: no recommendation
    // button, so no tooltip over its square.
    std::vector<std::string> tips;
    Ui::SignalOf<void(const std::string&)>(*mList, "NewTooltipMessage")
        ->connect([&](const std::string& text) { tips.push_back(text); });
    // Recommendations are switched on first, so the hidden flag cannot be the reason for the
    // missing tooltip. The pointer at x = 370 is in the square to the left of the star's, from 360
    // to 380.
    mList->SetRecommendationHidden(false);
    mList->mouseMove(Ui::MouseEventAt(*mList, 370.0f, 5.0f));
    EXPECT_TRUE(tips.empty());

    // Tab goes to the search bar.
    EXPECT_TRUE(mList->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(mSearch->IsEditorShown());
}

TEST_F(ResultListDrops, DragsAnnounceTheRowsAndSlotsTakeOne)
{
    // All three signals write to one list, so the checks cover their order as well as their
    // values.
    std::vector<std::string> order;
    Ui::SignalOf<void(int)>(*mList, "StartDraggingPresetList")
        ->connect([&](int n) { order.push_back("list " + std::to_string(n)); });
    Ui::SignalOf<void(int)>(*mList, "StartDraggingPreset")
        ->connect([&](int multi) { order.push_back("preset " + std::to_string(multi)); });
    Ui::SignalOf<void()>(*mList, "PresetDropped")->connect([&] { order.push_back("dropped"); });

    Drag(0, 6.0f); // not yet 7 pixels
    EXPECT_FALSE(mList->IsOwnDragInProgress());
    Drag(0);
    EXPECT_TRUE(mList->IsOwnDragInProgress());
    EXPECT_EQ(order, (std::vector<std::string>{"list 1", "preset 0"})); // row 0 too
    EXPECT_EQ(mList->GetDraggedRows(), (std::vector<int32_t>{0}));
    // The image is narrower than the list by two row heights, 400 - 40 = 360, and one dragged row
    // makes it 20 high.
    EXPECT_EQ(mList->GetLastDragImage().getWidth(), 400 - 2 * 20);
    EXPECT_EQ(mList->GetLastDragImage().getHeight(), 20);
    EXPECT_EQ(mList->GetLastDragOffset(), juce::Point<int>(-50, 10 - 20));
    mList->mouseUp(Ui::MouseEventAt(*mList, 50.0f, 15.0f, Ui::LeftButton()));
    EXPECT_EQ(order.back(), "dropped");
    EXPECT_FALSE(mList->IsOwnDragInProgress());

    // Drop slots: one row of another instrument on slot 2, the host's
    // multi-part preset only on slot 0, two rows nowhere.
    DropPresetComponent slot0("Slot 0", 0, mPresets, false);
    DropPresetComponent slot2("Slot 2", 2, mPresets, false);
    DropPresetComponent watcher("Watcher", 1, mPresets, true);
    std::vector<std::pair<std::string, int>> loads;
    for (DropPresetComponent* slot : {&slot0, &slot2})
    {
        Ui::SignalOf<void(const std::string&, int)>(*slot, "SlotToLoad")
            ->connect([&](const std::string& path, int n) { loads.emplace_back(path, n); });
    }
    int entered = 0;
    Ui::SignalOf<void(int)>(watcher, "DragEnteredOnDragOnly")->connect([&](int v) { entered += v; });
    // The details name only the list and not its rows. The same object therefore serves all the
    // drags below, and a slot's answer changes with what the list last dragged.
    const juce::DragAndDropTarget::SourceDetails details(juce::var("ROW_PRESET_DRAG"), mList, {0, 0});
    const juce::DragAndDropTarget::SourceDetails other(juce::var("DRAG_PRESETS"), mList, {0, 0});

    EXPECT_TRUE(slot2.isInterestedInDragSource(details));
    EXPECT_FALSE(slot2.isInterestedInDragSource(other));
    // The mouse-up above has already ended the drag, yet the list still answers for row 0, so the
    // slot can load that preset's path.
    slot2.itemDropped(details);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], std::make_pair(mFolders.mRoot + "/Velvet Tines", 2));

    mList->mouseUp(Ui::MouseEventAt(*mList, 50.0f, 45.0f, Ui::LeftButton()));
    // Row 2 is the multi-part preset, so the signal now carries 1. With unchanged details, slot 2
    // turns the drag down and slot 0 accepts it.
    Drag(2);
    EXPECT_EQ(order.back(), "preset 1");
    EXPECT_FALSE(slot2.isInterestedInDragSource(details));
    EXPECT_TRUE(slot0.isInterestedInDragSource(details));
    slot0.itemDropped(details);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].second, 0);
    mList->mouseUp(Ui::MouseEventAt(*mList, 50.0f, 45.0f, Ui::LeftButton()));

    // Two selected rows: a drag of the selection; only drag-only slots take it.
    mList->SetSelectedRows({0, 1}, false);
    // The drag starts on row 1, but that row belongs to the selection, so both rows go along. The
    // last signal is "list 2": no single-preset signal follows a drag of two rows.
    Drag(1);
    EXPECT_EQ(mList->GetDraggedRows(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(order.back(), "list 2");
    EXPECT_FALSE(slot0.isInterestedInDragSource(details));
    EXPECT_TRUE(watcher.isInterestedInDragSource(details));
    // The counter adds up the values sent, so a total of 2 means that the second enter is
    // announced as well, even with no exit between the two.
    watcher.itemDragEnter(details);
    watcher.itemDragEnter(details);
    watcher.itemDropped(details);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(loads.size(), 2u);
    mList->mouseUp(Ui::MouseEventAt(*mList, 50.0f, 45.0f, Ui::LeftButton()));

    // A source that is not the result list is ignored.
    juce::Component stranger;
    // The description is the one the slots accept, which leaves the source component as the only
    // reason to refuse.
    const juce::DragAndDropTarget::SourceDetails strange(juce::var("ROW_PRESET_DRAG"), &stranger, {0, 0});
    EXPECT_FALSE(watcher.isInterestedInDragSource(strange));
}

TEST_F(ResultListDrops, SlotsHighlightFlashAndRestore)
{
    DropPresetComponent slot("Slot", 0, mPresets, false);
    // The background is set before the loading step, after which the slot must report it as its
    // normal colour, the one it goes back to when a drag leaves or drops.
    slot.SetBgColour(juce::Colour(0xFF202226u));
    slot.SetDragColour(juce::Colour(0xC8E0A040u));
    slot.UpdateAfterChildrenLoading();
    EXPECT_EQ(slot.GetNormalColour(), juce::Colour(0xFF202226u));
    Drag(0);
    const juce::DragAndDropTarget::SourceDetails details(juce::var("ROW_PRESET_DRAG"), mList, {0, 0});

    Ui::SlotOf<void(int)>(slot, "StartDraggingPreset")(0);
    EXPECT_TRUE(slot.isTimerRunning());
    // The drag colour's alpha is 0xC8, which is 200. The first tick shows it in full and each
    // later one takes off 20. The test calls the ticks itself, since no message loop runs here to
    // deliver them.
    const uint8_t alphas[] = {200, 180, 160};
    for (const uint8_t alpha : alphas)
    {
        slot.timerCallback();
        EXPECT_EQ(slot.GetBgColour().getAlpha(), alpha);
    }
    // Entering stops the flash and shows the drag colour at full strength, whatever alpha the
    // flash had reached.
    slot.itemDragEnter(details);
    EXPECT_FALSE(slot.isTimerRunning());
    EXPECT_EQ(slot.GetBgColour(), juce::Colour(0xC8E0A040u));
    slot.itemDragExit(details);
    EXPECT_EQ(slot.GetBgColour(), juce::Colour(0xFF202226u));
    // The flash is started again so that the drop has a running timer to stop; the drop must also
    // bring back the normal colour.
    Ui::SlotOf<void(int)>(slot, "StartDraggingPreset")(0);
    slot.itemDropped(details);
    EXPECT_FALSE(slot.isTimerRunning());
    EXPECT_EQ(slot.GetBgColour(), juce::Colour(0xFF202226u));

    // A multi-part drag start does not flash a numbered slot.
    DropPresetComponent numbered("Numbered", 3, mPresets, false);
    Ui::SlotOf<void(int)>(numbered, "StartDraggingPreset")(1);
    EXPECT_FALSE(numbered.isTimerRunning());
    mList->mouseUp(Ui::MouseEventAt(*mList, 50.0f, 15.0f, Ui::LeftButton()));
}

TEST_F(ResultListDrops, DropSlotAttributesAndPlaylistRowsDroppedOnTheList)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    struct SCase
    {
        const char* mXml;
        unsigned int mSlot;
        bool mDragOnly;
        uint32_t mDragColour;
    };
    // drag_only counts by its presence: "0" and "false" both switch it on, and only leaving it out
    // gives false. Without fg_drag_color the drag colour is white with alpha 0.
    const SCase cases[] = {
        {R"(<droppresetcomponent title="D" x="0" y="0" w="10" h="10" slot="2" fg_drag_color="80FF0000"/>)", 2,
         false, 0x80FF0000u},
        {R"(<droppresetcomponent title="D" x="0" y="0" w="10" h="10" drag_only="0"/>)", 0, true, 0x00FFFFFFu},
        {R"(<droppresetcomponent title="D" x="0" y="0" w="10" h="10" drag_only="false"/>)", 0, true,
         0x00FFFFFFu},
    };
    for (const SCase& c : cases)
    {
        // The slot's factory also needs the preset manager, so the lambda adds mPresets to the
        // three arguments the builder supplies.
        auto slot = widgets.Create<DropPresetComponent>(
            c.mXml, "D",
            [this](const DeclarativeUI::XmlNode* node, const std::string& name,
                   DeclarativeUI::SShared& shared)
            { return DropPresetComponent::Create(node, name, shared, mPresets); });
        EXPECT_EQ(slot->GetSlot(), c.mSlot) << c.mXml;
        EXPECT_EQ(slot->IsDragOnly(), c.mDragOnly) << c.mXml;
        EXPECT_EQ(slot->GetDragColour().getARGB(), c.mDragColour) << c.mXml;
    }

    // Only "DRAG_PRESETS" interests the list; a drop that entered removes
    // the entry through the playlist controller.
    PlaylistRow row;
    row.mPath = mFolders.mRoot + "/Glass Room";
    const juce::DragAndDropTarget::SourceDetails playlistDrag(juce::var("DRAG_PRESETS"), &row, {0, 0});
    EXPECT_TRUE(mList->isInterestedInDragSource(playlistDrag));
    EXPECT_FALSE(mList->isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails(juce::var("ROW_PRESET_DRAG"), &row, {0, 0})));
    // The concert file of this test's user, which the removal writes.
    PlaylistController::InitPaths();
    PlaylistController& playlists = mController->GetPlaylists();
    SPlaylists lists;
    SPlaylistInfo list;
    list.mName = "Set 1";
    for (const char* name : {"Velvet Tines", "Glass Room"})
    {
        SPresetInfo entry;
        entry.mPath = mFolders.mRoot + "/" + name;
        list.mPresets.push_back(entry);
    }
    lists.mPlaylists.push_back(list);
    ASSERT_EQ(CatalogueTest::StorePlaylists(playlists, lists), 1);
    // Counts the playlist entries stored for "Glass Room", which is result row 1 and also the
    // preset the dragged playlist row names. The count is read from the database each time, so it
    // shows what a drop really changed.
    const auto entries = [&]
    {
        SqlText count("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = ");
        count.Int(mController->GetModel().mResultRows[1].mKey);
        return mController->Db().executeToInteger(count);
    };
    ASSERT_EQ(entries(), 1u);
    mList->SetPlaylistController(&playlists);
    mList->itemDropped(playlistDrag); // never entered: ignored
    EXPECT_EQ(entries(), 1u);
    mList->itemDragEnter(playlistDrag);
    mList->itemDropped(playlistDrag);
    EXPECT_EQ(entries(), 0u);
}

TEST_F(ResultListDrops, HeaderSwitchesFavouritesAndNeedsItsParts)
{
    struct SChoices
    {
        int32_t mInstrument;
        std::vector<std::string> mChoices;
    };
    // The choices depend on the instrument: 1 adds "Instrument" to the usual three, 29 and 42 lose
    // "Bank", and the others here, 0 among them, get the usual three.
    const SChoices table[] = {
        {1, {"Type", "Designer", "Bank", "Instrument"}},
        {29, {"Type", "Designer"}},
        {42, {"Type", "Designer"}},
        {17, {"Type", "Designer", "Bank"}},
        {0, {"Type", "Designer", "Bank"}},
    };
    for (const SChoices& c : table)
    {
        EXPECT_EQ(PresetBrowserResultListHeader::DetailChoices(c.mInstrument), c.mChoices) << c.mInstrument;
    }

    SResultListInfos infos;
    infos.font = "RobotoCondensed-Regular.ttf";
    PresetBrowserResultListHeader header("PRL Header", infos);
    ASSERT_EQ(header.mColumns.size(), 2u);
    EXPECT_EQ(header.mColumns[0].mChoices, (std::vector<std::string>{"Featured", "Name"}));
    header.setSize(400, 40);
    // The exception is caught by hand because its text matters too: it has to name the missing
    // button. The same header is used again below, so a failed load must not prevent a later one.
    try
    {
        header.UpdateAfterChildrenLoading();
        ADD_FAILURE() << "no favourites button";
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("PRL component is missing : PRL Header Fav Button"),
                  std::string::npos);
    }
    auto* favourites = new Button("PRL Header Fav Button", true);
    favourites->setBounds(360, 0, 40, 40);
    header.addAndMakeVisible(favourites);
    header.AddChild(favourites);
    header.UpdateAfterChildrenLoading();
    EXPECT_EQ(header.GetFavoritesButton(), favourites);
    EXPECT_THROW(header.InitAfterAllGUILoaded(&mRoot), std::runtime_error); // no MessagePopup
    // The popup goes under the root, since that is the tree handed to the header's initialisation,
    // while the button is a child of the header itself.
    auto* popup = new MessagePopup("MessagePopup", false);
    mRoot.addChildComponent(popup);
    mRoot.AddChild(popup);
    header.InitAfterAllGUILoaded(&mRoot);
    EXPECT_EQ(header.GetMessagePopup(), popup);

    FavouritesSwitch listener;
    header.AddPresetListener(&listener);
    // The toggle state is set before each click because the header passes on the state it finds:
    // on gives true, then off gives false.
    favourites->SetToggleState(true);
    header.onSmartComponentClicked(favourites, Ui::MouseEventAt(*favourites, 5, 5, Ui::LeftButton()));
    favourites->SetToggleState(false);
    header.onSmartComponentClicked(favourites, Ui::MouseEventAt(*favourites, 5, 5, Ui::LeftButton()));
    EXPECT_EQ(listener.mCalls, (std::vector<bool>{true, false}));
    // The listener is declared after the header and so is destroyed first; removing it here keeps
    // the header from holding a pointer to a dead object.
    header.RemovePresetListener(&listener);
}

} // namespace
