/*
 * Links a list of items, each with its own parameter, to a current group number that arrives
 * through a slot. An item's group is the item index of its parameter, and 0 stands for no group.
 * Clicks and the slot "ClearGroup" write parameters, and a parameter change leaves through the
 * signal "GroupChanged" with the item's position and its group. The highlighting follows
 * mCurrentGroup, and clicks count only while the slot "EditModeChanged" has switched edit mode on.
 */
#include "actions/GroupDispatcher.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <functional>
#include <memory>
#include <set>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/GroupDispatcher";

} // namespace

// Checks every node and component before the object is made, so a failure here leaves no listener
// registered. ids and groups are filled together, so the same position in both means the same
// item. Children with names other than "node" or "component" are passed over.
GroupDispatcher* GroupDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    std::vector<SItem> groups;
    std::vector<uint32_t> ids;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) != "node")
        {
            continue;
        }
        const std::string nodeName =
            GetStringAttribute("name", child, nullptr, std::string(), shared.mStringConstants);
        const SParameterAttribute parameters = GetParametersAttributes(child, nodeName, shared);
        if (parameters.mParamId == kInvalidParamId)
        {
            throw CException("[Group Dispatcher] " + name + " : The node " + nodeName +
                                 " does not have a parameter ",
                             kUnit, __LINE__);
        }
        SItem item{parameters.mParamId, {}};
        for (const XmlNode* entry = child->first_node(); entry != nullptr; entry = entry->next_sibling())
        {
            if (std::string(entry->name(), entry->name_size()) != "component")
            {
                continue;
            }
            const std::string componentName =
                GetStringAttribute("name", entry, nullptr, std::string(), shared.mStringConstants);
            const auto found = shared.mComponents.find(componentName);
            if (found == shared.mComponents.end() || found->second == nullptr)
            {
                throw CException("[Group Dispatcher] " + name + " : Child component " + componentName +
                                     " of node " + nodeName + " does not exist.",
                                 kUnit, __LINE__);
            }
            item.second.push_back(found->second);
        }
        ids.push_back(item.first);
        groups.push_back(std::move(item));
    }
    return new GroupDispatcher(name, shared.mParameterControllerGenerator, ids, std::move(groups));
}

GroupDispatcher::GroupDispatcher(const std::string& name, IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& ids, std::vector<SItem> groups)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mGroups(std::move(groups))
{
    // The pointers are used unchecked here, so the caller must pass groups without null
    // components. Null entries appear later, when a component is deleted.
    for (const SItem& item : mGroups)
    {
        for (SmartComponent* component : item.second)
        {
            component->AddListener(this);
        }
    }
    RegisterSignal("GroupChanged", e_void_int_int, &mGroupChangedSignal);
    RegisterSignal("SelectGroup", e_void_int, &mSelectGroupSignal);
    // Recomputes the highlight of all items, so those of the previous group are switched off in
    // the same pass. Group 0 highlights nothing, although unassigned items also have index 0.
    RegisterSlot("CurrentGroupNumberChanged", e_void_int,
                 std::function<void(int)>(
                     [this](int group)
                     {
                         mCurrentGroup = group;
                         for (const SItem& item : mGroups)
                         {
                             Highlight(item, group != 0 && IndexOf(item.first) == group);
                         }
                     }));
    RegisterSlot("ClearGroup", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         // Works on a copy because each write can come back through
                         // UpdateViewFromModel and run connected slots while the loop is still
                         // going.
                         const std::vector<SItem> items = mGroups;
                         for (const SItem& item : items)
                         {
                             if (IndexOf(item.first) == mCurrentGroup)
                             {
                                 SetValueOf(item.first, true, 0.0f);
                             }
                         }
                         // mCurrentGroup is not changed here; it changes when the slot
                         // "CurrentGroupNumberChanged" is called.
                         mSelectGroupSignal(0);
                     }));
    RegisterSlot("EditModeChanged", e_void_int,
                 std::function<void(int)>([this](int on) { mEditMode = on != 0; }));
    // Sends the state of one item again on request. The index is a position in mGroups, not a
    // parameter id, and one outside the list is ignored. The sign is tested before the cast, which
    // would turn a negative index into a huge one.
    RegisterSlot("RefreshGroup", e_void_int,
                 std::function<void(int)>(
                     [this](int index)
                     {
                         if (index >= 0 && static_cast<size_t>(index) < mGroups.size())
                         {
                             mGroupChangedSignal(index, IndexOf(mGroups[static_cast<size_t>(index)].first));
                         }
                     }));
}

GroupDispatcher::~GroupDispatcher()
{
    // A component may belong to several items, and the set makes sure its listener is removed just
    // once.
    std::set<SmartComponent*> done;
    for (const SItem& item : mGroups)
    {
        for (SmartComponent* component : item.second)
        {
            if (component != nullptr && done.insert(component).second)
            {
                component->RemoveListener(this);
            }
        }
    }
}

// An invalid controller reads as 0, the same as an item without a group.
int GroupDispatcher::IndexOf(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    return controller.IsValid() ? controller.GetItemIndex() : 0;
}

void GroupDispatcher::Highlight(const SItem& item, bool on)
{
    for (SmartComponent* component : item.second)
    {
        if (component != nullptr)
        {
            component->SetHighlighted(on);
        }
    }
}

void GroupDispatcher::UpdateViewFromModel(uint32_t id)
{
    for (size_t i = 0; i < mGroups.size(); ++i)
    {
        // The first item with this id answers. If two items shared a parameter, the second would
        // send no signal of its own.
        if (mGroups[i].first == id)
        {
            mGroupChangedSignal(static_cast<int>(i), IndexOf(id));
            return;
        }
    }
}

void GroupDispatcher::onSmartComponentClicked(SmartComponent* clicked, const juce::MouseEvent&)
{
    if (!mEditMode || clicked == nullptr)
    {
        return;
    }
    const juce::String name = clicked->getName();
    for (const SItem& item : mGroups)
    {
        for (SmartComponent* component : item.second)
        {
            // Compares names rather than pointers, so a click on another component with the same
            // name also selects the item.
            if (component == nullptr || component->getName() != name)
            {
                continue;
            }
            // A copy: the write comes back through UpdateViewFromModel.
            const SItem chosen = item;
            if (IndexOf(chosen.first) == mCurrentGroup)
            {
                Highlight(chosen, false);
                SetValueOf(chosen.first, true, 0.0f);
            }
            else
            {
                // Maps the group onto the range 0 to 1: with 5 items, group 2 gives 2 / 4 = 0.5. A
                // parameter with a single item would divide by zero, so it gets 0.
                const int count = GetParameterController(chosen.first).GetNbItems();
                const float value =
                    count - 1 == 0 ? 0.0f : static_cast<float>(mCurrentGroup) / static_cast<float>(count - 1);
                Highlight(chosen, true);
                SetValueOf(chosen.first, true, value);
            }
            // Stops at the first match. If the scan went on, a second match in the same item would
            // toggle it straight back.
            return;
        }
    }
}

void GroupDispatcher::onSmartComponentDeleted(SmartComponent* deleted)
{
    for (SItem& item : mGroups)
    {
        for (SmartComponent*& component : item.second)
        {
            if (component == deleted)
            {
                // Nulling keeps the item in its place, so the positions sent with "GroupChanged"
                // stay the same.
                component = nullptr;
            }
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
