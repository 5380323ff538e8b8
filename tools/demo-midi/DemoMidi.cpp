// Writes the two MIDI files the product ships: the demo piece rendered by the
// README's main command, and the dense file the processor benchmark plays.
// Everything is computed from fixed tables: same program, same bytes.
//
//   corvana-demo-midi DEMO.mid DENSE.mid

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kPpq = 480;

struct SEvent
{
    uint32_t mTick;
    int mOrder; // keeps note-offs before note-ons and pedal-up before pedal-down at one tick
    std::vector<uint8_t> mBytes;
};

class Track
{
public:
    void Add(uint32_t tick, int order, std::vector<uint8_t> bytes)
    {
        mEvents.push_back({tick, order, std::move(bytes)});
    }
    void Note(uint32_t tick, uint32_t length, int note, int velocity, int channel = 0)
    {
        Add(tick, 2, {uint8_t(0x90 | channel), uint8_t(note), uint8_t(velocity)});
        Add(tick + length, 0, {uint8_t(0x80 | channel), uint8_t(note), 64});
    }
    void Pedal(uint32_t tick, bool down, int channel = 0)
    {
        Add(tick, down ? 1 : 0, {uint8_t(0xB0 | channel), 64, uint8_t(down ? 127 : 0)});
    }
    void Tempo(uint32_t tick, double bpm)
    {
        const uint32_t micros = uint32_t(60000000.0 / bpm + 0.5);
        Add(tick, 0, {0xFF, 0x51, 3, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)});
    }
    void Meta(uint32_t tick, uint8_t type, const std::string& text)
    {
        std::vector<uint8_t> b{0xFF, type, uint8_t(text.size())};
        b.insert(b.end(), text.begin(), text.end());
        Add(tick, 0, b);
    }

    std::vector<uint8_t> Chunk() const
    {
        std::vector<SEvent> events = mEvents;
        std::stable_sort(events.begin(), events.end(),
                         [](const SEvent& a, const SEvent& b)
                         { return a.mTick != b.mTick ? a.mTick < b.mTick : a.mOrder < b.mOrder; });
        std::vector<uint8_t> data;
        uint32_t now = 0;
        for (const SEvent& e : events)
        {
            Vlq(data, e.mTick - now);
            now = e.mTick;
            data.insert(data.end(), e.mBytes.begin(), e.mBytes.end());
        }
        Vlq(data, 0);
        data.insert(data.end(), {0xFF, 0x2F, 0x00});
        std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
        Be32(chunk, uint32_t(data.size()));
        chunk.insert(chunk.end(), data.begin(), data.end());
        return chunk;
    }

    static void Be32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(uint8_t(v >> s));
    }

private:
    static void Vlq(std::vector<uint8_t>& out, uint32_t v)
    {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = v & 0x7F;
        while (v >>= 7)
            buf[n++] = uint8_t(0x80 | (v & 0x7F));
        while (n)
            out.push_back(buf[--n]);
    }

    std::vector<SEvent> mEvents;
};

bool WriteFile(const std::string& path, const std::vector<Track>& tracks)
{
    std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    bytes.push_back(uint8_t(tracks.size() >> 8));
    bytes.push_back(uint8_t(tracks.size()));
    bytes.push_back(uint8_t(kPpq >> 8));
    bytes.push_back(uint8_t(kPpq & 0xFF));
    for (const Track& t : tracks)
    {
        const std::vector<uint8_t> chunk = t.Chunk();
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

constexpr uint32_t kBeat = kPpq;
constexpr uint32_t kBar = 4 * kBeat;

// A chord: bass note, then the voicing of the left hand.
struct SChord
{
    int mBass;
    std::vector<int> mVoicing;
};

// The demo: twelve bars in E minor at 96 bpm with a pedalled left hand and a
// melody, then a closing bar that slows down to 52 bpm on a soft high chord.
void MakeDemo(std::vector<Track>& tracks)
{
    Track tempo, left, right;
    tempo.Meta(0, 0x03, "Corvana demo");
    tempo.Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
    tempo.Tempo(0, 96.0);

    const std::vector<SChord> chords = {
        {40, {52, 55, 59, 62, 66}}, // Em9
        {36, {52, 55, 59, 64}},     // Cmaj7
        {45, {55, 57, 60, 64, 67}}, // Am9
        {35, {51, 54, 57, 59, 64}}, // B7sus
        {40, {52, 55, 59, 62, 66}}, // Em9
        {31, {50, 55, 59, 62, 66}}, // Gmaj7
        {33, {52, 55, 57, 60, 64}}, // Am7
        {35, {51, 54, 57, 59, 63}}, // B7
        {36, {52, 55, 59, 64, 67}}, // Cmaj7
        {38, {54, 57, 60, 62, 66}}, // D7
        {28, {52, 55, 59, 62, 66}}, // low E, Em9
        {35, {51, 54, 57, 59, 63}}, // B7
    };
    // Melody steps as (beat offset in eighths, length in eighths, note, velocity).
    struct SMel
    {
        int mAt, mLen, mNote, mVel;
    };
    const std::vector<std::vector<SMel>> melody = {
        {{0, 3, 71, 70}, {3, 1, 74, 62}, {4, 2, 76, 74}, {6, 2, 74, 60}},
        {{0, 4, 72, 68}, {4, 2, 71, 58}, {6, 2, 67, 54}},
        {{0, 3, 69, 66}, {3, 1, 72, 60}, {4, 2, 76, 78}, {6, 2, 79, 84}},
        {{0, 6, 78, 88}, {6, 2, 75, 64}},
        {{0, 2, 83, 92}, {2, 2, 81, 80}, {4, 2, 79, 76}, {6, 2, 78, 70}},
        {{0, 4, 79, 74}, {4, 2, 83, 86}, {6, 2, 86, 96}},
        {{0, 3, 88, 104}, {3, 1, 86, 90}, {4, 2, 84, 84}, {6, 2, 81, 76}},
        {{0, 4, 87, 112}, {4, 2, 90, 120}, {6, 2, 95, 127}},
        {{0, 2, 91, 100}, {2, 2, 88, 86}, {4, 2, 84, 74}, {6, 2, 79, 64}},
        {{0, 4, 81, 70}, {4, 2, 78, 58}, {6, 2, 74, 50}},
        {{0, 3, 76, 46}, {3, 1, 79, 40}, {4, 4, 83, 44}},
        {{0, 4, 78, 38}, {4, 4, 75, 32}},
    };

    for (std::size_t bar = 0; bar < chords.size(); ++bar)
    {
        const uint32_t t = uint32_t(bar) * kBar;
        const SChord& c = chords[bar];
        // Change the pedal just after the new bass note, as a pianist would.
        if (bar > 0)
            left.Pedal(t, false);
        left.Pedal(t + kBeat / 8, true);
        const int dyn = bar < 4 ? 0 : bar < 8 ? 14 : bar < 10 ? 6 : -18;
        left.Note(t, kBar - kBeat / 4, c.mBass, std::clamp(72 + dyn, 20, 127));
        // A rolled chord on the first beat, repeated softly on the third.
        for (std::size_t i = 0; i < c.mVoicing.size(); ++i)
            left.Note(t + uint32_t(i) * 24, kBeat * 2 - 30, c.mVoicing[i],
                      std::clamp(58 + dyn - int(i) * 2, 20, 127));
        for (std::size_t i = 0; i < c.mVoicing.size(); ++i)
            left.Note(t + 2 * kBeat + uint32_t(i) * 16, kBeat * 2 - 40, c.mVoicing[i],
                      std::clamp(46 + dyn - int(i) * 2, 20, 127));
        for (const SMel& m : melody[bar])
            right.Note(t + uint32_t(m.mAt) * kBeat / 2, uint32_t(m.mLen) * kBeat / 2 - 20, m.mNote, m.mVel);
    }

    // Closing bar: a slowing arpeggio up to a high, soft E major-ish chord.
    const uint32_t end = uint32_t(chords.size()) * kBar;
    left.Pedal(end, false);
    left.Pedal(end + kBeat / 8, true);
    const double rit[] = {76, 70, 64, 58, 52};
    for (int i = 0; i < 5; ++i)
        tempo.Tempo(end + uint32_t(i) * kBeat * 3 / 4, rit[i]);
    left.Note(end, 6 * kBeat, 28, 64);
    left.Note(end, 6 * kBeat, 40, 52);
    const int arp[] = {52, 56, 59, 64, 68, 71, 76, 80, 83, 88, 92, 95, 100};
    for (int i = 0; i < 13; ++i)
    {
        const int vel = std::max(20, 60 - i * 3);
        right.Note(end + uint32_t(i) * kBeat / 4, 6 * kBeat - uint32_t(i) * kBeat / 4, arp[i], vel);
    }
    right.Note(end + 4 * kBeat, 2 * kBeat, 100, 20);
    left.Pedal(end + 6 * kBeat + kBeat / 2, false);

    tracks = {tempo, left, right};
}

// The dense file: 20 s at 120 bpm of pedalled 32nd-note arpeggios over five
// octaves plus block chords, so that well over 64 different keys sound in
// every pedal span.
void MakeDense(std::vector<Track>& tracks)
{
    Track tempo, piano;
    tempo.Tempo(0, 120.0);
    piano.Add(0, 0, {0xC0, 4}); // first electric piano of the General MIDI set, for peer renderers
    const std::vector<std::vector<int>> pitchClasses = {
        {4, 7, 11, 2, 6}, {0, 4, 7, 11, 2}, {9, 0, 4, 7, 11}, {11, 3, 6, 9, 1},
        {2, 6, 9, 0, 4},  {7, 11, 2, 6, 9}, {5, 9, 0, 4, 7},  {11, 2, 6, 9, 1},
    };
    const int bars = 10; // 2 s each
    for (int bar = 0; bar < bars; ++bar)
    {
        const uint32_t t = uint32_t(bar) * kBar;
        if (bar % 2 == 0)
        {
            if (bar > 0)
                piano.Pedal(t, false);
            piano.Pedal(t + 20, true);
        }
        const std::vector<int>& pcs = pitchClasses[bar % pitchClasses.size()];
        std::vector<int> notes;
        for (int n = 28; n <= 100; ++n)
            if (std::find(pcs.begin(), pcs.end(), n % 12) != pcs.end())
                notes.push_back(n);
        // Up and down through every chord tone in range: 32 notes a bar.
        const uint32_t step = kBeat / 8;
        for (int i = 0; i < 32; ++i)
        {
            const int k = i * 2 < 32 ? i * int(notes.size()) / 16 : (31 - i) * int(notes.size()) / 16;
            const int note = notes[std::min<int>(k, int(notes.size()) - 1)];
            piano.Note(t + uint32_t(i) * step, step * 3, note, 50 + (i * 37) % 60);
        }
        for (int beat = 0; beat < 4; ++beat)
            for (std::size_t i = 0; i < pcs.size(); ++i)
                piano.Note(t + uint32_t(beat) * kBeat, kBeat - 40, 48 + int(i) * 4 + pcs[i] % 4,
                           70 + beat * 8 - int(i) * 3);
    }
    piano.Pedal(uint32_t(bars) * kBar, false);
    tracks = {tempo, piano};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: corvana-demo-midi DEMO.mid DENSE.mid\n");
        return 2;
    }
    std::vector<Track> demo, dense;
    MakeDemo(demo);
    MakeDense(dense);
    if (!WriteFile(argv[1], demo) || !WriteFile(argv[2], dense))
    {
        std::fprintf(stderr, "corvana-demo-midi: cannot write the output files\n");
        return 1;
    }
    return 0;
}
