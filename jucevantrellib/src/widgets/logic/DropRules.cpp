/*
 * Decides whether dragged paths may be dropped, and joins accepted ones into one text.
 * CompileDropPattern turns a wildcard or a regular expression into a case-insensitive matcher, or
 * into nothing when both are empty. AcceptsDrop checks the kind of each path on disk and then, for
 * files, the pattern in the rules.
 */
#include "jucevantrellib/widgets/logic/DropRules.h"

#include "basictools/xml_tools/CException.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

constexpr const char* kUnit = "widgets/FileDropTarget";

std::regex Compile(const std::string& expression)
{
    return std::regex(expression, std::regex::ECMAScript | std::regex::icase);
}

} // namespace

// Translates character by character: "*.wav;*.aif" becomes ".*\.wav|.*\.aif", so a semicolon
// separates alternatives.
std::string WildcardToRegex(const std::string& wildcard)
{
    std::string out;
    out.reserve(wildcard.size() * 2);
    for (const char c : wildcard)
    {
        switch (c)
        {
        case '*':
            out += ".*";
            break;
        case '?':
            out += '.';
            break;
        case ';':
            out += '|';
            break;
        default:
            // strchr also finds the terminating zero of its list, so without the first test a zero
            // byte would gain a backslash.
            if (c != '\0' && std::strchr("\\^.$()[]+/", c) != nullptr)
            {
                out += '\\';
            }
            out += c;
        }
    }
    return out;
}

std::optional<std::regex> CompileDropPattern(const std::string& wildcard, const std::string& regex)
{
    if (!wildcard.empty() && !regex.empty())
    {
        throw CException("filedroptarget: pattern and regex are mutually exclusive.", kUnit, 146);
    }
    if (!regex.empty())
    {
        // std::regex throws on a bad expression; it is rethrown as a CException that quotes the
        // text as it was configured.
        try
        {
            return Compile(regex);
        }
        catch (const std::regex_error& e)
        {
            throw CException("Bad regex in filedroptarget: \"" + regex + "\" : " + e.what(), kUnit, 152);
        }
    }
    if (!wildcard.empty())
    {
        try
        {
            return Compile(WildcardToRegex(wildcard));
        }
        catch (const std::regex_error& e)
        {
            throw CException("Bad wildcard in filedroptarget: \"" + wildcard + "\" : " + e.what(), kUnit,
                             161);
        }
    }
    return std::nullopt;
}

// One refused path refuses the whole drop. An empty list passes as soon as files or folders are
// accepted.
bool AcceptsDrop(const SDropRules& rules, const std::vector<std::string>& paths)
{
    if (!rules.mAcceptFiles && !rules.mAcceptFolders)
    {
        return false;
    }
    if (paths.size() > 1 && !rules.mAcceptMultiple)
    {
        return false;
    }
    for (const std::string& path : paths)
    {
        // With an error_code, status reports failure through the file type and does not throw. It
        // follows symbolic links, so a link counts as what it points to.
        std::error_code error;
        // A status, not an open: a pipe dragged here is never read.
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        const std::filesystem::file_type type = status.type();
        const bool file = type == std::filesystem::file_type::regular;
        const bool folder = type == std::filesystem::file_type::directory;
        // Files and folders both taken: a path that is not there has no kind to refuse.
        const bool missing = type == std::filesystem::file_type::not_found;
        if (missing && rules.mAcceptFiles && rules.mAcceptFolders)
        {
            continue;
        }
        if (!file && !folder)
        {
            // Missing, unreadable, devices, pipes, sockets and unknown entries.
            return false;
        }
        if ((file && !rules.mAcceptFiles) || (folder && !rules.mAcceptFolders))
        {
            return false;
        }
        // The whole path must match, not just the file name: "kick.wav" does not match
        // "/a/kick.wav", while "*kick.wav" does. Folders skip this test.
        if (file && rules.mPattern && !std::regex_match(path, *rules.mPattern))
        {
            return false;
        }
    }
    return true;
}

std::string JoinDroppedPaths(const std::vector<std::string>& paths)
{
    std::string joined;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        joined += (i == 0 ? "" : ";") + paths[i];
    }
    return joined;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
