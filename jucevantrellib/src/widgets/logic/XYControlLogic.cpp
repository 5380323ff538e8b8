/*
 * Converts between pointer or pixel positions and the two values of an XY control. The joystick
 * part picks a frame from a strip and turns drags into value-space distances, the pin part places,
 * glides and drags a pin, and the pad part limits a point to a circle. Nothing is stored between
 * calls, so a caller keeps the start place, limits and elapsed time itself. Pixels grow downwards
 * and values upwards, which is why Y is flipped on the way.
 */
#include "widgets/logic/XYControlLogic.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

// Slightly below pi / 4: the strips are drawn for this turn.
constexpr float kDiamondAngle = 0.785379f;
// The two scales are reciprocals; together with the opposite angles they make JoystickInverse undo
// JoystickForward, up to rounding. Change them as a pair.
constexpr float kForwardScale = 1.4142135f;
constexpr float kInverseScale = 0.70710677f;

void Turn(float& x, float& y, float angle, float scale, float centre)
{
    // Both offsets are taken before x is overwritten, since the new y needs the old x.
    const float px = x - centre;
    const float py = y - centre;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    x = centre + scale * (px * c - py * s);
    y = centre + scale * (px * s + py * c);
}

int Cell(int n, float fraction)
{
    // A fraction of 1 would land on cell n, one past the end, so it is clamped to n - 1. n must be
    // at least 1, which JoystickFrameIndex checks first.
    return std::clamp(static_cast<int>(static_cast<float>(n) * fraction), 0, n - 1);
}

} // namespace

void JoystickForward(float& x, float& y)
{
    Turn(x, y, kDiamondAngle, kForwardScale, 0.5f);
}

void JoystickInverse(float& x, float& y)
{
    Turn(x, y, -kDiamondAngle, kInverseScale, 0.5f);
}

int FrameCountFromPath(const std::string& path)
{
    std::string stem = path;
    const size_t dot = stem.find_last_of('.');
    const size_t slash = stem.find_last_of('/');
    // A dot counts as the extension only after the last slash; in "img.v2/joy_49" it belongs to
    // the folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    {
        stem.resize(dot);
    }
    const size_t underscore = stem.find_last_of('_');
    const std::string tail = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    try
    {
        // stoi stops at the first character that is not a digit, and throws when there is no
        // number or it does not fit an int.
        return std::stoi(tail);
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

int JoystickFrameIndex(int frameCount, float x, float y, bool rotated)
{
    // Rounded down: 50 frames still give a grid of 7 by 7.
    const int n = frameCount > 0 ? static_cast<int>(std::sqrt(static_cast<double>(frameCount))) : 0;
    if (n < 1)
    {
        return 1;
    }
    int column = 0;
    int row = 0;
    if (rotated)
    {
        float u = x;
        float v = y;
        JoystickInverse(u, v);
        column = Cell(n, u);
        row = Cell(n, v);
    }
    else
    {
        column = Cell(n, x);
        row = Cell(n, 1.0f - y);
    }
    // With n = 7, (0.5, 1) is column 3 in row 0, so frame 4; (1, 0) is column 6 in row 6, so frame
    // 49.
    return column + n * row + 1;
}

float JoystickSensitivity(bool fine)
{
    return fine ? 4000.0f : 250.0f;
}

SXYDelta JoystickDragDelta(float dx, float dy, bool rotated)
{
    if (!rotated)
    {
        return {dx, -dy};
    }
    // The forward turn around the origin: deltas are vectors, not points.
    float x = dx;
    float y = dy;
    // A drag of (10, 0) becomes about (10, 10), because the scale makes up for the cosine of the
    // turn.
    Turn(x, y, kDiamondAngle, kForwardScale, 0.0f);
    return {x, y};
}

SPinPlace PinPosition(int parentWidth, int parentHeight, int pinWidth, int pinHeight, float x, float y)
{
    const int fw = parentWidth - pinWidth;
    const int fh = parentHeight - pinHeight;
    SPinPlace place;
    if (fw > 0)
    {
        place.mX = static_cast<int>(static_cast<float>(fw) * x);
    }
    if (fh > 0)
    {
        // With 100 px of free height, y = 0.25 puts the top at 75.
        place.mY = fh - static_cast<int>(y * static_cast<float>(fh));
    }
    return place;
}

SPinPlace PinGlideStep(SPinPlace start, SPinPlace target, long long elapsedMs, int glideMs, bool& done)
{
    // A glide time of zero or less arrives at once and avoids the division.
    const float t = glideMs > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(glideMs) : 1.0f;
    done = t >= 1.0f;
    if (done)
    {
        return target;
    }
    const auto mix = [t](int a, int b)
    { return static_cast<int>(static_cast<float>(a) * (1.0f - t) + static_cast<float>(b) * t); };
    return {mix(start.mX, target.mX), mix(start.mY, target.mY)};
}

int PinLimit(int value, int extent)
{
    return value < 0 || value > extent ? -1 : value;
}

bool PinDragValues(int left, int top, const SPinLimits& limits, int parentWidth, int parentHeight,
                   int pinWidth, int pinHeight, float& x, float& y)
{
    const int fw = parentWidth - pinWidth;
    const int fh = parentHeight - pinHeight;
    if (fw <= 0 || fh <= 0)
    {
        return false;
    }
    // The maximums are applied after the minimums, so a maximum wins if the two conflict.
    if (limits.mMinX != -1 && left < limits.mMinX)
    {
        left = limits.mMinX;
    }
    if (limits.mMinY != -1 && top < limits.mMinY)
    {
        top = limits.mMinY;
    }
    if (limits.mMaxX != -1 && left >= limits.mMaxX)
    {
        left = limits.mMaxX;
    }
    if (limits.mMaxY != -1 && top >= limits.mMaxY)
    {
        top = limits.mMaxY;
    }
    x = std::clamp(static_cast<float>(left) / static_cast<float>(fw), 0.0f, 1.0f);
    y = 1.0f - std::clamp(static_cast<float>(top) / static_cast<float>(fh), 0.0f, 1.0f);
    return true;
}

SPadPoint RoundPadPoint(float mx, float my, float width, float height)
{
    SPadPoint point;
    if (width <= 0.0f || height <= 0.0f)
    {
        return point;
    }
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const float dx = mx - hw;
    const float dy = my - hh;
    const float d2 = dx * dx + dy * dy;
    if (d2 > hw * hh)
    {
        // k is how far outside the circle the mouse is. On a 100 x 100 pad a mouse at (150, 50)
        // gives k = 2 and is pulled back to (100, 50).
        const float k = std::sqrt(d2 / (hw * hh));
        mx = hw + dx / k;
        my = hh + dy / k;
    }
    point.mX = mx / width;
    point.mY = my / height;
    // On a pad that is not square the circle reaches past the shorter side: 200 x 50 has radius 50
    // but half height 25. The drawn fraction may therefore leave 0 to 1, while the written value
    // may not.
    point.mValueX = std::clamp(point.mX, 0.0f, 1.0f);
    point.mValueY = std::clamp(1.0f - point.mY, 0.0f, 1.0f);
    return point;
}

float RoundPadScale(int height, int referenceHeight)
{
    return referenceHeight > 0 ? static_cast<float>(height) / static_cast<float>(referenceHeight) : 1.0f;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
