/*
 * Compares preset identities and contents and moves them to and from a versioned text archive.
 * Save and Load functions come in pairs that must touch the archive in the same order, since
 * values carry no names and are read back by position. Loading a preset reads its version, then
 * its id, child ids, groups and value maps; older versions take shorter paths, and a preset or id
 * version above the highest readable one throws ArchiveTooNewError. WritePresetArchive and
 * ReadPresetArchive run this for a whole stream.
 */
#include "jucevantrellib/Preset/PresetData.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "basictools/logger/CLog.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace Vantrel::JuceVantrelLib
{

PresetDataId::PresetDataId(const std::string& pack, const std::string& name, const std::string& type,
                           const std::string& soundDesigner, int32_t mode)
    : mName(name), mPack(pack), mSoundDesigner(soundDesigner), mType(type), mMode(mode)
{
}

// Tags, metadata, variation, product fields and playlist fields are not compared, so ids that
// differ just in those count as equal.
bool PresetDataId::operator==(const PresetDataId& other) const
{
    return mName == other.mName && mSoundDesigner == other.mSoundDesigner && mPack == other.mPack &&
           mType == other.mType && mInstrumentId == other.mInstrumentId && mFavorite == other.mFavorite &&
           mCharacteristics == other.mCharacteristics && mComment == other.mComment &&
           mFactory == other.mFactory && mTimeLastSave == other.mTimeLastSave &&
           mInstrumentVersion == other.mInstrumentVersion && mLegacyBytes == other.mLegacyBytes &&
           mMode == other.mMode;
}

namespace
{
// Byte-wise order of texts as unsigned characters; -1, 0 or 1.
int CompareTexts(const std::string& a, const std::string& b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
} // namespace

// Sorts user presets before factory ones, then by instrument, pack, sound designer, type and name;
// the later fields break ties. mMode and mLegacyBytes take no part here although operator==
// compares them, so two ids can be equivalent in a sorted container and still be unequal.
bool PresetDataId::operator<(const PresetDataId& other) const
{
    if (mFactory != other.mFactory)
    {
        return !mFactory;
    }
    if (mInstrumentId != other.mInstrumentId)
    {
        // Compared as unsigned, so negative ids sort after the others: -1 becomes 4294967295.
        return static_cast<uint32_t>(mInstrumentId) < static_cast<uint32_t>(other.mInstrumentId);
    }
    // The list holds pointers so that the strings are not copied for a comparison.
    for (auto pair :
         {std::make_pair(&mPack, &other.mPack), std::make_pair(&mSoundDesigner, &other.mSoundDesigner),
          std::make_pair(&mType, &other.mType), std::make_pair(&mName, &other.mName)})
    {
        const int c = CompareTexts(*pair.first, *pair.second);
        if (c != 0)
        {
            return c < 0;
        }
    }
    if (mFavorite != other.mFavorite)
    {
        return !mFavorite;
    }
    if (mCharacteristics != other.mCharacteristics)
    {
        return mCharacteristics < other.mCharacteristics;
    }
    if (const int c = CompareTexts(mComment, other.mComment); c != 0)
    {
        return c < 0;
    }
    if (mTimeLastSave != other.mTimeLastSave)
    {
        return mTimeLastSave < other.mTimeLastSave;
    }
    return CompareTexts(mInstrumentVersion, other.mInstrumentVersion) < 0;
}

std::string PresetDataId::ToString() const
{
    // Mode 0 is shown as Single and any other value as Multi.
    std::string text = "p : " + mName + " sd : " + mSoundDesigner + " pk : " + mPack +
                       " i : " + GetInstrumentDisplayName(static_cast<uint32_t>(mInstrumentId)) + " " +
                       std::to_string(mVariation) + " t : " + mType +
                       " m : " + (mMode == 0 ? "Single" : "Multi") + " c : [" +
                       stlutils::join(mCharacteristics.begin(), mCharacteristics.end(), ", ") + "] (" +
                       (mFactory ? kFactoryFolderName : kUserFolderName) + ")";
    return text;
}

std::string PresetDataId::GetMetadata(const std::string& key, const std::string& defaultValue) const
{
    // operator[] would add an empty entry for a missing key and does not work on a const map,
    // hence find.
    auto found = mMetadata.find(key);
    return found == mMetadata.end() ? defaultValue : found->second;
}

// Returns true whether or not the table had a new name, so the result does not tell if mType
// changed.
bool PresetDataId::RenameLegacyType()
{
    auto found = kPresetTypeRenames.find(mType);
    if (found != kPresetTypeRenames.end())
    {
        mType = found->second;
    }
    return true;
}

namespace
{
// Empty, zero or false fields get no entry, and Load reads a missing entry back as no tags, 0 or
// false. The map comes from these three fields alone, so an entry put straight into mMetadata does
// not reach the archive.
std::map<std::string, std::string> BuildMetadata(const PresetDataId& id)
{
    std::map<std::string, std::string> metadata;
    if (!id.mTags.empty())
    {
        metadata[kMetadataTags] = stlutils::join(id.mTags.begin(), id.mTags.end(), kTagSeparator);
    }
    if (id.mPlaylistPreset > 0)
    {
        metadata[kMetadataPlaylistPreset] = std::to_string(id.mPlaylistPreset);
    }
    if (id.mPlaylistPresetMappingInitialized)
    {
        metadata[kMetadataPlaylistPresetMappingInitialized] = "1";
    }
    return metadata;
}

// std::stoi without its locale dependence: leading blanks and a sign, then
// digits; anything may follow. Throws the standard conversion's errors.
int32_t ParseDecimalInteger(const std::string& text)
{
    return static_cast<int32_t>(std::stoi(text));
}

void SaveTextList(TextOArchive& archive, const std::vector<std::string>& list)
{
    archive.BeginObject(ArchiveClass::TextList, 0);
    archive.WriteCollectionHeader(list.size(), 0);
    for (const std::string& text : list)
    {
        archive.WriteText(text);
    }
}

// Reads into a local list and moves it over at the end, so a read that throws leaves the caller's
// list as it was. The other collection loaders below work the same way.
void LoadTextList(TextIArchive& archive, std::vector<std::string>& list)
{
    archive.BeginObject(ArchiveClass::TextList);
    const uint64_t count = archive.ReadCollectionHeader();
    std::vector<std::string> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        result.push_back(archive.ReadText());
    }
    list = std::move(result);
}

void SaveTextMap(TextOArchive& archive, const std::map<std::string, std::string>& map)
{
    archive.BeginObject(ArchiveClass::TextMap, 0);
    archive.WriteCollectionHeader(map.size(), 0);
    for (const auto& entry : map)
    {
        archive.BeginObject(ArchiveClass::TextMapEntry, 0);
        archive.WriteText(entry.first);
        archive.WriteText(entry.second);
    }
}

void LoadTextMap(TextIArchive& archive, std::map<std::string, std::string>& map)
{
    archive.BeginObject(ArchiveClass::TextMap);
    const uint64_t count = archive.ReadCollectionHeader();
    std::map<std::string, std::string> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        archive.BeginObject(ArchiveClass::TextMapEntry);
        // Key and value are read in separate statements because the evaluation order of function
        // arguments is not fixed, and the key comes first in the archive.
        std::string key = archive.ReadText();
        std::string value = archive.ReadText();
        // A key that occurs twice keeps its last value.
        result.insert_or_assign(std::move(key), std::move(value));
    }
    map = std::move(result);
}

void SaveFloatMap(TextOArchive& archive, const std::map<std::string, float>& map)
{
    archive.BeginObject(ArchiveClass::FloatMap, 0);
    archive.WriteCollectionHeader(map.size(), 0);
    for (const auto& entry : map)
    {
        archive.BeginObject(ArchiveClass::FloatMapEntry, 0);
        archive.WriteText(entry.first);
        archive.WriteFloat(entry.second);
    }
}

void LoadFloatMap(TextIArchive& archive, std::map<std::string, float>& map)
{
    archive.BeginObject(ArchiveClass::FloatMap);
    const uint64_t count = archive.ReadCollectionHeader();
    std::map<std::string, float> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        archive.BeginObject(ArchiveClass::FloatMapEntry);
        std::string key = archive.ReadText();
        const float value = archive.ReadFloat();
        result.insert_or_assign(std::move(key), value);
    }
    map = std::move(result);
}

void SaveIdList(TextOArchive& archive, const std::vector<PresetDataId>& list)
{
    archive.BeginObject(ArchiveClass::PresetDataIdList, 0);
    // This header carries the id class version where the other collections write 0. LoadIdList
    // takes just the count from it; the version that steers reading comes from the BeginObject of
    // each id.
    archive.WriteCollectionHeader(list.size(), PresetDataId::kClassVersion);
    for (const PresetDataId& id : list)
    {
        Save(archive, id);
    }
}

void LoadIdList(TextIArchive& archive, std::vector<PresetDataId>& list)
{
    archive.BeginObject(ArchiveClass::PresetDataIdList);
    const uint64_t count = archive.ReadCollectionHeader();
    std::vector<PresetDataId> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        result.emplace_back();
        Load(archive, result.back());
    }
    list = std::move(result);
}

void SaveGroups(TextOArchive& archive, const std::vector<std::vector<PresetDataId>>& groups)
{
    archive.BeginObject(ArchiveClass::PresetDataIdListList, 0);
    archive.WriteCollectionHeader(groups.size(), 0);
    for (const auto& group : groups)
    {
        SaveIdList(archive, group);
    }
}

void LoadGroups(TextIArchive& archive, std::vector<std::vector<PresetDataId>>& groups)
{
    archive.BeginObject(ArchiveClass::PresetDataIdListList);
    const uint64_t count = archive.ReadCollectionHeader();
    std::vector<std::vector<PresetDataId>> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        result.emplace_back();
        LoadIdList(archive, result.back());
    }
    groups = std::move(result);
}

// Unlike the other collections this one opens no object of its own, and LoadI32List expects none.
void SaveI32List(TextOArchive& archive, const std::vector<int32_t>& list)
{
    archive.WriteCollectionHeader(list.size(), 0);
    for (int32_t value : list)
    {
        archive.WriteI32(value);
    }
}

void LoadI32List(TextIArchive& archive, std::vector<int32_t>& list)
{
    const uint64_t count = archive.ReadCollectionHeader();
    std::vector<int32_t> result;
    for (uint64_t i = 0; i < count; ++i)
    {
        result.push_back(archive.ReadI32());
    }
    list = std::move(result);
}

// The C library's string-to-float reading, without its locale: leading white
// space, an optional sign, the longest valid prefix. False when no number
// starts the text or it is out of range.
bool ParseLeadingFloat(const std::string& text, float& value)
{
    std::size_t i = 0;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are consumed by hand
    // first.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // A second sign has to fail here: from_chars takes a minus itself, so "--5" would otherwise
    // come out as 5.
    if (begin == end || *begin == '+' || *begin == '-')
    {
        return false;
    }
    float parsed = 0.0f;
    std::from_chars_result result{};
    // from_chars does not accept the 0x prefix, so it is skipped: "0x1A" is read from "1A" as 26.
    // "0x" alone is too short for this branch and reads as 0 in the other one.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
    {
        result = std::from_chars(begin + 2, end, parsed, std::chars_format::hex);
        if (result.ec == std::errc::invalid_argument)
        {
            // "0x" without hexadecimal digits reads as 0.
            result = std::from_chars(begin, begin + 1, parsed);
        }
    }
    else
    {
        result = std::from_chars(begin, end, parsed);
    }
    // On failure value is left untouched. Characters after the number are no failure: "12 Hz"
    // gives 12.
    if (result.ec != std::errc())
    {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

void ThrowTooHigh(const char* record, unsigned version)
{
    throw ArchiveTooNewError(std::string(record) + " version " + std::to_string(version) +
                             " is too high. Can't read preset.");
}

// The five leading values of a version-0 preset, applied after the identity.
struct SVersion0Header
{
    uint8_t a = 0, b = 0, c = 0;
    int32_t m = 0;
};

SVersion0Header LoadVersion0Header(TextIArchive& archive)
{
    SVersion0Header header;
    header.a = archive.ReadU8();
    header.b = archive.ReadU8();
    header.c = archive.ReadU8();
    header.m = archive.ReadI32();
    // The fifth value is read to move the archive on to the identity and is then dropped.
    archive.ReadBool();
    return header;
}

// Must run after the identity has been loaded, because Load writes mLegacyBytes and mMode itself
// for id versions from 2 on. The bytes are stored in the order b, a, c. The mode is capped at 1: 3
// becomes 1, while 0 and negative values stay.
void ApplyVersion0Header(const SVersion0Header& header, PresetDataId& id)
{
    id.mLegacyBytes = {{header.b, header.a, header.c}};
    id.mMode = header.m <= 1 ? header.m : 1;
}
} // namespace

// Replaces the whole map, so an entry that BuildMetadata does not make, such as the sample
// duration of a version 6 id, is gone afterwards.
void PresetDataId::RebuildMetadata()
{
    mMetadata = BuildMetadata(*this);
}

// The order of the writes is the file format. It ends after the metadata map, which is the layout
// Load reads for version 7. A field added here needs another version number and a matching branch
// in Load, where 8 and 9 already have a meaning.
void Save(TextOArchive& archive, const PresetDataId& id)
{
    archive.BeginObject(ArchiveClass::PresetDataId, PresetDataId::kClassVersion);
    archive.WriteText(id.mName);
    archive.WriteText(id.mPack);
    archive.WriteI32(id.mInstrumentId);
    archive.WriteText(id.mSoundDesigner);
    archive.WriteText(id.mType);
    SaveTextList(archive, id.mCharacteristics);
    archive.WriteBool(id.mFactory);
    archive.WriteBool(id.mFavorite);
    archive.WriteText(id.mComment);
    archive.WriteU64(id.mTimeLastSave);
    archive.WriteText(id.mInstrumentVersion);
    for (uint8_t byte : id.mLegacyBytes)
    {
        archive.WriteU8(byte);
    }
    archive.WriteI32(id.mMode);
    archive.WriteI32(id.mVariation);
    SaveI32List(archive, id.mProductIds);
    archive.WriteText(id.mProductInfo);
    SaveTextMap(archive, BuildMetadata(id));
}

// From version 1 on, each layout extends the one before, so Load reads up to where the stored
// version ends and returns. Fields past that point keep what id held before; pass a freshly made
// id if they should have their defaults.
void Load(TextIArchive& archive, PresetDataId& id)
{
    const unsigned version = archive.BeginObject(ArchiveClass::PresetDataId);
    if (version > PresetDataId::kHighestReadableVersion)
    {
        ThrowTooHigh("PresetDataId", version);
    }
    id.mName = archive.ReadText();
    if (version == 0)
    {
        id.mSoundDesigner = archive.ReadText();
        id.mType = archive.ReadText();
        id.mFactory = archive.ReadBool();
        // Version 0 stores no pack, so it is derived from the factory flag.
        id.mPack = id.mFactory ? kFactoryFolderName : kUserFolderName;
        return;
    }
    id.mPack = archive.ReadText();
    id.mInstrumentId = archive.ReadI32();
    id.mSoundDesigner = archive.ReadText();
    id.mType = archive.ReadText();
    LoadTextList(archive, id.mCharacteristics);
    id.mFactory = archive.ReadBool();
    id.mFavorite = archive.ReadBool();
    id.mComment = archive.ReadText();
    id.mTimeLastSave = archive.ReadU64();
    id.mInstrumentVersion = archive.ReadText();
    if (version == 1)
    {
        return;
    }
    for (uint8_t& byte : id.mLegacyBytes)
    {
        byte = archive.ReadU8();
    }
    id.mMode = archive.ReadI32();
    // Versions 2 and 3 both end after the mode.
    if (version <= 3)
    {
        return;
    }
    id.mVariation = archive.ReadI32();
    if (version == 4)
    {
        return;
    }
    LoadI32List(archive, id.mProductIds);
    id.mProductInfo = archive.ReadText();
    if (version == 5)
    {
        return;
    }
    if (version == 6)
    {
        const uint64_t sampleDuration = archive.ReadU64();
        // A duration of 0 makes no entry, and an entry already present is kept.
        if (sampleDuration != 0 && id.mMetadata.count(kMetadataSampleDuration) == 0)
        {
            id.mMetadata[kMetadataSampleDuration] = std::to_string(sampleDuration);
        }
        return;
    }
    LoadTextMap(archive, id.mMetadata);
    // Tags and playlist fields are rebuilt from the map, the reverse of BuildMetadata. A playlist
    // text without a leading number makes ParseDecimalInteger throw, which ends the load.
    auto tags = id.mMetadata.find(kMetadataTags);
    if (tags == id.mMetadata.end())
    {
        id.mTags.clear();
    }
    else
    {
        SplitString(tags->second, id.mTags, kTagSeparator, false);
    }
    auto playlist = id.mMetadata.find(kMetadataPlaylistPreset);
    id.mPlaylistPreset = playlist == id.mMetadata.end() ? 0 : ParseDecimalInteger(playlist->second);
    auto mapping = id.mMetadata.find(kMetadataPlaylistPresetMappingInitialized);
    id.mPlaylistPresetMappingInitialized =
        mapping != id.mMetadata.end() && ParseDecimalInteger(mapping->second) > 0;
    // Versions 8 and 9 store the tags and the playlist number as values of their own, which
    // replace those just taken from the map.
    if (version >= 8)
    {
        LoadTextList(archive, id.mTags);
    }
    if (version >= 9)
    {
        id.mPlaylistPreset = archive.ReadI32();
    }
}

// The groups sit between the children and the float values; Load expects them there from version 3
// on.
void Save(TextOArchive& archive, const PresetData& preset)
{
    archive.BeginObject(ArchiveClass::PresetData, PresetData::kClassVersion);
    Save(archive, preset.mId);
    SaveIdList(archive, preset.mChildren);
    SaveGroups(archive, preset.mGroups);
    SaveFloatMap(archive, preset.mParamValues);
    SaveTextMap(archive, preset.mStringParams);
}

void Load(TextIArchive& archive, PresetData& preset)
{
    const unsigned version = archive.BeginObject(ArchiveClass::PresetData);
    if (version > PresetData::kHighestReadableVersion)
    {
        ThrowTooHigh("PresetData", version);
    }
    if (version == 0)
    {
        const SVersion0Header header = LoadVersion0Header(archive);
        Load(archive, preset.mId);
        LoadIdList(archive, preset.mChildren);
        LoadFloatMap(archive, preset.mParamValues);
        LoadTextMap(archive, preset.mStringParams);
        ApplyVersion0Header(header, preset.mId);
        // A text that starts with a number moves to the float map and overwrites a value of the
        // same name: "0.5" moves, "Hall" stays. erase returns the next iterator, so the loop steps
        // forward by itself just in the other branch.
        for (auto it = preset.mStringParams.begin(); it != preset.mStringParams.end();)
        {
            float value = 0.0f;
            if (ParseLeadingFloat(it->second, value))
            {
                preset.mParamValues[it->first] = value;
                it = preset.mStringParams.erase(it);
            }
            else
            {
                ++it;
            }
        }
        return;
    }
    Load(archive, preset.mId);
    LoadIdList(archive, preset.mChildren);
    // For versions 1 and 2 mGroups stays as it was before the call.
    if (version >= 3)
    {
        LoadGroups(archive, preset.mGroups);
    }
    LoadFloatMap(archive, preset.mParamValues);
    LoadTextMap(archive, preset.mStringParams);
}

// Takes the same path as loading a full preset but stops after the identity. The archive is then
// left in the middle of the preset, so no further record can be read from it.
void Load(TextIArchive& archive, PresetDataParseHelper& helper)
{
    const unsigned version = archive.BeginObject(ArchiveClass::PresetData);
    if (version > PresetData::kHighestReadableVersion)
    {
        ThrowTooHigh("PresetData", version);
    }
    if (version == 0)
    {
        const SVersion0Header header = LoadVersion0Header(archive);
        Load(archive, helper.mId);
        ApplyVersion0Header(header, helper.mId);
        return;
    }
    Load(archive, helper.mId);
}

void Save(TextOArchive& archive, const PresetDataFactoryModified& record)
{
    archive.BeginObject(ArchiveClass::PresetDataFactoryModified, PresetDataFactoryModified::kClassVersion);
    archive.WriteBool(record.mFavorite);
}

void Load(TextIArchive& archive, PresetDataFactoryModified& record)
{
    archive.BeginObject(ArchiveClass::PresetDataFactoryModified);
    record.mFavorite = archive.ReadBool();
}

void Save(TextOArchive& archive, const SPresetState& state)
{
    archive.BeginObject(ArchiveClass::PresetState, SPresetState::kClassVersion);
    Save(archive, state.mPreset);
    archive.WriteBool(state.mModified);
}

void Load(TextIArchive& archive, SPresetState& state)
{
    archive.BeginObject(ArchiveClass::PresetState);
    // A preset that is too new throws from this nested Load, before mModified is read.
    Load(archive, state.mPreset);
    state.mModified = archive.ReadBool();
}

PresetData& PresetData::operator=(PresetData&& other) noexcept
{
    mParamValues = std::move(other.mParamValues);
    mStringParams = std::move(other.mStringParams);
    mId = std::move(other.mId);
    mChildren = std::move(other.mChildren);
    mGroups = std::move(other.mGroups);
    // Moved-from containers are valid but their contents are unspecified, so they are cleared to
    // leave other without values, children or groups. other.mId is not reset and should be
    // assigned before it is read again.
    other.mParamValues.clear();
    other.mStringParams.clear();
    other.mChildren.clear();
    other.mGroups.clear();
    return *this;
}

bool PresetData::operator==(const PresetData& other) const
{
    if (!(mId == other.mId))
    {
        return false;
    }
    // Equal sizes let one loop walk both maps in step without right running past its end.
    if (mParamValues.size() != other.mParamValues.size())
    {
        return false;
    }
    for (auto left = mParamValues.begin(), right = other.mParamValues.begin(); left != mParamValues.end();
         ++left, ++right)
    {
        const double difference = std::fabs(static_cast<double>(left->second - right->second));
        // The negated less-than makes NaN count as different. 0.5 and 0.500004 compare as equal,
        // 0.5 and 0.50002 do not. Both maps are sorted, so names that differ at the same position
        // mean different sets of names.
        if (left->first != right->first || !(difference < 1e-05))
        {
            std::ostringstream text;
            // Keeps the decimal point a dot whatever the global locale is.
            text.imbue(std::locale::classic());
            text << "Preset are different " << left->first << " : " << left->second << " =/= " << right->first
                 << " : " << right->second;
            LogPreset(1, text.str());
            return false;
        }
    }
    // Texts, children and groups have no tolerance, and a mismatch in them returns false without a
    // log entry.
    return mStringParams == other.mStringParams && mChildren == other.mChildren && mGroups == other.mGroups;
}

std::ostream& WritePresetArchive(std::ostream& stream, const PresetData& preset)
{
    TextOArchive archive(stream);
    Save(archive, preset);
    archive.Close();
    return stream;
}

void ReadPresetArchive(PresetData& preset, std::istream& stream)
{
    // A second stream over the same buffer starts with default flags, so the caller's formatting
    // and exception settings do not affect the reading. The read position is shared, but failure
    // flags set here do not reach the caller's stream.
    std::istream input(stream.rdbuf());
    TextIArchive archive(input);
    Load(archive, preset);
}

} // namespace Vantrel::JuceVantrelLib
