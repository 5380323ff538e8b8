// A user's sample file as the sample widgets read it: the path check, the
// open through libsndfile and the bounded read of every frame for display.
// Whatever the bytes, nothing may crash, hang or hold more than the cap.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace Vantrel::SoundFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("sample", data, size);
    CORVANA_FUZZ_CHECK(CheckSampleFile(path).empty());
    // Small enough that a lying header cannot make a run slow.
    constexpr int64_t kCap = int64_t{1} << 20;
    SndFileHandle handle;
    if (handle.Open(path, SFM_READ, nullptr))
    {
        std::vector<float> left;
        std::vector<float> right;
        try
        {
            handle.ReadAll(left, right, 0, kCap);
        }
        catch (const std::length_error&)
        {
        }
        CORVANA_FUZZ_CHECK(left.size() <= static_cast<size_t>(kCap) &&
                           right.size() <= static_cast<size_t>(kCap));
        std::vector<float> both;
        if (handle.Open(path, SFM_READ, nullptr))
        {
            try
            {
                handle.ReadAll(both, both, 1500, kCap);
            }
            catch (const std::length_error&)
            {
            }
        }
    }
    handle.Close();
    return 0;
}
