/*
 * Reads a standard MIDI file into one list of channel events with times in seconds. ReadMidiFile
 * loads the bytes and ParseMidiFile checks the header, walks each track chunk through a Reader,
 * and collects events and tempo changes in ticks. Times come last, since a tempo change in one
 * track applies to all of them and every track must be read first. Malformed input throws
 * MidiFileError with a byte offset, which the bool overload turns into a message.
 */
#include "MidiFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace Vantrel::Render
{

namespace
{

// A cursor confined to one track chunk. Positions count from the start of the file, so they can go
// straight into errors, and mPos never passes mEnd.
class Reader
{
public:
    Reader(const uint8_t* data, std::size_t begin, std::size_t end) : mData(data), mPos(begin), mEnd(end) {}

    bool AtEnd() const { return mPos >= mEnd; }
    std::size_t Pos() const { return mPos; }

    uint8_t Byte(const char* what)
    {
        if (mPos >= mEnd)
            throw MidiFileError(std::string("truncated track: ") + what, mPos);
        return mData[mPos++];
    }

    uint8_t Peek(const char* what) const
    {
        if (mPos >= mEnd)
            throw MidiFileError(std::string("truncated track: ") + what, mPos);
        return mData[mPos];
    }

    // Seven bits per byte, highest first, with bit 7 marking that more follow: 0x81 0x48 gives 1 x
    // 128 + 72 = 200. Four bytes make at most 28 bits, so the value cannot overflow.
    uint32_t Vlq(const char* what)
    {
        const std::size_t start = mPos;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t b = Byte(what);
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        throw MidiFileError(std::string("variable-length quantity longer than 4 bytes in ") + what, start);
    }

    void Skip(uint32_t n, const char* what)
    {
        // Comparing with the bytes left, rather than adding n to mPos, keeps a huge length from
        // wrapping around.
        if (n > mEnd - mPos)
            throw MidiFileError(std::string("truncated track: ") + what, mPos);
        mPos += n;
    }

    // May point one past the track's end, so the bytes may be read only after Skip has accepted
    // their count.
    const uint8_t* Here() const { return mData + mPos; }

private:
    const uint8_t* mData;
    std::size_t mPos;
    std::size_t mEnd;
};

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// Meant for channel messages only: program change and channel pressure carry one data byte, the
// others two.
int DataBytesOf(uint8_t status)
{
    switch (status & 0xF0)
    {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

struct STempoChange
{
    uint64_t mTick;
    uint32_t mMicrosPerQuarter;
};

} // namespace

SMidiFile ParseMidiFile(const uint8_t* data, std::size_t size)
{
    if (size > kMaxMidiFileSize)
        throw MidiFileError("file larger than 64 MiB", kMaxMidiFileSize);
    if (size < 4 || std::memcmp(data, "MThd", 4) != 0)
        throw MidiFileError("not a standard MIDI file (no MThd header)", 0);
    if (size < 14)
        throw MidiFileError("truncated header (" + std::to_string(size) + " bytes; a header takes 14)", size);
    const uint32_t headerLength = Be32(data + 4);
    // A header longer than 6 bytes is accepted and its extra bytes are skipped. The size check
    // above keeps size - 8 from wrapping.
    if (headerLength < 6 || headerLength > size - 8)
        throw MidiFileError("bad header length", 4);

    SMidiFile file;
    file.mFormat = Be16(data + 8);
    file.mTrackCount = Be16(data + 10);
    file.mDivision = Be16(data + 12);
    if (file.mFormat == 2)
        throw MidiFileError("format 2 (independent sequences) is not supported", 8);
    if (file.mFormat > 2)
        throw MidiFileError("unknown format " + std::to_string(file.mFormat), 8);
    if (file.mDivision == 0)
        throw MidiFileError("division 0", 12);
    const bool smpte = (file.mDivision & 0x8000) != 0;
    double secondsPerTickSmpte = 0.0;
    if (smpte)
    {
        // In SMPTE divisions the high byte is the negative frame rate and the low byte the ticks
        // per frame: 0xE728 is 25 frames of 40 ticks, so a tick lasts 1 ms and tempo events have
        // no influence.
        const int fps = -int8_t(file.mDivision >> 8);
        const int ticksPerFrame = file.mDivision & 0xFF;
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30)
            throw MidiFileError("unknown SMPTE frame rate", 12);
        if (ticksPerFrame == 0)
            throw MidiFileError("division 0", 12);
        // The code 29 stands for the 29.97 frames per second of drop-frame time.
        const double frames = fps == 29 ? 29.97 : fps;
        secondsPerTickSmpte = 1.0 / (frames * ticksPerFrame);
    }

    std::vector<STempoChange> tempi;
    uint64_t lastTick = 0;
    std::size_t pos = 8 + headerLength;
    int track = 0;
    while (pos < size)
    {
        if (size - pos < 8)
            throw MidiFileError("truncated chunk header", pos);
        const uint32_t length = Be32(data + pos + 4);
        if (length > size - pos - 8)
            throw MidiFileError("chunk length beyond the end of the file", pos + 4);
        const bool isTrack = std::memcmp(data + pos, "MTrk", 4) == 0;
        const std::size_t begin = pos + 8;
        const std::size_t end = begin + length;
        // Moving on before parsing means the next chunk is found by the length field, even when
        // the chunk is not a track or its events end early.
        pos = end;
        if (!isTrack)
            continue;

        Reader in(data, begin, end);
        uint64_t tick = 0;
        uint8_t running = 0;
        bool ended = false;
        // The end of the chunk also ends the track, so a missing end-of-track event is tolerated.
        while (!in.AtEnd() && !ended)
        {
            tick += in.Vlq("delta time");
            const std::size_t eventStart = in.Pos();
            uint8_t status = in.Peek("event");
            // Only a real status byte is consumed. Under running status the peeked byte is the
            // first data byte and must stay: after 90 3C 40, the bytes 00 3E 40 are a delta time
            // of 0 and another 0x90 event.
            if (status & 0x80)
                in.Byte("event");
            else if (running)
                status = running;
            else
                throw MidiFileError("running status without a status byte", eventStart);

            if (status == 0xFF)
            {
                // Meta events and SysEx cancel running status, so a data byte straight after one
                // is an error.
                running = 0;
                const uint8_t type = in.Byte("meta event");
                const uint32_t len = in.Vlq("meta event length");
                const uint8_t* payload = in.Here();
                in.Skip(len, "meta event");
                if (type == 0x51)
                {
                    if (len != 3)
                        throw MidiFileError("bad tempo event length", eventStart);
                    // Microseconds per quarter note, high byte first: 07 A1 20 is 500000, which is
                    // 120 beats per minute.
                    const uint32_t micros =
                        (uint32_t(payload[0]) << 16) | (uint32_t(payload[1]) << 8) | payload[2];
                    if (micros == 0)
                        throw MidiFileError("tempo of 0", eventStart);
                    tempi.push_back({tick, micros});
                }
                else if (type == 0x2F)
                    ended = true;
            }
            else if (status == 0xF0 || status == 0xF7)
            {
                running = 0;
                in.Skip(in.Vlq("SysEx length"), "SysEx");
            }
            else if (status >= 0xF1)
                throw MidiFileError("system message inside a track", eventStart);
            else
            {
                running = status;
                SMidiEvent e;
                e.mTick = tick;
                e.mStatus = status;
                e.mTrack = track;
                e.mData1 = in.Byte("event data");
                if (e.mData1 & 0x80)
                    throw MidiFileError("data byte with bit 7 set", in.Pos() - 1);
                if (DataBytesOf(status) == 2)
                {
                    e.mData2 = in.Byte("event data");
                    if (e.mData2 & 0x80)
                        throw MidiFileError("data byte with bit 7 set", in.Pos() - 1);
                }
                file.mEvents.push_back(e);
            }
        }
        // The tick includes the delta times of meta events, so silence before the end-of-track
        // event counts towards the file's length.
        lastTick = std::max(lastTick, tick);
        ++track;
    }
    if (track == 0)
        throw MidiFileError("no track chunk", pos);

    // Merge tracks: stable sort keeps each track's own order at equal ticks.
    std::stable_sort(file.mEvents.begin(), file.mEvents.end(),
                     [](const SMidiEvent& a, const SMidiEvent& b) { return a.mTick < b.mTick; });
    // Stability matters for tempo changes on the same tick too: the last one in file order wins,
    // as the earlier ones get a segment of zero length.
    std::stable_sort(tempi.begin(), tempi.end(),
                     [](const STempoChange& a, const STempoChange& b) { return a.mTick < b.mTick; });

    // One walk over the events and the tempo changes, asked in rising tick
    // order: a tick's time is the tempo segments before it, summed from the
    // start in their order, plus its part of the segment it falls in.
    const double ppq = file.mDivision;
    double segmentsSeconds = 0.0;
    uint64_t from = 0;
    // The tempo until the first change is 120 beats per minute, the standard's default.
    uint32_t micros = 500000;
    std::size_t next = 0;
    // The captured state only moves forward, so ticks must not fall from call to call; the sorted
    // events followed by lastTick ensure that. With division 480 and a change to 250000 at tick
    // 960, tick 1440 is 1.0 s for the first segment plus 0.25 s, so 1.25 s.
    auto toSeconds = [&](uint64_t t)
    {
        if (smpte)
            return double(t) * secondsPerTickSmpte;
        for (; next < tempi.size() && tempi[next].mTick < t; ++next)
        {
            segmentsSeconds += double(tempi[next].mTick - from) * micros / (ppq * 1e6);
            from = tempi[next].mTick;
            micros = tempi[next].mMicrosPerQuarter;
        }
        return segmentsSeconds + double(t - from) * micros / (ppq * 1e6);
    };
    for (SMidiEvent& e : file.mEvents)
        e.mSeconds = toSeconds(e.mTick);
    file.mLengthSeconds = toSeconds(lastTick);
    return file;
}

SMidiFile ReadMidiFile(const std::string& path)
{
    struct stat status
    {
    };
    // Checked before opening, because opening a named pipe would wait for a writer. When stat
    // itself fails, the open below reports the reason.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw MidiFileError(S_ISDIR(status.st_mode) ? "is a folder, not a MIDI file" : "not a regular file",
                            0);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw MidiFileError(std::string("cannot open: ") + std::strerror(errno), 0);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw MidiFileError("cannot read", 0);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (std::size_t(size) > kMaxMidiFileSize)
        throw MidiFileError("file larger than 64 MiB", kMaxMidiFileSize);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw MidiFileError("cannot read", 0);
    return ParseMidiFile(bytes.data(), bytes.size());
}

// midi is assigned only on success and error only on failure. Exceptions other than MidiFileError,
// such as a failed allocation, still reach the caller.
bool ReadMidiFile(const std::string& path, SMidiFile& midi, std::string& error)
{
    try
    {
        midi = ReadMidiFile(path);
        return true;
    }
    catch (const MidiFileError& e)
    {
        error = path + ": " + e.Reason() + " (byte offset " + std::to_string(e.Offset()) + ")";
        return false;
    }
}

} // namespace Vantrel::Render
