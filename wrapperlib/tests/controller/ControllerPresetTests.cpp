// Presets through the real edit controller and the catalogue's browser: a
// save writes the file and its catalogue row, and a load through the preset
// loader restores the values inside the preset-loading bracket.
#include "ControllerHarness.h"

#include "PresetTreeGenerator.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "testsupport/FolderWatch.h"

#include <public.sdk/source/common/memorystream.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

class PresetTest : public ControllerFixture
{
protected:
    void TearDown() override
    {
        ControllerFixture::TearDown();
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
    }
};

// Whether the browser's scan ends, and nothing more is pending, within 30 s.
bool ScanEnds(Vantrel::JuceVantrelLib::PresetBrowserController& browser)
{
    bool idle = false;
    for (int poll = 0; poll < 3000 && !idle; ++poll)
    {
        OnMessageThread([&] { idle = browser.IsPopulateIdle() && !browser.IsPopulationPending(); });
        if (!idle)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return idle;
}

} // namespace

TEST_F(PresetTest, SavedPresetReloadsThroughTheBrowserInsideTheBracket)
{
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        &Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull);
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    ASSERT_TRUE(manager->HasPresetBrowserController()) << mLog->All();
    ASSERT_NE(controller->GetProjectManager(), nullptr);
    EXPECT_EQ(controller->GetProjectManager()->GetModules().size(), 1u) << "the playlist module joins";

    const uint32_t tuning = IdOf("Tuning");
    ASSERT_EQ(controller->setParamNormalized(tuning, 0.3), Steinberg::kResultOk);
    SyncMessageThread();
    Vantrel::JuceVantrelLib::PresetData preset;
    preset.mId.mName = "Stage Tines";
    preset.mId.mPack = "Gig";
    preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    bool saved = false;
    OnMessageThread([&] { saved = manager->SavePreset(preset, 0); });
    ASSERT_TRUE(saved) << mLog->All();
    const std::string file = Vantrel::JuceVantrelLib::GetPresetFilePath(
        preset.mId, manager->mPresetsFolder + "/" +
                        Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId()));
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::string stored;
    OnMessageThread([&]
                    { stored = manager->GetPresetBrowserController().GetStoredPresetFilePath(preset.mId); });
    EXPECT_EQ(stored, file) << "the catalogue has the row";

    ASSERT_EQ(controller->setParamNormalized(tuning, 0.8), Steinberg::kResultOk);
    SyncMessageThread();
    int32_t helper = -1;
    ASSERT_TRUE(controller->GetHelperParamId(IParametersModifier::kVST_PresetLoading, helper, 0));
    mHandler.Clear();
    ASSERT_EQ(LoadPresetFileNow(*manager, file), Vantrel::JuceVantrelLib::PresetLoader::kPending);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), 0.3f);
    EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, "Stage Tines");
    const std::vector<SEdit> loading = mHandler.Performs(static_cast<uint32_t>(helper));
    ASSERT_EQ(loading.size(), 2u);
    EXPECT_DOUBLE_EQ(loading[0].mValue, 1.0);
    EXPECT_DOUBLE_EQ(loading[1].mValue, 0.0);
    EXPECT_FALSE(manager->IsLoadingPreset());
}

// A bank select and the program change after it load an entry of that
// playlist through the preset loader, on the real browser and two generated
// presets; a host state then marks the loaded preset's result row.
TEST_F(PresetTest, BankSelectProgramChangeAndStateReachTheRealBrowser)
{
    namespace jvl = Vantrel::JuceVantrelLib;
    jvl::RegisterPresetBrowserControllerCreator(&jvl::CreatePresetBrowserControllerOrNull);
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    ASSERT_TRUE(manager->HasPresetBrowserController()) << mLog->All();
    auto* browser = dynamic_cast<jvl::PresetBrowserController*>(&manager->GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);
    // The scan starts with the first request, here the browser's own; it
    // refilters the result list when it ends.
    OnMessageThread([&] { browser->RequestPopulation(); });
    ASSERT_TRUE(ScanEnds(*browser));

    // In the preset folder, so that a scan a poll starts on a slow machine
    // keeps their rows; the test writes the rows itself before that.
    Vantrel::Tools::SPresetTreeOptions options;
    options.mRoot = jvl::GetPresetsRootFolder();
    options.mCount = 8;
    options.mSeed = 5;
    std::vector<Vantrel::Tools::SPresetTreeEntry> presets;
    for (const auto& entry : Vantrel::Tools::GeneratePresetTree(options).mEntries)
    {
        if (entry.mCatalogued &&
            entry.mExpected.mInstrumentId == static_cast<int32_t>(GetThisInstrumentId()) &&
            presets.size() < 2)
        {
            presets.push_back(entry);
        }
    }
    ASSERT_EQ(presets.size(), 2u);
    // The playlists come from the user's concert file, loaded as the end of
    // the scan loads it: that load may still be to come (a timer runs it),
    // and it then reads the same file into the same rows. File and rows
    // appear in one step of the message thread, the load's own.
    std::vector<jvl::SPlaylistInfo> concert;
    for (int32_t playlist = 0; playlist < 2; ++playlist)
    {
        const auto& preset = presets[static_cast<std::size_t>(playlist)];
        concert.push_back(
            {playlist, "Set " + std::to_string(playlist), {{0, preset.mPath, preset.mExpected.mName}}});
    }
    bool written = false;
    std::vector<std::string> entries;
    int32_t rowOf[2] = {-1, -1};
    OnMessageThread(
        [&]
        {
            for (const auto& preset : presets)
            {
                browser->addOrUpdatePreset(preset.mExpected, preset.mPath, 100, true);
            }
            browser->filterPresetList("", false, 2, 6, false, 2, false);
            written = jvl::WriteConcertFile(jvl::PlaylistController::GetPlaylistConfFile(), concert,
                                            jvl::PlaylistController::GetPlaylistFolder(), -1);
            browser->GetPlaylists().LoadPlaylistFile(true);
            for (const jvl::SPlaylistRow& row : browser->GetPlaylists().GetRowModel())
            {
                entries.push_back(row.mIsPlaylist ? "playlist " + row.mName : row.mFilePath);
            }
            const auto& results = browser->GetModel().mResultRows;
            for (std::size_t row = 0; row < results.size(); ++row)
            {
                for (std::size_t preset = 0; preset < 2; ++preset)
                {
                    if (results[row].mFilePath == presets[preset].mPath)
                    {
                        rowOf[preset] = static_cast<int32_t>(row);
                    }
                }
            }
        });
    ASSERT_TRUE(written) << mLog->All();
    ASSERT_EQ(entries, (std::vector<std::string>{"playlist Set 0", presets[0].mPath, "playlist Set 1",
                                                 presets[1].mPath}))
        << mLog->All();
    ASSERT_GE(rowOf[0], 0);
    ASSERT_GE(rowOf[1], 0);

    const uint32_t bankSelect = controller->GetFirstMidiHelperId();
    EXPECT_EQ(controller->setParamNormalized(bankSelect, 1.0 / 127.0), Steinberg::kResultOk) << mLog->All();
    int32_t helper = -1;
    ASSERT_TRUE(controller->GetHelperParamId(IParametersModifier::kVST_PresetLoading, helper, 0));
    mHandler.Clear();
    // The program change arrives on the bundle's message thread, as the
    // audio component's messages do.
    OnMessageThread(
        [&]
        {
            ParamValue program;
            program.SetFloat(0.0f);
            controller->SetParamFromX(BaseController::kOriginController, IdOf("VST_ProgramChange"), program);
        });
    // Read where the playlists change: a concert load may run at any time.
    int32_t current = -1;
    bool pending = true;
    OnMessageThread(
        [&]
        {
            current = browser->GetPlaylists().GetCurrentEntry();
            pending = manager->GetPresetLoader().HasPendingPreset();
        });
    EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, presets[1].mExpected.mName) << mLog->All();
    EXPECT_EQ(current, 3);
    EXPECT_EQ(mHandler.Performs(static_cast<uint32_t>(helper)).size(), 2u) << "inside the loading bracket";
    EXPECT_FALSE(pending);

    // The state of the second preset, restored while the first is marked.
    Steinberg::MemoryStream saved;
    ASSERT_EQ(controller->getState(&saved), Steinberg::kResultOk);
    int32_t marked = -1;
    OnMessageThread(
        [&]
        {
            ASSERT_TRUE(browser->SelectResultAtIndex(rowOf[0]));
            marked = browser->GetModel().GetCurrentRow();
        });
    ASSERT_EQ(marked, rowOf[0]);
    saved.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(controller->setState(&saved), Steinberg::kResultOk);
    std::string markedPath;
    OnMessageThread(
        [&]
        {
            marked = browser->GetModel().GetCurrentRow();
            markedPath = browser->GetModel().GetCurrentFilePath();
        });
    EXPECT_EQ(marked, rowOf[1]) << mLog->All();
    EXPECT_EQ(markedPath, presets[1].mPath);
}

// Tips travel with the preset: a saved preset holds each tip but not the
// tips' switches, and a preset written before the tips existed loads with no
// tip rather than keeping the tips of the sound before it.
TEST_F(PresetTest, TipsAreSavedWithThePresetAndAnOlderPresetLoadsWithNone)
{
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    const uint32_t tip = IdOf("Chorus Amount Tip");
    const uint32_t mark = IdOf("Keyboard Model Tip");
    const uint32_t shown = IdOf("highlight-on");
    const float band[2] = {0.25f, 0.75f};
    const float set[2] = {0.0f, 1.0f};
    const float none[2] = {-1.0f, -1.0f};
    const float on = 1.0f;
    const auto bytes = [](const float(&floats)[2])
    { return std::string(reinterpret_cast<const char*>(floats), sizeof floats); };
    EXPECT_EQ(Bytes(tip), bytes(none));
    OnMessageThread(
        [&]
        {
            EXPECT_TRUE(controller->SetInternalValue(tip, sizeof band, band, 2));
            EXPECT_TRUE(controller->SetInternalValue(mark, sizeof set, set, 2));
            EXPECT_TRUE(controller->SetInternalValue(shown, sizeof on, &on, 2));
        });
    EXPECT_EQ(Bytes(tip), bytes(band));
    EXPECT_FLOAT_EQ(Value(shown), 1.0f);

    Vantrel::JuceVantrelLib::PresetData saved;
    saved.mId.mName = "Tipped";
    saved.mId.mPack = "Gig";
    saved.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    bool ok = false;
    OnMessageThread([&] { ok = manager->SavePreset(saved, 0); });
    ASSERT_TRUE(ok) << mLog->All();
    const std::string folder =
        manager->mPresetsFolder + "/" + Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId());
    Vantrel::JuceVantrelLib::PresetData stored;
    ASSERT_TRUE(Vantrel::JuceVantrelLib::ReadPresetFile(
        Vantrel::JuceVantrelLib::GetPresetFilePath(saved.mId, folder), stored, true, true));
    EXPECT_EQ(stored.mStringParams["Chorus Amount Tip"], bytes(band));
    EXPECT_EQ(stored.mStringParams["Keyboard Model Tip"], bytes(set));
    EXPECT_EQ(stored.mParamValues.count("highlight-on"), 0u);
    EXPECT_EQ(stored.mStringParams.count("highlight-on"), 0u);

    // The same preset as it was written before the tips: without their keys.
    Vantrel::JuceVantrelLib::PresetData older = stored;
    older.mId.mName = "Before Tips";
    for (auto key = older.mStringParams.begin(); key != older.mStringParams.end();)
    {
        const bool isTip = key->first.size() > 4 && key->first.compare(key->first.size() - 4, 4, " Tip") == 0;
        key = isTip ? older.mStringParams.erase(key) : std::next(key);
    }
    ASSERT_EQ(older.mStringParams.count("Chorus Amount Tip"), 0u);
    const std::string file = Vantrel::JuceVantrelLib::GetPresetFilePath(older.mId, folder);
    ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(file, older));
    ASSERT_EQ(LoadPresetFileNow(*manager, file), Vantrel::JuceVantrelLib::PresetLoader::kPending);
    SyncMessageThread();
    EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, "Before Tips");
    EXPECT_EQ(Bytes(tip), bytes(none));
    EXPECT_EQ(Bytes(mark), bytes(none));
    EXPECT_FLOAT_EQ(Value(shown), 1.0f) << "showing the tips is the editor's, not the preset's";
}

// An instance that has no editor and that nothing asks for a preset (a
// render, a host scanning its plug-ins) opens none of the user's preset
// files nor lists their folders; the first preset asked for by name starts
// the scan, which then catalogues the tree.
TEST_F(PresetTest, AnInstanceWithoutEditorOrRequestReadsNoPresetFile)
{
    namespace jvl = Vantrel::JuceVantrelLib;
    jvl::RegisterPresetBrowserControllerCreator(&jvl::CreatePresetBrowserControllerOrNull);
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Vantrel::Tools::SPresetTreeOptions options;
    options.mRoot = jvl::GetPresetsRootFolder();
    options.mCount = 24;
    options.mSeed = 7;
    const auto tree = Vantrel::Tools::GeneratePresetTree(options);
    const Vantrel::Tools::SPresetTreeEntry* own = nullptr;
    for (const auto& entry : tree.mEntries)
    {
        if (own == nullptr && entry.mCatalogued &&
            entry.mExpected.mInstrumentId == static_cast<int32_t>(GetThisInstrumentId()))
        {
            own = &entry;
        }
    }
    ASSERT_NE(own, nullptr);

    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    ASSERT_TRUE(manager->HasPresetBrowserController()) << mLog->All();
    auto* browser = dynamic_cast<jvl::PresetBrowserController*>(&manager->GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);
    Vantrel::TestSupport::FolderWatch watch(options.mRoot);
    ASSERT_GT(watch.WatchedFolders(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SyncMessageThread();
    EXPECT_EQ(watch.Touched(), std::vector<std::string>{});
    bool requested = true;
    OnMessageThread([&] { requested = browser->IsPopulationRequested(); });
    EXPECT_FALSE(requested);

    OnMessageThread([&] { manager->IsPresetInDatabase(own->mExpected); });
    ASSERT_TRUE(ScanEnds(*browser));
    EXPECT_FALSE(watch.Touched().empty());
    std::string stored;
    OnMessageThread(
        [&] { stored = manager->GetPresetBrowserController().GetStoredPresetFilePath(own->mExpected); });
    EXPECT_EQ(stored, own->mPath);
}
