#include "actions/MultiComponentListener.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/MultiComponentListener";

} // namespace

MultiComponentListener* MultiComponentListener::Create(const XmlNode* node, const std::string& name,
                                                       SShared& shared)
{
    auto action = std::make_unique<MultiComponentListener>(name);
    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(node, shared.mNumericConstants))
    {
        StringConstants strings = shared.mStringConstants;
        CheckConstantsDefined(copy.mAliases, strings);
        const XmlNode* host = copy.mHost != nullptr ? copy.mHost : node;
        for (const XmlNode* child = host->first_node(); child != nullptr; child = child->next_sibling())
        {
            const std::string element(child->name(), child->name_size());
            if (element != "smartcomponent")
            {
                throw CException("[MultiComponentListener] Unknown node " + element, "Create", __LINE__);
            }
            const std::string title =
                ReplaceAliases(AttributeText(RequiredOwnAttribute(child, "title", kUnit, __LINE__)), strings);
            const auto found = shared.mComponents.find(title);
            if (found == shared.mComponents.end() || found->second == nullptr)
            {
                throw CException("The component " + title + " has not been found.", kUnit, __LINE__);
            }
            action->AddComponent(found->second);
        }
    }
    return action.release();
}

MultiComponentListener::MultiComponentListener(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("sendfirstvisible", e_void_int, &mSendFirstVisible);
}

MultiComponentListener::~MultiComponentListener()
{
    std::set<SmartComponent*> done;
    for (SmartComponent* component : mComponents)
    {
        if (component != nullptr && done.insert(component).second)
        {
            component->RemoveListener(this);
        }
    }
}

void MultiComponentListener::AddComponent(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    mComponents.push_back(component);
    component->AddListener(this);
}

void MultiComponentListener::onSmartComponentShowingChanged(SmartComponent*, bool)
{
    for (size_t i = 0; i < mComponents.size(); ++i)
    {
        if (mComponents[i] != nullptr && mComponents[i]->isVisible())
        {
            mSendFirstVisible(static_cast<int>(i));
            return;
        }
    }
}

void MultiComponentListener::onSmartComponentDeleted(SmartComponent* component)
{
    std::replace(mComponents.begin(), mComponents.end(), component, static_cast<SmartComponent*>(nullptr));
}

} // namespace Vantrel::JuceVantrelLib
