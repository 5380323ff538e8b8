// Reads a velocity-curve profile as the browsable velocity editor does:
// whatever the bytes, the reader answers one of its statuses, never throws,
// crashes or hangs; only a read profile has points, and they are finite.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/VelocityProfiles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("profile.vel", data, size);
    const SProfileRead read = ReadVelocityProfile(path);
    CORVANA_FUZZ_CHECK(read.mStatus == EProfileRead::kRead || read.mPoints.empty());
    for (const auto& [x, y] : read.mPoints)
    {
        CORVANA_FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
    }
    return 0;
}
