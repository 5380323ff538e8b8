#pragma once

#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::SoundFile
{

// What one read of a waveform display's sample file gave.
struct SWaveformLoad
{
    uint64_t mRequest = 0;
    std::string mPath;
    // False when the file was refused or could not be read; mError then says
    // why (it may be empty when libsndfile had no text).
    bool mLoaded = false;
    // A refusal that also forgets the sample path (a negative frame count).
    bool mForgetPath = false;
    std::string mError;
    // One channel: a mono file's only one, a stereo file's second.
    std::vector<float> mSamples;
    // Built beside the samples, for the display's columns.
    SWaveformSummary mSummary;
    // Frames read; 0 when fewer frames arrived than the file announced.
    double mFrames = 0.0;
    double mSampleRate = 0.0;
};

// Reads path for a waveform display through handle: the path check first (a
// FIFO or device would block), at most two channels, nothing sized from the
// header and at most frameCap frames. Never throws. A set abort flag stops
// the read between blocks (no samples).
SWaveformLoad LoadWaveform(SndFileHandle& handle, const std::string& path,
                           int64_t frameCap = SndFileHandle::kDisplayFrameCap,
                           const std::atomic<bool>* abort = nullptr);

// Reads a waveform display's sample files on one background thread, which
// alone uses its sound file, so a slow or large file never stalls the
// message thread. Requests and deliveries belong to the message thread: post
// hands a function to it, and deliver receives only the result of the newest
// request. The destructor drops a pending request and joins the thread.
class WaveformLoadWorker
{
public:
    using Post = std::function<void(std::function<void()>)>;
    using Deliver = std::function<void(SWaveformLoad&&)>;

    // With a null library the process-wide one is used.
    WaveformLoadWorker(Post post, Deliver deliver, SndFileLibrary* library = nullptr,
                       int64_t frameCap = SndFileHandle::kDisplayFrameCap);
    ~WaveformLoadWorker();
    WaveformLoadWorker(const WaveformLoadWorker&) = delete;
    WaveformLoadWorker& operator=(const WaveformLoadWorker&) = delete;

    // Asks for path to be read; an earlier request not started yet is
    // replaced, and the result of any earlier one is dropped.
    uint64_t Request(const std::string& path);
    // Drops the pending request and the result of the running one.
    void Cancel();
    uint64_t GetNewestRequest() const { return mNewest.load(); }
    // Blocks until no request is pending or being read; what was read is
    // posted by then.
    void WaitIdle();

private:
    struct SInbox
    {
        WaveformLoadWorker* mOwner = nullptr;
    };
    struct SPending
    {
        uint64_t mRequest = 0;
        std::string mPath;
    };

    void Run();
    void Receive(SWaveformLoad&& load);

    Post mPost;
    Deliver mDeliver;
    SndFileHandle mHandle;
    int64_t mFrameCap;
    std::atomic<uint64_t> mNewest{0};
    // Owned and locked on the message thread only: a delivery posted before
    // the worker went away finds it expired.
    std::shared_ptr<SInbox> mInbox;
    std::weak_ptr<SInbox> mInboxRef;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<SPending> mPending;
    std::condition_variable mIdle;
    bool mReading = false;
    bool mStop = false;
    // Set when the read in progress is no longer wanted (a newer request, a
    // cancel, the worker going); cleared when the next request is taken.
    std::atomic<bool> mAbort{false};
    std::thread mThread;
};

} // namespace Vantrel::SoundFile
