#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

// One feedback stream of a slot: the last 80 ms of samples that the processor
// wrote, audio thread to editor views. The body follows the sample rate; a new
// body is built and published through an atomic pointer, and the old one is
// released on the calling (message) thread once no write into it is running.
class FeedbackStreamRing
{
public:
    struct Body
    {
        explicit Body(uint64_t capacity) : mCapacity(capacity), mBuffer(new float[capacity]()) {}
        std::atomic<uint64_t> mWrite{0};
        alignas(64) std::atomic<uint64_t> mRead{0};
        const uint64_t mCapacity;
        std::unique_ptr<float[]> mBuffer;
    };

    FeedbackStreamRing();
    ~FeedbackStreamRing();
    FeedbackStreamRing(const FeedbackStreamRing&) = delete;
    FeedbackStreamRing& operator=(const FeedbackStreamRing&) = delete;

    void SetSampleRate(float rate);
    float GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
    // Audio thread: copies what fits, drops the rest; answers the count written.
    uint64_t Write(const float* samples, uint64_t count);
    // Editor side: takes the busy flag (1 ms sleeps), reads what is available.
    uint64_t Read(float* out, uint64_t maxCount);
    // As Read, with the sample rate of the body read from.
    uint64_t Read(float* out, uint64_t maxCount, float& sampleRate);
    uint64_t GetCapacity() const;
    uint64_t GetFreeSpace() const;
    bool HasBody() const { return mBody.load(std::memory_order_acquire) != nullptr; }
    // The opaque token that names this ring in the process-wide registry.
    uint64_t GetToken() const { return mToken; }

private:
    void TakeBusy();

    std::atomic<bool> mBusy{false};
    std::atomic<Body*> mBody{nullptr};
    std::atomic<float> mSampleRate{0.0f};
    std::atomic<bool> mWriting{false};
    uint64_t mToken = 0;
};

// A ring named by a token from FeedbackStreamRing::GetToken: null for a token
// that is stale (its ring was destroyed) or was never handed out. Tokens, not
// addresses, travel as parameter values, so a saved or forged value cannot
// become a pointer. Resolve on the thread that also destroys rings (the
// message thread), right before each read.
FeedbackStreamRing* ResolveFeedbackRing(uint64_t token);

// Resolves the token and reads from its ring while the registry is locked,
// so a ring destroyed on another thread (its destructor unregisters under
// the same lock) waits for the read. Answers the count read (0 for a stale,
// forged or null token) and, when a ring was read, its sample rate. Safe on
// any thread but the audio thread.
uint64_t ReadFeedbackRing(uint64_t token, float* out, uint64_t maxCount, float& sampleRate);

} // namespace Vantrel::WrapperLib
