/*
 * Three specialised filter lists share the SmartFilledComponent item grid and react at different
 * points of its life. The editable list acts when its last visible item is toggled: switching on
 * gives room to type, switching off commits the text as a new name. The icon list hooks into item
 * refreshes and swaps the background image to match the name. The bank list takes over right
 * clicks: it runs a menu, then either emits the export signal or stores the bank name and asks for
 * confirmation, after which DeleteBank reads that stored name.
 */
#include "widgets/SmartFilledVariants.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "widgets/FilterItem.h"

#include <cstdlib>
#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

// Entry ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
constexpr int kDeleteEntry = 1;
constexpr int kExportEntry = 2;

// Returns a copy because the menu item takes ownership of its icon, while the drawable itself
// stays with the image manager. An unknown path gives null, and the entry is then shown without an
// icon.
std::unique_ptr<juce::Drawable> PredefinedIcon(const std::string& path)
{
    juce::Drawable* drawable = VantrelImageManager::GetInstance()->GetDrawable(path);
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

} // namespace

// ----------------------------------------------------------------- editable

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name,
                                                           const SFilledComponentData& data)
    : SmartFilledComponent(name, data)
{
    SetCommandKeyGate(false);
}

EditableSmartFilledComponent* EditableSmartFilledComponent::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   IPresetManager& /*presetManager*/,
                                                                   SShared& shared)
{
    // Held in a unique_ptr so that an exception while reading attributes frees the list; release()
    // then hands ownership to the caller.
    auto list = std::make_unique<EditableSmartFilledComponent>(name, GetFilledComponentData(node, shared));
    const XmlAttribute* width = node->first_attribute("edit-width");
    if (width != nullptr)
    {
        // strtol stops at the first non-digit, so "120px" gives 120, and text without a leading
        // number gives 0.
        list->SetEditWidth(static_cast<int>(std::strtol(width->value(), nullptr, 10)));
    }
    return list.release();
}

// Handles both halves of adding a name: toggled on, the item is widened for typing; toggled off,
// its text is taken as the result. Toggles raised during a refresh are ignored, so rebuilding the
// list cannot add names.
void EditableSmartFilledComponent::onSmartComponentToggled(SmartComponent* component)
{
    auto* item = dynamic_cast<FilterItem*>(component);
    const int count = GetVisibleItemCount();
    // With 5 visible items, just index 4 passes. The count < 1 test matters for an empty list,
    // where count - 1 is -1 and would equal a "not found" index of -1.
    if (item == nullptr || IsRefreshing() || count < 1 || GetItemIndex(item) != count - 1)
    {
        return;
    }
    if (item->GetToggleState())
    {
        // The rename editor opens: room to type.
        item->setSize(GetEditWidth(), item->getHeight());
        UpdateLayout();
        return;
    }
    const std::string text = item->GetText();
    if (text.empty())
    {
        // Nothing was typed, so the placeholder text goes back and the item can be used again.
        item->SetText(kAddName);
    }
    else if (text != kAddName)
    {
        // The recording state is read before AddName and used after it, so the decision rests on
        // the state at the moment the user finished typing.
        const bool recording = IsRecordingChanges();
        AddName(text);
        if (recording)
        {
            RecordPendingChange(text, true);
        }
    }
    // Runs for all three outcomes (empty, unchanged, added), since the item was widened when
    // editing began.
    UpdateLayout();
}

// --------------------------------------------------------------------- icon

SmartFilledIcon* SmartFilledIcon::Create(const XmlNode* node, const std::string& name,
                                         IPresetManager& /*presetManager*/, SShared& shared)
{
    return new SmartFilledIcon(name, GetFilledComponentData(node, shared));
}

// Brings an item's background in line with its name, treated as a file path. An unchanged path
// returns early, which avoids loading the same image again on each refresh.
void SmartFilledIcon::OnItemRefreshed(FilterItem* item, const std::string& name, bool, bool)
{
    if (item == nullptr || item->GetBackgroundImagePath() == name)
    {
        return;
    }
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing; a failed check counts as "no
    // file" and clears the background.
    if (name.empty() || !std::filesystem::is_regular_file(name, error) || error)
    {
        item->RemoveBackgroundImage();
        return;
    }
    // A path that exists but is no image (a folder) leaves no stale image.
    if (!item->SetBackgroundImage(name, true))
    {
        item->RemoveBackgroundImage();
    }
}

// --------------------------------------------------------------------- bank

SmartFilledBank::SmartFilledBank(const std::string& name, const SFilledComponentData& data)
    : SmartFilledComponent(name, data)
{
    RegisterSignal("ExportPack", e_void_string, &mExportPack);
}

SmartFilledBank::~SmartFilledBank() = default;

SmartFilledBank* SmartFilledBank::Create(const XmlNode* node, const std::string& name,
                                         IPresetManager& /*presetManager*/, SShared& shared)
{
    return new SmartFilledBank(name, GetFilledComponentData(node, shared));
}

void SmartFilledBank::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // Everything but a right click keeps the base class's selection behaviour.
    if (!event.mods.isRightButtonDown())
    {
        SmartFilledComponent::onSmartComponentClicked(component, event);
        return;
    }
    auto* item = dynamic_cast<FilterItem*>(component);
    const int index = GetItemIndex(item);
    if (item == nullptr || index < 0)
    {
        return;
    }
    // The release flipped the item; a right click selects nothing.
    const juce::Component::SafePointer<SmartFilledBank> alive(this);
    RefreshItem(index);
    // A copy, because the name is still needed after the menu has run, when the item may show
    // something else.
    const std::string name = item->GetText();
    // The "Factory" bank, the add placeholder and blank items get no menu, so they can be neither
    // deleted nor exported from here.
    if (name == "Factory" || name == kAddName || name.empty())
    {
        return;
    }
    auto* packs = dynamic_cast<PacksController*>(GetFilterModel());
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addItem(kDeleteEntry, juce::String::fromUTF8(("Delete bank " + name).c_str()), true, false,
                 PredefinedIcon("bitmap/predefined/Delete.svg"));
    if (packs != nullptr && packs->IsUserPack(name))
    {
        menu.addItem(kExportEntry, juce::String::fromUTF8(("Export bank " + name).c_str()), true, false,
                     PredefinedIcon("bitmap/predefined/Export.svg"));
    }
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(item).withMinimumWidth(item->getWidth());
    const int chosen = IMenuRunner::Get().Show(menu, options);
    // The list may be destroyed while the menu is open; from here on members are touched, so this
    // check must come first.
    if (alive == nullptr)
    {
        return;
    }
    const std::string itemName = item->getName().toStdString();
    if (chosen == kExportEntry)
    {
        UILog("gui", 4, "Right-Click - Export ", itemName);
        mExportPack(name);
    }
    else if (chosen == kDeleteEntry)
    {
        UILog("gui", 4, "Right-Click - Delete ", itemName);
        MessagePopup* popup = GetMessagePopup();
        if (popup == nullptr)
        {
            return;
        }
        // Set before the popup opens, because the "Ok" callback takes no argument and DeleteBank
        // finds its target here.
        mBankToDelete = name;
        popup->Reset();
        popup->SetTitle("Delete");
        popup->SetMessage("Are you sure you want to delete bank " + name +
                          " ? This will delete any presets it contains. This process cannot be undone.");
        popup->SetButton(
            0, "Ok", [this] { return DeleteBank(); }, true, true);
        popup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
        popup->OpenComponent({});
    }
}

bool SmartFilledBank::DeleteBank()
{
    // The model is looked up again at confirmation time, not carried over from the click, so a
    // list that has since lost its packs model deletes nothing.
    auto* packs = dynamic_cast<PacksController*>(GetFilterModel());
    if (packs == nullptr)
    {
        return false;
    }
    packs->DeletePack(mBankToDelete);
    return true;
}

} // namespace Vantrel::JuceVantrelLib
