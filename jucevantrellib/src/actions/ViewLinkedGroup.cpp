/*
 * Links parameters that carry the same nonzero group number, in one of two ways: copying the
 * changed value, or moving the others by the same amount. A slot assigns the groups at run time,
 * and UpdateViewFromModel looks up the group of the changed parameter and writes to its fellow
 * members. Offset mode relies on snapshots of the last known values, which SetMode takes and each
 * update keeps current.
 */
#include "actions/ViewLinkedGroup.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ViewLinkedGroup* ViewLinkedGroup::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    auto action =
        std::make_unique<ViewLinkedGroup>(name, shared.mParameterControllerGenerator, parameters.mParamIds);
    if (const XmlAttribute* mode = node->first_attribute("mode"))
    {
        const std::string word = AttributeText(mode);
        if (word == "offset")
        {
            // Must follow construction, since SetMode takes its snapshots from the entries the
            // constructor fills in.
            action->SetMode(kOffset);
        }
        else if (word == "copy")
        {
            action->SetMode(kCopy);
        }
    }
    return action.release();
}

ViewLinkedGroup::ViewLinkedGroup(const std::string& name, IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& ids)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr)
{
    for (const uint32_t id : ids)
    {
        // Group 0 means ungrouped, so nothing is linked until the slot assigns another number.
        mGroupEntries.emplace_back(id, 0);
    }
    RegisterSlot("ChangeGroupValue", e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int index, int group)
                     {
                         if (index >= 0 && static_cast<size_t>(index) < mGroupEntries.size())
                         {
                             // Joining a group moves no value by itself; the parameters act on
                             // each other from the next change on.
                             mGroupEntries[static_cast<size_t>(index)].second = group;
                         }
                     }));
}

float ViewLinkedGroup::ValueOf(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    return controller.IsValid() ? controller.GetValue() : 0.0f;
}

void ViewLinkedGroup::SetMode(int mode)
{
    mMode = mode;
    if (mode == kOffset)
    {
        for (const auto& [id, group] : mGroupEntries)
        {
            mOffsetSnapshots.emplace_back(id, ValueOf(id));
        }
    }
}

void ViewLinkedGroup::UpdateViewFromModel(uint32_t a)
{
    const auto entry =
        std::find_if(mGroupEntries.begin(), mGroupEntries.end(), [&](const auto& e) { return e.first == a; });
    if (entry == mGroupEntries.end() || !GetParameterController(a).IsValid())
    {
        return;
    }
    const int group = entry->second;
    if (mMode == kCopy)
    {
        const float d = ValueOf(a);
        if (group == 0)
        {
            return;
        }
        for (const auto& [id, g] : mGroupEntries)
        {
            // The equality test also passes over the changed parameter itself, and ends the
            // exchange if a write comes back as an update.
            if (g == group && GetParameterController(id).IsValid() && !(ValueOf(id) == d))
            {
                SetValueOf(id, true, d);
            }
        }
        return;
    }
    const float v = ValueOf(a);
    float delta = 0.0f;
    const auto snapshot = std::find_if(mOffsetSnapshots.begin(), mOffsetSnapshots.end(),
                                       [&](const auto& s) { return s.first == a; });
    if (snapshot != mOffsetSnapshots.end() && snapshot->second != v)
    {
        delta = snapshot->second - v;
        // Refreshed before the group test, so an ungrouped parameter keeps a current baseline and
        // doesn't cause a jump after it joins a group.
        snapshot->second = v;
    }
    if (group == 0 || delta == 0.0f)
    {
        return;
    }
    for (const auto& [id, g] : mGroupEntries)
    {
        if (g != group || id == a)
        {
            continue;
        }
        const auto other = std::find_if(mOffsetSnapshots.begin(), mOffsetSnapshots.end(),
                                        [&](const auto& s) { return s.first == id; });
        if (other == mOffsetSnapshots.end())
        {
            continue;
        }
        // delta is old minus new, so subtracting it moves the same way: a rise from 0.40 to 0.55
        // takes 0.90 to 1.05, clamped to 1. Going back then gives 0.85, so the distance shrinks
        // once an end is hit.
        const float moved = std::clamp(other->second - delta, 0.0f, 1.0f);
        // Stored before the write, so that an update coming back with this value finds no
        // difference and stops.
        other->second = moved;
        SetValueOf(id, true, moved);
    }
}

} // namespace Vantrel::JuceVantrelLib
