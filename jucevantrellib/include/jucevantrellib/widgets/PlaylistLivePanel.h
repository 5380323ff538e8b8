#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/widgets/Button.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PlaylistController;
class ZoomableComponent;

// One arrow step through the controller's rows: playlist rows passed become
// its selected row, the first entry row reached is loaded (SelectPreset). Up
// from row 0 or less, or a walk that finds no entry, loads nothing.
void StepThroughPlaylistRows(PlaylistController& controller, bool up);

// One entry button of the live view.
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& name, const SPresetInfo& entry);
    SPresetInfo GetPresetInfo() const { return {mSlot, mPath, mName}; }
    int32_t GetSlot() const { return mSlot; }

private:
    int32_t mSlot;
    std::string mPath;
    std::string mName;
};

// One playlist of the live view: its name as the header, its entries below.
class PlaylistLiveComponent : public Button
{
public:
    struct SLook
    {
        int mHeader = 60;
        int mEntry = 50;
        int mMargin = 0;
        float mScale = 1.0f;
        juce::Colour mActiveBackground;
        juce::Colour mHover;
        juce::Colour mActiveText;
        juce::Colour mInactiveText;
        juce::Colour mSeparator;
        juce::Font mFont;
    };

    PlaylistLiveComponent(const std::string& name, const SPlaylistInfo& playlist);

    void AddPresetButtons(const SLook& look);
    void SelectPresetAt(int32_t index);
    void HighlightPresetAt(int32_t index);
    void RestoreBackgrounds();
    int32_t GetPressedIndex() const { return mPressed; }
    int32_t GetHighlightedIndex() const { return mHighlighted; }
    void SetHighlightedIndex(int32_t index) { mHighlighted = index; }
    const std::vector<PresetLiveComponent*>& GetButtons() const { return mButtons; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetSeparators() const { return mSeparators; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(mEntries.size()); }
    int32_t GetStoredIndex() const { return mIndex; }
    const std::string& GetPlaylistName() const { return mPlaylistName; }

    void LayoutChildren() override;

private:
    std::string mPlaylistName;
    std::vector<SPresetInfo> mEntries;
    int32_t mIndex;
    std::vector<PresetLiveComponent*> mButtons;
    std::vector<DeclarativeUI::SmartComponent*> mSeparators;
    std::vector<std::unique_ptr<juce::Component>> mOwned;
    int32_t mPressed = -1;
    int32_t mHighlighted = -1;
};

// The performer's page: every playlist as a block of large entry buttons in
// one column. A click loads the entry; the arrow keys step through all
// entries; the loaded entry shows pressed, the browsed one in the hover
// colour. The playlist controller rebuilds it after every change.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public ILivePanelView
{
public:
    // "liveplaylistpanel".
    static PlaylistLivePanel* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    PlaylistLivePanel(const std::string& name, PlaylistController* controller);
    ~PlaylistLivePanel() override;

    // ILivePanelView
    void Rebuild() override;
    void SetCurrentEntry(int32_t row) override;
    void SelectPreset(int32_t row) override;
    void ScrollToPreset(int32_t row) override;
    void ClearBlocks() override;
    bool KeyPressed(int32_t key) override;

    // juce::Component
    bool keyPressed(const juce::KeyPress& key) override;
    // SmartComponent
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void LayoutChildren() override;
    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    void SetController(PlaylistController* controller) { mController = controller; }
    const std::vector<std::unique_ptr<PlaylistLiveComponent>>& GetBlocks() const { return mBlocks; }
    int32_t GetCurrentBlock() const { return mCurrentBlock; }
    int32_t GetCurrentEntryIndex() const { return mCurrentEntry; }
    int32_t GetHighlightedBlock() const { return mHighlightedBlock; }
    ZoomableComponent* GetViewport() const { return mViewport; }

    struct SAttributes
    {
        juce::Colour mPlaylistText{0u};
        juce::Colour mEntryTextActive{0u};
        juce::Colour mEntryTextInactive{0u};
        juce::Colour mEntryBackgroundActive{0u};
        juce::Colour mEntryHover{0u};
        juce::Colour mSeparator{0u};
        int mPlaylistHeight = 60;
        int mPresetHeight = 50;
        int mPlaylistMargin = 0;
    };
    const SAttributes& GetAttributes() const { return mAttributes; }
    void SetAttributes(const SAttributes& attributes) { mAttributes = attributes; }

private:
    std::vector<int32_t> BlockEntryCounts() const;

    PlaylistController* mController;
    ZoomableComponent* mViewport = nullptr;
    SAttributes mAttributes;
    std::vector<std::unique_ptr<PlaylistLiveComponent>> mBlocks;
    int32_t mCurrentBlock = -1;
    int32_t mCurrentEntry = -1;
    int32_t mHighlightedBlock = -1;
    int32_t mHighlightedEntry = -1;
    bool mRebuilding = false;
};

} // namespace Vantrel::JuceVantrelLib
