#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The display window that makes the waveforms of the given frequencies (Hz,
// entries <= 0 unused) stand still: whole periods of the longest one that
// the others fit into within 5 %, at most 0.08 s. current when no entry is
// above 0.
float SelectScopePeriod(const std::vector<float>& frequencies, float current);

// The trigger level of a history: 0 for a signal around zero or a nearly
// silent one, otherwise the middle of its range.
float ScopeTriggerLevel(float minimum, float maximum);

// The fractional index of the first crossing of the trigger level at or
// after start (rising for a level >= 0, falling below), 0 when none.
float FindScopeTrigger(const float* history, size_t count, uint64_t start);

// The 4-point, 5th-order, 2nd-order-osculating interpolation between y0 and
// y1 at t in 0..1 (neighbours ym1 and y2).
float InterpolateScope(float ym1, float y0, float y1, float y2, float t);

// The width points covering one window of samplesPerPeriod from the
// trigger; samples outside 0 .. trigger + samplesPerPeriod count as 0.
void ComputeScopePoints(const float* history, size_t count, float trigger, int32_t samplesPerPeriod,
                        float* points, int32_t width);

// The state of an oscilloscope between refreshes: the frequencies and the
// window they give, the history of samples taken from the stream, the
// trigger and the display points. The stream is read through a function,
// so the model never holds the stream itself. Message thread only.
class ScopeModel
{
public:
    // Reads at most max samples into out and gives the stream's sample rate;
    // answers the count read.
    using Reader = std::function<uint64_t(float* out, uint64_t max, float& sampleRate)>;

    explicit ScopeModel(size_t frequencyCount);

    void SetSampleRate(float rate);
    void SetFrequency(size_t index, float value);
    // Copies the block's floats as far as it goes (the rest become 0) and
    // marks the window for recomputation at the next read.
    void CopyFrequencies(const void* data, size_t bytes);
    // The default 20 ms window.
    void ResetWindow();
    // A stream was bound at that time: reads start from there.
    void Bind(int64_t nowNs);
    void Unbind() { mBound = false; }
    bool IsBound() const { return mBound; }
    void SetWidth(int32_t width);

    // One 20 ms refresh; true when the points changed and want a repaint.
    bool Refresh(bool showing, int64_t nowNs, const Reader& read);
    void ForceRedraw() { mForceRedraw = true; }

    float GetSampleRate() const { return mSampleRate; }
    float GetPeriod() const { return mPeriod; }
    int32_t GetSamplesPerPeriod() const { return mSamplesPerPeriod; }
    float GetTriggerOffset() const { return mTriggerOffset; }
    int64_t GetSamplesRead() const { return mSamplesRead; }
    const std::vector<float>& GetHistory() const { return mHistory; }
    const std::vector<float>& GetPoints() const { return mPoints; }
    const std::vector<float>& GetFrequencies() const { return mFrequencies; }
    bool IsSilent() const { return mSilent; }

private:
    void UpdatePeriod();
    void ReadStream(bool showing, int64_t nowNs, const Reader& read);

    std::vector<float> mPoints;
    bool mSilent = false;
    bool mForceRedraw = false;
    float mSampleRate = 44100.0f;
    float mPeriod = 0.02f;
    int32_t mSamplesPerPeriod = 882;
    std::vector<float> mFrequencies;
    bool mFrequenciesChanged = false;
    float mTriggerOffset = 0.0f;
    uint64_t mSearchStart = 0;
    bool mTrimPending = false;
    int64_t mLastReadNs = 0;
    int64_t mSamplesRead = 0;
    int32_t mMinimumHistory = 2 * 882 + 4;
    bool mBound = false;
    std::vector<float> mHistory;
    std::vector<float> mScratch;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
