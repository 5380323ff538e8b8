/*
 * Connects the preset browser's controller to the views of a window and lets go of them when that
 * window is about to close. InitBrowserView hands each view to the part of the controller that
 * feeds it and then requests the results. The controller outlasts its views and holds them by
 * plain pointers, so SetBrowserViewReady(false) has to run before they are destroyed.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

void PresetBrowserController::InitBrowserView(const SBrowserWindowParts& parts)
{
    // Tested before anything is stored, so a failed call leaves the controller as it was.
    if (parts.mWindow == nullptr)
    {
        throw std::runtime_error("Failed to load preset browser");
    }
    mBrowserView = parts.mWindow;
    RequestPopulation();
    // The concert panel also registers itself once the interface stands.
    if (parts.mProjectPanel != nullptr)
    {
        mProjectPanel = parts.mProjectPanel;
    }
    // Paired with mFilterLists by position: list 0 gets the packs, list 3 the variations. The
    // order must match the window's, and there may be no more than four lists.
    SmartFilledController* families[] = {&mPacks, &mTypes, &mCharacteristics, &mVariations};
    for (std::size_t i = 0; i < parts.mFilterLists.size(); ++i)
    {
        IFilterFamilyView* list = parts.mFilterLists[i];
        if (list == nullptr)
        {
            continue;
        }
        for (int32_t item = 0; item < list->GetItemCount(); ++item)
        {
            list->RefreshItem(item);
        }
        list->UpdateLayout();
        list->Repaint();
        list->AttachFilterModel(families[i]);
        // The link runs both ways: the list knows its model and the family its view. A null list
        // is skipped and leaves its family's view unchanged.
        families[i]->SetComponent(list);
    }
    for (std::size_t category = 0; category < parts.mCategoryButtons.size(); ++category)
    {
        SetCategoryButton(category, parts.mCategoryButtons[category]);
    }
    mHasPlaylistsLabel = parts.mHasPlaylistsLabel;
    mPlaylistsLabelColours = {parts.mPlaylistsLabelColour, parts.mPlaylistsLabelHighlight};
    // The lists were built empty: they show their families' names now, and
    // the names and rows are read anew off this thread (the first opening
    // reads them there too).
    for (SmartFilledController* family :
         {static_cast<SmartFilledController*>(&mTypes),
          static_cast<SmartFilledController*>(&mCharacteristics), static_cast<SmartFilledController*>(&mTags),
          &mVariations, static_cast<SmartFilledController*>(&mPacks)})
    {
        // Handing a family its own names again changes no data. It comes after the lists were
        // attached so that there is a view to show them.
        family->SetNames(family->GetNames());
    }
    UpdateFilterAvailability();
    const bool first = mResultsStale;
    // With results at hand, the existing rows are filtered right away, and the request below
    // follows in either case.
    if (!first)
    {
        filterResultList(false, false);
    }
    RequestResults(true, first, false);
}

void PresetBrowserController::SetBrowserViewReady(bool ready)
{
    mViewAttached = ready;
    if (ready)
    {
        return;
    }
    // The editor's views are about to go: nothing may call them afterwards.
    mBrowserView = nullptr;
    mPresetToolbar = nullptr;
    mProjectPanel = nullptr;
    for (SCategoryEntry& entry : mCategoryEntries)
    {
        entry.mButton = nullptr;
    }
    for (SmartFilledController* family : {static_cast<SmartFilledController*>(&mPacks), &mTypes,
                                          static_cast<SmartFilledController*>(&mCharacteristics),
                                          &mVariations, static_cast<SmartFilledController*>(&mTags)})
    {
        // Covers the tags too, although InitBrowserView attaches no list to them.
        family->SetComponent(nullptr);
    }
    mHasPlaylistsLabel = false;
    mAfterResultsShown = nullptr;
    mPlaylistController->DetachViews();
}

void PresetBrowserController::SetPlaylistViews(IPlaylistListView* list, ILivePanelView* live)
{
    mPlaylistController->SetListView(list);
    if (list != nullptr)
    {
        list->ResetPendingPlaylistIndex();
        list->RebuildRows();
        // Comes after the rebuild, since there must be rows to expand.
        list->RestoreExpandedState();
    }
    mPlaylistController->SetLivePanel(live);
}

void PresetBrowserController::SetSearchTexts(const std::string& text, const std::string& designerText)
{
    // Stores the texts for the next query; no search is started here.
    mResultQuery.mSearchText = text;
    mResultQuery.mSoundDesignFilter = designerText;
}

} // namespace Vantrel::JuceVantrelLib
