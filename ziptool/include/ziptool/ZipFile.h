#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Vantrel
{

// One central-directory record.
struct ZipDirectoryEntry
{
    uint16_t mVersionMadeBy = 0;
    uint16_t mVersionNeeded = 0;
    uint16_t mFlags = 0;
    uint16_t mCompressionMethod = 0;
    uint16_t mModificationTime = 0;
    uint16_t mModificationDate = 0;
    uint32_t mCrc32 = 0;
    uint32_t mCompressedSize = 0;
    uint32_t mUncompressedSize = 0;
    uint16_t mDiskNumberStart = 0;
    uint16_t mInternalAttributes = 0;
    uint32_t mExternalAttributes = 0;
    uint32_t mLocalHeaderOffset = 0;
    std::string mFileName;
    std::string mExtraField;
    std::string mFileComment;
};

// The system's own small ZIP writer and reader for export bundles: every
// entry whole in memory, stored uncompressed, one disk, no extra field in
// local headers. Not shared between threads.
class ZipFile
{
public:
    // Adds the whole content of stream (from its start, whatever its current
    // position). False when the name is already present.
    bool AddFile(const std::string& name, std::istream& stream);
    std::ostream& WriteTo(std::ostream& stream) const;
    // Reads an archive of the shape WriteTo writes. Malformed archives throw
    // CException; every size and offset is checked against the stream length.
    ZipFile& ReadFrom(std::istream& stream);

    // Entries by name, in ascending byte order of names.
    const std::map<std::string, std::string>& GetData() const { return mData; }
    // Records in the order of the archive.
    const std::vector<ZipDirectoryEntry>& GetDirectory() const { return mDirectory; }

    static void WriteLocalFileHeader(const ZipDirectoryEntry& entry, std::ostream& stream);
    static void WriteCentralDirectoryHeader(const ZipDirectoryEntry& entry, std::ostream& stream);
    static ZipDirectoryEntry ReadCentralDirectoryHeader(std::istream& stream);
    static std::string ReadLocalFileData(const ZipDirectoryEntry& entry, std::istream& stream);

    // DOS time and date of a moment, from its local calendar time.
    static void ToDosDateTime(std::time_t moment, uint16_t& time, uint16_t& date);

private:
    std::map<std::string, std::string> mData;
    std::vector<ZipDirectoryEntry> mDirectory;
    // Where WriteTo puts the next added entry's local header.
    uint64_t mNextOffset = 0;
};

} // namespace Vantrel
