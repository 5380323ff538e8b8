/*
 * Turns the banks and types of this instrument into one numbered menu, and the number picked back
 * into a selection in the preset browser. Open drives the sequence: Build refreshes mBanks and
 * mTypes and numbers the items, the presenter shows them, and Apply decodes the result against
 * those same two lists. A number therefore has a meaning only relative to the latest Build.
 * mFilterMode holds the choice applied last, or the one given at construction, and decides where
 * the tick goes.
 */
#include "PresetBrowser/ToolbarFilterMenu.h"

#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
using WidgetModels::MakeMenuTreeItem;
using WidgetModels::SMenuTreeItem;

// Factory state and mode 2: every origin, every mode.
constexpr int32_t kEveryOrigin = 2;
constexpr int32_t kEveryMode = 2;
// Numbering starts at 1 so that 0 stays free for "nothing chosen", which Apply ignores.
constexpr int32_t kAllId = 1;

// Only the first selected entry counts for the tick; with no selection the result is an empty
// string.
std::string FirstSelected(const SmartFilledController& family)
{
    const std::vector<std::string> selected = family.GetSelectedItems();
    return selected.empty() ? std::string() : selected.front();
}

// Numbers the entries consecutively from firstId in the order of names. With tickable false no
// entry is ticked, even when current matches one.
SMenuTreeItem SubMenu(const char* title, const std::vector<std::string>& names, int32_t firstId,
                      bool tickable, const std::string& current)
{
    SMenuTreeItem menu = MakeMenuTreeItem(SMenuTreeItem::EKind::kSubMenu, 0, title);
    int32_t id = firstId;
    for (const std::string& name : names)
    {
        menu.mChildren.push_back(
            MakeMenuTreeItem(SMenuTreeItem::EKind::kItem, id++, name, true, tickable && name == current));
    }
    return menu;
}
} // namespace

WidgetModels::SMenuTree ToolbarFilterMenu::Build()
{
    const int32_t instrument = GetThisInstrumentId();
    // Kept as members because Apply later looks up the chosen number in exactly these lists.
    mBanks = mController.GetPackNamesByMode(kEveryOrigin, kEveryMode, instrument);
    mTypes = mController.GetTypesOfPack(kEveryMode, std::string(), kEveryOrigin, instrument);
    const bool nothing = mBanks.empty() && mTypes.empty();
    WidgetModels::SMenuTree menu;
    menu.push_back(
        MakeMenuTreeItem(SMenuTreeItem::EKind::kItem, kAllId, "ALL", true, mFilterMode == kAll || nothing));
    menu.push_back(MakeMenuTreeItem(SMenuTreeItem::EKind::kSeparator));
    // With 3 banks and 2 types, the banks get 2 to 4 and the types 5 and 6.
    const int32_t firstBank = kAllId + 1;
    menu.push_back(SubMenu("Banks", mBanks, firstBank, mFilterMode == kBank,
                           FirstSelected(mController.GetPacksController())));
    menu.push_back(SubMenu("Types", mTypes, firstBank + static_cast<int32_t>(mBanks.size()),
                           mFilterMode == kType, FirstSelected(mController.GetTypesController())));
    return menu;
}

void ToolbarFilterMenu::Apply(int32_t chosen)
{
    // Both offsets are worked out first and range-checked below. With 3 banks, 6 gives bank 4,
    // which is out of range, and type 1, the second type; 0 gives two negative offsets and falls
    // through to the return.
    const int32_t bank = chosen - kAllId - 1;
    const int32_t type = bank - static_cast<int32_t>(mBanks.size());
    SmartFilledController& packs = mController.GetPacksController();
    SmartFilledController& types = mController.GetTypesController();
    if (chosen == kAllId)
    {
        packs.ClearSelection(false);
        types.ClearSelection(false);
        mFilterMode = kAll;
    }
    else if (bank >= 0 && bank < static_cast<int32_t>(mBanks.size()))
    {
        packs.SetSelectedItems({mBanks[static_cast<size_t>(bank)]}, false);
        types.ClearSelection(false);
        mFilterMode = kBank;
    }
    else if (type >= 0 && type < static_cast<int32_t>(mTypes.size()))
    {
        packs.ClearSelection(false);
        types.SetSelectedItems({mTypes[static_cast<size_t>(type)]}, false);
        mFilterMode = kType;
    }
    else
    {
        return;
    }
    // The type button's caption follows through the result list's change.
    mController.filterResultList(true, true);
}

bool ToolbarFilterMenu::Open(IToolbarCommandHost& host, IMenuPresenter& menus)
{
    const WidgetModels::SMenuTree menu = Build();
    host.SetButtonToggle(EToolbarButton::kType, true);
    // Taken before the menu shows; the weak pointer does not keep the host alive, it only tells
    // afterwards whether it still exists.
    const std::weak_ptr<void> alive = host.GetAliveToken();
    const int32_t chosen = menus.Show(menu, host.GetMenuAnchor(EToolbarButton::kType));
    if (alive.expired())
    {
        return false;
    }
    host.SetButtonToggle(EToolbarButton::kType, false);
    Apply(chosen);
    return true;
}

} // namespace Vantrel::JuceVantrelLib
