#pragma once

namespace Vantrel
{

// 2^(x / 12) over -192..+192 semitones from a 385-entry table of exact
// powers (2^-16 below, 65536 from 192 up).
float SemitoneLookup(float x);

} // namespace Vantrel
