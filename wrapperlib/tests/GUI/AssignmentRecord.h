/*
 * Packs a parameter id, CC and channel into the raw bytes of an SMidiAssignmentInfo, its other
 * fields except the maximum left value-initialised.
 */
#pragma once

#include "jucevantrellib/Midi/MidiAssignmentConfig.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace EditorTest
{

// The bytes of a "ParamIdMidiAssignmentChanged" value, cut to size.
inline std::vector<uint8_t> AssignmentRecord(int32_t paramId, int32_t cc, int32_t channel, size_t size = 24)
{
    Vantrel::JuceVantrelLib::SMidiAssignmentInfo info{};
    info.mParamId = paramId;
    info.mCC = cc;
    info.mChannel = channel;
    info.mMax = 1.0f;
    std::vector<uint8_t> bytes(sizeof(info));
    std::memcpy(bytes.data(), &info, sizeof(info));
    // Above sizeof(info) the record gains zero bytes; 0 gives an empty one.
    bytes.resize(size);
    return bytes;
}

} // namespace EditorTest
