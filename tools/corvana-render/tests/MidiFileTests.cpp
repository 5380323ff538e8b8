/*
 * Checks the MIDI parser on files built byte by byte in memory and on two MIDI files read from
 * disk. Small helpers put headers, tracks and variable-length numbers together, and Parse hands
 * the bytes to ParseMidiFile. Event times are checked against hand-worked values and, for long
 * files full of tempo changes, against a second, deliberately simple reader that must agree to the
 * last bit. Malformed files have to be refused with both the reason and the byte offset, so the
 * layout the helpers produce is part of what those tests expect.
 */
#include "MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

using namespace Vantrel::Render;

namespace
{

using Bytes = std::vector<uint8_t>;

// The 14 bytes of a header chunk, numbers high byte first. The track count has only its low byte
// filled, which limits it to 255. The division is passed as a raw 16-bit value, so 0xE728 can
// stand for an SMPTE division.
Bytes Header(int format, int tracks, int division)
{
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            uint8_t(format),
            0,
            uint8_t(tracks),
            uint8_t(division >> 8),
            uint8_t(division)};
}

// Writes only the low 16 bits of the length, so the body may hold at most 65535 bytes; LongTrack
// fills all four length bytes.
Bytes Track(const Bytes& body)
{
    Bytes t{'M', 'T', 'r', 'k', 0, 0, uint8_t(body.size() >> 8), uint8_t(body.size())};
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

SMidiFile Parse(const Bytes& b)
{
    return ParseMidiFile(b.data(), b.size());
}

// Delta time 0 followed by the end-of-track meta event.
const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

// Writes a variable-length quantity: seven bits a byte, highest group first, with the top bit set
// on each byte but the last. For 1000 the groups are 0x68 and 0x07, written as 0x87 0x68. The loop
// tests at its end so that 0 still gives one byte.
void PutVlq(Bytes& out, uint32_t value)
{
    Bytes groups;
    do
    {
        groups.push_back(uint8_t(value & 0x7F));
        value >>= 7;
    } while (value != 0);
    // Runs from the last group down to index 1; group 0 follows without the continuation bit.
    for (std::size_t i = groups.size(); i-- > 1;)
        out.push_back(uint8_t(groups[i] | 0x80));
    out.push_back(groups[0]);
}

Bytes LongTrack(const Bytes& body)
{
    Bytes t{'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        t.push_back(uint8_t(body.size() >> shift));
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

// The tempo map of a well-formed metrical file, read on its own, and the
// time of a tick through it the straightforward way: from the start, every
// whole segment before the tick, then the tick's part of its segment.
struct SReferenceTempoMap
{
    std::vector<std::pair<uint64_t, uint32_t>> mChanges; // tick, microseconds a quarter
    // The latest end among the tracks, counting the delta before the end-of-track event; the
    // file's length is measured to here.
    uint64_t mLastTick = 0;
    double mPpq = 0.0;

    // Reads without bounds checks and treats each chunk after the header as a track, so it is only
    // for well-formed files with a division in ticks a quarter and without SysEx events.
    explicit SReferenceTempoMap(const Bytes& file)
    {
        mPpq = (file[12] << 8) | file[13];
        std::size_t pos = 14;
        while (pos + 8 <= file.size())
        {
            const std::size_t length = (std::size_t(file[pos + 4]) << 24) | (file[pos + 5] << 16) |
                                       (file[pos + 6] << 8) | file[pos + 7];
            const std::size_t end = pos + 8 + length;
            // Time and running status start afresh in each track.
            uint64_t tick = 0;
            uint8_t running = 0;
            for (std::size_t p = pos + 8; p < end;)
            {
                uint32_t delta = 0;
                do
                    delta = (delta << 7) | (file[p] & 0x7F);
                while (file[p++] & 0x80);
                tick += delta;
                // A byte below 0x80 is already the first data byte: the last channel status
                // applies again and p stays where it is.
                const uint8_t status = (file[p] & 0x80) ? file[p++] : running;
                if (status == 0xFF)
                {
                    const uint8_t type = file[p++];
                    const uint8_t length = file[p++]; // the files here keep meta events short
                    if (type == 0x51)
                        mChanges.push_back(
                            {tick, (uint32_t(file[p]) << 16) | (file[p + 1] << 8) | file[p + 2]});
                    // Reading the tempo did not move p, so this one step passes the data of any
                    // meta event.
                    p += length;
                    if (type == 0x2F)
                        break;
                }
                else
                {
                    running = status;
                    // Program change and channel pressure carry one data byte, the other channel
                    // messages two.
                    p += ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
                }
            }
            mLastTick = std::max(mLastTick, tick);
            pos = end;
        }
        // Must be stable: of two changes at one tick the later one in the file has to stay last,
        // since it sets the tempo from there on. The earlier one then covers a stretch of zero
        // ticks.
        std::stable_sort(mChanges.begin(), mChanges.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    double Seconds(uint64_t t) const
    {
        double seconds = 0.0;
        uint64_t from = 0;
        uint32_t micros = 500000;
        for (const auto& [tick, next] : mChanges)
        {
            if (tick >= t)
                break;
            // With 96 ticks a quarter, 1000000 microseconds from tick 0 and 2000000 from tick 96,
            // tick 192 comes to 1.0 + 2.0 = 3.0 s. The results are compared bit by bit, so even a
            // reordering of this arithmetic could make the test fail.
            seconds += double(tick - from) * micros / (mPpq * 1e6);
            from = tick;
            micros = next;
        }
        return seconds + double(t - from) * micros / (mPpq * 1e6);
    }
};

// The raw bits of a double, so that a difference in the last place counts, which a comparison with
// a tolerance would hide.
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Format 1: tempo changes in two tracks at irregular ticks (two at one tick,
// some at a note's tick, some after the last note) and notes in a third,
// whose end of track lies beyond everything.
Bytes TempoHeavyFile(int division)
{
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same file in every
    // run.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    Bytes tempoTracks[2];
    for (int t = 0; t < 2; ++t)
    {
        for (int i = 0; i < 1500; ++i)
        {
            PutVlq(tempoTracks[t], i % 97 == 5 ? 0 : next(600));
            // Gives 150000 to 1649999 microseconds a quarter, about 400 down to 36 bpm, which fits
            // the three bytes of a tempo event.
            const uint32_t micros = 150000 + next(1500000);
            tempoTracks[t].insert(tempoTracks[t].end(), {0xFF, 0x51, 0x03, uint8_t(micros >> 16),
                                                         uint8_t(micros >> 8), uint8_t(micros)});
        }
        tempoTracks[t].insert(tempoTracks[t].end(), kEnd.begin(), kEnd.end());
    }
    Bytes notes;
    for (int i = 0; i < 3000; ++i)
    {
        PutVlq(notes, i % 11 == 0 ? 0 : next(250));
        // Even turns start a note and odd turns end it. i / 2 is the same for both, so each pair
        // shares a key, in 40..79.
        notes.insert(notes.end(), {uint8_t(i % 2 ? 0x80 : 0x90), uint8_t(40 + i / 2 % 40), 80});
    }
    notes.insert(notes.end(), {0x83, 0xE0, 0x00, 0xFF, 0x2F, 0x00});
    // The notes lie between the two tempo tracks, so the parser has to gather tempo changes from a
    // later track before it can time them.
    return Cat(
        {Header(1, 3, division), LongTrack(tempoTracks[0]), LongTrack(notes), LongTrack(tempoTracks[1])});
}

} // namespace

TEST(MidiFile, ReadsFormatZeroWithRunningStatusAndVelocityZeroNoteOff)
{
    // 96 PPQ at the default 120 bpm: one quarter = 0.5 s.
    const Bytes file = Cat({Header(0, 1, 96), Track(Cat({{0x00, 0x90, 60, 100, 0x60, 60, 0}, kEnd}))});
    const SMidiFile midi = Parse(file);
    ASSERT_EQ(midi.mEvents.size(), 2u);
    // The parser keeps the status as written: a note-on with velocity 0 is not turned into a
    // note-off.
    EXPECT_EQ(midi.mEvents[1].mStatus, 0x90);
    EXPECT_EQ(midi.mEvents[1].mData2, 0);
    EXPECT_DOUBLE_EQ(midi.mEvents[1].mSeconds, 0.5);
}

TEST(MidiFile, MergesFormatOneTracksThroughTheTempoMap)
{
    // Track 0: tempo 60 bpm from tick 0, 30 bpm from tick 96. Track 1: notes at
    // ticks 96 and 192 on channel 2, and a bend.
    const Bytes tempo =
        Track(Cat({{0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40}, {0x60, 0xFF, 0x51, 3, 0x1E, 0x84, 0x80}, kEnd}));
    const Bytes notes = Track(Cat({{0x60, 0x92, 64, 90, 0x60, 0x82, 64, 0, 0x00, 0xE2, 0x00, 0x40}, kEnd}));
    const SMidiFile midi = Parse(Cat({Header(1, 2, 96), tempo, notes}));
    ASSERT_EQ(midi.mEvents.size(), 3u);
    EXPECT_DOUBLE_EQ(midi.mEvents[0].mSeconds, 1.0);
    EXPECT_DOUBLE_EQ(midi.mEvents[1].mSeconds, 3.0);
    // The bend shares its tick with the note-off and has to stay behind it, as in the track.
    EXPECT_EQ(midi.mEvents[2].mStatus, 0xE2);
    EXPECT_EQ(midi.mEvents[2].mTrack, 1);
}

// Every event's time and the file's length, to the bit, as the tempo map
// summed from the start for each tick gives them.
TEST(MidiFile, EveryEventTimeEqualsTheTempoMapSummedFromTheStart)
{
    std::ifstream demo(DEMO_MIDI_PATH, std::ios::binary);
    ASSERT_TRUE(demo.good());
    const Bytes demoBytes{std::istreambuf_iterator<char>(demo), std::istreambuf_iterator<char>()};
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"demo", demoBytes},
        {"tempo-heavy, 480 ticks", TempoHeavyFile(480)},
        {"tempo-heavy, 455 ticks", TempoHeavyFile(455)}};
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        const SReferenceTempoMap reference(bytes);
        const SMidiFile midi = Parse(bytes);
        // These two make sure that there is something to compare; a parser returning no events
        // would otherwise pass with no differences.
        ASSERT_GT(midi.mEvents.size(), 100u);
        ASSERT_GE(reference.mChanges.size(), 6u);
        std::size_t differing = 0;
        // Differences are counted, so a broken tempo map gives one failure and not thousands.
        for (const SMidiEvent& e : midi.mEvents)
            differing += Bits(e.mSeconds) != Bits(reference.Seconds(e.mTick)) ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(Bits(midi.mLengthSeconds), Bits(reference.Seconds(reference.mLastTick)));
        if (name != std::string("demo"))
        {
            // Tempo changes after the last event affect only the file's length, so this confirms
            // that the generated files put that case to the test.
            EXPECT_GT(reference.mChanges.back().first, midi.mEvents.back().mTick);
        }
    }
}

TEST(MidiFile, SupportsSmpteDivision)
{
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const Bytes file = Cat({Header(0, 1, 0xE728), Track(Cat({{0x87, 0x68, 0x90, 60, 100}, kEnd}))});
    const SMidiFile midi = Parse(file);
    ASSERT_EQ(midi.mEvents.size(), 1u);
    EXPECT_DOUBLE_EQ(midi.mEvents[0].mSeconds, 1.0); // 0x87 0x68 = 1000 ticks
}

TEST(MidiFile, SkipsUnknownChunksSysExAndMetaEvents)
{
    const Bytes alien{'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2};
    const Bytes body =
        Cat({{0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x00, 0xC0, 4}, kEnd});
    const SMidiFile midi = Parse(Cat({Header(0, 1, 480), alien, Track(body)}));
    // Only the program change is left, so the unknown chunk, the SysEx and the text event were
    // each skipped by their full length.
    ASSERT_EQ(midi.mEvents.size(), 1u);
    EXPECT_EQ(midi.mEvents[0].mStatus, 0xC0);
}

TEST(MidiFile, RefusesMalformedFilesWithReasonAndOffset)
{
    struct SCase
    {
        const char* mName;
        Bytes mBytes;
        const char* mReason;
        // Counted from the start of the file: the header takes bytes 0 to 13, the track's own
        // header 14 to 21, and its body starts at 22. In "data bit 7" the delta is at 22, the
        // status at 23 and the bad byte at 24.
        std::size_t mOffset;
    };
    const Bytes goodHeader = Header(0, 1, 96);
    const std::vector<SCase> cases = {
        {"not midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no MThd", 0},
        {"format 2", Cat({Header(2, 1, 96), Track(kEnd)}), "format 2", 8},
        {"division 0", Cat({Header(0, 1, 0), Track(kEnd)}), "division 0", 12},
        {"chunk beyond end", Cat({goodHeader, {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0}}), "chunk length", 18},
        {"truncated track", Cat({goodHeader, Track({0x00, 0x90, 60})}), "truncated", 25},
        {"long vlq", Cat({goodHeader, Track({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 60, 1})}), "longer than 4",
         22},
        {"running status without status", Cat({goodHeader, Track({0x00, 60, 100})}), "running status", 23},
        {"data bit 7", Cat({goodHeader, Track({0x00, 0x90, 0xBC, 100})}), "bit 7", 24},
        {"tempo 0", Cat({goodHeader, Track({0x00, 0xFF, 0x51, 3, 0, 0, 0})}), "tempo of 0", 23},
        {"no track", goodHeader, "no track", 14},
    };
    for (const SCase& c : cases)
    {
        try
        {
            Parse(c.mBytes);
            // Records the failure and goes on, so one accepted file does not hide the cases after
            // it.
            ADD_FAILURE() << c.mName << ": accepted";
        }
        catch (const MidiFileError& e)
        {
            EXPECT_NE(e.Reason().find(c.mReason), std::string::npos) << c.mName << ": " << e.Reason();
            EXPECT_EQ(e.Offset(), c.mOffset) << c.mName;
        }
    }
}

TEST(MidiFile, RefusesFilesOverTheSizeLimitBeforeReadingThem)
{
    const Bytes big(kMaxMidiFileSize + 1, 0);
    EXPECT_THROW(Parse(big), MidiFileError);
}

TEST(MidiFile, ShippedDemoCoversTheKeyboardAndDynamics)
{
    const SMidiFile demo = ReadMidiFile(DEMO_MIDI_PATH);
    EXPECT_EQ(demo.mFormat, 1);
    EXPECT_EQ(demo.mDivision, 480);
    // Each minimum starts at the top and each maximum at the bottom, so the first note sets them
    // all.
    int lo = 127, hi = 0, vlo = 127, vhi = 0;
    bool pedal = false;
    for (const SMidiEvent& e : demo.mEvents)
    {
        // Note-ons with velocity 0 end notes; counted here, they would pull the lowest velocity
        // down to 0.
        if ((e.mStatus & 0xF0) == 0x90 && e.mData2 > 0)
        {
            lo = std::min<int>(lo, e.mData1);
            hi = std::max<int>(hi, e.mData1);
            vlo = std::min<int>(vlo, e.mData2);
            vhi = std::max<int>(vhi, e.mData2);
        }
        pedal |= (e.mStatus & 0xF0) == 0xB0 && e.mData1 == 64;
    }
    EXPECT_EQ(lo, 28);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(vlo, 20);
    EXPECT_EQ(vhi, 127);
    EXPECT_TRUE(pedal);
    EXPECT_NEAR(demo.mLengthSeconds, 35.0, 4.0);

    const SMidiFile dense = ReadMidiFile(DENSE_MIDI_PATH);
    EXPECT_NEAR(dense.mLengthSeconds, 20.0, 1.0);
    // An assertion that ends the test, because the lines below read the first event.
    ASSERT_FALSE(dense.mEvents.empty());
    EXPECT_EQ(dense.mEvents[0].mStatus, 0xC0);
    EXPECT_EQ(dense.mEvents[0].mData1, 4);
}
