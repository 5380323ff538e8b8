// Reads a store mirror's catalogue.json as the local catalogue source does:
// whatever the bytes, the reader never throws, crashes or hangs, every pack
// it keeps has a safe name, a valid product id and paths inside the mirror,
// and a refused file gives no pack.
#include "FuzzSupport.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogue.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string mirror = "/mirror";
    SLocalCatalogue catalogue;
    std::string error;
    const bool read = ParseLocalCatalogue(text, mirror, catalogue, error);
    CORVANA_FUZZ_CHECK(read || (catalogue.mPacks.empty() && !error.empty()));
    CORVANA_FUZZ_CHECK(catalogue.mPacks.size() <= kMaxCataloguePacks);
    for (const SLocalCataloguePack& pack : catalogue.mPacks)
    {
        CORVANA_FUZZ_CHECK(pack.mInfo.productId > 0 && pack.mInfo.productId != kTestPackProductId);
        CORVANA_FUZZ_CHECK(IsInstallablePackName(pack.mInfo.name));
        for (const std::string* path : {&pack.mInfo.iconsFolder, &pack.mArchive})
        {
            CORVANA_FUZZ_CHECK(path->empty() || (path->rfind(mirror + "/", 0) == 0 &&
                                                 path->find("/../") == std::string::npos));
        }
        CORVANA_FUZZ_CHECK(pack.mArchive.empty() || pack.mSha256.size() == 64);
    }
    return 0;
}
