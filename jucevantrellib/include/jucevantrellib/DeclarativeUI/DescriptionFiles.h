#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <memory>
#include <string>
#include <vector>

// The sub-files that a user-interface description reads ("xmlfile",
// "predef-xml-file", "xmlfile_component"): names confined to the resource
// folders, inclusion without cycles and of bounded depth.
namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

constexpr size_t kMaxDescriptionFileDepth = 16;

// Throws CException "Description file name not allowed: " + name for an
// absolute name or one with a ".." component.
void CheckDescriptionFileName(const std::string& name);

// The checked name found through the resource folders: the folder found +
// the name, or the empty text when no folder holds it.
std::string ResolveDescriptionFile(const std::string& name);

// The description files being read, outermost first.
class DescriptionFileStack
{
public:
    // Throws CException "Recursive inclusion of description file " + path when
    // the file is already being read, and when the depth limit is reached.
    void Enter(const std::string& path);
    void Leave();
    size_t Depth() const { return mPaths.size(); }

private:
    std::vector<std::string> mPaths;
};

class ScopedDescriptionFile
{
public:
    ScopedDescriptionFile(DescriptionFileStack& stack, const std::string& path) : mStack(stack)
    {
        mStack.Enter(path);
    }
    ~ScopedDescriptionFile() { mStack.Leave(); }
    ScopedDescriptionFile(const ScopedDescriptionFile&) = delete;
    ScopedDescriptionFile& operator=(const ScopedDescriptionFile&) = delete;

private:
    DescriptionFileStack& mStack;
};

// A parsed sub-file: its text and the document that points into it.
struct SParsedDescription
{
    std::string mText;
    WrapperLib::XmlDocument mDocument;
    // Its first "rootnode" (checked, never null after ReadSubDescription).
    const WrapperLib::XmlNode* mRoot = nullptr;
};

// Reads and parses the file; throws "Node (rootnode in file " + path + ")
// required not defined " when it has no root element.
void ReadSubDescription(const std::string& path, SParsedDescription& parsed);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
