#pragma once

#include "testsupport/TempFolder.h"

#include <sndfile.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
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

// The built processor library and the real tone engine, copied into a folder.
inline void CopyProcessorLibraries(const std::filesystem::path& folder, bool withEngine = true)
{
    std::filesystem::copy_file(CORVANA_PROCESSOR_LIBRARY, folder / "libcorvanaProcessor.so");
    if (withEngine)
        std::filesystem::copy_file(CORVANA_TONE_ENGINE_LIBRARY, folder / "libtoneengine.so");
}

// Running the tool and reading what it wrote.
namespace ToolRun
{

struct SRun
{
    int mExit = -1;
    std::string mOutput; // standard error and standard output
};

// Runs a shell command, its standard error joined to its output.
inline SRun Shell(const std::string& command)
{
    SRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.mOutput.append(buffer, n);
    const int status = pclose(pipe);
    run.mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct SWav
{
    int mRate = 0;
    std::vector<float> mLeft, mRight;
};

// A stereo file as floats; false for anything else.
inline bool ReadWav(const std::string& path, SWav& wav)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return false;
    if (info.channels != 2)
    {
        sf_close(f);
        return false;
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    wav.mRate = info.samplerate;
    wav.mLeft.clear();
    wav.mRight.clear();
    for (size_t i = 0; i < frames.size(); i += 2)
    {
        wav.mLeft.push_back(frames[i]);
        wav.mRight.push_back(frames[i + 1]);
    }
    return true;
}

} // namespace ToolRun

} // namespace Vantrel::Render
