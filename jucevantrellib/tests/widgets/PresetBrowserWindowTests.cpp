/*
 * Runs GoogleTest cases on the preset browser window, built from a description file by the
 * interface builder on top of fake managers and a real preset catalogue. The fixture fills the
 * catalogue and has the controller filter it before building the window, so the rows are ready
 * when the window wires itself to the controller. Later result lists arrive off the message
 * thread, so a test that changes the query runs the message loop until the request is no longer
 * pending. The window is taken down before its controller is released. Two tests build their own
 * setup instead, one for another UI slot and one for a catalogue that has to be damaged before the
 * controller starts.
 */
#include "widgets/PresetBrowser.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/FilterItem.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PresetBrowserResultList.h"
#include "widgets/SmartSearchBar.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "PresetTreeGenerator.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Reads the whole description file in one go. A file that cannot be opened gives an empty string
// here, not an error.
std::string ReadDescription()
{
    std::ifstream file(CORVANA_PRESET_BROWSER_GALLERY);
    // Stream buffer iterators copy every character, whereas formatted extraction would drop the
    // spaces and line breaks.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Calls the button's own handlers for a press and a release at the same point. JUCE's hit testing
// takes no part, so this also reaches a button that is covered or hidden.
void Click(Button& button)
{
    button.mouseDown(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
    button.mouseUp(Ui::MouseEventAt(button, 5, 5, Ui::LeftButton()));
}

// One built interface: the test description through the real builder.
struct BuiltBrowser
{
    // Builds at once and keeps the outcome in mBuilt and mWindow, because GoogleTest's ASSERT
    // macros cannot be used in a constructor. Callers check both before using the window.
    BuiltBrowser(Ui::FakeParamModel& model, IPresetManager& presets, Ui::FakeMidiAssignmentManager& midi,
                 const Ui::DescriptionFixture& files, int32_t slot = 0)
    {
        // The layout checks and image crops in the tests count on this 900 by 600 area.
        mRoot.setSize(900, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(model, presets, midi, &mRoot, slot);
        mBuilt = mBuilder->BuildUI(files.Write("browser_gui.xml", ReadDescription()), "", false);
        // The cast gives null when no component has this name or when it is of another type. Slot
        // 1 relies on that to show that no browser window was made.
        mWindow = dynamic_cast<PresetBrowser*>(mBuilder->GetComponent("Preset Browser"));
    }
    // Looks a component up by its name in the description. Null means it is absent or not a T, so
    // a wrong name and a wrong type look the same to the caller.
    template <class T> T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder->GetComponent(name));
    }

    // Declared before the builder so that it is destroyed after it: the builder was given a
    // pointer to this component.
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    bool mBuilt = false;
    PresetBrowser* mWindow = nullptr;
};

// The window over a real catalogue of three presets; the current preset is
// "Glass Room". The result columns are the name and the pack.
class BrowserWindow : public ::testing::Test
{
protected:
    // Order matters here: the instrument comes before its presets, the presets before the look-up
    // of the current one, and the filtered rows before the window. GoogleTest skips the test body
    // after a fatal failure in here, including one inside Build.
    void SetUp() override
    {
        Ui::UseUiResources();
        mPresets.mPreferences["Pref_presetbrowserresultlist_column1_type"] = 1.0f;
        mPresets.mPreferences["Pref_presetbrowserresultlist_column2_type"] = 5.0f;
        mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
        const auto own = static_cast<uint32_t>(GetThisInstrumentId());
        mController->InsertOrReplaceInstrument(own);
        mController->RegisterInstrumentVariations();
        Add("Amber", "Velvet Tines", "Standard", "Ann");
        mCurrentPath = Add("Amber", "Glass Room", "Processed", "Ben");
        Add("Cobalt", "Night Bell", "Experimental", "Cy");
        // The id is looked up in the catalogue by path, so this works only once Add has stored the
        // preset.
        mPresets.mPresetState.mPreset.mId = mController->GetPresetIdByPath(mCurrentPath);
        // The row count is read right after this call with no message loop in between, so the rows
        // have to be in the model when it returns.
        mController->filterResultList(true, false);
        ASSERT_EQ(mController->GetModel().GetRows().size(), 3u);
        Build();
    }

    // The window goes first, so that it detaches from a controller that still exists. A test may
    // already have reset mBuilt, and resetting it again does nothing.
    void TearDown() override
    {
        mBuilt.reset();
        mPresets.ReleasePresetBrowserController();
    }

    // Stores a preset in the catalogue and returns its path, root/pack/name, which is the key for
    // finding its id again. No file is written here. Pack and name together must be unique, or two
    // presets would share one path.
    std::string Add(const std::string& pack, const std::string& name, const std::string& type,
                    const std::string& designer)
    {
        PresetDataId id(pack, name, type, designer, 0);
        id.mInstrumentId = GetThisInstrumentId();
        const std::string path = mFolders.mRoot + "/" + pack + "/" + name;
        mController->addOrUpdatePreset(id, path, 10, true);
        return path;
    }

    // Builds the interface and points mWindow at the new window. An earlier interface is destroyed
    // only after the new one is complete, so a test that wants the old one gone first resets
    // mBuilt itself. A failed ASSERT leaves only this method; a test body that calls it carries
    // on.
    void Build()
    {
        mBuilt = std::make_unique<BuiltBrowser>(mModel, mPresets, mMidi, mFiles);
        ASSERT_TRUE(mBuilt->mBuilt) << mBuilt->mBuilder->GetLastError();
        mWindow = mBuilt->mWindow;
        ASSERT_NE(mWindow, nullptr);
    }

    // The message loop runs until the list asked for off the thread is shown.
    void UntilShown()
    {
        // The deadline turns a request that never finishes into a failed check instead of a hung
        // test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mController->IsResultRequestPending() && std::chrono::steady_clock::now() < end)
        {
            // Short slices of 2 ms let the loop notice soon that the result has come in.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        ASSERT_FALSE(mController->IsResultRequestPending());
    }

    // Reads the rows from the list widget and not from the controller's model, so a comparison
    // covers what the window really shows.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SBrowserRow& row : mWindow->GetResultList()->RowData())
        {
            names.push_back(row.mText1);
        }
        return names;
    }

    Ui::DescriptionFixture mFiles;
    CatalogueTest::Folders mFolders;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    // Not owned here: releasing the controller through mPresets ends it, and the pointer must not
    // be used after that.
    PresetBrowserController* mController = nullptr;
    std::string mCurrentPath;
    std::unique_ptr<BuiltBrowser> mBuilt;
    // Points into the interface held by mBuilt and dangles once that is reset, until Build sets it
    // again.
    PresetBrowser* mWindow = nullptr;
};

} // namespace

// The main window finds its parts, wires them to the controller and shows
// the controller's rows with the current preset selected.
TEST_F(BrowserWindow, WiresItsPartsAndShowsTheCurrentPreset)
{
    EXPECT_TRUE(mController->IsBrowserViewReady());
    EXPECT_EQ(mController->GetBrowserView(), static_cast<IPresetBrowserView*>(mWindow));
    EXPECT_EQ(mWindow->GetHighlightColour(), juce::Colour(0xFFF0B040u));
    EXPECT_FLOAT_EQ(mWindow->GetDarkerColourCoef(), 0.35f);
    EXPECT_FALSE(mWindow->ShouldSaveBounds());

    // These are ASSERTs because the checks further down dereference the pointers.
    PresetBrowserResultList* list = mWindow->GetResultList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(mWindow->GetResultHeader(), nullptr);
    ASSERT_NE(mWindow->GetSearchBar(), nullptr);
    EXPECT_EQ(mWindow->GetSearchBar()->GetResultList(), list);
    EXPECT_NE(mWindow->GetDesignerSearchBox(), nullptr);
    EXPECT_NE(mWindow->GetFilterViewport(), nullptr);
    EXPECT_NE(mWindow->GetMessagePopup(), nullptr);
    EXPECT_EQ(mWindow->GetPreviewList(), nullptr) << "absent and accepted";

    // Rows in the controller's order, with the pack beside the name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Glass Room", "Night Bell", "Velvet Tines"}));
    EXPECT_EQ(list->RowData()[0].mText2, "Amber");
    EXPECT_EQ(list->RowData()[1].mText2, "Cobalt");
    // "Glass Room" was added second but comes first by name, so the current preset is row 0.
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int32_t>{0});
    EXPECT_EQ(mWindow->GetCountText(), "3 presets");
    // The header's text is the count it shows (what the editor's UI map reports).
    EXPECT_EQ(mWindow->GetResultHeader()->GetText(), "3 presets");
    EXPECT_EQ(mController->GetModel().GetCurrentFilePath(), mCurrentPath);
    // Column types 1 and 5 show as header choices 1 and 2.
    EXPECT_EQ(mWindow->GetResultHeader()->mColumns.at(0).mChoiceIndex, 1);
    EXPECT_EQ(mWindow->GetResultHeader()->mColumns.at(1).mChoiceIndex, 2);

    // The filter lists and category buttons belong to their families now.
    const std::map<std::string, SmartFilledController*> families = {
        {"Packs Filter", &mController->GetPacksController()},
        {"Types Filter", &mController->GetTypesController()},
        {"Characteristics Filter", &mController->GetCharacteristicsController()},
        {"Variations Filter", &mController->GetVariationsController()}};
    // Each link is checked from both ends: the widget knows its family's controller and the
    // controller knows the widget.
    for (const auto& [name, family] : families)
    {
        auto* view = mBuilt->Find<SmartFilledComponent>(name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->GetFilterModel(), family) << name;
        EXPECT_EQ(family->GetComponent(), view) << name;
    }
    // The order matches the controller's category entries: index 0 is the button that clears the
    // filter and the categories follow from 1. That is why the colour check below uses entry 1 for
    // "Category Synths".
    const char* buttons[] = {"clear_filter_button", "Category Synths", "Category Pianos", "Category Organs",
                             "Category Multi"};
    for (std::size_t k = 0; k < 5; ++k)
    {
        // The controller holds an adapter around the button, so the test unwraps it and compares
        // addresses to be sure it is the very button of the description.
        auto* adapter = dynamic_cast<CategoryButtonAdapter*>(mController->GetCategoryEntry(k).mButton);
        ASSERT_NE(adapter, nullptr) << k;
        EXPECT_EQ(&adapter->GetButton(), mBuilt->Find<Button>(buttons[k]));
    }
    EXPECT_TRUE(mController->HasPlaylistsLabel());
    EXPECT_EQ(mController->GetPlaylistsLabelColours().first, 0xFF8C929Bu);
    EXPECT_EQ(mController->GetPlaylistsLabelColours().second,
              juce::Colour(0xFF8C929Bu).brighter(0.4f).getARGB());
    EXPECT_EQ(mController->GetPlaylists().GetListView(), mBuilt->Find<PlaylistComponent>("Playlists Filter"));
    EXPECT_EQ(mController->GetPlaylists().GetLivePanel(),
              mBuilt->Find<PlaylistLivePanel>("Live Playlist Panel"));

    // The category colours follow the toggle state through the adapter.
    auto* synths = mBuilt->Find<Button>("Category Synths");
    // The state is set on the button itself while the colours are applied through the controller's
    // entry, so the expected highlight colour shows that the adapter reads the live state.
    synths->SetToggleState(true);
    ApplyToggleColours(mController->GetCategoryEntry(1).mButton);
    EXPECT_EQ(synths->GetBgColour(), juce::Colour(0xFFF0B040u));
}

// The count text follows the rows and the selection; search texts reach the
// controller and the clear button empties the search.
TEST_F(BrowserWindow, CountTextsSearchAndClearing)
{
    SmartSearchBarPresetBrowser* bar = mWindow->GetSearchBar();
    // Each case is a search text, the rows to select and the expected count text. Zero and one
    // take the singular, and a single selected row adds no note about the selection. For "e",
    // "Velvet Tines" and "Night Bell" hold the letter; "Glass Room" does not, although its pack
    // "Amber" and type "Processed" do, and the expected count is 2.
    const struct
    {
        const char* mSearch;
        std::vector<int32_t> mSelect;
        const char* mText;
    } cases[] = {{"zzz", {}, "0 preset"},
                 {"velvet", {}, "1 preset"},
                 {"velvet", {0}, "1 preset"},
                 {"e", {0, 1}, "2 presets ( 2 selected )"},
                 {"", {0, 2}, "3 presets ( 2 selected )"}};
    for (const auto& c : cases)
    {
        bar->SetText(c.mSearch);
        // Hands the typed text to the controller, which starts the request that the next line
        // waits for.
        mWindow->UpdateSearchBar();
        UntilShown();
        EXPECT_EQ(mController->GetResultQuery().mSearchText, c.mSearch);
        // Selected only after the new rows are shown, because the numbers are positions in the
        // filtered list: row 0 is a different preset from one search to the next.
        mWindow->GetResultList()->SetSelectedRows(c.mSelect, false);
        mWindow->RefreshResultCount();
        EXPECT_EQ(mWindow->GetCountText(), c.mText) << c.mSearch;
    }

    mWindow->GetDesignerSearchBox()->SetText("Volume>2");
    bar->SetText("glass");
    mWindow->UpdateSearchBar();
    // Checked without waiting: the query takes both search fields at once, and only the rows come
    // later.
    EXPECT_EQ(mController->GetResultQuery().mSoundDesignFilter, "Volume>2");
    // Emptying the field is not enough by itself; the second update passes the empty text on,
    // leaving "glass" as the one filter and a single matching row.
    mWindow->ClearDesignerSearch();
    mWindow->UpdateSearchBar();
    UntilShown();
    ASSERT_EQ(Names(), std::vector<std::string>{"Glass Room"});
    // The test makes no update call after this click, so the three names below show that the
    // button refilters by itself.
    Click(*mBuilt->Find<Button>("clear_searchbar_button"));
    UntilShown();
    EXPECT_EQ(bar->GetText(), "");
    EXPECT_EQ(mController->GetResultQuery().mSearchText, "");
    EXPECT_EQ(Names().size(), 3u) << "the emptied bar no longer filters";

    // The filter button refilters; the sort button reaches the window and does nothing.
    mController->GetModel().mResultRows.clear();
    // The model's rows were emptied by hand, so a click that refilters can be told from one that
    // does not: the rows stay at 0 here and return to 3 after the filter button.
    Click(*mBuilt->Find<Button>("sort_button"));
    EXPECT_EQ(mController->GetModel().GetRows().size(), 0u);
    Click(*mBuilt->Find<Button>("filter_button"));
    UntilShown();
    EXPECT_EQ(mController->GetModel().GetRows().size(), 3u);
}

// "SetLiveModeOn": an unmodified preset goes live at once; a modified one
// asks, and Cancel keeps the browser out of live mode.
TEST_F(BrowserWindow, GoingLiveWithAModifiedPresetAsksFirst)
{
    // Records the two signals in the order they fire, so the last check can compare the whole
    // sequence.
    std::vector<std::string> views;
    Ui::SignalOf<void()>(*mWindow, "OpenLiveView")->connect([&] { views.push_back("open"); });
    Ui::SignalOf<void()>(*mWindow, "CloseLiveView")->connect([&] { views.push_back("close"); });
    MessagePopup* popup = mWindow->GetMessagePopup();

    mPresets.SetModified(true);
    Click(*mBuilt->Find<Button>("Go Live Button"));
    EXPECT_FALSE(mController->IsLiveMode());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle()->GetText(), "Go To Stage");
    EXPECT_EQ(
        popup->GetMessage()->GetText(),
        "You will load the first preset of your concert, this will erase your current modified preset.");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
    // Button 1 cancels and button 0 confirms. The popup's click handler is called directly with
    // the button as the source.
    popup->onSmartComponentClicked(popup->GetButton(1), Ui::MouseEventAt(*popup->GetButton(1), 2, 2));
    EXPECT_FALSE(mController->IsLiveMode());
    EXPECT_FALSE(popup->isVisible());
    // Asking and cancelling must not signal either view change.
    EXPECT_TRUE(views.empty());

    // Goes through the named slot instead of the button. The preset still counts as modified, so
    // the question comes up again.
    Ui::SlotOf<void()>(*mWindow, "SetLiveModeOn")();
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Go To Stage");
    popup->onSmartComponentClicked(popup->GetButton(0), Ui::MouseEventAt(*popup->GetButton(0), 2, 2));
    EXPECT_TRUE(mController->IsLiveMode());
    // Leaving live mode asks nothing: it is off as soon as the slot returns.
    Ui::SlotOf<void()>(*mWindow, "SetLiveModeOff")();
    EXPECT_FALSE(mController->IsLiveMode());

    mPresets.SetModified(false);
    Ui::SlotOf<void()>(*mWindow, "SetLiveModeOn")();
    EXPECT_TRUE(mController->IsLiveMode()) << "no question for an unmodified preset";
    // The confirmed start, the leaving and the direct start give one signal each; the cancelled
    // attempt gives none.
    EXPECT_EQ(views, (std::vector<std::string>{"open", "close", "open"}));
}

// The packs-viewed preference: the first question stores the count.
TEST_F(BrowserWindow, UnviewedPacksFollowTheStoredCount)
{
    const std::string key = PresetBrowser::kPacksViewedPreference;
    // With nothing stored yet, the 4 packs count as already viewed and 4 becomes the stored count,
    // so a first start announces no new packs.
    EXPECT_FALSE(mWindow->IsNewPacksAvailable(4));
    EXPECT_FLOAT_EQ(mPresets.mPreferences.at(key), 4.0f);
    // Packs are unviewed when the stored count is below the current one. A stored 4.9 against 5
    // must say yes, which rounding up to 5 would break. NaN against 1 must say yes too, though a
    // plain less-than comparison with NaN is false.
    const struct
    {
        float mStored;
        int mCount;
        bool mUnviewed;
    } cases[] = {{4.0f, 4, false}, {4.0f, 5, true}, {4.9f, 5, true}, {6.0f, 5, false}, {NAN, 1, true}};
    for (const auto& c : cases)
    {
        // Overwriting the preference each time keeps one case from influencing the next.
        mPresets.mPreferences[key] = c.mStored;
        EXPECT_EQ(mWindow->IsNewPacksAvailable(c.mCount), c.mUnviewed) << c.mStored << " " << c.mCount;
    }
    mWindow->SetViewedPacksCount(7);
    EXPECT_FLOAT_EQ(mPresets.mPreferences.at(key), 7.0f);
}

// A window of another UI slot wires nothing; a second main window while one
// is wired skips the look-ups; once the editor lets the views go the next
// one is wired again.
TEST_F(BrowserWindow, OnlyTheFirstMainWindowIsWired)
{
    // Made directly with slot 1 and no builder, so the step that follows the loading of the
    // children has to be called by hand.
    PresetBrowser other("Other Browser", mPresets, *mController, 1);
    other.UpdateAfterChildrenLoading();
    EXPECT_EQ(other.GetResultList(), nullptr);
    EXPECT_NE(Ui::SignalOf<void(int)>(other, "Hotswap"), nullptr) << "its signals exist";
    EXPECT_EQ(mController->GetBrowserView(), static_cast<IPresetBrowserView*>(mWindow));

    // Built from the same description while the first window is still wired, so its null list
    // means the look-up was skipped, not that the component is missing.
    BuiltBrowser second(mModel, mPresets, mMidi, mFiles);
    ASSERT_TRUE(second.mBuilt) << second.mBuilder->GetLastError();
    ASSERT_NE(second.mWindow, nullptr);
    EXPECT_EQ(second.mWindow->GetResultList(), nullptr) << "no look-ups";
    EXPECT_EQ(second.mWindow->GetSearchBar(), nullptr);
    EXPECT_EQ(mController->GetBrowserView(), static_cast<IPresetBrowserView*>(mWindow));

    // The editor lets its views go, then builds anew.
    mController->SetBrowserViewReady(false);
    EXPECT_EQ(mController->GetBrowserView(), nullptr);
    EXPECT_EQ(mController->GetPlaylists().GetListView(), nullptr);
    // Reset before Build, which would otherwise keep the old interface alive until the new one had
    // been wired.
    mBuilt.reset();
    Build();
    EXPECT_NE(mWindow->GetResultList(), nullptr);
    EXPECT_EQ(mController->GetBrowserView(), static_cast<IPresetBrowserView*>(mWindow));

    // A window that goes while still wired leaves no pointer behind.
    mBuilt.reset();
    // The window has just been destroyed, so the raw pointer is cleared along with it.
    mWindow = nullptr;
    EXPECT_EQ(mController->GetBrowserView(), nullptr);
    for (std::size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(mController->GetCategoryEntry(k).mButton, nullptr) << k;
    }
    // Filtering with no view attached has to work without reaching for the destroyed widgets.
    // There is no check on the result; getting through the call is the point.
    mController->filterResultList(true, true);
}

// Uses no fixture, because that would already have wired a slot 0 window. With slot 1 the name
// yields no PresetBrowser, and the controller must remain without a view.
TEST(BrowserWindowSlots, AWindowBuiltForAnotherSlotIsAPlaceholder)
{
    Ui::UseUiResources();
    CatalogueTest::Folders folders;
    Ui::FakePresetManager presets;
    PresetBrowserController* controller = CatalogueTest::IdleControllerOf(folders, presets);
    Ui::FakeMidiAssignmentManager midi;
    Ui::FakeParamModel model;
    Ui::DescriptionFixture files;
    {
        // The inner scope ends the interface before the controller is released below.
        BuiltBrowser slot(model, presets, midi, files, 1);
        EXPECT_EQ(slot.mWindow, nullptr);
        EXPECT_FALSE(controller->IsBrowserViewReady());
        EXPECT_EQ(controller->GetBrowserView(), nullptr);
    }
    presets.ReleasePresetBrowserController();
}

// The rendered window: the description's bounds hold and the rows are drawn.
TEST_F(BrowserWindow, TheWindowLooksFinished)
{
    const juce::Image image = Ui::Render(mBuilt->mRoot);
    // The picture is for looking at; the test compares it with nothing.
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/preset_browser.png");
    PresetBrowserResultList* list = mWindow->GetResultList();
    // The list keeps its place and width; its height follows its rows.
    const juce::Rectangle<int> bounds = mBuilt->mRoot.getLocalArea(list, list->getLocalBounds());
    EXPECT_EQ(bounds.getPosition(), juce::Point<int>(320, 100));
    EXPECT_EQ(bounds.getWidth(), 570);
    EXPECT_EQ(mBuilt->mRoot.getLocalArea(mWindow, mWindow->getLocalBounds()),
              juce::Rectangle<int>(0, 0, 900, 600));
    // A bare background has few colours, while drawn text brings many through its smoothed edges.
    // The crop starts at the list's corner and has its width.
    EXPECT_GT(Ui::DistinctColours(image.getClippedImage({320, 100, 570, 290})), 4) << "rows are drawn";
    EXPECT_GT(Ui::DistinctColours(image.getClippedImage({10, 90, 300, 300})), 4)
        << "the filter lists are drawn";
}

// A catalogue cut short since the last start. While another connection of
// the process keeps it from being set aside, the browser says in the result
// list's place that it is damaged; the next start rebuilds it and says so
// until the scan has filled it, then lists the presets.
TEST(BrowserWindowCatalogue, ADamagedCatalogueIsSaidSoInTheResultListsPlace)
{
    namespace fs = std::filesystem;
    Ui::DescriptionFixture files;
    CatalogueTest::Folders folders;
    Ui::UseUiResources();
    Ui::FakePresetManager presets;
    Ui::FakeMidiAssignmentManager midi;
    Ui::FakeParamModel model;
    presets.mPreferences["Pref_presetbrowserresultlist_column1_type"] = 1.0f;
    presets.mPreferences["Pref_presetbrowserresultlist_column2_type"] = 5.0f;
    Vantrel::Tools::SPresetTreeOptions options;
    options.mRoot = folders.mRoot;
    options.mCount = 12;
    // A fixed seed gives the same 12 presets on every run.
    options.mSeed = 5;
    Vantrel::Tools::GeneratePresetTree(options);
    {
        // This controller fills the catalogue and is destroyed at the end of the scope, leaving a
        // complete file to damage.
        auto controller = CatalogueTest::IdleController(folders);
        CatalogueTest::PopulateWhilePolling(*controller);
    }
    const std::string output = std::string(CORVANA_UI_OUTPUT) + "/";
    // Stands in for a program start: a new controller opens the catalogue file as it is now. The
    // raw pointer is taken before ownership moves to the fake manager and is valid until the
    // manager releases the controller.
    auto start = [&]
    {
        auto controller = std::make_unique<PresetBrowserController>(folders.Catalogue(), &presets,
                                                                    std::vector<std::string>{"Corvana"});
        PresetBrowserController* raw = controller.get();
        presets.SetPresetBrowserController(std::move(controller));
        return raw;
    };
    // Same wait as the fixture's, but a timeout is not reported here; the checks after each call
    // would show it.
    auto untilShown = [](PresetBrowserController& controller)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (controller.IsResultRequestPending() && std::chrono::steady_clock::now() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
    };
    {
        // The file is cut short under a connection that stays open.
        Database holder(folders.Catalogue(), 1000, Database::eOpenCheck::kCatalogue);
        fs::resize_file(folders.Catalogue(), fs::file_size(folders.Catalogue()) / 2);
        PresetBrowserController* controller = start();
        // The other connection is still open, so the file could not be replaced at this start.
        EXPECT_FALSE(controller->GetModel().GetDatabase().WasRecreated());
        BuiltBrowser built(model, presets, midi, files);
        ASSERT_TRUE(built.mBuilt) << built.mBuilder->GetLastError();
        untilShown(*controller);
        const std::string notice = built.mWindow->GetResultList()->GetNotice();
        EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
        Ui::SavePng(Ui::Render(built.mRoot), output + "preset_browser_damaged.png");
        presets.ReleasePresetBrowserController();
    }
    // The next start: the scan is held at its first file while the window
    // is looked at.
    std::mutex mutex;
    // The mutex, this condition and the flag are captured by reference in the observer, so they
    // have to outlive the controller. It is released at the end of the test, before they go out of
    // scope.
    std::condition_variable changed;
    // The wait tests this flag, so a stray wake-up or a notification sent before the wait began
    // does no harm. Once it is true, later files pass without stopping.
    bool release = false;
    PresetBrowserController* controller = start();
    // The extra connection closed with the scope above, so this start can replace the damaged
    // file.
    EXPECT_TRUE(controller->GetModel().GetDatabase().WasRecreated());
    controller->SetScanReadObserver(
        [&](const std::string&)
        {
            // Blocks the scanning thread at its first file, while the test's own thread goes on to
            // build and draw the window.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return release; });
        });
    {
        BuiltBrowser built(model, presets, midi, files);
        ASSERT_TRUE(built.mBuilt) << built.mBuilder->GetLastError();
        untilShown(*controller);
        PresetBrowserResultList* list = built.mWindow->GetResultList();
        EXPECT_TRUE(controller->IsPopulationPending());
        EXPECT_NE(list->GetNotice().find("being rebuilt"), std::string::npos) << list->GetNotice();
        const juce::Image rebuilding = Ui::Render(built.mRoot);
        Ui::SavePng(rebuilding, output + "preset_browser_rebuilding.png");
        EXPECT_GT(Ui::DistinctColours(rebuilding.getClippedImage({320, 100, 570, 60})), 2)
            << "the notice is drawn where the rows go";
        {
            // The flag changes under the mutex, and the inner scope releases the lock before the
            // waiting thread is woken.
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        changed.notify_all();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Both conditions are needed: the scan must have stopped working and the catalogue must no
        // longer count as waiting to be filled. The message loop runs meanwhile, for up to 60
        // seconds.
        while ((!controller->IsPopulateIdle() || controller->IsPopulationPending()) &&
               std::chrono::steady_clock::now() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        // Runs the timer's step by hand, so the window takes up the finished scan without waiting
        // for the next tick.
        controller->timerCallback(0);
        untilShown(*controller);
        // The same list widget now drops its notice and shows rows, with no rebuilding of the
        // interface.
        EXPECT_EQ(list->GetNotice(), "");
        EXPECT_GT(list->GetRowCount(), 0);
        Ui::SavePng(Ui::Render(built.mRoot), output + "preset_browser_rebuilt.png");
    }
    presets.ReleasePresetBrowserController();
}

namespace
{

// The window over a catalogue of many packs and rows.
class BrowserAtScale : public BrowserWindow
{
protected:
    // 5,000 rows over 60 packs leave none empty: packs 0 to 19 get 84 presets each and the other
    // 40 get 83.
    static constexpr int kPacks = 60;
    static constexpr int kRows = 5000;

    // Replaces the base SetUp without calling it, so the catalogue holds just these rows and no
    // current preset is chosen. The inherited TearDown still applies.
    void SetUp() override
    {
        Ui::UseUiResources();
        mPresets.mPreferences["Pref_presetbrowserresultlist_column1_type"] = 1.0f;
        mPresets.mPreferences["Pref_presetbrowserresultlist_column2_type"] = 5.0f;
        mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(GetThisInstrumentId()));
        mController->RegisterInstrumentVariations();
        const char* const types[] = {"Standard", "Processed", "Experimental", "Vintage Stage"};
        for (int i = 0; i < kRows; ++i)
        {
            // Pack names of unequal widths, so the flow lines differ.
            const int pack = i % kPacks;
            // Pack 6 becomes "Pack 6xxxxxx" and pack 7 plain "Pack 7". The running number in the
            // preset name keeps each path unique, so no row replaces another.
            Add("Pack " + std::to_string(pack) + std::string(static_cast<std::size_t>(pack % 7), 'x'),
                "Preset " + std::to_string(i), types[i % 4], "D");
        }
        mController->filterResultList(true, false);
        ASSERT_EQ(mController->GetModel().GetRows().size(), static_cast<std::size_t>(kRows));
        Build();
        // The lists show the names read off the thread at the wiring.
        UntilShown();
    }
};

} // namespace

// However many packs grow the first list, no filter button or title overlaps
// another, the first title stays where it was described and the scrolled
// content reaches the last button.
TEST_F(BrowserAtScale, TheFilterSectionsStackWithoutOverlap)
{
    auto* content = mBuilt->Find<DeclarativeUI::SmartComponent>("Filter Content");
    ASSERT_NE(content, nullptr);
    struct SBox
    {
        std::string mName;
        juce::Rectangle<int> mBounds;
    };
    std::vector<SBox> boxes;
    // Titles and buttons have different parents, so their bounds are brought into the content's
    // coordinates before they are compared.
    const auto inContent = [&](juce::Component& c) { return content->getLocalArea(&c, c.getLocalBounds()); };
    // The titles go in first, in this order: boxes[0] is the packs title and boxes[1] the types
    // title, and the checks at the end rely on it.
    for (const char* title : {"Packs Title", "Types Title", "Characteristics Title", "Variations Title"})
    {
        auto* label = mBuilt->Find<DeclarativeUI::SmartComponent>(title);
        ASSERT_NE(label, nullptr) << title;
        boxes.push_back({title, inContent(*label)});
    }
    int packButtons = 0;
    for (const char* name : {"Packs Filter", "Types Filter", "Characteristics Filter", "Variations Filter"})
    {
        auto* list = mBuilt->Find<SmartFilledComponent>(name);
        ASSERT_NE(list, nullptr) << name;
        for (int i = 0; i < list->GetVisibleItemCount(); ++i)
        {
            FilterItem* item = list->GetItem(i);
            // Missing, hidden or empty items take up no room on screen and would only blur the
            // overlap check.
            if (item != nullptr && item->isVisible() && !item->getBounds().isEmpty())
            {
                boxes.push_back({std::string(name) + " " + item->GetText(), inContent(*item)});
                packButtons += std::string(name) == "Packs Filter" ? 1 : 0;
            }
        }
    }
    // Makes sure that every pack has its button; otherwise the overlap check could pass simply
    // because there was little to compare.
    EXPECT_EQ(packButtons, kPacks);
    int bottom = 0;
    for (std::size_t a = 0; a < boxes.size(); ++a)
    {
        bottom = std::max(bottom, boxes[a].mBounds.getBottom());
        // Starting at a + 1 compares each pair once and never a box with itself. Boxes that only
        // share an edge do not intersect in JUCE, so tight stacking is allowed.
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
        {
            EXPECT_FALSE(boxes[a].mBounds.intersects(boxes[b].mBounds))
                << boxes[a].mName << " " << boxes[a].mBounds.toString() << " overlaps " << boxes[b].mName
                << " " << boxes[b].mBounds.toString();
        }
    }
    EXPECT_EQ(boxes.front().mBounds.getY(), 4) << "the first title keeps its place";
    EXPECT_GE(content->getHeight(), bottom);
    // The last pack lines over the first types, for a look.
    auto* viewport = mBuilt->Find<ZoomableComponent>("Filter Viewport");
    ASSERT_NE(viewport, nullptr);
    // Stops 200 pixels above the types title, so the end of the packs and the start of the types
    // are both in the picture.
    viewport->SetViewPosition(0, boxes[1].mBounds.getY() - 200);
    Ui::SavePng(Ui::Render(mBuilt->mRoot), std::string(CORVANA_UI_OUTPUT) + "/preset_browser_60_packs.png");
}

// The list of 5,000 rows scrolls in its viewport: the wheel, the page keys
// and a drag at the edge move the first shown row; Up and Down keep the selected row in view, from
// the top, the middle and the end (where Down wraps to the first row).
TEST_F(BrowserAtScale, TheResultListScrollsThroughItsRows)
{
    PresetBrowserResultList* list = mWindow->GetResultList();
    ZoomableComponent* host = list->GetScrollHost();
    ASSERT_NE(host, nullptr) << "the list sits in a scrolling container";
    const int h = list->GetRowHeight();
    ASSERT_GT(h, 0);
    // The list is as tall as all its rows together, and scrolling moves the container's view over
    // it.
    EXPECT_GE(list->getHeight(), kRows * h);
    // Whole-number division: with rows 20 high, a view starting at 50 gives row 2, even though its
    // upper half is cut off. The ASSERT on h above keeps this from dividing by zero.
    const auto firstShown = [&] { return host->GetViewArea().getY() / h; };
    const int pageRows = host->GetViewArea().getHeight() / h;
    // The page checks allow two rows of slack, so a page of only two rows could pass without
    // moving.
    ASSERT_GT(pageRows, 3);

    host->SetViewPosition(0, 0);
    juce::MouseWheelDetails wheel{};
    // In JUCE a negative deltaY means scrolling down.
    wheel.deltaY = -0.5f;
    list->mouseWheelMove(Ui::MouseEventAt(*list, 20.0f, 20.0f, juce::ModifierKeys()), wheel);
    const int afterWheel = firstShown();
    EXPECT_GT(afterWheel, 0) << "the wheel scrolls down";

    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey)));
    // A page may keep up to two rows of the previous one in sight.
    EXPECT_GE(firstShown(), afterWheel + pageRows - 2);
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey)));
    // One row of difference is allowed, because the view need not start exactly at a row's edge.
    EXPECT_LE(std::abs(firstShown() - afterWheel), 1);

    // A drag held at the bottom edge of the view scrolls on; one in the middle does not.
    host->SetViewPosition(0, 0);
    const int viewHeight = host->GetViewArea().getHeight();
    // Mouse positions are relative to the list, not to the view. They agree here because the view
    // was just put back to the top.
    list->mouseDrag(Ui::MouseEventAt(*list, 20.0f, static_cast<float>(viewHeight / 2), Ui::LeftButton()));
    EXPECT_EQ(host->GetViewArea().getY(), 0);
    list->mouseDrag(Ui::MouseEventAt(*list, 20.0f, static_cast<float>(viewHeight - 2), Ui::LeftButton()));
    EXPECT_GT(host->GetViewArea().getY(), 0) << "a drag at the edge scrolls";

    struct SCase
    {
        int mStart;
        bool mUp;
    };
    // Starts at the top, in the middle both ways, and at row 4997 going down. That last one passes
    // 4998 and 4999, wraps to 0 on the third step and continues from there.
    for (const SCase& c :
         {SCase{0, false}, SCase{kRows / 2, false}, SCase{kRows / 2, true}, SCase{kRows - 3, false}})
    {
        list->SetSelectedRows({c.mStart}, true);
        // Five steps more than a page, so the selection has to cross the edge of the view at least
        // once if the view does not follow.
        for (int step = 0; step < pageRows + 5; ++step)
        {
            ASSERT_TRUE(
                list->keyPressed(juce::KeyPress(c.mUp ? juce::KeyPress::upKey : juce::KeyPress::downKey)));
            ASSERT_EQ(list->GetSelectedRows().size(), 1u);
            const int row = list->GetSelectedRows().front();
            const juce::Rectangle<int> view = host->GetViewArea();
            // The probe is one pixel wide at the view's own left edge, so only the height counts:
            // the whole row must be visible, not just part of it.
            EXPECT_TRUE(view.contains(juce::Rectangle<int>(view.getX(), row * h, 1, h)))
                << "start " << c.mStart << " step " << step << ": row " << row << " outside "
                << view.toString();
        }
    }
}
