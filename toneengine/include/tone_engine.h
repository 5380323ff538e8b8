/*
 * tone_engine.h - the interface of the tone engine library (libtoneengine.so).
 *
 * One entry point, tone_callback(op, handle, block). A null handle addresses
 * the library; any other handle is an instance created by TONE_OP_CREATE.
 * The block is an 80-byte little-endian record; an op reads only its own
 * fields, so the caller need not initialise the others. Every op returns
 * TONE_OK (0) or a negative TONE_ERR_* code.
 *
 * Threads: the library ops (42-46) serialise on an internal mutex. Instance
 * ops take no lock; the caller never runs two ops on one instance at once.
 * Ops 50, 54 and 56-59 are real-time safe: no allocation, lock, wait, I/O or
 * text formatting.
 */
#ifndef TONE_ENGINE_H
#define TONE_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* Diagnostics callback given at start. Code 2 carries numbers only:
     * (TONE_DIAG_*, op). */
    typedef void (*ToneEngineCallback)(int32_t code, uint64_t a, uint64_t b);

    typedef struct ToneBlock
    {
        void* a; /*  0: pointer A */
        void* b; /*  8: pointer B */
        void* c; /* 16: pointer C */
        uint8_t unused24[8];
        float f; /* 32: float in / out */
        uint8_t unused36[12];
        int32_t i0; /* 48 */
        int32_t i1; /* 52 */
        int32_t i2; /* 56 */
        uint8_t unused60[4];
        int32_t i3; /* 64 */
        uint8_t unused68[4];
        ToneEngineCallback callback; /* 72 */
    } ToneBlock;

#ifdef __cplusplus
    static_assert(sizeof(ToneBlock) == 80, "block size");
    static_assert(offsetof(ToneBlock, a) == 0 && offsetof(ToneBlock, b) == 8 && offsetof(ToneBlock, c) == 16,
                  "A B C");
    static_assert(offsetof(ToneBlock, f) == 32, "F");
    static_assert(offsetof(ToneBlock, i0) == 48 && offsetof(ToneBlock, i1) == 52 &&
                      offsetof(ToneBlock, i2) == 56,
                  "I0 I1 I2");
    static_assert(offsetof(ToneBlock, i3) == 64, "I3");
    static_assert(offsetof(ToneBlock, callback) == 72, "callback");
#else
_Static_assert(sizeof(ToneBlock) == 80, "block size");
_Static_assert(offsetof(ToneBlock, f) == 32 && offsetof(ToneBlock, i3) == 64 &&
                   offsetof(ToneBlock, callback) == 72,
               "layout");
#endif

    /* Opcodes and their fields. */
    enum
    {
        TONE_OP_START =
            42, /* A vendor, B product, C version (texts, may be null); I0 4, I1 46, I2 60; callback */
        TONE_OP_SHUTDOWN = 43,   /* block unused; drops one start reference */
        TONE_OP_LOAD_DATA = 44,  /* A data, I0 size; data block 1 or 2, told apart by its header */
        TONE_OP_CREATE = 45,     /* *(void**)block := new handle, or null on failure */
        TONE_OP_DESTROY = 46,    /* block unused; valid before or after the last 43 */
        TONE_OP_PREPARE = 47,    /* I0 sample rate, I1 2 channels, I3 maximum frames per render */
        TONE_OP_UNPREPARE = 48,  /* block unused */
        TONE_OP_GET_PARAM = 49,  /* I0 index -> F */
        TONE_OP_SET_PARAM = 50,  /* I0 index, F value (clamped; non-finite ignored) */
        TONE_OP_LOAD_STATE = 54, /* A "CcnK" chunk, I0 its size */
        TONE_OP_RESET = 56,      /* block may be null; I0 TONE_RESET_AT_ONCE or 0 (voices fade over 2 ms) */
        TONE_OP_NOTE_ON = 57,    /* I0 note 0-127, F velocity in (0, 1] */
        TONE_OP_NOTE_OFF = 58,   /* I0 note, F release velocity */
        TONE_OP_RENDER = 59 /* A -> float*[2] {left, right}, I0 frames (1..I3 of 47), I1 real-time flag */
    };

    /* I0 of TONE_OP_RESET: every voice ends at once and the instance plays
       on as a new one would. */
    enum
    {
        TONE_RESET_AT_ONCE = 1
    };

    /* Results. */
    enum
    {
        TONE_OK = 0,
        TONE_ERR_UNKNOWN_OP = -1,
        TONE_ERR_NULL_BLOCK = -2,
        TONE_ERR_BAD_HANDLE = -3,
        TONE_ERR_BAD_INDEX = -4,
        TONE_ERR_BAD_VALUE = -5,
        TONE_ERR_BAD_DATA = -6,
        TONE_ERR_NOT_READY = -7,
        TONE_ERR_NOT_PREPARED = -8,
        TONE_ERR_NO_MEMORY = -9,
        TONE_ERR_BAD_STATE = -10
    };

    /* Reasons passed as the first number of callback code 2. */
    enum
    {
        TONE_DIAG_BAD_BLOCK = 1,
        TONE_DIAG_BAD_HANDLE = 2,
        TONE_DIAG_BAD_ARGUMENT = 3,
        TONE_DIAG_BAD_DATA = 4,
        TONE_DIAG_BAD_STATE = 5,
        TONE_DIAG_NOT_READY = 6,
        TONE_DIAG_NO_MEMORY = 7
    };

#define TONE_CALLBACK_ASSERT 2
#define TONE_PARAM_COUNT 46
#define TONE_STATE_COUNT 8
#define TONE_DEFAULT_STATE 4
#define TONE_MAX_VOICES 256
#define TONE_MIN_RATE 11025
#define TONE_MAX_RATE 192000

    /*
     * Parameter indices. "live" indices are performance controls: loading a
     * state (54) and reset (56) never change them. "state" indices are set by
     * every model state; "user" indices are set by the states too but are
     * written back by the host right after each load.
     *
     *  idx name                    range            default  set by
     *   0  sustain pedal           0..1             0        live (half-pedalling)
     *   1  tine decay scale        0.25..4          state    state (multiplies every natural T60)
     *   2  upper mode level        0..2             state    state (tine "ping" partials)
     *   3  strike position         0..1             state    state (shifts the strike-point weighting)
     *   4  tonebar detune          -30..30 cents    state    state (added to the table detune)
     *   5  tonebar decay scale     0.25..4          state    state
     *   6  pickup curve drive      0.5..2           state    state (scales the pickup nonlinearity)
     *   7  pitch bend              -200..200 cents  0        live
     *   8  damper noise level      0..2             state    state
     *   9  dynamics                1..80 dB         state    user (level range of velocity)
     *  10  tuning (A4)             400..480 Hz      440      user
     *  11  key brightness tilt     -1..1            state    state (hardness across the keyboard)
     *  12  contact noise colour    0..1             state    state (dark .. bright noise table)
     *  13  inharmonicity stretch   0.9..1.1         state    state (stretches the upper mode ratios)
     *  14  velocity brightness     0..1             state    state (how much velocity hardens the felt)
     *  15  release time scale      0.5..2           state    state (multiplies the damper T60)
     *  16  output level            -24..12 dB       state    state
     *  17  wah on                  0 / 1            0        user
     *  18  wah position / base     0..1             0.5      user
     *  19  auto-wah threshold      -32..0 dB        -16      user
     *  20  auto-wah LFO rate       0..14 Hz         0        user (0: envelope only)
     *  21  auto-wah depth          0..1             0        user
     *  22  wah resonance (Q)       1..12            state    state
     *  23  felt law c1             0..0.25          user     user (hardness, linear term)
     *  24  felt law c2             0..1             user     user (hardness, velocity term)
     *  25  felt law c3             0..2             user     user (hardness, main stiffness)
     *  26  hammer contact time     0.5..2           state    state (scales the table contact time)
     *  27  hammer noise            0..2             state    user (contact-noise level)
     *  28  pickup alignment        0..1             state    user (0 centred: bell .. 1 offset: round)
     *  29  pickup distance         0.2..2           state    user (small: close, loud, barking)
     *  30  tonebar resonance       0.3..1.245       state    user (tine-tonebar coupling)
     *  31  stereo width            0..1             state    state (key panning)
     *  32  upper mode decay scale  0.25..4          state    state
     *  33  damper distance         0..1             state    user (release law, see below)
     *  34  attack transient level  0..2             state    state (the strike's first-mode overshoot)
     *  35  reserved                0..1             0        state (stored only)
     *  36  reserved                0..1             0        state (stored only)
     *  37  reserved                0..1             0        state (stored only)
     *  38  reserved                0..1             0        state (stored only)
     *  39  reserved                0..1             0        state (stored only)
     *  40  reserved                0..1             0        state (stored only)
     *  41  polyphony limit         1..256           64       live (integer; lowering fades the excess)
     *  42  reserved                0..1             0        state (stored only)
     *  43  sample rate             11025..192000    48000    live (coefficients follow at the next render)
     *  44  reserved                0..1             0        state (stored only)
     *  45  sounding voices         0..256           -        read-only (50 is refused)
     *
     * Level: dB = -dynamics * ln(1.25 / (v + 0.25)) / ln(5) for the curved
     * velocity v (0 dB at v = 1, -dynamics at v = 0).
     *
     * Damper law (note n, damper distance d, release scale r = index 15):
     *   T60(d, n) = r * Tmin(n) * (Tmax(n) / Tmin(n))^d
     *   Tmin(n) = 0.045 s * 2^((60 - n) / 30),  Tmax(n) = 0.9 s * 2^((60 - n) / 24)
     * A released, undamped-by-pedal voice reaches -60 dB of its note-off level
     * within T60 and then fades to silence within 10 ms. Sustain s scales the
     * damping by (1 - s).
     */
    enum
    {
        TONE_PARAM_SUSTAIN = 0,
        TONE_PARAM_TINE_DECAY = 1,
        TONE_PARAM_UPPER_LEVEL = 2,
        TONE_PARAM_STRIKE_POSITION = 3,
        TONE_PARAM_TONEBAR_DETUNE = 4,
        TONE_PARAM_TONEBAR_DECAY = 5,
        TONE_PARAM_PICKUP_DRIVE = 6,
        TONE_PARAM_PITCH_BEND = 7,
        TONE_PARAM_DAMPER_NOISE = 8,
        TONE_PARAM_DYNAMICS = 9,
        TONE_PARAM_TUNING = 10,
        TONE_PARAM_KEY_BRIGHTNESS = 11,
        TONE_PARAM_NOISE_COLOUR = 12,
        TONE_PARAM_STRETCH = 13,
        TONE_PARAM_VELOCITY_BRIGHTNESS = 14,
        TONE_PARAM_RELEASE_SCALE = 15,
        TONE_PARAM_OUTPUT_LEVEL = 16,
        TONE_PARAM_WAH_ON = 17,
        TONE_PARAM_WAH_POSITION = 18,
        TONE_PARAM_WAH_THRESHOLD = 19,
        TONE_PARAM_WAH_RATE = 20,
        TONE_PARAM_WAH_DEPTH = 21,
        TONE_PARAM_WAH_RESONANCE = 22,
        TONE_PARAM_FELT_C1 = 23,
        TONE_PARAM_FELT_C2 = 24,
        TONE_PARAM_FELT_C3 = 25,
        TONE_PARAM_CONTACT_TIME = 26,
        TONE_PARAM_HAMMER_NOISE = 27,
        TONE_PARAM_PICKUP_ALIGNMENT = 28,
        TONE_PARAM_PICKUP_DISTANCE = 29,
        TONE_PARAM_TONEBAR_RESONANCE = 30,
        TONE_PARAM_STEREO_WIDTH = 31,
        TONE_PARAM_UPPER_DECAY = 32,
        TONE_PARAM_DAMPER_DISTANCE = 33,
        TONE_PARAM_ATTACK_TRANSIENT = 34,
        TONE_PARAM_POLYPHONY = 41,
        TONE_PARAM_SAMPLE_RATE = 43,
        TONE_PARAM_SOUNDING_VOICES = 45
    };

/* The single exported entry. */
#if defined(__GNUC__)
    __attribute__((visibility("default")))
#endif
    int64_t
    tone_callback(int32_t op, void* handle, void* block);

    typedef int64_t (*ToneCallbackFn)(int32_t op, void* handle, void* block);

#ifdef __cplusplus
}
#endif

#endif
