/*
 * Builds one table preset in memory from a copy of the init preset's values and the entry's
 * overrides, then saves it under the product folder. Every override is checked before the disk is
 * touched, so a rejected entry leaves neither a file nor a new folder behind.
 */
#include "FactoryPresetWriter.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include <filesystem>
#include <iostream>

namespace Vantrel::FactoryContent
{

bool WriteTablePreset(const SFactoryPreset& entry, const JuceVantrelLib::PresetData& init,
                      const std::string& soundDesigner, const std::vector<int32_t>& productIds,
                      const std::string& productFolder)
{
    JuceVantrelLib::PresetData preset;
    preset.mId = JuceVantrelLib::PresetDataId(entry.mPack, entry.mName, entry.mType, soundDesigner, 0);
    preset.mId.mInstrumentId = init.mId.mInstrumentId;
    preset.mId.mFactory = true;
    preset.mId.mInstrumentVersion = init.mId.mInstrumentVersion;
    preset.mId.mCharacteristics = entry.mCharacteristics;
    preset.mId.mComment = entry.mComment;
    preset.mId.mProductIds = productIds;
    preset.mParamValues = init.mParamValues;
    preset.mStringParams = init.mStringParams;
    for (const auto& [name, value] : entry.mValues)
    {
        const auto found = preset.mParamValues.find(name);
        // The range test is negated so that NaN, for which both comparisons are false, is refused
        // too; 0 and 1 themselves pass.
        if (found == preset.mParamValues.end() || !(value >= 0.0f && value <= 1.0f))
        {
            std::cerr << entry.mName << ": no preset value \"" << name << "\" = " << value << "\n";
            return false;
        }
        // Only names already present are assigned, so the preset keeps exactly the init preset's
        // set of parameters. A name listed twice ends with its last value.
        found->second = value;
    }
    preset.UpdateVariation();
    const std::string path = JuceVantrelLib::GetPresetFilePath(preset.mId, productFolder);
    std::error_code ignored;
    // With an error code this call does not throw; the outcome that counts is that of the write
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!JuceVantrelLib::WritePresetFile(path, preset))
    {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace Vantrel::FactoryContent
