#pragma once

#include <memory>

namespace Vantrel::Platform
{

// An impulse response of one or two channels, held in memory that grows in
// steps of kGranularity samples. Sizing never throws: when memory cannot be
// had, the buffer keeps the length it had.
class ImpulseBuffer
{
public:
    static constexpr int kGranularity = 4096;
    static constexpr int kMaxChannels = 2;

    ImpulseBuffer() = default;
    ImpulseBuffer(const ImpulseBuffer&) = delete;
    ImpulseBuffer& operator=(const ImpulseBuffer&) = delete;

    double samplerate = 44100.0;

    int GetNumChannels() const { return mNumChannels; }
    // Accepts 1 or 2; other values are clamped into that range.
    void SetNumChannels(int numChannels);

    // Sets the length of every channel; samples beyond the old length are zero.
    // Returns the length reached, which is the old one when memory ran out.
    int SetLength(int length);
    int GetLength() const { return mLength; }

    // Null for a channel index outside 0..GetNumChannels()-1.
    float* Channel(int channel);
    const float* Channel(int channel) const;

    // Copies len samples of nch channels; on a failed sizing the buffer keeps
    // what it could reach, check GetLength().
    void Set(const float* const* src, int len, int nch);

private:
    bool Reserve(int capacity);

    std::unique_ptr<float[]> mData[kMaxChannels];
    int mCapacity = 0;
    int mLength = 0;
    int mNumChannels = 1;
};

} // namespace Vantrel::Platform
