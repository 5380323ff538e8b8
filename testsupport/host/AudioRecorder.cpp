/*
 * Runs a plug-in block by block on its own thread and keeps the latest output in a two-channel
 * ring that other threads read by frame number. Start launches the loop in Run and Stop joins it;
 * mFrames is advanced only after a block is in the ring, so readers clamp their ranges to it. MIDI
 * goes the other way through a queue with one counter per side, which allows one queueing thread
 * at a time. With a sink the loop runs as fast as the sink takes blocks, and without one it keeps
 * to the clock.
 */
#include "testhost/AudioRecorder.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::TestSupport::Host
{

AudioRecorder::AudioRecorder(juce::AudioPluginInstance& plugin, double rate, int blockSize, double seconds)
    : mPlugin(plugin), mRate(rate), mBlock(blockSize),
      mCapacity(std::max<int64_t>(blockSize, static_cast<int64_t>(std::ceil(rate * seconds))))
{
    for (auto& channel : mRing)
    {
        channel.assign(static_cast<size_t>(mCapacity), 0.0f);
    }
    // One slot more than the whole blocks that fit the ring: 48000 frames in blocks of 512 give 93
    // + 1 = 94 slots.
    mBlockMicros.assign(static_cast<size_t>(mCapacity / blockSize + 1), 0.0f);
    // Run copies channels 0 and 1 even for a mono plug-in, so the buffer has at least two; it also
    // has to hold inputs and outputs, which share it.
    const int channels = std::max({2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()});
    mBuffer.setSize(channels, blockSize);
    mMidi.ensureSize(256);
}

// The thread uses the members, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
AudioRecorder::~AudioRecorder()
{
    Stop();
}

void AudioRecorder::Start(IBlockSink* sink)
{
    // An earlier run must have ended before the sink, the counters and mStart are reset. Queued
    // MIDI is not dropped: it goes into the first block.
    Stop();
    mSink = sink;
    mFrames.store(0);
    mLate.store(0);
    mStart = Clock::now();
    mRunning.store(true);
    mThread = std::thread([this] { Run(); });
}

// Does nothing harmful when no thread was started or it was already joined. The flag is cleared
// before the join, and Run finishes its current block before it sees it. The thread itself must
// not call this, as it would join itself.
void AudioRecorder::Stop()
{
    mRunning.store(false);
    if (mThread.joinable())
    {
        mThread.join();
    }
}

// Follows the clock, not mFrames: half a second after mStart at 48000 Hz is frame 24000. Times
// before mStart give 0.
int64_t AudioRecorder::FrameAt(Clock::time_point time) const
{
    const double seconds = std::chrono::duration<double>(time - mStart).count();
    return std::max<int64_t>(0, static_cast<int64_t>(seconds * mRate));
}

std::vector<double> AudioRecorder::ProcessMicros(int64_t from, int64_t to) const
{
    const int64_t played = Frames();
    const int64_t slots = static_cast<int64_t>(mBlockMicros.size());
    // The oldest slot is the one the next block overwrites, so at most slots - 1 blocks are
    // returned.
    from = std::max<int64_t>({from, 0, played - (slots - 1) * mBlock});
    to = std::min(to, played);
    std::vector<double> out;
    // Rounds up to the first block that starts at or after from: with blocks of 512, from = 600
    // gives block 2, which starts at frame 1024.
    for (int64_t block = (from + mBlock - 1) / mBlock; block * mBlock < to; ++block)
    {
        out.push_back(mBlockMicros[static_cast<size_t>(block % slots)]);
    }
    return out;
}

std::vector<float> AudioRecorder::Channel(int channel, int64_t from, int64_t to) const
{
    const int64_t played = Frames();
    // Older frames have been overwritten, so the result may start later than asked and be shorter
    // than to - from, or empty.
    from = std::max<int64_t>({from, 0, played - mCapacity});
    to = std::min(to, played);
    std::vector<float> out;
    const auto& ring = mRing[channel == 0 ? 0 : 1];
    for (int64_t frame = from; frame < to; ++frame)
    {
        out.push_back(ring[static_cast<size_t>(frame % mCapacity)]);
    }
    return out;
}

bool AudioRecorder::QueueMidi(const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    const uint32_t written = mMidiWritten.load(std::memory_order_relaxed);
    // The counters run on without being reduced to a slot index; their unsigned difference is the
    // fill level. The acquire pairs with the release in Run, so a slot is reused only after its
    // message was copied out.
    if (size <= 0 || size > 3 || written - mMidiRead.load(std::memory_order_acquire) >= kMidiSlots)
    {
        return false;
    }
    SShortMessage& slot = mMidiQueue[written % kMidiSlots];
    std::copy(message.getRawData(), message.getRawData() + size, slot.mBytes.begin());
    slot.mSize = size;
    mMidiWritten.store(written + 1, std::memory_order_release);
    return true;
}

bool AudioRecorder::QueueMidiTogether(const std::vector<juce::MidiMessage>& messages)
{
    uint32_t written = mMidiWritten.load(std::memory_order_relaxed);
    if (written - mMidiRead.load(std::memory_order_acquire) + messages.size() > kMidiSlots)
    {
        return false;
    }
    // All messages are checked before any slot is written, so a refusal leaves the queue as it
    // was.
    for (const juce::MidiMessage& message : messages)
    {
        if (message.getRawDataSize() <= 0 || message.getRawDataSize() > 3)
        {
            return false;
        }
    }
    for (const juce::MidiMessage& message : messages)
    {
        SShortMessage& slot = mMidiQueue[written++ % kMidiSlots];
        std::copy(message.getRawData(), message.getRawData() + message.getRawDataSize(), slot.mBytes.begin());
        slot.mSize = message.getRawDataSize();
    }
    // Published at once: the audio thread takes them all or none.
    mMidiWritten.store(written, std::memory_order_release);
    return true;
}

// Run advances mMidiRead before it calls the plug-in, so 0 means that the messages were taken, not
// that their block is finished.
int AudioRecorder::PendingMidi() const
{
    return static_cast<int>(mMidiWritten.load(std::memory_order_acquire) -
                            mMidiRead.load(std::memory_order_acquire));
}

void AudioRecorder::Run()
{
    const auto blockTime = std::chrono::duration<double>(mBlock / mRate);
    // FrameAt reads mStart from other threads: the pace keeps its own origin.
    auto origin = mStart;
    int64_t block = 0;
    while (mRunning.load(std::memory_order_relaxed))
    {
        // Each due time is counted from the origin rather than from the last wake-up, so sleep
        // errors do not add up. A block of 512 at 48000 Hz takes about 10.7 ms.
        const auto due =
            origin + std::chrono::duration_cast<Clock::duration>(blockTime * static_cast<double>(block));
        if (mSink == nullptr)
        {
            std::this_thread::sleep_until(due);
            if (Clock::now() - due > blockTime)
            {
                mLate.fetch_add(1);
            }
        }
        // The plug-in gets silence as input; without this it would get its own last output back.
        mBuffer.clear();
        mMidi.clear();
        // Read once, so messages that arrive during the copy wait for the next block.
        const uint32_t queued = mMidiWritten.load(std::memory_order_acquire);
        for (uint32_t read = mMidiRead.load(std::memory_order_relaxed); read != queued; ++read)
        {
            const SShortMessage& slot = mMidiQueue[read % kMidiSlots];
            mMidi.addEvent(slot.mBytes.data(), slot.mSize, 0);
        }
        mMidiRead.store(queued, std::memory_order_release);
        if (!mMidi.isEmpty() && mMidiInFlushes.load(std::memory_order_acquire))
        {
            // Delivers the MIDI in a call with no samples, then clears it so that the block below
            // does not deliver it again.
            juce::AudioBuffer<float> none(mBuffer.getArrayOfWritePointers(), mBuffer.getNumChannels(), 0);
            mPlugin.processBlock(none, mMidi);
            mMidi.clear();
        }
        const auto started = Clock::now();
        mPlugin.processBlock(mBuffer, mMidi);
        const int64_t at = mFrames.load(std::memory_order_relaxed);
        mBlockMicros[static_cast<size_t>((at / mBlock) % static_cast<int64_t>(mBlockMicros.size()))] =
            std::chrono::duration<float, std::micro>(Clock::now() - started).count();
        // The capacity need not be a multiple of the block size, so the slot is wrapped for each
        // frame.
        for (int i = 0; i < mBlock; ++i)
        {
            const size_t slot = static_cast<size_t>((at + i) % mCapacity);
            mRing[0][slot] = mBuffer.getSample(0, i);
            mRing[1][slot] = mBuffer.getSample(1, i);
        }
        // The release comes after the samples and the timing are stored, so a reader that sees the
        // new count also sees them.
        mFrames.store(at + mBlock, std::memory_order_release);
        if (mSink != nullptr && !mSink->Write(mBuffer.getReadPointer(0), mBuffer.getReadPointer(1), mBlock))
        {
            mSink = nullptr;
            // Moves the origin so that block + 1 is due now. Without this, a run that rendered
            // 1000 blocks of 10.7 ms in one second would then sleep for over nine seconds.
            origin = Clock::now() -
                     std::chrono::duration_cast<Clock::duration>(blockTime * static_cast<double>(block + 1));
        }
        ++block;
    }
}

} // namespace Vantrel::TestSupport::Host
