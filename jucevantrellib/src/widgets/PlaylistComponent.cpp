/*
 * Shows a playlist controller's row model as one flat list of playlist headers, their entries and
 * a trailing row for creating a playlist, and sends clicks and edits on those rows back to the
 * controller. RebuildRows discards the rows and builds them anew, so row numbers and row pointers
 * hold only until the next rebuild. The fold state lives outside the rows in mOpenFlags and is put
 * back by RestoreExpandedState. Renames and entry removals are parked in pending fields and
 * carried out later by timerCallback, while deleting a playlist and renumbering wait for the
 * popup's Ok. InitAfterAllGUILoaded looks up the popup, the scroll area and the fold button, and
 * only for slot 0.
 */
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
// Both glyphs are UTF-8 bytes of private-use code points, so they need a font that defines them.
const std::string kDeleteGlyph = "\xEE\xA8\x8A"; // U+EA0A
const std::string kNewGlyph = "\xEE\xA7\xB0";    // U+E9F0
} // namespace

// Feeds the stored playlist numbers (mIndex) to the search, not the positions in the vector, since
// the two can differ once the numbers have gaps.
int32_t GetNextFreePlaylistIndex(const PlaylistController& controller)
{
    std::vector<int32_t> indices;
    for (const SPlaylistInfo& playlist : controller.GetPlaylists())
    {
        indices.push_back(playlist.mIndex);
    }
    return Maths::NextFreePlaylistIndex(indices);
}

// The list stays in a unique_ptr while attributes are read, so an exception from a lookup destroys
// it. The raw pointer returned at the end passes ownership to the caller.
PlaylistComponent* PlaylistComponent::Create(const XmlNode* node, const std::string& name,
                                             IPresetManager& presetManager, SShared& shared)
{
    // The pointer form of dynamic_cast gives null when the preset manager holds another kind of
    // browser controller, and the constructor then stores that null in mBrowser.
    auto* browser = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    auto list =
        std::make_unique<PlaylistComponent>(name, browser, static_cast<unsigned int>(shared.mSlotIndex));
    list->mPresetManager = &presetManager;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    list->mHoverColour = GetColourAttribute("hover-color", node, style, list->mHoverColour, shared);
    list->mHoverTextColour =
        GetColourAttribute("text-color-hover", node, style, list->mHoverTextColour, shared);
    list->mActiveTextColour =
        GetColourAttribute("text-color-active", node, style, list->mActiveTextColour, shared);
    list->mDraggingLineColour =
        GetColourAttribute("dragging-line-color", node, style, list->mDraggingLineColour, shared);
    list->mSeparatorColour =
        GetColourAttribute("separator-color", node, style, list->mSeparatorColour, shared);
    list->mIconFontSize = GetBoundedAttribute<int>("icon-fontsize", node, style, 0, shared.mNumericConstants,
                                                   std::numeric_limits<int>::max());
    SIconAttributes icon = GetIconAttribute(node, shared);
    list->mIcon = icon;
    // The builder applies the common attributes after this: the font height
    // is the description's own, not the default font's.
    list->mFontHeight = static_cast<int>(
        GetBoundedAttribute<float>("fontsize", node, style, list->GetFont().getHeight(),
                                   shared.mNumericConstants, std::numeric_limits<float>::max()));
    return list.release();
}

PlaylistComponent::PlaylistComponent(const std::string& name, PresetBrowserController* browser,
                                     unsigned int uiSlot)
    : SCList(name, true), mBrowser(browser), mUiSlot(uiSlot)
{
    mIcon.mMarginBefore = -1.0f;
    mIcon.mMarginAfter = -1.0f;
    auto line = std::make_unique<SmartComponent>(name + "_DraggingLine");
    // The line is a child lying over the rows, so it must let clicks through to them.
    line->setInterceptsMouseClicks(false, false);
    mDraggingLine = line.release();
    // addChildComponent adds the line without making it visible and takes no ownership, which is
    // why the destructor deletes it.
    addChildComponent(mDraggingLine);
    mRenumberSignal = std::make_unique<boost::signals2::signal<void(int)>>();
    // The registration receives a raw pointer, so the signal has to be created first and must stay
    // the same object for as long as it is registered.
    RegisterSignal("ShowOrHideRenumberPlaylists", e_void_int, mRenumberSignal.get());
    RegisterSlot("RenumberPlaylists", e_void_void,
                 std::function<void()>([this] { OpenPopupRenumberPlaylists(); }));
    RegisterSlot("StartDraggingPresetList", e_void_int,
                 std::function<void(int)>([this](int count) { OnStartDraggingPresetList(count); }));
    SetResizeFont(false);
}

PlaylistComponent::~PlaylistComponent()
{
    // Relies on the timer ids being consecutive from kFlashTimer to kNoticeTimer. An id outside
    // that range would not be stopped here.
    for (int id = kFlashTimer; id <= kNoticeTimer; ++id)
    {
        stopTimer(id);
    }
    // Detaches only if the controller still points at this list, so that another list view
    // registered since then stays connected.
    if (mPlaylists != nullptr && mPlaylists->GetListView() == this)
    {
        mPlaylists->SetListView(nullptr);
    }
    RemoveAllItems();
    delete mDraggingLine;
}

// The rows are rebuilt before the folds are restored, because folding acts on existing row
// components. With a null controller both calls return at once and the rows already in the list
// stay.
void PlaylistComponent::SetPlaylistController(PlaylistController* controller)
{
    mPlaylists = controller;
    if (controller != nullptr)
    {
        controller->SetListView(this);
    }
    mPendingPlaylistIndex = -1;
    RebuildRows();
    RestoreExpandedState();
}

void PlaylistComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    // Lists of other slots stop here without a popup, scroll area or fold button, so the methods
    // that use these pointers test them for null.
    if (mUiSlot != 0)
    {
        return;
    }
    SetFitOnChildResize(false);
    SetAllowMultipleSelection(false);
    setVisible(true);
    SetActiveColour(SmartComponent::GetHoverColour());
    SetNormalColour(GetBgColour());
    mHoverColour = SmartComponent::GetHoverColour();
    // Kept as the unscaled text offset, which LayoutChildren multiplies by the current scale for
    // each row.
    mTextOffset = GetTextX();
    SmartComponent* base = root != nullptr ? root : this;
    // A component with the right name but another type also becomes null through the cast, and so
    // ends in the exception below like a missing one.
    mPopup = dynamic_cast<MessagePopup*>(base->GetChildByName("MessagePopup", true));
    if (mPopup == nullptr)
    {
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    }
    mArea = dynamic_cast<ZoomableComponent*>(base->GetChildByName("Playlists Zoomable", true));
    if (mArea == nullptr)
    {
        // The text names the area as the description's first version did.
        throw std::runtime_error("Mandatory component Playlist Zoomable not found");
    }
    mFoldButton = dynamic_cast<Button*>(base->GetChildByName("Fold Playlists Filter", true));
    if (mFoldButton == nullptr)
    {
        throw std::runtime_error("Mandatory component Fold Playlists Filter not found");
    }
    mFoldButton->SetToggleState(false);
    mArea->setVisible(false);
}

// ----- rows ------------------------------------------------------------

PlaylistDetailComponent* PlaylistComponent::PlaylistRowAt(int32_t item) const
{
    // Null means either a row out of range or an entry row, so callers also use this as a type
    // test. The trailing row passes it too, and IsNewPlaylistRow tells that one apart.
    if (item < 0 || item >= GetItemCount())
    {
        return nullptr;
    }
    return dynamic_cast<PlaylistDetailComponent*>(GetItem(item));
}

PresetsDetailComponent* PlaylistComponent::EntryRowAt(int32_t item) const
{
    if (item < 0 || item >= GetItemCount())
    {
        return nullptr;
    }
    return dynamic_cast<PresetsDetailComponent*>(GetItem(item));
}

// Counts the controller's playlists without the trailing row. The result is therefore also the
// position that RebuildRows gives the trailing row.
int32_t PlaylistComponent::GetPlaylistCount() const
{
    return mPlaylists != nullptr ? static_cast<int32_t>(mPlaylists->GetPlaylists().size()) : 0;
}

// Takes a position in the controller's list, not a stored number. An invalid position, including
// that of the trailing row, returns a summary whose mIndex is -1.
SPlaylistInfo PlaylistComponent::GetPlaylistSummary(int32_t position) const
{
    SPlaylistInfo summary;
    summary.mIndex = -1;
    if (mPlaylists != nullptr && position >= 0 && position < GetPlaylistCount())
    {
        summary = mPlaylists->GetPlaylists()[static_cast<std::size_t>(position)];
    }
    return summary;
}

// Maps a playlist position to its row. With a model of one playlist and three entries followed by
// one playlist and two entries, position 1 gives row 4. Position 2 gives -1, because the trailing
// row exists only as a component and not in the model.
int32_t PlaylistComponent::RowOfPlaylist(int32_t position) const
{
    if (mPlaylists == nullptr || position < 0)
    {
        return -1;
    }
    const auto& rows = mPlaylists->GetRowModel();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        if (rows[r].mIsPlaylist && rows[r].mPlaylistIndex == position)
        {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

bool PlaylistComponent::IsPlaylistRow(int32_t row) const
{
    return PlaylistRowAt(row) != nullptr;
}

int32_t PlaylistComponent::GetItemIndex(const juce::Component* component) const
{
    return IndexOfItem(dynamic_cast<const SmartComponent*>(component));
}

std::vector<int32_t> PlaylistComponent::StoredIndices() const
{
    std::vector<int32_t> indices;
    if (mPlaylists != nullptr)
    {
        for (const SPlaylistInfo& playlist : mPlaylists->GetPlaylists())
        {
            indices.push_back(playlist.mIndex);
        }
    }
    return indices;
}

// A waiting rename is dropped with the rows. mPendingPlaylistIndex and mPendingEntryPath are left
// alone, so a deletion awaiting its confirmation survives a rebuild.
void PlaylistComponent::ClearRows()
{
    RemoveAllItems();
    mPendingRenameIndex = -1;
    mPendingPlaylistName.clear();
}

void PlaylistComponent::RebuildRows()
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    ClearRows();
    const std::vector<SPlaylistRow> rows = mPlaylists->GetRowModel();
    const std::string base = getName().toStdString() + "_Item_";
    int32_t n = 0;
    // Remembers the position of the last playlist row met, which is then given to the entries
    // after it. This needs a model in which a playlist comes before its entries.
    int32_t current = 0;
    for (const SPlaylistRow& row : rows)
    {
        if (row.mIsPlaylist)
        {
            SPlaylistInfo info;
            // In a row component mIndex carries the position of the playlist, not the stored
            // number that GetPlaylistSummary returns in the field of the same name.
            info.mIndex = row.mPlaylistIndex;
            info.mName = row.mName;
            info.mPresets = row.mPresets;
            AddItem(new PlaylistDetailComponent(base + std::to_string(n), info, this, false), true);
            current = row.mPlaylistIndex;
            // Adds an open flag only for a position that has none yet, so known playlists keep
            // their fold. With two flags and positions 0, 1 and 2, only position 2 adds one. The
            // flags are not shortened here; OnDeletePlaylistOk does that.
            if (current >= static_cast<int32_t>(mOpenFlags.size()))
            {
                mOpenFlags.push_back(true);
            }
        }
        else
        {
            const PlaylistEntry entry = mPlaylists->GetEntry(row.mPlaylistIndex, row.mPosition);
            SPresetInfo info{entry.mSlot, row.mFilePath, entry.mName};
            AddItem(new PresetsDetailComponent(base + std::to_string(n), info, current, mPlaylists), true);
        }
        ++n;
    }
    // The trailing row takes the position one past the last playlist. PlaylistButtonTextValidated
    // and the rename timer recognise a new playlist by that value.
    SPlaylistInfo trailing;
    trailing.mIndex = GetPlaylistCount();
    trailing.mName = kNewPlaylist;
    AddItem(new PlaylistDetailComponent(base + std::to_string(n), trailing, this, true), true);
    if (GetItemCount() > 1)
    {
        // Stops before the last item, which is the trailing row and gets its own styling below.
        for (int32_t i = 0; i + 1 < GetItemCount(); ++i)
        {
            StyleRow(i);
        }
    }
    StyleNewPlaylistRow();
    UpdateAfterChildrenLoading();
    CheckPlaylistIndices();
    LayoutChildren();
    repaint();
}

// Scales the alpha the text colour already has instead of replacing it: an alpha of 0.8 with a
// factor of 0.6 gives 0.48.
juce::Colour PlaylistComponent::ListTextColour(float alphaFactor) const
{
    const juce::Colour text = GetTextColour();
    return text.withAlpha(text.getFloatAlpha() * alphaFactor);
}

void PlaylistComponent::ApplyRowStyle(EditableButton& row, bool playlistRow)
{
    row.SetIconAttributes(mIcon);
    row.SetResizeFont(true);
    row.SetFont(GetFont().withHeight(GetScale() * static_cast<float>(mFontHeight)));
    row.SetTextJustification(juce::Justification(GetTextJustification()));
    // Reads the toggle state before it is cleared a few lines below, so the glow follows the state
    // the row had on entry. Swapping the two would switch the glow off for every row.
    row.SetTextGlow(row.GetToggleState());
    row.SetTextColoursOnOff(mActiveTextColour, ListTextColour(playlistRow ? 1.0f : 0.6f));
    row.SetBgColoursOnOff(SmartComponent::GetHoverColour(), GetBgColour());
    row.SetHoverColour(SmartComponent::GetHoverColour());
    row.SetToggleState(false);
    // A first size only, as LayoutChildren sets the icon size again from the scale.
    row.SetIconSize(row.getHeight() / 3);
    // A long name stops before the row's icons with an ellipsis.
    row.SetEllipsize(true);
}

void PlaylistComponent::StyleFoldButton(EditableButton& row)
{
    row.CreateExpandButton(0.4f);
    row.LayoutChildren();
    if (Button* expand = row.GetExpandButton())
    {
        expand->SetResizeFont(true);
        // The fold button takes no clicks itself. They reach the row beneath, and HandleClick
        // folds the playlist from there.
        expand->setInterceptsMouseClicks(false, false);
        expand->SetTextColoursOnOff(GetTextColour(), GetTextColour());
        expand->SetTextColor(GetTextColour());
    }
}

void PlaylistComponent::StyleRow(int32_t item)
{
    if (mPlaylists == nullptr || item < 0 || item >= GetItemCount())
    {
        return;
    }
    if (PresetsDetailComponent* entry = EntryRowAt(item))
    {
        ApplyRowStyle(*entry, false);
        const SPresetInfo info = entry->GetPresetInfo();
        // Slots count from 0 but are shown from 1, so slot 0 appears as "1 - name". The prefix is
        // display text only, and StartEntryRename puts the bare name into the editor.
        entry->SetText(std::to_string(info.mIndex + 1) + " - " + info.mName);
        entry->CreateDeleteButton(kDeleteGlyph, 0.4f);
        entry->LayoutChildren();
        entry->GetDeleteButton()->SetResizeFont(true);
        // Clicks on the button arrive at this list's own click handlers, where HandleClick finds
        // the row it belongs to by comparing pointers.
        entry->GetDeleteButton()->AddListener(this);
        entry->repaint();
    }
    else if (PlaylistDetailComponent* playlist = PlaylistRowAt(item))
    {
        ApplyRowStyle(*playlist, true);
        playlist->SetText(GetPlaylistSummary(playlist->GetPlaylistIndex()).mName);
        playlist->CreateDeleteButton(kDeleteGlyph, 0.4f);
        playlist->GetDeleteButton()->AddListener(this);
        playlist->CreateEditButton(0.3f);
        playlist->LayoutChildren();
        playlist->GetDeleteButton()->SetResizeFont(true);
        playlist->GetEditButton()->SetResizeFont(true);
        playlist->GetEditButton()->AddListener(this);
        StyleFoldButton(*playlist);
        playlist->GetDeleteButton()->setVisible(false);
        playlist->GetEditButton()->setVisible(false);
        if (Button* expand = playlist->GetExpandButton())
        {
            expand->setVisible(true);
        }
        playlist->repaint();
    }
}

void PlaylistComponent::StyleNewPlaylistRow()
{
    if (IsEmpty())
    {
        return;
    }
    auto* row = PlaylistRowAt(GetItemCount() - 1);
    if (row == nullptr || mPlaylists == nullptr)
    {
        return;
    }
    ApplyRowStyle(*row, true);
    row->SetEditable(true);
    row->ShowEditor();
    row->SetText(kNewPlaylist);
    StyleFoldButton(*row);
    if (Button* expand = row->GetExpandButton())
    {
        // StyleFoldButton has just created the button as a fold control. On this row it carries
        // the new-playlist glyph instead, as there is nothing to fold.
        expand->SetIconText(kNewGlyph);
        expand->setVisible(true);
    }
    // -1 compares above every number: a full concert hides the row.
    SetItemShown(row, static_cast<uint32_t>(GetNextFreePlaylistIndex(*mPlaylists)) < 128u);
    row->HideEditor();
    row->SetToggleState(false);
    if (TextBox* box = row->GetEditor())
    {
        box->RemoveListener(this);
    }
    if (!row->GetOptionalText().empty())
    {
        row->DeleteOptionalText();
    }
    // The row stands for no stored playlist, so it cannot be dragged.
    row->SetDraggable(false, kDragPlaylist);
    row->repaint();
}

void PlaylistComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float s = GetScale();
    const int button = static_cast<int>(s * 71.0f);
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        auto* row = dynamic_cast<EditableButton*>(GetItem(i));
        if (row == nullptr)
        {
            continue;
        }
        const bool playlistRow = dynamic_cast<PlaylistDetailComponent*>(row) != nullptr;
        row->SetIconSize(button);
        row->SetActionIconSize(Maths::PlaylistActionIconSize(s, playlistRow));
        row->setSize(getWidth(), Maths::PlaylistRowHeight(s, playlistRow));
        if (playlistRow)
        {
            row->SetTextX(static_cast<int>(static_cast<float>(mTextOffset) * s));
            // The height is worked out from the unscaled mFontHeight each time, not from the row's
            // present font, so repeated layouts do not add up.
            row->SetFont(row->GetFont().withHeight(s * static_cast<float>(mFontHeight)));
        }
        else
        {
            // Entries are indented further than their playlist. With an offset of 20 and a scale
            // of 1.5, a playlist's text starts at 30 and an entry's at 48.
            row->SetTextX(static_cast<int>(static_cast<float>(mTextOffset) * s * 1.6f));
        }
        row->LayoutChildren();
        row->repaint();
    }
    if (!IsEmpty())
    {
        ReorganizeToFit(0);
    }
    repaint();
}

void PlaylistComponent::DrawOverChildren(juce::Graphics& g)
{
    const int t = Maths::SeparatorThickness(GetScale());
    g.setColour(mSeparatorColour);
    // Each line lies inside the bottom edge of its row: a row ending at 60 with a thickness of 2
    // is painted from 58. Folded rows are hidden and get no line.
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        const SmartComponent* item = GetItem(i);
        if (item != nullptr && item->isVisible())
        {
            g.fillRect(0, item->getBottom() - t, getWidth(), t);
        }
    }
}

void PlaylistComponent::visibilityChanged()
{
    SCList::visibilityChanged();
    // A hidden list reports no gaps, so the check has to run again whenever the visibility
    // changes.
    CheckPlaylistIndices();
}

void PlaylistComponent::EmitRenumberSignal(int value)
{
    if (mRenumberSignal)
    {
        (*mRenumberSignal)(value);
    }
}

// Emits 1 when the stored numbers have gaps and 0 otherwise, so listeners are also told when the
// condition ends. An item count of 1 means just the trailing row, hence no playlist to renumber.
void PlaylistComponent::CheckPlaylistIndices()
{
    const bool gaps = isVisible() && GetItemCount() > 1 && Maths::PlaylistIndicesHaveGaps(StoredIndices());
    EmitRenumberSignal(gaps ? 1 : 0);
}

// ----- folding ---------------------------------------------------------

bool PlaylistComponent::ToggleRowFolding(int32_t row)
{
    // Flips the visibility of each entry row of one playlist, so calling it twice restores the
    // earlier view. It leaves mOpenFlags alone; a caller that wants the new state remembered
    // updates the flag itself, as TogglePlaylistFoldingAt and HandleClick do.
    PlaylistDetailComponent* playlist = PlaylistRowAt(row);
    if (playlist == nullptr || mPlaylists == nullptr)
    {
        return false;
    }
    const int32_t p = playlist->GetPlaylistIndex();
    // Also rejects the trailing row, whose position equals the playlist count.
    if (p < 0 || p >= GetPlaylistCount())
    {
        return false;
    }
    // The entries lie between this header and the next one. For the last playlist RowOfPlaylist
    // returns -1, and the number of presets is passed along as well.
    const Maths::SRowRange range = Maths::PlaylistFoldRange(
        row, RowOfPlaylist(p + 1),
        static_cast<int32_t>(mPlaylists->GetPlaylists()[static_cast<std::size_t>(p)].mPresets.size()));
    // mEnd is exclusive. The second test keeps the loop inside the list if the model and the
    // components differ in length.
    for (int32_t i = range.mFirst; i < range.mEnd && i < GetItemCount(); ++i)
    {
        SmartComponent* item = GetItem(i);
        SetItemShown(item, !item->isVisible());
    }
    LayoutChildren();
    repaint();
    return true;
}

bool PlaylistComponent::TogglePlaylistFoldingAt(int32_t playlist)
{
    if (playlist < 0 || playlist >= static_cast<int32_t>(mOpenFlags.size()))
    {
        return false;
    }
    const int32_t row = RowOfPlaylist(playlist);
    if (!IsPlaylistRow(row) || !ToggleRowFolding(row))
    {
        return false;
    }
    // Changed only after the rows were really toggled, so the flag and the visible rows stay in
    // step.
    mOpenFlags[static_cast<std::size_t>(playlist)] = !mOpenFlags[static_cast<std::size_t>(playlist)];
    return true;
}

bool PlaylistComponent::IsPlaylistOpen(int32_t playlist) const
{
    return playlist >= 0 && playlist < static_cast<int32_t>(mOpenFlags.size()) &&
           mOpenFlags[static_cast<std::size_t>(playlist)];
}

// An unknown position counts as not open, but TogglePlaylistFoldingAt rejects it, so the call has
// no effect then.
void PlaylistComponent::OpenPlaylist(int32_t playlist)
{
    if (!IsPlaylistOpen(playlist))
    {
        TogglePlaylistFoldingAt(playlist);
    }
}

// Applies the remembered folds to freshly built rows and does not change the flags. Since
// ToggleRowFolding flips, this belongs after a rebuild and runs once: a second run would show the
// closed playlists' entries again.
void PlaylistComponent::RestoreExpandedState()
{
    if (mPlaylists == nullptr)
    {
        return;
    }
    const std::vector<SPlaylistInfo> summaries = mPlaylists->GetPlaylists();
    for (std::size_t position = 0; position < summaries.size(); ++position)
    {
        const int32_t idx = summaries[position].mIndex;
        const int32_t row = RowOfPlaylist(static_cast<int32_t>(position));
        if (idx < 0 || row < 0 || idx >= static_cast<int32_t>(mOpenFlags.size()))
        {
            break;
        }
        PlaylistDetailComponent* playlist = PlaylistRowAt(row);
        if (playlist == nullptr)
        {
            break;
        }
        const bool open = mOpenFlags[static_cast<std::size_t>(idx)];
        if (!open)
        {
            ToggleRowFolding(row);
        }
        if (Button* expand = playlist->GetExpandButton())
        {
            expand->SetToggleState(open);
        }
    }
}

void PlaylistComponent::FoldAllPlaylists()
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        if (IsPlaylistRow(i) && !PlaylistRowAt(i)->IsNewPlaylistRow())
        {
            ToggleRowFolding(i);
        }
    }
    std::fill(mOpenFlags.begin(), mOpenFlags.end(), false);
}

// Keeps the button and the area in agreement. SetPanelVisible and SetPanelToggleState each change
// just one of the two.
void PlaylistComponent::SetFoldState(bool open)
{
    if (mFoldButton != nullptr)
    {
        mFoldButton->SetToggleState(open);
    }
    if (mArea != nullptr)
    {
        mArea->setVisible(open);
    }
}

bool PlaylistComponent::IsPlaylistsAreaVisible() const
{
    return mArea != nullptr && mArea->isVisible();
}

void PlaylistComponent::SetPanelVisible(bool visible)
{
    if (mArea != nullptr)
    {
        mArea->setVisible(visible);
    }
}

void PlaylistComponent::SetPanelToggleState(bool on)
{
    if (mFoldButton != nullptr)
    {
        mFoldButton->SetToggleState(on);
    }
}

// ----- row geometry for the controller ----------------------------------

bool PlaylistComponent::HasRowComponent(int32_t row) const
{
    return row >= 0 && row < GetItemCount() && GetItem(row) != nullptr;
}

bool PlaylistComponent::IsRowVisible(int32_t row) const
{
    return HasRowComponent(row) && GetItem(row)->isVisible();
}

// Returns 0 for a missing row, which a real row can have as well; HasRowComponent tells them
// apart.
int32_t PlaylistComponent::GetRowTop(int32_t row) const
{
    return HasRowComponent(row) ? GetItem(row)->getY() : 0;
}

int32_t PlaylistComponent::GetRowHeight(int32_t row) const
{
    return HasRowComponent(row) ? GetItem(row)->getHeight() : 0;
}

std::string PlaylistComponent::GetRowText(int32_t row) const
{
    auto* button = HasRowComponent(row) ? dynamic_cast<EditableButton*>(GetItem(row)) : nullptr;
    return button != nullptr ? button->GetText() : std::string();
}

void PlaylistComponent::AutoScroll(int32_t x, int32_t y, int32_t border, int32_t maxSpeed)
{
    if (mArea != nullptr)
    {
        mArea->AutoScroll(x, y, border, maxSpeed);
    }
}

void PlaylistComponent::ScrollToRow(int32_t row)
{
    if (mArea == nullptr || !HasRowComponent(row))
    {
        return;
    }
    // A row without a height yet counts as 1, which keeps the division below from dividing by
    // zero.
    const int rowHeight = std::max(1, GetRowHeight(row));
    // The border grows with the number of rows that fit in the list: a height of 600 with rows of
    // 50 gives 600 / (50 * 0.2) = 60.
    const int border =
        static_cast<int>(static_cast<float>(getHeight()) / (static_cast<float>(rowHeight) * 0.2f));
    mArea->AutoScroll(0, GetRowTop(row), border, 10000);
}

// At most one row is tracked as highlighted, so the previous one is cleared first. A negative row
// only clears.
void PlaylistComponent::SetHighlightedRow(int32_t row)
{
    if (mHighlightedRow >= 0)
    {
        UnhighlightItem(mHighlightedRow);
    }
    mHighlightedRow = row;
    if (row >= 0)
    {
        HighlightItem(row);
    }
}

void PlaylistComponent::UnhighlightRow(int32_t row)
{
    UnhighlightItem(row);
    // Forgets the tracked row only if it is the one being cleared; otherwise SetHighlightedRow
    // still has to clear it later.
    if (row == mHighlightedRow)
    {
        mHighlightedRow = -1;
    }
}

// ----- clicks ----------------------------------------------------------

void PlaylistComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // A playlist row reacts at once. Anything else, entries and row buttons alike, waits for the
    // double-click time, because a second click on an entry means renaming it and must not load it
    // first.
    mClicked = component;
    mDoubleClicked = false;
    if (dynamic_cast<PlaylistDetailComponent*>(component) != nullptr)
    {
        HandleClick();
        return;
    }
    startTimer(kClickTimer, juce::MouseEvent::getDoubleClickTimeout());
}

void PlaylistComponent::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&)
{
    // The first click has already started kClickTimer. The flag and the stopped timer both keep
    // HandleClick from running for it.
    mDoubleClicked = true;
    StartEntryRename();
    stopTimer(kClickTimer);
}

// Works on the component stored by the preceding single click. If that was a playlist row or a
// button, the cast gives null and nothing is renamed.
void PlaylistComponent::StartEntryRename()
{
    auto* entry = dynamic_cast<PresetsDetailComponent*>(mClicked.getComponent());
    if (entry == nullptr)
    {
        return;
    }
    entry->ShowEditor();
    if (TextBox* box = entry->GetEditor())
    {
        box->SetText(entry->GetPresetInfo().mName);
        box->SelectAllText();
    }
}

void PlaylistComponent::HandleClick()
{
    // This may run from the click timer, when a rebuild could have removed the component in the
    // meantime, hence the null test.
    SmartComponent* c = mClicked.getComponent();
    if (c == nullptr)
    {
        return;
    }
    if (auto* playlist = dynamic_cast<PlaylistDetailComponent*>(c))
    {
        const int32_t row = IndexOfItem(playlist);
        const int32_t p = playlist->GetPlaylistIndex();
        // The folding happens inside the condition. The order of the tests matters: the trailing
        // row is excluded before anything is toggled, and the flag is flipped only when the toggle
        // succeeded.
        if (!playlist->IsNewPlaylistRow() && ToggleRowFolding(row) && p >= 0 &&
            p < static_cast<int32_t>(mOpenFlags.size()))
        {
            mOpenFlags[static_cast<std::size_t>(p)] = !mOpenFlags[static_cast<std::size_t>(p)];
            if (Button* expand = playlist->GetExpandButton())
            {
                expand->SetToggleState(mOpenFlags[static_cast<std::size_t>(p)]);
            }
        }
    }
    else if (auto* entry = dynamic_cast<PresetsDetailComponent*>(c))
    {
        if (mPlaylists != nullptr)
        {
            // The load refreshes nothing; the row stays.
            mPlaylists->SelectPreset(IndexOfItem(entry));
        }
        return;
    }
    // Reached with a row's button in c, which is matched to its row by pointer. After a click on a
    // playlist row the loop also runs, but finds no button equal to c.
    for (int32_t i = 0; i < GetItemCount() && c != nullptr; ++i)
    {
        auto* row = dynamic_cast<EditableButton*>(GetItem(i));
        if (row == nullptr)
        {
            continue;
        }
        if (c == row->GetDeleteButton() && dynamic_cast<PlaylistDetailComponent*>(row) != nullptr)
        {
            // The row model is shorter than the item list because it lacks the trailing row, so
            // the size is tested before indexing. A row that is not a playlist in the model gives
            // -1, which OnDeletePlaylistOk ignores.
            const int32_t p = mPlaylists != nullptr &&
                                      i < static_cast<int32_t>(mPlaylists->GetRowModel().size()) &&
                                      mPlaylists->GetRowModel()[static_cast<std::size_t>(i)].mIsPlaylist
                                  ? mPlaylists->GetRowModel()[static_cast<std::size_t>(i)].mPlaylistIndex
                                  : -1;
            // The Ok handler reads this field when the popup is answered, not a captured value,
            // and Cancel resets it to -1.
            mPendingPlaylistIndex = p;
            if (mPopup != nullptr)
            {
                mPopup->Reset();
                mPopup->SetTitle("Delete Playlist");
                mPopup->SetMessage("Are you sure you want to delete the playlist " +
                                   GetPlaylistSummary(p).mName + " ?");
                mPopup->SetButton(
                    0, "Ok",
                    [this]
                    {
                        OnDeletePlaylistOk();
                        return true;
                    },
                    true, true);
                mPopup->SetButton(
                    1, "Cancel",
                    [this]
                    {
                        mPendingPlaylistIndex = -1;
                        return true;
                    },
                    true, true);
                mPopup->OpenComponent({});
            }
            mClicked = nullptr;
            return;
        }
        if (c == row->GetDeleteButton())
        {
            auto* entry = dynamic_cast<PresetsDetailComponent*>(row);
            // An entry is removed without confirmation. Playlist position and file path are noted
            // instead of the row pointer, as the row may be gone when the timer fires 200 ms
            // later.
            mPendingPlaylistIndex = mPlaylists != nullptr ? mPlaylists->GetPlaylistOfRow(i) : -1;
            mPendingEntryPath = entry != nullptr ? entry->GetPath() : std::string();
            startTimer(kRemoveEntryTimer, 200);
            mClicked = nullptr;
            return;
        }
        if (c == row->GetEditButton() && dynamic_cast<PlaylistDetailComponent*>(row) != nullptr)
        {
            auto* playlist = static_cast<PlaylistDetailComponent*>(row);
            playlist->SetEditable(true);
            playlist->ShowEditor();
            if (TextBox* box = playlist->GetEditor())
            {
                box->SetText(GetPlaylistSummary(playlist->GetPlaylistIndex()).mName);
                box->SelectAllText();
                box->AddListener(this);
            }
        }
    }
}

void PlaylistComponent::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<PlaylistDetailComponent*>(component) != nullptr)
    {
        EmitTooltip("Drag & Drop presets from the presets list");
    }
}

// The empty text withdraws the tooltip that entering a playlist row has set.
void PlaylistComponent::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<PlaylistDetailComponent*>(component) != nullptr)
    {
        EmitTooltip({});
    }
}

void PlaylistComponent::EmitTooltip(const std::string& text)
{
    // The built-in signal exists once something connected to it.
    SFunctionInfo info;
    if (!HasSignal("NewTooltipMessage") || !GetSignal("NewTooltipMessage", info))
    {
        return;
    }
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    // The pointer form of any_cast returns null for another stored type instead of throwing, so a
    // signal with a different signature is passed over.
    if (auto* const* signal = boost::any_cast<StringSignal*>(&info.mFunction))
    {
        (**signal)(text);
    }
}

// ----- selection -------------------------------------------------------

void PlaylistComponent::SetLastActive(int32_t row, bool notify)
{
    if (row == -1 || mPlaylists == nullptr)
    {
        ClearSelection();
        return;
    }
    if (PresetsDetailComponent* entry = EntryRowAt(row))
    {
        // Must come first: it resets the colours of the whole list and the selection, which would
        // otherwise undo the highlighting set below.
        ClearSelection();
        SCList::SetLastActive(row, notify);
        entry->SetToggleState(true);
        entry->SetSelected(true);
        entry->SetTextColoursOnOff(mActiveTextColour, mActiveTextColour);
        entry->SetTextColor(mActiveTextColour);
        entry->repaint();
    }
    else if (IsPlaylistRow(row))
    {
        // Choosing a playlist row does not move the selection. It folds or unfolds the playlist
        // the controller is browsing, and does nothing if the browsed row is an entry or -1.
        const int32_t highlighted = mPlaylists->GetBrowsedEntry();
        if (IsPlaylistRow(highlighted))
        {
            TogglePlaylistFoldingAt(PlaylistRowAt(highlighted)->GetPlaylistIndex());
        }
    }
    const int32_t active = mPlaylists->GetPlaylistOfRow(GetLastActive());
    for (std::size_t position = 0; position < mPlaylists->GetPlaylists().size(); ++position)
    {
        const int32_t idx = mPlaylists->GetPlaylists()[position].mIndex;
        PlaylistDetailComponent* playlist = PlaylistRowAt(RowOfPlaylist(static_cast<int32_t>(position)));
        if (playlist == nullptr)
        {
            continue;
        }
        const juce::Colour colour = idx == active ? mActiveTextColour : GetTextColour();
        playlist->SetTextColoursOnOff(colour, colour);
        playlist->SetTextColor(colour);
        if (Button* expand = playlist->GetExpandButton())
        {
            expand->SetTextColoursOnOff(colour, colour);
            expand->SetTextColor(colour);
        }
    }
    repaint();
}

void PlaylistComponent::DeselectEntryRow()
{
    if (PresetsDetailComponent* entry = EntryRowAt(GetLastActive()))
    {
        entry->SetToggleState(false);
        entry->SetSelected(false);
        entry->repaint();
    }
}

void PlaylistComponent::ResetRowColours()
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        auto* row = dynamic_cast<EditableButton*>(GetItem(i));
        if (row == nullptr)
        {
            continue;
        }
        const bool playlistRow = dynamic_cast<PlaylistDetailComponent*>(row) != nullptr;
        const juce::Colour colour = ListTextColour(playlistRow ? 1.0f : 0.6f);
        // The same colour is used for on and off, so a row that is still toggled looks plain too.
        // SetLastActive then colours the selected one again.
        row->SetTextColoursOnOff(colour, colour);
        row->SetTextColor(colour);
        if (Button* expand = row->GetExpandButton())
        {
            expand->SetTextColoursOnOff(GetTextColour(), GetTextColour());
            expand->SetTextColor(GetTextColour());
            expand->SetTextGlow(false);
        }
    }
}

void PlaylistComponent::ClearSelection()
{
    // Has to precede the base class call, because it finds the row through GetLastActive.
    DeselectEntryRow();
    ResetRowColours();
    SCList::ClearSelection();
}

// ----- names, deletion, renumbering -------------------------------------

void PlaylistComponent::PlaylistButtonTextValidated(int32_t index)
{
    PlaylistDetailComponent* row = nullptr;
    // The trailing row has no row in the model, so RowOfPlaylist cannot find it; it is taken as
    // the last item instead.
    if (index == GetPlaylistCount())
    {
        row = PlaylistRowAt(GetItemCount() - 1);
    }
    else
    {
        row = PlaylistRowAt(RowOfPlaylist(index));
    }
    if (row == nullptr || row->GetEditor() == nullptr)
    {
        return;
    }
    const SPlaylistInfo current = GetPlaylistSummary(index);
    const std::string text = row->GetEditor()->GetEditor().getText().toStdString();
    // An unchanged name starts no timer and makes no controller call.
    if (text == current.mName)
    {
        return;
    }
    UILog("gui", 2, VANTREL_UI_WHERE("PlaylistButtonTextValidated"), "Update Playlist ", text, " in index ",
          current.mIndex);
    // Only noted here and carried out by timerCallback after 100 ms. A second validation within
    // that time replaces the first and restarts the timer.
    mPendingPlaylistName = text;
    mPendingRenameIndex = index;
    startTimer(kRenameTimer, 100);
}

void PlaylistComponent::OnDeletePlaylistOk()
{
    const int32_t p = mPendingPlaylistIndex;
    if (mPlaylists == nullptr || p == -1)
    {
        return;
    }
    UILog("gui", 2, VANTREL_UI_WHERE("onDeletePlaylistOk"), "Delete Playlist ", p);
    // Cleared before the controller is called, so the same deletion cannot be run twice from this
    // field.
    mPendingPlaylistIndex = -1;
    // Written with the concert file in one step: a playlist that stays
    // keeps its row, its folder and its fold. One no longer as shown (the
    // playlists changed elsewhere) stays, and the controller says so.
    PlaylistFailures failures;
    if (!mPlaylists->DeleteShownPlaylist(p, failures))
    {
        // Shown once this confirmation has closed.
        mPlaylists->ReportFailures("Playlist not deleted", failures);
        return;
    }
    if (p >= 0 && p < static_cast<int32_t>(mOpenFlags.size()))
    {
        // Closes the gap so that later playlists keep their own fold. With flags open, closed,
        // open, deleting position 1 leaves open, open. This is done before the refresh so that the
        // new positions meet the right flags.
        mOpenFlags.erase(mOpenFlags.begin() + p);
    }
    // The delete is kept; a renumbering that fails is told on its own.
    mPlaylists->ReportFailures("Playlists not renumbered", mPlaylists->NormalizePlaylistIndices());
    // Refreshing last lets one rebuild show both the deletion and the new numbers.
    mPlaylists->Refresh();
}

void PlaylistComponent::OpenPopupRenumberPlaylists()
{
    if (mPopup == nullptr)
    {
        return;
    }
    // The same popup serves the delete confirmation and ShowMessage, so earlier content is reset
    // before this one is filled in.
    mPopup->Reset();
    mPopup->SetTitle("Reset playlists indexes");
    mPopup->SetMessage(
        "This action will order playlist indexes contiguously.\nThis will affect related MSB / "
        "Program Change events.\n\nWARNING : This action cannot be undone.");
    mPopup->SetButton(
        0, "Ok",
        [this]
        {
            OnRenumberPlaylistsOk();
            return true;
        },
        true, true);
    mPopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mPopup->OpenComponent({});
}

void PlaylistComponent::OnRenumberPlaylistsOk()
{
    if (mPlaylists != nullptr)
    {
        // Shown once this confirmation has closed.
        mPlaylists->ReportFailures("Playlists not renumbered", mPlaylists->NormalizePlaylistIndices());
        mPlaylists->Refresh();
    }
}

// Takes over the popup at once, whatever it is showing. ShowNotice is the variant that waits for
// its turn.
void PlaylistComponent::ShowMessage(const std::string& title, const std::string& text)
{
    if (mPopup == nullptr)
    {
        return;
    }
    mPopup->Reset();
    mPopup->SetTitle(title);
    mPopup->SetMessage(text);
    mPopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mPopup->OpenComponent({});
}

bool PlaylistComponent::ShowNotice(const std::string& title, const std::string& text)
{
    constexpr int kNoticeCheckMs = 300;
    // False means not shown yet: the list is off screen or the popup is in use. The text is not
    // stored here; the timer asks the controller to deliver its pending notice again 300 ms later.
    // Without a popup the result is true, so no retry is started.
    if (mPopup != nullptr && (!isShowing() || mPopup->isVisible()))
    {
        startTimer(kNoticeTimer, kNoticeCheckMs);
        return false;
    }
    ShowMessage(title, text);
    return true;
}

void PlaylistComponent::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes each of them fire once. It must come before
    // the switch, because the work below can start the same timer again, as ShowNotice does, and a
    // later stop would cancel that.
    stopTimer(timerId);
    switch (timerId)
    {
    case kFlashTimer:
        FlashStep();
        break;
    case kRenameTimer:
        if (mPlaylists != nullptr)
        {
            // Copies: the refresh inside rebuilds the rows and clears both.
            const std::string name = mPendingPlaylistName;
            const int32_t index = mPendingRenameIndex;
            mPendingPlaylistName.clear();
            mPendingRenameIndex = -1;
            // The trailing row's position equals the playlist count: with two playlists, index 2
            // creates a playlist, while 0 and 1 rename one.
            const bool created = index >= GetPlaylistCount();
            mPlaylists->ReportFailures(
                created ? "Playlist not created" : "Playlist not renamed",
                created ? mPlaylists->CreateOrRenamePlaylist(name, mPlaylists->GetNewPlaylistNumber(), true)
                        : mPlaylists->RenameShownPlaylist(index, name));
        }
        break;
    case kRemoveEntryTimer:
        // Does nothing if the pending index was reset to -1 or no path was noted, for example
        // after the popup's Cancel cleared the index.
        if (mPlaylists != nullptr && mPendingPlaylistIndex != -1 && !mPendingEntryPath.empty())
        {
            const std::string path = mPendingEntryPath;
            const int32_t index = mPendingPlaylistIndex;
            // Both fields are emptied before the call, which works on the copies, so nothing it
            // triggers finds the old request.
            mPendingPlaylistIndex = -1;
            mPendingEntryPath.clear();
            mPlaylists->ReportFailures("Preset not removed", mPlaylists->RemovePresetFromPlaylist(
                                                                 path, mPlaylists->GetPlaylistNumber(index)));
        }
        break;
    case kClickTimer:
        if (!mDoubleClicked)
        {
            HandleClick();
        }
        break;
    case kNoticeTimer:
        if (mPlaylists != nullptr)
        {
            mPlaylists->DeliverPendingNotice();
        }
        break;
    default:
        break;
    }
}

} // namespace Vantrel::JuceVantrelLib
