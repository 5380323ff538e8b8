#pragma once

// Range, default and owner of every engine parameter (documented in tone_engine.h).

#include "../include/tone_engine.h"

#include <cstdint>

namespace Vantrel::ToneEngine
{

enum class ParamKind : uint8_t
{
    kLive,     // performance control: states and reset leave it alone
    kState,    // voicing value set by every model state
    kUser,     // set by the states, written back by the host after each load
    kReadOnly, // reported by the engine
};

struct SParamInfo
{
    float mMin;
    float mMax;
    float mDefault;
    ParamKind mKind;
};

constexpr SParamInfo kParamInfo[TONE_PARAM_COUNT] = {
    {0.f, 1.f, 0.f, ParamKind::kLive},              // 0 sustain
    {0.25f, 4.f, 1.f, ParamKind::kState},           // 1 tine decay scale
    {0.f, 2.f, 1.f, ParamKind::kState},             // 2 upper mode level
    {0.f, 1.f, 0.5f, ParamKind::kState},            // 3 strike position
    {-30.f, 30.f, 0.f, ParamKind::kState},          // 4 tonebar detune
    {0.25f, 4.f, 1.f, ParamKind::kState},           // 5 tonebar decay scale
    {0.5f, 2.f, 1.f, ParamKind::kState},            // 6 pickup drive
    {-200.f, 200.f, 0.f, ParamKind::kLive},         // 7 pitch bend
    {0.f, 2.f, 1.f, ParamKind::kState},             // 8 damper noise
    {1.f, 80.f, 40.5f, ParamKind::kUser},           // 9 dynamics
    {400.f, 480.f, 440.f, ParamKind::kUser},        // 10 tuning
    {-1.f, 1.f, 0.f, ParamKind::kState},            // 11 key brightness tilt
    {0.f, 1.f, 0.5f, ParamKind::kState},            // 12 noise colour
    {0.9f, 1.1f, 1.f, ParamKind::kState},           // 13 stretch
    {0.f, 1.f, 0.5f, ParamKind::kState},            // 14 velocity brightness
    {0.5f, 2.f, 1.f, ParamKind::kState},            // 15 release scale
    {-24.f, 12.f, 0.f, ParamKind::kState},          // 16 output level
    {0.f, 1.f, 0.f, ParamKind::kUser},              // 17 wah on
    {0.f, 1.f, 0.5f, ParamKind::kUser},             // 18 wah position
    {-32.f, 0.f, -16.f, ParamKind::kUser},          // 19 threshold
    {0.f, 14.f, 0.f, ParamKind::kUser},             // 20 LFO rate
    {0.f, 1.f, 0.f, ParamKind::kUser},              // 21 depth
    {1.f, 12.f, 5.f, ParamKind::kState},            // 22 wah resonance
    {0.f, 0.25f, 0.1066f, ParamKind::kUser},        // 23 felt c1
    {0.f, 1.f, 0.4836f, ParamKind::kUser},          // 24 felt c2
    {0.f, 2.f, 1.f, ParamKind::kUser},              // 25 felt c3
    {0.5f, 2.f, 1.f, ParamKind::kState},            // 26 contact time
    {0.f, 2.f, 0.8f, ParamKind::kUser},             // 27 hammer noise
    {0.f, 1.f, 0.5f, ParamKind::kUser},             // 28 pickup alignment
    {0.2f, 2.f, 0.8f, ParamKind::kUser},            // 29 pickup distance
    {0.3f, 1.245f, 0.8f, ParamKind::kUser},         // 30 tonebar resonance
    {0.f, 1.f, 0.5f, ParamKind::kState},            // 31 stereo width
    {0.25f, 4.f, 1.f, ParamKind::kState},           // 32 upper decay scale
    {0.f, 1.f, 0.5f, ParamKind::kUser},             // 33 damper distance
    {0.f, 2.f, 1.f, ParamKind::kState},             // 34 attack transient
    {0.f, 1.f, 0.f, ParamKind::kState},             // 35 reserved
    {0.f, 1.f, 0.f, ParamKind::kState},             // 36
    {0.f, 1.f, 0.f, ParamKind::kState},             // 37
    {0.f, 1.f, 0.f, ParamKind::kState},             // 38
    {0.f, 1.f, 0.f, ParamKind::kState},             // 39
    {0.f, 1.f, 0.f, ParamKind::kState},             // 40
    {1.f, 256.f, 64.f, ParamKind::kLive},           // 41 polyphony
    {0.f, 1.f, 0.f, ParamKind::kState},             // 42 reserved
    {11025.f, 192000.f, 48000.f, ParamKind::kLive}, // 43 sample rate
    {0.f, 1.f, 0.f, ParamKind::kState},             // 44 reserved
    {0.f, 256.f, 0.f, ParamKind::kReadOnly},        // 45 sounding voices
};

// Every named index points at the row whose range and owner the public
// header documents for it.
struct SNamedParam
{
    int mIndex;
    float mMin;
    float mMax;
    ParamKind mKind;
};

constexpr SNamedParam kNamedParams[] = {
    {TONE_PARAM_SUSTAIN, 0.f, 1.f, ParamKind::kLive},
    {TONE_PARAM_TINE_DECAY, 0.25f, 4.f, ParamKind::kState},
    {TONE_PARAM_UPPER_LEVEL, 0.f, 2.f, ParamKind::kState},
    {TONE_PARAM_STRIKE_POSITION, 0.f, 1.f, ParamKind::kState},
    {TONE_PARAM_TONEBAR_DETUNE, -30.f, 30.f, ParamKind::kState},
    {TONE_PARAM_TONEBAR_DECAY, 0.25f, 4.f, ParamKind::kState},
    {TONE_PARAM_PICKUP_DRIVE, 0.5f, 2.f, ParamKind::kState},
    {TONE_PARAM_PITCH_BEND, -200.f, 200.f, ParamKind::kLive},
    {TONE_PARAM_DAMPER_NOISE, 0.f, 2.f, ParamKind::kState},
    {TONE_PARAM_DYNAMICS, 1.f, 80.f, ParamKind::kUser},
    {TONE_PARAM_TUNING, 400.f, 480.f, ParamKind::kUser},
    {TONE_PARAM_KEY_BRIGHTNESS, -1.f, 1.f, ParamKind::kState},
    {TONE_PARAM_NOISE_COLOUR, 0.f, 1.f, ParamKind::kState},
    {TONE_PARAM_STRETCH, 0.9f, 1.1f, ParamKind::kState},
    {TONE_PARAM_VELOCITY_BRIGHTNESS, 0.f, 1.f, ParamKind::kState},
    {TONE_PARAM_RELEASE_SCALE, 0.5f, 2.f, ParamKind::kState},
    {TONE_PARAM_OUTPUT_LEVEL, -24.f, 12.f, ParamKind::kState},
    {TONE_PARAM_WAH_ON, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_WAH_POSITION, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_WAH_THRESHOLD, -32.f, 0.f, ParamKind::kUser},
    {TONE_PARAM_WAH_RATE, 0.f, 14.f, ParamKind::kUser},
    {TONE_PARAM_WAH_DEPTH, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_WAH_RESONANCE, 1.f, 12.f, ParamKind::kState},
    {TONE_PARAM_FELT_C1, 0.f, 0.25f, ParamKind::kUser},
    {TONE_PARAM_FELT_C2, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_FELT_C3, 0.f, 2.f, ParamKind::kUser},
    {TONE_PARAM_CONTACT_TIME, 0.5f, 2.f, ParamKind::kState},
    {TONE_PARAM_HAMMER_NOISE, 0.f, 2.f, ParamKind::kUser},
    {TONE_PARAM_PICKUP_ALIGNMENT, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_PICKUP_DISTANCE, 0.2f, 2.f, ParamKind::kUser},
    {TONE_PARAM_TONEBAR_RESONANCE, 0.3f, 1.245f, ParamKind::kUser},
    {TONE_PARAM_STEREO_WIDTH, 0.f, 1.f, ParamKind::kState},
    {TONE_PARAM_UPPER_DECAY, 0.25f, 4.f, ParamKind::kState},
    {TONE_PARAM_DAMPER_DISTANCE, 0.f, 1.f, ParamKind::kUser},
    {TONE_PARAM_ATTACK_TRANSIENT, 0.f, 2.f, ParamKind::kState},
    {TONE_PARAM_POLYPHONY, 1.f, 256.f, ParamKind::kLive},
    {TONE_PARAM_SAMPLE_RATE, 11025.f, 192000.f, ParamKind::kLive},
    {TONE_PARAM_SOUNDING_VOICES, 0.f, 256.f, ParamKind::kReadOnly},
};

constexpr bool NamedParamsMatchTable()
{
    for (const SNamedParam& n : kNamedParams)
    {
        const SParamInfo& row = kParamInfo[n.mIndex];
        if (row.mMin != n.mMin || row.mMax != n.mMax || row.mKind != n.mKind)
            return false;
    }
    return true;
}
static_assert(NamedParamsMatchTable(), "a parameter name and the table row it indexes disagree");

} // namespace Vantrel::ToneEngine
