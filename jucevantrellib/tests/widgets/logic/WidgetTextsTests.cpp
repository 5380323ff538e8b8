/*
 * Runs tables of inputs through three text helpers: a percentage from a proportion, a display
 * string cut to a byte limit, and a numeric level read from a log line. The rows sit mostly on the
 * edges, such as rounding, split characters and competing keywords. A failing row streams its
 * input, so it can be found in the table.
 */
#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(WidgetTexts, PercentOfAProgressValue)
{
    struct Case
    {
        double value;
        bool shown;
        const char* text;
    };
    // Halves round up: 0.005 is 0.5 percent and gives "1%", while 0.004 gives "0%".
    const Case cases[] = {
        {0.996, true, "100%"},
        {0.004, true, "0%"},
        {0.005, true, "1%"},
        {0.5, true, "50%"},
        {1.0, true, "100%"},
        {0.0, true, "0%"},
        {1.01, false, "old"},
        {-0.01, false, "old"},
        {std::numeric_limits<double>::quiet_NaN(), false, "old"},
    };
    for (const Case& c : cases)
    {
        // Seeded so that the rejected rows also prove the caller's string is left untouched.
        std::string text = "old";
        EXPECT_EQ(PercentText(c.value, text), c.shown) << c.value;
        EXPECT_EQ(text, c.text) << c.value;
    }
}

TEST(WidgetTexts, DisplayTextIsValidAndBounded)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case
    {
        std::string bytes;
        size_t max;
        std::string expected;
    };
    // The limit counts bytes: the two-byte last letter is dropped whole at 4 and kept at 5.
    const Case cases[] = {
        {"Loading", 1024, "Loading"},
        {std::string("ab\0cd", 5), 1024, "ab"},
        {"a\xFF"
         "b",
         1024, "a" + replacement + "b"},
        {"\xC3", 1024, replacement},
        {"caf\xC3\xA9", 4, "caf"},
        {"caf\xC3\xA9", 5, "caf\xC3\xA9"},
        {std::string(2000, 'x'), 1024, std::string(1024, 'x')},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeDisplayText(c.bytes, c.max), c.expected) << c.bytes;
    }
}

TEST(WidgetTexts, LogLineLevels)
{
    struct Case
    {
        const char* line;
        int previous;
        int level;
    };
    // The previous level matters only when no keyword matches.
    const Case cases[] = {
        {"[LOG] | gui | debug | x", 4, 0},
        {"gui | info | after an error", 0, 4}, // both: error wins
        {"warning about an assert", 0, 6},     // assert wins
        {"  continuation", 3, 3},              // keeps the level before
        {"information", 0, 1},                 // "info" anywhere
        {"nothing", 0, 0},
        {"except", 2, 5},
        {"notice", 6, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LogLineLevel(c.line, c.previous), c.level) << c.line;
    }
}

} // namespace
