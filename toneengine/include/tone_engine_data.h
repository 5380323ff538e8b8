/*
 * tone_engine_data.h - the engine's generated data package: data block 1
 * (excitation noise, also exported by the processor library as "reverb"),
 * data block 2 (key scaling) and the eight model states.
 */
#ifndef TONE_ENGINE_DATA_H
#define TONE_ENGINE_DATA_H

#include "tone_engine.h"

#if defined(__GNUC__)
#define TONE_DATA_EXPORT __attribute__((visibility("default")))
#else
#define TONE_DATA_EXPORT
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    TONE_DATA_EXPORT extern const unsigned char reverb[];
    TONE_DATA_EXPORT extern const int32_t reverb_nb_bytes;
    extern const unsigned char tone_keyscale_block[];
    extern const int32_t tone_keyscale_block_nb_bytes;
    extern const unsigned char* const tone_model_states[TONE_STATE_COUNT];
    extern const int32_t tone_model_state_sizes[TONE_STATE_COUNT];

#ifdef __cplusplus
}
#endif

#endif
