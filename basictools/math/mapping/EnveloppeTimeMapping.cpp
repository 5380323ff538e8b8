/*
 * Converts between knob position and time through one fixed table, interpolating forwards and
 * searching backwards.
 */
#include "basictools/math/mapping/EnveloppeTimeMapping.h"

#include "basictools/math/mapping/TableMapping.h"

namespace Vantrel::MappingTools
{
namespace
{
// Entries must keep rising for the search in Unmap. The size 21 is repeated in both calls below
// and has to change with the table.
constexpr float kTimes[21] = {11,   22,   53,   98,   153,  231,   334,   488,   713,   1038, 1524,
                              1992, 3129, 3700, 6017, 7900, 11931, 15200, 21340, 27435, 40000};
} // namespace

float EnveloppeTimeMapping::Map(float x) const
{
    return Table::Interpolate(kTimes, 21, x);
}

float EnveloppeTimeMapping::Unmap(float y) const
{
    return Table::Invert(kTimes, 21, y);
}

} // namespace Vantrel::MappingTools
