#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::SoundFile
{

class SndFileHandle;

// "max-duration" unset: every length passes.
constexpr uint64_t kNoMaximumDuration = UINT64_MAX;

// The samples manager's result codes as the loader logs them; empty for any
// other code.
std::string GetSampleLoadResultText(uint32_t code);

// Codes 0 (loaded) and 9 (sample cleared) leave no error status.
inline bool IsSampleLoadSuccess(uint32_t code)
{
    return code == 0 || code == 9;
}

// Whether frames at rate (both positive) last longer than maxMs, in whole
// milliseconds rounded down; a sample exactly as long as the maximum passes.
bool IsLongerThan(int64_t frames, int64_t rate, uint64_t maxMs);

// Checks the file a user chose before it goes to the samples manager: the path
// check, libsndfile's open, a frame count and a sample rate, the maximum
// duration. Empty when it may be loaded, otherwise the error popup's message.
// The file stays open in handle; a library that cannot be built is reported,
// not thrown.
std::string CheckSampleForLoading(SndFileHandle& handle, const std::string& path, uint64_t maxMs);

// The last path element as the sample name signals carry it, and its stem.
std::string SampleFileName(const std::string& path);
std::string SampleFileStem(const std::string& path);

// The short name written to a data parameter of byteSize bytes: the file name
// without its last extension, cut at a character boundary at or below the
// size and padded with zero bytes to exactly byteSize.
std::string SampleShortNameBlock(const std::string& path, size_t byteSize);

} // namespace Vantrel::SoundFile
