/*
 * Moves, shows and hides components according to the layout that the current item of a discrete
 * parameter names. Create reads the layouts and the item list from the node and resolves component
 * names to pointers; the constructor checks them against the parameter and subscribes to the
 * components. From then on UpdateViewFromModel does all the placing, called directly or through
 * the resize and after-load callbacks. Deleted components are set to null in the shared layout
 * data, and the other methods skip null entries.
 */
#include "actions/Positionner.h"

#include "jucevantrellib/actions/ActionMath.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/Positionner";

// Throws through RequiredOwnAttribute when the node has no name, so layouts, components and items
// all need one.
std::string Name(const XmlNode* node)
{
    return AttributeText(RequiredOwnAttribute(node, "name", kUnit, __LINE__));
}

// The length is passed along, so the comparison does not depend on a terminator after the name.
// The match is exact: "layouts" is not taken for "layout".
bool IsElement(const XmlNode* node, const char* name)
{
    return std::string(node->name(), node->name_size()) == name;
}

} // namespace

// Each component is looked up at once, so the parent and the components of the layouts must be in
// the shared map before this node is read. A missing or null one throws CException, as does a
// layout name used twice or a component listed twice in one layout.
Positionner* Positionner::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::string parentName = AttributeText(RequiredOwnAttribute(node, "parent", kUnit, __LINE__));
    const auto parent = shared.mComponents.find(parentName);
    if (parent == shared.mComponents.end() || parent->second == nullptr)
    {
        throw CException(name + ": Component " + parentName + " not found.", kUnit, __LINE__);
    }
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::vector<SPositionnerLayout> layouts;
    // Elements other than "layout" are passed over here, among them the "layouts" list that is
    // read further down.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child, "layout"))
        {
            continue;
        }
        SPositionnerLayout layout;
        layout.mName = Name(child);
        // Names have to be unique because the item list refers to layouts by name and the search
        // in UpdateViewFromModel stops at the first match.
        if (std::any_of(layouts.begin(), layouts.end(),
                        [&](const auto& l) { return l.mName == layout.mName; }))
        {
            throw CException("[Positionner] " + name + " - layout " + layout.mName + " already found",
                             "Create", __LINE__);
        }
        for (const XmlNode* entry = child->first_node(); entry != nullptr; entry = entry->next_sibling())
        {
            if (!IsElement(entry, "component"))
            {
                continue;
            }
            SPositionnerComponent component;
            component.mName = Name(entry);
            if (std::any_of(layout.mComponents.begin(), layout.mComponents.end(),
                            [&](const auto& c) { return c.mName == component.mName; }))
            {
                throw CException("[Positionner] " + name + " - layout " + layout.mName + " - component " +
                                     component.mName + " already found",
                                 "Create", __LINE__);
            }
            const auto found = shared.mComponents.find(component.mName);
            if (found == shared.mComponents.end() || found->second == nullptr)
            {
                throw CException("Component " + component.mName + " not found for Positionner " + name,
                                 "Create", __LINE__);
            }
            component.mComponent = found->second;
            // The fractions are taken against the size the container has now, so it should already
            // have its design size. A component without a parent passes 0 as the size.
            const juce::Component* container = component.mComponent->getParentComponent();
            const double x = EvaluateExpression(
                AttributeText(RequiredOwnAttribute(entry, "x", kUnit, __LINE__)), shared.mNumericConstants);
            const double y = EvaluateExpression(
                AttributeText(RequiredOwnAttribute(entry, "y", kUnit, __LINE__)), shared.mNumericConstants);
            component.mX = ActionMath::PositionFraction(x, container != nullptr ? container->getWidth() : 0);
            component.mY = ActionMath::PositionFraction(y, container != nullptr ? container->getHeight() : 0);
            // The attribute says "hide" while the field says visible, hence the negation. Without
            // it the entry stays visible, so applying a layout shows each component it lists
            // unless told otherwise.
            if (const XmlAttribute* hide = entry->first_attribute("hide"))
            {
                component.mVisible = !xml_tools::ParseBoolAttribute(AttributeText(hide), "component", "hide");
            }
            layout.mComponents.push_back(component);
        }
        layouts.push_back(std::move(layout));
    }
    // The order of the items matters: the item at position i names the layout for value index i of
    // the parameter. Several items may name the same layout.
    const XmlNode* list = node->first_node("layouts");
    XmlRequireNode(list, kUnit, __LINE__, "layouts", std::string());
    std::vector<std::string> items;
    for (const XmlNode* item = list->first_node(); item != nullptr; item = item->next_sibling())
    {
        if (IsElement(item, "item"))
        {
            items.push_back(Name(item));
        }
    }
    return new Positionner(name, shared.mParameterControllerGenerator, parameters.mParamId,
                           std::move(layouts), std::move(items), parent->second);
}

Positionner::Positionner(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId,
                         std::vector<SPositionnerLayout> layouts, std::vector<std::string> items,
                         SmartComponent* parent)
    : ISmartComponentListener(name), IViewControlled(generator, paramId, nullptr),
      mLayouts(std::move(layouts)), mItems(std::move(items)), mParent(parent)
{
    // The checks come before any AddListener. If one throws, the destructor does not run, and no
    // component is left with a pointer to a half-built listener.
    if (!IsParamDiscrete())
    {
        throw CException("[Positionner] " + name + " : associated parameter should be discrete",
                         "Positionner", __LINE__);
    }
    // One item is needed for each value of the parameter: a parameter with 3 values needs 3 items.
    // The sign is tested first, since a negative count would become a huge number in the cast.
    const int count = GetParamDiscreteInfo();
    if (count < 0 || static_cast<size_t>(count) != mItems.size())
    {
        throw CException("[Positionner] " + name + " : expected " + std::to_string(count) +
                             " layouts children",
                         "Positionner", __LINE__);
    }
    // Checks one direction only: each item must name a layout, but a layout that no item names is
    // accepted and just never applied.
    for (const std::string& item : mItems)
    {
        if (std::none_of(mLayouts.begin(), mLayouts.end(), [&](const auto& l) { return l.mName == item; }))
        {
            throw CException("[Positionner] " + name + " - layout " + item + " not found", "Positionner",
                             __LINE__);
        }
    }
    // The layout components are followed too, only to learn of their deletion.
    for (SmartComponent* component : Watched())
    {
        component->AddListener(this);
    }
}

// Deleted components are already null in the members, and Watched leaves null out, so the listener
// is removed only from components that still exist.
Positionner::~Positionner()
{
    for (SmartComponent* component : Watched())
    {
        component->RemoveListener(this);
    }
}

// The same component usually appears in several layouts and may also be the parent. The set keeps
// one entry for each, so that AddListener and RemoveListener are called once per component; the
// vector keeps the order, parent first.
std::vector<SmartComponent*> Positionner::Watched() const
{
    std::set<SmartComponent*> seen;
    std::vector<SmartComponent*> watched;
    auto add = [&](SmartComponent* component)
    {
        if (component != nullptr && seen.insert(component).second)
        {
            watched.push_back(component);
        }
    };
    add(mParent);
    for (const SPositionnerLayout& layout : mLayouts)
    {
        for (const SPositionnerComponent& component : layout.mComponents)
        {
            add(component.mComponent);
        }
    }
    return watched;
}

// Goes from value index to item name to layout: with items "small" and "large", index 1 looks for
// the layout "large". The parameter id is ignored, as there is only one parameter. Components that
// the chosen layout does not list keep their place and visibility.
void Positionner::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        return;
    }
    // A negative index turns into a very large one in the cast, so the single comparison below
    // rejects both ends.
    const auto index = static_cast<size_t>(controller.GetItemIndex());
    if (index >= mItems.size())
    {
        return;
    }
    const auto layout = std::find_if(mLayouts.begin(), mLayouts.end(),
                                     [&](const auto& l) { return l.mName == mItems[index]; });
    if (layout == mLayouts.end())
    {
        return;
    }
    for (const SPositionnerComponent& entry : layout->mComponents)
    {
        SmartComponent* component = entry.mComponent;
        if (component == nullptr)
        {
            continue;
        }
        // Visibility is set before the container is looked at, so it applies to a component
        // without a parent too.
        component->setVisible(entry.mVisible);
        const juce::Component* container = component->getParentComponent();
        if (container == nullptr)
        {
            continue;
        }
        // Only the position changes; width and height are handed back as they are. The fractions
        // are applied to the container's present size, which is why a resize calls for a new pass.
        component->setBounds(ActionMath::PositionFromFraction(container->getWidth(), entry.mX),
                             ActionMath::PositionFromFraction(container->getHeight(), entry.mY),
                             component->getWidth(), component->getHeight());
    }
}

// The layout components report here too, but only the parent's size leads to a new pass. The null
// test matters once the parent is deleted, when mParent is null itself.
void Positionner::onSmartComponentResized(SmartComponent* component)
{
    if (component != nullptr && component == mParent)
    {
        UpdateViewFromModel(GetParamIdFromIdx(0));
    }
}

// The parent and the layouts are both searched, because one component can be in several places.
// After this, Watched and UpdateViewFromModel no longer see the pointer.
void Positionner::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mParent)
    {
        mParent = nullptr;
    }
    for (SPositionnerLayout& layout : mLayouts)
    {
        for (SPositionnerComponent& entry : layout.mComponents)
        {
            if (entry.mComponent == component)
            {
                entry.mComponent = nullptr;
            }
        }
    }
}

// Gives the first placement, since the constructor only checks and subscribes.
void Positionner::InitAfterAllGUILoaded()
{
    UpdateViewFromModel(GetParamIdFromIdx(0));
}

} // namespace Vantrel::JuceVantrelLib
