/*
 * Builds ZIP archives in memory and reads them back, storing entry content unchanged. Contents are
 * kept by name and directory records in archive order; the two must name the same entries, because
 * writing looks each content up through its record. An added entry gets its header offset from a
 * running total, and writing relies on that offset instead of measuring again. Reading walks the
 * local headers to find the central directory, loads its records, then follows each record's
 * offset back to the data and compares the two headers.
 */
#include "ziptool/ZipFile.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <boost/crc.hpp>

#include <istream>
#include <limits>
#include <ostream>

namespace Vantrel
{

namespace
{
const char kLocation[] = "ziptool/src/ZipFile";
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndRecordSignature = 0x06054b50;

// Logs before throwing. The noreturn mark lets ReadLocalData end in a call to Fail without a
// return value.
[[noreturn]] void Fail(const std::string& message, int line)
{
    CLog::GetInstance()->Log("common", 4, message);
    throw CException(message, kLocation, line);
}

// Little-endian reads at an explicit position of a stream buffer. A value
// that cannot be read because the data has ended counts as 0, and once a read
// or skip has gone past the end every later read does too.
class Reader
{
public:
    // Finds the length by seeking to the end, which moves the buffer's read position. A null
    // buffer, or one that cannot seek, gets length 0, so the reads below see no data and do not
    // touch mBuffer.
    explicit Reader(std::streambuf* buffer) : mBuffer(buffer)
    {
        if (mBuffer != nullptr)
        {
            const auto end = mBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
            mLength = end == std::streampos(-1) ? 0 : static_cast<uint64_t>(end);
        }
    }

    uint64_t Length() const { return mLength; }
    uint64_t Position() const { return mPosition; }
    // The comparison keeps the unsigned subtraction from wrapping after a skip past the end:
    // position 120 with length 100 gives 0.
    uint64_t Remaining() const { return mPosition >= mLength ? 0 : mLength - mPosition; }
    void Seek(uint64_t position) { mPosition = position; }
    void Skip(uint64_t count) { mPosition += count; }

    // Takes 1 to 8 bytes, the size of the array. The position moves on even when too few bytes
    // remain, which keeps later reads past the end as well.
    uint64_t ReadLE(int bytes)
    {
        unsigned char data[8] = {};
        const bool complete =
            Remaining() >= static_cast<uint64_t>(bytes) && ReadRaw(reinterpret_cast<char*>(data), bytes);
        mPosition += static_cast<uint64_t>(bytes);
        if (!complete)
        {
            return 0;
        }
        uint64_t value = 0;
        // Builds from the last byte down: 50 4b 03 04 in the stream grows through 0x04, 0x0403 and
        // 0x04034b to 0x04034b50, the local header signature.
        for (int i = bytes - 1; i >= 0; --i)
        {
            value = (value << 8) | data[i];
        }
        return value;
    }
    uint16_t Read16() { return static_cast<uint16_t>(ReadLE(2)); }
    uint32_t Read32() { return static_cast<uint32_t>(ReadLE(4)); }

    // At most the bytes that remain; a shorter result means the data ended.
    std::string ReadBytes(uint64_t count)
    {
        // Limiting the size by what remains keeps a large count in a broken header from allocating
        // more than the stream holds.
        const uint64_t available = std::min(count, Remaining());
        std::string bytes(static_cast<std::size_t>(available), '\0');
        if (available > 0 && !ReadRaw(&bytes[0], static_cast<std::streamsize>(available)))
        {
            bytes.clear();
        }
        // Moves by the requested count, not by the bytes obtained, so that a short read leaves the
        // position past the end.
        mPosition += count;
        return bytes;
    }

private:
    bool ReadRaw(char* destination, std::streamsize count)
    {
        if (mBuffer->pubseekpos(static_cast<std::streamoff>(mPosition), std::ios_base::in) ==
            std::streampos(-1))
        {
            return false;
        }
        return mBuffer->sgetn(destination, count) == count;
    }

    std::streambuf* mBuffer;
    uint64_t mLength = 0;
    uint64_t mPosition = 0;
};

// Writes the low bytes and drops the rest, so callers must keep values within the field: 0x1234 in
// 2 bytes gives 34 12. bytes must not exceed 8.
void PutLE(std::ostream& stream, uint64_t value, int bytes)
{
    char data[8];
    for (int i = 0; i < bytes; ++i)
    {
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    stream.write(data, bytes);
}

uint32_t Crc32(const std::string& bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

// Expects the reader at a record's signature and leaves it just after the comment. The order of
// the reads is the layout of the record: 46 fixed bytes, then name, extra field and comment.
ZipDirectoryEntry ReadCentralHeader(Reader& reader)
{
    const uint32_t signature = reader.Read32();
    if (signature != kCentralHeaderSignature)
    {
        Fail("incorrect file format, signature of dir central in zip file is " + std::to_string(signature),
             __LINE__);
    }
    ZipDirectoryEntry entry;
    entry.mVersionMadeBy = reader.Read16();
    entry.mVersionNeeded = reader.Read16();
    entry.mFlags = reader.Read16();
    entry.mCompressionMethod = reader.Read16();
    entry.mModificationTime = reader.Read16();
    entry.mModificationDate = reader.Read16();
    entry.mCrc32 = reader.Read32();
    entry.mCompressedSize = reader.Read32();
    entry.mUncompressedSize = reader.Read32();
    const uint16_t nameLength = reader.Read16();
    const uint16_t extraLength = reader.Read16();
    const uint16_t commentLength = reader.Read16();
    entry.mDiskNumberStart = reader.Read16();
    entry.mInternalAttributes = reader.Read16();
    entry.mExternalAttributes = reader.Read32();
    entry.mLocalHeaderOffset = reader.Read32();
    // Checked before the three texts are read, because ReadBytes would return shorter ones without
    // an error.
    if (static_cast<uint64_t>(nameLength) + extraLength + commentLength > reader.Remaining())
    {
        Fail("incorrect file format, central directory header of " +
                 std::to_string(nameLength + extraLength + commentLength) +
                 " bytes goes beyond the end of the zip file",
             __LINE__);
    }
    entry.mFileName = reader.ReadBytes(nameLength);
    entry.mExtraField = reader.ReadBytes(extraLength);
    entry.mFileComment = reader.ReadBytes(commentLength);
    return entry;
}

// Jumps to the offset in the directory record, so the reader's former position does not matter. An
// offset past the end reads as signature 0 and fails.
std::string ReadLocalData(const ZipDirectoryEntry& entry, Reader& reader)
{
    reader.Seek(entry.mLocalHeaderOffset);
    const uint32_t signature = reader.Read32();
    if (signature != kLocalHeaderSignature)
    {
        Fail("incorrect file format, signature of local header in zip file is " + std::to_string(signature),
             __LINE__);
    }
    ZipDirectoryEntry local;
    local.mVersionNeeded = reader.Read16();
    local.mFlags = reader.Read16();
    local.mCompressionMethod = reader.Read16();
    local.mModificationTime = reader.Read16();
    local.mModificationDate = reader.Read16();
    local.mCrc32 = reader.Read32();
    local.mCompressedSize = reader.Read32();
    local.mUncompressedSize = reader.Read32();
    const uint16_t nameLength = reader.Read16();
    const uint16_t extraLength = reader.Read16();
    if (static_cast<uint64_t>(nameLength) + extraLength > reader.Remaining())
    {
        Fail("incorrect file format, local header of " + std::to_string(nameLength + extraLength) +
                 " bytes goes beyond the end of the zip file",
             __LINE__);
    }
    local.mFileName = reader.ReadBytes(nameLength);
    local.mExtraField = reader.ReadBytes(extraLength);
    // Checksum, both sizes, method and name must agree between the two headers; times, flags and
    // version may differ. The bytes are then returned as they lie in the archive.
    if (local.mCrc32 == entry.mCrc32 && local.mCompressedSize == entry.mCompressedSize &&
        local.mUncompressedSize == entry.mUncompressedSize &&
        local.mCompressionMethod == entry.mCompressionMethod && local.mFileName == entry.mFileName)
    {
        if (local.mCompressedSize > reader.Remaining())
        {
            Fail("incorrect file format, entry size " + std::to_string(local.mCompressedSize) +
                     " goes beyond the end of the zip file",
                 __LINE__);
        }
        return reader.ReadBytes(local.mCompressedSize);
    }
    std::string message = "incorrect local header always <local value>[<directory value>]\n";
    message += std::string(284, ' ');
    message += "crc32, compressedsize, uncompressed, compressmethod, filename \n";
    message += std::to_string(local.mCrc32) + "[" + std::to_string(entry.mCrc32) + "]\n";
    message += std::to_string(local.mCompressedSize) + "[" + std::to_string(entry.mCompressedSize) + "]\n";
    message +=
        std::to_string(local.mUncompressedSize) + "[" + std::to_string(entry.mUncompressedSize) + "]\n";
    message +=
        std::to_string(local.mCompressionMethod) + "[" + std::to_string(entry.mCompressionMethod) + "]\n";
    message += local.mFileName + "[" + entry.mFileName + "]\n";
    Fail(message, __LINE__);
}
} // namespace

void ZipFile::ToDosDateTime(std::time_t moment, uint16_t& time, uint16_t& date)
{
    std::tm local{};
    localtime_r(&moment, &local);
    // Hours, minutes and half seconds take 5, 6 and 5 bits: 13:45:30 gives 13 * 2048 + 45 * 32 +
    // 15 = 28079. An odd second is rounded down.
    time = static_cast<uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // Years count from 1980 in 7 bits, so 1980 to 2107 fit; tm_mon starts at 0, hence the + 1. Day
    // 5 of month 3 in year 44 after 1980 gives 44 * 512 + 3 * 32 + 5 = 22629.
    date =
        static_cast<uint16_t>((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
}

// All refusals come before the first change to the members, so false leaves the object as it was.
bool ZipFile::AddFile(const std::string& name, std::istream& stream)
{
    if (mData.count(name) != 0)
    {
        CLog::GetInstance()->Log("common", 3, "This file ", name, " is already in the ZipFile");
        return false;
    }
    // The archive's fields are 16 and 32 bits wide: beyond them the written
    // file would describe another archive.
    if (mDirectory.size() >= std::numeric_limits<uint16_t>::max())
    {
        CLog::GetInstance()->Log("common", 4, "Too many files in the ZipFile to add ", name);
        return false;
    }
    Reader reader(stream.rdbuf());
    const uint64_t length = reader.Length();
    const uint64_t offset = mNextOffset;
    // 30 is the fixed part of a local header, before the name. For a first entry "a.txt" of 100
    // bytes, offset is 0 and next is 0 + 30 + 5 + 100 = 135.
    const uint64_t next = offset + 30 + name.size() + length;
    // next is limited too, because the following header or the central directory starts there and
    // its offset has 32 bits.
    if (length > std::numeric_limits<uint32_t>::max() || name.size() > std::numeric_limits<uint16_t>::max() ||
        next > std::numeric_limits<uint32_t>::max())
    {
        CLog::GetInstance()->Log("common", 4, "The ZipFile cannot hold ", name, " (", length, " bytes)");
        return false;
    }
    std::string bytes = reader.ReadBytes(length);

    ZipDirectoryEntry entry;
    ToDosDateTime(std::time(nullptr), entry.mModificationTime, entry.mModificationDate);
    entry.mCrc32 = Crc32(bytes);
    // Both sizes are the same because nothing is compressed; mCompressionMethod keeps its default
    // 0, which means stored in the ZIP format.
    entry.mCompressedSize = static_cast<uint32_t>(bytes.size());
    entry.mUncompressedSize = static_cast<uint32_t>(bytes.size());
    entry.mFileName = name;
    entry.mLocalHeaderOffset = static_cast<uint32_t>(offset);
    // bytes is moved away here, so the checksum and the sizes have to be taken before this line.
    mData.emplace(name, std::move(bytes));
    mDirectory.push_back(std::move(entry));
    mNextOffset = next;
    return true;
}

// Writes 30 bytes plus the name. AddFile and ReadFrom count with exactly this length, so a change
// here must be made there too.
void ZipFile::WriteLocalFileHeader(const ZipDirectoryEntry& entry, std::ostream& stream)
{
    PutLE(stream, kLocalHeaderSignature, 4);
    PutLE(stream, entry.mVersionNeeded, 2);
    PutLE(stream, entry.mFlags, 2);
    PutLE(stream, entry.mCompressionMethod, 2);
    PutLE(stream, entry.mModificationTime, 2);
    PutLE(stream, entry.mModificationDate, 2);
    PutLE(stream, entry.mCrc32, 4);
    PutLE(stream, entry.mCompressedSize, 4);
    PutLE(stream, entry.mUncompressedSize, 4);
    PutLE(stream, entry.mFileName.size(), 2);
    // The extra field length is 0 since no extra field follows; entry.mExtraField goes into the
    // central directory alone.
    PutLE(stream, 0, 2);
    stream.write(entry.mFileName.data(), static_cast<std::streamsize>(entry.mFileName.size()));
}

void ZipFile::WriteCentralDirectoryHeader(const ZipDirectoryEntry& entry, std::ostream& stream)
{
    PutLE(stream, kCentralHeaderSignature, 4);
    PutLE(stream, entry.mVersionMadeBy, 2);
    PutLE(stream, entry.mVersionNeeded, 2);
    PutLE(stream, entry.mFlags, 2);
    PutLE(stream, entry.mCompressionMethod, 2);
    PutLE(stream, entry.mModificationTime, 2);
    PutLE(stream, entry.mModificationDate, 2);
    PutLE(stream, entry.mCrc32, 4);
    PutLE(stream, entry.mCompressedSize, 4);
    PutLE(stream, entry.mUncompressedSize, 4);
    // The three lengths must describe the strings written at the end, in the same order, or a
    // reader would look for the next record at the wrong place.
    PutLE(stream, entry.mFileName.size(), 2);
    PutLE(stream, entry.mExtraField.size(), 2);
    PutLE(stream, entry.mFileComment.size(), 2);
    PutLE(stream, entry.mDiskNumberStart, 2);
    PutLE(stream, entry.mInternalAttributes, 2);
    PutLE(stream, entry.mExternalAttributes, 4);
    PutLE(stream, entry.mLocalHeaderOffset, 4);
    stream.write(entry.mFileName.data(), static_cast<std::streamsize>(entry.mFileName.size()));
    stream.write(entry.mExtraField.data(), static_cast<std::streamsize>(entry.mExtraField.size()));
    stream.write(entry.mFileComment.data(), static_cast<std::streamsize>(entry.mFileComment.size()));
}

std::ostream& ZipFile::WriteTo(std::ostream& stream) const
{
    if (stream)
    {
        // Offsets in the records count from the start of the stream, so writing must begin there.
        stream.seekp(0, std::ios_base::beg);
    }
    // The order must stay that of the stored offsets, which are written as they are. For entries
    // made by AddFile that is the order of adding.
    for (const ZipDirectoryEntry& entry : mDirectory)
    {
        WriteLocalFileHeader(entry, stream);
        auto found = mData.find(entry.mFileName);
        if (found == mData.end())
        {
            Fail("ZipFile is corrupted, a directory entry does not exist in datas", __LINE__);
        }
        stream.write(found->second.data(), static_cast<std::streamsize>(found->second.size()));
    }
    const std::streamoff start = stream ? static_cast<std::streamoff>(stream.tellp()) : -1;
    for (const ZipDirectoryEntry& entry : mDirectory)
    {
        WriteCentralDirectoryHeader(entry, stream);
    }
    const std::streamoff end = stream ? static_cast<std::streamoff>(stream.tellp()) : -1;
    // The end record needs the size and the offset of the central directory. For one entry "a.txt"
    // of 100 bytes, start is 135 and end is 135 + 46 + 5 = 186, so size 51 and offset 135 are
    // written.
    PutLE(stream, kEndRecordSignature, 4);
    PutLE(stream, 0, 2);
    PutLE(stream, 0, 2);
    PutLE(stream, mDirectory.size(), 2);
    PutLE(stream, mDirectory.size(), 2);
    PutLE(stream, static_cast<uint64_t>(end - start), 4);
    PutLE(stream, static_cast<uint64_t>(start), 4);
    PutLE(stream, 0, 2);
    return stream;
}

// Expects an object without entries: records are appended to mDirectory, each of them is then
// looked up in this stream, and mNextOffset is counted on from its present value.
ZipFile& ZipFile::ReadFrom(std::istream& stream)
{
    Reader reader(stream.rdbuf());
    reader.Seek(0);
    uint32_t signature = reader.Read32();
    // An empty or foreign stream is logged and leaves the object unchanged. An archive without
    // entries takes this way too, as it begins with the end record.
    if (signature != kLocalHeaderSignature)
    {
        CLog::GetInstance()->Log("common", 3, "there is no data in this zip, or it is corrupted");
        return *this;
    }
    while (signature == kLocalHeaderSignature)
    {
        reader.Skip(14);
        const uint32_t compressedSize = reader.Read32();
        reader.Skip(4);
        const uint16_t nameLength = reader.Read16();
        // The 2 covers the extra field length, which is taken to be 0. For a first entry "a.txt"
        // of 100 bytes the position goes from 28 by 107 to 135, where the next signature lies.
        reader.Skip(static_cast<uint64_t>(compressedSize) + nameLength + 2);
        // Past the end this gives 0, which ends the loop and fails the signature test in the next
        // one.
        signature = reader.Read32();
    }
    // The signature just read belongs to the first central record, so its 4 bytes are taken back.
    const uint64_t centralStart = reader.Position() - 4;
    // This pass looks for the end record and keeps nothing; the records are loaded further down,
    // when their number is known.
    while (signature != kEndRecordSignature)
    {
        if (signature != kCentralHeaderSignature)
        {
            Fail("incorrect file format, signature of end dir central in zip file is " +
                     std::to_string(signature),
                 __LINE__);
        }
        // 24 bytes lie between the signature and the name length; the 12 further down cover disk
        // number, attributes and local header offset.
        reader.Skip(24);
        const uint16_t nameLength = reader.Read16();
        const uint16_t extraLength = reader.Read16();
        const uint16_t commentLength = reader.Read16();
        reader.Skip(12 + static_cast<uint64_t>(nameLength) + extraLength + commentLength);
        signature = reader.Read32();
    }
    const uint16_t thisDisk = reader.Read16();
    const uint16_t centralDisk = reader.Read16();
    if (thisDisk != 0 || centralDisk != 0)
    {
        Fail("We dont support more than one disk, this disk id is " + std::to_string(thisDisk) +
                 "the central dir records start on disk " + std::to_string(centralDisk),
             __LINE__);
    }
    const uint16_t recordsOnDisk = reader.Read16();
    const uint16_t totalRecords = reader.Read16();
    if (recordsOnDisk != totalRecords)
    {
        Fail("We dont support more than one disk, this disk id is ", __LINE__);
    }
    reader.Read32();
    const uint32_t centralOffset = reader.Read32();
    // A difference is logged and reading goes on with the parsed position.
    if (centralStart != centralOffset)
    {
        CLog::GetInstance()->Log(
            "common", 4,
            "the position of the central directory computed by parsing the file and the one "
            "using the end central dir are different");
    }
    reader.Seek(centralStart);
    // If the end record counts more records than there are, ReadCentralHeader meets another
    // signature and throws.
    for (uint32_t i = 0; i < recordsOnDisk; ++i)
    {
        mDirectory.push_back(ReadCentralHeader(reader));
    }
    // A separate loop, since ReadLocalData moves the reader away from the central directory.
    for (const ZipDirectoryEntry& entry : mDirectory)
    {
        std::string bytes = ReadLocalData(entry, reader);
        // Rebuilds the running total as AddFile does, so that further entries can be added after
        // reading.
        mNextOffset += 30 + entry.mFileName.size() + bytes.size();
        mData.emplace(entry.mFileName, std::move(bytes));
    }
    return *this;
}

ZipDirectoryEntry ZipFile::ReadCentralDirectoryHeader(std::istream& stream)
{
    Reader reader(stream.rdbuf());
    const auto here = stream.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    reader.Seek(here == std::streampos(-1) ? 0 : static_cast<uint64_t>(here));
    ZipDirectoryEntry entry = ReadCentralHeader(reader);
    stream.rdbuf()->pubseekpos(static_cast<std::streamoff>(reader.Position()), std::ios_base::in);
    return entry;
}

std::string ZipFile::ReadLocalFileData(const ZipDirectoryEntry& entry, std::istream& stream)
{
    // The data is found through the entry's offset from the start of the stream, so the stream's
    // current position has no influence.
    Reader reader(stream.rdbuf());
    return ReadLocalData(entry, reader);
}

} // namespace Vantrel
