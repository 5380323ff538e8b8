/*
 * Convolves audio with a spring impulse response fitted to the current sample rate, length, room
 * size and decay. A CabinetImpulses set holds the fitted slots and their partitioned spectra; it
 * is built on the calling thread by SetSampleRate, or on the preparer thread after RequestRate,
 * and Adopt puts it in use. The engine borrows one core from the current set and hands it back
 * when sets or modes change. Replaced sets go to the preparer thread to be freed. Finished sets
 * are also shared between instances through a process-wide store, from which each convolver takes
 * its own copy.
 */
#include "AudioFramework/dsp/CabinetConvolver.h"

#include "platform/resampler/ImpulseResampler.h"
#include "springimpulse/SpringImpulse.h"

#include "basictools/dsp/ScopedDenormalFlush.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Vantrel::dsp
{

namespace
{

// Process-wide counters, read by the ForTest functions; they order nothing between threads, so
// relaxed access is enough.
std::atomic<int> gPreparerStarts{0};
std::atomic<int> gAnticipatedBuilds{0};
std::atomic<int> gSetsBuilt{0};

// Compares the floats exactly, because a shared set must give the same bits as a fresh build.
bool SameRequest(const CabinetRequest& a, const CabinetRequest& b)
{
    return a.rate == b.rate && a.duration == b.duration && a.roomSize == b.roomSize && a.decay == b.decay &&
           a.active == b.active && a.offline == b.offline;
}

// The sets built in this process, by request, while a convolver lives: an
// instance after the first, at the same rate and settings, copies one
// instead of resampling and partitioning the spring response again, which
// gives the same bits. A set under way is waited for rather than built twice;
// sets of anticipated rates are built ahead on a thread of their own.
class BuiltSets
{
public:
    static constexpr size_t kKept = 4;

    ~BuiltSets()
    {
        // Destroying a thread object that is still joinable would terminate the process.
        if (mAhead.joinable())
            mAhead.join();
    }

    void AddUser()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mUsers;
    }
    // The last user's departure ends the builds ahead and frees the sets.
    void RemoveUser()
    {
        // Declared outside the locked scope so that the sets are freed after the mutex is
        // released.
        std::vector<std::shared_ptr<const CabinetImpulses>> freed;
        std::thread ahead;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (--mUsers != 0)
                return;
            freed.swap(mSets);
            mAnticipated = false;
            // With the count at zero the thread ahead finds no further request and ends after the
            // build it is in.
            mAheadCount = 0;
            // The thread is joined after unlocking: it takes mMutex itself for its next request
            // and in Release, so joining under the lock would deadlock.
            ahead.swap(mAhead);
        }
        // A set it finishes now is not kept: no user is left.
        if (ahead.joinable())
            ahead.join();
    }
    // The kept set for the request; otherwise, after waiting for a build of it
    // under way, null with the build claimed by the caller (Release ends it).
    std::shared_ptr<const CabinetImpulses> FindOrClaim(const CabinetRequest& request)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Both lists are searched again after each wake. The awaited build may have failed and
        // left no set, in which case one waiter claims the request and the others wait for that
        // one.
        for (;;)
        {
            for (const auto& set : mSets)
                if (SameRequest(set->request, request))
                    return set;
            bool underWay = false;
            for (const CabinetRequest& pending : mPending)
                underWay = underWay || SameRequest(pending, request);
            if (!underWay)
                break;
            mPendingDone.wait(lock);
        }
        // If this throws, nothing has been claimed, and callers then must not call Release.
        mPending.push_back(request);
        return nullptr;
    }
    // Ends a claimed build, keeping the set when there is one (and memory for
    // it). Never throws, so that no claim stays behind.
    void Release(const CabinetRequest& request, std::shared_ptr<const CabinetImpulses> set) noexcept
    {
        // Keeps an evicted set alive past the lock, so its memory is freed outside it.
        std::shared_ptr<const CabinetImpulses> dropped;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (size_t k = 0; k < mPending.size(); ++k)
                if (SameRequest(mPending[k], request))
                {
                    mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            if (set && mUsers > 0)
            {
                // The oldest set goes first: with four kept, a fifth pushes out the one at the
                // front.
                if (mSets.size() == kKept)
                {
                    dropped = std::move(mSets.front());
                    mSets.erase(mSets.begin());
                }
                try
                {
                    // When the list cannot grow, the set is simply not kept; the claim is already
                    // gone, so waiters can build their own.
                    mSets.push_back(std::move(set));
                }
                catch (...)
                {
                }
            }
        }
        // Waiters for different requests share this condition, so all are woken and each checks
        // for its own.
        mPendingDone.notify_all();
    }
    // Starts the builds ahead, once while users live.
    template <typename BuildFn> void Anticipate(const CabinetRequest* requests, int count, BuildFn build)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mAnticipated || mUsers == 0 || count <= 0)
            return;
        // Also protects mAhead: assigning to a joinable thread would terminate the process, and
        // RemoveUser clears this flag in the same locked step that moves the thread out.
        mAnticipated = true;
        mAheadCount = std::min(count, static_cast<int>(CabinetConvolver::kMaxAnticipated));
        mAheadNext = 0;
        // Copied because the caller's array may be gone before the thread reads it.
        for (int k = 0; k < mAheadCount; ++k)
            mAheadRequests[k] = requests[k];
        mAhead = std::thread(
            [this, build]
            {
                pthread_setname_np(pthread_self(), "impulse ahead");
                for (;;)
                {
                    CabinetRequest request;
                    {
                        std::lock_guard<std::mutex> lock(mMutex);
                        if (mAheadNext >= mAheadCount)
                            return;
                        request = mAheadRequests[mAheadNext++];
                    }
                    // Runs without the lock, since the build takes it again in FindOrClaim and
                    // Release.
                    build(request);
                }
            });
    }

private:
    // Guards the fields below; the destructor alone touches mAhead without it.
    std::mutex mMutex;
    std::condition_variable mPendingDone;
    int mUsers = 0;
    std::vector<std::shared_ptr<const CabinetImpulses>> mSets;
    // Requests being built now. FindOrClaim adds one only when no equal one is present, so Release
    // has a single entry to remove.
    std::vector<CabinetRequest> mPending;
    bool mAnticipated = false;
    CabinetRequest mAheadRequests[CabinetConvolver::kMaxAnticipated];
    int mAheadCount = 0;
    int mAheadNext = 0;
    std::thread mAhead;
};

BuiltSets& Built()
{
    // Created on first use, which the language makes safe when several threads arrive at once.
    static BuiltSets sets;
    return sets;
}

bool CopySlot(Platform::ImpulseBuffer& to, const Platform::ImpulseBuffer& from)
{
    const float* channels[Platform::ImpulseBuffer::kMaxChannels] = {};
    for (int c = 0; c < from.GetNumChannels(); ++c)
        channels[c] = from.Channel(c);
    to.Set(channels, from.GetLength(), from.GetNumChannels());
    to.samplerate = from.samplerate;
    // A length that differs after Set is taken as a failed allocation.
    return to.GetLength() == from.GetLength();
}

// A set with the source's slots and spectra; null when memory ran out.
CabinetImpulses* CopySet(const CabinetImpulses& source)
{
    auto* set = new (std::nothrow) CabinetImpulses();
    if (!set)
        return nullptr;
    set->request = source.request;
    set->complete = source.complete;
    bool copied = CopySlot(set->slot[0], source.slot[0]) && CopySlot(set->slot[1], source.slot[1]);
    if (copied && source.core)
    {
        set->core = Platform::ConvolutionEngine::Copy(*source.core);
        copied = set->core != nullptr;
    }
    if (copied && source.offlineCore)
    {
        set->offlineCore = Platform::ConvolutionEngine::Copy(*source.offlineCore);
        copied = set->offlineCore != nullptr;
    }
    if (!copied)
    {
        delete set;
        return nullptr;
    }
    return set;
}

void FreeRetired(CabinetImpulses* list)
{
    while (list)
    {
        // Read before the delete, which destroys the link.
        CabinetImpulses* next = list->nextRetired;
        delete list;
        list = next;
    }
}

struct Source
{
    const float* channels[2];
    int length;
    int numChannels;
};

Source SlotSource(int k)
{
    // Slot 0 is the spring response as one channel. Slot 1 has two channels but no samples, so it
    // always comes out with length zero.
    if (k == 0)
        return {{kSpringImpulse, kSpringImpulse}, kSpringImpulseLength, 1};
    return {{nullptr, nullptr}, 0, 2};
}

} // namespace

double CabinetConvolver::SpringSeconds()
{
    return double(kSpringImpulseLength) / kSpringImpulseRate;
}

void ResampleImpulse(const float* src, int32_t srcLen, float* dst, int32_t dstLen, double* scratch,
                     double srcRate, double dstRate, int32_t blockLen)
{
    Platform::ResampleImpulse(src, srcLen, dst, dstLen, scratch, srcRate, dstRate, blockLen);
}

CabinetConvolver::CabinetConvolver()
{
    // Registered before the thread starts, so that Release keeps the sets built for this instance.
    Built().AddUser();
    // An empty set stands in from the start, because Adopt and RebuildActiveImpulse read mCurrent
    // without a null test.
    mCurrent = new CabinetImpulses();
    // Must precede the thread, whose loop waits on this semaphore at once.
    sem_init(&mWake, 0, 0);
    mPreparer = std::thread([this] { PreparerLoop(); });
    gPreparerStarts.fetch_add(1, std::memory_order_relaxed);
}

CabinetConvolver::~CabinetConvolver()
{
    // Set before the post, so that the woken loop sees it. A build under way is finished first,
    // and the join waits for it.
    mQuit.store(true);
    sem_post(&mWake);
    if (mPreparer.joinable())
        mPreparer.join();
    sem_destroy(&mWake);
    // The preparer has ended by now, so nothing can refill the mailbox or the retired list behind
    // these two lines.
    delete mReady.exchange(nullptr);
    FreeRetired(mRetired.exchange(nullptr));
    // The engine's core (one of the current set's) is freed before the set.
    mEngine.Exchange(nullptr);
    delete mCurrent;
    Built().RemoveUser();
}

int CabinetConvolver::ThreadStartsForTest()
{
    return gPreparerStarts.load(std::memory_order_relaxed);
}

int CabinetConvolver::AnticipatedBuildsForTest()
{
    return gAnticipatedBuilds.load(std::memory_order_relaxed);
}

int CabinetConvolver::SetsBuiltForTest()
{
    return gSetsBuilt.load(std::memory_order_relaxed);
}

void CabinetConvolver::AnticipateRates(const float* rates, int count)
{
    CabinetRequest requests[kMaxAnticipated];
    int kept = 0;
    for (int k = 0; k < count && kept < kMaxAnticipated; ++k)
    {
        // Written as a negated test so that NaN is dropped as well.
        if (!(rates[k] > 0.0f && rates[k] <= kMaxRate))
            continue;
        CabinetRequest request = CurrentRequest(rates[k]);
        // As RequestRate asks: the spring slot when none is chosen.
        if (request.active == 2)
            request.active = 0;
        requests[kept++] = request;
    }
    Built().Anticipate(requests, kept,
                       [](const CabinetRequest& request)
                       {
                           try
                           {
                               // A set that is already kept leaves nothing to do; past this point
                               // the claim is ours and Release must follow.
                               if (Built().FindOrClaim(request))
                                   return;
                           }
                           catch (...)
                           {
                               return; // out of memory: the set-up builds it
                           }
                           std::unique_ptr<CabinetImpulses> set(BuildNew(request));
                           gAnticipatedBuilds.fetch_add(1, std::memory_order_relaxed);
                           std::shared_ptr<const CabinetImpulses> kept;
                           try
                           {
                               // Should the shared_ptr fail to allocate, it deletes the set
                               // itself, so releasing it here leaks nothing.
                               if (set && set->complete)
                                   kept.reset(set.release());
                           }
                           catch (...)
                           {
                           }
                           // Reached with null too, since the claim must end even when the build
                           // failed.
                           Built().Release(request, std::move(kept));
                       });
}

bool CabinetConvolver::FillSlot(Platform::ImpulseBuffer& slot, int source, const CabinetRequest& request)
{
    const Source src = SlotSource(source);
    const double rate = request.rate;
    const double ratio = rate / kSourceRate;
    long long target = 0;
    // The negated comparison also catches NaN, and the second test catches infinity.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return false;
    // Above kMaxRate the target stays 0, which leaves an empty slot but still counts as success.
    if (rate <= kMaxRate)
    {
        // Rounds to the nearest sample. A 1000-sample source at twice its rate, with duration 0.5
        // and room size 1.5, gives 1.5 * (0.5 * 2000) + 0.5 = 1500.5, so 1500 samples.
        const double n = static_cast<double>(request.roomSize) *
                             (static_cast<double>(request.duration) * (src.length * ratio)) +
                         0.5;
        // Rejects NaN and negative products, and keeps the conversion to int below in range.
        if (!(n >= 0.0) || n > 0x7fffffff)
            return false;
        target = static_cast<long long>(n);
    }
    const int n = static_cast<int>(target);
    slot.samplerate = rate;
    auto fade = [&](float* channel, int length)
    {
        if (request.decay == 1.0f)
            return;
        // Decay 1 leaves the response alone and smaller values shorten it: at decay 0.5 the sample
        // one second in is scaled by exp(-2.5), about 0.08, and at decay 0 by exp(-5), about
        // 0.007.
        for (int j = 0; j < length; ++j)
            channel[j] *= static_cast<float>(std::exp(j * (1.0 - request.decay) * (-5.0 / rate)));
    };
    if (rate != kSourceRate || n != src.length)
    {
        slot.SetNumChannels(src.numChannels);
        if (slot.SetLength(n) != n)
            return false;
        for (int c = 0; c < slot.GetNumChannels() && n > 0; ++c)
        {
            float* dst = slot.Channel(c);
            if (!src.channels[c])
                continue;
            if (c > 0 && src.channels[c] == src.channels[0])
                std::memcpy(dst, slot.Channel(0), sizeof(float) * static_cast<size_t>(n));
            else
                ResampleImpulse(src.channels[c], src.length, dst, n, nullptr, kSourceRate,
                                static_cast<double>(request.roomSize) * rate, 64);
            fade(dst, n);
        }
        return true;
    }
    // Rate and length already match, so the samples are copied without resampling and only faded.
    if (request.decay != 1.0f)
    {
        slot.SetNumChannels(src.numChannels);
        if (slot.SetLength(src.length) != src.length)
            return false;
        for (int c = 0; c < slot.GetNumChannels(); ++c)
        {
            if (src.channels[c])
                std::memcpy(slot.Channel(c), src.channels[c],
                            sizeof(float) * static_cast<size_t>(src.length));
            fade(slot.Channel(c), src.length);
        }
        return true;
    }
    slot.Set(src.channels, src.length, src.numChannels);
    return slot.GetLength() == src.length;
}

Platform::ConvolutionCorePtr CabinetConvolver::PrepareOffline(const Platform::ImpulseBuffer& slot)
{
    // Null means that the offline size equals the realtime one; the realtime core then serves both
    // modes.
    const int fft = OfflineFft(slot.GetLength());
    if (fft == kRealtimeFft)
        return nullptr;
    return Platform::ConvolutionEngine::Prepare(&slot, fft);
}

// Returns a set owned by the caller, or null. It copies a shared set when one exists, and
// otherwise builds one and leaves a copy for others.
CabinetImpulses* CabinetConvolver::Build(const CabinetRequest& request)
{
    std::shared_ptr<const CabinetImpulses> built;
    bool claimed = false;
    try
    {
        // May throw for lack of memory. Then neither flag is set, and the build goes ahead
        // unshared and without a claim to release.
        built = Built().FindOrClaim(request);
        claimed = !built;
    }
    catch (...)
    {
    }
    if (built)
    {
        if (CabinetImpulses* copy = CopySet(*built))
            return copy;
    }
    // Also taken when a shared set was found but could not be copied.
    if (!claimed)
        return BuildNew(request);
    CabinetImpulses* set = BuildNew(request);
    // Kept only whole: a set short of memory is built again next time.
    std::shared_ptr<const CabinetImpulses> kept;
    try
    {
        // The store gets a copy rather than the set itself, because the caller will move cores out
        // of its own.
        if (set && set->complete)
            if (CabinetImpulses* copy = CopySet(*set))
                kept.reset(copy);
    }
    catch (...)
    {
    }
    Built().Release(request, std::move(kept));
    return set;
}

// Null only when the set itself cannot be allocated; later failures return a set with complete
// false, which callers must check.
CabinetImpulses* CabinetConvolver::BuildNew(const CabinetRequest& request)
{
    // The same bits whichever thread builds, whatever its floating-point mode.
    ScopedDenormalsAllowed ieeeMode;
    gSetsBuilt.fetch_add(1, std::memory_order_relaxed);
    auto* set = new (std::nothrow) CabinetImpulses();
    if (!set)
        return nullptr;
    set->request = request;
    try
    {
        bool complete = true;
        for (int k = 0; k < 2; ++k)
            complete = FillSlot(set->slot[k], k, request) && complete;
        set->complete = complete;
        if (request.active == 0 || request.active == 1)
        {
            set->core = Platform::ConvolutionEngine::Prepare(&set->slot[request.active], kRealtimeFft);
            if (request.offline)
                set->offlineCore = PrepareOffline(set->slot[request.active]);
        }
        else
        {
            // With no slot chosen the set still gets a core, prepared from no impulse.
            set->core = Platform::ConvolutionEngine::Prepare(nullptr, kRealtimeFft);
        }
        if (!set->core)
            set->complete = false;
    }
    catch (...)
    {
        set->complete = false;
    }
    return set;
}

CabinetRequest CabinetConvolver::CurrentRequest(float rate) const
{
    // Reads plain members, so it belongs on the thread that changes the settings; the preparer
    // works from the atomic copies made by RequestRate instead.
    CabinetRequest request;
    request.rate = rate;
    request.duration = durationFactor;
    request.roomSize = roomSizeFactor;
    request.decay = decay;
    request.active = activeIndex;
    request.offline = mOfflineWanted.load(std::memory_order_relaxed);
    return request;
}

bool CabinetConvolver::SetSampleRate(float rate)
{
    sampleRate = rate;
    CabinetImpulses* set = Build(CurrentRequest(rate));
    if (!set)
        return false;
    const bool complete = set->complete;
    // With slot 0 or 1 active a missing core means failure, and the engine goes on with its old
    // one. The new value of sampleRate stays.
    if (!set->core && set->request.active <= 1)
    {
        // The spectra could not be had: keep what the engine had.
        delete set;
        return false;
    }
    // A set that has its core is adopted even when incomplete, so false does not always mean that
    // the old set is still in use.
    Adopt(set);
    return complete;
}

bool CabinetConvolver::RebuildActiveImpulse()
{
    ScopedDenormalsAllowed ieeeMode;
    if (activeIndex < 0 || activeIndex > 1)
        return false;
    CabinetRequest request = CurrentRequest(sampleRate);
    // Builds a separate set because the engine is still using a core of the current one; any
    // failure below leaves that untouched. The shared store is bypassed: the other slot may come
    // from earlier settings and so not match the request.
    auto* set = new (std::nothrow) CabinetImpulses();
    if (!set)
        return false;
    set->request = request;
    // The other slot keeps what it holds.
    const int other = 1 - activeIndex;
    const auto& kept = mCurrent->slot[other];
    std::vector<const float*> keptChannels;
    for (int c = 0; c < kept.GetNumChannels(); ++c)
        keptChannels.push_back(kept.Channel(c));
    set->slot[other].Set(keptChannels.data(), kept.GetLength(), kept.GetNumChannels());
    set->slot[other].samplerate = kept.samplerate;
    if (!FillSlot(set->slot[activeIndex], activeIndex, request))
    {
        delete set;
        return false;
    }
    set->core = Platform::ConvolutionEngine::Prepare(&set->slot[activeIndex], kRealtimeFft);
    if (!set->core)
    {
        delete set;
        return false;
    }
    if (request.offline)
        set->offlineCore = PrepareOffline(set->slot[activeIndex]);
    set->complete = true;
    Adopt(set);
    return true;
}

void CabinetConvolver::Adopt(CabinetImpulses* prepared)
{
    CabinetImpulses* previous = mCurrent;
    mCurrent = prepared;
    // The larger offline partitions are used only while the engine is not threaded and the set has
    // them.
    const bool offline = !mEngine.IsThreaded() && prepared->offlineCore;
    // The engine always returns the core it had on loan, and mEngineOffline still tells which kind
    // that was. It goes back into the matching member of the previous set, to be freed along with
    // it.
    Platform::ConvolutionCorePtr returned =
        mEngine.Exchange(std::move(offline ? prepared->offlineCore : prepared->core));
    (mEngineOffline ? previous->offlineCore : previous->core) = std::move(returned);
    mEngineOffline = offline;
    // The new set has not been partitioned on demand yet, so UseOfflinePartitions may ask again.
    mOfflineAsked = false;
    // The set may come from an earlier request, so the members are brought in line with what it
    // was built for.
    activeIndex = prepared->request.active;
    sampleRate = prepared->request.rate;
    mMuted = false;
    Retire(previous);
}

void CabinetConvolver::SetThreaded(bool threaded)
{
    mEngine.SetThreaded(threaded);
    LendCoreForMode();
}

void CabinetConvolver::LendCoreForMode()
{
    // A core on loan leaves its member null, so mEngineOffline stands in for the offline core
    // while the engine holds it.
    const bool offline = !mEngine.IsThreaded() && (mEngineOffline || mCurrent->offlineCore);
    if (offline == mEngineOffline)
        return;
    Platform::ConvolutionCorePtr& incoming = offline ? mCurrent->offlineCore : mCurrent->core;
    Platform::ConvolutionCorePtr& outgoing = offline ? mCurrent->core : mCurrent->offlineCore;
    // The outgoing member is empty because its core was in the engine. Turning threading off with
    // an offline core at hand puts that core in the engine and the realtime one back into
    // mCurrent->core.
    outgoing = mEngine.Exchange(std::move(incoming));
    mEngineOffline = offline;
}

void CabinetConvolver::Retire(CabinetImpulses* old)
{
    // Lock-free push onto a list that the preparer takes whole in one exchange. No single node is
    // ever popped, so a reused address cannot corrupt it. The release order makes nextRetired
    // visible to the thread that takes the list.
    CabinetImpulses* head = mRetired.load(std::memory_order_relaxed);
    do
        old->nextRetired = head;
    while (!mRetired.compare_exchange_weak(head, old, std::memory_order_release, std::memory_order_relaxed));
    sem_post(&mWake);
}

uint32_t CabinetConvolver::RequestRate(float rate)
{
    mRequestRate.store(rate, std::memory_order_relaxed);
    mRequestDuration.store(durationFactor, std::memory_order_relaxed);
    mRequestRoomSize.store(roomSizeFactor, std::memory_order_relaxed);
    mRequestDecay.store(decay, std::memory_order_relaxed);
    mRequestActive.store(activeIndex == 2 ? 0 : activeIndex, std::memory_order_relaxed);
    mRequestOffline.store(mOfflineWanted.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // Raised last with release order: a preparer that reads this serial with acquire also sees the
    // settings stored above. If requests come quickly, only the latest may be built.
    const uint32_t serial = mRequestSerial.fetch_add(1, std::memory_order_release) + 1;
    sem_post(&mWake);
    return serial;
}

void CabinetConvolver::WaitPrepared(uint32_t serial)
{
    std::unique_lock<std::mutex> lock(mDoneMutex);
    // The signed difference survives wrap-around: done 2 and serial 0xFFFFFFFF give 3, which
    // counts as done. A later serial also satisfies earlier waiters, and so does a build that
    // failed.
    mDoneCondition.wait(lock, [&] { return static_cast<int32_t>(mDoneSerial - serial) >= 0; });
}

bool CabinetConvolver::AdoptPrepared(float rate)
{
    // A cheap test for the usual case of an empty mailbox, before the exchange that writes to it.
    if (!mReady.load(std::memory_order_acquire))
        return false;
    // Taken out of the mailbox before it is looked at: the preparer may
    // replace and free whatever the mailbox holds.
    CabinetImpulses* ready = mReady.exchange(nullptr, std::memory_order_acq_rel);
    if (!ready)
        return false;
    if (ready->request.rate != rate)
    {
        CabinetImpulses* expected = nullptr;
        // A set for another rate goes back only if the mailbox is still empty, so that it never
        // overwrites a newer one.
        if (!mReady.compare_exchange_strong(expected, ready, std::memory_order_acq_rel))
            Retire(ready); // a newer set arrived meanwhile
        return false;
    }
    Adopt(ready);
    return true;
}

void CabinetConvolver::UseOfflinePartitions()
{
    WantOfflinePartitions();
    // Nothing to do when the set was built with offline partitions, was already asked about, or
    // the engine holds no impulse.
    if (mCurrent->request.offline || mOfflineAsked || mEngine.GetLength() == 0)
        return;
    mOfflineAsked = true;
    // The preparer partitions the current set's active impulse while this
    // thread waits, so nothing else touches the set meanwhile.
    CabinetImpulses* set = mCurrent;
    mPartitionJob.store(set, std::memory_order_release);
    sem_post(&mWake);
    {
        std::unique_lock<std::mutex> lock(mDoneMutex);
        mDoneCondition.wait(lock, [&] { return mPartitioned == set; });
        // Cleared so that a later set allocated at the same address is not mistaken for finished.
        mPartitioned = nullptr;
    }
    set->request.offline = true;
    // The preparer only filled the set; the swap into the engine is made here, on the thread that
    // uses the engine.
    LendCoreForMode();
}

void CabinetConvolver::SetEngineImpulseForTest(const Platform::ImpulseBuffer& impulse)
{
    mEngine.SetImpulse(&impulse);
    mOfflineAsked = true; // the current set is not partitioned again
}

void CabinetConvolver::PreparerLoop()
{
    pthread_setname_np(pthread_self(), "impulse prep");
    uint32_t built = 0;
    for (;;)
    {
        // A signal can interrupt the wait without a post, so EINTR waits again.
        while (sem_wait(&mWake) != 0 && errno == EINTR)
        {
        }
        // Done on every wake and before the quit test, so old sets are freed here rather than on
        // the thread that replaced them.
        FreeRetired(mRetired.exchange(nullptr, std::memory_order_acquire));
        if (mQuit.load())
            return;
        if (CabinetImpulses* set = mPartitionJob.exchange(nullptr, std::memory_order_acq_rel))
        {
            {
                // The same bits whichever thread partitions, as in Build.
                ScopedDenormalsAllowed ieeeMode;
                const int active = set->request.active;
                if (active == 0 || active == 1)
                    set->offlineCore = PrepareOffline(set->slot[active]);
            }
            {
                // Set under the mutex so that the waiter cannot miss the notification between its
                // test and its sleep.
                std::lock_guard<std::mutex> lock(mDoneMutex);
                mPartitioned = set;
            }
            mDoneCondition.notify_all();
        }
        const uint32_t serial = mRequestSerial.load(std::memory_order_acquire);
        // Retiring a set and partition jobs post the same semaphore, and one pass may serve
        // several requests, so a wake without a new serial is normal.
        if (serial == built)
            continue;
        CabinetRequest request;
        request.rate = mRequestRate.load(std::memory_order_relaxed);
        request.duration = mRequestDuration.load(std::memory_order_relaxed);
        request.roomSize = mRequestRoomSize.load(std::memory_order_relaxed);
        request.decay = mRequestDecay.load(std::memory_order_relaxed);
        request.active = mRequestActive.load(std::memory_order_relaxed);
        request.offline = mRequestOffline.load(std::memory_order_relaxed);
        CabinetImpulses* set = Build(request);
        built = serial;
        if (set)
            delete mReady.exchange(set, std::memory_order_acq_rel);
        {
            std::lock_guard<std::mutex> lock(mDoneMutex);
            // Written after the mailbox, so that a caller back from WaitPrepared finds the set
            // there. It advances even when the build gave nothing, or the waiter would hang.
            mDoneSerial = serial;
        }
        mDoneCondition.notify_all();
    }
}

void CabinetConvolver::ProcessBlock(float* buffer, int32_t n, float dry, float wet)
{
    if (n <= 0)
        return;
    // While muted the engine is not fed; just the dry gain applies.
    if (mMuted)
    {
        for (int32_t i = 0; i < n; ++i)
            buffer[i] *= dry;
        return;
    }
    const float* in[1] = {buffer};
    mEngine.Add(in, n, 1);
    // The engine may have fewer samples ready than were put in. Its output then goes to the end of
    // the block: with n = 64 and c = 48, samples 0 to 15 are dry only and 16 to 63 are mixed with
    // out[0] to out[47].
    const int c = mEngine.Avail(n);
    for (int32_t i = 0; i < n - c; ++i)
        buffer[i] *= dry;
    const float* out = mEngine.Get()[0];
    for (int j = 0; j < c; ++j)
        buffer[n - c + j] = out[j] * wet + buffer[n - c + j] * dry;
    mEngine.Advance(c);
}

void CabinetConvolver::ProcessStereo(float* left, float* right, int32_t n, float dry, float wet)
{
    if (n <= 0)
        return;
    if (mMuted)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            left[i] *= dry;
            right[i] *= dry;
        }
        return;
    }
    const float* in[2] = {left, right};
    mEngine.Add(in, n, 2);
    // Capped at n so that n - m cannot go negative; any surplus stays in the engine for the next
    // block, as Advance takes off just m.
    const int m = std::min(mEngine.Avail(n), n);
    for (int32_t i = 0; i < n - m; ++i)
    {
        left[i] *= dry;
        right[i] *= dry;
    }
    float* const* out = mEngine.Get();
    for (int j = 0; j < m; ++j)
    {
        // Reads the dry sample in place before overwriting it. The loop above stopped at n - m, so
        // each sample gets the dry gain once.
        left[n - m + j] = out[0][j] * wet + left[n - m + j] * dry;
        right[n - m + j] = out[1][j] * wet + right[n - m + j] * dry;
    }
    if (m > 0)
        mEngine.Advance(m);
}

} // namespace Vantrel::dsp
