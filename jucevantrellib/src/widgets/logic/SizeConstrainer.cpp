/*
 * Corrects a proposed size in two stages: the limits first, then the aspect ratio if one is set.
 * The previous bounds serve to tell which dimension should lead, and conversions back to integers
 * go through one bounded helper.
 */
#include "widgets/logic/SizeConstrainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

namespace
{

int32_t Clamp(int32_t value, int32_t minimum, int32_t maximum)
{
    // The minimum wins over a smaller maximum.
    return std::max(std::min(value, maximum), minimum);
}

int32_t Truncate(double value)
{
    // NaN would pass through min and max unpredictably and has no integer value, so it is caught
    // first.
    if (!(value == value))
    {
        return 0;
    }
    constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int32_t>::min());
    return static_cast<int32_t>(std::max(kMin, std::min(kMax, std::trunc(value))));
}

} // namespace

void SizeConstrainer::SetFixedAspectRatio(double ratio)
{
    mRatio = ratio > 0.0 ? ratio : 0.0;
}

void SizeConstrainer::CheckBounds(SBounds& bounds, const SBounds& old) const
{
    bounds.mWidth = Clamp(bounds.mWidth, mMinWidth, mMaxWidth);
    bounds.mHeight = Clamp(bounds.mHeight, mMinHeight, mMaxHeight);
    // Leaves before the divisions below, which need a positive height and ratio.
    if (bounds.mWidth <= 0 || bounds.mHeight <= 0 || !(mRatio > 0.0))
    {
        return;
    }
    const double oldShape =
        old.mHeight >= 1 ? std::abs(static_cast<double>(old.mWidth) / static_cast<double>(old.mHeight)) : 0.0;
    const double newShape =
        std::abs(static_cast<double>(bounds.mWidth) / static_cast<double>(bounds.mHeight));
    // A shape narrower than before lets the height lead, otherwise the width leads. With ratio 2
    // and old size 200 x 100, 200 x 150 becomes 300 x 150, and 300 x 100 becomes 300 x 150.
    if (oldShape > newShape)
    {
        bounds.mWidth = Truncate(bounds.mHeight * mRatio);
        if (bounds.mWidth < mMinWidth || bounds.mWidth > mMaxWidth)
        {
            // The led width hit a limit, so it now leads in turn: a maximum of 250 makes 300 x 150
            // into 250 x 125.
            bounds.mWidth = Clamp(bounds.mWidth, mMinWidth, mMaxWidth);
            bounds.mHeight = Truncate(bounds.mWidth / mRatio + 0.5);
        }
    }
    else
    {
        bounds.mHeight = Truncate(bounds.mWidth / mRatio);
        if (bounds.mHeight < mMinHeight || bounds.mHeight > mMaxHeight)
        {
            bounds.mHeight = Clamp(bounds.mHeight, mMinHeight, mMaxHeight);
            bounds.mWidth = Truncate(mRatio * bounds.mHeight + 0.5);
        }
    }
}

int32_t SizeConstrainer::ScaleLimit(int32_t limit, double scale)
{
    const double scaled = std::trunc(static_cast<double>(static_cast<int64_t>(limit)) * scale);
    // kUnlimited at scale 4 is 4294967292, which ends as the largest int32_t instead of wrapping.
    return Truncate(scaled);
}

} // namespace Vantrel::JuceVantrelLib
