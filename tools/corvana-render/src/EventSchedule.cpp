/*
 * Places MIDI events on render frames and decides where a block must stop. The constructor fixes
 * the usable events and the release frame; BlockLength then looks ahead from mNext without moving
 * it, and Take advances it, so a block is measured before it is taken.
 */
#include "EventSchedule.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Render
{

EventSchedule::EventSchedule(const SMidiFile& midi, double rate, int64_t preRoll, double maxSeconds)
    : mMidi(midi), mRate(rate), mPreRoll(preRoll), mEnd(midi.mEvents.size())
{
    double length = midi.mLengthSeconds;
    if (maxSeconds > 0.0)
    {
        length = std::min(length, maxSeconds);
        const auto beyond = std::find_if(midi.mEvents.begin(), midi.mEvents.end(),
                                         [length](const SMidiEvent& e) { return e.mSeconds > length; });
        mEnd = std::size_t(beyond - midi.mEvents.begin());
    }
    mLastEventFrame = FrameOf(length);
}

int64_t EventSchedule::FrameOf(double seconds) const
{
    return mPreRoll + int64_t(std::llround(seconds * mRate));
}

bool EventSchedule::OpensBlock(uint8_t status)
{
    const int type = status & 0xF0;
    return type == 0xB0 || type == 0xD0 || type == 0xE0;
}

int EventSchedule::BlockLength(int64_t start, int limit, bool splitAtControllers) const
{
    if (!splitAtControllers)
    {
        return limit;
    }
    int64_t end = start + limit;
    if (!mReleased && mLastEventFrame > start)
    {
        end = std::min(end, mLastEventFrame);
    }
    for (std::size_t i = mNext; i < mEnd; ++i)
    {
        const SMidiEvent& e = mMidi.mEvents[i];
        const int64_t frame = FrameOf(e.mSeconds);
        if (frame >= end)
        {
            break;
        }
        // An event on the block's own first frame does not cut it, or the length would be 0. With
        // start 0, limit 512 and a controller at frame 100 the result is 100, and the next block
        // opens with that controller.
        if (frame > start && OpensBlock(e.mStatus))
        {
            end = frame;
            break;
        }
    }
    return int(end - start);
}

} // namespace Vantrel::Render
