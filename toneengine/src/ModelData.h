#pragma once

// Decoded forms of the data blocks and model states. Decoding never
// allocates: model states are read on the audio thread.

#include "ToneFormats.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrel::ToneEngine
{

struct SRegion
{
    float mNote;
    float mFundamentalT60;
    float mTonebarDetune;
    float mTonebarT60;
    float mRatio[Format::kMaxUpperModes];
    float mAmplitude[Format::kMaxUpperModes];
    float mT60[Format::kMaxUpperModes];
};

struct SModel
{
    uint16_t mProfile = 0;
    uint32_t mRegionCount = 0;
    uint32_t mModeCount = 0;
    uint64_t mMask = 0;
    float mValues[Format::kParamCount] = {};
    SRegion mRegions[Format::kMaxRegions] = {};
    float mPickup[Format::kPickupFieldCount] = {};
    float mHammer[Format::kHammerFieldCount] = {};
};

// Contact and damper noise (data block 1).
struct SExcitation
{
    uint32_t mColours = 0;
    uint32_t mContactLength = 0;
    uint32_t mDamperLength = 0;
    std::vector<float> mContact; // mColours * mContactLength
    std::vector<float> mDamper;
};

// Per-note key scaling (data block 2).
struct SKeyScale
{
    float mField[128][Format::kKeyFieldCount] = {};
};

enum class BlockKind
{
    kInvalid,
    kExcitation,
    kKeyScale
};

// Checks magic, version, size and CRC; returns which block it is.
BlockKind IdentifyBlock(const uint8_t* data, size_t size);
bool DecodeExcitation(const uint8_t* data, size_t size, SExcitation& out);
bool DecodeKeyScale(const uint8_t* data, size_t size, SKeyScale& out);
// The same for a block IdentifyBlock has just named so, without checking it
// (its CRC runs over megabytes) a second time.
bool DecodeIdentifiedExcitation(const uint8_t* data, size_t size, SExcitation& out);
bool DecodeIdentifiedKeyScale(const uint8_t* data, size_t size, SKeyScale& out);

// Decodes a "CcnK" chunk into out; out is written only when the chunk is valid.
bool DecodeModel(const uint8_t* data, size_t size, SModel& scratch, SModel& out);

} // namespace Vantrel::ToneEngine
