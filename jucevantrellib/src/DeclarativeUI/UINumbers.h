#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Truncates toward zero into Int's range: values beyond it give its ends, NaN
// gives 0, so no conversion of a description's number is undefined.
template <typename Int> Int SaturatingTruncate(double value)
{
    static_assert(std::is_integral_v<Int>, "integer targets only");
    if (std::isnan(value))
    {
        return 0;
    }
    const double truncated = std::trunc(value);
    constexpr Int kMin = std::numeric_limits<Int>::min();
    constexpr Int kMax = std::numeric_limits<Int>::max();
    if (truncated <= static_cast<double>(kMin))
    {
        return kMin;
    }
    // kMax as a double may round up (2^63 for int64): anything at or above it
    // saturates.
    if (truncated >= static_cast<double>(kMax))
    {
        return kMax;
    }
    return static_cast<Int>(truncated);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
