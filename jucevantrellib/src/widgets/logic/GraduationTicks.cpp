/*
 * Places the ticks of a graduation scale. ComputeTicks works out the usable length and direction,
 * puts a tick at the start, walks the multiples of the step through GraduationFraction, and closes
 * with the end tick. Ticks that would crowd their neighbour are left out.
 */
#include "widgets/logic/GraduationTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

constexpr float kMaxSteps = 100000.0f;

bool IsVertical(int style)
{
    return style == kBottomToTop || style == kTopToBottom;
}

bool RunsBackwards(int style)
{
    return style == kBottomToTop || style == kRightToLeft;
}

} // namespace

float GraduationFraction(const MappingTools::Mapping& mapping, float value)
{
    const MappingTools::IPotardMapping* curve = mapping.GetPotardMapping();
    float x = value;
    if (curve == nullptr || !curve->IsOutputNotNormalised())
    {
        const float minimum = mapping.GetMinimum();
        const float maximum = mapping.GetMaximum();
        // A mapping may run downwards, with its minimum above its maximum; std::clamp needs
        // ordered bounds, while the division below works in either direction.
        x = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        x = maximum == minimum ? 0.0f : (x - minimum) / (maximum - minimum);
    }
    if (curve != nullptr)
    {
        x = curve->Unmap(x);
    }
    return std::clamp(x, 0.0f, 1.0f);
}

std::vector<SGraduationTick> ComputeTicks(const MappingTools::Mapping& mapping,
                                          const SGraduationLayout& layout)
{
    std::vector<SGraduationTick> ticks;
    const bool vertical = IsVertical(layout.mStyle);
    float s = 1.0f;
    if (layout.mReferenceHeight != 0 && layout.mReferenceWidth != 0)
    {
        s = vertical ? static_cast<float>(layout.mHeight) / static_cast<float>(layout.mReferenceHeight)
                     : static_cast<float>(layout.mWidth) / static_cast<float>(layout.mReferenceWidth);
        // A component without size would scale the padding away, so it falls back to unscaled.
        if (s == 0.0f)
        {
            s = 1.0f;
        }
    }
    const int length = (vertical ? layout.mHeight : layout.mWidth) -
                       static_cast<int>(2.0f * static_cast<float>(layout.mPadding) * s);
    const bool backwards = RunsBackwards(layout.mStyle);
    // With length 200 before padding, padding 10 and scale 1, 180 pixels remain. A forward scale
    // starts at 10, a backward one at 190 and subtracts, so the middle is 100 for both.
    const int origin = static_cast<int>(static_cast<float>(layout.mPadding) * s) + (backwards ? length : 0);
    const auto place = [&](float value)
    {
        const int offset = static_cast<int>(GraduationFraction(mapping, value) * static_cast<float>(length));
        return backwards ? origin - offset : origin + offset;
    };

    const float vs = mapping.NormalisedToValue(0.0f);
    const float ve = mapping.NormalisedToValue(1.0f);
    ticks.push_back({origin, layout.mFactor * vs});
    const float d = vs <= ve ? layout.mStep : -layout.mStep;
    const float low = std::min(vs, ve);
    const float high = std::max(vs, ve);
    float a = vs;
    // A step of nothing (or not a number) would never leave the range, and
    // one far below the range would take millions of steps to.
    if (std::isfinite(d) && d != 0.0f && std::isfinite(vs) && std::isfinite(ve) &&
        (high - low) / std::fabs(d) <= kMaxSteps && std::fabs(vs / d) <= kMaxSteps)
    {
        // Ticks fall on multiples of the step, not on start plus step. From 3 to 9 by 2 this gives
        // 2, which lies before the start, so the first tick is 4.
        a = static_cast<float>(static_cast<long long>(vs / d)) * d;
        if (GraduationFraction(mapping, a) <= 0.0f)
        {
            a += d;
        }
        while (a > low && a < high)
        {
            const int p = place(a);
            // Measured from the last tick kept, not the last one tried, so skipped steps add up
            // until there is room.
            if (std::abs(p - ticks.back().mPosition) > layout.mMinDistance)
            {
                ticks.push_back({p, layout.mFactor * a});
            }
            a += d;
        }
    }
    else
    {
        a = ve;
    }
    // a may have run past the end; GraduationFraction clamps it back onto the scale.
    const int end = place(a);
    // The end tick wins over a close neighbour; the size test protects the start tick.
    if (ticks.size() >= 2 && std::abs(ticks.back().mPosition - end) < layout.mMinDistance)
    {
        ticks.pop_back();
    }
    ticks.push_back({end, layout.mFactor * ve});
    return ticks;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
