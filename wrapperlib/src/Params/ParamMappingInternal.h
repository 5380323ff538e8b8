/*
 * The helpers read XML attributes and turn floats into clamped values and list positions. Snapshot
 * keeps id-sorted vectors and answers lookups by binary search, through const methods that change
 * nothing. PublishScope counts how deeply operations on one manager are nested and has the manager
 * publish when the count returns to zero.
 */
#pragma once

// What the files of ParamMappingMgr share: the snapshot the audio thread
// reads, the publishing scope, and small helpers.

#include "wrapperlib/Params/ParamMappingMgr.h"

#include "jucevantrellib/Samples/AudioSample.h"
#include "wrapperlib/Params/IParametersModifier.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/math/SaturatingCast.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace Vantrel::WrapperLib
{

namespace ParamMappingDetail
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
using Drivers = std::vector<std::pair<uint32_t, uint32_t>>;
using Modifier = IParametersModifier;

inline constexpr const char* kCategory = "parameters";
inline constexpr const char* kLocation = "ParamMappingMgr";
inline constexpr const char* kHardwareFamily = "__HW_Mapped__";
inline constexpr const char* kDorvikTwo = "Dorvik Two";
inline constexpr uint32_t kMidiAssignId = 0x80000001u;
inline constexpr uint32_t kMidiCCSelectionId = 0x80000002u;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

inline float Clamp01(float value)
{
    // The negated test also catches NaN, which fails every comparison, and turns it into 0.
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart use Required.
inline std::string Text(const Attribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

inline std::string Required(const Node& element, const char* name)
{
    const Attribute* attribute = element.first_attribute(name);
    // The check has to come before Text, which would hide a missing attribute behind an empty
    // string.
    XmlRequireAttribute(attribute, kLocation, __LINE__, name, "");
    return Text(attribute);
}

inline int32_t Index(float value, size_t items)
{
    if (items == 0)
    {
        return 0;
    }
    // With 4 items, 0.5 scales to 2 and gives index 2, while 1.0 scales to 4 and is cut to the
    // last index, 3.
    const float scaled = value * static_cast<float>(items);
    // Converting a float outside the integer's range is undefined, so the value is limited to a
    // billion either way first; NaN and infinity become 0.
    int64_t index =
        std::isfinite(scaled) ? static_cast<int64_t>(std::fmax(std::fmin(scaled, 1.0e9f), -1.0e9f)) : 0;
    index = std::min<int64_t>(index, static_cast<int64_t>(items) - 1);
    return static_cast<int32_t>(std::max<int64_t>(index, 0));
}

// "Macro Edited" counts "None" and one item per macro; without items it
// stands for eight macros.
inline constexpr int32_t kDefaultEditedMacroItems = 9;

inline int32_t EditedMacroItems(BaseParameter& edited)
{
    const size_t items = edited.GetNbItems();
    // An item count from 2 to 1024 is taken as it is; a count of 0 or 1, for example, gives 9.
    return items >= 2 && items <= 1024 ? static_cast<int32_t>(items) : kDefaultEditedMacroItems;
}

} // namespace ParamMappingDetail

// Everything the audio thread reads, built on the message thread after each
// change and never modified once published. Vectors are sorted by id.
struct ParamMappingMgr::Snapshot
{
    struct Mapped
    {
        uint32_t mId;
        std::vector<int32_t> mTargets;
    };
    struct Target
    {
        uint32_t mId;
        ParamMappingDetail::Drivers mDrivers;
        bool mMappable;
    };
    std::vector<Mapped> mMapped;
    std::vector<Target> mTargets;
    std::vector<std::pair<uint32_t, float>> mValues;
    std::vector<BaseValue> mBaseValues;

    // The returned pointer refers into mMapped, so it is valid only as long as this snapshot
    // exists.
    const Mapped* FindMapped(uint32_t id) const
    {
        const auto found = std::lower_bound(mMapped.begin(), mMapped.end(), id,
                                            [](const Mapped& m, uint32_t key) { return m.mId < key; });
        // lower_bound stops at the first id that is not smaller, which may be a different one,
        // hence the equality test.
        return found != mMapped.end() && found->mId == id ? &*found : nullptr;
    }
    const Target* FindTarget(uint32_t id) const
    {
        const auto found = std::lower_bound(mTargets.begin(), mTargets.end(), id,
                                            [](const Target& t, uint32_t key) { return t.mId < key; });
        return found != mTargets.end() && found->mId == id ? &*found : nullptr;
    }
    // An unknown id reads as 0, which a caller cannot tell from a stored 0.
    float Value(uint32_t id) const
    {
        const auto found =
            std::lower_bound(mValues.begin(), mValues.end(), id,
                             [](const std::pair<uint32_t, float>& v, uint32_t key) { return v.first < key; });
        return found != mValues.end() && found->first == id ? found->second : 0.0f;
    }
};

// Publishes one snapshot when the outermost message-thread operation ends.
class ParamMappingMgr::PublishScope
{
public:
    explicit PublishScope(ParamMappingMgr& manager) : mManager(manager) { ++mManager.mPublishDepth; }
    ~PublishScope()
    {
        // A nested scope brings the depth from 2 to 1 and does nothing; the outer one reaches 0
        // and publishes the combined result.
        if (--mManager.mPublishDepth == 0)
        {
            // Destructors are noexcept by default, so an exception leaving this one would end the
            // program; it is logged instead.
            try
            {
                mManager.PublishSnapshot();
            }
            catch (...)
            {
                CLog::GetInstance()->Log(ParamMappingDetail::kCategory, 4,
                                         "ParamMappingMgr: snapshot not published");
            }
        }
    }

private:
    ParamMappingMgr& mManager;
};

} // namespace Vantrel::WrapperLib
