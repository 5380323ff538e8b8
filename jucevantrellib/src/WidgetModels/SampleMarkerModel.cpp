/*
 * Keeps four markers of a sample in order and maps them to and from the zoomed display. Drag and
 * ApplyValue clamp the requested position, push the loop markers where the sample range shrinks
 * past them, and pass each change to Move, which stores it and adds it to the returned list.
 * NearestMarker reorders the shared records, so positions are looked up by marker id and not by
 * index. SetMinimumLoopFrames has to come before SetSampleLength, which turns the frames into a
 * share of the sample.
 */
#include "WidgetModels/SampleMarkerModel.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

int32_t SampleMarkerRoleOf(const std::string& name)
{
    // The index in this table is the role, so the names must stay in the order of
    // ESampleMarkerRole. The comparison is exact, including case.
    static const char* const kNames[kSampleMarkerRoleCount] = {
        "Sample Start", "Sample End", "Loop Active", "Loop Start", "Loop End", "Tune Position", "Feedback"};
    for (int32_t role = 0; role < kSampleMarkerRoleCount; ++role)
    {
        if (name == kNames[role])
        {
            return role;
        }
    }
    return -1;
}

int32_t MarkerOfRole(int32_t role)
{
    // Roles and markers are numbered differently because the loop switch sits between the trim and
    // loop roles: role 3 is marker 2.
    switch (role)
    {
    case kRoleSampleStart:
        return kSampleStartMarker;
    case kRoleSampleEnd:
        return kSampleEndMarker;
    case kRoleLoopStart:
        return kLoopStartMarker;
    case kRoleLoopEnd:
        return kLoopEndMarker;
    default:
        return kNoMarker;
    }
}

int32_t RoleOfMarker(int32_t marker)
{
    static const int32_t kRoles[4] = {kRoleSampleStart, kRoleSampleEnd, kRoleLoopStart, kRoleLoopEnd};
    return marker >= 0 && marker < 4 ? kRoles[marker] : -1;
}

bool TriangleContains(const SMarkerTriangle& t, float x, float y)
{
    // Expresses the point as a + u * (c - a) + v * (b - a). With a (0, 0), b (0, 10), c (10, 0)
    // and the point (2, 3), u is 0.2 and v is 0.3; their sum 0.5 is at most 1, so the point is
    // inside.
    const float v0x = t.cx - t.ax, v0y = t.cy - t.ay;
    const float v1x = t.bx - t.ax, v1y = t.by - t.ay;
    const float v2x = x - t.ax, v2y = y - t.ay;
    const float d00 = v0x * v0x + v0y * v0y;
    const float d01 = v0x * v1x + v0y * v1y;
    const float d02 = v0x * v2x + v0y * v2y;
    const float d11 = v1x * v1x + v1y * v1y;
    const float d12 = v1x * v2x + v1y * v2y;
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f)
    {
        return false; // a degenerate handle (zero height) holds nothing
    }
    const float u = (d11 * d02 - d01 * d12) / denominator;
    const float v = (d00 * d12 - d01 * d02) / denominator;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

SMarkerTriangle MarkerHandle(int32_t marker, float x, float height, float ratio)
{
    // At height 200 and ratio 0.1, h is 20. A sample start at x 50 gets (50, 20), (70, 10), (50,
    // 0), pointing right into the sample, and a loop start gets (50, 180), (50, 200), (70, 200).
    // The end markers are mirrored to the left.
    const float h = ratio * height;
    switch (marker)
    {
    case kSampleStartMarker:
        return {x, h, x + h, h / 2.0f, x, 0.0f};
    case kSampleEndMarker:
        return {x, h, x - h, h / 2.0f, x, 0.0f};
    case kLoopStartMarker:
        return {x, height - h, x, height, x + h, height};
    default:
        return {x, height - h, x, height, x - h, height};
    }
}

float SampleMarkerModel::GetPosition(int32_t marker) const
{
    for (const SRecord& record : mRecords)
    {
        if (record.mMarker == marker)
        {
            return record.mPosition;
        }
    }
    return 0.0f;
}

SampleMarkerModel::SRecord& SampleMarkerModel::Record(int32_t marker)
{
    for (SRecord& record : mRecords)
    {
        if (record.mMarker == marker)
        {
            return record;
        }
    }
    return mRecords[0]; // every id 0..3 has a record
}

void SampleMarkerModel::SetPosition(int32_t marker, float position)
{
    // Without this check an unknown id would reach the fallback in Record and overwrite whichever
    // marker is first.
    if (marker >= 0 && marker < 4)
    {
        Record(marker).mPosition = position;
    }
}

void SampleMarkerModel::SetZoom(float length, float start)
{
    mZoomLength = length;
    mZoomStart = start;
}

float SampleMarkerModel::Displayed(float position) const
{
    // With start 0.25 and length 0.5, position 0.375 shows at 0.25. Positions outside the zoom
    // window fall below 0 or above 1. The zoom length must not be 0.
    return (position - mZoomStart) / mZoomLength;
}

float SampleMarkerModel::PositionAtColumn(float column, float width) const
{
    // Reverses Displayed: column 200 of 800 is 0.25, times 0.5 plus 0.25 gives 0.375.
    return column / width * mZoomLength + mZoomStart;
}

void SampleMarkerModel::SetSampleLength(int32_t frames)
{
    // The share is worked out only here, so a later change of the minimum frames counts from the
    // next call on. 441 frames of 44100 give 0.01.
    mMinimumLoopLength = static_cast<float>(mMinimumLoopFrames) / static_cast<float>(std::max(frames, 1));
}

void SampleMarkerModel::Move(std::vector<SMove>& moves, int32_t marker, float position)
{
    Record(marker).mPosition = position;
    moves.push_back({marker, position});
}

std::vector<SampleMarkerModel::SMove> SampleMarkerModel::Drag(int32_t marker, float p)
{
    std::vector<SMove> moves;
    const float start = GetPosition(kSampleStartMarker);
    const float end = GetPosition(kSampleEndMarker);
    const float loopStart = GetPosition(kLoopStartMarker);
    const float loopEnd = GetPosition(kLoopEndMarker);
    switch (marker)
    {
    case kSampleStartMarker:
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        p = std::clamp(p, 0.0f, std::max(end, 0.0f));
        // With the loop at 0.2 to 0.5, dragging the sample start to 0.6 moves both loop markers to
        // 0.6. The minimum loop length is not applied to pushed markers.
        if (loopStart < p)
            Move(moves, kLoopStartMarker, p);
        if (loopEnd < p)
            Move(moves, kLoopEndMarker, p);
        break;
    case kSampleEndMarker:
        p = std::clamp(p, std::min(start, 1.0f), 1.0f);
        if (loopStart > p)
            Move(moves, kLoopStartMarker, p);
        if (loopEnd > p)
            Move(moves, kLoopEndMarker, p);
        break;
    case kLoopStartMarker:
        p = std::max(p, start);
        // The order decides which rule wins. With sample start 0.45, loop end 0.5 and a minimum
        // length of 0.1, a drag to 0.45 ends at 0.4, before the sample start.
        p = std::min(p, loopEnd - mMinimumLoopLength);
        break;
    case kLoopEndMarker:
        p = std::min(p, end);
        p = std::max(p, loopStart + mMinimumLoopLength);
        break;
    default:
        return moves;
    }
    // The dragged marker is reported even if clamping left it where it was, so the list is empty
    // only for an unknown id.
    Move(moves, marker, p);
    return moves;
}

std::vector<SampleMarkerModel::SMove> SampleMarkerModel::ApplyValue(int32_t marker, float x)
{
    std::vector<SMove> moves;
    const float start = GetPosition(kSampleStartMarker);
    const float end = GetPosition(kSampleEndMarker);
    float e = x;
    switch (marker)
    {
    case kSampleStartMarker:
        e = std::clamp(x, 0.0f, std::max(end, 0.0f));
        if (GetPosition(kLoopStartMarker) < e)
            Move(moves, kLoopStartMarker, e);
        if (GetPosition(kLoopEndMarker) < e)
            Move(moves, kLoopEndMarker, e);
        break;
    case kSampleEndMarker:
        e = std::clamp(x, std::min(start, 1.0f), 1.0f);
        if (GetPosition(kLoopEndMarker) > e)
            Move(moves, kLoopEndMarker, e);
        if (GetPosition(kLoopStartMarker) > e)
            Move(moves, kLoopStartMarker, e);
        break;
    case kLoopStartMarker:
        // The bounds are applied in the opposite order to Drag: the same 0.45, with sample start
        // 0.45, loop end 0.5 and minimum 0.1, stays at 0.45.
        e = std::max(start, std::min(x, GetPosition(kLoopEndMarker) - mMinimumLoopLength));
        break;
    case kLoopEndMarker:
        e = std::min(end, std::max(x, GetPosition(kLoopStartMarker) + mMinimumLoopLength));
        break;
    default:
        return moves;
    }
    Move(moves, marker, e);
    return moves;
}

int32_t SampleMarkerModel::NearestMarker(float x, float ratio)
{
    // Sorts the member array itself, so the method cannot be const. The stable sort leaves markers
    // at equal distance in their previous order, which settles which of two overlapping handles is
    // found.
    std::stable_sort(mRecords.begin(), mRecords.end(),
                     [&](const SRecord& a, const SRecord& b) {
                         return std::fabs(Displayed(a.mPosition) - x) < std::fabs(Displayed(b.mPosition) - x);
                     });
    const SRecord& nearest = mRecords.front();
    // The distance is a share of the visible width: at ratio 0.1 the marker must be less than 0.05
    // away.
    return std::fabs(Displayed(nearest.mPosition) - x) < 0.5f * ratio ? nearest.mMarker : kNoMarker;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
