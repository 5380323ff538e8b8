// Costs of the preset files: milliseconds per verified WritePresetFile and
// identity reads per second (the database scan reads every preset file) over
// generated presets, and the text archive writer's and reader's throughput.
// Target: at least 2,000 identity reads per second.
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Clock = std::chrono::steady_clock;

namespace
{
// A preset the size of the product's own: a few hundred values and texts.
PresetData MakePreset(int index)
{
    PresetData preset;
    // The index goes into the name, the only part of the identity that differs between presets;
    // main derives each file's path from this identity.
    preset.mId = PresetDataId("Bench", "Preset " + std::to_string(index), "Standard", "Bench", 0);
    preset.mId.mInstrumentId = 17;
    preset.mId.mCharacteristics = {"Bright", "Clean"};
    preset.mId.mTags = {"bench"};
    for (int i = 0; i < 370; ++i)
    {
        // Values stay within 0 to 1: for i = 30 and index = 5, 1115 % 1000 gives 115, stored as
        // 115 / 999, about 0.115. As 37 shares no factor with 1000, the 370 values of one preset
        // all differ.
        preset.mParamValues["Parameter number " + std::to_string(i)] =
            static_cast<float>((i * 37 + index) % 1000) / 999.0f;
    }
    for (int i = 0; i < 40; ++i)
    {
        // The letter wraps after 26 texts, so text 26 is filled with 'a' again.
        preset.mStringParams["Text " + std::to_string(i)] = std::string(24, static_cast<char>('a' + i % 26));
    }
    return preset;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number makes atoi return 0, which is raised to 1, so the divisions by
    // count below stay valid.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char pattern[] = "/tmp/corvana-preset-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = pattern;

    std::vector<std::string> paths;
    // This span also covers building each preset and its path, not the write alone.
    auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        const PresetData preset = MakePreset(i);
        paths.push_back(GetPresetFilePath(preset.mId, root));
        if (!WritePresetFile(paths.back(), preset))
        {
            std::fprintf(stderr, "write failed: %s\n", paths.back().c_str());
            fs::remove_all(root);
            return 1;
        }
    }
    const double writeSeconds = Seconds(start);

    start = Clock::now();
    int read = 0;
    for (const std::string& path : paths)
    {
        PresetDataId id;
        read += ReadPresetIdFromFile(path, id) ? 1 : 0;
    }
    const double idSeconds = Seconds(start);
    // Removed after the clock is read, so deletion is not timed, and before the check, so a failed
    // run leaves no folder behind.
    fs::remove_all(root);
    if (read != count)
    {
        std::fprintf(stderr, "identity reads failed: %d of %d\n", count - read, count);
        return 1;
    }

    const PresetData preset = MakePreset(0);
    std::string text;
    // A tenth of the presets, but at least 10: 2000 gives 200 rounds, 50 gives 10.
    const int rounds = std::max(10, count / 10);
    start = Clock::now();
    for (int i = 0; i < rounds; ++i)
    {
        std::ostringstream out;
        WritePresetArchive(out, preset);
        // The last round's text outlives the loop: it is the reader's input and the size used for
        // both throughputs.
        text = out.str();
    }
    const double writerSeconds = Seconds(start);
    start = Clock::now();
    for (int i = 0; i < rounds; ++i)
    {
        std::istringstream in(text);
        PresetData back;
        ReadPresetArchive(back, in);
    }
    const double readerSeconds = Seconds(start);
    // Millions of bytes, not mebibytes: 20,000 bytes over 200 rounds would be 4 MB.
    const double megabytes = static_cast<double>(text.size()) * rounds / 1.0e6;

    const double idsPerSecond = count / idSeconds;
    std::printf("preset files:            %d of %zu bytes\n", count, text.size());
    std::printf("WritePresetFile:         %.3f ms per file (with verification)\n",
                1000.0 * writeSeconds / count);
    std::printf("ReadPresetIdFromFile:    %.0f identities per second (target 2000, ratio %.1f)\n",
                idsPerSecond, idsPerSecond / 2000.0);
    std::printf("text archive writer:     %.1f MB/s\n", megabytes / writerSeconds);
    std::printf("text archive reader:     %.1f MB/s\n", megabytes / readerSeconds);
    return 0;
}
