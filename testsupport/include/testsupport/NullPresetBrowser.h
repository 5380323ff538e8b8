#pragma once

// Header only: the includer builds against the preset library's headers.
#include "jucevantrellib/Preset/IPresetBrowserController.h"

#include <cstdint>
#include <string>

namespace Vantrel::TestSupport
{

// A browser with nothing to select and nothing stored, answering the given
// playlist model (none by default); fakes override what they record.
class NullPresetBrowser : public JuceVantrelLib::IPresetBrowserController
{
public:
    explicit NullPresetBrowser(JuceVantrelLib::IPlaylistController* playlists = nullptr)
        : mPlaylists(playlists)
    {
    }
    std::string GetStoredPresetFilePath(const JuceVantrelLib::PresetDataId&) override { return {}; }
    bool PackNameExists(const std::string&) override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    void UpdatePresetEntry(const JuceVantrelLib::PresetDataId&, const std::string&, bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    JuceVantrelLib::IPlaylistController* GetPlaylistController() override { return mPlaylists; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return 0; }

private:
    JuceVantrelLib::IPlaylistController* mPlaylists;
};

} // namespace Vantrel::TestSupport
