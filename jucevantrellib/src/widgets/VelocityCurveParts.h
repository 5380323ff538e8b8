#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the current and the older velocity curves share: their four plain
// attributes, the split of their parameter list and the played-velocity
// markers that fade tick by tick.
namespace Vantrel::JuceVantrelLib
{

// "seqxaxisconstraint", "firstxaxisfixed", "lastxaxisfixed" (true only for
// the integer 1) and "gap-size", read from the node itself.
struct SCurveFlags
{
    bool mSeqXAxis = false;
    bool mFirstXFixed = false;
    bool mLastXFixed = false;
    int mGap = 0;

    static SCurveFlags Read(const DeclarativeUI::XmlNode* node);
};

// 128 marker ids, the count id, then an x and a y id per point.
struct SVelocityCurveIds
{
    static constexpr size_t kMarkerCount = 128;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    std::vector<uint32_t> mMarkers;
    uint32_t mCount = kNone;
    std::vector<uint32_t> mPoints;

    // Throws CException "Velocity curve editor - Wrong number of curve
    // parameters" for an odd number of point ids.
    static SVelocityCurveIds Split(const std::vector<uint32_t>& ids, const char* unit);
    // The marker entry of that id, or -1.
    int MarkerOf(uint32_t id) const;
    // The position of that id among the point ids, or -1.
    int PointOf(uint32_t id) const;
};

// Fixed arrays: nothing allocates while velocities are played.
struct SVelocityMarkers
{
    static constexpr int kFadeTicks = 20;

    std::array<int, SVelocityCurveIds::kMarkerCount> mCounters{};
    std::array<float, SVelocityCurveIds::kMarkerCount> mValues{};

    // A played velocity in (0, 1] shows at full strength; false for others.
    bool Report(size_t marker, float value);
    // One fade step; true while a marker still shows.
    bool Tick();
    float Alpha(size_t marker) const { return static_cast<float>(mCounters[marker]) / kFadeTicks; }
};

} // namespace Vantrel::JuceVantrelLib
