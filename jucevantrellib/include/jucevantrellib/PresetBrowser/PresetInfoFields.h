#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The preset information view's summary of the selected presets: for each
// of ten fields the value they share, or nothing with its "differs" bit.
struct PresetInfoFields
{
    std::string mPresetName;
    std::vector<std::string> mPresetKeys;
    // The file path each key's row named when it was shown, by the keys'
    // order; an action checks it against the row before it changes the
    // preset.
    std::vector<std::string> mPresetPaths;
    std::string mComment;
    std::string mPackName;
    std::string mPackKey;
    std::string mVariationKey;
    std::string mInstrumentName;
    std::string mSoundDesignerName;
    std::string mTypeKey;
    std::string mTypeName;
    std::string mFavorite;
    std::string mFilePath;
    bool mFactory = false;
    uint16_t mDiffersMask = 0;
    std::string mEmpty;
};

// Field indexes: 0 name, 1 type key, 2 type name, 3 pack key, 4 pack name,
// 5 sound designer, 6 instrument, 7 favourite, 8 file path, 9 comment.
void ClearPresetInfoFields(PresetInfoFields& fields);
void MergePresetInfoField(PresetInfoFields& fields, unsigned index, const std::string& value);
const std::string& GetPresetInfoField(const PresetInfoFields& fields, unsigned index);

} // namespace Vantrel::JuceVantrelLib
