#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// One row of the instrument table.
struct SInstrumentInfo
{
    std::string mDisplayName;
    int32_t mVersion = 0;
    std::string mInternalName;
    int32_t mCategory = 0;
    std::string mSuffix;
    std::string mIdentifier;
};

// Sub-models an instrument's presets are sorted into.
struct SInstrumentVariations
{
    std::string mParamName;
    std::vector<std::string> mNames;
    bool mExpanded = false;
};

constexpr uint32_t kInstrumentCount = 45;
constexpr uint32_t kPresetHostInstrumentId = 1;
constexpr uint32_t kCategoryCount = 5;

// Process-wide constant vocabulary, built at start-up and read without locks.
// The accessors below also work during static initialisation; these names
// are for code that runs after it.
extern const std::vector<SInstrumentInfo>& kInstrumentTable;
extern const std::vector<std::string>& kInstrumentCategoryNames;
extern const std::map<uint32_t, SInstrumentVariations>& kInstrumentVariations;
extern const std::vector<std::string> kDefaultPresetTypes;
extern const std::vector<std::vector<std::string>> kPresetTypesByCategory;
extern const std::string kVintageFactoryCharacteristic;
extern const std::vector<std::string> kDefaultCharacteristics;
extern const std::vector<std::vector<std::string>> kCharacteristicsByCategory;
extern const std::map<uint32_t, uint32_t> kLegacyInstrumentReplacements;
extern const std::map<uint32_t, std::pair<int32_t, int32_t>> kInstrumentVersionRenames;
extern const std::map<std::string, int32_t> kPresetLoaderModes;
extern const std::map<std::string, std::string>& kPresetTypeRenames;

// Named texts of the preset unit.
extern const std::string kPresetModifiedMarker;
extern const std::string kFactoryFolderName;
extern const std::string kUserFolderName;
extern const std::string kFactoryEditFolderName;
extern const std::string kMetadataSampleDuration;
extern const std::string kMetadataTags;
extern const std::string kMetadataPlaylistPreset;
extern const std::string kMetadataPlaylistPresetMappingInitialized;
extern const std::string kTagSeparator;
extern const std::string kProjectsFolderName;
extern const std::string kConcertExtension;
extern const std::string kPlaylistExtension;
extern const std::string kProjectInfoFileName;
extern const std::string kProjectCurrentElement;
extern const std::string kProjectElement;
extern const std::string kProjectNameAttribute;
extern const std::string kProjectDateAttribute;
extern const std::string kDemoConcertName;
extern const std::string kNewConcertName;
extern const std::string kLegacyPlaylistsName;
extern const std::string kSignalPresetLoaderOpenPopup;
extern const std::string kSignalCurrentPresetNameHovered;
extern const std::string kAttributeMode;
extern const std::string kAttributeDisplayPresetName;
extern const std::string kAttributeDisplayMultiChild;
extern const std::string kSignalChildrenStateChanged;
extern const std::string kSignalCurrentGroupChangedPresetName;
extern const std::string kSignalCurrentGroupChangedId;
extern const std::string kSignalSingleWasReset;
extern const std::string kSlotPresetChanged;
extern const std::string kSlotPresetModified;
extern const std::string kSlotEditPreviousGroup;
extern const std::string kSlotEditNextGroup;
extern const std::string kSlotSetSingleName;
extern const std::string kAttributeNbChild;
extern const std::string kAttributeSingleType;
extern const std::string kAttributeResetPresetName;
extern const std::string kAllPacksEntry;
extern const std::string kAllTypesEntry;
extern const std::string kFilterEntry;

std::string GetInstrumentFullName(uint32_t index);
std::string GetInstrumentDisplayName(uint32_t index);
int32_t GetInstrumentVersion(uint32_t index);
int32_t GetInstrumentCategory(uint32_t index);
std::string GetInstrumentSuffix(uint32_t index);
std::string GetInstrumentIdentifier(uint32_t index);
std::string GetInstrumentCategoryName(uint32_t category);
uint32_t FindInstrumentByDisplayName(const std::string& name);
uint32_t FindInstrumentByFullName(const std::string& name);
std::vector<uint32_t> GetGroupedInstrumentIds();
bool IsThisInstrumentGrouped();
// Throw the standard conversion's errors for a text that is not an integer.
uint32_t CountInstrumentVariationEntries(const std::vector<std::string>& instrumentIds);
std::pair<int32_t, std::string> ParseInstrumentIdList(const std::vector<std::string>& instrumentIds,
                                                      int32_t instrument, int32_t variation);

// The variation index of a value v for an entry with n labels.
int32_t ComputeVariation(const SInstrumentVariations& entry, float value);

// This product's row, found by its full name "Corvana".
int32_t GetThisInstrumentId();

// The web pages of an instrument: the help site's base address, the
// instrument's identifier and "/resources" or "/faq". Empty when no base
// address is set (the build setting CORVANA_HELP_BASE_URL is empty unless a
// packager gives one) or the instrument has no row.
std::string GetInstrumentResourcesUrl(int32_t instrument);
std::string GetInstrumentFaqUrl(int32_t instrument);
// The build setting until replaced (tests point it at their own site).
const std::string& GetInstrumentHelpBaseUrl();
void SetInstrumentHelpBaseUrl(const std::string& base);

// Parameter-name prefix and label of a slot or part of an instrument.
std::pair<std::string, std::string> GetSlotParameterAffixes(int32_t slot, int32_t instrument);
uint32_t GetInstrumentChildSlotCount(int32_t instrument);
int64_t GetCurrentTimeOfDay();

std::string ToString(uint32_t value);

} // namespace Vantrel::JuceVantrelLib

namespace stlutils
{
// Joins the texts of [first, last) with the separator between neighbours.
// A random-access range whose end lies before its begin is refused.
template <typename Iterator> std::string join(Iterator first, Iterator last, const std::string& separator)
{
    using Category = typename std::iterator_traits<Iterator>::iterator_category;
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag, Category>)
    {
        if (last < first)
        {
            throw std::invalid_argument("stlutils::join : end must be reachable from begin");
        }
    }
    if (first == last)
    {
        return std::string();
    }
    std::size_t total = 0;
    std::size_t count = 0;
    for (Iterator it = first; it != last; ++it)
    {
        total += it->size();
        ++count;
    }
    std::string result;
    result.reserve(total + separator.size() * (count - 1));
    Iterator it = first;
    result += *it;
    for (++it; it != last; ++it)
    {
        result += separator;
        result += *it;
    }
    return result;
}
} // namespace stlutils
