/*
 * Keeps three kinds of edit-controller parameters in step: folder tables (indexers), sample
 * records that name a file relative to a table entry, and processor parameters holding the
 * resolved absolute path. A preset load rebuilds the tables first and then resolves each sample
 * against them, while a later edit of a sample or processor parameter comes in through
 * OnParamChanged and updates its counterpart. Sample and processor parameters are paired by
 * position in their id lists. Results travel as numeric codes, 0 being success, and go to the
 * listeners together with the path. The mBusy flag is shared by the write and change paths, so the
 * manager's own writes are not handled as outside edits.
 */
#include "wrapperlib/actions/SamplesManager.h"

#include "actions/SamplesElement.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::AudioSample;

namespace
{

constexpr const char* kLocation = "wrapperlib/src/actions/SamplesManager";
// The id that a name lookup gives for a name it does not know; Create turns it into an exception.
constexpr uint32_t kUnknownId = 0xFFFFFFFFu;

CLog& Log()
{
    return *CLog::GetInstance();
}

// The error_code overload keeps a failing status query from throwing out of a path check.
bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::status(path, error));
}

// An empty folder yields the name alone, so no leading slash turns a relative name into an
// absolute one. "/x" and "a.wav" give "/x/a.wav", as do "/x/" and "a.wav".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
    {
        return name;
    }
    if (folder.back() == '/' || (!name.empty() && name.front() == '/'))
    {
        return folder + name;
    }
    return folder + "/" + name;
}

// Gives the extension with its dot, so "Kick.WAV" becomes ".wav". The lambda takes unsigned char
// because std::tolower is undefined for negative char values, which bytes of non-ASCII names can
// be.
std::string LowerExtension(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The value may or may not carry a terminator: the text ends at the first zero byte, or at size
// when there is none. Null data gives an empty text.
std::string ProcessorText(const void* data, uint32_t size)
{
    const char* bytes = static_cast<const char*>(data);
    if (bytes == nullptr)
    {
        return {};
    }
    const void* zero = std::memchr(bytes, 0, size);
    return std::string(bytes,
                       zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : size);
}

// Whether a relative text joined to a folder stays inside it.
bool StaysInside(const std::string& relative)
{
    // The tests run on the normalised text. Looking for "../" with its slash refuses "../kick.wav"
    // but lets a file named "..kick.wav" through.
    const std::string normalised = NormalizePathLexically(relative);
    return !normalised.empty() && normalised != "." && normalised != ".." &&
           normalised.rfind("../", 0) != 0 && normalised.front() != '/';
}

} // namespace

// Builds a manager from the XML element by turning parameter names into ids. Any failure throws,
// so a caller gets either a complete manager or none.
std::unique_ptr<SamplesManager> SamplesManager::Create(const XmlNode* node, const std::string& /*name*/,
                                                       const NameToId& nameToId, IActionHost* host,
                                                       int32_t instrumentId, bool rebaseSamplesFolder)
{
    if (node == nullptr)
    {
        throw CException("No samplesmanager node.", kLocation, __LINE__);
    }
    const std::string folder = UserFolders::GetSamplesFolder(
        JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrumentId)));
    const SSamplesElement element = ReadSamplesElement(*node);
    // An unset nameToId counts as one that knows no name, so the first parameter throws instead of
    // calling an empty function.
    const auto resolve = [&nameToId](const std::string& parameter)
    {
        const uint32_t id = nameToId ? nameToId(parameter) : kUnknownId;
        if (id == kUnknownId)
        {
            throw CException("[SAMPLES MANAGER] unknown parameter " + parameter, "operator()", __LINE__);
        }
        return id;
    };
    std::vector<uint32_t> indexers;
    std::vector<uint32_t> samples;
    std::vector<uint32_t> processors;
    for (const std::string& parameter : element.mIndexers)
    {
        indexers.push_back(resolve(parameter));
    }
    // Both lists grow in the same pass, since position k must name a sample and its own processor
    // parameter everywhere else in the class.
    for (size_t k = 0; k < element.mSamples.size(); ++k)
    {
        samples.push_back(resolve(element.mSamples[k]));
        processors.push_back(resolve(element.mProcessors[k]));
    }
    return std::make_unique<SamplesManager>(std::move(indexers), std::move(samples), std::move(processors),
                                            element.mExtensions, element.mIgnoredExportExtensions, folder,
                                            host, instrumentId, rebaseSamplesFolder);
}

// Checks its inputs before it registers anywhere, so the early throws have nothing to undo. After
// that the order matters: tables, origin id, listeners, and last the first rebuild, which uses all
// of them.
SamplesManager::SamplesManager(std::vector<uint32_t> indexerParamIds, std::vector<uint32_t> sampleParamIds,
                               std::vector<uint32_t> processorParamIds, std::vector<std::string> extensions,
                               std::vector<std::string> ignoredExportExtensions, std::string samplesFolder,
                               IActionHost* host, int32_t instrumentId, bool rebaseSamplesFolder)
    : mHost(host), mIndexerParamIds(std::move(indexerParamIds)), mSampleParamIds(std::move(sampleParamIds)),
      mProcessorParamIds(std::move(processorParamIds)), mExtensions(std::move(extensions)),
      mIgnoredExportExtensions(std::move(ignoredExportExtensions)), mSamplesFolder(std::move(samplesFolder)),
      mInstrumentId(instrumentId), mRebaseSamplesFolder(rebaseSamplesFolder)
{
    if (mHost == nullptr)
    {
        throw CException("[SamplesManager] Controller not initialized", "SamplesManager", __LINE__);
    }
    if (!mHost->HasPresetManager())
    {
        throw CException("[SamplesManager] Preset Manager not initialized", "SamplesManager", __LINE__);
    }
    if (mProcessorParamIds.size() != mSampleParamIds.size())
    {
        throw CException("[SamplesManager] one processor path per sample", "SamplesManager", __LINE__);
    }
    if (mIndexerParamIds.empty())
    {
        throw CException("[SAMPLE MGR] Indexer count insufficient", "SamplesManager", __LINE__);
    }
    // The indexer made for position i gets id i and no parent (-1). OnPresetChanged replaces the
    // entries of mIndexers by the same position.
    for (size_t i = 0; i < mIndexerParamIds.size(); ++i)
    {
        uint32_t size = 0;
        const void* data = nullptr;
        mHost->GetInternalValue(mIndexerParamIds[i], size, data);
        int32_t maximum = FilePathIndexer::kDefaultMaxCount;
        if (data != nullptr && size > 0)
        {
            const int32_t read = FilePathIndexer::Deserialize(data, size).GetMaxCount();
            // A stored limit of zero or less would leave a table without room, so the default
            // takes its place.
            maximum = read > 0 ? read : FilePathIndexer::kDefaultMaxCount;
        }
        if (FindIndexerById(static_cast<int32_t>(i)) == nullptr)
        {
            mIndexers.push_back(std::make_unique<FilePathIndexer>(static_cast<int32_t>(i), -1, maximum));
        }
    }
    // Must be taken before OnPresetChanged runs below, because Write tags each value with it.
    mOriginId = mHost->TakeRegistrationToken();
    for (const std::vector<uint32_t>* ids : {&mSampleParamIds, &mProcessorParamIds})
    {
        for (uint32_t id : *ids)
        {
            if (BaseParameter* parameter = FindParameter(id))
            {
                parameter->AddListener(&mForwarder);
            }
        }
    }
    mHost->AddPresetListener(this);
    // Set only once the registration has succeeded, so Unregister removes just what was added.
    mPresetListener = true;
    try
    {
        // The first fill takes the same route as a preset load, so parameter values present before
        // construction are resolved at once.
        OnPresetChanged();
    }
    catch (...)
    {
        // No destructor runs for a failed construction: nothing may keep
        // pointing at this object.
        Unregister();
        throw;
    }
}

SamplesManager::~SamplesManager()
{
    Unregister();
}

// Shared by the destructor and the constructor's failure path. Parameters are looked up again by
// id instead of being kept as pointers, and one that no longer exists is passed over.
void SamplesManager::Unregister()
{
    if (mPresetListener)
    {
        mHost->RemovePresetListener(this);
        mPresetListener = false;
    }
    for (const std::vector<uint32_t>* ids : {&mSampleParamIds, &mProcessorParamIds})
    {
        for (uint32_t id : *ids)
        {
            if (BaseParameter* parameter = FindParameter(id))
            {
                parameter->RemoveListener(&mForwarder);
            }
        }
    }
}

// Turns the host's out_of_range into null, which callers test for; other exceptions pass through.
BaseParameter* SamplesManager::FindParameter(uint32_t id)
{
    try
    {
        return mHost->GetParamInterface(id);
    }
    catch (const std::out_of_range&)
    {
        // A parameter the content does not have is skipped.
        return nullptr;
    }
}

// Searches by the id held in the indexer, not by position, since a table read from a preset brings
// its own id.
FilePathIndexer* SamplesManager::FindIndexerById(int32_t id)
{
    for (const auto& indexer : mIndexers)
    {
        if (indexer->GetId() == id)
        {
            return indexer.get();
        }
    }
    return nullptr;
}

// The cast only shares the search above, which changes nothing.
const FilePathIndexer* SamplesManager::FindIndexer(int32_t id) const
{
    return const_cast<SamplesManager*>(this)->FindIndexerById(id);
}

// Both ids must exist, so a parent of -1 is refused and this method cannot detach an indexer. The
// change stays in memory until StoreIndexerChain writes the table.
bool SamplesManager::SetIndexerParent(int32_t id, int32_t parentId)
{
    FilePathIndexer* indexer = FindIndexerById(id);
    if (indexer == nullptr || FindIndexerById(parentId) == nullptr)
    {
        return false;
    }
    indexer->SetParentId(parentId);
    return true;
}

// Gives -1 for an id that is not a sample parameter. The result also indexes mProcessorParamIds.
int SamplesManager::SamplePosition(uint32_t id) const
{
    const auto found = std::find(mSampleParamIds.begin(), mSampleParamIds.end(), id);
    return found == mSampleParamIds.end() ? -1 : static_cast<int>(found - mSampleParamIds.begin());
}

int SamplesManager::ProcessorPosition(uint32_t id) const
{
    const auto found = std::find(mProcessorParamIds.begin(), mProcessorParamIds.end(), id);
    return found == mProcessorParamIds.end() ? -1 : static_cast<int>(found - mProcessorParamIds.begin());
}

// Changes the table in memory only; storing a sample that uses the indexer writes it to its
// parameter.
bool SamplesManager::AddPath(int32_t indexerId, const std::string& path, int32_t& nodeIndex,
                             int32_t parentNode)
{
    FilePathIndexer* indexer = FindIndexerById(indexerId);
    if (indexer == nullptr)
    {
        Log().Log("internal", 4, "Unable to find indexer with id ", indexerId, " ", kLocation, ":", __LINE__);
        return false;
    }
    return indexer->AddPath(path, nodeIndex, parentNode);
}

bool SamplesManager::SetPath(int32_t indexerId, int32_t nodeIndex, const std::string& path,
                             int32_t parentNode)
{
    FilePathIndexer* indexer = FindIndexerById(indexerId);
    if (indexer == nullptr)
    {
        Log().Log("internal", 4, "Unable to find indexer with id ", indexerId, " ", kLocation, ":", __LINE__);
        return false;
    }
    return indexer->SetPath(nodeIndex, path, parentNode);
}

// Builds a node's full folder by walking from child to parent, putting each parent's path in
// front. With node "Drums" whose parent is node 2 of the parent indexer, holding "/x/Inst", the
// result is "/x/Inst/Drums". Returns 0 on success, 2 for an unknown parent indexer, 3 for a
// missing node or an empty root path, and 8 for a chain that has no parent indexer to follow or
// does not end. The folder argument is written only on success.
uint32_t SamplesManager::ReconstructPath(const FilePathIndexer& start, int32_t node,
                                         std::string& folder) const
{
    const FilePathIndexer* indexer = &start;
    const FilePathIndexer::PathNode* current = indexer->GetNode(node);
    if (current == nullptr)
    {
        return 3;
    }
    std::string accumulated;
    // A chain can only be as long as the number of indexers, unless the
    // tables from a preset loop.
    for (size_t steps = 0; steps <= mIndexers.size(); ++steps)
    {
        // The first pass takes the path alone, since JoinPath with an empty name would leave a
        // trailing slash ("Drums/").
        accumulated =
            accumulated.empty() ? std::string(current->mPath) : JoinPath(current->mPath, accumulated);
        // A parent index of -1 marks a root node, where the path is complete.
        if (current->mParentIndex == -1)
        {
            if (current->mPath[0] == '\0')
            {
                return 3;
            }
            folder = accumulated;
            return 0;
        }
        // The node names a parent entry but its indexer has no parent table to look it up in.
        if (indexer->GetParentId() == -1)
        {
            return 8;
        }
        indexer = FindIndexer(indexer->GetParentId());
        if (indexer == nullptr)
        {
            return 2;
        }
        current = indexer->GetNode(current->mParentIndex);
        if (current == nullptr)
        {
            return 3;
        }
    }
    return 8;
}

// Expects a normalised path, and the first node in table order that contains it wins.
// "/x/Inst/a.wav" against a node "/x/Inst" gives folder "/x/Inst" and relative "a.wav"; the folder
// itself gives an empty relative part. Without a match the folder is empty, relative holds the
// whole path and node is -1.
bool SamplesManager::FindPathInIndexer(const FilePathIndexer& indexer, const std::string& path,
                                       std::string& folder, std::string& relative, int32_t& node) const
{
    for (int32_t n = 0; n < indexer.GetCount(); ++n)
    {
        std::string reconstructed;
        if (ReconstructPath(indexer, n, reconstructed) != 0)
        {
            Log().Log("internal", 4, "Unable to reconstruct path ", n, " for indexer ", indexer.GetId(), " ",
                      kLocation, ":", __LINE__);
            // One broken node does not hide the others in the table.
            continue;
        }
        std::string full = NormalizePath(reconstructed);
        // The separator test below needs a folder without a trailing slash; the size check keeps
        // the root "/" from becoming empty.
        while (full.size() > 1 && full.back() == '/')
        {
            full.pop_back();
        }
        // A folder contains the path only up to a separator: /x/Inst is not
        // a folder of /x/Inst2/a.wav.
        if (!full.empty() && path.compare(0, full.size(), full) == 0 &&
            (path.size() == full.size() || path[full.size()] == '/' || full == "/"))
        {
            folder = full;
            relative = path.substr(full.size());
            if (!relative.empty() && relative.front() == '/')
            {
                relative.erase(0, 1);
            }
            node = n;
            return true;
        }
    }
    folder.clear();
    relative = path;
    node = -1;
    return false;
}

// Looks only in the indexer with id 0, unlike BuildSampleFromPath, which tries them all. When that
// indexer is missing the output arguments stay untouched.
bool SamplesManager::FindPath(const std::string& path, std::string& folder, std::string& relativePath,
                              int32_t& nodeIndex)
{
    const FilePathIndexer* indexer = FindIndexer(0);
    if (indexer == nullptr)
    {
        Log().Log("internal", 4, "Unable to find indexer ", 0, " ", kLocation, ":", __LINE__);
        return false;
    }
    return FindPathInIndexer(*indexer, NormalizePath(path), folder, relativePath, nodeIndex);
}

// Turns a record into an absolute file path without writing any parameter. Codes: 0 usable, 2
// unknown indexer, 3 or 8 from ReconstructPath, 4 folder missing, 5 folder is a regular file, 6
// file not found, 7 not an accepted sample, 9 empty record. On failure path still holds the last
// path that was tried, so it must not be used without checking the code.
uint32_t SamplesManager::ResolveSample(const AudioSample& sample, std::string& path)
{
    path = sample.GetPath();
    if (path.empty())
    {
        return 9;
    }
    // An absolute record passes the same checks as a file in a samples folder.
    if (sample.GetEntryId() == -1 && Exists(path))
    {
        return IsAcceptedSample(path) ? 0 : 7;
    }
    const FilePathIndexer* indexer = FindIndexer(sample.GetIndexId());
    if (indexer == nullptr)
    {
        return 2;
    }
    std::string folder;
    const uint32_t chain = ReconstructPath(*indexer, sample.GetEntryId(), folder);
    if (chain != 0)
    {
        return chain;
    }
    path = JoinPath(folder, sample.GetPath());
    std::error_code error;
    const fs::file_status folderStatus = fs::status(folder, error);
    if (!fs::exists(folderStatus))
    {
        return 4;
    }
    if (fs::is_regular_file(folderStatus))
    {
        return 5;
    }
    // The pack is consulted only after the samples folder lacks the file, so a user's file wins. A
    // hit there replaces path.
    if (!fs::exists(fs::status(path, error)) && !FindInPackFolder(path))
    {
        return 6;
    }
    return IsAcceptedSample(path) ? 0 : 7;
}

// The extension is lowered but the list is compared as given, so entries in mExtensions must be
// lower case with the dot. A folder named "x.wav" fails the regular-file test.
bool SamplesManager::IsAcceptedSample(const std::string& path) const
{
    std::error_code error;
    if (!fs::is_regular_file(fs::status(path, error)))
    {
        return false;
    }
    const std::string extension = LowerExtension(path);
    return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end();
}

// Maps a file missing from the samples folder to the same place in the pack. With samples root
// "/u/S" and pack "/p", "/u/S/Inst/a.wav" becomes "/p/Samples/Inst/a.wav". The path changes only
// when that file exists, and an unset or empty pack folder gives false.
bool SamplesManager::FindInPackFolder(std::string& path) const
{
    const std::string pack = mPackFolder ? mPackFolder() : std::string();
    if (pack.empty())
    {
        return false;
    }
    try
    {
        const fs::path shared = fs::path(UserFolders::GetSamplesFolder("")).lexically_normal();
        const fs::path relative = fs::path(path).lexically_normal().lexically_relative(shared);
        // An empty result or a leading ".." means the path is not below the samples root and has
        // no counterpart in the pack.
        if (relative.empty() || *relative.begin() == "..")
        {
            return false;
        }
        const fs::path candidate = fs::path(pack) / "Samples" / relative;
        std::error_code error;
        if (!fs::is_regular_file(candidate, error))
        {
            return false;
        }
        path = candidate.string();
        return true;
    }
    catch (const std::exception& exception)
    {
        // A failure to work out the folders counts as "not in the pack", so resolving the sample
        // goes on with code 6.
        Log().Log("internal", 4, "[SAMPLES MANAGER] no pack samples: ", exception.what());
    }
    return false;
}

// Raises mBusy around the write so that OnParamChanged ignores the change it causes. The former
// value is restored, not cleared, because OnParamChanged itself reaches this method with the flag
// already set.
void SamplesManager::Write(uint32_t id, const std::string& bytes)
{
    const bool wasBusy = mBusy;
    mBusy = true;
    mHost->SetInternalValue(id, static_cast<uint32_t>(bytes.size()), bytes.data(),
                            static_cast<int32_t>(mOriginId));
    mBusy = wasBusy;
}

// An empty path is stored as zero bytes; any other gets a terminator, so "/a.wav" takes 7 bytes.
void SamplesManager::WriteProcessorPath(size_t position, const std::string& path)
{
    if (path.empty())
    {
        Write(mProcessorParamIds[position], std::string());
        return;
    }
    Write(mProcessorParamIds[position], path + std::string(1, '\0'));
}

// Writes the indexer's table and then each ancestor's, up to the one without a parent. The id
// doubles as the position in mIndexerParamIds, hence the range check. Tables written before a
// failure stay written, and the step limit ends a looping chain with false.
bool SamplesManager::StoreIndexerChain(int32_t id)
{
    if (id == -1)
    {
        return false;
    }
    for (size_t steps = 0; steps <= mIndexers.size(); ++steps)
    {
        const FilePathIndexer* indexer = FindIndexer(id);
        if (indexer == nullptr || id < 0 || static_cast<size_t>(id) >= mIndexerParamIds.size())
        {
            return false;
        }
        Write(mIndexerParamIds[static_cast<size_t>(id)], indexer->Serialize());
        id = indexer->GetParentId();
        if (id == -1)
        {
            return true;
        }
    }
    return false;
}

// The tables go first, so a record is not stored when the chain it refers to could not be. Returns
// 1 for an id that is not a sample parameter and 2 for a failed chain.
uint32_t SamplesManager::StoreSample(const AudioSample& sample, uint32_t id)
{
    if (SamplePosition(id) < 0)
    {
        return 1;
    }
    if (!StoreIndexerChain(sample.GetIndexId()))
    {
        return 2;
    }
    Write(id, sample.Serialize());
    return 0;
}

// Resolves a record and passes the result to its processor parameter. Adds to ResolveSample's
// codes 1 for an unknown sample parameter, 2 also for a chain that cannot be stored, and 10 for a
// path over the length limit.
uint32_t SamplesManager::ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool writeSampleParam,
                                     std::string& path)
{
    path.clear();
    const int position = SamplePosition(sampleParamId);
    if (position < 0)
    {
        return 1;
    }
    const size_t k = static_cast<size_t>(position);
    const uint32_t result = ResolveSample(sample, path);
    if (result != 0)
    {
        // Clearing the processor path keeps the processor from staying on the previous file when
        // the new record does not resolve.
        WriteProcessorPath(k, std::string());
        return result;
    }
    if (!StoreIndexerChain(sample.GetIndexId()))
    {
        return 2;
    }
    if (path.size() > kMaxProcessorPathLength)
    {
        WriteProcessorPath(k, std::string());
        return 10;
    }
    WriteProcessorPath(k, path);
    // Callers that have just read the record from this parameter pass false, as writing it back
    // would change nothing.
    if (writeSampleParam)
    {
        Write(sampleParamId, sample.Serialize());
    }
    return 0;
}

// Makes a record relative to the most deeply nested table that contains the path. If indexer 1, a
// child of 0, holds "/x/Inst/Drums", then "/x/Inst/Drums/k.wav" becomes "k.wav" in indexer 1, not
// "Drums/k.wav" in indexer 0. A false return still leaves a usable absolute record in sample.
bool SamplesManager::BuildSampleFromPath(const std::string& path, AudioSample& sample) const
{
    const std::string normalised = NormalizePath(path);
    const auto depth = [this](const FilePathIndexer& indexer)
    {
        size_t count = 0;
        const FilePathIndexer* current = &indexer;
        // Counts the ancestors; the bound ends the walk when parents form a loop.
        while (current->GetParentId() != -1 && count <= mIndexers.size())
        {
            current = FindIndexer(current->GetParentId());
            if (current == nullptr)
            {
                break;
            }
            ++count;
        }
        return count;
    };
    std::vector<const FilePathIndexer*> ordered;
    for (const auto& indexer : mIndexers)
    {
        ordered.push_back(indexer.get());
    }
    // The stable sort keeps indexers of equal depth in their list order, so the choice between
    // them is repeatable.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&depth](const FilePathIndexer* a, const FilePathIndexer* b)
                     { return depth(*a) > depth(*b); });
    for (const FilePathIndexer* indexer : ordered)
    {
        std::string folder;
        std::string relative;
        int32_t node = -1;
        if (FindPathInIndexer(*indexer, normalised, folder, relative, node))
        {
            sample = AudioSample(relative.c_str(), indexer->GetId(), node);
            return true;
        }
    }
    // Entry -1 is what ResolveSample takes as an absolute path. Index 0 rather than -1 lets
    // StoreIndexerChain accept the record.
    sample = AudioSample(path.c_str(), 0, -1);
    return false;
}

// Stores a record for the file and then, if asked, writes the path to the paired processor
// parameter. With writeProcessorPath false that parameter is left alone, which suits a caller
// reacting to a path it already holds.
uint32_t SamplesManager::SetSampleFromFile(const std::string& filePath, uint32_t sampleParamId,
                                           bool writeProcessorPath)
{
    AudioSample sample;
    BuildSampleFromPath(filePath, sample);
    StoreSample(sample, sampleParamId);
    const int position = SamplePosition(sampleParamId);
    if (position < 0)
    {
        return writeProcessorPath ? 1 : 0;
    }
    std::string resolved;
    const uint32_t code = ResolveSample(sample, resolved);
    if (!writeProcessorPath)
    {
        return code;
    }
    const size_t k = static_cast<size_t>(position);
    if (filePath.empty())
    {
        WriteProcessorPath(k, std::string());
        return 9;
    }
    if (filePath.size() > kMaxProcessorPathLength)
    {
        WriteProcessorPath(k, std::string());
        return 10;
    }
    WriteProcessorPath(k, filePath);
    // The file was stored as given; a missing or refused file is not a success.
    return code;
}

// Writes directly to the given parameter and leaves the sample record as it is, since
// OnParamChanged ignores the change while Write runs. The length limit does not count the
// terminator.
uint32_t SamplesManager::SetProcessorPath(const std::string& path, uint32_t paramId)
{
    if (path.size() > kMaxProcessorPathLength)
    {
        Write(paramId, std::string());
        return 10;
    }
    Write(paramId, path + std::string(1, '\0'));
    return 0;
}

// An id that is not a sample parameter and a parameter without a value both give a default record.
AudioSample SamplesManager::GetSample(uint32_t sampleParamId)
{
    if (SamplePosition(sampleParamId) < 0)
    {
        return AudioSample();
    }
    uint32_t size = 0;
    const void* data = nullptr;
    mHost->GetInternalValue(sampleParamId, size, data);
    if (data == nullptr || size == 0)
    {
        return AudioSample();
    }
    return AudioSample::FromBytes(data, size);
}

void SamplesManager::Notify(uint32_t id, uint32_t code, const std::string& path)
{
    // A listener may remove itself while it is told.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
    {
        // The copy can hold a listener that an earlier one has just removed and perhaps destroyed;
        // the lookup skips it. One added meanwhile is not told in this round.
        if (mListeners.count(listener) != 0)
        {
            listener->OnSampleChanged(id, code, path);
        }
    }
}

// Works in two passes: all tables are replaced before any sample is resolved, because a sample's
// chain may run through several of them.
void SamplesManager::OnPresetChanged()
{
    for (size_t i = 0; i < mIndexerParamIds.size() && i < mIndexers.size(); ++i)
    {
        uint32_t size = 0;
        const void* data = nullptr;
        mHost->GetInternalValue(mIndexerParamIds[i], size, data);
        // The id of -1 stands for "nothing read", so a missing value and a table stored without a
        // valid id take the same branch below.
        FilePathIndexer read(-1, -1, FilePathIndexer::kDefaultMaxCount);
        if (data != nullptr && size > 0)
        {
            read = FilePathIndexer::Deserialize(data, size);
        }
        if (read.GetId() < 0)
        {
            mIndexers[i] = std::make_unique<FilePathIndexer>(
                static_cast<int32_t>(i), -1,
                read.GetMaxCount() > 0 ? read.GetMaxCount() : FilePathIndexer::kDefaultMaxCount);
        }
        else
        {
            mIndexers[i] = std::make_unique<FilePathIndexer>(read);
        }
        // Points the first table's node 0 at this instrument's samples folder, whatever the preset
        // had there. A record "a.wav" saved under "/old/Inst" then resolves to "/new/Inst/a.wav".
        if (i == 0 && mRebaseSamplesFolder)
        {
            if (mIndexers[0]->GetCount() > 0)
            {
                SetPath(mIndexers[0]->GetId(), 0, mSamplesFolder, -1);
            }
            else
            {
                int32_t node = -1;
                AddPath(mIndexers[0]->GetId(), mSamplesFolder, node, -1);
            }
        }
    }
    for (uint32_t id : mSampleParamIds)
    {
        std::string path;
        // A sample that fails does not stop the rest; its code goes to the listeners.
        const uint32_t result = ApplySample(GetSample(id), id, false, path);
        Notify(id, result, path);
    }
}

// Resolves and reports again without writing a parameter, so listeners learn of files that have
// appeared or vanished on disk.
void SamplesManager::RefreshAllSamples()
{
    for (uint32_t id : mSampleParamIds)
    {
        std::string path;
        const uint32_t result = ResolveSample(GetSample(id), path);
        Notify(id, result, path);
    }
}

// Handles edits from outside the manager. The value argument is not used; the current bytes are
// read from the host instead.
void SamplesManager::OnParamChanged(uint32_t paramId, const ParamValue& /*value*/, int32_t origin)
{
    if (origin == ChangeOrigin::kController || mBusy)
    {
        return;
    }
    // Held for the whole handling, so changes caused from here, by listeners too, return at the
    // check above. Each return below resets it, and a new one must do the same.
    mBusy = true;
    const int sample = SamplePosition(paramId);
    if (sample >= 0)
    {
        std::string path;
        const uint32_t result = ApplySample(GetSample(paramId), paramId, false, path);
        Notify(paramId, result, path);
        mBusy = false;
        return;
    }
    const int processor = ProcessorPosition(paramId);
    // A preset's processor path was written on the machine that saved it;
    // taken while the preset loads it would replace a sample stored relative
    // to the samples folder. The rebuild after the load sets it.
    if (processor >= 0 && !mHost->IsPresetLoading())
    {
        const uint32_t sampleId = mSampleParamIds[static_cast<size_t>(processor)];
        uint32_t size = 0;
        const void* data = nullptr;
        mHost->GetInternalValue(paramId, size, data);
        std::string text = ProcessorText(data, size);
        // Tells whether the processor parameter needs rewriting: an absolute text is already in
        // final form, while an empty or relative one is not.
        bool write = text.empty();
        if (!text.empty() && text.front() != '/')
        {
            if (!StaysInside(text))
            {
                Log().Log("internal", 4, "Processor path ignored (outside the samples folder): ", text);
                mBusy = false;
                return;
            }
            // A relative text is taken from the samples folder: "Drums/k.wav" with "/x/Inst"
            // becomes "/x/Inst/Drums/k.wav", which is then written back.
            text = mSamplesFolder + "/" + text;
            write = true;
        }
        std::string current;
        // When the stored record already leads to this file it is kept, so it does not lose its
        // table reference to a newly built one.
        if (!(ResolveSample(GetSample(sampleId), current) == 0 &&
              NormalizePath(current) == NormalizePath(text)))
        {
            SetSampleFromFile(text, sampleId, write);
        }
    }
    mBusy = false;
}

} // namespace Vantrel::WrapperLib
