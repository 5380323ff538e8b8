#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The most bytes a text read from a data parameter may show.
constexpr size_t kMaxDisplayTextBytes = 1024;

// Valid UTF-8 of at most maxBytes: the bytes up to the first zero byte,
// every invalid sequence replaced by U+FFFD, then cut before a partial
// sequence. Texts from data parameters and other threads pass here before
// they reach the toolkit's string type.
std::string MakeDisplayText(std::string_view bytes, size_t maxBytes = kMaxDisplayTextBytes);

// A progress value between 0 and 1 as a rounded percentage ("100%" for
// 0.996); false (text untouched) outside that range or for NaN.
bool PercentText(double value, std::string& text);

// The level of a log line for the log view's colours: each of "debug",
// "info", "notice", "warning", "error", "except", "assert" found anywhere in
// the line sets the level to its index, so the last in that order wins; a
// line naming none keeps previousLevel.
int LogLineLevel(std::string_view line, int previousLevel);

} // namespace Vantrel::JuceVantrelLib::Widgets
