#include "jucevantrellib/WidgetModels/soundfile/WaveformLoader.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace Vantrel::SoundFile
{

SWaveformLoad LoadWaveform(SndFileHandle& handle, const std::string& path, int64_t frameCap,
                           const std::atomic<bool>* abort)
{
    SWaveformLoad load;
    load.mPath = path;
    load.mError = CheckSampleFile(path);
    if (!load.mError.empty())
    {
        return load;
    }
    try
    {
        if (!handle.Open(path, SFM_READ, nullptr))
        {
            const char* text = handle.GetErrorText();
            load.mError = text != nullptr ? text : "";
            return load;
        }
        const SF_INFO& info = handle.GetInfo();
        if (info.channels >= 3)
        {
            // libsndfile has no text here: the file opened fine.
            load.mError = std::to_string(info.channels) + " channels, a display shows one or two";
            return load;
        }
        if (info.frames < 0)
        {
            load.mForgetPath = true;
            return load;
        }
        // One vector for both channels keeps a stereo file's second one.
        const bool complete = handle.ReadAll(load.mSamples, load.mSamples, 0, frameCap, abort);
        if (!complete)
        {
            // The display shows a flat line rather than a part of the file.
            load.mSamples.clear();
            load.mSamples.shrink_to_fit();
        }
        load.mSummary = SummariseWaveform(load.mSamples);
        load.mFrames = static_cast<double>(load.mSamples.size());
        load.mSampleRate = static_cast<double>(info.samplerate);
        load.mLoaded = true;
    }
    catch (const std::length_error& e)
    {
        load.mError = e.what();
    }
    catch (const std::bad_alloc& e)
    {
        load.mError = e.what();
    }
    catch (const std::exception& e)
    {
        // The library could not be built (missing, incomplete).
        load.mError = e.what();
    }
    if (!load.mLoaded)
    {
        load.mSamples.clear();
        load.mSamples.shrink_to_fit();
    }
    return load;
}

WaveformLoadWorker::WaveformLoadWorker(Post post, Deliver deliver, SndFileLibrary* library, int64_t frameCap)
    : mPost(std::move(post)), mDeliver(std::move(deliver)), mHandle(library), mFrameCap(frameCap),
      mInbox(std::make_shared<SInbox>(SInbox{this})), mInboxRef(mInbox)
{
    mThread = std::thread([this] { Run(); });
}

WaveformLoadWorker::~WaveformLoadWorker()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mPending.reset();
        mAbort = true;
    }
    mWake.notify_one();
    mThread.join();
    // mInbox goes with the members: deliveries still queued find it expired.
}

uint64_t WaveformLoadWorker::Request(const std::string& path)
{
    uint64_t request = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        request = mNewest.fetch_add(1) + 1;
        mPending = SPending{request, path};
        mAbort = true;
    }
    mWake.notify_one();
    return request;
}

void WaveformLoadWorker::Cancel()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mNewest.fetch_add(1);
    mPending.reset();
    mAbort = true;
}

void WaveformLoadWorker::WaitIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mStop || (!mPending.has_value() && !mReading); });
}

void WaveformLoadWorker::Run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;)
    {
        mReading = false;
        mIdle.notify_all();
        mWake.wait(lock, [this] { return mStop || mPending.has_value(); });
        if (mStop)
        {
            mIdle.notify_all();
            return;
        }
        SPending pending = std::move(*mPending);
        mPending.reset();
        mAbort = false;
        mReading = true;
        lock.unlock();
        auto load = std::make_shared<SWaveformLoad>(LoadWaveform(mHandle, pending.mPath, mFrameCap, &mAbort));
        load->mRequest = pending.mRequest;
        // A stopped read has nothing to show.
        if (load->mRequest == mNewest.load() && !mAbort.load())
        {
            std::weak_ptr<SInbox> inbox = mInboxRef;
            mPost(
                [inbox, load]
                {
                    if (const std::shared_ptr<SInbox> box = inbox.lock())
                    {
                        box->mOwner->Receive(std::move(*load));
                    }
                });
        }
        lock.lock();
    }
}

void WaveformLoadWorker::Receive(SWaveformLoad&& load)
{
    // A request made after this one was read makes it stale.
    if (load.mRequest == mNewest.load() && mDeliver)
    {
        mDeliver(std::move(load));
    }
}

} // namespace Vantrel::SoundFile
