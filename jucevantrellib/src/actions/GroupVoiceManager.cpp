/*
 * Assigns voices to groups and tracks which group is being edited. Each voice pairs a combobox,
 * whose displayed index is the voice's group, with an edit button that makes that group current.
 * Clicks, the manager's own parameter and the slot "EditGroup1" all change mCurrentGroup and then
 * call UpdateEditButtons, which sets the buttons and sends "CurrentEditedGroupChanged". The
 * assignment itself lives in the comboboxes, so GetVoiceGroupIdx reads it afresh each time.
 */
#include "actions/GroupVoiceManager.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/Combobox.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/GroupVoiceManager";

} // namespace

GroupVoiceManager* GroupVoiceManager::Create(const XmlNode* node, const std::string& name,
                                             IPresetManager& presets, SShared& shared)
{
    const XmlAttribute* voices = node->first_attribute("nb-voices");
    XmlRequireAttribute(voices, kUnit, __LINE__, "nb-voices", std::string());
    const double count = EvaluateExpression(AttributeText(voices), shared.mNumericConstants);
    // Converting an infinite, NaN or too large double to int is undefined, so such a result
    // becomes 0, and AddVoice then rejects the first voice. A fraction is cut off: 4.9 gives 4.
    const int nbVoices =
        std::isfinite(count) && std::fabs(count) < 2147483648.0 ? static_cast<int>(count) : 0;
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const uint32_t paramId = parameters.mParamIds.empty() ? kInvalidParamId : parameters.mParamIds.front();
    // Held until it returns, so a failure below unregisters what was registered.
    auto action = std::make_unique<GroupVoiceManager>(name, nbVoices, presets,
                                                      shared.mParameterControllerGenerator, paramId);
    if (const XmlAttribute* prefix = node->first_attribute("group-prefix"))
    {
        action->SetGroupPrefix(AttributeText(prefix));
    }
    ForEachChildNodeImpl(
        node, shared, "children",
        [&](const XmlNode* child)
        {
            // Resolves one attribute of the child to a component. The component must already be in
            // shared.mComponents, so it has to be built before this action.
            auto find = [&](const char* attribute) -> SmartComponent*
            {
                const std::string component =
                    ReplaceAliases(AttributeText(RequiredOwnAttribute(child, attribute, kUnit, __LINE__)),
                                   shared.mStringConstants);
                const auto found = shared.mComponents.find(component);
                if (found == shared.mComponents.end() || found->second == nullptr)
                {
                    throw CException("Child component " + component + " not found for GroupVoiceManager " +
                                         name,
                                     kUnit, __LINE__);
                }
                return found->second;
            };
            SmartComponent* groupComponent = find("group_component");
            // shared.mComponents holds base pointers, so the casts check that the description
            // names the right kinds of widget. They come before AddVoice, which would accept null
            // pointers.
            auto* combobox = dynamic_cast<Combobox*>(groupComponent);
            if (combobox == nullptr)
            {
                throw CException("Child component " + groupComponent->getName().toStdString() +
                                     " should be a combobox for GroupVoiceManager " + name,
                                 kUnit, __LINE__);
            }
            SmartComponent* editComponent = find("edit_component");
            auto* button = dynamic_cast<Button*>(editComponent);
            if (button == nullptr)
            {
                throw CException("Child component " + editComponent->getName().toStdString() +
                                     " should be a button for GroupVoiceManager " + name,
                                 kUnit, __LINE__);
            }
            action->AddVoice(combobox, button);
        },
        0);
    return action.release();
}

GroupVoiceManager::GroupVoiceManager(const std::string& name, int nbVoices, IPresetManager& presets,
                                     IParameterControllerGenerator* generator, uint32_t paramId)
    : ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, std::vector<uint32_t>{paramId}, nullptr), mPresetManager(presets),
      mNbVoices(nbVoices)
{
    RegisterSignal("CurrentEditedGroupChanged", e_void_int, &mCurrentEditedGroupChanged);
    // Runs the same step as after loading, so the slot goes back to the group of the first voice,
    // whichever number that group has.
    RegisterSlot("EditGroup1", e_void_void, std::function<void()>([this] { InitAfterAllGUILoaded(); }));
}

GroupVoiceManager::~GroupVoiceManager()
{
    // Voices may share a button or a combobox; the set prevents a second removal. Entries nulled
    // by onSmartComponentDeleted are skipped.
    std::set<SmartComponent*> done;
    for (const VoiceEntry& voice : mVoices)
    {
        for (SmartComponent* component : {static_cast<SmartComponent*>(voice.editButton),
                                          static_cast<SmartComponent*>(voice.groupCombobox)})
        {
            if (component != nullptr && done.insert(component).second)
            {
                component->RemoveListener(this);
            }
        }
    }
}

void GroupVoiceManager::AddVoice(Combobox* combobox, Button* editButton)
{
    // Checked before anything is registered.
    if (static_cast<int>(mVoices.size()) + 1 > mNbVoices)
    {
        throw CException("Too many children [" + std::to_string(mVoices.size() + 1) + "] for component " +
                             GetListenerName() + "[Max=" + std::to_string(mNbVoices) + "]",
                         kUnit, __LINE__);
    }
    if (editButton != nullptr)
    {
        editButton->AddListener(this);
    }
    if (combobox != nullptr)
    {
        combobox->AddListener(this);
    }
    // voiceIdx equals the position in mVoices. Entries are not erased later, so the two stay
    // equal.
    mVoices.push_back({static_cast<int>(mVoices.size()), editButton, combobox});
}

// Returns a zero-based group from 0 to mNbVoices - 1, since there can be as many groups as voices.
// A bad voice index, a deleted combobox or a displayed index outside that range gives 0, so
// callers can't tell these cases from a real group 0.
int GroupVoiceManager::GetVoiceGroupIdx(int voiceIdx)
{
    if (voiceIdx < 0 || voiceIdx >= mNbVoices || static_cast<size_t>(voiceIdx) >= mVoices.size())
    {
        UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "GroupVoiceManager : Invalid Voice Idx : ", voiceIdx);
        return 0;
    }
    Combobox* combobox = mVoices[static_cast<size_t>(voiceIdx)].groupCombobox;
    if (combobox == nullptr)
    {
        return 0;
    }
    const int value = combobox->GetParamIdxDisplayed();
    if (value >= 0 && value < mNbVoices)
    {
        return value;
    }
    UILog("parameters", 4, VANTREL_UI_WHERE(kUnit),
          "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
          combobox->getName().toStdString(), " : ", value);
    return 0;
}

void GroupVoiceManager::UpdateEditButtons()
{
    UILog("gui", 2, "GroupVoiceManager : GroupChanged ");
    for (const VoiceEntry& voice : mVoices)
    {
        if (voice.editButton != nullptr)
        {
            // Compares the displayed index itself, not the result of GetVoiceGroupIdx. A combobox
            // with an index out of range therefore doesn't light its button when group 0 is
            // current.
            const bool current = voice.groupCombobox != nullptr &&
                                 voice.groupCombobox->GetParamIdxDisplayed() == mCurrentGroup;
            voice.editButton->SetToggleState(current);
        }
    }
    // Sent on every call, even if the group is unchanged, so listeners get the starting group
    // after loading.
    mCurrentEditedGroupChanged(mCurrentGroup);
}

void GroupVoiceManager::InitAfterAllGUILoaded()
{
    // Without voices the current group is kept, and GetVoiceGroupIdx isn't called with an index it
    // would log as invalid.
    if (!mVoices.empty())
    {
        mCurrentGroup = GetVoiceGroupIdx(0);
    }
    UpdateEditButtons();
}

void GroupVoiceManager::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        return;
    }
    const int group = controller.GetItemIndex();
    // A repeated value ends here, so a change that comes back from a listener of the signal does
    // not start another round.
    if (group == mCurrentGroup)
    {
        return;
    }
    mCurrentGroup = group;
    UpdateEditButtons();
}

void GroupVoiceManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        if (mVoices[i].editButton != nullptr && component == mVoices[i].editButton)
        {
            mCurrentGroup = GetVoiceGroupIdx(static_cast<int>(i));
            UpdateEditButtons();
            // The scan goes on after a button matches. If several voices share the button, the
            // group of the last one stays current.
            continue;
        }
        if (mVoices[i].groupCombobox != nullptr && component == mVoices[i].groupCombobox)
        {
            OpenAssignmentMenu(i);
            // Returns at once because the menu may have led to deleted components while it was
            // open.
            return;
        }
    }
}

// Offers the groups in use and, while one is free, an entry for a new group. Menu ids are the
// group plus 1, since JUCE uses 0 for a menu closed without a choice. With 4 voices and groups 0
// and 2 in use, the ids are 1, 3 and 5 for the new group; choosing 5 gives 4, which equals
// mNbVoices, and the search then finds group 1.
void GroupVoiceManager::OpenAssignmentMenu(size_t voice)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    // The set drops duplicates and sorts, so each group is listed once in rising order.
    std::set<int> used;
    for (const VoiceEntry& entry : mVoices)
    {
        used.insert(GetVoiceGroupIdx(entry.voiceIdx));
    }
    for (const int group : used)
    {
        menu.addItem(group + 1, mGroupPrefix + std::to_string(group + 1), true, false);
    }
    // The values in the set lie between 0 and mNbVoices - 1, so a full count means that no group
    // is free.
    if (static_cast<int>(used.size()) != mNbVoices)
    {
        menu.addSeparator();
        menu.addItem(mNbVoices + 1, "Create New group", true, false);
    }
    Combobox* combobox = mVoices[voice].groupCombobox;
    const int result = IMenuRunner::Get().Show(menu, combobox);
    int group = result - 1;
    if (group == mNbVoices)
    {
        int fresh = -1;
        for (int g = 0; g < mNbVoices && result >= 2; ++g)
        {
            if (used.count(g) == 0)
            {
                fresh = g;
                break;
            }
        }
        UILog("gui", 2, "Assign Voice ", voice, " to NEW group ", fresh);
        if (fresh >= 0)
        {
            // Must run before mCurrentGroup is overwritten below, because the group edited so far
            // is the first argument of the copy.
            mPresetManager.CopyPart(mCurrentGroup, fresh);
        }
        group = fresh;
    }
    else
    {
        UILog("gui", 2, "Assign Voice ", voice, " to group ", group);
    }
    // The menu's loop may have deleted the combobox.
    combobox = voice < mVoices.size() ? mVoices[voice].groupCombobox : nullptr;
    // A closed menu gives result 0 and group -1, which leaves the voice and the current group as
    // they were.
    if (group >= 0 && combobox != nullptr)
    {
        // Selected before UpdateEditButtons runs, because that method reads the comboboxes'
        // displayed index to decide which buttons are on.
        combobox->SelectParamIndex(group);
        mCurrentGroup = group;
        UpdateEditButtons();
    }
}

void GroupVoiceManager::onSmartComponentDeleted(SmartComponent* component)
{
    // Goes through all voices because one component may serve several. Only the matching pointer
    // is cleared: a voice that lost its button can still open the menu from its combobox, and one
    // that lost its combobox counts as group 0.
    for (VoiceEntry& voice : mVoices)
    {
        if (voice.editButton != nullptr && component == voice.editButton)
        {
            voice.editButton = nullptr;
        }
        if (voice.groupCombobox != nullptr && component == voice.groupCombobox)
        {
            voice.groupCombobox = nullptr;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
