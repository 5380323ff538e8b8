// Writes the factory content shipped in the bundle's "presets/" folder: the
// init preset "Corvana/Factory/Factory/Init" with the defaults of every
// parameter the content description saves in presets, the factory packs
// "Corvana/Factory/<pack>/<name>" of the bank table (the init preset with
// the table's values), and the featured list "Corvana/presets.featured.xml".
// The output depends only on the content description and the table, so it
// is reproducible byte for byte.
#include "FactoryBank.h"
#include "FactoryPresetWriter.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/logger/CLog.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::WrapperLib;

namespace
{
// Passes the log lines (warnings and errors by default) to standard error.
class StderrLog : public CLog::Output
{
public:
    void Write(const std::string& line) override { std::cerr << line; }
};

const char kProduct[] = "Corvana";
const char kThisInstrumentVersion[] = "1.2.0.1500";

void AddDefault(const SParamDescriptor& descriptor, PresetData& preset)
{
    if (descriptor.mName.empty() || (descriptor.mFlags & kParamFlagSavedInPreset) == 0)
    {
        return;
    }
    if (descriptor.mData.GetType() == Vantrel::Processor::ParamInfo::kType_Float)
    {
        preset.mParamValues[descriptor.mName] = descriptor.mData.GetFloat();
        return;
    }
    const void* data = nullptr;
    uint32_t size = 0;
    descriptor.mData.GetDataAndSize(data, size);
    preset.mStringParams[descriptor.mName] = std::string(static_cast<const char*>(data), size);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: corvana-factorycontent <Corvana.xml> <presets folder>\n";
        return 2;
    }
    StderrLog log;
    CLog::GetInstance()->SetOutput(&log);
    const std::string content = argv[1];
    const fs::path output = argv[2];
    const auto instrument = static_cast<uint32_t>(GetThisInstrumentId());
    // The plug-in reads its own description as instrument 0, which also
    // fills the processor list.
    {
        ContentLoader loader(0, {});
        const int result = loader.Init(content, "FactoryContent");
        if (result != 0)
        {
            std::cerr << "corvana-factorycontent: cannot read " << content << " (" << result << ")\n";
            return 1;
        }
    }
    const InstrumentParamDesc& descriptors = InstrumentParamDescArray::GetInstance()->Get(0);

    PresetData preset;
    preset.mId = PresetDataId(kFactoryFolderName, "Init", "Standard", kFactoryFolderName, 0);
    preset.mId.mInstrumentId = static_cast<int32_t>(instrument);
    preset.mId.mFactory = true;
    preset.mId.mInstrumentVersion = kThisInstrumentVersion;
    for (uint32_t index = 0; index < descriptors.GetNbVstDescriptors(); ++index)
    {
        AddDefault(descriptors.GetDescriptor(index), preset);
    }
    for (uint32_t index = 0; index < descriptors.GetNbInternalDescriptors(); ++index)
    {
        AddDefault(descriptors.GetDescriptor(index | kInternalParamBit), preset);
    }
    preset.UpdateVariation();

    const fs::path productFolder = output / kProduct;
    const std::string presetPath = GetPresetFilePath(preset.mId, productFolder.string());
    if (!WritePresetFile(presetPath, preset))
    {
        std::cerr << "corvana-factorycontent: cannot write " << presetPath << "\n";
        return 1;
    }
    for (const auto& entry : Vantrel::FactoryContent::FactoryBank())
    {
        if (!Vantrel::FactoryContent::WriteTablePreset(entry, preset, kProduct, {}, productFolder.string()))
        {
            std::cerr << "corvana-factorycontent: the factory bank's preset " << entry.mName << " failed\n";
            return 1;
        }
    }
    const std::string featured = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<rootnode version=\"1\">\n"
                                             "\t<item path=\"/") +
                                 kProduct + "/Factory/Factory/Init\"/>\n</rootnode>\n";
    try
    {
        WriteFileAtomically((productFolder / "presets.featured.xml").string(), featured);
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvana-factorycontent: " << error.what() << "\n";
        return 1;
    }
    std::cout << "corvana-factorycontent: " << preset.mParamValues.size() << " values, "
              << preset.mStringParams.size() << " texts into " << presetPath << ", "
              << Vantrel::FactoryContent::FactoryBank().size() << " factory pack presets\n";
    CLog::GetInstance()->SetOutput(nullptr);
    return 0;
}
