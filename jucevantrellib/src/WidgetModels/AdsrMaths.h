#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The ADSR editor's arithmetic, without JUCE: which parameter plays which
// role, how times and levels become pixels, and where a dragged point may go.

// The roles, in binding order (an earlier role wins a title that names two).
enum EAdsrRole : int
{
    kAdsrAttack = 0,
    kAdsrDecay,
    kAdsrSustain,
    kAdsrRelease,
    kAdsrDelay,
    kAdsrAttackCurve,
    kAdsrDecayCurve,
    kAdsrReleaseCurve,
    kAdsrPeak,
    kAdsrInitialPeak,
    kAdsrReleaseLevel,
    kAdsrCurrentPhase,
    kAdsrPhasePosition,
    kAdsrEditedPoint,
    kAdsrRoleCount
};

// The word looked for in a parameter's title for each role.
extern const std::array<const char*, kAdsrRoleCount> kAdsrRoleWords;

enum class EAdsrRoleKind
{
    kTime,
    kLevel,
    kCurve,
    kPhase,
    kPhasePosition,
    kEditedPoint,
};
EAdsrRoleKind AdsrRoleKind(int role);

// A title equal to a role word plays that role; otherwise the first role
// whose word it contains (case-sensitive). -1 when it contains none.
int AdsrRoleOfTitle(const std::string& title);
// For each role, the index of the last title bound to it, -1 when none.
std::array<int, kAdsrRoleCount> BindAdsrRoles(const std::vector<std::string>& titles);

// A time role's length in pixels: its share of the usable width (the width
// without the sustain plateau) over segs segments. v is the normalised value,
// real and realMax the real value and the mapping's real maximum (used with
// linear time). A zero maximum gives 0.
float AdsrTimeLength(float v, float real, float realMax, bool usingRates, bool linearTime, float usableWidth,
                     int segs);
// A level's height above the bottom edge: (H - point height / 2) * v.
float AdsrLevelHeight(float v, int height, int pointHeight);
// The playback phase number; without delay the numbers still count the
// delay segment.
float AdsrPhaseNumber(int discreteIndex, bool hasDelay);

// Where a dragged point's centre goes. centres holds cx of P0..P4, x is the
// asked centre, index 1..4. Linked (Shift) drags stay between the
// neighbours and within one share m on each side.
int AdsrClampDragX(int index, int x, const std::array<int, 5>& centres, int width, float sustainWidth,
                   int segs, bool linked);
// The dragged distance as a fraction of one share, clamped to [0, 1];
// 0 when the share is not positive.
float AdsrShareFraction(float distance, float share);
// The dragged height as a level in [0, 1]; 0 when there is no room.
float AdsrDragLevel(int y, int height, int pointHeight);

// The right edge of P4 as a fraction of the parent's width; 0 when either
// width is not positive.
float AdsrLastPointExtent(int lastPointRight, int width, int parentWidth);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
