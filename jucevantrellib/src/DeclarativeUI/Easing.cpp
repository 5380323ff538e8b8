/*
 * Maps a progress t from 0 to 1 onto an eased progress, and converts between curve types and their
 * names. The curves run from 0 to 1, apart from rounding, though the elastic and back ones leave
 * that range on the way. Out curves mostly mirror the In form as 1 - In(1 - t), and InOut curves
 * join two half-size copies at t = 0.5.
 */
#include "DeclarativeUI/Easing.h"

#include <cmath>

namespace Vantrel::Easing
{

namespace
{

// The position in this table is the enum value, as both lookups index by it. A new curve must take
// the same place here and in EasingType.
const char* const kNames[kEasingCount] = {"Linear",
                                          "InQuad",
                                          "OutQuad",
                                          "InOutQuad",
                                          "InCubic",
                                          "OutCubic",
                                          "InOutCubic",
                                          "InQuart",
                                          "OutQuart",
                                          "InOutQuart",
                                          "InQuint",
                                          "OutQuint",
                                          "InOutQuint",
                                          "SineEaseIn",
                                          "SineEaseOut",
                                          "SineEaseInOut",
                                          "CircularEaseIn",
                                          "CircularEaseOut",
                                          "CircularEaseInOut",
                                          "ExponentialEaseIn",
                                          "ExponentialEaseOut",
                                          "ExponentialEaseInOut",
                                          "ElasticEaseIn",
                                          "ElasticEaseOut",
                                          "ElasticEaseInOut",
                                          "BackEaseIn",
                                          "BackEaseOut",
                                          "BackEaseInOut",
                                          "BounceEaseIn",
                                          "BounceEaseOut",
                                          "BounceEaseInOut"};

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 1.57079632679490f;
// 13 * pi / 2: the sine makes three and a quarter turns and ends on 1, which lets the elastic
// curves meet their end values.
constexpr float kThirteenHalfPi = 20.420353f;

// Four parabolas joined at 4/11, 8/11 and 9/10, touching 1 at each join. Between the first two
// joins the curve dips to 0.7 at t = 6/11, which is the first rebound.
float BounceOut(float t)
{
    const double d = t;
    if (d < 4.0 / 11.0)
    {
        return (121.0f * t * t) / 16.0f;
    }
    if (d < 8.0 / 11.0)
    {
        return (363.0f / 40.0f * t * t) - (99.0f / 10.0f * t) + 17.0f / 5.0f;
    }
    if (d < 9.0 / 10.0)
    {
        return (4356.0f / 361.0f * t * t) - (35442.0f / 1805.0f * t) + 16061.0f / 1805.0f;
    }
    return (54.0f / 5.0f * t * t) - (513.0f / 25.0f * t) + 268.0f / 25.0f;
}

// A cubic minus a sine term that pulls it below 0 early on; the sine vanishes at f = 1, so it
// still ends at 1. A smaller divisor pulls harder: at f = 0.5, divisor 1 gives 0.125 - 0.5 =
// -0.375, while 6 gives about 0.04.
float BackIn(float f, float divisor)
{
    return f * f * f - f * std::sin(f * kPi) / divisor;
}

} // namespace

// Expects t within 0 to 1 and doesn't clamp it. Beyond 1, CircularEaseIn takes the root of a
// negative number and returns NaN.
float Ease(float t, EasingType type)
{
    switch (type)
    {
    case InQuad:
        return t * t;
    case OutQuad:
        return -(t * (t - 2.0f));
    case InOutQuad:
        return t < 0.5f ? 2.0f * t * t : (-2.0f * t * t) + (4.0f * t) - 1.0f;
    case InCubic:
        return t * t * t;
    case OutCubic:
    {
        const float f = t - 1.0f;
        return f * f * f + 1.0f;
    }
    case InOutCubic:
    {
        if (t < 0.5f)
        {
            return 4.0f * t * t * t;
        }
        // f runs from -1 to 0 over the second half, so the cube is negative and climbs to 0: t =
        // 0.75 gives f = -0.5 and 0.9375, the mirror of 0.0625 at t = 0.25.
        const float f = 2.0f * t - 2.0f;
        return 0.5f * f * f * f + 1.0f;
    }
    case InQuart:
        return t * t * t * t;
    case OutQuart:
    {
        const float f = t - 1.0f;
        // The flipped last factor makes the product -(1 - t)^4, so an even power still rises
        // towards 1: t = 0.5 gives 0.9375.
        return f * f * f * (1.0f - t) + 1.0f;
    }
    case InOutQuart:
    {
        if (t < 0.5f)
        {
            return 8.0f * t * t * t * t;
        }
        const float f = t - 1.0f;
        return -8.0f * f * f * f * f + 1.0f;
    }
    case InQuint:
        return t * t * t * t * t;
    case OutQuint:
    {
        const float f = t - 1.0f;
        return f * f * f * f * f + 1.0f;
    }
    case InOutQuint:
    {
        if (t < 0.5f)
        {
            return 16.0f * t * t * t * t * t;
        }
        const float f = 2.0f * t - 2.0f;
        return 0.5f * f * f * f * f * f + 1.0f;
    }
    case SineEaseIn:
        return std::sin((t - 1.0f) * kHalfPi) + 1.0f;
    case SineEaseOut:
        return std::sin(t * kHalfPi);
    case SineEaseInOut:
        return 0.5f * (1.0f - std::cos(t * kPi));
    case CircularEaseIn:
        return 1.0f - std::sqrt(1.0f - t * t);
    case CircularEaseOut:
        return std::sqrt((2.0f - t) * t);
    case CircularEaseInOut:
        if (t < 0.5f)
        {
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (t * t)));
        }
        return 0.5f * (std::sqrt(-((2.0f * t) - 3.0f) * ((2.0f * t) - 1.0f)) + 1.0f);
    case ExponentialEaseIn:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the end point is returned
        // exactly; the two curves below do the same.
        return t == 0.0f ? t : std::pow(2.0f, 10.0f * (t - 1.0f));
    case ExponentialEaseOut:
        return t == 1.0f ? t : 1.0f - std::pow(2.0f, -10.0f * t);
    case ExponentialEaseInOut:
        if (t == 0.0f || t == 1.0f)
        {
            return t;
        }
        if (t < 0.5f)
        {
            return 0.5f * std::pow(2.0f, (20.0f * t) - 10.0f);
        }
        return -0.5f * std::pow(2.0f, (-20.0f * t) + 10.0f) + 1.0f;
    case ElasticEaseIn:
        return std::sin(kThirteenHalfPi * t) * std::pow(2.0f, 10.0f * (t - 1.0f));
    case ElasticEaseOut:
        // Shifting by 1 makes the sine -1 at t = 0, which cancels the added 1 and starts the curve
        // at 0.
        return std::sin(-kThirteenHalfPi * (t + 1.0f)) * std::pow(2.0f, -10.0f * t) + 1.0f;
    case ElasticEaseInOut:
        if (t < 0.5f)
        {
            return 0.5f * std::sin(kThirteenHalfPi * (2.0f * t)) *
                   std::pow(2.0f, 10.0f * ((2.0f * t) - 1.0f));
        }
        // The + 2 inside is halved to 1; at t = 0.5 the sine is -1, giving 0.5 * (2 - 1) = 0.5,
        // where the first half ends.
        return 0.5f *
               (std::sin(-kThirteenHalfPi * (2.0f * t)) * std::pow(2.0f, -10.0f * ((2.0f * t) - 1.0f)) +
                2.0f);
    case BackEaseIn:
        return BackIn(t, 6.0f);
    case BackEaseOut:
        return 1.0f - BackIn(1.0f - t, 6.0f);
    case BackEaseInOut:
        if (t < 0.5f)
        {
            return 0.5f * BackIn(2.0f * t, 1.0f);
        }
        // Runs the first half backwards: 2 - 2t falls from 1 to 0, so the curve goes from 0.5 to 1
        // and overshoots before settling.
        return 0.5f * (1.0f - BackIn(2.0f - 2.0f * t, 1.0f)) + 0.5f;
    case BounceEaseIn:
        return 1.0f - BounceOut(1.0f - t);
    case BounceEaseOut:
        return BounceOut(t);
    case BounceEaseInOut:
        if (t < 0.5f)
        {
            return 0.5f * (1.0f - BounceOut(1.0f - t * 2.0f));
        }
        return 0.5f * BounceOut(t * 2.0f - 1.0f) + 0.5f;
    // Covers Linear as well as values outside the enum.
    default:
        return t;
    }
}

// Matches exactly, including case, so "inquad" or a misspelt name gives Linear without an error.
EasingType GetEasingType(const std::string& name)
{
    for (int i = 0; i < kEasingCount; ++i)
    {
        if (name == kNames[i])
        {
            return static_cast<EasingType>(i);
        }
    }
    return Linear;
}

const char* GetEasingName(EasingType type)
{
    // An out-of-range type gets the first name, "Linear", in line with what Ease does for it.
    return type >= 0 && type < kEasingCount ? kNames[type] : kNames[0];
}

} // namespace Vantrel::Easing
