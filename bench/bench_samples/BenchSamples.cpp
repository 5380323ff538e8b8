// Prints the samples manager's figures: the rebuild after a preset with 16
// samples, MD5 throughput and the import step of 100 bundle entries.
#include "BenchTiming.h"
#include "SamplesFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace SamplesTest;
using Vantrel::JuceVantrelLib::FileToImport;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::TestSupport::TempFolder;

// Times a samples manager's preset change, its MD5 over a file and its bundle import, all on real
// files below one temporary folder. The parameters go into the machine's model first, then the
// manager is made from an element that names them, and the samples are set before the first
// timing. The description for the import comes from that same manager. Targets are only printed,
// so a miss does not change the exit code.
int main()
{
    TempFolder temp;
    // Declared after the folder, so the machine is destroyed before it.
    Machine machine(temp.Path());
    // 16 sample slots, each a real file below the samples folder.
    std::string element = "<samplesmanager><indexer param=\"SampleIndexer\"/>";
    for (int k = 0; k < 16; ++k)
    {
        // Ids go in pairs, the name on the even id and the path on the next. For k = 3, 0x80000206
        // is "S3" and 0x80000207 is "S3Path".
        const uint32_t sample = 0x80000200u + 2 * static_cast<uint32_t>(k);
        const std::string name = "S" + std::to_string(k);
        for (const auto& [id, text] :
             {std::pair<uint32_t, std::string>{sample, name}, {sample + 1, name + "Path"}})
        {
            machine.mParams.AddData(id, text, 0);
        }
        element += "<sample param=\"" + name + "\" processor_param=\"" + name + "Path\"/>";
    }
    element += "</samplesmanager>";
    SamplesManager& manager = machine.Make(element);
    const std::string folder = manager.GetSamplesRootFolder();
    for (int k = 0; k < 16; ++k)
    {
        const std::string file =
            temp.WriteFile("data/Vantrel/Samples/Corvana/Kit/s" + std::to_string(k) + ".wav", "RIFF");
        manager.SetSampleFromFile(file, 0x80000200u + 2 * static_cast<uint32_t>(k), true);
    }
    const double rebuild =
        Vantrel::Bench::MicrosecondsPerCall(200, [&] { manager.OnPresetChanged(); }) / 1000.0;
    std::printf("OnPresetChanged, 16 samples: %.3f ms (target < 5 ms)\n", rebuild);

    std::string block(1 << 20, '\0');
    for (size_t k = 0; k < block.size(); ++k)
    {
        // 131 is odd, so the low byte takes all 256 values before it repeats.
        block[k] = static_cast<char>(k * 131);
    }
    const std::string big = temp / "big.bin";
    {
        // The inner scope closes the stream, so the last buffered bytes are in the file before it
        // is hashed.
        std::ofstream out(big, std::ios::binary);
        for (int k = 0; k < 64; ++k)
        {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const double md5 = Vantrel::Bench::MicrosecondsPerCall(3, [&] { SamplesManager::ComputeMD5(big); });
    // MB here is 2^20 bytes: 200,000 us per call would print 320 MB/s.
    std::printf("MD5 of a 64 MB file: %.1f MB/s (target >= 300 MB/s)\n", 64.0 / (md5 / 1e6));

    // 100 entries, half already on disk with the same bytes (reused), half new.
    SSamplesDescription description = manager.GetDescription();
    // Drops the 16 slots from this local copy, leaving the import just the 100 names added below.
    description.mSampleParamNames.clear();
    PresetData preset;
    preset.mId.mPack = "P";
    std::vector<FileToImport> entries;
    for (int k = 0; k < 100; ++k)
    {
        const std::string name = "N" + std::to_string(k);
        const std::string file = "Kit/Bank/f" + std::to_string(k) + ".wav";
        description.mSampleParamNames.push_back(name);
        preset.mStringParams[name] = AudioSample(file.c_str(), 0, 0).Serialize();
        entries.push_back({file, "RIFF " + std::to_string(k)});
        if (k % 2 == 0)
        {
            temp.WriteFile("data/Vantrel/Samples/Corvana/" + file, entries.back().mContent);
        }
    }
    const double import = Vantrel::Bench::MicrosecondsPerCall(20,
                                                              [&]
                                                              {
                                                                  // Fresh copies keep one import's changes out of the
                                                                  // next; making them is part of the measured time.
                                                                  PresetData copy = preset;
                                                                  std::vector<FileToImport> files = entries;
                                                                  SamplesManager::ImportPresetSamples(
                                                                      copy, files, description, "");
                                                              }) /
                          1000.0;
    std::printf("ImportPresetSamples, 100 entries: %.3f ms\n", import);
    return 0;
}
