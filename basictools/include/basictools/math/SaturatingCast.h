#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace Vantrel
{

// A floating-point value from outside (a state, preset, file or message) made
// an integer without undefined behaviour: NaN counts as 0, values beyond
// [low, high] give the nearer end, the rest truncate toward zero as a cast does.
template <typename Int, typename Float>
constexpr Int SaturatingCast(Float value, Int low = std::numeric_limits<Int>::min(),
                             Int high = std::numeric_limits<Int>::max())
{
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    if (value != value)
    {
        value = Float(0);
    }
    // The ends converted to Float may round outward (2^31 for int32_t's
    // maximum); anything strictly inside them truncates into the range.
    if (value <= static_cast<Float>(low))
    {
        return low;
    }
    if (value >= static_cast<Float>(high))
    {
        return high;
    }
    return static_cast<Int>(value);
}

// SaturatingCast of the value rounded half away from zero.
template <typename Int, typename Float>
Int SaturatingRound(Float value, Int low = std::numeric_limits<Int>::min(),
                    Int high = std::numeric_limits<Int>::max())
{
    return SaturatingCast<Int>(std::round(value), low, high);
}

} // namespace Vantrel
