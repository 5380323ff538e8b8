/*
 * Stores recent samples as a chain of straight segments, each point holding the end value of its
 * segment and its length in samples. Feed drops the oldest samples through TrimFront, then extends
 * the last segment or opens a new one, so the lengths keep adding up to the sample count. Its
 * result tells the caller whether the curve may differ from before, with one flat value remembered
 * between calls for that.
 */
#include "jucevantrellib/WidgetModels/FeedbackHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

void FeedbackHistory::Clear()
{
    mPoints.clear();
    mCount = 0;
}

void FeedbackHistory::TrimFront(uint64_t excessCount)
{
    auto excess = static_cast<float>(excessCount);
    while (excess > 0.0f && !mPoints.empty())
    {
        SFeedbackPoint& first = mPoints.front();
        if (excess <= first.mLength)
        {
            first.mLength -= excess;
            return;
        }
        if (mPoints.size() == 1)
        {
            first.mLength = 0.0f;
            return;
        }
        excess -= first.mLength;
        SFeedbackPoint& second = mPoints[1];
        // The cut falls inside the second segment, so the first point moves along that line to the
        // cut. With values 0 and 8, length 8 and excess 2, it becomes 2 and 6 samples remain.
        if (second.mLength > excess)
        {
            first.mValue =
                second.mValue - (second.mValue - first.mValue) * (second.mLength - excess) / second.mLength;
            first.mLength = 0.0f;
            second.mLength -= excess;
            return;
        }
        mPoints.pop_front();
    }
}

bool FeedbackHistory::Feed(const float* samples, size_t n)
{
    if (samples == nullptr || n == 0)
    {
        return false;
    }
    // Only what fits enters: the last capacity samples of a longer block.
    if (n > mCapacity)
    {
        samples += n - mCapacity;
        n = static_cast<size_t>(mCapacity);
        if (n == 0)
        {
            return false;
        }
    }
    mCount += n;
    // Trimming comes before appending, while the lengths still cover just the old samples; n is at
    // most the capacity, so the excess never exceeds them.
    if (mCount > mCapacity)
    {
        const uint64_t excess = mCount - mCapacity;
        mCount = mCapacity;
        TrimFront(excess);
    }
    float d = 0.0f;
    if (mPoints.size() >= 2)
    {
        const SFeedbackPoint& last = mPoints.back();
        const SFeedbackPoint& previous = mPoints[mPoints.size() - 2];
        // A huge slope can't match a new one within 8 percent, so the next sample opens its own
        // segment.
        d = last.mLength != 0.0f ? (last.mValue - previous.mValue) / last.mLength
                                 : std::numeric_limits<float>::max();
    }
    else if (mPoints.size() == 1)
    {
        d = std::numeric_limits<float>::max();
    }
    else
    {
        mPoints.push_back({0.0f, samples[0]});
    }
    float f = mPoints.back().mValue;
    float g = 1.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float s = samples[i];
        const float m = (s - f) / g;
        SFeedbackPoint& last = mPoints.back();
        // d is the segment's slope and m the mean slope from anchor f over g samples. For d = 1,
        // slopes from about 0.919 to 1.081 extend the segment, up to 8 samples.
        if (mPoints.size() > 1 && last.mLength < 8.0f && std::fabs(d - m) <= 0.08f * std::fabs(d) + 0.001f)
        {
            last.mLength += 1.0f;
            last.mValue = s;
            g += 1.0f;
        }
        else
        {
            mPoints.push_back({1.0f, s});
            d = m;
            f = s;
            g = 1.0f;
        }
    }

    // A full, flat history packs into segments of up to 8 samples, so a larger number of points
    // skips the scan.
    if (mCount != mCapacity || mPoints.size() > mCount / 8 + 2)
    {
        mFlatValue = -1.0f;
        return true;
    }
    const float front = mPoints.front().mValue;
    const bool flat =
        std::all_of(mPoints.begin(), mPoints.end(),
                    [front](const SFeedbackPoint& p) { return std::fabs(p.mValue - front) < 0.001f; });
    if (!flat)
    {
        mFlatValue = -1.0f;
        return true;
    }
    const float value = mPoints.back().mValue;
    // -1 marks "not flat", so a curve flat at exactly -1 is reported as changed each time.
    const bool unchanged = value != -1.0f && value == mFlatValue;
    mFlatValue = value;
    return !unchanged;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
