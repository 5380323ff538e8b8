// A seeded factory file as each start finds it in the presets folder: the
// input stands where seeding wrote the shipped featured list and a shipped
// preset. Seeding keeps it when it still reads as what was shipped (an XML
// document, a preset) and writes the shipped bytes again otherwise; it never
// writes anything else there.
#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;

namespace
{
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path scratch = Vantrel::Fuzz::ScratchFolder();
    const fs::path shipped = scratch / "shipped";
    const fs::path root = scratch / "root";
    static const std::string kList =
        "<rootnode version=\"1\"><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>";
    static const std::string kPreset = []
    {
        PresetData preset;
        preset.mId.mName = "Init";
        preset.mId.mPack = "Factory";
        preset.mParamValues["Tuning"] = 0.5f;
        std::ostringstream stream;
        WritePresetArchive(stream, preset);
        return stream.str();
    }();
    const char* const relatives[] = {"Corvana/presets.featured.xml", "Corvana/Factory/Factory/Init"};
    const std::string* const originals[] = {&kList, &kPreset};
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(shipped / "Corvana/Factory/Factory");
    fs::create_directories(root / "Corvana/Factory/Factory");
    for (int i = 0; i < 2; ++i)
    {
        std::ofstream(shipped / relatives[i], std::ios::binary | std::ios::trunc) << *originals[i];
        std::ofstream(root / relatives[i], std::ios::binary | std::ios::trunc) << input;
    }
    std::ofstream(root / kSeedManifestName, std::ios::trunc)
        << FormatSeedManifest({relatives[0], relatives[1]});
    CORVANA_FUZZ_CHECK(SeedFactoryFiles(shipped.string(), root.string()) == 0);
    for (int i = 0; i < 2; ++i)
    {
        const std::string now = Read(root / relatives[i]);
        CORVANA_FUZZ_CHECK(now == input || now == *originals[i]);
    }
    // A kept file is kept again: a second start changes nothing.
    const std::string list = Read(root / relatives[0]);
    const std::string preset = Read(root / relatives[1]);
    CORVANA_FUZZ_CHECK(SeedFactoryFiles(shipped.string(), root.string()) == 0);
    CORVANA_FUZZ_CHECK(Read(root / relatives[0]) == list && Read(root / relatives[1]) == preset);
    return 0;
}
