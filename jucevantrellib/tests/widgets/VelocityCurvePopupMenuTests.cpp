/*
 * Runs the preset menu without a screen: a scripted runner stands in for the user, pressing delete
 * areas and answering with item ids, while real files in a temporary folder show what a delete
 * removed. ShowMenu calls the runner again after each delete request, carried out or refused, so
 * the number of shows is part of what is checked. Presses and the final answer have to be set
 * before ShowMenu, which returns only when the runner answers without a delete pending.
 */
#include "widgets/VelocityCurvePopupMenu.h"

#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;
using Vantrel::TestSupport::TempFolder;

// A runner that, while presses are queued, presses the delete area of the
// row with that id before it answers with the same id.
class DeletingRunner : public Ui::ScriptedMenuRunner
{
public:
    // Each call uses up one queued press, so a reopened menu meets the next one, and once the
    // queue is empty it gets mFinal. The answer is queued with Choose before the base class runs,
    // because the base Show is what hands it back.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        if (!mPresses.empty())
        {
            const int id = mPresses.front();
            mPresses.erase(mPresses.begin());
            juce::PopupMenu::MenuItemIterator items(menu);
            while (items.next())
            {
                const juce::PopupMenu::Item& item = items.getItem();
                if (item.itemID == id && item.customComponent != nullptr)
                {
                    for (juce::Component* child : item.customComponent->getChildren())
                    {
                        // The row has no size until a menu is really laid out, and the delete area
                        // depends on the width. At 200 wide the last 7 % begins at 186, so a press
                        // at 195 hits it.
                        child->setSize(200, 24);
                        child->mouseDown(Ui::MouseEventAt(*child, 195, 5));
                    }
                }
            }
            // Takes effect only if mMenu was set to the menu being shown.
            if (id == mForcedId && mMenu != nullptr)
            {
                mMenu->RequestDelete(); // a request the row itself would not make
            }
            Choose(id);
        }
        else
        {
            Choose(mFinal);
        }
        return ScriptedMenuRunner::Show(menu, options);
    }
    std::vector<int> mPresses;
    // 0 is what a JUCE menu returns when it is dismissed without a choice.
    int mFinal = 0; // the answer once no press is left
    int mForcedId = -1;
    VelocityCurvePopupMenu* mMenu = nullptr;
};

class VelocityMenu : public ::testing::Test
{
protected:
    // Soft.vel exists both in the User folder and at the top of the temporary folder, so a delete
    // that picked the wrong one would show.
    VelocityMenu()
    {
        Ui::UseUiResources();
        mTemp.WriteFile("velocity/User/Soft.vel", "soft");
        mTemp.WriteFile("velocity/User/Hard.vel", "hard");
        mTemp.WriteFile("velocity/Linear.vel", "factory");
        mTemp.WriteFile("Soft.vel", "search path copy");
    }
    // The third argument marks a user preset, the kind whose row offers a delete. Linear is the
    // factory one.
    void Fill(VelocityCurvePopupMenu& menu)
    {
        menu.SetItem(1, "Linear", false, true);
        menu.SetItem(2, "Soft", true, false);
        menu.SetItem(3, "Hard", true, false);
    }

    TempFolder mTemp;
    juce::Component mEditor;
};

TEST_F(VelocityMenu, DeletingAUserPresetReopensTheMenuWithoutIt)
{
    VelocityCurvePopupMenu menu(mTemp / "velocity");
    Fill(menu);
    DeletingRunner runner;
    // The first show deletes Soft, which moves Hard from 3 to 2. The second show finds no press
    // left and answers 2.
    runner.mPresses = {2};
    runner.mFinal = 2;
    int counter = 3;
    EXPECT_EQ(menu.ShowMenu(mEditor, counter), 2); // Hard is item 2 now
    // ShowMenu lowers the caller's item count by one for the preset it deleted.
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(fs::exists(mTemp / "velocity/User/Soft.vel"));
    EXPECT_TRUE(fs::exists(mTemp / "Soft.vel"));
    EXPECT_EQ(runner.Count(), 2u);
    // Save As takes the id after the last preset, so the delete moves it from 4 to 3.
    EXPECT_EQ(runner.LastText(), (std::vector<std::string>{"# Velocity Curve Presets", "1 Linear", "2 Hard",
                                                           "---", "3 Save As"}));
}

TEST_F(VelocityMenu, AFactoryPresetOrAnEscapingNameDeletesNothing)
{
    VelocityCurvePopupMenu menu(mTemp / "velocity");
    Fill(menu);
    menu.SetItem(4, "../Soft", true, false);
    // Link.vel lies inside the User folder but resolves to a file outside it, so checking the
    // folder of the name alone would not be enough to refuse it.
    fs::create_symlink(mTemp / "Soft.vel", mTemp / "velocity/User/Link.vel");
    menu.SetItem(5, "Link", true, false);
    DeletingRunner runner;
    runner.mPresses = {1, 4, 5};
    runner.mForcedId = 1;
    runner.mMenu = &menu;
    int counter = 5;
    EXPECT_EQ(menu.ShowMenu(mEditor, counter), 0);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(menu.GetItemCount(), 5u);
    EXPECT_TRUE(fs::exists(mTemp / "velocity/Linear.vel"));
    EXPECT_TRUE(fs::exists(mTemp / "Soft.vel"));
    EXPECT_TRUE(fs::exists(mTemp / "velocity/User/Soft.vel"));
    // Three refused requests and the final dismissal make four shows. A refusal reopens the menu
    // with its items unchanged.
    EXPECT_EQ(runner.Count(), 4u);
}

TEST_F(VelocityMenu, EmptyMenuAndItemsSetInOrder)
{
    VelocityCurvePopupMenu menu(mTemp / "velocity");
    EXPECT_EQ(menu.GetUserFolder(), mTemp / "velocity" + "/User");
    menu.RebuildMenu();
    EXPECT_EQ(Ui::ScriptedMenuRunner::Describe(Ui::ScriptedMenuRunner::Entries(menu)),
              (std::vector<std::string>{"# Velocity Curve Presets", "---", "1 Save As"}));
    VelocityCurvePopupMenu four(mTemp / "velocity");
    for (int k = 1; k <= 4; ++k)
    {
        four.SetItem(k, "P" + std::to_string(k), false, false);
    }
    // Setting an item that already exists replaces it and drops those after it, so 3 and 4 are
    // gone and the count is 2. A list therefore has to be filled in ascending order.
    four.SetItem(2, "Again", true, false);
    EXPECT_EQ(four.GetItemCount(), 2u);
    EXPECT_EQ(four.GetItem(2)->getName(), "Again");
    // Heading and Save As are absent here because RebuildMenu, which adds them, was not called on
    // this menu.
    EXPECT_EQ(Ui::ScriptedMenuRunner::Describe(Ui::ScriptedMenuRunner::Entries(four)),
              (std::vector<std::string>{"1 P1", "2 Again"}));

    // The delete area is the rightmost 7 % of a user row.
    VelocityCurvePopupItem* row = four.GetItem(2);
    row->setSize(200, 24);
    // 180 is left of the delete area, which starts at 186 on a row 200 wide.
    row->mouseDown(Ui::MouseEventAt(*row, 180, 5));
    int counter = 0;
    Ui::ScriptedMenuRunner runner;
    runner.Choose(1);
    EXPECT_EQ(four.ShowMenu(mEditor, counter), 1); // no delete was asked
}

} // namespace
