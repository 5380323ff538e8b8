// Reads a local preset file as a load and a removal do: whatever the bytes,
// the reader answers one of its codes, never throws, crashes or hangs, and a
// file it accepts gives exactly the values its size announces.
#include "FuzzSupport.h"
#include "jucevantrellib/actions/LocalPresetFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Vantrel::JuceVantrelLib::LocalPresetFiles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("local_preset.xml", data, size);
    LocalPresetFiles::SOpenedFile file;
    const int opened = LocalPresetFiles::Open(path, file);
    CORVANA_FUZZ_CHECK(opened == LocalPresetFiles::kNoError || opened == LocalPresetFiles::kCannotOpen);
    if (opened != LocalPresetFiles::kNoError)
    {
        return 0;
    }
    LocalPresetFiles::IsFactory(file.mRoot);
    size_t count = 0;
    if (LocalPresetFiles::Check(file.mRoot, count) != LocalPresetFiles::kNoError)
    {
        return 0;
    }
    std::vector<LocalPresetFiles::SStoredValue> values;
    if (LocalPresetFiles::ReadValues(file.mRoot, count, values) != LocalPresetFiles::kNoError)
    {
        return 0;
    }
    CORVANA_FUZZ_CHECK(values.size() == count);
    std::vector<uint8_t> bytes;
    for (const auto& value : values)
    {
        LocalPresetFiles::ParseValue(value.mValue);
        LocalPresetFiles::DecodeData(value.mValue, bytes);
        CORVANA_FUZZ_CHECK(bytes.size() <= value.mValue.size());
    }
    return 0;
}
