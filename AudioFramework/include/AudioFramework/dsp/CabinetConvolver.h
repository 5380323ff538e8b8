#pragma once

#include "platform/convolution/ConvolutionEngine.h"
#include "platform/convolution/ImpulseBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <semaphore.h>

namespace Vantrel::dsp
{

// Writes dstLen samples of src resampled from srcRate to dstRate: zero-padded
// after the source's end, every sample scaled by srcRate / dstRate. Equal
// lengths and rates copy. scratch and blockLen are not needed. Allocates.
void ResampleImpulse(const float* src, int32_t srcLen, float* dst, int32_t dstLen, double* scratch,
                     double srcRate, double dstRate, int32_t blockLen);

// What an impulse set is built from.
struct CabinetRequest
{
    float rate = 44100.0f;
    float duration = 1.0f;
    float roomSize = 1.0f;
    float decay = 1.0f;
    int32_t active = 2;
    bool offline = false; // the active impulse also partitioned for rendering offline
};

// Both impulse slots prepared for one rate, with the partition spectra of the
// active one: everything a rate change needs, built off the audio thread.
// Once a convolver has rendered offline, the active impulse is partitioned
// twice: for real time and for rendering offline (partition sizes chosen for
// the least work per sample). The engine holds the one its mode uses; that
// field is empty meanwhile.
struct CabinetImpulses
{
    CabinetRequest request;
    Platform::ImpulseBuffer slot[2];
    Platform::ConvolutionCorePtr core;
    Platform::ConvolutionCorePtr offlineCore; // null: core serves both modes
    bool complete = false;                    // every slot reached its length
    CabinetImpulses* nextRetired = nullptr;
};

// Two impulse-response slots prepared for the sample rate and a zero-latency
// convolution engine. Slot 0 holds the built-in spring response, slot 1 a
// two-channel source that is empty in this library.
//
// Preparing a rate resamples up to several hundred thousand samples and
// partitions them; that never happens on the audio thread. RequestRate (any
// thread, allocation-free) hands the work to a parked preparer thread;
// AdoptPrepared (audio thread) takes the finished set with an atomic exchange
// and returns the replaced one to the preparer to be freed. The set-up
// operations (SetSampleRate, RebuildActiveImpulse, WaitPrepared) may allocate
// and wait, and must not overlap the processing calls.
class CabinetConvolver
{
public:
    static constexpr float kSourceRate = 44100.0f;
    static constexpr float kMaxRate = 1536000.0f;
    // Transform sizes of the engine's head, in real time and offline. Offline,
    // with no worker to share the tail, a smaller head and smaller levels
    // cost less per sample (measured in the guitar chain at 44.1 and 48 kHz)
    // up to impulses of kOfflineLengthLimit samples: beyond that the far
    // level's extra partitions (one per 16384 samples) cost more than the
    // sixteen head partitions saved, and offline keeps the real-time layout.
    // The real-time partitions stay the ones the worker is scheduled for.
    static constexpr int kRealtimeFft = 4096;
    static constexpr int kOfflineFft = 2048;
    static constexpr int kOfflineLengthLimit = 262144;
    // How long the built-in spring response rings, in seconds.
    static double SpringSeconds();
    static int OfflineFft(int impulseLength)
    {
        return impulseLength <= kOfflineLengthLimit ? kOfflineFft : kRealtimeFft;
    }

    CabinetConvolver();
    ~CabinetConvolver();
    CabinetConvolver(const CabinetConvolver&) = delete;
    CabinetConvolver& operator=(const CabinetConvolver&) = delete;

    // Prepares both slots for the rate and loads the active one, on the calling
    // set-up thread. True when every slot could be sized.
    bool SetSampleRate(float rate);
    // Rebuilds only the active slot with the current factors and loads it; on a
    // failed sizing the engine keeps the impulse it had. Set-up thread.
    bool RebuildActiveImpulse();

    // Convolves n samples in place, the convolved part aligned to the block's
    // end; samples without convolved output are scaled by dry.
    void ProcessBlock(float* buffer, int32_t n, float dry, float wet);
    void ProcessStereo(float* left, float* right, int32_t n, float dry, float wet);

    // The engine's reset: history cleared, tail restarted. Audio thread.
    void ResetEngine() { mEngine.Reset(); }
    // On: real time, the tail on the engine's worker. Off: offline, the tail
    // inline. A change of mode hands the engine the impulse partitioned for
    // the new mode where the set has one, which restarts the engine's history.
    // Audio thread, no allocation.
    void SetThreaded(bool threaded);
    bool IsThreaded() const { return mEngine.IsThreaded(); }

    // Posts a preparation for the rate with the current factors and active
    // index; returns at once and allocates nothing. Returns the request's serial.
    uint32_t RequestRate(float rate);
    // Has a thread of the process build, one after the other, the sets that a
    // request at each of these rates (up to kMaxAnticipated) with the current
    // factors would build, and keep them among the process's sets: a later
    // request at one of them copies a set, or waits for the build under way,
    // instead of building its own. Once while convolvers live in the process.
    // Returns at once. Set-up thread.
    static constexpr int kMaxAnticipated = 2;
    void AnticipateRates(const float* rates, int count);
    // Test hooks: sets built ahead, and sets built at all, in this process.
    static int AnticipatedBuildsForTest();
    static int SetsBuiltForTest();
    // Waits until the request with that serial has been prepared. Set-up
    // threads, or the audio thread while rendering offline.
    void WaitPrepared(uint32_t serial);
    // Adopts a prepared set for exactly this rate; false when none is ready.
    // Audio thread, no allocation.
    bool AdoptPrepared(float rate);
    // Rendering offline: every set prepared from now on is also partitioned
    // for it.
    void WantOfflinePartitions() { mOfflineWanted.store(true, std::memory_order_relaxed); }
    // The same, and where the current set has no such partitions, has the
    // preparer partition its active impulse and waits for it (offline may
    // wait), then hands the engine those partitions, which restarts its
    // history. Asked once per set: without memory for them the set goes on
    // as it is. Audio thread, no allocation.
    void UseOfflinePartitions();
    // While muted the engine is bypassed and the output is the input times dry:
    // the state of a rate change whose impulses are not ready yet.
    void SetMuted(bool muted) { mMuted = muted; }
    bool IsMuted() const { return mMuted; }

    float durationFactor = 1.0f;
    float roomSizeFactor = 1.0f;
    float decay = 1.0f;
    int32_t activeIndex = 2;
    float sampleRate = 44100.0f;

    const Platform::ImpulseBuffer& Slot(int k) const { return mCurrent->slot[k]; }
    int EngineLength() const { return mEngine.GetLength(); }
    Platform::ConvolutionEngine& Engine() { return mEngine; }

    // Test hook: the engine convolves with this impulse until another set is
    // adopted or the mode changes. Set-up thread.
    void SetEngineImpulseForTest(const Platform::ImpulseBuffer& impulse);

    // Builds the set a request describes, or copies the one built for the
    // same request while a convolver of this process lives (the same bits).
    // Allocates; null when out of memory.
    static CabinetImpulses* Build(const CabinetRequest& request);
    // Test hook: threads started by preparers in this process.
    static int ThreadStartsForTest();

private:
    static CabinetImpulses* BuildNew(const CabinetRequest& request);
    static bool FillSlot(Platform::ImpulseBuffer& slot, int source, const CabinetRequest& request);
    // The slot partitioned for rendering offline; null where that layout is the
    // real-time one or memory ran out.
    static Platform::ConvolutionCorePtr PrepareOffline(const Platform::ImpulseBuffer& slot);
    void Adopt(CabinetImpulses* prepared);
    // Gives the engine the current set's core for its mode, if it holds the
    // other one.
    void LendCoreForMode();
    void Retire(CabinetImpulses* old);
    void PreparerLoop();
    CabinetRequest CurrentRequest(float rate) const;

    Platform::ConvolutionEngine mEngine;
    CabinetImpulses* mCurrent = nullptr;
    bool mEngineOffline = false;             // the engine holds mCurrent's offline core
    bool mOfflineAsked = false;              // asked for the current set once already
    std::atomic<bool> mOfflineWanted{false}; // sets are also partitioned for offline
    bool mMuted = false;

    std::atomic<float> mRequestRate{44100.0f};
    std::atomic<float> mRequestDuration{1.0f};
    std::atomic<float> mRequestRoomSize{1.0f};
    std::atomic<float> mRequestDecay{1.0f};
    std::atomic<int32_t> mRequestActive{2};
    std::atomic<bool> mRequestOffline{false};
    std::atomic<uint32_t> mRequestSerial{0};

    std::atomic<CabinetImpulses*> mReady{nullptr};
    // Replaced sets waiting for the preparer to free them: a lock-free stack
    // that the audio thread pushes onto and the preparer takes whole.
    std::atomic<CabinetImpulses*> mRetired{nullptr};

    std::mutex mDoneMutex;
    std::condition_variable mDoneCondition;
    uint32_t mDoneSerial = 0;
    // A set whose active impulse the preparer is to partition for offline,
    // and the set it last did so for (guarded by mDoneMutex).
    std::atomic<CabinetImpulses*> mPartitionJob{nullptr};
    CabinetImpulses* mPartitioned = nullptr;

    sem_t mWake;
    std::atomic<bool> mQuit{false};
    std::thread mPreparer;
};

} // namespace Vantrel::dsp
