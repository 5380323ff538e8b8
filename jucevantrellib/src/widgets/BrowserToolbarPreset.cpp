/*
 * Stands between the preset manager, the browser controller and the toolbar's buttons: clicks and
 * slots become preset commands, and manager notifications become button texts and signals. Saving,
 * importing, exporting and stepping are done by mCommands, which calls back here for buttons,
 * popups, attributes and signals. The constructor registers the toolbar,
 * UpdateAfterChildrenLoading finds the buttons and InitAfterAllGUILoaded the popups, in that
 * order. A toolbar stands either for the whole preset or, through mSlot, for one part; the main
 * one alone registers with the controller and reports on all parts.
 */
#include "widgets/BrowserToolbarPreset.h"

#include "PresetBrowser/PresetToolbarRules.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetLoader.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/ButtonControlled.h"
#include "widgets/ToolbarPresenters.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "BrowserToolbarPreset.cpp";

// The predefined image of each menu icon and the error of a missing one.
struct SIconSource
{
    int32_t mImage;
    const char* mError;
};
// The order matters: entry i is loaded into mIconPaths[i] and mIcons[i], so a new icon has to
// stand at the index its users expect.
constexpr std::array<SIconSource, BrowserToolbarPreset::kIconCount> kIconSources{{
    {6, "save_icon_path is undefined"},
    {7, "save_as_icon_path is undefined"},
    {3, "export_icon_path is undefined"},
    {4, "import_icon_path is undefined"},
    {16, "project_icon_path is undefined"},
    {17, "newpreset_icon_path is undefined"},
    {5, "info_icon_path is undefined"},
    {9, "zoom_icon_path is undefined"},
    {8, "settings_icon_path is undefined"},
    {15, "tutos_icon_path is undefined"},
    {19, "help_icon_path is undefined"},
}};

template <class T> T* DirectChild(SmartComponent& owner, const std::string& name)
{
    // Gives null both for a missing child and for one of another type.
    return dynamic_cast<T*>(owner.GetChildByName(name));
}

bool IsMulti(const PresetDataId& id)
{
    return id.mMode == 1;
}

// The loader the browser loads through, with its pending slot and layout flag.
const PresetLoader* BrowserLoaderOf(IPresetManager& manager)
{
    const auto* loader = dynamic_cast<const PresetLoader*>(&manager.GetBrowserPresetLoader());
    // If the browser's loader is of another type, the manager's own loader stands in, so the
    // result is not null.
    return loader != nullptr ? loader : &manager.GetPresetLoader();
}

bool IsPendingMainMulti(IPresetManager& manager)
{
    const PresetLoader* loader = BrowserLoaderOf(manager);
    // Slot 0 is the whole preset. A multi preset pending for slot 0 counts; the same preset
    // pending for slot 2 does not.
    return IsMulti(loader->GetPendingPreset().mId) && loader->GetPendingSlot() == 0;
}
} // namespace

// What the commands show menus and choosers with: the process-wide runner,
// picker and opener at the moment of each call, so that tests can script them.
class BrowserToolbarPreset::Presenters : public JuceMenuPresenter, public IFilePicker, public IUrlOpener
{
public:
    std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                            const std::string& patterns) override
    {
        return IFilePicker::Get().BrowseToOpen(title, start, patterns);
    }
    std::optional<std::string> BrowseToSave(const std::string& title, const std::string& start,
                                            const std::string& patterns, bool warnOverwrite) override
    {
        return IFilePicker::Get().BrowseToSave(title, start, patterns, warnOverwrite);
    }
    std::optional<std::string> BrowseForDirectory(const std::string& title, const std::string& start) override
    {
        return IFilePicker::Get().BrowseForDirectory(title, start);
    }
    void OpenUrl(const std::string& url) override { IUrlOpener::Get().OpenUrl(url); }
};

BrowserToolbarPreset* BrowserToolbarPreset::Create(const XmlNode* node, const std::string& name,
                                                   IPresetManager& manager, SShared& shared,
                                                   UIBuilder* builder)
{
    // Kept in a unique_ptr until the attributes are applied, since a malformed attribute may
    // throw; after that the caller owns the toolbar.
    auto toolbar =
        std::make_unique<BrowserToolbarPreset>(name, manager, ReadExtension(node, shared), SlotOf(shared));
    ApplyAttributes(*toolbar, node, name, shared, builder);
    return toolbar.release();
}

std::string BrowserToolbarPreset::ReadExtension(const XmlNode* node, SShared& shared)
{
    // Without the attribute the extension is empty and the constructor's wildcard becomes "*"; an
    // extension "abc" would give "*.abc".
    const XmlAttribute* attribute = node->first_attribute("extension");
    return attribute != nullptr ? xml_tools::ResolveConstants(attribute->value(), shared.mStringConstants)
                                : std::string();
}

uint32_t BrowserToolbarPreset::SlotOf(const SShared& shared)
{
    // Clamped before the cast: an index of -1 becomes 0, where the plain cast would give
    // 4294967295.
    return static_cast<uint32_t>(std::max(0, shared.mSlotIndex));
}

void BrowserToolbarPreset::ApplyAttributes(BrowserToolbarPreset& toolbar, const XmlNode* node,
                                           const std::string& name, SShared& shared, UIBuilder* builder)
{
    if (const XmlAttribute* attribute = node->first_attribute("inline-delete"))
    {
        toolbar.mInlineDelete = xml_tools::ParseBoolAttribute(attribute->value(), name, "inline-delete");
    }
    if (const XmlAttribute* attribute = node->first_attribute("show-playlist-io"))
    {
        toolbar.mShowPlaylistIo =
            GetAttributeBoolValueResolved(attribute, name, shared.mNumericConstants, shared.mStringConstants);
    }
    // The two attributes above are read from the node alone and keep the member's value when
    // absent. The two below may also come from the predefined style and are true when neither has
    // them.
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    toolbar.mEnableSave = GetBoolAttribute("enable-save", node, style, true, shared.mNumericConstants);
    toolbar.mSelectAfterImport =
        GetBoolAttribute("select-after-import", node, style, true, shared.mNumericConstants);
    // May be null; the resolution methods test for it.
    toolbar.mBuilder = builder;
}

BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager& manager,
                                           const std::string& extension, uint32_t slot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager), mSlot(slot),
      mExtension(extension), mPresetWildcard(extension.empty() ? "*" : "*." + extension),
      mPresenters(std::make_unique<Presenters>())
{
    // For a part's toolbar mRegisteredController stays unset, and the destructor then leaves the
    // controller alone.
    if (IsMainToolbar())
    {
        // Throws "The preset Browser Controller hasn't been created yet".
        mRegisteredController =
            dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController());
    }
    // The one presenters object is handed over in three roles, as menu presenter, file picker and
    // URL opener, so it has to exist before the commands.
    mCommands =
        std::make_unique<PresetToolbarCommands>(mManager, *this, *mPresenters, *mPresenters, *mPresenters);
    mManager.AddListener(this);
    if (mRegisteredController != nullptr)
    {
        // The controller and its playlists both keep a pointer to this toolbar; the destructor
        // withdraws both.
        mRegisteredController->SetPresetToolbar(this);
        mRegisteredController->GetPlaylists().SetPresetSaver(this);
    }
    RegisterSignalsAndSlots();
}

BrowserToolbarPreset::~BrowserToolbarPreset()
{
    // Stopped first, because timerCallback goes through mCommands.
    stopTimer();
    // The buttons are children: they outlive this destructor's body.
    for (Button* button : {mTypeButton, mPresetButton, mSettingsButton, mNextButton, mPreviousButton})
    {
        // Null in a part's toolbar, and after a loading that failed before the lookup.
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    mManager.RemoveListener(this);
    // The controller lives on with the manager: it must not call back into a
    // toolbar that is gone.
    if (mRegisteredController != nullptr && mManager.HasPresetBrowserController() &&
        &mManager.GetPresetBrowserController() == mRegisteredController)
    {
        // Withdrawn only while it is still this toolbar: a newer one may have registered since,
        // and clearing the pointer would cut that one off. The playlists' saver is handled the
        // same way.
        if (mRegisteredController->GetPresetToolbar() == this)
        {
            mRegisteredController->SetPresetToolbar(nullptr);
        }
        PlaylistController* playlists = &mRegisteredController->GetPlaylists();
        if (playlists->GetPresetSaver() == this)
        {
            playlists->SetPresetSaver(nullptr);
        }
    }
}

template <typename Sig>
void BrowserToolbarPreset::AddSignal(const std::string& name, FunctionType type,
                                     boost::signals2::signal<Sig>& signal)
{
    // The registration holds the signal's address, so the signal has to be a member that lives as
    // long as the toolbar.
    RegisterSignal<Sig>(name, type, &signal);
}

// The names are the interface: connections and EmitSignal find signals and slots by text, so a
// renamed entry breaks its users at run time and not at compile time.
void BrowserToolbarPreset::RegisterSignalsAndSlots()
{
    const auto voidSignal = [this](const char* name, VoidSignal& signal)
    {
        AddSignal(name, e_void_void, signal);
        // Also filed by name for EmitSignal. The signals passed straight to AddSignal carry a
        // string or two values and cannot be emitted by name.
        mVoidSignals[name] = &signal;
    };
    const auto intSignal = [this](const char* name, IntSignal& signal)
    {
        AddSignal(name, e_void_int, signal);
        mIntSignals[name] = &signal;
    };
    voidSignal("LoadAnyPreset", mLoadAnyPreset);
    intSignal("LoadPresetFromPlaylist", mLoadPresetFromPlaylist);
    voidSignal("LoadPreset", mLoadPreset);
    voidSignal("LoadPresetMulti", mLoadPresetMulti);
    voidSignal("StartLoadingSingleSonvistaOnAnotherInstrument", mStartLoadingOnOtherInstrument);
    AddSignal("ChangeCurrentPresetName", e_void_string, mChangeCurrentPresetName);
    AddSignal("ChangeCurrentPresetMultiName", e_void_string, mChangeCurrentPresetMultiName);
    AddSignal("ChangeCurrentInstrumentName", e_void_string, mChangeCurrentInstrumentName);
    voidSignal("StartLoadPresetMulti", mStartLoadPresetMulti);
    voidSignal("StopLoadPresetMulti", mStopLoadPresetMulti);
    voidSignal("StartLoadPreset", mStartLoadPreset);
    voidSignal("StopLoadPreset", mStopLoadPreset);
    AddSignal("SlotX_PresetNameChanged", e_void_string_int, mSlotPresetNameChanged);
    AddSignal("SlotX_InstrumentNameChanged", e_void_string_int, mSlotInstrumentNameChanged);
    AddSignal("SlotX_VariationChanged", e_void_int_int, mSlotVariationChanged);
    AddSignal("SlotX_VariationNameChanged", e_void_string_int, mSlotVariationNameChanged);
    intSignal("Part2_Active", mPart2Active);
    voidSignal("OpenAudioSettings", mOpenAudioSettings);
    voidSignal("OpenAbout", mOpenAbout);
    voidSignal("ImportSuccessful", mImportSuccessful);
    intSignal("Save", mSave);
    voidSignal("SaveDone", mSaveDone);
    intSignal("CustomItemClicked", mCustomItemClicked);
    voidSignal("CloseInstrumentView", mCloseInstrumentView);
    voidSignal("ZoomIn", mZoomIn);
    voidSignal("ZoomOut", mZoomOut);

    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using DoubleSlot = std::function<void(double)>;
    using StringSlot = std::function<void(const std::string&)>;
    using StringIntSlot = std::function<void(const std::string&, int)>;
    RegisterSlot("SetAudioSettingsEnabled", e_void_int,
                 IntSlot([this](int value) { mAudioSettingsEnabled = value > 0; }));
    RegisterSlot("GetNext", e_void_double, DoubleSlot([this](double value) { OnNextFromSignal(value); }));
    RegisterSlot("GetPrevious", e_void_double,
                 DoubleSlot([this](double value) { OnPreviousFromSignal(value); }));
    RegisterSlot("ResultListChanged", e_void_void, VoidSlot([this] { UpdateTypeCaption(); }));
    RegisterSlot("NewPresetToLoad", e_void_string_int,
                 StringIntSlot([this](const std::string& path, int slot) { RequestLoad(path, slot); }));
    RegisterSlot("ExportPack", e_void_string,
                 StringSlot([this](const std::string& pack) { onExportPack(pack); }));
    RegisterSlot("ConvertSingleToMulti", e_void_void,
                 VoidSlot([this] { mManager.ConvertCurrentEditedPresetFromSingleToMulti(true); }));
    RegisterSlot("ConvertSingleToMultiWithoutDuplicatingChild", e_void_void,
                 VoidSlot([this] { mManager.ConvertCurrentEditedPresetFromSingleToMulti(false); }));
    RegisterSlot("ConvertMultiToSingle", e_void_void,
                 VoidSlot([this] { mManager.ConvertCurrentEditedPresetFromMultiToSingle(); }));
    RegisterSlot("ResetSlot", e_void_int, IntSlot([this](int slot) { ResetSlot(slot); }));
    RegisterSlot("SetHotswappedSlot", e_void_int, IntSlot([this](int slot) { SetHotswapSlot(slot); }));
    RegisterSlot("ResetHotswap", e_void_void, VoidSlot([this] { SetHotswapSlot(0); }));
    // A part is saved as a "save as", while the slot "Save" below passes false and part 0.
    RegisterSlot("SaveSlot", e_void_int, IntSlot([this](int part) { SavePreset(true, part); }));
    RegisterSlot("UpdateToSingleOrMultiMode", e_void_void,
                 VoidSlot(
                     [this]
                     {
                         if (mManager.HasPresetBrowserController())
                         {
                             PresetLoader::UpdateToSingleOrMultiMode(mManager.GetPresetBrowserController(),
                                                                     true);
                         }
                     }));
    RegisterSlot("Save", e_void_void, VoidSlot([this] { SavePreset(false, 0); }));
    RegisterSlot("SaveAs", e_void_void, VoidSlot([this] { SaveAs(); }));
    RegisterSlot("SetSlotEdited", e_void_int, IntSlot([this](int slot) { mManager.SetEditedSlot(slot); }));
    RegisterSlot("CopySlot", e_void_int, IntSlot([this](int part) { CopySlot(part); }));
    RegisterSlot(
        "SetPresetName", e_void_string_int,
        StringIntSlot([this](const std::string& name, int part) { mManager.SetSlotPresetName(name, part); }));
    RegisterSlot("ConvertSingleToMultiUsingSlots", e_void_void,
                 VoidSlot([this] { ConvertSingleToMultiUsingSlots(); }));
}

void BrowserToolbarPreset::SetHotswapSlot(int32_t slot)
{
    if (PresetBrowserController* controller = Controller())
    {
        controller->SetHotswapSlot(slot);
    }
}

void BrowserToolbarPreset::ResetSlot(int32_t slot)
{
    // The hotswap ends for slot 0 as well, but there it stops: nothing is emptied.
    SetHotswapSlot(0);
    PresetBrowserController* controller = Controller();
    if (controller != nullptr && slot != 0)
    {
        // An empty path empties the part.
        controller->LoadPresetFile(slot, std::string(), true);
    }
}

PresetBrowserController* BrowserToolbarPreset::Controller() const
{
    // Asked first because GetPresetBrowserController throws when there is no controller. The
    // lookup is made at each call, so callers get the manager's present controller, or null if
    // there is none or it is of another type.
    if (!mManager.HasPresetBrowserController())
    {
        return nullptr;
    }
    return dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController());
}

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A part's toolbar looks up no buttons; its button pointers stay null, and the methods it
    // shares with the main toolbar test for that.
    if (!IsMainToolbar())
    {
        return;
    }
    mTypeButton = DirectChild<Button>(*this, "Toolbar_Preset_Type");
    mPresetButton = DirectChild<Button>(*this, "Toolbar_Preset_Preset");
    mSettingsButton = DirectChild<Button>(*this, "Toolbar_Settings_Button");
    mPreviousButton = DirectChild<Button>(*this, "Toolbar_Preset_Previous");
    mNextButton = DirectChild<Button>(*this, "Toolbar_Preset_Next");
    // Optional: a lookup that may miss logs nothing.
    mShowLegacyButton =
        dynamic_cast<ButtonControlled*>(GetChildByName("Toolbar_Preset_ShowLegacy", false, 1));
    if (mTypeButton == nullptr || mPresetButton == nullptr || mSettingsButton == nullptr ||
        mPreviousButton == nullptr || mNextButton == nullptr)
    {
        const std::string where =
            std::string(kUnit) + ":" + std::to_string(__LINE__) + " [ IsMandatoryButtonsDefined ] ";
        UILog("internal", 4, where, "Missing mandatory button in toolbar. ", where);
        // Ends the loading here, because the lines below and the click handling use these five
        // buttons without a null test.
        throw CException("Missing at least one mandatory button", kUnit, __LINE__);
    }
    auto* controlledNext = dynamic_cast<ButtonControlled*>(mNextButton);
    auto* controlledPrevious = dynamic_cast<ButtonControlled*>(mPreviousButton);
    // Wired only when both arrows are parameter-bound. Their value changes then arrive at the
    // slots GetNext and GetPrevious, next to the plain clicks that the listeners below report.
    if (controlledNext != nullptr && controlledPrevious != nullptr)
    {
        const std::string signal = "ParameterValueChanged";
        if (!SignalConnector(controlledNext, this).Connect(signal, "GetNext"))
        {
            throw CException("Cannot connect signal " + signal +
                                 " from ButtonControlled Next to slot GetNext" + " from BrowserToolbarPreset",
                             kUnit, __LINE__);
        }
        if (!SignalConnector(controlledPrevious, this).Connect(signal, "GetPrevious"))
        {
            throw CException("Cannot connect signal " + signal + " from ButtonControlled Previous to slot " +
                                 "GetPrevious from BrowserToolbarPreset",
                             kUnit, __LINE__);
        }
    }
    for (Button* button : {mTypeButton, mPresetButton, mSettingsButton, mNextButton, mPreviousButton})
    {
        button->AddListener(this);
    }
    // A starting caption; the slot ResultListChanged replaces it with one built from the
    // controller's state.
    mTypeButton->SetText("ALL TYPES");
    mTypeButton->repaint();

    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    for (std::size_t i = 0; i < kIconSources.size(); ++i)
    {
        // All icons are resolved while loading, so a missing image shows up now and not when a
        // menu first needs it.
        const std::string path = images.GetPredefinedImagePath(kIconSources[i].mImage);
        if (path.empty())
        {
            throw CException(kIconSources[i].mError, kUnit, __LINE__);
        }
        // The full path is stored as well as the drawable, both at the index of the table entry.
        mIconPaths[i] = images.GetFullPath(path);
        mIcons[i] = images.GetDrawable(mIconPaths[i]);
    }

    if (GetThisInstrumentId() == static_cast<int32_t>(kPresetHostInstrumentId))
    {
        mPresetButton->setEnabled(false);
        if (PresetBrowserController* controller = Controller())
        {
            // The legacy button is optional; without it the toggle counts as off.
            const bool legacy = mShowLegacyButton != nullptr && mShowLegacyButton->GetToggleState();
            // The result list is filtered again only when the button and the controller disagree.
            if (controller->GetShowLegacyPresets() != legacy)
            {
                controller->SetShowLegacyPresets(legacy);
                controller->UpdateSmartFilledControllers(false);
                controller->filterResultList(true, true);
            }
        }
    }
}

void BrowserToolbarPreset::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (IsMainToolbar())
    {
        if (PresetBrowserController* controller = Controller())
        {
            const bool soundDesign = mManager.IsSoundDesignMode();
            controller->SetSoundDesignMode(soundDesign);
            // Set before the call to OnCurrentPresetChanged below, which already tells the view
            // about the preset.
            mBrowserView = controller->GetBrowserView();
            if (auto* window = dynamic_cast<SmartComponent*>(mBrowserView))
            {
                if (SmartComponent* search = window->GetChildByName("SearchSD Item Components", true, 1))
                {
                    // The search is switched on in sound design mode; otherwise it keeps the
                    // visibility it already has.
                    if (soundDesign)
                    {
                        search->setVisible(true);
                    }
                }
            }
        }
        // Searched from the root, as the popup is not part of the toolbar. A null root ends in the
        // same exception as a missing popup.
        mSavePopup = root != nullptr
                         ? dynamic_cast<PresetSavePopup*>(root->GetChildByName(PresetSavePopup::kName, true))
                         : nullptr;
        if (mSavePopup == nullptr)
        {
            throw std::runtime_error(
                "Mandatory component preset save popup not found in BrowserToolbarPreset");
        }
        mMessagePopup = root != nullptr
                            ? dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true))
                            : nullptr;
        if (mMessagePopup == nullptr)
        {
            throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" +
                                     " not found  in BrowserToolbarPreset");
        }
        // Wraps the popup by reference for the commands; GetMessagePopup returns null until this
        // line has run.
        mPopupAdapter = std::make_unique<MessagePopupPresenter>(*mMessagePopup);
    }
    // Called once by hand, so that the button text and the receivers of the signals start with the
    // current preset instead of waiting for the next change.
    OnCurrentPresetChanged();
    PresetBrowserController* controller = Controller();
    // Needs the message popup, which is looked up for the main toolbar alone, so a part's toolbar
    // does not repeat the error.
    if (isVisible() && mMessagePopup != nullptr && controller != nullptr &&
        !controller->GetModel().GetDatabase().IsLoaded())
    {
        OpenMessage("Error", "Some critical files are corrupted. Please reinstall your plugin.");
    }
}

void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* component,
                                                   const juce::MouseEvent& /*event*/)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mSettingsButton)
    {
        // The settings button is a toggle: the click that switches it on opens the menu, the one
        // that switches it off does not.
        if (mSettingsButton->GetToggleState())
        {
            OpenSettingsMenu();
        }
    }
    else if (component == mNextButton)
    {
        // A click steps with the value 1.0; the slots pass on whatever value the signal carried.
        LoadNextPreset(1.0);
    }
    else if (component == mPreviousButton)
    {
        LoadPreviousPreset(1.0);
    }
    else if (component == mTypeButton)
    {
        OnTypeButtonClicked();
    }
    else if (component == mPresetButton)
    {
        // The button stays down for as long as the result list is open.
        mPresetButton->SetToggleState(true);
        // The editor may be closed while the menu runs.
        const juce::Component::SafePointer<juce::Component> alive(this);
        OpenResultList();
        // mPresetButton is itself a member, so it may be read only if the toolbar still exists.
        if (alive != nullptr)
        {
            mPresetButton->SetToggleState(false);
        }
    }
}

const PresetDataId& BrowserToolbarPreset::DisplayedIdentity() const
{
    const PresetData& current = mManager.mPresetState.mPreset;
    // Slots count parts from 1 and mChildren counts from 0: the toolbar of slot 2 needs at least
    // two children and shows mChildren[1]. With fewer children it falls back to the whole preset.
    // The result refers into the manager's state, so it must not be kept across a preset change.
    if (!IsMainToolbar() && current.mChildren.size() >= mSlot)
    {
        return current.mChildren[mSlot - 1];
    }
    return current.mId;
}

void BrowserToolbarPreset::ShowPresetText(const std::string& text)
{
    // An unchanged text costs no repaint; this is reached at every information change.
    if (mPresetButton != nullptr && mPresetButton->GetText() != text)
    {
        mPresetButton->SetText(text);
        mPresetButton->repaint();
    }
}

void BrowserToolbarPreset::OnCurrentPresetChanged()
{
    if (mPresetButton != nullptr)
    {
        // The marker comes from the manager and is appended to the name, so the button shows both
        // in one text.
        mPresetButton->SetText(DisplayedIdentity().mName + mManager.GetModifiedMarker());
        mPresetButton->repaint();
    }
    if (IsMainToolbar() && mBrowserView != nullptr)
    {
        mBrowserView->OnPresetLoaded();
    }
    // Chooses the stop signal by the same test with which OnLoadRequestResult chose the start
    // signal. The two tests must stay alike, or a receiver would see a start without its stop.
    if (IsPendingMainMulti(mManager))
    {
        mStopLoadPresetMulti();
    }
    else
    {
        mStopLoadPreset();
    }
    NotifyDisplayedPreset();
    // The arrows and the toolbar are enabled at each change of preset, whatever state the load
    // left them in. In a part's toolbar the arrow pointers are null.
    for (Button* button : {mNextButton, mPreviousButton})
    {
        if (button != nullptr)
        {
            button->setEnabled(true);
        }
    }
    setEnabled(true);
}

void BrowserToolbarPreset::OnPresetInfoChanged(const PresetDataId& id, int32_t slot, int32_t subIndex)
{
    // The id passed in supplies the name for the whole preset, that is slot 0 with sub-index -1.
    // For a part, the name is read from the manager's state instead.
    const std::string& name = slot == 0 && subIndex == -1 ? id.mName : DisplayedIdentity().mName;
    ShowPresetText(name + mManager.GetModifiedMarker());
    NotifyPresetNames();
}

void BrowserToolbarPreset::NotifyDisplayedPreset()
{
    const PresetDataId& shown = DisplayedIdentity();
    // The signal for the kind of preset goes out first, then the playlist value, then
    // LoadAnyPreset for receivers that do not care about the kind, and the names last.
    if (shown.mMode == 1)
    {
        mLoadPresetMulti();
    }
    else
    {
        mLoadPreset();
    }
    mLoadPresetFromPlaylist(shown.mPlaylistPreset);
    mLoadAnyPreset();
    NotifyPresetNames();
}

void BrowserToolbarPreset::NotifyPresetNames()
{
    const PresetDataId& shown = DisplayedIdentity();
    const std::string text = shown.mName + mManager.GetModifiedMarker();
    if (shown.mMode != 0)
    {
        mChangeCurrentPresetMultiName(text);
    }
    else
    {
        mChangeCurrentPresetName(text);
    }
    // What follows describes the whole preset with all its parts, so the main toolbar sends it and
    // the others do not repeat it.
    if (!IsMainToolbar())
    {
        return;
    }
    const PresetData& current = mManager.mPresetState.mPreset;
    // A multi preset has no single instrument; its instruments go out per part in the loop below.
    if (!IsMulti(current.mId))
    {
        mChangeCurrentInstrumentName(
            GetInstrumentDisplayName(static_cast<uint32_t>(current.GetSingleInstrumentId())));
    }
    // The index sent counts from 0, unlike the slots of a load: the part loaded through slot 2 is
    // reported with index 1.
    for (std::size_t i = 0; i < current.mChildren.size(); ++i)
    {
        const PresetDataId& child = current.mChildren[i];
        mSlotPresetNameChanged(child.mName, static_cast<int>(i));
        mSlotInstrumentNameChanged(GetInstrumentDisplayName(static_cast<uint32_t>(child.mInstrumentId)),
                                   static_cast<int>(i));
    }
    PresetBrowserController* controller = Controller();
    if (controller == nullptr || current.mChildren.empty())
    {
        return;
    }
    // The variations need the controller's instrument list, which is why they have a loop of their
    // own: the names above go out even without a controller.
    const std::vector<std::string> instruments = controller->GetModel().GetInstrumentIds();
    for (std::size_t i = 0; i < current.mChildren.size(); ++i)
    {
        const PresetDataId& child = current.mChildren[i];
        // Caught inside the loop, so that a failure for part 0 does not keep part 1 from being
        // reported.
        try
        {
            const auto [position, name] =
                ParseInstrumentIdList(instruments, child.mInstrumentId, child.mVariation);
            mSlotVariationChanged(position, static_cast<int>(i));
            mSlotVariationNameChanged(name, static_cast<int>(i));
        }
        catch (const std::exception& error)
        {
            // A malformed instrument list entry: the part keeps its old variation text.
            UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "no variation for part ", i, ": ", error.what());
        }
    }
}

void BrowserToolbarPreset::UpdatePart2Active()
{
    if (!IsMainToolbar())
    {
        return;
    }
    const PresetData& current = mManager.mPresetState.mPreset;
    // A single preset has no second part, so 0 is sent without a look at the children.
    if (!IsMulti(current.mId))
    {
        mPart2Active(0);
        return;
    }
    // With a number of parts other than two nothing is sent, and receivers keep the last value.
    if (current.mChildren.size() != 2)
    {
        return;
    }
    PresetBrowserController* controller = Controller();
    // An instrument id of 0 is an empty part. An empty second part still counts as active while a
    // hotswap is on or a new preset has been requested: id 0 with hotswap slot 2 sends 1.
    const bool active = current.mChildren[1].mInstrumentId != 0 ||
                        (controller != nullptr && controller->GetHotswapSlot() != 0) || mNewPresetRequested;
    mPart2Active(active ? 1 : 0);
}

void BrowserToolbarPreset::UpdateTypeCaption()
{
    PresetBrowserController* controller = Controller();
    if (mTypeButton == nullptr || controller == nullptr)
    {
        return;
    }
    mTypeButton->SetText(ToolbarTypeCaption(*controller));
    mTypeButton->repaint();
}

bool BrowserToolbarPreset::IsStoreOpen() const
{
    // The cast succeeds only for a store controller; a plain controller, or none at all, counts as
    // a closed store.
    const auto* store = dynamic_cast<const SoundStoreController*>(Controller());
    return store != nullptr && store->IsStoreOpen();
}

bool BrowserToolbarPreset::IsStepBlocked(bool next) const
{
    // Without a controller an active MIDI assignment is the one thing that blocks a step.
    PresetBrowserController* controller = Controller();
    return controller != nullptr
               ? IsToolbarStepBlocked(*controller, next, IsStoreOpen(), mManager.IsMidiAssignActive())
               : mManager.IsMidiAssignActive();
}

void BrowserToolbarPreset::OnNextFromSignal(double value)
{
    // This test covers steps that arrive through the slot; a click on the arrow goes to
    // LoadNextPreset directly. A blocked step is dropped and not made up for later.
    if (!IsStepBlocked(true))
    {
        LoadNextPreset(value);
    }
}

void BrowserToolbarPreset::OnPreviousFromSignal(double value)
{
    if (!IsStepBlocked(false))
    {
        LoadPreviousPreset(value);
    }
}

void BrowserToolbarPreset::RequestLoad(const std::string& path, int32_t slot)
{
    PresetBrowserController* controller = Controller();
    if (controller == nullptr)
    {
        return;
    }
    // A request that names a slot, or that comes to the main toolbar, goes on unchanged, even with
    // an empty path, which empties a part.
    if (slot != 0 || IsMainToolbar())
    {
        controller->LoadPresetFile(slot, path, true);
        return;
    }
    // Here slot 0 reached a part's toolbar. Passed on, the empty path would empty that part, so
    // the request is ignored.
    if (path.empty())
    {
        return;
    }
    UILog("preset", 2, VANTREL_UI_WHERE(kUnit), "the toolbar of part ", mSlot,
          " hands its load to the main browser: ", path);
    // The part's own number replaces slot 0: the toolbar of slot 2 loads into slot 2 and leaves
    // the rest of the preset alone.
    controller->LoadPresetFile(static_cast<int32_t>(mSlot), path, true);
}

void BrowserToolbarPreset::OnLoadRequestResult(int32_t result)
{
    if (result == IPresetLoader::kLoadPending)
    {
        // The load is under way, so the arrow that started it comes up again.
        for (Button* button : {mNextButton, mPreviousButton})
        {
            if (button != nullptr)
            {
                button->SetToggleState(false);
            }
        }
        // Paired with the stop signals in OnCurrentPresetChanged, which repeats this test.
        if (IsPendingMainMulti(mManager))
        {
            mStartLoadPresetMulti();
        }
        else
        {
            mStartLoadPreset();
        }
        // Sent after the start signal, and only if the load changes the slot layout while the
        // store is closed.
        if (!IsStoreOpen() && BrowserLoaderOf(mManager)->HasSlotLayoutChanged())
        {
            mStartLoadingOnOtherInstrument();
        }
        return;
    }
    // Results outside 1 to 3 bring no message, and neither does a hidden toolbar or one without a
    // popup.
    if ((result != 1 && result != 2 && result != 3) || !isVisible() || mMessagePopup == nullptr)
    {
        return;
    }
    if (result == 3)
    {
        OpenMessage("Error", "This preset file is damaged and can't be opened.");
        return;
    }
    // Only 1 and 2 are left here: 1 gives the message about a missing preset, 2 the one about the
    // version.
    OpenMessage("Error", result == 1 ? std::string("The preset can't be found.")
                                     : std::string("This preset can't be opened in this version of ") +
                                           "Corvana" + ".\nPlease update to the latest version.");
}

void BrowserToolbarPreset::OpenMessage(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->OpenComponent({});
}

void BrowserToolbarPreset::ShowMessage(const std::string& title, const std::string& message)
{
    // Goes through OpenMessageWhenFree, whereas OpenMessage resets the popup and takes it over at
    // once.
    if (mMessagePopup != nullptr)
    {
        mMessagePopup->OpenMessageWhenFree(title, message, false);
    }
}

bool BrowserToolbarPreset::IsPopupShowing() const
{
    return mCommands->IsPopupShowing();
}

void BrowserToolbarPreset::CopySlot(int32_t part)
{
    // Part 0 is the whole preset and has no other part to be copied to. Without a popup the
    // question could not be asked, so nothing is written either.
    if (part == 0 || mMessagePopup == nullptr)
    {
        return;
    }
    // Part 1 is copied to 2, any other part to 1. The target and the file path are kept in members
    // because the popup's callbacks capture nothing but this.
    mWorkingSlot = part == 1 ? 2 : 1;
    mCopyFilePath.clear();
    // The path is filled in by the manager. When the save fails, no question is asked.
    if (!mManager.SaveSlotToTemporaryFile(mCopyFilePath, part))
    {
        return;
    }
    // The question shows just the file name: "a/b/Bass" gives "Bass", and a path without a slash
    // is shown whole.
    const std::size_t slash = mCopyFilePath.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? mCopyFilePath : mCopyFilePath.substr(slash + 1);
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Copy to other part ?");
    mMessagePopup->SetMessage("Are you sure you want to copy the preset " + fileName +
                              " to the other part ?");
    mMessagePopup->SetButton(
        0, "Ok", [this] { return OnCopySlotConfirmed(); }, true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [this] { return OnCopySlotCancelled(); }, true, true);
    mMessagePopup->OpenComponent({});
}

bool BrowserToolbarPreset::OnCopySlotConfirmed()
{
    if (PresetBrowserController* controller = Controller())
    {
        // The load has to come before RemoveCopyFile, which deletes the file it reads. Without a
        // controller nothing is loaded, but the file is still removed.
        controller->LoadPresetFile(mWorkingSlot, mCopyFilePath, false);
    }
    return RemoveCopyFile();
}

bool BrowserToolbarPreset::OnCopySlotCancelled()
{
    return RemoveCopyFile();
}

bool BrowserToolbarPreset::RemoveCopyFile()
{
    // The member is emptied before the removal is tried, so the path is not used a second time
    // whether or not the removal works.
    const std::string path = mCopyFilePath;
    mCopyFilePath.clear();
    if (!RemovePartCopyFile(path, GetPresetsRootFolder()))
    {
        UILog("preset", 3, VANTREL_UI_WHERE(kUnit), "the part copy file is not removed: ", path);
        return false;
    }
    return true;
}

void BrowserToolbarPreset::SaveAs()
{
    // A choice is needed only for a multi preset in the host instrument; otherwise the save goes
    // straight to part 0.
    if (GetThisInstrumentId() == static_cast<int32_t>(kPresetHostInstrumentId) &&
        IsMulti(mManager.mPresetState.mPreset.mId))
    {
        using WidgetModels::MakeMenuTreeItem;
        constexpr auto kItem = WidgetModels::SMenuTreeItem::EKind::kItem;
        const WidgetModels::SMenuTree menu{MakeMenuTreeItem(kItem, 1, "Save As Multi"),
                                           MakeMenuTreeItem(kItem, 2, "Save Part 1"),
                                           MakeMenuTreeItem(kItem, 3, "Save Part 2")};
        // The toolbar can be destroyed while the menu is open; the pointer then reads null and no
        // member is touched.
        const juce::Component::SafePointer<juce::Component> alive(this);
        const int32_t chosen = mPresenters->Show(menu, GetMenuAnchor(EToolbarButton::kSettings));
        // Menu ids start at 1 and parts at 0: "Save As Multi" has id 1 and saves part 0, the whole
        // preset, and "Save Part 2" has id 3 and saves part 2. A dismissed menu falls outside the
        // range.
        if (alive != nullptr && chosen >= 1 && chosen <= 3)
        {
            SavePreset(true, chosen - 1);
        }
        return;
    }
    SavePreset(true, 0);
}

void BrowserToolbarPreset::ConvertSingleToMultiUsingSlots()
{
    // When the manager refuses the conversion, the hotswap slot, the list and the signals stay as
    // they are.
    if (!mManager.ConvertSingleToMulti())
    {
        return;
    }
    // Set before UpdatePart2Active below, which counts a part as active during a hotswap;
    // otherwise an empty second part would be reported as inactive.
    SetHotswapSlot(2);
    if (mBrowserView != nullptr)
    {
        mBrowserView->RefreshResultList(true);
    }
    NotifyPresetNames();
    UpdatePart2Active();
}

void BrowserToolbarPreset::Forwarded(const std::string& command)
{
    // Called before the command runs, with its name and arguments as text: a click on the next
    // arrow reports "GoToNextPreset 1.000000", as std::to_string writes six decimals. The observer
    // is optional.
    if (mForwardObserver)
    {
        mForwardObserver(command);
    }
}

void BrowserToolbarPreset::timerCallback()
{
    // The toolbar supplies the timer, while what happens at a tick is decided by the commands.
    mCommands->OnReloadTimer();
}

// The forwarders to the commands.
void BrowserToolbarPreset::LoadNextPreset(double value)
{
    Forwarded(std::string("GoToNextPreset") + " " + std::to_string(value));
    mCommands->GoToNextPreset(value);
}

void BrowserToolbarPreset::LoadPreviousPreset(double value)
{
    Forwarded(std::string("GoToPreviousPreset") + " " + std::to_string(value));
    mCommands->GoToPreviousPreset(value);
}

void BrowserToolbarPreset::LoadPendingSelectionNow()
{
    Forwarded(std::string("LoadPendingPreset"));
    mCommands->LoadPendingPreset();
}

void BrowserToolbarPreset::OnTypeButtonClicked()
{
    Forwarded(std::string("OpenTypeMenu"));
    mCommands->OpenTypeMenu();
}

void BrowserToolbarPreset::OpenSettingsMenu()
{
    Forwarded(std::string("OpenSettingsMenu"));
    mCommands->OpenSettingsMenu();
}

void BrowserToolbarPreset::OpenResultList()
{
    Forwarded(std::string("OpenResultList"));
    mCommands->OpenResultList();
}

void BrowserToolbarPreset::Import(const std::string& wildcard)
{
    Forwarded(std::string("Import") + " " + wildcard);
    mCommands->Import(wildcard);
}

void BrowserToolbarPreset::onExportPreset()
{
    Forwarded(std::string("onExportPreset"));
    mCommands->onExportPreset();
}

void BrowserToolbarPreset::onExportPack(const std::string& pack)
{
    Forwarded(std::string("onExportPack") + " " + pack);
    mCommands->onExportPack(pack);
}

std::string BrowserToolbarPreset::GetSelectedPackName()
{
    Forwarded(std::string("GetSelectedPackName"));
    return mCommands->GetSelectedPackName();
}

void BrowserToolbarPreset::SavePreset(bool saveAs, int32_t part)
{
    // The text reads "Save as 2" for a save-as of part 2 and "Save 0" for a plain save of the
    // whole preset.
    Forwarded(std::string("Save") + std::string(saveAs ? " as " : " ") + std::to_string(part));
    mCommands->Save(saveAs, part);
}

void BrowserToolbarPreset::OnSavePopupValidated(PresetDataId& id)
{
    Forwarded(std::string("PopupSaveOk"));
    // The id is passed on by non-const reference, so a change made by the commands reaches the
    // caller.
    mCommands->PopupSaveOk(id);
}

void BrowserToolbarPreset::OnSavePopupClosed()
{
    Forwarded(std::string("PopupClosed"));
    mCommands->PopupClosed();
}

// IToolbarCommandHost
Button* BrowserToolbarPreset::ButtonOf(EToolbarButton button) const
{
    // The result may be null, in a part's toolbar for one, and the methods built on this lookup
    // test for it. A new enumerator needs its own case, or it ends at the null below.
    switch (button)
    {
    case EToolbarButton::kPrevious:
        return mPreviousButton;
    case EToolbarButton::kNext:
        return mNextButton;
    case EToolbarButton::kType:
        return mTypeButton;
    case EToolbarButton::kSettings:
        return mSettingsButton;
    case EToolbarButton::kPresetName:
        return mPresetButton;
    }
    return nullptr;
}

bool BrowserToolbarPreset::HasButton(EToolbarButton button) const
{
    return ButtonOf(button) != nullptr;
}

void BrowserToolbarPreset::SetButtonToggle(EToolbarButton button, bool on)
{
    // A missing button is passed over in silence, so the commands need not ask HasButton first.
    if (Button* found = ButtonOf(button))
    {
        found->SetToggleState(on);
    }
}

void BrowserToolbarPreset::SetButtonText(EToolbarButton button, const std::string& text)
{
    if (Button* found = ButtonOf(button))
    {
        found->SetText(text);
        found->repaint();
    }
}

SMenuAnchor BrowserToolbarPreset::GetMenuAnchor(EToolbarButton button) const
{
    SMenuAnchor anchor;
    Button* found = ButtonOf(button);
    // Without the button the menu hangs on the toolbar itself, so the anchor has a view in either
    // case. The const_cast is needed because the method is const and the anchor holds a plain
    // pointer.
    juce::Component* view =
        found != nullptr ? static_cast<juce::Component*>(found) : const_cast<BrowserToolbarPreset*>(this);
    anchor.mView = view;
    // Makes the menu at least as wide as what it hangs on.
    anchor.mMinimumWidth = view->getWidth();
    return anchor;
}

std::string BrowserToolbarPreset::GetAttribute(const std::string& name, const std::string& fallback) const
{
    // The commands read the attributes as text, so a flag is turned into "1" or "0". The fallback
    // serves unknown names only: an empty extension is returned as empty and not replaced.
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    if (name == "extension")
    {
        return mExtension;
    }
    if (name == "enable-save")
    {
        return flag(mEnableSave);
    }
    if (name == "select-after-import")
    {
        return flag(mSelectAfterImport);
    }
    if (name == "inline-delete")
    {
        return flag(mInlineDelete);
    }
    if (name == "show-playlist-io")
    {
        return flag(mShowPlaylistIo);
    }
    return fallback;
}

void BrowserToolbarPreset::EmitSignal(const std::string& name)
{
    // The signals without a value and those with an int have separate tables, so the overload has
    // to fit the signal: "SaveDone" is found here, "Save" only in the overload that takes a value.
    const auto found = mVoidSignals.find(name);
    if (found == mVoidSignals.end())
    {
        // An unknown name is logged and dropped, without an exception for the command that sent
        // it.
        UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "the toolbar has no signal ", name);
        return;
    }
    (*found->second)();
}

void BrowserToolbarPreset::EmitSignal(const std::string& name, int32_t value)
{
    const auto found = mIntSignals.find(name);
    if (found == mIntSignals.end())
    {
        UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "the toolbar has no signal ", name, "(int)");
        return;
    }
    (*found->second)(value);
}

bool BrowserToolbarPreset::IsSavePopupShowing() const
{
    return mSavePopup != nullptr && mSavePopup->isVisible();
}

bool BrowserToolbarPreset::OpenSavePopup(const PresetDataId& id, int32_t slot)
{
    if (mSavePopup == nullptr)
    {
        return false;
    }
    // Passing this object makes the popup answer to OnSavePopupValidated and OnSavePopupClosed.
    // The popup is filled before it opens.
    mSavePopup->PrepareSave(id, this, slot);
    mSavePopup->OpenComponent({});
    return true;
}

IToolbarMessagePopup* BrowserToolbarPreset::GetMessagePopup()
{
    // Stays owned by the toolbar. Null in a part's toolbar, so the commands have to test for it.
    return mPopupAdapter.get();
}

std::vector<SToolbarResolution> BrowserToolbarPreset::GetResolutions() const
{
    std::vector<SToolbarResolution> resolutions;
    // A toolbar created without a builder offers no resolutions.
    if (mBuilder == nullptr)
    {
        return resolutions;
    }
    // The numbers count from 1 in the builder's order, so the third resolution gets 3. The name is
    // used for both text fields.
    int32_t number = 1;
    for (const SResolution& resolution : mBuilder->GetResolutions())
    {
        resolutions.push_back({resolution.mName, resolution.mName, number++});
    }
    return resolutions;
}

std::string BrowserToolbarPreset::GetCurrentResolution() const
{
    return mBuilder != nullptr ? mBuilder->GetCurrentResolution() : std::string();
}

void BrowserToolbarPreset::SetResolution(const std::string& name)
{
    // Without a builder the request has no effect.
    if (mBuilder != nullptr)
    {
        mBuilder->SetResolution(name);
    }
}

} // namespace Vantrel::JuceVantrelLib
