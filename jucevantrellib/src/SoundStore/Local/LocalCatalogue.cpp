/*
 * Turns the JSON text of a mirror's catalogue into a list of packs. ParseLocalCatalogue checks the
 * document as a whole and then reads the packs one by one through ReadPack, which throws the
 * reason when an entry cannot be used. A faulty document fails the parse, while a faulty pack is
 * just skipped with its reason. Paths named by a pack go through ConfinedMirrorPath, which keeps
 * them below the mirror folder by their text alone.
 */
#include "jucevantrellib/SoundStore/Local/LocalCatalogue.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include "SoundStore/StoreJson.h"

#include <boost/property_tree/ptree.hpp>

#include <charconv>
#include <limits>
#include <set>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace pt = boost::property_tree;

namespace
{
// Limits the relative path from the catalogue; the mirror folder's own length is not counted.
constexpr std::size_t kMaxPathBytes = 1024;

// A JSON value without children: a string, number, boolean or null.
bool IsScalar(const pt::ptree& node)
{
    return node.empty();
}

// The ptree form of a JSON array: children without keys (an empty array,
// an empty object and an empty text read alike).
bool IsArray(const pt::ptree& node)
{
    if (!node.data().empty())
    {
        return false;
    }
    for (const auto& child : node)
    {
        if (!child.first.empty())
        {
            return false;
        }
    }
    return true;
}

// Accepts a value if its whole text is an integer that fits: "12a", "1.5", " 7" and an empty text
// are refused. The tree keeps texts, so a quoted "12" reads like a bare 12. On false, value may
// still have changed ("12a" leaves 12), so callers must not use it.
bool ReadInteger(const pt::ptree& node, const char* key, int64_t& value)
{
    const auto child = node.get_child_optional(key);
    if (!child || !IsScalar(*child))
    {
        return false;
    }
    const std::string& text = child->data();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A missing key gives an empty text, which callers treat as "not given". A value with children
// throws.
std::string Text(const pt::ptree& node, const char* key)
{
    const auto child = node.get_child_optional(key);
    if (child && !IsScalar(*child))
    {
        throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    }
    return child ? child->data() : std::string();
}

// A missing key gives an empty list. One entry with children rejects the whole list, and with it
// the pack.
std::vector<std::string> TextList(const pt::ptree& node, const char* key)
{
    std::vector<std::string> values;
    const auto child = node.get_child_optional(key);
    if (!child)
    {
        return values;
    }
    if (!IsArray(*child))
    {
        throw std::runtime_error(std::string("\"") + key + "\" is not an array of texts");
    }
    for (const auto& entry : *child)
    {
        if (!IsScalar(entry.second))
        {
            throw std::runtime_error(std::string("\"") + key + "\" is not an array of texts");
        }
        values.push_back(entry.second.data());
    }
    return values;
}

// Upper-case digits are refused too, so a digest has a single spelling. The 64 digits are two for
// each of the 32 bytes.
bool IsSha256(const std::string& text)
{
    if (text.size() != 64)
    {
        return false;
    }
    for (char c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
        {
            return false;
        }
    }
    return true;
}

// Throws std::runtime_error with the reason a pack is left out.
SLocalCataloguePack ReadPack(const pt::ptree& node, const std::string& mirrorFolder)
{
    SLocalCataloguePack pack;
    SoundStorePackInfo& info = pack.mInfo;
    int64_t id = 0;
    // The id is read as 64 bits and checked against the 32-bit range first, so the narrowing cast
    // below cannot change its value.
    if (!ReadInteger(node, "product_id", id) || id < 1 || id > std::numeric_limits<int32_t>::max())
    {
        throw std::runtime_error("\"product_id\" must be an integer from 1 to 2147483647");
    }
    if (id == kTestPackProductId)
    {
        throw std::runtime_error("\"product_id\" 100000 is the test pack's");
    }
    info.productId = static_cast<int32_t>(id);
    info.name = Text(node, "name");
    if (!IsInstallablePackName(info.name))
    {
        throw std::runtime_error("unsafe pack name");
    }
    ReadSharedPackFields(node, info);
    info.soundDesigner = Text(node, "sound_designer");
    info.previewPresets = TextList(node, "preview_presets");
    info.presetNames = TextList(node, "preset_names");
    const std::string icons = Text(node, "icons");
    if (!icons.empty())
    {
        // An empty result means the path was refused, which is told apart from "no icons" by the
        // test on the text above.
        info.iconsFolder = ConfinedMirrorPath(mirrorFolder, icons);
        if (info.iconsFolder.empty())
        {
            throw std::runtime_error("\"icons\" must be a folder inside the mirror");
        }
    }
    const std::string archive = Text(node, "archive");
    // An archive is optional: a pack without one is still listed, with no size or digest required.
    // Once an archive is named, both become mandatory.
    if (!archive.empty())
    {
        pack.mArchive = ConfinedMirrorPath(mirrorFolder, archive);
        int64_t size = 0;
        if (pack.mArchive.empty())
        {
            throw std::runtime_error("\"archive\" must be a file inside the mirror");
        }
        if (!ReadInteger(node, "size", size) || size < 0)
        {
            throw std::runtime_error("\"size\" must be a whole number of bytes");
        }
        pack.mSize = static_cast<uint64_t>(size);
        pack.mSha256 = Text(node, "sha256");
        if (!IsSha256(pack.mSha256))
        {
            throw std::runtime_error("\"sha256\" must be 64 lower-case hexadecimal digits");
        }
    }
    return pack;
}
} // namespace

// Joins a catalogue path to the mirror folder, or returns an empty text when it is refused. The
// disk is not consulted, so a link inside the mirror can still lead elsewhere; whoever opens the
// path has to check that. "icons/lead/" becomes the mirror folder plus "/icons/lead", while
// "/icons", "a//b" and "a/../b" are refused, the last even though it would stay inside.
std::string ConfinedMirrorPath(const std::string& mirrorFolder, const std::string& relative)
{
    if (mirrorFolder.empty() || relative.empty() || relative.size() > kMaxPathBytes ||
        relative.front() == '/')
    {
        return std::string();
    }
    std::size_t start = 0;
    while (start <= relative.size())
    {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
        {
            end = relative.size();
        }
        const std::string part = relative.substr(start, end - start);
        // A trailing "/" names the same folder.
        if (part.empty() && end == relative.size() && start != 0)
        {
            break;
        }
        // An empty part here comes from a doubled "/". Backslashes are refused because some
        // platforms take them as separators.
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
        {
            return std::string();
        }
        for (char c : part)
        {
            // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and
            // being refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            {
                return std::string();
            }
        }
        start = end + 1;
    }
    std::string path = mirrorFolder;
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    std::string rest = relative;
    while (!rest.empty() && rest.back() == '/')
    {
        rest.pop_back();
    }
    return path + "/" + rest;
}

// Returns false with error set when the document itself cannot be used. On true, mSkipped can
// still hold reasons for packs left out.
bool ParseLocalCatalogue(const std::string& text, const std::string& mirrorFolder, SLocalCatalogue& catalogue,
                         std::string& error)
{
    // Cleared first, so a failed parse does not leave packs of an earlier one behind.
    catalogue = SLocalCatalogue();
    pt::ptree tree;
    if (!ParseStoreJson(text, kMaxCatalogueBytes, tree, error))
    {
        return false;
    }
    int64_t version = 0;
    if (!ReadInteger(tree, "version", version) || version != 1)
    {
        error = "unsupported catalogue version (1 expected)";
        return false;
    }
    const auto packs = tree.get_child_optional("packs");
    if (!packs || !IsArray(*packs))
    {
        error = "\"packs\" must be an array";
        return false;
    }
    // Checked before a single pack is read, so an oversized list costs no further work.
    if (packs->size() > kMaxCataloguePacks)
    {
        error = "more than " + std::to_string(kMaxCataloguePacks) + " packs";
        return false;
    }
    std::set<int32_t> ids;
    std::size_t index = 0;
    for (const auto& entry : *packs)
    {
        try
        {
            SLocalCataloguePack pack = ReadPack(entry.second, mirrorFolder);
            // The id is recorded after ReadPack has succeeded, so a broken entry does not block a
            // later good one with the same id. Of two good entries the first wins.
            if (!ids.insert(pack.mInfo.productId).second)
            {
                throw std::runtime_error("product id " + std::to_string(pack.mInfo.productId) + " repeated");
            }
            catalogue.mPacks.push_back(std::move(pack));
        }
        catch (const std::exception& reason)
        {
            // The index counts skipped entries as well, from 0: if the second entry is broken, the
            // reason starts with "pack 1".
            catalogue.mSkipped.push_back("pack " + std::to_string(index) + ": " + reason.what());
        }
        ++index;
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
