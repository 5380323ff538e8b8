/*
 * Checks how colour text becomes a juce::Colour and how the AColour singleton serves its named
 * defaults and the colours of loaded skins. The ColourSyntax tests call the parsing and attribute
 * helpers directly, with constants held in a local SShared; the ColourRegistry tests go through
 * the singleton. Results are compared as text, a colour as 0xAARRGGBB and a failure as "!" and its
 * message, so one table can hold both.
 */
#include "jucevantrellib/style/AColour.h"

#include "SkinTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SShared;

namespace
{

// The result of ParseColour, "!" + message for its CException, "invalid
// argument" for the number conversion's own error.
std::string Parsed(const std::function<juce::Colour()>& parse)
{
    try
    {
        return Hex(parse());
    }
    catch (const std::invalid_argument&)
    {
        return "invalid argument";
    }
    catch (const Vantrel::CException& error)
    {
        const std::string text = error.what();
        // The message ends with its source place in brackets, so the cut at the last '(' keeps
        // line numbers out of the expected texts. Without a '(' the whole message stays.
        return "!" + text.substr(0, text.rfind('('));
    }
}

class ColourRegistry : public ::testing::Test
{
protected:
    // The singleton outlives a test, so a colour set by one would reach the next. Destroying it on
    // entry too drops what tests outside this fixture left.
    void SetUp() override { AColour::DestroyInstance(); }
    void TearDown() override { AColour::DestroyInstance(); }
};

} // namespace

TEST(ColourSyntax, ParseColourFollowsNamesThenSixOrEightDigits)
{
    // Six digits get alpha FF, eight bring their own. A 0x prefix does not count towards the
    // length, or "0xFFFFFF" would pass as eight digits with alpha 0. In "0xzzzzzz" the leading 0
    // is itself a digit, so the conversion yields 0 where "zzzzzz" fails.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"white", "0xFFFFFFFF"},
        {"black", "0xFF000000"},
        {"red", "0xFFFF0000"},
        // Found as white, but not written "white": read as hexadecimal.
        {"White", "!Attribute color malformed White"},
        {" white", "invalid argument"},
        {"0xFFFFFF", "0xFFFFFFFF"},
        {"FFFFFFFF", "0xFFFFFFFF"},
        {"00FFFFFF", "0x00FFFFFF"},
        {"0x80FF0000", "0x80FF0000"},
        {"0X80FF0000", "0x80FF0000"},
        {"80FF0000", "0x80FF0000"},
        {"FF0000", "0xFFFF0000"},
        {"12345", "!Attribute color malformed 12345"},
        {"1234567", "!Attribute color malformed 1234567"},
        {"", "!Attribute color malformed "},
        // The conversion stops at the first character that is no digit.
        {"12zzzz", "0xFF000012"},
        {"zzzzzz", "invalid argument"},
        {"0xzzzzzz", "0xFF000000"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Parsed([&] { return ParseColour(c.text); }), c.expected) << '"' << c.text << '"';
    }
}

TEST(ColourSyntax, ConstantsComeFirstThenResolvedTextThenHexadecimal)
{
    SShared shared;
    shared.mColourConstants["PANEL"] = 0xFF102030u;
    // This name is also valid hexadecimal. Read as digits it would give 0xFFA0B0C0, so the
    // expected 0x80010203 shows that the constant wins.
    shared.mColourConstants["A0B0C0"] = 0x80010203u;
    shared.mStringConstants["ACCENT_NAME"] = "PANEL";
    shared.mStringConstants["HEX_TEXT"] = "11223344";
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"PANEL", "0xFF102030"},       {"A0B0C0", "0x80010203"},
        {"ACCENT_NAME", "0xFF102030"}, {"HEX_TEXT", "0x11223344"},
        {"FF445566", "0xFF445566"},    {"UNKNOWN_NAME", "!Attribute color malformed UNKNOWN_NAME"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Parsed([&] { return GetColourFromString(shared, c.text); }), c.expected) << c.text;
    }
}

TEST(ColourSyntax, AttributeHelpers)
{
    SShared shared;
    // The item has only fg and the style only bg, so reading bg has to fall back to the predefined
    // style. A name in neither gives the caller's default or, in the required form, an error.
    ParsedXml xml(R"(<root><style name="s" bg="FF0000"/><item predefined-style="s" fg="blue"/></root>)");
    const auto* style = xml.Find("style");
    const auto* item = xml.Find("item");
    EXPECT_EQ(Hex(GetRequiredColourAttribute("fg", item, style, shared, "")), "0xFF0000FF");
    EXPECT_EQ(Hex(GetRequiredColourAttribute("bg", item, style, shared, "")), "0xFFFF0000");
    EXPECT_EQ(Hex(GetColourAttribute("none", item, style, juce::Colour(0x12345678u), shared)), "0x12345678");
    EXPECT_EQ(Outcome([&] { return Hex(GetRequiredColourAttribute("none", item, style, shared, "Knob")); }),
              "!Knob: Attribute (none) required not defined");
    EXPECT_EQ(Outcome([&] { return Hex(GetColourFromAttribute(nullptr, shared)); }),
              "!Attribute color empty - should be tested before calling function");

    EXPECT_EQ(Hex(ColourFromHexString("80FF0000")), "0x80FF0000");
    // The length is not checked here: "123" is the number 0x123, which leaves alpha 0, while the
    // RGB form sets alpha FF.
    EXPECT_EQ(Hex(ColourFromHexString("123")), "0x00000123");
    EXPECT_EQ(Hex(ColourFromRGBHexString("123")), "0xFF000123");
    EXPECT_EQ(Hex(ColourFromHexStringOr("0x7F00FF00")), "0x7F00FF00");
    for (const char* bad : {"", "zz", "-", "FFFFFFFFFFFFFFFFFF"})
    {
        EXPECT_EQ(Hex(ColourFromHexStringOr(bad)), "0x00FFFFFF") << bad;
    }
}

TEST(ColourSyntax, AlphaFromAFloatTruncates)
{
    // The table fits one factor just below 256: 0.83 has to reach 212, and times 255 it would stop
    // at 211, while 0.5 has to stay at 127, and times 256 it would give 128. Converting NaN to an
    // integer is undefined in C++, so its 0 must be chosen before the conversion.
    const struct
    {
        float alpha;
        int byte;
    } cases[] = {{0.5f, 0x7F}, {0.83f, 0xD4}, {0.85f, 0xD9}, {0.07f, 17},       {0.0f, 0},
                 {-1.0f, 0},   {1.0f, 255},   {3.0f, 255},   {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(AlphaByteFromFloat(c.alpha), c.byte) << c.alpha;
    }
    EXPECT_EQ(Hex(WithAlphaOf(juce::Colours::red, 0.5f)), "0x7FFF0000");
}

TEST_F(ColourRegistry, HoldsTheDefaultsAndNeverGainsNames)
{
    AColour* colours = AColour::GetInstance();
    EXPECT_EQ(colours->GetColours().size(), 22u);
    EXPECT_EQ(Hex(colours->GetColour("popupmenu-bg")), "0xFF2A2F39");
    EXPECT_EQ(Hex(colours->GetColour("sc-hover")), "0x00FFFFFF");
    EXPECT_EQ(Hex(colours->GetColour("window-title-bg")), "0xFF111015");

    colours->SetColour("popupmenu-bg", juce::Colour(0xFF123456u));
    EXPECT_EQ(Hex(colours->GetColour("popupmenu-bg")), "0xFF123456");

    // SetColour overwrites names that exist and throws for others. The size checked afterwards
    // shows that the rejected name was not inserted on the way.
    const std::string thrown = Thrown([&] { colours->SetColour("knob-glow", juce::Colours::blue); });
    EXPECT_EQ(thrown.substr(0, thrown.find("::Line")), "Colour knob-glow not defined.(SetColour");
    EXPECT_EQ(colours->GetColours().size(), 22u);

    LogCapture log("gui debug\n");
    EXPECT_EQ(Hex(colours->GetColour("knob-glow")), "0xFFFF0000");
    // Reading an unknown name gives opaque red and a log entry, not an exception. The second read
    // shows that each miss is logged, not just the first.
    EXPECT_EQ(Hex(colours->GetColour("knob-glow")), "0xFFFF0000");
    const std::string text = log.Text();
    const std::string line = "AColour.cpp:";
    size_t count = 0;
    for (size_t at = text.find("Colour knob-glow not found."); at != std::string::npos;
         at = text.find("Colour knob-glow not found.", at + 1))
    {
        ++count;
    }
    EXPECT_EQ(count, 2u) << text;
    EXPECT_NE(text.find(" [ GetColour ] Colour knob-glow not found."), std::string::npos) << text;
    EXPECT_NE(text.find("error"), std::string::npos) << text;
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST_F(ColourRegistry, SkinsFromSmallElements)
{
    SShared shared;
    shared.mColourConstants["ACCENT"] = 0xFFE0A040u;
    // Reading a skin starts at its first style child and then takes the siblings whatever their
    // element name. So caption in Dark is found, early in Late is passed over, and Empty stores
    // nothing. A repeated name replaces the earlier colour, and the second Dark adds to the first.
    ParsedXml xml(R"(<lookandfeel>
        <skin name="Dark"><style name="title" color="FF111111"/><style name="title" color="FF222222"/>
            <other name="caption" color="ACCENT"/></skin>
        <skin name="Empty"><other name="title" color="FF333333"/></skin>
        <skin name="Late"><other name="early" color="FF444444"/><style name="late" color="FF555555"/></skin>
        <skin name="Dark"><style name="dim" color="FF666666"/></skin>
        <skin name="Broken"><style name="kept" color="FF777777"/><style color="FF888888"/>
            <style name="after" color="FF999999"/></skin>
        <skin name="Bad"><style name="first" color="FFAAAAAA"/><style name="bad" color="nonsense!"/></skin>
        <skin name="NoColour"><style name="first" color="FFBBBBBB"/><style name="bare"/></skin>
    </lookandfeel>)");
    AColour* colours = AColour::GetInstance();
    std::vector<std::string> errors;
    for (const auto* skin = xml.mRoot->first_node("skin"); skin != nullptr; skin = skin->next_sibling("skin"))
    {
        // Each load is caught by itself, so a broken skin does not keep the later ones from
        // loading, and the errors line up with the skins in document order.
        errors.push_back(Outcome(
            [&]
            {
                colours->LoadSkin(skin, shared);
                return std::string();
            }));
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "", "", "", "", "!Style without name in skin Broken",
                          "!Attribute color malformed nonsense!",
                          "!Attribute color empty - should be tested before calling function"}));

    auto style = [&](const char* skin, const char* name)
    { return Outcome([&] { return Hex(colours->GetStyleColour(skin, name)); }); };
    EXPECT_EQ(style("Dark", "title"), "0xFF222222");
    EXPECT_EQ(style("Dark", "caption"), "0xFFE0A040");
    EXPECT_EQ(style("Dark", "dim"), "0xFF666666");
    EXPECT_EQ(style("Empty", "title"), "!This skin doesn't exist");
    EXPECT_EQ(style("Late", "early"), "!This font style doesn't exist");
    EXPECT_EQ(style("Late", "late"), "0xFF555555");
    // A failed load is not rolled back: what came before the bad element stays, and what follows
    // it is not read.
    EXPECT_EQ(style("Broken", "kept"), "0xFF777777");
    EXPECT_EQ(style("Broken", "after"), "!This font style doesn't exist");
    EXPECT_EQ(style("Bad", "first"), "0xFFAAAAAA");
    EXPECT_EQ(style("NoColour", "first"), "0xFFBBBBBB");
    EXPECT_EQ(style("Nowhere", "title"), "!This skin doesn't exist");
    EXPECT_NE(Thrown([&] { colours->GetStyleColour("Nowhere", "x"); }).find("(AColour.cpp::Line "),
              std::string::npos);
}
