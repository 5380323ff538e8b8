/*
 * Builds descriptions whose nodes are made by registered creators, then checks the wiring by
 * sending signals through it and reading the calls that the probes recorded. Creators come from
 * the FactoryRegistry, so a test that needs its own class or a missing creator changes the
 * registry before it builds. Components are built first and actions then connect them by title,
 * which is why the failure tables join a fixed list of components with one faulty action each. The
 * product test loads a full description instead and drives its resolutions, skin and fades by
 * hand.
 */
#include "BuilderFixture.h"

#include "DeclarativeUI/Animation.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/images/VantrelImageManager.h"

using namespace BuilderTest;

namespace
{

// Gives null for a null component and for one of another class. Callers use the result unchecked,
// so they pass only titles that the fixture builds as probes.
ProbeComponent* Probe(SmartComponent* component)
{
    return dynamic_cast<ProbeComponent*>(component);
}

// A probe whose post-build hook is counted.
class HookedProbe : public ProbeComponent
{
public:
    using ProbeComponent::ProbeComponent;
    // Counts the call and does not pass it on to the base class.
    void UpdateAfterChildrenLoading() override { ++mHooks; }
    int mHooks = 0;
};

} // namespace

// Which class a node becomes, and whether its children are built, depends on the keyword and on
// the slot. The first build uses the plain builder; the loop then repeats some keywords in an
// instrument slot under two slot names.
TEST_F(BuilderFixture, ComponentFactoryRules)
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("knob", [](const SCreationContext& c) { return new HookedProbe(c.mName); });
    // Holds one entry for each param-eq created, in order, so the size shows how many were made
    // and back() is the latest.
    std::vector<bool> deprecated;
    registry.RegisterComponent("param-eq",
                               [&](const SCreationContext& c)
                               {
                                   deprecated.push_back(c.mDeprecatedVariant);
                                   return new SmartComponent(c.mName);
                               });
    ASSERT_TRUE(Build(R"(<components><knob title="K"><label title="KnobChild"/></knob>
        <smartcomponent title="Box"><components><label title="Inner"/></components><params><label title="InParams"/></params>
            <graphics/><submenu/></smartcomponent><smartcomponentover title="Over"/><smartcomponentmousegroup title="Group"/>
        <param-eq title="Eq"/></components>)"))
        << mBuilder->GetLastError();
    // The label inside a knob is not built, whereas the one inside the smartcomponent's components
    // section becomes a child of Box. The label in params is left out too, and graphics and
    // submenu do not fail the build.
    EXPECT_EQ(Get("KnobChild"), nullptr);
    // The hook must run once for the whole build, even though the knob's child node was not built.
    EXPECT_EQ(dynamic_cast<HookedProbe*>(Get("K"))->mHooks, 1);
    EXPECT_EQ(Get("Inner")->getParentComponent(), Get("Box"));
    EXPECT_EQ(Get("InParams"), nullptr);
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(Get("Over")), nullptr);
    EXPECT_NE(dynamic_cast<SmartComponentMouseGroup*>(Get("Group")), nullptr);
    EXPECT_EQ(deprecated, std::vector<bool>{false});

    // An instrument slot: placeholders, and older classes for "Quillane".
    // The save popup lists the browser's banks: it is built with one.
    mPresets.UseIdleCatalogue();
    for (const std::string slotName : {"Quillane", "Other"})
    {
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        // The last argument makes this an instrument slot. It is a separate builder on the new
        // root, so lookups go through slot and not through the fixture's Get().
        TestUIBuilder slot(mModel, mPresets, mMidi, mRoot.get(), 1);
        const std::string path = mFiles.WriteDescription(
            "slot.xml",
            WithBounds(
                R"(<components><toolbar_midiconfig title="Midi"><label title="M1"/></toolbar_midiconfig>
                <param-eq title="Eq"/><preset-save-popup title="Save"><label title="S1"/></preset-save-popup></components>)"));
        const bool quillane = slotName == "Quillane";
        // Only the slot named Quillane builds to the end; for Other the save popup stops the
        // build.
        EXPECT_EQ(slot.BuildUI(path, slotName, false), quillane) << slot.GetLastError();
        // The param-eq node comes before the popup, so it has been created in this pass even when
        // the build fails afterwards.
        EXPECT_EQ(deprecated.back(), quillane);
        // The MIDI toolbar exists under either name, but only as a placeholder: its child label is
        // not built.
        EXPECT_NE(slot.GetComponent("Midi"), nullptr);
        EXPECT_EQ(slot.GetComponent("M1"), nullptr);
        if (quillane)
        {
            EXPECT_EQ(slot.GetComponent("S1"), nullptr);
        }
        else
        {
            // Elsewhere the real popup is built, and refuses a popup without its fields.
            EXPECT_NE(slot.GetLastError().find("Missing mandatory button in PresetSavePopup"),
                      std::string::npos)
                << slot.GetLastError();
        }
    }
    // The creator holds a reference to the local vector above, so it has to leave the registry
    // before the test returns.
    registry.UnregisterComponent("param-eq");
}

// Covers how connect and multi_connect find their ends: by the wildcard, by title, by part of a
// title, and among actions as well as components. The table at the end gives the message for each
// way an action can be refused.
TEST_F(BuilderFixture, ActionsAndConnections)
{
    // Used by the later builds. The first build has its own list without Plain, because a label
    // lacks the slot that the wildcard connection needs on every component.
    const std::string components =
        R"(<components><knob title="KnobA"/><knob title="KnobB"/><knob title="Other"/>
        <label title="Plain"/></components>)";
    // Every component has the slot of the "*" connection, the root too.
    mRoot = std::make_unique<ProbeComponent>("View Component");
    mRoot->setSize(800, 600);
    ASSERT_TRUE(Build(
        R"(<components><knob title="KnobA"/><knob title="KnobB"/><knob title="Other"/></components><actions>
            <connect title="c1" src="KnobA" signal="Probe_e_void_int" dest="*" slot="Record_e_void_int"/>
            <actions><layout title="Lay"/></actions>
            <connect title="c2" src="Lay" signal="Tell" dest="KnobB" slot="Record_e_void_int"/>
            <multi_connect title="m" signal="Probe_e_void_string" slot="Record_e_void_string" self_connection="0">
                <src name="KnobA"/><src name="KnobB"/><dest name="KnobA"/><dest name="KnobB"/></multi_connect>
        </actions>)"))
        << mBuilder->GetLastError();
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), "(no parse error) ");
    auto* a = Probe(Get("KnobA"));
    auto* b = Probe(Get("KnobB"));
    // The wildcard takes in the sending component itself: KnobA receives its own signal, and so do
    // Other and the root.
    a->EmitInt(1);
    EXPECT_EQ(a->Calls(), std::vector<std::string>{"Record_e_void_int(1)"});
    EXPECT_EQ(Probe(Get("Other"))->Calls(), std::vector<std::string>{"Record_e_void_int(1)"});
    EXPECT_EQ(Probe(mRoot.get())->Calls(), std::vector<std::string>{"Record_e_void_int(1)"});
    auto* lay = dynamic_cast<ProbeAction*>(mBuilder->GetAction("Lay"));
    ASSERT_NE(lay, nullptr);
    // The action has no such slot: passed over.
    EXPECT_TRUE(lay->mHeard.empty());
    // The layout sits in an actions element nested in another one, and it must still be
    // initialised once, not once for each level.
    EXPECT_EQ(lay->mInitialised, 1);
    lay->mTell(7);
    // The first call came from KnobA through the wildcard connection, the second from the action
    // Lay through c2. An action can therefore be a source just like a component.
    EXPECT_EQ(b->Calls(), (std::vector<std::string>{"Record_e_void_int(1)", "Record_e_void_int(7)"}));
    // Earlier calls are removed so that the lists below hold only what multi_connect delivers.
    a->ClearCalls();
    b->ClearCalls();
    a->EmitString("x");
    b->EmitString("y");
    // Two sources and two destinations make four pairs. With self_connection="0" the two pairs of
    // a knob with itself are left out, so y reaches only KnobA and x only KnobB.
    EXPECT_EQ(a->Calls(), std::vector<std::string>{"Record_e_void_string(y)"});
    EXPECT_EQ(b->Calls(), std::vector<std::string>{"Record_e_void_string(x)"});

    // Partial names: every component holding "Knob"; the action without the
    // slot is passed over, a component without it ends the build.
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    ASSERT_TRUE(Build(components + R"(<actions><layout title="KnobLayout"/>
        <connect title="c" src="Other" signal="Probe_e_void_int" dest="Knob" slot="Record_e_void_int" subname="1"/></actions>)"))
        << mBuilder->GetLastError();
    Probe(Get("Other"))->EmitInt(3);
    EXPECT_EQ(Probe(Get("KnobA"))->Calls(), std::vector<std::string>{"Record_e_void_int(3)"});
    // Other is the source, but its title does not contain Knob, so it gets nothing back.
    EXPECT_EQ(Probe(Get("Other"))->Calls(), std::vector<std::string>{});

    // The element is left open on purpose: each row adds a destination and closes it.
    const std::string connect =
        R"(<connect title="c" src="KnobA" signal="Probe_e_void_int" slot="Record_e_void_int" )";
    // A keyword of the table whose creator is taken away for the case.
    const std::string uncreated = "component-flasher";
    // Takes an action's creator out of the registry for its own lifetime and puts it back in the
    // destructor, which also runs when an assertion leaves the test early.
    struct SWithoutCreator
    {
        explicit SWithoutCreator(const std::string& keyword) : mKeyword(keyword)
        {
            if (const ActionCreator* creator = FactoryRegistry::Get().FindActionCreator(keyword))
            {
                // The creator is copied before it is unregistered, because the pointer refers to
                // the registry's own entry.
                mSaved = *creator;
                FactoryRegistry::Get().UnregisterAction(keyword);
            }
        }
        ~SWithoutCreator()
        {
            // A keyword that had no creator leaves mSaved empty, and then nothing is registered on
            // the way out.
            if (mSaved)
            {
                FactoryRegistry::Get().RegisterAction(mKeyword, mSaved);
            }
        }
        std::string mKeyword;
        ActionCreator mSaved;
    };
    // The guard can only take away a creator that is already registered, so the factories are
    // started before it is made.
    StartUIFactories();
    // The object needs a name so that it lives to the end of the test; a temporary would put the
    // creator back at once.
    const SWithoutCreator withoutCreator(uncreated);
    // Most rows break one rule. The first two show that a title can be used only once: a second
    // connection c is refused although its destination differs, and an action may not take the
    // title of a component. A src child without a name gets the same message as an unknown child.
    // In the partial-name row, "a" occurs in Plain, which lacks the slot, and this ends the build,
    // whereas an action without the slot was passed over above.
    const struct
    {
        const char* label;
        std::string actions;
        std::string error;
    } rows[] = {
        {"same title twice", connect + R"(dest="KnobB"/>)" + connect + R"(dest="Other"/>)",
         "ComponentListener c already found."},
        {"title of a component", R"(<layout title="Plain"/>)", "Name already used for component Plain."},
        {"no title", R"(<layout/>)", "Attribute (title) required not defined"},
        {"unknown action", R"(<sparkle title="s"/>)", "Actions - Node not existing sparkle title = s"},
        {"row without a creator", "<" + uncreated + R"( title="p"/>)",
         "Actions - Node not existing " + uncreated + " title = p"},
        {"converter without a type", R"(<discrete_signal_converter title="d"/>)",
         "Attribute (type) required not defined"},
        {"driven component missing", R"(<animation title="an"/>)",
         "Attribute (component) required not defined"},
        {"driven component unknown", R"(<knob-mover title="km" component="Ghost"/>)",
         "Widget (Ghost) not found on node knob-mover"},
        {"source unknown", R"(<connect title="c" src="Ghost" signal="s" slot="t" dest="KnobB"/>)",
         "Connector src (Ghost) not found on component or listener"},
        {"destination unknown", connect + R"(dest="Ghost"/>)",
         "Component dest (Ghost) not found on component or listener"},
        {"no slot", R"(<connect title="c" src="KnobA" signal="s" dest="KnobB"/>)",
         "Attribute (slot) required not defined"},
        {"signature mismatch",
         R"(<connect title="c" src="KnobA" signal="Probe_e_void_int" slot="Record_e_void_string" dest="KnobB"/>)",
         "Cannot connect signal Probe_e_void_int from component  (KnobA) to slot Record_e_void_string for "
         "component (KnobB)"},
        {"partial name meets a component without the slot",
         R"(<connect title="c" src="KnobA" signal="Probe_e_void_int" slot="Record_e_void_int" dest="a" subname="1"/>)",
         "Cannot connect signal Probe_e_void_int from component  (KnobA) to slot Record_e_void_int for "
         "component (Plain)"},
        {"multi without destinations",
         R"(<multi_connect title="m" signal="s" slot="t"><src name="KnobA"/></multi_connect>)",
         "[multi_connect] Missing sources or destinations"},
        {"multi with an unknown child",
         R"(<multi_connect title="m" signal="s" slot="t"><src/></multi_connect>)",
         "[multi_connect] Unknown node src, or missing name attribute"},
        {"multi source unknown",
         R"(<multi_connect title="m" signal="s" slot="t"><src name="Ghost"/><dest name="KnobA"/></multi_connect>)",
         "[multi_connect] Connector src (Ghost) not found on component or listener"},
        {"multi destination unknown",
         R"(<multi_connect title="m" signal="s" slot="t"><src name="KnobA"/><dest name="Ghost"/></multi_connect>)",
         "[multi_connect] Component dest (Ghost) not found on component or listener"},
        {"multi mismatch",
         R"(<multi_connect title="m" signal="Probe_e_void_int" slot="Record_e_void_double"><src name="KnobA"/><dest name="KnobB"/></multi_connect>)",
         "[multi_connect] Cannot connect signal Probe_e_void_int from component  (KnobA) to slot "
         "Record_e_void_double for component (KnobB)"},
    };
    for (const auto& row : rows)
    {
        // A new root for each row keeps the titles and connections of the previous row out of this
        // build.
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        EXPECT_FALSE(Build(components + "<actions>" + row.actions + "</actions>")) << row.label;
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), row.error) << row.label;
    }
}

// A tabbed group ties each button to a page and shows one page at a time. The first table checks
// which tab is open after the build, the second which groups are refused.
TEST_F(BuilderFixture, TabbedGroupWiring)
{
    const std::string components = R"(<components><button title="B0"/><button title="B1"/><button title="B2"/>
        <label title="P0"/><label title="P1"/><label title="P2"/><label title="Off"/></components>)";
    const std::string tabs = R"(<controller control="B0" component="P0"/>
        <controller control="B1" component="P1"/><controller control="B2" component="P2"/>)";
    // Returns the index of the visible page, -1 if none is visible and -2 if several are. With
    // pages 0 and 2 open, page becomes 0, stays 0 for the hidden page 1 and ends at -2. It also
    // checks that each button is pressed exactly when its page is visible.
    auto shown = [&]
    {
        int page = -1;
        for (int i = 0; i < 3; ++i)
        {
            const bool open = Get("P" + std::to_string(i))->isVisible();
            EXPECT_EQ(dynamic_cast<Button*>(Get("B" + std::to_string(i)))->GetToggleState(), open) << i;
            page = open ? (page == -1 ? i : -2) : page;
        }
        return page;
    };
    const struct
    {
        const char* label;
        std::string defaultElement;
        // Tabs count from 0, so idx="2" opens the third. An idx that is no number falls back to
        // tab 0.
        int selected;
    } rows[] = {
        {"third tab", R"(<default idx="2"/>)", 2},
        {"by component", R"(<default component="P1"/>)", 1},
        {"no default: the first connection", "", 0},
        {"not a number", R"(<default idx="x"/>)", 0},
    };
    for (const auto& row : rows)
    {
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        ASSERT_TRUE(Build(components + R"(<actions><tabbed_group title="G">)" + tabs + row.defaultElement +
                          "</tabbed_group></actions>"))
            << mBuilder->GetLastError();
        auto* group = dynamic_cast<TabbedGroup*>(mBuilder->GetAction("G"));
        ASSERT_NE(group, nullptr) << row.label;
        EXPECT_EQ(group->GetConnectionCount(), 3u) << row.label;
        EXPECT_EQ(shown(), row.selected) << row.label;
    }
    // A default element with neither idx nor component is refused as index -1, unlike the
    // unreadable idx above, which opens tab 0. In the last row component_off gives a single button
    // two pages, one for each of its states, so the group can take no second connection.
    const struct
    {
        const char* label;
        std::string actions;
        const char* error;
    } failures[] = {
        {"default without idx", R"(<tabbed_group title="G">)" + tabs + R"(<default/></tabbed_group>)",
         "Idx -1 not valid for tabbed button group G"},
        {"not a button",
         R"(<tabbed_group title="G"><controller control="P0" component="P1"/></tabbed_group>)",
         "Controller (P0) on group G should be a toggle button"},
        {"unknown", R"(<tabbed_group title="G"><controller control="Ghost"/></tabbed_group>)",
         "Widget (Ghost) not found on node G"},
        {"after a single toggle",
         R"(<tabbed_group title="G"><controller control="B0" component="P0" component_off="Off"/>
            <controller control="B1" component="P1"/></tabbed_group>)",
         "Cannot add another connection when using a tabbed group controlled by one toggle for component G"},
    };
    for (const auto& row : failures)
    {
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        EXPECT_FALSE(Build(components + "<actions>" + row.actions + "</actions>")) << row.label;
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), row.error) << row.label;
    }

    // The "Quillane" slot builds a sliding group as a plain one.
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    // This builder has its own shared data, so the group is looked up through slot and not through
    // mBuilder.
    TestUIBuilder slot(mModel, mPresets, mMidi, mRoot.get(), 1);
    const std::string path = mFiles.WriteDescription(
        "slot.xml", WithBounds(components + R"(<actions><sliding_tabbed_group title="G">)" + tabs +
                               R"(<default idx="1"/></sliding_tabbed_group></actions>)"));
    ASSERT_TRUE(slot.BuildUI(path, "Quillane", false)) << slot.GetLastError();
    auto* group = dynamic_cast<TabbedGroup*>(slot.GetAction("G"));
    ASSERT_NE(group, nullptr);
    // The node asked for the sliding kind, so the class has to be checked as well as the tab that
    // is open.
    EXPECT_EQ(dynamic_cast<TabbedGroupControlled*>(group), nullptr);
    // The default idx="1" still holds for the plain group: page 1 is shown and page 0 hidden.
    EXPECT_TRUE(group->GetPage(1)->isVisible());
    EXPECT_FALSE(group->GetPage(0)->isVisible());
}

// Builds the full product description with loaded content, then checks the layout, two
// resolutions, a change of skin and the fading details panel. The parts run in order on one
// builder, so each starts from the state that the one before it left.
TEST_F(BuilderFixture, ProductDescription)
{
    UseUiResources();
    mPresets.UseIdleCatalogue();
    ProductRootRequests requests(*mRoot);
    ASSERT_TRUE(mModel.LoadContent(CORVANA_CONTENT_FILE));
    // Rules out a build that passes on a nearly empty model.
    ASSERT_GT(mModel.Size(), 100u);
    // The root starts without a size, so the width of 1000 checked below has to come from the
    // build.
    mRoot->setSize(0, 0);
    TestUIBuilder& builder = MakeBuilder();
    builder.SetStrict(true);
    Log().Clear();
    const std::string path = UiResourcesFolder() + "/Corvana_gui.xml";
    ASSERT_TRUE(builder.BuildUI(path, "", true)) << builder.GetLastError();
    const std::string log = Log().Text();
    // The expected number is read from the builder, so a component added to the description does
    // not break this check; the lower bound below keeps it from passing on an almost empty build.
    const std::string ok =
        "[XML] Parse file OK. (" + std::to_string(builder.GetShared().mComponents.size()) + " Components)";
    EXPECT_NE(log.find(ok), std::string::npos);
    EXPECT_GT(builder.GetShared().mComponents.size(), 10u);
    const struct
    {
        const char* name;
        // JUCE bounds are relative to the parent. The four bands of the window follow one another
        // without a gap: 80 for the header, 500 for the body, 80 for the keys and 40 for the
        // footer make a height of 700.
        juce::Rectangle<int> bounds;
    } expected[] = {
        {"Header", {0, 0, 1000, 80}},
        {"Body", {0, 80, 1000, 500}},
        {"Section_Engine", {25, 20, 300, 460}},
        {"Section_Output", {675, 20, 300, 460}},
        {"Build_Info_Panel", {280, 282, 440, 96}},
        {"Keys_Strip", {0, 580, 1000, 80}},
        {"Keyboard", {14, 4, 971, 72}},
        {"Footer", {0, 660, 1000, 40}},
        {"Footer_Info_Slot", {940, 0, 24, 40}},
        {"Footer_Info", {0, 8, 24, 24}},
        {"Footer_Version", {36, 0, 190, 40}},
        {"Header_Brand", {32, 22, 180, 36}},
        {"Header_Title", {48, 0, 132, 36}},
    };
    for (const auto& row : expected)
    {
        SmartComponent* component = builder.GetComponent(row.name);
        // A missing name ends the test here, since the next line uses the pointer.
        ASSERT_NE(component, nullptr) << row.name;
        EXPECT_EQ(component->getBounds(), row.bounds) << row.name;
    }
    EXPECT_EQ(mRoot->getWidth(), 1000);
    SavePng(Render(*mRoot), "uibuilder-product.png");

    builder.SetResolution("75%");
    // At three quarters, 1000 by 700 becomes 750 by 525, the header's height of 80 becomes 60 and
    // the footer's top moves from 660 to 495.
    EXPECT_EQ(builder.GetShared().mScale, 0.75f);
    EXPECT_EQ(mRoot->getWidth(), 750);
    EXPECT_EQ(mRoot->getHeight(), 525);
    EXPECT_EQ(builder.GetComponent("Header")->getWidth(), 750);
    EXPECT_EQ(builder.GetComponent("Header")->getHeight(), 60);
    EXPECT_EQ(builder.GetComponent("Footer")->getY(), 495);
    builder.SetResolution("100%");
    // Going back must give the exact first bounds, so no rounding from the smaller size may
    // remain.
    EXPECT_EQ(builder.GetComponent("Footer")->getBounds(), juce::Rectangle<int>(0, 660, 1000, 40));

    // The skin slot reloads the header's image.
    SmartComponent* header = builder.GetComponent("Header");
    ASSERT_NE(header->GetBackgroundImage(), nullptr);
    // The colour is copied out before the skin changes, because the image may be replaced. The
    // point is the middle of the header's 1000 by 80 area.
    const juce::Colour dark = header->GetBackgroundImage()->getPixelAt(500, 40);
    SFunctionInfo info;
    ASSERT_TRUE(header->GetSlot("SetSkin", info));
    // any_cast needs the exact type that was stored; a slot registered with another signature
    // would throw here. Calling the function directly does what a connected signal would do.
    boost::any_cast<std::function<void(const std::string&)>>(info.mFunction)("Light");
    EXPECT_EQ(VantrelImageManager::GetInstance()->GetSkin(), "Light");
    // The image is fetched again and not kept from before, since the slot loads another one.
    ASSERT_NE(header->GetBackgroundImage(), nullptr);
    EXPECT_NE(header->GetBackgroundImage()->getPixelAt(500, 40), dark);

    // The info mark opens and closes the build details.
    SmartComponent* panel = builder.GetComponent("Build_Info_Panel");
    EXPECT_FALSE(panel->isVisible());
    // The first press shows the panel at once but fully transparent; only the ticks of the
    // animation make it opaque.
    builder.GetComponent("Footer_Info")->SimulateMouseDown();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NEAR(panel->getAlpha(), 0.0f, 0.01f) << "it fades in";
    auto* show = dynamic_cast<Animation*>(builder.GetAction("Build_Info_Show"));
    auto* hide = dynamic_cast<Animation*>(builder.GetAction("Build_Info_Hide"));
    ASSERT_TRUE(show != nullptr && hide != nullptr);
    // The timer callback is called by hand, so the fade does not depend on a running message loop
    // or on real time. Four ticks complete the fade in.
    for (int tick = 0; tick < 4; ++tick)
    {
        show->timerCallback();
    }
    EXPECT_NEAR(panel->getAlpha(), 1.0f, 0.01f);
    builder.GetComponent("Footer_Info")->SimulateMouseDown();
    EXPECT_TRUE(panel->isVisible()) << "it fades out before it hides";
    // The panel must be hidden by the fifth tick; right after the press it was still visible.
    for (int tick = 0; tick < 5; ++tick)
    {
        hide->timerCallback();
    }
    EXPECT_FALSE(panel->isVisible());
    builder.GetComponent("Footer_Info")->SimulateMouseDown();
    EXPECT_TRUE(panel->isVisible());
    // The third press has to begin again from full transparency and not from the opacity that the
    // first fade reached.
    EXPECT_NEAR(panel->getAlpha(), 0.0f, 0.01f) << "and fades in again";
    // The skin is held by the shared image manager and not by the builder, so it would otherwise
    // stay Light for whatever runs next.
    VantrelImageManager::GetInstance()->SetSkin("Dark");
}

namespace
{

// Converts an int input into a string output "v<int>".
class TestConverter : public IDiscreteConverter, public Slots, public Signals
{
public:
    // The slot's function captures this, and the registered signal is the address of mOutput, so
    // both are valid only while this object stays in place.
    explicit TestConverter(const std::string& name) : IDiscreteConverter(name)
    {
        RegisterSlot("Convert", e_void_int,
                     std::function<void(int)>([this](int v) { mOutput("v" + std::to_string(v)); }));
        RegisterSignal("StringChanged", e_void_string, &mOutput);
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    // The input side: the named signal of the source drives Convert. The result is false when the
    // connection is refused, for example for a signal that carries a string, and the builder turns
    // that into its error text.
    bool ConnectInput(Signals& source, const std::string& signal) override
    {
        return SignalConnector(&source, this).Connect(signal, "Convert");
    }
    // The output side, with the converter as the source: StringChanged can only drive a slot that
    // takes a string.
    bool ConnectOutput(Slots& destination, const std::string& slot) override
    {
        return SignalConnector(this, &destination).Connect("StringChanged", slot);
    }
    boost::signals2::signal<void(const std::string&)> mOutput;
};

// Implements the interfaces through which the builder reaches the search bar, the sound store and
// the about box. All calls go into one list, so their order across the interfaces can be checked
// too.
class SeamComponent : public SmartComponent,
                      public ISearchBarFocus,
                      public ISoundStoreOpener,
                      public IAboutPanel
{
public:
    using SmartComponent::SmartComponent;
    void EnterEditingState() override { mCalls.push_back("edit"); }
    void TakeKeyboardFocus() override { mCalls.push_back("focus"); }
    void OpenSoundStore() override { mCalls.push_back("store"); }
    void CloseSoundStore() override { mCalls.push_back("close store"); }
    void BindSoundStore(SmartComponent* root) override
    {
        // Records whether a root was passed, so a call with a null root fails the comparison.
        mCalls.push_back(root != nullptr ? "bind store" : "bind store without root");
    }
    void OpenComponent(const std::string&) override { mCalls.push_back("open"); }
    std::vector<std::string> mCalls;
};

} // namespace

// The first half replaces the converter's creator to check how its src, signal, dest and slot
// attributes are wired; the second checks which calls the builder makes on components that it
// finds by fixed names.
TEST_F(BuilderFixture, DiscreteConvertersAndViewSeams)
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // The creator is copied by value because the next statement replaces the registered one; the
    // copy is put back after the table.
    const DiscreteConverterCreator real = *registry.FindDiscreteConverterCreator("discrete_signal_converter");
    ASSERT_TRUE(registry.RegisterDiscreteConverter("discrete_signal_converter", [](const SCreationContext& c)
                                                   { return new TestConverter(c.mName); }));
    const std::string components = R"(<components><knob title="In"/><knob title="Out"/></components>)";
    ASSERT_TRUE(Build(components +
                      R"(<actions><discrete_signal_converter title="Conv" src="In" signal="Probe_e_void_int"
        dest="Out" slot="Record_e_void_string"/></actions>)"))
        << mBuilder->GetLastError();
    ASSERT_NE(dynamic_cast<TestConverter*>(mBuilder->GetAction("Conv")), nullptr);
    Probe(Get("In"))->EmitInt(5);
    // The value 5 goes from In to Convert, leaves as "v5" through StringChanged and arrives at Out
    // as a string, so both connections work.
    EXPECT_EQ(Probe(Get("Out"))->Calls(), std::vector<std::string>{"Record_e_void_string(v5)"});
    // src needs signal and dest needs slot, and either one alone is refused. In the last two rows
    // both names exist, but the types do not match: the converter takes an int and gives a string.
    const struct
    {
        const char* label;
        std::string attributes;
        std::string error;
    } rows[] = {
        {"source alone", R"(src="In")",
         "[discrete converter] can't have attribute src without attribute signal."},
        {"slot alone", R"(slot="x")",
         "[discrete converter] can't have attribute dest without attribute slot."},
        {"unknown source", R"(src="Ghost" signal="s")",
         "Connector src (Ghost) not found on component or listener"},
        {"unknown destination", R"(dest="Ghost" slot="s")",
         "Connector dest (Ghost) not found on component or listener"},
        {"input refused", R"(src="In" signal="Probe_e_void_string")",
         "Cannot connect signal Probe_e_void_string from component  (In) to discrete converter (Conv)"},
        {"output refused", R"(dest="Out" slot="Record_e_void_int")",
         "Cannot connect discrete converter (Conv) to slot Record_e_void_int for component (Out)"},
    };
    for (const auto& row : rows)
    {
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        EXPECT_FALSE(Build(components + R"(<actions><discrete_signal_converter title="Conv" )" +
                           row.attributes + "/></actions>"))
            << row.label;
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), row.error) << row.label;
    }
    registry.RegisterDiscreteConverter("discrete_signal_converter", real);

    // The about box, the search bar and the sound store through their seams.
    SeamComponent seams("seams");
    mBuilder->FocusSearchBar();
    EXPECT_TRUE(Log().Contains("No component called searchbar"));
    // No component is registered under the name used for the sound store yet, so these calls have
    // to return quietly. The list checked at the end also shows that they did not reach the
    // object.
    mBuilder->OpenSoundStore();
    mBuilder->CloseSoundStore();
    mBuilder->BindSoundStore();
    // One object stands under three names, so a single list collects the calls of all three roles.
    mBuilder->GetShared().mComponents["searchbar"] = &seams;
    mBuilder->GetShared().mComponents["Sound Store"] = &seams;
    mBuilder->GetShared().mComponents["AboutPanel"] = &seams;
    mBuilder->FocusSearchBar();
    mBuilder->OpenSoundStore();
    mBuilder->CloseSoundStore();
    mBuilder->BindSoundStore();
    mBuilder->OpenAboutBox();
    // Focusing the search bar makes two calls, first editing and then focus. The entry "bind
    // store" shows that a root was passed along.
    EXPECT_EQ(seams.mCalls,
              (std::vector<std::string>{"edit", "focus", "store", "close store", "bind store", "open"}));
    // The builder's table points at seams, a local object that is destroyed when this test
    // returns, so the builder has to go first.
    mBuilder.reset();
}
