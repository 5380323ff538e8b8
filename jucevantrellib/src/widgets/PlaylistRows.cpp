/*
 * Rows of the playlist panel that turn a name typed into their inline editor into a rename or a
 * new playlist. A row copies the fields of its record when built, so it keeps giving those values
 * until it is replaced, and it holds plain pointers to the list or controller it reports to.
 * Return in a playlist row is passed to the list at once, while Return in a preset row is queued
 * for the controller; Escape closes the editor.
 */
#include "widgets/PlaylistRows.h"

#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/PlaylistComponent.h"

namespace Vantrel::JuceVantrelLib
{

PlaylistDetailComponent::PlaylistDetailComponent(const std::string& name, const SPlaylistInfo& playlist,
                                                 PlaylistComponent* list, bool isNewPlaylistRow)
    : EditableButton(name, false), mPlaylistIndex(playlist.mIndex), mPlaylistName(playlist.mName),
      mEntries(playlist.mPresets), mList(list), mIsNewPlaylistRow(isNewPlaylistRow)
{
    SetEditable(false);
    SetTextFilter(kNameMaxLength, WidgetModels::kBrowserNameCharacters);
    SetToggleMode(false);
    SetDraggable(true, "DRAG_PLAYLIST");
    setVisible(true);
    SetBoundsOnlyHitTest(true);
}

SPlaylistInfo PlaylistDetailComponent::GetPlaylistInfo() const
{
    SPlaylistInfo info;
    info.mIndex = mPlaylistIndex;
    info.mName = mPlaylistName;
    info.mPresets = mEntries;
    return info;
}

void PlaylistDetailComponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mList != nullptr)
    {
        mList->PlaylistButtonTextValidated(mPlaylistIndex);
    }
    // An ordinary row goes back to the non-editable state set in the constructor; the trailing row
    // keeps its state.
    if (!mIsNewPlaylistRow)
    {
        SetEditable(false);
    }
}

void PlaylistDetailComponent::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (IsEditing())
    {
        // The focus-lost handling runs first, while the editor is still showing; hiding comes
        // after.
        GetEditor()->textEditorFocusLost(editor);
        HideEditor();
        SetToggleState(false);
    }
    if (!mIsNewPlaylistRow)
    {
        SetEditable(false);
    }
}

PresetsDetailComponent::PresetsDetailComponent(const std::string& name, const SPresetInfo& entry,
                                               int32_t playlistIndex, PlaylistController* controller)
    : EditableButton(name, true), mSlot(entry.mIndex), mPath(entry.mPath), mName(entry.mName),
      mController(controller), mPlaylistIndex(playlistIndex)
{
    // The typed name becomes a file name: the browser's name filter keeps
    // separators and other characters out of it.
    SetTextFilter(WidgetModels::kBrowserNameMaxLength, WidgetModels::kBrowserNameCharacters);
    SetDraggable(true, "DRAG_PRESETS");
    setVisible(true);
    SetBoundsOnlyHitTest(true);
}

void PresetsDetailComponent::mouseUp(const juce::MouseEvent& event)
{
    // The release that ends a drag stops here, so dragging an entry does not also count as a click
    // on its toggle.
    if (TakeDragStarted())
    {
        return;
    }
    // A click selects; only the list opens the editor.
    Button::mouseUp(event);
}

void PresetsDetailComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Copied now because the queued call may run after the editor is gone. With an empty name
    // nothing is queued and the editor is left as it is.
    const std::string text = editor.getText().toStdString();
    if (mController == nullptr || text.empty())
    {
        return;
    }
    // The refresh that follows the rename rebuilds the list and deletes this
    // row with its editor: it runs once the editor's own callback is over.
    const juce::Component::SafePointer<PresetsDetailComponent> self(this);
    juce::MessageManager::callAsync(
        [self, text]
        {
            if (self != nullptr)
            {
                PlaylistFailures failures;
                // Read before the rename: RenamePreset may delete the row, and ReportFailures then
                // still needs the controller.
                PlaylistController* controller = self->mController;
                controller->RenamePreset(self->mPlaylistIndex, self->mSlot, text, &failures);
                controller->ReportFailures("Preset not renamed", failures);
            }
        });
}

void PresetsDetailComponent::CloseWithoutRename()
{
    HideEditor();
    // A parent that is missing or is no SmartComponent gives null, and the layout is skipped.
    if (auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent()))
    {
        parent->LayoutChildren();
    }
}

void PresetsDetailComponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    CloseWithoutRename();
}

void PresetsDetailComponent::textEditorFocusLost(juce::TextEditor&)
{
    if (IsEditing())
    {
        CloseWithoutRename();
    }
}

} // namespace Vantrel::JuceVantrelLib
