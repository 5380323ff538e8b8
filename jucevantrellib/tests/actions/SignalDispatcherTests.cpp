// The signal dispatcher: the checks of every mode against its targets and
// attributes, and the forwarding of each mode.
#include "actions/SignalDispatcher.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// A snippet with the probes "A" and "B" and a dispatcher "D".
class Dispatcher : public ::testing::Test
{
public:
    void SetUp() override { Log().Clear(); }

    // The dispatcher element with the attributes and children given.
    bool Make(const std::string& attributes, const std::string& targets)
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mA = &mSnippet->Add<ProbeComponent>("A");
        mB = &mSnippet->Add<ProbeComponent>("B");
        return mSnippet->Build("<actions><signal_dispatcher title=\"D\" " + attributes + ">" + targets +
                               "</signal_dispatcher></actions>");
    }
    SignalDispatcher& D() { return *mSnippet->Action<SignalDispatcher>("D"); }

    template <typename Sig, typename... Args> void Call(const std::string& slot, Args... args)
    {
        SFunctionInfo info;
        ASSERT_TRUE(D().GetSlot(slot, info)) << slot;
        boost::any_cast<std::function<Sig>>(info.mFunction)(args...);
    }
    std::vector<std::string> Heard()
    {
        std::vector<std::string> calls;
        for (ProbeComponent* probe : {mA, mB})
        {
            for (const std::string& call : probe->Calls())
            {
                calls.push_back(probe->getName().toStdString() + "." + call);
            }
            probe->ClearCalls();
        }
        return calls;
    }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    ProbeComponent* mA = nullptr;
    ProbeComponent* mB = nullptr;
};

std::string Target(const std::string& name, const std::string& slot)
{
    return "<target title=\"" + name + "\" slot=\"" + slot + "\"/>";
}

const std::string kPlaceholder = "<target/>";

} // namespace

TEST_F(Dispatcher, ChecksEveryModeAgainstItsTargetsAndAttributes)
{
    const std::string intA = Target("A", "Record_e_void_int");
    const std::string intB = Target("B", "Record_e_void_int");
    const std::string voidA = Target("A", "Record_e_void_void");
    struct SCase
    {
        std::string mAttributes;
        std::string mTargets;
        // The slots that exist afterwards, or the error's message.
        std::vector<std::string> mSlots;
        std::string mError;
    };
    const SCase cases[] = {
        {R"(slot_transfered="TransfertVoidToChildren")",
         voidA + kPlaceholder,
         {"TransfertVoidToChildren"},
         ""},
        {R"(slot_transfered="TransfertIntToChildren")", intA + intB, {"TransfertIntToChildren"}, ""},
        {R"(slot_transfered="TransfertStringToChildren")",
         Target("A", "Record_e_void_string"),
         {"TransfertStringToChildren"},
         ""},
        {R"(slot_transfered="Void_AddIdx" nb-generated-slots="3")",
         intA,
         {"Void_AddIdx_0", "Void_AddIdx_2"},
         ""},
        {R"(slot_transfered="String_AddIdx" nb-generated-slots="1")",
         Target("A", "Record_e_void_string_int"),
         {"String_AddIdx_0"},
         ""},
        {R"(slot_transfered="Double_AddIdx" nb-generated-slots="2")",
         Target("A", "Record_e_void_double_int"),
         {"Double_AddIdx_1"},
         ""},
        {R"(slot_transfered="Void_AddIdx" nb-generated-slots="-2")", intA, {}, ""},
        {R"(slot_transfered="SignalAllVoid")", voidA, {"SignalAllVoid"}, ""},
        {R"(slot_transfered="SignalAllString")", "", {"SignalAllString"}, ""},
        {R"(slot_transfered="And" nb-generated-slots="2")",
         intA,
         {"And_0", "AndNot_0", "And_1", "AndNot_1"},
         ""},
        {R"(slot_transfered="Or" nb-generated-slots="1")", intA, {"Or_0", "OrNot_0"}, ""},
        {R"(slot_transfered="ReindexVoid" arguments="1,_")", intA, {"ReindexVoid"}, ""},
        {R"(slot_transfered="ReindexInt1" arguments=",4")",
         Target("A", "Record_e_void_int_int"),
         {"ReindexInt1"},
         ""},
        {R"(slot_transfered="ReindexString" arguments="2")",
         Target("A", "Record_e_void_string_int"),
         {"ReindexString"},
         ""},
        {R"(slot_transfered="DropInt")", voidA, {"DropInt"}, ""},
        {R"(slot_transfered="DropString" nb-generated-slots="-1")", voidA, {"DropString"}, ""},
        {R"(slot_transfered="DropStringInt" arguments="9")", voidA, {"DropStringInt"}, ""},
        // Errors, in the order the checks run.
        {"", "", {}, "Attribute (slot_transfered) required not defined"},
        {R"(slot_transfered="SignalAllInt")", "<other/>", {}, "[SIGNAL DISPATCHER] Unknown node other"},
        {R"(slot_transfered="SignalAllInt")",
         R"(<target slot="x"/>)",
         {},
         "SignalDispatcher : a child with no title can't have any attributes"},
        {R"(slot_transfered="SignalAllInt")",
         Target("Nobody", "x"),
         {},
         "The SignalDispatcher target component Nobody has not been found."},
        {R"(slot_transfered="SignalAllInt")",
         R"(<target title="A"/>)",
         {},
         "Attribute (slot) required not defined"},
        {R"(slot_transfered="SignalAllInt")",
         Target("A", "Nothing"),
         {},
         "The SignalDispatcher D cannot connect to unknown slot Nothing for component A"},
        {R"(slot_transfered="TransfertVoidToChildren")",
         intA,
         {},
         "The SignalDispatcher D should connect to a slot void(void) for component A"},
        {R"(slot_transfered="String_AddIdx" nb-generated-slots="1")",
         intA,
         {},
         "The SignalDispatcher D should connect to a slot void(string,int) for component A"},
        {R"(slot_transfered="SignalAllInt" arguments="")",
         intA,
         {},
         "SignalDispatcher D: \"arguments\" are useless for slot SignalAllInt"},
        {R"(slot_transfered="Void_AddIdx" nb-generated-slots="1")",
         intA + intB,
         {},
         "The SignalDispatcher D cannot have more than one child for slot Void_AddIdx"},
        {R"(slot_transfered="And")",
         intA,
         {},
         "SignalDispatcher D: slot And requires a 'nb-generated-slots' attribute"},
        {R"(slot_transfered="Or" nb-generated-slots="-3")",
         intA,
         {},
         "SignalDispatcher D: slot Or requires a 'nb-generated-slots' attribute"},
        {R"(slot_transfered="Or" nb-generated-slots="2")",
         "",
         {},
         "The SignalDispatcher D must have at least one child for slot Or"},
        {R"(slot_transfered="ReindexVoid")",
         intA,
         {},
         "SignalDispatcher D: must have an \"arguments\" attribute for slot ReindexVoid"},
        {R"(slot_transfered="ReindexVoid" arguments="1, 2")",
         intA,
         {},
         "SignalDispatcher D: bad argument \" 2\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(slot_transfered="ReindexVoid" arguments="1,,2")",
         intA,
         {},
         "SignalDispatcher D: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(slot_transfered="ReindexVoid" arguments="1,")",
         intA,
         {},
         "SignalDispatcher D: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(slot_transfered="ReindexVoid" arguments="-1")",
         intA,
         {},
         "SignalDispatcher D: bad argument \"-1\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(slot_transfered="ReindexInt2" arguments="1")",
         intA + intB,
         {},
         "The SignalDispatcher D cannot have more than one child for slot ReindexInt2"},
        {R"(slot_transfered="DropInt")",
         "",
         {},
         "The SignalDispatcher D must have exactly one child for slot DropInt"},
        {R"(slot_transfered="DropString")",
         voidA + voidA,
         {},
         "The SignalDispatcher D must have exactly one child for slot DropString"},
        {R"(slot_transfered="DropInt" nb-generated-slots="2")",
         voidA,
         {},
         "SignalDispatcher D: slot DropInt doesn't use 'nb-generated-slots' attribute."},
        {R"(slot_transfered="DropStringInt" nb-generated-slots="1")",
         voidA,
         {},
         "SignalDispatcher D: slot DropStringInt doesn't use 'nb-generated-slots' attribute."},
        {R"(slot_transfered="signalallint")",
         intA,
         {},
         "The SignalDispatcher D cannot handle slot signalallint"},
    };
    for (const SCase& c : cases)
    {
        const bool built = Make(c.mAttributes, c.mTargets);
        EXPECT_EQ(built, c.mError.empty()) << c.mAttributes << " " << mSnippet->Error();
        if (!built)
        {
            EXPECT_EQ(mSnippet->ErrorMessage(), c.mError) << c.mAttributes;
            const std::string location = mSnippet->ErrorLocation();
            EXPECT_TRUE(location == "actions/SignalDispatcher" || location == "operator()" ||
                        location == "UIBuilder.cpp")
                << location;
            continue;
        }
        for (const std::string& slot : c.mSlots)
        {
            EXPECT_TRUE(D().HasSlot(slot)) << c.mAttributes << " " << slot;
        }
        EXPECT_FALSE(D().HasSlot("Void_AddIdx_3")) << c.mAttributes;
    }
}

TEST_F(Dispatcher, TransfertPicksATargetByIndexAndPlaceholdersKeepPositions)
{
    ASSERT_TRUE(Make(R"(slot_transfered="TransfertIntToChildren")",
                     Target("A", "Record_e_void_int") + kPlaceholder + Target("B", "Record_e_void_int")))
        << mSnippet->Error();
    Call<void(int, int)>("TransfertIntToChildren", 5, 2);
    Call<void(int, int)>("TransfertIntToChildren", 6, 1);
    Call<void(int, int)>("TransfertIntToChildren", 7, 0);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"A.Record_e_void_int(7)", "B.Record_e_void_int(5)"}));
    for (int index : {3, -1})
    {
        Call<void(int, int)>("TransfertIntToChildren", 1, index);
        EXPECT_TRUE(
            Log().Contains("The SignalDispatcher D doesnt have children index " + std::to_string(index)));
    }
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Dispatcher, ForwardsEveryMode)
{
    struct SCase
    {
        std::string mAttributes;
        std::string mTargets;
        std::function<void(Dispatcher&)> mCalls;
        std::vector<std::string> mHeard;
    };
    const SCase cases[] = {
        {R"(slot_transfered="Void_AddIdx" nb-generated-slots="3")",
         Target("A", "Record_e_void_int"),
         [](Dispatcher& d) { d.Call<void()>("Void_AddIdx_2"); },
         {"A.Record_e_void_int(2)"}},
        {R"(slot_transfered="String_AddIdx" nb-generated-slots="2")",
         Target("A", "Record_e_void_string_int"),
         [](Dispatcher& d) { d.Call<void(const std::string&)>("String_AddIdx_1", std::string("t")); },
         {"A.Record_e_void_string_int(t,1)"}},
        {R"(slot_transfered="Double_AddIdx" nb-generated-slots="1")",
         Target("B", "Record_e_void_double_int"),
         [](Dispatcher& d) { d.Call<void(double)>("Double_AddIdx_0", 0.5); },
         {"B.Record_e_void_double_int(0.5,0)"}},
        // Without a target the generated slots do nothing.
        {R"(slot_transfered="Void_AddIdx" nb-generated-slots="1")",
         "",
         [](Dispatcher& d) { d.Call<void()>("Void_AddIdx_0"); },
         {}},
        {R"(slot_transfered="SignalAllString")",
         Target("A", "Record_e_void_string") + Target("B", "Record_e_void_string"),
         [](Dispatcher& d) { d.Call<void(const std::string&)>("SignalAllString", std::string("x")); },
         {"A.Record_e_void_string(x)", "B.Record_e_void_string(x)"}},
        {R"(slot_transfered="SignalAllVoid")",
         Target("B", "Record_e_void_void") + kPlaceholder,
         [](Dispatcher& d) { d.Call<void()>("SignalAllVoid"); },
         {"B.Record_e_void_void()"}},
        // And: the first call always sends; only changes are sent after it.
        {R"(slot_transfered="And" nb-generated-slots="2")",
         Target("A", "Record_e_void_int"),
         [](Dispatcher& d)
         {
             d.Call<void(int)>("And_0", 1);
             d.Call<void(int)>("And_1", 1);
             d.Call<void(int)>("And_1", 1);
             d.Call<void(int)>("AndNot_0", 1);
         },
         {"A.Record_e_void_int(0)", "A.Record_e_void_int(1)", "A.Record_e_void_int(0)"}},
        {R"(slot_transfered="Or" nb-generated-slots="1")",
         Target("A", "Record_e_void_int") + Target("B", "Record_e_void_int"),
         [](Dispatcher& d)
         {
             d.Call<void(int)>("Or_0", -3);
             d.Call<void(int)>("Or_0", 0);
             d.Call<void(int)>("OrNot_0", 0);
         },
         {"A.Record_e_void_int(0)", "A.Record_e_void_int(1)", "B.Record_e_void_int(0)",
          "B.Record_e_void_int(1)"}},
        {R"(slot_transfered="ReindexInt2" arguments="3,_,7")",
         Target("A", "Record_e_void_int_int"),
         [](Dispatcher& d)
         {
             d.Call<void(int, int)>("ReindexInt2", 9, 2);
             d.Call<void(int, int)>("ReindexInt2", 9, 1);
             d.Call<void(int, int)>("ReindexInt2", 9, 0);
         },
         {"A.Record_e_void_int_int(9,7)", "A.Record_e_void_int_int(9,3)"}},
        {R"(slot_transfered="ReindexInt1" arguments="5")",
         Target("A", "Record_e_void_int_int"),
         [](Dispatcher& d) { d.Call<void(int, int)>("ReindexInt1", 0, 8); },
         {"A.Record_e_void_int_int(5,8)"}},
        {R"(slot_transfered="ReindexVoid" arguments="12")",
         Target("B", "Record_e_void_int"),
         [](Dispatcher& d) { d.Call<void(int)>("ReindexVoid", 0); },
         {"B.Record_e_void_int(12)"}},
        {R"(slot_transfered="ReindexString" arguments=",4,1")",
         Target("A", "Record_e_void_string_int"),
         [](Dispatcher& d) { d.Call<void(const std::string&, int)>("ReindexString", std::string("s"), 0); },
         {"A.Record_e_void_string_int(s,4)"}},
        {R"(slot_transfered="DropInt")",
         Target("A", "Record_e_void_void"),
         [](Dispatcher& d) { d.Call<void(int)>("DropInt", 3); },
         {"A.Record_e_void_void()"}},
        {R"(slot_transfered="DropString")",
         Target("B", "Record_e_void_void"),
         [](Dispatcher& d) { d.Call<void(const std::string&)>("DropString", std::string("q")); },
         {"B.Record_e_void_void()"}},
    };
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(Make(c.mAttributes, c.mTargets)) << c.mAttributes << " " << mSnippet->Error();
        c.mCalls(*this);
        EXPECT_EQ(Heard(), c.mHeard) << c.mAttributes;
    }
}

TEST_F(Dispatcher, ReindexLogsIndicesOutOfRange)
{
    ASSERT_TRUE(
        Make(R"(slot_transfered="ReindexInt2" arguments="3,_,7")", Target("A", "Record_e_void_int_int")));
    Call<void(int, int)>("ReindexInt2", 9, 3);
    EXPECT_TRUE(Log().Contains("Index 3 out of range for SignalDispatcher D in Reindex mode."));
    ASSERT_TRUE(Make(R"(slot_transfered="ReindexInt1" arguments="1")", Target("A", "Record_e_void_int_int")));
    Call<void(int, int)>("ReindexInt1", -1, 0);
    EXPECT_TRUE(Log().Contains("Index -1 out of range for SignalDispatcher D in Reindex_IdxFirst mode."));
    // Without a target every valid entry but "_" logs the same.
    Log().Clear();
    ASSERT_TRUE(Make(R"(slot_transfered="ReindexVoid" arguments="_,2")", ""));
    Call<void(int)>("ReindexVoid", 0);
    EXPECT_FALSE(Log().Contains("out of range"));
    Call<void(int)>("ReindexVoid", 1);
    EXPECT_TRUE(Log().Contains("Index 1 out of range for SignalDispatcher D in Reindex mode."));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Dispatcher, ConnectsToASlotThatDoesNotExistFailAndSignalsReachItsSlots)
{
    // A generated slot that was not generated cannot be connected.
    FakeParamModel model;
    ActionsSnippet snippet(model);
    snippet.Add<ProbeComponent>("A");
    auto& b = snippet.Add<ProbeComponent>("B");
    EXPECT_FALSE(snippet.Build(R"(<actions><signal_dispatcher title="D" slot_transfered="Void_AddIdx">
        <target title="B" slot="Record_e_void_int"/></signal_dispatcher>
        <connect title="W" src="A" signal="Probe_e_void_void" dest="D" slot="Void_AddIdx_0"/></actions>)"));
    EXPECT_EQ(snippet.ErrorMessage(),
              "Cannot connect signal Probe_e_void_void from component  (A) to slot Void_AddIdx_0 "
              "for component (D)");

    ActionsSnippet wired(model);
    auto& source = wired.Add<ProbeComponent>("A");
    auto& target = wired.Add<ProbeComponent>("B");
    ASSERT_TRUE(wired.Build(
        R"(<actions><signal_dispatcher title="D" slot_transfered="Void_AddIdx" nb-generated-slots="2">
        <target title="B" slot="Record_e_void_int"/></signal_dispatcher>
        <connect title="W" src="A" signal="Probe_e_void_void" dest="D" slot="Void_AddIdx_1"/></actions>)"))
        << wired.Error();
    source.EmitVoid();
    EXPECT_EQ(target.Calls(), std::vector<std::string>{"Record_e_void_int(1)"});
    EXPECT_TRUE(b.Calls().empty());
}
