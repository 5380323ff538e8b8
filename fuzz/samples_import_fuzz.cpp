// The samples step of a bundle import: hostile record texts, entry names and
// pack names. Whatever it reads, every entry it keeps for writing names a
// path below the samples folder, and it never writes itself.
//
// Input: the pack name on the first line, then one line per sample,
// "record bytes<TAB>entry name<TAB>entry content"; a line without a tab is a
// raw record (serialised bytes as a sample parameter holds them).

#include "FuzzSupport.h"

#include "wrapperlib/actions/SamplesManager.h"

#include <sstream>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::AudioSample;
using Vantrel::JuceVantrelLib::FileToImport;
using Vantrel::JuceVantrelLib::PresetData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = []
    {
        const std::string path = Vantrel::Fuzz::ScratchFolder() + "/Samples/Inst";
        std::filesystem::create_directories(path + "/User/P");
        std::ofstream(path + "/User/P/a.wav") << "RIFF";
        return path;
    }();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    PresetData preset;
    std::getline(input, preset.mId.mPack);
    SSamplesDescription description;
    description.mSamplesFolder = folder;
    std::vector<FileToImport> files;
    std::string line;
    for (int k = 0; k < 8 && std::getline(input, line); ++k)
    {
        const std::string name = "Sample" + std::to_string(k);
        description.mSampleParamNames.push_back(name);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
        {
            preset.mStringParams[name] = line;
            continue;
        }
        const size_t second = line.find('\t', tab + 1);
        const std::string record = line.substr(0, tab);
        const std::string entry =
            line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1);
        preset.mStringParams[name] = AudioSample(record.c_str(), 0, 0).Serialize();
        files.push_back({entry, second == std::string::npos ? std::string() : line.substr(second + 1)});
    }
    SamplesManager::ImportPresetSamples(preset, files, description, "");
    for (const FileToImport& file : files)
    {
        if (!file.mPath.empty() && file.mPath.front() == '/')
        {
            CORVANA_FUZZ_CHECK(file.mPath.rfind(folder + "/", 0) == 0);
            CORVANA_FUZZ_CHECK(file.mPath.find("/../") == std::string::npos);
        }
    }
    return 0;
}
