#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <functional>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Walks an actions file: every child element of its "rootnode", macros
// expanded, goes to the handler in document order, and "xmlfile_actions"
// elements walk the file they name in their place. Files that include each
// other, chains of more than 16 files and names that leave the resource
// folders are refused and logged; the walk goes on after them. A missing
// "filename", a file that does not parse or lacks "rootnode", and whatever
// the handler throws leave the walk.
class ActionsFileWalker
{
public:
    using ElementHandler = std::function<void(const XmlNode& element, const std::string& name)>;

    static constexpr size_t kMaxChain = 16;

    explicit ActionsFileWalker(ElementHandler handler) : mHandler(std::move(handler)) {}

    // The file's "rootnode" is required.
    void WalkFile(const std::string& path, JuceVantrelLib::DeclarativeUI::SShared& shared);
    void WalkNode(const XmlNode* node, JuceVantrelLib::DeclarativeUI::SShared& shared);

private:
    void Include(const XmlNode& element, JuceVantrelLib::DeclarativeUI::SShared& shared);
    void WalkIncludedFile(const std::string& path, JuceVantrelLib::DeclarativeUI::SShared& shared);

    ElementHandler mHandler;
    // The canonical paths of the files being read, outermost first.
    std::vector<std::string> mChain;
};

} // namespace Vantrel::WrapperLib
