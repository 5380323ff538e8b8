// The easing curves against their formulas, written out again here in
// double precision.
#include "DeclarativeUI/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using namespace Vantrel::Easing;

const double kPi = 3.14159265358979323846;
const double k13HalfPi = 13.0 * kPi / 2.0;

double Bounce(double t)
{
    if (t < 4.0 / 11.0)
        return 121.0 * t * t / 16.0;
    if (t < 8.0 / 11.0)
        return 363.0 / 40.0 * t * t - 99.0 / 10.0 * t + 17.0 / 5.0;
    if (t < 9.0 / 10.0)
        return 4356.0 / 361.0 * t * t - 35442.0 / 1805.0 * t + 16061.0 / 1805.0;
    return 54.0 / 5.0 * t * t - 513.0 / 25.0 * t + 268.0 / 25.0;
}

double Back(double f, double divisor)
{
    return f * f * f - f * std::sin(kPi * f) / divisor;
}

TEST(Easing, EveryCurveFollowsItsFormulaAndEndsAtZeroAndOne)
{
    const std::vector<std::pair<const char*, std::function<double(double)>>> curves = {
        {"Linear", [](double t) { return t; }},
        {"InQuad", [](double t) { return t * t; }},
        {"OutQuad", [](double t) { return -(t - 2) * t; }},
        {"InOutQuad", [](double t) { return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1; }},
        {"InCubic", [](double t) { return t * t * t; }},
        {"OutCubic", [](double t) { return std::pow(t - 1, 3) + 1; }},
        {"InOutCubic", [](double t) { return t < 0.5 ? 4 * t * t * t : 0.5 * std::pow(2 * t - 2, 3) + 1; }},
        {"InQuart", [](double t) { return std::pow(t, 4); }},
        {"OutQuart", [](double t) { return std::pow(t - 1, 3) * (1 - t) + 1; }},
        {"InOutQuart", [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : -8 * std::pow(t - 1, 4) + 1; }},
        {"InQuint", [](double t) { return std::pow(t, 5); }},
        {"OutQuint", [](double t) { return std::pow(t - 1, 5) + 1; }},
        {"InOutQuint",
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 0.5 * std::pow(2 * t - 2, 5) + 1; }},
        {"SineEaseIn", [](double t) { return std::sin((t - 1) * kPi / 2) + 1; }},
        {"SineEaseOut", [](double t) { return std::sin(t * kPi / 2); }},
        {"SineEaseInOut", [](double t) { return 0.5 * (1 - std::cos(t * kPi)); }},
        {"CircularEaseIn", [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {"CircularEaseOut", [](double t) { return std::sqrt((2 - t) * t); }},
        {"CircularEaseInOut",
         [](double t)
         {
             return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5 * (std::sqrt(-(2 * t - 3) * (2 * t - 1)) + 1);
         }},
        {"ExponentialEaseIn", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {"ExponentialEaseOut", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
        {"ExponentialEaseInOut",
         [](double t)
         {
             if (t == 0 || t == 1)
                 return t;
             return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, 10 - 20 * t);
         }},
        {"ElasticEaseIn", [](double t) { return std::sin(k13HalfPi * t) * std::pow(2, 10 * (t - 1)); }},
        {"ElasticEaseOut",
         [](double t) { return std::sin(-k13HalfPi * (t + 1)) * std::pow(2, -10 * t) + 1; }},
        {"ElasticEaseInOut",
         [](double t)
         {
             return t < 0.5 ? 0.5 * std::sin(k13HalfPi * 2 * t) * std::pow(2, 10 * (2 * t - 1))
                            : 0.5 * (std::sin(-k13HalfPi * 2 * t) * std::pow(2, -10 * (2 * t - 1)) + 2);
         }},
        {"BackEaseIn", [](double t) { return Back(t, 6); }},
        {"BackEaseOut", [](double t) { return 1 - Back(1 - t, 6); }},
        {"BackEaseInOut",
         [](double t) { return t < 0.5 ? 0.5 * Back(2 * t, 1) : 0.5 * (1 - Back(2 - 2 * t, 1)) + 0.5; }},
        {"BounceEaseIn", [](double t) { return 1 - Bounce(1 - t); }},
        {"BounceEaseOut", [](double t) { return Bounce(t); }},
        {"BounceEaseInOut",
         [](double t) { return t < 0.5 ? 0.5 * (1 - Bounce(1 - 2 * t)) : 0.5 * Bounce(2 * t - 1) + 0.5; }},
    };
    ASSERT_EQ(curves.size(), static_cast<size_t>(kEasingCount));
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const EasingType type = GetEasingType(curves[i].first);
        EXPECT_EQ(type, static_cast<EasingType>(i)) << curves[i].first;
        EXPECT_STREQ(GetEasingName(type), curves[i].first);
        for (const float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        {
            EXPECT_NEAR(Ease(t, type), curves[i].second(t), 1e-5) << curves[i].first << " at " << t;
        }
        EXPECT_NEAR(Ease(0.0f, type), 0.0, 1e-5) << curves[i].first;
        EXPECT_NEAR(Ease(1.0f, type), 1.0, 1e-5) << curves[i].first;
    }
}

TEST(Easing, NamesAreExactAndOutsideValuesAreLinear)
{
    EXPECT_NEAR(Ease(0.5f, ElasticEaseIn), std::sin(13.0 * kPi / 4.0) * std::pow(2.0, -5.0), 1e-6);
    for (const char* name : {"inquad", "", "InQuad ", "Bogus"})
    {
        EXPECT_EQ(GetEasingType(name), Linear) << name;
    }
    EXPECT_FLOAT_EQ(Ease(0.3f, static_cast<EasingType>(31)), 0.3f);
    EXPECT_FLOAT_EQ(Ease(0.3f, static_cast<EasingType>(-2)), 0.3f);
    EXPECT_STREQ(GetEasingName(static_cast<EasingType>(99)), "Linear");
}

} // namespace
