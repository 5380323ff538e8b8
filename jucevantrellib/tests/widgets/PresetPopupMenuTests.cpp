#include "widgets/PresetPopupMenu.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

constexpr int32_t kOwn = 17;

// The JUCE menu over a real catalogue, answered by the scripted runner.
class PopupMenus : public ::testing::Test
{
protected:
    PopupMenus()
    {
        mManager.mPresetState.mPreset.mId.mInstrumentId = kOwn;
        CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Standard", "Warm Bark", kOwn);
        CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Processed", "Grit", kOwn);
        CatalogueTest::AddPresetRow(*mController, mFolders, "Mine", false, "Standard", "Night", kOwn);
    }
    ~PopupMenus() override { mManager.ReleasePresetBrowserController(); }

    CatalogueTest::Folders mFolders;
    IPresetManager mManager;
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    Ui::ScriptedMenuRunner mMenus;
};

TEST_F(PopupMenus, ShowsTheTreeUnderItsComponentAndTakesTheChoice)
{
    PresetPopupMenu menu(mManager, 2, false);
    menu.SetFilterMenuShown(false);
    juce::Component button;
    button.setBounds(0, 0, 180, 24);
    menu.SetAttachComponent(&button);
    menu.SetMinimumWidth(90);

    mMenus.Choose("Grit");
    const int chosen = menu.ShowPopupMenu(1, true);
    ASSERT_EQ(mMenus.Count(), 1U);
    const std::vector<std::string> expected{
        "0 ALL TYPES", "  1 Grit", "  2 Night",  "  3 Warm Bark", "---",
        "0 Processed", "  4 Grit", "0 Standard", "  5 Night",     "  6 Warm Bark",
    };
    EXPECT_EQ(mMenus.LastText(), expected);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(menu.GetSelectedEntry().id.mName, "Grit");
    EXPECT_EQ(menu.GetSelectedEntry().childIndex, 0);
    // Opened under the component at its own width (the stored minimum is not read).
    ASSERT_EQ(mMenus.mOptions.size(), 1U);
    EXPECT_EQ(mMenus.mOptions[0].getTargetComponent(), &button);
    EXPECT_EQ(mMenus.mOptions[0].getMinimumWidth(), 180);
    EXPECT_EQ(mMenus.mOptions[0].getMaximumNumColumns(), 5);
    EXPECT_EQ(mMenus.mOptions[0].getItemThatMustBeVisible(), 0);

    // The current preset is ticked, with its type and, by pack, its pack.
    mMenus.Choose("Night");
    EXPECT_EQ(menu.ShowPopupMenu(0, true), 2);
    const std::vector<std::string> byPack = mMenus.LastText();
    EXPECT_NE(std::find(byPack.begin(), byPack.end(), "0 Amber [ticked]"), byPack.end());
    EXPECT_NE(std::find(byPack.begin(), byPack.end(), "    4 Grit [ticked]"), byPack.end());
    EXPECT_EQ(menu.GetSelectedEntry().id.mName, "Night");

    // Without a component the menu opens at the mouse; dismissing keeps the choice.
    menu.SetAttachComponent(nullptr);
    EXPECT_EQ(menu.ShowPopupMenu(0, true), 0);
    EXPECT_EQ(mMenus.mOptions.back().getTargetComponent(), nullptr);
    EXPECT_EQ(mMenus.mOptions.back().getMinimumWidth(), 0);
    EXPECT_EQ(menu.GetSelectedEntry().id.mName, "Night");

    // A component that has gone is not used.
    {
        juce::Component gone;
        menu.SetAttachComponent(&gone);
    }
    EXPECT_EQ(menu.ShowPopupMenu(1, true), 0);
    EXPECT_EQ(mMenus.mOptions.back().getTargetComponent(), nullptr);
}

} // namespace
