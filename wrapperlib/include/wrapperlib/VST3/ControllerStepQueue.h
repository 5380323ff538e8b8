#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

// Host MIDI controller changes made off the message thread, waiting for it,
// every one of them in the order they came (a relative encoder's steps add
// up, so none may be merged or lost while there is room).
//
// A bounded ring of fixed size: any number of threads push without a lock,
// an allocation or a wait; one consuming thread pops. A push finding the ring
// full drops the change and counts it, for the consumer to report.
class ControllerStepQueue
{
public:
    struct SStep
    {
        uint32_t mId = 0;
        float mValue = 0.0f;
    };

    // Room for at least capacity steps (rounded up to a power of two);
    // drops everything waiting and the loss count. Never while another
    // thread pushes or pops.
    void Reset(uint32_t capacity);
    uint32_t GetCapacity() const { return mMask + 1; }

    // Any thread. False when there is no room (then counted as lost) or no
    // ring at all (then not counted).
    bool Push(uint32_t id, float value);
    // The consuming thread: the oldest step, false when none waits.
    bool Pop(SStep& step);
    // The consuming thread: the steps lost since the last call.
    uint64_t TakeLost() { return mLost.exchange(0); }

private:
    struct SCell
    {
        // Which turn of the ring the cell waits for: equal to a producer's
        // position while free, one above it once filled.
        std::atomic<uint64_t> mTurn{0};
        uint32_t mId = 0;
        float mValue = 0.0f;
    };

    std::unique_ptr<SCell[]> mCells;
    uint64_t mMask = 0;
    std::atomic<uint64_t> mPushAt{0};
    uint64_t mPopAt = 0;
    std::atomic<uint64_t> mLost{0};
};

} // namespace Vantrel::WrapperLib
