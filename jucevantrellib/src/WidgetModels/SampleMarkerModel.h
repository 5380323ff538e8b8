#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The playback points of a user sample over its waveform, without a GUI: the
// four marker positions (shares of the whole sample), the rules that keep
// them in order when a handle is dragged or a value arrives, the zoom
// mapping, the handles' triangles and the hover search. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

enum ESampleMarker : int32_t
{
    kSampleStartMarker = 0,
    kSampleEndMarker = 1,
    kLoopStartMarker = 2,
    kLoopEndMarker = 3,
    kNoMarker = 4
};

// The parameter roles, in the order the widget keeps them.
enum ESampleMarkerRole : int32_t
{
    kRoleSampleStart = 0,
    kRoleSampleEnd,
    kRoleLoopActive,
    kRoleLoopStart,
    kRoleLoopEnd,
    kRoleTunePosition,
    kRoleFeedback,
    kSampleMarkerRoleCount
};

// The role a parameter name plays; -1 for any other name.
int32_t SampleMarkerRoleOf(const std::string& name);
// The marker a role moves; kNoMarker for the other roles.
int32_t MarkerOfRole(int32_t role);
int32_t RoleOfMarker(int32_t marker);

struct SMarkerTriangle
{
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f, cx = 0.0f, cy = 0.0f;
};

// Inside or on the edge (barycentric u >= 0, v >= 0, u + v <= 1).
bool TriangleContains(const SMarkerTriangle& t, float x, float y);

// The handle of a marker at column x of a width x height area, of size
// ratio x height: flags at the top for the trim markers, corners at the
// bottom for the loop markers.
SMarkerTriangle MarkerHandle(int32_t marker, float x, float height, float ratio);

class SampleMarkerModel
{
public:
    struct SMove
    {
        int32_t mMarker = kNoMarker;
        float mPosition = 0.0f;
    };
    struct SRecord
    {
        int32_t mMarker = kNoMarker;
        float mPosition = 0.0f;
    };

    // The record's position; 0 for an id no record has.
    float GetPosition(int32_t marker) const;
    // Places a marker without any rule.
    void SetPosition(int32_t marker, float position);

    void SetZoom(float length, float start);
    float GetZoomStart() const { return mZoomStart; }
    float GetZoomLength() const { return mZoomLength; }
    // Where a position shows, as a share of the width.
    float Displayed(float position) const;
    // The sample position under a column of a width.
    float PositionAtColumn(float column, float width) const;

    // "min-loop-w" in frames and the sample's length; a length of 0 counts
    // as 1.
    void SetMinimumLoopFrames(int32_t frames) { mMinimumLoopFrames = frames; }
    int32_t GetMinimumLoopFrames() const { return mMinimumLoopFrames; }
    void SetSampleLength(int32_t frames);
    float GetMinimumLoopLength() const { return mMinimumLoopLength; }

    // A drag of a marker to a sample position (already within [0, 1]): the
    // markers moved, in the order they move, the dragged one last. The loop
    // length has the last word for the loop markers.
    std::vector<SMove> Drag(int32_t marker, float position);
    // A value arriving for a marker: the markers it pushes, then the marker
    // itself with its corrected position. The trim range has the last word.
    std::vector<SMove> ApplyValue(int32_t marker, float value);

    // The marker nearest to x (a share of the width) when nearer than half
    // of ratio, else kNoMarker. Sorts the records by distance.
    int32_t NearestMarker(float x, float ratio);

    const std::array<SRecord, 4>& GetRecords() const { return mRecords; }

private:
    SRecord& Record(int32_t marker);
    void Move(std::vector<SMove>& moves, int32_t marker, float position);

    std::array<SRecord, 4> mRecords{{{kSampleStartMarker, 0.0f},
                                     {kSampleEndMarker, 1.0f},
                                     {kLoopStartMarker, 0.0f},
                                     {kLoopEndMarker, 1.0f}}};
    float mZoomStart = 0.0f;
    float mZoomLength = 1.0f;
    float mMinimumLoopLength = 0.0f;
    int32_t mMinimumLoopFrames = 0;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
