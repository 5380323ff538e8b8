/*
 * Turns what is typed in a text box into clean display text, data-block bytes or a normalised
 * parameter value, and turns stored data back into text. Typed text is either parsed as a number
 * and written out again or filtered by code point after UTF-8 decoding. Data blocks follow their
 * own split between number and text, which encoding and decoding share. Number parsing for
 * filtering and encoding runs through one helper that also logs bad input.
 */
#include "jucevantrellib/widgets/logic/TextBoxLogic.h"

#include "jucevantrellib/widgets/logic/ComboboxOrder.h"
#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <utf8.h>

namespace Vantrel::JuceVantrelLib::Widgets
{

const char* const kFilenameForbidden = "\\/:*?\"<>|";
const char* const kLimitedStringAllowed =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
const char* const kDecAllowed = "0123456789";
// The lower-case x is in the set because FormatUnsigned writes hex numbers with a 0x prefix.
const char* const kHexAllowed = "0123456789ABCDEFabcdefx";

namespace
{

constexpr const char* kUnit = "widgets/TextBox";

std::string Where(int line, const char* function)
{
    return std::string(kUnit) + ":" + std::to_string(line) + " [ " + function + " ] ";
}

bool IsNumber(ETextBoxDataType type)
{
    return type == ETextBoxDataType::kDec || type == ETextBoxDataType::kHex;
}

// A limited string is filtered as text in FilterInputText, yet its data block holds a number.
// EncodeDataText and DecodeDataText must both ask this function, or a stored block would be read
// back in the wrong form.
bool IsNumberBlock(ETextBoxDataType type)
{
    return type == ETextBoxDataType::kLimitedString || IsNumber(type);
}

// The parsed number with the text box's log lines.
SParsedNumber ParseLogged(const std::string& typed, bool hex, int line, const char* function, bool hide)
{
    const SParsedNumber number = ParseUnsigned(typed, hex);
    // Both log lines below use this copy, so hidden input doesn't reach the log through either.
    const std::string text = hide ? std::string("(hidden)") : typed;
    if (!number.mParsed)
    {
        CLog::GetInstance()->Log("gui", 4, Where(line, function), "the text entered in textbox is non ",
                                 hex ? "hexa" : "", "decimal : ", text);
    }
    else if (number.mOverflow)
    {
        CLog::GetInstance()->Log("gui", 3, "the integer entered in textbox is too big : ", text, ".");
    }
    return number;
}

} // namespace

// Keywords must match exactly, including case. For an unknown one type keeps its former value, so
// the caller has to look at the result.
bool ParseTextBoxDataType(const std::string& keyword, ETextBoxDataType& type)
{
    static const std::pair<const char*, ETextBoxDataType> kTypes[] = {
        {"dec", ETextBoxDataType::kDec},           {"string", ETextBoxDataType::kString},
        {"filename", ETextBoxDataType::kFilename}, {"limited-string", ETextBoxDataType::kLimitedString},
        {"hex", ETextBoxDataType::kHex},
    };
    for (const auto& [name, value] : kTypes)
    {
        if (keyword == name)
        {
            type = value;
            return true;
        }
    }
    return false;
}

std::u32string DecodeUtf8(std::string_view text)
{
    // Room for every byte becoming a three-byte replacement character.
    const std::string valid = MakeDisplayText(text, 3 * text.size() + 4);
    std::u32string out;
    // The unchecked decoder doesn't validate its input and could run past the end on a broken
    // sequence, so it must get the repaired text and not the raw argument.
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string EncodeUtf8(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
    {
        // Surrogates and values past U+10FFFF have no UTF-8 form.
        const char32_t safe = (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c;
        utf8::unchecked::append(static_cast<uint32_t>(safe), std::back_inserter(out));
    }
    return out;
}

// A non-empty allowed set decides alone and forbidden is then ignored; with both empty every
// character stays. Lengths count code points, not bytes.
std::u32string FilterCharacters(const std::u32string& input, const std::u32string& allowed,
                                const std::u32string& forbidden, int maxLength, int existing)
{
    std::u32string kept;
    for (const char32_t c : input)
    {
        const bool ok = allowed.empty() ? forbidden.find(c) == std::u32string::npos
                                        : allowed.find(c) != std::u32string::npos;
        if (ok)
        {
            kept.push_back(c);
        }
    }
    if (maxLength > 0)
    {
        // With maxLength 8 and 6 characters existing, 2 more fit. A field that is already over its
        // limit gives 0 rather than a negative room.
        const int room = std::max(0, maxLength - existing);
        if (kept.size() > static_cast<size_t>(room))
        {
            kept.resize(static_cast<size_t>(room));
        }
    }
    return kept;
}

SParsedNumber ParseUnsigned(const std::string& text, bool hex)
{
    SParsedNumber number;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // otherwise look like a new one.
    errno = 0;
    // Parsing stops at the first character that doesn't belong: decimal "12ab" gives 12, and base
    // 16 also takes "0x1F" as 31.
    const unsigned long long value = std::strtoull(begin, &end, hex ? 16 : 10);
    if (end == begin)
    {
        return number;
    }
    number.mParsed = true;
    // The second test catches values that fit 64 bits but not 32. "-1" lands here too, as strtoull
    // wraps it to the largest 64-bit value, and the result is held at 4294967295.
    if (errno == ERANGE || value > std::numeric_limits<uint32_t>::max())
    {
        number.mOverflow = true;
        number.mValue = std::numeric_limits<uint32_t>::max();
        return number;
    }
    number.mValue = static_cast<uint32_t>(value);
    return number;
}

std::string FormatUnsigned(uint32_t value, bool hex)
{
    // The longest results, "4294967295" and "0xffffffff", take 10 characters plus the zero.
    char text[16];
    std::snprintf(text, sizeof(text), hex ? "0x%x" : "%u", value);
    return text;
}

std::string FilterInputText(const std::string& text, ETextBoxDataType type, int maxLength, bool hideTextInLog)
{
    if (text.empty())
    {
        return std::string();
    }
    if (IsNumber(type))
    {
        const bool hex = type == ETextBoxDataType::kHex;
        const SParsedNumber number = ParseLogged(text, hex, __LINE__, "FilterInputText", hideTextInLog);
        // Numbers come back in one standard form: decimal "007" becomes "7" and hex "1F" becomes
        // "0x1f". Unreadable input clears the text, and maxLength isn't applied here.
        return number.mParsed ? FormatUnsigned(number.mValue, hex) : std::string();
    }
    std::u32string allowed;
    std::u32string forbidden;
    if (type == ETextBoxDataType::kFilename)
    {
        forbidden = DecodeUtf8(kFilenameForbidden);
    }
    else if (type == ETextBoxDataType::kLimitedString)
    {
        allowed = DecodeUtf8(kLimitedStringAllowed);
    }
    // The existing length is 0 because text is the box's whole content, not an insertion. For
    // kString both sets are empty, so just the length limit applies.
    return EncodeUtf8(FilterCharacters(DecodeUtf8(text), allowed, forbidden, maxLength, 0));
}

std::vector<uint8_t> EncodeDataText(const std::string& text, ETextBoxDataType type, size_t blockSize,
                                    bool hideTextInLog)
{
    std::vector<uint8_t> bytes;
    if (IsNumberBlock(type))
    {
        const SParsedNumber number =
            ParseLogged(text, type == ETextBoxDataType::kHex, __LINE__, "EncodeText", hideTextInLog);
        if (number.mParsed)
        {
            for (int i = 0; i < 4; ++i)
            {
                // Lowest byte first, whatever the machine's byte order: 258 is stored as 2, 1, 0,
                // 0.
                bytes.push_back(static_cast<uint8_t>((number.mValue >> (8 * i)) & 0xFFu));
            }
        }
        if (blockSize > 0)
        {
            // Pads with zeros, or drops the high bytes in a block shorter than four. Unreadable
            // input gives an all-zero block, or no bytes at all when blockSize is 0.
            bytes.resize(blockSize, 0);
        }
        return bytes;
    }
    if (blockSize == 0)
    {
        bytes.assign(text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }
    // One byte is held back for the terminating zero. The return above for blockSize 0 keeps this
    // subtraction from wrapping round.
    const std::string kept = CutAtCodePoint(text, blockSize - 1);
    bytes.assign(kept.begin(), kept.end());
    bytes.resize(blockSize, 0);
    return bytes;
}

std::string DecodeDataText(const uint8_t* bytes, size_t size, ETextBoxDataType type)
{
    if (bytes == nullptr)
    {
        // With size 0 a null pointer is not read below, and a number type then shows 0.
        size = 0;
    }
    if (!IsNumberBlock(type))
    {
        const auto* chars = reinterpret_cast<const char*>(bytes);
        return MakeDisplayText(std::string_view(chars, size));
    }
    uint32_t value = 0;
    for (size_t i = 0; i < std::min<size_t>(size, 4); ++i)
    {
        // Reverses the byte order of EncodeDataText. A block shorter than four bytes leaves the
        // high bytes 0, and bytes past the fourth are ignored.
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    }
    return FormatUnsigned(value, type == ETextBoxDataType::kHex);
}

std::string DiscreteItemText(int32_t index, int32_t offset, ETextBoxDataType type)
{
    // The sum is taken in 64 bits, since index + offset could overflow int32_t.
    const auto shown = static_cast<uint32_t>(static_cast<int64_t>(index) + offset);
    return FormatUnsigned(shown, type == ETextBoxDataType::kHex);
}

// Goes the opposite way to DiscreteItemText: the offset is taken off the typed number and the
// index is scaled to 0 to 1. With offset 1 and count 8, "5" is index 4 and gives 4/7; "20" is held
// at index 7, gives 1 and is marked as corrected.
SDiscreteWrite ParseDiscreteText(const std::string& text, ETextBoxDataType type, int32_t offset,
                                 int32_t count)
{
    SDiscreteWrite write;
    // Text of ten or more characters is turned down unparsed, so the subtraction below can't
    // overflow.
    if (text.empty() || text.size() >= 10)
    {
        return write;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, type == ETextBoxDataType::kHex ? 16 : 10);
    if (end == begin || errno == ERANGE)
    {
        return write;
    }
    long long v = parsed - offset;
    if (v >= count)
    {
        v = static_cast<long long>(count) - 1;
        write.mCorrected = true;
    }
    // Has to follow the upper check: with count 0 that one yields -1, which is raised to 0 here.
    if (v < 0)
    {
        v = 0;
        write.mCorrected = true;
    }
    write.mWrite = true;
    write.mValue = count - 1 <= 0 ? 0.0f : static_cast<float>(v) / static_cast<float>(count - 1);
    return write;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
