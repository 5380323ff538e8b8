#pragma once

#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The largest catalogue.json read.
constexpr std::size_t kMaxCatalogueBytes = 4u * 1024u * 1024u;

// One pack of a local store mirror: its catalogue record (every field but
// the state) and, when it can be downloaded, its archive inside the mirror
// with the size and SHA-256 (64 lower-case hexadecimal digits) it must have.
struct SLocalCataloguePack
{
    SoundStorePackInfo mInfo;
    std::string mArchive;
    uint64_t mSize = 0;
    std::string mSha256;
};

struct SLocalCatalogue
{
    std::vector<SLocalCataloguePack> mPacks;
    // One line per pack that was left out, with the reason.
    std::vector<std::string> mSkipped;
};

// Reads the text of a catalogue.json, version 1:
//   {"version":1,"packs":[{"product_id":7,"name":"…","icons":"icons/7", …}]}
// Pack keys: "product_id" (1 to 2^31-1, not the test pack's 100000), "name"
// (a safe pack name), "price", "base_price", "is_free", "is_currently_free",
// "discount", "preset_count", "icons" (a folder relative to the mirror),
// "baseline", "offer_label", "parents" ([{"id","name"}]), "sound_designer",
// "description", "preview_presets" and "preset_names" (arrays of texts),
// "archive" (a file relative to the mirror), "size" and "sha256".
// A pack that breaks a rule, or repeats a product id, is skipped with a
// line in mSkipped; relative paths are confined lexically and made absolute
// below mirrorFolder. False with the reason when the text is no catalogue:
// not JSON, another version, no pack array, more than 10,000 packs or more
// than 4 MiB.
bool ParseLocalCatalogue(const std::string& text, const std::string& mirrorFolder, SLocalCatalogue& catalogue,
                         std::string& error);

// A path below a folder, from a relative text with plain "/"-separated
// components (no "..", ".", empty component, backslash or control
// character); empty when the text breaks a rule.
std::string ConfinedMirrorPath(const std::string& mirrorFolder, const std::string& relative);

} // namespace Vantrel::JuceVantrelLib
