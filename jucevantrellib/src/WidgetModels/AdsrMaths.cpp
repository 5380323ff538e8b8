/*
 * Sorts ADSR parameters into roles by their titles and converts between parameter values and
 * editor pixels. BindAdsrRoles maps roles to title indexes through AdsrRoleOfTitle. AdsrTimeLength
 * and AdsrLevelHeight give the drawn lengths and heights, while AdsrClampDragX, AdsrShareFraction
 * and AdsrDragLevel turn a drag back into a position, a fraction and a level. The functions keep
 * no state; the word table is constant.
 */
#include "WidgetModels/AdsrMaths.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Indexed by EAdsrRole, so the order here must match the enum.
const std::array<const char*, kAdsrRoleCount> kAdsrRoleWords = {
    "attack",
    "decay",
    "sustain",
    "release",
    "delay",
    "att_curve",
    "dec_curve",
    "rel_curve",
    "peak",
    "initialPeak",
    "releaseLevel",
    "feedback_current_phase",
    "feedback_phase_position",
    "edited_point",
};

EAdsrRoleKind AdsrRoleKind(int role)
{
    switch (role)
    {
    case kAdsrAttack:
    case kAdsrDecay:
    case kAdsrRelease:
    case kAdsrDelay:
        return EAdsrRoleKind::kTime;
    case kAdsrAttackCurve:
    case kAdsrDecayCurve:
    case kAdsrReleaseCurve:
        return EAdsrRoleKind::kCurve;
    case kAdsrCurrentPhase:
        return EAdsrRoleKind::kPhase;
    case kAdsrPhasePosition:
        return EAdsrRoleKind::kPhasePosition;
    case kAdsrEditedPoint:
        return EAdsrRoleKind::kEditedPoint;
    // Sustain, peak, initial peak and release level end here, and so does a role outside the enum
    // such as -1.
    default:
        return EAdsrRoleKind::kLevel;
    }
}

int AdsrRoleOfTitle(const std::string& title)
{
    // An exact word first: "releaseLevel" also contains "release".
    for (int r = 0; r < kAdsrRoleCount; ++r)
    {
        if (title == kAdsrRoleWords[static_cast<size_t>(r)])
        {
            return r;
        }
    }
    for (int r = 0; r < kAdsrRoleCount; ++r)
    {
        if (title.find(kAdsrRoleWords[static_cast<size_t>(r)]) != std::string::npos)
        {
            return r;
        }
    }
    return -1;
}

std::array<int, kAdsrRoleCount> BindAdsrRoles(const std::vector<std::string>& titles)
{
    std::array<int, kAdsrRoleCount> bound{};
    bound.fill(-1);
    for (size_t i = 0; i < titles.size(); ++i)
    {
        const int role = AdsrRoleOfTitle(titles[i]);
        if (role >= 0)
        {
            bound[static_cast<size_t>(role)] = static_cast<int>(i);
        }
    }
    return bound;
}

float AdsrTimeLength(float v, float real, float realMax, bool usingRates, bool linearTime, float usableWidth,
                     int segs)
{
    float l = v;
    if (linearTime)
    {
        // Rates run against time, so the length is mirrored: with real 4, realMax 10, usableWidth
        // 300 and 3 segments it is 300 * 6 / 30 = 60 pixels.
        l = usingRates ? realMax - real : real;
    }
    else if (usingRates)
    {
        l = 1.0f - v;
    }
    const float u = linearTime ? realMax : 1.0f;
    const float denominator = static_cast<float>(segs) * u;
    if (!(denominator != 0.0f))
    {
        return 0.0f;
    }
    return usableWidth * l / denominator;
}

float AdsrLevelHeight(float v, int height, int pointHeight)
{
    return (static_cast<float>(height) - static_cast<float>(pointHeight) / 2.0f) * v;
}

float AdsrPhaseNumber(int discreteIndex, bool hasDelay)
{
    return static_cast<float>(discreteIndex != 0 && !hasDelay ? discreteIndex + 1 : discreteIndex);
}

int AdsrClampDragX(int index, int x, const std::array<int, 5>& centres, int width, float sustainWidth,
                   int segs, bool linked)
{
    if (index < 1 || index > 4)
    {
        return x;
    }
    const auto cx = [&](int i) { return centres[static_cast<size_t>(std::clamp(i, 0, 4))]; };
    const int upper = linked && index <= 3 ? cx(index + 1) : width;
    const int x1 = x >= upper ? upper : std::max(x, cx(index - 1));
    if (!linked)
    {
        return x1;
    }
    // m is one segment's share in whole pixels: (400 - 100) / 3 = 100 for a width of 400 and a
    // sustain width of 100. With P2 at 150, a linked P1 then stays within 50 to 100.
    const int m =
        segs > 0 ? static_cast<int>((static_cast<float>(width) - sustainWidth) / static_cast<float>(segs))
                 : 0;
    int low = 0;
    int high = 0;
    switch (index)
    {
    case 1:
        low = cx(2) - m;
        high = m;
        break;
    case 2:
        low = cx(3) - m;
        high = cx(1) + m;
        break;
    case 3:
        low = cx(4) - m;
        high = cx(2) + m;
        break;
    default:
        low = cx(3);
        high = cx(3) + m;
        break;
    }
    // std::clamp needs a lower bound not above the upper one, hence the guard against a negative
    // width.
    low = std::clamp(low, 0, std::max(0, width));
    high = std::clamp(high, 0, std::max(0, width));
    // Tested first, so high wins when the two limits cross.
    return x1 >= high ? high : std::max(x1, low);
}

float AdsrShareFraction(float distance, float share)
{
    // Written as a negation so that a NaN share also gives 0.
    if (!(share > 0.0f))
    {
        return 0.0f;
    }
    const float f = distance / share;
    // std::clamp would pass a NaN through.
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

float AdsrDragLevel(int y, int height, int pointHeight)
{
    const float room = static_cast<float>(height) - static_cast<float>(pointHeight) / 2.0f;
    if (!(room > 0.0f))
    {
        return 0.0f;
    }
    // Reverses AdsrLevelHeight, with y counting down from the top: y 5 with height 100 and point
    // height 10 gives 95 / 95 = 1.
    return std::clamp(static_cast<float>(height - y) / room, 0.0f, 1.0f);
}

float AdsrLastPointExtent(int lastPointRight, int width, int parentWidth)
{
    if (width <= 0 || parentWidth <= 0)
    {
        return 0.0f;
    }
    const float w = static_cast<float>(width);
    return (static_cast<float>(lastPointRight) / w) / (static_cast<float>(parentWidth) / w);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
