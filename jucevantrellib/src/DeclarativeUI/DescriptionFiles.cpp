/*
 * Finds, guards and parses the files a UI description includes. A name is checked, then resolved
 * to a path; the stack of open paths refuses cycles and excessive nesting, and ReadSubDescription
 * yields the root node.
 */
#include "jucevantrellib/DeclarativeUI/DescriptionFiles.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "DescriptionFiles.cpp";

// Purely textual, so "a/./b.xml" equals "a/b.xml", but links on disk are not followed.
std::string Normalised(const std::string& path)
{
    return boost::filesystem::path(path).lexically_normal().string();
}

} // namespace

// Accepts relative names only. Both kinds of slash separate parts, and a part must equal ".." to
// be refused: "skins/../x.xml" throws, "a..b.xml" passes.
void CheckDescriptionFileName(const std::string& name)
{
    bool allowed = !name.empty() && name[0] != '/' && name[0] != '\\' && name.find(':') == std::string::npos;
    size_t start = 0;
    while (allowed && start <= name.size())
    {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        allowed = part != "..";
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    if (!allowed)
    {
        throw CException("Description file name not allowed: " + name, kUnit, __LINE__);
    }
}

std::string ResolveDescriptionFile(const std::string& name)
{
    CheckDescriptionFileName(name);
    std::string folder;
    if (!Resources::GetInstance()->FindFile(name, folder, true))
    {
        return std::string();
    }
    // Joined without adding a separator, so the folder has to bring its own.
    return folder + name;
}

// Both checks come before the push, so a throw leaves the stack unchanged. Only files still open
// count: after Leave, the same file may be included again.
void DescriptionFileStack::Enter(const std::string& path)
{
    const std::string normalised = Normalised(path);
    if (std::find(mPaths.begin(), mPaths.end(), normalised) != mPaths.end())
    {
        throw CException("Recursive inclusion of description file " + path, kUnit, __LINE__);
    }
    if (mPaths.size() >= kMaxDescriptionFileDepth)
    {
        throw CException("Description files nested deeper than " + std::to_string(kMaxDescriptionFileDepth) +
                             " levels: " + path,
                         kUnit, __LINE__);
    }
    mPaths.push_back(normalised);
}

void DescriptionFileStack::Leave()
{
    if (!mPaths.empty())
    {
        mPaths.pop_back();
    }
}

void ReadSubDescription(const std::string& path, SParsedDescription& parsed)
{
    // Cleared first, so an unreadable file and one without a "rootnode" end in the same check
    // below.
    parsed.mRoot = nullptr;
    if (ReadXMLFile(path, parsed.mDocument, parsed.mText, false))
    {
        parsed.mRoot = parsed.mDocument.first_node("rootnode");
    }
    XmlRequireNode(parsed.mRoot, kUnit, __LINE__, "rootnode in file " + path, std::string());
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
