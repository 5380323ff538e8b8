/*
 * Checks the arithmetic and text handling behind combo boxes, text boxes, parameter labels,
 * spinners and pop-up panels by calling the logic directly, without creating a widget. Most tests
 * loop over a table of inputs and expected results, and name the failing row in the message. A
 * ComboboxOrder is used in a fixed sequence: Init, then a display order or exclusions, then
 * sub-menus that take the positions left free. Error cases go through ErrorOf, which turns a
 * thrown CException into its text. The text box tests also catch log lines by putting their own
 * output into the shared logger.
 */
#include "jucevantrellib/widgets/logic/ComboboxOrder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

// The text of the exception the call throws, "" when it throws none.
template <typename F> std::string ErrorOf(F&& f)
{
    // Only CException is caught. Any other exception escapes and fails the test, so a bare
    // conversion error cannot pass for the expected message.
    try
    {
        f();
    }
    catch (const Vantrel::CException& e)
    {
        return e.what();
    }
    return "";
}

TEST(ComboboxOrderTable, DisplayOrdersExclusionsAndSubMenus)
{
    const std::vector<std::string> abc = {"A", "B", "C"};
    struct Case
    {
        const char* label;
        int count;
        std::string order;   // display-order, empty for none
        std::string exclude; // one excluded name, empty for none
        std::string subMenu; // a sub-menu's display-order, empty for none
        std::vector<int32_t> displayToParam;
        std::vector<int32_t> paramToDisplay;
        // Number of positions outside sub-menus. Sub-menu entries count only in shown, so 0_1 with
        // a sub-menu 2_3 gives top 2 and shown 4.
        uint64_t top;
        int32_t shown;
    };
    // The two vectors are inverse maps with -1 for "nothing there". For 2_0, position 0 shows
    // parameter 2 and position 1 shows parameter 0, so paramToDisplay is {1, -1, 0}: B has no
    // position, and the unused third position holds -1 as well.
    const Case cases[] = {
        {"identity", 3, "", "", "", {0, 1, 2}, {0, 1, 2}, 3, 3},
        {"2_0 leaves B out", 3, "2_0", "", "", {2, 0, -1}, {1, -1, 0}, 2, 2},
        {"exclude B", 3, "", "B", "", {0, 2, -1}, {0, -1, 1}, 2, 2},
        {"0_1 then a sub-menu 2_3", 4, "0_1", "", "2_3", {0, 1, 2, 3}, {0, 1, 2, 3}, 2, 4},
        {"leading blank and sign, trailing text ignored", 3, " +2_1x", "", "", {2, 1, -1}, {-1, 1, 0}, 2, 2},
    };
    for (const Case& c : cases)
    {
        ComboboxOrder order;
        // Init sets the identity order, in which every position is taken. The calls below start
        // from it, so a row without texts checks Init alone.
        order.Init(c.count);
        if (!c.order.empty())
        {
            order.SetDisplayOrderText(c.order, "Combo");
        }
        if (!c.exclude.empty())
        {
            // Excluding closes the gap: with B out, C moves from position 2 to 1, which gives {0,
            // 2, -1}.
            order.SetExcludeElements(abc, {c.exclude}, "Combo");
        }
        if (!c.subMenu.empty())
        {
            order.AddSubMenu("More", c.subMenu, "Combo");
            // ASSERT rather than EXPECT, because the next line indexes element 0 and must not run
            // on an empty vector.
            ASSERT_EQ(order.GetSubMenus().size(), 1u);
            EXPECT_EQ(order.GetSubMenus()[0].mPositions, (std::vector<int32_t>{2, 3})) << c.label;
        }
        EXPECT_EQ(order.GetDisplayToParam(), c.displayToParam) << c.label;
        EXPECT_EQ(order.GetParamToDisplay(), c.paramToDisplay) << c.label;
        EXPECT_EQ(order.GetTopLevelCount(), c.top) << c.label;
        EXPECT_EQ(order.GetShownCount(), c.shown) << c.label;
    }
}

TEST(ComboboxOrderTable, SteppingWrapsOverThePositionsInUse)
{
    ComboboxOrder order;
    order.Init(4);
    order.SetDisplayOrderText("0_1", "C");
    order.AddSubMenu("More", "2_3", "C");
    std::vector<int32_t> walk;
    int32_t position = 0;
    // Positions 2 and 3 belong to the sub-menu, yet stepping goes through them as through the top
    // level. The fourth step wraps from 3 to 0.
    for (int i = 0; i < 4; ++i)
    {
        position = order.Next(position);
        walk.push_back(position);
    }
    EXPECT_EQ(walk, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(order.Previous(0), 3);

    // Nothing shown: a position left out steps to 0 forwards and to shown - 2 backwards.
    ComboboxOrder abc;
    abc.Init(3);
    abc.SetDisplayOrderText("2_0", "C");
    EXPECT_EQ(abc.Next(-1), 0);
    EXPECT_EQ(abc.Previous(-1), 0);
    // With one item, shown - 2 would be -1. The result must still be a valid position, hence 0.
    ComboboxOrder single;
    single.Init(1);
    EXPECT_EQ(single.Previous(-1), 0);
    // An empty order shows nothing, so there is no position to step to and -1 comes back.
    ComboboxOrder none;
    none.Init(3);
    none.SetDisplayOrder({}, "C");
    EXPECT_EQ(none.Next(-1), -1);
}

TEST(ComboboxOrderTable, DescriptionErrors)
{
    const std::vector<std::string> abc = {"A", "B", "C"};
    const auto ordered = [](int count, const std::string& text)
    {
        return ErrorOf(
            [&]
            {
                ComboboxOrder order;
                order.Init(count);
                order.SetDisplayOrderText(text, "Combo");
            });
    };
    // The messages are compared with rfind(text, 0) == 0, which holds only if the message starts
    // with the text. What follows the prefix, such as the number after "Line ", stays unchecked.
    const std::string malformed = " attribute on component Combo not well formed (idxVstX_idxVstY_...)";
    // Four entries for three parameters: the whole text is reported as malformed, not the repeated
    // 0.
    EXPECT_EQ(ordered(3, "0_1_2_0").rfind("display-order 0_1_2_0" + malformed + "(SetDisplayOrder::Line ", 0),
              0u);
    // Tokens that are not numbers, empty tokens and numbers beyond 32 bits:
    // the same message instead of a bare conversion error.
    for (const char* text : {"a_1", "1__2", "_1", "99999999999"})
    {
        EXPECT_EQ(ordered(3, text).rfind("display-order " + std::string(text) + malformed, 0), 0u) << text;
    }
    // The sign is accepted by the parser, so -1 fails later, at the range check. The message
    // prints it as an unsigned 32-bit number: 2^32 - 1 = 4294967295.
    EXPECT_EQ(
        ordered(3, "0_-1").rfind("display-order attribute on component Combo out of order for indexParam "
                                 "4294967295",
                                 0),
        0u);
    // Indexes start at 0, so with three parameters 2 is the last valid one.
    EXPECT_EQ(
        ordered(3, "3").rfind("display-order attribute on component Combo out of order for indexParam 3", 0),
        0u);

    const auto subMenu = [](const std::string& order, const std::string& menu)
    {
        return ErrorOf(
            [&]
            {
                ComboboxOrder o;
                o.Init(3);
                if (!order.empty())
                {
                    o.SetDisplayOrderText(order, "Combo");
                }
                // When the identity order has used positions 0 to 2, the next one would be 3. The
                // message names that position, not the 2 asked for.
                o.AddSubMenu("More", menu, "Combo");
            });
    };
    // With the identity order every position is in use already.
    EXPECT_EQ(subMenu("", "2").rfind(
                  "display-order 2 attribute on component Combo out of order for indexParam 3", 0),
              0u);
    // Display-order 0 leaves two positions free, so this time the parameter index is what fails: 5
    // is not below 3, and the message names 5.
    EXPECT_EQ(subMenu("0", "5").rfind(
                  "display-order 5 attribute on component Combo out of order for indexParam 5", 0),
              0u);
    // The location in the message must be AddSubMenu, so a malformed sub-menu can be told from a
    // malformed main order.
    EXPECT_NE(subMenu("0", "1_x").find("(AddSubMenu::Line"), std::string::npos);

    // Names are compared exactly and blanks are not trimmed: "A" is found, " B" is not. The quotes
    // in the message make the blank visible.
    const std::string excluded = ErrorOf(
        [&]
        {
            ComboboxOrder o;
            o.Init(3);
            o.SetExcludeElements(abc, {"A", " B"}, "Combo");
        });
    EXPECT_EQ(excluded.rfind("Combo: exclude-elements: ' B' not found in text array.(widgets/Combobox", 0),
              0u);
    EXPECT_EQ(ErrorOf([&] { ComboboxOrder::FindElements(abc, {"D"}, "Combo", "disable-elements"); })
                  .rfind("Combo: disable-elements: 'D' not found in text array.", 0),
              0u);
    // The result follows the order of the text array, not of the names asked for: {"C", "A"} gives
    // {0, 2}.
    EXPECT_EQ(ComboboxOrder::FindElements(abc, {"C", "A"}, "Combo", "disable-elements"),
              (std::vector<int32_t>{0, 2}));
}

TEST(ComboboxValues, ItemsAndValuesRoundTrip)
{
    struct Case
    {
        float value;
        int32_t count;
        int32_t item;
    };
    // Values outside 0 to 1 end at the first or last item, and a count of 0 gives item 0 instead
    // of an invalid index.
    const Case cases[] = {
        {0.5f, 3, 1},  {1.0f, 3, 2}, {0.0f, 3, 0},        {1.0f, 1, 0}, {0.7f, 1, 0},
        {-0.2f, 3, 0}, {1.2f, 3, 2}, {2.0f / 3.0f, 4, 2}, {0.5f, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComboItemIndex(c.value, c.count), c.item) << c.value << " of " << c.count;
    }
    // An item's value is k / (n - 1), which a float often cannot hold exactly, as with 1/3. The
    // loop proves that such rounding never lands on a neighbouring item for 1 to 39 items.
    for (int32_t n = 1; n < 40; ++n)
    {
        for (int32_t k = 0; k < n; ++k)
        {
            EXPECT_EQ(ComboItemIndex(ComboItemValue(k, n), n), k) << k << " of " << n;
        }
    }
    // With one item n - 1 is 0, so this case needs its own answer instead of the division.
    EXPECT_EQ(ComboItemValue(0, 1), 0.0f);
    EXPECT_EQ(ComboItemValue(2, 3), 1.0f);
}

TEST(Utf8Cuts, CutsKeepWholeCodePoints)
{
    struct Case
    {
        std::string text;
        size_t bytes;
        std::string cut;
    };
    // The limit counts bytes, but a cut moves back to the start of a character that would be
    // split. The two-byte letter after "a" is dropped at 2 bytes and kept at 3; a three-byte
    // character cut at 2 leaves nothing.
    const Case cases[] = {
        {"Hello", 3, "Hel"},
        {"Hello", 0, ""},
        {"Hi", 9, "Hi"},
        {"a\xC3\xA9", 2, "a"},
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC"
         "x",
         2, ""},
        {"\xF0\x9F\x8E\xB9z", 4, "\xF0\x9F\x8E\xB9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CutAtCodePoint(c.text, c.bytes), c.cut) << c.text << " / " << c.bytes;
    }
}

} // namespace

#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"
#include "jucevantrellib/widgets/logic/TextBoxLogic.h"

#include "basictools/logger/CLog.h"

#include <mutex>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

// Every log line while it lives (all categories at every level).
class CapturedLog : public CLog::Output
{
public:
    CapturedLog() { CLog::GetInstance()->SetOutput(this); }
    // The logger holds a plain pointer to this object, so it must be taken out before the members
    // are destroyed. Nothing restores an earlier output: do not nest two of these.
    ~CapturedLog() override { CLog::GetInstance()->SetOutput(nullptr); }
    void Write(const std::string& line) override
    {
        // The lock covers mText against Text(), so lines may arrive from another thread while a
        // test reads.
        std::lock_guard<std::mutex> lock(mMutex);
        mText += line;
    }
    std::string Text()
    {
        // Returns a copy, made under the lock, so the caller can search it while further lines are
        // written.
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

private:
    std::mutex mMutex;
    std::string mText;
};

TEST(TextBoxFilter, DataTypesTable)
{
    struct Case
    {
        ETextBoxDataType type;
        // Counts characters, not bytes; 0 means no limit. With 2, the three-letter text keeps two
        // letters in three bytes.
        int maxLength;
        std::string in;
        std::string out;
    };
    // Numbers are rewritten in a normal form and kept within 32 unsigned bits. Too large a value
    // stops at the maximum, while -1 wraps round to the same 4294967295. Decimal input is read up
    // to the first character that does not fit, so 12abc gives 12. Invalid UTF-8 is replaced by
    // U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {ETextBoxDataType::kHex, 0, "ff", "0xff"},
        {ETextBoxDataType::kHex, 0, "0x1A", "0x1a"},
        {ETextBoxDataType::kHex, 0, "x", ""},
        {ETextBoxDataType::kHex, 0, "123456789", "0xffffffff"},
        {ETextBoxDataType::kDec, 0, "-1", "4294967295"},
        {ETextBoxDataType::kDec, 0, "12abc", "12"},
        {ETextBoxDataType::kDec, 0, "0012", "12"},
        {ETextBoxDataType::kDec, 0, "99999999999999999999999", "4294967295"},
        {ETextBoxDataType::kFilename, 0, "a/b:c", "abc"},
        {ETextBoxDataType::kFilename, 0, "\\*?\"<>|ok", "ok"},
        {ETextBoxDataType::kLimitedString, 0, "R\xC3\xA9gion #1 (v2)", "Rgion 1 (v2)"},
        {ETextBoxDataType::kString, 4, "abcdef", "abcd"},
        {ETextBoxDataType::kString, 2, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
        {ETextBoxDataType::kString, 0, "", ""},
        {ETextBoxDataType::kString, 0, "bad \xFF byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FilterInputText(c.in, c.type, c.maxLength), c.out) << c.in;
    }
}

TEST(TextBoxFilter, UnreadableAndTooLargeNumbersAreLogged)
{
    // Must exist before the first call, since it sees only what is logged during its lifetime.
    CapturedLog log;
    EXPECT_EQ(FilterInputText("x", ETextBoxDataType::kHex, 0), "");
    EXPECT_NE(log.Text().find("[ FilterInputText ] the text entered in textbox is non hexadecimal : x"),
              std::string::npos);
    EXPECT_EQ(FilterInputText("z", ETextBoxDataType::kDec, 0), "");
    EXPECT_NE(log.Text().find("the text entered in textbox is non decimal : z"), std::string::npos);
    FilterInputText("99999999999999999999999", ETextBoxDataType::kDec, 0);
    EXPECT_NE(log.Text().find("the integer entered in textbox is too big : 99999999999999999999999."),
              std::string::npos);
}

TEST(TextBoxFilter, TypedInputKeepsTheRoomLeft)
{
    // Two characters already there, one of them selected: room for 3 of 4.
    EXPECT_EQ(FilterCharacters(U"a/b/cd", U"", U"/", 4, 1), U"abc");
    // A maximum of 0 means no limit, however many characters are already there.
    EXPECT_EQ(FilterCharacters(U"abc", U"", U"", 0, 50), U"abc");
    // Five characters with a maximum of 2 would leave a room of -3; it counts as none and nothing
    // is accepted.
    EXPECT_EQ(FilterCharacters(U"abc", U"", U"", 2, 5), U"");
    EXPECT_EQ(FilterCharacters(U"1a2F", U"0123456789", U"", 0, 0), U"12");
}

TEST(DataBlockText, EncodingTable)
{
    using Bytes = std::vector<uint8_t>;
    struct Case
    {
        const char* label;
        ETextBoxDataType type;
        std::string text;
        size_t block;
        Bytes bytes;
    };
    // Text always ends in a zero, so a block of 8 holds 7 bytes of text, and a letter that would
    // be split is left out. Numbers are stored lowest byte first and cut to the block: 70000 is
    // 0x11170, so two bytes keep 0x70 and 0x11. An empty block sets no size: text brings its own,
    // a number takes 4 bytes.
    const Case cases[] = {
        {"abc in 8", ETextBoxDataType::kString, "abc", 8, {'a', 'b', 'c', 0, 0, 0, 0, 0}},
        {"cut to 7 and a zero",
         ETextBoxDataType::kString,
         "abcdefghij",
         8,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}},
        {"cut before a two-byte letter", ETextBoxDataType::kFilename, "a\xC3\xA9", 3, {'a', 0, 0}},
        {"empty block takes the text and its zero", ETextBoxDataType::kString, "hi", 0, {'h', 'i', 0}},
        {"256 in 4", ETextBoxDataType::kDec, "256", 4, {0, 1, 0, 0}},
        {"hex in 8", ETextBoxDataType::kHex, "0x10203", 8, {3, 2, 1, 0, 0, 0, 0, 0}},
        {"number cut to 2", ETextBoxDataType::kDec, "70000", 2, {0x70, 0x11}},
        {"limited strings are numbers", ETextBoxDataType::kLimitedString, "7", 4, {7, 0, 0, 0}},
        {"unreadable number: zeros", ETextBoxDataType::kDec, "abc", 4, {0, 0, 0, 0}},
        {"number in an empty block", ETextBoxDataType::kDec, "1", 0, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EncodeDataText(c.text, c.type, c.block), c.bytes) << c.label;
    }
}

TEST(DataBlockText, DecodingReadsWithinTheBlock)
{
    const uint8_t noZero[] = {'p', 'r', 'e', 's', 'e', 't', 'X', 'Y'};
    // Only the first 6 bytes belong to the block.
    EXPECT_EQ(DecodeDataText(noZero, 6, ETextBoxDataType::kString), "preset");
    const uint8_t zero[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(DecodeDataText(zero, 4, ETextBoxDataType::kFilename), "ab");
    const uint8_t invalid[] = {'a', 0xC3};
    // 0xC3 announces a second byte that lies beyond the block. It must not be read, so the half
    // letter becomes U+FFFD.
    EXPECT_EQ(DecodeDataText(invalid, 2, ETextBoxDataType::kString), "a\xEF\xBF\xBD");
    // A number uses at most four bytes, so the 9 is ignored and 0 + 1 * 256 remains. With only two
    // bytes the result is the same, 0x100.
    const uint8_t number[] = {0, 1, 0, 0, 9};
    EXPECT_EQ(DecodeDataText(number, 5, ETextBoxDataType::kDec), "256");
    EXPECT_EQ(DecodeDataText(number, 2, ETextBoxDataType::kHex), "0x100");
    const uint8_t shortBlock[] = {0xFF};
    EXPECT_EQ(DecodeDataText(shortBlock, 1, ETextBoxDataType::kLimitedString), "255");
    // A null block reads as zero for numbers and as empty for text, even when the size given is 4.
    EXPECT_EQ(DecodeDataText(nullptr, 4, ETextBoxDataType::kDec), "0");
    EXPECT_EQ(DecodeDataText(nullptr, 0, ETextBoxDataType::kString), "");
}

TEST(DataBlockText, DiscreteIndicesAsNumbers)
{
    struct Case
    {
        std::string text;
        ETextBoxDataType type;
        int32_t offset;
        int32_t count;
        bool write;
        float value;
        bool corrected;
    };
    // The offset is what the user sees for item 0. 0x5 with offset 1 is item 4, and 4 of 16 items
    // gives 4 / 15. 0x20 would be item 31, so it is pulled back to 15 and marked corrected. Empty
    // text and the ten-digit number write nothing at all, and so count as not corrected.
    const Case cases[] = {
        {"0x5", ETextBoxDataType::kHex, 1, 16, true, 4.0f / 15.0f, false},
        {"0x20", ETextBoxDataType::kHex, 1, 16, true, 1.0f, true},
        {"0x0", ETextBoxDataType::kHex, 1, 16, true, 0.0f, true},
        {"3", ETextBoxDataType::kDec, 0, 1, true, 0.0f, true},
        {"0", ETextBoxDataType::kDec, 0, 1, true, 0.0f, false},
        {"", ETextBoxDataType::kDec, 0, 4, false, 0.0f, false},
        {"1234567890", ETextBoxDataType::kDec, 0, 4, false, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        const SDiscreteWrite w = ParseDiscreteText(c.text, c.type, c.offset, c.count);
        EXPECT_EQ(w.mWrite, c.write) << c.text;
        EXPECT_FLOAT_EQ(w.mValue, c.value) << c.text;
        EXPECT_EQ(w.mCorrected, c.corrected) << c.text;
    }
    EXPECT_EQ(DiscreteItemText(4, 1, ETextBoxDataType::kHex), "0x5");
    // The offset is added back before formatting: 15 + 1 = 16, which is 0x10.
    EXPECT_EQ(DiscreteItemText(15, 1, ETextBoxDataType::kHex), "0x10");
    EXPECT_EQ(DiscreteItemText(2, 0, ETextBoxDataType::kDec), "2");
}

TEST(TextBoxEllipsis, ShortensFromTheEnd)
{
    // Ten pixels per character.
    const auto measure = [](const std::string& t)
    { return 10.0f * static_cast<float>(DecodeUtf8(t).size()); };
    EXPECT_EQ(EllipsizeToWidth("short", 100.0f, measure), "short");
    // The three dots count towards the width: five letters and the dots are 8 characters, exactly
    // 80 pixels.
    EXPECT_EQ(EllipsizeToWidth("abcdefghijkl", 80.0f, measure), "abcde...");
    // Whole letters are removed, not bytes. The width is no strict bound: two letters stay before
    // the dots although the result measures 50 against a limit of 20.
    EXPECT_EQ(EllipsizeToWidth("\xC3\xA9\xC3\xA9\xC3\xA9", 20.0f, measure), "\xC3\xA9\xC3\xA9...");
}

TEST(ParameterLabel, TextTable)
{
    struct Case
    {
        float value;
        int32_t minimum;
        int32_t maximum;
        std::string unit;
        std::string text;
    };
    // The number is minimum + value * (maximum - minimum), so a minimum above the maximum simply
    // counts down. The blank stays even without a unit. 0.49 of -12 to 12 is -0.24, which must
    // show as 0 and not -0. The last row spans 4294967295, more than a 32-bit int can hold.
    const Case cases[] = {
        {0.5f, 0, 100, "dB", "50 dB"},
        {1.0f, 0, 100, "dB", "100 dB"},
        {0.25f, -12, 12, "", "-6 "},
        {0.49f, -12, 12, "st", "0 st"},
        {0.0f, 100, 0, "%", "100 %"},
        {1.0f, 100, 0, "%", "0 %"},
        {0.5f, -2147483647 - 1, 2147483647, "", "0 "},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParamLabelText(c.value, c.minimum, c.maximum, c.unit), c.text) << c.value;
    }
    EXPECT_TRUE(IsWholeInteger("-12"));
    EXPECT_TRUE(IsWholeInteger("100"));
    for (const char* text : {"", "-", "1.5", "MAX", "12 ", "2*3"})
    {
        EXPECT_FALSE(IsWholeInteger(text)) << text;
    }
}

TEST(Spinner, StepAndTurn)
{
    // One turn of 2 pi spread over 100 ticks; SpinnerPeriod on the next line is the inverse.
    EXPECT_NEAR(SpinnerStep(2.0f), 0.0628318f, 1e-6f);
    EXPECT_NEAR(SpinnerPeriod(SpinnerStep(2.0f)), 2.0f, 1e-5f);
    // 100 ticks of period 2 make one turn and come back near 0.
    float angle = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        angle = SpinnerNextAngle(angle, SpinnerStep(2.0f));
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 6.2832f);
    }
    // Rounding over 100 additions may leave the angle just above 0 or just short of a full turn,
    // so both ends are accepted.
    EXPECT_TRUE(angle < 1e-3f || angle > 6.282f) << angle;
}

TEST(CustomPanelPlacement, ParseAndComputeTables)
{
    struct Parse
    {
        std::string text;
        int32_t code;
    };
    // Codes add a vertical part, such as 1 for TO or 3 for BO, to a horizontal part in steps of 8,
    // such as 8 for LO or 32 for RO. LOTO is therefore 8 + 1 = 9 in either order, and C adds
    // nothing.
    const Parse parses[] = {{"0", kNoPlacement}, {"C", 0},   {"BO", 3},  {"TO", 1},
                            {"LOTO", 9},         {"RI", 24}, {"RO", 32}, {"LX", 16},
                            {"TX", 2},           {"BOC", 3}, {"CTO", 1}, {"TOLOx", 9}};
    for (const Parse& p : parses)
    {
        EXPECT_EQ(ParsePlacement(p.text), p.code) << p.text;
    }
    for (const auto& [placement, named] : std::vector<std::pair<std::string, std::string>>{
             {"", "\"\""}, {"T", "\"T\""}, {"XX", "\"XX\""}, {"BOL", "\"BOL\""}, {"BOZZ", "\"ZZ\""}})
    {
        // A lambda cannot capture a structured binding before C++20, so it captures this reference
        // instead.
        const std::string& text = placement;
        EXPECT_EQ(ErrorOf([&] { ParsePlacement(text); }).rfind("bad placement for custom comp: " + named, 0),
                  0u)
            << text;
    }

    // A combo box of 100 x 20 at (50, 200) in a 400 x 300 parent; a panel of 120 x 80.
    struct Compute
    {
        const char* code;
        float padding;
        float x;
        float y;
    };
    // C centres the panel: 200 + (20 - 80) / 2 = 170. LOTO puts it outside at 50 - 120 = -70,
    // clamped to 0, and above at 200 - 80 = 120. TI lines up the bottom edges: 200 + 20 - 80 =
    // 140.
    const Compute computes[] = {
        {"BO", 4.0f, 50.0f - 10.0f, 216.0f}, // centred across, top 4 above the bottom
        {"C", 0.0f, 40.0f, 170.0f},          {"LOTO", 0.0f, 0.0f, 120.0f}, // clamped at the left
        {"RO", 0.0f, 150.0f, 170.0f},        {"TI", 0.0f, 40.0f, 140.0f},
    };
    for (const Compute& c : computes)
    {
        const SPanelPlacement p =
            ComputePlacement(ParsePlacement(c.code), 50, 200, 100, 20, 120, 80, 400, 300, c.padding);
        EXPECT_FLOAT_EQ(p.mX, c.x) << c.code;
        EXPECT_FLOAT_EQ(p.mY, c.y) << c.code;
    }
    // Below the bottom edge: clamped to parent height - panel height.
    EXPECT_FLOAT_EQ(ComputePlacement(3, 50, 280, 100, 20, 120, 80, 400, 300, 0).mY, 220.0f);
}

TEST(SteppedValue, QuantisedAndReversed)
{
    // 0.62 * 5 = 3.1 falls in step 3, and 3 / (5 - 1) = 0.75. Reversing takes 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(SteppedParamValue(0.62f, 5, 5, false), 0.75f);
    EXPECT_FLOAT_EQ(SteppedParamValue(0.62f, 5, 5, true), 0.25f);
    EXPECT_FLOAT_EQ(SteppedParamValue(0.62f, 1, 5, false), 0.0f);
    // A first count of 0 or less means no steps: the value passes through unchanged, and 1.3 below
    // is not even clamped.
    EXPECT_FLOAT_EQ(SteppedParamValue(0.62f, 0, 5, false), 0.62f);
    EXPECT_FLOAT_EQ(SteppedParamValue(1.3f, -1, 0, false), 1.3f);
    EXPECT_FLOAT_EQ(SteppedParamValue(0.5f, 3, 0, false), 0.0f);
    EXPECT_FLOAT_EQ(SteppedParamValue(2.0f, 3, 3, false), 1.0f);
}

} // namespace
