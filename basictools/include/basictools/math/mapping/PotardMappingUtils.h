#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

#include <cstdint>
#include <string>

namespace Vantrel::MappingTools
{

// Type numbers of the value mapping's constructor by type.
enum PotardMappingType : uint32_t
{
    kPotardMappingType_LinearUnit = 0, // linear, and the value mapping's range forced to 0..1
    kPotardMappingType_Linear = 1,
    kPotardMappingType_Polynomial = 2,
    kPotardMappingType_InvPolynomial = 3,
    kPotardMappingType_Exponential = 4,
    kPotardMappingType_BipolarExp = 5,
    kPotardMappingType_BipolarPolynomial = 6,
    kPotardMappingType_BipolarVariableCenterInvPow = 7,
    kPotardMappingType_PotA = 8,
    kPotardMappingType_EnveloppeTime = 9,
    kPotardMappingType_MixerTime = 10,
    kPotardMappingType_VuMeter = 11,
    kPotardMappingType_Harmonic = 12,
    kPotardMappingType_Reverse = 13,
    kPotardMappingType_PiecewiseLinear = 14,
    kPotardMappingType_Inverse = 15,
    kPotardMappingType_SemiToneToFreq = 16,
};

// The shared curve of a mapping tag "Type(Order,Center)", made once per
// distinct tag text. Throws CException for a malformed tag or an unknown
// type; a tag that throws is not cached.
const IPotardMapping* GetPotardMapping(const std::string& tag);

// The shared curve of a type number with its order and centre, made once per
// distinct (type, order, centre). Throws CException("Potard Mapping not
// found.") for a type above 16.
const IPotardMapping* GetPotardMappingByType(int32_t type, float order, float center);

// Order and centre of a tag: 1 and 0.5 without "(", centre 0.5 without ",".
// Throws CException for numbers that do not read.
void ParseMappingTag(const std::string& tag, float& order, float& center);

} // namespace Vantrel::MappingTools
