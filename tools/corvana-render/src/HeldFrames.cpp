/*
 * Buffers stereo frames in two vectors and spills them to a nameless file whenever they are full,
 * then plays everything back in order. Append fills memory and writes full runs out; Release reads
 * the runs first and the vectors last, because the file holds the older frames. mRuns and
 * mFileFrames describe the file's layout, so they change only once a run is completely written.
 * Drop returns the object to its empty state, ready for new frames.
 */
#include "HeldFrames.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Vantrel::Render
{

namespace
{

constexpr int64_t kPieceFrames = int64_t(1) << 16;

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file without a name in `folder`; -1 with errno set when none can be made.
int OpenUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Where the file system (or an old kernel) has no unnamed files, a named
    // one removed at once.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
#endif
    std::string path = folder + "/corvana-render-held.XXXXXX";
    const int named = mkostemp(path.data(), O_CLOEXEC);
    // The open descriptor keeps the file alive without its name, so closing it is all the cleanup
    // needed.
    if (named >= 0)
        unlink(path.c_str());
    return named;
}

} // namespace

// At least one frame of memory is needed: with 0 the loop in Append would copy nothing per pass
// and never end.
HeldFrames::HeldFrames(std::size_t memoryFrames) : mMemoryFrames(std::max<std::size_t>(1, memoryFrames)) {}

HeldFrames::~HeldFrames()
{
    Drop();
}

bool HeldFrames::Fail(const std::string& what, int error)
{
    mError = what + " " + mFolder + ": " + std::strerror(error);
    return false;
}

bool HeldFrames::WriteAll(const float* data, std::size_t bytes, int64_t offset)
{
    const char* from = reinterpret_cast<const char*>(data);
    while (bytes > 0)
    {
        const ssize_t n = pwrite(mFd, from, bytes, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress sets no errno, so it is reported as a full disk instead
        // of being retried forever.
        if (n <= 0)
            return Fail("cannot write the held quiet frames to a temporary file in", n < 0 ? errno : ENOSPC);
        from += n;
        bytes -= std::size_t(n);
        offset += n;
    }
    return true;
}

bool HeldFrames::ReadAll(float* data, std::size_t bytes, int64_t offset)
{
    char* to = reinterpret_cast<char*>(data);
    while (bytes > 0)
    {
        const ssize_t n = pread(mFd, to, bytes, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ends before the expected bytes, which is reported as an I/O
        // error.
        if (n <= 0)
            return Fail("cannot read back the held quiet frames from a temporary file in",
                        n < 0 ? errno : EIO);
        to += n;
        bytes -= std::size_t(n);
        offset += n;
    }
    return true;
}

bool HeldFrames::Append(const float* left, const float* right, int64_t frames)
{
    if (mLeft.capacity() < mMemoryFrames)
    {
        mLeft.reserve(mMemoryFrames);
        mRight.reserve(mMemoryFrames);
    }
    for (int64_t done = 0; done < frames;)
    {
        // The spill waits for a frame that no longer fits, so exactly mMemoryFrames frames stay in
        // memory and no file is made.
        if (mLeft.size() == mMemoryFrames)
        {
            if (mFd < 0)
            {
                mFolder = TemporaryFolder();
                mFd = OpenUnnamed(mFolder);
                if (mFd < 0)
                    return Fail("cannot make a temporary file for the held quiet frames in", errno);
            }
            // A frame takes 8 bytes over both channels: after 1000 frames in the file the next
            // run's left channel starts at byte 8000, its right channel directly behind it.
            const int64_t at = 2 * int64_t(sizeof(float)) * mFileFrames;
            const std::size_t bytes = mLeft.size() * sizeof(float);
            if (!WriteAll(mLeft.data(), bytes, at) || !WriteAll(mRight.data(), bytes, at + int64_t(bytes)))
                return false;
            mRuns.push_back(int64_t(mLeft.size()));
            mFileFrames += int64_t(mLeft.size());
            mLeft.clear();
            mRight.clear();
        }
        const int64_t n = std::min<int64_t>(frames - done, int64_t(mMemoryFrames - mLeft.size()));
        mLeft.insert(mLeft.end(), left + done, left + done + n);
        mRight.insert(mRight.end(), right + done, right + done + n);
        done += n;
    }
    return true;
}

// A failure returns before Drop, so the frames stay held and a further call would start again from
// the oldest one.
bool HeldFrames::Release(const Taker& take)
{
    if (!mRuns.empty() && mPieceLeft.empty())
    {
        const int64_t longest = *std::max_element(mRuns.begin(), mRuns.end());
        mPieceLeft.resize(std::size_t(std::min(kPieceFrames, longest)));
        mPieceRight.resize(mPieceLeft.size());
    }
    int64_t at = 0;
    for (const int64_t run : mRuns)
    {
        for (int64_t k = 0; k < run; k += kPieceFrames)
        {
            const int64_t n = std::min(kPieceFrames, run - k);
            const std::size_t bytes = std::size_t(n) * sizeof(float);
            const int64_t left = at + k * int64_t(sizeof(float));
            // The right channel lies a whole run behind the left. For a run of 100000 frames the
            // pieces are 65536 and 34464 frames, and the right channel begins 400000 bytes after
            // the left.
            const int64_t right = at + (run + k) * int64_t(sizeof(float));
            if (!ReadAll(mPieceLeft.data(), bytes, left) || !ReadAll(mPieceRight.data(), bytes, right) ||
                !take(mPieceLeft.data(), mPieceRight.data(), int(n)))
                return false;
        }
        at += 2 * run * int64_t(sizeof(float));
    }
    for (std::size_t k = 0; k < mLeft.size(); k += std::size_t(kPieceFrames))
    {
        const std::size_t n = std::min(std::size_t(kPieceFrames), mLeft.size() - k);
        if (!take(mLeft.data() + k, mRight.data() + k, int(n)))
            return false;
    }
    Drop();
    return true;
}

void HeldFrames::Drop()
{
    // clear() keeps the vectors' capacity, so the next Append need not reserve again.
    mLeft.clear();
    mRight.clear();
    mRuns.clear();
    mFileFrames = 0;
    if (mFd >= 0)
    {
        close(mFd);
        mFd = -1;
    }
}

} // namespace Vantrel::Render
