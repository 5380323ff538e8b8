// The group voice manager through the scripted menu runner, the mouse
// dispatcher with synthesised events, the multi-component listener, the
// linked-component parameter dispatcher and the exclusive combobox value.
#include "actions/ExclusiveComboboxValue.h"
#include "actions/GroupVoiceManager.h"
#include "actions/LinkedComponentParamDispatcher.h"
#include "actions/MouseDispatcher.h"
#include "actions/MultiComponentListener.h"

#include "jucevantrellib/widgets/Button.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/Combobox.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Writes down the mouse handlers it is given.
class RecordingProbe : public ProbeComponent
{
public:
    using ProbeComponent::ProbeComponent;
    // Each handler leaves just its own name, so a test can compare the order of the calls but not
    // the position or the modifiers that came with them.
    void mouseDown(const juce::MouseEvent&) override { mMouse.push_back("down"); }
    void mouseUp(const juce::MouseEvent&) override { mMouse.push_back("up"); }
    void mouseDrag(const juce::MouseEvent&) override { mMouse.push_back("drag"); }
    std::vector<std::string> mMouse;
};

// Shared ground for the listening actions: a fake parameter model, a snippet that builds actions
// from XML text and helpers that fill both with voices. A test adds its components first and
// builds afterwards, because the XML refers to them by title and a missing one makes the build
// fail.
class Listening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text left in the log by an earlier test must not satisfy a Contains check of this one,
        // so the log is emptied before the new snippet exists.
        Log().Clear();
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
    }
    void Write(uint32_t id, float value) { mModel.Write(id, value); }
    // The caller names Sig, as in Call<void(int, float)>, while Args are deduced. A failing ASSERT
    // leaves this helper and not the calling test, which then goes on to its own checks.
    template <typename Sig, typename... Args>
    void Call(const std::string& action, const std::string& slot, Args... args)
    {
        ASSERT_TRUE(mSnippet->template CallSlot<Sig>(action, slot, args...)) << action << " " << slot;
    }
    // Voices 1..n: a group parameter of four items each, its combobox and an
    // edit button.
    void Voices(int count, std::vector<float> groups)
    {
        // Voices count from 1 in titles and from 10 in parameter ids: voice 2 is Combo2, Edit2,
        // Group2 and id 12. The vector is indexed with v - 1, so groups must hold at least count
        // values. The parameter is added before its combobox, which is handed that id.
        for (int v = 1; v <= count; ++v)
        {
            const auto id = static_cast<uint32_t>(10 + v);
            mModel.Add(id, "Group" + std::to_string(v), {"1", "2", "3", "4"},
                       groups[static_cast<size_t>(v - 1)]);
            mSnippet->Add<Combobox>("Combo" + std::to_string(v), &mModel, id);
            mSnippet->Add<Button>("Edit" + std::to_string(v));
        }
    }
    std::string Children(int count)
    {
        std::string children;
        // One node per voice, in rising order. The manager numbers voices from 0 in this order, so
        // Combo2 is reported as Voice 1 in the log.
        for (int v = 1; v <= count; ++v)
        {
            children += "<children group_component=\"Combo" + std::to_string(v) + "\" edit_component=\"Edit" +
                        std::to_string(v) + "\"/>";
        }
        return children;
    }
    Button& EditButton(int v)
    {
        // Valid just for a voice that Voices() has added, since the result of the cast is
        // dereferenced at once.
        return *dynamic_cast<Button*>(mSnippet->Component("Edit" + std::to_string(v)));
    }
    SmartComponent& Combo(int v) { return *mSnippet->Component("Combo" + std::to_string(v)); }

    // The snippet holds a reference to the model and the comboboxes are given a pointer to it.
    // Members are destroyed in reverse order, so declaring the model first lets it outlive both.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
};

} // namespace

TEST_F(Listening, GroupVoiceManagerMenuAssignsAndCreatesGroups)
{
    // Voices in groups 0, 2 and 0 of four.
    Voices(3, {0.0f, 0.5f, 0.0f});
    auto& probe = mSnippet->Add<ProbeComponent>("Probe");
    // The number of voices may be a sum: "2 + 2" allows four, and the three children stay below
    // that limit.
    ASSERT_TRUE(mSnippet->Build(R"(<actions><groupvoicemanager title="V" nb-voices="2 + 2">)" + Children(3) +
                                "</groupvoicemanager></actions>"))
        << mSnippet->Error();
    auto* manager = mSnippet->Action<GroupVoiceManager>("V");
    // Connecting needs the built action, so the probe hears of group changes from here on and not
    // of what happened during the build.
    ASSERT_TRUE(SignalConnector(manager, &probe).Connect("CurrentEditedGroupChanged", "Record_e_void_int"));
    EXPECT_EQ(manager->GetCurrentGroup(), 0);
    // A lit edit button marks a voice of the current group. Voices 1 and 3 sit in group 0, voice 2
    // in group 2, hence on, off, on.
    EXPECT_TRUE(EditButton(1).GetToggleState());
    EXPECT_FALSE(EditButton(2).GetToggleState());
    EXPECT_TRUE(EditButton(3).GetToggleState());

    ScriptedMenuRunner menus;
    // The answer is scripted before the click because the menu has been shown and answered by the
    // time onSmartComponentClicked returns; the checks that follow already see its result.
    menus.Choose("Create New group");
    const juce::MouseEvent click = MouseEventFor(Combo(2));
    manager->onSmartComponentClicked(&Combo(2), click);
    // Item ids are the group number plus 1. Just the groups in use are offered: G1 for group 0 and
    // G3 for group 2. Groups 1 and 3 are free, which is why the creating entry appears, with id 5
    // after the four possible groups.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# Assign To", "1 G1", "3 G3", "---", "5 Create New group"}));
    EXPECT_EQ(menus.mTargets.back(), &Combo(2));
    // The lowest free group is 1: the current group is copied into it.
    EXPECT_EQ(mSnippet->mPresets.mCopiedParts, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    // Group 1 of four is stored as 1 / 3, the index divided by the highest index. The parameter
    // has id 12 because the clicked combobox belongs to voice 2.
    EXPECT_FLOAT_EQ(mModel.Find(12)->mValue, 1.0f / 3.0f);
    EXPECT_EQ(manager->GetCurrentGroup(), 1);
    EXPECT_TRUE(EditButton(2).GetToggleState());
    EXPECT_FALSE(EditButton(1).GetToggleState());
    EXPECT_EQ(probe.Calls().back(), "Record_e_void_int(1)");
    EXPECT_TRUE(Log().Contains("Assign Voice 1 to NEW group 1"));

    // A dismissed menu changes nothing.
    manager->onSmartComponentClicked(&Combo(1), click);
    // No answer is left in the script, so the menu counts as dismissed. The -1 in the log fits the
    // id rule: a dismissed JUCE menu returns 0, and 0 minus 1 is -1. Neither the voice nor the
    // current group may change.
    EXPECT_TRUE(Log().Contains("Assign Voice 0 to group -1"));
    EXPECT_EQ(manager->GetCurrentGroup(), 1);
    // An edit button makes its voice's group current.
    manager->onSmartComponentClicked(&EditButton(3), click);
    // Voice 3 is still in group 0, so its edit button takes the current group from 1 back to 0.
    EXPECT_EQ(manager->GetCurrentGroup(), 0);
    // The bound parameter: the current index emits nothing.
    probe.ClearCalls();
    manager->UpdateViewFromModel(0);
    EXPECT_TRUE(probe.Calls().empty());
}

TEST_F(Listening, GroupVoiceManagerPrefixFullMenuAndErrors)
{
    // The four values fall on items 0, 1, 2 and 3, so no group is free. The menu below therefore
    // ends after "4 Layer 4", with neither a separator nor a creating entry.
    Voices(4, {0.0f, 0.34f, 0.67f, 1.0f});
    ASSERT_TRUE(
        mSnippet->Build(R"(<actions><groupvoicemanager title="V" nb-voices="4" group-prefix="Layer ">)" +
                        Children(4) + "</groupvoicemanager></actions>"))
        << mSnippet->Error();
    ScriptedMenuRunner menus;
    // An integer picks by item id, not by text. Id 2 is "Layer 2", which is group 1, so voice 4
    // (id 14) ends at 1 / 3.
    menus.Choose(2);
    mSnippet->Action<GroupVoiceManager>("V")->onSmartComponentClicked(&Combo(4), MouseEventFor(Combo(4)));
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# Assign To", "1 Layer 1", "2 Layer 2", "3 Layer 3", "4 Layer 4"}));
    EXPECT_FLOAT_EQ(mModel.Find(14)->mValue, 1.0f / 3.0f);

    struct SCase
    {
        std::string mActions;
        std::string mMessage;
    };
    // Each row breaks one rule and leaves the rest intact, so its message can come from that rule
    // alone. The last row, for example, uses a real combobox for group_component, so the complaint
    // must be about edit_component. A message is compared as a whole, with the title X in it.
    const SCase cases[] = {
        {R"(<groupvoicemanager title="X"/>)", "Attribute (nb-voices) required not defined"},
        {R"(<groupvoicemanager title="X" nb-voices="2">)" + Children(3) + "</groupvoicemanager>",
         "Too many children [3] for component X_Listener[Max=2]"},
        {R"(<groupvoicemanager title="X" nb-voices="2"><children group_component="Nope" edit_component="Edit1"/></groupvoicemanager>)",
         "Child component Nope not found for GroupVoiceManager X"},
        {R"(<groupvoicemanager title="X" nb-voices="2"><children group_component="Edit1" edit_component="Edit1"/></groupvoicemanager>)",
         "Child component Edit1 should be a combobox for GroupVoiceManager X"},
        {R"(<groupvoicemanager title="X" nb-voices="2"><children group_component="Combo1" edit_component="Combo2"/></groupvoicemanager>)",
         "Child component Combo2 should be a button for GroupVoiceManager X"},
    };
    // The same snippet is used for all rows and for the successful build below: a refused build
    // has to leave it usable.
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(mSnippet->Build("<actions>" + c.mActions + "</actions>")) << c.mActions;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mActions;
    }
    // With no voice the hook still announces -1.
    auto& probe = mSnippet->Add<ProbeComponent>("Probe");
    ASSERT_TRUE(mSnippet->Build(R"(<actions><groupvoicemanager title="Empty" nb-voices="2"/></actions>)"));
    ASSERT_TRUE(SignalConnector(mSnippet->Action<GroupVoiceManager>("Empty"), &probe)
                    .Connect("CurrentEditedGroupChanged", "Record_e_void_int"));
    // EditGroup1 would select the group of the first voice. The manager has no children here, so
    // there is no group to name and the signal carries -1.
    Call<void()>("Empty", "EditGroup1");
    EXPECT_EQ(probe.Calls(), std::vector<std::string>{"Record_e_void_int(-1)"});
}

TEST_F(Listening, MouseDispatcherPassesEventsByButton)
{
    auto& mask = mSnippet->Add<RecordingProbe>("Mask");
    auto& right = mSnippet->Add<RecordingProbe>("Right");
    auto& left = mSnippet->Add<RecordingProbe>("Left");
    // Only the exact spelling right_click selects the right button. "Right_Click" differs in case,
    // so the component Left is served as a target for the left button.
    ASSERT_TRUE(mSnippet->Build(R"(<actions><mouse_dispatcher title="M" mask-name="Mask">
        <smartcomponent title="Right" event_type="right_click"/><smartcomponent title="Left" event_type="Right_Click"/>
        </mouse_dispatcher></actions>)"))
        << mSnippet->Error();
    auto* dispatcher = mSnippet->Action<MouseDispatcher>("M");
    SMouseEventSpec spec;
    // Three events, three button states: a press with the right button, a release with the left
    // one and a drag with both. Right therefore sees down and drag, Left sees up and drag; the
    // drag reaches both because each target checks for its own button.
    spec.mModifiers = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    dispatcher->onSmartComponentClicked(&mask, MouseEventFor(mask, spec));
    spec.mModifiers = LeftButton();
    dispatcher->onSmartComponentMouseUp(&mask, MouseEventFor(mask, spec));
    spec.mModifiers =
        juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::leftButtonModifier);
    dispatcher->onSmartComponentMouseDrag(&mask, MouseEventFor(mask, spec));
    EXPECT_EQ(right.mMouse, (std::vector<std::string>{"down", "drag"}));
    EXPECT_EQ(left.mMouse, (std::vector<std::string>{"up", "drag"}));
    // The mask ends in front of its targets.
    EXPECT_GT(mSnippet->Root().getIndexOfChildComponent(&mask),
              mSnippet->Root().getIndexOfChildComponent(&left));
    EXPECT_GT(mSnippet->Root().getIndexOfChildComponent(&mask),
              mSnippet->Root().getIndexOfChildComponent(&right));

    // A deleted target gets nothing more; a deleted mask ends everything.
    mSnippet->Delete("Right");
    dispatcher->onSmartComponentClicked(&mask, MouseEventFor(mask, spec));
    EXPECT_EQ(left.mMouse.back(), "down");
    mSnippet->Delete("Mask");
    // Left still exists here. The list is empty because the mask is gone, not because the targets
    // are.
    EXPECT_TRUE(dispatcher->GetTargets().empty());

    // The component Mask was deleted above, so Left serves as the mask in the cases that need a
    // valid one.
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><mouse_dispatcher title="N" mask-name="Left"><label title="x"/></mouse_dispatcher></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[MOUSE DISPATCHER] Unknown node label");
    EXPECT_FALSE(mSnippet->Build(R"(<actions><mouse_dispatcher title="N" mask-name="Ghost"/></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "Maskcomponent Ghost not found for MouseDispatcher N");
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><mouse_dispatcher title="N" mask-name="Left"><smartcomponent title="Ghost" event_type="x"/></mouse_dispatcher></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "The MouseDispatcher target component Ghost has not been found.");
}

TEST_F(Listening, MultiComponentListenerAnnouncesTheFirstVisible)
{
    auto& probe = mSnippet->Add<ProbeComponent>("Probe");
    for (const char* name : {"Tab0", "Tab1", "Tab2"})
    {
        mSnippet->Add<SmartComponent>(name);
    }
    ASSERT_TRUE(mSnippet->Build(R"(<actions><multicomponentlistener title="L"><smartcomponent title="Tab0"/>
        <smartcomponent title="Tab1"/><smartcomponent title="Tab2"/></multicomponentlistener></actions>)"))
        << mSnippet->Error();
    ASSERT_TRUE(SignalConnector(mSnippet->Action<MultiComponentListener>("L"), &probe)
                    .Connect("sendfirstvisible", "Record_e_void_int"));
    // Tab2 is shown before Tab1 to prove that the position in the XML counts and not the order of
    // showing: with both visible the answer is 1. Tab0 stays hidden throughout.
    mSnippet->Component("Tab2")->setVisible(true);
    mSnippet->Component("Tab1")->setVisible(true);
    EXPECT_EQ(probe.Calls().back(), "Record_e_void_int(1)");
    probe.ClearCalls();
    // Hiding Tab1 leaves Tab2 as the first visible, which is announced as 2. Hiding Tab2 leaves
    // none, and that is not announced, so exactly one call is recorded.
    mSnippet->Component("Tab1")->setVisible(false);
    mSnippet->Component("Tab2")->setVisible(false);
    EXPECT_EQ(probe.Calls(), std::vector<std::string>{"Record_e_void_int(2)"});
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><multicomponentlistener title="M"><label title="Tab0"/></multicomponentlistener></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[MultiComponentListener] Unknown node label");
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><multicomponentlistener title="M"><smartcomponent title="Ghost"/></multicomponentlistener></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "The component Ghost has not been found.");
}

TEST_F(Listening, LinkedFamilyFollowsItsMaster)
{
    for (uint32_t k = 1; k <= 3; ++k)
    {
        // The dispatcher finds its parameters by prefix, number and suffix: "Osc", 1 to 3 and "
        // Pitch" give the names added here.
        mModel.Add(k, "Osc" + std::to_string(k) + " Pitch", {}, 0.5f);
    }
    // Close to the upper end on purpose, so that a small rise of the master pushes this parameter
    // against the limit.
    mModel.Find(3)->mValue = 0.95f;
    ASSERT_TRUE(
        mSnippet->Build(R"(<actions><linkedcompparamdispatcher title="F" param_prefix="Osc" params_count="3"
        param_suffix=" Pitch"/></actions>)"))
        << mSnippet->Error();
    Call<void(int, float)>("F", "lcpdParamChanged", 1, 0.7f); // no master yet
    EXPECT_TRUE(mModel.mWrites.empty());
    // The status slot counts members from 0, lcpdParamChanged from 1. Osc1 gets status 3 and
    // leads, Osc3 gets status 1 and follows, and Osc2 has no status and keeps its 0.5.
    Call<void(int, int)>("F", "LinkedComponentParamDispatcherStatus", 0, 3);
    Call<void(int, int)>("F", "LinkedComponentParamDispatcherStatus", 2, 1);
    Call<void(int, int)>("F", "LinkedComponentParamDispatcherStatus", 7, 3); // outside the family: ignored
    // The master goes from 0.5 to 0.6, so the follower should move by 0.1: 0.95 + 0.1 is 1.05,
    // held at 1.0.
    Call<void(int, float)>("F", "lcpdParamChanged", 1, 0.6f);
    EXPECT_EQ(mModel.Find(3)->mValue, 1.0f);
    EXPECT_EQ(mModel.Find(2)->mValue, 0.5f);
    // Going back by 0.1 starts from the limited value: 1.0 - 0.1 is 0.9, not the 0.95 it had
    // before. The part cut off at the limit is not remembered.
    Call<void(int, float)>("F", "lcpdParamChanged", 1, 0.5f);
    EXPECT_FLOAT_EQ(mModel.Find(3)->mValue, 0.9f);
    EXPECT_FALSE(mModel.mWrites.back().mNotify);

    auto& probe = mSnippet->Add<ProbeComponent>("Probe");
    ASSERT_TRUE(
        mSnippet->Build(R"(<actions><linkedcompparamdispatcher title="S" param_prefix="Osc" params_count="3"
        param_suffix=" Pitch" update-mode="signal" absolute_link="1"/></actions>)"));
    ASSERT_TRUE(SignalConnector(mSnippet->Action<LinkedComponentParamDispatcher>("S"), &probe)
                    .Connect("lcpd_updateparam", "Record_e_void_int_float"));
    Call<void(int, int)>("S", "LinkedComponentParamDispatcherStatus", 1, 3);
    Call<void(int, int)>("S", "LinkedComponentParamDispatcherStatus", 0, 1);
    // The writes of the first dispatcher are still listed, so they are cleared before the check
    // that signal mode writes nothing. The new value leaves through lcpd_updateparam instead, with
    // the follower counted from 1: member 0 is reported as 1.
    mModel.mWrites.clear();
    Call<void(int, float)>("S", "lcpdParamChanged", 2, 0.25f);
    EXPECT_EQ(probe.Calls(), std::vector<std::string>{"Record_e_void_int_float(1,0.25)"});
    EXPECT_TRUE(mModel.mWrites.empty());

    for (const auto& [element, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<linkedcompparamdispatcher title="E" params_count="2"/>)",
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
             {R"(<linkedcompparamdispatcher title="E" param_prefix="Osc"/>)",
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
             {R"(<linkedcompparamdispatcher title="E" param_prefix="Osc" params_count="0"/>)",
              "Init failed, no param id defined for component"}})
    {
        EXPECT_FALSE(mSnippet->Build("<actions>" + element + "</actions>")) << element;
        EXPECT_EQ(mSnippet->ErrorMessage(), message) << element;
    }
}

TEST_F(Listening, ExclusiveValuesAreDisabledInEveryCombobox)
{
    mModel.Add(1, "A", {"0", "1", "2", "3"}, 0.0f);
    mModel.Add(2, "B", {"0", "1", "2", "3"}, 0.0f);
    // One item more than A and B, for the refused build at the end of the test.
    mModel.Add(3, "C", {"0", "1", "2", "3", "4"}, 0.0f);
    auto& first = mSnippet->Add<Combobox>("ComboA", &mModel, 1);
    auto& second = mSnippet->Add<Combobox>("ComboB", &mModel, 2);
    mSnippet->Add<Button>("Plain");
    // The trailing comma in "0," is accepted, and so is Plain, a button named in a combobox node:
    // neither makes the build fail.
    ASSERT_TRUE(mSnippet->Build(
        R"(<actions><exclusive_combobox title="X" non-excl-values="0,"><multiple_params param="A"/>
        <multiple_params param="B"/><combobox title="ComboA"/><combobox title="ComboB"/><combobox title="Plain"/>
        </exclusive_combobox></actions>)"))
        << mSnippet->Error();
    // With four items 0.25, 0.5 and 0.75 stand for items 1, 2 and 3. The taken item is disabled in
    // the combobox of its own parameter as well, not just in the others.
    Write(1, 0.5f); // item 2
    EXPECT_TRUE(first.IsItemDisabled(2));
    EXPECT_TRUE(second.IsItemDisabled(2));
    // Item 2 must be released when A moves on to item 3; otherwise values once used would stay
    // blocked.
    Write(1, 0.75f);
    EXPECT_FALSE(second.IsItemDisabled(2));
    EXPECT_TRUE(second.IsItemDisabled(3));
    // Both parameters may rest on item 0, because non-excl-values exempts it.
    Write(2, 0.0f);
    EXPECT_FALSE(first.IsItemDisabled(0));
    // After a combobox goes, the others are still served.
    mSnippet->Delete("ComboA");
    Write(2, 0.25f);
    EXPECT_TRUE(second.IsItemDisabled(1));

    // A has four items and C five, so no common set of exclusive values exists and the build is
    // refused.
    EXPECT_FALSE(mSnippet->Build(R"(<actions><exclusive_combobox title="Y"><multiple_params param="A"/>
        <multiple_params param="C"/></exclusive_combobox></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(),
              "[ExclusiveComboboxValue] Not all the parameters have the same number of items");
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><exclusive_combobox title="Y"><multiple_params param="A"/><smartcomponent/></exclusive_combobox></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[ExclusiveComboboxValue] Unknown node smartcomponent");
    EXPECT_FALSE(mSnippet->Build(
        R"(<actions><exclusive_combobox title="Y"><multiple_params param="A"/><combobox title="Ghost"/></exclusive_combobox></actions>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(),
              "The ExclusiveComboboxValue target component Ghost has not been found.");
}
