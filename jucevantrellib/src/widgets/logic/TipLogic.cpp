/*
 * Answers yes-or-no questions about a tip from the hover, edit and on values and from whether a
 * region is set. No state is kept. RegionSet judges the raw bytes, and IsEditing and IsActive
 * build on IsShown.
 */
#include "jucevantrellib/widgets/logic/TipLogic.h"

#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::Widgets::TipLogic
{

bool RegionSet(const void* data, size_t size)
{
    if (data == nullptr || size != 2 * sizeof(float))
    {
        return false;
    }
    float values[2];
    std::memcpy(values, data, sizeof(values));
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
    {
        return false;
    }
    // The pair (-1, -1) stands for no region, so (-1, 0.5) still counts as set.
    return values[0] != -1.0f || values[1] != -1.0f;
}

bool IsShown(const SRoles& roles, bool hoverOnly)
{
    // With hoverOnly and no editing, mOn is ignored.
    if (hoverOnly && !(roles.mEdit > 0.5f))
    {
        return roles.mHover > 0.5f;
    }
    return roles.mHover > 0.5f || roles.mOn > 0.5f;
}

bool IsEditing(const SRoles& roles, bool hoverOnly)
{
    return IsShown(roles, hoverOnly) && roles.mEdit > 0.5f;
}

bool IsActive(const SRoles& roles, bool hoverOnly, bool regionSet)
{
    return IsShown(roles, hoverOnly) && regionSet;
}

bool HasHighlight(const SRoles& roles, bool regionSet)
{
    return regionSet && (roles.mHover != 0.0f || (roles.mEdit > 0.5f && roles.mOn > 0.5f));
}

bool HoverBackground(const SRoles& roles, bool regionSet)
{
    return roles.mHover > 0.0f && regionSet;
}

} // namespace Vantrel::JuceVantrelLib::Widgets::TipLogic
