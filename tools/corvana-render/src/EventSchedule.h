#pragma once

#include "MidiFile.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace Vantrel::Render
{

// The MIDI file's channel events on the render's frame grid, block by block,
// as both render modes feed them: an event at t seconds lands on frame
// pre-roll + round(t x rate); with a length limit the events after it are
// left out. In the block that holds the last event's frame (the limit's, when
// that comes first) every key still held is let go and the pedal is lifted on
// every channel, at that frame.
class EventSchedule
{
public:
    EventSchedule(const SMidiFile& midi, double rate, int64_t preRoll, double maxSeconds);

    int64_t FrameOf(double seconds) const;
    int64_t LastEventFrame() const { return mLastEventFrame; }
    bool Released() const { return mReleased; }

    // How long the block that starts at `start` may be, at most `limit`. With
    // `splitAtControllers` it ends before the next controller, channel
    // pressure or pitch bend (and before the release), so that each of them
    // opens a block: a host that turns them into parameter changes delivers
    // those at the start of the block, one value per block.
    int BlockLength(int64_t start, int limit, bool splitAtControllers) const;

    // Hands every event of the block [start, start + frames) to
    // emit(offset, status, data1, data2) in file order, then the release when
    // it falls into the block.
    template <typename Emit> void Take(int64_t start, int frames, Emit&& emit)
    {
        const int64_t end = start + frames;
        for (; mNext < mEnd; ++mNext)
        {
            const SMidiEvent& e = mMidi.mEvents[mNext];
            const int64_t frame = FrameOf(e.mSeconds);
            if (frame >= end)
            {
                break;
            }
            const int type = e.mStatus & 0xF0;
            const int channel = e.mStatus & 0x0F;
            if (type == 0x90 || type == 0x80)
            {
                mHeld[std::size_t(channel)][e.mData1 & 0x7F] = type == 0x90 && e.mData2 > 0;
            }
            emit(int(frame - start), e.mStatus, e.mData1, e.mData2);
        }
        if (!mReleased && mLastEventFrame < end)
        {
            const int at = int(mLastEventFrame > start ? mLastEventFrame - start : 0);
            for (int channel = 0; channel < 16; ++channel)
            {
                for (int note = 0; note < 128; ++note)
                {
                    if (mHeld[std::size_t(channel)][std::size_t(note)])
                    {
                        emit(at, uint8_t(0x80 | channel), uint8_t(note), uint8_t(64));
                    }
                }
                mHeld[std::size_t(channel)].reset();
            }
            for (int channel = 0; channel < 16; ++channel)
            {
                emit(at, uint8_t(0xB0 | channel), uint8_t(64), uint8_t(0));
            }
            mReleased = true;
        }
    }

private:
    static bool OpensBlock(uint8_t status);

    const SMidiFile& mMidi;
    double mRate;
    int64_t mPreRoll;
    std::size_t mNext = 0;
    std::size_t mEnd = 0; // events from here on lie beyond the length limit
    int64_t mLastEventFrame = 0;
    bool mReleased = false;
    std::array<std::bitset<128>, 16> mHeld{};
};

} // namespace Vantrel::Render
