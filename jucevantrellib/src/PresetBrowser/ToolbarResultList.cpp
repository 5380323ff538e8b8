// The preset toolbar's result-list menu and its "Delete current".

#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <exception>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Negative, so it can't meet a row's number, which is at least 1.
constexpr int32_t kDeleteCurrent = -1;

// The fields the catalogue finds a preset's file by.
bool SameCatalogueIdentity(const PresetDataId& a, const PresetDataId& b)
{
    // mPlaylistPreset is left out on purpose of the comparison: a preset and its copy in a
    // playlist compare equal here.
    return a.mName == b.mName && a.mPack == b.mPack && a.mInstrumentId == b.mInstrumentId &&
           a.mFactory == b.mFactory;
}
} // namespace

// Shows the browser's result rows as a menu and loads the chosen one as the current preset, or
// goes on to the deletion question. Returns without a menu when there is no browser.
void PresetToolbarCommands::OpenResultList()
{
    PresetBrowserController* browser = Browser();
    if (browser == nullptr)
    {
        return;
    }
    const PresetBrowserModel& model = browser->GetModel();
    const std::vector<SPresetResultRow>& rows = model.GetRows();
    using WidgetModels::MakeMenuTreeItem;
    using EKind = WidgetModels::SMenuTreeItem::EKind;
    WidgetModels::SMenuTree menu;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        // Rows without a name are skipped but still use up their number, so a choice maps straight
        // back to its row. Rows "A", "" and "C" give the items 1 and 3, and 3 leads to rows[2].
        if (!rows[row].mId.mName.empty())
        {
            menu.push_back(MakeMenuTreeItem(EKind::kItem, static_cast<int32_t>(row) + 1, rows[row].mId.mName,
                                            true, static_cast<int32_t>(row) == model.GetCurrentRow()));
        }
    }
    if (!rows.empty() && mHost.GetFlag("inline-delete", false))
    {
        menu.push_back(MakeMenuTreeItem(EKind::kSeparator));
        menu.push_back(MakeMenuTreeItem(EKind::kItem, kDeleteCurrent, "Delete current"));
    }
    // This object may be destroyed while the menu shows, so the check is taken before and asked
    // before any member is used again.
    const CAliveCheck alive = TakeAliveCheck();
    const int32_t chosen = mMenus.Show(menu, mHost.GetMenuAnchor(EToolbarButton::kPresetName));
    if (!alive.Alive())
    {
        return;
    }
    if (chosen >= 1 && static_cast<std::size_t>(chosen) <= rows.size())
    {
        // A copy, so the id and path handed over don't refer into the row list of the very model
        // being changed.
        const SPresetResultRow row = rows[static_cast<std::size_t>(chosen) - 1];
        browser->GetModel().SetCurrentPreset(row.mId, row.mFilePath, -1);
        PreviousNextReloadTimer();
    }
    else if (chosen == kDeleteCurrent)
    {
        ConfirmDeleteCurrent();
    }
}

// Asks before deleting the preset that GetEditedPresetId names. The deletion itself happens only
// in the Ok button's handler; without a popup to ask with, nothing is deleted.
void PresetToolbarCommands::ConfirmDeleteCurrent()
{
    IToolbarMessagePopup* popup = Popup();
    if (popup == nullptr)
    {
        DeclarativeUI::UILog("gui", 4, "[Toolbar] no message popup to confirm the deletion");
        return;
    }
    const PresetDataId id = GetEditedPresetId();
    popup->Reset();
    popup->SetTitle("Delete Presets");
    // Factory presets can be deleted in sound design mode only; otherwise the popup carries a
    // refusal with a single button and the question is never asked.
    if (id.mFactory && !mManager.IsSoundDesignMode())
    {
        popup->SetMessage("You are not allowed to delete the selected preset");
        popup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        popup->Open();
        return;
    }
    // Copies of one preset in several playlists share that identity: a
    // loaded copy goes by its own file, not by the first match.
    std::string loadedCopy;
    // The loaded file's path is used only when the edited preset is a playlist copy and the
    // browser's current entry has the same identity. In the other cases loadedCopy stays empty and
    // the handler finds the file by id.
    if (PresetBrowserController* browser = Browser();
        browser != nullptr && id.mPlaylistPreset != 0 &&
        SameCatalogueIdentity(browser->GetModel().mCurrentId, id))
    {
        loadedCopy = browser->GetModel().GetCurrentFilePath();
    }
    popup->SetMessage("Are you sure you want to delete preset " + id.mName + "?");
    popup->SetButton(
        0, "Ok",
        [this, id, loadedCopy]
        {
            // The copy taken now: the preset named in the question goes, even
            // when another one has been loaded since.
            std::string failure;
            // The browser is asked for again here instead of capturing the pointer, since the
            // handler runs at a later time than the question was built.
            if (PresetBrowserController* browser = Browser())
            {
                try
                {
                    // A non-empty return text is treated as the reason for a failure, just like
                    // the text of an exception below; both end in the same message to the user.
                    failure = browser->DeletePresetByPath(
                        loadedCopy.empty() ? browser->GetFilePathOfPreset(id) : loadedCopy);
                    browser->filterResultList(true, true);
                }
                catch (const std::exception& error)
                {
                    DeclarativeUI::UILog("preset", 4, "could not delete preset ", id.ToString(), ": ",
                                         error.what());
                    failure = error.what();
                }
            }
            if (!failure.empty())
            {
                Tell("Preset not deleted",
                     "The preset " + id.mName + " of the pack " + id.mPack + " was not deleted:\n" + failure);
            }
            return true;
        },
        true, true);
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup->Open();
}

// Slot 0 stands for the whole preset, and slot n for its child n - 1. With 3 children slot 2 gives
// mChildren[1]; with a single child slot 2 is out of range and the whole preset's id is returned.
PresetDataId PresetToolbarCommands::GetEditedPresetId() const
{
    const PresetData& current = mManager.mPresetState.mPreset;
    const uint32_t slot = mHost.GetToolbarSlot();
    if (slot != 0 && current.mChildren.size() >= slot)
    {
        return current.mChildren[slot - 1];
    }
    return current.mId;
}

} // namespace Vantrel::JuceVantrelLib
