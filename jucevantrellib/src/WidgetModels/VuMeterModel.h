#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The display position (0 empty, 1 full) of a linear amplitude (1 = 0 dB):
// six straight pieces in decibels from -70 dB (0) to 0 dB (1), continuous at
// every joint; amplitudes above 1 give positions above 1.
float MeterScale(float amplitude);

// The position of a parameter value through its value mapping: the mapped
// value over the range's span. outputInUnits: the curve gives the value in
// the parameter's units already.
float MappedScale(float mapped, bool outputInUnits, float minimum, float maximum);

// The level, fall and peak state of a level meter, advanced once per timer
// tick (40 ms) and on every parameter change. Every call takes the display
// position of the parameter at that moment and says whether to repaint.
class VuMeterModel
{
public:
    static constexpr int32_t kTickMs = 40;

    VuMeterModel(bool goBackToZero, int32_t timeToZeroMs, bool showPeak, int32_t timeShowPeakMs);

    // N frames of the foreground strip (0 no image, 1 one image).
    void SetFrameCount(int32_t n) { mFrameCount = n; }
    // A timer is needed only for a fall or a peak.
    bool NeedsTimer() const { return mGoBackToZero || mShowPeak; }

    bool ParameterChanged(float position);
    bool Tick(float position);

    float GetLevel() const { return mLevel; }
    float GetPeak() const { return mPeak; }
    float GetTarget() const { return mTarget; }
    int32_t GetFrame() const { return mFrame; }
    int32_t GetPeakFrame() const { return mPeakFrame; }
    int32_t GetFrameCount() const { return mFrameCount; }
    int32_t GetFallTicks() const { return mFallTicks; }
    int32_t GetPeakHoldTicks() const { return mPeakHoldTicks; }
    int32_t GetFallCountdown() const { return mFallCountdown; }
    int32_t GetPeakCountdown() const { return mPeakCountdown; }
    bool ShowsPeak() const { return mShowPeak; }

private:
    bool ReadLevel(float position);
    bool DecayPeak();
    int32_t FrameOf(float position) const;

    bool mGoBackToZero;
    bool mShowPeak;
    int32_t mFallTicks;
    int32_t mPeakHoldTicks;
    float mTarget = 0.0f;
    float mLevel = 0.0f;
    float mPeak = 0.0f;
    float mStep = 0.0f;
    int32_t mFallCountdown = 0;
    int32_t mPeakCountdown = 0;
    int32_t mFrameCount = 0;
    int32_t mFrame = 1;
    int32_t mPeakFrame = -1;
};

// The peak display's text: "-inf" for 0, "CLIP" for exactly 1, otherwise the
// level in decibels with one decimal, " dB" and a line feed.
std::string PeakText(float peak);

// The path of the peak strip that belongs to a foreground strip of n frames:
// n inserted before the extension, or appended when the name has none.
std::string DerivedPeakPath(const std::string& path, int32_t n);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
