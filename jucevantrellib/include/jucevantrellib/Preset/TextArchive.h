#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The record and container classes that carry a preamble (tracking level and
// class version) before their first object in one archive.
enum class ArchiveClass
{
    PresetData,
    PresetDataId,
    TextList,
    PresetDataIdList,
    PresetDataIdListList,
    FloatMap,
    FloatMapEntry,
    TextMap,
    TextMapEntry,
    PresetState,
    PresetManager,
    PresetDataFactoryModified,
    Playlists,
    PlaylistInfoList,
    PlaylistInfo,
    PresetInfoList,
    PresetInfo,
    FileToImportList,
    FileToImport,
};

// Thrown for every malformed or truncated archive. Callers that read files,
// bundles and host states turn it into "unreadable".
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An archive written by a newer program: well formed, but of a version this
// one does not read.
class ArchiveTooNewError : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};

// Writer of the text archive form: "22 serialization::archive 10", then one
// space before every token, texts as length, space and raw bytes, floats in
// C's "%.8g" form whatever the locale, and a line feed on Close.
class TextOArchive
{
public:
    static constexpr unsigned kLibraryVersion = 10;

    explicit TextOArchive(std::ostream& stream);
    // Closes the archive if Close was not called (errors are swallowed there).
    ~TextOArchive();
    TextOArchive(const TextOArchive&) = delete;
    TextOArchive& operator=(const TextOArchive&) = delete;

    // Writes the preamble of the class when this is its first object here.
    void BeginObject(ArchiveClass archiveClass, unsigned version);

    void WriteText(const std::string& text);
    void WriteBool(bool value);
    void WriteU8(uint8_t value);
    void WriteI32(int32_t value);
    void WriteU32(uint32_t value);
    void WriteU64(uint64_t value);
    void WriteFloat(float value);
    // Element count and item version of a list or map.
    void WriteCollectionHeader(uint64_t count, unsigned itemVersion);

    // Writes the final line feed; throws ArchiveError when the stream failed.
    void Close();

private:
    void WriteToken(const char* text, std::size_t length);
    void Check();

    std::ostream& mStream;
    std::set<ArchiveClass> mWritten;
    uint64_t mTokenCount = 0;
    bool mClosed = false;
};

// Reader of the same form. It reads through the stream's buffer one character
// at a time, so it stops right after the last token it needs and never reads
// ahead; the caller's stream state flags are left alone. Lengths and counts
// are bounded by the bytes that remain, so a hostile archive cannot make it
// allocate more than the input holds.
class TextIArchive
{
public:
    explicit TextIArchive(std::istream& stream);
    TextIArchive(const TextIArchive&) = delete;
    TextIArchive& operator=(const TextIArchive&) = delete;

    unsigned GetLibraryVersion() const { return mLibraryVersion; }

    // Reads the preamble on the first object of the class and returns the
    // class version (the one read before, for later objects).
    unsigned BeginObject(ArchiveClass archiveClass);

    std::string ReadText();
    bool ReadBool();
    uint8_t ReadU8();
    int32_t ReadI32();
    uint32_t ReadU32();
    uint64_t ReadU64();
    float ReadFloat();
    // Returns the element count (at most the bytes remaining) and reads the
    // item version where the library version carries one.
    uint64_t ReadCollectionHeader(unsigned* itemVersion = nullptr);

    // Characters left in the input, as far as the buffer can tell.
    uint64_t Remaining() const;

private:
    std::string ReadToken();
    int64_t ReadSigned(int64_t minimum, int64_t maximum);
    uint64_t ReadUnsigned(uint64_t maximum);
    int Get();
    int Peek();

    std::streambuf* mBuffer;
    uint64_t mConsumed = 0;
    uint64_t mSize = std::numeric_limits<uint64_t>::max();
    unsigned mLibraryVersion = 0;
    struct Seen
    {
        ArchiveClass archiveClass;
        unsigned version;
        bool operator<(const Seen& other) const { return archiveClass < other.archiveClass; }
    };
    std::set<Seen> mSeen;
};

} // namespace Vantrel::JuceVantrelLib
