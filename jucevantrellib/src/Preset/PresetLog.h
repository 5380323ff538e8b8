#pragma once

#include "basictools/logger/CLog.h"

#include <string>

// Location prefix of the preset unit's error lines: unit, ":", line, " [ ",
// function, " ] ".
#define VANTREL_PRESET_WHERE(unit)                                                                           \
    (std::string(unit) + ":" + std::to_string(__LINE__) + " [ " + __func__ + " ] ")

namespace Vantrel::JuceVantrelLib
{
template <typename... Values> void LogPreset(int level, const Values&... values)
{
    CLog::GetInstance()->Log("preset", level, values...);
}
} // namespace Vantrel::JuceVantrelLib
