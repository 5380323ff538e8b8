/*
 * Converts between knob position and mixer time by interpolating or searching one fixed table.
 */
#include "basictools/math/mapping/MixerTimeMapping.h"

#include "basictools/math/mapping/TableMapping.h"

namespace Vantrel::MappingTools
{
namespace
{
// Keep the entries rising for Table::Invert, and keep the 10 in both calls equal to the table
// size.
constexpr float kTimes[10] = {0, 57, 170, 348, 779, 1557, 3720, 11584, 22395, 40525};
} // namespace

float MixerTimeMapping::Map(float x) const
{
    return Table::Interpolate(kTimes, 10, x);
}

float MixerTimeMapping::Unmap(float y) const
{
    return Table::Invert(kTimes, 10, y);
}

} // namespace Vantrel::MappingTools
