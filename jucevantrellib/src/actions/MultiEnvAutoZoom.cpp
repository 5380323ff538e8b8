#include "actions/MultiEnvAutoZoom.h"

#include "DeclarativeUI/ActionAttributes.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/MultiEnvAutoZoom";

} // namespace

MultiEnvAutoZoom* MultiEnvAutoZoom::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    auto action = std::make_unique<MultiEnvAutoZoom>(name);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string element(child->name(), child->name_size());
        const XmlAttribute* owner = child->first_attribute("name");
        if (element != "comp" || owner == nullptr)
        {
            throw CException("[MultiEnvAutoZoom] Unknown node " + element + ", or missing name attribute",
                             kUnit, __LINE__);
        }
        const std::string ownerName = AttributeText(owner);
        const auto found = shared.mComponents.find(ownerName);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("The component " + ownerName + " has not been found.", kUnit, __LINE__);
        }
        auto* editor = dynamic_cast<DraggablePoint::Owner*>(found->second);
        if (editor == nullptr)
        {
            throw CException("[MultiEnvAutoZoom] Node " + element + " is not a DraggablePoint::Owner", kUnit,
                             __LINE__);
        }
        action->AddOwner(editor);
    }
    return action.release();
}

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("SendLastPtPosition", e_void_double, &mSendLastPtPositionSignal);
    RegisterSlot("LastPtPositionAsked", e_void_void,
                 std::function<void()>([this] { SendLastPointPosition(); }));
}

void MultiEnvAutoZoom::AddOwner(DraggablePoint::Owner* owner)
{
    if (owner != nullptr)
    {
        mOwners.push_back(owner);
    }
}

void MultiEnvAutoZoom::SendLastPointPosition()
{
    double last = 0.0;
    for (DraggablePoint::Owner* owner : mOwners)
    {
        if (dynamic_cast<SmartComponent*>(owner) != nullptr)
        {
            last = std::max(last, static_cast<double>(owner->GetAutoZoomExtent()));
        }
    }
    mSendLastPtPositionSignal(last);
}

} // namespace Vantrel::JuceVantrelLib
