// A preset file as the bank test reads it: the archive header check, the full
// reader with the compatibility fixes and the editorial rules on whatever it
// read (the rules repair the record's name in memory).

#include "FuzzSupport.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BankTools.h"

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("Bank Preset", data, size);
    BankLines failures;
    BankLines warnings;
    ReadPresetFileVersion(failures, path);
    PresetData preset;
    ReadPresetFile(path, preset, false, true);
    const auto category =
        static_cast<std::size_t>(GetInstrumentCategory(static_cast<uint32_t>(preset.mId.mInstrumentId)));
    static const std::vector<std::string> kNone;
    const auto& types = category < kPresetTypesByCategory.size() ? kPresetTypesByCategory[category] : kNone;
    const auto& styles =
        category < kCharacteristicsByCategory.size() ? kCharacteristicsByCategory[category] : kNone;
    CheckPresetMetadata(failures, warnings, preset, types, styles, {preset.mId.mPack});
    CheckSonvistaFactoryPreset(failures, warnings, preset);
    return 0;
}
