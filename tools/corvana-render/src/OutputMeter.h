#pragma once

#include "Progress.h"
#include "Renderer.h"

#include <chrono>
#include <cstdint>

namespace Vantrel::Render
{

// What both render modes do with each rendered block: the frames before
// `dropped` (pre-roll and latency) are left out, the rest is measured (peak,
// RMS, clipping, non-finite samples), handed to the sink and shown on the
// progress bar (up to frame `last`). From frame `silenceFrom` on (the file is
// over) the render ends after the first half second in which every sample
// stays below -90 dBFS, at that sample whatever the block size. Wall and CPU
// time count from construction: make it right before the block loop.
class OutputMeter
{
public:
    OutputMeter(double rate, int64_t dropped, int64_t silenceFrom, int64_t last, const AudioSink& sink,
                bool progress);

    // One block of `frames` that starts at frame `start`. False when the sink
    // refused the audio.
    bool Take(int64_t start, const float* left, const float* right, int frames, SRenderResult& result);
    // The silent half second is complete (the last block was cut there).
    bool Done() const { return mDone; }

    // Fills in the audio length, peak, RMS, wall and CPU time.
    void Finish(SRenderResult& result) const;

private:
    double mRate;
    int64_t mDropped;
    int64_t mSilenceFrom;
    int64_t mLast;
    int64_t mSilenceFrames;
    int64_t mQuietSince;
    const AudioSink& mSink;
    Progress mProgress;
    std::chrono::steady_clock::time_point mWallStart;
    double mCpuStart;
    double mSumSquares = 0.0;
    float mPeak = 0.0f;
    int64_t mOutFrames = 0;
    bool mDone = false;
};

} // namespace Vantrel::Render
