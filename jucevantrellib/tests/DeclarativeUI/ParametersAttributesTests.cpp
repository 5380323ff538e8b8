/*
 * Checks how the parameter attributes of a UI element become an SParameterAttribute: one id and
 * name, lists of ids and titles, the internal flag and the tooltip switches. ParamFixture supplies
 * a name resolver backed by a fake model, and its Read parses a piece of XML, runs the reader and
 * returns an empty string or "!" with the error. The reader both uses and changes the constants in
 * mShared, so an earlier read can affect a later one on the same fixture. The Join overloads
 * flatten lists so that a whole expected result fits in a table row.
 */
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include "FakeParamModel.h"
#include "XmlFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::Ui::FakeParamModel;

namespace
{

// A context whose names resolve against a small fake model: host ids 1-9,
// an internal one with bit 31.
struct ParamFixture
{
    ParamFixture()
    {
        mModel.Add(5, "Cutoff");
        mModel.Add(11, "Osc_1_Level");
        mModel.Add(12, "Osc_2_Level");
        mModel.Add(13, "Osc_3_Level");
        mModel.Add(21, "A");
        mModel.Add(22, "B");
        mModel.Add(23, "C");
        mModel.Add(0x80000003u, "Hidden");
        // The resolver captures this, so a fixture must stay where it was built: a copy would go
        // on asking the first object's model.
        mShared.mGetParamId = [this](const std::string&, const std::string& name, bool& internal)
        {
            const uint32_t id = mModel.IdOf(name);
            // internal is written for a found name alone. An unknown one leaves the caller's value
            // as it was, which is how internal="2" survives for the name 77 in the table below.
            if (id != kInvalidParamId)
            {
                internal = (id & 0x80000000u) != 0;
            }
            return id;
        };
    }

    // The record of the element's attributes, or "!" and the error.
    std::string Read(const std::string& xml, SParameterAttribute& out)
    {
        ParsedXml parsed(xml);
        return Outcome(
            [&]
            {
                out = GetParametersAttributes(parsed.mRoot, "Comp", mShared);
                return std::string();
            });
    }

    FakeParamModel mModel;
    SShared mShared;
};

std::string Join(const std::vector<uint32_t>& ids)
{
    std::string text;
    for (const uint32_t id : ids)
    {
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int32_t>(id));
    }
    return text;
}

// An empty entry between two others would show as a doubled comma, so an expected "x,z" proves a
// list of two titles with no gap.
std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

} // namespace

TEST(ParametersAttributes, Cases)
{
    const struct
    {
        const char* label;
        std::string xml;
        std::string error;
        // Compared as a signed value: 0x80000003 becomes -2147483645, spelled 3 - 2147483647 - 1
        // in its row, and a name that gives no id is -1.
        int32_t id;
        // With a pattern and no param this is the last name made, while id is the first:
        // Osc_PARAM_IDX_Level over 1 to 3 gives id 11 but name Osc_3_Level. An explicit param
        // decides both, and a list of multiple_params leaves the name empty.
        std::string name;
        std::string ids;
        // An entry without a title adds nothing here, so titles can't be matched to ids by
        // position: A, B and C with titles on A and C give three ids but "x,z".
        std::string titles;
        bool internal;
    } rows[] = {
        {"param alone", R"(<knob param="Cutoff"/>)", "", 5, "Cutoff", "", "", false},
        {"alias in param", R"(<knob param="CUT_NAME"/>)", "", 5, "Cutoff", "", "", false},
        {"internal from the resolver", R"(<knob param="Hidden"/>)", "", 3 - 2147483647 - 1, "Hidden", "", "",
         true},
        {"internal attribute kept for an unknown name", R"(<knob param="77" internal="2"/>)", "", 77, "77",
         "", "", true},
        {"number as id", R"(<knob param="12"/>)", "", 12, "12", "", "", false},
        {"leading number", R"(<knob param="12abc"/>)", "", 12, "12abc", "", "", false},
        {"no number", R"(<knob param="Nothing"/>)", "", -1, "Nothing", "", "", false},
        {"number too large", R"(<knob param="99999999999"/>)", "", -1, "99999999999", "", "", false},
        {"pattern", R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-min="1" param-idx-max="3"/>)", "",
         11, "Osc_3_Level", "11,12,13", "Osc_1_Level,Osc_2_Level,Osc_3_Level", false},
        {"pattern min above max",
         R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-min="3" param-idx-max="1"/>)", "", -1, "", "",
         "", false},
        {"pattern and param",
         R"(<knob param="Cutoff" multi-param="Osc_PARAM_IDX_Level" param-idx-min="1" param-idx-max="2"/>)",
         "", 5, "Cutoff", "11,12", "Osc_1_Level,Osc_2_Level", false},
        {"pattern without min", R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-max="3"/>)",
         "!Attribute (param-idx-min) required not defined", 0, "", "", "", false},
        {"pattern without max", R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-min="1"/>)",
         "!Attribute (param-idx-max) required not defined", 0, "", "", "", false},
        {"list with a missing title",
         R"(<knob><multiple_params param="A" title="x"/><multiple_params param="B"/><multiple_params param="C" title="z"/></knob>)",
         "", 21, "", "21,22,23", "x,z", false},
        {"list inside params groups",
         R"(<knob><params><multiple_params param="B"/><params><multiple_params param="C"/></params></params><other param="A"/></knob>)",
         "", 22, "", "22,23", "", false},
        {"params made by a loop",
         R"(<knob><params><for src="QQ" from="A" to="C"><multiple_params param="QQ" title="tQQ"/></for></params></knob>)",
         "", 21, "", "21,22,23", "tA,tB,tC", false},
        {"list entry without param", R"(<knob><multiple_params title="x"/></knob>)",
         "!Attribute (param) required not defined", 0, "", "", "", false},
    };
    for (const auto& row : rows)
    {
        // A new fixture for each row, since a pattern read rewrites PARAM_IDX and adds numeric
        // constants that would carry over into the next row.
        ParamFixture fixture;
        fixture.mShared.mStringConstants = {{"CUT_NAME", "Cutoff"}, {"PARAM_IDX", "0"}};
        SParameterAttribute attributes;
        EXPECT_EQ(fixture.Read(row.xml, attributes), row.error) << row.label;
        if (!row.error.empty())
        {
            continue;
        }
        EXPECT_EQ(static_cast<int32_t>(attributes.mParamId), row.id) << row.label;
        EXPECT_EQ(attributes.mParamName, row.name) << row.label;
        EXPECT_EQ(Join(attributes.mParamIds), row.ids) << row.label;
        EXPECT_EQ(Join(attributes.mParamTitles), row.titles) << row.label;
        EXPECT_EQ(attributes.mInternal, row.internal) << row.label;
        // No row sets a tooltip attribute, so these are the defaults: tooltip on, popup 2.
        EXPECT_TRUE(attributes.mParamTooltip) << row.label;
        EXPECT_EQ(attributes.mParamTooltipPopup, 2) << row.label;
    }
}

TEST(ParametersAttributes, PatternLeavesItsConstants)
{
    ParamFixture fixture;
    fixture.mShared.mStringConstants["PARAM_IDX"] = "";
    SParameterAttribute attributes;
    ASSERT_EQ(fixture.Read(R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-min="1" param-idx-max="3"/>)",
                           attributes),
              "");
    // The index constant keeps the last value of the expansion, and the two bounds stay behind as
    // numeric constants.
    EXPECT_EQ(fixture.mShared.mStringConstants["PARAM_IDX"], "3");
    EXPECT_EQ(fixture.mShared.mNumericConstants["PARAM_MIN"], 1.0);
    EXPECT_EQ(fixture.mShared.mNumericConstants["PARAM_MAX"], 3.0);

    // Removes the PARAM_IDX left by the first read; with it still there, the error for an
    // undeclared index could not appear.
    fixture.mShared.mStringConstants.clear();
    EXPECT_EQ(fixture.Read(R"(<knob multi-param="Osc_PARAM_IDX_Level" param-idx-min="1" param-idx-max="3"/>)",
                           attributes),
              "!PARAM_IDX need to be defined as string when using multi-param");
    fixture.mShared.mStringConstants["PARAM_IDX"] = "";
    // These bounds ask for 4000000001 names, and their difference alone exceeds the int32_t
    // maximum of 2147483647. The read has to end in an error instead of building them.
    EXPECT_EQ(
        fixture.Read(
            R"(<knob multi-param="P_PARAM_IDX" param-idx-min="-2000000000" param-idx-max="2000000000"/>)",
            attributes),
        "!multi-param range too large on node Comp");
}

TEST(ParametersAttributes, StrictNamesAndTooltipSwitches)
{
    ParamFixture fixture;
    fixture.mShared.mStrictParams = true;
    SParameterAttribute attributes;
    // Strict mode drops the fallback to a number: param="12" gives id 12 in the table above, but
    // 12 is not a name in the model.
    EXPECT_EQ(fixture.Read(R"(<knob param="12"/>)", attributes), "!Param id not found 12");
    EXPECT_EQ(fixture.Read(R"(<knob><multiple_params param="Nope"/></knob>)", attributes),
              "!Param id not found Nope");
    EXPECT_EQ(fixture.Read(R"(<knob param="Cutoff"/>)", attributes), "");
    EXPECT_EQ(attributes.mParamId, 5u);

    ParsedXml style(R"(<predefined-style title="quiet" param-tooltip="0" param-tooltip-popup="1"/>)");
    fixture.mShared.mPredefinedStyles["quiet"] = style.mRoot;
    fixture.mShared.mStringConstants["ON"] = "1";
    ASSERT_EQ(fixture.Read(R"(<knob param="Cutoff" predefined-style="quiet"/>)", attributes), "");
    EXPECT_FALSE(attributes.mParamTooltip);
    EXPECT_EQ(attributes.mParamTooltipPopup, 1);
    // The element's own attributes win over the style's 0 and 1, and ON is replaced by its
    // constant "1" before it is read as a switch.
    ASSERT_EQ(
        fixture.Read(
            R"(<knob param="Cutoff" predefined-style="quiet" param-tooltip="ON" param-tooltip-popup="0"/>)",
            attributes),
        "");
    EXPECT_TRUE(attributes.mParamTooltip);
    EXPECT_EQ(attributes.mParamTooltipPopup, 0);
    EXPECT_EQ(fixture.Read(R"(<knob param="Cutoff" param-tooltip-popup="maybe"/>)", attributes).substr(0, 1),
              "!");

    ParsedXml bare(R"(<knob/>)");
    EXPECT_EQ(Outcome(
                  [&]
                  {
                      GetParamAttribute(bare.mRoot, "Comp", nullptr, fixture.mShared);
                      return std::string();
                  }),
              "!No parameter attribute for node Comp");
}
