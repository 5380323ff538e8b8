/*
 * Reaches the ten texts of a preset record by number and gathers the values of several presets
 * into one record. Bit n of mDiffersMask belongs to text n: merging keeps a text while the values
 * agree, then empties it and sets the bit once they do not.
 */
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
std::string* Field(PresetInfoFields& fields, unsigned index)
{
    switch (index)
    {
    case 0:
        return &fields.mPresetName;
    case 1:
        return &fields.mTypeKey;
    case 2:
        return &fields.mTypeName;
    case 3:
        return &fields.mPackKey;
    case 4:
        return &fields.mPackName;
    case 5:
        return &fields.mSoundDesignerName;
    case 6:
        return &fields.mInstrumentName;
    case 7:
        return &fields.mFavorite;
    case 8:
        return &fields.mFilePath;
    case 9:
        return &fields.mComment;
    default:
        return nullptr;
    }
}
} // namespace

void ClearPresetInfoFields(PresetInfoFields& fields)
{
    for (unsigned i = 0; i <= 9; ++i)
    {
        Field(fields, i)->clear();
    }
    fields.mPresetKeys.clear();
    fields.mPresetPaths.clear();
    fields.mFactory = false;
    // Bits 0 to 9 belong to the texts emptied above; higher bits stay as they are.
    fields.mDiffersMask = static_cast<uint16_t>(fields.mDiffersMask & ~0x3FFu);
}

void MergePresetInfoField(PresetInfoFields& fields, unsigned index, const std::string& value)
{
    std::string* field = Field(fields, index);
    // A set bit holds until the record is cleared. For field 4, merging "A", "A", "B" stores A,
    // changes nothing, then empties the text and sets 0x10; a further "A" stops here.
    if (field == nullptr || (fields.mDiffersMask & (1u << index)) != 0 || *field == value)
    {
        return;
    }
    if (field->empty())
    {
        *field = value;
        return;
    }
    field->clear();
    fields.mDiffersMask = static_cast<uint16_t>(fields.mDiffersMask | (1u << index));
}

const std::string& GetPresetInfoField(const PresetInfoFields& fields, unsigned index)
{
    std::string* field = Field(const_cast<PresetInfoFields&>(fields), index);
    return field != nullptr ? *field : fields.mEmpty;
}

} // namespace Vantrel::JuceVantrelLib
