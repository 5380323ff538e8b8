/*
 * Holds a fixed table of presets and hands it out as one list, along with the pack names found in
 * it. Three builder functions in the unnamed namespace each return the presets of one pack as
 * literal data: descriptive strings, tags, and parameter names paired with values from 0 to 1.
 * FactoryBank joins the three parts on its first call and keeps the result, and FactoryPacks reads
 * the pack names back out of that list. A new preset therefore needs only an entry in a builder,
 * and a new pack appears without a second list to update.
 */
#include "FactoryBank.h"

#include <algorithm>

namespace Vantrel::FactoryContent
{

// Each preset moves a different part of the instrument (hammers, pickups,
// equaliser, one effect family) so that the presets of a pack sound apart.
// An effect of the chain sounds only from a slot: "FX in slot 2" picks it
// among Flanger, Phaser, Chorus, Delay, Compressor and Overdrive (0, 0.2 ..
// 1); "FX in slot 1" picks the pedal (1 is the auto-wah). A preset that puts
// an effect in slot 2 gives slots 3 to 5 three others, switched off, so that
// the chain holds four different effects as in the init preset. The preamp's
// controls act with "Keyboard Model" at 1, the piano preamp.
namespace
{

// Plain instrument settings.
std::vector<SFactoryPreset> PlainPresets()
{
    // The entries are filled by position, so the strings must keep this order: swapping two
    // neighbours, such as the pack and the preset name, still compiles. Parameter names are plain
    // strings too, and nothing here checks them against the instrument, so a misspelt one goes
    // unnoticed at this point. A preset lists just the parameters it sets. None in this pack
    // touches an effect slot; they differ in hammers, pickups, tone and equaliser bands alone.
    return {
        {"Studio Keys",
         "Warm Ballad",
         "Standard",
         {"Mellow", "Clean"},
         "A soft and round tone for slow ballads.",
         {{"Hammer Hardness", 0.25f},
          {"Pickup Distance", 0.7f},
          {"Tone Circuit Tone/Bass Boost", 0.3f},
          {"4 kHz peak gain", 0.42f}}},
        {"Studio Keys",
         "Bright Bars",
         "Standard",
         {"Bright", "Clean"},
         "Hard hammers close to the pickups cut through a busy mix.",
         {{"Hammer Hardness", 0.75f},
          {"Pickup Distance", 0.2f},
          {"Hammer Noise", 0.75f},
          {"4 kHz peak gain", 0.62f},
          {"8 kHz peak gain", 0.65f}}},
        {"Studio Keys",
         "Dark Felt",
         "Standard",
         {"Dark", "Mellow"},
         "Felted hammers and a rolled-off top end for quiet late-night playing.",
         {{"Hammer Hardness", 0.05f},
          {"Pickup Distance", 0.85f},
          {"2 kHz peak gain", 0.35f},
          {"4 kHz peak gain", 0.25f},
          {"8 kHz peak gain", 0.2f},
          {"16 kHz high shelf gain", 0.2f}}},
        {"Studio Keys",
         "Tight Bell",
         "Standard",
         {"Bright", "Thin"},
         "Offset pickups bring out the bell of each tine.",
         {{"Pickup Alignment", 0.9f},
          {"Tonebar Resonance", 0.6f},
          {"125 Hz peak gain", 0.3f},
          {"250 Hz peak gain", 0.35f}}},
        {"Studio Keys",
         "Deep Low End",
         "Standard",
         {"Dark", "Clean"},
         "A heavy bass boost for solo accompaniment.",
         {{"Tone Circuit Tone/Bass Boost", 0.9f},
          {"32 Hz low shelf gain", 0.75f},
          {"63 Hz peak gain", 0.7f},
          {"125 Hz peak gain", 0.65f},
          {"8 kHz peak gain", 0.4f}}},

    };
}

// One effect family each.
std::vector<SFactoryPreset> EffectPresets()
{
    // A slot value is the effect's place in the list of six divided by five. Swirling Chorus wants
    // the third effect, Chorus, so slot 2 gets 2 / 5 = 0.4; slots 3 to 5 then take 0.2, 0.6 and
    // 1.0, which are Phaser, Delay and Overdrive. When the effect in slot 2 changes, the other
    // three must be chosen again so that no value occurs twice. Choosing the slot is not enough:
    // the effect's own On/Off entry has to be 1 as well. Tremolo Stage sets no slot because it
    // uses only the amplifier, and Funky Wah works through slot 1 instead.
    return {
        {"Stage Colours",
         "Swirling Chorus",
         "Processed",
         {"Ambient", "Vibrato"},
         "A wide stereo chorus for pads and intros.",
         {{"FX in slot 2", 0.4f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.6f},
          {"FX in slot 5", 1.0f},
          {"Chorus On/Off", 1.0f},
          {"Chorus Rate", 0.45f},
          {"Chorus Amount", 0.8f},
          {"Chorus Mix", 0.7f},
          {"Chorus Stereo Width", 0.9f},
          {"Chorus Delay", 0.4f}}},
        {"Stage Colours",
         "Phase Drift",
         "Processed",
         {"Phase"},
         "A slow phaser sweep with a little feedback.",
         {{"FX in slot 2", 0.2f},
          {"FX in slot 3", 0.4f},
          {"FX in slot 4", 0.6f},
          {"FX in slot 5", 1.0f},
          {"Phaser On/Off", 1.0f},
          {"Phaser Rate", 0.3f},
          {"Phaser Depth", 0.85f},
          {"Phaser Feedback", 0.55f},
          {"Phaser Stereo", 0.6f}}},
        {"Stage Colours",
         "Amp Crunch",
         "Processed",
         {"Amp", "Overdrive"},
         "An overdriven pedal into a pushed guitar amplifier.",
         {{"FX in slot 2", 1.0f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 0.6f},
          {"Overdrive On/Off", 1.0f},
          {"Overdrive Drive", 0.65f},
          {"Overdrive Tone", 0.55f},
          {"Overdrive Output", 0.5f},
          {"Guitar Amp On", 1.0f},
          {"Guitar Amp Volume", 0.7f},
          {"Guitar Amp Bass", 0.5f},
          {"Guitar Amp Mid", 0.6f},
          {"Guitar Amp Trebble", 0.6f},
          {"Guitar Amp Master Volume", 0.6f}}},
        {"Stage Colours",
         "Tremolo Stage",
         "Processed",
         {"Amp", "Vibrato"},
         "The amplifier's tremolo and spring reverb, as on a small stage.",
         {{"Guitar Amp On", 1.0f},
          {"Guitar Amp Volume", 0.45f},
          {"Guitar Amp Bass", 0.4f},
          {"Guitar Amp Mid", 0.4f},
          {"Guitar Amp Trebble", 0.5f},
          {"Guitar Amp Master Volume", 0.7f},
          {"Guitar Amp Speed", 0.55f},
          {"Guitar Amp Intensity", 0.75f},
          {"Guitar Amp Reverb", 0.4f}}},
        {"Stage Colours",
         "Funky Wah",
         "Processed",
         {"Wah", "Bright"},
         "An envelope-driven wah for rhythm parts.",
         {{"FX in slot 1", 1.0f},
          {"Auto-Wah On/Off", 1.0f},
          {"Auto Wah Frequency", 0.5f},
          {"Auto Wah Threshold", 0.4f},
          {"Auto Wah Modulation Depth", 0.8f},
          {"Auto Wah Auto Rate", 0.35f}}},

    };
}

// Unusual settings.
std::vector<SFactoryPreset> UnusualPresets()
{
    // The same slot arithmetic applies here: Detuned Echoes picks Delay with 3 / 5 = 0.6 and
    // Squashed Keys picks Compressor with 4 / 5 = 0.8. The 0.0 in slot 2 of Metal Tines is a real
    // choice, Flanger, and not an empty slot. These presets mix families, so an effect may stand
    // beside hammer, tuning or equaliser settings.
    return {
        {"Sound Lab",
         "Detuned Echoes",
         "Experimental",
         {"Bizarre", "Ambient"},
         "A sharp tuning into long, wavering echoes.",
         {{"Tuning", 0.62f},
          {"FX in slot 2", 0.6f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 1.0f},
          {"Delay On/Off", 1.0f},
          {"Delay Time", 0.6f},
          {"Delay Feedback", 0.65f},
          {"Delay Mix", 0.55f},
          {"Delay LFO Depth", 0.6f},
          {"Delay LFO Rate", 0.4f}}},
        {"Sound Lab",
         "Metal Tines",
         "Experimental",
         {"Bizarre", "Bright"},
         "Hard hammers on ringing tines through a resonant flanger.",
         {{"Hammer Hardness", 1.0f},
          {"Tonebar Resonance", 1.0f},
          {"Pickup Alignment", 1.0f},
          {"FX in slot 2", 0.0f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 0.6f},
          {"Flanger On/Off", 1.0f},
          {"Flanger Rate", 0.2f},
          {"Flanger Depth", 0.75f},
          {"Flanger Res", 0.7f},
          {"Flanger Delay", 0.5f}}},
        {"Sound Lab",
         "Squashed Keys",
         "Experimental",
         {"Thin", "Overdrive"},
         "Heavy compression with the lows taken out.",
         {{"FX in slot 2", 0.8f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 0.6f},
          {"Compressor On/Off", 1.0f},
          {"Compressor Thresh", 0.85f},
          {"Compressor Ratio", 0.85f},
          {"Compressor Input", 0.5f},
          {"Compressor Attack", 0.1f},
          {"Compressor Release", 0.4f},
          {"Compressor Makeup", 0.4f},
          {"32 Hz low shelf gain", 0.1f},
          {"63 Hz peak gain", 0.15f},
          {"125 Hz peak gain", 0.25f}}},
        {"Sound Lab",
         "Vibrato Haze",
         "Experimental",
         {"Vibrato", "Dark"},
         "A deep preamp vibrato with the treble turned down.",
         {{"Keyboard Model", 1.0f},
          {"Preamp Vibrato On", 1.0f},
          {"Preamp Vibrato Speed", 0.65f},
          {"Preamp Vibrato Intensity", 0.9f},
          {"Preamp Treble", 0.35f},
          {"Preamp Bass", 0.7f},
          // The piano preamp is quieter than the amplifier: the compressor
          // brings it up to the level of the other presets.
          {"FX in slot 2", 0.8f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 0.6f},
          {"Compressor On/Off", 1.0f},
          {"Compressor Thresh", 0.5f},
          {"Compressor Ratio", 0.5f},
          {"Compressor Input", 0.5f},
          {"Compressor Makeup", 0.65f}}},
        {"Sound Lab",
         "Broken Radio",
         "Experimental",
         {"Thin", "Bizarre"},
         "A narrow midrange band with a gritty drive.",
         {{"32 Hz low shelf gain", 0.0f},
          {"63 Hz peak gain", 0.0f},
          {"125 Hz peak gain", 0.1f},
          {"1 kHz peak gain", 0.9f},
          {"2 kHz peak gain", 0.85f},
          {"8 kHz peak gain", 0.1f},
          {"16 kHz high shelf gain", 0.0f},
          {"FX in slot 2", 1.0f},
          {"FX in slot 3", 0.2f},
          {"FX in slot 4", 0.4f},
          {"FX in slot 5", 0.6f},
          {"Overdrive On/Off", 1.0f},
          {"Overdrive Drive", 0.85f},
          {"Overdrive Output", 0.45f}}},
    };
}

} // namespace

// The returned reference stays valid until the program's static objects are destroyed, so callers
// may keep it, or pointers to its presets, without copying. The order is fixed: plain presets
// first, then effects, then unusual ones.
const std::vector<SFactoryPreset>& FactoryBank()
{
    // The lambda runs once, on the first call; if several threads arrive together, the others wait
    // for it to finish. The list is const afterwards, so it can be read without a lock.
    static const std::vector<SFactoryPreset> bank = []
    {
        std::vector<SFactoryPreset> all = PlainPresets();
        // The order inside the braces decides the order in the bank, and through it the order of
        // the packs. Elements of a braced list are const, so the presets are copied rather than
        // moved, a cost paid only once.
        for (const std::vector<SFactoryPreset>& part : {EffectPresets(), UnusualPresets()})
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return bank;
}

// Gives each pack name once, in the order of its first preset: Studio Keys, Stage Colours, Sound
// Lab. The vector is built anew on each call and belongs to the caller.
std::vector<std::string> FactoryPacks()
{
    std::vector<std::string> packs;
    for (const SFactoryPreset& preset : FactoryBank())
    {
        // Searching the names found so far keeps the bank's order, which a sorted set would lose,
        // and also works when presets of one pack are not adjacent. The comparison is exact, so a
        // pack name that differs in case or spacing would count as another pack.
        if (std::find(packs.begin(), packs.end(), preset.mPack) == packs.end())
        {
            packs.push_back(preset.mPack);
        }
    }
    return packs;
}

} // namespace Vantrel::FactoryContent
