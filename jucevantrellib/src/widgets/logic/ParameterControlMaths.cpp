/*
 * Holds the stateless arithmetic behind several parameter controls: label text, spinner rotation,
 * popup placement and stepped values. Placement takes two steps: the text is parsed into a bit
 * code, and that code is later combined with the sizes to give a position. A malformed placement
 * text throws, while odd numeric values in labels and steps are bounded instead.
 */
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

constexpr double kTwoPi = 6.283185307179586;
// 2 pi over the 20 ms tick, in milliseconds: 40 pi.
constexpr double kFortyPi = 125.66370614359172;

// Does not return, so the callers' length checks really do guard the character reads after them.
[[noreturn]] void BadPlacement(const std::string& text)
{
    throw CException("bad placement for custom comp: \"" + text + "\"", "widgets/ComboboxCustom", __LINE__);
}

// The vertical choice uses the low three bits (1 to 4) and the horizontal one the next three (8 to
// 32), so two codes can be joined with | and split again with the masks 7 and 0x38.
int32_t PairCode(char letter, char second, const std::string& pair)
{
    const bool outside = second == 'O';
    switch (letter)
    {
    case 'T':
        return outside ? 1 : 2;
    case 'B':
        return outside ? 3 : 4;
    case 'L':
        return outside ? 8 : 16;
    case 'R':
        return outside ? 32 : 24;
    default:
        BadPlacement(pair);
    }
}

} // namespace

std::string ParamLabelText(float value, int32_t minimum, int32_t maximum, const std::string& unit)
{
    // The subtraction is done in 64 bits because a range from a large negative minimum to a large
    // maximum overflows int32_t.
    const float range = static_cast<float>(static_cast<int64_t>(maximum) - minimum);
    const float shown = value * range + static_cast<float>(minimum);
    // NaN and values beyond int show the nearest end instead of undefined casts.
    const float bounded = std::isnan(shown) ? 0.0f : std::clamp(shown, -2147483520.0f, 2147483520.0f);
    // The cast cuts toward zero: 0.5 over 0 to 127 is 63.5 and shows as 63.
    return std::to_string(static_cast<int32_t>(bounded)) + " " + unit;
}

// Checks the form alone, not the size: "+12" passes, a lone "-" does not, and a number too long
// for an int still passes.
bool IsWholeInteger(const std::string& text)
{
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size())
    {
        return false;
    }
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
    }
    return true;
}

// Angle per tick for a turn lasting period seconds: 1 s gives about 0.1257 rad, and 50 ticks of 20
// ms make the full circle. SpinnerPeriod is the same division turned round.
float SpinnerStep(float period)
{
    return static_cast<float>(kFortyPi / static_cast<double>(period * 1000.0f));
}

float SpinnerPeriod(float step)
{
    return static_cast<float>(kFortyPi / (static_cast<double>(step) * 1000.0));
}

float SpinnerNextAngle(float angle, float step)
{
    return static_cast<float>(std::fmod(static_cast<double>(angle) + step, kTwoPi));
}

// Reads one or two parts, where a part is a letter pair or a single "C" that adds no bits. "TOLO"
// gives 1 | 8 = 9, "CRO" gives 32, and "C" alone gives 0, centred both ways.
int32_t ParsePlacement(const std::string& text)
{
    if (text == "0")
    {
        return kNoPlacement;
    }
    if (text.empty())
    {
        BadPlacement(text);
    }
    size_t at = 0;
    int32_t code = 0;
    if (text[0] == 'C')
    {
        at = 1;
    }
    else
    {
        if (text.size() < 2)
        {
            BadPlacement(text);
        }
        code = PairCode(text[0], text[1], text.substr(0, 2));
        at = 2;
    }
    if (at == text.size())
    {
        return code;
    }
    if (text[at] == 'C')
    {
        return code;
    }
    if (text.size() - at < 2)
    {
        BadPlacement(text);
    }
    return code | PairCode(text[at], text[at + 1], text.substr(at, 2));
}

SPanelPlacement ComputePlacement(int32_t code, float px, float py, float w, float h, float cw, float ch,
                                 float pw, float ph, float d)
{
    SPanelPlacement p;
    // Codes 1 and 3 put the panel above or below the anchor; 2 lines up the bottom edges and 4 the
    // top edges. With py 100, h 20, ch 60 and d 0 the results are 40, 120, 60 and 100.
    switch (code & 7)
    {
    case 1:
        p.mY = py - ch + d;
        break;
    case 2:
        p.mY = py + h - ch + d;
        break;
    case 3:
        p.mY = py + h - d;
        break;
    case 4:
        p.mY = py - d;
        break;
    default:
        p.mY = py + 0.5f * h - 0.5f * ch;
        break;
    }
    // The same scheme sideways: 8 is left of the anchor, 32 right of it, 16 lines up the right
    // edges and 24 the left edges.
    switch (code & 0x38)
    {
    case 8:
        p.mX = px - cw + d;
        break;
    case 16:
        p.mX = px + w - cw + d;
        break;
    case 24:
        p.mX = px - d;
        break;
    case 32:
        p.mX = px + w - d;
        break;
    default:
        p.mX = px + 0.5f * w - 0.5f * cw;
        break;
    }
    // Pulls a panel that fits back into the pw by ph area: with ph 200 and ch 60, 170 becomes 140
    // and -5 becomes 0.
    p.mY = p.mY < 0.0f ? 0.0f : std::min(ph - ch, p.mY);
    p.mX = p.mX < 0.0f ? 0.0f : std::min(pw - cw, p.mX);
    return p;
}

float SteppedParamValue(float value, int32_t steps, int32_t count, bool reversed)
{
    if (steps >= 1)
    {
        int32_t k = 0;
        // The self-comparison is false for NaN, which then takes step 0 instead of reaching the
        // integer cast.
        if (count >= 1 && value == value)
        {
            const double scaled =
                std::clamp(static_cast<double>(value) * count, 0.0, static_cast<double>(count - 1));
            k = static_cast<int32_t>(scaled);
        }
        // With value 0.5, count 4 and steps 4, k is 2 and the result 2/3. A single step has no
        // interval to divide by, so it is 0.
        value = steps == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(steps - 1);
    }
    return reversed ? 1.0f - value : value;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
