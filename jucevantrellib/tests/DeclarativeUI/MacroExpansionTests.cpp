#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"

#include "LogCapture.h"
#include "XmlFixture.h"

#include "basictools/logger/CLog.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// What the callback saw of one element: its name and alias-replaced title,
// and both constant tables at that moment.
struct Visit
{
    std::string mName;
    std::string mTitle;
    StringConstants mStrings;
    NumericConstants mNumeric;
};

struct Walk
{
    std::vector<Visit> mVisits;
    std::string mError;

    // Titles in order ("<name>" for an untitled element), "=" and the value
    // of "w" where an element has one.
    std::string Titles() const
    {
        std::string text;
        for (const Visit& visit : mVisits)
        {
            text +=
                (text.empty() ? "" : ",") + (visit.mTitle.empty() ? "<" + visit.mName + ">" : visit.mTitle);
        }
        return mError.empty() ? text : mError;
    }
};

Walk RunWalk(const std::string& body, uint32_t flags, SShared& shared, const std::string& filter = "")
{
    ParsedXml xml("<rootnode title=\"Body\">" + body + "</rootnode>");
    Walk walk;
    const std::string outcome = Outcome(
        [&]
        {
            ForEachChildNodeImpl(
                xml.mRoot, shared, filter,
                [&](const XmlNode* node)
                {
                    Visit visit{node->name(),
                                GetStringAttribute("title", node, nullptr, "", shared.mStringConstants),
                                shared.mStringConstants, shared.mNumericConstants};
                    const auto width = GetNumberAttribute("w", node, nullptr, shared.mNumericConstants);
                    if (width.first)
                    {
                        visit.mTitle += "=" + std::to_string(static_cast<int>(width.second));
                    }
                    walk.mVisits.push_back(std::move(visit));
                },
                flags);
            return std::string();
        });
    walk.mError = outcome;
    return walk;
}

struct Case
{
    const char* label;
    std::string body;
    uint32_t flags;
    std::string expected;
    StringConstants declared = {};
    std::string filter = "";
};

std::string Nest(const std::string& open, const std::string& close, int depth, const std::string& inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
    {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i)
    {
        text += close;
    }
    return text;
}

// Loops over numbers, letters and several sources, and loops mended where
// their bounds were written loosely.
std::vector<Case> LoopCases()
{
    return {
        // for
        {"for 0..3", R"(<for src="i" from="0" to="3"><c title="i"/></for>)", 0, "0,1,2,3"},
        {"for not inclusive", R"(<for src="i" from="0" to="3" inclusive="0"><c title="i"/></for>)", 0,
         "0,1,2"},
        {"for descending", R"(<for src="i" from="3" to="0"><c title="i"/></for>)", 0, "3,2,1,0"},
        {"for step 2", R"(<for src="i" from="0" to="4" inc="2"><c title="i"/></for>)", 0, "0,2,4"},
        {"for letters take the from case", R"(<for src="v" from="a" to="E"><c title="v"/></for>)", 0,
         "a,b,c,d,e"},
        {"for letters down", R"(<for src="v" from="C" to="a"><c title="v"/></for>)", 0, "C,B,A"},
        {"for two sources",
         R"(<for src="i" from="0" to="2" src2="c" from2="a" to2="c"><c title="i_c"/></for>)", 0,
         "0_a,1_b,2_c"},
        {"for counts differ", R"(<for src="i" from="0" to="2" src2="c" from2="a" to2="d"><c/></for>)", 0,
         "!<for>: All src must have the same number of values (4 values for c conflicts with 3 for previous "
         "srcs."},
        {"for name inside a layout constant", R"(<for src="I" from="0" to="1"><c/></for>)",
         kMacroDefineNumeric,
         "!Conflict in constant names in <for> node (one is a substring of the other): I vs FILL "},
        {"for numbers as numeric constants", R"(<for src="i" from="0" to="1"><c title="i" w="i*10"/></for>)",
         kMacroDefineNumeric, "0=0,1=10"},
        {"for numbers only as strings", R"(<for src="i" from="0" to="1"><c w="i*10"/></for>)", 0,
         "!Unknown character in expression i*10"},
        {"for nested with the same name",
         R"(<for src="i" from="0" to="1"><for src="i" from="0" to="1"><c/></for></for>)", 0,
         "!<for>: constant i must not exist !!"},
        {"for over a declared constant",
         R"(<for src="N" from="0" to="1"><c/></for>)",
         0,
         "!<for>: constant N must not exist !!",
         {{"N", "x"}}},
        {"for empty when not inclusive", R"(<for src="i" from="2" to="2" inclusive="0"><c/></for>)", 0, ""},
        {"for without src", R"(<for from="0" to="1"><c/></for>)", 0, "!<for>: requires at least one src."},
        {"for without to", R"(<for src="i" from="0" src2="j" from2="0" to2="1"><c/></for>)", 0,
         "!<for>: src needs from and to."},
        {"for bad inclusive", R"(<for src="i" from="0" to="1" inclusive="yes"><c/></for>)", 0,
         "!Invalid argument for attribute inclusive in node for: required 0 or 1 instead of : yes"},
        {"for bad from", R"(<for src="i" from="1+" to="2"><c/></for>)", 0,
         "!Unexpected end of expression 1+"},
        // mended loops
        {"for step 0", R"(<for src="i" from="0" to="3" inc="0"><c/></for>)", 0,
         "!<for>: inc must be 1 or more."},
        {"for negative step",
         R"(<for src="i" from="0" to="3" src2="j" from2="0" to2="3" inc2="-1"><c/></for>)", 0,
         "!<for>: inc2 must be 1 or more."},
        {"for step past the end", R"(<for src="i" from="0" to="3" inc="2"><c title="i"/></for>)", 0, "0,2"},
        {"for letter step past the end", R"(<for src="v" from="a" to="d" inc="2"><c title="v"/></for>)", 0,
         "a,c"},
        {"for descending step past the end", R"(<for src="i" from="5" to="0" inc="2"><c title="i"/></for>)",
         0, "5,3,1"},
        {"for too many values", R"(<for src="i" from="0" to="200000"><c/></for>)", 0,
         "!<for>: too many values for i"},
    };
}

// Conditions and the variables a <with> sets.
std::vector<Case> ConditionCases()
{
    return {
        // if
        {"if 1", R"(<if constant="1"><c title="yes"/></if>)", 0, "yes"},
        {"if 0 and 0.9", R"(<if constant="0"><c/></if><if constant="0.9"><c/></if>)", 0, ""},
        {"if 2", R"(<if constant="2"><c/></if>)", 0, "!<if>: constant must evaluate to 0 or 1."},
        {"if through an alias",
         R"(<if constant="SHOW_IT"><c title="shown"/></if>)",
         0,
         "shown",
         {{"SHOW_IT", "1"}}},
        {"if sign", R"(<if constant="2" positive_or_negative="0"><c title="p"/></if>
                       <if constant="-1" positive_or_negative=""><c title="n"/></if>)",
         0, "p"},
        {"if without constant", R"(<if><c/></if>)", 0, "!if: Attribute (constant) required not defined"},
        // with
        {"with is local", R"(<with src="X" string="v"><c title="X"/></with><c title="X"/>)", 0, "v,X"},
        {"with twice", R"(<with src="X" string="v"><with src="X" string="w"><c/></with></with>)", 0,
         "!<with>: constant X must not exist !!"},
        {"with number", R"(<with src="WIDTH" double="PW/2"><c w="WIDTH"/></with>)", 0, "=100"},
        {"with number conflict", R"(<with src="P" double="1"><c/></with>)", 0,
         "!Conflict in constant names in <with> node (one is a substring of the other): P vs PH "},
        {"with without value", R"(<with src="X"><c/></with>)", 0, "!<with>: src needs string or double."},
        {"with both values", R"(<with src="X" string="a" double="1"><c/></with>)", 0,
         "!<with>: src can't have both string and double."},
    };
}

// Arrays and replacements.
std::vector<Case> ArrayCases()
{
    return {
        // array and replace
        {"array of three",
         R"(<array><replace src="N" from="1" to="3"/><knob title="k_N"/></array>)",
         0,
         "k_1,k_2,k_3",
         {{"N", ""}}},
        {"array variable undeclared",
         R"(<array><replace src="N" from="1" to="3"/><knob title="k_N"/></array>)", 0,
         "!Constants N has not be defined in constants"},
        {"items",
         R"(<array><replace src="N" from="1" to="2"><item src="C" dest="red"/><item src="C" dest="blue"/>
                     </replace><c title="N_C"/></array>)",
         0,
         "1_red,1_blue,2_red,2_blue",
         {{"N", ""}, {"C", ""}}},
        {"replace down",
         R"(<array><replace src="N" from="3" to="1"/><c title="N"/></array>)",
         0,
         "3,2,1",
         {{"N", ""}}},
        {"replace with only to",
         R"(<array><replace src="N" to="2"/><c title="N"/></array>)",
         0,
         "0,1,2",
         {{"N", ""}}},
        {"replace without src", R"(<array><replace from="1" to="2"/><c title="x"/></array>)", 0, "x,x"},
        {"replace letter source",
         R"(<array><replace src="N" from="1" to="3" src2="L" from2="x"/><c title="N_L"/>
                                     </array>)",
         0,
         "1_x,2_y,3_z",
         {{"N", ""}, {"L", ""}}},
        {"replace letter source past z",
         R"(<array><replace src="N" from="1" to="3" src2="L" from2="y"/><c/></array>)",
         0,
         "!Can't use letters in array node because it would go after Z.",
         {{"N", ""}, {"L", ""}}},
        {"replace down with a further source",
         R"(<array><replace src="N" from="3" to="1" src2="L" from2="c"/>
                                                 <c title="N_L"/></array>)",
         0,
         "3_c,2_b,1_a",
         {{"N", ""}, {"L", ""}}},
        {"replace down with a source before a",
         R"(<array><replace src="N" from="3" to="1" src2="L" from2="a"/><c/></array>)",
         0,
         "!Can't use letters in array node because it would go before A.",
         {{"N", ""}, {"L", ""}}},
        {"replace letter range",
         R"(<array><replace src="N" from="B" to="D"/><c title="N"/></array>)",
         0,
         "B,C,D",
         {{"N", ""}}},
        {"replace too many",
         R"(<array><replace src="N" from="0" to="100000"/><c/></array>)",
         0,
         "!<replace>: too many values in array",
         {{"N", ""}}},
        {"item without dest",
         R"(<array><replace src="N" from="1" to="1"><item src="C"/></replace><c/></array>)",
         0,
         "!Attribute (dest) required not defined",
         {{"N", ""}, {"C", ""}}},
        {"item src2 without dest2",
         R"(<array><replace src="N" from="1" to="1"><item src="C" dest="a" src2="D"/></replace><c/></array>)",
         0,
         "!Attribute (dest2) required not defined",
         {{"N", ""}, {"C", ""}, {"D", ""}}},
        {"groups",
         R"(<array><c title="pre"/><group><replace src="N" from="1" to="2"/><c title="g_N"/></group></array>)",
         0,
         "pre,<group>,g_1,g_2",
         {{"N", ""}}},
        {"group then another element", R"(<array><group><c/></group><c/></array>)", 0,
         "!Group failed in array: as soon as there is a group, we cant have different children - move it to "
         "a group "
         "wihtout replace"},
        {"element as array host",
         R"(<replace src="N" from="1" to="2"/><c title="N"/>)",
         0,
         "1,2",
         {{"N", ""}}},
        {"for and replace mixed",
         R"(<replace src="N" from="1" to="2"/><for src="i" from="0" to="1"/>)",
         0,
         "!Can't mix <for> and <replace> inside the same node",
         {{"N", ""}}},
        {"copies are not expanded",
         R"(<array><replace src="N" from="1" to="1"/><if constant="1"><c/></if></array>)",
         0,
         "<if>",
         {{"N", ""}}},
    };
}

const std::string kArray =
    "!<array> and <replace> nodes are not supported in this context. Use <for> instead.";

// Walks that allow loops only, walks through a filter, and the limits of
// nesting and expansion.
std::vector<Case> RestrictedCases()
{
    return {
        // for only
        {"for only refuses arrays",
         R"(<array><replace src="N" from="1" to="1"/><c/></array>)",
         kMacroForOnly,
         kArray,
         {{"N", ""}}},
        {"for only refuses a host",
         R"(<replace src="N" from="1" to="1"/><c/>)",
         kMacroForOnly,
         kArray,
         {{"N", ""}}},
        {"for only keeps for, if and with",
         R"(<for src="i" from="1" to="1"><if constant="1"><with src="X" string="x"><c title="i_X"/></with></if></for>)",
         kMacroForOnly, "1_x"},
        // filter
        {"filter in a for",
         R"(<for src="i" from="1" to="2"><param title="p_i"/><knob title="k_i"/></for>)",
         0,
         "p_1,p_2",
         {},
         "param"},
        {"filter in an array",
         R"(<array><replace src="N" from="1" to="2"/><param title="p_N"/><knob/></array>)",
         0,
         "p_1,p_2",
         {{"N", ""}},
         "param"},
        // limits
        {"nested macros too deep", Nest(R"(<if constant="1">)", "</if>", 300, "<c/>"), 0,
         "!XML nesting too deep in if"},
        {"nested loops too large",
         R"(<for src="i" from="0" to="1000"><for src="j" from="0" to="1000"/></for>)", 0,
         "!XML expansion too large in for"},
    };
}

} // namespace

TEST(MacroExpansion, Cases)
{
    std::vector<Case> cases;
    for (const std::vector<Case>& part : {LoopCases(), ConditionCases(), ArrayCases(), RestrictedCases()})
    {
        cases.insert(cases.end(), part.begin(), part.end());
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SShared shared;
        shared.mNumericConstants["PW"] = 200;
        for (const auto& entry : c.declared)
        {
            shared.mStringConstants[entry.first] = entry.second;
        }
        const Walk walk = RunWalk(c.body, c.flags, shared, c.filter);
        EXPECT_EQ(walk.Titles(), c.expected);
        if (walk.mError.empty() && c.declared.empty())
        {
            // Loop and with variables are gone once the walk ends.
            EXPECT_TRUE(shared.mStringConstants.empty());
            EXPECT_EQ(shared.mNumericConstants.size(), 7u);
        }
    }
}

TEST(MacroExpansion, VariablesAfterTheWalk)
{
    {
        SShared shared;
        shared.mStringConstants = {{"N", ""}, {"C", ""}};
        const Walk walk =
            RunWalk(R"(<array><replace src="N" from="1" to="3"><item src="C" dest="red"/></replace>
                                     <c title="N"/></array>)",
                    kMacroDefineNumeric, shared);
        ASSERT_EQ(walk.Titles(), "1,2,3");
        // The last copy's values stay; a number also as a numeric constant.
        EXPECT_EQ(shared.mStringConstants.at("N"), "3");
        EXPECT_EQ(shared.mNumericConstants.at("N"), 3.0);
        EXPECT_EQ(shared.mNumericConstants.count("C"), 0u);
        EXPECT_EQ(walk.mVisits[1].mNumeric.at("N"), 2.0);
    }
    {
        // A source that ends first no longer leaves the others' variables behind.
        SShared shared;
        const Walk walk =
            RunWalk(R"(<for src="i" from="0" to="0" inc="2" src2="j" from2="0" to2="5"><c title="i_j"/>
                                     </for>)",
                    kMacroDefineNumeric, shared);
        EXPECT_EQ(walk.Titles(), "0_0");
        EXPECT_TRUE(shared.mStringConstants.empty());
        EXPECT_EQ(shared.mNumericConstants.count("j"), 0u);
    }
    {
        // Callbacks that walk their element's children share the depth limit.
        SShared shared;
        ParsedXml xml("<rootnode>" + Nest("<c>", "</c>", 300, "") + "</rootnode>");
        std::function<void(const XmlNode*)> build = [&](const XmlNode* node)
        { ForEachChildNode(node, shared, build, 3); };
        EXPECT_EQ(Outcome(
                      [&]
                      {
                          ForEachChildNode(xml.mRoot, shared, build, 3);
                          return std::string();
                      }),
                  "!XML nesting too deep in c");
    }
}

TEST(MacroExpansion, TimingAndArrayLog)
{
    Vantrel::TestSupport::TempFolder folder;
    CLog::GetInstance()->LoadConf(folder.WriteFile("log.conf", "gui notice\ntiming notice\n"));
    LogCapture log;
    SShared shared;
    shared.mStringConstants["N"] = "";
    const Walk walk = RunWalk(R"(<for title="Rows" src="i" from="1" to="2"><c/></for>
                                 <array title="Cells"><replace src="N" from="1" to="2"/><c/></array>
                                 <for src="j" from="1" to="1"><c/></for>)",
                              kMacroDefineNumeric | kMacroTiming, shared);
    EXPECT_EQ(walk.Titles(), "<c>,<c>,<c>,<c>,<c>");
    EXPECT_TRUE(log.Contains("Build Array Rows - parent : Body : ")) << log.All();
    EXPECT_TRUE(log.Contains("Build Array Cells - parent : Body : "));
    EXPECT_TRUE(log.Contains(" ms"));
    EXPECT_EQ(log.All().find("Build Array  -"), std::string::npos);
    EXPECT_TRUE(log.Contains("[XML] Array - Duplicate node - No item - Add one duplicate. Src = N Dest = 2"));
    EXPECT_TRUE(log.Contains("[XML] Array - Duplicate node 2 times."));
    CLog::GetInstance()->LoadConf(folder.WriteFile("log.conf", ""));
}

TEST(MacroExpansion, CloneNodeWithConstants)
{
    ParsedXml xml(R"(<rootnode><style title="k_N" N="N">text<child value="N"/></style></rootnode>)");
    const XmlNode* source = xml.Find("style");
    Vantrel::WrapperLib::XmlDocument document;
    XmlNode* parent = document.allocate_node(rapidxml::node_element, "styles");
    document.append_node(parent);

    const XmlNode* plain = CloneNodeWithConstants(document, "style", parent, source, {});
    const XmlNode* replaced = CloneNodeWithConstants(document, "copy", parent, source, {{"N", "3"}});
    ASSERT_EQ(parent->first_node(), plain);
    EXPECT_STREQ(plain->first_attribute("title")->value(), "k_N");
    EXPECT_STREQ(replaced->name(), "copy");
    EXPECT_STREQ(replaced->first_attribute("title")->value(), "k_3");
    EXPECT_STREQ(replaced->first_attribute("N")->value(), "3");
    EXPECT_NE(replaced->first_attribute("N"), nullptr);
    EXPECT_STREQ(replaced->first_node("child")->first_attribute("value")->value(), "3");
    EXPECT_EQ(replaced->value_size(), 0u);
}
