#pragma once

#include "testhost/AudioRecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Host
{

// The default ALSA playback device, stereo float; null when none opens.
class AlsaSink : public TestSupport::Host::IBlockSink
{
public:
    static std::unique_ptr<AlsaSink> OpenDefault(double rate, int blockSize, std::string& error);
    ~AlsaSink() override;
    bool Write(const float* left, const float* right, int frames) override;

private:
    AlsaSink() = default;
    void* mPcm = nullptr; // snd_pcm_t*
    std::vector<float> mInterleaved;
};

} // namespace Vantrel::Host
