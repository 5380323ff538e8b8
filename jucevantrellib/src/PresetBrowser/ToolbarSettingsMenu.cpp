/*
 * Builds the toolbar's settings menu, shows it and carries out the chosen item. The menu is
 * assembled from the host's flags, the preset manager's state and lists of banks, window sizes and
 * tutorials read just before it opens. Fixed items have constant numbers, while generated ones are
 * numbered in consecutive blocks whose bounds are computed once and used both for building and for
 * decoding the choice. The lists must therefore stay unchanged between the two steps, which is why
 * they are local copies. Actions then go out as host signals, toolbar commands, bank tools or the
 * URL opener.
 */
#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BankTools.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/actions/TutorialFiles.h"

#include "basictools/Resources.h"
#include "basictools/logger/LogHandler.h"

#include <boost/filesystem.hpp>

#include <exception>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace fs = boost::filesystem;
using WidgetModels::SMenuTree;
using WidgetModels::SMenuTreeItem;

namespace
{

// The fixed item numbers; the generated items follow from kFirstGeneratedItem.
enum ESettingsItem : int32_t
{
    // Each fixed number must be unique and below kFirstGeneratedItem, or it would collide with a
    // generated bank, size or tutorial. 0 is not used by any item that can be chosen; submenus
    // carry it.
    kSaveItem = 1,
    kSaveAsItem = 2,
    kNewPresetItem = 3,
    kImportItem = 4,
    kExportPresetItem = 5,
    kExportPlaylistsItem = 6,
    kAudioMidiItem = 7,
    kAboutItem = 8,
    kExportYamlItem = 13,
    kValidateItem = 14,
    kInAppItem = 15,
    kZoomInItem = 17,
    kZoomOutItem = 18,
    // The first number of the generated blocks. Raise it when a new fixed item needs a number of
    // 19 or more; the block bounds in OpenSettingsMenu are derived from it and move along.
    kFirstGeneratedItem = 19
};

// The predefined images beside the items.
const std::string kIconSave = "bitmap/predefined/Save.svg";
const std::string kIconSaveAs = "bitmap/predefined/Save.svg";
const std::string kIconExport = "bitmap/predefined/Export.svg";
const std::string kIconImport = "bitmap/predefined/Import.svg";
const std::string kIconInfo = "bitmap/predefined/Infos.svg";
const std::string kIconZoom = "bitmap/predefined/Zoom.svg";
const std::string kIconSettings = "bitmap/predefined/Settings.svg";
const std::string kIconTutorials = "bitmap/predefined/Tutos.svg";
const std::string kIconHelp = "bitmap/predefined/Help.svg";

// Wraps MakeMenuTreeItem to add the icon, which is set on the item afterwards. An empty icon
// string means no image is named.
SMenuTreeItem Item(int32_t id, const std::string& text, bool enabled = true, const std::string& icon = {},
                   bool ticked = false)
{
    SMenuTreeItem item =
        WidgetModels::MakeMenuTreeItem(SMenuTreeItem::EKind::kItem, id, text, enabled, ticked);
    item.mIcon = icon;
    return item;
}

// Shown disabled when it has no items, as the toolkit shows an empty one.
SMenuTreeItem SubMenu(const std::string& text, SMenuTree children, const std::string& icon)
{
    // children.empty() has to be read here, before the list is moved into the item below.
    SMenuTreeItem item =
        WidgetModels::MakeMenuTreeItem(SMenuTreeItem::EKind::kSubMenu, 0, text, !children.empty());
    item.mIcon = icon;
    item.mChildren = std::move(children);
    return item;
}

// Never at the top of a menu nor right after another separator.
void AddSeparator(SMenuTree& menu)
{
    // Checking the last item lets callers ask for a separator after each optional group without
    // knowing whether the group before it was added.
    if (!menu.empty() && menu.back().mKind != SMenuTreeItem::EKind::kSeparator)
    {
        menu.push_back(WidgetModels::MakeMenuTreeItem(SMenuTreeItem::EKind::kSeparator));
    }
}

// The bank tools' verdicts in the toolbar's message popup.
class PopupBankMessages : public IBankToolMessages
{
public:
    // The popup is not owned and may be null.
    explicit PopupBankMessages(IToolbarMessagePopup* popup) : mPopup(popup) {}

    void ShowMessage(const std::string& title, const std::string& message) override
    {
        // Without a popup the verdict still goes to the log, so the outcome of a bank tool isn't
        // lost.
        if (mPopup == nullptr)
        {
            DeclarativeUI::UILog("gui", 1, "[Toolbar] ", title, ": ", message);
            return;
        }
        mPopup->Reset();
        mPopup->SetTitle(title);
        mPopup->SetMessage(message);
        mPopup->SetButton(0, "Ok", {}, true, true);
        mPopup->Open();
    }

private:
    IToolbarMessagePopup* mPopup;
};

// Only web addresses are handed to the browser; the empty default of the help
// site is no error.
void OpenHelpPage(DeclarativeUI::IUrlOpener& urls, const std::string& url)
{
    // The menu already disables help items whose address fails this same test; the check here
    // keeps the rule in the one place that opens pages.
    if (!DeclarativeUI::IsOpenableUrl(url))
    {
        DeclarativeUI::UILog("gui", 1, "[Toolbar] help page not opened, no web address: \"", url, "\"");
        return;
    }
    urls.OpenUrl(url);
}

// The tutorials' names (file stems), in the order the tutorial action
// numbers them.
std::vector<std::string> ListToolbarTutorials()
{
    const std::string resources = Vantrel::Resources::GetInstance()->GetResourcesFolder();
    if (resources.empty())
    {
        LogError("description", "Resources Folder not yet defined");
    }
    std::vector<std::string> stems;
    // The order must not change here: a tutorial's position in this list is the number sent with
    // its signal. Only the last extension is dropped, so "Intro.en.pdf" shows as "Intro.en".
    for (const std::string& name : TutorialFiles::ListTutorialFolder(resources))
    {
        stems.push_back(fs::path(name).stem().string());
    }
    return stems;
}

} // namespace

// Reduces the browser's bank selection to one name: with "Pads" and "Bass" selected the result is
// "Bass". Empty when nothing is selected or there is no browser.
std::string PresetToolbarCommands::GetSelectedPackName()
{
    PresetBrowserController* controller = Browser();
    if (controller == nullptr)
    {
        return {};
    }
    // Held sorted, byte-wise.
    const std::set<std::string>& selected = controller->GetPacksController().GetSelected();
    return selected.empty() ? std::string() : *selected.begin();
}

// Runs in three steps: collect the lists and compute the number blocks, build and show the menu,
// then decode the choice. The menu call may outlive this object, so members are used after it only
// once the alive check has passed.
void PresetToolbarCommands::OpenSettingsMenu()
{
    PresetBrowserController* controller = Browser();
    const bool soundDesign = mManager.IsSoundDesignMode();
    const bool saveCommands = mHost.GetFlag("enable-save", true);

    std::vector<std::string> packs;
    // Without a browser the bank list stays empty: "Export Bank" then shows disabled and the sizes
    // start directly at kFirstGeneratedItem.
    if (controller != nullptr)
    {
        packs = controller->GetPackNamesByMode(controller->GetPackFactoryChoice(), 2,
                                               mManager.GetPackListInstrumentId());
    }
    const std::vector<SToolbarResolution> resolutions = mHost.GetResolutions();
    const std::string currentResolution = mHost.GetCurrentResolution();
    const std::vector<std::string> tutorials = ListToolbarTutorials();

    const auto packCount = static_cast<int32_t>(packs.size());
    const auto resolutionCount = static_cast<int32_t>(resolutions.size());
    const auto tutorialCount = static_cast<int32_t>(tutorials.size());
    // Each block starts where the one before ends. With 3 banks, 2 sizes and 4 tutorials the banks
    // get 19 to 21, the sizes 22 and 23, the tutorials 24 to 27, the manual 28 and the FAQ 29. The
    // banks' numbers stay reserved even when the save commands, and with them the bank items, are
    // hidden.
    const int32_t firstResolution = kFirstGeneratedItem + packCount;
    const int32_t firstTutorial = firstResolution + resolutionCount;
    const int32_t userManualItem = firstTutorial + tutorialCount;
    const int32_t faqItem = userManualItem + 1;

    SMenuTree menu;
    if (saveCommands)
    {
        // A playlist's copy is the player's own, whatever its factory flag.
        const PresetDataId& current = mManager.mPresetState.mPreset.mId;
        // Save is greyed out only for a factory preset that is not a playlist copy, outside sound
        // design mode. "Save Preset As..." stays enabled in that case.
        const bool savable = soundDesign || !current.mFactory || current.mPlaylistPreset != 0;
        menu.push_back(Item(kSaveItem, soundDesign ? "Save (SD)" : "Save Preset", savable, kIconSave));
        menu.push_back(Item(kSaveAsItem, "Save Preset As...", true, kIconSaveAs));
        menu.push_back(Item(kImportItem, "Import...", true, kIconImport));
        SMenuTree banks;
        for (int32_t i = 0; i < packCount; ++i)
        {
            banks.push_back(Item(kFirstGeneratedItem + i, packs[static_cast<std::size_t>(i)]));
        }
        SMenuTree exports;
        exports.push_back(Item(kExportPresetItem, "Export Preset...", true, kIconExport));
        exports.push_back(Item(kExportPlaylistsItem, "Export Playlists", true, kIconExport));
        exports.push_back(SubMenu("Export Bank", std::move(banks), kIconExport));
        SMenuTreeItem exportMenu = SubMenu("Export", std::move(exports), kIconExport);
        menu.push_back(std::move(exportMenu));
        AddSeparator(menu);
    }
    // An instrument without a default preset has nothing to start a new one from, so the item is
    // left out rather than disabled.
    if (!mManager.GetDefaultPresetPath(GetThisInstrumentId()).empty())
    {
        menu.push_back(Item(kNewPresetItem, "New Preset...", true, kIconImport));
        AddSeparator(menu);
    }
    SMenuTree sizes;
    sizes.push_back(Item(kZoomOutItem, "Zoom Out (Ctrl+Num-)"));
    sizes.push_back(Item(kZoomInItem, "Zoom In (Ctrl+Num+)"));
    for (int32_t i = 0; i < resolutionCount; ++i)
    {
        const std::string& name = resolutions[static_cast<std::size_t>(i)].mName;
        // The current size is recognised by its name, the same string SetResolution gets when an
        // entry is chosen.
        sizes.push_back(Item(firstResolution + i, name, true, {}, name == currentResolution));
    }
    menu.push_back(SubMenu("Resize Window", std::move(sizes), kIconZoom));
    if (mHost.IsAudioSettingsEnabled())
    {
        menu.push_back(Item(kAudioMidiItem, "Audio Midi Settings", true, kIconSettings));
    }
    // Left out entirely when there are no tutorials, unlike "Export Bank", which stays visible but
    // disabled when empty.
    if (tutorialCount > 0)
    {
        SMenuTree items;
        for (int32_t i = 0; i < tutorialCount; ++i)
        {
            items.push_back(Item(firstTutorial + i, tutorials[static_cast<std::size_t>(i)]));
        }
        menu.push_back(SubMenu("Tutorials", std::move(items), kIconTutorials));
    }
    // Without a help site (the build's default) the pages open nothing.
    const std::string manualUrl = GetInstrumentResourcesUrl(GetThisInstrumentId());
    // Both addresses are read once before the menu shows, so the page opened later is the one
    // whose address decided whether the item was enabled.
    const std::string faqUrl = GetInstrumentFaqUrl(GetThisInstrumentId());
    menu.push_back(SubMenu("Help",
                           {Item(userManualItem, "User Manual", DeclarativeUI::IsOpenableUrl(manualUrl)),
                            Item(faqItem, "FAQ", DeclarativeUI::IsOpenableUrl(faqUrl))},
                           kIconHelp));
    menu.push_back(Item(kAboutItem, "About", true, kIconInfo));
    // Divides "About" from the sound design items; outside that mode it ends up last and is
    // removed again below.
    AddSeparator(menu);
    std::string selectedPack;
    if (soundDesign)
    {
        // Remembered from before the menu opens, so the bank tools work on the bank named in the
        // caption even if the selection changes meanwhile. An empty name is shown as "Result List"
        // and is passed on empty.
        selectedPack = controller != nullptr ? GetSelectedPackName() : std::string();
        const std::string shown = selectedPack.empty() ? "Result List" : selectedPack;
        AddSeparator(menu);
        menu.push_back(Item(kExportYamlItem, "Export To Yaml " + shown));
        menu.push_back(Item(kValidateItem, "Validate " + shown));
        menu.push_back(Item(kInAppItem, "Export " + shown + " to InApp format"));
    }

    // A closing line under the last item only frames nothing.
    if (menu.back().mKind == SMenuTreeItem::EKind::kSeparator)
    {
        // Reading the last item is valid because "Resize Window", "Help" and "About" are added
        // under all conditions, so the menu is never empty.
        menu.pop_back();
    }

    // The button stays on while the menu shows and is switched off right after it, before the
    // action runs, so an action that fails can't leave it on.
    mHost.SetButtonToggle(EToolbarButton::kSettings, true);
    SMenuAnchor anchor = mHost.GetMenuAnchor(EToolbarButton::kSettings);
    // Must be taken before Show, which can return after this object is gone.
    const CAliveCheck alive = TakeAliveCheck();
    const int32_t chosen = mMenus.Show(menu, anchor);
    if (!alive.Alive())
    {
        // Leaves the button as it is: mHost is reached through this object, which no longer
        // exists.
        return;
    }
    mHost.SetButtonToggle(EToolbarButton::kSettings, false);

    // Nothing a menu action raises may reach the toolkit's event loop.
    try
    {
        PopupBankMessages messages(Popup());
        // Fixed items are handled here and return at once; other numbers go on to the range tests.
        // A number in neither group, such as 0, matches nothing and has no effect.
        switch (chosen)
        {
        case kSaveItem:
            mHost.EmitSignal("Save", 1);
            return;
        case kSaveAsItem:
            Save(true, 0);
            return;
        case kNewPresetItem:
            mHost.SetNewPresetLoaded(true);
            if (controller != nullptr)
            {
                // Loads into the toolbar's own slot, using the path that decided whether the item
                // was offered.
                controller->LoadPresetFile(static_cast<int32_t>(mHost.GetToolbarSlot()),
                                           mManager.GetDefaultPresetPath(GetThisInstrumentId()), true);
            }
            return;
        case kImportItem:
        {
            const std::string extension = mHost.GetAttribute("extension", "");
            // Turns the host's attribute into a file pattern: "abc" gives "*.abc", and an empty
            // one gives "*", which admits every file.
            Import(extension.empty() ? "*" : "*." + extension);
            return;
        }
        case kExportPresetItem:
            onExportPreset();
            return;
        case kExportPlaylistsItem:
            onExportPlaylists();
            return;
        case kAudioMidiItem:
            mHost.EmitSignal("OpenAudioSettings");
            return;
        case kAboutItem:
            mHost.EmitSignal("OpenAbout");
            return;
        case kExportYamlItem:
            // The controller may be null although the bank tools are listed, since sound design
            // mode alone decides whether they show; the tools take it by reference.
            if (controller != nullptr)
            {
                ExportBankInfoToYaml(*controller, selectedPack, messages);
            }
            return;
        case kValidateItem:
            if (controller != nullptr)
            {
                ValidateBank(*controller, mManager, selectedPack, messages);
            }
            return;
        case kInAppItem:
            if (controller != nullptr)
            {
                ExportBankToInAppFormat(*controller, mManager, selectedPack, messages);
            }
            return;
        case kZoomInItem:
            mHost.EmitSignal("ZoomIn");
            return;
        case kZoomOutItem:
            mHost.EmitSignal("ZoomOut");
            return;
        default:
            break;
        }
        // Each test subtracts the start of its block to get the list index. With the 3 banks and 2
        // sizes of the example above, 20 gives packs[1] and 23 gives resolutions[1]. The upper
        // bounds are exclusive, so an empty block matches no number.
        if (chosen >= kFirstGeneratedItem && chosen < firstResolution)
        {
            onExportPack(packs[static_cast<std::size_t>(chosen - kFirstGeneratedItem)]);
        }
        else if (chosen >= firstResolution && chosen < firstTutorial)
        {
            mHost.SetResolution(resolutions[static_cast<std::size_t>(chosen - firstResolution)].mName);
        }
        else if (chosen >= firstTutorial && chosen < userManualItem)
        {
            // Sends the position counted from 0, not the menu number: with tutorials starting at
            // 24, choosing 26 sends 2.
            mHost.EmitSignal("CustomItemClicked", chosen - firstTutorial);
        }
        else if (chosen == userManualItem)
        {
            OpenHelpPage(mUrls, manualUrl);
        }
        else if (chosen == faqItem)
        {
            OpenHelpPage(mUrls, faqUrl);
        }
    }
    catch (const std::exception& e)
    {
        // The item's number is logged with the error because the generated numbers depend on the
        // lists of the moment.
        DeclarativeUI::UILog("gui", 4, "[Toolbar] settings menu item ", chosen, " failed: ", e.what());
    }
}

} // namespace Vantrel::JuceVantrelLib
