#pragma once

#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "widgets/ResultListHeader.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class MessagePopup;
class PlaylistController;
class PresetBrowserController;

// A preset row of the playlist view being dragged: the list removes it from
// its playlist when it is dropped here.
class IDraggedPlaylistEntry
{
public:
    virtual ~IDraggedPlaylistEntry() = default;
    virtual std::string GetDraggedPresetPath() const = 0;
    virtual int32_t GetDraggedPlaylistIndex() const = 0;
};

// The preset browser's table of results: the name and a detail column, the
// featured mark, the favourite star at the right edge and, for the
// multi-instrument host, the multi-part mark and the recommendation button.
// It drags its rows out ("ROW_PRESET_DRAG") and takes playlist rows back
// ("DRAG_PRESETS"). Message thread only.
class PresetBrowserResultList : public ResultList, public SRows<SBrowserRow>, public juce::DragAndDropTarget
{
public:
    using IListener = IPresetBrowserResultListListener;
    static constexpr const char* kRowDragDescription = "ROW_PRESET_DRAG";
    static constexpr const char* kPlaylistDragDescription = "DRAG_PRESETS";

    PresetBrowserResultList(const std::string& name, PresetBrowserController* controller,
                            const SResultListInfos& infos);
    ~PresetBrowserResultList() override;

    // "presetbrowserresultlist".
    static PresetBrowserResultList* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                           IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // The rows shown (replace them, then call OnRowsChanged).
    std::vector<SBrowserRow>& RowData() { return SRows<SBrowserRow>::mRows; }
    const std::vector<SBrowserRow>& RowData() const { return SRows<SBrowserRow>::mRows; }
    // SRows: the name in column 0, the detail in any other.
    std::string GetCellText(int row, int column) override;
    void OnRowsChanged() override { Refresh(); }

    // Shown in the rows' place while the list has no row (empty: nothing).
    void SetNotice(const std::string& text);
    const std::string& GetNotice() const { return mNotice; }
    void SetFavoritesHidden(bool hidden);
    bool AreFavoritesHidden() const { return mFavoritesHidden; }
    void SetRecommendationHidden(bool hidden);
    void SetPlaylistController(PlaylistController* controller) { mPlaylistController = controller; }
    void AddPresetListener(IListener* listener) { mPresetListeners.insert(listener); }
    void RemovePresetListener(IListener* listener) { mPresetListeners.erase(listener); }
    // The rows of the current (or last) drag started here, ascending.
    const std::vector<int32_t>& GetDraggedRows() const { return mDraggedRows; }
    bool IsOwnDragInProgress() const { return mOwnDrag; }
    const juce::Image& GetLastDragImage() const { return mDragImage; }
    juce::Point<int> GetLastDragOffset() const { return mDragOffset; }
    DeclarativeUI::SmartComponent* GetSearchBar() const { return mSearchBar; }
    DeclarativeUI::SmartComponent* GetStoreBody() const { return mStoreBody; }
    DeclarativeUI::SmartComponent* GetPreviewBody() const { return mPreviewBody; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void DrawContent(juce::Graphics& g) override;
    void ProcessClick(int kind) override;
    void NotifyRowActivated(int row, bool singleClick) override;
    void NotifySelectionChanged(const std::vector<int>& rows) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& /*details*/) override {}
    void itemDropped(const SourceDetails& details) override;

private:
    bool IsMultiHost() const;
    void EmitTooltip(const std::string& text);
    juce::Image MakeDragImage(const std::vector<int32_t>& rows) const;
    template <typename F> void EachPresetListener(F&& f)
    {
        const std::set<IListener*> copy = mPresetListeners;
        for (IListener* listener : copy)
        {
            if (mPresetListeners.count(listener) != 0)
            {
                f(*listener);
            }
        }
    }

    PresetBrowserController* mController;
    PlaylistController* mPlaylistController = nullptr;
    DeclarativeUI::SmartComponent* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mStoreBody = nullptr;
    DeclarativeUI::SmartComponent* mPreviewBody = nullptr;
    std::set<IListener*> mPresetListeners;
    std::vector<int32_t> mDraggedRows;
    juce::Image mDragImage;
    juce::Point<int> mDragOffset;
    bool mOverRecommendation = false;
    bool mOwnDrag = false;
    bool mPlaylistDragEntered = false;
    std::string mNotice;
    bool mFavoritesHidden = false;
    bool mRecommendationHidden = true;
    boost::signals2::signal<void(int)> mStartDraggingPreset;
    boost::signals2::signal<void(int)> mStartDraggingPresetList;
    boost::signals2::signal<void()> mPresetDropped;
    boost::signals2::signal<void()> mOpenRecommendation;
};

// The header over the result list: the sort key of each column and the
// favourites-only switch.
class PresetBrowserResultListHeader : public ResultListHeader
{
public:
    using IListener = IPresetBrowserResultListHeaderListener;

    PresetBrowserResultListHeader(const std::string& name, const SResultListInfos& infos);
    ~PresetBrowserResultListHeader() override;

    // "presetbrowserresultlistheader".
    static PresetBrowserResultListHeader* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    // The second column's choices for an instrument-table index.
    static std::vector<std::string> DetailChoices(int32_t instrument);

    void AddPresetListener(IListener* listener) { mPresetListeners.insert(listener); }
    void RemovePresetListener(IListener* listener) { mPresetListeners.erase(listener); }
    Button* GetFavoritesButton() const { return mFavoritesButton; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

private:
    Button* mFavoritesButton = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::set<IListener*> mPresetListeners;
};

} // namespace Vantrel::JuceVantrelLib
