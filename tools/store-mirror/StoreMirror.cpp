// Writes the demo store mirror's packs and catalogue:
//   <mirror>/packs/<product id>.zip   the pack archive
//   <mirror>/catalogue.json           every pack with its archive's size and SHA-256
// Each archive holds "Presets/Corvana/Factory/<pack>/<preset>" (the init
// preset with the pack's values, the pack's product id in the identity),
// the marker "Presets/<pack>.json" and, for some packs, "Shared/<pack>/…".
// Entries are sorted and carry one fixed time, so that the output depends
// only on the init preset and the pack table, byte for byte.
#include "DemoPacks.h"
#include "FactoryPresetWriter.h"

#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "ziptool/FolderArchive.h"

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Vantrel::FactoryContent::SFactoryPreset;
using Vantrel::StoreMirror::SDemoPack;

namespace
{
// 2024-01-01 00:00:00 UTC.
constexpr int64_t kEntryTime = 1704067200;
// Folder level under "Presets" that the presets go below; the tests open the same path with the
// name written out.
const char kInstrumentFolder[] = "Corvana";

class StderrLog : public CLog::Output
{
public:
    void Write(const std::string& line) override { std::cerr << line; }
};

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        // Plain char may be signed, so a UTF-8 byte such as 0xC3 could be negative and pass the
        // test for values below 0x20; as unsigned it is 195 and gets copied.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

std::string QuoteList(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (std::size_t index = 0; index < texts.size(); ++index)
    {
        // The separator goes before each item but the first: "a" and "b" give ["a", "b"], and an
        // empty list gives [].
        out += (index == 0 ? "" : ", ") + Quote(texts[index]);
    }
    return out + "]";
}

// Hashes the file in blocks of 64 KiB and counts its bytes in the same pass, so size and digest
// describe the same content.
std::string Sha256Of(const std::string& path, uint64_t& size)
{
    std::ifstream in(path, std::ios::binary);
    Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
    char buffer[1 << 16];
    size = 0;
    while (in)
    {
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // count, so gcount() is used before the loop tests the stream again: 100000 bytes come as
        // 65536 and then 34464.
        in.read(buffer, sizeof(buffer));
        const std::streamsize got = in.gcount();
        sha.update(buffer, static_cast<unsigned>(got));
        size += static_cast<uint64_t>(got);
    }
    return Poco::DigestEngine::digestToHex(sha.digest());
}

// Creates missing parent folders and replaces an existing file. Failure is reported by exception,
// which main() turns into exit code 1.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps \n a single byte on every platform, so the archived text does not vary
    // with it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
    {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The pack's folder as the archive holds it, under staging.
bool WritePackFolder(const SDemoPack& pack, const PresetData& init, const fs::path& staging)
{
    // Files left by the previous pack or by a run that stopped early would end up in this pack's
    // archive. A missing folder is no error here.
    fs::remove_all(staging);
    const fs::path presets = staging / "Presets";
    // Taken by copy because the table is constant and mPack has to be filled in.
    for (SFactoryPreset preset : pack.mPresets)
    {
        preset.mPack = pack.mName;
        // The store's result list finds a pack's presets through its product id.
        if (!Vantrel::FactoryContent::WriteTablePreset(preset, init, pack.mSoundDesigner, {pack.mProductId},
                                                       (presets / kInstrumentFolder).string()))
        {
            std::cerr << "corvana-store-mirror: the preset " << preset.mName << " of " << pack.mName
                      << " failed\n";
            return false;
        }
    }
    WriteText(presets / (pack.mName + ".json"), "{\"product_id\": " + std::to_string(pack.mProductId) +
                                                    ", \"name\": " + Quote(pack.mName) + "}\n");
    for (const auto& [name, content] : pack.mSharedFiles)
    {
        WriteText(staging / "Shared" / pack.mName / name, content);
    }
    return true;
}

// One object of the catalogue's pack list, without a trailing comma or newline since main() joins
// the entries. Free text goes through Quote(); the id and the hexadecimal digest need no escaping.
std::string CatalogueEntry(const SDemoPack& pack, uint64_t size, const std::string& sha256)
{
    std::vector<std::string> names;
    for (const SFactoryPreset& preset : pack.mPresets)
    {
        names.push_back(preset.mName);
    }
    std::string parents = "[";
    for (std::size_t index = 0; index < pack.mParents.size(); ++index)
    {
        parents += (index == 0 ? "{\"id\": " : ", {\"id\": ") + std::to_string(pack.mParents[index].mId) +
                   ", \"name\": " + Quote(pack.mParents[index].mName) + "}";
    }
    parents += "]";
    // Names the archive and the icons folder, both relative to the mirror; main() has to write the
    // archive under the same name, packs/301.zip for pack 301.
    const std::string id = std::to_string(pack.mProductId);
    std::ostringstream out;
    out << "    {\"product_id\": " << id << ", \"name\": " << Quote(pack.mName) << ",\n"
        << "     \"price\": \"\", \"base_price\": \"\", \"is_free\": " << (pack.mIsFree ? "true" : "false")
        << ", \"is_currently_free\": " << (pack.mIsCurrentlyFree ? "true" : "false")
        << ", \"discount\": " << Quote(pack.mDiscount) << ",\n"
        << "     \"preset_count\": " << pack.mPresets.size() << ", \"icons\": \"icons/" << id
        << "\", \"baseline\": " << Quote(pack.mBaseline) << ", \"offer_label\": \"\",\n"
        << "     \"parents\": " << parents << ", \"sound_designer\": " << Quote(pack.mSoundDesigner) << ",\n"
        << "     \"description\": " << Quote(pack.mDescription) << ",\n"
        << "     \"preview_presets\": " << QuoteList(pack.mPreviews) << ",\n"
        << "     \"preset_names\": " << QuoteList(names) << ",\n"
        << "     \"archive\": \"packs/" << id << ".zip\", \"size\": " << size << ",\n"
        << "     \"sha256\": \"" << sha256 << "\"}";
    return out.str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: corvana-store-mirror <init preset> <mirror folder>\n";
        return 2;
    }
    StderrLog log;
    // Set before the first preset is read, so that log lines from there on go to stderr. Only the
    // address is passed, so log has to live as long as anything can write to it.
    CLog::GetInstance()->SetOutput(&log);
    PresetData init;
    if (!ReadPresetFile(argv[1], init, false, false))
    {
        std::cerr << "corvana-store-mirror: cannot read the init preset " << argv[1] << "\n";
        return 1;
    }
    const fs::path mirror = argv[2];
    const fs::path staging = mirror / ".staging";
    try
    {
        fs::create_directories(mirror / "packs");
        std::string entries;
        for (const SDemoPack& pack : Vantrel::StoreMirror::DemoPacks())
        {
            if (!WritePackFolder(pack, init, staging))
            {
                return 1;
            }
            const std::string zip = (mirror / "packs" / (std::to_string(pack.mProductId) + ".zip")).string();
            std::string error;
            if (!Vantrel::WrapperLib::WriteFolderArchive(zip, staging.string(), "", error, kEntryTime))
            {
                std::cerr << "corvana-store-mirror: " << zip << ": " << error << "\n";
                return 1;
            }
            // The archive is read back once it is complete, so the catalogue records what is on
            // disk.
            uint64_t size = 0;
            const std::string sha256 = Sha256Of(zip, size);
            entries += (entries.empty() ? "" : ",\n") + CatalogueEntry(pack, size, sha256);
        }
        // Reached only when all packs succeeded; the early returns above leave the last staging
        // folder in place.
        fs::remove_all(staging);
        // Written after the archives, so a run that fails on a pack does not touch an existing
        // catalogue.
        WriteFileAtomically((mirror / "catalogue.json").string(),
                            "{\"version\": 1, \"packs\": [\n" + entries + "\n]}\n");
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvana-store-mirror: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
