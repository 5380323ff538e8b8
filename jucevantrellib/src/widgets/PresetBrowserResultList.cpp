/*
 * Paints the preset browser's result rows and the header above them, and turns clicks, drags and
 * keys on them into listener calls and signals. Painting first has the controller read the rows
 * about to show, then lets ResultList draw them, and last lays the favourite, featured and
 * recommendation marks on top. Input takes the opposite path: the special squares, drags and keys
 * are handled first, and what remains goes to ResultList. The controller may be null, so the paths
 * that use it or its playlists test for that. Both classes look up other components by name once
 * the interface is built, and throw when a mandatory one is absent.
 */
#include "widgets/PresetBrowserResultList.h"

#include "WidgetModels/BrowserListMaths.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "style/AFont.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace WM = WidgetModels;

namespace
{

constexpr const char* kUnit = "PresetBrowserResultList";
// A drag held still near an edge of the view keeps scrolling at this pace.
constexpr int kDragRepeatMs = 40;
// The icon glyphs of "Vantrel.ttf".
const juce::String kFeaturedGlyph = juce::String::charToString(static_cast<juce::juce_wchar>(0xE900));
const juce::String kStarGlyph = juce::String::charToString(static_cast<juce::juce_wchar>(0xE961));
const juce::String kEmptyStarGlyph = juce::String::charToString(static_cast<juce::juce_wchar>(0xE970));
const juce::String kRecommendationGlyph = juce::String::charToString(static_cast<juce::juce_wchar>(0xEA0D));

// The text is decoded explicitly as UTF-8, because juce::String's plain char pointer constructor
// is meant for ASCII and would garble accented preset names.
juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// A glyph in a box, never dropped for being wider than the box: the box
// widens about its centre (or to the right when left-justified).
void DrawGlyph(juce::Graphics& g, const juce::String& glyph, const juce::Font& font, juce::Rectangle<int> box,
               juce::Justification justification)
{
    // The measured width is rounded up and given two spare pixels, so a glyph 20.3 wide needs 23.
    // In a box 20 wide, a left-justified glyph keeps its left edge and grows to the right, while
    // others grow evenly on both sides. The final false in drawText turns off the ellipsis.
    const int width = static_cast<int>(std::ceil(font.getStringWidthFloat(glyph))) + 2;
    if (width > box.getWidth())
    {
        box = justification == juce::Justification::centredLeft
                  ? box.withWidth(width)
                  : box.withSizeKeepingCentre(width, box.getHeight());
    }
    g.setFont(font);
    g.drawText(glyph, box, justification, false);
}

SResultListColumn MakeColumn(float width, float inset)
{
    SResultListColumn column;
    column.mWidthRatio = width;
    column.mPaddingRatio = inset;
    column.mJustification = juce::Justification::centredLeft;
    return column;
}

} // namespace

// The playlist controller is taken from the browser controller, so both are null together; the key
// and drop handlers test for this.
PresetBrowserResultList::PresetBrowserResultList(const std::string& name, PresetBrowserController* controller,
                                                 const SResultListInfos& infos)
    : ResultList(name, infos, *this), mController(controller),
      mPlaylistController(controller != nullptr ? &controller->GetPlaylists() : nullptr)
{
    // The row data starts with one default row instead of none, so GetCellText finds an entry for
    // row 0 before real rows are set.
    RowData().resize(1);
    // Each signal is registered by address under the name others connect to, so renaming one here
    // breaks those connections. The type tag has to agree with the template signature.
    RegisterSignal<void(int)>("StartDraggingPreset", e_void_int, &mStartDraggingPreset);
    RegisterSignal<void(int)>("StartDraggingPresetList", e_void_int, &mStartDraggingPresetList);
    RegisterSignal<void()>("PresetDropped", e_void_void, &mPresetDropped);
    RegisterSignal<void()>("OpenRecommendation", e_void_void, &mOpenRecommendation);
    // These ratios add up to 0.88, whereas the header's add up to 1. DrawContent places the
    // favourite star at the right end of the row.
    mColumns = {MakeColumn(0.5f, 0.02f), MakeColumn(0.38f, 0.02f)};
}

PresetBrowserResultList::~PresetBrowserResultList() = default;

// The cast yields null when the manager's controller is of another class; the list is still built
// then, but reads no rows on painting.
PresetBrowserResultList* PresetBrowserResultList::Create(const XmlNode* node, const std::string& name,
                                                         IPresetManager& presetManager, SShared& shared)
{
    const SResultListInfos infos = GetResultListInfos(node, name, shared);
    auto* controller = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    return new PresetBrowserResultList(name, controller, infos);
}

// A row outside the stored data gives empty text instead of an invalid access. Column 0 gives the
// first text and every other column the second.
std::string PresetBrowserResultList::GetCellText(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(RowData().size()))
    {
        return {};
    }
    const SBrowserRow& data = RowData()[static_cast<std::size_t>(row)];
    return column == 0 ? data.mText1 : data.mText2;
}

// Gates what only instrument 1 has in this list: the double-circle mark, the recommendation button
// and the two mandatory body components.
bool PresetBrowserResultList::IsMultiHost() const
{
    return GetThisInstrumentId() == 1;
}

// The notice shows only once the list is built and has no rows, so setting it over a filled list
// changes nothing visible yet.
void PresetBrowserResultList::SetNotice(const std::string& text)
{
    if (text != mNotice)
    {
        mNotice = text;
        repaint();
    }
}

void PresetBrowserResultList::SetFavoritesHidden(bool hidden)
{
    mFavoritesHidden = hidden;
    repaint();
}

void PresetBrowserResultList::SetRecommendationHidden(bool hidden)
{
    // Painting, clicking and the tooltip all test this flag, so a hidden recommendation button
    // cannot be pressed by accident.
    mRecommendationHidden = hidden;
    repaint();
}

void PresetBrowserResultList::EmitTooltip(const std::string& text)
{
    if (mNewTooltipMessage != nullptr)
    {
        (*mNewTooltipMessage)(text);
    }
}

void PresetBrowserResultList::InitAfterAllGUILoaded(SmartComponent* root)
{
    // The base class goes first. A null root then ends the set-up quietly, without the lookups or
    // their exceptions.
    ResultList::InitAfterAllGUILoaded(root);
    if (root == nullptr)
    {
        return;
    }
    mSearchBar = root->GetChildByName("searchbar", true);
    if (mSearchBar == nullptr)
    {
        throw CException("[PresetBrowserResultList] cannot find searchbar", "InitAfterAllGUILoaded",
                         __LINE__);
    }
    mStoreBody = root->GetChildByName("Store PRL Body", true);
    // The search bar is mandatory for every instrument, but this body and the next one only for
    // instrument 1; elsewhere their pointers may stay null.
    if (mStoreBody == nullptr && IsMultiHost())
    {
        throw CException("[PresetBrowserResultList] cannot find Store PRL Body", "InitAfterAllGUILoaded",
                         __LINE__);
    }
    mPreviewBody = root->GetChildByName("PRV Body", true);
    if (mPreviewBody == nullptr && IsMultiHost())
    {
        throw CException("[PresetBrowserResultList] cannot find PRV Body", "InitAfterAllGUILoaded", __LINE__);
    }
}

void PresetBrowserResultList::NotifyRowActivated(int row, bool singleClick)
{
    // The base class handles the activation before the preset listeners hear of it, so they see
    // the list after its own update. NotifySelectionChanged keeps the same order.
    ResultList::NotifyRowActivated(row, singleClick);
    EachPresetListener([row](IListener& listener) { listener.OnResultClicked(row); });
}

void PresetBrowserResultList::NotifySelectionChanged(const std::vector<int>& rows)
{
    ResultList::NotifySelectionChanged(rows);
    EachPresetListener([](IListener& listener) { listener.OnResultSelectionChanged(); });
}

void PresetBrowserResultList::DrawContent(juce::Graphics& g)
{
    // Rows not read yet are read around the rows painted now.
    if (mBuilt && mController != nullptr && GetRowHeight() > 0)
    {
        const juce::Rectangle<int> area = g.getClipBounds();
        const int rowHeight = GetRowHeight();
        // The range is half open and takes in partly visible rows. With rows 20 high and a clip
        // from y 45 to 105, the first is 45 / 20 = 2 and the end is 105 / 20 + 1 = 6, so rows 2 to
        // 5 are read. Clamping to the row count can leave the range empty, and then nothing is
        // read.
        const int firstShown = std::max(0, area.getY() / rowHeight);
        const int endShown = std::min(GetRowCount(), area.getBottom() / rowHeight + 1);
        if (firstShown < endShown)
        {
            mController->ReadShownRows(static_cast<std::size_t>(firstShown),
                                       static_cast<std::size_t>(endShown), RowData());
        }
    }
    // This has to follow the read above, or rows would be painted before their text had arrived.
    // The marks below come afterwards so that they lie over the rows.
    ResultList::DrawContent(g);
    if (!mBuilt)
    {
        return;
    }
    const int w = getWidth();
    const int h = GetRowHeight();
    if (h <= 0)
    {
        return;
    }
    if (!mNotice.empty() && GetRowCount() == 0)
    {
        g.setColour(mTextGreyColour);
        g.setFont(AFont::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(w) * mFontSize));
        // With a width of 400, a padding of 0.02 and rows 20 high, the margin is 8 + 10 = 18 on
        // each side. The height is at least one row, since a list without rows may have no height
        // of its own. The text may wrap to three lines but is not squeezed.
        const int margin = static_cast<int>(static_cast<float>(w) * mPadding) + h / 2;
        g.drawFittedText(juce::String::fromUTF8(mNotice.c_str()), margin, 0, w - 2 * margin,
                         std::max(h, getHeight()), juce::Justification::centred, 3, 1.0f);
        return;
    }
    // Text and icon sizes follow the width of the list, not the row height, so a wider list gets
    // larger glyphs.
    const float f = static_cast<float>(w) * mFontSize;
    const juce::Font icons = AFont::GetInstance()->GetFont("Vantrel.ttf");
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int first = std::max(0, clip.getY() / h);
    const int end = std::min(GetRowCount(), clip.getBottom() / h + 1);
    const int recommendationX = WM::RecommendationSquareX(w, h);
    const bool oneSelected = GetSelectedRows().size() == 1;
    for (int r = first; r < end; ++r)
    {
        const SBrowserRow& row = RowData()[static_cast<std::size_t>(r)];
        const int top = r * h;
        // Selection outranks hover and mark: a selected row under the pointer keeps the active
        // colour.
        juce::Colour icon = GetTextColour();
        if (IsRowSelected(r))
        {
            icon = mTextActiveColour;
        }
        else if (r == mHoveredRow || r == mMarkedRow)
        {
            icon = mTextHoverColour;
        }
        if (IsMultiHost() && !row.mText1.empty() && row.mMulti)
        {
            // Two overlapping circles, centred on the row's height. For a row 30 high the diameter
            // is 10, the second circle lies 6 pixels left of the first (6.5 cut down), and both
            // start 10 below the row's top.
            const int d = h / 3;
            const int x1 = recommendationX - h / 2;
            const int x2 = x1 - static_cast<int>(d * 0.65);
            const int y = top + h / 2 - h / 6;
            g.setColour(icon);
            g.drawEllipse(static_cast<float>(x1), static_cast<float>(y), static_cast<float>(d),
                          static_cast<float>(d), 1.0f);
            g.drawEllipse(static_cast<float>(x2), static_cast<float>(y), static_cast<float>(d),
                          static_cast<float>(d), 1.0f);
        }
        if (row.mFeatured)
        {
            g.setColour(icon);
            // The box ends at the middle of the row, which is where the second column begins at
            // its 0.5 ratio.
            DrawGlyph(g, kFeaturedGlyph, icons.withHeight(1.3f * f), {w / 2 - h, top, h, h},
                      juce::Justification::centredLeft);
        }
        if (!mFavoritesHidden)
        {
            // A favourite always shows its full star; other rows show a faint empty one only under
            // the pointer, as a hint that the square can be clicked.
            const juce::Font star = icons.withHeight(WM::StarGlyphHeight(f, h));
            if (row.mFavorite)
            {
                g.setColour(icon);
                DrawGlyph(g, kStarGlyph, star, {w - h, top, h, h}, juce::Justification::centred);
            }
            else if (r == mHoveredRow)
            {
                g.setColour(mTextHoverColour.withAlpha(0.2f));
                DrawGlyph(g, kEmptyStarGlyph, star, {w - h, top, h, h}, juce::Justification::centred);
            }
        }
        if (IsMultiHost() && !mRecommendationHidden && IsRowSelected(r) && oneSelected)
        {
            g.setColour(mTextActiveColour);
            DrawGlyph(g, kRecommendationGlyph, icons.withHeight(1.5f * f), {recommendationX, top, h, h},
                      juce::Justification::centred);
        }
    }
}

void PresetBrowserResultList::ProcessClick(int kind)
{
    // Row and position come from the recorded click, as this method receives no mouse event. The
    // star is tested first, then the recommendation square; right clicks skip both and go to the
    // base class.
    const int row = mClick.Row();
    const int x = mClick.X();
    const int w = getWidth();
    const int h = GetRowHeight();
    if (kind != Widgets::ResultListMaths::ClickWindow::kRight && row >= 0 && row < GetRowCount() &&
        WM::IsInStarSquare(x, w, h))
    {
        SBrowserRow& data = RowData()[static_cast<std::size_t>(row)];
        data.mFavorite = !data.mFavorite;
        // Listeners get a copy because one of them may refresh the list, which would leave a
        // reference into the row data dangling. The flag is flipped beforehand, so the copy holds
        // the new state.
        const SBrowserRow copy = data;
        EachPresetListener([row, &copy](IListener& listener)
                           { listener.OnResultFavoriteToggled(row, copy); });
        repaint();
        return;
    }
    if (kind != Widgets::ResultListMaths::ClickWindow::kRight && WM::IsInRecommendationSquare(x, w, h) &&
        IsMultiHost() && !mRecommendationHidden && GetSelectedRows().size() == 1)
    {
        EmitTooltip("");
        mOpenRecommendation();
        // The selection is read again because a slot of the signal may have changed it, and
        // front() on an empty vector is undefined. The selected row is then scrolled to the top of
        // the view.
        if (!GetSelectedRows().empty() && GetScrollHost() != nullptr)
        {
            GetScrollHost()->SetViewPosition(0, GetRowY(GetSelectedRows().front()));
        }
        return;
    }
    ResultList::ProcessClick(kind);
}

void PresetBrowserResultList::mouseMove(const juce::MouseEvent& event)
{
    ResultList::mouseMove(event);
    const int h = GetRowHeight();
    bool over = false;
    // Only over the button as it is drawn: the host's list, one row selected.
    const bool drawn = IsMultiHost() && !mRecommendationHidden && GetSelectedRows().size() == 1;
    if (drawn && WM::IsInRecommendationSquare(event.x, getWidth(), h))
    {
        const int top = GetSelectedRows().front() * h;
        // The row's first pixel line does not count: for row 3 at height 20, y from 61 to 79 is
        // over the button and 60 is not.
        over = event.y > top && event.y < top + h;
    }
    if (over)
    {
        mOverRecommendation = true;
        EmitTooltip("Discover similar preset");
    }
    else if (mOverRecommendation)
    {
        // The flag makes the empty text go out once on leaving, not on every move elsewhere, where
        // it would wipe other tooltips.
        mOverRecommendation = false;
        EmitTooltip("");
    }
}

// Draws one band per dragged row, stacked without gaps even when the rows are apart in the list.
// Every entry must be a valid index into the row data, as none is checked here.
juce::Image PresetBrowserResultList::MakeDragImage(const std::vector<int32_t>& rows) const
{
    const int w = getWidth();
    const int h = GetRowHeight();
    // A twentieth of the width is cut from each side: a list 400 wide gives an image 360 wide. The
    // minimum of 1 keeps the image valid for an unsized list or an empty selection.
    const int e = w / 20;
    juce::Image image(juce::Image::ARGB, std::max(1, w - 2 * e),
                      std::max(1, h * static_cast<int>(rows.size())), true);
    juce::Graphics g(image);
    g.setColour(mBgActiveColour.withMultipliedAlpha(0.5f));
    g.fillAll();
    g.setColour(mBarColour);
    g.drawVerticalLine(image.getWidth() / 2, 0.0f, static_cast<float>(image.getHeight()));
    g.setFont(AFont::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(w) * mFontSize));
    g.setColour(mTextActiveColour.withMultipliedAlpha(0.6f));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const SBrowserRow& row = RowData()[static_cast<std::size_t>(rows[i])];
        const int y = static_cast<int>(i) * h;
        g.drawText(ToJuce(row.mText1), e + 10, y, w / 2 - e, h, juce::Justification::centredLeft, true);
        g.drawText(ToJuce(row.mText2), e + w / 2, y, w / 2 - e, h, juce::Justification::centredLeft, true);
    }
    return image;
}

void PresetBrowserResultList::mouseDrag(const juce::MouseEvent& event)
{
    // Held near the top or bottom of the view, a drag scrolls the rows under it.
    if (ZoomableComponent* host = GetScrollHost(); host != nullptr && GetRowHeight() > 0)
    {
        // Scrolling comes before the tests below, so it goes on after the drag has begun. The auto
        // repeat calls mouseDrag again while the pointer rests.
        host->AutoScroll(event.x, event.y, GetRowHeight(), GetRowHeight());
        beginDragAutoRepeat(kDragRepeatMs);
    }
    if (mOwnDrag || event.getDistanceFromDragStart() < 7 ||
        static_cast<int>(GetSelectedRows().size()) > WM::kMaxDraggedRows)
    {
        return;
    }
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const int h = GetRowHeight();
    // The negative test is needed on its own because integer division rounds towards zero: y of -5
    // with rows 20 high would pass as row 0.
    if (container == nullptr || h <= 0 || event.y < 0 || event.y / h >= GetRowCount())
    {
        return;
    }
    // The row is the one where the button went down, not the one now under the pointer, which may
    // have moved on by several pixels or rows.
    const int pressed = event.getMouseDownY() / h;
    const WM::SDragModifiers modifiers{event.mods.isCommandDown(), event.mods.isShiftDown()};
    const std::vector<int32_t> rows = WM::DraggedRows(GetSelectedRows(), pressed, GetRowCount(), modifiers);
    if (rows.empty())
    {
        return;
    }
    // From here the press counts as a drag: further mouseDrag calls stop at the guard above until
    // mouseUp clears the flag, so one press starts at most one drag.
    mOwnDrag = true;
    mDraggedRows = rows;
    if (RowData()[static_cast<std::size_t>(rows.front())].mText1.empty())
    {
        return;
    }
    mDragImage = MakeDragImage(rows);
    const WM::SDragOffset offset = WM::DragImageOffset(event.getMouseDownX(), h, rows, pressed);
    mDragOffset = {offset.mX, offset.mY};
    container->startDragging(juce::var(kRowDragDescription), this, juce::ScaledImage(mDragImage), false,
                             &mDragOffset);
    // The list signal carries the number of rows for every drag. A single row also sends the other
    // signal, with 1 if its mMulti is set and 0 if not; dragging three rows sends just the 3.
    mStartDraggingPresetList(static_cast<int>(rows.size()));
    if (rows.size() == 1)
    {
        mStartDraggingPreset(RowData()[static_cast<std::size_t>(rows.front())].mMulti ? 1 : 0);
    }
}

void PresetBrowserResultList::mouseUp(const juce::MouseEvent& event)
{
    if (mOwnDrag)
    {
        // The flag is cleared before the signal, so slots already see the drag as over. The base
        // class is not told of this release, which keeps it from being handled as an ordinary one.
        mOwnDrag = false;
        mPresetDropped();
        return;
    }
    ResultList::mouseUp(event);
}

// Keys are offered in a fixed order: Tab for the search bar, then the live panel, then the
// playlist rows, and last the result list. Moving a step changes who wins; Tab, for example,
// reaches the search bar even in live mode.
bool PresetBrowserResultList::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Tab and Shift+Tab both go to the search bar, while combinations with Command or Alt are
    // passed on.
    const bool plainOrShift =
        !modifiers.isAnyModifierKeyDown() ||
        (modifiers.isShiftDown() && !modifiers.isCommandDown() && !modifiers.isAltDown());
    if (key.isKeyCode(juce::KeyPress::tabKey) && plainOrShift && mSearchBar != nullptr)
    {
        if (auto* box = dynamic_cast<TextBox*>(mSearchBar))
        {
            // A text box takes its focus in an inner editor, which is shown before it is given the
            // keyboard; any other component takes the focus itself.
            box->ShowEditor(true);
            box->GetEditor().grabKeyboardFocus();
        }
        else
        {
            mSearchBar->grabKeyboardFocus();
        }
        return true;
    }
    if (mController != nullptr && mController->IsLiveMode())
    {
        if (mPlaylistController != nullptr && mPlaylistController->GetLivePanel() != nullptr)
        {
            // The panel's answer is final, so a key it declines does not move the results behind
            // it. Live mode without a panel falls through to the steps below.
            return mPlaylistController->GetLivePanel()->KeyPressed(key.getKeyCode());
        }
    }
    // While a playlist row is selected the arrows walk the playlists, not the results.
    const bool arrow = key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey);
    if (arrow && mPlaylistController != nullptr)
    {
        const int32_t selected = mPlaylistController->GetSelectedRow();
        const auto rows = static_cast<int32_t>(mPlaylistController->GetRowModel().size());
        // A selected row that is negative or past the end of the row model counts as no selection,
        // and the arrows then move through the results.
        if (selected >= 0 && selected < rows)
        {
            StepThroughPlaylistRows(*mPlaylistController, key.isKeyCode(juce::KeyPress::upKey));
            return true;
        }
    }
    return ResultList::keyPressed(key);
}

bool PresetBrowserResultList::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == kPlaylistDragDescription;
}

void PresetBrowserResultList::itemDragEnter(const SourceDetails& /*details*/)
{
    mPlaylistDragEntered = true;
}

// Dropping a playlist entry on the results removes that preset from its playlist. The drop counts
// only after itemDragEnter has set its flag and while no drag of this list's own is running.
void PresetBrowserResultList::itemDropped(const SourceDetails& details)
{
    if (details.description.toString() != kPlaylistDragDescription || mOwnDrag || !mPlaylistDragEntered)
    {
        return;
    }
    // The source is held weakly and may have been deleted during the drag; the cast then gives
    // null and nothing is removed.
    auto* entry = dynamic_cast<IDraggedPlaylistEntry*>(details.sourceComponent.get());
    if (entry != nullptr && mPlaylistController != nullptr)
    {
        // The entry knows its playlist by index, but removal wants the playlist number, hence the
        // conversion. Whatever the removal returns goes straight to the failure report.
        mPlaylistController->ReportFailures(
            "Preset not removed", mPlaylistController->RemovePresetFromPlaylist(
                                      entry->GetDraggedPresetPath(), mPlaylistController->GetPlaylistNumber(
                                                                         entry->GetDraggedPlaylistIndex())));
    }
    mPlaylistDragEntered = false;
}

PresetBrowserResultListHeader::PresetBrowserResultListHeader(const std::string& name,
                                                             const SResultListInfos& infos)
    : ResultListHeader(name, infos)
{
    SResultListColumn first = MakeColumn(0.5f, 0.06f);
    first.mChoices = {"Featured", "Name"};
    first.mTitle = "Featured";
    SResultListColumn second = MakeColumn(0.5f, 0.06f);
    // The second column's choices depend on the instrument, but each list contains "Type", so the
    // starting title below always matches a choice.
    second.mChoices = DetailChoices(GetThisInstrumentId());
    second.mTitle = "Type";
    mColumns = {first, second};
    // The column titles are grey here.
    mHeaderColour = mTextGreyColour;
}

// The button holds a plain pointer to this header as its listener, so it has to be unhooked before
// the header is gone. The pointer is null if the button was never found.
PresetBrowserResultListHeader::~PresetBrowserResultListHeader()
{
    if (mFavoritesButton != nullptr)
    {
        mFavoritesButton->RemoveListener(this);
    }
}

PresetBrowserResultListHeader* PresetBrowserResultListHeader::Create(const XmlNode* node,
                                                                     const std::string& name, SShared& shared)
{
    return new PresetBrowserResultListHeader(name, GetResultListInfos(node, name, shared));
}

// Instrument 1 gets four choices, the ids listed below get two, and all others three: 30 gives
// "Type" and "Designer", while 5 also gets "Bank".
std::vector<std::string> PresetBrowserResultListHeader::DetailChoices(int32_t instrument)
{
    if (instrument == 1)
    {
        return {"Type", "Designer", "Bank", "Instrument"};
    }
    for (const int32_t small : {29, 30, 33, 40, 41, 42})
    {
        if (instrument == small)
        {
            return {"Type", "Designer"};
        }
    }
    return {"Type", "Designer", "Bank"};
}

void PresetBrowserResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    // The button is found through the header's own name, so a header called "PRL Header" needs a
    // child called "PRL Header Fav Button". Renaming one without the other ends in the exception
    // below.
    const std::string name = getName().toStdString() + " Fav Button";
    mFavoritesButton = dynamic_cast<Button*>(GetChildByName(name, true));
    if (mFavoritesButton == nullptr)
    {
        throw CException("PRL component is missing : PRL Header Fav Button", "UpdateAfterChildrenLoading",
                         __LINE__);
    }
    mFavoritesButton->AddListener(this);
}

void PresetBrowserResultListHeader::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // A null root is treated like a missing popup and throws, unlike in the result list, which
    // simply returns.
    mMessagePopup =
        root != nullptr ? dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true)) : nullptr;
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
}

void PresetBrowserResultListHeader::onSmartComponentClicked(SmartComponent* component,
                                                            const juce::MouseEvent& event)
{
    if (component != nullptr && component == mFavoritesButton)
    {
        const bool favoritesOnly = mFavoritesButton->GetToggleState();
        // The loop walks a copy because a listener may add or remove listeners while being called.
        // The lookup in the live set skips those removed meanwhile, which may already be
        // destroyed; those added meanwhile are first called on the next click. The set is ordered
        // by address, so no listener can count on being called before another.
        const std::set<IListener*> copy = mPresetListeners;
        for (IListener* listener : copy)
        {
            if (mPresetListeners.count(listener) != 0)
            {
                listener->OnFavoritesFirstChanged(favoritesOnly);
            }
        }
        repaint();
        return;
    }
    ResultListHeader::onSmartComponentClicked(component, event);
}

} // namespace Vantrel::JuceVantrelLib
