// Rendering cost of the tone engine: N sounding voices (sustain held, notes
// re-struck in turn so they keep sounding), 32-frame blocks, one thread.
// Counters: voice-seconds per CPU second, real-time factor, average voices.
// The bend case moves the pitch wheel while the voices sound.

#include "tone_engine.h"
#include "tone_engine_data.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
ToneBlock Block()
{
    ToneBlock block;
    std::memset(&block, 0, sizeof block);
    return block;
}

void Set(void* h, int index, float value)
{
    ToneBlock b = Block();
    b.i0 = index;
    b.f = value;
    tone_callback(TONE_OP_SET_PARAM, h, &b);
}

void Note(void* h, int op, int note, float velocity)
{
    ToneBlock b = Block();
    b.i0 = note;
    b.f = velocity;
    tone_callback(op, h, &b);
}

float Get(void* h, int index)
{
    ToneBlock b = Block();
    b.i0 = index;
    tone_callback(TONE_OP_GET_PARAM, h, &b);
    return b.f;
}

void RenderVoices(benchmark::State& state, int rate, bool wah, bool bend = false)
{
    const int voices = int(state.range(0));
    ToneBlock b = Block();
    b.a = const_cast<char*>("Vantrel");
    b.i0 = 4;
    b.i1 = 46;
    b.i2 = 60;
    tone_callback(TONE_OP_START, nullptr, &b);
    b.a = const_cast<unsigned char*>(reverb);
    b.i0 = reverb_nb_bytes;
    tone_callback(TONE_OP_LOAD_DATA, nullptr, &b);
    b.a = const_cast<unsigned char*>(tone_keyscale_block);
    b.i0 = tone_keyscale_block_nb_bytes;
    tone_callback(TONE_OP_LOAD_DATA, nullptr, &b);
    b = Block();
    tone_callback(TONE_OP_CREATE, nullptr, &b);
    void* h = b.a;
    b = Block();
    b.a = const_cast<unsigned char*>(tone_model_states[TONE_DEFAULT_STATE]);
    b.i0 = tone_model_state_sizes[TONE_DEFAULT_STATE];
    tone_callback(TONE_OP_LOAD_STATE, h, &b);
    b = Block();
    b.i0 = rate;
    b.i1 = 2;
    b.i3 = 32;
    tone_callback(TONE_OP_PREPARE, h, &b);
    Set(h, TONE_PARAM_POLYPHONY, 256.0f);
    Set(h, TONE_PARAM_SUSTAIN, 1.0f);
    if (wah)
    {
        Set(h, TONE_PARAM_WAH_ON, 1.0f);
        Set(h, TONE_PARAM_WAH_DEPTH, 0.7f);
        Set(h, TONE_PARAM_WAH_RATE, 3.0f);
    }

    // One voice per key: spread the notes over the keyboard, then beyond it
    // when more voices are asked for than there are piano keys.
    int notes[128];
    const int count = voices < 128 ? voices : 128;
    for (int i = 0; i < count; ++i)
        notes[i] = voices <= 88 ? 21 + (i * 88) / voices : (i * 128) / count;
    float left[32], right[32];
    float* buffers[2] = {left, right};
    ToneBlock render = Block();
    render.a = buffers;
    render.i0 = 32;
    render.i1 = 1;
    for (int i = 0; i < count; ++i)
        Note(h, TONE_OP_NOTE_ON, notes[i], 0.75f);
    for (int i = 0; i < rate / 32 / 2; ++i)
        tone_callback(TONE_OP_RENDER, h, &render);

    const int blocksPerSecond = rate / 32;
    int64_t blocks = 0;
    double voiceBlocks = 0.0;
    int next = 0;
    double strikes = 0.0;
    for (auto _ : state)
    {
        // Each key is struck again about once a second.
        strikes += double(count) / blocksPerSecond;
        while (strikes >= 1.0)
        {
            Note(h, TONE_OP_NOTE_OFF, notes[next], 0.5f);
            Note(h, TONE_OP_NOTE_ON, notes[next], 0.6f + 0.3f * float(next % 3) / 2.0f);
            next = (next + 1) % count;
            strikes -= 1.0;
        }
        // The bend wheel moving: a new position every eighth block.
        if (bend && blocks % 8 == 0)
            Set(h, TONE_PARAM_PITCH_BEND, 100.0f * float((blocks / 8) % 7) / 6.0f);
        std::memset(left, 0, sizeof left);
        std::memset(right, 0, sizeof right);
        tone_callback(TONE_OP_RENDER, h, &render);
        benchmark::DoNotOptimize(left[0]);
        voiceBlocks += Get(h, TONE_PARAM_SOUNDING_VOICES);
        ++blocks;
    }
    const double audioSeconds = double(blocks) * 32.0 / rate;
    const double averageVoices = blocks ? voiceBlocks / double(blocks) : 0.0;
    state.counters["voices"] = averageVoices;
    state.counters["voice_s_per_cpu_s"] =
        benchmark::Counter(averageVoices * audioSeconds, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);

    tone_callback(TONE_OP_DESTROY, h, nullptr);
    tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
}

void BM_Voices48k(benchmark::State& state)
{
    RenderVoices(state, 48000, false);
}
void BM_Voices44k(benchmark::State& state)
{
    RenderVoices(state, 44100, false);
}
void BM_AutoWah48k(benchmark::State& state)
{
    RenderVoices(state, 48000, true);
}

void BM_Bend48k(benchmark::State& state)
{
    RenderVoices(state, 48000, false, true);
}

BENCHMARK(BM_Voices48k)->Arg(1)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Voices44k)->Arg(64);
BENCHMARK(BM_AutoWah48k)->Arg(64);
BENCHMARK(BM_Bend48k)->Arg(64);
} // namespace

BENCHMARK_MAIN();
