/*
 * tone_engine_mock.h - the recording mock of the tone engine, for tests of
 * its callers. It has the same tone_callback entry and records every op in a
 * ring reserved when the library loads, so recording never allocates.
 *
 * Behaviour: 46 parameters (defaults as the real engine); op 54 sets every
 * parameter except the live ones (0, 7, 41, 43, 45) to size / 1000 + index;
 * audio is one sine per held note at its equal-tempered pitch (A4 = index 10),
 * amplitude 0.1 * velocity, faded in and out over 32 samples.
 */
#ifndef TONE_ENGINE_MOCK_H
#define TONE_ENGINE_MOCK_H

#include "tone_engine.h"

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(__GNUC__)
#define TONE_MOCK_API __attribute__((visibility("default")))
#else
#define TONE_MOCK_API
#endif

#define TONE_MOCK_TRACE_CAPACITY 8192
#define TONE_MOCK_TEXT 32

    /* Which fields a record holds. */
    enum
    {
        TONE_MOCK_HAS_TEXTS = 1 << 0,
        TONE_MOCK_HAS_DATA = 1 << 1,
        TONE_MOCK_HAS_I0 = 1 << 2,
        TONE_MOCK_HAS_I1 = 1 << 3,
        TONE_MOCK_HAS_I2 = 1 << 4,
        TONE_MOCK_HAS_I3 = 1 << 5,
        TONE_MOCK_HAS_F = 1 << 6,
        TONE_MOCK_HAS_CALLBACK = 1 << 7
    };

    typedef struct ToneMockRecord
    {
        int32_t op;
        int32_t fields;                /* TONE_MOCK_HAS_* */
        uint64_t handle;               /* the handle passed, as a number */
        char texts[3][TONE_MOCK_TEXT]; /* 42: vendor, product, version ("" for null) */
        uint8_t data[8];               /* 44, 54: first bytes of the data (fewer when shorter) */
        int32_t i0, i1, i2, i3;
        float f;
        int32_t renderCount; /* 59: consecutive identical renders folded into one record */
        int64_t result;
    } ToneMockRecord;

    /* Records held (at most the capacity; the oldest are overwritten). */
    TONE_MOCK_API int32_t tone_mock_trace_count(void);
    /* Copies record i (0 = oldest held); returns 0, or -1 when out of range. */
    TONE_MOCK_API int32_t tone_mock_trace_get(int32_t index, ToneMockRecord* out);
    TONE_MOCK_API void tone_mock_trace_clear(void);
    /* Makes every later call of op fail (45 then writes a null handle); 0 clears. */
    TONE_MOCK_API void tone_mock_fail_op(int32_t op);
    /* Number of live mock instances and of start references. */
    TONE_MOCK_API int32_t tone_mock_instance_count(void);
    TONE_MOCK_API int32_t tone_mock_start_count(void);

#ifdef __cplusplus
}
#endif

#endif
