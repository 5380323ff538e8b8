// The playlist component's drag and drop: presets dragged from the result
// list or from a playlist, playlist rows moved, where each lands, the
// duplication warning, and the flash of the playlists a drag can fill.
#include "widgets/PlaylistComponent.h"
#include "widgets/PlaylistComponentNames.h"

#include "WidgetModels/PlaylistViewMaths.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PlaylistRows.h"
#include "widgets/PresetBrowserResultList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Maths = WidgetModels;
using PlaylistNames::kDragPlaylist;
using PlaylistNames::kNewPlaylist;

namespace
{
// Handles a drag over the playlist view from the first contact to the drop, picking a handler by
// the drag's text description. While the mouse moves, the handlers recolour the playlist headers
// and place a thin line where the drop would land. On the drop the target is worked out afresh
// from the same helpers, and the change goes to the playlist controller, which also reports
// failures. The placing rules come from Maths. mDropFlags serves both the drag moves and the
// flash, while mOpenFlags, the fold state of the playlists, has to follow the playlist order.
const std::string kWarnPreference = "Pref_WarnAboutPresetDuplication";
// Descriptions are compared as exact text, so these must match what the drag sources send. This
// one is handled as rows from a result list, the next one as an entry row of a playlist.
const std::string kRowPresetDrag = "ROW_PRESET_DRAG";
const std::string kDragPresets = "DRAG_PRESETS";

// A description that is not a string matches none of the three kinds, so such a drag is ignored
// instead of being converted.
std::string Description(const juce::DragAndDropTarget::SourceDetails& details)
{
    return details.description.isString() ? details.description.toString().toStdString() : std::string();
}
} // namespace

// ----- drag and drop ---------------------------------------------------

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const std::string description = Description(details);
    return description == kRowPresetDrag || description == kDragPlaylist || description == kDragPresets;
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    const std::string description = Description(details);
    // Both preset kinds share one handler here, because OnPresetsDragMove tells them apart by the
    // source component and not by the description.
    if (description == kRowPresetDrag || description == kDragPresets)
    {
        OnPresetsDragMove(details);
    }
    else if (description == kDragPlaylist)
    {
        OnPlaylistDragMove(details);
    }
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    const std::string description = Description(details);
    if (description == kRowPresetDrag)
    {
        DropResultListPresets(details);
    }
    else if (description == kDragPresets)
    {
        DropEntryRow(details);
    }
    else if (description == kDragPlaylist)
    {
        DropPlaylistRow(details);
    }
    // The drop handlers return early in many cases, so the line is hidden here whatever came of
    // the drop.
    HideDraggingLine();
}

// Undoes what the drag moves painted: the header colours go back to the plain background and the
// line disappears.
void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    const juce::Colour background = GetBgColour();
    // The loop runs one past the last playlist on purpose. With 3 playlists, positions 0 to 2 go
    // through RowOfPlaylist and position 3 stands for the last item, the new-playlist row.
    for (int32_t position = 0; position <= GetPlaylistCount(); ++position)
    {
        const int32_t row = position < GetPlaylistCount() ? RowOfPlaylist(position) : GetItemCount() - 1;
        if (PlaylistDetailComponent* playlist = PlaylistRowAt(row))
        {
            playlist->SetBgColoursOnOff(background, background);
        }
    }
    HideDraggingLine();
    repaint();
}

// Finds the visible row under the mouse, or -1 for none. Hidden rows are passed over, so they
// cannot catch a drop. The lower edge is exclusive: a row at y 40 with height 20 covers 40 to 59,
// and 60 belongs to the next one.
int32_t PlaylistComponent::GetRowAt(const SourceDetails& details) const
{
    if (mPlaylists == nullptr || IsEmpty())
    {
        return -1;
    }
    const int y = details.localPosition.y;
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        const SmartComponent* item = GetItem(i);
        if (item != nullptr && item->isVisible() && y - item->getY() >= 0 &&
            y - item->getY() < item->getHeight())
        {
            return i;
        }
    }
    return -1;
}

// Gives the place a dragged playlist would move to, or -1 when the mouse is not over the header of
// an existing playlist. The result can equal GetPlaylistCount(), meaning after the last one, so a
// caller must clamp it before using it as an index.
int32_t PlaylistComponent::GetPlaylistMoveTarget(const SourceDetails& details) const
{
    const int32_t a = GetRowAt(details);
    PlaylistDetailComponent* target = PlaylistRowAt(a);
    if (a == -1 || target == nullptr || target->IsNewPlaylistRow())
    {
        return -1;
    }
    const int32_t c = GetPlaylistSummary(target->GetPlaylistIndex()).mIndex;
    auto* source = dynamic_cast<PlaylistDetailComponent*>(details.sourceComponent.get());
    // The source is held by a weak reference and may be gone by now, and a row that is not an item
    // of this component is refused too.
    if (c < 0 || source == nullptr || IndexOfItem(source) < 0)
    {
        return -1;
    }
    const SmartComponent* row = GetItem(a);
    return Maths::PlaylistMoveTarget(true, c, source->GetPlaylistIndex(),
                                     details.localPosition.y - row->getY(), row->getHeight(),
                                     GetPlaylistCount());
}

// Returns the row an entry would land at and whether it goes before that row; a row of -1 means no
// target. OnPresetsDragMove draws its line from this pair and DropEntryRow moves by it, so the
// line and the drop agree.
std::pair<int32_t, bool> PlaylistComponent::GetEntryMoveTarget(const SourceDetails& details) const
{
    const int32_t b = GetRowAt(details);
    auto* source = dynamic_cast<SmartComponent*>(details.sourceComponent.get());
    const int32_t c = IndexOfItem(source);
    if (b == -1 || c < 0 || mPlaylists == nullptr)
    {
        return {-1, true};
    }
    const int32_t s = mPlaylists->GetPlaylistOfRow(c);
    const int32_t n = static_cast<int32_t>(GetPlaylistSummary(s).mPresets.size());
    const int32_t r = RowOfPlaylist(s);
    // r + n is the header row plus the number of presets in the summary: a header at row 4 with
    // three presets gives 7.
    const Maths::SEntryTarget target = Maths::EntryMoveTarget(
        b, c, r + n, details.localPosition.y - GetItem(b)->getY(), source->getHeight());
    return {target.mRow, target.mBefore};
}

// Passes each entry's slot and whether it has a file to Maths::PlaylistFillCount. A position
// outside the playlists, such as that of the new-playlist row, gives -1.
int32_t PlaylistComponent::FillCountOf(int32_t position) const
{
    if (mPlaylists == nullptr || position < 0 || position >= GetPlaylistCount())
    {
        return -1;
    }
    std::vector<Maths::SFillEntry> entries;
    for (const PlaylistEntry& entry : mPlaylists->GetPlaylistEntries(position))
    {
        entries.push_back({entry.mSlot, !entry.mPath.empty()});
    }
    return Maths::PlaylistFillCount(entries);
}

// Accepts the result list itself or a component inside it, hence the search through the parents.
// An empty result also tells DropResultListPresets that the drag brought no result rows.
std::vector<int32_t> PlaylistComponent::DraggedResultRows(juce::Component* source) const
{
    auto* list = dynamic_cast<ResultList*>(source);
    if (list == nullptr && source != nullptr)
    {
        list = source->findParentComponentOfClass<ResultList>();
    }
    if (list == nullptr)
    {
        return {};
    }
    // The browser's result list knows which rows it dragged (an unselected
    // row drags alone); a plain result list drags its selection.
    auto* results = dynamic_cast<PresetBrowserResultList*>(list);
    std::vector<int32_t> rows = results != nullptr ? results->GetDraggedRows() : list->GetSelectedRows();
    // DraggedPresetPaths takes front and back as the lowest and highest row, so the order matters.
    // Rows 7, 3, 7 become 3, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Gives the file paths in ascending row order. Rows without a name or a pack, or beyond what has
// been read, are left out, so there can be fewer paths than dragged rows.
std::vector<std::string> PlaylistComponent::DraggedPresetPaths(juce::Component* source) const
{
    std::vector<std::string> paths;
    if (mBrowser == nullptr)
    {
        return paths;
    }
    // Only the dragged rows are read, not the whole list, when the rest of a
    // result has not arrived yet.
    const std::vector<int32_t> dragged = DraggedResultRows(source);
    if (!dragged.empty() && dragged.back() >= 0)
    {
        // The end is exclusive: dragged rows 3 and 7 ask for 3 up to 8, which includes the
        // undragged rows between them. This has to come before the rows are fetched below, or late
        // rows would be missing.
        mBrowser->GetModel().EnsureRows(static_cast<std::size_t>(std::max(0, dragged.front())),
                                        static_cast<std::size_t>(dragged.back()) + 1);
    }
    const auto& results = mBrowser->GetModel().GetRowsReadSoFar();
    for (const int32_t index : dragged)
    {
        if (index < 0 || index >= static_cast<int32_t>(results.size()))
        {
            continue;
        }
        const PresetDataId& id = results[static_cast<std::size_t>(index)].mId;
        if (id.mName.empty() || id.mPack.empty())
        {
            continue;
        }
        paths.push_back(mBrowser->GetFilePathOfPreset(id));
    }
    return paths;
}

// Draws the line at the top edge of the given item. An index outside the list, such as one past
// the last row, puts it at the bottom of the last item.
void PlaylistComponent::ShowDraggingLineAt(int32_t item)
{
    int top = 0;
    if (item >= 0 && item < GetItemCount())
    {
        top = GetItem(item)->getY();
    }
    else if (!IsEmpty())
    {
        top = GetItem(GetItemCount() - 1)->getBottom();
    }
    // The line is 5 high and starts 2 above the edge, so it straddles the boundary: an edge at 60
    // gives 58 to 62.
    mDraggingLine->setBounds(0, top - 2, getWidth(), 5);
    mDraggingLine->SetBgColour(mDraggingLineColour);
    mDraggingLine->setVisible(true);
    // Raised above the rows, which would otherwise cover it, without taking the keyboard focus.
    mDraggingLine->toFront(false);
}

void PlaylistComponent::HideDraggingLine()
{
    mDraggingLine->setVisible(false);
}

void PlaylistComponent::OnPresetsDragMove(const SourceDetails& details)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    // Here the flags are indexed by row. The last one, for the new-playlist row, is set at once
    // because a new playlist has room for whatever is dragged.
    mDropFlags.assign(static_cast<std::size_t>(GetItemCount()), false);
    if (!mDropFlags.empty())
    {
        mDropFlags.back() = true;
    }
    juce::Component* source = details.sourceComponent.get();
    const std::vector<int32_t> dragged = DraggedResultRows(source);
    if (!dragged.empty() || dynamic_cast<ResultList*>(source) != nullptr)
    {
        const int32_t t = GetRowAt(details);
        const auto count = static_cast<int32_t>(dragged.size());
        for (int32_t position = 0; position <= GetPlaylistCount(); ++position)
        {
            const bool trailing = position == GetPlaylistCount();
            const int32_t row = trailing ? GetItemCount() - 1 : RowOfPlaylist(position);
            PlaylistDetailComponent* playlist = PlaylistRowAt(row);
            if (playlist == nullptr)
            {
                continue;
            }
            HideDraggingLine();
            if (!trailing)
            {
                // The dragged presets have to fit as a whole; the number of rows is tested against
                // the playlist's fill count.
                mDropFlags[static_cast<std::size_t>(row)] =
                    Maths::PresetsFitPlaylist(FillCountOf(position), count);
            }
            const bool flag = mDropFlags[static_cast<std::size_t>(row)];
            // Only the header under the mouse gets the hover colour, and only if it can take the
            // drop. A disabled header keeps that colour throughout.
            const juce::Colour background =
                row == t && flag ? mHoverColour : (playlist->isEnabled() ? GetBgColour() : mHoverColour);
            playlist->SetBgColoursOnOff(background, background);
        }
        if (t != -1 && !IsPlaylistRow(t))
        {
            const SmartComponent* row = GetItem(t);
            // The line goes below the row once the mouse is past its middle. In a row of height
            // 20, an offset of 11 gives the lower edge and 10 still the upper one.
            const bool lower = row->getHeight() / 2 < details.localPosition.y - row->getY();
            ShowDraggingLineAt(lower ? t + 1 : t);
        }
    }
    else if (dynamic_cast<PresetsDetailComponent*>(source) != nullptr)
    {
        const auto [b, before] = GetEntryMoveTarget(details);
        // Besides -1 for no target, row 0 is refused, so no line is drawn at the very top.
        if (b < 1)
        {
            HideDraggingLine();
        }
        else
        {
            ShowDraggingLineAt(before ? b : b + 1);
        }
    }
    repaint();
}

void PlaylistComponent::OnPlaylistDragMove(const SourceDetails& details)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    const int32_t r = GetPlaylistMoveTarget(details);
    if (r == -1)
    {
        HideDraggingLine();
    }
    else
    {
        const int32_t a = GetRowAt(details);
        PlaylistDetailComponent* playlist = PlaylistRowAt(a);
        // A target beyond the hovered playlist means the drop lands after it. Over playlist 2,
        // target 3 draws the line below the header and target 2 draws it above.
        ShowDraggingLineAt(playlist != nullptr && playlist->GetPlaylistIndex() < r ? a + 1 : a);
    }
    repaint();
}

// Tells the user that adding makes a copy. It returns no answer, and the callers add the presets
// regardless.
void PlaylistComponent::OpenPopupPresetDuplication()
{
    // Starts at 1 so that an unreadable preference still shows the warning; a stored 0 silences
    // it.
    float value = 1.0f;
    if (mPresetManager != nullptr && mPresetManager->GetPreferenceValue(kWarnPreference, value) &&
        value == 0.0f)
    {
        return;
    }
    if (mPopup == nullptr)
    {
        return;
    }
    const std::string w = "playlist";
    mPopup->Reset();
    mPopup->SetTitle("Add to " + w);
    mPopup->SetMessage("Adding a preset to a " + w + " will make a copy.\nAny change you make in the " + w +
                       " won't affect the original preset.");
    mPopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mPopup->SetCheckbox(
        "Do not warn me again",
        [this]
        {
            if (mPresetManager != nullptr)
            {
                mPresetManager->SetPreferenceValue(kWarnPreference, 0.0f);
            }
            return true;
        },
        {0}, false);
    mPopup->OpenComponent({});
}

void PlaylistComponent::DropResultListPresets(const SourceDetails& details)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    const int32_t a = GetRowAt(details);
    if (a == -1)
    {
        return;
    }
    juce::Component* source = details.sourceComponent.get();
    const SmartComponent* rowComponent = GetItem(a);
    const bool upper =
        Maths::InUpperHalf(details.localPosition.y - rowComponent->getY(), rowComponent->getHeight());
    const bool fromResults = !DraggedResultRows(source).empty();
    // The last item is the new-playlist row. Dropping there creates the playlist first and then
    // fills it, if the drag brought result rows.
    if (a == GetItemCount() - 1)
    {
        // A playlist of that name already there is not the new one.
        const bool taken = mPlaylists->GetPlaylistPosition(kNewPlaylist) >= 0;
        PlaylistFailures failures =
            mPlaylists->CreateOrRenamePlaylist(kNewPlaylist, mPlaylists->GetNewPlaylistNumber(), true);
        // With gaps in the numbers the new playlist's place is not the count.
        const int32_t n = taken ? -1 : mPlaylists->GetPlaylistPosition(kNewPlaylist);
        if (fromResults && failures.empty() && n >= 0)
        {
            const std::vector<std::string> paths = DraggedPresetPaths(source);
            OpenPopupPresetDuplication();
            // The earlier failures are known to be empty here, so overwriting them loses nothing.
            failures = mPlaylists->AppendPresetsToPlaylist(paths, n, true);
        }
        mPlaylists->ReportFailures("Presets not added", failures);
        return;
    }
    const int32_t e = mPlaylists->GetPlaylistOfRow(a);
    if (e < 0 || !fromResults)
    {
        return;
    }
    const bool header = a == RowOfPlaylist(e);
    // True when the next row already belongs to the following playlist: with row 5 in playlist 1
    // and row 6 in playlist 2, row 5 ends its playlist.
    const bool lastOfPlaylist = mPlaylists->GetPlaylistOfRow(a + 1) == e + 1;
    const Maths::SPresetDrop place = Maths::PresetDropPlace(a, header, upper, lastOfPlaylist);
    const auto count = static_cast<int32_t>(DraggedResultRows(source).size());
    // Tested before the popup, so a drop that does not fit changes nothing and shows no warning.
    if (!Maths::PresetsFitPlaylist(FillCountOf(e), count))
    {
        return;
    }
    const std::vector<std::string> paths = DraggedPresetPaths(source);
    OpenPopupPresetDuplication();
    const PlaylistFailures failures = place.mAppend ? mPlaylists->AppendPresetsToPlaylist(paths, e, true)
                                                    : mPlaylists->InsertPresetsAtRow(paths, place.mRow, true);
    mPlaylists->ReportFailures("Presets not added", failures);
    // The call toggles, so it is made just for a folded playlist; it opens and shows what was
    // added.
    if (e < static_cast<int32_t>(mOpenFlags.size()) && !mOpenFlags[static_cast<std::size_t>(e)])
    {
        TogglePlaylistFoldingAt(e);
    }
    repaint();
}

void PlaylistComponent::DropEntryRow(const SourceDetails& details)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    const auto [b, before] = GetEntryMoveTarget(details);
    if (b == -1 || b >= GetItemCount())
    {
        return;
    }
    // Turns the pair into one insertion row: after row 5 becomes row 6.
    const int32_t d = before ? b : b + 1;
    if (mPlaylists->GetPlaylistOfRow(d) == -1)
    {
        return;
    }
    const int32_t f = IndexOfItem(dynamic_cast<SmartComponent*>(details.sourceComponent.get()));
    mPlaylists->ReportFailures("Preset not moved", mPlaylists->MoveEntryRow(f, d));
}

void PlaylistComponent::DropPlaylistRow(const SourceDetails& details)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    HideDraggingLine();
    std::string name;
    int32_t b = -1;
    if (auto* source = dynamic_cast<PlaylistDetailComponent*>(details.sourceComponent.get()))
    {
        if (IndexOfItem(source) >= 0 && !source->IsNewPlaylistRow())
        {
            const SPlaylistInfo summary = GetPlaylistSummary(source->GetPlaylistIndex());
            name = summary.mName;
            b = summary.mIndex;
        }
    }
    int32_t a = GetPlaylistMoveTarget(details);
    // After the last playlist is place count, but once the moved one is taken out the highest
    // place is count - 1: with 4 playlists, 4 becomes 3.
    if (a == GetPlaylistCount())
    {
        a = GetPlaylistCount() - 1;
    }
    const auto flags = static_cast<int32_t>(mOpenFlags.size());
    if (a != -1 && b >= 0 && b < flags && a < flags)
    {
        // The folds move along with their playlist, and the copy lets a failed move be undone.
        // Open, closed, closed with b 0 and a 2 becomes closed, closed, open. Both indices are
        // below the flag count, which keeps the erase and the insert in range.
        const std::vector<bool> before = mOpenFlags;
        const bool open = mOpenFlags[static_cast<std::size_t>(b)];
        mOpenFlags.erase(mOpenFlags.begin() + b);
        mOpenFlags.insert(mOpenFlags.begin() + a, open);
        const PlaylistFailures failures = mPlaylists->MovePlaylist(name, b, a, true);
        if (!failures.empty())
        {
            // The playlists stay where they were, and so do their folds.
            mOpenFlags = before;
            RestoreExpandedState();
            mPlaylists->ReportFailures("Playlist not moved", failures);
        }
    }
}

// Starts the flash that shows where the dragged presets could go. Unlike in OnPresetsDragMove, the
// flags are indexed by playlist position.
void PlaylistComponent::OnStartDraggingPresetList(int32_t count)
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    mDropFlags.assign(static_cast<std::size_t>(GetPlaylistCount()), false);
    for (int32_t position = 0; position < GetPlaylistCount(); ++position)
    {
        const int32_t k = GetPlaylistSummary(position).mIndex;
        mDropFlags[static_cast<std::size_t>(position)] = Maths::PresetsFlashPlaylist(FillCountOf(k), count);
    }
    mFlashCountdown = 10;
    startTimer(kFlashTimer, 10);
}

// Paints one step of the flash and counts down from 10; at 0 it does nothing. The first interval
// is 10 ms and later ones 100 ms, so one step per tick makes ten steps in under a second.
void PlaylistComponent::FlashStep()
{
    if (mFlashCountdown == 0)
    {
        return;
    }
    const juce::Colour background = GetBgColour();
    const float alpha = Maths::DropFlashAlpha(GetActiveColour().getFloatAlpha(), mFlashCountdown);
    // Bounded by both sizes, since the number of playlists may have changed after the flags were
    // set.
    for (int32_t k = 0; k < static_cast<int32_t>(mDropFlags.size()) && k < GetPlaylistCount(); ++k)
    {
        PlaylistDetailComponent* playlist = PlaylistRowAt(RowOfPlaylist(k));
        if (mDropFlags[static_cast<std::size_t>(k)] && playlist != nullptr)
        {
            playlist->SetBgColour(background.withAlpha(alpha));
        }
    }
    repaint();
    --mFlashCountdown;
    startTimer(kFlashTimer, 100);
    if (mFlashCountdown == 0)
    {
        // The last step restores the plain background on the playlist headers, flagged or not, so
        // no faded colour remains.
        for (int32_t k = 0; k < GetPlaylistCount(); ++k)
        {
            if (PlaylistDetailComponent* playlist = PlaylistRowAt(RowOfPlaylist(k)))
            {
                playlist->SetBgColour(background);
            }
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
