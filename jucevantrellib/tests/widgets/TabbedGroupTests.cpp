/*
 * Exercises a tabbed group, which ties buttons to pages and switches between them, alone or bound
 * to a parameter of a fake model. Tests build a group from an XML snippet through Group, which
 * also starts recording its signals, then drive it by SetActive, named slots, clicks, mouse entry
 * or parameter writes. Results are read from page visibility, button toggles, recorded signals and
 * the values written to the model. Buttons, pages and model outlast a group, so a test can call
 * DestroyActions and build another group on the same widgets.
 */
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/TabbedGroup.h"

#include "../TestLog.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;

// Three buttons and three pages (A, B, C), an off page and a recorder of the
// group's four signals, in the order they come.
class Tabs : public ::testing::Test
{
protected:
    Tabs()
    {
        // The number of items sets the written value: with four items page i is written as i / 3,
        // so page 2 gives 0.6667. "Switch" has the two items a toggle needs, and "Single" is the
        // edge case with no step between items.
        mModel.Add(1, "Page", {"one", "two", "three", "four"});
        mModel.Add(2, "Single", {"only"});
        mModel.Add(3, "Switch", {"off", "on"});
        for (const char* name : {"B0", "B1", "B2", "B3"})
        {
            mButtons.push_back(&mSnippet.Add<Button>(name));
            mButtons.back()->setBounds(0, 0, 20, 20);
        }
        for (const char* name : {"A", "B", "C", "D", "Off"})
        {
            mPages.push_back(&mSnippet.Add<SmartComponent>(name));
        }
    }

    // Returns null when the snippet does not build, which the tests of bad descriptions rely on.
    // Recording starts after the build, so signals sent while the group is being set up do not
    // appear in mSignals.
    TabbedGroup* Group(const std::string& attributes, const std::string& children,
                       const char* keyword = "tabbed_group")
    {
        if (!mSnippet.Build(std::string("<actions><") + keyword + R"( title="G" )" + attributes + ">" +
                            children + "</" + keyword + "></actions>"))
        {
            return nullptr;
        }
        auto* group = mSnippet.Action<TabbedGroup>("G");
        for (const char* signal : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            const std::string name = signal;
            Ui::SignalOf<void(int)>(*group, name)
                ->connect([this, name](int i) { mSignals.push_back(name + " " + std::to_string(i)); });
        }
        // Carries no index, so it needs its own signature and is recorded as the bare name.
        Ui::SignalOf<void()>(*group, "ChangeFinished")
            ->connect([this] { mSignals.push_back("ChangeFinished"); });
        return group;
    }

    static std::string Three(const std::string& extra = "")
    {
        return R"(<controller control="B0" component="A"/><controller control="B1" component="B"/>
                  <controller control="B2" component="C"/>)" +
               extra;
    }

    // The open pages and the buttons on, as "A+ B- C-".
    std::string State(size_t count = 3) const
    {
        std::string out;
        for (size_t i = 0; i < count; ++i)
        {
            // Also demands that page and button agree. That suits groups with one page per button
            // in normal use; after AllVisible or HidePage the tests look at the widgets directly
            // instead.
            EXPECT_EQ(mPages[i]->isVisible(), mButtons[i]->GetToggleState()) << mPages[i]->getName();
            out += (out.empty() ? "" : " ") + mPages[i]->getName().toStdString() +
                   (mPages[i]->isVisible() ? "+" : "-");
        }
        return out;
    }

    void Click(size_t button)
    {
        mButtons[button]->mouseDown(Ui::MouseEventAt(*mButtons[button], 1, 1, Ui::LeftButton()));
        mButtons[button]->mouseUp(Ui::MouseEventAt(*mButtons[button], 1, 1, Ui::LeftButton()));
    }

    std::vector<float> Writes(uint32_t id) const
    {
        std::vector<float> values;
        for (const Ui::SFakeWrite& write : mModel.WritesOf(id))
        {
            // Skips the entries that mark a gesture, which leaves the plain value writes.
            if (write.mGesture == Ui::EFakeGesture::kNone)
            {
                // Four decimals let a computed 2 / 3 compare equal to the literal 0.6667f.
                values.push_back(std::round(write.mValue * 10000.0f) / 10000.0f);
            }
        }
        return values;
    }

    // Declared before mSnippet, which is constructed from it and so is destroyed first.
    Ui::FakeParamModel mModel;
    Ui::ActionsSnippet mSnippet{mModel};
    // Not owned: the widgets belong to mSnippet, and a pointer here dangles once its widget has
    // been deleted by name.
    std::vector<Button*> mButtons;
    std::vector<SmartComponent*> mPages;
    std::vector<std::string> mSignals;
};

TEST_F(Tabs, SwitchingOrderAndIndexErrors)
{
    TabbedGroup* group = Group("", Three());
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    EXPECT_EQ(State(), "A+ B- C-");
    // The second argument marks the change as a click, which puts SwitchVisibleByClick ahead of
    // the two signals that a plain change sends.
    group->SetActive(2, true);
    EXPECT_EQ(State(), "A- B- C+");
    EXPECT_EQ(mSignals, (std::vector<std::string>{"SwitchVisibleByClick 2", "SwitchVisible 2",
                                                  "ChangeFinishedForComponent 2"}));
    mSignals.clear();
    group->SetActive(1, false);
    EXPECT_EQ(State(), "A- B+ C-");
    EXPECT_EQ(mSignals, (std::vector<std::string>{"SwitchVisible 1", "ChangeFinishedForComponent 1"}));
    // 3 is one past the last page. The exception must come before a page is touched, so page 1 is
    // still the open one after both attempts.
    for (int bad : {3, -1})
    {
        try
        {
            group->SetActive(bad, false);
            ADD_FAILURE() << bad;
        }
        catch (const ::Vantrel::CException& error)
        {
            EXPECT_NE(std::string(error.what())
                          .find("Idx " + std::to_string(bad) + " not valid for tabbed button group G"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(State(), "A- B+ C-");
    // The named slots: pages by index, all visible, hiding one.
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "SetActivePage_2"));
    EXPECT_EQ(State(), "A- B- C+");
    EXPECT_TRUE(mSnippet.CallSlot<void(int)>("G", "SetActive", 0));
    EXPECT_EQ(State(), "A+ B- C-");
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "AllVisible"));
    EXPECT_TRUE(mPages[1]->isVisible() && mPages[2]->isVisible() && mButtons[2]->isVisible());
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "HidePage_1"));
    EXPECT_FALSE(mPages[1]->isVisible());
    EXPECT_FALSE(mButtons[1]->isVisible());
    // HidePage slots exist for pages 0 to 2; for an unknown slot name CallSlot returns false.
    EXPECT_FALSE(mSnippet.CallSlot<void()>("G", "HidePage_3"));
}

TEST_F(Tabs, ClicksAndMouseEntry)
{
    // A second click on the active button switches it off, and all-off-idx names the page to open
    // then. 0 goes back to A, while -1 or no attribute keeps C open.
    const struct
    {
        const char* attributes;
        const char* afterSecondClick;
    } rows[] = {
        {R"(all-off-idx="0")", "A+ B- C-"},
        {R"(all-off-idx="-1")", "A- B- C+"},
        {"", "A- B- C+"},
    };
    for (const auto& row : rows)
    {
        mSnippet.DestroyActions();
        TabbedGroup* group = Group(row.attributes, Three());
        ASSERT_NE(group, nullptr) << mSnippet.Error();
        Click(2);
        EXPECT_EQ(State(), "A- B- C+") << row.attributes;
        mSignals.clear();
        Click(2); // switches button 2 off
        EXPECT_EQ(State(), row.afterSecondClick) << row.attributes;
        ASSERT_FALSE(mSignals.empty()) << row.attributes;
        // rfind at position 0 tests for a prefix, so the index that follows the signal name is
        // left open.
        EXPECT_EQ(mSignals.front().rfind("SwitchVisibleByClick", 0), 0u) << row.attributes;
    }
    mSnippet.DestroyActions();
    ASSERT_NE(Group(R"(select-on-mouse-entry="1")", Three()), nullptr) << mSnippet.Error();
    Click(1);
    // The click flipped the button itself; the group did not select its page.
    EXPECT_FALSE(mPages[1]->isVisible());
    mButtons[2]->mouseEnter(Ui::MouseEventAt(*mButtons[2], 1, 1));
    // State also compares the toggles, so this checks that button 1, left on by the click, has
    // been switched off again.
    EXPECT_EQ(State(), "A- B- C+");
}

TEST_F(Tabs, SingleToggleAndDefaults)
{
    // A single connection with component_off is a two-state toggle: A shows when it is on, the off
    // page when it is off.
    TabbedGroup* group =
        Group("", R"(<controller control="B0" component="A" component_off="Off"/><default/>)");
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    SmartComponent* off = mPages[4];
    // A default without idx is the off state.
    EXPECT_FALSE(mPages[0]->isVisible());
    EXPECT_TRUE(off->isVisible());
    mSignals.clear();
    // With one connection the argument is a state and not a position. 5 switches on without the
    // range error that a group of three throws, and 0 switches off.
    group->SetActive(5, false);
    EXPECT_TRUE(mPages[0]->isVisible());
    EXPECT_TRUE(mButtons[0]->GetToggleState());
    EXPECT_FALSE(off->isVisible());
    group->SetActive(0, false);
    EXPECT_FALSE(mPages[0]->isVisible());
    EXPECT_TRUE(off->isVisible());
    // The toggle reports the plain signal without an index, once for each of the two SetActive
    // calls.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ChangeFinished", "ChangeFinished"}));
    Click(0);
    EXPECT_TRUE(mPages[0]->isVisible());
    EXPECT_FALSE(off->isVisible());
    // "SetActivePage_1" is the toggle; "HidePage_1" names no connection and only logs.
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "SetActivePage_0"));
    EXPECT_FALSE(mPages[0]->isVisible());
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "SetActivePage_1"));
    EXPECT_TRUE(mPages[0]->isVisible());
    {
        LogCapture log("gui debug\ngui_event debug\ndescription debug\n");
        // The call returns true because the slot exists, but the page stays open; the log text is
        // what shows that the index was refused.
        EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "HidePage_1"));
        EXPECT_TRUE(mPages[0]->isVisible());
        EXPECT_TRUE(
            log.Contains("Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = 1\n[LOG] ## mName = G"))
            << log.Text();
    }
    // Back to the environment's capture for the tests that follow.
    CLog::GetInstance()->SetOutput(&Ui::Log());
    // By component: the off page selects the off state.
    mSnippet.DestroyActions();
    ASSERT_NE(
        Group("",
              R"(<controller control="B0" component="A" component_off="Off"/><default component="Off"/>)"),
        nullptr)
        << mSnippet.Error();
    EXPECT_FALSE(mPages[0]->isVisible());
    EXPECT_TRUE(off->isVisible());
    // "set-active-on-show" 0 keeps the first connection.
    mSnippet.DestroyActions();
    ASSERT_NE(Group(R"(set-active-on-show="0")", Three(R"(<default idx="2"/>)")), nullptr)
        << mSnippet.Error();
    EXPECT_EQ(State(), "A+ B- C-");
    mSnippet.DestroyActions();
    // "yes" is not accepted as a value for this flag, so the build fails and Group returns null.
    EXPECT_EQ(Group(R"(select-on-mouse-entry="yes")", Three()), nullptr);
}

TEST_F(Tabs, ParameterBinding)
{
    // Written before the build, so the group has to take its first page from the parameter: 0.6 is
    // close to 2 / 3, the value of page 2.
    mModel.Write(1, 0.6f);
    const std::string four = Three(R"(<controller control="B3" component="D"/><default param="Page"/>)");
    // A default that names a parameter yields the controlled type. The cast gives null for a
    // failed build as well as for another type, so one check covers both.
    auto* group = dynamic_cast<TabbedGroupControlled*>(Group("", four));
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    EXPECT_EQ(State(4), "A- B- C+ D-");
    EXPECT_TRUE(group->IsInitialised());
    // A click writes its page's value inside one gesture; the page follows.
    mModel.mWrites.clear();
    Click(3);
    EXPECT_EQ(Writes(1), (std::vector<float>{1.0f}));
    EXPECT_EQ(mModel.CheckGestures(), "");
    EXPECT_EQ(State(4), "A- B- C- D+");
    // An argument of -1 marks the slots that carry the page index in their name and take no
    // argument.
    const struct
    {
        const char* slot;
        int argument;
        float written;
        const char* state;
    } rows[] = {
        {"ActivateParameter", 2, 0.6667f, "A- B- C+ D-"},
        {"ActivateParameterIdx_3", -1, 1.0f, "A- B- C- D+"},
        {"ActivateParameterIdx_0", -1, 0.0f, "A+ B- C- D-"},
    };
    for (const auto& row : rows)
    {
        mModel.mWrites.clear();
        if (row.argument >= 0)
        {
            EXPECT_TRUE(mSnippet.CallSlot<void(int)>("G", row.slot, row.argument));
        }
        else
        {
            EXPECT_TRUE(mSnippet.CallSlot<void()>("G", row.slot));
        }
        EXPECT_EQ(Writes(1), (std::vector<float>{row.written})) << row.slot;
        EXPECT_EQ(State(4), row.state) << row.slot;
    }
    EXPECT_FALSE(mSnippet.CallSlot<void()>("G", "ActivateParameterIdx_4"));
    // An invalid page fails before anything is written.
    mModel.mWrites.clear();
    EXPECT_THROW(mSnippet.CallSlot<void(int)>("G", "ActivateParameter", 4), ::Vantrel::CException);
    EXPECT_TRUE(mModel.mWrites.empty());
    // The host moves the parameter (1.0 is the last page, 0.49 page 1);
    // the "SetActive" slot only re-synchronises.
    mModel.Write(1, 1.0f);
    EXPECT_EQ(State(4), "A- B- C- D+");
    mModel.Write(1, 0.49f);
    EXPECT_EQ(State(4), "A- B+ C- D-");
    // Asks for page 3, but the parameter still stands at 0.49, so page 1 stays open.
    EXPECT_TRUE(mSnippet.CallSlot<void(int)>("G", "SetActive", 3));
    EXPECT_EQ(State(4), "A- B+ C- D-");
    // Changed after the build, so the reset must read the default when it is called. The value is
    // written as 0.7, not snapped to 0.6667, and still opens page 2.
    mModel.Find(1)->mDefault = 0.7f;
    mModel.mWrites.clear();
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "ResetParameter"));
    EXPECT_EQ(Writes(1), (std::vector<float>{0.7f}));
    EXPECT_EQ(State(4), "A- B- C+ D-");
}

TEST_F(Tabs, LockedAfterLoadAndSingleToggleParameter)
{
    auto* group = dynamic_cast<TabbedGroupControlled*>(
        Group(R"(no-change-after-init="1")",
              Three(R"(<controller control="B3" component="D"/><default param="Page"/>)")));
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    mModel.Write(1, 1.0f);
    EXPECT_EQ(State(4), "A+ B- C- D-") << "locked after the load";
    // An explicit refresh gets past the lock and picks up the 1.0 written above, which is page 3.
    EXPECT_TRUE(mSnippet.CallSlot<void()>("G", "RefreshParameter"));
    EXPECT_EQ(State(4), "A- B- C- D+");

    // One connection: the toggle writes 1 or 0, whatever the item count (a
    // one-item parameter then maps back to the off state).
    for (const char* param : {"Switch", "Single"})
    {
        mSnippet.DestroyActions();
        // Puts the parameter at 0 before the build, so the toggle starts off and the click turns
        // it on.
        mModel.Write(mModel.IdOf(param), 0.0f);
        ASSERT_NE(
            Group("", std::string(
                          R"(<controller control="B0" component="A" component_off="Off"/><default param=")") +
                          param + R"("/>)"),
            nullptr)
            << mSnippet.Error();
        mModel.mWrites.clear();
        Click(0);
        EXPECT_EQ(Writes(mModel.IdOf(param)), (std::vector<float>{1.0f})) << param;
        // In "Switch" the value 1.0 is the second item, so A stays open. "Single" has just the
        // first item, the off state, so A ends closed although 1.0 was written.
        EXPECT_EQ(mPages[0]->isVisible(), std::string(param) == "Switch") << param;
    }
    // With several pages and one item the written value is 0.
    mSnippet.DestroyActions();
    ASSERT_NE(Group("", Three(R"(<default param="Single"/>)")), nullptr) << mSnippet.Error();
    mModel.mWrites.clear();
    Click(2);
    // Dividing the index by the item count minus one would divide by zero here, so page 2 is
    // written as 0.
    EXPECT_EQ(Writes(2), (std::vector<float>{0.0f}));
}

TEST_F(Tabs, StrictBuildsCheckThePagesAgainstTheItems)
{
    // Several connections need as many items as there are pages, while a single connection needs
    // two, one for off and one for on. An empty error means that the build must succeed.
    const struct
    {
        std::string children;
        const char* error;
    } rows[] = {
        {Three(R"(<default param="Page"/>)"),
         "There is not as many parameter id as buttons in the tabbed group 'G'. comp: 3 param: 4"},
        {R"(<controller control="B0" component="A"/><default param="Page"/>)",
         "Parameter used for tabbed group 'G' with 2 elements should have 2 items instead of 4"},
        {R"(<controller control="B0" component="A"/><default param="Switch"/>)", ""},
        {Three(R"(<controller control="B3" component="D"/><default param="Page"/>)"), ""},
        {Three(), ""},
    };
    for (const auto& row : rows)
    {
        mSnippet.DestroyActions();
        // Has to be set before Group, since the counts are checked during the build. Without it a
        // mismatch is accepted, as in the test above that pairs three pages with one item.
        mSnippet.Builder().SetStrict(true);
        const bool built = Group("", row.children) != nullptr;
        EXPECT_EQ(built, std::string(row.error).empty()) << row.children;
        EXPECT_EQ(built ? std::string() : mSnippet.ErrorMessage(), row.error) << row.children;
    }
}

TEST_F(Tabs, ADestroyedPageIsForgotten)
{
    TabbedGroup* group = Group("", Three());
    ASSERT_NE(group, nullptr) << mSnippet.Error();
    mSnippet.Delete("B");
    // Losing one page drops all three connections, not just the one to B.
    EXPECT_EQ(group->GetConnectionCount(), 0u);
    // The survivors no longer call the group, which can go first.
    Click(2);
    mSnippet.DestroyActions();
    // The group is gone by now, so a button that still listed it as a listener would call into
    // freed memory on this click.
    Click(0);
    EXPECT_TRUE(mButtons[0]->GetListeners().empty());
}

} // namespace
