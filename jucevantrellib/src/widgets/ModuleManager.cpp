/*
 * Keeps a row of positions in step with their selector parameters, each position showing the child
 * whose index its parameter holds. UpdateViewFromModel does the work for one changed parameter: it
 * clears the same module from other positions, hides the module that left and lays out the ones in
 * use. mModuleOfPosition remembers the last index seen at each position, which tells it what to
 * hide. Once the children are loaded it runs for each parameter in turn, and the visibility of all
 * modules is announced again when the whole GUI is ready.
 */
#include "widgets/ModuleManager.h"

#include "WidgetModels/EffectSlots.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "ModuleManager";
constexpr const char* kTooFew = "Module Manager - This component must contain at least two modules";
} // namespace

ModuleManager::ModuleManager(const std::string& name, IParameterControllerGenerator* generator,
                             const std::vector<uint32_t>& paramIds, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mEmptyIndex(emptyIndex),
      mParams(paramIds)
{
    if (paramIds.size() < 2)
    {
        throw CException(kTooFew, kUnit, __LINE__);
    }
    // Positions start out empty, so the first update of each has no earlier module to hide.
    mModuleOfPosition.assign(paramIds.size(), emptyIndex);
    RegisterSignal("ModuleChanged", e_void_int_int, &mModuleChanged);
}

ModuleManager* ModuleManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlAttribute* empty = node->first_attribute("empty-index");
    // Text that is not a number gives 0, the same as a missing attribute.
    const int emptyIndex = empty != nullptr ? std::atoi(empty->value()) : 0;
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    return new ModuleManager(name, shared.mParameterControllerGenerator, parameters.mParamIds, emptyIndex);
}

int ModuleManager::IndexOf(uint32_t id)
{
    return GetParameterController(id).GetItemIndex();
}

bool ModuleManager::InUse(int module)
{
    // The empty index selects no module, so it never keeps one shown.
    return module != mEmptyIndex &&
           std::any_of(mParams.begin(), mParams.end(),
                       [this, module](uint32_t id) { return IndexOf(id) == module; });
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    for (const auto& entry : GetChildEntries())
    {
        // The order of the children defines the index by which a parameter selects them.
        mModules.push_back(entry.mComponent.get());
        entry.mComponent->setAlwaysOnTop(true);
    }
    // One module would make the displaced value a division by zero.
    if (mModules.size() < 2)
    {
        throw CException(kTooFew, kUnit, __LINE__);
    }
    // Needed before the updates below, which place modules with it.
    mPositionShare = 1.0f / static_cast<float>(mParams.size());
    for (const uint32_t id : mParams)
    {
        UpdateViewFromModel(id);
    }
    // This also hides the child standing at the empty index, which InUse never reports as used.
    for (int m = 0; m < static_cast<int>(mModules.size()); ++m)
    {
        if (!InUse(m))
        {
            mModules[static_cast<size_t>(m)]->setVisible(false);
            mModuleChanged(m, 0);
        }
    }
}

void ModuleManager::InitAfterAllGUILoaded(SmartComponent* /*root*/)
{
    // A signal reaches only listeners connected at that moment, so the state is sent again for
    // those that connected after the children were loaded.
    for (int m = 0; m < static_cast<int>(mModules.size()); ++m)
    {
        mModuleChanged(m, InUse(m) ? 1 : 0);
    }
}

void ModuleManager::UpdateViewFromModel(uint32_t paramId)
{
    const auto found = std::find(mParams.begin(), mParams.end(), paramId);
    const int a = IndexOf(paramId);
    // Changes that arrive before the children are loaded are dropped; UpdateAfterChildrenLoading
    // catches up on them.
    if (found == mParams.end() || mModules.empty())
    {
        return;
    }
    const int count = static_cast<int>(mModules.size());
    if (a > count - 1 && a != mEmptyIndex)
    {
        UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "Module Manager - Incorrect index value");
        return;
    }
    const size_t p = static_cast<size_t>(found - mParams.begin());
    const int old = mModuleOfPosition[p];
    mModuleOfPosition[p] = a;
    if (a != old && a != mEmptyIndex)
    {
        // If positions hold 1 and 2 and the second changes to 1, the first is set to the empty
        // index, so the module moves instead of standing twice.
        std::vector<int> indexes;
        for (const uint32_t id : mParams)
        {
            indexes.push_back(IndexOf(id));
        }
        const float displaced = WidgetModels::ItemValue(mEmptyIndex, count);
        for (const size_t other : WidgetModels::OtherSlotsHolding(indexes, p))
        {
            SetValueOf(mParams[other], false, displaced);
        }
    }
    // Hiding comes before the loop below, which shows the module again if some position still
    // selects it.
    if (a != old && old != mEmptyIndex && old >= 0 && old < count)
    {
        mModules[static_cast<size_t>(old)]->setVisible(false);
        mModuleChanged(old, 0);
    }
    for (size_t i = 0; i < mParams.size(); ++i)
    {
        const int k = IndexOf(mParams[i]);
        if (k == mEmptyIndex || k < 0 || k >= count)
        {
            continue;
        }
        SmartComponent* module = mModules[static_cast<size_t>(k)];
        // With a width of 800 and four positions, position 2 starts at 2 * (800 * 0.25) = 400.
        const int x =
            static_cast<int>(static_cast<float>(i) * (static_cast<float>(getWidth()) * mPositionShare));
        module->setTopLeftPosition(x, module->getY());
        SetChildBounds(module, x, module->getY(), module->getWidth(), module->getHeight());
        module->setVisible(true);
        // Sent for each module in use on every update, so listeners must accept a repeated
        // "shown".
        mModuleChanged(k, 1);
    }
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
