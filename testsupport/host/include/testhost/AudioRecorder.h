#pragma once

// The host's audio thread: calls processBlock at the pace of real time (or of
// a playback device that blocks) and records what comes out into a ring of
// preallocated frames, so tests find notes at the times they were played.
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace Vantrel::TestSupport::Host
{

// A playback device. Write blocks until the device takes the block: it then
// sets the pace instead of the clock.
class IBlockSink
{
public:
    virtual ~IBlockSink() = default;
    virtual bool Write(const float* left, const float* right, int frames) = 0;
};

class AudioRecorder
{
public:
    using Clock = std::chrono::steady_clock;

    AudioRecorder(juce::AudioPluginInstance& plugin, double rate, int blockSize, double seconds);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // sink: null for the clock's pace.
    void Start(IBlockSink* sink = nullptr);
    void Stop();

    // Frames processed since Start.
    int64_t Frames() const { return mFrames.load(std::memory_order_acquire); }
    // The frame played at a time (by the clock's pace), clamped at 0.
    int64_t FrameAt(Clock::time_point time) const;
    // Frames [from, to) of one channel that are still in the ring; fewer when
    // the ring has moved on or they are not played yet.
    std::vector<float> Channel(int channel, int64_t from, int64_t to) const;
    double Rate() const { return mRate; }
    // Blocks that started later than their time by more than a block.
    int LateBlocks() const { return mLate.load(); }
    // Microseconds that processBlock took for each block that started in
    // frames [from, to) and is still in the ring.
    std::vector<double> ProcessMicros(int64_t from, int64_t to) const;
    // A short MIDI message (three bytes at most) for the start of the next
    // block, as a host passes its MIDI input; from one thread other than the
    // audio thread. False when the message is longer or the queue is full.
    bool QueueMidi(const juce::MidiMessage& message);
    // Short messages for the start of one and the same block, in this order;
    // false (and none queued) when one is longer or they do not fit.
    bool QueueMidiTogether(const std::vector<juce::MidiMessage>& messages);
    // Queued messages that no block has taken yet.
    int PendingMidi() const;
    // With flushes, queued messages reach the plug-in in a block of no
    // frames (a parameter flush, as a stopped host sends) just before the
    // next block, instead of in that block.
    void SetMidiInFlushes(bool flushes) { mMidiInFlushes.store(flushes, std::memory_order_release); }

private:
    void Run();

    juce::AudioPluginInstance& mPlugin;
    const double mRate;
    const int mBlock;
    const int64_t mCapacity;
    std::vector<float> mRing[2];
    std::vector<float> mBlockMicros; // one a block, a ring beside the frames
    juce::AudioBuffer<float> mBuffer;
    juce::MidiBuffer mMidi;
    // A single-producer, single-consumer ring: the audio thread never waits.
    struct SShortMessage
    {
        std::array<juce::uint8, 3> mBytes{};
        int mSize = 0;
    };
    static constexpr uint32_t kMidiSlots = 64;
    std::array<SShortMessage, kMidiSlots> mMidiQueue{};
    std::atomic<uint32_t> mMidiWritten{0};
    std::atomic<uint32_t> mMidiRead{0};
    IBlockSink* mSink = nullptr;
    Clock::time_point mStart;
    std::atomic<int64_t> mFrames{0};
    std::atomic<int> mLate{0};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mMidiInFlushes{false};
    std::thread mThread;
};

} // namespace Vantrel::TestSupport::Host
