#pragma once

// Sample files written at test time through the real libsndfile, and the
// byte patches that make them lie about their length.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::TestSupport::SampleFiles
{

// Writes a sine per channel (440 Hz left, 660 Hz right) at half scale.
inline void WriteTone(const std::string& path, int format, int channels, int rate, int64_t frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = ::sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        throw std::runtime_error("cannot write " + path + ": " + ::sf_strerror(nullptr));
    }
    std::vector<float> block(static_cast<size_t>(4096 * channels));
    for (int64_t start = 0; start < frames; start += 4096)
    {
        const int64_t count = std::min<int64_t>(4096, frames - start);
        for (int64_t k = 0; k < count; ++k)
        {
            for (int c = 0; c < channels; ++c)
            {
                const double hz = c == 0 ? 440.0 : 660.0;
                block[static_cast<size_t>(k * channels + c)] = static_cast<float>(
                    0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(start + k) / rate));
            }
        }
        ::sf_writef_float(file, block.data(), count);
    }
    ::sf_close(file);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void PutLE32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline void PutBE32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    }
}

// RIFF and data sizes set to 0xFFFFFFF0.
inline void PatchWavSizes(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    PutLE32(bytes, 4, 0xFFFFFFF0u);
    const size_t data = bytes.find("data", 12);
    PutLE32(bytes, data + 4, 0xFFFFFFF0u);
    WriteBytes(path, bytes);
}

// The COMM chunk's frame count set to 0x7FFFFFFF.
inline void PatchAiffFrames(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    const size_t comm = bytes.find("COMM");
    PutBE32(bytes, comm + 8 + 2, 0x7FFFFFFFu);
    WriteBytes(path, bytes);
}

// STREAMINFO's 36-bit total-samples field set to all ones.
inline void PatchFlacTotal(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    const size_t info = 4 + 4;
    bytes[info + 13] = static_cast<char>(bytes[info + 13] | 0x0F);
    for (size_t i = 14; i < 18; ++i)
    {
        bytes[info + i] = static_cast<char>(0xFF);
    }
    WriteBytes(path, bytes);
}

// Cuts the file to the given share of its bytes.
inline void Truncate(const std::string& path, double share)
{
    std::string bytes = ReadBytes(path);
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * share));
    WriteBytes(path, bytes);
}

// Files whose headers lie about their length, and one cut in its data: each
// is written as a tone, then patched.
struct SLyingFile
{
    const char* name;
    int format;
    void (*patch)(const std::string&);
};

inline const std::vector<SLyingFile>& LyingFiles()
{
    static const std::vector<SLyingFile> files{
        {"sizes.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, &PatchWavSizes},
        {"frames.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, &PatchAiffFrames},
        {"total.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, &PatchFlacTotal},
        {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, [](const std::string& p) { Truncate(p, 0.5); }},
    };
    return files;
}

} // namespace Vantrel::TestSupport::SampleFiles
