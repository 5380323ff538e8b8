#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/PresetBrowser/SearchFilters.h"
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PresetBrowserController;
class SearchResultDialog;
class SmartSearchBarPresetBrowser;
class SoundStoreController;

// One clickable result of the search drop-down.
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(const SSearchResultRecord& record, int index, SearchResultDialog& dialog);

    const SSearchResultRecord& GetRecord() const { return mRecord; }
    int GetIndex() const { return mIndex; }
    void SetHighlightColour(juce::Colour colour) { mHighlightColour = colour; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }

    void mouseDown(const juce::MouseEvent& event) override;

private:
    SSearchResultRecord mRecord;
    int mIndex;
    SearchResultDialog& mDialog;
    juce::Colour mHighlightColour{0x00FFFFFFu};
};

// The drop-down under the browser's search bar: the filter values whose
// names contain the search text, in five groups (instruments, types,
// styles, banks, store), each in its own zone of the description.
class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    static const std::array<const char*, WidgetModels::kSearchGroupCount> kContainerNames;
    static const std::array<const char*, WidgetModels::kSearchGroupCount> kZoneNames;

    SearchResultDialog(const std::string& name, PresetBrowserController* browser,
                       SoundStoreController* store);
    ~SearchResultDialog() override;

    // "search-result-dialog": the browser controller of the preset manager,
    // then "item-bg-color", "item-text-color" and "item-text-color-active".
    static SearchResultDialog* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // Fills and shows the dialog at (x, y) with that width, in its parent's
    // coordinates; closes it when nothing matches.
    void Search(const std::string& text, int x, int y, int width);
    void Close();

    void NextResult();
    void PreviousResult();
    void NextGroup();
    void PreviousGroup();
    void SetHighlight(int index) { mHighlight = index; }
    int GetHighlight() const { return mHighlight; }
    SearchResultComponent* GetHighlightedResult() const { return GetResultAt(mHighlight); }
    SearchResultComponent* GetResultAt(int index) const;
    int GetResultCount() const { return static_cast<int>(mResults.size()); }
    bool IsOpen() const { return mOpen; }
    int GetVisibleGroupCount() const { return mVisibleGroups; }
    void RedrawHighlight();

    void SetOwner(SmartSearchBarPresetBrowser* searchBar);
    SmartSearchBarPresetBrowser* GetSearchBar() const;
    void SetItemColours(juce::Colour background, juce::Colour text, juce::Colour activeText);
    DeclarativeUI::SmartComponent* GetContainer(int group) const
    {
        return mContainers.at(static_cast<size_t>(group));
    }
    DeclarativeUI::SmartComponent* GetZone(int group) const { return mZones.at(static_cast<size_t>(group)); }

    void focusLost(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

private:
    WidgetModels::SearchGroupCounts CountResults() const;
    // The zones' and containers' widths follow the dialog's.
    void FitZonesToWidth(int width);
    void StackVisibleZones();
    juce::Colour ItemBackground() const;
    juce::Colour ItemText() const;

    PresetBrowserController* mBrowser;
    SoundStoreController* mStore;
    juce::Component::SafePointer<juce::Component> mSearchBar;
    std::array<DeclarativeUI::SmartComponent*, WidgetModels::kSearchGroupCount> mContainers{};
    std::array<DeclarativeUI::SmartComponent*, WidgetModels::kSearchGroupCount> mZones{};
    // The room right of each container inside its zone, from the description.
    std::array<int, WidgetModels::kSearchGroupCount> mContainerRightMargins{};
    std::vector<std::unique_ptr<SearchResultComponent>> mResults;
    int mHighlight = -1;
    int mVisibleGroups = 0;
    bool mOpen = false;
    juce::Colour mItemBg{0x00FFFFFFu};
    juce::Colour mItemText{0x00FFFFFFu};
    juce::Colour mItemTextActive{0x00FFFFFFu};
};

} // namespace Vantrel::JuceVantrelLib
