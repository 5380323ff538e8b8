#pragma once

// The tone engine driven as the processor library drives it, for the tone
// engine's fuzz targets: started with its shipped data blocks, one instance
// prepared at 48 kHz, a note struck and a few blocks rendered.

#include "FuzzSupport.h"

#include "ToneFormats.h"
#include "tone_engine.h"
#include "tone_engine_data.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Vantrel::Fuzz
{

// The input with its size field and CRC made right, so that mutations reach
// the decoders behind the checksum: a data block's CRC covers bytes 16 on and
// sits at 12, a model state's covers all but its last four bytes, which hold it.
inline std::vector<uint8_t> Sealed(const uint8_t* data, size_t size, bool state)
{
    std::vector<uint8_t> sealed(data, data + size);
    if (size < 20)
    {
        return sealed;
    }
    const auto put = [&sealed](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            sealed[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    put(8, static_cast<uint32_t>(size));
    if (state)
    {
        put(size - 4, ToneEngine::Format::Crc32(sealed.data(), size - 4));
    }
    else
    {
        put(12, ToneEngine::Format::Crc32(sealed.data() + 16, size - 16));
    }
    return sealed;
}

inline ToneBlock EmptyBlock()
{
    ToneBlock block;
    std::memset(&block, 0, sizeof block);
    return block;
}

inline int64_t LoadToneData(const void* data, size_t size)
{
    ToneBlock block = EmptyBlock();
    block.a = const_cast<void*>(data);
    block.i0 = static_cast<int32_t>(size);
    return tone_callback(TONE_OP_LOAD_DATA, nullptr, &block);
}

inline void StartToneEngine()
{
    ToneBlock block = EmptyBlock();
    block.a = const_cast<char*>("Vantrel");
    block.b = const_cast<char*>("Corvana");
    block.c = const_cast<char*>("1.0.0");
    block.i0 = 4;
    block.i1 = 46;
    block.i2 = 60;
    CORVANA_FUZZ_CHECK(tone_callback(TONE_OP_START, nullptr, &block) == TONE_OK);
}

inline void LoadShippedToneData()
{
    CORVANA_FUZZ_CHECK(LoadToneData(reverb, static_cast<size_t>(reverb_nb_bytes)) == TONE_OK);
    CORVANA_FUZZ_CHECK(LoadToneData(tone_keyscale_block, static_cast<size_t>(tone_keyscale_block_nb_bytes)) ==
                       TONE_OK);
}

inline void* CreateToneInstance()
{
    ToneBlock block = EmptyBlock();
    tone_callback(TONE_OP_CREATE, nullptr, &block);
    void* handle = block.a;
    CORVANA_FUZZ_CHECK(handle != nullptr);
    block = EmptyBlock();
    block.i0 = 48000;
    block.i1 = 2;
    block.i3 = 64;
    CORVANA_FUZZ_CHECK(tone_callback(TONE_OP_PREPARE, handle, &block) == TONE_OK);
    return handle;
}

inline int64_t LoadToneState(void* handle, const void* data, size_t size)
{
    ToneBlock block = EmptyBlock();
    block.a = const_cast<void*>(data);
    block.i0 = static_cast<int32_t>(size);
    return tone_callback(TONE_OP_LOAD_STATE, handle, &block);
}

// Strikes two notes, renders, releases them and renders on: every sample finite.
inline void PlayToneInstance(void* handle)
{
    for (int note : {36, 84})
    {
        ToneBlock block = EmptyBlock();
        block.i0 = note;
        block.f = 0.9f;
        tone_callback(TONE_OP_NOTE_ON, handle, &block);
    }
    float left[64];
    float right[64];
    float* outputs[2] = {left, right};
    for (int i = 0; i < 24; ++i)
    {
        if (i == 12)
        {
            for (int note : {36, 84})
            {
                ToneBlock block = EmptyBlock();
                block.i0 = note;
                block.f = 0.5f;
                tone_callback(TONE_OP_NOTE_OFF, handle, &block);
            }
        }
        ToneBlock block = EmptyBlock();
        block.a = outputs;
        block.i0 = 64;
        block.i1 = 0;
        CORVANA_FUZZ_CHECK(tone_callback(TONE_OP_RENDER, handle, &block) == TONE_OK);
        for (int k = 0; k < 64; ++k)
        {
            CORVANA_FUZZ_CHECK(std::isfinite(left[k]) && std::isfinite(right[k]));
        }
    }
    ToneBlock block = EmptyBlock();
    tone_callback(TONE_OP_RESET, handle, &block);
}

inline void DestroyToneInstance(void* handle)
{
    ToneBlock block = EmptyBlock();
    tone_callback(TONE_OP_DESTROY, handle, &block);
}

} // namespace Vantrel::Fuzz
