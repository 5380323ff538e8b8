/*
 * Keeps a fixed-size table of file paths, each with the index of a parent, and converts the table
 * to and from a portable binary archive. An empty path marks a free slot, so adding a path is a
 * search for the empty string followed by a write into that slot. Paths are normalised lexically
 * before they are stored, while lookups compare bytes exactly. Reading and writing must follow the
 * same field order, and the size calculation has to change with them. The two free functions at
 * the end clean up paths, one from the text alone and one with the help of the disk.
 */
#include "wrapperlib/Params/FilePathIndexer.h"

#include "basictools/archive/PortableBinaryArchive.h"

#include "basictools/logger/CLog.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";

// Refusals of archive contents that would break the table's invariants.
class IndexerFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The search is bounded by the field, so a path without a terminator gives kPathSize instead of
// reading on into the next node. ReadArchive uses that result to detect such a path.
size_t PathLength(const FilePathIndexer::PathNode& node)
{
    const void* end = std::memchr(node.mPath, '\0', FilePathIndexer::kPathSize);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - node.mPath)
                          : FilePathIndexer::kPathSize;
}

} // namespace

// Zero or a negative maxCount selects the default. mNodes is sized from mMaxCount, so mMaxCount
// must be declared before mNodes in the class, because members are initialised in declaration
// order.
FilePathIndexer::FilePathIndexer(int32_t id, int32_t parentId, int32_t maxCount)
    : mId(id), mParentId(parentId), mMaxCount(maxCount <= 0 ? kDefaultMaxCount : maxCount),
      mNodes(static_cast<size_t>(mMaxCount))
{
}

// Failed archive data does not reach the caller as an exception: it is logged and the object stays
// a default-sized table with its starting values.
FilePathIndexer::FilePathIndexer(const void* data, size_t size) : mNodes(kDefaultMaxCount)
{
    try
    {
        ReadArchive(data, size);
    }
    catch (const ArchiveException& error)
    {
        CLog::GetInstance()->Log(
            kCategory, 4,
            "[FILE PATH INDEXER]: Unable to deserialize indexer data, boost exception: ", error.what());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(
            kCategory, 4,
            "[FILE PATH INDEXER]: Unable to deserialize indexer data with error : ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log(kCategory, 4, "[FILE PATH INDEXER]: Unable to deserialize indexer data");
    }
}

// Everything is read into locals and committed at the end, so a failure
// leaves the starting values and mNodes always holds mMaxCount nodes.
void FilePathIndexer::ReadArchive(const void* data, size_t size)
{
    // The reads below mirror Serialize field by field. The values loaded without being kept are
    // the bookkeeping entries that Serialize writes as zeros, and dropping one would shift
    // everything after it.
    PortableBinaryIArchive archive(data, size);
    archive.LoadInteger(1); // tracking
    archive.LoadInteger(4); // class version
    const int32_t count = archive.LoadInt32();
    const int32_t id = archive.LoadInt32();
    const int32_t parentId = archive.LoadInt32();
    const int32_t maxCount = archive.LoadInt32();
    archive.LoadInteger(1);
    archive.LoadInteger(4);
    const int64_t nodeCount = archive.LoadInteger(8);
    if (archive.GetLibraryVersion() > 3)
    {
        archive.LoadInteger(4); // item version
    }
    // Both counts are checked before the vector is allocated, so a damaged count cannot ask for an
    // arbitrary amount of memory.
    if (nodeCount < 0 || nodeCount > kMaxNodeCount)
    {
        throw IndexerFormatError("node count " + std::to_string(nodeCount) + " out of range");
    }
    if (maxCount < 1 || maxCount > kMaxNodeCount)
    {
        throw IndexerFormatError("slot count " + std::to_string(maxCount) + " out of range");
    }
    // Slot count and node count are stored separately but must agree, as mMaxCount and
    // mNodes.size() describe the same table.
    if (nodeCount != maxCount)
    {
        throw IndexerFormatError("node count " + std::to_string(nodeCount) + " differs from slot count " +
                                 std::to_string(maxCount));
    }
    if (count > nodeCount)
    {
        throw IndexerFormatError("count " + std::to_string(count) + " above node count " +
                                 std::to_string(nodeCount));
    }
    std::vector<PathNode> nodes(static_cast<size_t>(nodeCount));
    if (nodeCount != 0)
    {
        archive.LoadInteger(1);
        archive.LoadInteger(4);
    }
    for (PathNode& node : nodes)
    {
        node.mParentIndex = archive.LoadInt32();
        archive.LoadBytes(node.mPath, kPathSize);
        // The whole field was copied as raw bytes, so the terminator has to be proved here before
        // the path is accepted.
        if (PathLength(node) >= kPathSize)
        {
            throw IndexerFormatError("path without terminator");
        }
    }
    mCount = count;
    mId = id;
    mParentId = parentId;
    mMaxCount = maxCount;
    mNodes = std::move(nodes);
}

// Each node is written with its full path field, not only the used characters, so free slots take
// as much room as the path bytes of used ones.
std::string FilePathIndexer::Serialize() const
{
    std::string bytes;
    bytes.reserve(GetSerializedSize());
    PortableBinaryOArchive archive(bytes);
    archive.SaveInteger(0);
    archive.SaveInteger(0);
    archive.SaveInteger(mCount);
    archive.SaveInteger(mId);
    archive.SaveInteger(mParentId);
    archive.SaveInteger(mMaxCount);
    archive.SaveInteger(0);
    archive.SaveInteger(0);
    archive.SaveInteger(static_cast<int64_t>(mNodes.size()));
    archive.SaveInteger(0);
    if (!mNodes.empty())
    {
        archive.SaveInteger(0);
        archive.SaveInteger(0);
    }
    for (const PathNode& node : mNodes)
    {
        archive.SaveInteger(node.mParentIndex);
        archive.SaveBytes(node.mPath, kPathSize);
    }
    return bytes;
}

// Computes the length without serialising. Serialize uses it only to reserve memory, so a
// difference there would cost a reallocation and not change the bytes.
size_t FilePathIndexer::GetSerializedSize() const
{
    if (mMaxCount == -1)
    {
        return 0;
    }
    // Zero takes one byte; other values take one byte plus the bytes of their magnitude. For
    // example 260 is 0x104, two magnitude bytes, so 3 in all, and -1 takes 2.
    auto integerSize = [](int64_t value) -> size_t
    {
        if (value == 0)
        {
            return 1;
        }
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose signed
        // negation would overflow.
        uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
        size_t size = 1;
        while (magnitude != 0)
        {
            ++size;
            magnitude >>= 8;
        }
        return size;
    };
    size_t size = 2 + 22 + 2 + 1 + 2;
    size += integerSize(mCount) + integerSize(mId) + integerSize(mParentId) + integerSize(mMaxCount);
    size += 2 + integerSize(static_cast<int64_t>(mNodes.size())) + 1;
    if (!mNodes.empty())
    {
        size += 2;
    }
    for (const PathNode& node : mNodes)
    {
        size += integerSize(node.mParentIndex) + kPathSize;
    }
    return size;
}

// Returns the first slot whose bytes equal the path, or -1. The argument is not normalised here,
// so callers pass the stored form. An empty string finds the first free slot.
int32_t FilePathIndexer::FindPath(const std::string& path) const
{
    if (path.size() > kPathSize)
    {
        return -1;
    }
    for (size_t i = 0; i < mNodes.size(); ++i)
    {
        const PathNode& node = mNodes[i];
        const size_t length = PathLength(node);
        if (length == path.size() && std::memcmp(node.mPath, path.data(), length) == 0)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Reuses a slot when the first match for the path has the same parent, otherwise takes the first
// free one. The limit on paths in use is tested first, so at that limit even a known path is
// refused.
bool FilePathIndexer::AddPath(const std::string& path, int32_t& index, int32_t parentIndex)
{
    if (path.size() > kPathSize - 2 || mCount >= kMaxPathsInUse)
    {
        index = -1;
        return false;
    }
    const std::string normalised = NormalizePathLexically(path);
    if (normalised.size() >= kPathSize)
    {
        index = -1;
        return false;
    }
    const int32_t existing = FindPath(normalised);
    if (existing != -1 && mNodes[static_cast<size_t>(existing)].mParentIndex == parentIndex)
    {
        index = existing;
        return true;
    }
    const int32_t freeSlot = FindPath(std::string());
    if (freeSlot == -1)
    {
        return false;
    }
    PathNode& node = mNodes[static_cast<size_t>(freeSlot)];
    // Clearing the whole field supplies the terminator and removes the tail of an earlier, longer
    // path, which Serialize would otherwise write out.
    std::memset(node.mPath, 0, kPathSize);
    std::memcpy(node.mPath, normalised.data(), normalised.size());
    node.mParentIndex = parentIndex;
    index = freeSlot;
    ++mCount;
    return true;
}

// Overwrites the slot at an index below mCount and does not look for the same path in other slots,
// unlike AddPath.
bool FilePathIndexer::SetPath(int32_t index, const std::string& path, int32_t parentIndex)
{
    // The field keeps its terminator, so 259 characters at most.
    if (index < 0 || path.size() >= kPathSize || index >= mCount ||
        static_cast<size_t>(index) >= mNodes.size())
    {
        return false;
    }
    if (path.empty() && mCount > 0)
    {
        --mCount;
    }
    const std::string normalised = NormalizePathLexically(path);
    if (normalised.size() >= kPathSize)
    {
        return false;
    }
    PathNode& node = mNodes[static_cast<size_t>(index)];
    std::memset(node.mPath, 0, kPathSize);
    std::memcpy(node.mPath, normalised.data(), normalised.size());
    node.mParentIndex = parentIndex;
    return true;
}

// The result points into mNodes and belongs to the indexer; an index outside the table or not
// below mCount gives null.
const FilePathIndexer::PathNode* FilePathIndexer::GetNode(int32_t index) const
{
    if (index < 0 || index >= mCount || static_cast<size_t>(index) >= mNodes.size())
    {
        return nullptr;
    }
    return &mNodes[static_cast<size_t>(index)];
}

FilePathIndexer::PathNode* FilePathIndexer::GetNode(int32_t index)
{
    return const_cast<PathNode*>(static_cast<const FilePathIndexer*>(this)->GetNode(index));
}

// Works from the last component to the first without touching the disk. Each ".." raises pending,
// and the next ordinary name to its left is dropped for it. For "a/b/../c", c is kept, ".." sets
// pending to 1, b is dropped and a is put in front, giving "a/c".
std::string NormalizePathLexically(const std::string& path)
{
    namespace fs = boost::filesystem;
    fs::path remaining(path);
    fs::path result;
    int pending = 0;
    while (!remaining.empty())
    {
        const fs::path component = remaining.filename();
        remaining = remaining.parent_path();
        const std::string text = component.string();
        // A path that is just "." stays ".", as an empty result would look like a free slot in the
        // table.
        if (text == "." && result.empty() && remaining.empty())
        {
            result = ".";
        }
        else if (text.empty() || text == ".")
        {
            continue;
        }
        else if (text == "..")
        {
            ++pending;
        }
        else if (pending > 0)
        {
            --pending;
        }
        else
        {
            result = result.empty() ? component : component / result;
        }
    }
    // Each ".." that found no name to cancel goes back to the front: "a/../../b" becomes "../b".
    for (int i = 0; i < pending; ++i)
    {
        result = result.empty() ? fs::path("..") : fs::path("..") / result;
    }
    return result.string();
}

// Splits the path into the longest leading part that exists and a tail that does not. Only the
// existing part can have its links resolved by canonical; the tail is normalised as text and
// appended.
std::string NormalizePath(const std::string& path)
{
    namespace fs = boost::filesystem;
    fs::path head(path);
    fs::path tail;
    boost::system::error_code error;
    while (!head.empty() && !fs::exists(head, error))
    {
        tail = tail.empty() ? head.filename() : head.filename() / tail;
        head = head.parent_path();
    }
    const fs::path normalisedTail(NormalizePathLexically(tail.string()));
    if (!head.empty())
    {
        fs::path canonical = fs::canonical(head, error);
        if (error)
        {
            // If canonical fails, the existing part is used as it was given.
            canonical = head;
        }
        return normalisedTail.empty() ? canonical.string() : (canonical / normalisedTail).string();
    }
    // Nothing of the path exists, so a relative one is placed under the current directory: "new/x"
    // becomes the current directory followed by "new/x".
    if (normalisedTail.is_relative() && !normalisedTail.empty())
    {
        fs::path current = fs::canonical(fs::current_path(error), error);
        return (current / normalisedTail).string();
    }
    return normalisedTail.string();
}

} // namespace Vantrel::WrapperLib
