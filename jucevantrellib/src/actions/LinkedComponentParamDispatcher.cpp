#include "actions/LinkedComponentParamDispatcher.h"

#include "DeclarativeUI/ActionAttributes.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

LinkedComponentParamDispatcher*
LinkedComponentParamDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlAttribute* mode = node->first_attribute("update-mode");
    const bool signalMode = mode != nullptr && AttributeText(mode) == "signal";
    const XmlAttribute* prefix = node->first_attribute("param_prefix");
    if (prefix == nullptr)
    {
        throw CException("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix", "Create",
                         __LINE__);
    }
    const XmlAttribute* suffix = node->first_attribute("param_suffix");
    const XmlAttribute* count = node->first_attribute("params_count");
    if (count == nullptr)
    {
        throw CException("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count", "Create",
                         __LINE__);
    }
    const XmlAttribute* absolute = node->first_attribute("absolute_link");
    const XmlAttribute* keep = node->first_attribute("keep_diff");
    const int members = std::atoi(AttributeText(count).c_str());
    std::vector<uint32_t> ids;
    for (int k = 1; k <= members; ++k)
    {
        const std::string member = AttributeText(prefix) + std::to_string(k) +
                                   (suffix != nullptr ? AttributeText(suffix) : std::string());
        bool internal = false;
        ids.push_back(shared.mGetParamId ? shared.mGetParamId(std::string(), member, internal) : kInvalidId);
    }
    // An empty family is refused by the binding ("no param id defined").
    return new LinkedComponentParamDispatcher(
        name, shared.mParameterControllerGenerator, ids, signalMode ? kUpdateSignal : kUpdateParameter,
        absolute != nullptr && std::atoi(AttributeText(absolute).c_str()) == 1,
        keep != nullptr && std::atoi(AttributeText(keep).c_str()) == 1);
}

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(const std::string& name,
                                                               IParameterControllerGenerator* generator,
                                                               const std::vector<uint32_t>& ids,
                                                               UpdateMode mode, bool absoluteLink,
                                                               bool keepDiff)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mKeepDiff(keepDiff),
      mUpdateMode(mode), mAbsoluteLink(absoluteLink)
{
    RegisterSignal("lcpd_updateparam", e_void_int_float, &mUpdateParamSignal);
    RegisterSlot(
        "LinkedComponentParamDispatcherStatus", e_void_int_int,
        std::function<void(int, int)>([this](int index, int status) { SetLinkStatus(index, status); }));
    RegisterSlot(
        "lcpdParamChanged", e_void_int_float,
        std::function<void(int, float)>([this](int id, float value) { OnMasterParamChanged(id, value); }));
}

float LinkedComponentParamDispatcher::ValueOf(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    return controller.IsValid() ? controller.GetValue() : 0.0f;
}

void LinkedComponentParamDispatcher::SetLinkStatus(int paramIdx, int status)
{
    if (status != 0 && status != 1 && status != 3)
    {
        return;
    }
    const uint32_t id = GetParamIdFromIdx(paramIdx);
    // Outside the family (logged above): the id must never become master or
    // member, since its controller would be the first member's.
    if (paramIdx < 0 || static_cast<size_t>(paramIdx) >= GetNbParams())
    {
        return;
    }
    if (status == 3)
    {
        mMasterParamId = static_cast<int>(id);
        mHasMaster = true;
        mLastMasterValue = ValueOf(id);
        mLinkedOffsets.erase(id);
    }
    else if (status == 1)
    {
        mLinkedOffsets.emplace(id, mLastMasterValue - ValueOf(id));
    }
    else
    {
        mLinkedOffsets.erase(id);
    }
}

void LinkedComponentParamDispatcher::OnMasterParamChanged(int paramId, float value)
{
    if (!mHasMaster || paramId != mMasterParamId)
    {
        return;
    }
    const float previous = mLastMasterValue;
    mLastMasterValue = value;
    const float step = previous == -1.0f ? 0.0f : value - previous;
    // A copy: a write may come back through UpdateViewFromModel.
    const auto linked = mLinkedOffsets;
    for (const auto& [id, offset] : linked)
    {
        const float current = ValueOf(id);
        float target = mAbsoluteLink ? value : (mKeepDiff ? value - offset : current + step);
        target = std::clamp(target, 0.0f, 1.0f);
        if (target == current)
        {
            continue;
        }
        if (mUpdateMode == kUpdateSignal)
        {
            mUpdateParamSignal(static_cast<int>(id), target);
        }
        else
        {
            SetValueOf(id, false, target);
        }
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(uint32_t paramId)
{
    const auto linked = mLinkedOffsets.find(paramId);
    if (linked != mLinkedOffsets.end())
    {
        linked->second = mLastMasterValue - ValueOf(paramId);
    }
}

} // namespace Vantrel::JuceVantrelLib
