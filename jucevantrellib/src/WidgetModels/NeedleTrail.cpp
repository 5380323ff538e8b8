/*
 * Keeps the last few needle angles in radians and derives the trail's alpha from how far the
 * needle travelled across them.
 */
#include "WidgetModels/NeedleTrail.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

bool NeedleTrail::Move(float degrees)
{
    if (degrees == mAngle)
    {
        return false;
    }
    mAngle = degrees;
    if (mCount == kMaxEntries)
    {
        // Dropping the oldest entry keeps the order that Swing and SegmentAlpha depend on.
        std::copy(mEntries.begin() + 1, mEntries.end(), mEntries.begin());
        --mCount;
    }
    mEntries[mCount++] = (degrees - 90.0f) * 3.14159265f / 180.0f;
    return true;
}

float NeedleTrail::Swing() const
{
    float sum = 0.0f;
    for (size_t i = 1; i < mCount; ++i)
    {
        sum += std::fabs(mEntries[i] - mEntries[i - 1]);
    }
    return sum;
}

float NeedleTrail::MaxAlpha() const
{
    const float swing = Swing();
    if (mCount < 2 || !(swing > 0.3f))
    {
        return 0.0f;
    }
    // A swing of 1.1 gives 0.9 / 3 * 0.1 = 0.03; the cap is reached at 3.2.
    return std::min(0.1f, (swing - 0.2f) / 3.0f * 0.1f);
}

float NeedleTrail::SegmentAlpha(size_t i) const
{
    return static_cast<float>(i) / 6.0f * MaxAlpha();
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
