/*
 * Fills the children of a store page from the controller's current pack and sends clicks on the
 * action button back to the controller. The child pointers are looked up once, after the children
 * are loaded; until then they are null and the setters skip them. Opening the page or the
 * UpdatePackInfo slot fetches the pack and runs SetPackInfo, which writes the texts, the icons and
 * the button. Icon files are checked against the pack's own icons folder before they are shown.
 */
#include "widgets/PackInfoViewer.h"

#include "SoundStore/PackIcons.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "widgets/IStatusBar.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
const char* const kUnit = "PackInfoViewer";

// Gives null both when no child has the name and when the child is of another type, so callers
// need a single null test.
template <class T> T* FindAs(SmartComponent& owner, const char* name)
{
    return dynamic_cast<T*>(owner.GetChildByName(name, true));
}

void SetTextOf(SmartComponent* component, const std::string& text)
{
    if (component != nullptr)
    {
        component->SetText(text);
    }
}

// Copies field by field, so the description and the parents stay empty in the kept pack. Code that
// needs those must take them from the full pack, and a new field that should be kept has to be
// added here.
SoundStorePackInfo HeadOf(const SoundStorePackInfo& pack)
{
    SoundStorePackInfo head;
    head.productId = pack.productId;
    head.name = pack.name;
    head.price = pack.price;
    head.basePrice = pack.basePrice;
    head.isFree = pack.isFree;
    head.isCurrentlyFree = pack.isCurrentlyFree;
    head.discount = pack.discount;
    head.presetCount = pack.presetCount;
    head.iconsFolder = pack.iconsFolder;
    head.baseline = pack.baseline;
    head.offerLabel = pack.offerLabel;
    head.state = pack.state;
    return head;
}
} // namespace

PackInfoViewer::PackInfoViewer(const std::string& name, SoundStoreController& controller,
                               const std::map<std::string, std::string>& fonts,
                               const std::map<std::string, juce::Colour>& colours)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller),
      mFonts(fonts), mColours(colours)
{
}

PackInfoViewer::~PackInfoViewer()
{
    // The controller reports downloads to its page: it must not keep one
    // that is gone (editor closed, description rebuilt).
    if (mController.GetPackInfoViewer() == this)
    {
        mController.SetPackInfoViewer(nullptr);
    }
    if (mActionButton != nullptr)
    {
        mActionButton->RemoveListener(this);
    }
}

PackInfoViewer* PackInfoViewer::Create(const XmlNode*, const std::string& name, SShared& shared,
                                       IPresetManager& presetManager)
{
    std::map<std::string, std::string> fonts;
    for (const char* constant : {"STORE_FONT", "STORE_BOLD_FONT"})
    {
        fonts[constant] = GetConstStringAlias(shared, constant);
    }
    std::map<std::string, juce::Colour> colours;
    for (const char* constant : {"STORE_DARK_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"})
    {
        colours[constant] = GetColourFromString(shared, constant);
    }
    // The cast gives null for a missing controller as well as for one of another type, and both
    // end in the exception. The constructor can therefore take a reference.
    auto* controller = dynamic_cast<SoundStoreController*>(presetManager.GetSoundStoreController());
    if (controller == nullptr)
    {
        throw CException("Can't use PackInfoViewer if there's no SoundStoreController !", __FILE__, __LINE__);
    }
    return new PackInfoViewer(name, *controller, fonts, colours);
}

// Handles two slot names and leaves the others to the base class. The signature constant must
// match the std::function type registered with it: e_void_int goes with void(int).
bool PackInfoViewer::RegisterSlotImpl(const std::string& name)
{
    if (name == "UpdatePackInfo")
    {
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>(
                         [this](int)
                         {
                             // The slot's integer is ignored; the pack is the one that is current
                             // in the controller when the slot runs.
                             const SoundStorePackInfo pack = mController.GetCurrentPackInfo();
                             SetPackInfo(pack);
                         }));
        return true;
    }
    if (name == "PackStateChanged")
    {
        RegisterSlot(name, e_void_void,
                     std::function<void()>([this] { UpdatePriceText(mController.GetCurrentPackState()); }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

// Has to run before a pack can be shown, since SetPackInfo writes only through these pointers. The
// listener added to the button here is the one the destructor removes.
void PackInfoViewer::UpdateAfterChildrenLoading()
{
    mName = GetChildByName("Pack Info Name", true);
    mBaseline = GetChildByName("Pack Info Baseline", true);
    mDescription = GetChildByName("Pack Info Description", true);
    mDescriptionShort = GetChildByName("Pack Info Description Short", true);
    mPrice = GetChildByName("Pack Info Price", true);
    mCount = GetChildByName("Pack Info Count", true);
    mActionButton = FindAs<Button>(*this, "Pack Action Button");
    mIcon = GetChildByName("Pack Info Icon", true);
    mInstruments = GetChildByName("Pack Info Instruments", true);
    mInstrumentIcons = FindAs<SmartFilledComponent>(*this, "Pack Info Inst Icons");
    mStatusBar = FindAs<IStatusBar>(*this, "Pack Status Bar");
    if (mActionButton != nullptr)
    {
        mActionButton->AddListener(this);
    }
    mBusy = GetChildByName("Pack Action Busy", true);
}

void PackInfoViewer::OpenComponent(const std::string& argument)
{
    SmartComponent::OpenComponent(argument);
    const SoundStorePackInfo pack = mController.GetCurrentPackInfo();
    SetPackInfo(pack);
}

void PackInfoViewer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Without the null test, a null component would match a page that has no action button.
    if (component != nullptr && component == mActionButton)
    {
        mController.PerformPackAction();
    }
}

void PackInfoViewer::SetPackInfo(const SoundStorePackInfo& pack)
{
    // Stored before anything else because ShowIcon takes the icon path and folder from mPack, not
    // from the argument.
    mPack = HeadOf(pack);
    SetTextOf(mName, pack.name);
    SetTextOf(mBaseline, pack.baseline);
    SetTextOf(mCount, std::to_string(pack.presetCount) + " presets");
    if (mIcon != nullptr && !pack.iconsFolder.empty())
    {
        ShowIcon();
    }
    if (mInstruments != nullptr)
    {
        std::string names;
        for (const auto& parent : pack.parents)
        {
            // The separator is added only once there is a name before it: two parents "Piano" and
            // "Strings" give "Piano, Strings".
            names += (names.empty() ? "" : ", ") + parent.second;
        }
        mInstruments->SetText(names);
    }
    if (mInstrumentIcons != nullptr)
    {
        ShowInstrumentIcons(pack);
    }
    UpdatePriceText(mController.GetCurrentPackState());
    UpdateActionButton(pack.state);
    repaint();
    // Taken from the argument, since the kept pack has no description. Both components receive the
    // same full text.
    SetTextOf(mDescription, pack.description);
    SetTextOf(mDescriptionShort, pack.description);
}

// Goes from the cheapest test to the load: same path, existing file, acceptable file, then the
// image itself. A missing file empties the icon silently, while a refused or unloadable one is
// also logged.
void PackInfoViewer::ShowIcon()
{
    const std::string path = GetPackIconPath(mPack);
    // The image manager keeps an absolute path behind a folder of its own
    // ("/"): compared in their plain forms.
    namespace fs = std::filesystem;
    // Normalising works on the text alone, without touching the disk: "/icons/./7.png" and
    // "/icons//7.png" both become "/icons/7.png". An icon that is already shown is not loaded
    // again.
    if (fs::path(path).lexically_normal() == fs::path(mIcon->GetBackgroundImagePath()).lexically_normal())
    {
        return;
    }
    // With an error code, exists() reports a file system failure as false instead of throwing, so
    // an unreadable path is treated like a missing file.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        mIcon->RemoveBackgroundImage();
        mIcon->repaint();
        return;
    }
    // Catalogue files are shown only as small PNG files of the pack's own
    // icons folder; anything else leaves the icon empty.
    if (!IsLoadablePackIcon(path, mPack.iconsFolder) || !mIcon->SetBackgroundImage(path, true))
    {
        UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "Pack icon not shown: ", path);
        mIcon->RemoveBackgroundImage();
    }
    mIcon->repaint();
}

void PackInfoViewer::ShowInstrumentIcons(const SoundStorePackInfo& pack)
{
    std::vector<std::string> files;
    for (const auto& parent : pack.parents)
    {
        // The running instrument's own icon is left out of the list of parents.
        if (mController.IsOwnInstrument(parent.first))
        {
            continue;
        }
        // Icons are named by the parent's product number: folder "icons" and parent 42 give
        // "icons/42.png".
        const std::string file = pack.iconsFolder + "/" + std::to_string(parent.first) + ".png";
        // A missing icon shows an empty item; an existing file that is no
        // small PNG of the icons folder is not handed to the list at all.
        std::error_code error;
        if (std::filesystem::exists(file, error) && !IsLoadablePackIcon(file, pack.iconsFolder))
        {
            UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "Instrument icon not shown: ", file);
            continue;
        }
        files.push_back(file);
    }
    mInstrumentIcons->FillWithNames(files, false, true);
}

void PackInfoViewer::UpdatePriceText(int32_t)
{
    if (mPrice != nullptr)
    {
        mPrice->SetText(std::string());
        mPrice->repaint();
    }
}

void PackInfoViewer::UpdateActionButton(int32_t displayState)
{
    if (mActionButton == nullptr)
    {
        return;
    }
    // Starts from a visible, enabled button with the busy child hidden, so that nothing is left
    // over from the previous state. A pack going from 3 to 2 would otherwise keep the button
    // disabled.
    mActionButton->setVisible(true);
    mActionButton->setEnabled(true);
    if (mBusy != nullptr)
    {
        mBusy->setVisible(false);
    }
    if (displayState == 2)
    {
        mActionButton->SetText("Install");
    }
    else if (displayState == 3)
    {
        mActionButton->SetText("Installed");
        mActionButton->setEnabled(false);
    }
    mActionButton->repaint();
}

void PackInfoViewer::SetProgress(float progress)
{
    if (mStatusBar == nullptr)
    {
        return;
    }
    // Exactly 0 is the signal to clear the bar; a progress as small as 0.001 is already passed on
    // as a value.
    if (progress == 0.0f)
    {
        mStatusBar->Reset();
        return;
    }
    mStatusBar->SetValue(false, static_cast<double>(progress));
}

} // namespace Vantrel::JuceVantrelLib
