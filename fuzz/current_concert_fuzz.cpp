// Reads the current concert's name from the projects folder's information
// file as the concert panel and list do: whatever the bytes, the reader
// never throws, crashes or hangs, and a damaged file gives no name.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/ConcertMaths.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("project_info.xml", data, size);
    bool damaged = false;
    const std::string name = ReadCurrentConcertName(path, damaged);
    CORVANA_FUZZ_CHECK(!damaged || name.empty());
    CORVANA_FUZZ_CHECK(name.size() <= size);
    return 0;
}
