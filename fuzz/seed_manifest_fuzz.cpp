// The seed manifest of the presets folder, read by every start's seeding:
// whatever its bytes, only plain paths below the folder are taken, the list
// survives its own writer, and seeding from a small shipped tree places
// every file it has not been told the user removed, nothing elsewhere.
#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::set<std::string> paths = ParseSeedManifest(text);
    for (const std::string& path : paths)
    {
        CORVANA_FUZZ_CHECK(!path.empty() && path[0] != '/');
        CORVANA_FUZZ_CHECK(path.find('\0') == std::string::npos && path.find('\n') == std::string::npos);
        CORVANA_FUZZ_CHECK(("/" + path + "/").find("/../") == std::string::npos);
    }
    CORVANA_FUZZ_CHECK(ParseSeedManifest(FormatSeedManifest(paths)) == paths);

    // The manifest as a start finds it, beside a shipped tree of two files.
    const fs::path scratch = Vantrel::Fuzz::ScratchFolder();
    const fs::path shipped = scratch / "shipped";
    const fs::path root = scratch / "root";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(shipped / "Corvana/Factory/Pack");
    fs::create_directories(root);
    std::ofstream(shipped / "Corvana/list.xml", std::ios::trunc) << "<list/>";
    std::ofstream(shipped / "Corvana/Factory/Pack/One", std::ios::trunc) << "one";
    std::ofstream(root / kSeedManifestName, std::ios::binary | std::ios::trunc) << text;
    CORVANA_FUZZ_CHECK(SeedFactoryFiles(shipped.string(), root.string()) == 0);
    for (const char* relative : {"Corvana/list.xml", "Corvana/Factory/Pack/One"})
    {
        CORVANA_FUZZ_CHECK(fs::exists(root / relative, error) == (paths.count(relative) == 0));
    }
    for (const auto& entry : fs::recursive_directory_iterator(root, error))
    {
        const std::string relative = fs::relative(entry.path(), root, error).generic_string();
        CORVANA_FUZZ_CHECK(relative == kSeedManifestName || relative == "Corvana" ||
                           relative == "Corvana/Factory" || relative == "Corvana/Factory/Pack" ||
                           relative == "Corvana/list.xml" || relative == "Corvana/Factory/Pack/One");
    }
    return 0;
}
