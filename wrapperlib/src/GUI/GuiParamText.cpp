/*
 * Turns parameter numbers into display text and back, and unpacks raw MIDI assignment records.
 * WithUnit parses its number with ParseNumber, picks seconds or milliseconds by size for the two
 * switching units, and formats the result with Fixed; other units pass through ItemWithUnit with
 * the number's text untouched. Conversions use from_chars and to_chars, so the host's locale
 * cannot change the decimal point. No state is kept between calls.
 */
#include "wrapperlib/GUI/GuiParamText.h"

#include "basictools/logger/CLog.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Vantrel::WrapperLib::GuiParamText
{

namespace
{

constexpr uint32_t kAssignmentRecordSize = sizeof(JuceVantrelLib::SMidiAssignmentInfo);
constexpr uint32_t kAssignmentFieldsSize = 3 * sizeof(int32_t);

// Past leading blanks and a '+', which from_chars does not take.
const char* SkipSign(const char* first, const char* last)
{
    while (first != last && (*first == ' ' || *first == '\t'))
    {
        ++first;
    }
    if (first != last && *first == '+')
    {
        ++first;
    }
    return first;
}

// The decimals named after "prec-" (characters 5 to 9) of an 11-character
// or longer unit; 3 otherwise.
int PrecisionOf(const std::string& unit)
{
    if (unit.size() < 11 || unit.compare(4, 5, "prec-") != 0)
    {
        return 3;
    }
    const char* last = unit.data() + unit.size();
    const char* first = SkipSign(unit.data() + 9, last);
    int precision = 0;
    // Without digits, or on overflow, from_chars leaves precision at 0, so the result is 0
    // decimals and not the default 3. "s-msprec-02" gives 2, "s-msprec-12" is capped to 9.
    std::from_chars(first, last, precision);
    // to_chars takes any precision; a description cannot ask for absurd texts.
    return precision < 0 ? 0 : (precision > 9 ? 9 : precision);
}

} // namespace

std::string Fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so sign, point and 9 decimals still fit.
    // A decimals count too large for the buffer makes to_chars fail and returns an empty string.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
    {
        return std::string();
    }
    return std::string(text, result.ptr);
}

float ParseNumber(const std::string& text)
{
    const char* last = text.data() + text.size();
    const char* first = SkipSign(text.data(), last);
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value);
    // Parsing stops at the first character that does not fit, so "12.5 Hz" reads as 12.5.
    // from_chars also accepts "inf" and "nan", hence the finite check.
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0.0f;
    }
    return value;
}

std::string WithUnit(const std::string& number, const std::string& unit)
{
    if (unit.compare(0, 4, "s-ms") == 0 && unit.size() >= 4)
    {
        const double seconds = ParseNumber(number);
        // The unit is chosen before rounding: 1.5 becomes "1.500 s", 0.25 becomes "250 ms" and
        // 0.9996 becomes "1000 ms". Negative values stay in milliseconds.
        if (seconds >= 1.0)
        {
            return Fixed(seconds, PrecisionOf(unit)) + " s";
        }
        return Fixed(seconds * 1000.0, 0) + " ms";
    }
    if (unit.compare(0, 4, "ms-s") == 0 && unit.size() >= 4)
    {
        const double milliseconds = ParseNumber(number);
        if (milliseconds >= 1000.0)
        {
            return Fixed(milliseconds / 1000.0, PrecisionOf(unit)) + " s";
        }
        return Fixed(milliseconds, 0) + " ms";
    }
    return ItemWithUnit(number, unit);
}

std::string ItemWithUnit(const std::string& item, const std::string& unit)
{
    return unit.empty() ? item : item + " " + unit;
}

bool ReadAssignmentChange(const void* bytes, uint32_t size, uint32_t boundId,
                          JuceVantrelLib::SMidiAssignmentInfo& info)
{
    // A wrong size is only logged here; the record is refused below only when it cannot hold the
    // first three fields. Bytes beyond the record size are ignored.
    if (size != kAssignmentRecordSize)
    {
        CLog::GetInstance()->Log("gui", 4,
                                 "ParamIdMidiAssignmentChanged data value size is wrong for param :", boundId,
                                 ", is ", size, " should be :", kAssignmentRecordSize);
    }
    if (bytes == nullptr || size < kAssignmentFieldsSize)
    {
        return false;
    }
    // A short record keeps its first fields; the rest reads as zeros.
    unsigned char record[kAssignmentRecordSize] = {};
    std::memcpy(record, bytes, size < kAssignmentRecordSize ? size : kAssignmentRecordSize);
    return JuceVantrelLib::ReadMidiAssignmentInfo(record, kAssignmentRecordSize, info);
}

} // namespace Vantrel::WrapperLib::GuiParamText
