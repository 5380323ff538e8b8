// Linked views, linked view groups and the group dispatcher on the fake
// parameter model: propagation tables, link switching and groups.
#include "actions/GroupDispatcher.h"
#include "actions/ViewLinked.h"
#include "actions/ViewLinkedGroup.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Tests add their parameters first and then call Make, which may be repeated within a test to
// build another action on the same model.
class Linked : public ::testing::Test
{
protected:
    // The log outlives a single test, so it is emptied to keep old lines from satisfying a
    // Contains check.
    void SetUp() override { Log().Clear(); }
    bool Make(const std::string& element)
    {
        // Replaces the previous snippet, so pointers and references into that one are invalid
        // afterwards. The pads are added before Build so that a description can name them.
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        for (const char* name : {"Pad1", "Pad2", "Pad3"})
        {
            mSnippet->Add<ProbeComponent>(name);
        }
        return mSnippet->Build("<actions>" + element + "</actions>");
    }
    void Write(uint32_t id, float value) { mModel.Write(id, value); }
    std::vector<float> Values(std::initializer_list<uint32_t> ids)
    {
        std::vector<float> values;
        for (uint32_t id : ids)
        {
            // Each id must exist in the model, as the result of Find is dereferenced unchecked.
            values.push_back(mModel.Find(id)->mValue);
        }
        return values;
    }
    // Sig is the slot's full signature, such as void(int, int). A failed ASSERT_TRUE leaves this
    // helper but not the calling test, which goes on.
    template <typename Sig, typename... Args>
    void Call(const std::string& action, const std::string& slot, Args... args)
    {
        ASSERT_TRUE(mSnippet->template CallSlot<Sig>(action, slot, args...)) << action << " " << slot;
    }
    void Params(std::initializer_list<float> values, std::vector<std::string> items = {})
    {
        // Ids count from 1 and match the names: the first value becomes "P1" with id 1. The
        // default is 0.5 for all of them, which is the value the reset checks look for. Without
        // items a parameter is continuous.
        uint32_t id = 1;
        for (float value : values)
        {
            mModel.Add(id, "P" + std::to_string(id), items, value).mDefault = 0.5f;
            ++id;
        }
    }

    // Declared before the snippet, so the model is destroyed after the actions that use it.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
};

// Slots count these from 0 while ids count from 1: index 2 is P3 with id 3.
const std::string kThree =
    R"(<multiple_params param="P1"/><multiple_params param="P2"/><multiple_params param="P3"/>)";

} // namespace

TEST_F(Linked, ModesPropagateAChangeToTheOthers)
{
    struct SCase
    {
        const char* mMode;
        std::vector<float> mStart;
        float mWrite;
        std::vector<float> mExpected;
    };
    // The write goes to P2, the middle one, so both directions show. In increasing mode 0.9 lifts
    // P3 from 0.8 and leaves P1 at 0.2, while 0.1 pulls P1 down from 0.2 and leaves P3 at 0.8.
    const SCase cases[] = {
        {"notified", {0.0f, 0.0f, 0.0f}, 0.7f, {0.7f, 0.7f, 0.7f}},
        {"increasing", {0.2f, 0.5f, 0.8f}, 0.9f, {0.2f, 0.9f, 0.9f}},
        {"increasing", {0.2f, 0.5f, 0.8f}, 0.1f, {0.1f, 0.1f, 0.8f}},
    };
    for (const SCase& c : cases)
    {
        // Sets the start values again, as the previous row has changed them.
        Params({c.mStart[0], c.mStart[1], c.mStart[2]});
        ASSERT_TRUE(Make(std::string(R"(<view_linked title="L" mode=")") + c.mMode + "\">" + kThree +
                         "</view_linked>"))
            << mSnippet->Error();
        Write(2, c.mWrite);
        EXPECT_EQ(Values({1, 2, 3}), c.mExpected) << c.mMode << " " << c.mWrite;
    }
    // A disabled parameter neither follows nor drives.
    Params({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Make("<view_linked title=\"L\">" + kThree + "</view_linked>"));
    // Index 2 with 0 switches P3 off. It then stays at 0 when P2 changes, and its own change to
    // 0.2 reaches nobody.
    Call<void(int, int)>("L", "Parameter_NotifyIdx", 2, 0);
    Write(2, 0.7f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.7f, 0.7f, 0.0f}));
    Write(3, 0.2f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.7f, 0.7f, 0.2f}));
    EXPECT_TRUE(Log().Contains("Update view for param 2, (idx:1) on component L"));
    // Discrete increasing: index 2 of 4 items is written as 2 / 4.
    Params({0.0f, 0.0f, 0.0f}, {"a", "b", "c", "d"});
    ASSERT_TRUE(Make("<view_linked title=\"L\" mode=\"discrete-increasing\">" + kThree + "</view_linked>"));
    // With four items 0.6 is index 2. P1 keeps 0.6 as written, and the two others, at index 0, are
    // raised to 2 / 4 = 0.5.
    Write(1, 0.6f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.6f, 0.5f, 0.5f}));
    // 0.5 reads back as index 2, so all three stand on the same item although their values differ.
    EXPECT_EQ(mModel.CreateParameterController(2, nullptr, nullptr)->GetItemIndex(), 2);
}

TEST_F(Linked, SwitchingAlignsByAffinityAndResetsOnUnlink)
{
    Params({0.3f, 0.1f, 0.6f});
    ASSERT_TRUE(Make("<view_linked title=\"L\" start-as-unlinked=\"1\" link-affinity=\"min\">" + kThree +
                     "</view_linked>"))
        << mSnippet->Error();
    // Started unlinked, so the write stays with P1.
    Write(1, 0.3f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.3f, 0.1f, 0.6f}));
    // Linking brings all members to the smallest value: min(0.3, 0.1, 0.6) = 0.1.
    Call<void(int)>("L", "ToggleLinkedViewActive", 1);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.1f, 0.1f, 0.1f}));

    Params({0.3f, 0.1f, 0.6f});
    // This view starts linked, yet building it aligns nothing: P2 still has 0.1 below. The
    // semicolon at the end of the reset list is accepted.
    ASSERT_TRUE(Make("<view_linked title=\"L\" rst-on-unlink=\"0;2;\" link-affinity=\"max\">" + kThree +
                     "</view_linked>"));
    // Emptied so that the count below covers the writes of the unlink alone.
    mModel.mWrites.clear();
    Call<void(int)>("L", "ToggleLinkedViewActive", 0);
    // Indices 0 and 2, P1 and P3, return to their default 0.5. P2 is not in the list and gets no
    // write, hence two writes.
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.5f, 0.1f, 0.5f}));
    ASSERT_EQ(mModel.mWrites.size(), 2u);
    EXPECT_FALSE(mModel.mWrites[0].mNotify);
    // Linking again takes the largest value: max(0.5, 0.1, 0.5) = 0.5.
    Call<void(int)>("L", "ToggleLinkedViewActive", 1);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.5f, 0.5f, 0.5f}));

    // The controlled variant: the control parameter switches the link, and
    // its own place in the reset list is never used for a reset.
    Params({0.2f, 0.4f, 1.0f});
    ASSERT_TRUE(
        Make(R"(<view_linked_controlled title="C" param="P3" rst-on-unlink="2"><multiple_params param="P1"/>
        <multiple_params param="P2"/></view_linked_controlled>)"))
        << mSnippet->Error();
    Write(1, 0.3f);
    EXPECT_EQ(Values({1, 2}), (std::vector<float>{0.3f, 0.3f}));
    mModel.mWrites.clear();
    // Zero switches the link off, so the next write to P1 leaves P2 at 0.3.
    Write(3, 0.0f);
    Write(1, 0.9f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.9f, 0.3f, 0.0f}));
    // The two writes are the test's own, to P3 and P1; a reset would have added a third.
    EXPECT_EQ(mModel.mWrites.size(), 2u);
}

TEST_F(Linked, NothingPropagatesWhileAPresetLoadsOrTheConditionHolds)
{
    Params({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Make("<view_linked title=\"L\" ignore-updates-condition=\"1\" idx=\"4\">" + kThree +
                     "</view_linked>"));
    // While a preset loads, the change to P1 is kept but not passed on.
    mSnippet->mPresets.mLoading = true;
    Write(1, 0.4f);
    EXPECT_EQ(Values({2, 3}), (std::vector<float>{0.0f, 0.0f}));
    mSnippet->mPresets.mLoading = false;
    // The first argument is compared with the view's idx, 4. Index 3 is someone else's, so the
    // link goes on working.
    Call<void(int, int)>("L", "CheckLink", 3, 1);
    Write(1, 0.5f);
    EXPECT_EQ(Values({2, 3}), (std::vector<float>{0.5f, 0.5f}));
    // The view's own index with 1 stops propagation, and with 0 further down releases it. The
    // missed 0.6 is not made up for; the others catch up at the next write, 0.7.
    Call<void(int, int)>("L", "CheckLink", 4, 1);
    Write(1, 0.6f);
    EXPECT_EQ(Values({2, 3}), (std::vector<float>{0.5f, 0.5f}));
    Call<void(int, int)>("L", "CheckLink", 4, 0);
    Write(1, 0.7f);
    EXPECT_EQ(Values({2, 3}), (std::vector<float>{0.7f, 0.7f}));
}

TEST_F(Linked, LinkedViewDescriptionErrors)
{
    // No items are given, so the parameters are continuous, which the discrete mode must refuse.
    Params({0.0f, 0.0f, 0.0f});
    struct SCase
    {
        std::string mElement;
        std::string mMessage;
    };
    // One mistake per row. In "1;5" the 1 is valid and the 5 lies beyond the three parameters.
    // Messages are compared letter by letter, including spaces at the end, so a changed wording
    // has to be changed here too.
    const SCase cases[] = {
        {"<view_linked title=\"L\" mode=\"sync\">" + kThree + "</view_linked>",
         "Unknown mode sync for ViewLinked"},
        {"<view_linked title=\"L\" link-affinity=\"mid\">" + kThree + "</view_linked>",
         "Unknown affinity mid for ViewLinked"},
        {"<view_linked title=\"L\" mode=\"discrete-increasing\">" + kThree + "</view_linked>",
         "Trying to use the discrete inscreasing mode with non discrete parameters"},
        {"<view_linked title=\"L\" rst-on-unlink=\"1;5\">" + kThree + "</view_linked>",
         "[ViewLinked] Resettable idx bigger than param list size."},
        {"<view_linked title=\"L\" ignore-updates-condition=\"1\">" + kThree + "</view_linked>",
         "[ViewLinked] L have ignore-updates-condition attribute set to 1 but no idx is set. "},
        {R"(<view_linked_controlled title="C" param="P1"><multiple_params param="P1"/></view_linked_controlled>)",
         "ViewLinkedControlled requires a paramId"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mElement)) << c.mElement;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mElement;
    }
}

TEST_F(Linked, GroupsCopyOrOffsetTheirMembers)
{
    Params({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Make("<view_linked_group title=\"G\">" + kThree + "</view_linked_group>"));
    // The arguments are the member's index and its group: P1 and P2 join group 1, and P3 stays
    // outside and keeps its value.
    Call<void(int, int)>("G", "ChangeGroupValue", 0, 1);
    Call<void(int, int)>("G", "ChangeGroupValue", 1, 1);
    Call<void(int, int)>("G", "ChangeGroupValue", 3, 1); // outside: ignored
    Write(1, 0.4f);
    EXPECT_EQ(Values({1, 2, 3}), (std::vector<float>{0.4f, 0.4f, 0.0f}));

    Params({0.5f, 0.9f, 0.3f});
    ASSERT_TRUE(Make("<view_linked_group title=\"G\" mode=\"offset\">" + kThree + "</view_linked_group>"));
    Call<void(int, int)>("G", "ChangeGroupValue", 0, 2);
    Call<void(int, int)>("G", "ChangeGroupValue", 1, 2);
    // In offset mode the change is passed on, not the value: P1 rises by 0.2, and P2 would reach
    // 0.9 + 0.2 = 1.1 but is limited to 1.0.
    Write(1, 0.7f);
    EXPECT_EQ(Values({1, 2}), (std::vector<float>{0.7f, 1.0f}));
    Write(1, 0.5f);
    // The 0.1 cut off at the limit is lost: going back by 0.2 gives 1.0 - 0.2 = 0.8, not the 0.9
    // of the start.
    EXPECT_FLOAT_EQ(mModel.Find(2)->mValue, 0.8f);
    // Outside a group the snapshot still follows the value.
    Write(3, 0.1f);
    Call<void(int, int)>("G", "ChangeGroupValue", 2, 2);
    Write(3, 0.2f);
    // P3 went from 0.1 to 0.2, so P1 moves from 0.5 to 0.6. A snapshot left at 0.3 would have
    // given -0.1 and thus 0.4.
    EXPECT_FLOAT_EQ(mModel.Find(1)->mValue, 0.6f);
}

TEST_F(Linked, GroupDispatcherAssignsClickedItemsInEditMode)
{
    // Five items, so group n is the value n / 4.
    mModel.Add(1, "Voice1", {"0", "1", "2", "3", "4"}, 0.0f);
    mModel.Add(2, "Voice2", {"0", "1", "2", "3", "4"}, 0.0f);
    ASSERT_TRUE(
        Make(R"(<group_dispatcher title="G"><node name="one" param="Voice1"><component name="Pad1"/></node>
        <node name="two" param="Voice2"><component name="Pad2"/><component name="Pad1"/></node></group_dispatcher>)"))
        << mSnippet->Error();
    auto& pad = *mSnippet->Component("Pad1");
    // Pad3 belongs to no node; it just records the signal's arguments.
    auto& events = *dynamic_cast<ProbeComponent*>(mSnippet->Component("Pad3"));
    ASSERT_TRUE(SignalConnector(mSnippet->Action<GroupDispatcher>("G"), &events)
                    .Connect("GroupChanged", "Record_e_void_int_int"));
    auto* group = mSnippet->Action<GroupDispatcher>("G");
    const juce::MouseEvent click = MouseEventFor(pad);
    group->onSmartComponentClicked(&pad, click);
    EXPECT_EQ(mModel.Find(1)->mValue, 0.0f); // not in edit mode
    // Choosing the group and entering edit mode are separate calls; a click assigns when edit mode
    // is on.
    Call<void(int)>("G", "CurrentGroupNumberChanged", 3);
    Call<void(int)>("G", "EditModeChanged", 1);
    group->onSmartComponentClicked(&pad, click);
    // Group 3 of the five items is 3 / 4 = 0.75.
    EXPECT_EQ(mModel.Find(1)->mValue, 0.75f);
    EXPECT_EQ(mModel.Find(2)->mValue, 0.0f); // the first item showing Pad1 only
    // The signal carries the node's index and the group: node 0, group 3.
    EXPECT_EQ(events.Calls(), std::vector<std::string>{"Record_e_void_int_int(0,3)"});
    // The node is already in the current group, so a second click takes it out again, back to 0.
    group->onSmartComponentClicked(&pad, click);
    EXPECT_EQ(mModel.Find(1)->mValue, 0.0f);
    // 0.5 is item 2 of five, so Voice2 is in group 2, which becomes the current one and is then
    // cleared.
    Write(2, 0.5f);
    Call<void(int)>("G", "CurrentGroupNumberChanged", 2);
    Call<void()>("G", "ClearGroup");
    EXPECT_EQ(mModel.Find(2)->mValue, 0.0f);

    // Make replaces the snippet, so pad, events and group must not be used from here on.
    EXPECT_FALSE(Make(R"(<group_dispatcher title="G"><node name="n"/></group_dispatcher>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[Group Dispatcher] G : The node n does not have a parameter ");
    EXPECT_FALSE(Make(
        R"(<group_dispatcher title="G"><node name="n" param="Voice1"><component name="X"/></node></group_dispatcher>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "[Group Dispatcher] G : Child component X of node n does not exist.");
}
