/*
 * Builds the preset popup as a tree of packs, types and presets, and beside it the flat list
 * mEntries. An item's id is its place in that list plus one, so tree and list have to grow in
 * step, and an entry may not be removed between building the menu and reading the choice.
 * ShowPopupMenu rebuilds both, runs the menu and turns the returned id back into a preset and
 * child slot. Stepping to the next or previous preset walks the same list, building it first when
 * it is empty.
 */
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"

#include "basictools/timing/CTiming.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kUnit = "PresetPopupMenu";
constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";
// Timings report at notice level.
constexpr int kTimingLevel = 2;

SPresetMenuItem SubMenu(const std::string& text, SPresetMenu children, bool ticked)
{
    SPresetMenuItem item;
    item.mKind = SPresetMenuItem::EKind::kSubMenu;
    item.mText = text;
    item.mTicked = ticked;
    item.mChildren = std::move(children);
    return item;
}

SPresetMenuItem Item(int32_t id, const std::string& text, bool ticked)
{
    SPresetMenuItem item;
    item.mId = id;
    item.mText = text;
    item.mTicked = ticked;
    return item;
}

SPresetMenuItem Separator()
{
    SPresetMenuItem item;
    item.mKind = SPresetMenuItem::EKind::kSeparator;
    return item;
}

// Ids start at 1 because ShowPopupMenu reads 0 and below as no choice. With 3 entries the next id
// is 4, found again as mEntries[3].
int32_t NextId(const PresetMenuModel::Entries& entries)
{
    return static_cast<int32_t>(entries.size()) + 1;
}
} // namespace

// A submenu counts by what it holds, at any depth, and separators do not count. The builders use
// this to leave out submenus with nothing to choose.
bool HasActiveItem(const SPresetMenu& menu)
{
    for (const SPresetMenuItem& item : menu)
    {
        if (item.mKind == SPresetMenuItem::EKind::kSubMenu)
        {
            if (HasActiveItem(item.mChildren))
            {
                return true;
            }
        }
        else if (item.mKind == SPresetMenuItem::EKind::kItem && item.mEnabled)
        {
            return true;
        }
    }
    return false;
}

// Gives 3 for four slots, and -1 for an instrument without child slots.
int32_t LastChildSlot(int32_t instrument)
{
    return static_cast<int32_t>(GetInstrumentChildSlotCount(instrument)) - 1;
}

PresetMenuModel::PresetMenuModel(IPresetManager& manager, int32_t mode, bool displayMultiChild)
    : mPresetManager(manager), mMode(mode), mDisplayMultiChild(displayMultiChild)
{
    // The manager holds this pointer from here on, so the destructor has to take it back.
    mPresetManager.AddListener(this);
}

PresetMenuModel::~PresetMenuModel()
{
    mPresetManager.RemoveListener(this);
}

// Shows nothing; ShowPopupMenu passes the -1 on and leaves the current preset alone.
int PresetMenuModel::RunMenu(const SPresetMenu& /*menu*/)
{
    return -1;
}

PresetBrowserController& PresetMenuModel::Controller()
{
    // Throws the same error when the manager has none.
    auto* controller = dynamic_cast<PresetBrowserController*>(&mPresetManager.GetPresetBrowserController());
    if (controller == nullptr)
    {
        throw std::runtime_error(kNoController);
    }
    return *controller;
}

// Returns the chosen id, or 0 and below when nothing was chosen. With show false it only refills
// the menu and the entries, which is how the stepping methods use it.
int PresetMenuModel::ShowPopupMenu(int kind, bool show)
{
    mEntries.clear();
    mMenu.clear();
    const PresetDataId& edited = mPresetManager.GetCurrentEditedPreset();
    // Without an instrument in the edited preset, kInstrumentCount stands in for it in the mode
    // and the queries below.
    mInstrumentId = edited.mInstrumentId == 0 ? static_cast<int32_t>(kInstrumentCount) : edited.mInstrumentId;
    mPresetMode = PresetModeForInstrument(mInstrumentId);

    if (kind == 0)
    {
        mMenu = BuildPackMenu();
    }
    else if (kind == 1)
    {
        mMenu = BuildTypeMenu({}, 2);
    }
    if (!show)
    {
        return -1;
    }
    // This object may be destroyed while the menu runs. The weak pointer is a local, so it can
    // still be asked afterwards, and no member may be touched once it has expired.
    const std::weak_ptr<char> alive = mAlive;
    const int result = RunMenu(mMenu);
    if (alive.expired())
    {
        return 0;
    }
    if (result <= 0)
    {
        return result;
    }
    if (static_cast<std::size_t>(result) > mEntries.size())
    {
        DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "could not find the preset from index ",
                             result);
        return 0;
    }
    // Takes the one off again that NextId added.
    const PresetMenuEntry& chosen = mEntries[static_cast<std::size_t>(result) - 1];
    mCurrentPreset = chosen.id;
    mCurrentChildIndex = chosen.childIndex;
    DeclarativeUI::UILog("gui", 2, "presetselected on popupmenu : Name [ ", mCurrentPreset.mName,
                         " ] - Pack [ ", mCurrentPreset.mPack, " ] - Idx [ ", mCurrentChildIndex, " ]");
    return result;
}

// Origin 0 is factory, 1 is user and 2 is both. A preset reached by several submenus gets an entry
// and an id of its own in each of them.
SPresetMenu PresetMenuModel::BuildPackMenu()
{
    WrapperLib::CTiming timing("Popup Menu : Pack", kTimingLevel);
    const std::vector<std::string> factoryPacks =
        Controller().GetPackNamesByMode(0, mPresetMode, mInstrumentId);
    const std::vector<std::string> userPacks = Controller().GetPackNamesByMode(1, mPresetMode, mInstrumentId);

    SPresetMenu root;
    SPresetMenu allPacks = BuildTypeMenu({}, 2);
    if (HasActiveItem(allPacks))
    {
        root.push_back(SubMenu("ALL PACKS", std::move(allPacks), false));
    }
    root.push_back(Separator());
    for (const std::string& pack : factoryPacks)
    {
        SPresetMenu packMenu = BuildTypeMenu(pack, 0);
        if (HasActiveItem(packMenu))
        {
            // The origin is compared as well, so that of two packs with the same name, one factory
            // and one user, only the right one is ticked.
            const bool ticked = pack == mCurrentPreset.mPack && mCurrentPreset.mFactory;
            root.push_back(SubMenu(pack, std::move(packMenu), ticked));
        }
    }
    root.push_back(Separator());
    for (const std::string& pack : userPacks)
    {
        SPresetMenu packMenu = BuildTypeMenu(pack, 1);
        if (HasActiveItem(packMenu))
        {
            const bool ticked = pack == mCurrentPreset.mPack && !mCurrentPreset.mFactory;
            root.push_back(SubMenu(pack, std::move(packMenu), ticked));
        }
    }
    return root;
}

SPresetMenu PresetMenuModel::BuildTypeMenu(const std::string& packName, int32_t origin)
{
    WrapperLib::CTiming timing("Popup Menu : Types", kTimingLevel);
    const std::vector<std::string> types =
        Controller().GetTypesOfPack(mPresetMode, packName, origin, mInstrumentId);

    SPresetMenu menu;
    if (mShowFilterMenu)
    {
        SPresetMenu filter = BuildFilterMenu();
        if (HasActiveItem(filter))
        {
            menu.push_back(SubMenu("FILTER", std::move(filter), false));
        }
    }
    // Marks the run of entries that ALL TYPES adds, after those of FILTER: with 12 entries before
    // it and 30 of its own, first is 12 and count 30. Each call overwrites both values.
    mAllTypesFirst = static_cast<int32_t>(mEntries.size());
    SPresetMenu allTypes = BuildPresetListMenu(packName, origin, {});
    if (HasActiveItem(allTypes))
    {
        menu.push_back(SubMenu("ALL TYPES", std::move(allTypes), false));
    }
    mAllTypesCount = static_cast<int32_t>(mEntries.size()) - mAllTypesFirst;
    menu.push_back(Separator());
    for (const std::string& type : types)
    {
        // Runs even if the submenu is then left out. Its entries stay in the list, so ids given
        // later still match their places.
        SPresetMenu typeMenu = BuildPresetListMenu(packName, origin, type);
        if (HasActiveItem(typeMenu))
        {
            menu.push_back(SubMenu(type, std::move(typeMenu), type == mCurrentPreset.mType));
        }
    }
    return menu;
}

SPresetMenu PresetMenuModel::BuildPresetListMenu(const std::string& packName, int32_t origin,
                                                 const std::string& typeName)
{
    // Only the list without any limit comes from GetAllPresets; a pack, a type or a single origin
    // goes through GetPresetsOfPack.
    if (origin == 2 && packName.empty() && typeName.empty())
    {
        return AddPresetItems(Controller().GetAllPresets(mPresetMode, mInstrumentId));
    }
    return AddPresetItems(
        Controller().GetPresetsOfPack(mPresetMode, packName, origin, typeName, mInstrumentId));
}

// The origin is not compared: a factory and a user preset that share type, name and pack are both
// ticked.
bool PresetMenuModel::IsCurrent(const PresetDataId& id) const
{
    return id.mType == mCurrentPreset.mType && id.mName == mCurrentPreset.mName &&
           id.mPack == mCurrentPreset.mPack;
}

// Each entry added goes with one step of the id. With 10 entries present and 4 slots, an unnamed
// preset uses up id 11 without an item, a plain one gets 12, and a multi preset's children get 13
// to 16. A multi preset that is not displayed takes neither entry nor id.
SPresetMenu PresetMenuModel::AddPresetItems(const std::vector<PresetDataId>& presets)
{
    const uint32_t slots = GetInstrumentChildSlotCount(mInstrumentId);
    Entries added;
    // An upper bound: one entry for a plain preset, one per slot for a multi; without slots it
    // still counts one each.
    const std::size_t room = presets.size() * (slots == 0 ? 1U : slots);
    if (mEntries.empty())
    {
        mEntries.reserve(room);
    }
    added.reserve(room);

    SPresetMenu menu;
    int32_t id = NextId(mEntries);
    for (const PresetDataId& preset : presets)
    {
        if (preset.mName.empty())
        {
            added.push_back({preset, 0});
            ++id;
        }
        else if (mMode != 0 || preset.mMode != 1)
        {
            menu.push_back(Item(id, preset.mName, IsCurrent(preset)));
            added.push_back({preset, 0});
            ++id;
        }
        else if (mDisplayMultiChild)
        {
            SPresetMenu children;
            for (uint32_t slot = 0; slot < slots; ++slot)
            {
                const auto child = static_cast<int32_t>(slot);
                added.push_back({preset, child});
                const bool ticked = preset.mName == mCurrentPreset.mName && child == mCurrentChildIndex;
                children.push_back(Item(id, GetSlotParameterAffixes(child, mInstrumentId).second, ticked));
                ++id;
            }
            menu.push_back(SubMenu(preset.mName, std::move(children), preset.mName == mCurrentPreset.mName));
        }
    }
    // Joined only now, so inside the loop the id, not the size of mEntries, tells the next place.
    mEntries.insert(mEntries.end(), added.begin(), added.end());
    return menu;
}

SPresetMenu PresetMenuModel::BuildFilterMenu()
{
    const std::vector<SPresetResultRow>& rows = Controller().GetModel().GetRows();
    if (mEntries.empty())
    {
        mEntries.reserve(rows.size());
    }
    SPresetMenu menu;
    int32_t id = NextId(mEntries);
    for (const SPresetResultRow& row : rows)
    {
        if (!row.mId.mName.empty())
        {
            menu.push_back(Item(id, row.mId.mName, IsCurrent(row.mId)));
        }
        // Unnamed rows get an entry too, which keeps ids and places together. The child index -1
        // says that no child slot was chosen.
        mEntries.push_back({row.mId, -1});
        ++id;
    }
    return menu;
}

PresetMenuModel::Entries::const_iterator PresetMenuModel::FindCurrent(int32_t multiChild) const
{
    // The child slot matters only where AddPresetItems splits a preset into children, in menu mode
    // 0 with preset mode 1. Otherwise the first entry with an equal id is taken.
    const bool matchChild = mMode == 0 && mCurrentPreset.mMode == 1;
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
    {
        if (it->id == mCurrentPreset && (!matchChild || it->childIndex == multiChild))
        {
            return it;
        }
    }
    return mEntries.cend();
}

PresetMenuModel::Entries::const_iterator PresetMenuModel::SelectNextPreset()
{
    if (mEntries.empty())
    {
        ShowPopupMenu(0, false);
    }
    // Looks for the last child, so that one step leaves a multi preset altogether: with its four
    // children at places 3 to 6, the next entry is 7. The end iterator means that there was no
    // step and the current preset stays.
    const auto found = FindCurrent(LastChildSlot(mInstrumentId));
    if (found == mEntries.cend() || found + 1 == mEntries.cend())
    {
        return mEntries.cend();
    }
    const auto next = found + 1;
    mCurrentPreset = next->id;
    mCurrentChildIndex = 0;
    return next;
}

PresetMenuModel::Entries::const_iterator PresetMenuModel::SelectPreviousPreset()
{
    if (mEntries.empty())
    {
        ShowPopupMenu(0, false);
    }
    // Looks for child 0 for the same reason: with children at places 3 to 6, the step back goes to
    // 2. The iterator returned holds only until the entries are next rebuilt.
    const auto found = FindCurrent(0);
    if (found == mEntries.cend() || found == mEntries.cbegin())
    {
        return mEntries.cend();
    }
    const auto previous = found - 1;
    mCurrentPreset = previous->id;
    mCurrentChildIndex = 0;
    return previous;
}

} // namespace Vantrel::JuceVantrelLib
