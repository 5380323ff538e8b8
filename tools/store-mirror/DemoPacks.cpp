/*
 * Holds the demo store's content as one constant table and hands it out by reference. The
 * generator walks it in order to write each pack's archive and catalogue entry, and the tests walk
 * it again to work out what they expect, so an edit here changes both sides together. Nothing is
 * checked when the table is built; pack and preset names later become folder and file names, so
 * they must be usable as such. The rows must stay in ascending product id, because the catalogue
 * test compares them with rows sorted that way.
 */
#include "DemoPacks.h"

namespace Vantrel::StoreMirror
{

// Three small packs that differ in what the store shows of them: one free
// for now (a promotion), one with a discount, one plain; one carries a
// shared folder. Product ids grow with the release order.
const std::vector<SDemoPack>& DemoPacks()
{
    // Built on the first call and kept from then on, so references into it stay valid for a
    // caller's whole loop. The braces fill SDemoPack in declaration order: the two adjacent bools
    // are mIsFree, then mIsCurrentlyFree, and swapping them would still compile. The leading "" in
    // each preset is its pack name, which the generator fills in.
    static const std::vector<SDemoPack> packs = {
        {301,
         "Amber Tines",
         false,
         true,
         "",
         "Warm and round tines",
         "Studio North",
         "Soft-hammered tines with a mellow pickup, for ballads and quiet grooves.",
         {{17, "Corvana"}, {1, "Sonvista"}},
         {{"", "Amber Glow",
           "Standard",
           {"Mellow", "Clean"},
           "A round tone with a slow bloom.",
           {{"Hammer Hardness", 0.2f}, {"Pickup Distance", 0.75f}, {"4 kHz peak gain", 0.38f}}},
          {"", "Amber Candle",
           "Standard",
           {"Mellow", "Soft"},
           "Dark and close, for late evenings.",
           {{"Hammer Hardness", 0.1f}, {"Pickup Distance", 0.9f}, {"8 kHz peak gain", 0.25f}}},
          {"", "Amber Sway",
           "Effects",
           {"Mellow", "Moving"},
           "A gentle chorus over the warm tines.",
           {{"Hammer Hardness", 0.3f}, {"Chorus On/Off", 1.0f}, {"Chorus Rate", 0.35f}, {"Chorus Mix", 0.6f}}}},
         {"Amber Glow", "Amber Sway"},
         {}},
        {302,
         "Night Drive Keys",
         false,
         false,
         "-30%",
         "Driven keys for the stage",
         "Studio North",
         "Hard hammers into a warm overdrive: bite for rock and soul.",
         {{17, "Corvana"}},
         {{"", "Night Drive",
           "Standard",
           {"Bright", "Dirty"},
           "Hard hammers into a warm overdrive.",
           {{"Hammer Hardness", 0.85f}, {"Pickup Distance", 0.25f}, {"Overdrive Drive", 0.6f}}},
          {"", "Night Bark",
           "Standard",
           {"Bright", "Dirty"},
           "More drive, close pickups.",
           {{"Hammer Hardness", 0.95f}, {"Pickup Distance", 0.15f}, {"Overdrive Drive", 0.8f}}}},
         {"Night Drive"},
         {}},
        {303,
         "Glass Hammers",
         true,
         false,
         "",
         "Clear bells and glassy bars",
         "Harbor Sound",
         "Bright, bell-like tones with sparkle on top; the pack's notes are in its shared folder.",
         {{17, "Corvana"}, {1, "Sonvista"}},
         {{"", "Glass Chime",
           "Standard",
           {"Bright", "Clean"},
           "A clear bell on top of the tine.",
           {{"Hammer Hardness", 0.7f}, {"Pickup Distance", 0.3f}, {"8 kHz peak gain", 0.7f}}},
          {"", "Glass Ripple",
           "Effects",
           {"Bright", "Moving"},
           "Bells through a slow chorus.",
           {{"Hammer Hardness", 0.65f}, {"Chorus On/Off", 1.0f}, {"Chorus Rate", 0.2f}, {"Chorus Mix", 0.5f}}}},
         {"Glass Chime"},
         {{"About Glass Hammers.txt", "Glass Hammers: two bright presets for the electric piano.\n"}}},
    };
    return packs;
}

} // namespace Vantrel::StoreMirror
