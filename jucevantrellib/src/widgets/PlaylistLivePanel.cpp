/*
 * Shows the playlists as blocks of clickable preset buttons and keeps them in step with the
 * playlist controller. Rebuild discards the blocks and makes them again from the controller's
 * data, on a layout pass or through the UpdateLivePanel slot. Two marks are kept apart:
 * SetCurrentEntry toggles a button on, while SelectPreset paints a highlight without toggling.
 * Clicks and arrow keys reach the controller as row numbers, and rows coming in are turned into a
 * block and an entry by Maths::RowToBlockEntry. ScrollToPreset does nothing until
 * InitAfterAllGUILoaded has found the viewport.
 */
#include "jucevantrellib/widgets/PlaylistLivePanel.h"

#include "WidgetModels/PlaylistViewMaths.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"

#include <limits>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Maths = WidgetModels;

// Moves the selection one arrow step. The row model is reduced to a list saying which rows are
// playlist headers, from which Maths::LiveArrowStep picks the row to select and the one to load.
void StepThroughPlaylistRows(PlaylistController& controller, bool up)
{
    std::vector<bool> kinds;
    for (const SPlaylistRow& row : controller.GetRowModel())
    {
        kinds.push_back(row.mIsPlaylist);
    }
    const Maths::SLiveStep step = Maths::LiveArrowStep(kinds, controller.GetSelectedRow(), up);
    controller.SetSelectedRow(step.mSelectedRow);
    // A negative load row means the step changes the selection without loading a preset.
    if (step.mLoadRow >= 0)
    {
        controller.SelectPreset(step.mLoadRow);
    }
}

PresetLiveComponent::PresetLiveComponent(const std::string& name, const SPresetInfo& entry)
    : Button(name, true), mSlot(entry.mIndex), mPath(entry.mPath), mName(entry.mName)
{
}

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name, const SPlaylistInfo& playlist)
    : Button(name, false), mPlaylistName(playlist.mName), mEntries(playlist.mPresets), mIndex(playlist.mIndex)
{
}

// Fills the block with its buttons from the header downwards. The block must have its bounds
// first, because the button width is read from it here.
void PlaylistLiveComponent::AddPresetButtons(const SLook& look)
{
    const int width = getWidth();
    int y = look.mHeader;
    for (const SPresetInfo& entry : mEntries)
    {
        // A skipped entry leaves no gap, as y advances only after a button is made. A button's
        // place in mButtons can therefore differ from its entry's slot.
        if (entry.mName.empty() || entry.mPath.empty())
        {
            continue;
        }
        auto button =
            std::make_unique<PresetLiveComponent>(getName().toStdString() + "_" + entry.mName, entry);
        button->setBounds(0, y, width, look.mEntry);
        button->SetBgColoursOnOff(look.mActiveBackground, GetBgColour());
        button->SetHoverColour(look.mHover);
        // A fully transparent hover colour would change nothing on screen, so repainting on mouse
        // movement is switched off for it.
        button->setRepaintsOnMouseActivity(look.mHover.getAlpha() != 0);
        button->SetTextColoursOnOff(look.mActiveText, look.mInactiveText);
        button->SetTextHoverColour(look.mInactiveText);
        // Slots count from 0 but are shown from 1, so slot 0 reads "1 - " and the name.
        button->SetText(std::to_string(entry.mIndex + 1) + " - " + entry.mName);
        button->SetTextJustification(juce::Justification::centredLeft);
        // Twice the margin the playlist title gets in Rebuild, which indents the entries under it.
        button->SetTextX(2 * look.mMargin);
        button->SetBorderColour(juce::Colours::transparentBlack);
        button->SetBoundsOnlyHitTest(true);
        button->SetResizeFont(false);
        // Integer arithmetic rounds the font height down: an entry height of 25 gives 50 / 3,
        // which is 16.
        button->SetFont(look.mFont.withHeight(static_cast<float>(look.mEntry * 2 / 3)));
        button->SetToggleState(false);
        y = button->getBottom();
        // mButtons and mSeparators hold plain pointers, while mOwned keeps the components alive.
        // Whatever leaves mOwned must leave the other lists too.
        mButtons.push_back(button.get());
        addAndMakeVisible(button.get());
        mOwned.push_back(std::move(button));
    }
    const int t = Maths::SeparatorThickness(look.mScale);
    auto separator = [&](const std::string& name, int top)
    {
        auto line = std::make_unique<SmartComponent>(name);
        line->setBounds(0, top, width, t);
        line->SetBgColour(look.mSeparator);
        // The lines overlap the buttons, so they let mouse clicks through to what lies beneath.
        line->setInterceptsMouseClicks(false, false);
        mSeparators.push_back(line.get());
        addAndMakeVisible(line.get());
        mOwned.push_back(std::move(line));
    };
    // Made after the buttons so that the lines are drawn over them. Each covers the last t pixels
    // of its button: with a bottom edge at 40 and t at 1, the line is at 39.
    for (PresetLiveComponent* button : mButtons)
    {
        separator(button->getName().toStdString() + "_Sep", button->getBottom() - t);
    }
    if (!mButtons.empty())
    {
        // The first button also gets a line above it, which takes the last t pixels of the header.
        separator(mButtons.front()->getName().toStdString() + "_SepUp", mButtons.front()->getY() - t);
    }
    repaint();
}

void PlaylistLiveComponent::SelectPresetAt(int32_t index)
{
    if (mButtons.empty())
    {
        return;
    }
    // The old button is released before the index is checked, so calling with -1 clears the
    // pressed button without pressing another.
    if (mPressed >= 0 && mPressed < static_cast<int32_t>(mButtons.size()))
    {
        mButtons[static_cast<std::size_t>(mPressed)]->SetToggleState(false);
    }
    if (index < 0 || index >= static_cast<int32_t>(mButtons.size()))
    {
        return;
    }
    mPressed = index;
    mButtons[static_cast<std::size_t>(index)]->SetToggleState(true);
}

// Takes the highlight away by giving the buttons the background of their toggle state, so a
// toggled button keeps its active colour.
void PlaylistLiveComponent::RestoreBackgrounds()
{
    for (PresetLiveComponent* button : mButtons)
    {
        button->SetBgColour(button->GetToggleState() ? button->GetBgColourOn() : button->GetBgColourOff());
    }
    mHighlighted = -1;
    repaint();
}

void PlaylistLiveComponent::HighlightPresetAt(int32_t index)
{
    mHighlighted = index;
    if (index < 0 || index >= static_cast<int32_t>(mButtons.size()))
    {
        return;
    }
    PresetLiveComponent* button = mButtons[static_cast<std::size_t>(index)];
    // A toggled button keeps its active colour even when highlighted; the others borrow the hover
    // colour.
    button->SetBgColour(button->GetToggleState() ? button->GetBgColourOn() : button->GetHoverColour());
    button->repaint();
}

void PlaylistLiveComponent::LayoutChildren()
{
    for (PresetLiveComponent* button : mButtons)
    {
        button->LayoutChildren();
    }
    for (SmartComponent* separator : mSeparators)
    {
        separator->LayoutChildren();
    }
    Button::LayoutChildren();
}

// Builds the panel from its XML node, which must not be null as it is read without a check. The
// caller takes over the returned pointer and has to delete it or hand it to an owner.
PlaylistLivePanel* PlaylistLivePanel::Create(const XmlNode* node, const std::string& name,
                                             IPresetManager& presetManager, SShared& shared)
{
    // If the browser controller is of another type, the panel gets no playlist controller and
    // Rebuild leaves it empty and hidden.
    auto* browser = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    // Held by a unique_ptr until the end, so an exception while reading the attributes does not
    // leak the panel.
    auto panel =
        std::make_unique<PlaylistLivePanel>(name, browser != nullptr ? &browser->GetPlaylists() : nullptr);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    SAttributes& a = panel->mAttributes;
    a.mPlaylistText = GetColourAttribute("playlist-text-color", node, style, a.mPlaylistText, shared);
    a.mEntryTextActive =
        GetColourAttribute("preset-text-color-active", node, style, a.mEntryTextActive, shared);
    a.mEntryTextInactive =
        GetColourAttribute("preset-text-color-inactive", node, style, a.mEntryTextInactive, shared);
    a.mEntryBackgroundActive =
        GetColourAttribute("preset-bg-color-active", node, style, a.mEntryBackgroundActive, shared);
    a.mEntryHover = GetColourAttribute("preset-hover-color", node, style, a.mEntryHover, shared);
    a.mSeparator = GetColourAttribute("separator-color", node, style, a.mSeparator, shared);
    constexpr int kMax = std::numeric_limits<int>::max();
    a.mPlaylistHeight = GetBoundedAttribute<int>("playlist-height", node, style, a.mPlaylistHeight,
                                                 shared.mNumericConstants, kMax);
    a.mPresetHeight = GetBoundedAttribute<int>("preset-height", node, style, a.mPresetHeight,
                                               shared.mNumericConstants, kMax);
    a.mPlaylistMargin = GetBoundedAttribute<int>("playlist-margin", node, style, a.mPlaylistMargin,
                                                 shared.mNumericConstants, kMax);
    return panel.release();
}

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, PlaylistController* controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller)
{
    // Without this the component cannot take the keyboard focus, and the arrow keys would not
    // reach keyPressed.
    setWantsKeyboardFocus(true);
    RegisterSlot("UpdateLivePanel", e_void_void, std::function<void()>([this] { Rebuild(); }));
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    // The controller is told to forget the panel only if it still points to this one, so a panel
    // registered later stays in place.
    if (mController != nullptr && mController->GetLivePanel() == this)
    {
        mController->SetLivePanel(nullptr);
    }
    ClearBlocks();
}

// The listener is removed from the buttons and the block taken out of the panel before
// mBlocks.clear() destroys them.
void PlaylistLivePanel::ClearBlocks()
{
    for (auto& block : mBlocks)
    {
        for (PresetLiveComponent* button : block->GetButtons())
        {
            button->RemoveListener(this);
        }
        removeChildComponent(block.get());
    }
    mBlocks.clear();
}

// Gives one count per block in block order, the form in which the row conversions in Maths expect
// the panel's contents.
std::vector<int32_t> PlaylistLivePanel::BlockEntryCounts() const
{
    std::vector<int32_t> counts;
    for (const auto& block : mBlocks)
    {
        counts.push_back(block->GetEntryCount());
    }
    return counts;
}

void PlaylistLivePanel::Rebuild()
{
    // Setting the bounds further down can trigger a layout, and LayoutChildren calls Rebuild
    // again. The flag stops that nested call before it clears the blocks being built.
    if (mRebuilding)
    {
        return;
    }
    mRebuilding = true;
    ClearBlocks();
    const float scale = GetScale();
    std::vector<SPlaylistInfo> playlists;
    std::vector<int32_t> counts;
    if (mController != nullptr)
    {
        playlists = mController->GetPlaylists();
        for (SPlaylistInfo& playlist : playlists)
        {
            // The summary counts every entry with a file.
            std::vector<SPresetInfo> entries;
            for (const PlaylistEntry& entry : mController->GetPlaylistEntries(playlist.mIndex))
            {
                if (!entry.mPath.empty())
                {
                    entries.push_back({entry.mSlot, entry.mPath, entry.mName});
                }
            }
            // Replaces the summary's presets by the entries that have a file, so the counts for
            // the layout and the blocks come from the same list.
            playlist.mPresets = std::move(entries);
            counts.push_back(static_cast<int32_t>(playlist.mPresets.size()));
        }
    }
    const Maths::SLiveLayout layout =
        Maths::LayoutLiveBlocks(getWidth(), scale, mAttributes.mPlaylistHeight, mAttributes.mPresetHeight,
                                mAttributes.mPlaylistMargin, counts);
    PlaylistLiveComponent::SLook look;
    look.mHeader = layout.mHeader;
    look.mEntry = layout.mEntry;
    look.mMargin = layout.mMargin;
    look.mScale = scale;
    look.mActiveBackground = mAttributes.mEntryBackgroundActive;
    look.mHover = mAttributes.mEntryHover;
    look.mActiveText = mAttributes.mEntryTextActive;
    look.mInactiveText = mAttributes.mEntryTextInactive;
    look.mSeparator = mAttributes.mSeparator;
    look.mFont = GetFont();
    for (std::size_t i = 0; i < playlists.size(); ++i)
    {
        // One count was pushed per playlist, so box i belongs to playlist i. Both lists must keep
        // the same order and length.
        const Maths::SBox& box = layout.mBlocks[i];
        auto block = std::make_unique<PlaylistLiveComponent>(playlists[i].mName, playlists[i]);
        block->setBounds(box.mX, box.mY, box.mW, box.mH);
        block->SetBgColoursOnOff(GetBgColour(), GetBgColour());
        block->SetTextColoursOnOff(mAttributes.mPlaylistText, mAttributes.mPlaylistText);
        block->SetTextColor(mAttributes.mPlaylistText);
        block->SetText(playlists[i].mName);
        block->SetTextJustification(juce::Justification::centredLeft);
        block->SetTextX(layout.mMargin);
        block->SetTextHeight(layout.mHeader);
        block->SetBorderColour(juce::Colours::transparentBlack);
        block->SetBoundsOnlyHitTest(true);
        block->SetResizeFont(false);
        block->SetFont(GetFont().withHeight(static_cast<float>(layout.mHeader) * 2.0f / 3.0f));
        // Called after setBounds and SetBgColoursOnOff, since it reads the block's width and
        // background.
        block->AddPresetButtons(look);
        for (PresetLiveComponent* button : block->GetButtons())
        {
            button->AddListener(this);
        }
        addAndMakeVisible(block.get());
        mBlocks.push_back(std::move(block));
    }
    // The new buttons start untoggled, so the current entry is marked again. The indices are
    // checked because there may be fewer blocks than before.
    if (mCurrentBlock >= 0 && mCurrentBlock < static_cast<int32_t>(mBlocks.size()) && mCurrentEntry >= 0)
    {
        mBlocks[static_cast<std::size_t>(mCurrentBlock)]->SelectPresetAt(mCurrentEntry);
    }
    if (!mBlocks.empty())
    {
        // The width stays and the height follows the contents, which gives the viewport its scroll
        // range.
        setBounds(0, 0, getWidth(), layout.mTotalHeight);
        setVisible(true);
    }
    else
    {
        // With no blocks the panel shrinks to a height of 1 and hides, but takes the parent's
        // width so that a later rebuild has a usable one.
        setBounds(0, 0, getParentComponent() != nullptr ? getParentWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
    mRebuilding = false;
}

// Marks the entry at this row as the current one by toggling its button, after clearing the block
// that held the previous mark. The place is stored so that Rebuild can restore it. Without blocks
// the call is dropped.
void PlaylistLivePanel::SetCurrentEntry(int32_t row)
{
    if (mBlocks.empty())
    {
        return;
    }
    if (mCurrentBlock >= 0 && mCurrentBlock < static_cast<int32_t>(mBlocks.size()))
    {
        PlaylistLiveComponent& block = *mBlocks[static_cast<std::size_t>(mCurrentBlock)];
        for (PresetLiveComponent* button : block.GetButtons())
        {
            button->SetToggleState(false);
        }
        block.SelectPresetAt(-1);
    }
    const Maths::SBlockEntry at = Maths::RowToBlockEntry(BlockEntryCounts(), row);
    mCurrentBlock = at.mBlock;
    if (at.mEntry != -1)
    {
        mCurrentEntry = at.mEntry;
    }
    if (at.mBlock >= 0)
    {
        mBlocks[static_cast<std::size_t>(at.mBlock)]->SelectPresetAt(at.mEntry);
    }
}

// Moves the highlight to this row without touching the toggle state or loading anything. The block
// highlighted before is restored first, so two blocks are not highlighted at once.
void PlaylistLivePanel::SelectPreset(int32_t row)
{
    if (mBlocks.empty())
    {
        return;
    }
    if (mHighlightedBlock >= 0 && mHighlightedBlock < static_cast<int32_t>(mBlocks.size()))
    {
        mBlocks[static_cast<std::size_t>(mHighlightedBlock)]->RestoreBackgrounds();
    }
    const Maths::SBlockEntry at = Maths::RowToBlockEntry(BlockEntryCounts(), row);
    mHighlightedBlock = at.mBlock;
    mHighlightedEntry = at.mEntry;
    if (at.mBlock < 0)
    {
        return;
    }
    PlaylistLiveComponent& block = *mBlocks[static_cast<std::size_t>(at.mBlock)];
    block.repaint();
    if (at.mEntry != -1)
    {
        block.HighlightPresetAt(at.mEntry);
    }
}

// Scrolls the viewport to the entry at this row, or to the top of its block if there is no button
// for it.
void PlaylistLivePanel::ScrollToPreset(int32_t row)
{
    if (mViewport == nullptr)
    {
        return;
    }
    const Maths::SBlockEntry at = Maths::RowToBlockEntry(BlockEntryCounts(), row);
    if (at.mBlock < 0 || at.mBlock >= static_cast<int32_t>(mBlocks.size()))
    {
        return;
    }
    const PlaylistLiveComponent& block = *mBlocks[static_cast<std::size_t>(at.mBlock)];
    int y = block.getY();
    if (at.mEntry >= 0 && at.mEntry < static_cast<int32_t>(block.GetButtons().size()))
    {
        // A button's position is relative to its block, so the two are added: a block at 200 with
        // a button at 45 gives 245.
        y += block.GetButtons()[static_cast<std::size_t>(at.mEntry)]->getY();
    }
    // The floor of 1 avoids dividing by zero or a tiny number. With a preset height of 20 and
    // scale 1 this is 4, so a panel 600 high passes 150 to AutoScroll.
    const float entry = std::max(1.0f, static_cast<float>(mAttributes.mPresetHeight) * GetScale() * 0.2f);
    mViewport->AutoScroll(0, y, static_cast<int>(static_cast<float>(getHeight()) / entry), 10000);
}

// Clicks from anything but a preset button are ignored. The button does not know its block, so the
// blocks are searched for it, and the block number and slot then give the controller's row.
void PlaylistLivePanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* button = dynamic_cast<PresetLiveComponent*>(component);
    if (button == nullptr || mController == nullptr)
    {
        return;
    }
    for (std::size_t n = 0; n < mBlocks.size(); ++n)
    {
        const auto& buttons = mBlocks[n]->GetButtons();
        if (std::find(buttons.begin(), buttons.end(), button) != buttons.end())
        {
            mController->SelectPreset(
                Maths::LiveEntryRow(BlockEntryCounts(), static_cast<int32_t>(n), button->GetSlot()));
            return;
        }
    }
}

// Up and down count as handled even without a controller; other keys return false so that they can
// be handled elsewhere.
bool PlaylistLivePanel::KeyPressed(int32_t key)
{
    if (key != juce::KeyPress::upKey && key != juce::KeyPress::downKey)
    {
        return false;
    }
    if (mController != nullptr)
    {
        StepThroughPlaylistRows(*mController, key == juce::KeyPress::upKey);
    }
    return true;
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    return KeyPressed(key.getKeyCode());
}

// Looks up the viewport by name from the root, or from the panel itself if there is none. A layout
// without it is an error, logged and thrown.
void PlaylistLivePanel::InitAfterAllGUILoaded(SmartComponent* root)
{
    setVisible(true);
    SmartComponent* base = root != nullptr ? root : this;
    mViewport = dynamic_cast<ZoomableComponent*>(base->GetChildByName("Playlist Live Viewport", true));
    if (mViewport == nullptr)
    {
        UILog("gui", 4, "Cannot find zoomable parent of PlaylistLivePanel.");
        throw std::runtime_error("Cannot find zoomable parent of PlaylistLivePanel.");
    }
}

// Block sizes depend on the panel's width and scale, so a layout makes the blocks anew instead of
// moving them.
void PlaylistLivePanel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    Rebuild();
}

} // namespace Vantrel::JuceVantrelLib
