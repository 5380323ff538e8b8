// Actions that listen to components forget exactly the component that is
// deleted: the survivors still work, the action's destructor unregisters
// from them only, and nothing touches a deleted (quarantined) component.
#include "actions/CopySelector.h"
#include "actions/GroupVoiceManager.h"

#include "jucevantrellib/widgets/Button.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/Combobox.h"
#include "widgets/CopyIcon.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

using QuarantinedCombobox = Quarantined<Combobox>;
using QuarantinedButton = Quarantined<Button>;

// The snippet's components, all quarantined: probes P0..P2, comboboxes C0..C2
// over the parameters 1..3 (four items), buttons B0..B2, and a filled list.
void AddComponents(ActionsSnippet& snippet, FakeParamModel& model)
{
    // Names count from 0 and ids from 1: "Param1" has id 2 and is the parameter of C1. The whole
    // set is added for each case, whether its action uses it or not.
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        const auto id = static_cast<uint32_t>(i + 1);
        model.Add(id, "Param" + n, {"a", "b", "c", "d"}, 0.0f);
        // Quarantined types are used so that access to a component after its deletion can be
        // noticed. Own takes the pointer over and returns the component.
        snippet.Own(std::unique_ptr<SmartComponent>(new QuarantinedProbe("P" + n))).setVisible(true);
        snippet.Own(std::unique_ptr<SmartComponent>(new QuarantinedCombobox("C" + n, &model, id)));
        snippet.Own(std::unique_ptr<SmartComponent>(new QuarantinedButton("B" + n)));
    }
    // A single item, to match the single layout in the positioner's description.
    model.Add(9, "Layout", {"one"}, 0.0f);
}

} // namespace

TEST(ActionLifetime, ADeletedComponentIsForgottenAndNeverTouchedAgain)
{
    // One action with the component to delete and one that must go on working.
    struct SCase
    {
        const char* mLabel;
        std::string mAction;
        std::string mDeleted;
        std::string mSurvivor;
    };
    // Each action is titled "A", the name the loop looks it up by. Where components play different
    // roles, such as target and mask or combobox and button, each role has its own row, since
    // losing one can take another path than losing the other.
    const SCase cases[] = {
        {"group voice manager",
         R"(<groupvoicemanager title="A" nb-voices="3"><children group_component="C0" edit_component="B0"/>
            <children group_component="C1" edit_component="B1"/></groupvoicemanager>)",
         "C0", "B1"},
        {"group voice manager, button",
         R"(<groupvoicemanager title="A" nb-voices="3"><children group_component="C0" edit_component="B0"/>
            <children group_component="C1" edit_component="B1"/></groupvoicemanager>)",
         "B0", "C1"},
        {"multi-component listener",
         R"(<multicomponentlistener title="A"><smartcomponent title="P0"/><smartcomponent title="P1"/>
            <smartcomponent title="P2"/></multicomponentlistener>)",
         "P0", "P1"},
        {"group dispatcher",
         R"(<group_dispatcher title="A"><node name="n0" param="Param0"><component name="P0"/></node>
            <node name="n1" param="Param1"><component name="P1"/></node></group_dispatcher>)",
         "P0", "P1"},
        {"mouse dispatcher, target",
         R"(<mouse_dispatcher title="A" mask-name="P2"><smartcomponent title="P0" event_type="right_click"/>
            <smartcomponent title="P1" event_type="x"/></mouse_dispatcher>)",
         "P0", "P2"},
        {"mouse dispatcher, mask",
         R"(<mouse_dispatcher title="A" mask-name="P2"><smartcomponent title="P0" event_type="x"/></mouse_dispatcher>)",
         "P2", "P0"},
        {"exclusive combobox",
         R"(<exclusive_combobox title="A"><multiple_params param="Param0"/><multiple_params param="Param1"/>
            <combobox title="C0"/><combobox title="C1"/></exclusive_combobox>)",
         "C0", "C1"},
        {"positioner",
         R"(<positionner title="A" parent="P2" param="Layout"><layouts><item name="l"/></layouts>
            <layout name="l"><component name="P0" x="0" y="0"/><component name="P1" x="0" y="0"/></layout></positionner>)",
         "P0", "P2"},
        {"relative positioner",
         R"(<relative-positionner title="A" comp="P2"><condition reference_comp="P0" direction="bottom"/>
            <condition reference_comp="P1" direction="top"/></relative-positionner>)",
         "P0", "P1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // Fresh objects per case, so nothing carries over. The model comes first and is therefore
        // destroyed last, after the snippet and the writer that use it.
        FakeParamModel model;
        ScriptedMenuRunner menus;
        auto snippet = std::make_unique<ActionsSnippet>(model);
        AddComponents(*snippet, model);
        ASSERT_TRUE(snippet->Build(std::string("<actions>") + c.mAction + "</actions>")) << snippet->Error();
        // Kept as a plain pointer: it is called while the actions live and serves as a lookup key
        // after they are destroyed.
        ISmartComponentListener* action = snippet->Get("A");
        ASSERT_NE(action, nullptr);
        // The component goes while the action is still alive and registered, which is the moment
        // the action has to forget it.
        snippet->Delete(c.mDeleted);
        // The survivor works: clicks, moves, showing changes, resizes, a parameter change.
        SmartComponent& survivor = *snippet->Component(c.mSurvivor);
        const juce::MouseEvent click = MouseEventAt(survivor, 1, 1, LeftButton());
        // The callbacks are called on the action directly, so they arrive whatever the survivor's
        // size or place on screen.
        action->onSmartComponentClicked(&survivor, click);
        action->onSmartComponentMouseUp(&survivor, click);
        action->onSmartComponentMouseDrag(&survivor, click);
        survivor.setBounds(3, 4, 30, 20);
        // JUCE reports a visibility change only when the flag really changes. Hiding and then
        // showing gives at least one such change from either starting state.
        survivor.setVisible(false);
        survivor.setVisible(true);
        // Id 2 is "Param1", which drives the surviving half of the group dispatcher and the
        // exclusive combobox.
        std::unique_ptr<IParameterController> writer(model.CreateParameterController(2, nullptr, nullptr));
        writer->SetValue(false, 0.5f);
        // The action goes first: no survivor keeps it as a listener.
        snippet->DestroyActions();
        // Runs over all nine names, including components the action did not use. The deleted one
        // is no longer found, which the null check skips. The action is gone by now, so its
        // pointer may be compared but not dereferenced.
        for (const char* name : {"P0", "P1", "P2", "C0", "C1", "C2", "B0", "B1", "B2"})
        {
            if (SmartComponent* component = snippet->Component(name))
            {
                EXPECT_EQ(component->GetListeners().count(action), 0u) << name;
            }
        }
        // The remaining components go while the writer, the menu runner and the model still exist.
        snippet.reset();
    }
}

TEST(ActionLifetime, AFailedBuildLeavesNoListenerBehind)
{
    FakeParamModel model;
    ActionsSnippet snippet(model);
    AddComponents(snippet, model);
    // One voice is allowed and two children are given, so the build fails after it has met valid
    // components. The snippet and its components stay usable afterwards.
    EXPECT_FALSE(snippet.Build(
        R"(<actions><groupvoicemanager title="V" nb-voices="1"><children group_component="C0" edit_component="B0"/>
        <children group_component="C1" edit_component="B1"/></groupvoicemanager></actions>)"));
    EXPECT_EQ(snippet.ErrorMessage(), "Too many children [2] for component V_Listener[Max=1]");
    // Both children are checked, also the first, which was within the limit: a failed build has to
    // undo registrations already made.
    for (const char* name : {"C0", "C1", "B0", "B1"})
    {
        SmartComponent& component = *snippet.Component(name);
        EXPECT_TRUE(component.GetListeners().empty()) << name;
        // Real clicks reach only living listeners.
        component.mouseDown(MouseEventAt(component, 1, 1, LeftButton()));
        component.mouseUp(MouseEventAt(component, 1, 1, LeftButton()));
    }
}

// The copy selector keeps the positions of its icons: a deleted icon leaves a
// gap, the others still copy and paste by their own number.
TEST(ActionLifetime, ADeletedCopyIconLeavesAGapInTheRow)
{
    FakeParamModel model;
    model.Add(30, "Selection", {"none", "1", "2", "3"}, 0.0f);
    // The order of the parameters in the XML is the selection, then Toggle1 to Toggle3, then
    // Group1 to Group3.
    std::string params = "<multiple_params param=\"Selection\"/>";
    for (const char* kind : {"Toggle", "Group"})
    {
        for (int i = 1; i <= 3; ++i)
        {
            // Toggles get the ids 31 to 33 and groups 41 to 43, so Toggle2 is 32.
            const uint32_t id = (kind[0] == 'T' ? 30u : 40u) + static_cast<uint32_t>(i);
            model.Add(id, kind + std::to_string(i), {}, 0.0f);
            params += "<multiple_params param=\"" + std::string(kind) + std::to_string(i) + "\"/>";
        }
    }
    auto snippet = std::make_unique<ActionsSnippet>(model);
    for (int i = 1; i <= 3; ++i)
    {
        // The icon's number equals the one in its name and counts from 1.
        snippet->Own(std::unique_ptr<SmartComponent>(
            new Quarantined<CopyIcon>("Icon" + std::to_string(i), i, false, true)));
    }
    // Three components need 1 + 2 * 3 = 7 parameters and three icons.
    ASSERT_TRUE(snippet->Build(
        R"(<actions><copyselector title="Row" nb-components="3" show-on-copy="1" copy-text="Copy"
        copied-text="Copied" paste-text="Paste">)" +
        params +
        R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/></copyselector></actions>)"))
        << snippet->Error();
    ISmartComponentListener* row = snippet->Get("Row");
    ASSERT_NE(row, nullptr);
    // The first icon is deleted because that would shift the numbers of all the others if the row
    // closed its gap.
    snippet->Delete("Icon1");
    // Valid for 2 and 3 alone: Icon1 is no longer found, and the result is dereferenced unchecked.
    auto icon = [&](int i) -> CopyIcon&
    { return *dynamic_cast<CopyIcon*>(snippet->Component("Icon" + std::to_string(i))); };
    // Copy from icon 2 marks the survivors only, then paste onto icon 3.
    row->onSmartComponentClicked(&icon(2), MouseEventFor(icon(2)));
    // Id 32 is Toggle2. Had the row closed up, icon 2 would have become number 1 and set id 31.
    EXPECT_EQ(model.Find(32)->mValue, 1.0f);
    EXPECT_EQ(icon(2).GetText(), "Copied");
    EXPECT_EQ(icon(3).GetText(), "Paste");
    row->onSmartComponentClicked(&icon(3), MouseEventFor(icon(3)));
    // 1.0 is the last of the selection's four items, "3", the own number of icon 3. A closed row
    // would have chosen item "2".
    EXPECT_EQ(model.Find(30)->mValue, 1.0f);
    snippet->DestroyActions();
    // Starts at 2, as Icon1 is gone. The row pointer is again just a key.
    for (int i = 2; i <= 3; ++i)
    {
        EXPECT_EQ(icon(i).GetListeners().count(row), 0u) << i;
    }
    snippet.reset();
}
