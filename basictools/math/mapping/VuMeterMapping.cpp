#include "basictools/math/mapping/VuMeterMapping.h"

#include <cmath>

namespace Vantrel::MappingTools
{
namespace
{

// The meter's broken line b = slope log10(a) + offset, from 0 dB down, each
// segment valid while a is above its threshold.
struct SSegment
{
    float threshold;
    float slope;
    float offset;
};

constexpr SSegment kSegments[] = {
    {0.1f, 0.5f, 1.0f},    {0.031622775f, 0.4f, 0.9f},    {0.01f, 0.3f, 0.75f}, {0.0031622776f, 0.15f, 0.45f},
    {0.001f, 0.05f, 0.2f}, {0.00031622776f, 0.1f, 0.35f},
};

// The meter reading b at the lower end of each segment.
constexpr float kSegmentEnds[] = {0.5f, 0.3f, 0.15f, 0.075f, 0.05f, 0.0f};

// Attenuation of the meter's silent end: 70 dB at 60 dB per unit.
constexpr float kSilentInput = 70.0f / 60.0f;

} // namespace

float VuMeterMapping::Unmap(float y) const
{
    const float a = powf(10.0f, y * -60.0f / 20.0f);
    for (const SSegment& segment : kSegments)
    {
        if (a > segment.threshold)
        {
            return 1.0f - (segment.slope * log10f(a) + segment.offset);
        }
    }
    return 1.0f;
}

float VuMeterMapping::Map(float x) const
{
    const float b = 1.0f - x;
    if (!(b > 0.0f))
    {
        return b <= 0.0f ? kSilentInput : 0.0f;
    }
    for (size_t i = 0; i < 6; ++i)
    {
        if (b > kSegmentEnds[i] || i == 5)
        {
            const float log10a = (b - kSegments[i].offset) / kSegments[i].slope;
            return 0.0f - log10a / 3.0f;
        }
    }
    return kSilentInput;
}

} // namespace Vantrel::MappingTools
