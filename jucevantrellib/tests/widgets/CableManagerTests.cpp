/*
 * Checks the cable manager, which draws one cable per input parameter and turns mouse drags, menus
 * and jack visibility into parameter writes. One XML description with three inputs and four
 * outputs serves nearly all the tests, and each input's parameter value is the index of the output
 * it is connected to. Tests set the starting values, build the manager, act on its jacks, then
 * read the values back from the fake model. The model therefore carries the result, and its record
 * of writes shows when nothing should have been written. Simulation runs on a clock moved by hand,
 * and menus are answered by a script.
 */
#include "jucevantrellib/widgets/CableEndpoints.h"
#include "jucevantrellib/widgets/CableManager.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;
using WidgetModels::ECableDrag;

constexpr uint32_t kPitch = 1;
constexpr uint32_t kCut = 2;
constexpr uint32_t kAmp = 3;

// A clock that moves only when a test raises mMs. The manager asks for nanoseconds, so one
// millisecond becomes 1000000.
class StepClock : public ISteadyClock
{
public:
    int64_t NowNanoseconds() const override { return mMs * 1000000; }
    int64_t mMs = 1000;
};

// Three inputs (the table follows the parameters: In 2 is Pitch, In 1 Cut)
// and four outputs, the fourth the parking jack of the none value.
std::string Description(const std::string& attributes = "", const std::string& extra = "")
{
    // The multiple_params order sets the input table: Pitch is 0, Cut is 1 and Amp is 2, whatever
    // the numbers in the jack titles. Input sub-menus list positions in that table, output
    // sub-menus list parameter values. In 2 has a bypass but no none index of its own. The extra
    // text goes in just before the closing tag.
    return R"(<cablemanager title="Patch" x="0" y="0" w="600" h="300" nb-inputs="3" nb-outputs="4" none-index="0" )" +
           attributes + R"(>
      <multiple_params param="Pitch Src"/><multiple_params param="Cut Src"/><multiple_params param="Amp Src"/>
      <input-submenu title="Voice" display-order="0_1_2"/>
      <input-submenu title="Mixer" display-order="0_2"/>
      <input-submenu title="Lacks its order"/>
      <output-submenu title="Sources" display-order="1_2_3"/>
      <cableinput title="Patch In 1" x="20" y="240" w="20" h="20" param="Cut Src" none-index="0" border-color="FFFFFFFF" border-thickness="2"/>
      <cableinput title="Patch In 2" x="80" y="240" w="20" h="20" param="Pitch Src" bypass-index="3"/>
      <cableinput title="Patch In 3" x="140" y="240" w="20" h="20" param="Amp Src" none-index="0"/>
      <cableoutput title="Patch Out 1" x="300" y="40" w="20" h="20" out-target="Osc" cable-color="FFD9963A"/>
      <cableoutput title="Patch Out 2" x="380" y="40" w="20" h="20" out-target="Env" cable-color="FF40C0A0"/>
      <cableoutput title="Patch Out 3" x="460" y="40" w="20" h="20" out-target="Lfo" cable-color="FFC05060"/>
      <cableoutput title="Patch Out 4" x="540" y="40" w="20" h="20" out-target="Off"/>)" +
           extra + "</cablemanager>";
}

class CableManagerTest : public ::testing::Test
{
protected:
    CableManagerTest()
    {
        DeliverUpdatesToViews(model);
        // Starts with Pitch on Env, Cut on Off and Amp on Osc; tests that need other values call
        // Reset again before Build.
        Reset(2, 0, 1);
    }
    // Some tests put the root on the desktop. It is taken off here because the members, and with
    // them the widgets, are still alive in the destructor body; for a root that was never added
    // the call does nothing.
    ~CableManagerTest() override { widgets.Root().removeFromDesktop(); }

    // Takes item indexes and stores them as normalized values. Four items span 0 to 1 in thirds,
    // so index 2 becomes 2 / 3. The list of writes is cleared so that tests see just what the
    // manager writes afterwards.
    void Reset(int pitch, int cut, int amp)
    {
        const std::vector<std::string> values = {"Off", "Osc", "Env", "Lfo"};
        model.Add(kPitch, "Pitch Src", values, static_cast<float>(pitch) / 3.0f);
        model.Add(kCut, "Cut Src", values, static_cast<float>(cut) / 3.0f);
        model.Add(kAmp, "Amp Src", values, static_cast<float>(amp) / 3.0f);
        model.mWrites.clear();
    }

    // Returns null when the description is refused, so callers assert on it first: Jack and most
    // checks go through the stored manager pointer.
    CableManager* Build(const std::string& attributes = "")
    {
        manager = widgets.BuildAs<CableManager>(Description(attributes), "Patch");
        return manager;
    }

    SmartComponent* Jack(const std::string& name) { return manager->GetChildByName("Patch " + name, true); }

    // Turns the normalized value back into an item index out of four, the reverse of Reset.
    int Index(uint32_t id) { return ItemIndexOf(model.Find(id)->mValue, 4); }
    std::vector<int> Indexes() { return {Index(kPitch), Index(kCut), Index(kAmp)}; }

    // The front is the fixed end: the input's centre for a drawn connection, or the jack a dragged
    // cable hangs from. The back is the output, or the mouse position during a drag.
    static juce::Point<int> Front(const Cable& cable)
    {
        return {static_cast<int>(cable.GetPoints().front().mX),
                static_cast<int>(cable.GetPoints().front().mY)};
    }
    static juce::Point<int> Back(const Cable& cable)
    {
        return {static_cast<int>(cable.GetPoints().back().mX), static_cast<int>(cable.GetPoints().back().mY)};
    }
    // Compares the shading tables derived from the colours, so the expected colour is passed
    // through the same style class first.
    static bool Coloured(Cable& cable, juce::Colour colour)
    {
        CableStyle reference("Reference", 5, Cable::kPointCount);
        reference.SetColour(colour);
        return cable.GetStyle().GetShadingTable() == reference.GetShadingTable();
    }

    // Drag events on a jack towards a point of the manager, as JUCE sends them.
    void DragTo(SmartComponent& jack, juce::Point<int> to, juce::ModifierKeys mods = LeftButton())
    {
        // Targets are given in the manager's coordinates, while a jack receives events relative to
        // itself. From In 1 at (20, 240) to (470, 50) the local point is (450, -190).
        const juce::Point<int> at = to - jack.getPosition();
        // A first event halfway starts the drag and the second moves it on, so a test covers both
        // the pick-up and the following of the mouse.
        jack.mouseDrag(
            MouseEventAt(jack, static_cast<float>(at.x) / 2.0f, static_cast<float>(at.y) / 2.0f, mods));
        jack.mouseDrag(MouseEventAt(jack, static_cast<float>(at.x), static_cast<float>(at.y), mods));
    }
    void ReleaseAt(SmartComponent& jack, juce::Point<int> at)
    {
        const juce::Point<int> local = at - jack.getPosition();
        jack.mouseUp(MouseEventAt(jack, static_cast<float>(local.x), static_cast<float>(local.y)));
    }
    void RightClick(SmartComponent& jack)
    {
        // Only a release is sent, since the menus open on mouse up.
        jack.mouseUp(
            MouseEventAt(jack, 5.0f, 5.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    // Not owned here: the manager sits in the widget tree, and a test that deletes it must first
    // release it from its parent.
    CableManager* manager = nullptr;
};

TEST_F(CableManagerTest, CablesFollowTheInputsParameters)
{
    ASSERT_NE(Build(), nullptr) << widgets.LastError();
    ASSERT_EQ(manager->GetInputs().size(), 3u);
    // The table follows the parameters: slot 0 is Pitch, whose jack is titled In 2.
    EXPECT_EQ(manager->GetInputs()[0], Jack("In 2"));
    EXPECT_EQ(manager->GetInputs()[1], Jack("In 1"));
    // Outputs are indexed by the value they stand for. Out 4 targets "Off", value 0, and Out 2
    // targets "Env", value 2.
    EXPECT_EQ(manager->GetOutputs()[0], Jack("Out 4"));
    EXPECT_EQ(manager->GetOutputs()[2], Jack("Out 2"));
    // The cable's name carries the number of the jack, not the slot in the table.
    EXPECT_EQ(manager->GetCable(0)->GetStyle().getName(), "Cable Input 2");
    EXPECT_EQ(manager->GetCable(1)->GetStyle().getName(), "Cable Input 1");
    // Three input sub-menus are described, but the one without a display-order is dropped.
    EXPECT_EQ(manager->GetInputSubMenus().size(), 2u);
    EXPECT_EQ(manager->GetOutputSubMenus().size(), 1u);
    // Borders are off after the build; the cables are as thick as the first input is wide.
    EXPECT_FALSE(Jack("In 1")->GetBorder());
    EXPECT_EQ(manager->GetCable(2)->GetStyle().GetThickness(), 20);
    EXPECT_EQ(manager->GetCurrentCable().GetStyle().GetThickness(), 20);
    EXPECT_FALSE(manager->GetCurrentCable().GetStyle().isVisible());

    // Pitch on Env, from In 2's centre to Out 2's; Cut at the none index.
    Cable& pitch = *manager->GetCable(0);
    EXPECT_TRUE(pitch.GetStyle().isVisible());
    // Jacks are 20 by 20, so In 2 at (80, 240) has its centre at (90, 250) and Out 2 at (380, 40)
    // has its centre at (390, 50).
    EXPECT_EQ(Front(pitch), juce::Point<int>(90, 250));
    EXPECT_EQ(Back(pitch), juce::Point<int>(390, 50));
    EXPECT_TRUE(Coloured(pitch, juce::Colour(0xFF40C0A0u)));
    EXPECT_FALSE(manager->GetCable(1)->GetStyle().isVisible());
    EXPECT_TRUE(manager->GetCable(2)->GetStyle().isVisible());
    // The cables draw above the jacks.
    EXPECT_GT(manager->getIndexOfChildComponent(&pitch.GetStyle()),
              manager->getIndexOfChildComponent(Jack("Out 4")));

    // The host moves the cables.
    model.Write(kCut, 1.0f);
    // A value of 1.0 is index 3, "Lfo", so the cable goes to Out 3 at (460, 40), whose centre is
    // (470, 50).
    Cable& cut = *manager->GetCable(1);
    EXPECT_TRUE(cut.GetStyle().isVisible());
    EXPECT_EQ(Back(cut), juce::Point<int>(470, 50));
    EXPECT_TRUE(Coloured(cut, juce::Colour(0xFFC05060u)));
    model.Write(kPitch, 0.0f);
    EXPECT_FALSE(pitch.GetStyle().isVisible());
    // A connection to a hidden jack draws nothing.
    model.mWrites.clear();
    // Amp is on Osc, which is Out 1. The manager is not on screen in this test, so hiding the jack
    // removes the drawing but must not write to the parameter.
    Jack("Out 1")->setVisible(false);
    manager->UpdateCable(2);
    EXPECT_FALSE(manager->GetCable(2)->GetStyle().isVisible());
    EXPECT_TRUE(model.mWrites.empty());

    manager->SetCablesDimmed(true);
    // Connected cables are normally drawn at 0.8 alpha and at 0.5 while dimmed.
    EXPECT_NEAR(cut.GetStyle().getAlpha(), 0.5f, 0.01f);
    manager->SetCablesDimmed(false);
    EXPECT_NEAR(cut.GetStyle().getAlpha(), 0.8f, 0.01f);
}

TEST_F(CableManagerTest, CableEndsArePickedUpAndDroppedOnJacks)
{
    // One drag and its drop. mTo is in the manager's coordinates, and the indexes in mAfter say
    // which connections the drop made, moved or removed.
    struct SCase
    {
        const char* mWhat;
        const char* mFrom;
        juce::Point<int> mTo;
        ECableDrag mMode;
        // Whose borders light up while dragging: inputs, else outputs.
        bool mInputsLit;
        // The indexes of Pitch, Cut and Amp after the drop.
        std::vector<int> mAfter;
    };
    const juce::Point<int> in1(30, 250);
    const juce::Point<int> out2(390, 50);
    const juce::Point<int> out3(470, 50);
    // The starting indexes are {2, 0, 1}. Dropping In 1 on Out 3 sets Cut to 3. Dragging In 2,
    // which is connected, takes its value along: on In 1 it becomes Cut's and Pitch falls to 0,
    // while on empty space it is just lost. An output dropped on an input sets that input to the
    // output's value. A drop on a jack of the same kind does nothing when the drag began on a free
    // input or an output.
    const std::vector<SCase> cases = {
        {"free input onto an output", "In 1", out3, ECableDrag::kFromFreeInput, false, {2, 3, 1}},
        // Pitch's cable ends over Out 2: cables never catch the drop.
        {"free input onto a used output", "In 1", out2, ECableDrag::kFromFreeInput, false, {2, 2, 1}},
        {"free input onto an input", "In 1", {150, 250}, ECableDrag::kFromFreeInput, false, {2, 0, 1}},
        {"connected input onto another input", "In 2", in1, ECableDrag::kFromConnectedInput, true, {0, 2, 1}},
        {"connected input onto empty space",
         "In 2",
         {300, 200},
         ECableDrag::kFromConnectedInput,
         true,
         {0, 0, 1}},
        {"output onto an output", "Out 1", out2, ECableDrag::kFromOutput, true, {2, 0, 1}},
        {"output onto an input", "Out 1", in1, ECableDrag::kFromOutput, true, {2, 1, 1}},
    };
    for (const SCase& c : cases)
    {
        // Each case changes parameters, so values and manager are made anew for the next one.
        Reset(2, 0, 1);
        ASSERT_NE(Build(), nullptr) << widgets.LastError();
        std::vector<int> draggedY;
        SignalOf<void(int)>(*manager, "ComponentDraggedY")
            ->connect([&draggedY](int y) { draggedY.push_back(y); });
        SmartComponent& from = *Jack(c.mFrom);
        DragTo(from, c.mTo);
        EXPECT_EQ(manager->GetDragMode(), c.mMode) << c.mWhat;
        EXPECT_EQ(draggedY.back(), c.mTo.y) << c.mWhat;
        EXPECT_TRUE(manager->GetCurrentCable().GetStyle().isVisible()) << c.mWhat;
        EXPECT_EQ(Back(manager->GetCurrentCable()), c.mTo) << c.mWhat;
        // In 3 and Out 3 stand for their rows. The side that could take the drop lights up:
        // outputs when dragging from a free input, inputs otherwise.
        EXPECT_EQ(Jack("In 3")->GetBorder(), c.mInputsLit) << c.mWhat;
        EXPECT_EQ(Jack("Out 3")->GetBorder(), !c.mInputsLit) << c.mWhat;
        if (c.mMode == ECableDrag::kFromConnectedInput)
        {
            // Picked up: disconnected at once, the cable hangs from its output.
            EXPECT_EQ(Index(kPitch), 0) << c.mWhat;
            EXPECT_FALSE(manager->GetCable(0)->GetStyle().isVisible()) << c.mWhat;
            EXPECT_EQ(Front(manager->GetCurrentCable()), juce::Point<int>(390, 50)) << c.mWhat;
            EXPECT_TRUE(Coloured(manager->GetCurrentCable(), juce::Colour(0xFF40C0A0u))) << c.mWhat;
        }
        ReleaseAt(from, c.mTo);
        EXPECT_EQ(Indexes(), c.mAfter) << c.mWhat;
        EXPECT_EQ(manager->GetDragMode(), ECableDrag::kIdle) << c.mWhat;
        EXPECT_FALSE(manager->GetCurrentCable().GetStyle().isVisible()) << c.mWhat;
        EXPECT_FALSE(Jack("In 3")->GetBorder() || Jack("Out 3")->GetBorder()) << c.mWhat;
        // Every write is a whole edit for the host.
        EXPECT_EQ(model.CheckGestures(), "") << c.mWhat;
    }

    // A drag with the right button starts nothing.
    Reset(2, 0, 1);
    ASSERT_NE(Build(), nullptr) << widgets.LastError();
    // In 2 is connected, so a left drag along this path would have disconnected it at once.
    DragTo(*Jack("In 2"), in1, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(manager->GetDragMode(), ECableDrag::kIdle);
    EXPECT_TRUE(model.mWrites.empty());
}

// Two outputs for one value leave another value without a jack: its input
// draws no cable, and picking that cable up hangs it from the input itself.
TEST_F(CableManagerTest, AValueWithoutAnOutputJackDrawsNothingAndIsPickedUpAtTheInput)
{
    std::string xml = Description();
    // The replaced text, out-target="Env", is 16 characters long. Afterwards two jacks claim Osc
    // and none stands for value 2, which is where Pitch is.
    xml.replace(xml.find(R"(out-target="Env")"), 16, R"(out-target="Osc")");
    manager = widgets.BuildAs<CableManager>(xml, "Patch");
    ASSERT_NE(manager, nullptr) << widgets.LastError();
    // The slot stays in the table as a null pointer, so code that walks the outputs has to check
    // for it.
    EXPECT_EQ(manager->GetOutputs()[2], nullptr);
    EXPECT_FALSE(manager->GetCable(0)->GetStyle().isVisible());
    DragTo(*Jack("In 2"), {150, 200});
    EXPECT_EQ(manager->GetDragMode(), ECableDrag::kFromConnectedInput);
    EXPECT_EQ(Front(manager->GetCurrentCable()), juce::Point<int>(90, 250));
    // The value itself is moved, not a jack: Cut receives index 2 although no output shows it.
    ReleaseAt(*Jack("In 2"), {30, 250});
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 2, 1}));
}

TEST_F(CableManagerTest, OutputMenusConnectInputsAndRemoveTheirConnections)
{
    // Pitch and Amp both start on Env, so the menu of Out 2 has connections to remove.
    Reset(2, 0, 2);
    ASSERT_NE(Build(), nullptr) << widgets.LastError();
    ScriptedMenuRunner menus;
    SmartComponent& out2 = *Jack("Out 2");
    // Index 4 counts across the sub-menus: the second entry of the second one.
    SlotOf<void(int, int)>(*manager, "SetInputMenuItemEnabled")(4, 0);
    // There are just two input sub-menus, so number 7 matches none; the text below shows both
    // still enabled.
    SlotOf<void(int, int)>(*manager, "SetInputSubMenuEnabled")(7, 0);
    RightClick(out2);
    ASSERT_EQ(menus.Count(), 1u);
    EXPECT_EQ(menus.mTargets.back(), &out2);
    // Entry ids are 10 plus the position in the parameter table, so Pitch has id 10 in both
    // sub-menus. The enabled flag belongs to the entry instead: Voice holds entries 0 to 2 and
    // Mixer 3 and 4, so disabling entry 4 greys Amp in Mixer but not in Voice.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# Env", "0 Voice", "  10 Pitch Src", "  11 Cut Src", "  12 Amp Src",
                                        "0 Mixer", "  10 Pitch Src", "  12 Amp Src [disabled]", "---",
                                        "2 Remove Connections"}));
    EXPECT_TRUE(model.mWrites.empty());

    // The answer must be set before the click, because the menu is shown and answered inside it.
    menus.Choose("Cut Src");
    RightClick(out2);
    EXPECT_EQ(Indexes(), (std::vector<int>{2, 2, 2}));
    // Picks by id: 2 is the removal entry, which frees every input connected to this output, here
    // all three.
    menus.Choose(2);
    RightClick(out2);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 0, 0}));
    // Nothing uses it any more: no removal offered; a dismissed menu changes nothing.
    SlotOf<void(int, int)>(*manager, "SetInputSubMenuEnabled")(1, 0);
    RightClick(out2);
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# Env", "0 Voice", "  10 Pitch Src", "  11 Cut Src", "  12 Amp Src",
                                        "0 Mixer [disabled]", "  10 Pitch Src", "  12 Amp Src [disabled]"}));
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(model.CheckGestures(), "");
    // A left click shows no menu.
    out2.mouseUp(MouseEventAt(out2, 5.0f, 5.0f, LeftButton()));
    // Four right clicks came before, so the count shows that the left click added none.
    EXPECT_EQ(menus.Count(), 4u);
}

TEST_F(CableManagerTest, InputMenusTickTheSourceAndOfferRemovalAndBypass)
{
    Reset(0, 2, 1);
    ASSERT_NE(Build(), nullptr) << widgets.LastError();
    ScriptedMenuRunner menus;
    SmartComponent& pitch = *Jack("In 2");
    SmartComponent& cut = *Jack("In 1");
    // Entries are counted from zero in display order: Osc, Env, Lfo. Number 2 is therefore Lfo,
    // although its parameter value is 3.
    SlotOf<void(int, int)>(*manager, "SetOutputMenuItemEnabled")(2, 0);
    RightClick(cut);
    // The tick appears on the current source and on the sub-menu that contains it. Ids are 10 plus
    // the parameter value, so Env is 12.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# Cut Src", "0 Sources [ticked]", "  11 Osc", "  12 Env [ticked]",
                                        "  13 Lfo [disabled]", "---", "2 Remove Connection"}));
    // Pitch is at the manager's none index and has a bypass; its own none index is -1.
    RightClick(pitch);
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"# Pitch Src", "0 Sources", "  11 Osc", "  12 Env",
                                                          "  13 Lfo [disabled]", "---", "2 Remove Connection",
                                                          "1 Bypass Default Connection"}));

    struct SChoice
    {
        SmartComponent* mJack;
        std::string mItem;
        std::vector<int> mAfter;
    };
    // The choices build on one another: each row's indexes start from what the row before left.
    // The bypass sets Pitch to 3, the bypass-index of In 2.
    const std::vector<SChoice> choices = {
        {&pitch, "Bypass Default Connection", {3, 2, 1}},
        {&pitch, "Osc", {1, 2, 1}},
        {&cut, "Remove Connection", {1, 0, 1}},
        // A none index of -1 writes the lowest value, never one below it.
        {&pitch, "Remove Connection", {0, 0, 1}},
    };
    for (const SChoice& c : choices)
    {
        menus.Choose(c.mItem);
        RightClick(*c.mJack);
        EXPECT_EQ(Indexes(), c.mAfter) << c.mItem;
    }
    // An index of -1 turned into a normalized value would fall below zero; the write has to be
    // held at the bottom of the range.
    EXPECT_GE(model.Find(kPitch)->mValue, 0.0f);
    EXPECT_EQ(model.CheckGestures(), "");
}

// Hiding a jack while the manager shows disconnects it (a tab switch hides
// the outputs on it); a manager that is not showing writes nothing.
TEST_F(CableManagerTest, HiddenJacksAreDisconnectedWhileTheManagerShows)
{
    Reset(2, 2, 1);
    ASSERT_NE(Build(), nullptr) << widgets.LastError();
    // The manager is not on the desktop yet, so hiding the jack writes nothing. It is shown again
    // so that the second hiding is a real change.
    Jack("Out 2")->setVisible(false);
    EXPECT_TRUE(model.mWrites.empty());
    Jack("Out 2")->setVisible(true);

    // The root has to be on the desktop and visible, as well as the manager, for isShowing to be
    // true.
    widgets.Root().addToDesktop(0);
    widgets.Root().setVisible(true);
    ASSERT_TRUE(manager->isShowing());
    // Pitch and Cut are both on Env, so hiding the one output frees two inputs.
    Jack("Out 2")->setVisible(false);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 0, 1}));
    // Hiding an input clears just its own parameter, here Amp.
    Jack("In 3")->setVisible(false);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(model.CheckGestures(), "");
}

TEST_F(CableManagerTest, TheTimerSimulatesOnlyTheShowingCables)
{
    ASSERT_NE(Build(R"(gravity="400" finger_active="0" air_damping="0.5" spring_damping="3.25")"), nullptr)
        << widgets.LastError();
    const Physics& physics = manager->GetPhysics();
    EXPECT_DOUBLE_EQ(physics.mGravity, 400.0);
    EXPECT_FALSE(physics.mFingerActive);
    // The attribute is parsed as a float and then widened, so the expected value takes the same
    // path.
    EXPECT_DOUBLE_EQ(physics.mAirDamping, static_cast<double>(0.5f));
    EXPECT_DOUBLE_EQ(physics.mSpringDamping, 3.25);
    // Mass and tension are absent from the description and show the defaults.
    EXPECT_DOUBLE_EQ(physics.mMass, 0.01);
    EXPECT_DOUBLE_EQ(physics.mCableTension, 1.3);
    EXPECT_TRUE(manager->isTimerRunning());
    EXPECT_EQ(manager->getTimerInterval(), 25);

    widgets.Root().addToDesktop(0);
    widgets.Root().setVisible(true);
    StepClock clock;
    // With the stepped clock the simulation depends on the ticks of this test and not on how fast
    // the machine runs.
    manager->SetClock(&clock);
    // A copy, not a reference, because it is compared with the live points after the simulation.
    const std::vector<CablePoint> hidden = manager->GetCable(1)->GetPoints();
    const double straight = manager->GetCable(0)->GetPoints()[20].mY;
    // 1000 ticks of 25 ms make 25 simulated seconds, long enough for an unstable step to grow into
    // infinities or NaN, which the loop below looks for.
    for (int tick = 0; tick < 1000; ++tick)
    {
        clock.mMs += 25;
        manager->timerCallback();
    }
    for (int k = 0; k < 3; ++k)
    {
        for (const CablePoint& p : manager->GetCable(k)->GetPoints())
        {
            ASSERT_TRUE(std::isfinite(p.mX) && std::isfinite(p.mY)) << k;
        }
    }
    // The shown cable sags under gravity; the hidden one never moved.
    EXPECT_GT(manager->GetCable(0)->GetPoints()[20].mY, straight + 5.0);
    // The end at the jack is pinned, so it must still be exactly at the centre of In 2 after all
    // the steps.
    EXPECT_EQ(manager->GetCable(0)->GetPoints().front().mX, 90.0);
    const std::vector<CablePoint>& still = manager->GetCable(1)->GetPoints();
    for (size_t i = 0; i < still.size(); ++i)
    {
        EXPECT_EQ(still[i].mX, hidden[i].mX);
        EXPECT_EQ(still[i].mY, hidden[i].mY);
    }
    const juce::Image image = Render(*manager);
    // x = 240 is midway between the ends at 90 and 390. The height is read from the simulated
    // point, since the sag moves the cable off the straight line.
    EXPECT_GT(Pixel(image, 240, static_cast<int>(manager->GetCable(0)->GetPoints()[20].mY)).getAlpha(), 0);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/cable_manager.png");
}

// Answers as scripted, but first closes the editor, as a host may while a
// menu is open.
class ClosingMenuRunner : public ScriptedMenuRunner
{
public:
    // The script is consulted first, while the target still exists; then the manager is destroyed,
    // and the choice is returned to code whose object is gone. That code must notice this before
    // it touches a member.
    int Show(const juce::PopupMenu& menu, juce::Component* target) override
    {
        const int result = ScriptedMenuRunner::Show(menu, target);
        if (mClose)
        {
            // The exchange empties mClose before the call, so a closing action runs once and has
            // to be set again for the next menu.
            std::exchange(mClose, nullptr)();
        }
        return result;
    }
    std::function<void()> mClose;
};

TEST_F(CableManagerTest, AMenuAnsweredAfterTheEditorClosedWritesNothing)
{
    ClosingMenuRunner menus;
    const auto close = [this]
    {
        // ReleaseChild takes the manager out of its parent, so the delete here is the only one.
        // The pointer is nulled so that the test can tell the closing took place.
        manager->FindParentSmartComponent()->ReleaseChild(manager);
        delete manager;
        manager = nullptr;
    };
    for (const char* jack : {"Out 2", "In 1"})
    {
        ASSERT_NE(Build(), nullptr) << widgets.LastError();
        SmartComponent* clicked = Jack(jack);
        ASSERT_NE(clicked, nullptr) << jack;
        menus.mClose = close;
        // Both answers would change Cut if the manager were still there: either one would set it
        // to Env, so an empty write list means the answer was dropped.
        menus.Choose(std::string(jack) == "Out 2" ? "Cut Src" : "Env");
        // The manager's own handler: the jack goes with the manager.
        manager->onSmartComponentClicked(
            clicked,
            MouseEventAt(*clicked, 5.0f, 5.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
        EXPECT_EQ(manager, nullptr) << jack;
        EXPECT_TRUE(model.mWrites.empty()) << jack;
    }
}

TEST_F(CableManagerTest, RefusedDescriptions)
{
    // A parameter without a value list, needed for the rows where a parameter is not discrete or
    // not in the manager's list.
    model.Add(9, "Level", {}, 0.5f);
    // The text to replace must occur: if it does not, find returns npos and replace throws, so a
    // changed description shows up at once.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to)
    {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string base = Description();
    // Each row breaks one thing in the valid description. Positions in an input order end at 2, so
    // "0_3" is out of range, and output values end at 3, so "1_4" is. With nb-outputs at 3 the
    // slots are 0 to 2 and Lfo, value 3, has no place. Rows that expect "stoi" or "stof" match the
    // name of the failing conversion, because the rest of that message differs between standard
    // libraries.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {replaced(base, R"(nb-inputs="3" )", ""), "Attribute (nb-inputs) required not defined"},
        {replaced(base, R"(none-index="0" )", ""), "Attribute (none-index) required not defined"},
        {replaced(base, R"(nb-inputs="3")", R"(nb-inputs="2")"),
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {replaced(base, R"(title="Patch In 3")", R"(title="Patch In 4")"),
         "Cable Manager - Cable input not found: Patch In 3"},
        {replaced(base, R"(<cableinput title="Patch In 3")", R"(<smartcomponent title="Patch In 3")"),
         "Cable Manager - Cable input not found: Patch In 3"},
        {replaced(base, R"(param="Amp Src" none-index="0")", R"(param="Level")"),
         "Cable Manager - Param id for cable input: Patch In 3 not found in the cable manager param list"},
        {replaced(base, R"(title="Patch Out 4")", R"(title="Patch Out 5")"),
         "Cable Manager - Cable output not found: Patch Out 4"},
        {replaced(base, R"(out-target="Off")", R"(out-target="Noise")"),
         "Cable Manager - Target : Noise, for cable ouput: Patch Out 4 not found in the cable manager out "
         "target list"},
        // Out 3 stands for value 3; a table of three outputs ends before it.
        {replaced(replaced(base, R"(nb-outputs="4")", R"(nb-outputs="3")"), R"(out-target="Off")",
                  R"(out-target="Lfo")"),
         "Cable Manager - Target : Lfo, for cable ouput: Patch Out 3 lies beyond the outputs table"},
        // No table of two billion entries is made before the jacks are looked for.
        {replaced(base, R"(nb-outputs="4")", R"(nb-outputs="2000000000")"),
         "Cable Manager - Cable output not found: Patch Out 5"},
        {replaced(base, R"(display-order="1_2_3")", R"(display-order="1_2_3_0")"),
         "display-order 1_2_3_0 attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {replaced(base, R"(display-order="0_2")", R"(display-order="0_3")"),
         "display-order 0_3 attribute on component Patch out of order for indexParam 3"},
        {replaced(base, R"(display-order="1_2_3")", R"(display-order="1_4")"),
         "display-order 1_4 attribute on component Patch out of order for indexParam 4"},
        {replaced(base, R"(display-order="0_2")", R"(display-order="0_two")"), "stoi"},
        {replaced(base, R"(<multiple_params param="Amp Src"/>)", R"(<multiple_params param="Level"/>)"),
         "is not discrete"},
        {replaced(base, R"(none-index="0" )", R"(none-index="0" gravity="heavy" )"), "stof"},
        {replaced(base, R"(none-index="0" )", R"(none-index="0" finger_active="2" )"), "finger_active"},
        // The menus read the first parameter: a manager without one is refused.
        {R"(<cablemanager title="Patch" x="0" y="0" w="600" h="300" nb-inputs="0" nb-outputs="4" none-index="0">)"
         R"(<output-submenu title="Sources" display-order="1"/></cablemanager>)",
         "no param id defined for componentPatch"},
    };
    for (const auto& [xml, text] : cases)
    {
        EXPECT_EQ(widgets.Build(xml, "Patch"), nullptr) << text;
        // Checking the message as well ties each refusal to its intended cause; a null result
        // alone could come from some other mistake in the XML.
        EXPECT_NE(widgets.LastError().find(text), std::string::npos)
            << text << "\n got: " << widgets.LastError();
    }
}

} // namespace
