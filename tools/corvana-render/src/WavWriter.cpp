#include "WavWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Render
{

WavWriter::~WavWriter()
{
    Discard();
}

bool WavWriter::Open(const std::string& path, int sampleRate, ESampleFormat format)
{
    Discard();
    mTarget = path;
    mFrames = 0;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
    {
        mError = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    mTemp = pattern;
    // mkstemp makes the file private; give the result the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (format == ESampleFormat::kPcm16   ? SF_FORMAT_PCM_16
                                   : format == ESampleFormat::kPcm24 ? SF_FORMAT_PCM_24
                                                                     : SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file)
    {
        mError = std::string("cannot write WAV: ") + sf_strerror(nullptr);
        Discard();
        return false;
    }
    // Integer formats clip instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    mFile = file;
    return true;
}

bool WavWriter::Write(const float* left, const float* right, int frames)
{
    if (!mFile)
        return false;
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
            mError = std::string("write failed: ") + sf_strerror(static_cast<SNDFILE*>(mFile));
            return false;
        }
        done += n;
    }
    mFrames += frames;
    return true;
}

bool WavWriter::Commit()
{
    if (!mFile)
        return false;
    SNDFILE* file = static_cast<SNDFILE*>(mFile);
    mFile = nullptr;
    sf_write_sync(file);
    if (sf_close(file) != 0)
    {
        mError = "closing the WAV file failed";
        Discard();
        return false;
    }
    if (std::rename(mTemp.c_str(), mTarget.c_str()) != 0)
    {
        mError = "cannot rename to " + mTarget + ": " + std::strerror(errno);
        Discard();
        return false;
    }
    mTemp.clear();
    return true;
}

void WavWriter::Discard()
{
    if (mFile)
    {
        sf_close(static_cast<SNDFILE*>(mFile));
        mFile = nullptr;
    }
    if (!mTemp.empty())
    {
        unlink(mTemp.c_str());
        mTemp.clear();
    }
}

} // namespace Vantrel::Render
