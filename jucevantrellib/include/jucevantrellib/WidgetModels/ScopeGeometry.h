#pragma once

#include <cstdint>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

struct SPoint2
{
    float x = 0.0f;
    float y = 0.0f;
};

// The polylines of the glowing trace of an OpenGL oscilloscope, y upwards
// from the bottom: a faint band along the local minimum and maximum, the
// thick trace's two edges, the near glow's edges and the trace itself.
struct SScopeGeometry
{
    std::vector<SPoint2> mEnvelopeTop;
    std::vector<SPoint2> mEnvelopeBottom;
    std::vector<SPoint2> mEnvelopeCentre;
    std::vector<SPoint2> mLineUpper;
    std::vector<SPoint2> mLineLower;
    std::vector<SPoint2> mGlowUpper;
    std::vector<SPoint2> mGlowLower;
    std::vector<SPoint2> mTrace;
};

// Half the trace's thickness: the stroke width over the display scale, at
// least 1.5 pixels.
float ScopeHalfThickness(float strokeWidth, float displayScale);

// Rebuilds the polylines (their room is kept between calls) from one point
// per column for a component of width x height. Columns without a point
// count as 0.
void BuildScopeGeometry(const std::vector<float>& points, int32_t width, int32_t height, float zoom,
                        float halfThickness, SScopeGeometry& geometry);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
