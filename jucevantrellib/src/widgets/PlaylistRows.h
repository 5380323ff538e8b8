#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "widgets/EditableButton.h"
#include "widgets/PresetBrowserResultList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PlaylistComponent;
class PlaylistController;

// A playlist's row of the playlist list, and the trailing row through which
// a new playlist is named. Not a toggle; its name is typed only when the list
// opens its editor; dragged as "DRAG_PLAYLIST".
class PlaylistDetailComponent : public EditableButton
{
public:
    // Names of at most 30 characters of the browser's name set.
    static constexpr int kNameMaxLength = 30;

    PlaylistDetailComponent(const std::string& name, const SPlaylistInfo& playlist, PlaylistComponent* list,
                            bool isNewPlaylistRow);

    SPlaylistInfo GetPlaylistInfo() const;
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }
    bool IsNewPlaylistRow() const { return mIsNewPlaylistRow; }

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

private:
    int32_t mPlaylistIndex;
    std::string mPlaylistName;
    std::vector<SPresetInfo> mEntries;
    PlaylistComponent* mList;
    bool mIsNewPlaylistRow;
};

// One entry of a playlist: a toggle dragged as "DRAG_PRESETS", renamed
// through the controller when the list opens its editor.
class PresetsDetailComponent : public EditableButton, public IDraggedPlaylistEntry
{
public:
    PresetsDetailComponent(const std::string& name, const SPresetInfo& entry, int32_t playlistIndex,
                           PlaylistController* controller);

    SPresetInfo GetPresetInfo() const { return {mSlot, mPath, mName}; }
    const std::string& GetPath() const { return mPath; }
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }
    // IDraggedPlaylistEntry: dropped onto the result list, the entry leaves
    // its playlist.
    std::string GetDraggedPresetPath() const override { return mPath; }
    int32_t GetDraggedPlaylistIndex() const override { return mPlaylistIndex; }
    bool IsSelected() const { return mSelected; }
    void SetSelected(bool selected) { mSelected = selected; }

    void mouseUp(const juce::MouseEvent& event) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void CloseWithoutRename();

    int32_t mSlot;
    std::string mPath;
    std::string mName;
    PlaylistController* mController;
    int32_t mPlaylistIndex;
    bool mSelected = false;
};

} // namespace Vantrel::JuceVantrelLib
