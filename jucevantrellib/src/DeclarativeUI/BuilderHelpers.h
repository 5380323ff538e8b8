#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

// Small helpers that the builder's units share.
namespace Vantrel::JuceVantrelLib::DeclarativeUI::BuilderHelpers
{

inline std::string Text(const WrapperLib::XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

inline std::string NameOf(const WrapperLib::XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

// Wall-clock microseconds, as the build-time report counts them.
inline int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Adds to a keyword's time, saturating at the 32-bit maximum.
inline void AddMicros(std::map<std::string, int32_t>& times, const std::string& keyword, int64_t micros)
{
    const int64_t sum = static_cast<int64_t>(times[keyword]) + std::max<int64_t>(micros, 0);
    times[keyword] = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI::BuilderHelpers
