/*
 * Checks a preset popup menu, and the conversion of a menu tree into a juce::PopupMenu, without a
 * person to click. The fixture fills a catalogue with three presets and the menu reads them
 * through the preset manager. A scripted runner answers in place of the user: a test names the
 * answer with Choose, opens the menu, then reads the recorded text and options. An opening with no
 * answer prepared counts as dismissed and returns 0. The conversion test uses neither catalogue
 * nor runner and walks the JUCE menu item by item.
 */
#include "jucevantrellib/widgets/PresetPopupMenu.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"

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
    // Runs before any member is destroyed, so the controller goes while mFolders and mManager
    // still exist.
    ~PopupMenus() override { mManager.ReleasePresetBrowserController(); }

    CatalogueTest::Folders mFolders;
    IPresetManager mManager;
    // Not owned here. The initializer uses mFolders and mManager, so both must stay declared above
    // it.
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
    // Each line is the item number and its text, indented by two spaces per level; sub-menus carry
    // 0. Numbers run on through the whole tree, so a preset listed twice has two: Grit is 1 under
    // ALL TYPES and 4 under Processed. Choosing by text takes the first match, hence the result 1.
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
    // The button's width of 180 wins over the 90 given to SetMinimumWidth.
    EXPECT_EQ(mMenus.mOptions[0].getMinimumWidth(), 180);
    EXPECT_EQ(mMenus.mOptions[0].getMaximumNumColumns(), 5);
    EXPECT_EQ(mMenus.mOptions[0].getItemThatMustBeVisible(), 0);

    // The current preset is ticked, with its type and, by pack, its pack.
    mMenus.Choose("Night");
    EXPECT_EQ(menu.ShowPopupMenu(0, true), 2);
    // The text is recorded as the menu opens, before its answer is taken. The ticks therefore
    // still mark Grit, chosen in the opening before, although this one ends with Night.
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
    // Nothing told the menu that the component was deleted, so it has to notice that by itself and
    // fall back to opening without a target.
    EXPECT_EQ(menu.ShowPopupMenu(1, true), 0);
    EXPECT_EQ(mMenus.mOptions.back().getTargetComponent(), nullptr);
}

// An item's icon name becomes its image only through the given maker; a
// sub-menu keeps the number 0 and its own items.
TEST(MenuTreeConversion, IconsComeFromTheMakerAndSubMenusKeepTheirItems)
{
    using Item = WidgetModels::SMenuTreeItem;
    Item save;
    save.mId = 3;
    save.mText = "Save";
    save.mIcon = "save";
    save.mTicked = true;
    Item plain;
    plain.mId = 4;
    plain.mText = "Plain";
    Item sub;
    sub.mKind = Item::EKind::kSubMenu;
    sub.mText = "More";
    sub.mIcon = "zoom";
    sub.mEnabled = false;
    sub.mChildren = {plain};
    const WidgetModels::SMenuTree tree{save, sub};

    std::vector<std::string> asked;
    const DeclarativeUI::MenuIconMaker maker = [&asked](const std::string& icon)
    {
        asked.push_back(icon);
        auto drawable = std::make_unique<juce::DrawableRectangle>();
        drawable->setRectangle(juce::Rectangle<float>(0, 0, 8, 8));
        return std::unique_ptr<juce::Drawable>(std::move(drawable));
    };
    for (const bool withIcons : {false, true})
    {
        // The named menu must outlive both iterators, which walk its items by reference.
        const juce::PopupMenu menu = DeclarativeUI::ToPopupMenu(tree, withIcons ? maker : nullptr);
        juce::PopupMenu::MenuItemIterator items(menu);
        ASSERT_TRUE(items.next());
        EXPECT_EQ(items.getItem().itemID, 3);
        EXPECT_TRUE(items.getItem().isTicked);
        EXPECT_EQ(items.getItem().image != nullptr, withIcons);
        ASSERT_TRUE(items.next());
        const juce::PopupMenu::Item& more = items.getItem();
        EXPECT_EQ(more.itemID, 0);
        EXPECT_FALSE(more.isEnabled);
        EXPECT_EQ(more.image != nullptr, withIcons);
        ASSERT_NE(more.subMenu, nullptr);
        juce::PopupMenu::MenuItemIterator children(*more.subMenu);
        ASSERT_TRUE(children.next());
        EXPECT_EQ(children.getItem().itemID, 4);
        EXPECT_EQ(children.getItem().image, nullptr);
        EXPECT_FALSE(items.next());
    }
    // The list is shared by both passes, so it also shows that the maker ran once per named icon
    // and not for Plain, which has none.
    EXPECT_EQ(asked, (std::vector<std::string>{"save", "zoom"}));
}

} // namespace
