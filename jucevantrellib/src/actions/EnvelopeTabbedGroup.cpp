/*
 * Switches between envelope tabs as the tab parameter changes, and swaps the two variants of the
 * third tab as the optional synced parameter changes. Create reads the description and fixes the
 * tab order, which UpdateViewFromModel relies on because it addresses tabs by position. Both
 * parameters arrive there, with the tab parameter as id 0 and the synced one as id 1. The synced
 * state is kept in mSynced, so a later change of tab can pick the right variant.
 */
#include "actions/EnvelopeTabbedGroup.h"

#include "actions/PanelSwitching.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "actions/EnvelopeTabbedGroup";
} // namespace

EnvelopeTabbedGroup* EnvelopeTabbedGroup::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared)
{
    // Without the attribute the group counts as synced, and the constructor then demands two
    // parameter ids.
    bool synced = true;
    if (const XmlAttribute* attribute = node->first_attribute("synced-param"))
    {
        synced = xml_tools::ParseBoolAttribute(std::string(attribute->value(), attribute->value_size()), name,
                                               "synced-param");
    }
    auto action = std::make_unique<EnvelopeTabbedGroup>(name, shared.mParameterControllerGenerator,
                                                        PanelSwitching::ParamIds(node, name, shared), synced);
    for (const XmlNode* child = node->first_node("envelope"); child != nullptr;
         child = child->next_sibling("envelope"))
    {
        const XmlAttribute* attribute = child->first_attribute("component");
        const std::string tab = xml_tools::ResolveConstants(
            attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string(),
            shared.mStringConstants);
        SmartComponent* component = PanelSwitching::FindBelowRoot(shared, tab);
        if (component == nullptr)
        {
            throw CException("[EnvTabbedGroup] Component " + tab + " does not exist.", kUnit, 125);
        }
        action->AddTab(component);
    }
    return action.release();
}

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& name, IParameterControllerGenerator* generator,
                                         const std::vector<uint32_t>& paramIds, bool hasSyncedParam)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mParamIds(paramIds),
      mHasSyncedParam(hasSyncedParam)
{
    // The two count checks keep the later uses of mParamIds[0] and mParamIds[1] in range; index 1
    // is read only when mHasSyncedParam is set.
    if (mHasSyncedParam && mParamIds.size() != 2)
    {
        throw CException("[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : " +
                             std::to_string(mParamIds.size()),
                         kUnit, 27);
    }
    if (!mHasSyncedParam && mParamIds.size() != 1)
    {
        throw CException("[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : " +
                             std::to_string(mParamIds.size()),
                         kUnit, 29);
    }
}

void EnvelopeTabbedGroup::AddTab(SmartComponent* tab)
{
    // A fifth or later tab is looked up (its absence is an error) and dropped.
    if (mTabs.size() < 4)
    {
        mTabs.push_back(tab);
    }
}

void EnvelopeTabbedGroup::InitAfterAllGUILoaded()
{
    // The synced parameter goes first so that mSynced is known when the tab parameter is applied.
    // In the reverse order, a start on the third tab would first choose the variant from the
    // default false.
    if (mHasSyncedParam)
    {
        UpdateViewFromModel(mParamIds[1]);
    }
    UpdateViewFromModel(mParamIds[0]);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(uint32_t paramId)
{
    const size_t needed = mHasSyncedParam ? 4 : 3;
    if (paramId == mParamIds[0])
    {
        if (mTabs.size() < needed)
        {
            return;
        }
        const int32_t tab = GetParameterController(paramId).GetItemIndex();
        // Index 2 stands for two tabs here: with mSynced true, tab 3 is shown, tab 2 hidden and
        // mCurrentTab becomes 3.
        if (mHasSyncedParam && tab == 2)
        {
            mTabs[0]->CloseComponent(std::string());
            mTabs[1]->CloseComponent(std::string());
            PanelSwitching::Show(mTabs[2], !mSynced);
            PanelSwitching::Show(mTabs[3], mSynced);
            mCurrentTab = mSynced ? 3 : 2;
            return;
        }
        // Position 3 is reached through mSynced, not as an item of the tab parameter, so such an
        // index changes nothing.
        if (mHasSyncedParam && tab >= 3)
        {
            return;
        }
        // With four tabs and index 1, the loop shows tab 1 and hides 0, 2 and 3, so both variants
        // of the third tab go.
        for (size_t i = 0; i < needed; ++i)
        {
            PanelSwitching::Show(mTabs[i], static_cast<int32_t>(i) == tab);
        }
        mCurrentTab = tab;
    }
    else if (mHasSyncedParam && paramId == mParamIds[1])
    {
        mSynced = GetParameterController(paramId).GetValue() >= 0.5f;
        // A current tab of 2 or 3 means the third tab is open, so its variants are swapped at
        // once. On tab 0 or 1 the new mSynced just waits for the next tab change.
        if (mCurrentTab >= 2 && mTabs.size() >= needed)
        {
            PanelSwitching::Show(mTabs[2], !mSynced);
            PanelSwitching::Show(mTabs[3], mSynced);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
