#pragma once

#include "HeldFrames.h"
#include "Progress.h"
#include "Renderer.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Vantrel::Render
{

// What both render modes do with each rendered block: the frames before
// `dropped` (pre-roll and latency) are left out, the rest is measured (peak,
// RMS, clipping, non-finite samples), handed to the sink and shown on the
// progress bar (up to frame `last`). After frame `silenceFrom` (the file is
// over) the file ends half a second after the last sample at or above
// -90 dBFS, at that sample whatever the block size; once the file's tail is
// known (SetTail), that end holds only if the output stays below -90 dBFS
// until the tail has passed: the quiet frames meanwhile are kept back (up
// to `heldInMemory` of them in memory, the older ones in a temporary file),
// handed on only if the output sounds again or the render ends without
// finding the file's end, and dropped once it is found. Wall and CPU time
// count from construction: make it right before the block loop.
class OutputMeter
{
public:
    OutputMeter(double rate, int64_t dropped, int64_t silenceFrom, int64_t last, const AudioSink& sink,
                bool progress, std::size_t heldInMemory = HeldFrames::kDefaultMemoryFrames);

    // One block of `frames` that starts at frame `start`. False when the sink
    // refused the audio, the held frames could not be kept (Error() says
    // why) or a stop signal came while they were being kept.
    bool Take(int64_t start, const float* left, const float* right, int frames, SRenderResult& result);
    // The file's end is found (the render may stop).
    bool Done() const { return mDone; }
    // Moves the end of the tail the silence waits for and the last frame,
    // once the tail is known; both at or after the ones given at
    // construction.
    void SetTail(int64_t tailEnd, int64_t last);
    // The render reached its last frame with a sample at or above -90 dBFS
    // (or not finite) in its final half second after the file's end.
    bool EndsSounding() const;

    // Hands on what is kept back where the render ended without finding its
    // end, and fills in the audio length, peak, RMS, wall and CPU time. False
    // when the sink refused the audio or the held frames could not be read
    // back.
    bool Finish(SRenderResult& result);

    // Why the held frames could not be kept or read back; empty when the
    // sink refused the audio.
    const std::string& Error() const { return mHeld.Error(); }

private:
    // Measures frames [from, to) and hands them to the sink.
    bool Emit(const float* left, const float* right, int64_t from, int64_t to, int64_t at,
              SRenderResult& result);
    // Hands on every held frame. Sound that comes back always comes after
    // them, so they are handed on whole or dropped whole.
    bool EmitHeld(SRenderResult& result);

    double mRate;
    int64_t mDropped;
    int64_t mWatchFrom;
    int64_t mTailEnd;
    int64_t mLast;
    int64_t mSilenceFrames;
    int64_t mQuietSince;
    int64_t mEmitted = 0; // every frame before it is handed on (or dropped)
    int64_t mTaken = 0;   // frames rendered so far
    // The quiet frames kept back, from mEmitted on.
    HeldFrames mHeld;
    const AudioSink& mSink;
    Progress mProgress;
    std::chrono::steady_clock::time_point mWallStart;
    double mCpuStart;
    double mSumSquares = 0.0;
    float mPeak = 0.0f;
    int64_t mOutFrames = 0;
    bool mDone = false;
};

// The reason a render gives when the meter's Take or Finish failed.
inline std::string WriteError(const OutputMeter& meter)
{
    return meter.Error().empty() ? "cannot write the output" : meter.Error();
}

} // namespace Vantrel::Render
