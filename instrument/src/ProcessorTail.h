#pragma once

#include "FxProcessor.h"

#include <cstdint>

namespace Vantrel
{

// The settings the instrument's tail depends on, as its kernel receives them.
struct STailSettings
{
    float mRate = 44100.0f;
    float mDamperDistance = 1.0f; // the engine's release law, 0..1
    int32_t mAmpChoice = 0;       // 0 tone circuit and guitar amplifier, 1 preamplifier
    bool mGuitarAmpOn = false;
    int32_t mSlotTypes[FxProcessor::kSlotCount] = {-1, -1, -1, -1};
    bool mOn[FxProcessor::kFxTypeCount] = {};
    // By channel, less FxProcessor::kFirstCellChannel.
    float mCells[FxProcessor::kCellCount] = {};
};

// How long the instrument may keep sounding once every key and the pedal are
// up: frames until what a full-scale sound leaves has fallen below -90 dBFS,
// or kInfiniteTailFrames where a loop's gain can reach 1. A bound, never an
// estimate: every section's longest memory at its largest gain.
constexpr int64_t kInfiniteTailFrames = INT64_MAX;
int64_t TailFrames(const STailSettings& settings);

} // namespace Vantrel
