#pragma once

#include <vector>

// The pictures of the effect screens without a GUI: the distortion curve's
// drive and points, and the reverb room's two faces. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The drive of a normalised value: the table of 11 steps, interpolated.
float DistortionDrive(float value);

// y of each pixel column 0 .. width - 1 of the curve for that drive, drawn
// with line thickness t in a screen of that height.
std::vector<float> DistortionCurve(int width, int height, float thickness, float drive);

struct SIntRect
{
    int mX = 0, mY = 0, mW = 0, mH = 0;
    bool operator==(const SIntRect& other) const
    {
        return mX == other.mX && mY == other.mY && mW == other.mW && mH == other.mH;
    }
};

// The room's front and back faces for a size value in a screen.
struct SReverbBox
{
    SIntRect mFront;
    SIntRect mBack;
    int mX0 = 0, mY0 = 0, mW = 0, mH = 0, mDx = 0, mDy = 0;
};

SReverbBox ReverbBox(int width, int height, float size);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
