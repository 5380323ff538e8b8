#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace Vantrel::WrapperLib
{

// Errors of the portable binary archive, with fixed texts.
class ArchiveException : public std::exception
{
public:
    enum eCode
    {
        kInvalidSignature,
        kUnsupportedVersion,
        kInputStreamError,
        kIntegerCannotBeRepresented,
        kOutputStreamError,
        kInvalidFlags,
    };

    explicit ArchiveException(eCode code) : mCode(code) {}
    eCode GetCode() const { return mCode; }
    const char* what() const noexcept override;

private:
    eCode mCode;
};

// Writer of the portable binary archive: the header ("serialization::archive",
// library version 10, flags byte), then length-prefixed little-endian
// integers and raw bytes, appended to a byte string.
class PortableBinaryOArchive
{
public:
    static constexpr uint32_t kLibraryVersion = 10;
    static constexpr unsigned kNoHeader = 1;
    static constexpr unsigned kEndianBig = 0x4000;
    static constexpr unsigned kEndianLittle = 0x8000;

    explicit PortableBinaryOArchive(std::string& output, unsigned flags = 0);

    void SaveInteger(int64_t value);
    void SaveBytes(const void* data, size_t count);
    void SaveText(const std::string& text);

private:
    std::string& mOutput;
    bool mBigEndian = false;
};

// Reader of the same format over a byte range. Every failure throws
// ArchiveException; nothing is allocated from the archive's counts.
class PortableBinaryIArchive
{
public:
    PortableBinaryIArchive(const void* data, size_t size, unsigned flags = 0);

    // An integer whose magnitude is at most maxWidth bytes.
    int64_t LoadInteger(unsigned maxWidth);
    // A 4-byte field; a magnitude outside the signed 32-bit range is refused.
    int32_t LoadInt32();
    void LoadBytes(void* destination, size_t count);
    uint32_t GetLibraryVersion() const { return mLibraryVersion; }
    size_t GetRemaining() const { return mSize - mPosition; }

private:
    uint8_t ReadByte();

    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    uint32_t mLibraryVersion = PortableBinaryOArchive::kLibraryVersion;
    bool mBigEndian = false;
};

} // namespace Vantrel::WrapperLib
