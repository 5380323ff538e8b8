#pragma once

// Only the C header: its types and constants. The library itself is opened at
// run time, never linked.
#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{
class DynamicLibrary;
}

namespace Vantrel::SoundFile
{

// The file name of the shared library looked for in the candidate folders and,
// last, by soname through the system loader.
extern const char* const kSndFileLibraryName;

// libsndfile opened at run time, with the functions the sample widgets use.
// sf_open, sf_close, sf_readf_float and sf_strerror are required; the other
// entries stay empty when the library lacks them.
class SndFileLibrary
{
public:
    // Loads the system library by soname into the given holder; answers
    // whether it opened.
    using FallbackLoader = std::function<bool(WrapperLib::DynamicLibrary&)>;

    ~SndFileLibrary();
    SndFileLibrary(const SndFileLibrary&) = delete;
    SndFileLibrary& operator=(const SndFileLibrary&) = delete;

    // The process-wide library, built on first use. A construction that
    // throws (std::runtime_error) is tried again by the next call.
    static SndFileLibrary& GetInstance();

    // The absolute candidate files in search order: the resources folder +
    // "../Shared/", the plug-in root + "/Shared/", the program-data folder +
    // "/Vantrel/Shared/". Folders not known yet are left out; an empty
    // resources folder is logged.
    static std::vector<std::string> GetCandidates();

    // The first candidate that is a regular file is opened; without one the
    // fallback loads the library by soname. Never a relative path: a library
    // planted in the working folder must not run inside the host.
    static std::unique_ptr<SndFileLibrary> Create(const std::vector<std::string>& candidates,
                                                  const FallbackLoader& fallback);

    // The system loader's lookup of kSndFileLibraryName.
    static bool LoadSystemLibrary(WrapperLib::DynamicLibrary& library);

    // Tests replace what GetInstance builds (null restores the default) and
    // drop the built instance so that the next use builds again.
    using Factory = std::function<std::unique_ptr<SndFileLibrary>()>;
    static void SetFactoryForTests(Factory factory);

    const std::string& GetPath() const { return mPath; }
    const std::string& GetLastLoaderError() const;

    std::function<SNDFILE*(const char*, int, SF_INFO*)> sf_open;
    std::function<int(SNDFILE*)> sf_close;
    std::function<sf_count_t(SNDFILE*, float*, sf_count_t)> sf_readf_float;
    std::function<sf_count_t(SNDFILE*, sf_count_t, int)> sf_seek;
    std::function<const char*(SNDFILE*)> sf_strerror;
    std::function<sf_count_t(SNDFILE*, const float*, sf_count_t)> sf_writef_float;
    std::function<void(SNDFILE*)> sf_write_sync;
    std::function<SF_CHUNK_ITERATOR*(SNDFILE*, const SF_CHUNK_INFO*)> sf_get_chunk_iterator;
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> sf_get_chunk_size;
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> sf_get_chunk_data;
    std::function<SNDFILE*(SF_VIRTUAL_IO*, int, SF_INFO*, void*)> sf_open_virtual;

private:
    SndFileLibrary();
    void Resolve();

    std::unique_ptr<WrapperLib::DynamicLibrary> mLibrary;
    std::string mPath;
};

// The owner of one open sound file, read through SndFileLibrary.
class SndFileHandle
{
public:
    // Frames a waveform display holds at most.
    static constexpr int64_t kDisplayFrameCap = int64_t{1} << 25;

    // With a null library the process-wide one is used when first needed.
    explicit SndFileHandle(SndFileLibrary* library = nullptr);
    ~SndFileHandle();
    SndFileHandle(const SndFileHandle&) = delete;
    SndFileHandle& operator=(const SndFileHandle&) = delete;

    // Closes the open file first. An empty path answers true with no file
    // open. Throws std::runtime_error when the library cannot be built.
    bool Open(const std::string& path, int mode, SF_INFO* info);
    void Close();
    bool IsOpen() const { return mFile != nullptr; }
    const SF_INFO& GetInfo() const { return mInfo; }

    sf_count_t ReadFrames(float* buffer, sf_count_t frames);

    // Reads at most the announced frames (cut to whole seconds of maxMs when
    // maxMs > 0) into left and right; with one vector for both, a stereo file
    // leaves the right channel. Nothing is sized from the header: the vectors
    // grow with what is read. More than frameCap frames throw
    // std::length_error "sample too long to display". True when every
    // announced frame arrived. A set abort flag, looked at before each
    // block, stops the read (false).
    bool ReadAll(std::vector<float>& left, std::vector<float>& right, uint64_t maxMs,
                 int64_t frameCap = INT64_MAX, const std::atomic<bool>* abort = nullptr);

    // libsndfile's text of the last error not tied to an open file.
    const char* GetErrorText();

private:
    SndFileLibrary& Library();

    SNDFILE* mFile = nullptr;
    SF_INFO mInfo{};
    SndFileLibrary* mLibrary = nullptr;
};

// Why a sample path must not be opened, or empty when it may: it must be
// absolute, a regular file after following links (no FIFO, socket, device or
// folder, which would block the reader) and at most 2 GiB.
std::string CheckSampleFile(const std::string& path);

} // namespace Vantrel::SoundFile
