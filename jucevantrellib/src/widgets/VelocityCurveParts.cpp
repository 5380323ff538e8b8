/*
 * Splits a velocity curve's flat id list into markers, count and points, reads its node attributes
 * and runs the fade counters of its markers. The position MarkerOf finds for an id fits the index
 * Report takes; Report starts a fade and Tick counts all of them down.
 */
#include "widgets/VelocityCurveParts.h"

#include "WidgetModels/FadeCounters.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

SCurveFlags SCurveFlags::Read(const DeclarativeUI::XmlNode* node)
{
    // Plain integers read straight from the node: "true" reads as 0.
    const auto integer = [node](const char* attribute)
    {
        const DeclarativeUI::XmlAttribute* a = node->first_attribute(attribute);
        return a != nullptr ? std::atoi(a->value()) : 0;
    };
    SCurveFlags flags;
    flags.mSeqXAxis = integer("seqxaxisconstraint") == 1;
    flags.mFirstXFixed = integer("firstxaxisfixed") == 1;
    flags.mLastXFixed = integer("lastxaxisfixed") == 1;
    flags.mGap = integer("gap-size");
    return flags;
}

SVelocityCurveIds SVelocityCurveIds::Split(const std::vector<uint32_t>& ids, const char* unit)
{
    SVelocityCurveIds split;
    // A short list is accepted: 100 ids give 100 markers, no points and a count id left at kNone.
    const size_t markers = std::min(ids.size(), kMarkerCount);
    split.mMarkers.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(markers));
    if (ids.size() > kMarkerCount)
    {
        split.mCount = ids[kMarkerCount];
        split.mPoints.assign(ids.begin() + kMarkerCount + 1, ids.end());
    }
    // 133 ids leave 4 point ids, two x and y pairs; 134 leave 5 and throw.
    if (split.mPoints.size() % 2 != 0)
    {
        throw CException("Velocity curve editor - Wrong number of curve parameters", unit, __LINE__);
    }
    return split;
}

int SVelocityCurveIds::MarkerOf(uint32_t id) const
{
    const auto it = std::find(mMarkers.begin(), mMarkers.end(), id);
    return it == mMarkers.end() ? -1 : static_cast<int>(it - mMarkers.begin());
}

int SVelocityCurveIds::PointOf(uint32_t id) const
{
    const auto it = std::find(mPoints.begin(), mPoints.end(), id);
    return it == mPoints.end() ? -1 : static_cast<int>(it - mPoints.begin());
}

bool SVelocityMarkers::Report(size_t marker, float value)
{
    // The negated range also refuses NaN, which fails both comparisons. A refused value, 0
    // included, leaves a fade that is already running untouched.
    if (marker >= mCounters.size() || !(value > 0.0f && value <= 1.0f))
    {
        return false;
    }
    mCounters[marker] = kFadeTicks;
    mValues[marker] = value;
    return true;
}

bool SVelocityMarkers::Tick()
{
    return WidgetModels::CountDown(mCounters);
}

} // namespace Vantrel::JuceVantrelLib
