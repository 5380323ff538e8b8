#pragma once

#include <cstddef>

// Interpolation in the rising tables of the time curves. Internal to the
// mapping code.
namespace Vantrel::MappingTools::Table
{

// Position x in 0..1 over count points spread evenly; NaN reads like x < 0.
inline float Interpolate(const float* table, size_t count, float x)
{
    const size_t last = count - 1;
    if (x >= 1.0f)
    {
        return table[last];
    }
    if (!(x >= 0.0f))
    {
        return table[0];
    }
    const float scaled = x * static_cast<float>(last);
    const size_t i = static_cast<size_t>(scaled);
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

// The position whose interpolated value is y, clamped to 0..1.
inline float Invert(const float* table, size_t count, float y)
{
    const size_t last = count - 1;
    if (!(y > table[0]))
    {
        return 0.0f;
    }
    if (y >= table[last])
    {
        return 1.0f;
    }
    size_t i = 0;
    while (table[i + 1] < y)
    {
        ++i;
    }
    const float f = (y - table[i]) / (table[i + 1] - table[i]);
    return (static_cast<float>(i) + f) / static_cast<float>(last);
}

} // namespace Vantrel::MappingTools::Table
