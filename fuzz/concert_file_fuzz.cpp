// Concert files and the older playlist files, as a user may edit or share
// them: both readers, then the writer on what was read and the reader again.

#include "FuzzSupport.h"

#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("plugin.concert.xml", data, size);
    std::vector<SPlaylistInfo> playlists;
    ParseConcertFile(playlists, path);
    ReadConcertCurrentIndex(path);
    FindOverlongPlaylists(path);
    std::vector<SPlaylistInfo> legacy;
    ParseLegacyPlaylistFile(legacy, path);
    const std::string written = Vantrel::Fuzz::ScratchFolder() + "/written.xml";
    if (WriteConcertFile(written, playlists, Vantrel::Fuzz::ScratchFolder() + "/", 0))
    {
        std::vector<SPlaylistInfo> again;
        ParseConcertFile(again, written);
    }
    for (const SPlaylistInfo& playlist : playlists)
    {
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            ResolveConcertPresetPath(Vantrel::Fuzz::ScratchFolder() + "/", playlist.mName, preset.mPath,
                                     Vantrel::Fuzz::ScratchFolder());
        }
    }
    return 0;
}
