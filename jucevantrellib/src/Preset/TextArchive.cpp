/*
 * Writes and reads typed values as text tokens separated by spaces, with strings stored as a
 * length followed by their raw bytes. The stream holds neither names nor types, so a reader has to
 * ask for the same values in the same order as the writer put them. Numbers pass through
 * WriteToken on the way out and ReadToken on the way in, where a limit is checked before the value
 * is handed on. Stream errors and malformed input surface as exceptions, after which the position
 * in the stream is no longer meaningful.
 */
#include "jucevantrellib/Preset/TextArchive.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kSignature[] = "serialization::archive";

bool IsSpace(int c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}
} // namespace

TextOArchive::TextOArchive(std::ostream& stream) : mStream(stream)
{
    // Every archive opens with this preamble, here "22 serialization::archive" and then the
    // library version. TextIArchive's constructor consumes both before a caller can read anything.
    WriteText(kSignature);
    WriteU32(kLibraryVersion);
}

TextOArchive::~TextOArchive()
{
    // An exception leaving a destructor would end the program, so a failure here is swallowed. A
    // caller that must know whether the last bytes were written has to call Close itself.
    if (!mClosed)
    {
        try
        {
            Close();
        }
        catch (...)
        {
        }
    }
}

void TextOArchive::Check()
{
    if (!mStream)
    {
        throw ArchiveError("output stream error");
    }
}

void TextOArchive::WriteToken(const char* text, std::size_t length)
{
    Check();
    // Every token but the very first is preceded by one space.
    if (mTokenCount++ > 0)
    {
        mStream.put(' ');
    }
    mStream.write(text, static_cast<std::streamsize>(length));
    Check();
}

void TextOArchive::BeginObject(ArchiveClass archiveClass, unsigned version)
{
    // The class header, a 0 and the version, goes out the first time a class is met in this
    // archive; later objects of that class add no tokens. A first object of version 5 therefore
    // adds " 0 5".
    if (mWritten.insert(archiveClass).second)
    {
        WriteU32(0);
        WriteU32(version);
    }
}

void TextOArchive::WriteText(const std::string& text)
{
    // The length lets the text contain spaces and line breaks: "a b" becomes "3 a b". The bytes
    // bypass WriteToken, but the length has already raised mTokenCount, so the next token still
    // gets its space.
    WriteU64(text.size());
    Check();
    mStream.put(' ');
    mStream.write(text.data(), static_cast<std::streamsize>(text.size()));
    Check();
}

void TextOArchive::WriteBool(bool value)
{
    WriteToken(value ? "1" : "0", 1);
}

void TextOArchive::WriteU8(uint8_t value)
{
    WriteU64(value);
}

void TextOArchive::WriteI32(int32_t value)
{
    char buffer[16];
    // The error code needs no check: the longest value, -2147483648, takes 11 of the 16
    // characters.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void TextOArchive::WriteU32(uint32_t value)
{
    WriteU64(value);
}

void TextOArchive::WriteU64(uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void TextOArchive::WriteFloat(float value)
{
    // C's "%.8g": general notation, eight significant digits, no locale.
    char buffer[48];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 8);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void TextOArchive::WriteCollectionHeader(uint64_t count, unsigned itemVersion)
{
    WriteU64(count);
    WriteU32(itemVersion);
}

void TextOArchive::Close()
{
    if (mClosed)
    {
        return;
    }
    // Set before the writes, so that the destructor does not try again after one of them has
    // thrown.
    mClosed = true;
    Check();
    mStream.put('\n');
    mStream.flush();
    Check();
}

TextIArchive::TextIArchive(std::istream& stream) : mBuffer(stream.rdbuf())
{
    if (mBuffer == nullptr)
    {
        throw ArchiveError("input stream error");
    }
    // Measures what lies between the current position and the end, then seeks back. This comes
    // before the first read because mConsumed counts from here and ReadText already relies on
    // Remaining. A stream that cannot seek leaves mSize untouched.
    const auto here = mBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here != std::streampos(-1))
    {
        const auto end = mBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
        if (end != std::streampos(-1) && mBuffer->pubseekpos(here, std::ios_base::in) == here && end >= here)
        {
            mSize = static_cast<uint64_t>(end - here);
        }
    }
    if (ReadText() != kSignature)
    {
        throw ArchiveError("invalid signature");
    }
    mLibraryVersion = static_cast<unsigned>(ReadUnsigned(0xFFFF));
    if (mLibraryVersion > TextOArchive::kLibraryVersion)
    {
        throw ArchiveTooNewError("unsupported version");
    }
}

uint64_t TextIArchive::Remaining() const
{
    // The largest value means that the size is unknown and is passed on as it is, so the length
    // checks built on it then let any length through.
    return mSize == std::numeric_limits<uint64_t>::max() ? mSize : mSize - mConsumed;
}

int TextIArchive::Get()
{
    const int c = mBuffer->sbumpc();
    if (c != std::char_traits<char>::eof())
    {
        ++mConsumed;
    }
    return c;
}

int TextIArchive::Peek()
{
    return mBuffer->sgetc();
}

// Skips leading whitespace and stops in front of the whitespace that ends the token, which
// ReadText depends on. A token may have 64 characters; a longer one, or none before the end of
// input, throws.
std::string TextIArchive::ReadToken()
{
    int c = Peek();
    while (c != std::char_traits<char>::eof() && IsSpace(c))
    {
        Get();
        c = Peek();
    }
    std::string token;
    while (c != std::char_traits<char>::eof() && !IsSpace(c))
    {
        if (token.size() >= 64)
        {
            throw ArchiveError("input stream error");
        }
        token.push_back(static_cast<char>(c));
        Get();
        c = Peek();
    }
    if (token.empty())
    {
        throw ArchiveError("input stream error");
    }
    return token;
}

int64_t TextIArchive::ReadSigned(int64_t minimum, int64_t maximum)
{
    const std::string token = ReadToken();
    int64_t value = 0;
    const char* begin = token.data();
    const char* end = begin + token.size();
    auto result = std::from_chars(begin, end, value);
    // The whole token must be a number within the limits: "12x" stops before its end and is
    // refused, as is a value too large for 64 bits.
    if (result.ec != std::errc() || result.ptr != end || value < minimum || value > maximum)
    {
        throw ArchiveError("input stream error");
    }
    return value;
}

uint64_t TextIArchive::ReadUnsigned(uint64_t maximum)
{
    const std::string token = ReadToken();
    uint64_t value = 0;
    const char* begin = token.data();
    const char* end = begin + token.size();
    auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || value > maximum)
    {
        throw ArchiveError("input stream error");
    }
    return value;
}

unsigned TextIArchive::BeginObject(ArchiveClass archiveClass)
{
    auto found = mSeen.find(Seen{archiveClass, 0});
    if (found != mSeen.end())
    {
        return found->version;
    }
    // Mirrors the writer's header: the first number is read and dropped, the second is the version
    // remembered for later objects of this class.
    ReadUnsigned(0xFF);
    const auto version = static_cast<unsigned>(ReadUnsigned(0xFFFFFFFFu));
    mSeen.insert(Seen{archiveClass, version});
    return version;
}

std::string TextIArchive::ReadText()
{
    const uint64_t length = ReadUnsigned(std::numeric_limits<uint64_t>::max());
    // The separating space.
    if (Get() == std::char_traits<char>::eof() || length > Remaining())
    {
        throw ArchiveError("input stream error");
    }
    std::string text;
    // Grow in chunks so that a length the buffer cannot vouch for costs no
    // more memory than the bytes actually present.
    constexpr uint64_t kChunk = 1 << 16;
    while (text.size() < length)
    {
        const uint64_t step = std::min<uint64_t>(kChunk, length - text.size());
        const std::size_t old = text.size();
        text.resize(old + step);
        const auto got = mBuffer->sgetn(&text[old], static_cast<std::streamsize>(step));
        if (got > 0)
        {
            mConsumed += static_cast<uint64_t>(got);
        }
        if (static_cast<uint64_t>(got) != step)
        {
            throw ArchiveError("input stream error");
        }
    }
    return text;
}

bool TextIArchive::ReadBool()
{
    const auto value = ReadUnsigned(1);
    return value != 0;
}

uint8_t TextIArchive::ReadU8()
{
    return static_cast<uint8_t>(ReadUnsigned(0xFF));
}

int32_t TextIArchive::ReadI32()
{
    return static_cast<int32_t>(
        ReadSigned(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t TextIArchive::ReadU32()
{
    return static_cast<uint32_t>(ReadUnsigned(std::numeric_limits<uint32_t>::max()));
}

uint64_t TextIArchive::ReadU64()
{
    return ReadUnsigned(std::numeric_limits<uint64_t>::max());
}

float TextIArchive::ReadFloat()
{
    const std::string token = ReadToken();
    float value = 0.0f;
    const char* begin = token.data();
    const char* end = begin + token.size();
    auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
    {
        throw ArchiveError("input stream error");
    }
    return value;
}

uint64_t TextIArchive::ReadCollectionHeader(unsigned* itemVersion)
{
    const uint64_t count = ReadUnsigned(std::numeric_limits<uint64_t>::max());
    // Every element takes at least two characters (a space and a token).
    if (count > Remaining())
    {
        throw ArchiveError("input stream error");
    }
    unsigned version = 0;
    // Archives of library version 3 or lower carry no item version; reading one would swallow the
    // first element, so 0 is reported instead.
    if (mLibraryVersion > 3)
    {
        version = static_cast<unsigned>(ReadUnsigned(0xFFFFFFFFu));
    }
    if (itemVersion != nullptr)
    {
        *itemVersion = version;
    }
    return count;
}

} // namespace Vantrel::JuceVantrelLib
