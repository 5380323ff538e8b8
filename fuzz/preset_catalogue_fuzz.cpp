// Opens a catalogue file of any content, as a controller does with the
// shared db.db3 that another program may have written, then runs the
// lookups, name lists and the removal of missing presets over it: nothing
// may crash, throw or leave an attached file.
#include "PresetBrowser/PresetBrowserController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/corvana-catalogue-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    const std::string path = folder + "/db.db3";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        std::error_code error;
        std::filesystem::remove(path + suffix, error);
    }
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try
    {
        PresetBrowserController controller(path, nullptr, {"Corvana"});
        controller.GetPresetIdByKey(1);
        controller.GetPresetIdByPath(folder + "/Corvana/User/P/N");
        controller.GetPackNames(2);
        std::vector<std::string> names;
        controller.GetTypeNames(names, 0);
        controller.GetCharacteristicNames(names, 2);
        controller.GetTagNames(names, 0);
        controller.GetAllPresets(2, 45);
        controller.GetProductIds();
        controller.removeMissingPresets();
        KnownPresetFiles known = controller.ReadKnownPresetFiles();
        (void)known;
    }
    catch (const DatabaseError&)
    {
        // A file that cannot be opened at all: reported to the creator.
    }
    return 0;
}
