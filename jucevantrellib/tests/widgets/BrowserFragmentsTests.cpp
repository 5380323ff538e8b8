// The playlist section, live page and concert page descriptions of the
// resources, built by the real builder inside a small host page with the
// real catalogue and playlist controller: their named widgets stand where
// the descriptions put them, nothing spills out of its parent, and their
// connections carry the concert requests, the current concert's name and
// the result list's drags. The result list's arrow keys walk the playlists.
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PlaylistWorkflowEnhancer.h"
#include "widgets/PresetBrowserResultList.h"
#include "widgets/ProjectDragAndDropHelper.h"
#include "widgets/ProjectItemComponent.h"
#include "widgets/ProjectList.h"
#include "widgets/ProjectPanel.h"
#include "widgets/ProjectSavePopup.h"
#include "widgets/Shadower.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// The three fragments side by side, each in a host of its own size, after
// the search bar and the result list whose drags they connect to.
std::string HostPage()
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><xmlfile filename="gui_xml/corvana-constants.xml"/></constants>
  <components x="0" y="0" w="1520" h="460" bg-color="FF141619">
    <textbox title="searchbar" x="10" y="300" w="240" h="24" bg-color="FF111316"/>
    <presetbrowserresultlist title="PRL Body" x="10" y="330" w="240" h="120" font="RobotoCondensed-Regular.ttf"
        fontsize="13" fontsize-title="13" row-height="20" scrollbar-width="6" title-color="FFE0D8C8"
        header-color="FF303438" bar-color="FF505860" bg-hover-color="FF283038" bg-active-color="FF3A5068"
        text-hover-color="FFFFFFFF" text-active-color="FFF0C060" text-color-grey="FF808080"
        bg-color="FF1E2126"/>
    <smartcomponent title="Playlists Host" x="10" y="10" w="240" h="280">
      <xmlfile_component title="Playlists" filename="gui_xml/corvana-playlists.xml"/>
    </smartcomponent>
    <smartcomponent title="Live Host" x="260" y="10" w="620" h="440">
      <xmlfile_component title="Live" filename="gui_xml/corvana-live.xml"/>
    </smartcomponent>
    <smartcomponent title="Concert Host" x="890" y="10" w="620" h="440">
      <xmlfile_component title="Concert" filename="gui_xml/corvana-concert.xml"/>
    </smartcomponent>
)") + Ui::kMessagePopupXml +
           R"(
  </components>
</rootnode>
)";
}

// The editor's view component: the concert slots record their calls, and it
// announces the current concert's name; drags start inside it.
struct ViewRoot : SmartComponent, juce::DragAndDropContainer
{
    ViewRoot() : SmartComponent("View Component")
    {
        using namespace DeclarativeUI;
        for (const char* name : {"SaveProject", "ReloadProject", "NewProject"})
        {
            RegisterSlot(name, e_void_void, std::function<void()>([this, name] { mCalls.push_back(name); }));
        }
        for (const char* name : {"SaveProjectAs", "DeleteProject", "LoadProject", "ImportProject"})
        {
            RegisterSlot(name, e_void_string,
                         std::function<void(const std::string&)>(
                             [this, name](const std::string& text)
                             { mCalls.push_back(std::string(name) + "(" + text + ")"); }));
        }
        RegisterSlot("ExportProject", e_void_string_string,
                     std::function<void(const std::string&, const std::string&)>(
                         [this](const std::string& name, const std::string& path)
                         { mCalls.push_back("ExportProject(" + name + "," + path + ")"); }));
        RegisterSignal("ProjectNameChanged", e_void_string, &mProjectNameChanged);
    }

    boost::signals2::signal<void(const std::string&)> mProjectNameChanged;
    std::vector<std::string> mCalls;
};

class BrowserFragments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        PlaylistController::InitPaths();
        mController = CatalogueTest::IdleControllerOf(mFolders, mPresets);
        mPlaylists = &mController->GetPlaylists();
        mProjects = mFolders.mUser.DataHome() + "/Vantrel/Corvana/projects";
        fs::create_directories(mProjects);
        for (const char* name : {"Live Set", "Rehearsal"})
        {
            std::ofstream(mProjects + "/" + name + ".svconcert") << "<concert/>";
        }
        std::ofstream(mProjects + "/project_info.xml")
            << R"(<rootnode><current name="Live Set"/></rootnode>)";
        mRoot.setSize(1520, 460);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        ASSERT_TRUE(mBuilder->BuildUI(mFiles.Write("fragments_gui.xml", HostPage()), "", false))
            << mBuilder->GetLastError();
        mList = Get<PlaylistComponent>("Playlists Filter");
        mLive = Get<PlaylistLivePanel>("Live Playlist Panel");
        mResults = Get<PresetBrowserResultList>("PRL Body");
        mWorkflow = Get<PlaylistWorkflowEnhancer>("Playlists Workflow");
        mConcert = Get<ProjectPanel>("Project Main Panel");
        mConcerts = Get<ProjectList>("Project List");
        ASSERT_TRUE(mList && mLive && mResults && mWorkflow && mConcert && mConcerts);
        // What the browser window does with the views once the page stands.
        mList->SetPlaylistController(mPlaylists);
        mPlaylists->SetLivePanel(mLive);
    }
    void TearDown() override
    {
        mPlaylists->DetachViews();
        mBuilder.reset();
    }

    template <typename T> T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(mRoot.GetChildByName(name, true));
    }
    juce::Rectangle<int> BoundsIn(const std::string& host, const std::string& name)
    {
        SmartComponent* parent = mRoot.GetChildByName(host, true);
        SmartComponent* child = mRoot.GetChildByName(name, true);
        if (parent == nullptr || child == nullptr)
        {
            return {};
        }
        return parent->getLocalArea(child, child->getLocalBounds());
    }

    // Playlists "Set A" (Alpha, Beta) and "Set B" (Gamma), of real preset files.
    void TwoPlaylists()
    {
        std::vector<std::string> paths;
        for (const char* name : {"Alpha", "Beta", "Gamma"})
        {
            PresetData preset;
            preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
            preset.mId.mInstrumentId = GetThisInstrumentId();
            const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(WritePresetFile(path, preset));
            mController->addOrUpdatePreset(preset.mId, path, 100, true);
            paths.push_back(path);
        }
        mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
        mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
        mPlaylists->AppendPresetsToPlaylist({paths[0], paths[1]}, 0, true);
        mPlaylists->AppendPresetsToPlaylist({paths[2]}, 1, true);
    }

    CatalogueTest::Folders mFolders;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    Ui::DescriptionFixture mFiles;
    PresetBrowserController* mController = nullptr;
    PlaylistController* mPlaylists = nullptr;
    std::string mProjects;
    ViewRoot mRoot;
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    PlaylistComponent* mList = nullptr;
    PlaylistLivePanel* mLive = nullptr;
    PresetBrowserResultList* mResults = nullptr;
    PlaylistWorkflowEnhancer* mWorkflow = nullptr;
    ProjectPanel* mConcert = nullptr;
    ProjectList* mConcerts = nullptr;
};

TEST_F(BrowserFragments, NamedWidgetsStandWhereTheDescriptionsPutThem)
{
    struct SPlace
    {
        const char* mHost;
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    const SPlace places[] = {
        {"Playlists Host", "Playlists Section", {0, 0, 240, 280}},
        {"Playlists Host", "Playlists Workflow", {0, 250, 240, 30}},
        {"Playlists Host", "Playlists Filter Label", {10, 250, 196, 30}},
        {"Playlists Host", "Fold Playlists Filter", {208, 252, 30, 26}},
        {"Playlists Host", "Playlists Zoomable", {0, 0, 240, 250}},
        {"Live Host", "Playlist Live Viewport", {0, 0, 620, 440}},
        {"Concert Host", "Project Main Panel", {0, 0, 620, 88}},
        {"Concert Host", "Current Project Text", {14, 6, 592, 36}},
        {"Concert Host", "Concert New Button", {14, 48, 74, 30}},
        {"Concert Host", "Export Selected Project Shadower", {414, 48, 74, 30}},
        {"Concert Host", "Delete Selected Project Shadower", {494, 48, 74, 30}},
        {"Concert Host", "Project List Viewport", {0, 96, 620, 272}},
        {"Concert Host", "Project Drop Area", {0, 376, 620, 64}},
        {"Concert Host", "DragnDrop message container", {0, 376, 620, 64}},
        {"Concert Host", "ProjectSavePopup", {110, 110, 400, 180}},
        {"Concert Host", "Project Save Title", {110, 110, 400, 40}},
        {"Concert Host", "Project Save Name Editor", {130, 168, 360, 34}},
        {"Concert Host", "Project Save Button Cancel", {280, 240, 100, 32}},
        {"Concert Host", "Project Save Button Ok", {390, 240, 100, 32}},
    };
    for (const SPlace& place : places)
    {
        EXPECT_EQ(BoundsIn(place.mHost, place.mName), place.mBounds) << place.mName;
    }

    // The widgets behind the names, and the lists inside their viewports.
    EXPECT_EQ(mList->GetFoldButton(), Get<Button>("Fold Playlists Filter"));
    EXPECT_EQ(mWorkflow->GetOpenButton(), Get<Button>("Fold Playlists Filter"));
    EXPECT_EQ(mLive->GetViewport(), Get<ZoomableComponent>("Playlist Live Viewport"));
    EXPECT_TRUE(Get<ZoomableComponent>("Playlist Live Viewport")->isParentOf(mLive));
    EXPECT_TRUE(Get<ZoomableComponent>("Playlists Zoomable")->isParentOf(mList));
    EXPECT_TRUE(Get<ZoomableComponent>("Project List Viewport")->isParentOf(mConcerts));
    EXPECT_NE(Get<ProjectSavePopup>("ProjectSavePopup"), nullptr);
    EXPECT_NE(Get<ProjectDragAndDropHelper>("Project Drop Area"), nullptr);
    EXPECT_NE(Get<Shadower>("Delete Selected Project Shadower"), nullptr);
    EXPECT_NE(Get<TextBox>("Project Save Name Editor"), nullptr);

    // The list's look comes from the section's predefined style.
    EXPECT_EQ(mList->GetSeparatorColour(), juce::Colour(0xFF2B2F35u));
    EXPECT_EQ(mList->GetActiveTextColour(), juce::Colour(0xFFE0A04Au));
    EXPECT_EQ(mList->GetIconSettings().mIconFontName, "Vantrel.ttf");
    EXPECT_EQ(mList->GetFontHeight(), 18);
    EXPECT_EQ(mLive->GetAttributes().mEntryBackgroundActive, juce::Colour(0xFFE0A04Au));
    EXPECT_EQ(mLive->GetAttributes().mPlaylistMargin, 8);

    // Nothing of the pages reaches outside its parent (the viewports' own
    // parts and what they scroll aside).
    std::function<void(juce::Component&)> inside = [&](juce::Component& parent)
    {
        const bool checked = dynamic_cast<SmartComponent*>(&parent) != nullptr &&
                             dynamic_cast<ZoomableComponent*>(&parent) == nullptr;
        for (juce::Component* child : parent.getChildren())
        {
            if (checked && dynamic_cast<SmartComponent*>(child) != nullptr)
            {
                EXPECT_TRUE(parent.getLocalBounds().contains(child->getBounds()))
                    << child->getName() << " in " << parent.getName();
            }
            inside(*child);
        }
    };
    for (const char* host : {"Playlists Host", "Live Host", "Concert Host"})
    {
        inside(*mRoot.GetChildByName(host, true));
    }
}

TEST_F(BrowserFragments, ConcertRequestsAndTheCurrentNameGoThroughTheViewComponent)
{
    // No concert is selected yet: the commands that need one are hidden.
    auto* exportShadower = Get<SmartComponent>("Export Selected Project Shadower");
    auto* deleteShadower = Get<SmartComponent>("Delete Selected Project Shadower");
    EXPECT_FALSE(exportShadower->isVisible());
    EXPECT_FALSE(deleteShadower->isVisible());

    // The panel's eight requests reach the view component's slots.
    Ui::SignalOf<void()>(*mConcert, "SaveProject")->operator()();
    Ui::SignalOf<void(const std::string&)>(*mConcert, "SaveProjectAs")->operator()("Encore");
    Ui::SignalOf<void(const std::string&)>(*mConcert, "DeleteProject")->operator()("Rehearsal");
    Ui::SignalOf<void(const std::string&)>(*mConcert, "LoadProject")->operator()("Rehearsal");
    Ui::SignalOf<void(const std::string&)>(*mConcert, "ImportProject")->operator()("/tmp/a.svconcert");
    Ui::SignalOf<void(const std::string&, const std::string&)>(*mConcert, "ExportProject")
        ->
        operator()("Live Set", "/tmp/out");
    Ui::SignalOf<void()>(*mConcert, "ReloadProject")->operator()();
    Ui::SignalOf<void()>(*mConcert, "NewProject")->operator()();
    EXPECT_EQ(mRoot.mCalls,
              (std::vector<std::string>{"SaveProject", "SaveProjectAs(Encore)", "DeleteProject(Rehearsal)",
                                        "LoadProject(Rehearsal)", "ImportProject(/tmp/a.svconcert)",
                                        "ExportProject(Live Set,/tmp/out)", "ReloadProject", "NewProject"}));

    // The announced name is shown and marked in the list.
    EXPECT_EQ(Get<SmartComponent>("Current Project Text")->GetText(), "Live Set");
    mRoot.mProjectNameChanged("Rehearsal");
    EXPECT_EQ(Get<SmartComponent>("Current Project Text")->GetText(), "Rehearsal");
    EXPECT_EQ(mConcerts->GetCurrentProject(), "Rehearsal");
    ASSERT_EQ(mConcerts->GetItemCount(), 2);
    for (int i = 0; i < mConcerts->GetItemCount(); ++i)
    {
        EXPECT_EQ(mConcerts->GetRow(i)->IsCurrent(), mConcerts->GetRow(i)->GetConcertName() == "Rehearsal");
    }

    // The page's buttons drive the panel: Save of the current concert saves it.
    mRoot.mCalls.clear();
    std::ofstream(mProjects + "/project_info.xml") << R"(<rootnode><current name="Rehearsal"/></rootnode>)";
    Button* save = Get<Button>("Concert Save Button");
    save->mouseDown(Ui::MouseEventFor(*save));
    save->mouseUp(Ui::MouseEventFor(*save));
    EXPECT_EQ(mRoot.mCalls, (std::vector<std::string>{"SaveProject"}));

    // The list's stage button on the current concert loads it through the view component.
    mRoot.mCalls.clear();
    ProjectItemComponent* current =
        mConcerts->GetRow(0)->IsCurrent() ? mConcerts->GetRow(0) : mConcerts->GetRow(1);
    current->onGroupMouseEnter(Ui::MouseEventFor(*current));
    Button* stage = current->GetStageButton();
    stage->mouseDown(Ui::MouseEventAt(*stage, 4, 4, Ui::LeftButton()));
    stage->mouseUp(Ui::MouseEventAt(*stage, 4, 4, Ui::LeftButton()));
    EXPECT_TRUE(Ui::RunDispatchLoopUntil([&] { return !mRoot.mCalls.empty(); }, 2000));
    EXPECT_EQ(mRoot.mCalls, (std::vector<std::string>{"LoadProject(Rehearsal)"}));

    // A selected concert shows the commands that need one.
    EXPECT_TRUE(exportShadower->isVisible());
    EXPECT_TRUE(deleteShadower->isVisible());
    Ui::SlotOf<void()>(*mConcerts, "ClearSelected")();
    EXPECT_FALSE(exportShadower->isVisible());
    EXPECT_FALSE(deleteShadower->isVisible());
}

TEST_F(BrowserFragments, ResultListDragsReachThePlaylistsAndOpenTheFoldedSection)
{
    TwoPlaylists();
    auto* fold = Get<Button>("Fold Playlists Filter");
    auto* area = Get<ZoomableComponent>("Playlists Zoomable");
    // Folded after the build; the fold button shows and hides the list.
    EXPECT_FALSE(fold->GetToggleState());
    EXPECT_FALSE(area->isVisible());
    fold->SetToggleState(true);
    EXPECT_TRUE(area->isVisible());
    fold->SetToggleState(false);
    EXPECT_FALSE(area->isVisible());

    // Three rows leave the result list: the playlists flash and the header catches the drag.
    Ui::SignalOf<void(int)>(*mResults, "StartDraggingPresetList")->operator()(3);
    EXPECT_GT(mList->GetFlashCountdown(), 0);
    bool self = false;
    bool children = false;
    mWorkflow->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    const juce::DragAndDropTarget::SourceDetails rows(juce::var("ROW_PRESET_DRAG"), mResults, {20, 10});
    ASSERT_TRUE(mWorkflow->isInterestedInDragSource(rows));
    mWorkflow->itemDragEnter(rows);
    EXPECT_TRUE(fold->GetToggleState());
    EXPECT_TRUE(area->isVisible());

    // The drop ends the drag: the section folds again, as it was at the start.
    Ui::SignalOf<void()>(*mResults, "PresetDropped")->operator()();
    mWorkflow->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(Ui::RunDispatchLoopUntil([&] { return !fold->GetToggleState(); }, 2000));
    EXPECT_FALSE(area->isVisible());

    // Open at the start, it stays open.
    fold->SetToggleState(true);
    Ui::SignalOf<void(int)>(*mResults, "StartDraggingPresetList")->operator()(1);
    mWorkflow->itemDragEnter(rows);
    Ui::SignalOf<void()>(*mResults, "PresetDropped")->operator()();
    Ui::RunDispatchLoop(50);
    EXPECT_TRUE(fold->GetToggleState());
    EXPECT_TRUE(area->isVisible());
}

TEST_F(BrowserFragments, ResultListArrowsWalkTheSelectedPlaylistRows)
{
    TwoPlaylists();
    ASSERT_EQ(mPlaylists->GetRowModel().size(), 5u);
    // Rows: 0 Set A, 1 Alpha, 2 Beta, 3 Set B, 4 Gamma.
    struct SCase
    {
        int32_t mLoaded;   // entry loaded first (-1: none)
        int32_t mSelected; // then the selected row
        bool mUp;
        int32_t mSelectedAfter;
        int32_t mLoadedAfter;
    };
    const SCase cases[] = {
        {2, 2, false, 4, 4},  // passes "Set B", loads Gamma
        {4, 4, false, 4, 4},  // the walk stops at the last row
        {4, 4, true, 2, 2},   // back over "Set B" to Beta
        {1, 1, true, 0, 1},   // only a playlist row above: nothing loads
        {-1, 0, true, 0, -1}, // row 0: nothing
        {-1, 0, false, 1, 1}, // from a playlist row down to its first entry
        {-1, 3, false, 4, 4},
    };
    for (const SCase& c : cases)
    {
        mPlaylists->SelectPreset(c.mLoaded);
        mPlaylists->SetSelectedRow(c.mSelected);
        const int key = c.mUp ? juce::KeyPress::upKey : juce::KeyPress::downKey;
        EXPECT_TRUE(mResults->keyPressed(juce::KeyPress(key))) << c.mSelected;
        EXPECT_EQ(mPlaylists->GetSelectedRow(), c.mSelectedAfter) << c.mSelected << (c.mUp ? " up" : " down");
        EXPECT_EQ(mPlaylists->GetCurrentEntry(), c.mLoadedAfter) << c.mSelected << (c.mUp ? " up" : " down");
    }

    // Without a selected playlist row the arrows are the result list's own.
    mPlaylists->SelectPreset(-1);
    ASSERT_EQ(mPlaylists->GetSelectedRow(), -1);
    mResults->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(mPlaylists->GetSelectedRow(), -1);
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), -1);
}

TEST_F(BrowserFragments, PagesLookFinished)
{
    TwoPlaylists();
    Get<Button>("Fold Playlists Filter")->SetToggleState(true);
    mPlaylists->SelectPreset(1);
    mConcerts->SelectProject("Rehearsal");
    const juce::Image image = Ui::Render(mRoot);
    ASSERT_TRUE(Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/browser_fragments.png"));

    // The live page shows both playlists with the loaded entry pressed.
    ASSERT_EQ(mLive->GetBlocks().size(), 2u);
    PresetLiveComponent* pressed = mLive->GetBlocks()[0]->GetButtons()[0];
    EXPECT_TRUE(pressed->GetToggleState());
    const juce::Rectangle<int> face = mRoot.getLocalArea(pressed, pressed->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(face.getX() + 3, face.getY() + 4).getARGB(), 0xFFE0A04Au);
    // The playlist list has its rows and the trailing "New playlist" row.
    EXPECT_EQ(mList->GetItemCount(), 6);

    // The name popup over the concert page, and the drop cue while presets pass.
    Ui::SlotOf<void()>(*mConcert, "SaveProjectAs")();
    auto* popup = Get<ProjectSavePopup>("ProjectSavePopup");
    ASSERT_TRUE(popup->isVisible());
    auto* cue = Get<ProjectDragAndDropHelper>("Project Drop Area");
    const juce::DragAndDropTarget::SourceDetails rows(juce::var("ROW_PRESET_DRAG"), mResults, {20, 10});
    cue->itemDragEnter(rows);
    EXPECT_TRUE(cue->GetMessageContainer()->isVisible());
    const juce::Image concert = Ui::Render(*mRoot.GetChildByName("Concert Host", true));
    ASSERT_TRUE(Ui::SavePng(concert, std::string(CORVANA_UI_OUTPUT) + "/concert_fragment_popup.png"));
    const juce::Rectangle<int> ok = BoundsIn("Concert Host", "Project Save Button Ok");
    EXPECT_EQ(concert.getPixelAt(ok.getX() + 6, ok.getY() + 6).getARGB(), 0xFFE0A040u);
    cue->itemDropped(rows);
    EXPECT_FALSE(cue->GetMessageContainer()->isVisible());
}

TEST_F(BrowserFragments, PlaylistSectionNeedsTheResultListBeforeIt)
{
    std::string page = HostPage();
    const std::size_t list = page.find("    <presetbrowserresultlist");
    page.erase(list, page.find("/>", list) + 3 - list);
    SmartComponent root("View Component");
    root.setSize(1520, 460);
    Ui::TestUIBuilder builder(mModel, mPresets, mMidi, &root);
    EXPECT_FALSE(builder.BuildUI(mFiles.Write("no_results_gui.xml", page), "", false));
    EXPECT_NE(builder.GetLastError().find("Connector src (PRL Body) not found"), std::string::npos)
        << builder.GetLastError();
}

} // namespace
