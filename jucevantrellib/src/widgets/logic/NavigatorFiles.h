#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file navigator's file-system side, without a GUI: the folder stored in
// its data parameter, the entries it steps through, and which chosen paths
// it takes.
namespace Vantrel::JuceVantrelLib::Widgets
{

constexpr size_t kNavigatorFolderBytes = 256;

// The folder as a zero-terminated 256-byte block; none for a folder of 256
// bytes or more (a cut path would name another folder).
std::optional<std::vector<uint8_t>> NavigatorFolderBlock(const std::string& folder);
// The stored folder: the bytes up to the first zero, within the block's length.
std::string NavigatorFolderFromBlock(const uint8_t* bytes, size_t size);

// Whether a path may become the current one: an existing folder in mode 1,
// an existing entry that is no folder in mode 0, nothing in other modes.
bool NavigatorAccepts(int mode, const std::string& path);

// The entries to step through in the parent folder of path, sorted by name
// (bytes): in mode 0 the files whose extension occurs in the wildcard text,
// or that have none; in mode 1 the folders. failed is set when the listing
// broke off (what was kept so far comes back).
std::vector<std::string> NavigatorEntries(int mode, const std::string& path, const std::string& wildcard,
                                          bool& failed);

// (position + step) wrapped into 0 .. count - 1, as (p + step - c) raised by
// c until it is not negative, modulo c; count must be above 0.
size_t NavigatorStep(long position, int step, size_t count);

// The first absolute value naming an existing entry; none otherwise.
std::optional<std::string> FirstExistingPath(const std::vector<std::string>& candidates);

} // namespace Vantrel::JuceVantrelLib::Widgets
