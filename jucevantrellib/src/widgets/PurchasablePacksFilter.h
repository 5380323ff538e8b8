#pragma once

#include "jucevantrellib/SoundStore/StoreViews.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class CircularStatusBar;
class SoundStoreController;
class Spinner;

// One pack list of the sound store as a grid of pack tiles. Each tile shows
// its pack's catalogue data through the drawables of the list's item
// template ("Sound Bank Name", "Sound Bank Count", "Sound Bank Baseline",
// "Sound Bank Icon", "Sound Bank Play", the price drawables left empty),
// and carries copies of the list's template children: an action button, a
// busy spinner, a delete button, a download button, a downloaded marker and
// a progress ring. The buttons turn into store actions; the pack's state,
// download and progress come from the store controller. Holds no pack state
// of its own. Message thread only.
class PurchasablePacksFilter : public SmartFilledComponent, public IPackTilesView
{
public:
    // The action button's labels of an installable and an available pack.
    static const char* const kInstallLabel;
    static const char* const kAvailableLabel;
    static const char* const kInstalledLabel;

    // A tile's button that knows its tile and its role; the whole rectangle
    // takes clicks.
    class IndexedButton : public Button
    {
    public:
        enum eKind : int32_t
        {
            kAction = 0,
            kDelete = 1,
            kDownload = 2,
        };

        IndexedButton(const std::string& name, bool toggle, int64_t index, int32_t kind);

        int64_t mIndex;
        int32_t mKind;
    };

    // "purchasablepacksfilter": throws without a store controller.
    static PurchasablePacksFilter* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // scale: the user interface's scale, for the tiles' extras.
    PurchasablePacksFilter(const std::string& name, const SFilledComponentData& data,
                           SoundStoreController& store, float scale = 1.0f);
    ~PurchasablePacksFilter() override;

    // The first tile of that pack: its action button follows the display
    // state, its download button and marker the download, its ring the
    // progress (hidden at exactly 0). Nothing when no tile shows the pack.
    void ShowPackState(const std::string& packName, int32_t state) override;
    void RefreshDownloadState(const std::string& packName) override;
    void ShowDownloadProgress(const std::string& packName, float fraction) override;

    // The shown tile of that pack, or null.
    FilterItem* FindTile(const std::string& packName) const;
    juce::Colour GetBaselineColour() const { return mBaselineColour; }

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

protected:
    void OnItemPlaced(int index) override;
    void OnItemRefreshed(FilterItem* item, const std::string& name, bool selected, bool matching) override;
    virtual void OnItemEntered(DeclarativeUI::SmartComponent* component);
    virtual void OnItemExited(DeclarativeUI::SmartComponent* component);

private:
    void ApplyPackState(FilterItem& tile, int32_t state);
    void ApplyDownloadState(FilterItem& tile);
    void FilterBanks(const std::string& text);
    template <typename T> T* Extra(FilterItem& tile, const char* suffix) const;

    SoundStoreController& mStoreController;
    float mScale;
    juce::Colour mBaselineColour{0x00FFFFFFu};
    Button* mActionTemplate = nullptr;
    Spinner* mBusyTemplate = nullptr;
    Button* mDeleteTemplate = nullptr;
    Button* mDownloadTemplate = nullptr;
    DeclarativeUI::SmartComponent* mDownloadedTemplate = nullptr;
    CircularStatusBar* mStatusBarTemplate = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
