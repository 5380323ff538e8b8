#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XMLWriter.h"
#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;
using WrapperLib::XmlAttribute;
using WrapperLib::XmlDocument;
using WrapperLib::XmlNode;

const std::vector<SPlaylistPathRename> kPlaylistPathRenames = {{1, 2, 3}};

namespace
{
constexpr const char* kLocation = "PlaylistFiles.cpp";

template <typename... Values> void LogGui(int level, const Values&... values)
{
    CLog::GetInstance()->Log("gui", level, values...);
}

std::string AttributeText(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

const XmlAttribute* Required(const XmlNode& node, const char* name)
{
    const XmlAttribute* attribute = node.first_attribute(name);
    XmlRequireAttribute(attribute, kLocation, __LINE__, name, node.name());
    return attribute;
}

// atoi without its undefined overflow.
int32_t ToIndex(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value));
}

// Opens the file of a reader: false (logged) when it is missing, too large or
// holds no "rootnode". Throws for a file system error.
const XmlNode* OpenPlaylistDocument(const std::string& path, const char* function, XmlDocument& document,
                                    std::string& buffer)
{
    const fs::file_status status = fs::status(path);
    if (!fs::exists(status))
    {
        LogGui(1, function, " File not found : ", path);
        return nullptr;
    }
    bool parsed = false;
    if (fs::is_regular_file(status) && fs::file_size(path) <= kMaxPlaylistFileSize)
    {
        try
        {
            parsed = ReadXMLFile(path, document, buffer, false);
        }
        catch (const std::exception&)
        {
            parsed = false;
        }
    }
    const XmlNode* root = parsed ? document.first_node("rootnode") : nullptr;
    if (root == nullptr)
    {
        LogGui(4, function, " Error on opening playlist XML file : ", path);
    }
    return root;
}

struct SPlaylistLayout
{
    const char* mFunction;
    const char* mIndex;
    const char* mEntry;
    bool mNames;
    // Every entry kept, instead of the first kPlaylistSlots.
    bool mWhole = false;
};

// Reads the playlists of root into out. Throws on a missing attribute.
void ReadPlaylists(const XmlNode& root, const SPlaylistLayout& layout, std::vector<SPlaylistInfo>& out)
{
    std::set<int32_t> seen;
    for (const XmlNode* node = root.first_node("playlist"); node != nullptr;
         node = node->next_sibling("playlist"))
    {
        SPlaylistInfo playlist;
        playlist.mIndex = ToIndex(AttributeText(Required(*node, layout.mIndex)));
        playlist.mName = AttributeText(Required(*node, "name"));
        playlist.mPresets.reserve(kPlaylistSlots);
        std::size_t entries = 0;
        for (const XmlNode* entry = node->first_node(layout.mEntry); entry != nullptr;
             entry = entry->next_sibling(layout.mEntry))
        {
            ++entries;
            SPresetInfo preset;
            preset.mIndex = ToIndex(AttributeText(Required(*entry, layout.mIndex)));
            preset.mPath = ApplyPlaylistPathRenames(AttributeText(Required(*entry, "path")));
            if (layout.mNames)
            {
                const XmlAttribute* name = entry->first_attribute("name");
                const std::size_t slash = preset.mPath.rfind('/');
                preset.mName =
                    name != nullptr
                        ? AttributeText(name)
                        : (slash == std::string::npos ? preset.mPath : preset.mPath.substr(slash + 1));
            }
            if (layout.mWhole || playlist.mPresets.size() < kPlaylistSlots)
            {
                playlist.mPresets.push_back(std::move(preset));
            }
        }
        if (entries > kPlaylistSlots && !layout.mWhole)
        {
            CLog::GetInstance()->Log("gui", 4, "[Playlist] ", playlist.mName, " holds ", entries,
                                     " entries: the first ", kPlaylistSlots,
                                     " are shown, and the playlist file is kept as it is");
        }
        if (playlist.mIndex < 0 || playlist.mIndex >= static_cast<int32_t>(kMaxPlaylists) ||
            !seen.insert(playlist.mIndex).second || out.size() >= kMaxPlaylists)
        {
            CLog::GetInstance()->Log("gui", 3, "[Playlist] Ignored playlist ", playlist.mName);
            continue;
        }
        out.push_back(std::move(playlist));
    }
}

bool ParsePlaylists(std::vector<SPlaylistInfo>& playlists, const std::string& path,
                    const SPlaylistLayout& layout)
{
    playlists.clear();
    try
    {
        XmlDocument document;
        std::string buffer;
        const XmlNode* root = OpenPlaylistDocument(path, layout.mFunction, document, buffer);
        if (root == nullptr)
        {
            return false;
        }
        ReadPlaylists(*root, layout, playlists);
        return true;
    }
    catch (const std::exception& error)
    {
        LogGui(4, layout.mFunction, "[XML] Error on parse playlist file ", path, " : ", error.what());
        return false;
    }
}

std::string RelativeToPlaylist(const std::string& path, const std::string& base)
{
    if (path.empty() || path[0] != '/')
    {
        return path;
    }
    std::error_code error;
    const fs::path relative = fs::relative(path, base, error);
    return error || relative.empty() ? path : relative.generic_string();
}

} // namespace

std::string ApplyPlaylistPathRenames(std::string path)
{
    for (const SPlaylistPathRename& rename : kPlaylistPathRenames)
    {
        const std::string name = GetInstrumentDisplayName(rename.mInstrument);
        const std::string from = name + " " + std::to_string(rename.mOldNumber);
        const std::string to = name + " " + std::to_string(rename.mNewNumber);
        for (std::size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size()))
        {
            path.replace(at, from.size(), to);
        }
    }
    return path;
}

std::vector<std::pair<std::string, std::size_t>> FindOverlongPlaylists(const std::string& path)
{
    std::vector<std::pair<std::string, std::size_t>> overlong;
    try
    {
        XmlDocument document;
        std::string buffer;
        const XmlNode* root = OpenPlaylistDocument(path, "FindOverlongPlaylists", document, buffer);
        for (const XmlNode* node = root != nullptr ? root->first_node("playlist") : nullptr; node != nullptr;
             node = node->next_sibling("playlist"))
        {
            std::size_t entries = 0;
            for (const XmlNode* entry = node->first_node("preset"); entry != nullptr;
                 entry = entry->next_sibling("preset"))
            {
                ++entries;
            }
            if (entries > kPlaylistSlots)
            {
                const XmlAttribute* name = node->first_attribute("name");
                overlong.emplace_back(name != nullptr ? AttributeText(name) : std::string(), entries);
            }
        }
    }
    catch (const std::exception& error)
    {
        LogGui(4, "FindOverlongPlaylists", " ", path, " : ", error.what());
    }
    return overlong;
}

bool ParseConcertFile(std::vector<SPlaylistInfo>& playlists, const std::string& path)
{
    return ParsePlaylists(playlists, path, {"ParseFromFile", "index", "preset", true});
}

bool ParseWholeConcertFile(std::vector<SPlaylistInfo>& playlists, const std::string& path)
{
    return ParsePlaylists(playlists, path, {"ParseFromFile", "index", "preset", true, true});
}

bool ParseLegacyPlaylistFile(std::vector<SPlaylistInfo>& playlists, const std::string& path)
{
    return ParsePlaylists(playlists, path, {"ParseFromFileLegacy", "idx", "item", false});
}

int32_t ReadConcertCurrentIndex(const std::string& path)
{
    try
    {
        std::error_code error;
        if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxPlaylistFileSize || error)
        {
            return -1;
        }
        XmlDocument document;
        std::string buffer;
        if (!ReadXMLFile(path, document, buffer, false))
        {
            return -1;
        }
        const XmlNode* root = document.first_node("rootnode");
        const XmlNode* info = root != nullptr ? root->first_node("info") : nullptr;
        const XmlAttribute* index = info != nullptr ? info->first_attribute("current_index") : nullptr;
        return index != nullptr ? ToIndex(AttributeText(index)) : -1;
    }
    catch (...)
    {
        return -1;
    }
}

bool WriteConcertFile(const std::string& path, const std::vector<SPlaylistInfo>& playlists,
                      const std::string& playlistFolder, int32_t currentIndex)
{
    try
    {
        XmlDocument document;
        XmlNode* root = WrapperLib::CreateXMLDocument(&document);
        if (root == nullptr)
        {
            LogGui(4, "SaveToFile", " Error on opening playlist XML document.");
            return false;
        }
        for (const SPlaylistInfo& playlist : playlists)
        {
            const std::string index = std::to_string(playlist.mIndex);
            XmlNode* node = WrapperLib::AddChildNode(&document, "playlist", root, "index", index.c_str(),
                                                     "name", playlist.mName.c_str());
            const std::string base = playlistFolder + playlist.mName;
            for (const SPresetInfo& preset : playlist.mPresets)
            {
                if (preset.mName.empty() || preset.mPath.empty())
                {
                    continue;
                }
                const std::string relative = RelativeToPlaylist(preset.mPath, base);
                XmlNode* entry = WrapperLib::AddChildNode(&document, "preset", node, "name",
                                                          preset.mName.c_str(), "path", relative.c_str());
                WrapperLib::AddAttribute(&document, entry, "index", std::to_string(preset.mIndex).c_str());
            }
        }
        const std::string current = std::to_string(currentIndex);
        XmlNode* info = document.allocate_node(rapidxml::node_element, "info");
        root->append_node(info);
        WrapperLib::AddAttribute(&document, info, "current_index", current.c_str());
        if (!WrapperLib::SaveXMLDocument(path, &document))
        {
            LogGui(4, "SaveToFile", " Failed to save playlist on file ", path);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogGui(4, "SaveToFile", "[XML] Error on write playlist file ", path, " : ", error.what());
        return false;
    }
}

bool BackupConcertFile(const std::string& concertFile)
{
    std::vector<SPlaylistInfo> playlists;
    if (concertFile.empty() || !ParseConcertFile(playlists, concertFile))
    {
        CLog::GetInstance()->Log("gui", 3, "[Playlist] The playlist file ", concertFile,
                                 " does not read: the backup keeps its last good copy");
        return false;
    }
    if (!CopyFileAtomically(concertFile, concertFile + ".bck"))
    {
        CLog::GetInstance()->Log("gui", 3, "[Playlist] Could not back up the playlist file ", concertFile);
        return false;
    }
    return true;
}

bool IsAllowedPlaylistName(const std::string& name)
{
    if (!IsSafeName(name))
    {
        return false;
    }
    for (const char c : name)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        {
            return false;
        }
    }
    return true;
}

bool IsFolderInside(const std::string& folder, const std::string& base)
{
    std::error_code error;
    if (folder.empty() || base.empty() || !fs::is_directory(fs::symlink_status(folder, error)))
    {
        return false;
    }
    const fs::path lexical = fs::path(folder).lexically_normal();
    const fs::path resolved = fs::weakly_canonical(folder, error);
    const fs::path resolvedBase = fs::weakly_canonical(base, error);
    return !error && IsPathStrictlyInside(lexical, fs::path(base).lexically_normal()) &&
           IsPathStrictlyInside(resolved, resolvedBase);
}

bool IsAcceptedPresetFile(const std::string& path, const std::string& playlistFolder,
                          const std::string& presetRoot)
{
    const fs::path candidate = fs::path(path).lexically_normal();
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error || !fs::is_regular_file(fs::symlink_status(resolved, error)))
    {
        return false;
    }
    for (const std::string& folder : {playlistFolder, presetRoot})
    {
        if (folder.empty())
        {
            continue;
        }
        const fs::path base = fs::weakly_canonical(fs::path(folder), error);
        if (!error && IsPathStrictlyInside(resolved, base) &&
            IsPathStrictlyInside(candidate, fs::path(folder).lexically_normal()))
        {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ResolveConcertPresetPath(const std::string& playlistFolder,
                                                    const std::string& playlist,
                                                    const std::string& storedPath,
                                                    const std::string& presetRoot)
{
    // Joined as text: a stored path that begins with "/" is not absolute here.
    const std::string separator = !storedPath.empty() && storedPath[0] == '/' ? "" : "/";
    const fs::path candidate =
        fs::path(playlistFolder + playlist + separator + storedPath).lexically_normal();
    if (storedPath.empty() || !IsAcceptedPresetFile(candidate.string(), playlistFolder, presetRoot))
    {
        return std::nullopt;
    }
    return candidate.string();
}

} // namespace Vantrel::JuceVantrelLib
