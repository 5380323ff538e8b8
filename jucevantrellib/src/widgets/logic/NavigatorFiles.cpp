/*
 * Works on paths through std::filesystem using error codes rather than the throwing overloads, so
 * a missing or unreadable entry becomes a false, empty or failed result. A folder goes into a
 * fixed block and comes back out as a string. The current path is the anchor for browsing: its
 * parent folder is listed afresh, and a caller can move through the sorted result with the
 * wrapping step. Nothing is kept between calls.
 */
#include "widgets/logic/NavigatorFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> NavigatorFolderBlock(const std::string& folder)
{
    // The longest folder that fits has 255 bytes, which leaves the last byte of the block as the
    // terminating zero.
    if (folder.size() >= kNavigatorFolderBytes)
    {
        return std::nullopt;
    }
    std::vector<uint8_t> block(kNavigatorFolderBytes, 0);
    std::memcpy(block.data(), folder.data(), folder.size());
    return block;
}

std::string NavigatorFolderFromBlock(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
    {
        return {};
    }
    // Without a zero in the block, end is bytes + size and the whole block becomes the string.
    const uint8_t* end = std::find(bytes, bytes + size, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes));
}

bool NavigatorAccepts(int mode, const std::string& path)
{
    if (path.empty() || (mode != 0 && mode != 1))
    {
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
    {
        return false;
    }
    const bool folder = fs::is_directory(status);
    return mode == 1 ? folder : !folder;
}

std::vector<std::string> NavigatorEntries(int mode, const std::string& path, const std::string& wildcard,
                                          bool& failed)
{
    // Cleared before the early return, so an unusable path or mode gives an empty list without
    // counting as a failure.
    failed = false;
    std::vector<std::string> kept;
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (path.empty() || (mode != 0 && mode != 1) || !fs::is_directory(parent, error))
    {
        return kept;
    }
    fs::directory_iterator it(parent, error);
    const fs::directory_iterator end;
    while (!error && it != end)
    {
        // A separate error code per entry: if its kind can't be read, the entry counts as no
        // folder and the listing goes on.
        std::error_code kind;
        const bool folder = it->is_directory(kind);
        if (mode == 1 ? folder : !folder)
        {
            const std::string extension = it->path().extension().string();
            // A plain, case-sensitive text search: ".wav" is found in "*.wav;*.aif", ".WAV" is
            // not.
            if (mode == 1 || extension.empty() || wildcard.find(extension) != std::string::npos)
            {
                kept.push_back(it->path().string());
            }
        }
        it.increment(error);
    }
    failed = static_cast<bool>(error);
    // Both modes step in name order, whatever order the folder lists.
    std::sort(kept.begin(), kept.end());
    return kept;
}

size_t NavigatorStep(long position, int step, size_t count)
{
    const long c = static_cast<long>(count);
    // The remainder of a negative number is negative in C++, hence the loop first. Position 0,
    // step -1, count 5 gives -6, raised to -1 and then 4. With a count of 0 a negative i would
    // never rise.
    long i = position + step - c;
    while (i < 0)
    {
        i += c;
    }
    return static_cast<size_t>(i % c);
}

std::optional<std::string> FirstExistingPath(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
    {
        std::error_code error;
        // A relative value would be looked up in the host's working folder.
        if (!candidate.empty() && fs::path(candidate).is_absolute() &&
            fs::exists(fs::status(candidate, error)))
        {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
