// Writes the guitar amplifier's factory local presets into the folder given
// on the command line: one file per row of the table below, the values in
// the order of the amplifier's "controlled-block" in Corvana_gui.xml (Bass,
// Mid, Treble, Volume, Bright, Reverb, Speed, Intensity, Master Volume
// pulled, Master Volume, On Axis). The same bytes on every run.
#include "jucevantrellib/actions/LocalPresetFiles.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

using Vantrel::JuceVantrelLib::LocalPresetFiles;

constexpr size_t kSettings = 11;

struct SAmpPreset
{
    const char* mName;
    std::array<float, kSettings> mValues;
};

// Normalised values; the three switches (Bright, pulled, On Axis) are 0 or 1.
const SAmpPreset kPresets[] = {
    {"Clean Studio", {0.50f, 0.45f, 0.55f, 0.35f, 0.0f, 0.15f, 0.30f, 0.0f, 0.0f, 0.60f, 1.0f}},
    {"Warm Room", {0.65f, 0.40f, 0.35f, 0.45f, 0.0f, 0.30f, 0.30f, 0.0f, 0.0f, 0.55f, 0.0f}},
    {"Bright Stage", {0.40f, 0.50f, 0.70f, 0.50f, 1.0f, 0.20f, 0.40f, 0.0f, 0.0f, 0.65f, 1.0f}},
    {"Crunch", {0.55f, 0.60f, 0.60f, 0.80f, 0.0f, 0.10f, 0.30f, 0.0f, 1.0f, 0.50f, 1.0f}},
    {"Tremolo Club", {0.50f, 0.50f, 0.50f, 0.40f, 0.0f, 0.35f, 0.55f, 0.60f, 0.0f, 0.60f, 0.0f}},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <Factory folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const SAmpPreset& preset : kPresets)
    {
        std::vector<LocalPresetFiles::SStoredValue> values;
        for (size_t i = 0; i < kSettings; ++i)
        {
            values.push_back({static_cast<int>(i), LocalPresetFiles::FormatValue(preset.mValues[i])});
        }
        const std::string path = folder + "/" + preset.mName + ".xml";
        if (LocalPresetFiles::Write(path, values, true) != LocalPresetFiles::kNoError)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
