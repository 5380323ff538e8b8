// Save and load times of a concert, median of 5 runs in milliseconds: a
// playlist folder of P playlists with N preset copies each is packed into a
// concert archive, then the archive is checked, extracted and swapped in.
// Concerts are loaded between songs on stage: each should stay well below
// half a second for 8 x 32.
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/ProjectModule.h"

#include "basictools/Resources.h"
#include "testsupport/NullPresetBrowser.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace Vantrel::WrapperLib;

namespace
{

using Clock = std::chrono::steady_clock;

// Stands in for the instrument's parameters: reads give 0 or an empty block, and writes are
// accepted and dropped. Parameter handling thus adds next to nothing to the measured times.
class NoParameters : public IParametersModifier
{
public:
    float GetVstValue(uint32_t) override { return 0.0f; }
    void SetVstValue(uint32_t, int32_t, float) override {}
    void GetInternalValue(uint32_t, uint32_t& size, const void*& data) override
    {
        size = 0;
        data = nullptr;
    }
    bool SetInternalValue(uint32_t, uint32_t, const void*, int32_t) override { return true; }
};

// The playlists as a concert sees them; the folder is the data.
class FolderPlaylists : public Vantrel::JuceVantrelLib::IPlaylistController
{
public:
    Vantrel::JuceVantrelLib::SPlaylistEntry GetEditedPlaylistEntry() const override { return {}; }
    void ImportPlaylists(std::vector<Vantrel::JuceVantrelLib::PresetData>&,
                         const Vantrel::JuceVantrelLib::SPlaylists&) override
    {
    }
};

// Takes the vector by value, so sorting leaves the caller's order alone. At least one value is
// required, as an empty vector has no middle to read. For 9, 7, 30, 8, 7 the sorted middle is 8:
// one slow run does not shift the figure as it would a mean.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Finds the name at any position and uses the word after it; the first match wins. Zero, negative
// numbers and text that is not a number all become 1, so there is at least one playlist and one
// preset. A name in last place has no value and yields the fallback.
int Argument(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], name) == 0)
        {
            return std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const int playlists = Argument(argc, argv, "--playlists", 8);
    const int presets = Argument(argc, argv, "--presets", 32);
    juce::MessageManager::getInstance();
    Vantrel::TestSupport::TempFolder folder;
    Vantrel::TestSupport::ScopedUserFolders user(folder.Path() + "/user");
    Vantrel::Resources::GetInstance()->SetResourcesFolder(folder.Path() + "/resources/");
    // Runs after the user and resources folders have been redirected, so that paths derived from
    // them lie in the temporary folder and not in the user's real data. The playlist folder filled
    // below is taken from the same class, which keeps the two in step.
    Vantrel::JuceVantrelLib::PlaylistController::InitPaths();
    const fs::path live =
        fs::path(Vantrel::JuceVantrelLib::PlaylistController::GetPlaylistConfFile()).parent_path();

    // Preset copies of the size of a full preset of this instrument.
    Vantrel::JuceVantrelLib::PresetData preset;
    preset.mId.mPack = "Bench";
    for (int i = 0; i < 400; ++i)
    {
        // The 400 values are spread evenly from 0 to 399 / 400 = 0.9975.
        preset.mParamValues["Parameter " + std::to_string(i)] = static_cast<float>(i) / 400.0f;
    }
    for (int p = 0; p < playlists; ++p)
    {
        const fs::path list = live / ("Playlist " + std::to_string(p));
        fs::create_directories(list);
        for (int n = 0; n < presets; ++n)
        {
            // The copies differ in name alone. By default 8 x 32 = 256 files are written, before
            // any timing starts.
            preset.mId.mName = "Preset " + std::to_string(n);
            if (!Vantrel::JuceVantrelLib::WritePresetFile((list / preset.mId.mName).string(), preset))
            {
                std::fprintf(stderr, "cannot write the preset copies\n");
                return 1;
            }
        }
    }

    // The objects below are handed references or pointers to the ones above them. Declared in this
    // order, they are destroyed in reverse, so none outlives what it was given.
    NoParameters parameters;
    FolderPlaylists folderPlaylists;
    PresetManager manager(parameters);
    manager.SetPresetBrowserController(
        std::make_unique<Vantrel::TestSupport::NullPresetBrowser>(&folderPlaylists));
    ProjectManager projects(nullptr, &manager);
    projects.AddModule(
        std::make_unique<PlaylistProjectModule>(projects.GetResourcesFolder(), folderPlaylists));

    std::vector<double> saves;
    std::vector<double> loads;
    // Each run saves and then loads the same concert, so the playlists should be back in their
    // starting state for the next run. From the second run on, a concert of that name already
    // exists when the save begins.
    for (int run = 0; run < 5; ++run)
    {
        const Clock::time_point start = Clock::now();
        if (!projects.SaveProject("Bench"))
        {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        // One time stamp ends the save and begins the load, so the two figures share no work.
        const Clock::time_point saved = Clock::now();
        if (!projects.LoadProject("Bench", true))
        {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
        const Clock::time_point loaded = Clock::now();
        saves.push_back(std::chrono::duration<double, std::milli>(saved - start).count());
        loads.push_back(std::chrono::duration<double, std::milli>(loaded - saved).count());
    }
    const double save = Median(saves);
    const double load = Median(loads);
    // The size is that of the archive left by the last save, in units of 1,024 bytes.
    std::printf("concert of %d playlists x %d presets (%.1f KiB archive)\n", playlists, presets,
                static_cast<double>(fs::file_size(projects.GetProjectArchivePath("Bench"))) / 1024.0);
    // The ratio is the share of the target used: 125 ms prints 0.25, and a value above 1 misses
    // it.
    std::printf("save: %.1f ms (%.2f of the 500 ms target)\n", save, save / 500.0);
    std::printf("load: %.1f ms (%.2f of the 500 ms target)\n", load, load / 500.0);
    juce::MessageManager::deleteInstance();
    return 0;
}
