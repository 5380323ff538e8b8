#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// A fixed-size table of folder paths kept inside a parameter's data value as
// a portable binary archive. Each path is absolute or relative to a node of
// the parent indexer.
class FilePathIndexer
{
public:
    static constexpr size_t kPathSize = 260;
    static constexpr int32_t kDefaultMaxCount = 16;
    // Paths added through AddPath, whatever the slot count.
    static constexpr int32_t kMaxPathsInUse = 16;
    // Largest slot count an archive may declare.
    static constexpr int32_t kMaxNodeCount = 1024;

    struct PathNode
    {
        int32_t mParentIndex = -1;
        char mPath[kPathSize] = {};
    };

    FilePathIndexer(int32_t id, int32_t parentId, int32_t maxCount);
    // Reads an archive; on any failure logs and keeps the starting values
    // (16 free slots, id -1, no parent).
    FilePathIndexer(const void* data, size_t size);
    FilePathIndexer(const FilePathIndexer&) = default;
    FilePathIndexer& operator=(const FilePathIndexer&) = default;
    virtual ~FilePathIndexer() = default;

    static FilePathIndexer Deserialize(const void* data, size_t size) { return FilePathIndexer(data, size); }
    std::string Serialize() const;
    size_t GetSerializedSize() const;

    int32_t FindPath(const std::string& path) const;
    bool AddPath(const std::string& path, int32_t& index, int32_t parentIndex);
    bool SetPath(int32_t index, const std::string& path, int32_t parentIndex);
    const PathNode* GetNode(int32_t index) const;
    PathNode* GetNode(int32_t index);

    int32_t GetCount() const { return mCount; }
    int32_t GetId() const { return mId; }
    int32_t GetParentId() const { return mParentId; }
    void SetParentId(int32_t parentId) { mParentId = parentId; }
    int32_t GetMaxCount() const { return mMaxCount; }
    const std::vector<PathNode>& GetNodes() const { return mNodes; }

private:
    void ReadArchive(const void* data, size_t size);

    int32_t mCount = 0;
    int32_t mId = -1;
    int32_t mParentId = -1;
    int32_t mMaxCount = kDefaultMaxCount;
    std::vector<PathNode> mNodes;
};

// The lexical normal form of a path ("." and ".." folded, trailing separator
// dropped); the file system is not consulted.
std::string NormalizePathLexically(const std::string& path);
// The path with its existing head made canonical and its tail normalised.
std::string NormalizePath(const std::string& path);

} // namespace Vantrel::WrapperLib
