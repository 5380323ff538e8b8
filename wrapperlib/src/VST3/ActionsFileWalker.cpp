/*
 * Walks an actions XML file and passes its elements to mHandler, following includes where they
 * stand. WalkFile makes the path canonical, WalkIncludedFile reads one file and walks its root,
 * and Include finds a named file and calls WalkIncludedFile again. mChain lists the files being
 * walked and bounds that recursion. The same shared macro state goes through the included files
 * too.
 */
#include "wrapperlib/VST3/ActionsFileWalker.h"

#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "wrapperlib/VST3/ParamActionFactory.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <filesystem>

namespace Vantrel::WrapperLib
{

namespace
{

namespace UI = JuceVantrelLib::DeclarativeUI;

constexpr const char* kLocation = "ActionsFileWalker.cpp";

// An include stays below the folders that the resource finder searches.
bool IsConfinedName(const std::string& name)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
    {
        return false;
    }
    // Compares whole path components: "a/../b.xml" is refused, "a..b.xml" is not.
    return std::none_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

// Two spellings of one file must compare equal in the include chain. If the path cannot be
// resolved, it is used as given.
std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

// Removes the entry also when an exception leaves the walk, so a failed file does not stay in the
// chain.
class ScopedChainEntry
{
public:
    ScopedChainEntry(std::vector<std::string>& chain, std::string path) : mChain(chain)
    {
        mChain.push_back(std::move(path));
    }
    ~ScopedChainEntry() { mChain.pop_back(); }
    ScopedChainEntry(const ScopedChainEntry&) = delete;
    ScopedChainEntry& operator=(const ScopedChainEntry&) = delete;

private:
    std::vector<std::string>& mChain;
};

} // namespace

void ActionsFileWalker::WalkFile(const std::string& path, UI::SShared& shared)
{
    WalkIncludedFile(CanonicalPath(path), shared);
}

void ActionsFileWalker::WalkIncludedFile(const std::string& path, UI::SShared& shared)
{
    // The document and its buffer stay alive here until the walk of their nodes has returned.
    XmlDocument document;
    std::string buffer;
    XmlNode* root = nullptr;
    if (ReadXMLFile(path, document, buffer, false))
    {
        root = document.first_node("rootnode");
    }
    // An unreadable file leaves root null and so fails this check just like a file without the
    // element.
    XmlRequireNode(root, kLocation, __LINE__, "rootnode", std::string());
    // Entered before the walk, so that a file including itself is found in the chain.
    ScopedChainEntry entry(mChain, path);
    WalkNode(root, shared);
}

void ActionsFileWalker::WalkNode(const XmlNode* node, UI::SShared& shared)
{
    if (node == nullptr)
    {
        return;
    }
    UI::ForEachChildNode(
        node, shared,
        [this, &shared](const XmlNode* element)
        {
            const std::string name(element->name(), element->name_size());
            if (name == kActionsIncludeElement)
            {
                Include(*element, shared);
            }
            else
            {
                mHandler(*element, name);
            }
        },
        UI::kMacroDefineNumeric | UI::kMacroForOnly);
}

void ActionsFileWalker::Include(const XmlNode& element, UI::SShared& shared)
{
    const XmlAttribute* attribute = element.first_attribute("filename");
    XmlRequireAttribute(attribute, kLocation, __LINE__, "filename", std::string());
    const std::string name(attribute->value(), attribute->value_size());
    std::string folder;
    // The name is tested before the search, so a refused one is never looked up. Either failure
    // skips this include and the walk goes on with the next element.
    if (!IsConfinedName(name) || !Resources::GetInstance()->FindFile(name, folder, false))
    {
        CLog::GetInstance()->Log("description", 4, "[XML] Could not get file: ", name);
        return;
    }
    const std::string path = CanonicalPath(folder + name);
    // The chain holds only files still being walked: one file may be included twice in a row, but
    // a.xml including b.xml including a.xml is refused.
    if (mChain.size() >= kMaxChain || std::find(mChain.begin(), mChain.end(), path) != mChain.end())
    {
        CLog::GetInstance()->Log("description", 4, "[XML] Actions include refused: ", name);
        return;
    }
    WalkIncludedFile(path, shared);
}

} // namespace Vantrel::WrapperLib
