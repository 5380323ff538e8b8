// A file name met below the preset root, as the start's settling of
// interrupted changes reads it: a name it takes for a preset set aside
// stands for one preset file and key, and the name made from them reads
// back as the same.
#include "jucevantrellib/Preset/PresetFileSteps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    const std::string name(reinterpret_cast<const char*>(data), size);
    std::string path;
    std::string key;
    if (!ParsePresetAsidePath(name, path, key))
    {
        return 0;
    }
    if (key.empty() || key.size() > 18 || key.find_first_not_of("0123456789") != std::string::npos)
    {
        std::abort();
    }
    // The name made from them reads back as the same file and key.
    std::string againPath;
    std::string againKey;
    if (!ParsePresetAsidePath(PresetAsidePath(path, key), againPath, againKey) || againPath != path ||
        againKey != key)
    {
        std::abort();
    }
    return 0;
}
