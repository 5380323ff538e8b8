/*
 * Stores presets as text archives, reads them back, and fills the user's preset folder with the
 * shipped factory files. Writes go to a temporary file beside the destination, and a rename then
 * puts it in place, so a failed write leaves the old file as it was. Preset files are loaded
 * through ReadPresetFileBytes, which checks kind and size before the text is parsed in memory. The
 * path decides a preset's name and pack, so a read can rewrite a file whose content disagrees.
 * Favourites of factory presets live in side files. A mutex guards the process-wide set of roots
 * already seeded.
 */
#include "jucevantrellib/Preset/PresetFiles.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kUnit[] = "PresetData";

// Looks at the link itself, so a dangling symbolic link counts as existing. A name that is taken
// but leads nowhere is thus not mistaken for a free or deleted one.
bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A file created beside its destination, removed unless committed.
class TempFile
{
public:
    // Creates the file at once, in the destination's own folder, because rename cannot cross file
    // systems. If this throws, no file was made and there is nothing to remove.
    explicit TempFile(const std::string& destination) : mDestination(destination)
    {
        const fs::path target(destination);
        const std::string folder = target.parent_path().string();
        // Cutting the name to 200 bytes leaves room for the additions: 1 for the dot, 5 for
        // ".tmp-" and 6 for the random part give at most 212, below the usual limit of 255.
        // IsTemporaryPresetFileName recognises this pattern, so the two must change together.
        std::string pattern = (folder.empty() ? std::string(".") : folder) + "/." +
                              target.filename().string().substr(0, 200) + ".tmp-XXXXXX";
        // mkstemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer. The final name is taken from that buffer afterwards.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0)
        {
            throw std::runtime_error(std::string("cannot create a temporary file: ") + std::strerror(errno));
        }
        ::fchmod(fd, 0644);
        ::close(fd);
        mPath = buffer.data();
    }
    // Runs on early returns and exceptions alike, so callers need no cleanup of their own when a
    // write or a check fails before Commit.
    ~TempFile()
    {
        if (!mCommitted && !mPath.empty())
        {
            ::unlink(mPath.c_str());
        }
    }
    const std::string& Path() const { return mPath; }
    // The rename replaces an existing destination in one step: a reader opens either the old file
    // or the complete new one. On failure mCommitted stays false and the destructor removes the
    // temporary file.
    void Commit()
    {
        if (::rename(mPath.c_str(), mDestination.c_str()) != 0)
        {
            throw std::runtime_error(std::string("cannot rename the temporary file: ") +
                                     std::strerror(errno));
        }
        mCommitted = true;
    }

private:
    std::string mDestination;
    std::string mPath;
    bool mCommitted = false;
};

// Throws with the system's reason (a full disk, a read-only one, ...).
void WriteContent(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        throw std::runtime_error(std::string("cannot open the file for writing: ") + std::strerror(errno));
    }
    const char* data = content.data();
    std::size_t left = content.size();
    // write may take fewer bytes than asked for, so the loop moves on by what was accepted. With
    // 10 bytes to write and 6 accepted, data advances by 6 and left becomes 4 for the next round.
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // A result of 0 sets no errno, so EIO stands in for it; treating 0 as progress would loop
        // forever. The error is saved before close, which may overwrite errno.
        if (written <= 0)
        {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            throw std::runtime_error(std::string("cannot write the file: ") + std::strerror(error));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write as late as close, so its result counts as part of
    // the write.
    if (::close(fd) != 0)
    {
        throw std::runtime_error(std::string("cannot write the file: ") + std::strerror(errno));
    }
}

// Builds the whole text in memory, so a preset that cannot be serialised throws before
// WriteContent opens its file.
std::string ArchiveOf(const PresetData& preset)
{
    std::ostringstream stream;
    WritePresetArchive(stream, preset);
    return stream.str();
}

} // namespace

// Joins with one slash and skips an empty side: "a" and "b" give "a/b", "a/" and "b" give "a/b",
// "" and "b" give "b". Two slashes that meet are both kept. GetPresetFactoryModifiedFilePath
// relies on empty parts dropping out.
std::string AppendPath(const std::string& left, const std::string& right)
{
    if (right.empty())
    {
        return left;
    }
    if (left.empty())
    {
        return right;
    }
    if (left.back() == '/' || right.front() == '/')
    {
        return left + right;
    }
    return left + "/" + right;
}

// Matches the names TempFile makes. For ".a.tmp-Ab12Cd" the size is 13, above the minimum of 12,
// and the marker is looked for at 13 - 6 - 5 = 2, where it stands. The six last characters
// themselves are not checked.
bool IsTemporaryPresetFileName(const std::string& fileName)
{
    static const std::string kMarker = ".tmp-";
    constexpr std::size_t kSuffix = 6;
    return fileName.size() > 1 + kMarker.size() + kSuffix && fileName[0] == '.' &&
           fileName.compare(fileName.size() - kSuffix - kMarker.size(), kMarker.size(), kMarker) == 0;
}

// Accepts a single path component. Both kinds of slash are refused, so a name cannot add or leave
// a folder when it is put into a path.
bool IsSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

namespace
{
constexpr std::size_t kMaxSeedManifestBytes = 4u << 20;
// ParseSeedManifest takes a text without exactly this start as an empty list. Changing the wording
// would make existing manifests count for nothing, and factory files the user has deleted would be
// seeded again.
constexpr const char kSeedManifestHeader[] = "# Factory files seeded into this folder, one a line";

// Reads a regular file of at most limit bytes. False leaves bytes empty when the file was refused
// or could not be opened. The size call reports its failure through error, which is why error is
// tested after it.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    std::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > limit || error)
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// Whether the archive text reads as a preset, without touching any file.
bool ParsesAsPreset(const std::string& bytes)
{
    try
    {
        std::istringstream stream(bytes);
        PresetData preset;
        ReadPresetArchive(preset, stream);
        // An archive can parse and still say nothing, so it must also yield a name or at least one
        // parameter value.
        return !preset.mId.mName.empty() || !preset.mParamValues.empty();
    }
    catch (...)
    {
        return false;
    }
}

// Whether the file reads as an XML document with an element in it.
bool ParsesAsXml(const std::string& path)
{
    try
    {
        rapidxml::xml_document<char> document;
        std::string buffer;
        return ReadXMLFile(path, document, buffer, false) && document.first_node() != nullptr;
    }
    catch (...)
    {
        return false;
    }
}

// A seeded file that no longer holds what seeding wrote in a usable form:
// empty, unreadable, or no longer a preset or an XML document where the
// shipped file is one. A file that still holds the shipped bytes is read as
// such without parsing either: each start checks every seeded file. Sizes
// are compared first, so a file of another size is never read above the
// preset limit.
bool IsSeededFileDamaged(const std::string& target, const std::string& shipped,
                         const std::string& shippedBytes)
{
    // A file the user has edited is not damaged as long as it still parses as the same kind as the
    // shipped one. For a shipped file that is neither a preset nor XML, a non-empty regular target
    // that differs passes too.
    struct stat info
    {
    };
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
    {
        return true;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::string bytes;
    if (size == shippedBytes.size())
    {
        const EPresetFileRead read = ReadPresetFileBytes(target, bytes);
        // kTooLarge is no verdict yet: bytes is empty then, the comparison below fails, and the
        // checks by kind decide.
        if (read != EPresetFileRead::kRead && read != EPresetFileRead::kTooLarge)
        {
            return true;
        }
        if (bytes == shippedBytes)
        {
            return false;
        }
    }
    if (ParsesAsPreset(shippedBytes))
    {
        return size > kMaxPresetFileBytes || ReadPresetFileBytes(target, bytes) != EPresetFileRead::kRead ||
               !ParsesAsPreset(bytes);
    }
    return ParsesAsXml(shipped) && (size > kMaxPresetFileBytes || !ParsesAsXml(target));
}

// A damaged seeded file goes aside under the dated name before the shipped
// one takes its place; an empty one holds nothing to keep. False (logged)
// when it could not be moved: it then stays.
bool KeepSeededFileAside(const std::string& target)
{
    struct stat info
    {
    };
    // lstat looks at the entry itself, so a dangling link is moved aside as well. If nothing is
    // there, there is nothing to keep, and true lets the caller go on with the copy.
    if (::lstat(target.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && info.st_size == 0))
    {
        return true;
    }
    std::string reason;
    const std::string aside = KeepDamagedFileAside(target, reason);
    if (aside.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Damaged seeded file ", target,
                                 " could not be kept aside, left as it is: ", reason);
        return false;
    }
    CLog::GetInstance()->Log("description", 3, "Damaged seeded file kept as ", aside);
    return true;
}

std::mutex& SeededRootsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The roots seeded by this process, each with its resources folder.
std::set<std::string>& SeededRoots()
{
    static std::set<std::string> roots;
    return roots;
}
} // namespace

// Fills bytes with the whole file, or leaves it empty for any result but kRead. The reason is
// optional and is set on failure. Links are followed, so a link to a regular file is read like the
// file.
EPresetFileRead ReadPresetFileBytes(const std::string& path, std::string& bytes, std::string* reason)
{
    bytes.clear();
    const auto fail = [reason](EPresetFileRead result, const std::string& why)
    {
        if (reason != nullptr)
        {
            *reason = why;
        }
        return result;
    };
    // The kind and size are known before the open: a FIFO would wait for a
    // writer, a device may act on an open, a huge file is judged unread.
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        // errno is copied first because later calls may change it. ENOTDIR means that a parent in
        // the path is itself a file, so the preset counts as missing and not as unreadable.
        const int error = errno;
        return fail(error == ENOENT || error == ENOTDIR ? EPresetFileRead::kMissing
                                                        : EPresetFileRead::kUnreadable,
                    ErrnoText(error));
    }
    if (!S_ISREG(info.st_mode))
    {
        return fail(EPresetFileRead::kNotAFile, "not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxPresetFileBytes)
    {
        return fail(EPresetFileRead::kTooLarge, "larger than a preset can be");
    }
    // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the stat, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        const int error = errno;
        return fail(error == ENOENT ? EPresetFileRead::kMissing : EPresetFileRead::kUnreadable,
                    ErrnoText(error));
    }
    // Closes the descriptor on each way out below, including an exception when bytes cannot be
    // allocated.
    struct Closer
    {
        int mFd;
        ~Closer() { ::close(mFd); }
    } closer{fd};
    // The path may name something else by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return fail(EPresetFileRead::kNotAFile, "not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxPresetFileBytes)
    {
        return fail(EPresetFileRead::kTooLarge, "larger than a preset can be");
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One byte past the size: a file that grew is read to its new end, up to the limit.
    char extra[4096];
    for (;;)
    {
        // While done is below the expected size, reads go straight into bytes; after that they go
        // into extra, where end of file is normally found. A file of 10 bytes that grows by 4
        // gives reads of 10, 4 and 0: the 4 are appended, and done and bytes.size() are both 14 at
        // the end.
        const bool inside = done < bytes.size();
        const ssize_t got =
            inside ? ::read(fd, &bytes[done], bytes.size() - done) : ::read(fd, extra, sizeof(extra));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            const int error = errno;
            bytes.clear();
            return fail(EPresetFileRead::kUnreadable, ErrnoText(error));
        }
        if (got == 0)
        {
            // End of file can come early if the file shrank after the size was taken. Cutting to
            // done drops the zero bytes that resize had put there.
            bytes.resize(done);
            return EPresetFileRead::kRead;
        }
        if (!inside)
        {
            if (bytes.size() + static_cast<std::size_t>(got) > kMaxPresetFileBytes)
            {
                bytes.clear();
                return fail(EPresetFileRead::kTooLarge, "larger than a preset can be");
            }
            bytes.append(extra, static_cast<std::size_t>(got));
        }
        done += static_cast<std::size_t>(got);
    }
}

// Sorts a file into whole, damaged, unreadable or absent. A file that is too large counts as
// damaged, since its content is at fault, while a failed read stays apart as kUnreadable because
// the content may be fine. A folder or device at the path counts as absent.
EPresetFileCheck CheckPresetFile(const std::string& path, std::string* reason)
{
    std::string bytes;
    switch (ReadPresetFileBytes(path, bytes, reason))
    {
    case EPresetFileRead::kRead:
        if (ParsesAsPreset(bytes))
        {
            return EPresetFileCheck::kWhole;
        }
        if (reason != nullptr)
        {
            *reason = "not a preset";
        }
        return EPresetFileCheck::kDamaged;
    case EPresetFileRead::kTooLarge:
        return EPresetFileCheck::kDamaged;
    case EPresetFileRead::kUnreadable:
        return EPresetFileCheck::kUnreadable;
    case EPresetFileRead::kMissing:
    case EPresetFileRead::kNotAFile:
        break;
    }
    return EPresetFileCheck::kAbsent;
}

bool IsWholePresetFile(const std::string& path)
{
    return CheckPresetFile(path) == EPresetFileCheck::kWhole;
}

// Moves the file into a "Damaged" folder next to it and returns the new path, or an empty string
// with the reason set. An existing folder is no error for create_directory.
std::string MoveToDamagedFolder(const std::string& path, std::string& reason)
{
    const fs::path source(path);
    const fs::path folder = source.parent_path() / "Damaged";
    std::error_code error;
    fs::create_directory(folder, error);
    fs::path target = folder / source.filename();
    std::error_code ignored;
    // rename would replace a file of the same name, so a free one is searched first: "Deep", then
    // "Deep.1", "Deep.2" and so on. The lookup uses its own error code because a name that is not
    // found may be reported there, and that is the wanted outcome, not a failure.
    for (int n = 1; !error && fs::exists(fs::symlink_status(target, ignored)); ++n)
    {
        target = folder / (source.filename().string() + "." + std::to_string(n));
    }
    if (!error)
    {
        fs::rename(source, target, error);
    }
    if (error)
    {
        reason = error.message();
        return std::string();
    }
    return target.string();
}

// Returns the relative paths listed in a manifest. Too large a text or a foreign header gives an
// empty set, and a bad line is skipped without dropping the rest. A last line without a newline is
// still read.
std::set<std::string> ParseSeedManifest(const std::string& text)
{
    std::set<std::string> paths;
    if (text.size() > kMaxSeedManifestBytes ||
        text.compare(0, sizeof(kSeedManifestHeader) - 1, kSeedManifestHeader) != 0)
    {
        return paths;
    }
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Accepts a manifest saved with CRLF line ends; otherwise the \r would stay in the path
        // and match no shipped file.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#' || line[0] == '/' || line.size() > 4096 ||
            line.find('\0') != std::string::npos)
        {
            continue;
        }
        // Plain components only: a line names a file below the root.
        bool plain = true;
        std::size_t at = 0;
        // Checks the line one component at a time. For "a/b" the parts are "a" and "b", and at
        // ends at 4, past the size of 3. The comparison is <= so that "a/" gets a second round, in
        // which the empty part after the slash rejects it.
        while (plain && at <= line.size())
        {
            const std::size_t slash = std::min(line.find('/', at), line.size());
            const std::string part = line.substr(at, slash - at);
            plain = !part.empty() && part != "." && part != "..";
            at = slash + 1;
        }
        if (plain)
        {
            paths.insert(line);
        }
    }
    return paths;
}

// The set is sorted, so the same paths give the same text. The header line begins with '#', which
// the parser skips as a comment.
std::string FormatSeedManifest(const std::set<std::string>& paths)
{
    std::string text = std::string(kSeedManifestHeader) + "\n";
    for (const std::string& path : paths)
    {
        text += path + "\n";
    }
    return text;
}

bool CopyFileAtomically(const std::string& source, const std::string& target)
{
    std::string reason;
    if (CopyFileAtomically(source, target, reason))
    {
        return true;
    }
    CLog::GetInstance()->Log("description", 4, "Could not copy ", source, " to ", target, " : ", reason);
    return false;
}

// Copies through memory and a temporary file, creating missing parent folders first. Errors are
// thrown inside and caught at the end, so each failure ends as false with a reason, and the
// temporary file is gone by then. The copy gets the mode set by TempFile, not that of the source.
bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& reason)
{
    try
    {
        std::string bytes;
        if (!ReadWholeFile(source, bytes, std::numeric_limits<std::size_t>::max()))
        {
            throw std::runtime_error("cannot read " + source);
        }
        const fs::path parent = fs::path(target).parent_path();
        if (!parent.empty())
        {
            fs::create_directories(parent);
        }
        TempFile temp(target);
        WriteContent(temp.Path(), bytes);
        // The copy is read back and compared before the rename, so a file that did not arrive
        // intact does not replace the target.
        std::string written;
        if (!ReadWholeFile(temp.Path(), written, std::numeric_limits<std::size_t>::max()) || written != bytes)
        {
            throw std::runtime_error("the copy does not read back as written");
        }
        temp.Commit();
        return true;
    }
    catch (const std::exception& error)
    {
        reason = error.what();
        return false;
    }
}

// Copies each shipped file that is neither in the root nor recorded as seeded, and replaces those
// found damaged. Returns the number of files it could not put in place; 0 also means there was
// nothing to seed from. A present file that still parses is kept even if the shipped one has
// changed since.
int SeedFactoryFiles(const std::string& shipped, const std::string& root)
{
    std::error_code error;
    if (shipped.empty() || root.empty() || !fs::is_directory(shipped, error))
    {
        return 0;
    }
    const std::string manifestPath = AppendPath(root, kSeedManifestName);
    std::string text;
    // The result can be ignored: with no manifest, text is empty and so is the set, which is the
    // state of a first run.
    ReadWholeFile(manifestPath, text, kMaxSeedManifestBytes);
    const std::set<std::string> before = ParseSeedManifest(text);
    // Starting from the old entries keeps a record of files that were deleted by the user or are
    // no longer shipped. Dropping one would bring a deleted file back if it is shipped.
    std::set<std::string> seeded = before;
    int failures = 0;
    const fs::path from(shipped);
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    {
        std::error_code entryError;
        if (!it->is_regular_file(entryError))
        {
            continue;
        }
        // The generic form uses '/' as separator, as ParseSeedManifest expects.
        const std::string relative = fs::relative(it->path(), from, entryError).generic_string();
        if (entryError || relative.empty())
        {
            continue;
        }
        const std::string target = AppendPath(root, relative);
        const bool known = before.count(relative) != 0;
        const bool present = fs::exists(fs::symlink_status(target, entryError));
        if (known && !present)
        {
            // Seeded before and removed since: the user's choice.
            continue;
        }
        if (present)
        {
            std::string shippedBytes;
            ReadWholeFile(it->path().string(), shippedBytes, std::numeric_limits<std::size_t>::max());
            if (!IsSeededFileDamaged(target, it->path().string(), shippedBytes))
            {
                // A usable file is recorded even if it was not copied in this run, so a later
                // deletion by the user is respected also when the manifest had been lost.
                seeded.insert(relative);
                continue;
            }
            CLog::GetInstance()->Log("description", 3,
                                     "Seeded file empty or unreadable, seeded again: ", target);
            if (!KeepSeededFileAside(target))
            {
                ++failures;
                continue;
            }
        }
        if (CopyFileAtomically(it->path().string(), target))
        {
            seeded.insert(relative);
        }
        else
        {
            ++failures;
        }
    }
    // The manifest is rewritten when an entry was added, so an ordinary start writes nothing. A
    // failure here is logged but not counted, since the files themselves are in place.
    if (seeded != before)
    {
        try
        {
            WriteFileAtomically(manifestPath, FormatSeedManifest(seeded));
        }
        catch (const std::exception& writeError)
        {
            CLog::GetInstance()->Log("description", 4, "Could not write the seed manifest ", manifestPath,
                                     " : ", writeError.what());
        }
    }
    return failures;
}

// Makes the next GetPresetsRootFolder call check the factory files again, as if the process had
// just started.
void ForgetSeededRoots()
{
    std::lock_guard<std::mutex> lock(SeededRootsMutex());
    SeededRoots().clear();
}

// Returns the presets folder, creating and seeding it when needed. The result is empty when no
// data folder is known, which SaveToFile refuses; if the folder cannot be created, its path is
// returned all the same.
std::string GetPresetsRootFolder()
{
    const std::string data = UserFolders::GetProgramDataFolder();
    if (data.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
        return std::string();
    }
    const std::string root = data + UserFolders::kMakerFolder + "/Presets";
    const bool created = !Exists(root);
    if (created && !UserFolders::CreateFolders(root))
    {
        CLog::GetInstance()->Log("description", 4, "Could not create the presets folder ", root);
        return root;
    }
    // When the folder is made and once per process and root after that:
    // each start repairs what an earlier one could not write.
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (!resources.empty())
    {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(SeededRootsMutex());
            // The insert stands before the || so that the pair is recorded even when created is
            // true; the other way round, the next call would seed a second time. The newline
            // separates the two paths within the key. The lock covers the set alone, and the
            // copying runs outside it.
            first = SeededRoots().insert(resources + "\n" + root).second || created;
        }
        if (first)
        {
            const int failures = SeedFactoryFiles((fs::path(resources) / "presets").string(), root);
            if (failures > 0)
            {
                CLog::GetInstance()->Log("description", 4, failures,
                                         " factory files could not be seeded: the next start tries again");
            }
        }
    }
    CLog::GetInstance()->Log("description", 1, "[CONF] Presets located on ", root);
    return root;
}

// Gives root/kind/pack/name. An empty pack or name would drop out of the path, which is why
// SaveToFile refuses those first.
std::string GetPresetFilePath(const PresetDataId& id, const std::string& root)
{
    return AppendPath(
        AppendPath(AppendPath(root, id.mFactory ? kFactoryFolderName : kUserFolderName), id.mPack), id.mName);
}

// Throws on failure and leaves an existing file at path untouched. The parent folder must exist
// already, as this does not create it.
void WriteFileAtomically(const std::string& path, const std::string& content)
{
    TempFile temp(path);
    WriteContent(temp.Path(), content);
    temp.Commit();
}

bool WritePresetFile(const std::string& path, const PresetData& preset)
{
    std::string reason;
    return WritePresetFile(path, preset, reason);
}

// Writes the preset to a temporary file, reads that file back, and renames it if it yields an
// equal preset. An existing file at path stays as it is until the last step. Each failure is
// logged and returned as false with a reason.
bool WritePresetFile(const std::string& path, const PresetData& preset, std::string& reason)
{
    if (path.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to write data to ", path,
                  " with error : empty path");
        reason = "empty path";
        return false;
    }
    if (Exists(path))
    {
        LogPreset(1, VANTREL_PRESET_WHERE(kUnit), "Writing preset to a file that already exists.", path);
    }
    // Held outside the try blocks because the write, the check and the commit all use it. Any
    // return before Commit destroys it and so removes the file.
    std::unique_ptr<TempFile> temp;
    try
    {
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty())
        {
            fs::create_directories(parent);
        }
        temp = std::make_unique<TempFile>(path);
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "could not reopen preset for save for error checking permissions: ", path);
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to write data to ", path,
                  " with error : ", error.what());
        reason = error.what();
        return false;
    }
    try
    {
        LogPreset(2, "save preset to file : ", path);
        WriteContent(temp->Path(), ArchiveOf(preset));
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to write data to ", path,
                  " with error : ", error.what());
        reason = error.what();
        return false;
    }
    catch (...)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to write data to ", path);
        reason = "unknown error";
        return false;
    }
    // Parsing and comparing also catches a preset whose values do not survive the text form, which
    // a comparison of bytes would miss.
    try
    {
        std::string bytes;
        std::string readReason;
        if (ReadPresetFileBytes(temp->Path(), bytes, &readReason) != EPresetFileRead::kRead)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                      "could not reopen preset after save for error checking (", readReason, "): ", path);
            reason = "the file does not read back: " + readReason;
            return false;
        }
        std::istringstream file(bytes);
        PresetData fresh;
        ReadPresetArchive(fresh, file);
        if (!(fresh == preset))
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "error while writing preset ", preset.mId.ToString());
            reason = "the file read back differs from the preset";
            return false;
        }
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to check for errors in file ", path,
                  " with error : ", error.what());
        reason = std::string("the file does not read back: ") + error.what();
        return false;
    }
    catch (...)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to check for errors in file ", path);
        reason = "the file does not read back";
        return false;
    }
    try
    {
        temp->Commit();
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to write data to ", path,
                  " with error : ", error.what());
        reason = error.what();
        return false;
    }
    return true;
}

namespace
{
// True means that the preset must not be saved.
bool RefuseUnnamed(const PresetDataId& id)
{
    if (id.mName.empty() || id.mPack.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "can not save a preset that has no pack nor preset name : ", id.ToString());
        return true;
    }
    return false;
}

void LogUnsafeName(const std::string& name, const PresetDataId& id)
{
    LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
              "can not save a preset whose name or pack is not a plain file name [", name,
              "] : ", id.ToString());
}
} // namespace

bool SaveToFile(const PresetData& preset, const std::string& root)
{
    std::string reason;
    return SaveToFile(preset, root, reason);
}

bool SaveToFile(const PresetData& preset, const std::string& root, std::string& reason)
{
    if (RefuseUnnamed(preset.mId))
    {
        reason = "the preset has no name or no pack";
        return false;
    }
    // Pack and name both become path components in GetPresetFilePath, so each has to be a plain
    // name before the path is built.
    for (const std::string* part : {&preset.mId.mPack, &preset.mId.mName})
    {
        if (!IsSafeName(*part))
        {
            LogUnsafeName(*part, preset.mId);
            reason = *part + " is not a plain file name";
            return false;
        }
    }
    if (root.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "can not save a preset without a presets folder : ", preset.mId.ToString());
        reason = "there is no preset folder";
        return false;
    }
    return WritePresetFile(GetPresetFilePath(preset.mId, root), preset, reason);
}

bool SaveToFileFromFullPath(const PresetData& preset, const std::string& path)
{
    std::string reason;
    return SaveToFileFromFullPath(preset, path, reason);
}

// Writes to the path given by the caller and checks its last component; a path ending in a slash
// has none and is refused. The id inside the preset is not adapted to the path. If they differ,
// CheckPresetDataAgainstFileSystem later rewrites the file to match.
bool SaveToFileFromFullPath(const PresetData& preset, const std::string& path, std::string& reason)
{
    if (RefuseUnnamed(preset.mId))
    {
        reason = "the preset has no name or no pack";
        return false;
    }
    const std::string fileName = fs::path(path).filename().string();
    if (!IsSafeName(fileName))
    {
        LogUnsafeName(fileName, preset.mId);
        reason = fileName + " is not a plain file name";
        return false;
    }
    return WritePresetFile(path, preset, reason);
}

// Makes the stored name and pack follow the path. A file at Bass/Deep whose content says pack
// "User" and name "Init" is rewritten as pack "Bass" and name "Deep". When they already agree, the
// file is not touched. Throws if the file cannot be read, parsed or written.
void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id)
{
    const fs::path file(path);
    const std::string name = file.filename().string();
    const std::string pack = file.parent_path().filename().string();
    if (id.mName == name && id.mPack == pack)
    {
        return;
    }
    if (IsTemporaryPresetFileName(name))
    {
        // A write in progress: renaming its content would rename the preset.
        throw std::runtime_error("not a preset file: " + path);
    }
    // The caller passes just an id, so the full preset is read again; the rewrite needs the
    // parameter values too.
    PresetData fresh;
    {
        std::string bytes;
        std::string reason;
        if (ReadPresetFileBytes(path, bytes, &reason) != EPresetFileRead::kRead)
        {
            throw std::runtime_error("cannot read " + path + ": " + reason);
        }
        std::istringstream input(bytes);
        ReadPresetArchive(fresh, input);
    }
    fresh.mId.mName = name;
    fresh.mId.mPack = pack;
    std::string content;
    try
    {
        content = ArchiveOf(fresh);
        LogPreset(2, "save preset to file : ", path);
        WriteFileAtomically(path, content);
    }
    catch (...)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "could not reopen preset for save for error checking permissions: ", path);
        throw;
    }
    // The caller's id is changed after the write has succeeded, so on an exception it still holds
    // what it held before.
    id.mName = name;
    id.mPack = pack;
}

// Loads a preset and completes its id. With checkAgainstFileSystem this may rewrite the file.
// False can also come after preset has been filled, for example when that rewrite fails, so the
// content must not be used without the result.
bool ReadPresetFile(const std::string& path, PresetData& preset, bool checkAgainstFileSystem,
                    bool applyCompatibilityFixes)
{
    std::string bytes;
    std::string reason;
    const EPresetFileRead read = ReadPresetFileBytes(path, bytes, &reason);
    if (read == EPresetFileRead::kMissing)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Could not read preset. File not found: ", path);
        return false;
    }
    if (read != EPresetFileRead::kRead)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Could not read preset (", reason, "): ", path);
        return false;
    }
    try
    {
        std::istringstream file(bytes);
        ReadPresetArchive(preset, file);
        PresetDataId& id = preset.mId;
        if (checkAgainstFileSystem)
        {
            CheckPresetDataAgainstFileSystem(path, id);
        }
        // The result is ignored on purpose of the side file being optional: without a readable
        // one, mFavorite keeps the value from the archive.
        if (id.mFactory)
        {
            ReadPresetFactoryModifiedFile(path, id);
        }
        // -1 marks a variation that is not set. It becomes 0, or is derived from the instrument's
        // variation parameter if the preset has that value. For instrument id 7 the mode follows:
        // a variation of 3 gives mode 1, a variation of 0 gives mode 0.
        if (id.mVariation == -1)
        {
            id.mVariation = 0;
            auto entry = kInstrumentVariations.find(static_cast<uint32_t>(id.mInstrumentId));
            if (entry != kInstrumentVariations.end())
            {
                auto value = preset.mParamValues.find(entry->second.mParamName);
                if (value != preset.mParamValues.end())
                {
                    id.mVariation = ComputeVariation(entry->second, value->second);
                    if (id.mInstrumentId == 7)
                    {
                        id.mMode = id.mVariation != 0 ? 1 : 0;
                    }
                }
            }
            else if (id.mInstrumentId == 7)
            {
                id.mMode = 0;
            }
        }
        // Runs last, so the variation above is derived from the parameter values as they were
        // stored.
        if (applyCompatibilityFixes)
        {
            preset.ApplyCompatibilityFixes();
        }
        LogPreset(1, "+ preset ", id.mName, " in bank ", id.mPack, " from file ", path);
        return true;
    }
    catch (...)
    {
        const fs::path p(path);
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Invalid preset : could not read data ",
                  p.parent_path().filename().string(), " ", p.filename().string());
        return false;
    }
}

// True just for a file that reads and whose parsing ends in ArchiveTooNewError. Missing and
// damaged files give false, so false does not mean that the file is usable. CheckPresetFile
// catches that same error and says kDamaged, so ask here to tell the two apart.
bool IsPresetFileTooNew(const std::string& path)
{
    std::string bytes;
    if (ReadPresetFileBytes(path, bytes) != EPresetFileRead::kRead)
    {
        return false;
    }
    try
    {
        std::istringstream file(bytes);
        PresetData preset;
        ReadPresetArchive(preset, file);
        return false;
    }
    catch (const ArchiveTooNewError&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Reads the id through the parse helper and aligns it with the path, which may rewrite the file.
// If fileRead says kRead and the result is false, the trouble came after reading. sideFile is set
// for factory presets alone, so the caller should initialise it. On false, id may already have
// been overwritten.
bool ReadPresetIdFromFile(const std::string& path, PresetDataId& id, ESideFile* sideFile,
                          EPresetFileRead* fileRead)
{
    try
    {
        PresetDataParseHelper helper;
        {
            std::string bytes;
            const EPresetFileRead read = ReadPresetFileBytes(path, bytes);
            if (fileRead != nullptr)
            {
                *fileRead = read;
            }
            if (read != EPresetFileRead::kRead)
            {
                return false;
            }
            std::istringstream file(bytes);
            TextIArchive archive(file);
            Load(archive, helper);
        }
        id = helper.mId;
        CheckPresetDataAgainstFileSystem(path, id);
        if (id.mFactory)
        {
            const ESideFile read = ReadFavoriteSideFile(path, id);
            if (sideFile != nullptr)
            {
                *sideFile = read;
            }
        }
        id.RenameLegacyType();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Takes the last four components off the path and puts the edit folder in front of them.
// "/data/Presets/F/Pack/Name" gives parts Name, Pack, F and Presets with "/data" left, so the
// result is "/data", the edit folder, then "Presets/F/Pack/Name.info". In a shorter path the
// missing parts are empty and AppendPath skips them.
std::string GetPresetFactoryModifiedFilePath(const std::string& presetPath)
{
    fs::path path(presetPath);
    std::string parts[4];
    for (std::string& part : parts)
    {
        part = path.filename().string();
        path = path.parent_path();
    }
    return AppendPath(
        AppendPath(
            AppendPath(AppendPath(AppendPath(path.string(), kFactoryEditFolderName), parts[3]), parts[2]),
            parts[1]),
        parts[0] + ".info");
}

bool WritePresetFactoryModifiedFile(const std::string& path, const PresetDataId& id)
{
    std::string reason;
    return WritePresetFactoryModifiedFile(path, id, reason);
}

// Stores the favourite mark in the side file and leaves the factory preset itself unchanged. Of
// the id, mFavorite is the one field written. Missing folders are created first, since
// WriteFileAtomically needs them.
bool WritePresetFactoryModifiedFile(const std::string& path, const PresetDataId& id, std::string& reason)
{
    try
    {
        const std::string sidePath = GetPresetFactoryModifiedFilePath(path);
        fs::create_directories(fs::path(sidePath).parent_path());
        std::ostringstream stream;
        TextOArchive archive(stream);
        PresetDataFactoryModified record;
        record.mFavorite = id.mFavorite;
        Save(archive, record);
        archive.Close();
        WriteFileAtomically(sidePath, stream.str());
        return true;
    }
    catch (const std::exception& error)
    {
        reason = error.what();
        return false;
    }
}

// Tells a side file that was never written from one that cannot be used. id.mFavorite is set after
// the record has loaded, so it keeps its value for kAbsent and kDamaged.
ESideFile ReadFavoriteSideFile(const std::string& path, PresetDataId& id)
{
    const std::string sidePath = GetPresetFactoryModifiedFilePath(path);
    try
    {
        std::ifstream file(sidePath, std::ios::binary);
        if (!file)
        {
            // The open failed, so the name decides: if something is there, even a dangling link,
            // the file counts as damaged, otherwise as absent.
            return Exists(sidePath) ? ESideFile::kDamaged : ESideFile::kAbsent;
        }
        TextIArchive archive(file);
        PresetDataFactoryModified record;
        Load(archive, record);
        id.mFavorite = record.mFavorite;
        return ESideFile::kRead;
    }
    catch (const std::exception&)
    {
        return ESideFile::kDamaged;
    }
}

// Absent and damaged both become false here; callers that need the difference use
// ReadFavoriteSideFile.
bool ReadPresetFactoryModifiedFile(const std::string& path, PresetDataId& id)
{
    return ReadFavoriteSideFile(path, id) == ESideFile::kRead;
}

} // namespace Vantrel::JuceVantrelLib
