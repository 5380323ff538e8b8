#pragma once

#include <cstdint>

namespace Vantrel::MappingTools
{

// A knob curve: converts a normalised position (0..1) to a curve value and
// back. Curves are immutable and shared; their users hold plain pointers and
// never delete them (the factories' caches own them).
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    virtual float Map(float x) const = 0;
    virtual float Unmap(float y) const = 0;

    // Map applied to each value, in place. The four-lane kinds convert
    // count / 4 whole groups of four and leave the remainder as it is.
    virtual void MapInPlace(float* values, uint32_t count) const
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            values[i] = Map(values[i]);
        }
    }

    // True when the curve's output is already a value in its own units (a
    // ratio, a frequency) that a value mapping must not scale into its range.
    virtual bool IsOutputNotNormalised() const { return false; }
};

} // namespace Vantrel::MappingTools
