#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a text box does with the texts it is given and the data blocks it
// reads and writes, without a GUI: the data-type filters, the numbers, and
// the text and number encodings of data parameters. Texts are UTF-8; any
// invalid sequence counts as U+FFFD.
namespace Vantrel::JuceVantrelLib::Widgets
{

enum class ETextBoxDataType : int32_t
{
    kString = 0,
    kFilename = 1,
    kLimitedString = 2,
    kDec = 3,
    kHex = 4
};

// "string", "filename", "limited-string", "dec", "hex"; false otherwise.
bool ParseTextBoxDataType(const std::string& keyword, ETextBoxDataType& type);

// The characters a file name may not hold, and the only ones a limited
// string, a decimal and a hexadecimal box accept.
extern const char* const kFilenameForbidden;
extern const char* const kLimitedStringAllowed;
extern const char* const kDecAllowed;
extern const char* const kHexAllowed;

// Code points of a UTF-8 text and back.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(const std::u32string& text);

// Typed input through a character rule: allowed empty means every character
// but the forbidden ones; then at most maxLength - existing characters are
// kept (maxLength 0 or less: no limit).
std::u32string FilterCharacters(const std::u32string& input, const std::u32string& allowed,
                                const std::u32string& forbidden, int maxLength, int existing);

// An unsigned number as std::stoul reads it (blanks and a sign first, "0x"
// accepted in base 16, stops at the first other character): false when
// nothing could be read; 2^32 and above (and parser overflow) read
// 4294967295 with overflow set.
struct SParsedNumber
{
    bool mParsed = false;
    bool mOverflow = false;
    uint32_t mValue = 0;
};
SParsedNumber ParseUnsigned(const std::string& text, bool hex);
// Decimal digits, or "0x" and lower-case hexadecimal digits.
std::string FormatUnsigned(uint32_t value, bool hex);

// The committed form of a text: numbers re-written (empty, with the error
// logged, when none could be read; 4294967295 with a warning when too big),
// the three text types through their character rule and maximum length.
// A hidden text (a password box's) never reaches the log.
std::string FilterInputText(const std::string& text, ETextBoxDataType type, int maxLength,
                            bool hideTextInLog = false);

// The bytes written for a text into a data value of blockSize bytes. Texts
// keep at most blockSize - 1 bytes, cut at a character boundary, then a zero
// and zero filling; numbers are 4 bytes, least significant first, cut or
// zero-filled to the block. An empty current block takes the whole text
// with its zero (or the 4 bytes). An unreadable number gives a zero block
// (error logged).
std::vector<uint8_t> EncodeDataText(const std::string& text, ETextBoxDataType type, size_t blockSize,
                                    bool hideTextInLog = false);
// The text shown for a data value: texts up to the first zero byte within
// the block, invalid sequences replaced; numbers from up to 4 bytes (missing
// high bytes zero), in decimal or as "0x..." for "hex".
std::string DecodeDataText(const uint8_t* bytes, size_t size, ETextBoxDataType type);

// A discrete parameter edited as a number: the text of item index + offset,
// and the value a typed text writes. Texts that are empty, of 10 characters
// or more or unreadable write nothing (the box shows the parameter again).
std::string DiscreteItemText(int32_t index, int32_t offset, ETextBoxDataType type);
struct SDiscreteWrite
{
    bool mWrite = false;
    float mValue = 0.0f;
    // The index was clamped into the items, so the box must show it again.
    bool mCorrected = false;
};
SDiscreteWrite ParseDiscreteText(const std::string& text, ETextBoxDataType type, int32_t offset,
                                 int32_t count);

// The text shortened from its end (one character at a time while it is
// wider than width) and, when anything went, "..." after it, in place of
// its last three characters when it has three. measure answers the width
// of a text.
template <typename Measure>
std::string EllipsizeToWidth(const std::string& text, float width, Measure&& measure)
{
    std::u32string chars = DecodeUtf8(text);
    bool dropped = false;
    while (!chars.empty() && measure(EncodeUtf8(chars)) > width)
    {
        chars.pop_back();
        dropped = true;
    }
    if (!dropped)
    {
        return text;
    }
    if (chars.size() >= 3)
    {
        chars.resize(chars.size() - 3);
    }
    return EncodeUtf8(chars) + "...";
}

} // namespace Vantrel::JuceVantrelLib::Widgets
