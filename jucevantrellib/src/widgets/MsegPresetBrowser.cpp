/*
 * Shows a sliding window of preset buttons and loads the clicked one through the linked manager.
 * Slots are placeholders that lend their bounds to the buttons, and mFirstVisible is the index of
 * the preset lying in the first slot. UpdateAfterChildrenLoading collects the children by name,
 * then InitAfterAllGUILoaded checks them against the manager, which must be linked by then.
 * UpdateViewFromModel keeps mTarget up to date, and a click needs it to know where the preset
 * goes.
 */
#include "widgets/MsegPresetBrowser.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "widgets/MsegPresetBrowser";
}

MsegPresetBrowser* MsegPresetBrowser::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    return new MsegPresetBrowser(name, shared.mParameterControllerGenerator, parameters.mParamId);
}

MsegPresetBrowser::MsegPresetBrowser(const std::string& name, IParameterControllerGenerator* generator,
                                     uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name)
{
    RegisterSignal("PresetLoaded", e_void_void, &mPresetLoaded);
}

MsegPresetBrowser::~MsegPresetBrowser()
{
    // The buttons and the manager hold a pointer to this object, so it must be taken out of their
    // lists before it goes.
    for (SmartComponent* button : mPresets)
    {
        button->RemoveListener(this);
    }
    for (SmartComponent* button : {mScrollLeft, mScrollRight})
    {
        // The scroll buttons are still null if loading the children failed or never ran.
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    if (mManager != nullptr)
    {
        mManager->RemoveGuiHandler(this);
    }
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Children are found by this component's name as a prefix: a browser "Seq" expects
    // "Seq_ScrollLeft", "Seq_Slot1" and "Seq_Preset1".
    mScrollLeft = GetChildByName(name + "_ScrollLeft", false, 1);
    if (mScrollLeft == nullptr)
    {
        throw CException("Mseg Preset Browser : No left scroll button defined", kUnit, __LINE__);
    }
    mScrollRight = GetChildByName(name + "_ScrollRight", false, 1);
    if (mScrollRight == nullptr)
    {
        throw CException("Mseg Preset Browser : No right scroll button defined", kUnit, __LINE__);
    }
    mScrollLeft->AddListener(this);
    mScrollRight->AddListener(this);
    // Numbers start at 1 and the search ends at the first gap: with Slot1, Slot2 and Slot4 only
    // two slots are used.
    for (int n = 1;; ++n)
    {
        SmartComponent* slot = GetChildByName(name + "_Slot" + std::to_string(n), false, 1);
        if (slot == nullptr)
        {
            break;
        }
        mSlots.push_back(slot);
    }
    for (int n = 1;; ++n)
    {
        SmartComponent* preset = GetChildByName(name + "_Preset" + std::to_string(n), false, 1);
        if (preset == nullptr)
        {
            break;
        }
        preset->AddListener(this);
        // The place in the vector, one less than the number in the name, is the preset index later
        // passed to LoadPreset.
        mPresets.push_back(preset);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (mManager == nullptr)
    {
        throw CException("Mseg Preset Browser : no manager linked.", kUnit, __LINE__);
    }
    // Button i stands for preset i, factory and user presets counted together, so a differing
    // count would leave a button without a preset or a preset without a button.
    const size_t presets = mManager->GetFactoryPresetList().size() + mManager->GetUserPresetList().size();
    if (presets != mPresets.size())
    {
        throw CException("Mseg Preset Browser : Number of buttons and presets don't match.", kUnit, __LINE__);
    }
    mMessagePopup = root != nullptr
                        ? dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true, 1))
                        : nullptr;
    if (mMessagePopup == nullptr)
    {
        throw CException("Mandatory component MessagePopup not found", kUnit, __LINE__);
    }
    UpdateLayout();
}

void MsegPresetBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout can come before the children have been collected; there is nothing to place then.
    if (!mSlots.empty() && !mPresets.empty() && mScrollLeft != nullptr && mScrollRight != nullptr)
    {
        UpdateLayout();
    }
}

// With 3 slots, 8 presets and mFirstVisible 2, presets 2, 3 and 4 take slots 0, 1 and 2 and the
// others are hidden. The right button stays enabled while mFirstVisible + 3 < 8, so the last
// window starts at 5.
void MsegPresetBrowser::UpdateLayout()
{
    const int n = static_cast<int>(mSlots.size());
    const int m = static_cast<int>(mPresets.size());
    for (int i = 0; i < m; ++i)
    {
        SmartComponent* preset = mPresets[static_cast<size_t>(i)];
        if (i >= mFirstVisible && i < mFirstVisible + n)
        {
            preset->setVisible(true);
            // Raised without taking the keyboard focus.
            preset->toFront(false);
            preset->setBounds(mSlots[static_cast<size_t>(i - mFirstVisible)]->getBounds());
        }
        else
        {
            preset->setVisible(false);
            preset->toBack();
        }
    }
    if (mScrollLeft != nullptr && mScrollRight != nullptr)
    {
        mScrollLeft->setEnabled(mFirstVisible != 0);
        // More slots than presets would otherwise keep shifting the strip.
        mScrollRight->setEnabled(mFirstVisible + n < m);
    }
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    const int n = static_cast<int>(mSlots.size());
    const int m = static_cast<int>(mPresets.size());
    if (component == nullptr)
    {
        return;
    }
    if (component == mScrollLeft)
    {
        if (mFirstVisible != 0)
        {
            --mFirstVisible;
            UpdateLayout();
        }
        return;
    }
    if (component == mScrollRight)
    {
        // The limit is tested here as well as in UpdateLayout, so mFirstVisible stays in range
        // without relying on the button being disabled.
        if (mFirstVisible + n < m)
        {
            ++mFirstVisible;
            UpdateLayout();
        }
        return;
    }
    for (int i = 0; i < m; ++i)
    {
        if (mPresets[static_cast<size_t>(i)] != component)
        {
            continue;
        }
        if (mManager == nullptr)
        {
            return;
        }
        // A negative target means that none is chosen; it has to stop here, as the cast to size_t
        // below would turn it into a huge index.
        if (mTarget < 0)
        {
            UILog("gui", 3, "Mseg Preset Browser ", getName().toStdString(), ": no target for preset ", i);
            return;
        }
        // PresetLoaded is sent only after a successful load; a failure shows the manager's error
        // text instead.
        if (mManager->LoadPreset(i, static_cast<size_t>(mTarget)))
        {
            mPresetLoaded();
        }
        else if (mMessagePopup != nullptr)
        {
            mMessagePopup->Reset();
            mMessagePopup->SetTitle("Error");
            mMessagePopup->SetMessage(mManager->GetErrorText());
            mMessagePopup->SetButton(
                0, "Ok", [] { return true; }, true, true);
            mMessagePopup->OpenComponent("");
        }
        return;
    }
}

void MsegPresetBrowser::UpdateViewFromModel(uint32_t /*paramId*/)
{
    // Item 0 gives -1, no target, and item 1 gives target 0.
    mTarget = GetParameterController().GetItemIndex() - 1;
}

} // namespace Vantrel::JuceVantrelLib
