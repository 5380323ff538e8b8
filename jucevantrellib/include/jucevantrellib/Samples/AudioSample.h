#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// A user audio sample that a parameter refers to: its path and where the
// samples manager found it. Stored in parameters and presets as a portable
// binary archive. The samples manager's interface names it
// ISamplesManager::AudioSample.
class AudioSample
{
public:
    static constexpr size_t kPathBufferSize = 256;

    AudioSample() : AudioSample("", -1, -1) {}
    // Keeps at most the first 255 bytes of the path.
    AudioSample(const char* path, int32_t indexId, int32_t entryId);

    std::string Serialize() const;
    // Never throws: a failure is logged and the record read so far returned.
    static AudioSample Deserialize(const std::string& bytes);
    static AudioSample FromBytes(const void* data, size_t length);

    bool operator==(const AudioSample& other) const;
    bool operator!=(const AudioSample& other) const { return !(*this == other); }

    const char* GetPath() const { return mPathBuffer; }
    uint64_t GetPathLength() const { return mPathLength; }
    int32_t GetIndexId() const { return mIndexId; }
    int32_t GetEntryId() const { return mEntryId; }

    char mPathBuffer[kPathBufferSize];
    uint64_t mPathLength = 0;
    int32_t mIndexId = -1;
    int32_t mEntryId = -1;
};

} // namespace Vantrel::JuceVantrelLib
