/*
 * Wraps the engine's single entry point, which takes an op, a handle and a ToneBlock, in typed
 * calls, so tests reach the engine only through its C interface. A session starts the engine,
 * creates an instance, loads the default state and, if asked, prepares it, in that order; its end
 * destroys the instance before the shutdown. Arguments travel in a block whose fields change
 * meaning with the op, and some results come back in the same block.
 */
#include "EngineHost.h"

#include "tone_engine_data.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace Vantrel::ToneEngine::Test
{

// Entries are parameter indices, not positions: ResendUserValues sends values[29] first and
// values[17] last. The extern declaration in the header gives this const array external linkage.
const int kResendOrder[15] = {29, 28, 10, 30, 33, 9, 23, 24, 25, 27, 18, 20, 21, 19, 17};

ToneCallbackFn Entry()
{
    static ToneCallbackFn entry = []
    {
        void* library = dlopen(TONEENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
        {
            ADD_FAILURE() << dlerror();
            // A recorded failure alone would let the test run on with no entry point to call, so
            // the process ends here.
            std::abort();
        }
        return reinterpret_cast<ToneCallbackFn>(dlsym(library, "tone_callback"));
    }();
    return entry;
}

int64_t Call(int32_t op, void* handle, void* block)
{
    return Entry()(op, handle, block);
}

std::vector<float> SStereo::Mono() const
{
    std::vector<float> mono(mLeft.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (mLeft[i] + mRight[i]);
    return mono;
}

int64_t StartEngine()
{
    ToneBlock block;
    std::memset(&block, 0, sizeof block);
    block.a = const_cast<char*>("Vantrel");
    block.b = const_cast<char*>("Corvana");
    block.c = const_cast<char*>("1.0.0");
    block.i0 = 4;
    block.i1 = 46;
    block.i2 = 60;
    Call(TONE_OP_START, nullptr, &block);
    block.a = const_cast<unsigned char*>(reverb);
    block.i0 = reverb_nb_bytes;
    Call(TONE_OP_LOAD_DATA, nullptr, &block);
    block.a = const_cast<unsigned char*>(tone_keyscale_block);
    block.i0 = tone_keyscale_block_nb_bytes;
    return Call(TONE_OP_LOAD_DATA, nullptr, &block);
}

void* CreateInstance()
{
    ToneBlock block;
    // No field starts as zero, so a null handle can only come from the engine having written one.
    std::memset(&block, 0xA5, sizeof block);
    Call(TONE_OP_CREATE, nullptr, &block);
    return block.a;
}

EngineSession::EngineSession(int rate, bool prepare)
{
    EXPECT_EQ(StartEngine(), TONE_OK);
    mHandle = CreateInstance();
    EXPECT_NE(mHandle, nullptr);
    EXPECT_EQ(LoadState(TONE_DEFAULT_STATE), TONE_OK);
    if (prepare)
    {
        EXPECT_EQ(Prepare(rate), TONE_OK);
    }
}

EngineSession::~EngineSession()
{
    Call(TONE_OP_DESTROY, mHandle, nullptr);
    Call(TONE_OP_SHUTDOWN, nullptr, nullptr);
}

int64_t EngineSession::Set(int index, float value)
{
    ToneBlock block{};
    block.i0 = index;
    block.f = value;
    return Op(TONE_OP_SET_PARAM, &block);
}

float EngineSession::Get(int index)
{
    ToneBlock block{};
    block.i0 = index;
    // The op's status is not passed on, so a call that leaves f unwritten shows up as this
    // unlikely value.
    block.f = -12345.0f;
    Op(TONE_OP_GET_PARAM, &block);
    return block.f;
}

int64_t EngineSession::NoteOn(int note, float velocity)
{
    ToneBlock block{};
    block.i0 = note;
    block.f = velocity;
    return Op(TONE_OP_NOTE_ON, &block);
}

int64_t EngineSession::NoteOff(int note, float velocity)
{
    ToneBlock block{};
    block.i0 = note;
    block.f = velocity;
    return Op(TONE_OP_NOTE_OFF, &block);
}

int64_t EngineSession::LoadState(int state)
{
    ToneBlock block{};
    block.a = const_cast<unsigned char*>(tone_model_states[state]);
    block.i0 = tone_model_state_sizes[state];
    return Op(TONE_OP_LOAD_STATE, &block);
}

int64_t EngineSession::Prepare(int rate, int frames)
{
    ToneBlock block{};
    block.i0 = rate;
    block.i1 = 2;
    block.i3 = frames;
    mRate = rate;
    return Op(TONE_OP_PREPARE, &block);
}

void EngineSession::Render(SStereo& out, size_t frames, int blockSize)
{
    // These arrays bound blockSize, which must lie between 1 and 8192; zero would never advance
    // the loop.
    float left[8192], right[8192];
    float* buffers[2] = {left, right};
    for (size_t done = 0; done < frames;)
    {
        // The last block may be short: 100 frames in blocks of 32 render as 32, 32, 32 and 4.
        const int n = int(std::min<size_t>(size_t(blockSize), frames - done));
        std::memset(left, 0, sizeof(float) * n);
        std::memset(right, 0, sizeof(float) * n);
        ToneBlock block{};
        block.a = buffers;
        block.i0 = n;
        block.i1 = 1;
        Op(TONE_OP_RENDER, &block);
        out.mLeft.insert(out.mLeft.end(), left, left + n);
        out.mRight.insert(out.mRight.end(), right, right + n);
        done += n;
    }
}

std::vector<float> EngineSession::RenderMono(double seconds)
{
    SStereo out;
    Render(out, size_t(seconds * Rate()));
    return out.Mono();
}

void ResendUserValues(EngineSession& session, const float values[TONE_PARAM_COUNT])
{
    for (int index : kResendOrder)
        session.Set(index, values[index]);
}

} // namespace Vantrel::ToneEngine::Test
