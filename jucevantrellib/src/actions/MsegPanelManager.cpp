#include "actions/MsegPanelManager.h"

#include "actions/PanelSwitching.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "actions/MsegPanelManager";
} // namespace

MsegPanelManager* MsegPanelManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const int32_t nbEnvelopes = PanelSwitching::AtoiAttribute(node, "nb-envs");
    auto action =
        std::make_unique<MsegPanelManager>(name, shared.mParameterControllerGenerator,
                                           PanelSwitching::ParamIds(node, name, shared), nbEnvelopes);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string element(child->name(), child->name_size());
        const bool panel = element == "panel";
        if (!panel && element != "presets")
        {
            continue;
        }
        const XmlAttribute* attribute = child->first_attribute("name");
        const std::string target =
            attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : "";
        SmartComponent* component = PanelSwitching::FindBelowRoot(shared, target);
        if (component == nullptr)
        {
            throw CException("[Mseg Panel Manager] Component " + target + " does not exist.", kUnit,
                             panel ? 141 : 150);
        }
        if (panel)
        {
            action->AddPanel(component);
        }
        else
        {
            action->AddPreset(component);
        }
    }
    return action.release();
}

MsegPanelManager::MsegPanelManager(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<uint32_t>& paramIds, int32_t nbEnvelopes)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mNbEnvelopes(nbEnvelopes),
      mParamIds(paramIds)
{
    PanelSwitching::CheckParamCount(mParamIds, mNbEnvelopes, kUnit, 34);
}

void MsegPanelManager::AddPanel(SmartComponent* panel)
{
    if (mPanels.size() >= 2)
    {
        throw CException("[Envelope Panel Manager] Trying to have more than 2 panels.", kUnit, __LINE__);
    }
    mPanels.push_back(panel);
}

void MsegPanelManager::AddPreset(SmartComponent* preset)
{
    if (mPresets.size() >= 2)
    {
        throw CException("[Envelope Panel Manager] Trying to have more than 2 presets.", kUnit, __LINE__);
    }
    mPresets.push_back(preset);
}

void MsegPanelManager::InitAfterAllGUILoaded()
{
    UpdateViewFromModel(mParamIds.front());
}

void MsegPanelManager::UpdateViewFromModel(uint32_t paramId)
{
    uint32_t deciding = paramId;
    if (!PanelSwitching::DecidingParam(*this, mParamIds, mNbEnvelopes, paramId, mSelectedEnvelope, deciding))
    {
        return;
    }
    if (mPanels.size() != 2)
    {
        return;
    }
    const bool on = GetParameterController(deciding).GetValue() > 0.0f;
    PanelSwitching::Show(mPanels[0], !on);
    if (!mPresets.empty())
    {
        PanelSwitching::Show(mPresets[0], !on);
    }
    PanelSwitching::Show(mPanels[1], on);
    if (mPresets.size() >= 2)
    {
        PanelSwitching::Show(mPresets[1], on);
    }
    mCurrentPanel = on ? 1 : 0;
}

} // namespace Vantrel::JuceVantrelLib
