// A host's blocks at a rate outside the processors' range, as the mixer cuts
// them into pieces on the inner timeline: any rate, block sizes and event
// offsets (before the block, past its end, out of order). Every event goes
// to exactly one call of its block, at an offset inside that call's frames
// (0 in a call of no frames); the converter writes every host frame, and
// finite samples only.

#include "FuzzSupport.h"

#include "VantrelProcessor/InnerTimeline.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Vantrel::WrapperLib;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// A host event list that the fuzz body fills directly through mEvents. InnerEvents holds a pointer
// to it after Bind, so it has to outlive the pieces that read it.
class Events : public IEventList
{
public:
    std::vector<Event> mEvents;
    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }
    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        // An index outside the list leaves e untouched, so a caller has to look at the result
        // before it uses the event.
        if (index < 0 || index >= getEventCount())
        {
            return kResultFalse;
        }
        e = mEvents[static_cast<size_t>(index)];
        return kResultTrue;
    }
    tresult PLUGIN_API addEvent(Event&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The reference count is constant and release frees nothing: the list is a local of the fuzz
    // body, which alone ends its life.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

struct SReader
{
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    template <typename T> T Take()
    {
        T value{};
        // A value that fits only in part is not read at all. With one byte left, Take<uint16_t>()
        // gives 0 and moves mAt one past mSize, which is why Done() compares with >=.
        if (mAt + sizeof(T) <= mSize)
        {
            std::memcpy(&value, mData + mAt, sizeof(T));
        }
        mAt += sizeof(T);
        return value;
    }
    bool Done() const { return mAt >= mSize; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SReader reader{data, size};
    static const double kRates[] = {352800.0, 384000.0, 1234567.8, 8000.0, 1234.5678, 44.0, 4.9e7, 96000.0};
    // Picks 0 to 7 take a listed rate. The others use four more bytes for a rate from 43 to
    // 50000042, so the block data starts later in the input.
    const uint8_t pick = reader.Take<uint8_t>();
    const double rate =
        pick < 8 ? kRates[pick] : 43.0 + static_cast<double>(reader.Take<uint32_t>() % 50000000u);
    const SInnerRate inner = SInnerRate::For(rate);
    if (!inner.IsSupported() || !inner.IsResampled())
    {
        return 0;
    }
    // The host frames of one piece, chosen so that a piece stays near 4096 frames on the faster
    // side. A factor of 4 below the range gives 1024 host frames. The floor of 1 keeps the piece
    // loop moving when the factor exceeds 4096.
    const int32_t most = inner.mAbove ? 4096 : std::max(1, 4096 / inner.mFactor);
    RateConverter converter;
    // Above the range the division rounds down, hence the extra frame: 4096 host frames at a
    // factor of 3 give 1365, yet they can span 1366 multiples of 3.
    converter.Prepare(inner, inner.mAbove ? 4096 / inner.mFactor + 1 : most * inner.mFactor);
    InnerEvents taken;
    Events events;
    std::vector<float> left;
    std::vector<float> right;
    // The converter is prepared once and not reset between blocks, so each block starts from the
    // state the last one left.
    for (int block = 0; block < 8 && !reader.Done(); ++block)
    {
        const int32 frames = static_cast<int32>(reader.Take<uint16_t>() % 2500u);
        const int count = reader.Take<uint8_t>() % 24;
        events.mEvents.assign(static_cast<size_t>(count), Event{});
        for (Event& event : events.mEvents)
        {
            event.sampleOffset = static_cast<int32>(reader.Take<int16_t>());
        }
        // The block's events are read before this skip, so a block of no frames still uses up its
        // bytes.
        if (frames == 0)
        {
            continue;
        }
        // NaN marks a frame as unwritten: one the converter skips fails the finite check after the
        // last piece.
        left.assign(static_cast<size_t>(frames), NAN);
        right.assign(static_cast<size_t>(frames), NAN);
        std::vector<int> hits(static_cast<size_t>(count), 0);
        // A block is cut only when it is longer than a piece. With a factor of 2 below the range,
        // 2499 frames become pieces of 2048 and 451.
        for (int32 start = 0; start < frames; start += most)
        {
            SInnerWindow window;
            window.mConverter = &converter;
            window.mHostStart = start;
            window.mHostLength = std::min(most, frames - start);
            window.mHostTotal = frames;
            window.mInnerLength = converter.InnerFrames(window.mHostLength);
            // Both calls are made for each piece. If the piece has no inner frames, no offset can
            // pass the first call's check, so that call must list no events.
            for (const bool trailing : {false, true})
            {
                window.mTrailing = trailing;
                taken.Bind(&events, &window);
                for (int32 i = 0; i < taken.getEventCount(); ++i)
                {
                    Event event{};
                    CORVANA_FUZZ_CHECK(taken.getEvent(i, event) == kResultTrue);
                    CORVANA_FUZZ_CHECK(trailing ? event.sampleOffset == 0
                                                : event.sampleOffset >= 0 &&
                                                      event.sampleOffset < window.mInnerLength);
                }
                for (int e = 0; e < count; ++e)
                {
                    // Counted from the original offsets, because the events in taken carry inner
                    // offsets. The sum runs over all pieces and both calls: 0 at the end is a lost
                    // event, 2 a doubled one.
                    hits[static_cast<size_t>(e)] +=
                        window.Takes(events.mEvents[static_cast<size_t>(e)].sampleOffset);
                }
            }
            for (int32_t c = 0; c < RateConverter::kChannels; ++c)
            {
                float* channel = converter.InnerChannel(c);
                for (int32_t i = 0; i < window.mInnerLength; ++i)
                {
                    // A repeating ramp from -0.75 to 0.75 in steps of 0.25. The input is finite,
                    // so a sample that is not finite comes out of the conversion.
                    channel[i] = static_cast<float>((i % 7) - 3) * 0.25f;
                }
            }
            float* outputs[] = {left.data() + start, right.data() + start};
            converter.Convert(window.mInnerLength, outputs, 2, window.mHostLength);
        }
        for (const int hit : hits)
        {
            CORVANA_FUZZ_CHECK(hit == 1);
        }
        for (int32 i = 0; i < frames; ++i)
        {
            CORVANA_FUZZ_CHECK(std::isfinite(left[static_cast<size_t>(i)]));
            CORVANA_FUZZ_CHECK(std::isfinite(right[static_cast<size_t>(i)]));
        }
    }
    return 0;
}
