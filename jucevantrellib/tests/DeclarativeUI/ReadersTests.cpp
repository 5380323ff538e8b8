#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "XmlFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

struct Row
{
    const char* label;
    std::function<std::string()> run;
    std::string expected;
};

void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
    {
        EXPECT_EQ(Outcome(row.run), row.expected) << row.label;
    }
}

template <typename T> std::string Str(T value)
{
    return std::to_string(value);
}

} // namespace

TEST(Readers, FreshContext)
{
    SShared shared;
    EXPECT_EQ(shared.mNumericConstants,
              (NumericConstants{
                  {"FILL", 0}, {"PH", 0}, {"PW", 0}, {"PXB", 0}, {"PXE", 0}, {"PYB", 0}, {"PYE", 0}}));
    EXPECT_TRUE(shared.mStringConstants.empty());
    EXPECT_TRUE(shared.mColourConstants.empty());
    EXPECT_TRUE(shared.mResolutions.empty());
    EXPECT_EQ(shared.mScale, 1.0f);
    EXPECT_EQ(shared.mSizeParamId, -1);
    EXPECT_TRUE(shared.mBoundsChecking);
    ASSERT_EQ(shared.mComponents.size(), 1u);
    EXPECT_EQ(shared.mComponents.begin()->first, "View Component");
    EXPECT_EQ(shared.GetSharedComponent("View Component"), nullptr);
    EXPECT_EQ(shared.GetSharedAction("anything"), nullptr);
}

TEST(Readers, LookupStylesAndAliases)
{
    ParsedXml xml(R"(<rootnode>
        <style w="10" text="from style" label="styled"/>
        <knob w="" text="SKIN" path="bg_SKIN.png" mix="COLOR_SKIN" predefined-style="STYLE_ALIAS"/>
        <other predefined-style="missing"/>
    </rootnode>)");
    const XmlNode* style = xml.Find("style");
    const XmlNode* knob = xml.Find("knob");
    const StringConstants strings{{"COLOR", "red"}, {"SKIN", "knob_COLOR"}, {"STYLE_ALIAS", "panel"}};
    const PredefinedStyles styles{{"panel", style}};
    const NumericConstants numeric{{"PW", 200}};
    RunRows({
        {"own attribute first", [&] { return GetStringAttribute("text", knob, style, "d", {}); }, "SKIN"},
        {"style fallback", [&] { return GetStringAttribute("label", knob, style, "d", {}); }, "styled"},
        {"default unchanged", [&] { return GetStringAttribute("none", knob, style, "SKIN", strings); },
         "SKIN"},
        {"empty value hides the style", [&] { return GetStringAttribute("w", knob, style, "d", {}); }, ""},
        {"empty value is no number",
         [&] { return Str(GetNumberAttribute("w", knob, style, numeric).second); },
         "!Unexpected end of expression "},
        {"whole name is not resolved again",
         [&] { return GetStringAttribute("text", knob, style, "", strings); }, "knob_COLOR"},
        {"earlier names stay", [&] { return GetStringAttribute("path", knob, style, "", strings); },
         "bg_knob_COLOR.png"},
        {"later names see inserted text", [&] { return GetStringAttribute("mix", knob, style, "", strings); },
         "red_knob_COLOR"},
        {"required, missing",
         [&] { return GetRequiredStringAttribute("none", knob, style, strings, "Knob_1"); },
         "!Knob_1: Attribute (none) required not defined"},
        {"required, no context", [&] { return GetRequiredStringAttribute("none", knob, style, strings, ""); },
         "!Attribute (none) required not defined"},
        {"null element", [&] { return std::string(GetAttribute("x", nullptr, style) ? "y" : "n"); },
         "!Node null when accessing to attribute x"},
        {"style by alias",
         [&]
         {
             return std::string(GetPredefinedStyleNode(GetAttribute("predefined-style", knob, nullptr),
                                                       styles, strings) == style
                                    ? "found"
                                    : "other");
         },
         "found"},
        {"style missing",
         [&]
         {
             GetPredefinedStyleNode(GetAttribute("predefined-style", xml.Find("other"), nullptr), styles,
                                    strings);
             return std::string();
         },
         "!Style missing not existing"},
        {"no style attribute",
         [&] { return std::string(GetPredefinedStyleNode(nullptr, styles, strings) ? "y" : "none"); },
         "none"},
    });
}

TEST(Readers, Expressions)
{
    const NumericConstants numeric{{"PW", 200}, {"FILL", 10}};
    RunRows({
        {"PW/2", [&] { return Str(EvaluateExpression("PW/2", numeric)); }, Str(100.0)},
        {"(PW-20)/2", [&] { return Str(EvaluateExpression("(PW-20)/2", numeric)); }, Str(90.0)},
        {"(PW-20)/2+FILL", [&] { return Str(EvaluateExpression("(PW-20)/2+FILL", numeric)); }, Str(100.0)},
        {"7\\2", [&] { return Str(EvaluateExpression("7\\2", numeric)); }, Str(3.0)},
        {"-7\\2", [&] { return Str(EvaluateExpression("-7\\2", numeric)); }, Str(-4.0)},
        {"7%2", [&] { return Str(EvaluateExpression("7%2", numeric)); }, Str(1.0)},
        {".5", [&] { return Str(EvaluateExpression(".5", numeric)); }, Str(0.5)},
        {"blank between numbers", [&] { return Str(EvaluateExpression("1 2", numeric)); },
         "!Unknown character in expression 1 2"},
        {"unknown name", [&] { return Str(EvaluateExpression("PW+Q", numeric)); },
         "!Unknown character in expression PW+Q"},
        {"open parenthesis", [&] { return Str(EvaluateExpression("(PW-2", numeric)); },
         "!Mismatching parenthesis in expression(PW-2"},
        {"empty", [&] { return Str(EvaluateExpression("", numeric)); }, "!Unexpected end of expression "},
    });
}

TEST(Readers, BoundedConversions)
{
    ParsedXml xml(R"(<rootnode><e pos="2.7" neg="-2.7" minus="-1" wide="300" half="1.5" inf="1/0" nan="0/0"
                       big="3000000000" hugeu="10000000000*1000000000" tiny="-5"/></rootnode>)");
    const XmlNode* e = xml.Find("e");
    const NumericConstants n;
    RunRows({
        {"int 2.7", [&] { return Str(GetBoundedAttribute<int>("pos", e, nullptr, 0, n, INT_MAX)); }, "2"},
        {"int -2.7", [&] { return Str(GetBoundedAttribute<int>("neg", e, nullptr, 0, n, INT_MAX)); }, "-2"},
        {"int saturates", [&] { return Str(GetBoundedAttribute<int>("big", e, nullptr, 0, n, INT_MAX)); },
         Str(INT_MAX)},
        {"unsigned -1 wraps",
         [&] { return Str(GetBoundedAttribute<unsigned int>("minus", e, nullptr, 0u, n, 100u)); },
         "!attribute minus too big: 4294967295 (max 100)"},
        {"unsigned char 300",
         [&] { return Str(int(GetBoundedAttribute<unsigned char>("wide", e, nullptr, 0, n, 255))); }, "44"},
        {"unsigned long negative wraps",
         [&] { return Str(GetBoundedAttribute<unsigned long>("tiny", e, nullptr, 0ul, n, ULONG_MAX)); },
         Str(ULONG_MAX - 4)},
        {"unsigned long above 2^63",
         [&] { return Str(GetBoundedAttribute<unsigned long>("hugeu", e, nullptr, 0ul, n, ULONG_MAX)); },
         "10000000000000000000"},
        {"float too big", [&] { return Str(GetBoundedAttribute<float>("half", e, nullptr, 0.f, n, 1.f)); },
         "!attribute half too big: 1.500000 (max 1.000000)"},
        {"default above the maximum",
         [&] { return Str(GetBoundedAttribute<int>("absent", e, nullptr, 500, n, 10)); }, "500"},
        {"required, empty context",
         [&] { return Str(GetRequiredBoundedAttribute<double>("half", e, nullptr, n, "", 1.0)); },
         "!: attribute half too big: 1.500000 (max 1.000000)"},
        {"required, context",
         [&]
         { return Str(int(GetRequiredBoundedAttribute<unsigned char>("wide", e, nullptr, n, "Knob", 40))); },
         "!Knob: attribute wide too big: 44 (max 40)"},
        {"required, missing",
         [&] { return Str(GetRequiredBoundedAttribute<int>("absent", e, nullptr, n, "Knob", 10)); },
         "!Knob: Attribute (absent) required not defined"},
        {"int infinity", [&] { return Str(GetBoundedAttribute<int>("inf", e, nullptr, 0, n, INT_MAX)); },
         "!attribute inf is not a finite number: 1/0"},
        {"unsigned NaN", [&] { return Str(GetBoundedAttribute<unsigned int>("nan", e, nullptr, 0u, n, 9u)); },
         "!attribute nan is not a finite number: 0/0"},
        {"required int infinity",
         [&] { return Str(GetRequiredBoundedAttribute<int>("inf", e, nullptr, n, "Knob", INT_MAX)); },
         "!Knob: attribute inf is not a finite number: 1/0"},
    });
}

TEST(Readers, Booleans)
{
    ParsedXml xml(R"(<rootnode><b one="1" zero="0" t="true" y="yes" z="01" s=" 1" on="ON" onplus="ON+0"
                       alias="FLAG" direct="ONE_TEXT" half="HALF" two="TWO_ALIAS"/></rootnode>)");
    const XmlNode* b = xml.Find("b");
    const NumericConstants numeric{{"ON", 0.6}, {"TWO", 2}};
    const StringConstants strings{{"FLAG", "ON"}, {"ONE_TEXT", "1"}, {"HALF", "ON"}, {"TWO_ALIAS", "TWO"}};
    auto value = [&](const char* name) { return Str(GetBoolAttribute(name, b, nullptr, false, numeric)); };
    auto resolved = [&](const char* name)
    { return Str(GetAttributeBoolValueResolved(GetAttribute(name, b, nullptr), "b", numeric, strings)); };
    const std::string refused = "!Invalid argument for attribute ";
    RunRows({
        {"1", [&] { return value("one"); }, "1"},
        {"0", [&] { return value("zero"); }, "0"},
        {"true", [&] { return value("t"); }, refused + "t in node b: required 0 or 1 instead of : true"},
        {"yes", [&] { return value("y"); }, refused + "y in node b: required 0 or 1 instead of : yes"},
        {"01", [&] { return value("z"); }, refused + "z in node b: required 0 or 1 instead of : 01"},
        {"blank 1", [&] { return value("s"); }, refused + "s in node b: required 0 or 1 instead of :  1"},
        {"ON at 0.6", [&] { return value("on"); }, "1"},
        {"ON+0", [&] { return value("onplus"); },
         refused + "onplus in node b: required 0 or 1 instead of : ON+0"},
        {"absent gives the default", [&] { return Str(GetBoolAttribute("none", b, nullptr, true, numeric)); },
         "1"},
        {"required missing", [&] { return Str(GetRequiredBoolAttribute("none", b, nullptr, numeric, "if")); },
         "!if: Attribute (none) required not defined"},
        {"plain value, no attribute", [&] { return Str(GetAttributeBoolValue(nullptr, "b")); },
         "!Attribute empty for node b"},
        {"plain value refuses a constant",
         [&] { return Str(GetAttributeBoolValue(GetAttribute("on", b, nullptr), "b")); },
         refused + "on in node b: required 0 or 1 instead of : ON"},
        {"resolved 1", [&] { return resolved("one"); }, "1"},
        {"resolved through a string alias", [&] { return resolved("alias"); }, "1"},
        {"resolved alias to the text 1", [&] { return resolved("direct"); },
         refused + "direct in node b: required 0 or 1 instead of : ONE_TEXT"},
        {"resolved constant 2", [&] { return resolved("two"); },
         refused + "two in node b: required 0 or 1 instead of : 2"},
        {"resolved, no attribute",
         [&] { return Str(GetAttributeBoolValueResolved(nullptr, "b", numeric, strings)); },
         "!Attribute empty for node b"},
    });
}

TEST(Readers, ConstantLookups)
{
    SShared shared;
    shared.mStringConstants["TITLE_TEXT"] = "Corvana";
    shared.mNumericConstants["FONT_SIZE"] = 14.5;
    const auto location = [](const std::function<void()>& run)
    {
        try
        {
            run();
        }
        catch (const Vantrel::CException& error)
        {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(GetConstStringAlias(shared, "TITLE_TEXT"), "Corvana");
    EXPECT_EQ(GetConstFloatAlias(shared, "FONT_SIZE"), 14.5f);
    EXPECT_EQ(location([&] { GetConstStringAlias(shared, "TITLE"); })
                  .rfind("String constant is missing : TITLE(GetConstStringAlias::Line ", 0),
              0u);
    EXPECT_EQ(location([&] { GetConstFloatAlias(shared, "FONT"); })
                  .rfind("Font size constant is missing : FONT(GetConstFloatAlias::Line ", 0),
              0u);
}
