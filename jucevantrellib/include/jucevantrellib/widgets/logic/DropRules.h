#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

// What a file drop target accepts, without a GUI: the wildcard turned into a
// regular expression, the pattern of the description, and the check of the
// dragged paths against the file system.
namespace Vantrel::JuceVantrelLib::Widgets
{

// "*" -> ".*", "?" -> ".", ";" -> "|", and each of \^.$()[]+/ escaped.
std::string WildcardToRegex(const std::string& wildcard);

// The case-insensitive pattern of a "wildcard" or a "regex" (ECMAScript);
// none when both are empty. Throws CException when both are given or the
// expression does not compile.
std::optional<std::regex> CompileDropPattern(const std::string& wildcard, const std::string& regex);

struct SDropRules
{
    bool mAcceptFiles = true;
    bool mAcceptFolders = false;
    bool mAcceptMultiple = false;
    std::optional<std::regex> mPattern;
};

// Whether the dragged paths would be taken: only regular files and folders
// (no device, pipe, socket or unknown entry; a path whose status cannot be
// read is refused, a missing one unless both kinds are taken), of the
// accepted kinds, a file's whole path matching the pattern. Nothing is opened.
bool AcceptsDrop(const SDropRules& rules, const std::vector<std::string>& paths);

// The paths joined by ";".
std::string JoinDroppedPaths(const std::vector<std::string>& paths);

} // namespace Vantrel::JuceVantrelLib::Widgets
