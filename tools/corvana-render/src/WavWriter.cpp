/*
 * Writes stereo WAV audio through libsndfile, whose input and output run over the Io* callbacks on
 * a descriptor that WavWriter holds. ResolveOutput() decides whether a path is a file to replace
 * or a stream. Open() then prepares a temporary file, or writes a fixed header to the stream;
 * Write() interleaves and passes on samples, and Commit() closes the library before the descriptor
 * and renames a temporary file into place. mEnd holds the logical length, which can exceed the
 * size on disk while trailing silence is a hole. Failures go through Discard(), which drops
 * whatever is not committed.
 */
#include "WavWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Render
{

namespace
{

constexpr int kMaxLinks = 40;

// "out.wav" gives ".", "/out.wav" gives "/" and "a/out.wav" gives "a", so the result can always be
// used as a folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath() allocates the result, which has to be freed here. Empty means
    // the path could not be resolved.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string s(real);
    std::free(real);
    return s;
}

// write() may take only part of the data, so the loop advances by what was taken. EINTR means
// nothing was taken and the same bytes are tried again. A result of 0 becomes EIO, or the loop
// could spin forever.
bool WriteAll(int fd, const void* data, std::size_t bytes, int& error)
{
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0)
    {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

// Stores the low byte first, as RIFF wants on any host, and moves the caller's pointer on. Through
// Put32, 48000 (0xBB80) becomes 80 BB 00 00.
void Put16(unsigned char*& p, uint32_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

void Put32(unsigned char*& p, uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

int Subtype(ESampleFormat format)
{
    return format == ESampleFormat::kPcm16   ? SF_FORMAT_PCM_16
           : format == ESampleFormat::kPcm24 ? SF_FORMAT_PCM_24
                                             : SF_FORMAT_FLOAT;
}

} // namespace

bool ResolveOutput(const std::string& path, SOutputTarget& target, std::string& error)
{
    if (path == "-")
    {
        if (isatty(STDOUT_FILENO))
        {
            error = "standard output is a terminal; redirect it or name a file";
            return false;
        }
        target = {SOutputTarget::EKind::kStandardOutput, path};
        return true;
    }
    if (path.empty())
    {
        error = "no output file";
        return false;
    }
    // Follows the links by hand: realpath() cannot follow one whose target
    // is still to be made.
    std::string current = path;
    struct stat st = {};
    for (int links = 0;; ++links)
    {
        // lstat() looks at the link itself, not its target. ENOENT is a valid end: the path, or
        // the last link's target, is a file still to be made.
        if (lstat(current.c_str(), &st) != 0)
        {
            if (errno != ENOENT)
            {
                error = "cannot write " + path + ": " + std::strerror(errno);
                return false;
            }
            target = {SOutputTarget::EKind::kFile, current};
            return true;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        // Ends a loop of links. Forty links are followed; a forty-first is refused.
        if (links == kMaxLinks)
        {
            error = "cannot write " + path + ": too many levels of symbolic links";
            return false;
        }
        // Some file systems report size 0 for a link, hence the fallback of 256. readlink() adds
        // no terminator, so the string is built from the returned length.
        std::vector<char> buffer(std::size_t(st.st_size > 0 ? st.st_size : 256) + 1);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0)
        {
            error = "cannot read the link " + current + ": " + std::strerror(errno);
            return false;
        }
        const std::string next(buffer.data(), std::size_t(n));
        // A relative target counts from the link's own folder: "out/a.wav" pointing to "../b.wav"
        // becomes "out/../b.wav".
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    if (S_ISREG(st.st_mode))
    {
        // Replacing goes by the folder's permission, not the file's: a file
        // the user may not write is refused, as appending to it would be.
        if (faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0)
        {
            error = "cannot replace " + (current == path ? path : current + " (through " + path + ")") +
                    ": " + std::strerror(errno) + "; nothing written";
            return false;
        }
        target = {SOutputTarget::EKind::kFile, current};
    }
    else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        target = {SOutputTarget::EKind::kStream, current};
    else
    {
        error = path + " is " +
                (S_ISDIR(st.st_mode)   ? "a folder"
                 : S_ISBLK(st.st_mode) ? "a block device"
                                       : "neither a file, a FIFO nor a character device") +
                "; nothing written";
        return false;
    }
    return true;
}

std::string InputNamedByOutput(const std::string& output, const std::vector<std::string>& inputs)
{
    SOutputTarget target;
    std::string ignored;
    if (!ResolveOutput(output, target, ignored) || target.mKind != SOutputTarget::EKind::kFile)
        return {};
    struct stat out = {};
    const bool exists = stat(target.mPath.c_str(), &out) == 0;
    // The folder is resolved rather than the whole path, since the output itself may not exist
    // yet.
    const std::string folder = RealPath(FolderOf(target.mPath));
    const std::string absolute = folder.empty() ? target.mPath : folder + "/" + NameOf(target.mPath);
    for (const std::string& input : inputs)
    {
        struct stat in = {};
        if (input.empty() || stat(input.c_str(), &in) != 0)
            continue;
        // Device and inode identify the file, so another spelling of the path or a hard link is
        // recognised too.
        if (exists && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return input;
        if (!S_ISDIR(in.st_mode))
            continue;
        // The closing slash keeps "/a/synth" from matching "/a/synth2/out.wav".
        const std::string inside = RealPath(input) + "/";
        if (absolute.compare(0, inside.size(), inside) == 0)
            return input;
        if (!exists)
            continue;
        // A hard link to a file of the folder, made outside it.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(input, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            // lstat() compares the entry itself, so a symbolic link in the folder does not match
            // through its target.
            struct stat entry = {};
            if (lstat(it->path().c_str(), &entry) == 0 && entry.st_dev == out.st_dev &&
                entry.st_ino == out.st_ino)
                return input;
        }
    }
    return {};
}

WavWriter::~WavWriter()
{
    Discard();
}

bool WavWriter::Open(const std::string& path, int sampleRate, ESampleFormat format)
{
    // A writer may be opened again; an earlier output that was not committed is dropped first.
    Discard();
    mFrames = 0;
    mFailed = false;
    mIoErrno = 0;
    mEnd = 0;
    mError.clear();
    SOutputTarget target;
    if (!ResolveOutput(path, target, mError))
        return false;
    mTarget = target.mKind == SOutputTarget::EKind::kStandardOutput ? "standard output" : target.mPath;
    mStream = target.mKind != SOutputTarget::EKind::kFile;
    const bool ok = mStream ? OpenStream(target, sampleRate, format)
                            : OpenFile(target.mPath, sampleRate, SF_FORMAT_RF64 | Subtype(format));
    if (!ok)
    {
        Discard();
        return false;
    }
    // Integer formats clip instead of wrapping around.
    sf_command(static_cast<SNDFILE*>(mFile), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool WavWriter::OpenFile(const std::string& target, int sampleRate, int format)
{
    const std::string folder = FolderOf(target);
    // The temporary file lies in the target's folder because rename() works only within one file
    // system. For "a/out.wav" the pattern is "a/.out.wav.XXXXXX", which mkostemp() fills in place.
    std::string pattern = folder + "/." + NameOf(target) + ".XXXXXX";
    mFd = mkostemp(pattern.data(), O_CLOEXEC);
    mOwnsFd = true;
    if (mFd < 0)
    {
        mError = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    // Set only once the file exists, so Discard() unlinks nothing that was not created here.
    mTemp = pattern;
    // mkstemp makes the file private; give the result the usual mode.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    umask(mask);
    fchmod(mFd, 0666 & ~mask);

    mFile = OpenLibrary(sampleRate, format);
    if (!mFile)
    {
        mError =
            std::string("cannot write WAV: ") + (mIoErrno ? std::strerror(mIoErrno) : sf_strerror(nullptr));
        return false;
    }
    // A plain WAV until the data outgrows its 32-bit sizes.
    sf_command(static_cast<SNDFILE*>(mFile), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    return true;
}

bool WavWriter::OpenStream(const SOutputTarget& target, int sampleRate, ESampleFormat format)
{
    if (target.mKind == SOutputTarget::EKind::kStandardOutput)
    {
        mFd = STDOUT_FILENO;
        mOwnsFd = false;
    }
    else
    {
        // A FIFO waits here for its reader.
        mFd = open(target.mPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        mOwnsFd = true;
        if (mFd < 0)
        {
            mError = "cannot open " + target.mPath + ": " + std::strerror(errno);
            return false;
        }
    }
    // The canonical 44-byte header with both sizes unknown.
    const uint32_t bytes = format == ESampleFormat::kPcm16 ? 2 : format == ESampleFormat::kPcm24 ? 3 : 4;
    unsigned char header[44];
    unsigned char* p = header;
    std::memcpy(p, "RIFF", 4);
    p += 4;
    Put32(p, 0xFFFFFFFFu);
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    Put32(p, 16);
    Put16(p, format == ESampleFormat::kFloat ? 3 : 1);
    Put16(p, 2);
    Put32(p, uint32_t(sampleRate));
    Put32(p, uint32_t(sampleRate) * 2 * bytes);
    Put16(p, 2 * bytes);
    Put16(p, 8 * bytes);
    std::memcpy(p, "data", 4);
    p += 4;
    Put32(p, 0xFFFFFFFFu);
    // Going through IoWrite() counts the header's 44 bytes in mEnd, which serves as the stream's
    // position.
    if (IoWrite(header, sizeof(header), this) != int64_t(sizeof(header)))
    {
        mError = "cannot write to " + mTarget + ": " + std::strerror(mIoErrno);
        return false;
    }
    // The samples follow as raw data, converted by the library.
    mFile = OpenLibrary(sampleRate, SF_FORMAT_RAW | SF_ENDIAN_LITTLE | Subtype(format));
    if (!mFile)
    {
        mError = std::string("cannot write WAV: ") + sf_strerror(nullptr);
        return false;
    }
    return true;
}

void* WavWriter::OpenLibrary(int sampleRate, int format)
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = &WavWriter::IoLength;
    io.seek = &WavWriter::IoSeek;
    io.read = &WavWriter::IoRead;
    io.write = &WavWriter::IoWrite;
    io.tell = &WavWriter::IoTell;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = format;
    // The library gets this object as user data, so the writer must stay at one address while the
    // file is open; copying is deleted.
    return sf_open_virtual(&io, SFM_WRITE, &info, this);
}

bool WavWriter::Write(const float* left, const float* right, int frames)
{
    if (!mFile || mFailed)
    {
        if (mError.empty())
            mError = "the output is not open";
        return false;
    }
    // The buffer holds 2048 floats, so 1024 frames go out per pass.
    const int chunk = int(sizeof(mInterleaved) / sizeof(mInterleaved[0]) / 2);
    for (int done = 0; done < frames;)
    {
        const int n = std::min(chunk, frames - done);
        for (int i = 0; i < n; ++i)
        {
            mInterleaved[2 * i] = left[done + i];
            mInterleaved[2 * i + 1] = right[done + i];
        }
        if (sf_writef_float(static_cast<SNDFILE*>(mFile), mInterleaved, n) != n)
        {
            const int code = mIoErrno ? mIoErrno : errno;
            Fail("cannot write " + mTarget + ": " +
                 (code ? std::strerror(code) : sf_strerror(static_cast<SNDFILE*>(mFile))));
            return false;
        }
        done += n;
    }
    // Counted only when all chunks went through; a call that fails halfway adds nothing.
    mFrames += frames;
    return true;
}

bool WavWriter::Commit()
{
    if (!mFile || mFailed)
    {
        if (mError.empty())
            mError = "the output is not open";
        Discard();
        return false;
    }
    SNDFILE* file = static_cast<SNDFILE*>(mFile);
    // Cleared before closing, so that Discard() cannot close the library handle twice.
    mFile = nullptr;
    // Writes the final header (on a stream, whatever the library buffers).
    const int closed = sf_close(file);
    // mIoErrno is checked as well: a callback's failure counts even where sf_close() reports
    // success.
    if (closed != 0 || mIoErrno != 0)
    {
        Fail("cannot finish " + mTarget + ": " +
             (mIoErrno ? std::strerror(mIoErrno) : sf_error_number(closed)));
        Discard();
        return false;
    }
    if (mStream)
    {
        if (mOwnsFd && close(mFd) != 0)
        {
            mFd = -1;
            Fail("cannot finish " + mTarget + ": " + std::strerror(errno));
            return false;
        }
        mFd = -1;
        return true;
    }
    // Has to come before the descriptor is closed and before the rename, while the old file's mode
    // can still be read from the target path.
    if (!KeepTargetMode())
    {
        Discard();
        return false;
    }
    // Silence at the very end is a hole still to be given its length.
    struct stat st = {};
    // With 4000000 bytes on disk and mEnd at 5000000, ftruncate() adds the missing zeros. fsync()
    // comes before the rename, so the old file is not replaced until the new data has been
    // flushed.
    if (fstat(mFd, &st) != 0 || (st.st_size < mEnd && ftruncate(mFd, mEnd) != 0) || fsync(mFd) != 0)
    {
        Fail("cannot finish " + mTarget + ": " + std::strerror(errno));
        Discard();
        return false;
    }
    const int fd = mFd;
    // Forgotten before close(), whose failure must not lead Discard() to close the same number
    // again.
    mFd = -1;
    if (close(fd) != 0)
    {
        Fail("cannot finish " + mTarget + ": " + std::strerror(errno));
        Discard();
        return false;
    }
    if (std::rename(mTemp.c_str(), mTarget.c_str()) != 0)
    {
        Fail("cannot rename to " + mTarget + ": " + std::strerror(errno));
        Discard();
        return false;
    }
    // The temporary name is gone after the rename; clearing it leaves Discard() nothing to unlink.
    mTemp.clear();
    return true;
}

bool WavWriter::KeepTargetMode()
{
    struct stat target = {};
    if (stat(mTarget.c_str(), &target) != 0)
    {
        // With no old file to copy from, the mode set in OpenFile() stays.
        if (errno == ENOENT)
            return true;
        Fail("cannot finish " + mTarget + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISREG(target.st_mode))
        return true;
    // Only root may give the file away; the owner first, since a change of
    // owner clears set-id bits and some systems reset the mode with it.
    if (geteuid() == 0 && fchown(mFd, target.st_uid, target.st_gid) != 0)
    {
        Fail("cannot give " + mTarget + " its owner back: " + std::strerror(errno));
        return false;
    }
    if (fchmod(mFd, target.st_mode & 0777) != 0)
    {
        Fail("cannot give " + mTarget + " its permissions back: " + std::strerror(errno));
        return false;
    }
    return true;
}

void WavWriter::Fail(const std::string& what)
{
    // Makes later Write() and Commit() calls fail. The first message is kept, since later errors
    // tend to follow from it.
    mFailed = true;
    if (mError.empty())
        mError = what;
}

void WavWriter::Discard()
{
    // The library is closed first because sf_close() may still write through the callbacks and
    // needs the descriptor. Standard output is let go but not closed. Every step resets its
    // member, so a second call, or one after a successful Commit(), does nothing; mError survives
    // for the caller.
    if (mFile)
    {
        sf_close(static_cast<SNDFILE*>(mFile));
        mFile = nullptr;
    }
    if (mFd >= 0 && mOwnsFd)
        close(mFd);
    mFd = -1;
    if (!mTemp.empty())
    {
        unlink(mTemp.c_str());
        mTemp.clear();
    }
}

int64_t WavWriter::IoLength(void* self)
{
    auto& w = *static_cast<WavWriter*>(self);
    if (w.mStream)
        return w.mEnd;
    struct stat st = {};
    if (fstat(w.mFd, &st) != 0)
        return -1;
    // The size on disk leaves out a hole at the end, which mEnd includes.
    return std::max<int64_t>(st.st_size, w.mEnd);
}

int64_t WavWriter::IoSeek(int64_t offset, int whence, void* self)
{
    auto& w = *static_cast<WavWriter*>(self);
    // A stream only stays where it is.
    if (w.mStream)
    {
        if ((whence == SEEK_CUR && offset == 0) || (whence != SEEK_CUR && offset == w.mEnd))
            return w.mEnd;
        w.mIoErrno = ESPIPE;
        return -1;
    }
    // lseek() would count from the size on disk and miss a hole at the end, so the target is
    // worked out from the logical length.
    if (whence == SEEK_END)
    {
        offset += IoLength(self);
        whence = SEEK_SET;
    }
    const off_t at = lseek(w.mFd, off_t(offset), whence);
    if (at < 0)
        w.mIoErrno = errno;
    return at;
}

int64_t WavWriter::IoRead(void* data, int64_t bytes, void* self)
{
    auto& w = *static_cast<WavWriter*>(self);
    if (w.mStream)
        return 0;
    int64_t done = 0;
    while (done < bytes)
    {
        const ssize_t n = read(w.mFd, static_cast<char*>(data) + done, std::size_t(bytes - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // A hole at the end reads as the zeros it stands for.
    if (done < bytes)
    {
        // If 100 bytes are asked for, 30 are on disk and mEnd lies 50 past them, 50 zeros are
        // added and 80 returned. The offset moves over them as a real read would.
        const int64_t at = lseek(w.mFd, 0, SEEK_CUR);
        const int64_t zeros = std::min(bytes - done, std::max<int64_t>(0, w.mEnd - at));
        std::memset(static_cast<char*>(data) + done, 0, std::size_t(zeros));
        lseek(w.mFd, zeros, SEEK_CUR);
        done += zeros;
    }
    return done;
}

int64_t WavWriter::IoWrite(const void* data, int64_t bytes, void* self)
{
    auto& w = *static_cast<WavWriter*>(self);
    int error = 0;
    if (w.mStream)
    {
        if (!WriteAll(w.mFd, data, std::size_t(bytes), error))
        {
            w.mIoErrno = error;
            return 0;
        }
        w.mEnd += bytes;
        return bytes;
    }
    const off_t at = lseek(w.mFd, 0, SEEK_CUR);
    if (at < 0)
    {
        w.mIoErrno = errno;
        return 0;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    // Silence appended to the file is left as a hole: a long silent stretch
    // costs no disk space.
    if (bytes > 0 && at >= w.mEnd && p[0] == 0 && std::memcmp(p, p + 1, std::size_t(bytes - 1)) == 0)
    {
        if (lseek(w.mFd, off_t(bytes), SEEK_CUR) < 0)
        {
            w.mIoErrno = errno;
            return 0;
        }
        w.mEnd = at + bytes;
        return bytes;
    }
    if (!WriteAll(w.mFd, p, std::size_t(bytes), error))
    {
        w.mIoErrno = error;
        return 0;
    }
    // A rewrite further back, such as the header's, must not shorten the logical length.
    w.mEnd = std::max<int64_t>(w.mEnd, at + bytes);
    return bytes;
}

int64_t WavWriter::IoTell(void* self)
{
    auto& w = *static_cast<WavWriter*>(self);
    // For a file the real offset is right even after a hole, since skipping one moves it too.
    return w.mStream ? w.mEnd : lseek(w.mFd, 0, SEEK_CUR);
}

} // namespace Vantrel::Render
