/*
 * Copies a chosen sample into a preset's folder without overwriting what is there, and checks file
 * sizes. The copy function first settles the folder, then tries one name after another, comparing
 * an occupied name byte by byte with the chosen file. Data is written under a temporary name and
 * receives its final name only when complete, so a half-written file never appears under the
 * sample's name.
 */
#include "dialogs/SampleFileCopy.h"

#include "basictools/PathTools.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{

// Any failure to open or read counts as different, so an unreadable file is not taken for a match.
bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const uintmax_t sizeA = fs::file_size(a, ec);
    // The second look at ec covers the size query for b, which sets it anew.
    if (ec || sizeA != fs::file_size(b, ec) || ec)
    {
        return false;
    }
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    if (!fa || !fb)
    {
        return false;
    }
    char blockA[1 << 15];
    char blockB[1 << 15];
    while (fa && fb)
    {
        // The last read is usually short, so gcount gives the length to compare: 70000 bytes
        // arrive as 32768, 32768 and 4464. Two empty files compare zero bytes and count as equal.
        fa.read(blockA, sizeof(blockA));
        fb.read(blockB, sizeof(blockB));
        if (fa.gcount() != fb.gcount() || std::memcmp(blockA, blockB, static_cast<size_t>(fa.gcount())) != 0)
        {
            return false;
        }
    }
    // Tells a real end of both files from a loop that stopped on a read error.
    return fa.eof() && fb.eof();
}

// Stays in the target folder because a hard link cannot cross file systems. "kick.wav" may become
// ".kick.wav.part4711".
fs::path TemporaryName(const fs::path& folder, const fs::path& name)
{
    std::random_device device;
    return folder / ("." + name.filename().string() + ".part" + std::to_string(device() % 1000000u));
}

} // namespace

std::string CopySampleIntoExpectedFolder(const std::string& chosenFile, const std::string& expectedPath,
                                         const std::string& samplesRoot, std::string& error)
{
    std::error_code ec;
    if (samplesRoot.empty() || expectedPath.empty())
    {
        error = "no samples folder";
        return {};
    }
    const fs::path root = fs::canonical(samplesRoot, ec);
    if (ec)
    {
        error = "samples folder " + samplesRoot + " not found";
        return {};
    }
    const fs::path expected(expectedPath);
    if (!expected.is_absolute())
    {
        error = "expected path " + expectedPath + " is not absolute";
        return {};
    }
    // Any ".." is refused, even one that would stay inside the root.
    for (const fs::path& part : expected)
    {
        if (part == "..")
        {
            error = "expected path " + expectedPath + " leaves its folder";
            return {};
        }
    }
    // The folder may not exist yet, which weakly_canonical accepts. Testing it before
    // create_directories means no folder is made outside the root.
    fs::path folder = fs::weakly_canonical(expected.parent_path(), ec);
    if (ec || !IsPathInside(folder, root))
    {
        error = "expected folder " + expected.parent_path().string() + " is outside the samples folder";
        return {};
    }
    fs::create_directories(folder, ec);
    // Checked again once it exists: a link may have appeared on the way.
    folder = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(folder) || !IsPathInside(folder, root))
    {
        error = "expected folder " + expected.parent_path().string() + " cannot be used";
        return {};
    }

    const fs::path chosen(chosenFile);
    if (!fs::is_regular_file(chosen, ec))
    {
        error = "chosen file " + chosenFile + " is not a file";
        return {};
    }
    const fs::path stem = chosen.stem();
    const fs::path extension = chosen.extension();
    const fs::path temporary = TemporaryName(folder, chosen.filename());
    bool copied = false;
    for (int n = 0; n < 10000; ++n)
    {
        // Only the folder of expectedPath is used; the name comes from the chosen file, so the
        // result can differ from expectedPath. "kick.wav" is tried first, then "kick_1.wav".
        const fs::path target =
            folder / (n == 0 ? chosen.filename()
                             : fs::path(stem.string() + "_" + std::to_string(n) + extension.string()));
        // symlink_status does not follow links, so a dangling link also counts as an occupied
        // name.
        if (fs::exists(fs::symlink_status(target, ec)))
        {
            if (fs::is_regular_file(fs::symlink_status(target, ec)) && SameBytes(target, chosen))
            {
                if (copied)
                {
                    fs::remove(temporary, ec);
                }
                return target.string();
            }
            continue;
        }
        // Copied once, at the first free name; later attempts reuse the temporary file.
        if (!copied)
        {
            if (!fs::copy_file(chosen, temporary, fs::copy_options::none, ec))
            {
                error = "copy to " + folder.string() + " failed: " + ec.message();
                fs::remove(temporary, ec);
                return {};
            }
            copied = true;
        }
        // link() never replaces a file that appeared in the meantime.
        if (::link(temporary.c_str(), target.c_str()) == 0)
        {
            fs::remove(temporary, ec);
            return target.string();
        }
        if (errno == EEXIST)
        {
            // Undoes the loop's increment so the same name is tried again, and the file that has
            // just appeared is compared with the chosen one.
            --n;
            continue;
        }
        // File systems without hard links: a rename after the check.
        if (!fs::exists(target, ec))
        {
            fs::rename(temporary, target, ec);
            if (!ec)
            {
                return target.string();
            }
        }
        error = "copy to " + target.string() + " failed: " + std::strerror(errno);
        fs::remove(temporary, ec);
        return {};
    }
    fs::remove(temporary, ec);
    error = "no free name for " + chosen.filename().string() + " in " + folder.string();
    return {};
}

// The limit is inclusive, and a file whose type or size cannot be read gives false.
bool IsFileWithinSize(const std::string& path, uintmax_t maxBytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        return false;
    }
    const uintmax_t size = fs::file_size(path, ec);
    return !ec && size <= maxBytes;
}

} // namespace Vantrel::JuceVantrelLib
