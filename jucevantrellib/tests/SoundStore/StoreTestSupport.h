#pragma once

#include "CatalogueTestSupport.h"
#include "QuietFilterFamilyView.h"

#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StoreTest
{

using namespace Vantrel::JuceVantrelLib;

// One message manager for the whole run, for the controllers' timers; taken
// down at the end so that no timer thread outlives it.
class MessageManagerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline const auto* const kMessageManagerEnvironment =
    ::testing::AddGlobalTestEnvironment(new MessageManagerEnvironment);

// The store page as the controller sees it: every signal and call
// recorded; its result list holds the rows last shown.
class FakeStoreView : public ISoundStoreView
{
public:
    void SendSignal(const std::string& name, int32_t value) override { mSignals[name] = value; }
    void SendTextSignal(const std::string& name, const std::string& text) override { mTexts[name] = text; }
    void ShowHomePage() override { ++mHomePageShown; }
    int32_t GetCurrentPage() const override { return mPage; }
    void OpenPackPage() override { ++mPackPageOpened; }
    void SelectFirstPreset() override { ++mFirstPresetSelected; }
    IFilterFamilyView* FindPackListView(const std::string& name) override
    {
        const auto found = mListViews.find(name);
        return found == mListViews.end() ? nullptr : found->second;
    }
    void ScrollBanksViewport(int32_t y, int32_t border, int32_t maxSpeed,
                             std::optional<int32_t> referenceScreenY) override
    {
        mScrolls.push_back({y, border, maxSpeed, referenceScreenY});
    }
    bool ShowResultRows(const std::vector<StoreResultListRow>& rows) override
    {
        mRows = rows;
        ++mRowUpdates;
        return mHasResultList;
    }
    bool HasResultList() const override { return mHasResultList; }
    int32_t GetResultRowCount() const override
    {
        return mHasResultList ? static_cast<int32_t>(mRows.size()) : 0;
    }
    bool GetResultRow(int32_t row, StoreResultListRow& out) const override
    {
        if (!mHasResultList || row < 0 || row >= static_cast<int32_t>(mRows.size()))
        {
            return false;
        }
        out = mRows[static_cast<std::size_t>(row)];
        return true;
    }
    int32_t GetNavigationRow() const override { return mNavigationRow; }
    std::vector<int32_t> GetSelectedResultRows() const override { return mSelection; }
    void SetSelectedResultRow(int32_t row) override
    {
        mSelection = {row};
        mNavigationRow = row;
    }
    void SetSelectedResultRows(const std::vector<int32_t>& rows) override
    {
        mSelection = rows;
        mNavigationRow = -1;
        ++mListChanged;
    }
    void HoveredRowChanged(int32_t row) override { mHovered.push_back(row); }
    void OpenStore() override { ++mOpened; }
    bool SelectPreset(const std::string& name) override
    {
        mSelectedPreset = name;
        return true;
    }

    struct SScroll
    {
        int32_t mY = 0;
        int32_t mBorder = 0;
        int32_t mMaxSpeed = 0;
        std::optional<int32_t> mReference;
    };

    std::map<std::string, int32_t> mSignals;
    std::map<std::string, std::string> mTexts;
    std::map<std::string, IFilterFamilyView*> mListViews;
    std::vector<StoreResultListRow> mRows;
    bool mHasResultList = true;
    int32_t mPage = kStoreOtherPage;
    int32_t mNavigationRow = -1;
    std::vector<int32_t> mSelection;
    std::vector<int32_t> mHovered;
    std::vector<SScroll> mScrolls;
    int mListChanged = 0;
    int mRowUpdates = 0;
    int mOpened = 0;
    int mHomePageShown = 0;
    int mPackPageOpened = 0;
    int mFirstPresetSelected = 0;
    std::string mSelectedPreset;
};

// The pack page as the controller sees it: every call recorded in order.
struct FakePackPage : IPackInfoView
{
    void UpdateActionButton(int32_t state) override { mCalls.push_back("button " + std::to_string(state)); }
    void UpdatePriceText(int32_t state) override { mCalls.push_back("price " + std::to_string(state)); }
    void SetProgress(float progress) override { mCalls.push_back("progress " + std::to_string(progress)); }
    std::vector<std::string> Take() { return std::exchange(mCalls, {}); }
    std::vector<std::string> mCalls;
};

// A pack list's view with tiles: rows at fixed places, every tile call
// recorded as "call:pack:value".
class FakePackTiles : public Vantrel::JuceVantrelLib::Testing::QuietFilterFamilyView, public IPackTilesView
{
public:
    void FillWithNames(const std::vector<std::string>& names, bool, bool) override { mNames = names; }
    int32_t GetItemCount() const override { return static_cast<int32_t>(mNames.size()); }
    bool HasRow(int32_t index) const override { return index >= 0 && index < GetItemCount(); }
    int32_t GetRowTop(int32_t index) const override { return 40 * index; }
    int32_t GetRowHeight() const override { return 40; }
    int32_t GetScreenY() const override { return mScreenY; }

    void ShowPackState(const std::string& pack, int32_t state) override
    {
        mCalls.push_back("state:" + pack + ":" + std::to_string(state));
    }
    void RefreshDownloadState(const std::string& pack) override { mCalls.push_back("download:" + pack); }
    void ShowDownloadProgress(const std::string& pack, float fraction) override
    {
        mCalls.push_back("progress:" + pack + ":" + std::to_string(static_cast<int>(fraction * 100.0f)));
    }

    std::vector<std::string> mNames;
    std::vector<std::string> mCalls;
    int32_t mScreenY = 0;
};

// The browser's preset loader, recorded as "slot path"; it leaves every
// load pending.
class RecordingLoader : public IPresetLoader
{
public:
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t, int32_t, bool, bool) override
    {
        mCalls.push_back(std::to_string(slot) + " " + path);
        return kLoadPending;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override { ++mLoadsNow; }

    std::vector<std::string> mCalls;
    int mLoadsNow = 0;
    PresetData mPending;
};

// The preset manager as the store sees it: the loader and the usage events
// recorded, the current sound saved as a numbered file of mSaveFolder (none
// while it is empty), and download requests handed to the store's service
// as the plug-in's manager hands them.
class LoaderManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    void SendUsageEvent(const std::string& name,
                        const std::map<std::string, std::string>& properties) override
    {
        std::string event = name;
        for (const auto& [key, value] : properties)
        {
            event += " " + key + "=" + value;
        }
        mEvents.push_back(event);
    }
    bool SaveSlotToTemporaryFile(std::string& path, int32_t slot) override
    {
        if (mSaveFolder.empty())
        {
            return false;
        }
        path = mSaveFolder + "/saved-" + std::to_string(++mSaves) + "-slot" + std::to_string(slot);
        std::ofstream(path) << "preset";
        return true;
    }
    bool RequestPackDownload(int32_t productId, const std::string& destination) override
    {
        return mStore != nullptr && mStore->RequestFromInstalledService(productId, destination);
    }

    RecordingLoader mLoader;
    std::vector<std::string> mEvents;
    std::string mSaveFolder;
    int mSaves = 0;
    SoundStoreController* mStore = nullptr;
};

// A store controller on a real catalogue in private user folders; the
// population lock is held by "another instance", so no task runs.
struct StoreFixture
{
    StoreFixture() { juce::MessageManager::getInstance(); }

    std::unique_ptr<SoundStoreController> MakeStore(IPresetManager* manager = nullptr)
    {
        {
            PresetBrowserModel model(mFolders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        return std::make_unique<SoundStoreController>(mFolders.Catalogue(), manager,
                                                      std::vector<std::string>{"Corvana"});
    }

    // Attaches the fake view and opens the store page.
    void Open(SoundStoreController& store)
    {
        store.AttachStoreView(&mView);
        store.SetViewsBound(true);
        store.SetStoreOpen(true);
    }

    CatalogueTest::Folders mFolders;
    FakeStoreView mView;
};

// Catalogues a preset row (no file), hidden from the browser when asked.
inline void AddPreset(SoundStoreController& store, const PresetDataId& id, const std::string& path,
                      bool hidden)
{
    store.addOrUpdatePreset(id, path, 10, true);
    if (hidden)
    {
        SqlText update("UPDATE Preset_Id SET hide_in_browser=1 WHERE file_path=");
        update.Text(path);
        store.Db().execute(update);
    }
}

inline SoundStorePackInfo Pack(int32_t id, const std::string& name)
{
    SoundStorePackInfo pack;
    pack.productId = id;
    pack.name = name;
    return pack;
}

// Every value of the first column, in order.
inline std::vector<std::string> Column(Database& database, const SqlText& query)
{
    std::vector<std::string> values;
    database.executeToStrings(query, values);
    return values;
}

} // namespace StoreTest
