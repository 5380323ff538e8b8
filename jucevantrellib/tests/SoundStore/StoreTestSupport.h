#pragma once

#include "CatalogueTestSupport.h"

#include "SoundStore/SoundStoreController.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <map>
#include <memory>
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

// The store page as the controller sees it: every signal recorded.
class FakeStoreView : public ISoundStoreView
{
public:
    void SendSignal(const std::string& name, int32_t value) override { mSignals[name] = value; }
    void SendTextSignal(const std::string& name, const std::string& text) override { mTexts[name] = text; }
    IFilterFamilyView* FindPackListView(const std::string& /*name*/) override { return nullptr; }
    bool ShowResultRows(const std::vector<StoreResultListRow>& rows) override
    {
        mRows = rows;
        ++mRowUpdates;
        return true;
    }
    void OpenStore() override { ++mOpened; }
    bool SelectPreset(const std::string& name) override
    {
        mSelectedPreset = name;
        return true;
    }

    std::map<std::string, int32_t> mSignals;
    std::map<std::string, std::string> mTexts;
    std::vector<StoreResultListRow> mRows;
    int mRowUpdates = 0;
    int mOpened = 0;
    std::string mSelectedPreset;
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
