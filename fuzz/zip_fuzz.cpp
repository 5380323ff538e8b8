// The ZIP reader of export bundles. An archive that reads is written and read
// again: the same entries with the same bytes.

#include "FuzzSupport.h"

#include "ziptool/ZipFile.h"

#include "basictools/xml_tools/CException.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Vantrel::ZipFile zip;
    try
    {
        zip.ReadFrom(input);
    }
    catch (const Vantrel::CException&)
    {
        return 0;
    }
    Vantrel::ZipFile copy;
    for (const auto& entry : zip.GetData())
    {
        std::istringstream content(entry.second);
        CORVANA_FUZZ_CHECK(copy.AddFile(entry.first, content));
    }
    std::stringstream written;
    copy.WriteTo(written);
    Vantrel::ZipFile again;
    again.ReadFrom(written);
    CORVANA_FUZZ_CHECK(again.GetData() == zip.GetData());
    return 0;
}
