#pragma once

#include <array>
#include <cstddef>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The motion trail of a needle meter: the latest needle directions (radians,
// oldest first, at most seven) and the alpha of the pie segments between
// them, which show only after a fast swing.
class NeedleTrail
{
public:
    static constexpr size_t kMaxEntries = 7;

    // A new needle angle in degrees (0 points left, clockwise positive).
    // False, and nothing kept, when the angle did not change.
    bool Move(float degrees);

    float GetAngle() const { return mAngle; }
    size_t Size() const { return mCount; }
    float At(size_t i) const { return mEntries[i]; }
    // The sum of the absolute differences of consecutive entries.
    float Swing() const;
    // The strongest segment alpha; 0 when the swing is too small to show.
    float MaxAlpha() const;
    // Segment i (from entry i to i + 1): the oldest is invisible.
    float SegmentAlpha(size_t i) const;

private:
    float mAngle = 0.0f;
    std::array<float, kMaxEntries> mEntries{};
    size_t mCount = 0;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
