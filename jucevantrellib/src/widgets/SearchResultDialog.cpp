/*
 * Fills a popup with the names that match a search text, sorted into five groups, and tracks which
 * one is highlighted. UpdateAfterChildrenLoading must first find each group's zone and the
 * container inside it; Search then rebuilds the results, places them, hides empty groups and opens
 * the dialog. The result components belong to mResults, while the containers only hold them as
 * children, and group counts are taken from those children. The navigation methods move a single
 * index, mHighlight, and RedrawHighlight turns it into colours. A click on a result is handed to
 * the owning search bar.
 */
#include "jucevantrellib/widgets/SearchResultDialog.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/SmartSearchBar.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace WM = WidgetModels;

namespace
{

// Marks a colour the layout did not give. The comparison covers all four channels, so a layout
// that asks for exactly this transparent white is treated as having given none.
const juce::Colour kUnset{0x00FFFFFFu};

bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != kUnset.getARGB();
}

} // namespace

// The position in both lists is the group number that SearchResultGroup yields, and container g is
// measured inside zone g, so the two lists must keep the same order.
const std::array<const char*, WM::kSearchGroupCount> SearchResultDialog::kContainerNames = {
    "Instrument Filter Result", "Type Filter Result", "Style Filter Result", "Banks Filter Result",
    "SoundStore Filter Result"};
const std::array<const char*, WM::kSearchGroupCount> SearchResultDialog::kZoneNames = {
    "Instrument Filter Zone", "Type Filter Zone", "Style Filter Zone", "Banks Filter Zone",
    "SoundStore Filter Zone"};

SearchResultComponent::SearchResultComponent(const SSearchResultRecord& record, int index,
                                             SearchResultDialog& dialog)
    : SmartComponent(WM::SearchFilterDisplayName(record.mKind) + " " + record.mName + " Filter Result"),
      mRecord(record), mIndex(index), mDialog(dialog)
{
    setWantsKeyboardFocus(false);
    // Clicking a result leaves the keyboard focus where it was, so choosing one does not itself
    // cause a focus loss.
    setMouseClickGrabsKeyboardFocus(false);
}

void SearchResultComponent::mouseDown(const juce::MouseEvent&)
{
    if (mIndex < 0 || mIndex >= mDialog.GetResultCount())
    {
        return;
    }
    // Without a search bar the click has no effect.
    if (SmartSearchBarPresetBrowser* bar = mDialog.GetSearchBar())
    {
        // Applying closes the dialog; the results stay until the next search.
        bar->ApplyResult(this);
    }
}

SearchResultDialog::SearchResultDialog(const std::string& name, PresetBrowserController* browser,
                                       SoundStoreController* store)
    : SmartComponent(name), mBrowser(browser), mStore(store)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

SearchResultDialog::~SearchResultDialog() = default;

SearchResultDialog* SearchResultDialog::Create(const XmlNode* node, const std::string& name,
                                               IPresetManager& presetManager, SShared& shared)
{
    // Either cast gives null when the controller is of another type. Search then finds nothing
    // without a browser and closes the dialog.
    auto* browser = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    auto* store = dynamic_cast<SoundStoreController*>(presetManager.GetSoundStoreController());
    auto dialog = std::make_unique<SearchResultDialog>(name, browser, store);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    dialog->SetItemColours(GetColourAttribute("item-bg-color", node, style, kUnset, shared),
                           GetColourAttribute("item-text-color", node, style, kUnset, shared),
                           GetColourAttribute("item-text-color-active", node, style, kUnset, shared));
    return dialog.release();
}

void SearchResultDialog::SetItemColours(juce::Colour background, juce::Colour text, juce::Colour activeText)
{
    mItemBg = background;
    mItemText = text;
    mItemTextActive = activeText;
}

void SearchResultDialog::SetOwner(SmartSearchBarPresetBrowser* searchBar)
{
    mSearchBar = searchBar;
}

// Gives null when no owner is set or the owner is of another type, so callers check the result.
SmartSearchBarPresetBrowser* SearchResultDialog::GetSearchBar() const
{
    return dynamic_cast<SmartSearchBarPresetBrowser*>(mSearchBar.getComponent());
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    for (std::size_t g = 0; g < kContainerNames.size(); ++g)
    {
        mContainers[g] = GetChildByName(kContainerNames[g], true);
        if (mContainers[g] == nullptr)
        {
            // A layout lacking one of the named children is rejected here, which lets the loops in
            // Search use the containers without checking each one.
            throw std::runtime_error(
                "SearchResultDialog not all mandatory Results component have been found.");
        }
        mContainers[g]->setWantsKeyboardFocus(false);
        mContainers[g]->SetBgColour(juce::Colours::transparentBlack);
    }
    for (std::size_t g = 0; g < kZoneNames.size(); ++g)
    {
        mZones[g] = GetChildByName(kZoneNames[g], true);
        if (mZones[g] == nullptr)
        {
            throw std::runtime_error("SearchResultDialog not all mandatory Zones component have been found.");
        }
        mZones[g]->setWantsKeyboardFocus(false);
        // The dialog places its zones and their contents itself: its own
        // height follows the number of groups shown.
        mZones[g]->SetResizeMode(kFixed);
        for (const SChildEntry& entry : mZones[g]->GetChildEntries())
        {
            entry.mComponent->SetResizeMode(kFixed);
        }
        const juce::Rectangle<int> inZone =
            mZones[g]->getLocalArea(mContainers[g], mContainers[g]->getLocalBounds());
        // Remembers the gap between the container's right edge and the zone's as laid out, for
        // FitZonesToWidth to restore: a zone 300 wide whose container ends at 290 gives 10.
        mContainerRightMargins[g] = mZones[g]->getWidth() - inZone.getRight();
    }
    ApplyTextColour();
}

juce::Colour SearchResultDialog::ItemBackground() const
{
    return IsSet(mItemBg) ? mItemBg : GetBgColour();
}

juce::Colour SearchResultDialog::ItemText() const
{
    return IsSet(mItemText) ? mItemText : GetTextColour();
}

SearchResultComponent* SearchResultDialog::GetResultAt(int index) const
{
    if (index < 0 || index >= GetResultCount())
    {
        return nullptr;
    }
    return mResults[static_cast<std::size_t>(index)].get();
}

// Counts the components placed in the containers, so the numbers are right only once Search has
// added the results. A container not yet found counts as 0.
WM::SearchGroupCounts SearchResultDialog::CountResults() const
{
    WM::SearchGroupCounts counts{};
    for (std::size_t g = 0; g < mContainers.size(); ++g)
    {
        counts[g] = mContainers[g] != nullptr ? mContainers[g]->getNumChildComponents() : 0;
    }
    return counts;
}

void SearchResultDialog::FitZonesToWidth(int width)
{
    for (std::size_t g = 0; g < mZones.size(); ++g)
    {
        if (mZones[g] == nullptr || mContainers[g] == nullptr)
        {
            continue;
        }
        // The zone keeps its left offset and gets the same on the right: at width 400 and x = 10
        // it becomes 380 wide.
        mZones[g]->setSize(width - 2 * mZones[g]->getX(), mZones[g]->getHeight());
        const juce::Rectangle<int> inZone =
            mZones[g]->getLocalArea(mContainers[g], mContainers[g]->getLocalBounds());
        const int right = mZones[g]->getWidth() - mContainerRightMargins[g];
        // Moves only the container's right edge. With a zone of 380, a margin of 10 and a
        // container 270 wide ending at 290, the edge goes to 370 and the width to 350. The width
        // stops at 0 when the dialog is too narrow.
        mContainers[g]->setSize(std::max(0, mContainers[g]->getWidth() + right - inZone.getRight()),
                                mContainers[g]->getHeight());
    }
}

void SearchResultDialog::StackVisibleZones()
{
    // Only the zones with results show, one band under the other.
    int y = 0;
    for (SmartComponent* zone : mZones)
    {
        if (zone != nullptr && zone->isVisible())
        {
            // Each zone has 10 pixels above and 10 below: with zones 50 high, the first starts at
            // 10 and the second at 80.
            zone->setTopLeftPosition(zone->getX(), y + 10);
            y += 20 + zone->getHeight();
        }
    }
}

void SearchResultDialog::Search(const std::string& text, int x, int y, int width)
{
    if (mContainers[0] == nullptr || mZones[0] == nullptr)
    {
        return;
    }
    for (SmartComponent* container : mContainers)
    {
        // Only detaches the old results; clearing mResults afterwards destroys them.
        container->removeAllChildren();
    }
    mResults.clear();
    mHighlight = -1;
    // Must come before the results are placed, since their bounds are computed from the
    // container's width.
    FitZonesToWidth(width);

    if (mBrowser != nullptr)
    {
        const std::set<int32_t> installed = mBrowser->GetProductIds();
        for (int kind = WM::kSearchInstrument; kind <= WM::kSearchStorePreset; ++kind)
        {
            for (const std::string& name : FindSearchNames(*mBrowser, kind, text, &installed))
            {
                // The count before the push is the new result's position in mResults, so index and
                // position agree. mouseDown and RedrawHighlight depend on that.
                auto result = std::make_unique<SearchResultComponent>(
                    MakeSearchResultRecord(kind, name, mBrowser, mStore), GetResultCount(), *this);
                result->SetBgColour(GetBgColour());
                result->SetTextColour(GetTextColour());
                result->SetFont(GetFont());
                result->SetTextJustification(juce::Justification::centred);
                // A store preset shows the name of its bank, while its record keeps the preset's
                // own name.
                result->SetText(kind == WM::kSearchStorePreset ? FindStoreBankOfPreset(*mBrowser, name)
                                                               : name);
                mResults.push_back(std::move(result));
            }
        }
    }

    const float scale = GetScale();
    // The sizes of group 0 stand for all groups, both for the item bounds and for the dialog's
    // height.
    const int containerWidth = mContainers[0]->getWidth();
    const int containerHeight = mContainers[0]->getHeight();
    const int zoneHeight = mZones[0]->getHeight();
    for (const std::unique_ptr<SearchResultComponent>& result : mResults)
    {
        const int group = WM::SearchResultGroup(result->GetRecord().mKind);
        SmartComponent* container = mContainers[static_cast<std::size_t>(group)];
        // The result is added before its bounds are computed, so the child count passed below
        // includes it: the first in a group passes 1.
        container->addAndMakeVisible(result.get());
        const WM::SSearchItemBox box =
            WM::SearchItemBounds(WM::SearchGroupColumns(group), containerWidth, containerHeight, zoneHeight,
                                 scale, container->getNumChildComponents());
        result->setBounds(box.mX, box.mY, box.mW, box.mH);
        result->SetRoundedCorners(ADrawable::kCornerAll);
        result->SetRoundedCornersSize(2.0f);
        result->SetBorderThickness(container->GetBorderThickness());
        result->SetBorderColour(juce::Colours::transparentBlack);
        result->SetBorder(true);
        result->SetGradientOutlineColour(GetGradientOutlineColour());
        result->SetHighlightColour(GetHoverColour());
    }

    // With no match the dialog closes before any zone is shown, hidden or moved.
    if (mResults.empty())
    {
        Close();
        return;
    }
    const WM::SearchGroupCounts counts = CountResults();
    mVisibleGroups = 0;
    for (std::size_t g = 0; g < mZones.size(); ++g)
    {
        // Visibility has to be settled before StackVisibleZones, which skips hidden zones and so
        // leaves no gap for empty groups.
        mZones[g]->setVisible(counts[g] > 0);
        mVisibleGroups += counts[g] > 0 ? 1 : 0;
    }
    setBounds(x, y, width, WM::SearchDialogHeight(zoneHeight, mVisibleGroups));
    StackVisibleZones();
    RedrawHighlight();
    // Showing comes last because LayoutChildren calls Close(); a layout pass set off by setBounds
    // would otherwise hide the dialog again.
    setVisible(true);
    mOpen = true;
}

// Hides the dialog but keeps the results and the highlight index. Only the highlighted result's
// text goes back to the dialog's colour.
void SearchResultDialog::Close()
{
    if (SearchResultComponent* highlighted = GetHighlightedResult())
    {
        highlighted->SetTextColour(GetTextColour());
        highlighted->repaint();
    }
    setVisible(false);
    mOpen = false;
}

void SearchResultDialog::NextResult()
{
    mHighlight = WM::NextSearchResult(CountResults(), mHighlight);
    RedrawHighlight();
}

void SearchResultDialog::PreviousResult()
{
    mHighlight = WM::PreviousSearchResult(mHighlight);
    RedrawHighlight();
}

void SearchResultDialog::NextGroup()
{
    mHighlight = WM::NextSearchGroup(CountResults(), mHighlight);
    RedrawHighlight();
}

void SearchResultDialog::PreviousGroup()
{
    mHighlight = WM::PreviousSearchGroup(CountResults(), mHighlight);
    // An index of -1 means that no result is highlighted. Stepping back out of the groups returns
    // the keyboard focus to the search bar's editor, so typing can go on there.
    if (mHighlight == -1)
    {
        if (SmartSearchBarPresetBrowser* bar = GetSearchBar())
        {
            bar->GetEditor().grabKeyboardFocus();
        }
    }
    RedrawHighlight();
}

// Recolours all results from mHighlight and the search bar's filter state. Without a bar or a
// state, no result counts as active.
void SearchResultDialog::RedrawHighlight()
{
    const SmartSearchBarPresetBrowser* bar = GetSearchBar();
    const SearchFilterState* state = bar != nullptr ? bar->GetSearchFilterState() : nullptr;
    for (const std::unique_ptr<SearchResultComponent>& result : mResults)
    {
        if (result->GetIndex() == mHighlight)
        {
            // Only the background changes here; the text and border keep the colours they had
            // before the result was highlighted.
            result->SetBgColour(result->GetHighlightColour());
        }
        else
        {
            result->SetBgColour(ItemBackground());
            const SSearchResultRecord& record = result->GetRecord();
            if (state != nullptr && state->IsActive(record.mKind, record.mName))
            {
                // A result whose filter is active takes the active colour for text and border. If
                // that is unset it falls back to the item text colour, and then to the dialog's
                // own.
                const juce::Colour active = IsSet(mItemTextActive) ? mItemTextActive : ItemText();
                result->SetTextColour(active);
                result->SetBorderColour(active);
            }
            else
            {
                result->SetTextColour(ItemText());
                result->SetBorderColour(juce::Colours::transparentBlack);
            }
        }
        result->repaint();
    }
}

void SearchResultDialog::LayoutChildren()
{
    // Result bounds are computed only in Search, so after a new layout they could be out of date;
    // the dialog stays closed until it is searched again.
    Close();
    SmartComponent::LayoutChildren();
}

void SearchResultDialog::focusLost(FocusChangeType cause)
{
    // Only a mouse click elsewhere closes the dialog, but any loss of focus drops the highlight.
    // Close() runs first, while mHighlight still names the result whose text it restores. With -1
    // no index matches, so RedrawHighlight gives every result its normal colours.
    if (cause == focusChangedByMouseClick)
    {
        Close();
    }
    mHighlight = -1;
    RedrawHighlight();
}

} // namespace Vantrel::JuceVantrelLib
