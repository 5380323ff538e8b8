#include "jucevantrellib/Preset/IPresetBrowserController.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib;

namespace
{
struct SRecordCase
{
    const char* mTitle;
    const char* mValue;
    bool mMarked;
    const char* mRecord;
    const char* mLines;
};
} // namespace

// Lengths count bytes; a cut backs off to the start of a UTF-8 sequence.
TEST(DisplayText, RecordAndLinesCutTitlesAndValues)
{
    const SRecordCase cases[] = {
        {"Types", "Keys", false, "Types:\n Keys", "Types:\nKeys"},
        {"Types", "Keys", true, "Types:\n*Keys", "Types:\nKeys"},
        {"", "", false, ":\n ", ":\n"},
        // 14 bytes keep the colon; 15 and more are cut to 16 without one.
        {"ABCDEFGHIJKLMN", "v", false, "ABCDEFGHIJKLMN:\n v", "ABCDEFGHIJKLMN:\nv"},
        {"ABCDEFGHIJKLMNO", "v", false, "ABCDEFGHIJKLMNO\n v", "ABCDEFGHIJKLMNO\nv"},
        {"ABCDEFGHIJKLMNOPQRST", "v", false, "ABCDEFGHIJKLMNOP\n v", "ABCDEFGHIJKLMNOP\nv"},
        {"T", "0123456789abcdefXYZ", false, "T:\n 0123456789abcdef", "T:\n0123456789abcdef"},
        {"T", "0123456789abcdefXYZ", true, "T:\n*0123456789abcde", "T:\n0123456789abcdef"},
        // "é" is two bytes at 15..16: the marked cut at 15 drops it whole.
        {"T", "0123456789abcd\xC3\xA9xyz", true, "T:\n*0123456789abcd", "T:\n0123456789abcd\xC3\xA9"},
        {"ABCDEFGHIJKLMNO\xC3\xA9", "v", false, "ABCDEFGHIJKLMNO\n v", "ABCDEFGHIJKLMNO\nv"},
    };
    for (const SRecordCase& c : cases)
    {
        SCOPED_TRACE(c.mTitle + std::string(" / ") + c.mValue);
        EXPECT_EQ(FormatDisplayRecord({c.mValue, c.mTitle, c.mMarked}), c.mRecord);
        EXPECT_EQ(FormatDisplayLines(c.mTitle, c.mValue), c.mLines);
    }
    EXPECT_EQ(CutUtf8("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
    EXPECT_EQ(CutUtf8("\xE2\x82\xAC", 2), "");
    EXPECT_EQ(CutUtf8("abc", 3), "abc");
}
