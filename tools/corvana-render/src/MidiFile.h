#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::Render
{

// One channel event of a standard MIDI file, on the merged, time-ordered list.
struct SMidiEvent
{
    double mSeconds = 0.0; // from the start of the file, through the tempo map
    uint64_t mTick = 0;
    uint8_t mStatus = 0; // 0x80..0xEF
    uint8_t mData1 = 0;
    uint8_t mData2 = 0;
    int mTrack = 0;
};

struct SMidiFile
{
    int mFormat = 0;
    int mTrackCount = 0;
    int mDivision = 0; // raw header word
    std::vector<SMidiEvent> mEvents;
    double mLengthSeconds = 0.0; // time of the last event of any kind, end-of-track included
};

// A malformed file: the reason and the byte offset where reading stopped.
class MidiFileError : public std::runtime_error
{
public:
    MidiFileError(const std::string& reason, std::size_t offset)
        : std::runtime_error(reason), mReason(reason), mOffset(offset)
    {
    }
    const std::string& Reason() const { return mReason; }
    std::size_t Offset() const { return mOffset; }

private:
    std::string mReason;
    std::size_t mOffset;
};

constexpr std::size_t kMaxMidiFileSize = 64u * 1024u * 1024u;

// Formats 0 and 1, metrical or SMPTE division. Unknown chunks, SysEx and
// meta events other than tempo are skipped.
SMidiFile ParseMidiFile(const uint8_t* data, std::size_t size);
SMidiFile ReadMidiFile(const std::string& path);
// ReadMidiFile with its failure as one line: "PATH: reason (byte offset N)".
bool ReadMidiFile(const std::string& path, SMidiFile& midi, std::string& error);

} // namespace Vantrel::Render
