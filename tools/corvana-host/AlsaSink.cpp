/*
 * Plays stereo float blocks on the default ALSA device. OpenDefault configures the device and
 * sizes a buffer for one block; Write interleaves the two channels into it and blocks until the
 * device has taken every frame; the destructor plays out what is queued. Built without ALSA,
 * opening reports an error and writing returns false.
 */
#include "AlsaSink.h"

#if CORVANA_HOST_ALSA
#include <alsa/asoundlib.h>
#endif

namespace Vantrel::Host
{

std::unique_ptr<AlsaSink> AlsaSink::OpenDefault(double rate, int blockSize, std::string& error)
{
#if CORVANA_HOST_ALSA
    snd_pcm_t* pcm = nullptr;
    int result = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (result >= 0)
    {
        // Four blocks of latency: enough against the scheduler, short enough to play.
        const unsigned latencyUs = static_cast<unsigned>(4.0 * blockSize / rate * 1e6);
        result = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                    static_cast<unsigned>(rate), 1, latencyUs);
    }
    if (result < 0)
    {
        error = snd_strerror(result);
        // The open may have succeeded and only the parameters failed; the handle must then be
        // closed here, as no sink owns it yet.
        if (pcm != nullptr)
        {
            snd_pcm_close(pcm);
        }
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<AlsaSink> sink(new AlsaSink());
    sink->mPcm = pcm;
    sink->mInterleaved.resize(static_cast<size_t>(blockSize) * 2);
    return sink;
#else
    (void)rate;
    (void)blockSize;
    error = "built without ALSA";
    return nullptr;
#endif
}

AlsaSink::~AlsaSink()
{
#if CORVANA_HOST_ALSA
    if (mPcm != nullptr)
    {
        // Closing alone would drop frames still queued, cutting off the end of the sound.
        snd_pcm_drain(static_cast<snd_pcm_t*>(mPcm));
        snd_pcm_close(static_cast<snd_pcm_t*>(mPcm));
    }
#endif
}

bool AlsaSink::Write(const float* left, const float* right, int frames)
{
#if CORVANA_HOST_ALSA
    // A block larger than the one given to OpenDefault is refused. A negative count turns into a
    // huge size_t and fails here too.
    if (mPcm == nullptr || static_cast<size_t>(frames) * 2 > mInterleaved.size())
    {
        return false;
    }
    for (int i = 0; i < frames; ++i)
    {
        mInterleaved[static_cast<size_t>(i) * 2] = left[i];
        mInterleaved[static_cast<size_t>(i) * 2 + 1] = right[i];
    }
    auto* pcm = static_cast<snd_pcm_t*>(mPcm);
    const float* data = mInterleaved.data();
    snd_pcm_sframes_t remaining = frames;
    while (remaining > 0)
    {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, static_cast<snd_pcm_uframes_t>(remaining));
        if (written < 0)
        {
            // An underrun: prepare again and go on.
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
            {
                return false;
            }
            continue;
        }
        // The device may take fewer frames than offered. The count is in frames but data points at
        // samples, hence two per frame: 100 frames move it by 200.
        remaining -= written;
        data += written * 2;
    }
    return true;
#else
    (void)left;
    (void)right;
    (void)frames;
    return false;
#endif
}

} // namespace Vantrel::Host
