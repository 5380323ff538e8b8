/*
 * Propagates a change of one parameter to the others in its list, either as the same value or just
 * far enough to keep the list in ascending order. The Create functions build the object from
 * markup and finish it in CreateVL; afterwards slots and parameter updates drive it. SetLinkActive
 * switches the link and aligns the list by calling UpdateViewFromModel for its parameters, and
 * that method does the actual propagation. mIsUpdating marks a propagation in progress, so that
 * writes made by it don't start another. The controlled variant puts one extra parameter in front
 * of this path as the switch.
 */
#include "actions/ViewLinked.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ViewLinked";

} // namespace

ViewLinked::SynchronousMode ViewLinked::GetSynchronousModeFromXml(const XmlNode* node)
{
    const XmlAttribute* mode = node->first_attribute("mode");
    // A missing attribute selects kNotified, but an unknown word throws, so a typo can't silently
    // pick a mode.
    if (mode == nullptr)
    {
        return kNotified;
    }
    const std::string word = AttributeText(mode);
    if (word == "notified")
    {
        return kNotified;
    }
    if (word == "increasing")
    {
        return kIncreasing;
    }
    if (word == "discrete-increasing")
    {
        return kDiscreteIncreasing;
    }
    throw CException("Unknown mode " + word + " for ViewLinked", "GetSynchronousModeFromXml", __LINE__);
}

ViewLinked* ViewLinked::Create(const XmlNode* node, const std::string& name, IPresetManager& presets,
                               SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SynchronousMode mode = GetSynchronousModeFromXml(node);
    auto action = std::make_unique<ViewLinked>(name, presets, shared.mParameterControllerGenerator,
                                               parameters.mParamIds, mode);
    // The unique_ptr still owns the object here, because CreateVL throws on bad attributes.
    CreateVL(*action, node, name);
    return action.release();
}

ViewLinkedControlled* ViewLinkedControlled::Create(const XmlNode* node, const std::string& name,
                                                   IPresetManager& presets, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::vector<uint32_t> ids = parameters.mParamIds;
    if (!ids.empty() && ids.front() == parameters.mParamId)
    {
        throw std::runtime_error("ViewLinkedControlled requires a paramId");
    }
    // The control id joins the list so that this object is bound to it as well. It goes last, so
    // taking it out again below doesn't shift the positions of the linked parameters.
    ids.push_back(parameters.mParamId);
    const SynchronousMode mode = GetSynchronousModeFromXml(node);
    auto action = std::make_unique<ViewLinkedControlled>(name, presets, shared.mParameterControllerGenerator,
                                                         ids, mode);
    CreateVL(*action, node, name);
    action->mControlParamId = parameters.mParamId;
    auto& linked = action->mLinkedParamIds;
    // Without this, the alignment and reset loops would treat the switch as a linked parameter and
    // write to it.
    linked.erase(std::remove(linked.begin(), linked.end(), parameters.mParamId), linked.end());
    return action.release();
}

ViewLinked::ViewLinked(const std::string& name, IPresetManager& presets,
                       IParameterControllerGenerator* generator, const std::vector<uint32_t>& ids,
                       SynchronousMode mode)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mLinkedParamIds(ids),
      mPresetManager(&presets), mSynchronousMode(mode)
{
    RegisterSignal("IsLinkedAlready", e_void_int, &mIsLinkedAlreadySignal);
    RegisterSlot("CheckLink", e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int idx, int value)
                     {
                         // Messages for other indices are ignored. For the matching one, any
                         // nonzero value suspends propagation until a 0 arrives.
                         if (mHasIgnoreCondition && idx == mIgnoreConditionIdx)
                         {
                             mIgnoreUpdates = value != 0;
                         }
                     }));
    RegisterSlot(
        "Parameter_NotifyIdx", e_void_int_int,
        std::function<void(int, int)>([this](int idx, int on) { NotifyParamIdx(idx, on > 0 ? 1 : 0); }));
    RegisterSlot("ToggleLinkedViewActive", e_void_int,
                 std::function<void(int)>([this](int value) { SetLinkActive(value); }));
    // Only the first entry is notified after binding: every one is here.
    for (size_t i = 0; i < GetNbParams(); ++i)
    {
        NotifyParamIdx(static_cast<int>(i), 1);
    }
}

void ViewLinked::CreateVL(ViewLinked& action, const XmlNode* node, const std::string& name)
{
    bool startUnlinked = false;
    if (const XmlAttribute* start = node->first_attribute("start-as-unlinked"))
    {
        startUnlinked =
            xml_tools::ParseBoolAttribute(AttributeText(start), "view_linked", "start-as-unlinked");
    }
    // Comes before the affinity and the reset list are read, so starting unlinked changes no
    // parameter: both still hold their empty defaults. With 1 the call returns at once, as
    // mIsLinked starts out true.
    action.SetLinkActive(startUnlinked ? 0 : 1);
    if (const XmlAttribute* affinity = node->first_attribute("link-affinity"))
    {
        const std::string word = AttributeText(affinity);
        if (word == "min")
        {
            action.mLinkAffinity = kMin;
        }
        else if (word == "max")
        {
            action.mLinkAffinity = kMax;
        }
        else if (word == "reset")
        {
            action.mLinkAffinity = kReset;
        }
        else
        {
            throw CException("Unknown affinity " + word + " for ViewLinked", "CreateVL", __LINE__);
        }
    }
    // This mode works on item indices, so a single binding without a discrete controller rejects
    // the whole action.
    if (action.mSynchronousMode == kDiscreteIncreasing)
    {
        for (const SParameterBinding& entry : action.GetBindings())
        {
            if (entry.mController == nullptr || !entry.mController->IsDiscrete())
            {
                throw CException("Trying to use the discrete inscreasing mode with non discrete parameters",
                                 "CreateVL", __LINE__);
            }
        }
    }
    if (const XmlAttribute* reset = node->first_attribute("rst-on-unlink"))
    {
        const size_t count = action.GetNbParams();
        action.mResetOnUnlink.assign(count, false);
        std::string text = AttributeText(reset);
        // Takes one piece per pass: "0;2" with three parameters marks the first and third. A
        // trailing semicolon ends the loop, and an empty piece between two semicolons reads as 0
        // through atoi.
        while (!text.empty())
        {
            const size_t cut = text.find(';');
            const std::string piece = text.substr(0, cut);
            const int index = std::atoi(piece.c_str());
            if (index < 0 || static_cast<size_t>(index) >= count)
            {
                throw CException("[ViewLinked] Resettable idx bigger than param list size.", "CreateVL",
                                 __LINE__);
            }
            action.mResetOnUnlink[static_cast<size_t>(index)] = true;
            text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
        }
    }
    if (const XmlAttribute* condition = node->first_attribute("ignore-updates-condition"))
    {
        // The index is demanded whenever the condition attribute is present, even if its value
        // isn't 1 and the condition stays off.
        const XmlAttribute* idx = node->first_attribute("idx");
        if (idx == nullptr)
        {
            throw CException("[ViewLinked] " + name +
                                 " have ignore-updates-condition attribute set to 1 but no idx is set. ",
                             kUnit, __LINE__);
        }
        action.mHasIgnoreCondition = std::atoi(AttributeText(condition).c_str()) == 1;
        action.mIgnoreConditionIdx = std::atoi(AttributeText(idx).c_str());
    }
}

void ViewLinked::SetLinkActive(int value)
{
    const bool linked = value > 0;
    // Repeating the current state must not reset or align the parameters a second time.
    if (linked == mIsLinked)
    {
        return;
    }
    // Set before any writing below, because UpdateViewFromModel tests it: linking can then
    // propagate, while resets on unlinking stay with the parameter they are meant for.
    mIsLinked = linked;
    if (!linked)
    {
        // Only the linked parameters can be reset; an index beyond them (the
        // control parameter's place) is ignored.
        for (size_t i = 0; i < mResetOnUnlink.size() && i < mLinkedParamIds.size(); ++i)
        {
            if (mResetOnUnlink[i])
            {
                const uint32_t id = mLinkedParamIds[i];
                SetValueOf(id, false, GetParameterController(id).GetDefaultValue());
            }
        }
    }
    // Runs for both directions. After unlinking, the branches that call UpdateViewFromModel have
    // no effect, since it returns while the link is off; kReset writes the defaults either way.
    switch (mLinkAffinity)
    {
    case kReset:
        for (const uint32_t id : mLinkedParamIds)
        {
            SetValueOf(id, true, GetParameterController(id).GetDefaultValue());
        }
        break;
    case kMin:
    case kMax:
    {
        std::vector<std::pair<uint32_t, float>> values;
        for (const uint32_t id : mLinkedParamIds)
        {
            IParameterController& controller = GetParameterController(id);
            values.emplace_back(id, controller.IsValid() ? controller.GetValue() : 0.0f);
        }
        // Whoever is updated first leads. In kNotified mode, 0.7, 0.2 and 0.5 all become 0.2 under
        // kMin and 0.7 under kMax. Equal values keep their list order.
        std::stable_sort(values.begin(), values.end(),
                         [this](const auto& a, const auto& b)
                         { return mLinkAffinity == kMin ? a.second < b.second : a.second > b.second; });
        for (const auto& [id, value] : values)
        {
            UpdateViewFromModel(id);
        }
        break;
    }
    default:
        // With no affinity the list order decides, so the earliest parameter able to lead sets the
        // value in kNotified mode.
        for (const uint32_t id : mLinkedParamIds)
        {
            UpdateViewFromModel(id);
        }
        break;
    }
    // Sent after a switch in either direction; it carries the index alone, not the new state.
    if (mHasIgnoreCondition)
    {
        mIsLinkedAlreadySignal(mIgnoreConditionIdx);
    }
}

void ViewLinked::UpdateViewFromModel(uint32_t a)
{
    // A change that arrives during one of these states isn't stored; a later update reads the
    // controllers afresh.
    if (!mIsLinked || (mHasIgnoreCondition && mIgnoreUpdates) || mIsUpdating ||
        mPresetManager->IsPresetLoading())
    {
        return;
    }
    mIsUpdating = true;
    const int b = GetParamIdxFromId(a);
    UILog("gui", 1, "Update view for param ", a, ", (idx:", b, ") on component ", GetListenerName());
    IParameterController& source = GetParameterController(a);
    // A parameter whose notified flag is off can't lead in any mode. As a target, only kNotified
    // skips it.
    if (IsParamNotified(b) && source.IsValid())
    {
        const float v = source.GetValue();
        for (size_t i = 0; i < mLinkedParamIds.size(); ++i)
        {
            const int index = static_cast<int>(i);
            const uint32_t c = GetParamIdFromIdx(i);
            IParameterController& target = GetParameterController(c);
            if (!target.IsValid())
            {
                continue;
            }
            switch (mSynchronousMode)
            {
            case kNotified:
                if (index != b && IsParamNotified(i) && !(target.GetValue() == v))
                {
                    SetValueOf(c, true, v);
                }
                break;
            case kIncreasing:
                // Later entries are raised to v and earlier ones lowered to it. If the first of
                // 0.2, 0.4, 0.6 moves to 0.5, the second follows to 0.5 and the third stays.
                if ((index > b && target.GetValue() < v) || (index < b && target.GetValue() > v))
                {
                    SetValueOf(c, true, v);
                }
                break;
            case kDiscreteIncreasing:
            {
                const int f = source.GetItemIndex();
                const int items = target.GetNbItems();
                const float h =
                    items > 0 ? std::clamp(static_cast<float>(f) / static_cast<float>(items), 0.0f, 1.0f)
                              : 0.0f;
                // Order is judged on item indices, not on normalized values, and an equal index is
                // left alone.
                const int current = target.GetItemIndex();
                if ((index > b && current < f) || (index < b && current > f))
                {
                    SetValueOf(c, true, h);
                }
                break;
            }
            }
        }
    }
    mIsUpdating = false;
}

void ViewLinkedControlled::UpdateViewFromModel(uint32_t a)
{
    // Tested before the control branch too, so the link can't be switched in the middle of a
    // propagation.
    if (mIsUpdating)
    {
        return;
    }
    // Handled ahead of the base method, which returns while the link is off; otherwise the control
    // could never switch it on again. The control's own value isn't propagated.
    if (a == mControlParamId)
    {
        IParameterController& control = GetParameterController(a);
        // An invalid control counts as off.
        SetLinkActive(control.IsValid() && control.GetValue() > 0.0f ? 1 : 0);
        return;
    }
    ViewLinked::UpdateViewFromModel(a);
}

} // namespace Vantrel::JuceVantrelLib
