// Import bundles: the ZIP container, each entry's preset, its additional
// files and the playlists. The additional files are written below the
// scratch folder, as the importer's handler places them.

#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetData.h"

#include "basictools/xml_tools/CException.h"

#include <vector>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("bundle.zip", data, size);
    const std::string destination = Vantrel::Fuzz::ScratchFolder() + "/imported/";
    std::vector<PresetData> presets;
    SPlaylists playlists;
    auto handler = [&](PresetData&, std::vector<FileToImport>& files)
    {
        for (size_t i = 0; i < files.size(); ++i)
        {
            files[i].mPath = destination + std::to_string(i % 4);
        }
    };
    try
    {
        SImportReport report;
        Import(path, presets, playlists, handler, &report);
    }
    catch (const Vantrel::CException&)
    {
        // A malformed container.
    }
    return 0;
}
