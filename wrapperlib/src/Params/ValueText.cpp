#include "wrapperlib/Params/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr int32_t kMaxDecimals = 6;
// Longer numbers are no value a parameter takes.
constexpr size_t kMaxNumberLength = 40;

int32_t DecimalsByMagnitude(double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude >= 100.0)
    {
        return 0;
    }
    if (magnitude >= 10.0)
    {
        return 1;
    }
    return magnitude >= 1.0 ? 2 : 3;
}

double ClampedUnit(double normalised)
{
    return std::isfinite(normalised) ? std::clamp(normalised, 0.0, 1.0) : 0.0;
}

} // namespace

std::string ValueText(const SValueTextFormat& format, const MappingTools::Mapping& mapping, double normalised)
{
    const float position = static_cast<float>(ClampedUnit(normalised));
    const MappingTools::Mapping& curve = format.mCurve ? *format.mCurve : mapping;
    double value = static_cast<double>(curve.NormalisedToValue(position)) * format.mScale;
    if (!std::isfinite(value))
    {
        value = 0.0;
    }
    const int32_t decimals =
        format.mDecimals >= 0 ? std::min(format.mDecimals, kMaxDecimals) : DecimalsByMagnitude(value);
    // A value that rounds to zero reads "0", never "-0" nor "+0".
    const double step = std::pow(10.0, -decimals);
    if (std::fabs(value) < step / 2.0)
    {
        value = 0.0;
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                       static_cast<int>(decimals));
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    if (format.mSigned && value > 0.0)
    {
        text.insert(text.begin(), '+');
    }
    if (!format.mUnit.empty())
    {
        text += ' ';
        text += format.mUnit;
    }
    return text;
}

bool ReadValueText(const SValueTextFormat& format, const MappingTools::Mapping& mapping,
                   std::string_view text, double& normalised)
{
    // The first number of the text, its decimals after a point or a comma;
    // what surrounds it (the unit, a word typed before it) is not read.
    const auto digit = [&text](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    size_t start = 0;
    while (start < text.size() && !digit(start) &&
           !((text[start] == '.' || text[start] == ',') && digit(start + 1)))
    {
        ++start;
    }
    if (start == text.size() || format.mScale == 0.0)
    {
        return false;
    }
    std::string number;
    bool point = false;
    for (size_t i = start; i < text.size() && number.size() < kMaxNumberLength; ++i)
    {
        if (digit(i))
        {
            number += text[i];
        }
        else if ((text[i] == '.' || text[i] == ',') && !point)
        {
            point = true;
            number += '.';
        }
        else
        {
            break;
        }
    }
    double value = 0.0;
    const auto read =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (read.ec != std::errc() || !std::isfinite(value))
    {
        return false;
    }
    if (start > 0 && text[start - 1] == '-')
    {
        value = -value;
    }
    const MappingTools::Mapping& curve = format.mCurve ? *format.mCurve : mapping;
    normalised = ClampedUnit(curve.ValueToNormalised(static_cast<float>(value / format.mScale)));
    return true;
}

} // namespace Vantrel::WrapperLib
