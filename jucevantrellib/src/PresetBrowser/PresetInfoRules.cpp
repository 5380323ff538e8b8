/*
 * Decides whether values typed over one or several shown presets may be written. The mask tells
 * which fields each preset keeps for itself, and CheckPresetInfoEdit reads it to leave out a name
 * or pack that nobody typed. The checks go from the names themselves to a move of several presets
 * and then to a single target, and the first that fails gives the popup its title and text.
 */
#include "PresetBrowser/PresetInfoRules.h"

#include "PresetBrowser/SavePopupRules.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

namespace Vantrel::JuceVantrelLib
{

const std::string kMultipleSelectionText = "Multiple Selection";

namespace
{
const std::string kOverwriting = "Overwriting";
const std::string kExisting = "You are trying to update to an existing preset.\nOperation not permitted.";
} // namespace

uint16_t EditedDiffersMask(const PresetInfoFields& shown, const PresetInfoFields& edited)
{
    uint16_t mask = 0;
    // Name, type key, type name, pack key, pack name, sound designer, comment.
    for (const unsigned index : {0u, 1u, 2u, 3u, 4u, 5u, 9u})
    {
        const uint16_t bit = static_cast<uint16_t>(1u << index);
        // With differing names shown (bit 0) and the name left empty, bit 0 stays set; typing a
        // name drops it.
        if ((shown.mDiffersMask & bit) != 0 && GetPresetInfoField(edited, index).empty())
        {
            mask = static_cast<uint16_t>(mask | bit);
        }
    }
    return mask;
}

SPresetInfoRefusal CheckPresetInfoEdit(PresetBrowserController& controller, IPresetManager& manager,
                                       const PresetInfoFields& shown, const PresetInfoFields& edited,
                                       bool multiple)
{
    // A name kept from each preset is not typed and needs no check.
    const auto typed = [&edited](unsigned index) { return (edited.mDiffersMask & (1u << index)) == 0; };
    const bool packTyped = typed(4) && edited.mPackName != kMultipleSelectionText;
    if (std::optional<SSaveRefusal> unsafe =
            CheckSafeNames(typed(0) ? &edited.mPresetName : nullptr, packTyped ? &edited.mPackName : nullptr))
    {
        return {unsafe->mTitle, unsafe->mMessage};
    }
    const bool soundDesign = manager.IsSoundDesignMode();
    const PresetDataId& current = manager.GetCurrentEditedPreset();
    PresetDataId target;
    target.mName = edited.mPresetName;
    target.mPack = edited.mPackName;
    target.mInstrumentId = static_cast<int32_t>(FindInstrumentByDisplayName(shown.mInstrumentName));
    target.mFactory = soundDesign;

    if (multiple && edited.mPackName != kMultipleSelectionText && edited.mPackName != current.mPack)
    {
        bool clash = false;
        for (const std::string& key : shown.mPresetKeys)
        {
            // Only the pack and the origin change in a move, so each preset is looked up under its
            // own name.
            PresetDataId moved = controller.GetPresetIdByPath(controller.GetFilePathByKey(key));
            moved.mPack = edited.mPackName;
            moved.mFactory = soundDesign;
            // Every key is looked at, as the message speaks of the whole move.
            clash = manager.IsPresetInDatabase(moved) || manager.PresetFileExists(moved) || clash;
        }
        if (clash)
        {
            return {kOverwriting,
                    "You are trying to move a multiple selection, but one of the preset is already "
                    "existing.\nOperation not permitted."};
        }
        // The checks below look at the one target built from the typed name; the loop above has
        // looked at each moved preset instead.
        return {};
    }
    const bool inDatabase = manager.IsPresetInDatabase(target);
    if (manager.PresetFileExists(target) && !inDatabase && edited.mPackName != current.mPack)
    {
        return {"Overwriting (Case-Sensitive)", kExisting};
    }
    // Stands before the general clash so that the popup names the cause: in sound-design mode the
    // target is a factory preset, so the row found here is a factory one.
    if (soundDesign && !shown.mFactory && inDatabase)
    {
        return {"Overwriting (SD Mode)",
                "You are trying to save a modified USER preset under a FACTORY preset with "
                "the SAME PRESET and BANK name.\nOperation not permitted."};
    }
    // A row under the current preset's own name and pack is the one being rewritten, so it is no
    // clash.
    if (inDatabase && (edited.mPresetName != current.mName || edited.mPackName != current.mPack))
    {
        return {kOverwriting, kExisting};
    }
    return {};
}

} // namespace Vantrel::JuceVantrelLib
