// What every action shares: naming and lookup through the builder, nested
// sections, the hook after the build and duplicate registrations.
#include "actions/ParameterActionCreators.h"
#include "actions/SignalDispatcher.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Builds small XML action sections against a fake parameter model and checks error texts, name
// resolution, hook order and slot routing. The fixture swaps the creator of one registered keyword
// for a recording action, and probe components and that action append to one hook log, so entries
// of both kinds keep their relative order. The log is a function-local static that outlives each
// test, which is why SetUp empties it before a test builds anything.
std::vector<std::string>& HookLog()
{
    static std::vector<std::string> log;
    return log;
}

class HookedProbe : public ProbeComponent
{
public:
    using ProbeComponent::ProbeComponent;
    void InitAfterAllGUILoaded(SmartComponent* root) override
    {
        ProbeComponent::InitAfterAllGUILoaded(root);
        HookLog().push_back("component " + getName().toStdString());
    }
};

class HookedAction : public ISmartComponentListener, public Slots
{
public:
    explicit HookedAction(const std::string& name) : ISmartComponentListener(name) {}
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    // Logs the listener's own name, so the entry shows the title after constants were resolved.
    void InitAfterAllGUILoaded() override { HookLog().push_back("action " + GetListenerName()); }
};

// A product keyword whose creator the test replaces with a counted stand-in
// (and gives back afterwards).
constexpr const char* kHookKeyword = "abcomparison";

class ActionFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HookLog().clear();
        Log().Clear();
        // The product's creators first, so that the stand-in replaces its own.
        StartUIFactories();
        FactoryRegistry::Get().RegisterAction(kHookKeyword, [](const SCreationContext& c)
                                              { return new HookedAction(c.mName); });
    }
    void TearDown() override
    {
        FactoryRegistry::Get().UnregisterAction(kHookKeyword);
        RegisterParameterActionCreators();
    }

    // A new fixture object is made per test, so the model starts fresh, and it outlives the
    // snippets, which are locals of the test bodies.
    FakeParamModel mModel;
};

} // namespace

TEST_F(ActionFrame, NamesMustBeNewAndPresent)
{
    struct SCase
    {
        const char* mActions;
        const char* mMessage;
    };
    const SCase cases[] = {
        {R"(<abcomparison title="Probe"/>)", "Name already used for component Probe."},
        {R"(<abcomparison title="X"/><abcomparison title="X"/>)", "ComponentListener X already found."},
        {R"(<abcomparison/>)", "Attribute (title) required not defined"},
        {R"(<nosuchaction title="Y"/>)", "Actions - Node not existing nosuchaction title = Y"},
        // An action finds only the actions declared before it.
        {R"(<signal_dispatcher title="D" slot_transfered="SignalAllInt"><target title="Later" slot="x"/></signal_dispatcher>
            <abcomparison title="Later"/>)",
         "The SignalDispatcher target component Later has not been found."},
    };
    for (const SCase& c : cases)
    {
        // A new snippet per case, as each pass adds a component called Probe again and would
        // otherwise clash with the previous one.
        ActionsSnippet snippet(mModel);
        snippet.Add<ProbeComponent>("Probe");
        EXPECT_FALSE(snippet.Build(std::string("<actions>") + c.mActions + "</actions>")) << c.mActions;
        EXPECT_EQ(snippet.ErrorMessage(), c.mMessage) << c.mActions;
    }
}

TEST_F(ActionFrame, NestedSectionsTitlesWithConstantsAndTheHookAfterTheBuild)
{
    ActionsSnippet snippet(mModel);
    // B is added before A, and Zed is declared before Alpha, so a log in name order cannot come
    // from declaration order.
    snippet.Add<HookedProbe>("B");
    snippet.Add<HookedProbe>("A");
    snippet.String("NAME", "Resolved");
    ASSERT_TRUE(snippet.Build(R"(<actions><abcomparison title="Zed"/>
        <actions><abcomparison title="NAME"/><connect title="Wire" src="A" signal="Probe_e_void_int" dest="B" slot="Record_e_void_int"/>
        </actions><abcomparison title="Alpha"/></actions>)"))
        << snippet.Error();
    EXPECT_NE(snippet.Action<HookedAction>("Resolved"), nullptr);
    // Components first, then actions, each in name order, once.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"component A", "component B", "action Alpha",
                                                   "action Resolved", "action Zed"}));
    // The connection element takes a name without an action.
    EXPECT_TRUE(Log().Contains("[XML] Add actions connect"));
    // The wire was declared in the inner section, so the 4 arriving at B shows that nested
    // connections are made too.
    dynamic_cast<ProbeComponent*>(snippet.Component("A"))->EmitInt(4);
    EXPECT_EQ(dynamic_cast<ProbeComponent*>(snippet.Component("B"))->Calls(),
              std::vector<std::string>{"Record_e_void_int(4)"});
}

TEST_F(ActionFrame, ASlotRegisteredTwiceKeepsTheFirstAndWarnsOnce)
{
    ActionsSnippet snippet(mModel);
    auto& first = snippet.Add<ProbeComponent>("First");
    auto& second = snippet.Add<ProbeComponent>("Second");
    ASSERT_TRUE(snippet.Build(R"(<actions><signal_dispatcher title="Drop" slot_transfered="DropStringInt">
        <target title="First" slot="Record_e_void_void"/><target title="Second" slot="Record_e_void_void"/>
        </signal_dispatcher></actions>)"))
        << snippet.Error();
    // Each target registers the transferred slot name, so two targets give one repeat and one
    // warning.
    EXPECT_EQ(Log().Count("[RegisterSlot] slot is registered for the second time : DropStringInt"), 1);
    SFunctionInfo info;
    ASSERT_TRUE(snippet.Action<SignalDispatcher>("Drop")->GetSlot("DropStringInt", info));
    // The cast must name the exact stored function type, otherwise any_cast throws. Both arguments
    // are dropped on the way to the slot without parameters.
    boost::any_cast<std::function<void(const std::string&, int)>>(info.mFunction)("x", 1);
    EXPECT_EQ(first.Calls(), std::vector<std::string>{"Record_e_void_void()"});
    EXPECT_TRUE(second.Calls().empty());
}
