/*
 * Turns a stream of samples into a steady curve with one point per column. The frequencies are
 * reduced to one common period, which sets how many samples a window spans. Refresh then drops
 * what the previous frame used up, reads new samples through the caller's reader, finds a level
 * crossing and resamples one window from there into the points. The history, the trigger offset
 * and the number of samples read carry over between calls, so the trim at the start of Refresh
 * depends on the frame before. Nothing is read until Bind has set the starting time.
 */
#include "jucevantrellib/WidgetModels/ScopeModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

// Upper limit of the window in seconds; combining unrelated periods can otherwise give a very long
// one.
constexpr float kLongestPeriod = 0.08f;

// Removes every later period that divides an earlier one exactly.
void DropDivisors(std::vector<float>& periods)
{
    for (size_t i = 0; i < periods.size() && periods.size() > 1; ++i)
    {
        // j advances only when nothing was erased, because erasing moves the next period into its
        // place. Equal periods divide each other, so duplicates go too.
        for (size_t j = i + 1; j < periods.size() && periods.size() > 1;)
        {
            if (std::fmod(periods[i], periods[j]) == 0.0f)
            {
                periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(j));
            }
            else
            {
                ++j;
            }
        }
    }
}

// How far longest lies from the nearest multiple of q: 11 against 4 leaves 3, which is nearer to
// the next multiple, so the distance is 1.
float Distance(float longest, float q)
{
    const float r = std::fmod(longest, q);
    return r < 0.5f * q ? r : q - r;
}

// In single precision, as the window is chosen: 0.01 s at 44100 Hz is 441.
int32_t SamplesIn(float period, float rate)
{
    const float samples = std::floor(period * rate);
    // The cap keeps the conversion to int32_t in range; a NaN fails the comparison and gives 0.
    return samples > 0.0f ? static_cast<int32_t>(std::min(samples, 1.0e7f)) : 0;
}

} // namespace

float SelectScopePeriod(const std::vector<float>& frequencies, float current)
{
    std::vector<float> periods;
    for (float f : frequencies)
    {
        // Frequencies from a data block: only those that give a real period.
        const float period = f > 0.0f ? 1.0f / f : 0.0f;
        // A tiny frequency can give an infinite period, while zero, negative and NaN frequencies
        // have become 0 above.
        if (period > 0.0f && std::isfinite(period))
        {
            periods.push_back(period);
        }
    }
    if (periods.empty())
    {
        return current;
    }
    // DropDivisors tests only whether a later period divides an earlier one, and the loop below
    // takes the first as the longest, so the order must be descending.
    std::sort(periods.begin(), periods.end(), std::greater<float>());
    DropDivisors(periods);
    // Each pass merges the longest period with the one that fits it worst, so the list shrinks
    // until one period is left.
    while (periods.size() > 1)
    {
        DropDivisors(periods);
        if (periods.size() == 1)
        {
            break;
        }
        const float longest = periods.front();
        std::stable_sort(periods.begin() + 1, periods.end(),
                         [longest](float a, float b)
                         {
                             const float da = Distance(longest, a);
                             const float db = Distance(longest, b);
                             return da != db ? da > db : a > b;
                         });
        const float worst = periods[1];
        const float d = Distance(longest, worst);
        // k is the number of worst periods added to the longest, 0 if the mismatch is within 5
        // percent of the longest. For 10 and 4 the distance is 2, so k = ceil((2 - 0.5) / 0.2) = 8
        // and the merged period is 42.
        const float k = std::max(0.0f, std::ceil((d - 0.05f * longest) / (0.05f * worst)));
        periods.erase(periods.begin());
        periods.front() = longest + k * worst;
    }
    const float period = periods.front();
    return period > 0.0f && std::isfinite(period) ? std::min(period, kLongestPeriod) : kLongestPeriod;
}

float ScopeTriggerLevel(float minimum, float maximum)
{
    // Signals that cross zero or stay within about 0.001 of it trigger at 0; others trigger
    // halfway, so 0.2 to 0.6 gives 0.4.
    const bool aroundZero = minimum < -0.001f && maximum >= 0.001f;
    const bool nearlySilent = minimum >= -0.001f && maximum < 0.001f;
    if (aroundZero || nearlySilent)
    {
        return 0.0f;
    }
    return minimum + (maximum - minimum) * 0.5f;
}

float FindScopeTrigger(const float* h, size_t count, uint64_t start)
{
    if (count == 0)
    {
        return 0.0f;
    }
    const auto range = std::minmax_element(h, h + count);
    const float level = ScopeTriggerLevel(*range.first, *range.second);
    // A level below zero looks for a falling crossing, any other level for a rising one.
    const bool rising = level >= 0.0f;
    const auto crosses = [&](size_t i)
    { return rising ? h[i] < level && h[i + 1] >= level : h[i] > level && h[i + 1] <= level; };
    size_t found = 0;
    if (count >= 2 && start < count - 1)
    {
        for (size_t i = static_cast<size_t>(start); i + 1 < count; ++i)
        {
            if (crosses(i))
            {
                found = i;
                break;
            }
        }
    }
    // If the search found nothing, found is still 0, so the first step gets a last test even when
    // the search began later. A crossing means the two samples differ, so the division below is
    // defined: from -0.1 to 0.3 at level 0 the fraction is 0.25.
    if (count < 2 || !crosses(found))
    {
        return 0.0f;
    }
    // The fraction of the step where the level is crossed, for falling
    // crossings too.
    return static_cast<float>(found) + std::fabs(level - h[found]) / std::fabs(h[found + 1] - h[found]);
}

// Fifth-order curve between y0 at t = 0 and y1 at t = 1. Slope and curvature at both ends come
// from the neighbouring samples, so adjacent pieces join smoothly.
float InterpolateScope(float ym1, float y0, float y1, float y2, float t)
{
    const float c0 = y0;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) + 1.5f * (ym1 - y2);
    const float c4 = 2.5f * (y2 - ym1) + 7.5f * (y0 - y1);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

void ComputeScopePoints(const float* history, size_t count, float trigger, int32_t samplesPerPeriod,
                        float* points, int32_t width)
{
    if (width <= 0)
    {
        return;
    }
    const double end = static_cast<double>(trigger) + samplesPerPeriod;
    const auto sample = [&](int64_t i) -> float
    {
        // Samples before the history, behind it or past the window's end read as 0, so the
        // neighbours i - 1 and i + 2 need no special case. The negative test must come before the
        // unsigned cast.
        if (i < 0 || static_cast<double>(i) >= end || static_cast<uint64_t>(i) >= count)
        {
            return 0.0f;
        }
        return history[i];
    };
    // With trigger 10.25, 100 samples and width 200, the step is 0.5 and the first point lies a
    // quarter of the way from sample 10 to sample 11.
    const double step = static_cast<double>(samplesPerPeriod) / width;
    double x = trigger;
    for (int32_t p = 0; p < width; ++p, x += step)
    {
        const auto i = static_cast<int64_t>(std::floor(x));
        const auto t = static_cast<float>(x - static_cast<double>(i));
        points[p] = InterpolateScope(sample(i - 1), sample(i), sample(i + 1), sample(i + 2), t);
    }
}

ScopeModel::ScopeModel(size_t frequencyCount) : mFrequencies(frequencyCount, 0.0f) {}

void ScopeModel::UpdatePeriod()
{
    mPeriod = SelectScopePeriod(mFrequencies, mPeriod);
    mSamplesPerPeriod = SamplesIn(mPeriod, mSampleRate);
    // Refresh draws nothing until the history is longer than this: 441 samples per period require
    // more than 886.
    mMinimumHistory = 2 * mSamplesPerPeriod + 4;
    mSearchStart = 0;
}

void ScopeModel::SetSampleRate(float rate)
{
    // Written as a negation so that NaN is rejected too.
    if (!(rate > 0.0f))
    {
        return;
    }
    mSampleRate = rate;
    mHistory.clear();
    UpdatePeriod();
}

void ScopeModel::SetFrequency(size_t index, float value)
{
    if (index >= mFrequencies.size())
    {
        return;
    }
    mFrequencies[index] = value;
    mPeriod = SelectScopePeriod(mFrequencies, mPeriod);
    mSamplesPerPeriod = SamplesIn(mPeriod, mSampleRate);
}

void ScopeModel::CopyFrequencies(const void* data, size_t bytes)
{
    // A null pointer counts as no data, and trailing bytes that do not fill a float are ignored.
    // Values not supplied become 0, which the period selection skips.
    const size_t available = data != nullptr ? bytes / sizeof(float) : 0;
    const size_t copied = std::min(available, mFrequencies.size());
    if (copied > 0)
    {
        std::memcpy(mFrequencies.data(), data, copied * sizeof(float));
    }
    std::fill(mFrequencies.begin() + static_cast<std::ptrdiff_t>(copied), mFrequencies.end(), 0.0f);
    // The new period is not worked out here but in the next ReadStream with the scope showing.
    mFrequenciesChanged = true;
}

void ScopeModel::ResetWindow()
{
    mPeriod = 0.02f;
    mSamplesPerPeriod = SamplesIn(mPeriod, mSampleRate);
}

void ScopeModel::Bind(int64_t nowNs)
{
    mBound = true;
    mLastReadNs = nowNs;
}

void ScopeModel::SetWidth(int32_t width)
{
    mPoints.resize(static_cast<size_t>(std::max(0, width)), 0.0f);
}

void ScopeModel::ReadStream(bool showing, int64_t nowNs, const Reader& read)
{
    if (mFrequenciesChanged && showing)
    {
        UpdatePeriod();
        mFrequenciesChanged = false;
    }
    if (!mBound)
    {
        return;
    }
    // 64-bit nanoseconds: a long pause never wraps into a bogus request.
    const int64_t elapsed = nowNs - mLastReadNs;
    // A clock that stands still or runs backwards reads nothing and leaves the last read time
    // alone.
    if (elapsed <= 0)
    {
        return;
    }
    mLastReadNs = nowNs;
    const double wanted = std::trunc(static_cast<double>(elapsed) * 1e-9 * mSampleRate);
    // The ring never holds more than its capacity less one sample.
    const double held = std::trunc(static_cast<double>(mSampleRate) / 12.5);
    // After a pause of one second at 44100 Hz this asks for 3528 samples, not 44100.
    mSamplesRead = static_cast<int64_t>(std::min(wanted, held));
    if (mSamplesRead <= 0)
    {
        return;
    }
    mScratch.resize(static_cast<size_t>(mSamplesRead));
    float rate = mSampleRate;
    const uint64_t n = read(mScratch.data(), static_cast<uint64_t>(mSamplesRead), rate);
    // The reader may change rate through its argument. This has to happen before the insertion
    // below, since SetSampleRate clears the history and would take the new samples with it.
    if (rate > 0.0f && rate != mSampleRate)
    {
        // The stream changed its rate: what came before belongs to the old one.
        SetSampleRate(rate);
    }
    if (n > 0)
    {
        mHistory.insert(mHistory.end(), mScratch.begin(), mScratch.begin() + static_cast<std::ptrdiff_t>(n));
        mSamplesRead = static_cast<int64_t>(n);
    }
}

bool ScopeModel::Refresh(bool showing, int64_t nowNs, const Reader& read)
{
    if (mTrimPending)
    {
        // Drops the window drawn last time or the number of samples read, whichever is more:
        // trigger 30, window 441 and 705 read drop 705. The clamp covers a history that has become
        // shorter since then.
        const int64_t used =
            std::max<int64_t>(static_cast<int64_t>(mTriggerOffset) + mSamplesPerPeriod, mSamplesRead);
        const auto m =
            static_cast<size_t>(std::clamp<int64_t>(used, 0, static_cast<int64_t>(mHistory.size())));
        mHistory.erase(mHistory.begin(), mHistory.begin() + static_cast<std::ptrdiff_t>(m));
        mTrimPending = false;
    }
    ReadStream(showing, nowNs, read);
    if (mHistory.size() <= static_cast<size_t>(std::max(0, mMinimumHistory)))
    {
        return false;
    }
    const bool allZero = std::all_of(mHistory.begin(), mHistory.end(), [](float s) { return s == 0.0f; });
    bool repaint = false;
    if (showing)
    {
        const float t = FindScopeTrigger(mHistory.data(), mHistory.size(), mSearchStart);
        mTriggerOffset = t;
        // The crossing may lie late in the history, and SetFrequency can lengthen the window
        // without raising mMinimumHistory. Returning here leaves the trim unset, so the samples
        // stay for the next call.
        if (static_cast<double>(t) + mSamplesPerPeriod > static_cast<double>(mHistory.size()))
        {
            return false;
        }
        if (mSamplesRead <= mSamplesPerPeriod || mSamplesPerPeriod <= 0)
        {
            mSearchStart = 0;
        }
        else
        {
            // Predicts where the same crossing will be after the next trim. With 705 read, a
            // window of 441 and t = 30, two periods are 882, and 882 - 705 + 30 = 207 is where the
            // next search begins.
            const double periods = std::ceil(static_cast<double>(mSamplesRead) / mSamplesPerPeriod);
            const auto next = static_cast<uint64_t>(
                std::floor(periods * mSamplesPerPeriod - static_cast<double>(mSamplesRead) + t));
            mSearchStart = next % static_cast<uint64_t>(mSamplesPerPeriod);
        }
        // mSilent still describes the previous frame here, so the first silent frame after a
        // sounding one is drawn and further ones are skipped unless a redraw is forced.
        if (!(allZero && mSilent && !mForceRedraw))
        {
            ComputeScopePoints(mHistory.data(), mHistory.size(), t, mSamplesPerPeriod, mPoints.data(),
                               static_cast<int32_t>(mPoints.size()));
            repaint = true;
            mForceRedraw = false;
        }
    }
    mSilent = allZero;
    // Set while hidden as well, so the history is also trimmed when nothing is drawn.
    mTrimPending = true;
    return repaint;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
