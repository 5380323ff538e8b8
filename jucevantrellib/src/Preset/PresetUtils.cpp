/*
 * Holds the fixed tables about instruments, preset types and parameter names, and the functions
 * that read them. An instrument is known by its number, which is also its index in the instrument
 * table, so the order of the rows matters. Accessors check that number and answer with an empty
 * text or 0 when it is out of range. The tables used by functions live in function statics, and
 * the exported references are bound to those same objects. Variation lists, list positions and
 * part prefixes are worked out from the tables, so a changed row also changes their results.
 */
#include "jucevantrellib/Preset/PresetUtils.h"

#include <chrono>
#include <cmath>
#include <set>

namespace Vantrel::JuceVantrelLib
{

const std::string kPresetModifiedMarker = "*";
const std::string kFactoryFolderName = "Factory";
const std::string kUserFolderName = "User";
const std::string kFactoryEditFolderName = "FactoryEdit";
const std::string kMetadataSampleDuration = "SampleDuration";
const std::string kMetadataTags = "Tags";
const std::string kMetadataPlaylistPreset = "PlaylistPreset";
const std::string kMetadataPlaylistPresetMappingInitialized = "PlaylistPresetMappingInitialized";
const std::string kTagSeparator = "|";
const std::string kProjectsFolderName = "projects";
const std::string kConcertExtension = ".svconcert";
const std::string kPlaylistExtension = ".svplaylist";
const std::string kProjectInfoFileName = "project_info.xml";
const std::string kProjectCurrentElement = "current";
const std::string kProjectElement = "project";
const std::string kProjectNameAttribute = "name";
const std::string kProjectDateAttribute = "date";
const std::string kDemoConcertName = "Demo Concert";
const std::string kNewConcertName = "New Concert (unsaved)";
const std::string kLegacyPlaylistsName = "Sonvista 3 Playlists";
const std::string kSignalPresetLoaderOpenPopup = "PresetLoader_OpenPopup";
const std::string kSignalCurrentPresetNameHovered = "CurrentPresetNameHovered";
const std::string kAttributeMode = "mode";
const std::string kAttributeDisplayPresetName = "display-preset-name";
const std::string kAttributeDisplayMultiChild = "display-multi-child";
const std::string kSignalChildrenStateChanged = "Children_State_Changed";
const std::string kSignalCurrentGroupChangedPresetName = "CurrentGroupChanged_PresetName";
const std::string kSignalCurrentGroupChangedId = "CurrentGroupChanged_Id";
const std::string kSignalSingleWasReset = "SingleWasReset";
const std::string kSlotPresetChanged = "presetchanged";
const std::string kSlotPresetModified = "presetmodified";
const std::string kSlotEditPreviousGroup = "EditPreviousGroup";
const std::string kSlotEditNextGroup = "EditNextGroup";
const std::string kSlotSetSingleName = "SetSingleName";
const std::string kAttributeNbChild = "nb-child";
const std::string kAttributeSingleType = "single-type";
const std::string kAttributeResetPresetName = "reset-preset-name";
const std::string kAllPacksEntry = "ALL PACKS";
const std::string kAllTypesEntry = "ALL TYPES";
const std::string kFilterEntry = "FILTER";

// Defined ahead of kPresetTypesByCategory, which copies it during static initialisation; in one
// source file such objects are built in the order they are written.
const std::vector<std::string> kDefaultPresetTypes = {
    "Bass", "Brass", "Keys", "Lead", "Organ", "Pad", "Percussion", "Sequence", "SFX", "Strings", "Template"};

// The rows follow the order of CategoryNames: All (empty), Synths, Pianos, Organs, Multi. Synths
// and Multi share the default list.
const std::vector<std::vector<std::string>> kPresetTypesByCategory = {
    {},
    kDefaultPresetTypes,
    {"Standard", "Processed", "Experimental"},
    {"Standard", "Processed", "Experimental"},
    kDefaultPresetTypes,
};

// The same text is written out again in kDefaultCharacteristics, so the two must be changed
// together.
const std::string kVintageFactoryCharacteristic = "Vintage Factory";

const std::vector<std::string> kDefaultCharacteristics = {
    "Vintage Factory", "Acid",     "Aggressive", "Ambient", "Bizarre", "Bright",     "Complex",    "Dark",
    "Digital",         "Ensemble", "Evolving",   "FM",      "Funky",   "Hard",       "Initial",    "Long",
    "Noise",           "Quiet",    "Short",      "Simple",  "Soft",    "Soundtrack", "Multi/Split"};

// Same row order as kPresetTypesByCategory, and it likewise copies a default list that must be
// defined above it.
const std::vector<std::vector<std::string>> kCharacteristicsByCategory = {
    {},
    kDefaultCharacteristics,
    {"Ambient", "Amp", "Bizarre", "Bright", "Clean", "Dark", "Mellow", "Overdrive", "Phase", "Thin",
     "Vibrato", "Wah"},
    {"Additive", "Amp", "Bright", "Dark", "Rotary", "Long Release", "Overdrive", "Phase", "Pop/Rock",
     "Reverb", "Sequence", "Thin", "Vibrato"},
    kDefaultCharacteristics,
};

namespace
{
// The tables that the accessors read are built on first use, so that they
// answer correctly even during another unit's static initialisation.
const std::map<uint32_t, SInstrumentVariations>& InstrumentVariations()
{
    // Each row gives the parameter that selects the variation, the names in order of its value,
    // and whether the variations count as separate list entries. Repeated names are needed:
    // instrument 6 splits its parameter into three equal ranges, and the upper two both read
    // "Model B". Removing one would move the boundary from one third to one half.
    static const std::map<uint32_t, SInstrumentVariations> table = {
        {0, {"", {"Undefined"}, false}},
        {6, {"Synth Mode", {"Model A", "Model B", "Model B"}, true}},
        {16, {"Mic Setup Type", {"Piano Upright", "Piano Grand"}, true}},
        {17, {"Keyboard Model", {"Guitar Amp", "Piano Preamp"}, true}},
        {26, {"Voice Edit Mode", {"Voice", "Voice", "Voice"}, false}},
        {28, {"Mic Setup Type", {"Piano Upright", "Piano Grand"}, true}},
        {29, {"Variations", {"Stereo", "Mono"}, false}},
        {30, {"Variations", {"Stereo", "Mono"}, false}},
        {33, {"Variations", {"Stereo", "Mono"}, false}},
        {40, {"Variations", {"Stereo", "Mono"}, false}},
        {41, {"Variations", {"Stereo", "Mono"}, false}},
        {42, {"Variations", {"Stereo", "Mono"}, false}},
    };
    return table;
}

const std::map<std::string, std::string>& PresetTypeRenames()
{
    // Maps a type name to the one used in its place; both replacements appear in
    // kDefaultPresetTypes.
    static const std::map<std::string, std::string> table = {{"Percussive", "Percussion"},
                                                             {"Guitar", "Keys"}};
    return table;
}
} // namespace

// Another name for the table above. Functions in this file call InstrumentVariations() instead,
// because the reference itself may not be bound yet while other units are being initialised.
const std::map<uint32_t, SInstrumentVariations>& kInstrumentVariations = InstrumentVariations();

const std::map<uint32_t, uint32_t> kLegacyInstrumentReplacements = {{16, 28}, {18, 38}};
const std::map<uint32_t, std::pair<int32_t, int32_t>> kInstrumentVersionRenames = {{1, {2, 3}}};
// 0 and 1 agree with the mMode values that PresetData uses for a single and a multi.
const std::map<std::string, int32_t> kPresetLoaderModes = {{"single", 0}, {"multi", 1}, {"all", 2}};
const std::map<std::string, std::string>& kPresetTypeRenames = PresetTypeRenames();

namespace
{
// Rows other than 0, 1 and 17 stand for other instruments of the family, its
// effect plug-ins and a few internal entries; their names are neutral.
SInstrumentInfo Row(int index, int32_t version, int32_t category)
{
    const std::string number = std::to_string(index);
    // The suffix leaves room for the version that GetInstrumentFullName appends: row 3 with
    // version 2 reads "Instrument 3 V2", while row 2 with version 1 reads just "Instrument 2".
    return SInstrumentInfo{"Instrument " + number,   version,
                           "instrument" + number,    category,
                           version >= 2 ? " V" : "", "instrument-" + number};
}

std::vector<SInstrumentInfo> BuildInstrumentTable()
{
    // {row, version, category} of rows 2 to 44; effect rows are in category 0.
    static const int32_t rows[][3] = {
        {2, 1, 1},  {3, 2, 1},  {4, 1, 1},  {5, 1, 2},  {6, 2, 1},  {7, 1, 3},  {8, 1, 1},
        {9, 1, 2},  {10, 3, 1}, {11, 1, 1}, {12, 2, 3}, {13, 1, 1}, {14, 1, 1}, {15, 2, 1},
        {16, 1, 2}, {18, 1, 1}, {19, 1, 1}, {20, 1, 2}, {21, 1, 1}, {22, 1, 3}, {23, 1, 1},
        {24, 1, 0}, {25, 1, 1}, {26, 1, 1}, {27, 1, 1}, {28, 2, 2}, {29, 1, 0}, {30, 1, 0},
        {31, 1, 0}, {32, 1, 0}, {33, 1, 0}, {34, 0, 0}, {35, 1, 1}, {36, 1, 2}, {37, 0, 3},
        {38, 2, 1}, {39, 1, 1}, {40, 1, 0}, {41, 1, 0}, {42, 1, 0}, {43, 1, 0}, {44, 1, 0},
    };
    std::vector<SInstrumentInfo> table;
    // The accessors compare an index with kInstrumentCount and not with the size of this vector,
    // so the count must not exceed the 45 rows built here, numbered 0 to 44.
    table.reserve(kInstrumentCount);
    // Row 0 stands for no instrument; the search functions return its index when nothing matches.
    table.push_back(SInstrumentInfo{});
    table.push_back(SInstrumentInfo{"Sonvista", 4, "sonvista2", 4, " ", "sonvista"});
    for (const auto& row : rows)
    {
        // Row 17 is not in the list above and goes in just before row 18. Without this step, later
        // instruments would sit one index too low.
        if (row[0] == 18)
        {
            table.push_back(SInstrumentInfo{"Corvana", 1, "corvana", 2, "", "corvana"});
        }
        table.push_back(Row(row[0], row[1], row[2]));
    }
    return table;
}

// IsThisInstrumentGrouped holds the same set as a bit mask, so an id added here has to be added
// there as well.
const uint32_t kGroupedInstrumentIds[] = {24, 29, 30, 31, 32, 33, 40, 41, 42, 43, 44};
} // namespace

namespace
{
const std::vector<SInstrumentInfo>& InstrumentTable()
{
    static const std::vector<SInstrumentInfo> table = BuildInstrumentTable();
    return table;
}

const std::vector<std::string>& CategoryNames()
{
    static const std::vector<std::string> names = {"All", "Synths", "Pianos", "Organs", "Multi"};
    return names;
}
} // namespace

const std::vector<SInstrumentInfo>& kInstrumentTable = InstrumentTable();
const std::vector<std::string>& kInstrumentCategoryNames = CategoryNames();

std::string GetInstrumentFullName(uint32_t index)
{
    if (index == 0 || index >= kInstrumentCount)
    {
        return std::string();
    }
    const SInstrumentInfo& row = InstrumentTable()[index];
    // Row 15 has version 2 but shows no number: its full name is "Instrument 15 V", where row 12
    // gives "Instrument 12 V2".
    if (index == 15)
    {
        return row.mDisplayName + row.mSuffix;
    }
    std::string name = row.mDisplayName + row.mSuffix;
    if (static_cast<uint32_t>(row.mVersion) >= 2)
    {
        name += std::to_string(row.mVersion);
    }
    return name;
}

std::string GetInstrumentDisplayName(uint32_t index)
{
    return index < kInstrumentCount ? InstrumentTable()[index].mDisplayName : std::string();
}

int32_t GetInstrumentVersion(uint32_t index)
{
    // An unknown instrument counts as version 0, so PresetLoader refuses its presets from major
    // version 1 on.
    return index < kInstrumentCount ? InstrumentTable()[index].mVersion : 0;
}

int32_t GetInstrumentCategory(uint32_t index)
{
    return index < kInstrumentCount ? InstrumentTable()[index].mCategory : 0;
}

std::string GetInstrumentSuffix(uint32_t index)
{
    return index < kInstrumentCount ? InstrumentTable()[index].mSuffix : std::string();
}

std::string GetInstrumentIdentifier(uint32_t index)
{
    return index < kInstrumentCount ? InstrumentTable()[index].mIdentifier : std::string();
}

std::string GetInstrumentCategoryName(uint32_t category)
{
    return category < kCategoryCount ? CategoryNames()[category] : std::string();
}

uint32_t FindInstrumentByDisplayName(const std::string& name)
{
    for (uint32_t index = 0; index < kInstrumentCount; ++index)
    {
        // The first match wins, and a name that is not found gives 0.
        if (InstrumentTable()[index].mDisplayName == name)
        {
            return index;
        }
    }
    return 0;
}

uint32_t FindInstrumentByFullName(const std::string& name)
{
    for (uint32_t index = 0; index < kInstrumentCount; ++index)
    {
        // Compares the composed name, suffix and version included, so instrument 1 is found as
        // "Sonvista 4" and not as "Sonvista". An empty name matches index 0, the same answer as no
        // match.
        if (GetInstrumentFullName(index) == name)
        {
            return index;
        }
    }
    return 0;
}

std::vector<uint32_t> GetGroupedInstrumentIds()
{
    return std::vector<uint32_t>(std::begin(kGroupedInstrumentIds), std::end(kGroupedInstrumentIds));
}

bool IsThisInstrumentGrouped()
{
    // The subtraction is unsigned, so an id below 24 wraps to a huge number and fails the range
    // test: 17 gives 4294967289. That test also keeps the shift below the width of the mask.
    const uint32_t d = static_cast<uint32_t>(GetThisInstrumentId()) - 24u;
    // Bit d stands for id 24 + d. Bits 0, 5 to 9 and 16 to 20 are set, which gives 24, 29 to 33
    // and 40 to 44.
    return d <= 20 && ((0x1F03E1u >> d) & 1u) != 0;
}

namespace
{
std::set<uint32_t> BuildInstrumentSet(const std::vector<std::string>& instrumentIds)
{
    // Id 0 is in the set even for an empty list, so counts and positions include one entry for it.
    // The set also sorts the ids and drops duplicates, which fixes the order of the entries.
    std::set<uint32_t> ids = {0};
    for (const std::string& text : instrumentIds)
    {
        // std::stoi throws when a text does not start with a number or the number does not fit an
        // int; the exception passes on to the caller.
        ids.insert(static_cast<uint32_t>(std::stoi(text)));
    }
    return ids;
}

uint32_t Contribution(uint32_t index)
{
    auto found = InstrumentVariations().find(index);
    // An instrument whose variations are not expanded takes one entry, however many names it has.
    if (found != InstrumentVariations().end() && found->second.mExpanded)
    {
        return static_cast<uint32_t>(found->second.mNames.size());
    }
    return 1;
}
} // namespace

uint32_t CountInstrumentVariationEntries(const std::vector<std::string>& instrumentIds)
{
    uint32_t count = 0;
    for (uint32_t index : BuildInstrumentSet(instrumentIds))
    {
        // For the ids 6 and 17 this adds 1 for id 0, 3 for id 6 and 2 for id 17, which makes 6
        // entries.
        count += Contribution(index);
    }
    return count;
}

std::pair<int32_t, std::string> ParseInstrumentIdList(const std::vector<std::string>& instrumentIds,
                                                      int32_t instrument, int32_t variation)
{
    const std::set<uint32_t> ids = BuildInstrumentSet(instrumentIds);
    const auto key = static_cast<uint32_t>(instrument);
    if (ids.count(key) == 0)
    {
        // Position 0 is also where id 0 stands, so the empty label is what marks an instrument
        // missing from the list.
        return {0, std::string()};
    }
    int32_t position = 0;
    for (uint32_t index : ids)
    {
        if (index >= key)
        {
            break;
        }
        // Adds up the entries of the smaller ids. With 6 and 17 listed, instrument 17 starts at 1
        // + 3 = 4, and its variation 1 ends up at 5 with the label "Piano Preamp".
        position += static_cast<int32_t>(Contribution(index));
    }
    std::string label = GetInstrumentDisplayName(key);
    auto found = InstrumentVariations().find(key);
    // When the variation is outside the names, the result stays at the instrument's first entry
    // with its display name.
    if (found != InstrumentVariations().end() && found->second.mExpanded && variation >= 0 &&
        variation < static_cast<int32_t>(found->second.mNames.size()))
    {
        label = found->second.mNames[static_cast<std::size_t>(variation)];
        position += variation;
    }
    return {position, label};
}

int32_t ComputeVariation(const SInstrumentVariations& entry, float value)
{
    const auto n = static_cast<int32_t>(entry.mNames.size());
    if (n <= 0)
    {
        return 0;
    }
    const float product = static_cast<float>(n) * value;
    // NaN and values far out of range are limited like any other.
    int32_t variation = 0;
    // Limited before the cast, because converting a float that does not fit into an int32_t is
    // undefined. NaN fails both comparisons and leaves 0.
    if (product >= static_cast<float>(n))
    {
        variation = n;
    }
    else if (product > 0.0f)
    {
        variation = static_cast<int32_t>(product);
    }
    // A value of 1.0 lands here: with three names the product is 3, one past the last index, and
    // becomes 2.
    if (variation > n - 1)
    {
        variation = n - 1;
    }
    if (variation < 0)
    {
        variation = 0;
    }
    return variation;
}

int32_t GetThisInstrumentId()
{
    // Finds row 17. The full name includes the version from 2 on, so raising that row's version
    // without changing this text would make the lookup return 0.
    return static_cast<int32_t>(FindInstrumentByFullName("Corvana"));
}

#ifndef CORVANA_HELP_BASE_URL
// Applies only when the build does not define its own value.
#define CORVANA_HELP_BASE_URL ""
#endif

namespace
{
std::string& HelpBaseUrl()
{
    // Kept in one static string that SetInstrumentHelpBaseUrl overwrites, so pages composed later
    // use the new base.
    static std::string base = CORVANA_HELP_BASE_URL;
    return base;
}

std::string ComposeInstrumentPageUrl(int32_t instrument, const char* page)
{
    const std::string& base = HelpBaseUrl();
    const std::string identifier =
        instrument > 0 ? GetInstrumentIdentifier(static_cast<uint32_t>(instrument)) : std::string();
    // Gives no address when half of it is missing. This also ensures that base.back() below is not
    // called on an empty string, which would be undefined.
    if (base.empty() || identifier.empty())
    {
        return std::string();
    }
    // The slash is added only if the base does not end in one. For instrument 17 and the FAQ page
    // the result ends in "/corvana/faq".
    return base + (base.back() == '/' ? "" : "/") + identifier + page;
}
} // namespace

std::string GetInstrumentResourcesUrl(int32_t instrument)
{
    return ComposeInstrumentPageUrl(instrument, "/resources");
}

std::string GetInstrumentFaqUrl(int32_t instrument)
{
    return ComposeInstrumentPageUrl(instrument, "/faq");
}

const std::string& GetInstrumentHelpBaseUrl()
{
    // Returns a reference to the live string, so a caller that holds on to it sees later changes
    // of the base.
    return HelpBaseUrl();
}

void SetInstrumentHelpBaseUrl(const std::string& base)
{
    HelpBaseUrl() = base;
}

std::pair<std::string, std::string> GetSlotParameterAffixes(int32_t slot, int32_t instrument)
{
    const std::string s = std::to_string(slot);
    switch (instrument)
    {
    // The host's slots count from 1, and slot 0 has no prefix because it means the whole preset.
    // The text must agree with SlotPrefix in PresetMulti.cpp, or converted parameters would not be
    // found.
    case 1:
        if (slot == 0)
        {
            return {std::string(), std::string()};
        }
        return {"_Slot" + s + "_", "Part " + s};
    case 4:
        // The name uses the slot as given, while the label counts from 1: slot 0 gives "Patch0_"
        // and "Patch 1". The wider type keeps the addition from overflowing at the largest
        // int32_t.
        return {"Patch" + s + "_", "Patch " + std::to_string(static_cast<int64_t>(slot) + 1)};
    case 7:
        return {"PROG" + s + "_", slot == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        return {"Voice" + s + "_", "Voice " + std::to_string(static_cast<int64_t>(slot) + 1)};
    default:
        return {std::string(), std::string()};
    }
}

uint32_t GetInstrumentChildSlotCount(int32_t instrument)
{
    // The answer for instrument 1 must agree with the two children that
    // ConvertPresetToSonvistaSlot creates, since PartInstrumentsChange compares list sizes with
    // the host's count.
    switch (instrument)
    {
    case 1:
    case 7:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

int64_t GetCurrentTimeOfDay()
{
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // The result is whole seconds since the system clock's epoch, not since midnight. The division
    // drops the fraction, so 1999999 microseconds give 1.
    return static_cast<int64_t>(micros / 1000000);
}

std::string ToString(uint32_t value)
{
    return std::to_string(value);
}

} // namespace Vantrel::JuceVantrelLib
