#pragma once

#include "basictools/logger/CLog.h"

#include <string>

// The located prefix of the UI library's log lines: unit, ":", line, " [ ",
// function, " ] ".
#define VANTREL_UI_WHERE(unit) (std::string(unit) + ":" + std::to_string(__LINE__) + " [ " + __func__ + " ] ")

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
template <typename... Values> void UILog(const char* category, int level, const Values&... values)
{
    CLog::GetInstance()->Log(category, level, values...);
}
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
