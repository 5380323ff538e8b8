// The discrete signal and parameter converters, built through the builder's
// converter step with its source and destination attributes.
#include "actions/DiscreteParamConverter.h"
#include "actions/SignalDispatcher.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

class Converters : public ::testing::Test
{
protected:
    bool Make(const std::string& actions)
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSource = &mSnippet->Add<ProbeComponent>("Source");
        mSink = &mSnippet->Add<ProbeComponent>("Sink");
        return mSnippet->Build("<actions>" + actions + "</actions>");
    }
    // A signal converter of that type and children, fed by the source's int
    // signal and heard by the sink's slot of the type's signature.
    bool MakeSignal(const std::string& type, const std::string& children)
    {
        static const std::map<std::string, std::string> kSlots = {{"string", "Record_e_void_string"},
                                                                  {"color", "Record_e_void_string"},
                                                                  {"int", "Record_e_void_int"},
                                                                  {"string_int", "Record_e_void_string_int"},
                                                                  {"int_int", "Record_e_void_int_int"}};
        return Make(R"(<discrete_signal_converter title="C" type=")" + type +
                    R"(" src="Source" signal="Probe_e_void_int" dest="Sink" slot=")" + kSlots.at(type) +
                    R"(">)" + children + "</discrete_signal_converter>");
    }
    std::vector<std::string> Heard()
    {
        std::vector<std::string> calls = mSink->Calls();
        mSink->ClearCalls();
        return calls;
    }
    void Write(uint32_t id, float value) { mModel.Write(id, value); }
    template <typename Sig, typename... Args>
    void Call(const std::string& action, const std::string& slot, Args... args)
    {
        ASSERT_TRUE(mSnippet->template CallSlot<Sig>(action, slot, args...)) << action << " " << slot;
    }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    ProbeComponent* mSource = nullptr;
    ProbeComponent* mSink = nullptr;
};

} // namespace

TEST_F(Converters, ConvertSendsTheEntryOfItsTypeOrNothing)
{
    struct SCase
    {
        std::string mType;
        std::string mChildren;
        std::vector<int> mIndices;
        std::vector<std::string> mHeard;
    };
    const SCase cases[] = {
        {"string",
         R"(<child string="Low"/><child string="Mid"/><child string="High"/>)",
         {1, 3, -1},
         {"Record_e_void_string(Mid)"}},
        // Without children a string converter sends the index itself.
        {"string", "", {7, -2}, {"Record_e_void_string(7)", "Record_e_void_string(-2)"}},
        {"string",
         R"(<child string="A"/><child ignore="1"/><child string="C"/>)",
         {0, 1, 2},
         {"Record_e_void_string(A)", "Record_e_void_string(C)"}},
        {"int",
         R"(<child int=" -4x"/><child int="12"/>)",
         {0, 1},
         {"Record_e_void_int(-4)", "Record_e_void_int(12)"}},
        {"int", "", {0}, {}},
        {"int_int", R"(<child int1="3" int2="9"/>)", {0}, {"Record_e_void_int_int(3,9)"}},
        {"string_int", R"(<child string="S" int="2"/>)", {0}, {"Record_e_void_string_int(S,2)"}},
        {"color",
         R"(<child color="FF102030"/><child color="0x80ABCDEF"/><child color="a0b0c0"/>)",
         {0, 1, 2},
         {"Record_e_void_string(FF102030)", "Record_e_void_string(80ABCDEF)",
          "Record_e_void_string(FFA0B0C0)"}},
    };
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(MakeSignal(c.mType, c.mChildren)) << c.mType << " " << mSnippet->Error();
        for (int index : c.mIndices)
        {
            mSource->EmitInt(index);
        }
        EXPECT_EQ(Heard(), c.mHeard) << c.mType << " " << c.mChildren;
    }
}

TEST_F(Converters, ChangeChildValueReplacesOneEntryInsideTheTableOnly)
{
    ASSERT_TRUE(MakeSignal("string", R"(<child string="a"/><child string="b"/><child string="c"/>)"));
    Call<void(const std::string&, int)>("C", "ChangeChildValue", std::string("Loud"), 2);
    Call<void(const std::string&, int)>("C", "ChangeChildValue", std::string("Never"), -1);
    Call<void(const std::string&, int)>("C", "ChangeChildValue", std::string("Never"), 3);
    EXPECT_TRUE(Heard().empty());
    for (int index : {0, 1, 2})
    {
        mSource->EmitInt(index);
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Record_e_void_string(a)", "Record_e_void_string(b)",
                                                 "Record_e_void_string(Loud)"}));
    ASSERT_TRUE(MakeSignal("int", R"(<child int="1"/>)"));
    Call<void(int, int)>("C", "ChangeChildValue", 5, 0);
    Call<void(int, int)>("C", "ChangeChildValue", 6, 1);
    mSource->EmitInt(0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Record_e_void_int(5)"});
    ASSERT_TRUE(MakeSignal("int_int", R"(<child int1="1" int2="2"/>)"));
    EXPECT_FALSE(mSnippet->Action<DiscreteSignalConverter>("C")->HasSlot("ChangeChildValue"));
}

TEST_F(Converters, ParameterConverterFollowsItsParameterAndSetsIt)
{
    mModel.Add(1, "Mode", {"a", "b", "c", "d"}, 0.6f);
    ASSERT_TRUE(Make(
        R"(<discrete_param_converter title="P" type="int" param="Mode" dest="Sink" slot="Record_e_void_int"/>)"))
        << mSnippet->Error();
    // Converted once the interface stands.
    EXPECT_EQ(Heard(), std::vector<std::string>{"Record_e_void_int(2)"});
    Write(1, 1.0f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Record_e_void_int(3)"});
    mModel.mWrites.clear();
    Call<void(int)>("P", "SetParamValue", 3);
    EXPECT_EQ(mModel.Find(1)->mValue, 1.0f);
    Call<void()>("P", "SetParamValue_1");
    EXPECT_FLOAT_EQ(mModel.Find(1)->mValue, 1.0f / 3.0f);
    Call<void(int)>("P", "SetParamValue", 4);
    Call<void(int)>("P", "SetParamValue", -1);
    ASSERT_EQ(mModel.mWrites.size(), 2u);
    EXPECT_TRUE(mModel.mWrites[0].mNotify);
    EXPECT_FALSE(mSnippet->Action<DiscreteParamConverter>("P")->HasSlot("SetParamValue_4"));
    // A string converter without children takes the item names.
    ASSERT_TRUE(Make(
        R"(<discrete_param_converter title="S" type="string" param="Mode" dest="Sink" slot="Record_e_void_string"/>)"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"Record_e_void_string(b)"});

    // Silent while "signal_on_param_changed" is 0, but on request.
    ASSERT_TRUE(
        Make(R"(<discrete_param_converter title="Q" type="int" param="Mode" signal_on_param_changed="0"
        dest="Sink" slot="Record_e_void_int"/>)"));
    Write(1, 0.0f);
    EXPECT_TRUE(Heard().empty());
    Call<void()>("Q", "ConvertAndSignalParam");
    EXPECT_EQ(Heard(), std::vector<std::string>{"Record_e_void_int(0)"});
}

TEST_F(Converters, DescriptionErrors)
{
    mModel.Add(1, "Mode", {"a", "b", "c", "d"});
    mModel.Add(2, "Level");
    struct SCase
    {
        std::string mActions;
        std::string mMessage;
        std::string mLocation;
    };
    const SCase cases[] = {
        {R"(<discrete_signal_converter title="C"/>)", "Attribute (type) required not defined",
         "actions/DiscreteSignalConverter"},
        {R"(<discrete_signal_converter title="C" type="float"/>)",
         "[discrete_signal_converter] Unknown type float", "GetTypeAndChildrenInfo"},
        {R"(<discrete_param_converter title="C" param="Mode" type="int"><item/></discrete_param_converter>)",
         "[discrete_param_converter] Unknown node item", "GetTypeAndChildrenInfo"},
        {R"(<discrete_signal_converter title="C" type="string"><child ignore="1" string="x"/></discrete_signal_converter>)",
         "[discrete_signal_converter] ignored child can't have a value.C", "GetTypeAndChildrenInfo"},
        {R"(<discrete_signal_converter title="C" type="int_int"><child int2="1"/></discrete_signal_converter>)",
         "Attribute (int1) required not defined", "actions/DiscreteSignalConverter"},
        {R"(<discrete_signal_converter title="C" type="string"><child ignore="yes"/></discrete_signal_converter>)",
         "Invalid argument for attribute ignore in node child: required 0 or 1 instead of : yes", ""},
        {R"(<discrete_param_converter title="C" param="Mode" type="string"><child string="x"/><child string="y"/></discrete_param_converter>)",
         "IViewControlled - The parameter Mode(attached to None) have 4 discrete values but this not match "
         "to the "
         "component nb values (2)",
         "CheckNbDiscreteValues"},
        {R"(<discrete_param_converter title="C" param="Level" type="int"/>)",
         "IViewControlled - The parameter Level(attached to None) should be discrete but isn't, maybe you "
         "forgot to "
         "assign an item list for this parameter.",
         "GetNbDiscreteValues"},
        {R"(<discrete_signal_converter title="C" type="int" src="Source"/>)",
         "[discrete converter] can't have attribute src without attribute signal.", "UIBuilder.cpp"},
        {R"(<discrete_signal_converter title="C" type="int" slot="x"/>)",
         "[discrete converter] can't have attribute dest without attribute slot.", "UIBuilder.cpp"},
        {R"(<discrete_signal_converter title="C" type="int" src="Nobody" signal="x"/>)",
         "Connector src (Nobody) not found on component or listener", "UIBuilder.cpp"},
        {R"(<discrete_signal_converter title="C" type="int" src="Source" signal="Probe_e_void_string"/>)",
         "Cannot connect signal Probe_e_void_string from component  (Source) to discrete converter (C)",
         "UIBuilder.cpp"},
        {R"(<discrete_signal_converter title="C" type="int" dest="Sink" slot="Record_e_void_string"/>)",
         "Cannot connect discrete converter (C) to slot Record_e_void_string for component (Sink)",
         "UIBuilder.cpp"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mActions)) << c.mActions;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mActions;
        if (!c.mLocation.empty())
        {
            EXPECT_EQ(mSnippet->ErrorLocation(), c.mLocation) << c.mActions;
        }
    }
    EXPECT_FALSE(Make(
        R"(<discrete_signal_converter title="C" type="int"><child int="4000000000"/></discrete_signal_converter>)"));
    EXPECT_FALSE(Make(
        R"(<discrete_signal_converter title="C" type="int"><child int="x"/></discrete_signal_converter>)"));
}

TEST_F(Converters, AProbesSignalReachesALabelThroughADispatcherAndAConverter)
{
    mSnippet = std::make_unique<ActionsSnippet>(mModel);
    auto& source = mSnippet->Add<ProbeComponent>("Source");
    auto& label = mSnippet->Add<SmartComponent>("Label");
    ASSERT_TRUE(mSnippet->Build(R"(<actions>
        <discrete_signal_converter title="Words" type="string" dest="Label" slot="SetText">
            <child string="Clean"/><child string="Crunch"/></discrete_signal_converter>
        <signal_dispatcher title="Fan" slot_transfered="SignalAllInt"><target title="Words" slot="Convert"/></signal_dispatcher>
        <connect title="Wire" src="Source" signal="Probe_e_void_int" dest="Fan" slot="SignalAllInt"/></actions>)"))
        << mSnippet->Error();
    source.EmitInt(1);
    EXPECT_EQ(label.GetText(), "Crunch");
    source.EmitInt(0);
    EXPECT_EQ(label.GetText(), "Clean");
}
