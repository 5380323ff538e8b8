#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/SCList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class EditableButton;
class IPresetManager;
class MessagePopup;
class PlaylistController;
class PlaylistDetailComponent;
class PresetBrowserController;
class PresetsDetailComponent;
class ZoomableComponent;

// The playlists' editing list of the browser: one row per playlist and per
// entry of the playlist controller's rows, and a trailing "New playlist" row.
// Rows fold and unfold, entries load on a click and are renamed on a double
// click, playlists are renamed, deleted and renumbered, and presets, entries
// and playlists are dropped onto it. Every change goes through the
// controller, whose refresh rebuilds the rows. Message thread only.
class PlaylistComponent : public SCList,
                          public juce::DragAndDropTarget,
                          public juce::MultiTimer,
                          public IPlaylistListView
{
public:
    enum Timers
    {
        kFlashTimer = 0,
        kRenameTimer = 1,
        kRemoveEntryTimer = 2,
        kClickTimer = 3,
        kNoticeTimer = 4
    };

    // "playlistcomponent".
    static PlaylistComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    PlaylistComponent(const std::string& name, PresetBrowserController* browser, unsigned int uiSlot);
    ~PlaylistComponent() override;

    // The browser window's wiring: the controller, its list view, the rows.
    void SetPlaylistController(PlaylistController* controller);
    PlaylistController* GetPlaylistController() const { return mPlaylists; }
    void SetPresetManager(IPresetManager* manager) { mPresetManager = manager; }

    // IPlaylistListView
    void RebuildRows() override;
    void SetLastActive(int32_t row, bool notify) override;
    void ResetPendingPlaylistIndex() override { mPendingPlaylistIndex = -1; }
    void RestoreExpandedState() override;
    void ClearRows() override;
    bool IsPlaylistsAreaVisible() const override;
    void SetPanelVisible(bool visible) override;
    void SetPanelToggleState(bool on) override;
    bool HasRowComponent(int32_t row) const override;
    bool IsRowVisible(int32_t row) const override;
    int32_t GetRowTop(int32_t row) const override;
    int32_t GetRowHeight(int32_t row) const override;
    std::string GetRowText(int32_t row) const override;
    int32_t GetTop() const override { return getY(); }
    int32_t GetHeight() const override { return getHeight(); }
    int32_t GetScreenY() const override { return getScreenY(); }
    void AutoScroll(int32_t x, int32_t y, int32_t border, int32_t maxSpeed) override;
    int32_t GetHighlightedRow() const override { return mHighlightedRow; }
    void SetHighlightedRow(int32_t row) override;
    void HighlightRow(int32_t row) override { SetHighlightedRow(row); }
    void UnhighlightRow(int32_t row) override;
    bool IsPlaylistOpen(int32_t playlist) const override;
    void OpenPlaylist(int32_t playlist) override;
    void TogglePlaylistFolding(int32_t playlist) override { TogglePlaylistFoldingAt(playlist); }
    void ScrollToRow(int32_t row) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    // Waits until the list is on screen and the message popup is free.
    bool ShowNotice(const std::string& title, const std::string& text) override;

    bool TogglePlaylistFoldingAt(int32_t playlist);
    void SetFoldState(bool open);
    void FoldAllPlaylists();
    void ClearActiveRow() { SetLastActive(-1, true); }
    bool IsPlaylistRow(int32_t row) const;
    int32_t GetItemIndex(const juce::Component* component) const;
    // The summary at a position: its name and stored number (-1 for none).
    SPlaylistInfo GetPlaylistSummary(int32_t position) const;
    int32_t GetPlaylistCount() const;
    const std::vector<bool>& GetOpenFlags() const { return mOpenFlags; }

    // A playlist row's typed name: kept and created or renamed 100 ms later.
    void PlaylistButtonTextValidated(int32_t index);
    void OpenPopupRenumberPlaylists();
    void OpenPopupPresetDuplication();
    void OnStartDraggingPresetList(int32_t count);
    void CheckPlaylistIndices();

    // Colours and sizes.
    void SetHoverColour(juce::Colour colour) { mHoverColour = colour; }
    juce::Colour GetListHoverColour() const { return mHoverColour; }
    void SetHoverTextColour(juce::Colour colour) { mHoverTextColour = colour; }
    juce::Colour GetHoverTextColour() const { return mHoverTextColour; }
    void SetActiveTextColour(juce::Colour colour) { mActiveTextColour = colour; }
    juce::Colour GetActiveTextColour() const { return mActiveTextColour; }
    void SetDraggingLineColour(juce::Colour colour) { mDraggingLineColour = colour; }
    juce::Colour GetDraggingLineColour() const { return mDraggingLineColour; }
    void SetSeparatorColour(juce::Colour colour) { mSeparatorColour = colour; }
    juce::Colour GetSeparatorColour() const { return mSeparatorColour; }
    void SetIconSettings(const SIconAttributes& icon) { mIcon = icon; }
    const SIconAttributes& GetIconSettings() const { return mIcon; }
    void SetTextOffset(int offset) { mTextOffset = offset; }
    int GetTextOffset() const { return mTextOffset; }
    void SetFontHeight(int height) { mFontHeight = height; }
    int GetFontHeight() const { return mFontHeight; }
    void SetIconFontSize(int size) { mIconFontSize = size; }
    int GetIconFontSize() const { return mIconFontSize; }

    DeclarativeUI::SmartComponent* GetDraggingLine() const { return mDraggingLine; }
    MessagePopup* GetMessagePopup() const { return mPopup; }
    Button* GetFoldButton() const { return mFoldButton; }
    int32_t GetFlashCountdown() const { return mFlashCountdown; }
    const std::vector<bool>& GetDropFlags() const { return mDropFlags; }

    // juce::Component
    void visibilityChanged() override;
    // SmartComponent
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void DrawOverChildren(juce::Graphics& g) override;
    void LayoutChildren() override;
    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void ClearSelection() override;
    // juce::MultiTimer
    void timerCallback(int timerId) override;
    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

    // The visible row at the drag position, -1 for none.
    int32_t GetRowAt(const SourceDetails& details) const;
    int32_t GetPlaylistMoveTarget(const SourceDetails& details) const;
    std::pair<int32_t, bool> GetEntryMoveTarget(const SourceDetails& details) const;

private:
    void HandleClick();
    void StartEntryRename();
    bool ToggleRowFolding(int32_t row);
    void StyleRow(int32_t item);
    void StyleNewPlaylistRow();
    void ApplyRowStyle(EditableButton& row, bool playlistRow);
    void StyleFoldButton(EditableButton& row);
    void DeselectEntryRow();
    void ResetRowColours();
    void OnDeletePlaylistOk();
    void OnRenumberPlaylistsOk();
    void EmitRenumberSignal(int value);
    void EmitTooltip(const std::string& text);
    // The item of playlist position p when it is a playlist row, -1.
    int32_t RowOfPlaylist(int32_t position) const;
    PlaylistDetailComponent* PlaylistRowAt(int32_t item) const;
    PresetsDetailComponent* EntryRowAt(int32_t item) const;
    juce::Colour ListTextColour(float alphaFactor) const;
    std::vector<int32_t> StoredIndices() const;
    int32_t FillCountOf(int32_t position) const;
    // The result list rows being dragged, as files; empty names or packs and
    // rows outside the results are left out.
    std::vector<std::string> DraggedPresetPaths(juce::Component* source) const;
    std::vector<int32_t> DraggedResultRows(juce::Component* source) const;
    void OnPresetsDragMove(const SourceDetails& details);
    void OnPlaylistDragMove(const SourceDetails& details);
    void DropResultListPresets(const SourceDetails& details);
    void DropEntryRow(const SourceDetails& details);
    void DropPlaylistRow(const SourceDetails& details);
    void ShowDraggingLineAt(int32_t item);
    void HideDraggingLine();
    void FlashStep();

    PresetBrowserController* mBrowser;
    IPresetManager* mPresetManager = nullptr;
    unsigned int mUiSlot;
    int32_t mPendingPlaylistIndex = -1;
    std::string mPendingEntryPath;
    std::string mPendingPlaylistName;
    int32_t mPendingRenameIndex = -1;
    bool mDoubleClicked = false;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mClicked;
    int32_t mFlashCountdown = 10;
    std::vector<bool> mDropFlags;
    juce::Colour mHoverColour{0u};
    juce::Colour mHoverTextColour{0u};
    juce::Colour mActiveTextColour{0u};
    juce::Colour mDraggingLineColour{0u};
    juce::Colour mSeparatorColour{0u};
    SIconAttributes mIcon;
    int mTextOffset = 0;
    int mFontHeight = 0;
    int mIconFontSize = 0;
    DeclarativeUI::SmartComponent* mDraggingLine = nullptr;
    MessagePopup* mPopup = nullptr;
    ZoomableComponent* mArea = nullptr;
    Button* mFoldButton = nullptr;
    std::unique_ptr<boost::signals2::signal<void(int)>> mRenumberSignal;
    PlaylistController* mPlaylists = nullptr;
    std::vector<bool> mOpenFlags;
    int32_t mHighlightedRow = -1;
};

// The next stored playlist number free for a new playlist, -1 when none.
int32_t GetNextFreePlaylistIndex(const PlaylistController& controller);

} // namespace Vantrel::JuceVantrelLib
