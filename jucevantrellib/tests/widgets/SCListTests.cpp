/*
 * Checks the item list: which children become items, how clicks, keys and slots change the
 * selection, how highlighting is painted, and how items stack when the list fits its height to
 * them. Build creates the list from XML and connects two signals, whose reports are collected in
 * mReported and mCleaned. Titles count items from 1, while indices in the API and in the reports
 * count from 0.
 */
#include "widgets/SCList.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

const juce::Colour kItemGrey(0xFF303030u);
const juce::Colour kActive(0xFFE0A040u);

// The title has to be the list's own title, L, followed by _Item_ and the number, since the list
// finds its items by that name. The background equals kItemGrey, the colour that unselected items
// must return to.
std::string Item(int n, int y, const std::string& extra = "", int height = 30)
{
    return "<smartcomponent title=\"L_Item_" + std::to_string(n) + "\" x=\"0\" y=\"" + std::to_string(y) +
           "\" w=\"200\" h=\"" + std::to_string(height) + "\" bg-color=\"FF303030\">" + extra +
           "</smartcomponent>";
}

class SCListWidget : public ::testing::Test
{
protected:
    SCListWidget() { Ui::UseUiResources(); }

    // Returns null if the description is refused, and LastError then holds the reason. A second
    // call replaces the builder, so pointers from the earlier list must not be used afterwards.
    // The signals are connected after the build, so anything sent while loading is not recorded.
    SCList* Build(const std::string& attributes, const std::string& children, int height = 300)
    {
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        mList = mWidgets->BuildAs<SCList>(R"(<sclist title="L" x="0" y="0" w="200" h=")" +
                                              std::to_string(height) + "\" " + attributes + ">" + children +
                                              "</sclist>",
                                          "L");
        if (mList != nullptr)
        {
            Ui::SignalOf<void(const std::string&, int)>(*mList, "SCList_LastActive")
                ->connect([this](const std::string& name, int index)
                          { mReported.emplace_back(name, index); });
            Ui::SignalOf<void(const std::string&, int)>(*mList, "SCList_CleanItem")
                ->connect([this](const std::string&, int index) { mCleaned.push_back(index); });
        }
        return mList;
    }

    // Passes the click straight to the list's handler. GetItem throws for an index out of range,
    // so the item must exist.
    void Click(int index, juce::ModifierKeys mods = Ui::LeftButton())
    {
        SmartComponent* item = mList->GetItem(index);
        mList->onSmartComponentClicked(item, Ui::MouseEventAt(*item, 5, 5, mods));
    }

    // Reads the painted background of each item instead of the selection, so it shows whether the
    // display has kept up with the state.
    std::vector<bool> Highlighted() const
    {
        std::vector<bool> out;
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            out.push_back(mList->GetItem(i)->GetBgColour() == kActive);
        }
        return out;
    }

    Ui::FakeParamModel mModel;
    std::unique_ptr<Ui::WidgetBuilder> mWidgets;
    SCList* mList = nullptr;
    std::vector<std::pair<std::string, int>> mReported;
    std::vector<int> mCleaned;
};

TEST_F(SCListWidget, DescribedItemsStopAtTheFirstMissingNumber)
{
    // Number 3 is left out, so the search ends after item 2 and item 4 is ignored even though it
    // is described.
    ASSERT_NE(Build(R"(active-color="FFE0A040")", Item(1, 0) + Item(2, 30) + Item(4, 60)), nullptr)
        << mWidgets->LastError();
    EXPECT_EQ(mList->GetItemCount(), 2);
    EXPECT_EQ(mList->GetShownItemCount(), 2);
    EXPECT_EQ(mList->GetItem(1)->getName(), "L_Item_2");
    EXPECT_THROW(mList->GetItem(2), std::out_of_range);
    EXPECT_EQ(mList->GetLastActiveItem(), nullptr);
}

TEST_F(SCListWidget, ClicksPaintTheSelectionAndRestoreTheItemsOwnColour)
{
    std::string items;
    for (int n = 1; n <= 6; ++n)
    {
        items += Item(n, (n - 1) * 30);
    }
    ASSERT_NE(Build(R"(active-color="FFE0A040")", items), nullptr) << mWidgets->LastError();
    Click(2);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(mList->GetNormalColour(), kItemGrey);
    Click(5, Ui::LeftButton().withFlags(juce::ModifierKeys::shiftModifier));
    // The shift range from 2 to 5 lists the new items first and puts the starting item last. That
    // item also stays the last active one.
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{3, 4, 5, 2}));
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, false, true, true, true, true}));
    EXPECT_EQ(mList->GetLastActive(), 2);
    Click(4, Ui::LeftButton().withFlags(juce::ModifierKeys::commandModifier));
    // Ctrl on an item that is already selected takes it out and gives it back its own colour.
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, false, true, true, false, true}));
    Click(0);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(mList->GetItem(3)->GetBgColour(), kItemGrey);
    // One report for each of the four clicks, even for the two that leave the last active item at
    // 2.
    EXPECT_EQ(mReported, (std::vector<std::pair<std::string, int>>{{"L", 2}, {"L", 2}, {"L", 2}, {"L", 0}}));

    // A real click on an item reaches the list through its listener.
    SmartComponent* item = mList->GetItem(1);
    const juce::MouseEvent event = Ui::MouseEventAt(*item, 5, 5, Ui::LeftButton());
    item->mouseDown(event);
    item->mouseUp(event);
    EXPECT_EQ(mList->GetLastActive(), 1);
}

// Selection does not depend on highlighting: the item becomes the last active one while its colour
// stays as described.
TEST_F(SCListWidget, WithoutAnActiveColourNothingChangesColour)
{
    ASSERT_NE(Build("", Item(1, 0) + Item(2, 30)), nullptr) << mWidgets->LastError();
    Click(1);
    EXPECT_EQ(mList->GetLastActive(), 1);
    EXPECT_EQ(mList->GetItem(1)->GetBgColour(), kItemGrey);
}

TEST_F(SCListWidget, AttributesSetTheSelectionRules)
{
    ASSERT_NE(Build(R"(allow-empty-selection="0" allow-multiple-selection="0" multi-select-order="1")",
                    Item(1, 0) + Item(2, 30)),
              nullptr);
    EXPECT_FALSE(mList->GetAllowEmptySelection());
    EXPECT_FALSE(mList->GetAllowMultipleSelection());
    // The order attribute asks for 1, yet the mode reads 0 in a list without multiple selection.
    EXPECT_EQ(mList->GetSelectionOrderMode(), 0);
    // Here the attribute takes a number, as in "1" further down. The word yes makes the whole
    // build fail, and the error names the attribute.
    EXPECT_EQ(Build(R"(fit-on-child-resize="yes")", Item(1, 0)), nullptr);
    EXPECT_NE(mWidgets->LastError().find("fit-on-child-resize"), std::string::npos) << mWidgets->LastError();
}

TEST_F(SCListWidget, CleanButtonsAndTheLastActiveSlot)
{
    ASSERT_NE(
        Build(R"(active-color="FFE0A040")",
              Item(1, 0) +
                  Item(2, 30, R"(<smartcomponent title="L_Item_2_Clean" x="180" y="5" w="15" h="15"/>)") +
                  Item(3, 60) + Item(4, 90)),
        nullptr)
        << mWidgets->LastError();
    // The clean button is the child named after its item with _Clean added. Clicking it reports
    // index 1 for item 2 and does not select the item, so the last active index stays -1.
    SmartComponent* clean = mList->GetCleanButton(mList->GetItem(1));
    ASSERT_NE(clean, nullptr);
    mList->onSmartComponentClicked(clean, Ui::MouseEventAt(*clean, 2, 2, Ui::LeftButton()));
    EXPECT_EQ(mCleaned, (std::vector<int>{1}));
    EXPECT_EQ(mList->GetLastActive(), -1);

    auto slot = Ui::SlotOf<void(int)>(*mList, "SCList_UpdateLastActive");
    slot(2);
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{2}));
    // An index outside the four items is ignored: selection, highlight and last active index stay
    // as they were, and no second report is sent.
    slot(99);
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{2}));
    EXPECT_EQ(mList->GetLastActive(), 2);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(mReported, (std::vector<std::pair<std::string, int>>{{"L", 2}}));
}

TEST_F(SCListWidget, KeysComeFromTheKeyStateProvider)
{
    std::string items;
    for (int n = 1; n <= 25; ++n)
    {
        items += Item(n, (n - 1) * 20, "", 20);
    }
    ASSERT_NE(Build("", items, 500), nullptr) << mWidgets->LastError();
    std::set<int> down;
    // The key callback does not say which key changed, so the list asks this function about each
    // code. The set is captured by reference, so assigning to it changes which keys are held.
    mList->SetKeyStateProvider([&down](int code) { return down.count(code) != 0; });
    // The call returns true even when no key is held, but the selection does not move.
    EXPECT_TRUE(mList->keyStateChanged(true)); // nothing held
    EXPECT_EQ(mList->GetLastActive(), -1);
    down = {juce::KeyPress::pageDownKey};
    mList->keyStateChanged(true);
    EXPECT_EQ(mList->GetLastActive(), 2);                    // from none: -1 + ceil (25 / 10)
    down = {juce::KeyPress::downKey, juce::KeyPress::upKey}; // up is tested first
    mList->keyStateChanged(true);
    EXPECT_EQ(mList->GetLastActive(), 1);
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{1}));
}

TEST_F(SCListWidget, HiddenItemsLeaveTheStackWhenFittingToChildren)
{
    ASSERT_NE(Build(R"(fit-on-child-resize="1")", ""), nullptr);
    // The list starts with no height, so the heights checked below come from its items alone. The
    // items also take its width of 200 in place of their own 50.
    mList->setSize(200, 0);
    std::vector<SmartComponent*> items;
    for (int i = 0; i < 4; ++i)
    {
        auto* item = new SmartComponent("Code" + std::to_string(i));
        item->setSize(50, 20 + 10 * i);
        mList->AddItem(item, true);
        items.push_back(item);
    }
    // A null item is ignored and does not count.
    mList->AddItem(nullptr, true);
    EXPECT_EQ(mList->GetItemCount(), 4);
    // The heights are 20, 30, 40 and 50, so the third item starts at 20 + 30 = 50 and the list is
    // 140 high.
    EXPECT_EQ(mList->getHeight(), 20 + 30 + 40 + 50);
    EXPECT_EQ(items[2]->getBounds(), juce::Rectangle<int>(0, 50, 200, 40));
    // Hiding the 30 pixel item closes its gap: the later items move up by 30 and the list shrinks
    // to 110. The item keeps its place in the order, so showing it again restores the old
    // positions.
    mList->SetItemShown(items[1], false);
    EXPECT_EQ(items[2]->getY(), 20);
    EXPECT_EQ(items[3]->getY(), 60);
    EXPECT_EQ(mList->getHeight(), 110);
    mList->SetItemShown(items[1], true);
    EXPECT_EQ(items[3]->getY(), 90);
    // The last two items leave the list here, and the test does not touch their pointers again.
    // The remaining height is 20 + 30.
    mList->RemoveLastItems(true, 2);
    EXPECT_EQ(mList->GetItemCount(), 2);
    EXPECT_EQ(mList->getHeight(), 50);
}

} // namespace
