/*
 * Builds the compact preset selector from its XML node and drives it from mouse events. A press
 * emits the popup signal, runs the menu and passes a choice to SelectEntry, which sets the menu's
 * current preset, rewrites the shown text and notifies the listener. The popup menu holds the
 * selected preset; the text is derived from it and is written only while mDisplayPresetName is
 * set.
 */
#include "widgets/PresetLoaderComponent.h"

#include "basictools/xml_tools/XMLTools.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "PresetLoaderComponent";

int32_t ModeFromText(const std::string& text)
{
    if (text == "single")
    {
        return 0;
    }
    // An unknown text gives 2, the same as the default "all", so a misspelt mode is accepted
    // silently.
    return text == "multi" ? 1 : 2;
}

bool ReadFlag(const char* attribute, const XmlNode* node, const std::string& name, bool defaultValue)
{
    const XmlAttribute* found = GetAttribute(attribute, node, nullptr);
    return found == nullptr ? defaultValue : xml_tools::ParseBoolAttribute(found->value(), name, attribute);
}
} // namespace

PresetLoaderComponent* PresetLoaderComponent::Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager& presetManager, SShared& shared)
{
    const int32_t mode =
        ModeFromText(GetStringAttribute("mode", node, nullptr, "all", shared.mStringConstants));
    const bool displayMultiChild = ReadFlag("display-multi-child", node, name, true);
    // Held by a unique_ptr until the last attribute is read, so an exception from ReadFlag does
    // not leak the component.
    auto loader = std::make_unique<PresetLoaderComponent>(name, presetManager, mode, displayMultiChild);
    loader->mDisplayPresetName = ReadFlag("display-preset-name", node, name, true);
    return loader.release();
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager& presetManager,
                                             int32_t mode, bool displayMultiChild)
    : SmartComponent(name), mPresetManager(presetManager), mPopupMenu(presetManager, mode, displayMultiChild)
{
    RegisterSignal("PresetLoader_OpenPopup", e_void_string, &mOpenPopup);
    RegisterSignal("CurrentPresetNameHovered", e_void_string, &mNameHovered);
    SetClickOnMouseDown(true);
    mPopupMenu.SetAttachComponent(this);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const std::string name = getName().toStdString();
    mOpenPopup(name);
    // Click handlers and the menu can delete this component, so it is checked after both. The name
    // was copied earlier for the same reason: the catch block uses the copy, not a member.
    const juce::Component::SafePointer<juce::Component> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr)
    {
        return;
    }
    int chosen = 0;
    try
    {
        chosen = mPopupMenu.ShowPopupMenu(0, true);
    }
    catch (const std::runtime_error& error)
    {
        // An exception out of a mouse callback would end the host.
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), name, ": no preset menu: ", error.what());
        return;
    }
    if (chosen >= 1 && alive != nullptr)
    {
        SelectEntry(mPopupMenu.GetSelectedEntry(), true);
    }
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent& /*event*/)
{
    const PresetMenuEntry current = mPopupMenu.GetSelectedEntry();
    std::string text = current.id.mName;
    // For a multi, the second affix of the child's slot is added after a space, so that the hover
    // text tells its parts apart.
    if (current.id.mMode == 1)
    {
        text += " " + GetSlotParameterAffixes(current.childIndex, current.id.mInstrumentId).second;
    }
    mNameHovered(text);
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent& /*event*/)
{
    mNameHovered(std::string());
}

void PresetLoaderComponent::enablementChanged()
{
    // The colour is read at the first change only. Reading it again while disabled would store the
    // disabled colour as the one to restore.
    if (!mEnabledFgColourKept)
    {
        mEnabledFgColour = GetFgColour();
        mEnabledFgColourKept = true;
    }
    SetFgColour(isEnabled() ? mEnabledFgColour : GetDisableColour());
    SmartComponent::enablementChanged();
}

void PresetLoaderComponent::SelectEntry(const PresetMenuEntry& entry, bool notify)
{
    mPopupMenu.SetCurrentPreset(entry.id);
    if (mDisplayPresetName)
    {
        SetText(mPopupMenu.GetSelectedEntry().id.mName);
    }
    repaint();
    // Callers that only mirror a preset pass notify as false; otherwise showing it would trigger
    // another load.
    if (notify && mComponentChanged != nullptr)
    {
        (*mComponentChanged)(getName().toStdString());
    }
}

void PresetLoaderComponent::RefreshModifiedMarker()
{
    if (mDisplayPresetName)
    {
        // With the marker "*", "Pad" becomes "Pad*", and a second call sees the final '*' and adds
        // nothing. An empty text is rebuilt from the menu's entry.
        const std::string marker = mPresetManager.GetModifiedMarker();
        const std::string shown = GetText();
        if (shown.empty())
        {
            SetText(mPopupMenu.GetSelectedEntry().id.mName + marker);
        }
        else if (!marker.empty() && shown.back() != '*')
        {
            SetText(shown + marker);
        }
    }
    repaint();
}

void PresetLoaderComponent::ClearPreset()
{
    mPopupMenu.SetCurrentPreset(PresetDataId());
    if (mDisplayPresetName)
    {
        SetText(std::string());
    }
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
