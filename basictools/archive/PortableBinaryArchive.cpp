#include "basictools/archive/PortableBinaryArchive.h"

#include <cstdint>
#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr char kSignature[] = "serialization::archive";
constexpr size_t kSignatureLength = sizeof(kSignature) - 1;

} // namespace

const char* ArchiveException::what() const noexcept
{
    switch (mCode)
    {
    case kInvalidSignature:
        return "invalid signature";
    case kUnsupportedVersion:
        return "unsupported version";
    case kInputStreamError:
        return "input stream error";
    case kIntegerCannotBeRepresented:
        return "integer cannot be represented";
    case kOutputStreamError:
        return "output stream error";
    case kInvalidFlags:
        return "cannot be both big and little endian";
    }
    return "archive error";
}

PortableBinaryOArchive::PortableBinaryOArchive(std::string& output, unsigned flags) : mOutput(output)
{
    if ((flags & kEndianBig) != 0 && (flags & kEndianLittle) != 0)
    {
        throw ArchiveException(ArchiveException::kInvalidFlags);
    }
    mBigEndian = (flags & kEndianBig) != 0;
    if ((flags & kNoHeader) == 0)
    {
        SaveText(kSignature);
        SaveInteger(kLibraryVersion);
    }
    mOutput.push_back(static_cast<char>((flags >> 8) & 0xFF));
}

void PortableBinaryOArchive::SaveInteger(int64_t value)
{
    if (value == 0)
    {
        mOutput.push_back('\0');
        return;
    }
    const bool negative = value < 0;
    uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    uint8_t bytes[8];
    int8_t size = 0;
    while (magnitude != 0)
    {
        bytes[size++] = static_cast<uint8_t>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    mOutput.push_back(static_cast<char>(negative ? -size : size));
    for (int8_t i = 0; i < size; ++i)
    {
        mOutput.push_back(static_cast<char>(bytes[mBigEndian ? size - 1 - i : i]));
    }
}

void PortableBinaryOArchive::SaveBytes(const void* data, size_t count)
{
    mOutput.append(static_cast<const char*>(data), count);
}

void PortableBinaryOArchive::SaveText(const std::string& text)
{
    SaveInteger(static_cast<int64_t>(text.size()));
    SaveBytes(text.data(), text.size());
}

PortableBinaryIArchive::PortableBinaryIArchive(const void* data, size_t size, unsigned flags)
    : mData(static_cast<const uint8_t*>(data)), mSize(data != nullptr ? size : 0)
{
    if ((flags & PortableBinaryOArchive::kNoHeader) == 0)
    {
        const int64_t length = LoadInteger(8);
        if (length != static_cast<int64_t>(kSignatureLength) || GetRemaining() < kSignatureLength ||
            std::memcmp(mData + mPosition, kSignature, kSignatureLength) != 0)
        {
            if (length == static_cast<int64_t>(kSignatureLength) && GetRemaining() < kSignatureLength)
            {
                throw ArchiveException(ArchiveException::kInputStreamError);
            }
            throw ArchiveException(ArchiveException::kInvalidSignature);
        }
        mPosition += kSignatureLength;
        const int64_t version = LoadInteger(2);
        if (version < 0 || version > PortableBinaryOArchive::kLibraryVersion)
        {
            throw ArchiveException(ArchiveException::kUnsupportedVersion);
        }
        mLibraryVersion = static_cast<uint32_t>(version);
    }
    const uint8_t archiveFlags = ReadByte();
    mBigEndian = (archiveFlags & (PortableBinaryOArchive::kEndianBig >> 8)) != 0;
}

uint8_t PortableBinaryIArchive::ReadByte()
{
    if (mPosition >= mSize)
    {
        throw ArchiveException(ArchiveException::kInputStreamError);
    }
    return mData[mPosition++];
}

int64_t PortableBinaryIArchive::LoadInteger(unsigned maxWidth)
{
    int8_t size = static_cast<int8_t>(ReadByte());
    if (size == 0)
    {
        return 0;
    }
    const bool negative = size < 0;
    const unsigned count =
        negative ? static_cast<unsigned>(-static_cast<int>(size)) : static_cast<unsigned>(size);
    if (count > maxWidth || count > 8)
    {
        throw ArchiveException(ArchiveException::kIntegerCannotBeRepresented);
    }
    uint64_t magnitude = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const uint64_t byte = ReadByte();
        const unsigned shift = mBigEndian ? 8 * (count - 1 - i) : 8 * i;
        magnitude |= byte << shift;
    }
    return negative ? static_cast<int64_t>(~magnitude + 1) : static_cast<int64_t>(magnitude);
}

int32_t PortableBinaryIArchive::LoadInt32()
{
    const int64_t value = LoadInteger(4);
    if (value < INT32_MIN || value > INT32_MAX)
    {
        throw ArchiveException(ArchiveException::kIntegerCannotBeRepresented);
    }
    return static_cast<int32_t>(value);
}

void PortableBinaryIArchive::LoadBytes(void* destination, size_t count)
{
    if (count == 0)
    {
        return;
    }
    if (count > GetRemaining())
    {
        throw ArchiveException(ArchiveException::kInputStreamError);
    }
    std::memcpy(destination, mData + mPosition, count);
    mPosition += count;
}

} // namespace Vantrel::WrapperLib
