#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class TextIArchive;
class TextOArchive;

// A preset's identity. A plain value: copyable, movable, no virtual operations.
class PresetDataId
{
public:
    static constexpr unsigned kClassVersion = 7;
    static constexpr unsigned kHighestReadableVersion = 9;

    PresetDataId() = default;
    PresetDataId(const std::string& pack, const std::string& name, const std::string& type,
                 const std::string& soundDesigner, int32_t mode);

    bool operator==(const PresetDataId& other) const;
    bool operator!=(const PresetDataId& other) const { return !(*this == other); }
    bool operator<(const PresetDataId& other) const;

    // The one-line log text of the identity.
    std::string ToString() const;
    std::string GetMetadata(const std::string& key, const std::string& defaultValue) const;
    bool RenameLegacyType();
    // Rebuilds mMetadata from the tags and playlist members, as a save does.
    void RebuildMetadata();

    std::string mName;
    std::string mPack;
    int32_t mInstrumentId = 0;
    std::string mSoundDesigner;
    std::string mType = "Unknown";
    std::vector<std::string> mCharacteristics;
    bool mFactory = false;
    bool mFavorite = false;
    std::string mComment;
    uint64_t mTimeLastSave = 0;
    std::string mInstrumentVersion;
    int32_t mVariation = -1;
    std::array<uint8_t, 3> mLegacyBytes{{0, 0, 0}};
    int32_t mMode = 0;
    // Runtime members: no archive carries them and no comparison reads them.
    bool mFromHostState = false;
    std::string mRuntimeInfo;
    bool mConvertedToMulti = false;
    int32_t mLoadedSlot = 0;
    std::vector<int32_t> mProductIds;
    std::string mProductInfo;
    std::map<std::string, std::string> mMetadata;
    std::vector<std::string> mTags;
    int32_t mPlaylistPreset = 0;
    bool mPlaylistPresetMappingInitialized = false;
};

// A whole preset.
class PresetData
{
public:
    static constexpr unsigned kClassVersion = 7;
    static constexpr unsigned kHighestReadableVersion = 9;

    PresetData() = default;
    PresetData(const PresetData&) = default;
    PresetData(PresetData&&) = default;
    PresetData& operator=(const PresetData&) = default;
    PresetData& operator=(PresetData&& other) noexcept;

    // Equal identities, values within 1e-5, equal texts, children and groups.
    bool operator==(const PresetData& other) const;
    bool operator!=(const PresetData& other) const { return !(*this == other); }

    // Single and Multi forms. Each returns false (logged, record unchanged)
    // when it refuses.
    bool ConvertPresetToSonvistaSlot(uint32_t slot, int32_t mode);
    bool ConvertSonvistaSlotToPluginSingle(uint32_t slot);
    bool RemoveSlot(uint32_t slot);
    bool ConvertPresetChildXToChildY(int32_t sourcePart, int32_t destinationPart);
    bool RemoveSingleParameters(int32_t part);
    void SetMulti();
    bool UpdateVariation();
    int32_t GetSingleInstrumentId() const;
    int32_t GetInstrumentOnSlot(uint32_t slot) const;

    // Brings a preset of an older release into today's form.
    bool ApplyCompatibilityFixes();
    bool ConvertDeprecatedFxParameters(uint32_t slot);

    std::map<std::string, float> mParamValues;
    std::map<std::string, std::string> mStringParams;
    PresetDataId mId;
    std::vector<PresetDataId> mChildren;
    std::vector<std::vector<PresetDataId>> mGroups;
};

// Reads only the identity of a preset archive; never written.
class PresetDataParseHelper : public PresetData
{
};

// The favourite flag of a factory preset, kept in its side file.
struct PresetDataFactoryModified
{
    static constexpr unsigned kClassVersion = 7;
    bool mFavorite = false;
};

// The edited preset of a preset manager and its modified flag.
struct SPresetState
{
    static constexpr unsigned kClassVersion = 0;
    PresetData mPreset;
    bool mModified = false;
};

// Archive form of the records. Readers throw ArchiveError for malformed input
// and std::runtime_error for versions above 9.
void Save(TextOArchive& archive, const PresetDataId& id);
void Load(TextIArchive& archive, PresetDataId& id);
void Save(TextOArchive& archive, const PresetData& preset);
void Load(TextIArchive& archive, PresetData& preset);
void Load(TextIArchive& archive, PresetDataParseHelper& helper);
void Save(TextOArchive& archive, const PresetDataFactoryModified& record);
void Load(TextIArchive& archive, PresetDataFactoryModified& record);
void Save(TextOArchive& archive, const SPresetState& state);
void Load(TextIArchive& archive, SPresetState& state);

// One text archive holding the preset; the archive is closed (final line
// feed) before returning. Errors propagate as exceptions.
std::ostream& WritePresetArchive(std::ostream& stream, const PresetData& preset);
// Reads one archive through the caller's buffer, leaving its state flags and
// stopping right after the last token.
void ReadPresetArchive(PresetData& preset, std::istream& stream);

} // namespace Vantrel::JuceVantrelLib
