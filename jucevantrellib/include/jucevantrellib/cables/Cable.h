#pragma once

#include "jucevantrellib/cables/CableStyle.h"
#include "jucevantrellib/cables/Physics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A patch cable: a chain of 40 masses joined by springs under gravity and
// air damping, pinned at both ends, drawn by its style. The cable manager
// owns it, adds the style as its child and drives it from its timer; all
// positions are in the manager's coordinates. Message thread only.
class Cable
{
public:
    static constexpr unsigned kPointCount = 40;

    // physics must outlive the cable.
    Cable(const std::string& name, const Physics& physics, double x1, double y1, double x2, double y2);
    ~Cable();
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Lays the chain out anew on the straight line between the two ends.
    void Reset(double x1, double y1, double x2, double y2);
    // The loose (last) end dragged to (x, y); the chain stretches with it.
    void MoveEnd(int x, int y);
    void SetColour(juce::Colour colour) { mStyle.SetColour(colour); }
    void SetDragged(bool dragging) { mDragged = dragging; }
    // Catches up on the time since the last call (milliseconds of a steady
    // clock) in 10 ms steps, at least 1 and at most 100.
    void Simulate(int32_t now);
    // Rebuilds the drawn path after a noticeable movement.
    void UpdatePath();

    CableStyle& GetStyle() { return mStyle; }
    const std::vector<CablePoint>& GetPoints() const { return mPoints; }
    // The steps that Simulate runs for a call at now.
    static int32_t StepsFor(int64_t now, int64_t last);

private:
    void VelocityPass();
    void PositionPass();

    unsigned mPointCount = kPointCount;
    CableStyle mStyle;
    int64_t mLastSimulation = 0;
    int64_t mLastNotHovered = 0;
    std::vector<CablePoint> mPoints;
    const Physics& mPhysics;
    bool mDragged = false;
};

} // namespace Vantrel::JuceVantrelLib
