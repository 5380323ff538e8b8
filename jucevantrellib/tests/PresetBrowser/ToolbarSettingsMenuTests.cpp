/*
 * Opens the toolbar's settings menu against a real catalogue and checks both the tree it shows and
 * what each chosen number sets off. A test prepares the catalogue, host and manager, then calls
 * Open, which queues an answer, runs the command and returns the shown tree; effects are read from
 * the recording fakes. Fixed items keep their numbers, while generated ones start at 19 and run
 * through banks, sizes, tutorials and help pages in that order. Adding a pack or a size therefore
 * shifts every generated number after it. The resources folder and the help address are
 * process-wide, so the fixture puts them back after each test.
 */
#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "CatalogueTestSupport.h"
#include "ToolbarCommandFakes.h"
#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using ToolbarFakes::ScriptedMenuPresenter;
using WidgetModels::SMenuTree;
using WidgetModels::SMenuTreeItem;
namespace fs = boost::filesystem;

// Notes each load as "slot:path", with ":checked" added when the check flag is set, and answers
// kCannotOpen, so no preset is ever read. A checked load into slot 0 reads "0:<path>:checked".
class LoadRecorder : public IPresetLoader
{
public:
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t, int32_t, bool check,
                             bool) override
    {
        mLoads.push_back(std::to_string(slot) + ":" + path + (check ? ":checked" : ""));
        return kCannotOpen;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override {}

    std::vector<std::string> mLoads;
    PresetData mPending;
};

// Supplies the manager state that the menu depends on and records what the commands ask of it.
// Tests set the public fields directly.
class MenuManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() override { return mSoundDesign; }
    std::string GetDefaultPresetPath(int32_t instrument) override
    {
        // Only this instrument has an init preset; any other id gets an empty path.
        return instrument == GetThisInstrumentId() ? mInitPreset : std::string();
    }
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    bool ExportToInAppFormat(const std::string& pack, const std::vector<PresetDataId>& ids,
                             std::vector<std::string>&) override
    {
        // Keeps the pack and the number of presets, such as "Alpha:1", and reports success so that
        // the command goes on to its success message.
        mInAppExports.push_back(pack + ":" + std::to_string(ids.size()));
        return true;
    }

    bool mSoundDesign = false;
    std::vector<std::string> mInAppExports;
    std::string mInitPreset;
    LoadRecorder mLoader;
};

// A real catalogue behind the commands, the resources folder pointed at a
// temporary one with a tutorial folder, and the toolbar, menu, chooser and
// browser seams recording.
class SettingsMenu : public ::testing::Test
{
protected:
    SettingsMenu()
    {
        // The old folder has to be read before it is replaced below, as the destructor restores it
        // for later tests.
        mSavedResources = Vantrel::Resources::GetInstance()->GetResourcesFolder();
        mResources = mFolders.mTemp.MakeFolder("resources");
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mResources);
        mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
        mManager.mPresetState.mPreset.mId.mInstrumentId = GetThisInstrumentId();
        mHost.mWidths[EToolbarButton::kSettings] = 140;
    }

    ~SettingsMenu() override
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mSavedResources);
        // Some tests set a help address. Clearing it keeps their help pages from being enabled in
        // the next test.
        SetInstrumentHelpBaseUrl("");
    }

    void AddPacks(const std::vector<std::pair<std::string, bool>>& packs)
    {
        for (const auto& [pack, factory] : packs)
        {
            // Each pack gets exactly one preset, named after it, for this instrument; the in-app
            // export count at the end of the file relies on that.
            CatalogueTest::AddPresetRow(*mController, mFolders, pack, factory, "Keys", pack + " Preset",
                                        GetThisInstrumentId());
        }
    }

    void AddTutorials(const std::vector<std::string>& files)
    {
        const fs::path folder = fs::path(mResources) / "gui_xml" / "tutorials";
        // Existing folders are accepted, so a test may call this more than once and add to the
        // same listing.
        fs::create_directories(folder);
        for (const std::string& name : files)
        {
            std::ofstream(folder / name) << "<tutorial/>";
        }
    }

    void SetSoundDesign(bool on)
    {
        // The manager and the controller each hold this flag. Both are set together so that the
        // menu's items and the catalogue's pack list agree.
        mManager.mSoundDesign = on;
        mController->SetSoundDesignMode(on);
    }

    // Opens the menu, answering with the number; the menu shown.
    const SMenuTree& Open(int32_t answer = 0)
    {
        // The default answer 0 matches no item, so a plain Open only shows the menu. The result
        // refers to an entry in mShown; take it and any item pointers afresh after another Open.
        mMenus.mAnswers.push_back(answer);
        mCommands.OpenSettingsMenu();
        return mMenus.mShown.back();
    }

    static std::vector<std::string> Texts(const SMenuTree& menu)
    {
        // Covers one level only: a sub-menu adds its title, and its children need a call of their
        // own.
        std::vector<std::string> texts;
        for (const SMenuTreeItem& item : menu)
        {
            texts.push_back(item.mKind == SMenuTreeItem::EKind::kSeparator ? "-" : item.mText);
        }
        return texts;
    }

    static const SMenuTreeItem* Named(const SMenuTree& menu, const std::string& text)
    {
        // Searches depth first, testing an item before its children, and returns the first exact
        // match, or null if there is none. "Export" thus finds the sub-menu and not "Export
        // Preset..." inside it.
        for (const SMenuTreeItem& item : menu)
        {
            if (item.mText == text)
            {
                return &item;
            }
            if (const SMenuTreeItem* found = Named(item.mChildren, text))
            {
                return found;
            }
        }
        return nullptr;
    }

    CatalogueTest::Folders mFolders;
    std::string mResources;
    std::string mSavedResources;
    MenuManager mManager;
    PresetBrowserController* mController = nullptr;
    ToolbarFakes::RecordingToolbarHost mHost;
    ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    // Stays last because it is built from references to the members above, and so is also
    // destroyed before them.
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
};

TEST_F(SettingsMenu, GeneratedItemsAreNumberedAfterTheFixedOnes)
{
    // Names in mixed case and out of order show that banks are sorted without regard to case.
    // Stock is a factory pack and gets no export item outside sound design.
    AddPacks({{"Gamma", false}, {"alpha", false}, {"Beta", false}, {"Stock", true}});
    mHost.mResolutions = {{"75%", "", 75}, {"100%", "", 100}};
    mHost.mCurrentResolution = "100%";
    AddTutorials({"Intro.xml", "Basics.xml"});
    SetInstrumentHelpBaseUrl("https://help.example.test/");

    const SMenuTree& menu = Open();
    EXPECT_EQ(Texts(menu),
              (std::vector<std::string>{"Save Preset", "Save Preset As...", "Import...", "Export", "-",
                                        "Resize Window", "Tutorials", "Help", "About"}));
    struct SCase
    {
        int32_t mNumber;
        const char* mText;
        bool mTicked;
    };
    // Three user packs take 19 to 21, two sizes 22 and 23, two tutorials 24 and 25, and the help
    // pages 26 and 27.
    const SCase cases[] = {
        {1, "Save Preset", false},
        {2, "Save Preset As...", false},
        {4, "Import...", false},
        {5, "Export Preset...", false},
        {6, "Export Playlists", false},
        {8, "About", false},
        {17, "Zoom In (Ctrl+Num+)", false},
        {18, "Zoom Out (Ctrl+Num-)", false},
        {19, "alpha", false},
        {20, "Beta", false},
        {21, "Gamma", false},
        {22, "75%", false},
        {23, "100%", true},
        {24, "Basics", false},
        {25, "Intro", false},
        {26, "User Manual", false},
        {27, "FAQ", false},
    };
    for (const SCase& c : cases)
    {
        const SMenuTreeItem* item = ScriptedMenuPresenter::Find(menu, c.mNumber);
        ASSERT_NE(item, nullptr) << c.mNumber;
        EXPECT_EQ(item->mText, c.mText) << c.mNumber;
        EXPECT_EQ(item->mTicked, c.mTicked) << c.mNumber;
        EXPECT_TRUE(item->mEnabled) << c.mNumber;
    }
    // 3 and 7 belong to items shown only under conditions, 13 to 15 to the sound design tools, and
    // 28 is the first number past the generated ones.
    for (const int32_t unused : {3, 7, 9, 10, 11, 12, 13, 14, 15, 16, 28})
    {
        EXPECT_EQ(ScriptedMenuPresenter::Find(menu, unused), nullptr) << unused;
    }
    // The zoom items come first, then the sizes in the builder's order.
    EXPECT_EQ(Texts(Named(menu, "Resize Window")->mChildren),
              (std::vector<std::string>{"Zoom Out (Ctrl+Num-)", "Zoom In (Ctrl+Num+)", "75%", "100%"}));
    EXPECT_EQ(Named(menu, "Export")->mIcon, "bitmap/predefined/Export.svg");
    // Shown at the settings button, which is on only meanwhile.
    EXPECT_EQ(mMenus.mAnchors.back().mMinimumWidth, 140);
    // The record holds the whole history, so exactly one on and one off are allowed.
    EXPECT_EQ(mHost.mToggles[EToolbarButton::kSettings], (std::vector<bool>{true, false}));
}

TEST_F(SettingsMenu, ConditionalItems)
{
    // Turning saving off removes Import and Export as well as the two save items.
    mHost.mAttributes["enable-save"] = "0";
    mHost.mAudioSettings = true;
    // Only the path is set and no file is written, yet "New Preset..." is offered.
    mManager.mInitPreset = mFolders.mRoot + "/Init.corvpreset";
    const SMenuTree& menu = Open();
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"New Preset...", "-", "Resize Window",
                                                     "Audio Midi Settings", "Help", "About"}));
    EXPECT_EQ(ScriptedMenuPresenter::Find(menu, 3)->mIcon, "bitmap/predefined/Import.svg");
}

TEST_F(SettingsMenu, ExportBankNeedsAUserPackOutsideSoundDesign)
{
    AddPacks({{"Stock", true}});
    // A factory pack alone leaves the sub-menu visible but disabled and empty, rather than leaving
    // it out.
    const SMenuTreeItem* bank = Named(Open(), "Export Bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_FALSE(bank->mEnabled);
    EXPECT_TRUE(bank->mChildren.empty());

    SetSoundDesign(true);
    // The item is looked up again because the earlier pointer belongs to the menu shown before.
    bank = Named(Open(), "Export Bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->mEnabled);
    ASSERT_EQ(bank->mChildren.size(), 1u);
    EXPECT_EQ(bank->mChildren[0].mText, "Stock");
    EXPECT_EQ(bank->mChildren[0].mId, 19);
}

TEST_F(SettingsMenu, SaveItemFollowsTheFactoryFlagAndSoundDesign)
{
    struct SCase
    {
        bool mFactory;
        bool mSoundDesign;
        const char* mText;
        bool mEnabled;
        // A playlist's copy, which a rename of its entry marks as factory.
        int32_t mPlaylistPreset = 0;
    };
    // Outside sound design a factory preset can't be saved in place, unless it is a playlist's
    // copy, as in the last case. In sound design the factory flag makes no difference.
    const SCase cases[] = {
        {false, false, "Save Preset", true},   {true, false, "Save Preset", false},
        {true, true, "Save (SD)", true},       {false, true, "Save (SD)", true},
        {true, false, "Save Preset", true, 1},
    };
    for (const SCase& c : cases)
    {
        mManager.mPresetState.mPreset.mId.mFactory = c.mFactory;
        mManager.mPresetState.mPreset.mId.mPlaylistPreset = c.mPlaylistPreset;
        SetSoundDesign(c.mSoundDesign);
        // Looked up by number, since the text changes between the two modes while the number stays
        // 1.
        const SMenuTreeItem* save = ScriptedMenuPresenter::Find(Open(), 1);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->mText, c.mText) << c.mFactory << c.mSoundDesign;
        EXPECT_EQ(save->mEnabled, c.mEnabled) << c.mFactory << c.mSoundDesign;
        EXPECT_EQ(save->mIcon, "bitmap/predefined/Save.svg");
    }
}

TEST_F(SettingsMenu, OnlyTheCurrentResolutionIsTicked)
{
    // The third name differs from the second only by a trailing space, so the match must be exact:
    // "100%" may not tick "100% ". The empty current name ticks nothing.
    mHost.mResolutions = {{"75%", "", 75}, {"100%", "", 100}, {"100% ", "", 101}};
    for (const std::string& current : {std::string("75%"), std::string("100%"), std::string("")})
    {
        mHost.mCurrentResolution = current;
        const SMenuTreeItem* sizes = Named(Open(), "Resize Window");
        ASSERT_NE(sizes, nullptr);
        // The two zoom items are among these children too, and must stay unticked for each current
        // size.
        for (const SMenuTreeItem& item : sizes->mChildren)
        {
            EXPECT_EQ(item.mTicked, item.mText == current) << "'" << item.mText << "' '" << current << "'";
        }
    }
}

TEST_F(SettingsMenu, TutorialListing)
{
    // No folder: no submenu.
    EXPECT_EQ(Named(Open(), "Tutorials"), nullptr);

    // Only hidden files and folders: none either.
    AddTutorials({".hidden.xml"});
    // The folder's name ends in .xml like a tutorial's, so this shows that entries are judged by
    // kind and not only by extension.
    fs::create_directories(fs::path(mResources) / "gui_xml" / "tutorials" / "Folder.xml");
    EXPECT_EQ(Named(Open(), "Tutorials"), nullptr);

    // "Zones" has no extension and is still listed, while ".x" is hidden and skipped. In
    // "Basics.tuto.xml" only ".xml" is cut off.
    AddTutorials({"intro.xml", "Basics.tuto.xml", "Zones", ".x"});
    const SMenuTreeItem* tutorials = Named(Open(), "Tutorials");
    ASSERT_NE(tutorials, nullptr);
    EXPECT_EQ(tutorials->mIcon, "bitmap/predefined/Tutos.svg");
    // By file name, byte-wise; the name without its last extension.
    EXPECT_EQ(Texts(tutorials->mChildren), (std::vector<std::string>{"Basics.tuto", "Zones", "intro"}));
    EXPECT_EQ(tutorials->mChildren.front().mId, 19);

    // A tutorial announces its index in the listing, not its number.
    mHost.mSignals.clear();
    // With no packs or sizes the tutorials begin at 19, so 21 is "intro" and its index is 21 - 19
    // = 2.
    Open(21);
    ASSERT_EQ(mHost.mSignals.size(), 1u);
    EXPECT_EQ(mHost.mSignals[0].first, "CustomItemClicked");
    EXPECT_EQ(mHost.mSignals[0].second, 2);
}

TEST_F(SettingsMenu, WithoutAResourcesFolderTheMenuStillOpens)
{
    // The sink has to exist before the menu opens in order to catch the message.
    CatalogueTest::LogSink log;
    Vantrel::Resources::GetInstance()->SetResourcesFolder("");
    const SMenuTree& menu = Open();
    EXPECT_EQ(Named(menu, "Tutorials"), nullptr);
    EXPECT_NE(Named(menu, "About"), nullptr);
    EXPECT_TRUE(log.Contains("Resources Folder not yet defined")) << log.Text();
}

TEST_F(SettingsMenu, FixedNumbersDispatch)
{
    // One user pack: its "Export Bank" item takes 19, the sizes follow.
    AddPacks({{"Mine", false}});
    mHost.mResolutions = {{"75%", "", 75}, {"100%", "", 100}};
    // The host's extension decides the preset patterns in the choosers below.
    mHost.mAttributes["extension"] = "corvpreset";
    mManager.mInitPreset = mFolders.mRoot + "/Init.corvpreset";
    struct SCase
    {
        int32_t mNumber;
        std::vector<std::string> mSignals;
        std::vector<std::string> mResolutions;
        // The chooser the item asks (every one is dismissed): kind, title, patterns.
        std::string mChooser;
    };
    // The bank is 19, so the sizes are 20 and 21. Dispatch goes by number alone: 7 signals
    // although this test doesn't switch on audio settings. 0, 9, 16, 99 and -4 belong to nothing
    // and must have no effect.
    const SCase cases[] = {
        {1, {"Save=1"}, {}, ""},
        {4, {}, {}, "open|Import|*.corvpreset;*.svplaylist"},
        {5, {}, {}, "save|Export Preset User//|*.corvpreset"},
        {6, {}, {}, "save|Export Playlists: |*.svplaylist"},
        {7, {"OpenAudioSettings"}, {}, ""},
        {8, {"OpenAbout"}, {}, ""},
        {17, {"ZoomIn"}, {}, ""},
        {18, {"ZoomOut"}, {}, ""},
        {19, {}, {}, "save|Export Bank User/Mine|*.corvpreset"},
        {20, {}, {"75%"}, ""},
        {21, {}, {"100%"}, ""},
        {0, {}, {}, ""},
        {9, {}, {}, ""},
        {16, {}, {}, ""},
        {99, {}, {}, ""},
        {-4, {}, {}, ""},
    };
    for (const SCase& c : cases)
    {
        // The fakes accumulate, so they are emptied to tie each effect to one number.
        mHost.mSignals.clear();
        mHost.mResolutionsSet.clear();
        mFiles.mRequests.clear();
        Open(c.mNumber);
        std::vector<std::string> signals;
        for (const auto& [name, value] : mHost.mSignals)
        {
            // A signal's value is optional: "Save" with 1 becomes "Save=1", while "OpenAbout"
            // carries none and stays bare.
            signals.push_back(value ? name + "=" + std::to_string(*value) : name);
        }
        EXPECT_EQ(signals, c.mSignals) << c.mNumber;
        EXPECT_EQ(mHost.mResolutionsSet, c.mResolutions) << c.mNumber;
        std::string chooser;
        for (const ToolbarFakes::ScriptedFilePicker::SRequest& request : mFiles.mRequests)
        {
            // Several requests would be joined with " + ", so an item that asked twice would fail
            // the comparison.
            chooser += std::string(chooser.empty() ? "" : " + ") + (request.mSave ? "save|" : "open|") +
                       request.mTitle + "|" + request.mPatterns;
            // Export choosers warn before a file is replaced.
            EXPECT_EQ(request.mWarnOverwrite, request.mSave) << c.mNumber;
        }
        EXPECT_EQ(chooser, c.mChooser) << c.mNumber;
        EXPECT_FALSE(mHost.mNewPresetLoaded) << c.mNumber;
        EXPECT_TRUE(mUrls.mOpened.empty()) << c.mNumber;
        // A dismissed chooser leaves no message behind.
        EXPECT_FALSE(mHost.mPopup.IsShowing()) << c.mNumber;
    }
    // Checked after the whole loop. Items 2 and 3 are kept out of the cases because they do open
    // the popup and start a load.
    EXPECT_TRUE(mManager.mLoader.mLoads.empty());
    EXPECT_TRUE(mHost.mSavePopupOpens.empty());

    // "Save Preset As..." opens the save popup for the whole preset.
    mManager.mPresetState.mPreset.mId = PresetDataId("Mine", "Warm Keys", "Keys", "Someone", 0);
    // The assignment above replaces the entire id, so the instrument has to be set again
    // afterwards.
    mManager.mPresetState.mPreset.mId.mInstrumentId = GetThisInstrumentId();
    Open(2);
    ASSERT_EQ(mHost.mSavePopupOpens.size(), 1u);
    EXPECT_EQ(mHost.mSavePopupOpens[0].first.mName, "Warm Keys");
    EXPECT_EQ(mHost.mSavePopupOpens[0].second, 0);

    // "New Preset..." loads the init preset as an ordinary, checked load.
    std::ofstream(mManager.mInitPreset) << "init";
    Open(3);
    EXPECT_TRUE(mHost.mNewPresetLoaded);
    EXPECT_EQ(mManager.mLoader.mLoads, (std::vector<std::string>{"0:" + mManager.mInitPreset + ":checked"}));
}

TEST_F(SettingsMenu, HelpPagesOpenOnlyWebAddresses)
{
    // Numbers 19 and 20 without packs, sizes or tutorials; the items are
    // enabled exactly when they open a page.
    struct SCase
    {
        std::string mBase;
        std::vector<std::string> mOpened;
    };
    const SCase cases[] = {
        {"", {}},
        {"file:///etc", {}},
        {"javascript:alert(1)", {}},
        {"https://help.example.test/",
         {"https://help.example.test/corvana/resources", "https://help.example.test/corvana/faq"}},
    };
    // Each case has its own sink, so a message logged for an earlier address can't satisfy a later
    // one.
    for (const SCase& c : cases)
    {
        CatalogueTest::LogSink log;
        SetInstrumentHelpBaseUrl(c.mBase);
        mUrls.mOpened.clear();
        // This one call both shows the menu and picks the user manual; the Open(20) below picks
        // the FAQ. The opened pages are compared after both.
        const SMenuTreeItem* help = Named(Open(19), "Help");
        ASSERT_NE(help, nullptr);
        // The sub-menu itself stays enabled even when both pages in it are disabled.
        EXPECT_TRUE(help->mEnabled) << c.mBase;
        EXPECT_EQ(Texts(help->mChildren), (std::vector<std::string>{"User Manual", "FAQ"}));
        for (const SMenuTreeItem& item : help->mChildren)
        {
            EXPECT_EQ(item.mEnabled, !c.mOpened.empty()) << c.mBase << " " << item.mText;
        }
        Open(20);
        // The script answers with the number of a disabled item too, so the command itself has to
        // refuse the address.
        EXPECT_EQ(mUrls.mOpened, c.mOpened) << c.mBase;
        if (c.mOpened.empty())
        {
            EXPECT_TRUE(log.Contains("help page not opened")) << log.Text();
        }
    }
}

TEST_F(SettingsMenu, SoundDesignToolsNameTheFirstSelectedPackOrTheResultList)
{
    AddPacks({{"Beta", false}, {"Alpha", true}});
    SetSoundDesign(true);
    struct SCase
    {
        std::vector<std::string> mSelected;
        std::string mShown;
    };
    // The second case passes Beta first but expects Alpha, so the order in which the selection is
    // handed over doesn't decide the name.
    const SCase cases[] = {{{}, "Result List"}, {{"Beta", "Alpha"}, "Alpha"}, {{"Beta"}, "Beta"}};
    for (const SCase& c : cases)
    {
        mController->GetPacksController().SetSelectedItems(c.mSelected, false);
        // "Result List" is only menu text; with nothing selected the command reports an empty
        // name.
        EXPECT_EQ(mCommands.GetSelectedPackName(), c.mShown == "Result List" ? "" : c.mShown);
        const SMenuTree& menu = Open();
        const std::vector<std::string> texts = Texts(menu);
        // The five last entries are About, a separator and the three tools.
        const std::vector<std::string> tail(texts.end() - 5, texts.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"About", "-", "Export To Yaml " + c.mShown,
                                                  "Validate " + c.mShown,
                                                  "Export " + c.mShown + " to InApp format"}));
        EXPECT_EQ(ScriptedMenuPresenter::Find(menu, 13)->mText, "Export To Yaml " + c.mShown);
        EXPECT_EQ(ScriptedMenuPresenter::Find(menu, 15)->mIcon, "");
    }
}

TEST_F(SettingsMenu, SoundDesignToolsRunOnTheSelectedPack)
{
    AddPacks({{"Alpha", true}});
    SetSoundDesign(true);
    struct SCase
    {
        std::vector<std::string> mSelected;
        int32_t mNumber;
        std::string mTitle;
        std::string mMessage;
    };
    // "Empty Pack" is in no catalogue row, so it can be selected but yields no presets. The
    // exports, 13 and 15, stop without a bank, while the check, 14, goes on to look for presets.
    const SCase cases[] = {
        {{}, 13, "ERROR", "NO BANK SELECTED"},
        {{}, 15, "ERROR", "NO BANK SELECTED"},
        // Without a pack the check takes the result list, empty here.
        {{}, 14, "ERROR", "NO PRESETS IN BANK Factory"},
        {{"Empty Pack"}, 14, "ERROR", "NO PRESETS IN BANK Empty Pack"},
        {{"Alpha"}, 15, "Pack Alpha Conversion OK", "WELL DONE !"},
    };
    for (const SCase& c : cases)
    {
        mController->GetPacksController().SetSelectedItems(c.mSelected, false);
        mHost.mPopup.mCalls.clear();
        Open(c.mNumber);
        EXPECT_EQ(mHost.mPopup.mTitle, c.mTitle) << c.mNumber;
        EXPECT_EQ(mHost.mPopup.mMessage, c.mMessage) << c.mNumber;
        // The popup is reset before it is filled and opened last, so nothing from the previous
        // case can show through.
        EXPECT_EQ(mHost.mPopup.mCalls,
                  (std::vector<std::string>{"Reset", "SetTitle", "SetMessage", "SetButton", "Open"}))
            << c.mNumber;
        // Closing the popup here gives the next case a closed one to start from.
        EXPECT_TRUE(mHost.mPopup.Click("Ok"));
        EXPECT_FALSE(mHost.mPopup.IsShowing());
    }
    // Only the last case reaches the manager. Choosing 15 without a bank must stop before the
    // export, and the 1 is the single preset that AddPacks creates.
    EXPECT_EQ(mManager.mInAppExports, (std::vector<std::string>{"Alpha:1"}));
}

} // namespace
