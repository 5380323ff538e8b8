// The content description reader (the instrument's parameters, processors,
// blocks, lists and constants), as the components load it at set-up. A path
// is read once per process, so every input gets a file name of its own.

#include "FuzzSupport.h"

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/Resources.h"

#include <cstdio>

using namespace Vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = []
    {
        Resources::GetInstance()->SetResourcesFolder(Fuzz::ScratchFolder());
        return true;
    }();
    (void)once;
    static uint64_t counter = 0;
    const std::string path = Fuzz::WriteInput("content" + std::to_string(counter++) + ".xml", data, size);
    {
        WrapperLib::ContentLoader loader(0, {"Generic MIDI Controller"});
        loader.Init(path, "FuzzHost");
    }
    std::remove(path.c_str());
    WrapperLib::InstrumentParamDescArray::DestroyInstance();
    WrapperLib::ProcessorDescriptors::DestroyInstance();
    return 0;
}
