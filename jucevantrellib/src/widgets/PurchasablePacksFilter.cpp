/*
 * Shows the store's packs as tiles and lets the user install them. The base class supplies the
 * tiles; OnItemPlaced gives a tile its own scaled copies of the hidden templates, and
 * OnItemRefreshed writes the pack's texts, icon and states. A tile's text is its pack name, the
 * key by which clicks, progress and state changes pass between tile and store. The templates must
 * be found in UpdateAfterChildrenLoading before tiles are placed, or the tiles get no extras.
 * Extras are looked up by name at each use and may be absent.
 */
#include "widgets/PurchasablePacksFilter.h"

#include "SoundStore/PackIcons.h"
#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/SoundStore/PurchasablePacksController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "widgets/CircularStatusBar.h"
#include "widgets/FilterItem.h"
#include "widgets/Spinner.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

const char* const PurchasablePacksFilter::kInstallLabel = "Install";
const char* const PurchasablePacksFilter::kAvailableLabel = "Available";
const char* const PurchasablePacksFilter::kInstalledLabel = "Installed";

namespace
{

// An extra's name is its tile's name plus one of these, so a tile named "T" holds "T action" and
// "T busy". OnItemPlaced builds the names and Extra finds them again, so both must use the same
// suffix. The leading space is part of it.
constexpr const char* kActionSuffix = " action";
constexpr const char* kBusySuffix = " busy";
constexpr const char* kDeleteSuffix = " delete";
constexpr const char* kDownloadSuffix = " download";
constexpr const char* kDownloadedSuffix = " downloaded";
constexpr const char* kProgressSuffix = " progress";

// Alpha 0 makes a drawable invisible without removing it; the hover code and the price
// strikethrough rely on this.
const juce::Colour kTransparentWhite(0x00FFFFFFu);

// A template child of the list, of the kind asked for; any other kind
// counts as missing.
template <typename T> T* FindTemplate(SmartComponent& list, const std::string& suffix)
{
    return dynamic_cast<T*>(list.GetChildByName(list.getName().toStdString() + suffix, true, 1));
}

juce::Rectangle<int> ScaledBounds(juce::Rectangle<int> bounds, float s)
{
    const float x = static_cast<float>(bounds.getX()) * s;
    const float y = static_cast<float>(bounds.getY()) * s;
    const float w = static_cast<float>(bounds.getWidth()) * s;
    const float h = static_cast<float>(bounds.getHeight()) * s;
    // Left and top round down, right and bottom round up, so the result encloses the whole scaled
    // rectangle. With x 3, width 5 and s 1.5 the edges are 4.5 and 12, which gives left 4, right
    // 12 and width 8. Rounding the width by itself could cut off a pixel at the far edge.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const int right = static_cast<int>(std::ceil(x + w));
    const int bottom = static_cast<int>(std::ceil(y + h));
    return {left, top, right - left, bottom - top};
}

// The decoration of a template on its copy, sizes scaled; the copy has its
// bounds already, so that pixel sizes convert.
void CopyLook(const SmartComponent& from, SmartComponent& to, float s)
{
    to.SetText(from.GetText());
    // Font height, border thickness and corner size are lengths and grow with s; colours, flags
    // and the justification are copied as they are.
    const juce::Font font = from.GetFont();
    to.SetFont(font.withHeight(font.getHeight() * s));
    to.SetTextColor(from.GetTextColour());
    to.SetBgColour(from.GetBgColour());
    to.SetBorder(from.GetBorder());
    to.SetBorderColour(from.GetBorderColour());
    to.SetBorderThickness(from.GetConfiguredBorderThickness() * s);
    to.SetRoundedCorners(from.GetRoundedCorners());
    to.SetRoundedCornersSize(from.GetRoundedCornersSize() * s);
    to.SetTextJustification(juce::Justification(from.GetTextJustification()));
    to.SetTextDisplayed(from.GetTextDisplayed());
    bool self = true;
    bool children = true;
    // Both flags are filled in by the call, so their initial values do not matter. With them
    // copied, clicks pass through the copy just as they pass through the template.
    from.getInterceptsMouseClicks(self, children);
    to.setInterceptsMouseClicks(self, children);
    to.SetTextDisableColour(from.GetTextDisableColour());
    to.SetDisableColour(from.GetDisableColour());
    to.SetBgDisableColour(from.GetBgDisableColour());
    to.SetFgColour(from.GetFgColour());
    to.SetHoverColour(from.GetHoverColour());
    to.SetGradientOutlineColour(from.GetGradientOutlineColour());
}

// A button's texts and its colours of both states.
void CopyButtonLook(const Button& from, Button& to, float s)
{
    // CopyLook goes first: the three setters after it replace the text, background and border
    // colours it copied with those of the off state. In the other order the off colours would be
    // overwritten.
    CopyLook(from, to, s);
    to.SetTextColor(from.GetTextColourOff());
    to.SetBgColour(from.GetBgColourOff());
    to.SetBorderColour(from.GetBorderColourOff());
    SToggleAttributes toggle;
    // The toggle mode comes from the copy and not from the template, so the choice made in the
    // button's constructor survives the copied look.
    toggle.mToggle = to.IsToggle();
    toggle.mTextColourActive = from.GetTextColourOn();
    toggle.mTextColourHover = from.GetTextHoverColour();
    toggle.mBgActiveColour = from.GetBgColourOn();
    toggle.mBorderActiveColour = from.GetBorderColourOn();
    toggle.mTextActive = from.GetTextOn();
    SetToggleAttributes(to, toggle);
}

} // namespace

// The index and the kind travel with the button, so that one click handler can serve the buttons
// of all tiles: the index leads to the tile, the kind to the action.
PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& name, bool toggle, int64_t index,
                                                     int32_t kind)
    : Button(name, toggle), mIndex(index), mKind(kind)
{
    // Transparent pixels of an image do not swallow clicks.
    SetBoundsOnlyHitTest(true);
}

PurchasablePacksFilter* PurchasablePacksFilter::Create(const XmlNode* node, const std::string& name,
                                                       IPresetManager& presetManager, SShared& shared)
{
    const SFilledComponentData data = GetFilledComponentData(node, shared);
    // The cast also gives null for a store controller of another kind, so both cases throw here
    // and the constructor can take a reference.
    auto* store = dynamic_cast<SoundStoreController*>(presetManager.GetSoundStoreController());
    if (store == nullptr)
    {
        throw CException("Can't use PurchasablePacksFilter if there's no SoundStoreController !",
                         "PurchasablePacksFilter", __LINE__);
    }
    return new PurchasablePacksFilter(name, data, *store, shared.mScale);
}

PurchasablePacksFilter::PurchasablePacksFilter(const std::string& name, const SFilledComponentData& data,
                                               SoundStoreController& store, float scale)
    : SmartFilledComponent(name, data), mStoreController(store), mScale(scale > 0.0f ? scale : 1.0f)
{
    RegisterSlot(
        "FilterBanks", e_void_string,
        std::function<void(const std::string&)>([this](const std::string& text) { FilterBanks(text); }));
}

PurchasablePacksFilter::~PurchasablePacksFilter()
{
    // Goes through the created tiles and not just the visible ones, as tiles out of use still hold
    // extras that point here. The suffixes are those of the extras placed with a listener; busy
    // and progress have none. A new listened extra must be added to this list too.
    for (int i = 0; i < GetCreatedItemCount(); ++i)
    {
        FilterItem& tile = *GetItem(i);
        for (const char* suffix : {kActionSuffix, kDeleteSuffix, kDownloadSuffix, kDownloadedSuffix})
        {
            if (SmartComponent* extra = Extra<SmartComponent>(tile, suffix))
            {
                extra->RemoveListener(this);
            }
        }
    }
}

template <typename T> T* PurchasablePacksFilter::Extra(FilterItem& tile, const char* suffix) const
{
    // Gives null when the tile has no such extra, because its template was missing, or when the
    // extra is not a T.
    return dynamic_cast<T*>(tile.GetChildByName(tile.getName().toStdString() + suffix, false, 1));
}

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    // The list's own drawables are the tiles' template until the base takes
    // them over.
    const IDrawable* baseline = FindDrawable("Sound Bank Baseline");
    if (const auto* drawable = dynamic_cast<const ADrawable*>(baseline))
    {
        // This is the colour of the baseline on tiles that are not selected; OnItemRefreshed goes
        // back to it when a selection ends.
        mBaselineColour = drawable->GetTextColour();
    }
    SmartFilledComponent::UpdateAfterChildrenLoading();
    mActionTemplate = FindTemplate<Button>(*this, " Action Template");
    mBusyTemplate = FindTemplate<Spinner>(*this, " Busy Template");
    mDeleteTemplate = FindTemplate<Button>(*this, " Delete Template");
    mDownloadTemplate = FindTemplate<Button>(*this, " Download Template");
    mDownloadedTemplate = FindTemplate<SmartComponent>(*this, " Downloaded Template");
    mStatusBarTemplate = FindTemplate<CircularStatusBar>(*this, " Status Bar Template");
    // The templates are only patterns and must not show in the list themselves. Each one is
    // optional: a null entry is skipped, and tiles then go without that extra.
    for (SmartComponent* component :
         {static_cast<SmartComponent*>(mActionTemplate), static_cast<SmartComponent*>(mBusyTemplate),
          static_cast<SmartComponent*>(mDeleteTemplate), static_cast<SmartComponent*>(mDownloadTemplate),
          mDownloadedTemplate, static_cast<SmartComponent*>(mStatusBarTemplate)})
    {
        if (component != nullptr)
        {
            component->setVisible(false);
            component->SetResizeMode(kFixed);
        }
    }
}

void PurchasablePacksFilter::OnItemPlaced(int index)
{
    FilterItem* tile = GetItem(index);
    if (tile == nullptr)
    {
        return;
    }
    const std::string tileName = tile->getName().toStdString();
    const auto place =
        [&](std::unique_ptr<SmartComponent> owned, const SmartComponent& from, bool visible, bool listened)
    {
        // The reference is taken before release empties the unique_ptr, and stays usable because
        // the tile keeps the component.
        SmartComponent& extra = *owned;
        extra.setBounds(ScaledBounds(from.getBounds(), mScale));
        if (auto* button = dynamic_cast<Button*>(&extra))
        {
            // The cast relies on the calls below, which pair a button copy only with a template
            // that was found as a Button.
            CopyButtonLook(static_cast<const Button&>(from), *button, mScale);
        }
        else
        {
            CopyLook(from, extra, mScale);
        }
        // Extras added hidden, the spinner and the progress ring, stay so until a state or
        // progress change shows them.
        if (visible)
        {
            tile->addAndMakeVisible(extra);
        }
        else
        {
            tile->addChildComponent(extra);
        }
        tile->AddChild(owned.release());
        // The copy is made after the list's own children were loaded, so this step has to be run
        // for it by hand.
        extra.UpdateAfterChildrenLoading();
        if (listened)
        {
            extra.AddListener(this);
        }
    };
    const struct
    {
        SmartComponent* mTemplate;
        const char* mSuffix;
    } extras[] = {
        {mActionTemplate, kActionSuffix},         {mBusyTemplate, kBusySuffix},
        {mDeleteTemplate, kDeleteSuffix},         {mDownloadTemplate, kDownloadSuffix},
        {mDownloadedTemplate, kDownloadedSuffix}, {mStatusBarTemplate, kProgressSuffix},
    };
    bool created = false;
    for (const auto& entry : extras)
    {
        if (entry.mTemplate == nullptr)
        {
            continue;
        }
        const std::string name = tileName + entry.mSuffix;
        // A tile can be placed more than once. Its extras are made together in one pass, so the
        // first one found means that the tile is complete, and nothing is doubled or refreshed.
        if (tile->GetChildByName(name, false, 1) != nullptr)
        {
            return;
        }
        if (entry.mTemplate == mActionTemplate || entry.mTemplate == mDeleteTemplate ||
            entry.mTemplate == mDownloadTemplate)
        {
            const int32_t kind = entry.mTemplate == mActionTemplate   ? IndexedButton::kAction
                                 : entry.mTemplate == mDeleteTemplate ? IndexedButton::kDelete
                                                                      : IndexedButton::kDownload;
            // Only the download button is a toggle: its on state stands for a running download,
            // see ApplyDownloadState.
            place(std::make_unique<IndexedButton>(name, kind == IndexedButton::kDownload, index, kind),
                  *entry.mTemplate, true, true);
        }
        else if (entry.mTemplate == mBusyTemplate)
        {
            // The period goes through the constructor, as CopyLook does not carry it; the ring's
            // radius and thickness below do the same.
            place(std::make_unique<Spinner>(name, mBusyTemplate->GetPeriod()), *entry.mTemplate, false,
                  false);
        }
        else if (entry.mTemplate == mDownloadedTemplate)
        {
            place(std::make_unique<SmartComponent>(name), *entry.mTemplate, true, true);
        }
        else
        {
            place(std::make_unique<CircularStatusBar>(name, mStatusBarTemplate->GetRadius(),
                                                      mStatusBarTemplate->GetThickness()),
                  *entry.mTemplate, false, false);
        }
        created = true;
    }
    // The tile was updated before it had extras: they show its pack now.
    if (created)
    {
        const std::string pack = tile->GetText();
        OnItemRefreshed(tile, pack, IsNameSelected(pack), true);
    }
}

void PurchasablePacksFilter::OnItemRefreshed(FilterItem* item, const std::string& name, bool selected,
                                             bool /*matching*/)
{
    if (item == nullptr)
    {
        return;
    }
    // The texts, the icon and the pack state all come from this one answer of the store; the
    // download state is asked for separately.
    const SoundStorePackInfo pack = mStoreController.GetPackInfo(name);
    const juce::Colour text = selected ? GetData().mTextActiveColour : GetTextColour();
    const auto drawable = [item](const char* drawableName)
    { return dynamic_cast<ADrawable*>(item->FindDrawable(drawableName)); };
    if (ADrawable* packName = drawable("Sound Bank Name"))
    {
        packName->SetTextColour(text);
        packName->SetText(pack.name);
    }
    if (ADrawable* count = drawable("Sound Bank Count"))
    {
        count->SetTextColour(text);
        count->SetText(std::to_string(pack.presetCount) + " presets");
    }
    ADrawable* price1 = drawable("Sound Bank Price 1");
    ADrawable* price2 = drawable("Sound Bank Price 2");
    if (price1 != nullptr && price2 != nullptr)
    {
        // Both prices are emptied and the strikethrough is made transparent, so a tile shows no
        // price whatever the template's drawables held.
        for (ADrawable* price : {price1, price2})
        {
            price->SetTextColour(text);
            price->SetText({});
        }
        if (auto* strike = dynamic_cast<DrawableLine*>(item->FindDrawable("Sound Bank Price Strikethrough")))
        {
            strike->SetLineColour(kTransparentWhite);
        }
    }
    if (ADrawable* baseline = drawable("Sound Bank Baseline"))
    {
        baseline->SetTextColour(selected ? GetData().mTextActiveColour : mBaselineColour);
        baseline->SetText(pack.baseline);
    }
    if (auto* icon = dynamic_cast<DrawableImage*>(item->FindDrawable("Sound Bank Icon")))
    {
        const std::string path = GetPackIconPath(pack);
        // An unchanged path is not loaded again. A path that fails the check never reaches
        // SetImagePath, and the image is then emptied, so that a tile reused for another pack does
        // not keep the previous icon.
        if (path != icon->GetImagePath())
        {
            // Only a small PNG file inside the pack's own icons folder is read.
            if (!IsLoadablePackIcon(path, pack.iconsFolder) || !icon->SetImagePath(path, false))
            {
                icon->SetImagePath({}, false);
            }
        }
    }
    // The two calls touch different extras: this one the download button and the marker, the next
    // one the action button and the spinner. This one reads the pack name from the tile's text,
    // which therefore has to be set already.
    ApplyDownloadState(*item);
    ApplyPackState(*item, pack.state);
}

// Maps a pack state to the action button; a tile without that button is left alone. State 0 offers
// "Install" and is the only one that enables the button, 2 and 5 show "Available", 3 shows
// "Installed".
void PurchasablePacksFilter::ApplyPackState(FilterItem& tile, int32_t state)
{
    auto* action = Extra<IndexedButton>(tile, kActionSuffix);
    if (action == nullptr)
    {
        return;
    }
    if (auto* busy = Extra<Spinner>(tile, kBusySuffix))
    {
        busy->setVisible(false);
    }
    const auto show = [action](const char* label, bool enabled)
    {
        action->SetText(label);
        action->setEnabled(enabled);
        action->setVisible(true);
    };
    switch (state)
    {
    case 0:
        show(kInstallLabel, true);
        break;
    case 2:
    case 5:
        show(kAvailableLabel, false);
        break;
    case 3:
        show(kInstalledLabel, false);
        break;
    default:
        // States not listed above keep the button as it was, up to 6; higher ones hide it. State 1
        // changes nothing here, state 7 makes the button disappear.
        if (state > 6)
        {
            action->setVisible(false);
        }
        break;
    }
    tile.repaint();
}

// Shows either the download button or the downloaded marker. It asks the store afresh at each
// call, so calling it again at any time brings the tile up to date. Without a store both are
// hidden; with a model of another kind the tile stays as it is.
void PurchasablePacksFilter::ApplyDownloadState(FilterItem& tile)
{
    auto* list = dynamic_cast<PurchasablePacksController*>(GetFilterModel());
    if (list == nullptr)
    {
        return;
    }
    auto* download = Extra<IndexedButton>(tile, kDownloadSuffix);
    SmartComponent* marker = Extra<SmartComponent>(tile, kDownloadedSuffix);
    const auto set = [](SmartComponent* component, bool visible)
    {
        if (component != nullptr)
        {
            component->setVisible(visible);
        }
    };
    SoundStoreController* store = list->GetStoreController();
    if (store == nullptr)
    {
        set(download, false);
        set(marker, false);
        return;
    }
    const int32_t productId = store->GetProductId(tile.GetText());
    // A running download is tested first, so a pack that is both installed and downloading shows
    // the pressed, disabled button and not the marker.
    if (store->IsDownloading(productId))
    {
        if (download != nullptr)
        {
            download->SetToggleState(true);
            download->setEnabled(false);
        }
        set(download, true);
        set(marker, false);
    }
    else if (store->IsPackInstalled(productId))
    {
        set(download, false);
        set(marker, true);
    }
    else
    {
        if (download != nullptr)
        {
            download->SetToggleState(false);
            download->setEnabled(true);
        }
        set(download, true);
        set(marker, false);
    }
}

FilterItem* PurchasablePacksFilter::FindTile(const std::string& packName) const
{
    // Both limits are needed. With 12 visible items and 8 created tiles only 0 to 7 exist; with 3
    // visible and 8 created, tiles 3 to 7 are out of use and a name left in them must not match.
    for (int i = 0; i < GetVisibleItemCount() && i < GetCreatedItemCount(); ++i)
    {
        FilterItem* tile = GetItem(i);
        if (tile->GetText() == packName)
        {
            return tile;
        }
    }
    return nullptr;
}

// Changes only the tile on screen and stores nothing: a pack without a tile is skipped, and the
// next OnItemRefreshed takes the state from the store again.
void PurchasablePacksFilter::ShowPackState(const std::string& packName, int32_t state)
{
    if (mActionTemplate == nullptr)
    {
        return;
    }
    if (FilterItem* tile = FindTile(packName))
    {
        ApplyPackState(*tile, state);
    }
}

void PurchasablePacksFilter::RefreshDownloadState(const std::string& packName)
{
    if (FilterItem* tile = FindTile(packName))
    {
        ApplyDownloadState(*tile);
    }
}

void PurchasablePacksFilter::ShowDownloadProgress(const std::string& packName, float fraction)
{
    if (mStatusBarTemplate == nullptr)
    {
        return;
    }
    FilterItem* tile = FindTile(packName);
    if (tile == nullptr)
    {
        return;
    }
    if (auto* ring = Extra<CircularStatusBar>(*tile, kProgressSuffix))
    {
        // A fraction of exactly 0 hides the ring, any other value shows it: 0.25 gives a visible
        // ring at 0.25. A ring at 1 stays visible until a call with 0 follows.
        ring->setVisible(fraction != 0.0f);
        ring->SetValue(true, static_cast<double>(fraction));
    }
    tile->repaint();
}

void PurchasablePacksFilter::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The base handles the click first, whatever was clicked. A click on the tile itself or on the
    // downloaded marker is no IndexedButton and ends at the test below.
    SmartFilledComponent::onSmartComponentClicked(component, event);
    auto* button = dynamic_cast<IndexedButton*>(component);
    auto* list = dynamic_cast<PurchasablePacksController*>(GetFilterModel());
    SoundStoreController* store = list != nullptr ? list->GetStoreController() : nullptr;
    if (button == nullptr || store == nullptr)
    {
        return;
    }
    FilterItem* tile = GetItem(static_cast<int>(button->mIndex));
    if (tile == nullptr)
    {
        return;
    }
    // The name is read from the tile at the time of the click, as the button knows only its index
    // and the tile may show another pack by now.
    const std::string name = tile->GetText();
    const int32_t productId = store->GetProductId(name);
    switch (button->mKind)
    {
    case IndexedButton::kDownload:
        // No test for an installed pack is made here, since ApplyDownloadState hides this button
        // for one and disables it during a download.
        store->InstallPack(productId, name);
        break;
    case IndexedButton::kAction:
        // An installed pack has nothing left to do.
        if (!store->IsPackInstalled(productId))
        {
            store->InstallPack(productId, name);
        }
        break;
    default:
        break;
    }
}

void PurchasablePacksFilter::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    OnItemEntered(component);
}

void PurchasablePacksFilter::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    OnItemExited(component);
}

void PurchasablePacksFilter::OnItemEntered(SmartComponent* component)
{
    auto* play =
        component != nullptr ? dynamic_cast<ADrawable*>(component->FindDrawable("Sound Bank Play")) : nullptr;
    if (play != nullptr)
    {
        play->SetTextColour(juce::Colours::white);
        play->SetBorderColour(juce::Colours::white);
        // A play drawable was found, so component cannot be null here.
        component->repaint();
    }
}

void PurchasablePacksFilter::OnItemExited(SmartComponent* component)
{
    auto* play =
        component != nullptr ? dynamic_cast<ADrawable*>(component->FindDrawable("Sound Bank Play")) : nullptr;
    if (play != nullptr)
    {
        // Takes back what OnItemEntered did: the play drawable stays in the tile and is only made
        // invisible.
        play->SetTextColour(kTransparentWhite);
        play->SetBorderColour(kTransparentWhite);
        component->repaint();
    }
}

void PurchasablePacksFilter::FilterBanks(const std::string& text)
{
    SmartFilledController* list = GetFilterModel();
    if (list == nullptr)
    {
        return;
    }
    // The text keeps the pattern meaning of "%" and "_"; it is bound.
    SqlText query("SELECT name FROM `Purchasable_Packs` WHERE name LIKE ");
    // Finds the text anywhere in the name: "Bass" becomes "%Bass%" and matches "Deep Bass 2". An
    // empty text becomes "%%", which matches every name and so brings back the whole list, highest
    // product id first.
    query.Text("%" + text + "%");
    query << " ORDER BY product_id DESC";
    list->UpdateNames(query);
}

} // namespace Vantrel::JuceVantrelLib
