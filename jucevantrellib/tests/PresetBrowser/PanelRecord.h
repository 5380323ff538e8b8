/*
 * Copies the plain fields of a preset id into a PresetInfoFields and asks the panel's edit model
 * for the type and pack keys, so the record joins the id's own data with the model's lookups.
 */
#pragma once

#include "PresetBrowser/PresetInfoEditModel.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <cstdint>

namespace CatalogueTest
{

// The information panel's record of the loaded preset, as the panel reads it.
inline Vantrel::JuceVantrelLib::PresetInfoFields
PanelRecordOf(const Vantrel::JuceVantrelLib::PresetDataId& current,
              Vantrel::JuceVantrelLib::PresetInfoEditModel& panel)
{
    Vantrel::JuceVantrelLib::PresetInfoFields record;
    record.mPresetName = current.mName;
    record.mInstrumentName =
        Vantrel::JuceVantrelLib::GetInstrumentDisplayName(static_cast<uint32_t>(current.mInstrumentId));
    record.mComment = current.mComment;
    record.mTypeName = current.mType;
    record.mTypeKey = panel.GetTypeKey(current.mType);
    record.mPackName = current.mPack;
    record.mPackKey = panel.GetPackKey(current.mPack, false);
    // The record holds this flag as text: a favorite gives "1", anything else "0", never an empty
    // field.
    record.mFavorite = current.mFavorite ? "1" : "0";
    record.mSoundDesignerName = current.mSoundDesigner;
    return record;
}

} // namespace CatalogueTest
