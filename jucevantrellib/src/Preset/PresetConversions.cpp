/*
 * Brings a preset's type names and parameter values up to the present layout.
 * ApplyCompatibilityFixes drives it: types are renamed through a table, then one conversion runs
 * for the preset itself (slot 0) and one for each child (slots from 1). That conversion changes
 * mParamValues, and picks by instrument and version between a new grid for the algorithm value and
 * a move of send values to FX bus names.
 */
#include "jucevantrellib/Preset/PresetData.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kUnit[] = "PresetData";
constexpr int32_t kAlgorithmInstrumentId = 25;
// Byte-wise upper bound of the preset host's versions with the old send layout.
const std::string kLastVersionWithSends = "3.2.Z.B";

bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

void RenameType(PresetDataId& id)
{
    auto found = kPresetTypeRenames.find(id.mType);
    if (found != kPresetTypeRenames.end())
    {
        id.mType = found->second;
    }
}
} // namespace

bool PresetData::ApplyCompatibilityFixes()
{
    RenameType(mId);
    ConvertDeprecatedFxParameters(0);
    for (PresetDataId& child : mChildren)
    {
        RenameType(child);
    }
    for (uint32_t slot = 1; slot <= mChildren.size(); ++slot)
    {
        ConvertDeprecatedFxParameters(slot);
    }
    return true;
}

bool PresetData::ConvertDeprecatedFxParameters(uint32_t slot)
{
    // Slot n belongs to mChildren[n - 1]; a slot beyond the children makes at() throw
    // std::out_of_range.
    const int32_t instrument = slot == 0 ? mId.mInstrumentId : mChildren.at(slot - 1).mInstrumentId;
    if (instrument == kAlgorithmInstrumentId)
    {
        const std::string name = slot == 0 ? "Algorithm" : "_Slot" + std::to_string(slot) + "_Algorithm";
        auto found = mParamValues.find(name);
        if (found == mParamValues.end())
        {
            // A preset without the value still loads; nothing to convert.
            LogPreset(3, VANTREL_PRESET_WHERE(kUnit), "Missing value ", name, " in preset, not converted - ",
                      mId.ToString());
            return true;
        }
        // Values move from a grid of 1/32 steps to a grid of 1/31 steps.
        const float v = found->second;
        const float x = 32.0f * v;
        // The bound is the largest float below 2^31, which keeps the cast to int32_t defined.
        if (std::isfinite(x) && std::fabs(x) < 2147483520.0f &&
            x == static_cast<float>(static_cast<int32_t>(x)))
        {
            found->second = static_cast<float>(static_cast<int32_t>(x)) / 31.0f;
        }
        // Tests the original v again, not the value just stored, so a value already on the 1/31
        // grid wins. 0.5 gives 16 in the first test and becomes 16/31, while 1.0 becomes 32/31
        // there and is set back to 31/31 here.
        const float y = 31.0f * v;
        if (std::isfinite(y) && std::fabs(y) < 2147483520.0f &&
            y == static_cast<float>(static_cast<int32_t>(y)))
        {
            found->second = static_cast<float>(static_cast<int32_t>(y)) / 31.0f;
        }
        return true;
    }
    // Child slots are judged by the preset's own id too, so the renaming below can run several
    // times; names it has already moved no longer start with Send and are copied unchanged.
    if (mId.mInstrumentId != static_cast<int32_t>(kPresetHostInstrumentId) ||
        mId.mInstrumentVersion.compare(kLastVersionWithSends) > 0)
    {
        return true;
    }
    std::map<std::string, float> converted;
    for (const auto& entry : mParamValues)
    {
        const std::string& k = entry.first;
        float v = entry.second;
        if (!StartsWith(k, "Send"))
        {
            // emplace keeps the first value for a name. FXBus names sort before Send names, so a
            // value already stored under the new name wins over a converted one.
            converted.emplace(k, v);
            continue;
        }
        if (k.size() < 6)
        {
            LogPreset(3, VANTREL_PRESET_WHERE(kUnit), "Skipping value ", k,
                      " with a name too short to convert - ", mId.ToString());
            converted.emplace(k, v);
            continue;
        }
        // Send2_SELECTOR splits into bus 2 and rest SELECTOR. With value 3,
        // FXBus2_FX1_Deprecated_ModuleType gets 3 and FXBus2_FX1_SELECTOR gets 1; with value 0
        // just the latter is made, as 0.
        const std::string bus = "FXBus" + std::string(1, k[4]) + "_";
        const std::string rest = k.substr(6);
        if (rest.compare(0, 8, "SELECTOR") == 0 && rest.size() >= 8)
        {
            if (v != 0.0f || std::isnan(v))
            {
                converted.emplace(bus + "FX1_Deprecated_ModuleType", v);
                v = 1.0f;
                mParamValues[k] = v;
            }
            converted.emplace(bus + "FX1_" + rest, v);
        }
        else if (rest.size() >= 6 && rest.compare(0, 6, "ACTIVE") == 0)
        {
            converted.emplace(bus + "FX1_" + rest, v);
        }
        else if (StartsWith(rest, "FX") || StartsWith(rest, "GAIN"))
        {
            converted.emplace(k, v);
        }
        else
        {
            converted.emplace(bus + "FX1_Deprecated_" + rest, v);
        }
    }
    mParamValues = std::move(converted);
    return true;
}

} // namespace Vantrel::JuceVantrelLib
