/*
 * Computes the numbers, texts and decisions behind the slider features, without touching a widget
 * or drawing anything. Most of it is plain functions from input to result; what must last between
 * calls sits in the press state of magnetism and the ring buffer of the feedback history. Magnetic
 * zones have to be sorted before they are used for dragging, since the lookups rely on their order
 * and on the list not being empty. Drag functions return a new value together with a flag, and
 * switch functions return a step for the caller to carry out.
 */
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include "basictools/ExpressionParser.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace Vantrel::JuceVantrelLib::SliderLogic
{

namespace
{

// The range is half open, but its start matches even when both ends are equal. A zone from 0.5 to
// 0.5 therefore still catches exactly 0.5.
bool InZone(float v, float from, float to)
{
    return v == from || (from < v && v < to);
}

// A block's readable part: [offset, offset + size), or the whole block
// from its start when it is shorter.
void ReadableRange(size_t length, size_t offset, size_t size, size_t& begin, size_t& count)
{
    // The offset is tested first so that length - offset cannot wrap around. With length 100,
    // offset 90 and size 20, 20 > 10 holds and the whole block is used.
    if (offset > length || size > length - offset)
    {
        begin = 0;
        count = length;
    }
    else
    {
        begin = offset;
        count = size;
    }
}

float FloatAt(const uint8_t* data)
{
    float value = 0.0f;
    // Copying the bytes avoids a misaligned read, as the sample may start at any address.
    std::memcpy(&value, data, sizeof(value));
    return value;
}

} // namespace

// ---- Film strips and digit strips ----

std::string StripFramePath(const std::string& path, int32_t frame)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot inside a folder name is no extension, so it must come after the last slash.
    // "img/knob.png" with frame 12 gives "img/knob12.png", and "a.b/knob" gives "a.b/knob12".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    return stem + std::to_string(frame) + extension;
}

// Reads the number after the last underscore of the file name: "knob_64.png" gives 64. On failure
// count keeps its old value.
bool StripFrameCount(const std::string& path, int32_t& count)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const size_t underscore = stem.find_last_of('_');
    // An underscore in a folder name does not count.
    if (underscore == std::string::npos || (slash != std::string::npos && underscore < slash))
    {
        return false;
    }
    const char* begin = stem.data() + underscore + 1;
    const char* end = stem.data() + stem.size();
    if (begin == end)
    {
        return false;
    }
    int32_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    // The number must reach the end of the stem, so "knob_64x.png" is refused, as is a number too
    // big for int32_t.
    if (result.ec != std::errc() || result.ptr != end)
    {
        return false;
    }
    count = value;
    return true;
}

// Frames are numbered from 1. With 64 frames, 0.5 gives trunc(32) + 1 = 33, while 1.0 is held at
// 63 + 1 = 64. Values below 0 give frame 1.
int32_t FrameForValue(int32_t nbFrames, float value)
{
    if (nbFrames <= 0 || !std::isfinite(value))
    {
        return 1;
    }
    // Working in double and limiting before the cast keeps large values from overflowing int32_t.
    const double scaled = std::trunc(static_cast<double>(nbFrames) * value);
    const double frame = std::min(scaled, static_cast<double>(nbFrames - 1)) + 1.0;
    return frame < 1.0 ? 1 : static_cast<int32_t>(frame);
}

// Picks image indices for a sign and two digits: "-12" gives 10, 1, 2 and "7" gives 11, 0, 7.
// Index 10 stands for the minus, 11 for its absence. Characters after the second digit are
// ignored.
bool ChooseGlyphs(const std::string& text, SGlyphs& glyphs)
{
    if (text.empty())
    {
        return false;
    }
    // This also catches texts such as "0.5", which get the fixed set of indices.
    if (text[0] == '0')
    {
        glyphs = {11, 10, 11};
        return true;
    }
    glyphs.mSign = text[0] == '-' ? 10 : 11;
    const size_t f = text[0] == '-' ? 1 : 0;
    if (text.size() > f + 1)
    {
        glyphs.mTens = text[f] - '0';
        glyphs.mUnits = text[f + 1] - '0';
    }
    else
    {
        glyphs.mTens = 0;
        // A lone "-" has no digit: a frame that does not exist.
        glyphs.mUnits = f < text.size() ? text[f] - '0' : -1;
    }
    return true;
}

SRect GlyphRect(int32_t slot, int32_t width, int32_t height, float digitHeightRatio, int32_t imageWidth,
                int32_t imageHeight)
{
    // Example: width 200, height 100, ratio 0.5 and a 30 by 60 image give margin 14 (truncated), a
    // 25 by 50 digit and top 25. Slots 0, 1 and 2 then start at 14, 86 and 159.
    const int32_t margin = static_cast<int32_t>(0.14999998f * static_cast<float>(width) * 0.5f);
    const int32_t dh = static_cast<int32_t>(static_cast<float>(height) * digitHeightRatio);
    // The product is taken in 64 bits so it cannot overflow before the division. An image without
    // height gives width 0.
    const int32_t dw =
        imageHeight > 0 ? static_cast<int32_t>(static_cast<int64_t>(dh) * imageWidth / imageHeight) : 0;
    const int32_t top = (height - dh) / 2;
    const int32_t r = static_cast<int32_t>(static_cast<float>(width) * 0.85f);
    int32_t left = margin;
    if (slot == 1)
    {
        left = (r - dw) / 2 + margin;
    }
    else if (slot == 2)
    {
        left = r + margin - dw;
    }
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(dw),
            static_cast<float>(dh)};
}

// ---- Text slider ----

double LeadingNumber(const std::string& text)
{
    // Scans by hand to find where the number stops, so trailing text is allowed: "12.5 Hz" gives
    // 12.5. Words that from_chars would take as numbers, such as "inf", have no digit and give 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    {
        ++i;
    }
    const size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        {
            ++i;
            ++digits;
        }
    }
    // Past this check the text holds a digit, so text[start] below is a valid index.
    if (digits == 0)
    {
        return 0.0;
    }
    size_t end = i;
    // The exponent counts only when a digit follows: "2e3" gives 2000, but "5em" stops before the
    // "e" and gives 5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
        {
            ++j;
        }
        if (j < text.size() && text[j] >= '0' && text[j] <= '9')
        {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            {
                ++j;
            }
            end = j;
        }
    }
    // from_chars takes no leading "+".
    const char* begin = text.data() + start + (text[start] == '+' ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(begin, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

// Tests the characters, not their arrangement, so a passing name need not be a well-formed number.
// An empty name passes too.
bool IsNumericName(const std::string& name)
{
    return name.find_first_not_of(kTypedCharacters) == std::string::npos;
}

// The order must be strict: {1, 2, 2} is unordered. Fewer than two numbers count as ascending.
EItemOrder NumericItemOrder(const std::vector<double>& numbers)
{
    if (numbers.size() < 2)
    {
        return EItemOrder::kAscending;
    }
    bool rising = true;
    bool falling = true;
    for (size_t i = 1; i < numbers.size(); ++i)
    {
        rising = rising && numbers[i] > numbers[i - 1];
        falling = falling && numbers[i] < numbers[i - 1];
    }
    return rising ? EItemOrder::kAscending : (falling ? EItemOrder::kDescending : EItemOrder::kUnordered);
}

// For ordered items, takes the first one at or past the typed number, else the last. With {10, 20,
// 50}, 15 gives index 1 and 60 gives index 2. Unordered items need an exact match, and -1 means
// none was found. The order passed in has to fit the numbers.
int32_t CommitItemIndex(const std::vector<double>& numbers, EItemOrder order, double typed)
{
    if (numbers.empty())
    {
        return -1;
    }
    const int32_t last = static_cast<int32_t>(numbers.size()) - 1;
    for (int32_t i = 0; i <= last; ++i)
    {
        const double n = numbers[static_cast<size_t>(i)];
        if ((order == EItemOrder::kAscending && n >= typed) ||
            (order == EItemOrder::kDescending && n <= typed) ||
            (order == EItemOrder::kUnordered && n == typed))
        {
            return i;
        }
    }
    return order == EItemOrder::kUnordered ? -1 : last;
}

int32_t CommitIndexFromNumber(double typed)
{
    // Written as a negation so that NaN also ends up at 0.
    if (!(typed > 0.0))
    {
        return 0;
    }
    // Saturates before the cast, which would be undefined for a larger number. The result is not
    // limited to the number of items.
    return typed >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(std::trunc(typed));
}

// Spreads the items evenly over 0 to 1: index 1 of 5 gives 0.25. A single item has no spacing to
// divide by and gives 0.
float ItemDisplayValue(int32_t index, int32_t nbItems)
{
    if (nbItems <= 1)
    {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(index) / static_cast<double>(nbItems - 1));
}

// Negative decimals are raised to 0 here, whereas ExpandZoneTooltip passes -1 on when no precision
// was given.
std::string FixedText(double value, int32_t decimals)
{
    // FormatDecimals rounds first, which the fixed notation does anyway.
    return FormatDecimals(value, std::max(decimals, 0));
}

// ---- Magnetism ----

void CheckMagneticZone(const SMagneticZone& zone, const std::string& componentName)
{
    const std::string prefix = "(" + componentName + ") WithMagnetism: ";
    // A zone without width has no room to interpolate between two values.
    if (zone.mFrom == zone.mTo && zone.mValFrom != zone.mValTo)
    {
        throw CException(prefix + "punctual zone can't have a val-from and a val-to", kFeaturesLocation, 989);
    }
    // Equal ends pass, since they describe a punctual zone.
    if (zone.mFrom > zone.mTo)
    {
        throw CException(prefix + "zone attribute 'to' must be greater than attribute 'from'.",
                         kFeaturesLocation, 991);
    }
    // MagneticDraggedValue reads the skip flag for its start position only in the branch for zones
    // with a single value.
    if (zone.mValFrom != zone.mValTo && zone.mSkipAtDragStart)
    {
        throw CException(prefix + "skip-at-drag-start is only for zones with a single 'val'.",
                         kFeaturesLocation, 993);
    }
}

void SortMagneticZones(std::vector<SMagneticZone>& zones, const std::string& componentName)
{
    // Sorts by start, then by end. ZoneOfValue walks the zones in this order and
    // MagneticDraggedValue takes its wrap period from the last one.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const SMagneticZone& a, const SMagneticZone& b)
                     { return a.mFrom < b.mFrom || (a.mFrom == b.mFrom && a.mTo < b.mTo); });
    // The drag functions call front() and back() without a check, so an empty list is stopped
    // here.
    if (zones.empty())
    {
        throw CException("(" + componentName + ") WithMagnetism: need at least one <zone>.",
                         kFeaturesLocation, 1004);
    }
}

// Finds the zone for a value, not for a position. The reference points into zones and is valid
// only as long as that vector is left unchanged. The list must not be empty.
const SMagneticZone& ZoneOfValue(const std::vector<SMagneticZone>& zones, float value)
{
    for (const SMagneticZone& zone : zones)
    {
        if (InZone(value, zone.mValFrom, zone.mValTo))
        {
            return zone;
        }
    }
    // No zone holds the value, so the nearest is taken. For value ranges 0 to 0.3 and 0.5 to 1,
    // 0.45 goes to the second zone (0.05 against 0.15) and 0.35 to the first. The value 1 lies
    // outside the half-open range and gets the last zone through below.
    const SMagneticZone* below = nullptr;
    for (const SMagneticZone& zone : zones)
    {
        if (value > zone.mValFrom)
        {
            below = &zone;
        }
        else if (below == nullptr)
        {
            return zone;
        }
        else if (std::fabs(value - below->mValTo) > std::fabs(zone.mValFrom - value))
        {
            return zone;
        }
    }
    return below != nullptr ? *below : zones.front();
}

// Kind 0 starts a press and kind 2 reports a value; other kinds change nothing. After a press at
// 0.5, the values 0.5, 0.6, 0.7 set mFirstChange to false, true, false.
void SMagneticPress::OnPick(int32_t kind, float value)
{
    if (kind == 0)
    {
        mPressValue = value;
        mUnchangedSincePress = true;
        mFirstChange = false;
    }
    else if (kind == 2)
    {
        // Must run before the next line, because it needs to know whether the value was unchanged
        // until now.
        mFirstChange = mUnchangedSincePress && value != mPressValue;
        mUnchangedSincePress = mUnchangedSincePress && value == mPressValue;
    }
}

SDragged MagneticDraggedValue(const std::vector<SMagneticZone>& zones, const SMagneticPress& press,
                              float start, float delta, bool valueWrap)
{
    // Turns the start value back into a position, moves it by delta and maps it to a value again.
    // In a zone 0.2 to 0.6 with values 0 to 1, start 0.5 is position 0.4; delta 0.1 leads to 0.5,
    // hence value 0.75.
    const SMagneticZone& z = ZoneOfValue(zones, start);
    float p = 0.0f;
    if (z.mFrom == z.mTo)
    {
        p = z.mFrom;
    }
    else if (z.mValFrom != z.mValTo)
    {
        p = z.mFrom + (z.mTo - z.mFrom) * (start - z.mValFrom) / (z.mValTo - z.mValFrom);
    }
    else if (z.mSkipAtDragStart && (press.mUnchangedSincePress || press.mFirstChange))
    {
        p = delta > 0.0f ? z.mTo : z.mFrom;
    }
    else
    {
        p = (z.mFrom + z.mTo) * 0.5f;
    }
    p += delta;
    const float last = zones.back().mTo;
    // A last zone ending at 0 or below gives no period to wrap over.
    if (valueWrap && last > 0.0f)
    {
        p = std::fmod(p, last);
        // fmod keeps the sign of its input: with a period of 1, -0.1 stays -0.1 and is moved up to
        // 0.9.
        if (p < 0.0f)
        {
            p += last;
        }
    }
    // A position outside all zones is its own value. Where zones overlap, the first match wins.
    float value = p;
    for (const SMagneticZone& zone : zones)
    {
        if (InZone(p, zone.mFrom, zone.mTo))
        {
            if (zone.mFrom == zone.mTo || zone.mValFrom == zone.mValTo)
            {
                value = zone.mValFrom;
            }
            else
            {
                value = zone.mValFrom +
                        (zone.mValTo - zone.mValFrom) * (p - zone.mFrom) / (zone.mTo - zone.mFrom);
            }
            break;
        }
    }
    return {value, z.mSkipAtDragStart && press.mFirstChange};
}

// Gives the place inside the zone's value range: 0.3 in 0.2 to 0.6 is 0.25. A single value has no
// range to divide by and counts as 1. The result is not clamped.
float ZoneRelativeValue(const SMagneticZone& zone, float value)
{
    if (zone.mValFrom == zone.mValTo)
    {
        return 1.0f;
    }
    return (value - zone.mValFrom) / (zone.mValTo - zone.mValFrom);
}

float MagneticItemValue(int32_t nbItems, float value, int32_t discreteValueOffset)
{
    const double scaled = std::trunc(static_cast<double>(nbItems) * value);
    // With 5 items, 0.5 gives index 2, and 1.0 would give 5 but is held at 4. The offset is added
    // after clamping, so the result may lie outside 0 to 4.
    const double index = std::max(0.0, std::min(static_cast<double>(nbItems - 1), scaled));
    return static_cast<float>(index + discreteValueOffset);
}

// Replaces each {expression} or {expression:precision} by its computed number. In "{nval*100:1}"
// the expression is nval*100 and the precision 1. An opening brace without a closing one ends the
// work and stays as text. When false is returned, text may already be partly expanded.
bool ExpandZoneTooltip(const std::string& tooltip, float nval, float zval, float mval, std::string& text)
{
    const std::map<std::string, double> variables{{"nval", nval}, {"zval", zval}, {"mval", mval}};
    text = tooltip;
    size_t from = 0;
    while (true)
    {
        const size_t open = text.find('{', from);
        if (open == std::string::npos)
        {
            break;
        }
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos)
        {
            break;
        }
        const size_t colon = text.find(':', open + 1);
        std::string expression;
        int32_t precision = -1;
        // A colon after the closing brace belongs to the text that follows, not to this
        // placeholder.
        if (colon != std::string::npos && colon < close)
        {
            expression = text.substr(open + 1, colon - open - 1);
            const std::string digits = text.substr(colon + 1, close - colon - 1);
            int32_t value = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // Anything but a plain decimal integer counts as no precision.
            if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size() &&
                value >= 0)
            {
                precision = value;
            }
        }
        else
        {
            expression = text.substr(open + 1, close - open - 1);
        }
        float r = 0.0f;
        try
        {
            ExpressionParser parser(expression);
            r = static_cast<float>(parser.evaluate(variables));
        }
        catch (const CException&)
        {
            return false;
        }
        const std::string number = FormatDecimals(r, precision);
        text.replace(open, close - open + 1, number);
        // Continues behind the inserted number, so replaced text is not scanned again.
        from = open + number.size();
    }
    return true;
}

// ---- Feedback history ----

void FeedbackHistory::SetCapacity(size_t capacity)
{
    // Overwrites the stored samples, so a change of capacity also loses the history.
    mSamples.assign(capacity, 0.0f);
    Clear();
}

// A ring buffer: mStart marks the oldest sample once the buffer is full. With a full capacity of 3
// holding a, b, c, pushing d replaces a and makes b the oldest. Capacity must not be 0, because of
// the modulo; Append checks this before it calls.
void FeedbackHistory::Push(float sample)
{
    const size_t capacity = mSamples.size();
    if (mSize < capacity)
    {
        mSamples[(mStart + mSize) % capacity] = sample;
        ++mSize;
    }
    else
    {
        mSamples[mStart] = sample;
        mStart = (mStart + 1) % capacity;
    }
}

void FeedbackHistory::Append(const uint8_t* data, size_t length, size_t offset, size_t size,
                             EFeedbackData type)
{
    const size_t capacity = mSamples.size();
    if (capacity == 0 || data == nullptr)
    {
        return;
    }
    size_t begin = 0;
    size_t count = 0;
    ReadableRange(length, offset, size, begin, count);
    const size_t width = type == EFeedbackData::kByte ? 1 : sizeof(float);
    // Bytes that do not fill a whole sample are dropped: 10 bytes hold 2 floats.
    const size_t nbSamples = count / width;
    // Only the newest samples of a block longer than the history survive.
    const size_t first = nbSamples > capacity ? nbSamples - capacity : 0;
    for (size_t i = first; i < nbSamples; ++i)
    {
        const uint8_t* at = data + begin + i * width;
        // Bytes are scaled from 0..255 to 0..1, while floats are taken as they are.
        Push(type == EFeedbackData::kByte ? static_cast<float>(*at) / 255.0f : FloatAt(at));
    }
}

SFeedbackSummary FeedbackHistory::Summarise(size_t smoothWindow, bool reverse) const
{
    SFeedbackSummary summary{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const size_t n = mSize;
    const float h = static_cast<float>(mSamples.size());
    if (n > 0)
    {
        float minimum = 1.0f;
        float maximum = 0.0f;
        size_t minIndex = 0;
        size_t maxIndex = 0;
        double sum = 0.0;
        double windowSum = 0.0;
        // The window is used only once it can be filled; until then the mean covers all samples.
        const bool windowed = smoothWindow > 0 && n >= smoothWindow;
        // Walks from the highest index down. The comparisons are strict, so an equal sample at a
        // lower index does not replace the one found.
        for (size_t k = n; k-- > 0;)
        {
            const float sample = At(k);
            if (sample < minimum)
            {
                minimum = sample;
                minIndex = k;
            }
            if (sample > maximum)
            {
                maximum = sample;
                maxIndex = k;
            }
            sum += sample;
            if (windowed && k >= n - smoothWindow)
            {
                windowSum += sample;
            }
        }
        // Positions are aligned to the end of the full capacity. With capacity 8 and 4 samples,
        // base is 5, so indices 0 to 3 land at 5/8 to 8/8.
        const float base = h - static_cast<float>(n) + 1.0f;
        summary.mMin = minimum;
        summary.mMax = maximum;
        summary.mMinPos = (base + static_cast<float>(minIndex)) / h;
        summary.mMaxPos = (base + static_cast<float>(maxIndex)) / h;
        summary.mMean = windowed ? static_cast<float>(windowSum / static_cast<double>(smoothWindow))
                                 : static_cast<float>(sum / static_cast<double>(n));
    }
    // Flips levels, not positions, and does not swap the fields: 0.2 and 0.7 become 0.8 in mMin
    // and 0.3 in mMax. An empty history gives 1 for all three levels.
    if (reverse)
    {
        summary.mMin = 1.0f - summary.mMin;
        summary.mMax = 1.0f - summary.mMax;
        summary.mMean = 1.0f - summary.mMean;
    }
    return summary;
}

// Reads the newest sample straight from the block, with the same range and scaling rules as
// Append. On false, sample is untouched.
bool LastFeedbackSample(const uint8_t* data, size_t length, size_t offset, size_t size, EFeedbackData type,
                        float& sample)
{
    if (data == nullptr)
    {
        return false;
    }
    size_t begin = 0;
    size_t count = 0;
    ReadableRange(length, offset, size, begin, count);
    const size_t width = type == EFeedbackData::kByte ? 1 : sizeof(float);
    const size_t nbSamples = count / width;
    if (nbSamples == 0)
    {
        return false;
    }
    const uint8_t* at = data + begin + (nbSamples - 1) * width;
    sample = type == EFeedbackData::kByte ? static_cast<float>(*at) / 255.0f : FloatAt(at);
    return true;
}

// ---- Modulation amount ----

SDragged ModAmountDraggedValue(float start, float delta, float base, float deadZone)
{
    // Without a dead zone this function does not handle the drag and returns a marker value
    // instead.
    if (deadZone == 0.0f)
    {
        return {kDraggedValueNotMine, false};
    }
    const float a = start;
    float f = a + delta;
    const float g = base;
    bool reanchor = false;
    bool centreCase = false;
    // Crossing the centre costs the dead zone. From 0.6 with delta -0.15 and dead zone 0.1, 0.45
    // is pulled back to 0.5 and sticks there. With delta -0.3, 0.3 becomes 0.4, which is clearly
    // past the centre, so the flag is set.
    if (a > 0.5f && f <= 0.5f)
    {
        f = std::min(0.5f, f + deadZone);
        reanchor = f < 0.49f;
        centreCase = true;
    }
    else if (a < 0.5f && f >= 0.5f)
    {
        f = std::max(0.5f, f - deadZone);
        reanchor = f > 0.51f;
        centreCase = true;
    }
    else if (a == 0.5f)
    {
        reanchor = std::fabs(delta) > 0.01f;
        centreCase = true;
    }
    // With the base this close to 0 or 1, one of the limits below nearly coincides with the
    // centre, and its dead zone has been applied already.
    if (centreCase && (g < 0.02f || g > 0.98f))
    {
        return {f, reanchor};
    }
    // Base plus amount, with the amount stretched from 0..1 to -1..1. It reaches 0 at f = (1 - g)
    // / 2 and 1 at f = 1 - g / 2; for g = 0.4 these are 0.3 and 0.8.
    const float e0 = 2.0f * a - 1.0f + g;
    const float e1 = 2.0f * f - 1.0f + g;
    float judged = e1;
    // Same idea as at the centre. With g = 0.4 and dead zone 0.08, going from 0.35 to 0.25 sticks
    // at 0.3, while going to 0.15 ends at 0.23 and counts as crossed.
    if (e0 >= 0.0f && e1 < 0.0f)
    {
        f = std::min(f + deadZone, (1.0f - g) / 2.0f);
        // Judged 0.01 back towards the start side, so a value resting exactly on the limit does
        // not count as crossed.
        judged = 2.0f * (f + 0.01f) - 1.0f + g;
    }
    else if (e0 < 0.0f && e1 >= 0.0f)
    {
        f = std::max(f - deadZone, (1.0f - g) / 2.0f);
        judged = 2.0f * (f - 0.01f) - 1.0f + g;
    }
    else if (e0 <= 1.0f && e1 > 1.0f)
    {
        f = std::max(f - deadZone, 1.0f - g / 2.0f);
        judged = 2.0f * (f - 0.01f) - 1.0f + g;
    }
    else if (e0 > 1.0f && e1 <= 1.0f)
    {
        f = std::min(f + deadZone, 1.0f - g / 2.0f);
        judged = 2.0f * (f + 0.01f) - 1.0f + g;
    }
    const bool otherSideOfZero = (e0 >= 0.0f) != (judged >= 0.0f);
    const bool otherSideOfOne = (e0 <= 1.0f) != (judged <= 1.0f);
    return {f, reanchor || otherSideOfZero || otherSideOfOne};
}

// Swaps the sign in the text and leaves the rest alone: "-12 %" becomes "12 %" and back. Text
// without a positive leading number, such as "0", is returned as is, so no "-0" appears.
std::string ReversedAmountText(const std::string& text)
{
    if (!text.empty() && text[0] == '-')
    {
        return text.substr(1);
    }
    return LeadingNumber(text) > 0.0 ? "-" + text : text;
}

// The order of the tests is the priority: a deactivated arc ignores hovering, and a hovered arc
// shows the hover colour even when its amount is 0.
EModArcColour ModArcColour(float amount, bool showEmptyAmount, bool activated, bool hoverSet, bool mouseOver)
{
    if (amount == 0.0f && !showEmptyAmount)
    {
        return EModArcColour::kNone;
    }
    if (!activated)
    {
        return EModArcColour::kInactive;
    }
    if (hoverSet && mouseOver)
    {
        return EModArcColour::kHover;
    }
    return amount == 0.0f ? EModArcColour::kNoAmount : EModArcColour::kModulation;
}

// Exactly 1 switches to 0; other values, including 0.5, switch to 1.
float SwitchOffValue(float onValue)
{
    return onValue == 1.0f ? 0.0f : 1.0f;
}

float SwitchEnd(bool onMin)
{
    return onMin ? 0.0f : 1.0f;
}

// Decides what a drag does, but changes nothing itself. While on, only turning off is possible.
// While off, the drag writes values until it is held at the engaging end, where further travel
// turns the switch on.
SSwitchStep SwitchDragStep(bool isOn, bool onMin, float threshold, float t, float d, float candidate)
{
    SSwitchStep step;
    if (isOn)
    {
        // Pulling back from the engaging end by more than the threshold.
        if ((onMin ? d : -d) > threshold)
        {
            step.mStep = ESwitchStep::kTurnOff;
            step.mReanchor = true;
        }
        return step;
    }
    if (!std::isfinite(candidate) || !std::isfinite(d))
    {
        return step;
    }
    const float end = SwitchEnd(onMin);
    const float value = std::clamp(candidate, 0.0f, 1.0f);
    // Both the new value and t must be at the end, so the move that first arrives there is still
    // written. With onMin, t = 0, threshold 0.1 and d = -0.15, the switch turns on.
    if (value == end && t == end)
    {
        // Held at the end, the travel accumulates until it passes the threshold.
        if (std::fabs(d) > threshold)
        {
            step.mStep = ESwitchStep::kTurnOn;
            step.mReanchor = true;
        }
        return step;
    }
    step.mStep = ESwitchStep::kWrite;
    step.mValue = value;
    // The flag is set only when the clamped value really differs from t.
    step.mReanchor = value != t;
    return step;
}

// While on, any v away from the end turns the switch off. While off, v must be exactly at the end
// and h must point towards it; h = 0 counts as towards the minimum.
SSwitchStep SwitchWheelStep(bool isOn, bool onMin, float h, float v)
{
    SSwitchStep step;
    const float end = SwitchEnd(onMin);
    if (isOn)
    {
        if (v != end)
        {
            step.mStep = ESwitchStep::kTurnOff;
            step.mReanchor = true;
        }
        return step;
    }
    if ((onMin && h <= 0.0f && v == 0.0f) || (!onMin && h > 0.0f && v == 1.0f))
    {
        step.mStep = ESwitchStep::kTurnOn;
        step.mReanchor = true;
    }
    return step;
}

// Non-finite input reads as 0, unlike in CustomResetPosition, where it reads as the middle.
float SwitchReadValue(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Exactly -1 at both ends marks the absence of a region.
bool IsNoRegion(const SRegion& region)
{
    return region.mLower == -1.0f && region.mUpper == -1.0f;
}

// Accepts exactly two finite floats. Anything else gives a default-constructed region.
SRegion RegionFromBytes(const void* bytes, size_t size)
{
    SRegion region;
    if (bytes == nullptr || size != 2 * sizeof(float))
    {
        return region;
    }
    float ends[2];
    std::memcpy(ends, bytes, sizeof(ends));
    if (!std::isfinite(ends[0]) || !std::isfinite(ends[1]))
    {
        return region;
    }
    const SRegion read{ends[0], ends[1]};
    // Has to come before the clamping, which would turn the -1 pair into a region from 0 to 0.
    if (IsNoRegion(read))
    {
        return read;
    }
    return {std::clamp(ends[0], 0.0f, 1.0f), std::clamp(ends[1], 0.0f, 1.0f)};
}

SRegion DefaultRegion(float value)
{
    const float upper = std::min(1.0f, value + 0.25f);
    return {upper == 1.0f ? std::min(value, 0.95f) : value, upper};
}

SRegion DoubleClickRegion(float value)
{
    const float upper = std::min(1.0f, value + 0.25f);
    return {upper == 1.0f ? 0.95f : value, upper};
}

// Moves one end and pushes the other to keep a gap of 0.05. From 0.2 to 0.5, moving the lower end
// to 0.48 shifts the upper to 0.53. At 0.98 the upper end stops at 1 and the lower is set back to
// 0.95. The upper end mirrors this at 0.
SRegion MoveRegionEnd(const SRegion& region, bool lowerEnd, float value)
{
    constexpr float kGap = 0.05f;
    SRegion moved = region;
    if (lowerEnd)
    {
        moved.mLower = value;
        if (value > region.mUpper - kGap)
        {
            moved.mUpper = std::min(1.0f, value + kGap);
            if (moved.mUpper == 1.0f)
            {
                moved.mLower = 1.0f - kGap;
            }
        }
        return moved;
    }
    moved.mUpper = value;
    if (region.mLower > value - kGap)
    {
        moved.mLower = std::max(0.0f, value - kGap);
        if (moved.mLower == 0.0f)
        {
            moved.mUpper = kGap;
        }
    }
    return moved;
}

// Without an on switch the region is shown; with one that is off, hovering can still show it.
bool RegionShown(const SRegionSwitches& switches)
{
    return !switches.mHasOn || switches.mOn > 0.5f || (switches.mHasHover && switches.mHover > 0.5f);
}

// A missing edit switch means not editable, the reverse of how a missing on switch is read.
bool RegionEditable(const SRegionSwitches& switches)
{
    return RegionShown(switches) && switches.mHasEdit && switches.mEdit > 0.5f;
}

// Any non-zero hover counts here, while RegionShown asks for more than 0.5.
bool RegionHovered(const SRegionSwitches& switches)
{
    return switches.mHasHover && switches.mHover != 0.0f;
}

float MappedSensitivityPosition(float position, float value, float defaultValue, bool bipolar, bool resetable)
{
    float t = position;
    // Measures the distance from the default as a share of the room on that side. With default
    // 0.25, both 0.625 and 0.125 give 0.5. A default at the very end leaves no room and gives 0.
    if (bipolar && resetable)
    {
        if (value >= defaultValue)
        {
            const float room = 1.0f - defaultValue;
            t = room > 0.0f ? (value - defaultValue) / room : 0.0f;
        }
        else
        {
            t = defaultValue > 0.0f ? (defaultValue - value) / defaultValue : 0.0f;
        }
    }
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

// Blends from minimum at the origin to maximum at distance range. Position 0.75, origin 0.5, range
// 0.5 and limits 0.2 to 1 give 0.6. A range of 0 or less gives the minimum.
float VaryingAlpha(float position, float origin, float minimum, float maximum, float range)
{
    float t = range > 0.0f ? std::fabs(position - origin) / range : 0.0f;
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    return minimum + (maximum - minimum) * t;
}

float ConstrainedPosition(float position, float upperLimit, float lowerLimit)
{
    // The lower limit is applied last and wins if the limits cross: upper 0.3 and lower 0.6 give
    // 0.6. std::clamp would be undefined in that case.
    return std::max(lowerLimit, std::min(upperLimit, position));
}

float CustomResetPosition(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.5f;
}

} // namespace Vantrel::JuceVantrelLib::SliderLogic
