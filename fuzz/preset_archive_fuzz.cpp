// Every record of the preset text archive: presets (as host states, preset
// files and bundle entries carry them), identities, edited-preset states,
// favourite side files, playlists and the additional-file lists of bundles.
// A preset that reads is written and read again: the same record.

#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/TextArchive.h"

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

PresetData Reread(const std::string& archive)
{
    PresetData preset;
    std::istringstream stream(archive);
    ReadPresetArchive(preset, stream);
    return preset;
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
    // The written version keeps tags in one separated text: a tag that is
    // empty or holds the separator (readable from newer versions) comes back
    // split. From the first write on, writing and reading agree.
    const std::string first = Written(Reread(Written(preset)));
    CORVANA_FUZZ_CHECK(Written(Reread(first)) == first);

    // What a host state and the init preset go through before use.
    preset.ApplyCompatibilityFixes();
    Written(preset);
    return 0;
}
