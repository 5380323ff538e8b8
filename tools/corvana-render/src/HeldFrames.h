#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::Render
{

// Stereo float frames kept back in order: in memory up to a cap (reserved
// once, at the first frame), beyond it in an unnamed temporary file in
// $TMPDIR (or /tmp), which the system removes when it is closed, also when
// the program dies. The file holds the oldest frames: each time the memory is
// full and another frame comes, the memory's frames are appended to it.
class HeldFrames
{
public:
    // Frames the output meter keeps in memory: 64 MiB of both channels.
    static constexpr std::size_t kDefaultMemoryFrames = std::size_t(1) << 23;

    explicit HeldFrames(std::size_t memoryFrames = kDefaultMemoryFrames);
    ~HeldFrames();
    HeldFrames(const HeldFrames&) = delete;
    HeldFrames& operator=(const HeldFrames&) = delete;

    // False with Error() set when the temporary file cannot be made or
    // written.
    bool Append(const float* left, const float* right, int64_t frames);

    using Taker = std::function<bool(const float* left, const float* right, int frames)>;
    // Hands every frame on to `take`, oldest first, in pieces of at most
    // 2^16 frames, and forgets them. False when `take` refused a piece or
    // the file could not be read back (Error() set).
    bool Release(const Taker& take);
    // Forgets every frame; the file's space is given back.
    void Drop();

    const std::string& Error() const { return mError; }

private:
    bool Fail(const std::string& what, int error);
    bool WriteAll(const float* data, std::size_t bytes, int64_t offset);
    bool ReadAll(float* data, std::size_t bytes, int64_t offset);

    std::size_t mMemoryFrames;
    std::vector<float> mLeft, mRight;
    int mFd = -1;
    std::string mFolder;
    // The file's runs of frames, each as the memory held them: its left
    // channel, then its right.
    std::vector<int64_t> mRuns;
    int64_t mFileFrames = 0;
    std::vector<float> mPieceLeft, mPieceRight;
    std::string mError;
};

} // namespace Vantrel::Render
