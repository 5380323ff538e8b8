// Preset files under the preset root and their favourite side files: the
// reader every preset read goes through and the whole-preset check, the
// full reader (checked against its folder, with the compatibility fixes),
// the identity reader of the database scan and the side-file reader, which
// also reads the input as a side file and never takes one that is there for
// an absent one.

#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include <filesystem>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Vantrel::Fuzz::ScratchFolder() + "/Factory/Pack";
    std::filesystem::create_directories(folder);
    const std::string path = Vantrel::Fuzz::WriteInput("Factory/Pack/Name", data, size);

    // The one reader every preset read goes through gives the file as it is.
    std::string bytes;
    const bool fits = size <= kMaxPresetFileBytes;
    CORVANA_FUZZ_CHECK(ReadPresetFileBytes(path, bytes) ==
                       (fits ? EPresetFileRead::kRead : EPresetFileRead::kTooLarge));
    CORVANA_FUZZ_CHECK(!fits || bytes == std::string(reinterpret_cast<const char*>(data), size));
    const EPresetFileCheck check = CheckPresetFile(path);
    CORVANA_FUZZ_CHECK(check == EPresetFileCheck::kWhole || check == EPresetFileCheck::kDamaged);
    CORVANA_FUZZ_CHECK(IsWholePresetFile(path) == (check == EPresetFileCheck::kWhole));
    PresetDataId id;
    ReadPresetIdFromFile(path, id);
    ReadPresetFactoryModifiedFile(path, id);
    // The side file of a preset four folders down the scratch folder lies
    // inside it too.
    const std::string deep = Vantrel::Fuzz::ScratchFolder() + "/root/Corvana/Factory/Pack/Name";
    const std::string side = GetPresetFactoryModifiedFilePath(deep);
    std::filesystem::create_directories(std::filesystem::path(side).parent_path());
    std::filesystem::copy_file(path, side, std::filesystem::copy_options::overwrite_existing);
    PresetDataId favorite;
    CORVANA_FUZZ_CHECK(ReadFavoriteSideFile(deep, favorite) != ESideFile::kAbsent);
    std::filesystem::remove(side);
    PresetData plain;
    ReadPresetFile(path, plain, false, false);
    // Checking against the folder may rewrite the file: last.
    PresetData checked;
    ReadPresetFile(path, checked, true, true);
    return 0;
}
