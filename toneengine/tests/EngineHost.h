#pragma once

// Drives the real libtoneengine.so, loaded with dlopen from the build tree,
// the way the processor library does.

#include "tone_engine.h"

#include <cstdint>
#include <vector>

namespace Vantrel::ToneEngine::Test
{

// The library, opened once per test process.
ToneCallbackFn Entry();
int64_t Call(int32_t op, void* handle, void* block);

struct SStereo
{
    std::vector<float> mLeft, mRight;
    std::vector<float> Mono() const;
};

// One started engine with both data blocks and one instance, state 4 loaded
// and, unless told otherwise, prepared at the given rate with 32 frames.
class EngineSession
{
public:
    explicit EngineSession(int rate = 48000, bool prepare = true);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    void* Handle() const { return mHandle; }
    int64_t Op(int32_t op, ToneBlock* block = nullptr) { return Call(op, mHandle, block); }
    int64_t Set(int index, float value);
    float Get(int index);
    int64_t NoteOn(int note, float velocity);
    int64_t NoteOff(int note, float velocity = 0.5f);
    int64_t LoadState(int state);
    // A reset at once, or with the voices fading.
    int64_t Reset(bool atOnce = true)
    {
        ToneBlock block{};
        block.i0 = atOnce ? TONE_RESET_AT_ONCE : 0;
        return Op(TONE_OP_RESET, &block);
    }
    int64_t Prepare(int rate, int frames = 32);
    // Appends the given number of frames, rendered in blocks of at most `block`.
    void Render(SStereo& out, size_t frames, int block = 32);
    std::vector<float> RenderMono(double seconds);
    double Rate() const { return mRate; }

private:
    void* mHandle = nullptr;
    double mRate = 48000.0;
};

// Start and load both blocks; returns the result of the last op.
int64_t StartEngine();
void* CreateInstance();

// Writes the 15 host-controlled values in the host's re-send order.
void ResendUserValues(EngineSession& session, const float values[TONE_PARAM_COUNT]);
extern const int kResendOrder[15];

} // namespace Vantrel::ToneEngine::Test
