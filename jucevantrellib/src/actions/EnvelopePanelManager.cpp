/*
 * Shows one of three panels according to the kind of the envelope being edited. Create builds the
 * action from the description and adds the panels in document order, so the first panel stands for
 * kind 0, the second for kind 1 and the third for kind 2. The call after loading and later
 * parameter changes both go through UpdateViewFromModel, which lets PanelSwitching name the
 * parameter that decides.
 */
#include "actions/EnvelopePanelManager.h"

#include "actions/PanelSwitching.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "actions/EnvelopePanelManager";
} // namespace

EnvelopePanelManager* EnvelopePanelManager::Create(const XmlNode* node, const std::string& name,
                                                   SShared& shared)
{
    const int32_t nbEnvelopes = PanelSwitching::AtoiAttribute(node, "nb-env");
    // The unique_ptr owns the half-built action, so the throw for a missing panel below also
    // destroys it; release() hands ownership to the caller.
    auto action =
        std::make_unique<EnvelopePanelManager>(name, shared.mParameterControllerGenerator,
                                               PanelSwitching::ParamIds(node, name, shared), nbEnvelopes);
    for (const XmlNode* child = node->first_node("panel"); child != nullptr;
         child = child->next_sibling("panel"))
    {
        const XmlAttribute* attribute = child->first_attribute("name");
        const std::string panel =
            attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : "";
        SmartComponent* component = PanelSwitching::FindBelowRoot(shared, panel);
        if (component == nullptr)
        {
            throw CException("[Env Panel Manager] Component " + panel + " does not exist.", kUnit, 125);
        }
        action->AddPanel(component);
    }
    return action.release();
}

EnvelopePanelManager::EnvelopePanelManager(const std::string& name, IParameterControllerGenerator* generator,
                                           const std::vector<uint32_t>& paramIds, int32_t nbEnvelopes)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mNbEnvelopes(nbEnvelopes),
      mParamIds(paramIds)
{
    PanelSwitching::CheckParamCount(mParamIds, mNbEnvelopes, kUnit, 33);
}

void EnvelopePanelManager::AddPanel(SmartComponent* panel)
{
    if (mPanels.size() >= 3)
    {
        throw CException("[Envelope Panel Manager] Trying to have more than 3 panels.", kUnit, 95);
    }
    mPanels.push_back(panel);
}

void EnvelopePanelManager::InitAfterAllGUILoaded()
{
    UpdateViewFromModel(mParamIds.front());
}

void EnvelopePanelManager::UpdateViewFromModel(uint32_t paramId)
{
    uint32_t deciding = paramId;
    // A false result leaves the view as it is. Otherwise the kind is read from deciding, which
    // need not be the parameter that changed.
    if (!PanelSwitching::DecidingParam(*this, mParamIds, mNbEnvelopes, paramId, mSelectedEnvelope, deciding))
    {
        return;
    }
    if (mPanels.size() != 3)
    {
        return;
    }
    const int32_t kind = GetParameterController(deciding).GetItemIndex();
    // Kind 1 passes false, true, false to Show. A kind outside 0 to 2 matches no index, so no
    // panel is shown, yet mCurrentPanel still records it.
    for (int32_t i = 0; i < 3; ++i)
    {
        PanelSwitching::Show(mPanels[static_cast<size_t>(i)], kind == i);
    }
    mCurrentPanel = kind;
}

} // namespace Vantrel::JuceVantrelLib
