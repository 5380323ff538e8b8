#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::Render
{

enum class ESampleFormat
{
    kPcm16,
    kPcm24,
    kFloat
};

// Writes a stereo WAV file through a temporary file beside the target, which
// replaces the target only on Commit(). A writer destroyed without Commit()
// removes its temporary file, so a failed render leaves any existing file as
// it was.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Returns false with Error() set when the temporary file cannot be made.
    bool Open(const std::string& path, int sampleRate, ESampleFormat format);
    bool Write(const float* left, const float* right, int frames);
    bool Commit();

    const std::string& Error() const { return mError; }
    int64_t FramesWritten() const { return mFrames; }

private:
    void Discard();

    void* mFile = nullptr; // SNDFILE*
    std::string mTarget;
    std::string mTemp;
    std::string mError;
    int64_t mFrames = 0;
    float mInterleaved[2 * 1024];
};

} // namespace Vantrel::Render
