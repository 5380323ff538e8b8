// Every record of the preset text archive: presets (as host states, preset
// files and bundle entries carry them), identities, edited-preset states,
// favourite side files, playlists and the additional-file lists of bundles.
// A preset that reads is written, read and written again: both writes equal.

#include "FuzzSupport.h"

#include "Preset/PlaylistRecords.h"
#include "Preset/PresetData.h"
#include "Preset/TextArchive.h"

#include <sstream>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

std::string Written(const PresetData& preset)
{
    std::ostringstream stream;
    WritePresetArchive(stream, preset);
    return stream.str();
}

template <typename Record> void ReadOne(const std::string& input)
{
    std::istringstream stream(input);
    try
    {
        TextIArchive archive(stream);
        Record record;
        Load(archive, record);
    }
    catch (const std::runtime_error&)
    {
        // ArchiveError, or a version above the readable ones: refused input.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    ReadOne<PresetDataParseHelper>(input);
    ReadOne<SPresetState>(input);
    ReadOne<PresetDataFactoryModified>(input);
    ReadOne<SPlaylists>(input);
    ReadOne<std::vector<FileToImport>>(input);

    PresetData preset;
    try
    {
        std::istringstream stream(input);
        ReadPresetArchive(preset, stream);
    }
    catch (const std::runtime_error&)
    {
        return 0;
    }
    const std::string first = Written(preset);
    PresetData again;
    std::istringstream stream(first);
    ReadPresetArchive(again, stream);
    CORVANA_FUZZ_CHECK(Written(again) == first);

    // What a host state and the init preset go through before use.
    preset.ApplyCompatibilityFixes();
    Written(preset);
    return 0;
}
