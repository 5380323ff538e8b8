#pragma once

#include <cstddef>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The preset tips' states, decided from the three shared role values (tips
// shown, tips edited, tips shown while the pointer rests on the tips button)
// and the control's own 8-byte tip (two floats; {-1, -1} is no tip).
namespace TipLogic
{

struct SRoles
{
    float mOn = 0.0f;
    float mEdit = 0.0f;
    float mHover = 0.0f;
};

// Either float differing from -1 is a tip; a block of another size, a NaN
// or an infinite float is none (presets and hosts hand us these bytes).
bool RegionSet(const void* data, size_t size);
bool IsShown(const SRoles& roles, bool hoverOnly);
bool IsEditing(const SRoles& roles, bool hoverOnly);
bool IsActive(const SRoles& roles, bool hoverOnly, bool regionSet);
bool HasHighlight(const SRoles& roles, bool regionSet);
// The darkened background of a hovered tip.
bool HoverBackground(const SRoles& roles, bool regionSet);

} // namespace TipLogic
} // namespace Vantrel::JuceVantrelLib::Widgets
