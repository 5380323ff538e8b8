#pragma once

// Layout of the engine's data blocks and model-state chunks, shared by the
// generator that writes them and the engine that reads them. Everything is
// little-endian; floats are IEEE-754 binary32.
//
// Data block (1: excitation, 2: key scaling):
//   0  magic[4]  "TnEx" / "TnKs"
//   4  u16 version, u16 0
//   8  u32 total size in bytes
//  12  u32 CRC-32 of bytes 16..size
//  16  payload
// Block 1 payload: u32 colour count C, u32 contact length L, u32 damper length D,
//   u32 0, then C*L floats of contact noise (dark .. bright), then D floats of damper noise.
// Block 2 payload: u32 note count (128), u32 field count F, then 128*F floats,
//   fields per note as in KeyField.
//
// Model state:
//   0  "CcnK"
//   4  u16 version, u16 profile id
//   8  u32 total size in bytes
//  12  u16 region count R, u16 upper-mode count M
//  16  u64 mask of the parameter indices the state sets
//  24  46 floats: parameter values
// 208  R regions: centre note, fundamental T60 (s), tonebar detune (cents), tonebar T60 (s),
//      then M triples (ratio, amplitude, T60 in s)
//      pickup curve: PickupField floats
//      hammer law: HammerField floats
// end-4 u32 CRC-32 of every byte before it

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vantrel::ToneEngine::Format
{

constexpr uint16_t kBlockVersion = 1;
constexpr uint16_t kStateVersion = 1;
constexpr char kExcitationMagic[4] = {'T', 'n', 'E', 'x'};
constexpr char kKeyScaleMagic[4] = {'T', 'n', 'K', 's'};
constexpr char kStateMagic[4] = {'C', 'c', 'n', 'K'};
constexpr size_t kBlockHeaderSize = 16;

constexpr uint32_t kNoiseColours = 4;
constexpr uint32_t kContactLength = 8192;
constexpr uint32_t kDamperLength = 4096;
constexpr uint32_t kMaxNoiseLength = 65536;

enum KeyField : uint32_t
{
    kKeyLevelTrimDb,     // level trim per note
    kKeyStrikePosition,  // strike point along the tine, 0..1
    kKeyDecayFactor,     // natural decay scaling per note
    kKeyContactMs,       // felt contact time at mid hardness and velocity
    kKeyNoiseMs,         // contact noise burst length, 2..15 ms
    kKeyDamperMinS,      // damper T60 at distance 0
    kKeyDamperMaxS,      // damper T60 at distance 1
    kKeyUpperBrightness, // upper-mode level per note
    kKeyFieldCount
};

// Flux through the coil: sum of c[k] u^(k+1), k = 0..7, with
// u = rest offset + sensitivity * displacement. A polynomial keeps the
// pickup's harmonics bounded (8th order), so high notes do not alias.
constexpr uint32_t kPickupOrder = 8;
enum PickupField : uint32_t
{
    kPickupC1,
    kPickupOffsetMin = kPickupC1 + kPickupOrder, // rest offset at alignment 0 (never exactly centred)
    kPickupOffsetMax,                            // rest offset at alignment 1
    kPickupSensitivity,
    kPickupFieldCount
};

enum HammerField : uint32_t
{
    kHammerContactScale, // multiplies the key table contact time
    kHammerStiffnessC1,  // weights of the three felt coefficients
    kHammerStiffnessC2,
    kHammerStiffnessC3,
    kHammerVelocityDrive, // minimum displacement at velocity 0 (0..1)
    kHammerNoiseLevel,
    kHammerFieldCount
};

constexpr uint32_t kMaxRegions = 12;
constexpr uint32_t kMaxUpperModes = 12;
constexpr uint32_t kParamCount = 46;
constexpr size_t kStateValuesOffset = 24;
constexpr size_t kStateTablesOffset = kStateValuesOffset + kParamCount * 4;

constexpr size_t RegionFloats(uint32_t modes)
{
    return 4 + 3 * size_t(modes);
}

constexpr size_t StateSize(uint32_t regions, uint32_t modes)
{
    return kStateTablesOffset + 4 * (regions * RegionFloats(modes) + kPickupFieldCount + kHammerFieldCount) +
           4;
}

inline uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline uint16_t ReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t ReadU64(const uint8_t* p)
{
    return uint64_t(ReadU32(p)) | (uint64_t(ReadU32(p + 4)) << 32);
}
inline float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void WriteU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void WriteU64(uint8_t* p, uint64_t v)
{
    WriteU32(p, uint32_t(v));
    WriteU32(p + 4, uint32_t(v >> 32));
}
inline void WriteF32(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(p, bits);
}

} // namespace Vantrel::ToneEngine::Format
