/*
 * Saves and loads playlists and lists of imported files through the text archive. Values carry no
 * field names, so each Load must read exactly the fields its Save wrote, in the same order.
 * Nesting follows the data: a playlist set writes its playlists, and each playlist writes its
 * presets.
 */
#include "jucevantrellib/Preset/PlaylistRecords.h"

#include "jucevantrellib/Preset/TextArchive.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
void Save(TextOArchive& archive, const SPresetInfo& info)
{
    // The class tag and version come before the fields. Load opens the same tag and then reads
    // path, index and name.
    archive.BeginObject(ArchiveClass::PresetInfo, SPresetInfo::kClassVersion);
    archive.WriteText(info.mPath);
    archive.WriteI32(info.mIndex);
    archive.WriteText(info.mName);
}

void Load(TextIArchive& archive, SPresetInfo& info)
{
    archive.BeginObject(ArchiveClass::PresetInfo);
    info.mPath = archive.ReadText();
    info.mIndex = archive.ReadI32();
    info.mName = archive.ReadText();
}

void Save(TextOArchive& archive, const SPlaylistInfo& info)
{
    archive.BeginObject(ArchiveClass::PlaylistInfo, SPlaylistInfo::kClassVersion);
    archive.WriteText(info.mName);
    archive.WriteI32(info.mIndex);
    // The list is an object of its own with version 0, while the collection header carries the
    // element count and the version of the elements.
    archive.BeginObject(ArchiveClass::PresetInfoList, 0);
    archive.WriteCollectionHeader(info.mPresets.size(), SPresetInfo::kClassVersion);
    for (const SPresetInfo& preset : info.mPresets)
    {
        Save(archive, preset);
    }
}

void Load(TextIArchive& archive, SPlaylistInfo& info)
{
    archive.BeginObject(ArchiveClass::PlaylistInfo);
    info.mName = archive.ReadText();
    info.mIndex = archive.ReadI32();
    archive.BeginObject(ArchiveClass::PresetInfoList);
    const uint64_t count = archive.ReadCollectionHeader();
    // Filled aside and moved in at the end, so a read that throws midway leaves info.mPresets as
    // it was, although mName and mIndex have already changed.
    std::vector<SPresetInfo> presets;
    for (uint64_t i = 0; i < count; ++i)
    {
        presets.emplace_back();
        Load(archive, presets.back());
    }
    info.mPresets = std::move(presets);
}

void Save(TextOArchive& archive, const FileToImport& file)
{
    archive.BeginObject(ArchiveClass::FileToImport, FileToImport::kClassVersion);
    archive.WriteText(file.mPath);
    archive.WriteText(file.mContent);
}

void Load(TextIArchive& archive, FileToImport& file)
{
    archive.BeginObject(ArchiveClass::FileToImport);
    file.mPath = archive.ReadText();
    file.mContent = archive.ReadText();
}
} // namespace

void Save(TextOArchive& archive, const SPlaylists& playlists)
{
    archive.BeginObject(ArchiveClass::Playlists, SPlaylists::kClassVersion);
    archive.BeginObject(ArchiveClass::PlaylistInfoList, 0);
    // An empty set still writes its headers with a count of 0, which Load turns back into an empty
    // list.
    archive.WriteCollectionHeader(playlists.mPlaylists.size(), SPlaylistInfo::kClassVersion);
    for (const SPlaylistInfo& info : playlists.mPlaylists)
    {
        Save(archive, info);
    }
}

void Load(TextIArchive& archive, SPlaylists& playlists)
{
    archive.BeginObject(ArchiveClass::Playlists);
    archive.BeginObject(ArchiveClass::PlaylistInfoList);
    const uint64_t count = archive.ReadCollectionHeader();
    std::vector<SPlaylistInfo> list;
    for (uint64_t i = 0; i < count; ++i)
    {
        list.emplace_back();
        Load(archive, list.back());
    }
    // Replaces the earlier playlists instead of adding to them, and only once every playlist has
    // loaded. An exception before this point leaves them unchanged.
    playlists.mPlaylists = std::move(list);
}

void Save(TextOArchive& archive, const std::vector<FileToImport>& files)
{
    // The list itself is the outermost object here, with no enclosing record as for playlists.
    archive.BeginObject(ArchiveClass::FileToImportList, 0);
    archive.WriteCollectionHeader(files.size(), FileToImport::kClassVersion);
    for (const FileToImport& file : files)
    {
        Save(archive, file);
    }
}

void Load(TextIArchive& archive, std::vector<FileToImport>& files)
{
    archive.BeginObject(ArchiveClass::FileToImportList);
    const uint64_t count = archive.ReadCollectionHeader();
    // Appends straight to the caller's vector: if it holds 2 files and the archive has 3, it ends
    // with 5. Files read before an exception stay in it.
    for (uint64_t i = 0; i < count; ++i)
    {
        files.emplace_back();
        Load(archive, files.back());
    }
}

} // namespace Vantrel::JuceVantrelLib
