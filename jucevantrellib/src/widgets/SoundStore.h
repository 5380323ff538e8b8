#pragma once

#include "SoundStore/StorePages.h"
#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/SoundStore/StoreViews.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "widgets/ResultListHeader.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class SmartSearchBar;
class SoundStoreController;
class ZoomableComponent;

// The sound store's page inside the preset browser ("soundstore", named
// "Sound Store" so that Escape reaches it): its home, browse, library and
// pack pages, the four pack lists bound to the store controller's lists by
// name, the presets of the chosen pack in the store's result list with the
// comment of the hovered or selected preset, and the named signals that
// the description connects to pages and sections. Every decision is the
// controller's; the view forwards the user's actions and shows what the
// controller tells it. Only the first store view of an editor binds.
// Message thread only.
class SoundStore : public DeclarativeUI::SmartComponent,
                   public ResultList::IListener,
                   public ResultListHeader::IListener,
                   public ISoundStoreView,
                   public DeclarativeUI::ISoundStoreOpener
{
public:
    SoundStore(const std::string& name, IPresetManager& manager, SoundStoreController& controller);
    ~SoundStore() override;

    // Throws CException without a store controller behind the manager.
    static SoundStore* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              IPresetManager& manager, DeclarativeUI::SShared& shared);

    // SmartComponent: finds the children and binds to the controller.
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    // ResultList::IListener
    void onRowActivated(int row, bool singleClick) override;
    void onDeleteRows(const std::vector<int>& /*rows*/) override {}
    void onSelectionChanged(const std::vector<int>& /*rows*/) override {}
    void onHoveredRowChanged(int row) override { OnHoveredRowChanged(row); }
    // ResultListHeader::IListener
    void onColumnChoiceChanged(int /*column*/, int /*choiceIndex*/) override {}
    void onColumnSortChanged(int column, int choiceIndex, bool ascending) override;

    // ISoundStoreView
    void SendSignal(const std::string& name, int32_t value) override;
    void SendTextSignal(const std::string& name, const std::string& text) override;
    void ShowHomePage() override { mShowHomePage(); }
    int32_t GetCurrentPage() const override;
    // A pack was chosen: the pack page shows, sorted by name, nothing
    // selected, no comment.
    void OpenPackPage() override;
    // Focus to the result list; its first row is selected and loaded.
    void SelectFirstPreset() override;
    void OpenStore() override;
    void ClearSearch() override;
    IFilterFamilyView* FindPackListView(const std::string& name) override;
    void ScrollBanksViewport(int32_t y, int32_t border, int32_t maxSpeed,
                             std::optional<int32_t> referenceScreenY) override;
    bool ShowResultRows(const std::vector<StoreResultListRow>& rows) override;
    bool HasResultList() const override { return Rows() != nullptr; }
    int32_t GetResultRowCount() const override;
    bool GetResultRow(int32_t row, StoreResultListRow& out) const override;
    int32_t GetNavigationRow() const override { return mNavigationRow; }
    std::vector<int32_t> GetSelectedResultRows() const override;
    void SetSelectedResultRow(int32_t row) override;
    void SetSelectedResultRows(const std::vector<int32_t>& rows) override;
    void HoveredRowChanged(int32_t row) override { OnHoveredRowChanged(row); }
    bool SelectPreset(const std::string& presetName) override;

    // ISoundStoreOpener
    void OpenSoundStore() override { OpenStore(); }
    void CloseSoundStore() override { CloseStore(); }
    // Binds as after the build, when no page of the controller is bound.
    void BindSoundStore(DeclarativeUI::SmartComponent* root) override { InitAfterAllGUILoaded(root); }

    // Through the store button when there is one (its toggle signal reaches
    // "SoundStoreOpened"), else straight to the controller.
    void CloseStore();
    // Back from the pack page to the page the pack was chosen on; nothing
    // after the browse page.
    void GoBack();
    void OnResultRowClicked(int row);
    void OnHoveredRowChanged(int row);
    void SetPresetComment(const std::string& text);

    SoundStoreController& GetController() const { return mController; }
    ResultList* GetResultList() const { return mResultList; }
    ResultListHeader* GetResultListHeader() const { return mResultListHeader; }
    int32_t GetLastPage() const { return mPages.GetLastPage(); }
    // Whether this view bound to the controller (the first of its editor).
    bool IsBound() const { return mBound; }

private:
    template <class T> T* FindInside(const std::string& name);
    std::vector<StoreResultListRow>* Rows() const;
    // The row record of the result list; null outside its rows.
    const StoreResultListRow* RowAt(int row) const;

    Button* mStoreButton = nullptr;
    // Any component: only its visibility is used.
    DeclarativeUI::SmartComponent* mNewPacksIcon = nullptr;
    SmartSearchBar* mSearchBar = nullptr;
    ResultList* mResultList = nullptr;
    ResultListHeader* mResultListHeader = nullptr;
    DeclarativeUI::SmartComponent* mPresetComment = nullptr;
    DeclarativeUI::SmartComponent* mCommentsContainer = nullptr;
    ZoomableComponent* mBanksViewport = nullptr;
    DeclarativeUI::SmartComponent* mHomePage = nullptr;
    DeclarativeUI::SmartComponent* mBrowsePage = nullptr;
    DeclarativeUI::SmartComponent* mLibraryPage = nullptr;
    DeclarativeUI::SmartComponent* mPackPage = nullptr;
    IPresetManager& mManager;
    SoundStoreController& mController;
    StorePageHistory mPages;
    int32_t mNavigationRow = -1;
    bool mBound = false;

    boost::signals2::signal<void(int)> mPackDownloading;
    boost::signals2::signal<void(int)> mStoreInitializing;
    boost::signals2::signal<void()> mShowPackPage;
    boost::signals2::signal<void()> mShowHomePage;
    boost::signals2::signal<void()> mShowLibraryPage;
    boost::signals2::signal<void(int)> mShowPromos;
    boost::signals2::signal<void(int)> mShowLatest;
    boost::signals2::signal<void(int)> mShowCollection;
    boost::signals2::signal<void(const std::string&)> mCollectionTitle;
};

} // namespace Vantrel::JuceVantrelLib
