#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Waveform display shapes: 0 sine, 1 triangle, 2 rising saw, 3 falling saw,
// 4 square.
constexpr int32_t kWaveShapes = 5;

// The shape a normalised selector value chooses (trunc (v x 4)).
int32_t WaveShapeOf(float value);
// The sample (-1 .. 1) of column i of width columns; false for an unknown
// shape or no width. centered selects the centred conventions.
bool WaveSample(int32_t shape, int32_t column, int32_t width, float phase, bool centered, float& sample);
// The pixel row of a sample: -1 five pixels below the top, +1 five above
// the bottom.
int32_t WaveRow(float sample, int32_t height);

// The trail of a live clock: the newest angles first (radians, clockwise
// from twelve o'clock), at most 16; a step backwards unwinds the older
// entries by a turn so that motion is always drawn clockwise.
class ClockTrail
{
public:
    static constexpr size_t kMaxAngles = 16;

    void Push(float value);
    const std::deque<float>& GetAngles() const { return mAngles; }
    bool Empty() const { return mAngles.empty(); }

private:
    std::deque<float> mAngles;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
