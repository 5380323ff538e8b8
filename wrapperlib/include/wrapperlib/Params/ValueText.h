#pragma once

#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::WrapperLib
{

// How a continuous parameter's value reads as text, for the host and the
// editor alike: the value (on its own curve when the sound follows another
// curve than the parameter's range), times a scale, with a number of
// decimals, a sign and a unit ("90 %", "+3.0 dB", "440 Hz").
struct SValueTextFormat
{
    // False: the parameter's description gives no value text; its text is
    // the bare value with decimals by magnitude.
    bool mGiven = false;
    std::string mUnit;
    double mScale = 1.0;
    // -1: by magnitude (3 below 1, 2 below 10, 1 below 100, 0 above).
    int32_t mDecimals = -1;
    bool mSigned = false;
    // The value's own curve over the parameter's range, when given.
    std::optional<MappingTools::Mapping> mCurve;
};

// The text of a normalised value of a parameter with this mapping.
std::string ValueText(const SValueTextFormat& format, const MappingTools::Mapping& mapping,
                      double normalised);

// The normalised value a text reads as: its first number (signed, with a
// point or a comma before the decimals), whatever surrounds it; false for a
// text without a number.
bool ReadValueText(const SValueTextFormat& format, const MappingTools::Mapping& mapping,
                   std::string_view text, double& normalised);

} // namespace Vantrel::WrapperLib
