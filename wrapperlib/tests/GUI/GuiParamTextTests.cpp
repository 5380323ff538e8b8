// Value texts in the C locale and the reading of MIDI-assignment changes.
#include "wrapperlib/GUI/GuiParamText.h"

#include "AssignmentRecord.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

using Vantrel::JuceVantrelLib::SMidiAssignmentInfo;
namespace Text = Vantrel::WrapperLib::GuiParamText;

namespace
{

// One number text, its unit and the expected result. Both locale runs use the same rows. With
// "ms-sprec-02" 2500 is divided by 1000 and gets two decimals, "2.50 s", while 12 stays "12 ms":
// the precision applies to seconds only.
struct SUnitCase
{
    const char* mNumber;
    const char* mUnit;
    const char* mText;
};

// Widget number texts with units and the texts they give.
const SUnitCase kUnitCases[] = {
    {"0.250000", "s-ms", "250 ms"},
    {"1.5", "s-ms", "1.500 s"},
    {"0.9996", "s-ms", "1000 ms"}, // seconds are tested before rounding
    {"1.0", "s-ms", "1.000 s"},
    {"2.26", "s-msprec-01", "2.3 s"},
    {"2.26", "s-ms_prec-1", "2.260 s"}, // "prec-" not at the fifth character
    {"1500", "ms-s", "1.500 s"},
    {"999.6", "ms-s", "1000 ms"},
    {"12", "ms-sprec-02", "12 ms"},
    {"2500", "ms-sprec-02", "2.50 s"},
    {"-6.0", "dB", "-6.0 dB"},
    {"0.250000", "", "0.250000"},
    {"", "s-ms", "0 ms"},
    {"abc", "ms-s", "0 ms"},
    {"0.5", "s-m", "0.5 s-m"},
};

// Switches the whole process to a locale with a decimal comma and puts the previous one back on
// destruction, so a fatal assertion cannot leave it set for later tests.
class CommaLocale
{
public:
    // The name is copied into a string before the switch, because a later setlocale call may
    // overwrite the storage it points to.
    CommaLocale() : mPrevious(std::setlocale(LC_ALL, nullptr))
    {
        // A null result means the locale is not available and the old one still applies; Active
        // reports that to the test.
        mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }
    bool Active() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};

} // namespace

TEST(GuiParamText, UnitsFormatTheWidgetsNumberText)
{
    for (const SUnitCase& c : kUnitCases)
    {
        EXPECT_EQ(Text::WithUnit(c.mNumber, c.mUnit), c.mText) << c.mNumber << " with " << c.mUnit;
    }
    // An empty unit must not leave a trailing blank.
    EXPECT_EQ(Text::ItemWithUnit("Sine", ""), "Sine");
    EXPECT_EQ(Text::ItemWithUnit("4", "voices"), "4 voices");
}

TEST(GuiParamText, TextsIgnoreACommaDecimalProcessLocale)
{
    CommaLocale locale;
    ASSERT_TRUE(locale.Active())
        << "the comma_locale fixture compiles de_DE.UTF-8 below the build tree (LOCPATH)";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 0.5);
    // Proves that the comma is really in force; with a decimal point the checks below would pass
    // without testing anything.
    ASSERT_STREQ(check, "0,5");
    for (const SUnitCase& c : kUnitCases)
    {
        EXPECT_EQ(Text::WithUnit(c.mNumber, c.mUnit), c.mText) << c.mNumber << " with " << c.mUnit;
    }
    EXPECT_EQ(Text::Fixed(0.25, 6), "0.250000");
    // 1.25 is exact in binary, so plain equality is fine. A parser that expected a comma would
    // stop at the point and give 1.
    EXPECT_EQ(Text::ParseNumber("1.25"), 1.25f);
}

TEST(GuiParamText, AssignmentChangesOfEverySize)
{
    struct SCase
    {
        size_t mSize;
        // Reading and logging are separate outcomes: 20 and 12 bytes are logged as wrong but still
        // read.
        bool mRead;
        bool mSizeLogged;
    };
    const SCase cases[] = {
        {24, true, false}, {20, true, true}, {12, true, true}, {8, false, true}, {4, false, true}};
    for (const SCase& c : cases)
    {
        // A fresh capture per case, so a line from an earlier size cannot satisfy this one.
        LogCapture log;
        const std::vector<uint8_t> bytes = EditorTest::AssignmentRecord(7, 21, 3, c.mSize);
        SMidiAssignmentInfo info{};
        // A marker that differs from the record's 7, so an untouched result can be recognised.
        info.mParamId = -99;
        EXPECT_EQ(Text::ReadAssignmentChange(bytes.data(), static_cast<uint32_t>(bytes.size()), 42, info),
                  c.mRead)
            << c.mSize;
        EXPECT_EQ(log.Contains("ParamIdMidiAssignmentChanged data value size is wrong for param :42, is " +
                               std::to_string(c.mSize) + " should be :24"),
                  c.mSizeLogged)
            << log.All();
        if (c.mRead)
        {
            EXPECT_EQ(info.mParamId, 7);
            EXPECT_EQ(info.mCC, 21);
            EXPECT_EQ(info.mChannel, 3);
        }
        else
        {
            EXPECT_EQ(info.mParamId, -99) << "nothing read from a short value";
        }
    }
    // A record whose controller is outside the table is refused as well.
    SMidiAssignmentInfo info{};
    // The size is right here, so the refusal can only come from the controller number.
    const std::vector<uint8_t> wild = EditorTest::AssignmentRecord(7, 5000, 3, 24);
    EXPECT_FALSE(Text::ReadAssignmentChange(wild.data(), 24, 42, info));
    EXPECT_FALSE(Text::ReadAssignmentChange(nullptr, 0, 42, info));
}
