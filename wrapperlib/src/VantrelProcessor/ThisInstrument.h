#pragma once

#include <cstdint>

namespace Vantrel::WrapperLib
{

// Interim: the instrument table of the preset model answers this plug-in's
// own instrument index; until it is part of the build this seam answers this
// product's row.
inline uint32_t GetThisInstrumentId()
{
    return 17;
}

} // namespace Vantrel::WrapperLib
