#pragma once

#include "testsupport/TempFolder.h"

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace Vantrel::Render
{

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Header(int format, int tracks, int division)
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

inline Bytes Vlq(uint32_t v)
{
    Bytes out{uint8_t(v & 0x7F)};
    while ((v >>= 7) != 0)
        out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
    return out;
}

// One event: delta ticks, then its bytes as given (running status allowed).
inline Bytes Ev(uint32_t delta, const Bytes& bytes)
{
    return Cat({Vlq(delta), bytes});
}

inline Bytes Tempo(uint32_t delta, uint32_t microsecondsPerQuarter)
{
    return Cat({Vlq(delta), Bytes{0xFF, 0x51, 0x03, uint8_t(microsecondsPerQuarter >> 16),
                                  uint8_t(microsecondsPerQuarter >> 8), uint8_t(microsecondsPerQuarter)}});
}

// A track chunk of the events, closed by end-of-track.
inline Bytes Track(std::initializer_list<Bytes> events)
{
    Bytes body;
    for (const Bytes& e : events)
        body.insert(body.end(), e.begin(), e.end());
    const Bytes end{0x00, 0xFF, 0x2F, 0x00};
    body.insert(body.end(), end.begin(), end.end());
    Bytes t{'M',
            'T',
            'r',
            'k',
            uint8_t(body.size() >> 24),
            uint8_t(body.size() >> 16),
            uint8_t(body.size() >> 8),
            uint8_t(body.size())};
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

// A raw track chunk (no end-of-track added) stays as given.
inline Bytes Smf(int format, int division, std::initializer_list<Bytes> tracks)
{
    Bytes out = Header(format, int(tracks.size()), division);
    for (const Bytes& t : tracks)
        out.insert(out.end(), t.begin(), t.end());
    return out;
}

// The processor library's FFT and resampling libraries keep planner state
// for the life of the process. Loaded once and never unloaded here, so that
// closing the processor library does not turn that state into leaks.
inline void PinProcessorDependencies()
{
    static const bool pinned = []
    {
        for (const char* name : {"libfftw3f.so.3", "libsoxr.so.0"})
            dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        return true;
    }();
    (void)pinned;
}

// The built processor library and the real tone engine, copied into a folder.
inline void CopyProcessorLibraries(const std::filesystem::path& folder, bool withEngine = true)
{
    PinProcessorDependencies();
    std::filesystem::copy_file(CORVANA_PROCESSOR_LIBRARY, folder / "libcorvanaProcessor.so");
    if (withEngine)
        std::filesystem::copy_file(CORVANA_TONE_ENGINE_LIBRARY, folder / "libtoneengine.so");
}

} // namespace Vantrel::Render
