/*
 * Packs a folder tree into a ZIP archive through Poco, checks the names and records of an archive
 * without inflating it, and extracts an archive below a destination folder. Checking and
 * extracting come in two forms: one uses process-wide limits kept behind a mutex, the other uses
 * rules handed in by the caller, and both extractors run the same loop. That loop repeats the name
 * rules and counts inflated bytes, but does not look at top folders, symbolic links or the number
 * of entries, so a caller that depends on those runs the matching check first.
 */
#include "ziptool/FolderArchive.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"

#include <Poco/DateTime.h>
#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/Timestamp.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipCommon.h>
#include <Poco/Zip/ZipFileInfo.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

namespace
{

// Guards gLimits. The getter hands out a copy under the lock, so a check or extraction keeps one
// set of limits from start to end even if the setter runs meanwhile.
std::mutex gLimitsMutex;
SArchiveLimits gLimits;

CLog& Log()
{
    return *CLog::GetInstance();
}

bool Refuse(const std::string& path, const std::string& rule)
{
    Log().Log("internal", 3, "Refused archive ", path, ": ", rule);
    return false;
}

// Keeps empty parts: "a/" gives "a" and an empty part, and an empty name gives one empty part. The
// result has at least one element, so callers may use front() and back() without a test.
std::vector<std::string> SplitEntryName(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : name)
    {
        if (c == '/')
        {
            parts.push_back(part);
            part.clear();
        }
        else
        {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// The rule an entry name breaks, or nothing.
std::string NameRule(const std::string& name)
{
    if (name.empty() || name.front() == '/')
    {
        return "absolute entry name " + name;
    }
    // SplitEntryName cuts at '/' alone, so "..\x" would count as one ordinary part below, while a
    // system that takes the backslash as a separator would climb with it.
    if (name.find('\\') != std::string::npos)
    {
        return "entry name with a backslash";
    }
    // A std::string can carry a NUL, but C file functions stop at it, so the name checked and the
    // name opened could differ.
    if (name.find('\0') != std::string::npos)
    {
        return "entry name with a NUL";
    }
    for (const std::string& part : SplitEntryName(name))
    {
        if (part == "..")
        {
            return "entry name with a \"..\" component";
        }
    }
    if (!Poco::Zip::ZipCommon::isValidPath(name))
    {
        return "entry name refused by the ZIP reader";
    }
    return std::string();
}

// The Unix mode that the central directory records in the high half of the
// external attributes (offset 38 of the header).
bool IsSymbolicLink(const Poco::Zip::ZipFileInfo& info)
{
    const std::string header = info.createHeader();
    if (header.size() < 42)
    {
        return false;
    }
    // Going through uint8_t keeps a char above 0x7F from being sign-extended into the higher bits.
    const auto byte = [&header](std::size_t i)
    { return static_cast<uint32_t>(static_cast<uint8_t>(header[i])); };
    const uint32_t attributes = byte(38) | (byte(39) << 8) | (byte(40) << 16) | (byte(41) << 24);
    const uint32_t mode = attributes >> 16;
    // Keeps the file-type bits alone: a link with mode 0120777 gives 0120000 and matches, a
    // regular file with mode 0100644 gives 0100000 and does not.
    return (mode & 0170000u) == 0120000u;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test must come first, since the subtraction would wrap for a suffix longer than
    // the text. An empty suffix matches any text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsLexicallyInside(const fs::path& child, const fs::path& parent)
{
    return IsPathInside(child.lexically_normal(), parent.lexically_normal());
}

} // namespace

SArchiveLimits GetArchiveLimits()
{
    std::lock_guard<std::mutex> lock(gLimitsMutex);
    return gLimits;
}

void SetArchiveLimits(const SArchiveLimits& limits)
{
    std::lock_guard<std::mutex> lock(gLimitsMutex);
    gLimits = limits;
}

// Lists and sorts the tree first, then writes a record for each directory and regular file. On
// failure error holds the reason, and whatever was already written stays at zipPath.
bool WriteFolderArchive(const std::string& zipPath, const std::string& folder, const std::string& topName,
                        std::string& error, int64_t fixedTime)
{
    try
    {
        const fs::path root(folder);
        // Each entry's name is made once: made inside the comparison it
        // cost more than the whole archive at 20,000 entries.
        std::vector<std::pair<fs::path, fs::directory_entry>> named;
        // By default the iterator does not follow links to directories, so a linked folder appears
        // as one item and its content is not walked.
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        {
            named.emplace_back(it->path().lexically_relative(root), *it);
        }
        // Paths compare part by part, so a folder comes before its content and the order does not
        // depend on how the file system lists it.
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto timeOf = [fixedTime](const fs::path& path)
        {
            // Zero counts as a fixed time, namely the epoch; a negative value selects each item's
            // own modification time.
            if (fixedTime >= 0)
            {
                return Poco::DateTime(Poco::Timestamp::fromEpochTime(static_cast<std::time_t>(fixedTime)));
            }
            return Poco::DateTime(Poco::File(path.string()).getLastModified());
        };

        std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            error = "cannot open " + zipPath + " for writing";
            return false;
        }
        // The true says that the output can seek, which lets Poco go back and complete a local
        // header after writing the data.
        Poco::Zip::Compress compress(out, true);
        const std::string prefix = topName.empty() ? std::string() : topName + "/";
        if (!topName.empty())
        {
            compress.addDirectory(Poco::Path::forDirectory(prefix, Poco::Path::PATH_UNIX), timeOf(root));
        }
        for (const auto& [relative, entry] : named)
        {
            const std::string name = prefix + relative.generic_string();
            // symlink_status reports the link itself; status would follow it and the test below
            // would not see a link. Leaving links out fits CheckArchive, which refuses archives
            // that hold one.
            const fs::file_status status = entry.symlink_status();
            if (fs::is_symlink(status))
            {
                Log().Log("internal", 3, "Symbolic link left out of the archive ", zipPath, ": ",
                          entry.path().string());
                continue;
            }
            // Items that are neither directories nor regular files, such as pipes or sockets,
            // match no branch and get no record.
            if (fs::is_directory(status))
            {
                compress.addDirectory(Poco::Path::forDirectory(name + "/", Poco::Path::PATH_UNIX),
                                      timeOf(entry.path()));
            }
            else if (fs::is_regular_file(status))
            {
                std::ifstream input(entry.path(), std::ios::binary);
                if (!input)
                {
                    error = "cannot read " + entry.path().string();
                    return false;
                }
                compress.addFile(input, timeOf(entry.path()), Poco::Path(name, Poco::Path::PATH_UNIX),
                                 Poco::Zip::ZipCommon::CM_DEFLATE, Poco::Zip::ZipCommon::CL_MAXIMUM);
            }
        }
        // This writes the central directory, so it must run before the file is closed. The stream
        // is tested after out.close() because a full disk may show only when the last buffered
        // bytes are flushed.
        compress.close();
        out.close();
        if (!out)
        {
            error = "cannot write " + zipPath;
            return false;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        error = exception.what();
        return false;
    }
}

// Checks the local headers that stand before the data and then the central directory at the end.
// The sizes compared are the stated ones. topFolder is set on success and left alone otherwise.
bool CheckArchive(const std::string& path, const std::string& topSuffix, std::string& topFolder)
{
    const SArchiveLimits limits = GetArchiveLimits();
    try
    {
        std::error_code code;
        // The error_code form makes a missing path a refusal instead of an exception, and
        // symlink_status makes a link to an archive count as not regular.
        if (!fs::is_regular_file(fs::symlink_status(path, code)))
        {
            return Refuse(path, "not a regular file");
        }
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            return Refuse(path, "cannot be opened");
        }
        const Poco::Zip::ZipArchive archive(in);
        std::size_t count = 0;
        uint64_t total = 0;
        std::string top;
        // top is shared by both loops below, so the central directory must name the same top
        // folder as the local headers.
        const auto checkName = [&](const std::string& name, bool directory) -> std::string
        {
            const std::string rule = NameRule(name);
            if (!rule.empty())
            {
                return rule;
            }
            const std::vector<std::string> parts = SplitEntryName(name);
            // "top/" splits into "top" and an empty part, so the top directory's own record
            // passes, while a plain "file" has one part and is refused. A name ending in '/'
            // passes only for a directory record.
            if (parts.size() < 2 || (!directory && parts.back().empty()))
            {
                return "entry outside a top folder: " + name;
            }
            // An empty top means that no entry has been seen yet: NameRule has refused empty names
            // and a leading '/', so parts.front() is not empty here.
            if (top.empty())
            {
                top = parts.front();
            }
            else if (parts.front() != top)
            {
                return "more than one top folder";
            }
            return std::string();
        };
        for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
        {
            if (++count > limits.mMaxEntries)
            {
                return Refuse(path, "more than " + std::to_string(limits.mMaxEntries) + " entries");
            }
            const std::string rule = checkName(it->first, it->second.isDirectory());
            if (!rule.empty())
            {
                return Refuse(path, rule);
            }
            const uint64_t size = it->second.getUncompressedSize();
            if (size > limits.mMaxEntryBytes)
            {
                return Refuse(path, "entry above " + std::to_string(limits.mMaxEntryBytes) +
                                        " bytes: " + it->first);
            }
            total += size;
            if (total > limits.mMaxTotalBytes)
            {
                return Refuse(path, "more than " + std::to_string(limits.mMaxTotalBytes) + " bytes in all");
            }
        }
        // Names in the central directory are records of their own, so they are checked again.
        // Symbolic links can be found only here, because a local header has no external
        // attributes.
        std::size_t infos = 0;
        for (auto it = archive.fileInfoBegin(); it != archive.fileInfoEnd(); ++it)
        {
            if (++infos > limits.mMaxEntries)
            {
                return Refuse(path, "more than " + std::to_string(limits.mMaxEntries) + " entries");
            }
            const std::string rule = checkName(it->first, it->second.isDirectory());
            if (!rule.empty())
            {
                return Refuse(path, rule);
            }
            if (IsSymbolicLink(it->second))
            {
                return Refuse(path, "symbolic link entry " + it->first);
            }
        }
        // A whole archive ends with its central directory, which lists every
        // entry again: a cut file (a copy that ran out of disk) lacks some.
        if (infos != count)
        {
            return Refuse(path, "truncated: " + std::to_string(count) + " entries, " + std::to_string(infos) +
                                    " in the central directory");
        }
        if (top.empty())
        {
            return Refuse(path, "no entry");
        }
        if (!EndsWith(top, topSuffix))
        {
            return Refuse(path, "top folder " + top + " does not end in " + topSuffix);
        }
        topFolder = top;
        return true;
    }
    catch (const std::exception& error)
    {
        return Refuse(path, std::string("not a readable ZIP archive (") + error.what() + ")");
    }
}

namespace
{

// Extracts every entry below root, counting the bytes actually inflated;
// with exact sizes an entry must inflate to exactly its stated size.
bool ExtractEntries(const std::string& path, const std::string& destination, uint64_t maxEntryBytes,
                    uint64_t maxTotalBytes, bool exactSizes, const std::function<bool(uint64_t)>& progress,
                    std::string& error)
{
    const auto fail = [&](const std::string& rule)
    {
        error = rule;
        return Refuse(path, rule);
    };
    const fs::path root(destination);
    // The file being written, or empty between files. The catch block removes it, so a throw does
    // not leave a half-written file; entries finished earlier stay.
    fs::path current;
    try
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            return fail("cannot be opened");
        }
        const Poco::Zip::ZipArchive archive(in);
        uint64_t total = 0;
        std::vector<char> buffer(64 * 1024);
        for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
        {
            const std::string rule = NameRule(it->first);
            // An absolute right-hand path would replace root in this join. Nothing is created at
            // target until both tests below have passed.
            const fs::path target = root / fs::path(it->first);
            if (!rule.empty() || !IsLexicallyInside(target, root))
            {
                return fail(rule.empty() ? "entry outside the destination" : rule);
            }
            if (it->second.isDirectory())
            {
                fs::create_directories(target);
                continue;
            }
            fs::create_directories(target.parent_path());
            current = target;
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (!out)
            {
                throw std::runtime_error("cannot create " + target.string());
            }
            // The shared stream may still carry a failed state from parsing or from the entry
            // before, which would make the next seek fail. The true below lets ZipInputStream move
            // to this entry's data itself.
            in.clear();
            Poco::Zip::ZipInputStream data(in, it->second, true);
            uint64_t written = 0;
            const uint64_t stated = it->second.getUncompressedSize();
            while (data)
            {
                // A short last read sets the fail state, yet gcount still tells how many bytes
                // arrived, so they are written before the loop ends.
                data.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                const auto got = static_cast<uint64_t>(data.gcount());
                if (got == 0)
                {
                    break;
                }
                written += got;
                total += got;
                // Tested before the block is written, so bytes beyond a limit do not reach the
                // disk. written starts anew for each entry while total runs across the archive.
                // With exact sizes and a stated size of 100, a block of 150 bytes is refused at
                // once.
                if (written > maxEntryBytes || total > maxTotalBytes || (exactSizes && written > stated))
                {
                    out.close();
                    fs::remove(target);
                    return fail((exactSizes && written > stated
                                     ? "entry larger than its stated size: "
                                     : "entry above the size limit when extracted: ") +
                                it->first);
                }
                out.write(buffer.data(), static_cast<std::streamsize>(got));
                // An empty function is skipped, as calling it would throw. Otherwise it gets the
                // running total of all entries after each block, and false stops the extraction.
                if (progress && !progress(total))
                {
                    out.close();
                    fs::remove(target);
                    return fail("extraction stopped");
                }
            }
            // Closing flushes the buffer, so a failed write shows in the test below. data.bad() is
            // used rather than a plain stream test, because the normal end of an entry also sets
            // the fail state.
            out.close();
            if (!out || data.bad())
            {
                throw std::runtime_error("cannot extract " + it->first);
            }
            // Too many bytes were refused in the loop, so a difference here means too few. An
            // empty entry passes with 0 equal to 0.
            if (exactSizes && written != stated)
            {
                fs::remove(target);
                return fail("entry smaller than its stated size: " + it->first);
            }
            current.clear();
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        // The error_code form keeps a failed removal from throwing out of the handler and hiding
        // the first error.
        std::error_code ignored;
        if (!current.empty())
        {
            fs::remove(current, ignored);
        }
        return fail(std::string("extraction failed (") + exception.what() + ")");
    }
}

bool IsDriveLetter(const std::string& part)
{
    // "C:" and "c:x" match, "ab:" does not. The size test guards part[1].
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

} // namespace

bool ExtractArchive(const std::string& path, const std::string& destination)
{
    const SArchiveLimits limits = GetArchiveLimits();
    std::string error;
    // The text in error is dropped because Refuse has already logged it. Exact sizes are off, so
    // an entry may inflate to another size than it states, within the limits.
    return ExtractEntries(path, destination, limits.mMaxEntryBytes, limits.mMaxTotalBytes, false, nullptr,
                          error);
}

// Unlike the other form, this one allows several top folders, limits the length of names and sets
// no limit for a single entry.
bool CheckArchive(const std::string& path, const SArchiveRules& rules, std::string& error)
{
    const auto fail = [&](const std::string& rule)
    {
        error = rule;
        return Refuse(path, rule);
    };
    try
    {
        std::error_code code;
        if (!fs::is_regular_file(fs::symlink_status(path, code)))
        {
            return fail("not a regular file");
        }
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            return fail("cannot be opened");
        }
        const Poco::Zip::ZipArchive archive(in);
        const auto checkName = [&](const std::string& name) -> std::string
        {
            if (name.size() > rules.mMaxNameBytes)
            {
                return "entry name longer than " + std::to_string(rules.mMaxNameBytes) + " bytes";
            }
            const std::vector<std::string> parts = SplitEntryName(name);
            // "C:/x" has no leading '/', so NameRule's test for absolute names does not see it.
            if (IsDriveLetter(parts.front()))
            {
                return "entry name with a drive letter: " + name;
            }
            const std::string rule = NameRule(name);
            if (!rule.empty())
            {
                return rule;
            }
            // "data/" splits into two parts and passes if "data" is listed, while a bare "data" is
            // refused. The comparison is exact, including case.
            if (parts.size() < 2 || std::find(rules.mTopFolders.begin(), rules.mTopFolders.end(),
                                              parts.front()) == rules.mTopFolders.end())
            {
                return "entry outside the top folders: " + name;
            }
            return std::string();
        };
        uint64_t count = 0;
        uint64_t total = 0;
        for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
        {
            if (++count > rules.mMaxEntries)
            {
                return fail("more than " + std::to_string(rules.mMaxEntries) + " entries");
            }
            const std::string rule = checkName(it->first);
            if (!rule.empty())
            {
                return fail(rule);
            }
            total += it->second.getUncompressedSize();
            if (total > rules.mMaxTotalBytes)
            {
                return fail("more than " + std::to_string(rules.mMaxTotalBytes) + " bytes in all");
            }
        }
        uint64_t infos = 0;
        for (auto it = archive.fileInfoBegin(); it != archive.fileInfoEnd(); ++it)
        {
            if (++infos > rules.mMaxEntries)
            {
                return fail("more than " + std::to_string(rules.mMaxEntries) + " entries");
            }
            const std::string rule = checkName(it->first);
            if (!rule.empty())
            {
                return fail(rule);
            }
            if (IsSymbolicLink(it->second))
            {
                return fail("symbolic link entry " + it->first);
            }
            // Extraction takes the stated size from the local header, so both records must agree
            // for the size checked here to be the one enforced there.
            const auto header = archive.findHeader(it->first);
            if (header == archive.headerEnd() ||
                header->second.getUncompressedSize() != it->second.getUncompressedSize())
            {
                return fail("entry whose records state different sizes: " + it->first);
            }
        }
        if (count == 0 || infos != count)
        {
            return fail(count == 0 ? "no entry" : "local and central records differ");
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        return fail(std::string("not a readable ZIP archive (") + exception.what() + ")");
    }
}

bool ExtractArchive(const std::string& path, const std::string& destination, const SArchiveRules& rules,
                    const std::function<bool(uint64_t)>& progress, std::string& error)
{
    // The total limit is passed for the single entry too, so one entry may use up the whole
    // allowance. mMaxEntries, mMaxNameBytes and mTopFolders are not consulted here; CheckArchive
    // with the same rules covers them.
    return ExtractEntries(path, destination, rules.mMaxTotalBytes, rules.mMaxTotalBytes, true, progress,
                          error);
}

} // namespace Vantrel::WrapperLib
