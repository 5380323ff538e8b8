#include "actions/MouseDispatcher.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/MouseDispatcher";

} // namespace

MouseDispatcher* MouseDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::string maskName = ReplaceAliases(
        AttributeText(RequiredOwnAttribute(node, "mask-name", kUnit, __LINE__)), shared.mStringConstants);
    const auto mask = shared.mComponents.find(maskName);
    if (mask == shared.mComponents.end() || mask->second == nullptr)
    {
        throw CException("Maskcomponent " + maskName + " not found for MouseDispatcher " + name, "Create",
                         __LINE__);
    }
    auto dispatcher = std::make_unique<MouseDispatcher>(name, mask->second);
    GetDispatcherTargets(node, shared, *dispatcher);
    return dispatcher.release();
}

void MouseDispatcher::GetDispatcherTargets(const XmlNode* node, SShared& shared, MouseDispatcher& dispatcher)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string element(child->name(), child->name_size());
        if (element != "smartcomponent")
        {
            throw CException("[MOUSE DISPATCHER] Unknown node " + element, "GetDispatcherTargets", __LINE__);
        }
        const std::string title = ReplaceAliases(
            AttributeText(RequiredOwnAttribute(child, "title", kUnit, __LINE__)), shared.mStringConstants);
        const auto found = shared.mComponents.find(title);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("The MouseDispatcher target component " + title + " has not been found.", kUnit,
                             __LINE__);
        }
        const std::string type = AttributeText(RequiredOwnAttribute(child, "event_type", kUnit, __LINE__));
        dispatcher.AddTarget(found->second, type == "right_click" ? 0 : 1);
    }
}

MouseDispatcher::MouseDispatcher(const std::string& name, SmartComponent* mask)
    : ISmartComponentListener(name), mMaskComponent(mask)
{
    if (mMaskComponent != nullptr)
    {
        mMaskComponent->AddListener(this);
    }
}

MouseDispatcher::~MouseDispatcher()
{
    ForgetMask();
}

void MouseDispatcher::ForgetMask()
{
    // The targets are listened to only to learn of their deletion.
    for (const DispatcherTarget& target : mTargets)
    {
        if (target.component != nullptr && target.component != mMaskComponent)
        {
            target.component->RemoveListener(this);
        }
    }
    mTargets.clear();
    if (mMaskComponent != nullptr)
    {
        mMaskComponent->RemoveListener(this);
        mMaskComponent = nullptr;
    }
}

void MouseDispatcher::AddTarget(SmartComponent* component, int eventType)
{
    if (component != nullptr && component != mMaskComponent)
    {
        component->AddListener(this);
    }
    mTargets.push_back({component, eventType});
}

void MouseDispatcher::DispatchMouseDown(int eventType, const juce::MouseEvent& event)
{
    for (const DispatcherTarget& target : std::vector<DispatcherTarget>(mTargets))
    {
        if (target.component != nullptr && target.eventType == eventType)
        {
            target.component->mouseDown(event);
        }
    }
}

void MouseDispatcher::DispatchMouseUp(int eventType, const juce::MouseEvent& event)
{
    for (const DispatcherTarget& target : std::vector<DispatcherTarget>(mTargets))
    {
        if (target.component != nullptr && target.eventType == eventType)
        {
            target.component->mouseUp(event);
        }
    }
}

void MouseDispatcher::DispatchMouseDrag(int eventType, const juce::MouseEvent& event)
{
    for (size_t i = 0; i < mTargets.size(); ++i)
    {
        SmartComponent* component = mTargets[i].component;
        if (component == nullptr || mTargets[i].eventType != eventType)
        {
            continue;
        }
        component->toFront(true);
        component->mouseDrag(event);
        if (mMaskComponent != nullptr)
        {
            mMaskComponent->toFront(true);
        }
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || component != mMaskComponent)
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        DispatchMouseDown(0, event);
    }
    if (event.mods.isLeftButtonDown())
    {
        DispatchMouseDown(1, event);
    }
}

void MouseDispatcher::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || component != mMaskComponent)
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        DispatchMouseUp(0, event);
    }
    if (event.mods.isLeftButtonDown())
    {
        DispatchMouseUp(1, event);
    }
}

void MouseDispatcher::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || component != mMaskComponent)
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        DispatchMouseDrag(0, event);
    }
    if (event.mods.isLeftButtonDown())
    {
        DispatchMouseDrag(1, event);
    }
}

void MouseDispatcher::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mMaskComponent)
    {
        // The mask goes: nothing more is passed on.
        mMaskComponent = nullptr;
        for (DispatcherTarget& target : mTargets)
        {
            if (target.component != nullptr && target.component != component)
            {
                target.component->RemoveListener(this);
            }
        }
        mTargets.clear();
        return;
    }
    for (DispatcherTarget& target : mTargets)
    {
        if (target.component == component)
        {
            target.component = nullptr;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
