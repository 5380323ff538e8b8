/*
 * Holds the product of two voice counts at 32 or less by reacting to changes of three parameters
 * told apart by their position in the id list. Create reads the markup and builds the object; from
 * then on UpdateViewFromModel caches each changed setting, and ApplyConstraint works from those
 * cached counts rather than reading the controllers again. Counts come from a ten-entry table, so
 * a value is written back as item / 9, which spreads the items over 0 to 1.
 */
#include "actions/UnisonPolyConstrainer.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/UnisonPolyConstrainer";

// Leading decimal digits of the text, 0 without any.
int LeadingDigits(const std::string& text)
{
    long long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        // Saturates at INT_MAX on each step, so a long run of digits can't overflow. "16x" gives
        // 16 and "-4" gives 0.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

} // namespace

UnisonPolyConstrainer* UnisonPolyConstrainer::Create(const XmlNode* node, const std::string& name,
                                                     SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::vector<uint32_t> ids = parameters.mParamIds;
    if (ids.empty() && parameters.mParamId != kInvalidParamId)
    {
        ids.push_back(parameters.mParamId);
    }
    if (ids.size() < 3)
    {
        throw CException(
            name + ": unisonpolyconstrainer needs 3 parameters (poly mode, unison voices, poly voices).",
            kUnit, __LINE__);
    }
    auto action = std::make_unique<UnisonPolyConstrainer>(name, shared.mParameterControllerGenerator, ids);
    if (const XmlAttribute* invert = node->first_attribute("invert-poly-mode"))
    {
        action->SetInvertPolyMode(
            GetAttributeBoolValueResolved(invert, name, shared.mNumericConstants, shared.mStringConstants));
    }
    // Without the attribute the cap stays at 4. Text with no leading digit reads as 0, which ends
    // up as a cap of 1.
    if (const XmlAttribute* maximum = node->first_attribute("max-unison-voices"))
    {
        action->SetMaxUnisonVoices(LeadingDigits(std::string(maximum->value(), maximum->value_size())));
    }
    // The caller owns the result; until here the unique_ptr frees it if reading an attribute
    // throws.
    return action.release();
}

UnisonPolyConstrainer::UnisonPolyConstrainer(const std::string& name,
                                             IParameterControllerGenerator* generator,
                                             const std::vector<uint32_t>& paramIds)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mParamIds(paramIds)
{
    // Checked here as well as in Create because the update code indexes positions 0 to 2 without a
    // test.
    if (mParamIds.size() < 3)
    {
        throw CException(
            name + ": unisonpolyconstrainer needs 3 parameters (poly mode, unison voices, poly voices).",
            kUnit, __LINE__);
    }
    RegisterSignal("DisableItem", e_void_int_int, &mDisableItem);
}

size_t UnisonPolyConstrainer::ItemAtMost(int count)
{
    // The table ascends, so the last match is the largest: 10 gives item 7, which is 8 voices.
    // Numbers below 1 fall back to item 0.
    size_t item = 0;
    for (size_t i = 0; i < kVoiceCounts.size(); ++i)
    {
        if (kVoiceCounts[i] <= count)
        {
            item = i;
        }
    }
    return item;
}

void UnisonPolyConstrainer::SetMaxUnisonVoices(int count)
{
    mMaxUnisonVoices = kVoiceCounts[ItemAtMost(count)];
}

void UnisonPolyConstrainer::UpdateViewFromModel(uint32_t paramId)
{
    const auto countOf = [this](uint32_t id)
    {
        const int index = GetParameterController(id).GetItemIndex();
        return kVoiceCounts[static_cast<size_t>(std::clamp(index, 0, 9))];
    };
    if (paramId == mParamIds[0])
    {
        const float value = GetParameterController(paramId).GetValue();
        mPolyActive = mInvertPolyMode ? value < 0.5f : value > 0.0f;
        ApplyConstraint();
    }
    else if (paramId == mParamIds[1])
    {
        mUnisonVoices = countOf(paramId);
        if (mUnisonVoices > mMaxUnisonVoices)
        {
            // The cached count is lowered too, so the product is worked out from the capped
            // figure. A cap of 4 is item 3 and is written as 3 / 9.
            mUnisonVoices = mMaxUnisonVoices;
            SetValueOf(paramId, false, static_cast<float>(ItemAtMost(mMaxUnisonVoices)) / 9.0f);
        }
        if (mPolyActive)
        {
            ApplyConstraint();
        }
    }
    else if (paramId == mParamIds[2])
    {
        mPolyVoices = countOf(paramId);
        // Exactly 32 is allowed, such as 16 x 2. The disabled items need no refresh otherwise,
        // since they depend on the unison count alone.
        if (mPolyActive && mPolyVoices * mUnisonVoices >= 33)
        {
            ApplyConstraint();
        }
    }
}

void UnisonPolyConstrainer::ApplyConstraint()
{
    // Truncation keeps the product within the limit: 3 unison voices give 10, which the table
    // lowers to 8, so 24 in all.
    const int bound = std::max(1, static_cast<int>(32.0f / static_cast<float>(std::max(1, mUnisonVoices))));
    const size_t item = ItemAtMost(bound);
    if (mPolyVoices > kVoiceCounts[item])
    {
        mPolyVoices = kVoiceCounts[item];
        SetValueOf(mParamIds[2], false, static_cast<float>(item) / 9.0f);
    }
    // One voice always fits, so item 0 stays enabled. The rest are all sent each time, which frees
    // items again when the bound rises: at 4 unison voices only items 8 and 9 are disabled.
    mDisableItem(0, 0);
    for (int k = 1; k <= 9; ++k)
    {
        mDisableItem(k, static_cast<size_t>(k) > item ? 1 : 0);
    }
}

} // namespace Vantrel::JuceVantrelLib
