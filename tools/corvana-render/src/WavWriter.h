#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Render
{

enum class ESampleFormat
{
    kPcm16,
    kPcm24,
    kFloat
};

// Where an output path leads. A regular file (or a path where nothing is
// yet) is replaced as a whole; a symbolic link is followed to what it names;
// a FIFO or a character device (and "-", standard output) is written as a
// stream; anything else is refused. An existing file the user may not write
// is refused too.
struct SOutputTarget
{
    enum class EKind
    {
        kFile,
        kStream,
        kStandardOutput
    };
    EKind mKind = EKind::kFile;
    std::string mPath; // the links followed
};

// Returns false with a one-line reason when nothing may be written at path.
bool ResolveOutput(const std::string& path, SOutputTarget& target, std::string& error);

// The first of inputs (files, or folders such as a bundle) that the output
// path would overwrite or write into, or empty when it names none of them.
std::string InputNamedByOutput(const std::string& output, const std::vector<std::string>& inputs);

// Writes a stereo WAV file. A file target is written to a temporary file
// beside it, which replaces it only on Commit(); a writer destroyed without
// Commit() removes its temporary file, so a failed or interrupted render
// leaves any existing file as it was. A replaced file keeps its permission
// bits (set-id bits aside) and, where the program runs as root, its owner
// and group. Files grow into RF64 past the 4 GiB a
// WAV header can describe (a plain WAV below). A stream has no way back to
// its header: its RIFF and data sizes hold the streaming value 0xFFFFFFFF.
// After a failed write every later Write() and Commit() fails too.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Returns false with Error() set when the output cannot be opened.
    bool Open(const std::string& path, int sampleRate, ESampleFormat format);
    bool Write(const float* left, const float* right, int frames);
    bool Commit();

    const std::string& Error() const { return mError; }
    int64_t FramesWritten() const { return mFrames; }
    bool Streaming() const { return mStream; }

private:
    bool OpenFile(const std::string& target, int sampleRate, int format);
    bool OpenStream(const SOutputTarget& target, int sampleRate, ESampleFormat format);
    void* OpenLibrary(int sampleRate, int format); // SNDFILE* over the Io* functions
    bool KeepTargetMode(); // the replaced file's mode (and owner) on the temporary file
    void Fail(const std::string& what);
    void Discard();

    static int64_t IoLength(void* self);
    static int64_t IoSeek(int64_t offset, int whence, void* self);
    static int64_t IoRead(void* data, int64_t bytes, void* self);
    static int64_t IoWrite(const void* data, int64_t bytes, void* self);
    static int64_t IoTell(void* self);

    void* mFile = nullptr; // SNDFILE*
    int mFd = -1;
    bool mOwnsFd = true;
    bool mStream = false;
    bool mFailed = false;
    int64_t mEnd = 0; // bytes, holes included; of a stream, the bytes written
    int mIoErrno = 0;
    std::string mTarget;
    std::string mTemp;
    std::string mError;
    int64_t mFrames = 0;
    float mInterleaved[2 * 1024];
};

} // namespace Vantrel::Render
