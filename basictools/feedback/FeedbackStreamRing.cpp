/*
 * Carries samples from one writing thread to readers through a circular buffer, and lets readers
 * name a ring by a token instead of an address. Constructing a ring registers it, but a buffer
 * exists only after SetSampleRate has brought a new rate; until then reads and writes move
 * nothing. The writer takes no lock and raises a flag, which SetSampleRate watches before it frees
 * a replaced buffer. Readers and SetSampleRate exclude each other through the busy flag, and token
 * reads hold the registry mutex as well.
 */
#include "basictools/feedback/FeedbackStreamRing.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <thread>

namespace Vantrel::WrapperLib
{
namespace
{

// Registry of live rings: index + 1 in the low word, generation in the high
// word, so that a reused entry never answers an old token.
class RingRegistry
{
public:
    static constexpr size_t kEntries = 1024;

    // Takes the lowest free entry. The first ring gets token 1; if entry 0 is released once and
    // reused, its next token is 0x100000001. 0 means no entry was free, and neither lookup nor
    // Unregister acts on it.
    uint64_t Register(FeedbackStreamRing* ring)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (size_t i = 0; i < kEntries; ++i)
        {
            if (mRings[i] == nullptr)
            {
                mRings[i] = ring;
                return (static_cast<uint64_t>(mGenerations[i]) << 32) | static_cast<uint64_t>(i + 1);
            }
        }
        CLog::GetInstance()->Log("process", 4, "feedback stream registry full");
        return 0;
    }

    void Unregister(uint64_t token)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const size_t index = static_cast<size_t>(token & 0xFFFFFFFFu);
        if (index != 0 && index <= kEntries)
        {
            // Clearing the pointer frees the entry; raising the generation makes tokens already
            // handed out fail in Find.
            mRings[index - 1] = nullptr;
            ++mGenerations[index - 1];
        }
    }

    FeedbackStreamRing* Resolve(uint64_t token)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return Find(token);
    }

    // The mutex stays held during the copy, so Unregister, and with it the ring's destructor,
    // cannot finish meanwhile. The lock order is registry mutex, then the ring's busy flag.
    uint64_t Read(uint64_t token, float* out, uint64_t maxCount, float& sampleRate)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        FeedbackStreamRing* ring = Find(token);
        return ring != nullptr ? ring->Read(out, maxCount, sampleRate) : 0;
    }

private:
    FeedbackStreamRing* Find(uint64_t token) const
    {
        const uint64_t index = token & 0xFFFFFFFFu;
        if (index == 0 || index > kEntries)
        {
            return nullptr;
        }
        if (mGenerations[index - 1] != static_cast<uint32_t>(token >> 32))
        {
            return nullptr;
        }
        return mRings[index - 1];
    }

    std::mutex mMutex;
    std::array<FeedbackStreamRing*, kEntries> mRings{};
    std::array<uint32_t, kEntries> mGenerations{};
};

RingRegistry& Registry()
{
    // Built during the first ring's constructor, so it outlives rings with static storage.
    static RingRegistry registry;
    return registry;
}

} // namespace

FeedbackStreamRing::FeedbackStreamRing()
{
    mToken = Registry().Register(this);
}

FeedbackStreamRing::~FeedbackStreamRing()
{
    // Must come before the buffer is freed: it waits for a running token read and stops later ones
    // from finding the ring.
    Registry().Unregister(mToken);
    delete mBody.exchange(nullptr);
}

// Not re-entrant: a holder that calls this again waits forever.
void FeedbackStreamRing::TakeBusy()
{
    while (mBusy.exchange(true, std::memory_order_acquire))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FeedbackStreamRing::SetSampleRate(float rate)
{
    // An unchanged rate keeps the buffer and its unread samples; a new rate starts with an empty
    // one.
    if (rate == mSampleRate.load(std::memory_order_relaxed))
    {
        return;
    }
    TakeBusy();
    // Readers see the rate together with the body it belongs to.
    mSampleRate.store(rate, std::memory_order_relaxed);
    // One slot stays empty to tell full from empty: 48000 Hz gives 3841 slots for 3840 samples. A
    // rate of 0 or less gives one slot, which holds nothing but keeps the modulo valid.
    const uint64_t capacity = rate > 0.0f ? static_cast<uint64_t>(rate / 12.5f) + 1 : 1;
    Body* old = mBody.exchange(new Body(capacity), std::memory_order_seq_cst);
    // A write that loaded the old body before the exchange may still run.
    for (int i = 0; i < 1000 && mWriting.load(std::memory_order_seq_cst); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete old;
    mBusy.store(false, std::memory_order_release);
}

uint64_t FeedbackStreamRing::Write(const float* samples, uint64_t count)
{
    // Raised before the body is loaded, while SetSampleRate swaps the body before testing the
    // flag. With sequentially consistent order, either this call sees the new body or
    // SetSampleRate sees the flag.
    mWriting.store(true, std::memory_order_seq_cst);
    Body* body = mBody.load(std::memory_order_seq_cst);
    uint64_t written = 0;
    if (body != nullptr && samples != nullptr)
    {
        const uint64_t capacity = body->mCapacity;
        const uint64_t write = body->mWrite.load(std::memory_order_relaxed);
        const uint64_t read = body->mRead.load(std::memory_order_acquire);
        // With capacity 5, read 1 and write 3, two samples are stored and (1 + 5 - 3 - 1) % 5 = 2
        // more fit.
        const uint64_t free = (read + capacity - write - 1) % capacity;
        written = std::min(free, count);
        for (uint64_t i = 0; i < written; ++i)
        {
            body->mBuffer[(write + i) % capacity] = samples[i];
        }
        // Published after the copy, so a reader that acquires this index also sees the samples.
        body->mWrite.store((write + written) % capacity, std::memory_order_release);
    }
    mWriting.store(false, std::memory_order_release);
    return written;
}

uint64_t FeedbackStreamRing::Read(float* out, uint64_t maxCount)
{
    float rate = 0.0f;
    return Read(out, maxCount, rate);
}

uint64_t FeedbackStreamRing::Read(float* out, uint64_t maxCount, float& sampleRate)
{
    TakeBusy();
    sampleRate = mSampleRate.load(std::memory_order_relaxed);
    Body* body = mBody.load(std::memory_order_acquire);
    uint64_t taken = 0;
    if (body != nullptr && out != nullptr)
    {
        const uint64_t capacity = body->mCapacity;
        const uint64_t read = body->mRead.load(std::memory_order_relaxed);
        const uint64_t write = body->mWrite.load(std::memory_order_acquire);
        // Adding capacity keeps the unsigned difference from wrapping: write 1, read 4, capacity 5
        // gives 2.
        const uint64_t available = (write + capacity - read) % capacity;
        taken = std::min(available, maxCount);
        for (uint64_t i = 0; i < taken; ++i)
        {
            out[i] = body->mBuffer[(read + i) % capacity];
        }
        // Releases the slots to the writer only once they have been copied out.
        body->mRead.store((read + taken) % capacity, std::memory_order_release);
    }
    mBusy.store(false, std::memory_order_release);
    return taken;
}

// One more than the number of samples that fit; 0 before the first body.
uint64_t FeedbackStreamRing::GetCapacity() const
{
    Body* body = mBody.load(std::memory_order_acquire);
    return body ? body->mCapacity : 0;
}

uint64_t FeedbackStreamRing::GetFreeSpace() const
{
    Body* body = mBody.load(std::memory_order_acquire);
    if (body == nullptr)
    {
        return 0;
    }
    const uint64_t capacity = body->mCapacity;
    return (body->mRead.load() + capacity - body->mWrite.load() - 1) % capacity;
}

FeedbackStreamRing* ResolveFeedbackRing(uint64_t token)
{
    return Registry().Resolve(token);
}

// An unresolved token leaves sampleRate unchanged.
uint64_t ReadFeedbackRing(uint64_t token, float* out, uint64_t maxCount, float& sampleRate)
{
    return Registry().Read(token, out, maxCount, sampleRate);
}

} // namespace Vantrel::WrapperLib
