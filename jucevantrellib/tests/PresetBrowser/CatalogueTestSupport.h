#pragma once

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "../TestLog.h"
#include "basictools/logger/CLog.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace CatalogueTest
{

// A save that stores (the preset then no longer modified) or fails with the
// manager's reason.
class RecordingSaver : public Vantrel::JuceVantrelLib::IPlaylistPresetSaver
{
public:
    explicit RecordingSaver(Vantrel::JuceVantrelLib::IPresetManager& manager) : mManager(manager) {}
    void SavePreset(bool saveAs, int32_t part) override
    {
        mCalls.emplace_back(saveAs, part);
        if (mStores)
        {
            mManager.mPresetState.mModified = false;
        }
        else
        {
            mManager.mLastSaveFailure = "Permission denied";
        }
    }
    Vantrel::JuceVantrelLib::IPresetManager& mManager;
    bool mStores = true;
    std::vector<std::pair<bool, int32_t>> mCalls;
};

// The log lines of the catalogue's categories while it lives. It holds the
// capture rather than deriving from it: the capture is the logger's output
// from its own constructor on, and a derived class would still be under
// construction (and under destruction) while the catalogue's threads write.
class LogSink
{
public:
    explicit LogSink(const std::string& levels = "database debug\ntiming debug\npreset debug\ngui debug\n")
        : mCapture(levels + "description debug\n")
    {
    }
    std::string Text() { return mCapture.Text(); }
    bool Contains(const std::string& part) { return mCapture.Contains(part); }
    void Clear() { mCapture.Clear(); }

private:
    LogCapture mCapture;
};

using Folders = Vantrel::TestSupport::CatalogueFolders;

// A controller on a catalogue whose population lock another instance holds
// now: it starts no task, so the test drives every step itself.
inline std::unique_ptr<Vantrel::JuceVantrelLib::PresetBrowserController>
IdleController(const Folders& folders)
{
    return Vantrel::TestSupport::MakeIdleController(folders.Catalogue(), nullptr);
}

// An idle controller handed to the manager, which owns it from now on.
inline Vantrel::JuceVantrelLib::PresetBrowserController*
IdleControllerOf(const Folders& folders, Vantrel::JuceVantrelLib::IPresetManager& manager)
{
    auto controller = Vantrel::TestSupport::MakeIdleController(folders.Catalogue(), &manager);
    auto* raw = controller.get();
    manager.SetPresetBrowserController(std::move(controller));
    return raw;
}

// Catalogues one preset row (no file) under a path of its own below the root.
inline void AddPresetRow(Vantrel::JuceVantrelLib::PresetBrowserController& controller, const Folders& folders,
                         const std::string& pack, bool factory, const std::string& type,
                         const std::string& name, int32_t instrument, int32_t mode = 0)
{
    static int count = 0;
    Vantrel::JuceVantrelLib::PresetDataId id(pack, name, type, "Someone", mode);
    id.mFactory = factory;
    id.mInstrumentId = instrument;
    controller.addOrUpdatePreset(
        id, folders.mRoot + "/" + pack + "/" + type + "/" + name + "-" + std::to_string(count++), 10, true);
}

// Runs an idle controller's population steps on a thread of their own while
// the test, as the message thread, polls timer 0 every 10 ms (at most 60 s).
inline void PopulateWhilePolling(Vantrel::JuceVantrelLib::PresetBrowserController& controller)
{
    std::atomic<bool> done{false};
    std::thread task(
        [&]
        {
            controller.populateDatabase();
            done = true;
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done.load() && std::chrono::steady_clock::now() < end)
    {
        controller.timerCallback(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    task.join();
}

// Runs the message loop until the requested list is shown (at most 20 s).
inline bool PumpUntilShown(Vantrel::JuceVantrelLib::PresetBrowserController& controller)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.IsResultRequestPending() && std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return !controller.IsResultRequestPending();
}

// Stores the playlists after the existing ones, as a concert load does; the
// number of playlists added.
inline int32_t StorePlaylists(Vantrel::JuceVantrelLib::PlaylistController& playlists,
                              Vantrel::JuceVantrelLib::SPlaylists lists)
{
    const auto before = static_cast<int32_t>(playlists.ListPlaylists().size());
    for (std::size_t i = 0; i < lists.mPlaylists.size(); ++i)
    {
        lists.mPlaylists[i].mIndex = before + static_cast<int32_t>(i);
    }
    playlists.LoadFromFileIntoDB(lists.mPlaylists, false, true);
    return static_cast<int32_t>(playlists.ListPlaylists().size()) - before;
}

// A second, plain connection for arranging and inspecting the file.
inline std::string Query(Vantrel::JuceVantrelLib::Database& database,
                         const Vantrel::JuceVantrelLib::SqlText& sql)
{
    std::string text;
    database.executeToString(sql, text);
    return text;
}

// The check that a scan runs on the catalogue before it writes (once per
// process); a damaged file is then rebuilt at its next open.
inline bool CheckAsTheScanDoes(const std::string& catalogue)
{
    Vantrel::JuceVantrelLib::Database db(catalogue, 1000,
                                         Vantrel::JuceVantrelLib::Database::eOpenCheck::kCatalogue);
    return db.CheckIntegrityOnce();
}

// Flips the first 64 bytes of the second page of a closed catalogue file
// (checkpointed, no side files), as a failing disk would; the bytes now in
// the file, or empty when it is too short.
inline std::string FlipPageBytes(const std::string& path)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr std::size_t kPage = 4096;
    if (bytes.size() < 2 * kPage)
    {
        return {};
    }
    for (std::size_t i = kPage; i < kPage + 64; ++i)
    {
        bytes[i] = static_cast<char>(~bytes[i]);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
}

} // namespace CatalogueTest
