// The preset toolbar's previous/next steps, type menu and save.

#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"

#include <algorithm>
#include <exception>

namespace Vantrel::JuceVantrelLib
{

namespace
{

constexpr const char* kUnit = "BrowserToolbarPreset";
constexpr const char* kAllTypes = "ALL TYPES";

// The type menu of the type button, shown through the toolbar's presenter.
class ToolbarTypeMenu : public PresetMenuModel
{
public:
    // The presenter is kept by reference, so it has to outlive this menu.
    ToolbarTypeMenu(IPresetManager& manager, IMenuPresenter& presenter)
        : PresetMenuModel(manager, 2, true), mPresenter(presenter)
    {
    }
    // RunMenu passes on whatever anchor was set last, so it is set again before each showing, as
    // the button may have moved.
    void SetAnchor(const SMenuAnchor& anchor) { mAnchor = anchor; }

protected:
    int RunMenu(const SPresetMenu& menu) override { return mPresenter.Show(menu, mAnchor); }

private:
    IMenuPresenter& mPresenter;
    SMenuAnchor mAnchor;
};

} // namespace

// Formats local time down to the minute, so two stamps made within the same minute are equal. A
// quarter past two in the afternoon ends the stamp with "_14h15".
std::string MakeDateStamp(std::time_t when)
{
    std::tm local{};
    // The reentrant call fills our own struct, where localtime would return a buffer shared
    // between threads.
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%d_%Hh%M", &local);
    return text;
}

// Resolves which identity a save is about and corrects slot for the caller. Slots count from 1,
// with 0 for the whole preset. For instrument 1 in a non-zero mode with two children, slot 2 gives
// mChildren[1]; slot 3 gives the preset's own identity, and slot stays 3.
PresetDataId GetSlotPresetId(const PresetData& current, int32_t& slot)
{
    if (current.mId.mInstrumentId != 1)
    {
        // Other instruments are saved whole, whatever slot was asked for.
        slot = 0;
        return current.mId;
    }
    if (current.mId.mMode == 0)
    {
        // In mode 0 the first child stands for the preset. With no children the function still
        // returns the preset's own identity, but slot stays 1.
        slot = 1;
    }
    else if (slot == 0)
    {
        return current.mId;
    }
    if (slot > 0 && current.mChildren.size() >= static_cast<std::size_t>(slot))
    {
        return current.mChildren[static_cast<std::size_t>(slot) - 1];
    }
    return current.mId;
}

// Combines the confirmed identity with the loaded preset's children and groups, without changing
// the loaded preset. With slot 0 or less the confirmed identity names the whole preset; otherwise
// it replaces one child.
PresetData BuildPresetToSave(const PresetDataId& confirmed, const PresetData& current, int32_t slot,
                             int32_t instrument)
{
    PresetData data;
    data.mId = current.mId;
    data.mChildren = current.mChildren;
    data.mGroups = current.mGroups;
    if (slot <= 0)
    {
        data.mId = confirmed;
        data.mId.mInstrumentId = instrument;
        if (PresetModeForInstrument(instrument) == 1)
        {
            data.mId.mMode = 1;
        }
        const uint32_t children = GetInstrumentChildSlotCount(instrument);
        if (children > 0 && data.mId.mMode == 1)
        {
            // The list is brought to the instrument's exact slot count: surplus children are
            // dropped and missing ones are added with default values.
            data.mChildren.resize(children);
            if (instrument != 1)
            {
                for (PresetDataId& child : data.mChildren)
                {
                    child.mMode = 0;
                    child.mInstrumentId = instrument;
                }
            }
        }
    }
    else
    {
        // Slots count from 1 and the vector from 0. Slot 3 on a preset with one child writes index
        // 2, so the list first grows to three entries.
        const auto child = static_cast<std::size_t>(slot) - 1;
        if (data.mChildren.size() <= child)
        {
            data.mChildren.resize(child + 1);
        }
        // In mode 0 the preset and its part are saved under one name, so the confirmed identity
        // goes to both. In other modes the parent keeps its own identity and just the child
        // changes.
        if (current.mId.mMode == 0)
        {
            data.mId = confirmed;
            data.mId.mInstrumentId = 1;
            data.mId.mMode = 0;
        }
        data.mChildren[child] = confirmed;
    }
    // These two fields describe the loaded state, so they are reset here for both branches before
    // the data is written.
    data.mId.mConvertedToMulti = false;
    data.mId.mLoadedSlot = 0;
    return data;
}

void PresetToolbarCommands::GoToNextPreset(double value)
{
    Step(true, value);
}

void PresetToolbarCommands::GoToPreviousPreset(double value)
{
    Step(false, value);
}

// Shared by both directions. When the browser delegates stepping, it loads the neighbour itself;
// otherwise the selection moves at once and the load waits for the reload timer.
void PresetToolbarCommands::Step(bool forward, double value)
{
    // The negated comparison turns away zero, negative values and also NaN, which "value <= 0.0"
    // would let through.
    if (!(value > 0.0) || mHost.IsSavePopupShowing())
    {
        return;
    }
    DeclarativeUI::UILog("preset", 2,
                         forward ? "Load Next Preset - val:" : "Load Previous Preset - val:", value);
    PresetBrowserController* browser = Browser();
    if (browser == nullptr)
    {
        return;
    }
    if (browser->IsPreviousNextDelegated())
    {
        if (forward)
        {
            browser->LoadNextPreset(true, false);
        }
        else
        {
            browser->LoadPreviousPreset(true, false);
        }
        return;
    }
    // A negative result means no row was selected, so the timer and the shown name are left alone.
    if ((forward ? browser->SelectNextResult() : browser->SelectPreviousResult()) >= 0)
    {
        PreviousNextReloadTimer();
    }
}

// Shows the newly selected name straight away and puts off loading the file. Each call restarts
// the delay, so five quick steps lead to one load, that of the fifth preset. The selection must
// already be in the browser's model, because path and name are read from there.
void PresetToolbarCommands::PreviousNextReloadTimer()
{
    PresetBrowserController* browser = Browser();
    if (browser == nullptr)
    {
        return;
    }
    const PresetBrowserModel& model = browser->GetModel();
    mPendingPath = model.GetCurrentFilePath();
    DeclarativeUI::UILog("preset", 2, "PreviousNextReloadTimer Selected : ", model.mCurrentId.mPack, ",",
                         model.mCurrentId.mName);
    if (mHost.HasButton(EToolbarButton::kPresetName))
    {
        mHost.SetButtonText(EToolbarButton::kPresetName, model.mCurrentId.mName);
    }
    if (mHost.IsReloadTimerRunning())
    {
        mHost.StopReloadTimer();
    }
    mHost.StartReloadTimer(kReloadDelayMs);
}

// The timer is stopped before the load so that one step is not loaded again on a later tick.
void PresetToolbarCommands::OnReloadTimer()
{
    mHost.StopReloadTimer();
    LoadPendingPreset();
}

// Returns whether the browser accepted the request, not whether the preset is loaded: a load may
// still be pending, and then the bar keeps the name shown by the step.
bool PresetToolbarCommands::LoadPendingPreset()
{
    PresetBrowserController* browser = Browser();
    const bool asked = browser != nullptr && browser->LoadPresetFile(0, mPendingPath, true);
    // A refused file leaves the loaded preset, which the bar names again.
    if (browser != nullptr && (!asked || browser->GetLastLoadResult() != IPresetLoader::kLoadPending))
    {
        ShowLoadedName();
    }
    return asked;
}

// Runs the type menu, adjusts the filters to the section the choice came from, then loads the
// chosen preset through the same delayed path as a step.
void PresetToolbarCommands::OpenTypeMenu()
{
    PresetBrowserController* browser = Browser();
    if (browser == nullptr)
    {
        return;
    }
    if (mTypeMenu == nullptr)
    {
        mTypeMenu = std::make_unique<ToolbarTypeMenu>(mManager, mMenus);
    }
    // The cast holds as long as mTypeMenu is given nothing but a ToolbarTypeMenu, as just above.
    auto& menu = static_cast<ToolbarTypeMenu&>(*mTypeMenu);
    const SMenuAnchor anchor = mHost.GetMenuAnchor(EToolbarButton::kType);
    menu.SetAnchor(anchor);
    menu.SetMinimumWidth(anchor.mMinimumWidth);
    menu.SetCurrentPreset(browser->GetModel().mCurrentId);
    mHost.SetButtonToggle(EToolbarButton::kType, true);
    int chosen = 0;
    // The toolbar may be destroyed while the menu is open. The check is therefore taken before the
    // menu runs and asked afterwards, before any member is touched.
    const CAliveCheck alive = TakeAliveCheck();
    try
    {
        // If this throws, chosen stays 0, so the button is released and nothing is loaded, as for
        // a dismissed menu.
        chosen = menu.ShowPopupMenu(1, true);
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), error.what());
    }
    if (!alive.Alive())
    {
        return;
    }
    mHost.SetButtonToggle(EToolbarButton::kType, false);
    if (chosen < 1)
    {
        return;
    }
    const PresetDataId id = menu.GetSelectedEntry().id;
    const int32_t first = menu.GetAllTypesFirst();
    const int32_t count = menu.GetAllTypesCount();
    // Entries are told apart by number. With first 10 and count 5, choices 11 to 15 clear the
    // filters, 16 and up filter by the entry's type, and 1 to 10 leave the filters as they are.
    if (chosen > first && chosen <= first + count)
    {
        mHost.SetButtonText(EToolbarButton::kType, kAllTypes);
        browser->ClearAllFilters(true);
    }
    else if (chosen > first + count)
    {
        browser->ClearAllFilters(false);
        // Selecting also refills the filter's component, when it has one.
        browser->GetTypesController().SetSelectedItems({id.mType}, false);
        browser->filterResultList(true, true);
        mHost.SetButtonText(EToolbarButton::kType, id.mType);
    }
    const std::string path = browser->GetFilePathOfPreset(id);
    // This has to come before the timer call, which takes the pending path from the model.
    browser->GetModel().SetCurrentPreset(id, path, -1);
    PreviousNextReloadTimer();
}

// Saves directly under the current identity, or opens the save popup when a new name is needed.
// Each check below can turn a plain save into a save-as, but none turns it back.
void PresetToolbarCommands::Save(bool saveAs, int32_t slot)
{
    // A step not loaded yet would replace the sound being saved: the save
    // is of the loaded preset, which the bar shows again.
    if (mHost.IsReloadTimerRunning())
    {
        mHost.StopReloadTimer();
        ShowLoadedName();
    }
    // A playlist copy whose concert another instance replaced since is no
    // longer its file's preset: the save then asks for a name.
    mManager.FollowConcert();
    const PresetData& current = mManager.mPresetState.mPreset;
    PresetDataId id = GetSlotPresetId(current, slot);
    // Kept in a member because PopupSaveOk receives the identity without the slot.
    mSlotBeingSaved = slot;
    const bool playlistCopy = current.mId.mPlaylistPreset != 0;
    // Factory presets can be overwritten in sound design mode only; a playlist copy is exempt,
    // since it is the copy that gets written.
    if (id.mFactory && !mManager.IsSoundDesignMode() && !playlistCopy)
    {
        DeclarativeUI::UILog("preset", 2, "can t save factory preset, use save as instead");
        saveAs = true;
    }
    if (id.mName.empty() || id.mPack.empty())
    {
        DeclarativeUI::UILog("preset", 2,
                             "can t save preset with no name or bank or type, use save as instead p b t ",
                             id.ToString());
        saveAs = true;
    }
    if (playlistCopy && mManager.GetLoadedPresetFile().empty())
    {
        DeclarativeUI::UILog(
            "preset", 2,
            "Can t save preset if the file have already been deleted, use save as instead p b t ",
            id.ToString());
        saveAs = true;
    }
    if (!saveAs)
    {
        // A star, comment or tags set since the load (in the list, the
        // information panel or another instance) are the file's now.
        mManager.KeepStoredDescription(id);
        id.mTimeLastSave = static_cast<uint64_t>(GetCurrentTimeOfDay());
        PopupSaveOk(id);
        return;
    }
    // Without a save popup a save-as ends here and nothing is written.
    if (mHost.HasSavePopup())
    {
        // The playlist link is cleared so that the newly named preset is not taken for a playlist
        // copy.
        id.mPlaylistPreset = 0;
        mHost.OpenSavePopup(id, slot);
    }
}

// Writes the preset under the given identity, then refreshes the browser and the bar. It relies on
// mSlotBeingSaved, which Save sets beforehand.
void PresetToolbarCommands::PopupSaveOk(const PresetDataId& id)
{
    const PresetData data =
        BuildPresetToSave(id, mManager.mPresetState.mPreset, mSlotBeingSaved, GetThisInstrumentId());
    if (data.mId.mName.empty() || data.mId.mPack.empty())
    {
        return;
    }
    bool saved = false;
    std::string failure;
    // An exception leaves saved false, so it reaches the user through the same message as an
    // ordinary failure.
    try
    {
        saved = mManager.SavePreset(data, mSlotBeingSaved);
        failure = mManager.GetLastSaveFailure();
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("preset", 4, VANTREL_UI_WHERE(kUnit), error.what());
        failure = error.what();
    }
    if (!saved)
    {
        DeclarativeUI::UILog("preset", 4, VANTREL_UI_WHERE(kUnit), "could not save preset ... ",
                             data.mId.ToString());
        // The saved identity is the confirmed one (a child slot's, when a
        // part was saved).
        const PresetDataId& named = mSlotBeingSaved > 0 ? id : data.mId;
        Tell("Preset not saved",
             "The preset " + named.mName + " of the pack " + named.mPack +
                 (WasUndone(failure) ? " was not saved"
                                     : " was not saved, and not everything could be put back") +
                 "; the sound keeps its edits:\n" +
                 (failure.empty() ? std::string("the file could not be written") : failure));
        return;
    }
    // The browser is optional: without it the save still counts, and the name and the signal below
    // follow.
    if (PresetBrowserController* browser = Browser())
    {
        browser->SetHotswapSlot(0);
        if (mManager.mPresetState.mPreset.mId.mPlaylistPreset == 0)
        {
            browser->GetPlaylists().SelectPreset(-1);
        }
        browser->UpdateSmartFilledControllers(false);
        browser->filterResultList(true, true);
    }
    ShowLoadedName();
    mHost.EmitSignal("SaveDone");
}

// Names the part in the toolbar's slot, or the whole preset when the slot is 0 or has no child.
// The modified marker is appended in both cases.
void PresetToolbarCommands::ShowLoadedName()
{
    if (!mHost.HasButton(EToolbarButton::kPresetName))
    {
        return;
    }
    const PresetData& current = mManager.mPresetState.mPreset;
    const uint32_t slot = mHost.GetToolbarSlot();
    // Testing slot > 0 first keeps the unsigned slot - 1 from wrapping round.
    const PresetDataId& shown =
        slot > 0 && current.mChildren.size() >= slot ? current.mChildren[slot - 1] : current.mId;
    mHost.SetButtonText(EToolbarButton::kPresetName, shown.mName + mManager.GetModifiedMarker());
}

// Releases both step buttons, whichever of them was pressed.
void PresetToolbarCommands::PopupClosed()
{
    mHost.SetButtonToggle(EToolbarButton::kNext, false);
    mHost.SetButtonToggle(EToolbarButton::kPrevious, false);
}

bool PresetToolbarCommands::IsPopupShowing() const
{
    const IToolbarMessagePopup* popup = mHost.GetMessagePopup();
    // The message popup may not exist, hence the null test before it is asked.
    return mHost.IsSavePopupShowing() || (popup != nullptr && popup->IsShowing());
}

} // namespace Vantrel::JuceVantrelLib
