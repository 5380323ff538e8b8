#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// One point of a feedback trace: the samples from the previous point (0 for
// the first) and the value there.
struct SFeedbackPoint
{
    float mLength = 0.0f;
    float mValue = 0.0f;
};

// The scrolling history of a feedback tracer: the last capacity samples as
// a run of line segments; samples that continue a segment's slope (within
// 8 % plus 0.001, up to 8 samples) are merged into it.
class FeedbackHistory
{
public:
    explicit FeedbackHistory(uint64_t capacity = 0) : mCapacity(capacity) {}

    void SetCapacity(uint64_t capacity) { mCapacity = capacity; }
    uint64_t GetCapacity() const { return mCapacity; }
    // Appends the samples; true when the trace changed and wants a repaint
    // (a full, unchanging flat trace does not).
    bool Feed(const float* samples, size_t count);
    void Clear();

    uint64_t GetCount() const { return mCount; }
    const std::deque<SFeedbackPoint>& GetPoints() const { return mPoints; }
    float GetFlatValue() const { return mFlatValue; }

private:
    void TrimFront(uint64_t excess);

    uint64_t mCapacity;
    uint64_t mCount = 0;
    std::deque<SFeedbackPoint> mPoints;
    float mFlatValue = -1.0f;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
