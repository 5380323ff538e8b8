// The sample side of preset bundles: the description of an instrument's
// sample parameters, the export step that rewrites each record and lists the
// files to pack, and the import step that places, reuses or renames each
// packed file, always inside the samples folder.
#include "actions/SamplesElement.h"
#include "wrapperlib/actions/SamplesManager.h"

#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::AudioSample;
using JuceVantrelLib::FileToExport;
using JuceVantrelLib::FileToImport;
using JuceVantrelLib::PresetData;

namespace
{

constexpr const char* kReader = "GetAllParametersAndExtensions";
constexpr const char* kLocation = "wrapperlib/src/actions/SamplesManagerBundles";
// The bundle writer reads each file whole into memory.
constexpr uintmax_t kMaxExportedFileSize = 512ull * 1024 * 1024;
// Past this many renamed candidates the folder is not a sane place to write.
constexpr int kMaxRenameAttempts = 10000;
// Hashing reads in steps of this size, so it needs the same small buffer on the stack however long
// the file is.
constexpr size_t kBlockSize = 8192;

CLog& Log()
{
    return *CLog::GetInstance();
}

// Splits at semicolons and appends the pieces that hold text: ".wav;;.aif;" adds ".wav" and
// ".aif". What the list already holds stays, so several attributes can add up in one list. Blanks
// are not trimmed.
void AppendPieces(const char* text, std::vector<std::string>& out)
{
    std::string piece;
    std::istringstream stream(text);
    while (std::getline(stream, piece, ';'))
    {
        if (!piece.empty())
        {
            out.push_back(piece);
        }
    }
}

const XmlAttribute* First(const XmlNode& node, const char* name)
{
    return node.first_attribute(name);
}

std::string LowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    // The unsigned char parameter keeps std::tolower defined for bytes above 127. "Kick.WAV" gives
    // ".wav", and a name without an extension gives an empty string.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Why a sample's source may not be packed; empty when it may. The canonical
// target must be a regular file of an accepted type and bounded size, so a
// record (or a link) naming any other local file packs nothing.
std::string ExportRefusal(const std::string& source, const std::vector<std::string>& extensions)
{
    std::error_code error;
    // Resolving links first makes the tests below judge the file that would be read: a link
    // kick.wav that points to notes.txt is judged as ".txt".
    const fs::path target = fs::weakly_canonical(source, error);
    if (error || !fs::exists(fs::status(target, error)))
    {
        return "missing";
    }
    if (!fs::is_regular_file(fs::status(target, error)))
    {
        return "not a regular file";
    }
    const std::vector<std::string> accepted =
        extensions.empty() ? std::vector<std::string>{".wav"} : extensions;
    // Just the file's side is lowercased, so the entries of the list are expected in lower case,
    // with their dot.
    if (!Contains(accepted, LowerExtension(target)))
    {
        return "not an accepted sample type";
    }
    const uintmax_t size = fs::file_size(target, error);
    // A size that cannot be read is refused as well, under the same wording as one past the limit.
    if (error || size > kMaxExportedFileSize)
    {
        return "too large";
    }
    return {};
}

// A name inside the bundle that stays below the folder it is placed in: no
// root, no empty, ".", ".." or backslash segment.
bool IsPlainRelativeName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
    {
        return false;
    }
    size_t start = 0;
    // The bound includes size() itself so that a trailing slash yields one last empty segment. For
    // "kit/" start becomes 4, equal to the size, and the empty rest is refused; for "kit" start
    // becomes 4, past the size of 3, and the loop ends.
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Compares whole path components rather than characters, so /s/kit2 does not count as below
// /s/kit. It looks at the text alone, which is why IsConfined resolves both paths first.
bool IsBelow(const fs::path& root, const fs::path& path)
{
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p)
    {
        if (p == path.end() || *p != *r)
        {
            return false;
        }
    }
    // Something must remain after the root: the root is not below itself.
    return p != path.end();
}

// The destination resolved through every existing link must lie below the
// resolved samples folder.
bool IsConfined(const std::string& samplesFolder, const std::string& destination)
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(samplesFolder, error);
    if (error)
    {
        return false;
    }
    const fs::path target = fs::weakly_canonical(destination, error);
    if (error)
    {
        return false;
    }
    // The resolved target no longer shows whether the destination itself is a link, so that is
    // asked separately. Even a link that leads back inside the folder is refused, while a
    // destination that does not exist yet is no link and passes.
    const fs::file_status link = fs::symlink_status(destination, error);
    return IsBelow(root, target) && !fs::is_symlink(link);
}

} // namespace

// Collects the parameter names and extensions of the element and throws CException on an unknown
// tag or a missing attribute, so a caller gets either a complete description or none.
SSamplesElement ReadSamplesElement(const XmlNode& node)
{
    SSamplesElement element;
    // The attribute may occur more than once on the node; the pieces of each occurrence go into
    // the same list.
    for (const XmlAttribute* attribute = node.first_attribute("ignore-export-ext"); attribute != nullptr;
         attribute = attribute->next_attribute("ignore-export-ext"))
    {
        AppendPieces(attribute->value(), element.mIgnoredExportExtensions);
    }
    for (const XmlNode* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are passed over here; otherwise they would end in
        // the unknown tag branch and throw.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = child->name();
        if (name == "indexer")
        {
            if (const XmlAttribute* extension = First(*child, "extension"))
            {
                AppendPieces(extension->value(), element.mExtensions);
            }
            const XmlAttribute* param = First(*child, "param");
            if (param == nullptr)
            {
                throw CException("[SAMPLES MANAGER] missing param id for indexer " + name, kReader, __LINE__);
            }
            element.mIndexers.emplace_back(param->value());
        }
        else if (name == "sample")
        {
            const XmlAttribute* param = First(*child, "param");
            const XmlAttribute* processor = First(*child, "processor_param");
            if (param == nullptr || processor == nullptr)
            {
                throw CException("[SAMPLES MANAGER] missing param id for sample and/or processor path " +
                                     name,
                                 kReader, __LINE__);
            }
            // Both lists grow together, after both attributes are known to exist, so index i in
            // one always belongs to index i in the other.
            element.mSamples.emplace_back(param->value());
            element.mProcessors.emplace_back(processor->value());
        }
        else
        {
            throw CException("[SAMPLES MANAGER] unknown tag name " + name, kReader, __LINE__);
        }
    }
    // The default has to wait until the children are read, because the extensions come from the
    // indexer elements. A single indexer with an extension is enough to replace it.
    if (element.mExtensions.empty())
    {
        element.mExtensions.emplace_back(".wav");
    }
    return element;
}

// Builds the description from the XML alone, without a manager object. The lists are moved out of
// the local element, and the instrument id decides the samples folder. A null node throws.
SSamplesDescription SamplesManager::GetAllParametersAndExtensions(const XmlNode* node, int32_t instrumentId)
{
    if (node == nullptr)
    {
        throw CException("No samplesmanager node.", kLocation, __LINE__);
    }
    SSamplesElement element = ReadSamplesElement(*node);
    SSamplesDescription description;
    description.mIndexerParamNames = std::move(element.mIndexers);
    description.mSampleParamNames = std::move(element.mSamples);
    description.mProcessorParamNames = std::move(element.mProcessors);
    description.mIgnoredExportExtensions = std::move(element.mIgnoredExportExtensions);
    description.mExtensions = std::move(element.mExtensions);
    description.mInstrument = instrumentId;
    description.mSamplesFolder = UserFolders::GetSamplesFolder(
        JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrumentId)));
    return description;
}

// Builds the same kind of description from a live manager. The manager keeps parameter ids, but
// export and import look records up in the preset's string parameters by name, so each id is
// translated through the host's descriptors, in order.
SSamplesDescription SamplesManager::MakeParamNameLists(const SamplesManager& manager)
{
    SSamplesDescription description;
    const IActionHost& host = manager.GetHost();
    const auto names = [&host](const std::vector<uint32_t>& ids, std::vector<std::string>& out)
    {
        for (uint32_t id : ids)
        {
            out.push_back(host.GetDescriptor(id).mName);
        }
    };
    names(manager.mIndexerParamIds, description.mIndexerParamNames);
    names(manager.mSampleParamIds, description.mSampleParamNames);
    names(manager.mProcessorParamIds, description.mProcessorParamNames);
    description.mIgnoredExportExtensions = manager.mIgnoredExportExtensions;
    description.mExtensions = manager.mExtensions;
    description.mSamplesFolder = manager.mSamplesFolder;
    description.mInstrument = manager.mInstrumentId;
    return description;
}

SSamplesDescription SamplesManager::GetDescription() const
{
    return MakeParamNameLists(*this);
}

// Changes the preset in place and appends to files, leaving what files already holds. The key of a
// record is the prefix followed by the parameter name; a parameter without a record, or with an
// empty path, is passed over untouched.
void SamplesManager::ExportPresetSamples(PresetData& preset, std::vector<FileToExport>& files,
                                         const SSamplesDescription& description, const std::string& prefix)
{
    for (const std::string& parameter : description.mSampleParamNames)
    {
        const auto found = preset.mStringParams.find(prefix + parameter);
        if (found == preset.mStringParams.end())
        {
            continue;
        }
        const AudioSample record = AudioSample::Deserialize(found->second);
        const std::string name = record.GetPath();
        if (name.empty())
        {
            continue;
        }
        std::string source;
        std::string bundleName;
        // A path with a root may lie anywhere on the disk, so just its file name travels:
        // /home/me/kick.wav in a user preset becomes User/kick.wav. A relative path is looked up
        // in the samples folder and keeps its name in the bundle.
        if (fs::path(name).has_root_directory())
        {
            source = name;
            bundleName = std::string(preset.mId.mFactory ? "Factory" : "User") + "/" +
                         fs::path(name).filename().string();
        }
        else
        {
            source = (fs::path(description.mSamplesFolder) / name).string();
            bundleName = name;
        }
        // The rewrite comes before the tests below, so a sample that is ignored or refused still
        // leaves a bundle name in the exported preset and not the rooted local path.
        found->second = AudioSample(bundleName.c_str(), 0, 0).Serialize();
        // An ignored extension is an expected case and is dropped without a log entry, unlike the
        // refusals below.
        if (Contains(description.mIgnoredExportExtensions, fs::path(bundleName).extension().string()))
        {
            continue;
        }
        const std::string refusal = ExportRefusal(source, description.mExtensions);
        if (!refusal.empty())
        {
            Log().Log("internal", 4, "Sample file not exported: ", source, " (", refusal, ")");
            continue;
        }
        files.push_back(FileToExport{source, bundleName});
    }
}

// Pairs each record with its packed file and settles where that file goes: under its own name,
// below the pack's folder, onto an equal file that is already there, or under a numbered name.
// Entries to be written stay in files with mPath turned into the full destination; reused and
// refused ones are erased. The record follows each change of name, so it keeps naming the file the
// caller will find on disk.
void SamplesManager::ImportPresetSamples(PresetData& preset, std::vector<FileToImport>& files,
                                         const SSamplesDescription& description, const std::string& prefix)
{
    const std::string& folder = description.mSamplesFolder;
    const std::string& pack = preset.mId.mPack;
    // Destinations this call already gave to an entry (written only after
    // it returns), with that entry's content: two entries never share one.
    std::map<std::string, std::string> planned;
    // Whether anything (a file, a folder, a link, a planned entry) holds the path.
    const auto taken = [&planned](const std::string& path)
    {
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // taken.
        return planned.count(path) != 0 || fs::exists(fs::symlink_status(path, error));
    };
    // Whether the path holds exactly this content as a regular file.
    const auto holds = [&planned](const std::string& path, const std::string& content)
    {
        // The plan is asked before the disk, because a planned file has not been written yet and
        // the disk would report nothing there.
        const auto plan = planned.find(path);
        if (plan != planned.end())
        {
            return plan->second == content;
        }
        std::error_code error;
        // A link is not followed, so a link to equal content is not reused; its name counts as
        // held by something else.
        if (!fs::is_regular_file(fs::symlink_status(path, error)))
        {
            return false;
        }
        std::istringstream stream(content);
        return IsSameContent(path, stream, content.size());
    };
    for (const std::string& parameter : description.mSampleParamNames)
    {
        const auto found = preset.mStringParams.find(prefix + parameter);
        if (found == preset.mStringParams.end())
        {
            continue;
        }
        const AudioSample record = AudioSample::Deserialize(found->second);
        const std::string rel = NormalizePathLexically(record.GetPath());
        if (rel.empty())
        {
            continue;
        }
        // Both sides are normalised, so a record that names User/./kick.wav still meets the entry
        // User/kick.wav.
        const auto entry = std::find_if(files.begin(), files.end(),
                                        [&rel](const FileToImport& file)
                                        { return NormalizePathLexically(file.mPath) == rel; });
        if (entry == files.end())
        {
            Log().Log("internal", 4, "Couldn't find sample file ", rel, " in imported archive.", " ",
                      kLocation, ":", __LINE__);
            continue;
        }
        // Kept because setRecord may already have replaced the record by the time a later step
        // refuses the file; refuse then puts this text back.
        const std::string original = found->second;
        const std::string entryName = entry->mPath;
        const auto refuse = [&]()
        {
            Log().Log("internal", 4, "Sample file not imported: ", entryName,
                      " (outside the samples folder)");
            found->second = original;
            // Erasing ends the life of entry and of the content reference taken from it, so each
            // call of refuse has to be followed by continue.
            files.erase(entry);
        };
        // The pack name may become a folder of the destination, so it must pass the same test as
        // the entry name. An empty pack name fails it and refuses the entry.
        if (folder.empty() || !IsPlainRelativeName(entryName) || !IsPlainRelativeName(pack))
        {
            refuse();
            continue;
        }
        const auto setRecord = [&](const std::string& name)
        { found->second = AudioSample(name.c_str(), 0, record.GetEntryId()).Serialize(); };
        const std::string& content = entry->mContent;
        std::string name = entryName;
        std::string destination = (fs::path(folder) / name).string();
        bool write = false;
        bool placed = false;
        if (!taken(destination))
        {
            const fs::path relative(name);
            // True from two folder levels up: User/MyPack/kick.wav is written where it says, while
            // User/kick.wav goes to the branch below and becomes User/MyPack/kick.wav for the pack
            // MyPack.
            if (relative.parent_path().has_parent_path())
            {
                write = placed = true;
            }
            else
            {
                // A file packed under "User" or "Factory" goes below the pack's folder.
                name = (relative.parent_path() / pack / relative.filename()).string();
                destination = (fs::path(folder) / name).string();
                setRecord(name);
                // The place below the pack's folder may be taken too. Then placed stays false, and
                // the next block compares the contents before it picks another name.
                write = placed = !taken(destination);
            }
        }
        // If the place already holds this very content, the name stands and write stays false. Two
        // records that share User/kick.wav, packed twice, both end on User/MyPack/kick.wav, and
        // the second entry is dropped.
        if (!placed && !holds(destination, content))
        {
            int n = 1;
            // Stops at the first numbered name that is free or already holds this content. If
            // kick.wav holds something else and kick_1.wav holds this content, the loop ends at n
            // = 1 with write still false, so importing the same bundle again adds no further
            // copies.
            for (; n <= kMaxRenameAttempts; ++n)
            {
                const std::string candidate = AppendIndexToFileName(destination, n);
                if (!taken(candidate))
                {
                    write = true;
                    break;
                }
                if (holds(candidate, content))
                {
                    break;
                }
            }
            // Both breaks leave n within the limit, so a larger n means that no candidate would
            // do.
            if (n > kMaxRenameAttempts)
            {
                refuse();
                continue;
            }
            // The relative name and the full path must receive the same index, since the record
            // stores the one and the file is written to the other.
            name = AppendIndexToFileName(name, n);
            destination = (fs::path(folder) / name).string();
            setRecord(name);
        }
        // Comes last because the pack folder and the index may have changed the destination. The
        // test of the names sees just text; this one also notices a linked folder on the way, and
        // it covers reused files too.
        if (!IsConfined(folder, destination))
        {
            refuse();
            continue;
        }
        if (write)
        {
            planned[destination] = content;
            entry->mPath = destination;
        }
        else
        {
            // An equal file exists or is already planned there, so there is nothing to write and
            // the record alone is enough.
            files.erase(entry);
        }
    }
}

// Works on the text without looking at the disk: kit/kick.wav with 2 gives kit/kick_2.wav. The
// last extension alone is split off, so a.b.wav gives a.b_2.wav.
std::string SamplesManager::AppendIndexToFileName(const std::string& path, int n)
{
    const fs::path original(path);
    fs::path renamed = original.parent_path() / original.stem();
    return renamed.string() + "_" + std::to_string(n) + original.extension().string();
}

std::string SamplesManager::ComputeMD5(std::istream& stream)
{
    Poco::MD5Engine engine;
    char block[kBlockSize];
    // The last read usually comes up short and fails the stream, yet its bytes still count, so
    // gcount decides what is hashed. A stream of 10000 bytes gives one block of 8192 and one of
    // 1808.
    while (stream)
    {
        stream.read(block, static_cast<std::streamsize>(sizeof(block)));
        const std::streamsize read = stream.gcount();
        if (read > 0)
        {
            engine.update(block, static_cast<unsigned>(read));
        }
    }
    return Poco::DigestEngine::digestToHex(engine.digest());
}

std::string SamplesManager::ComputeMD5(const std::string& filePath)
{
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
    {
        // An empty result marks a file that cannot be opened. It cannot be confused with a digest,
        // because even empty content hashes to 32 hex digits.
        return {};
    }
    return ComputeMD5(file);
}

// The count must be the number of bytes left in the stream. Comparing sizes first avoids reading
// either side when they differ; once they match, the stream is read to its end and cannot be
// compared again without rewinding.
bool SamplesManager::IsSameContent(const std::string& filePath, std::istream& stream, uint64_t count)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(filePath, error);
    if (error || size != count)
    {
        return false;
    }
    const std::string digest = ComputeMD5(filePath);
    return !digest.empty() && digest == ComputeMD5(stream);
}

// The second file plays the part of the stream, and its size serves as the count. If either file
// cannot be opened or measured, the answer is false.
bool SamplesManager::AreSameFiles(const std::string& first, const std::string& second)
{
    std::ifstream stream(second, std::ios::binary);
    std::error_code error;
    const uintmax_t size = fs::file_size(second, error);
    return stream && !error && IsSameContent(first, stream, size);
}

} // namespace Vantrel::WrapperLib
