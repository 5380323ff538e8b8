/*
 * Builds a folder tree of synthetic preset files and records, for each entry, what a scan of that
 * tree is expected to find. GeneratePresetTree draws every choice from one seeded Random, writes
 * each preset, and stores its path and expected identity in an SPresetTree. That list then feeds
 * the later steps: AddHostileEntries copies one of the recorded presets into awkward places,
 * WriteFeaturedList picks from the plain ones, and WritePresetTreeManifest turns the result into
 * JSON. Because the draws form a single stream, adding, removing or reordering one changes
 * everything generated after it for the same seed.
 */
#include "PresetTreeGenerator.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;

namespace Vantrel::Tools
{

namespace
{
// splitmix64: the same numbers on every platform and library.
class Random
{
public:
    explicit Random(uint64_t seed) : mState(seed) {}
    uint64_t Next()
    {
        // The state moves by a fixed odd step and wraps modulo 2^64, so a seed of 0 works like any
        // other. The mixing below acts on a copy and does not feed back into the state.
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
    // Below(100) yields 0 to 99, so 0 percent is never true and 100 percent is always true. Either
    // way one draw is consumed, which keeps the later sequence in step.
    bool Percent(uint32_t percent) { return Below(100) < percent; }

private:
    uint64_t mState;
};

const std::vector<std::string>& CommentWords()
{
    static const std::vector<std::string> words = {"warm",   "bright", "vintage", "soft",   "punchy",
                                                   "mellow", "dark",   "airy",    "glassy", "dusty"};
    return words;
}

// Answers the first usable instrument id of a category, scanning upwards from 2, so the choice
// depends on the instrument tables alone and not on the seed. Throws when no row fits.
uint32_t FindRowOfCategory(int32_t category)
{
    for (uint32_t id = 2; id < kInstrumentCount; ++id)
    {
        // The plugin's own instrument is excluded because the caller already gives it most of the
        // presets, and 16 because the caller adds it by hand. Rows with version 0, with variations
        // or with a legacy replacement are passed over too, so the chosen rows need no variation
        // handling.
        if (id != 7 && id != 16 && id != static_cast<uint32_t>(GetThisInstrumentId()) &&
            GetInstrumentCategory(id) == category && GetInstrumentVersion(id) != 0 &&
            kInstrumentVariations.count(id) == 0 && kLegacyInstrumentReplacements.count(id) == 0)
        {
            return id;
        }
    }
    throw std::runtime_error("no instrument row of the category");
}

// Answers name and factory flag pairs. Of the 36 numbered packs each third one (03, 06 up to 36)
// is a user pack, which makes 24 factory and 12 user packs before the special names below.
std::vector<std::pair<std::string, bool>> MakePacks()
{
    std::vector<std::pair<std::string, bool>> packs;
    for (int i = 1; i <= 36; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Pack %02d", i);
        packs.emplace_back(name, i % 3 != 0);
    }
    // The same name exists once as a factory and once as a user pack, so the two are told apart by
    // the flag alone.
    packs.emplace_back("Shared Pack", true);
    packs.emplace_back("Shared Pack", false);
    // The quote and the accented letters below put characters into paths that naive quoting or
    // ASCII-only handling would break on.
    packs.emplace_back("Pack with 'quote'", false);
    packs.emplace_back("Éléphant Pack", true);
    return packs;
}

// Fills the bulk values of a full preset. A lean preset returns before any draw, so the same seed
// gives different presets with and without mFull from the second preset on.
void SetParameters(PresetData& preset, bool full, Random& random)
{
    if (!full)
    {
        return;
    }
    for (int i = 0; i < 370; ++i)
    {
        // Below(1000) is 0 to 999, so dividing by 999 reaches both 0.0 and 1.0.
        preset.mParamValues["Parameter number " + std::to_string(i)] =
            static_cast<float>(random.Below(1000)) / 999.0f;
    }
    for (int i = 0; i < 40; ++i)
    {
        preset.mStringParams["Text " + std::to_string(i)] = std::string(24, static_cast<char>('a' + i % 26));
    }
}

std::string InstrumentFolder(const std::string& root, uint32_t instrument)
{
    return root + "/" + GetInstrumentFullName(instrument);
}

// Creates the missing parent folders and replaces an existing file. Binary mode keeps the copied
// preset bytes unchanged.
void WriteRaw(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << content;
    // One test after the write covers a failed open as well, because a stream that did not open
    // stays in a failed state.
    if (!file)
    {
        throw std::runtime_error("cannot write " + path);
    }
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, not an
// exception.
std::string ReadRaw(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Files the scan must refuse or read with care beside the presets: hidden,
// misplaced, unreadable, renamed, case-varied and linked ones, copied from
// one of the tree's presets.
void AddHostileEntries(SPresetTree& tree, const std::string& root, uint32_t own)
{
    // A preset with a sound designer of its own, so that its copies under
    // other names keep it.
    SPresetTreeEntry model = tree.mEntries.front();
    for (const SPresetTreeEntry& entry : tree.mEntries)
    {
        // A designer equal to the file name is the fallback that GeneratePresetTree expects for
        // presets without one. A copy of such a preset under a new name would be expected to show
        // a new designer, so it makes a poor model. If every entry is like that, the first one
        // stays the model.
        if (entry.mExpected.mSoundDesigner != fs::path(entry.mPath).filename().string())
        {
            model = entry;
            break;
        }
    }
    const std::string ownFolder = InstrumentFolder(root, own);
    const std::string content = ReadRaw(model.mPath);
    const std::string packFolder = fs::path(model.mPath).parent_path().string();
    // Records the expectation only; the file or link itself has to be made by the statement before
    // each call.
    auto add = [&tree](const std::string& path, const std::string& kind, bool catalogued, bool visible,
                       const PresetDataId& expected)
    {
        SPresetTreeEntry entry;
        entry.mPath = path;
        entry.mKind = kind;
        entry.mCatalogued = catalogued;
        entry.mVisible = visible;
        entry.mExpected = expected;
        tree.mEntries.push_back(std::move(entry));
    };
    WriteRaw(packFolder + "/.hidden", content);
    add(packFolder + "/.hidden", "dot-file", false, false, PresetDataId());
    // A regular preset lies at instrument folder, then Factory or User, then pack, then file. The
    // three loose copies sit two levels too high, one level too high and one level too low.
    WriteRaw(ownFolder + "/loose", content);
    add(ownFolder + "/loose", "wrong-depth", false, false, PresetDataId());
    WriteRaw(ownFolder + "/Factory/loose", content);
    add(ownFolder + "/Factory/loose", "wrong-depth", false, false, PresetDataId());
    WriteRaw(packFolder + "/deeper/loose", content);
    add(packFolder + "/deeper/loose", "wrong-depth", false, false, PresetDataId());
    // Unreadable files: a factory one keeps a row that shows nothing; a
    // user's goes, unchanged, into "Damaged/" beside it.
    const bool userPack = fs::path(packFolder).parent_path().filename() == "User";
    // Half of a valid preset starts like a real one and breaks off, while the garbage file below
    // is wrong from its first byte.
    WriteRaw(packFolder + "/truncated", content.substr(0, content.size() / 2));
    add(packFolder + "/truncated", "unreadable", !userPack, false, PresetDataId());
    WriteRaw(packFolder + "/garbage", std::string("\x01\x02 not a preset \xff"));
    add(packFolder + "/garbage", "unreadable", !userPack, false, PresetDataId());

    // A file whose identity names another preset: the scan takes the
    // name of the file.
    PresetDataId renamed = model.mExpected;
    WriteRaw(packFolder + "/Renamed On Disk", content);
    // Only the name changes; the other expected fields stay those of the model, because the bytes
    // on disk are the model's own.
    renamed.mName = "Renamed On Disk";
    add(packFolder + "/Renamed On Disk", "renamed", true, true, renamed);
    PresetDataId oneLetter = model.mExpected;
    WriteRaw(packFolder + "/a", content);
    oneLetter.mName = "a";
    add(packFolder + "/a", "one-letter", true, true, oneLetter);

    // A pack folder that differs from another only in letter case.
    const std::string upperPack = ownFolder + "/User/PACK 01";
    PresetData casePreset;
    casePreset.mId = model.mExpected;
    casePreset.mId.mPack = "PACK 01";
    // The flag has to agree with the User folder that the path above names.
    casePreset.mId.mFactory = false;
    casePreset.mId.mName = "Case Variant";
    fs::create_directories(upperPack);
    // WritePresetFile gets a finished folder, and the entry is recorded only if the file was
    // really written, so the manifest does not promise a missing one.
    if (WritePresetFile(upperPack + "/Case Variant", casePreset))
    {
        add(upperPack + "/Case Variant", "case-pack", true, true, casePreset.mId);
    }

    // Links: one to a file outside the tree, one to a preset inside it.
    const std::string outside = fs::path(root).parent_path().string() + "/outside-preset";
    // The target lies beside the root, not in it: a root of /tmp/tree gives /tmp/outside-preset.
    // Trees that share a parent folder therefore share this file.
    WriteRaw(outside, content);
    const std::string outsideLink = packFolder + "/Outside Link";
    // create_symlink throws if the link path already exists, so a hostile tree needs a root
    // without links from an earlier run.
    fs::create_symlink(outside, outsideLink);
    add(outsideLink, "link-outside", false, false, PresetDataId());
    const std::string insideLink = ownFolder + "/User/PACK 01/" + fs::path(model.mPath).filename().string();
    fs::create_symlink(model.mPath, insideLink);
    PresetDataId linked = model.mExpected;
    linked.mPack = "PACK 01";
    add(insideLink, "link-inside", true, true, linked);
}

// Has to run after the presets are recorded, since it chooses from tree.mEntries. The hostile
// kinds are filtered out by their mKind.
void WriteFeaturedList(SPresetTree& tree, const std::string& root)
{
    // The featured list: every other preset, at most a hundred.
    std::string featured = "<rootnode>\n";
    int seen = 0;
    for (const SPresetTreeEntry& entry : tree.mEntries)
    {
        // The order of the tests matters: seen counts plain presets only, so other kinds do not
        // shift the alternation, and of presets 0 to 5 the list takes 0, 2 and 4. A path with a
        // quote, ampersand or less-than sign is left out because the XML is joined together
        // without escaping; it still counts in the alternation.
        if (entry.mKind != "preset" || tree.mFeatured.size() >= 100 || seen++ % 2 != 0 ||
            entry.mPath.find_first_of("\"&<") != std::string::npos)
        {
            continue;
        }
        // The XML holds the path without the root but with its leading slash, whereas mFeatured
        // keeps the full path.
        featured += "  <item path=\"" + entry.mPath.substr(root.size()) + "\"/>\n";
        tree.mFeatured.push_back(entry.mPath);
    }
    featured += "</rootnode>\n";
    WriteRaw(root + "/presets.featured.xml", featured);
}

} // namespace

// Throws on an empty root and on a preset that cannot be written; files written up to then stay on
// disk. A count of 0 leaves just the featured list, with no items.
SPresetTree GeneratePresetTree(const SPresetTreeOptions& options)
{
    if (options.mRoot.empty())
    {
        throw std::invalid_argument("the tree needs a root folder");
    }
    Random random(options.mSeed);
    const uint32_t own = static_cast<uint32_t>(GetThisInstrumentId());
    const uint32_t others[] = {FindRowOfCategory(1), FindRowOfCategory(3), 16};
    const auto packs = MakePacks();
    std::vector<std::string> designers;
    for (int i = 1; i <= 20; ++i)
    {
        designers.push_back("Designer " + std::to_string(i));
    }

    SPresetTree tree;
    std::set<uint32_t> instruments;
    std::set<std::string> usedPaths;
    for (int index = 0; index < options.mCount; ++index)
    {
        // About 80 in 100 presets go to the plugin's own instrument. The second draw happens only
        // for the rest, which the three others share evenly.
        const uint32_t instrument = random.Percent(80) ? own : others[random.Below(3)];
        const int32_t category = GetInstrumentCategory(instrument);
        const auto& pack = packs[random.Below(static_cast<uint32_t>(packs.size()))];

        PresetData preset;
        // A reference into preset, so everything set through id below is part of what
        // WritePresetFile saves.
        PresetDataId& id = preset.mId;
        char name[32];
        std::snprintf(name, sizeof(name), "Preset %05d", index);
        id.mName = name;
        id.mPack = pack.first;
        id.mFactory = pack.second;
        id.mInstrumentId = static_cast<int32_t>(instrument);
        id.mInstrumentVersion = std::to_string(GetInstrumentVersion(instrument));
        // The category serves directly as an index, so each chosen instrument's category must have
        // a row in both this table and the characteristics table.
        const auto& typeList = kPresetTypesByCategory[static_cast<std::size_t>(category)];
        id.mType = typeList[random.Below(static_cast<uint32_t>(typeList.size()))];
        const auto& characteristics = kCharacteristicsByCategory[static_cast<std::size_t>(category)];
        const uint32_t characteristicCount = random.Below(5);
        // Up to four draws go into a set, so a repeated draw collapses and the names come out
        // sorted. Three draws that hit one name twice leave two characteristics.
        std::set<std::string> chosen;
        for (uint32_t c = 0; c < characteristicCount; ++c)
        {
            chosen.insert(characteristics[random.Below(static_cast<uint32_t>(characteristics.size()))]);
        }
        id.mCharacteristics.assign(chosen.begin(), chosen.end());
        // One preset in twenty gets no designer, which exercises the file name fallback further
        // down. Below(20) matches the 20 designers made above.
        id.mSoundDesigner = random.Percent(5) ? std::string() : designers[random.Below(20)];
        const uint32_t words = 1 + random.Below(3);
        for (uint32_t w = 0; w < words; ++w)
        {
            id.mComment += (w == 0 ? "" : " ") +
                           CommentWords()[random.Below(static_cast<uint32_t>(CommentWords().size()))];
        }
        // Preset files carry their metadata as the tags' entry.
        const uint32_t tags = random.Below(4);
        for (uint32_t t = 0; t < tags; ++t)
        {
            // The second tag carries an apostrophe and the index, so preset 17 with three tags
            // has: tag 0, it's 17, tag 2.
            id.mTags.push_back(t == 1 ? "it's " + std::to_string(index) : "tag " + std::to_string(t));
        }
        // Called once the tags are filled. The expected entry later clears mTags but keeps
        // mMetadata, and it is mMetadata that the manifest writes.
        id.RebuildMetadata();
        if (random.Percent(20))
        {
            id.mProductIds = {static_cast<int32_t>(1000 + random.Below(5))};
        }
        id.mFavorite = random.Percent(10);
        // A constant instead of the clock, so that two runs with one seed save the same time.
        id.mTimeLastSave = 1700000000;

        int32_t variation = 0;
        const auto entry = kInstrumentVariations.find(instrument);
        if (entry != kInstrumentVariations.end())
        {
            // One value from the lower and one from the upper half of the range, so that
            // ComputeVariation sees both sides. The value is stored under the variation's own
            // parameter before the variation is derived from it.
            const float value = random.Percent(50) ? 0.25f : 0.75f;
            preset.mParamValues[entry->second.mParamName] = value;
            variation = ComputeVariation(entry->second, value);
        }
        // One file in twenty stores -1 instead of its variation, while the expected entry still
        // holds the computed one. A reader has to derive it from the parameter value in that case.
        id.mVariation = random.Percent(5) ? -1 : variation;
        SetParameters(preset, options.mFull, random);

        const std::string path = GetPresetFilePath(id, InstrumentFolder(options.mRoot, instrument));
        // A path that was already used is skipped without an entry, so the tree may hold fewer
        // presets than mCount. All draws for this preset are done by now, so a skip does not
        // disturb the next one.
        if (!usedPaths.insert(path).second)
        {
            continue;
        }
        fs::create_directories(fs::path(path).parent_path());
        if (!WritePresetFile(path, preset))
        {
            throw std::runtime_error("cannot write the preset " + path);
        }
        // Noted only after a successful write, so each listed instrument folder holds at least one
        // preset.
        instruments.insert(instrument);
        SPresetTreeEntry written;
        written.mPath = path;
        written.mKind = "preset";
        written.mCatalogued = true;
        written.mVisible = true;
        written.mExpected = id;
        written.mExpected.mVariation = variation;
        written.mExpected.mTags.clear();
        // An empty designer is expected to show up as the file name, taken from the real path
        // because that may differ from mName.
        if (written.mExpected.mSoundDesigner.empty())
        {
            written.mExpected.mSoundDesigner = fs::path(path).filename().string();
        }
        tree.mEntries.push_back(std::move(written));
    }

    // AddHostileEntries takes the first entry as its model, so it needs at least one preset.
    if (options.mHostile && !tree.mEntries.empty())
    {
        AddHostileEntries(tree, options.mRoot, own);
    }
    WriteFeaturedList(tree, options.mRoot);

    // The set iterates in ascending order without repeats, and both vectors are filled together,
    // so index i means the same instrument in each.
    for (uint32_t instrument : instruments)
    {
        tree.mInstrumentFolders.push_back(InstrumentFolder(options.mRoot, instrument));
        tree.mInstruments.push_back(instrument);
    }
    return tree;
}

// Paths and flags are written for every entry, the identity only for visible ones. write_json
// quotes all values, so numbers and booleans reach the file as strings, and it throws if the file
// cannot be written.
void WritePresetTreeManifest(const SPresetTree& tree, const std::string& path)
{
    namespace pt = boost::property_tree;
    pt::ptree root;
    pt::ptree files;
    for (const SPresetTreeEntry& entry : tree.mEntries)
    {
        pt::ptree item;
        item.put("path", entry.mPath);
        item.put("kind", entry.mKind);
        item.put("catalogued", entry.mCatalogued);
        item.put("visible", entry.mVisible);
        if (entry.mVisible)
        {
            const PresetDataId& id = entry.mExpected;
            item.put("name", id.mName);
            item.put("pack", id.mPack);
            item.put("factory", id.mFactory);
            item.put("instrument", id.mInstrumentId);
            item.put("type", id.mType);
            item.put("soundDesigner", id.mSoundDesigner);
            item.put("comment", id.mComment);
            item.put("favorite", id.mFavorite);
            item.put("mode", id.mMode);
            item.put("variation", id.mVariation);
            pt::ptree characteristics;
            for (const std::string& name : id.mCharacteristics)
            {
                pt::ptree value;
                // In property_tree an array is a node whose children have empty keys, and putting
                // to the empty path sets the child's own text. A list without members comes out as
                // an empty string, since the format has no empty array.
                value.put("", name);
                characteristics.push_back({"", value});
            }
            item.add_child("characteristics", characteristics);
            pt::ptree metadata;
            for (const auto& [key, value] : id.mMetadata)
            {
                // The default path separator is a dot, which would split a key such as a.b into
                // two nested nodes. A zero character as separator keeps the key whole.
                metadata.put(pt::ptree::path_type(key, '\0'), value);
            }
            item.add_child("metadata", metadata);
        }
        files.push_back({"", item});
    }
    root.add_child("files", files);
    pt::ptree featured;
    for (const std::string& file : tree.mFeatured)
    {
        pt::ptree value;
        value.put("", file);
        featured.push_back({"", value});
    }
    root.add_child("featured", featured);
    pt::write_json(path, root);
}

} // namespace Vantrel::Tools
