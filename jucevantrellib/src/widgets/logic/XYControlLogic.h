#pragma once

#include <string>

// The arithmetic of the two-parameter controls, without a GUI: the
// joystick's frame grid, drag deltas and the file-name frame count, the XY
// pin's placement, glide and drag, and the round pad's circle limit.
namespace Vantrel::JuceVantrelLib::Widgets
{

// The joystick's diamond layout: p' = c + s R(a) (p - c) around (0.5, 0.5).
void JoystickForward(float& x, float& y);
void JoystickInverse(float& x, float& y);

// The frame count a strip's file name ends with ("img/joy_49.png" -> 49,
// "joy_49x.png" -> 49); -1 when it names none.
int FrameCountFromPath(const std::string& path);

// The 1-based frame shown for the two values on a square grid of
// int (sqrt (frameCount)) frames a side, row 1 at Y = 1; 1 without a grid.
int JoystickFrameIndex(int frameCount, float x, float y, bool rotated);

// Pixels for the whole range: 4000 in fine mode, else 250.
float JoystickSensitivity(bool fine);

struct SXYDelta
{
    float mX = 0.0f;
    float mY = 0.0f;
};
// A drag's pixel distance in value space: only the layout's linear part (the
// y flip, or the turn and scale of the diamond), so an unmoved mouse moves
// nothing.
SXYDelta JoystickDragDelta(float dx, float dy, bool rotated);

struct SPinPlace
{
    int mX = 0;
    int mY = 0;
};
// The pin's top-left in its parent for X and Y (Y = 1 at the top); 0 on an
// axis with no free room.
SPinPlace PinPosition(int parentWidth, int parentHeight, int pinWidth, int pinHeight, float x, float y);

// One glide step elapsedMs into a glide of glideMs; done once it has arrived.
SPinPlace PinGlideStep(SPinPlace start, SPinPlace target, long long elapsedMs, int glideMs, bool& done);

// A limit for an extent: -1 (none) below 0 or beyond the extent.
int PinLimit(int value, int extent);

struct SPinLimits
{
    int mMinX = -1;
    int mMaxX = -1;
    int mMinY = -1;
    int mMaxY = -1;
};
// The values of a pin dragged to top-left (left, top) within the limits;
// false (nothing to write) when the parent leaves no free room on an axis.
bool PinDragValues(int left, int top, const SPinLimits& limits, int parentWidth, int parentHeight,
                   int pinWidth, int pinHeight, float& x, float& y);

struct SPadPoint
{
    // Fractions of the width and height, y downwards, as drawn.
    float mX = 0.5f;
    float mY = 0.5f;
    // What is written: X and 1 - Y, each clamped to 0 .. 1.
    float mValueX = 0.5f;
    float mValueY = 0.5f;
};
// The round pad's point for a mouse at (mx, my) on a width x height pad: kept
// within the circle of radius sqrt (width / 2 x height / 2) round the centre.
SPadPoint RoundPadPoint(float mx, float my, float width, float height);

// The pad's drawing scale: height over reference height, 1 without one.
float RoundPadScale(int height, int referenceHeight);

} // namespace Vantrel::JuceVantrelLib::Widgets
