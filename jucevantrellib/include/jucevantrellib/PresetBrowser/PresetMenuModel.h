#pragma once

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/WidgetModels/MenuTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;

// One chosen preset as the selectors and the toolbar exchange it: the child
// index is 0 for a plain preset, the child slot for a child of a multi, and
// -1 for an entry taken from the browser's result list.
struct PresetMenuEntry
{
    PresetDataId id;
    int32_t childIndex = 0;
};

// One item of a preset menu.
using SPresetMenuItem = WidgetModels::SMenuTreeItem;
using SPresetMenu = std::vector<SPresetMenuItem>;

// Whether the menu holds an enabled item, looking into its sub-menus.
bool HasActiveItem(const SPresetMenu& menu);

// The hierarchical menu of the presets that suit the edited instrument, by
// pack (pack, type, preset) or by type (type, preset). It keeps one entry per
// item id (id k is entry k - 1), turns a choice back into a preset and walks
// the entries for the previous and next preset. It loads nothing itself.
// Registered with its preset manager for its whole life; message thread only.
class PresetMenuModel : public IPresetManager::IListener
{
public:
    using Entries = std::vector<PresetMenuEntry>;

    // mode: 0 single, 1 multi, 2 all; only 0 leaves multi presets out (or
    // shows them as sub-menus of their children with displayMultiChild).
    PresetMenuModel(IPresetManager& manager, int32_t mode, bool displayMultiChild);
    ~PresetMenuModel() override;
    PresetMenuModel(const PresetMenuModel&) = delete;
    PresetMenuModel& operator=(const PresetMenuModel&) = delete;

    // kind 0 by pack, 1 by type over every pack, anything else an empty menu.
    // Without show only the entries are rebuilt (-1). With it: the chosen id,
    // 0 when dismissed or when the id has no entry, -1 when nothing showed.
    // Throws std::runtime_error without a browser controller.
    int ShowPopupMenu(int kind, bool show);

    void SetCurrentPreset(const PresetDataId& id) { mCurrentPreset = id; }
    PresetMenuEntry GetSelectedEntry() const { return {mCurrentPreset, mCurrentChildIndex}; }
    // The position of the new current entry, or end when nothing moved.
    Entries::const_iterator SelectNextPreset();
    Entries::const_iterator SelectPreviousPreset();

    void SetMinimumWidth(int32_t width) { mMinimumWidth = width; }
    int32_t GetMinimumWidth() const { return mMinimumWidth; }
    void SetFilterMenuShown(bool shown) { mShowFilterMenu = shown; }

    // The ALL TYPES sub-menu built last holds the ids mAllTypesFirst + 1 to
    // mAllTypesFirst + mAllTypesCount.
    int32_t GetAllTypesFirst() const { return mAllTypesFirst; }
    int32_t GetAllTypesCount() const { return mAllTypesCount; }

    const Entries& GetEntries() const { return mEntries; }
    // The menu built last.
    const SPresetMenu& GetMenu() const { return mMenu; }
    int32_t GetMode() const { return mMode; }
    bool GetDisplayMultiChild() const { return mDisplayMultiChild; }
    int32_t GetInstrumentId() const { return mInstrumentId; }
    int32_t GetPresetMode() const { return mPresetMode; }

    void OnPresetManagerChanged() override { mEntries.clear(); }
    void OnCurrentPresetChanged() override {}

protected:
    // Shows the built menu and answers the chosen id (0: dismissed); the
    // model alone shows nothing and answers -1.
    virtual int RunMenu(const SPresetMenu& menu);

private:
    PresetBrowserController& Controller();
    SPresetMenu BuildPackMenu();
    SPresetMenu BuildTypeMenu(const std::string& packName, int32_t origin);
    SPresetMenu BuildPresetListMenu(const std::string& packName, int32_t origin, const std::string& typeName);
    SPresetMenu AddPresetItems(const std::vector<PresetDataId>& presets);
    SPresetMenu BuildFilterMenu();
    bool IsCurrent(const PresetDataId& id) const;
    // The entry that holds the current preset, with the child a multi must
    // match in mode 0 (lastChild for next, 0 for previous).
    Entries::const_iterator FindCurrent(int32_t multiChild) const;

    IPresetManager& mPresetManager;
    int32_t mMode;
    bool mDisplayMultiChild;
    int32_t mInstrumentId = 1;
    int32_t mPresetMode = 2;
    bool mShowFilterMenu = true;
    PresetDataId mCurrentPreset;
    int32_t mCurrentChildIndex = 0;
    // Expires with the model: a menu's nested loop may return after its
    // owner was destroyed.
    std::shared_ptr<char> mAlive = std::make_shared<char>(0);
    Entries mEntries;
    int32_t mAllTypesFirst = 0;
    int32_t mAllTypesCount = 0;
    int32_t mMinimumWidth = 0;
    SPresetMenu mMenu;
};

// The last child slot of a multi preset of the instrument, -1 without any.
int32_t LastChildSlot(int32_t instrument);

} // namespace Vantrel::JuceVantrelLib
