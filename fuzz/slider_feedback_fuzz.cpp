// The data blocks a slider's feedback display reads from its parameter: any
// bytes, at any offset and block size, as floats or bytes, into a history of
// any capacity. Nothing may crash or read outside the block; the history
// stays within its capacity and its summary's positions within 0..1.
#include "FuzzSupport.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <cstddef>
#include <cstdint>

using namespace Vantrel::JuceVantrelLib::SliderLogic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
    {
        return 0;
    }
    const EFeedbackData type = (data[0] & 1) != 0 ? EFeedbackData::kByte : EFeedbackData::kFloat;
    const size_t capacity = data[1];
    const size_t offset = data[2];
    const size_t blockSize = data[3];
    const size_t window = data[4] & 0x0F;
    const uint8_t* block = data + 5;
    const size_t length = size - 5;

    FeedbackHistory history;
    history.SetCapacity(capacity);
    for (int round = 0; round < 3; ++round)
    {
        history.Append(block, length, offset, blockSize, type);
        CORVANA_FUZZ_CHECK(history.GetSize() <= capacity);
        const SFeedbackSummary summary = history.Summarise(window, (data[0] & 2) != 0);
        if (history.GetSize() > 0)
        {
            CORVANA_FUZZ_CHECK(summary.mMinPos > 0.0f && summary.mMinPos <= 1.0f);
            CORVANA_FUZZ_CHECK(summary.mMaxPos > 0.0f && summary.mMaxPos <= 1.0f);
        }
    }
    float sample = 0.0f;
    LastFeedbackSample(block, length, offset, blockSize, type, sample);
    history.Clear();
    CORVANA_FUZZ_CHECK(history.GetSize() == 0);
    return 0;
}
