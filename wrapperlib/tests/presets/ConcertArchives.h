#pragma once

// What a concert's playlists and a concert archive hold, as short texts the
// concert tests compare: "name:entries" of each playlist, in name order.
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "ziptool/FolderArchive.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ConcertArchives
{

using SPlaylists = std::vector<std::string>;

inline SPlaylists Describe(const std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo>& playlists)
{
    SPlaylists names;
    for (const auto& playlist : playlists)
    {
        names.push_back(playlist.mName + ":" + std::to_string(playlist.mPresets.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Join(const SPlaylists& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += name + " ";
    }
    return text;
}

// The playlists an archive in projects holds, extracted into scratch;
// "missing" without one.
inline std::string ArchivedPlaylists(const std::string& projects, const std::string& name,
                                     const std::string& scratch)
{
    namespace fs = std::filesystem;
    const std::string archive = projects + "/" + name + ".svconcert";
    if (!fs::exists(archive))
    {
        return "missing";
    }
    fs::remove_all(scratch);
    if (!Vantrel::WrapperLib::ExtractArchive(archive, scratch))
    {
        return "unreadable";
    }
    // An imported archive keeps the top folder it came with.
    std::string top = name + ".svconcert";
    for (const auto& entry : fs::directory_iterator(scratch))
    {
        top = entry.path().filename().string();
    }
    std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo> read;
    const std::string file = scratch + "/" + top + "/Playlist/plugin.concert.xml";
    if (!Vantrel::JuceVantrelLib::ParseConcertFile(read, file))
    {
        return fs::exists(file) ? "damaged" : "no concert file";
    }
    return Join(Describe(read));
}

// The value of a parameter in the one preset named preset that the archive
// holds, extracted into scratch; nothing when it holds none, or more than
// one.
inline std::optional<float> ArchivedValue(const std::string& archive, const std::string& scratch,
                                          const std::string& preset, const std::string& parameter)
{
    namespace fs = std::filesystem;
    fs::remove_all(scratch);
    if (!fs::exists(archive) || !Vantrel::WrapperLib::ExtractArchive(archive, scratch))
    {
        return std::nullopt;
    }
    std::optional<float> found;
    int copies = 0;
    for (fs::recursive_directory_iterator it(scratch), end; it != end; ++it)
    {
        Vantrel::JuceVantrelLib::PresetData read;
        if (it->is_regular_file() && it->path().extension() != ".xml" &&
            Vantrel::JuceVantrelLib::ReadPresetFile(it->path().string(), read, false, false) &&
            read.mId.mName == preset)
        {
            ++copies;
            found = read.mParamValues[parameter];
        }
    }
    return copies == 1 ? found : std::nullopt;
}

} // namespace ConcertArchives
